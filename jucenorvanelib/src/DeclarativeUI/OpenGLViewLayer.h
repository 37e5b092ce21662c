#pragma once

#include "DeclarativeUI/IOpenGLViewRenderer.h"
#include "DeclarativeUI/OpenGLFramePacer.h"
#include "IPerformanceManager.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

struct NorvaneContext;

// The OpenGL layer of a root view: owns the toolkit's OpenGL context, attaches it to the editor
// view, paces frames, reads the OpenGL version on the render thread, reports frame statistics, and
// lets the view's renderer draw a frame only while the message manager is locked, so the widget
// tree it walks cannot be rebuilt under it.
//
// The toolkit's renderer has three operations, no frame rate and no statistics; this layer adds
// them around its context: the background step and the should-render question at the top of each
// frame, its own frame pacing (the toolkit's continuous repainting stays off), and a statistics
// record per frame.
//
// Thread: the operations run on the message thread unless they say otherwise. The renderer is
// called on the OpenGL render thread.
class OpenGLViewLayer : private juce::OpenGLRenderer
{
public:
    struct Options
    {
        bool multisampling = false;
        int frameRate = 50;
    };
    // Message thread: the version text read by the render thread (empty optional: none could be
    // read), after the layer acted on it.
    using VersionHandler = std::function<void(const std::optional<std::string>& version)>;
    // OpenGL render thread: one record per rendered frame.
    using StatisticsCallback = std::function<void(const Performance::OpenGLFrameStatistics&)>;

    OpenGLViewLayer(IOpenGLViewRenderer& renderer, NorvaneContext& context);
    ~OpenGLViewLayer() override;
    OpenGLViewLayer(const OpenGLViewLayer&) = delete;
    OpenGLViewLayer& operator=(const OpenGLViewLayer&) = delete;

    // Creates a new context (replacing the previous one), attaches it to target and makes it the
    // render context's. Its render thread starts once target is showing.
    void Attach(juce::Component& target, const Options& options);
    // Detaches and destroys the context; nothing without one.
    void Release();
    bool HasContext() const { return mContext != nullptr; }
    juce::OpenGLContext* GetContext() const { return mContext.get(); }

    // Applies the pixel format (8 bits a channel, 16-bit depth, 1-bit stencil, 4 samples with
    // multisampling) and re-attaches the context when it was attached.
    void ApplyPixelFormat(bool multisampling);
    bool IsMultisampling() const { return mOptions.multisampling; }
    // Frames per second, 0 for no limit.
    void SetFrameRate(int framesPerSecond);
    // Continuous frames (an animated background), paced at the frame rate; otherwise frames are
    // drawn on repaint requests only.
    void SetContinuousRepainting(bool on);
    void SetStatisticsCallback(StatisticsCallback callback);
    void SetVersionHandler(VersionHandler handler) { mVersionHandler = std::move(handler); }
    // What a version text read on the render thread does: none logs a warning and releases the
    // context; OpenGL 1 releases it; 2 or later rebuilds the render buffer. Then the version's
    // major digit is logged.
    void HandleVersion(const std::optional<std::string>& version);
    const std::optional<std::string>& GetVersion() const { return mVersion; }

    // Runs work on the render thread with the context active and waits for it; false (work not
    // run) while no context renders. The message thread is blocked meanwhile, so the tree is
    // still.
    bool RunOnGLThread(const std::function<void()>& work);

    // Any thread.
    std::uint64_t GetFramesRendered() const { return mFramesRendered.load(); }
    std::uint64_t GetFramesSkipped() const { return mFramesSkipped.load(); }
    bool IsContextLive() const { return mContextLive.load(); }
    OpenGLFramePacer& GetFramePacer() { return mPacer; }

private:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void RenderLockedFrame();
    // With the closing context current: clears the window and swaps, for a context that never
    // swapped a frame of its own.
    void PresentClearedFrame();
    // Returns to the system the pages the released context's threads freed.
    static void GiveBackRendererMemory();

    IOpenGLViewRenderer& mRenderer;
    NorvaneContext& mRenderContext;
    std::unique_ptr<juce::OpenGLContext> mContext;
    juce::Component* mTarget = nullptr;
    Options mOptions;
    OpenGLFramePacer mPacer;
    VersionHandler mVersionHandler;
    std::optional<std::string> mVersion;
    std::mutex mStatisticsMutex;
    StatisticsCallback mStatistics;
    std::atomic<bool> mContextLive{false};
    // Whether the current context got as far as a frame the toolkit swaps; set on the render
    // thread, read by the closing step on whichever thread closes the context.
    std::atomic<bool> mFramePresented{false};
    std::atomic<std::uint64_t> mFramesRendered{0};
    // Render thread only: where the previous rendered frame began.
    std::chrono::steady_clock::time_point mLastFrameStart{};
    std::atomic<std::uint64_t> mFramesSkipped{0};
    // Which context a version read belongs to: a reply for a context released meanwhile is dropped.
    std::atomic<std::uint64_t> mGeneration{0};
    // Lets replies posted by the render thread find out, on the message thread, whether the layer
    // still exists.
    std::shared_ptr<OpenGLViewLayer*> mAlive;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
