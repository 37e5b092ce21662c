#pragma once

// An OpenGL-rendered view for the tests: a root widget with its render context and OpenGL layer,
// rendering its tree the way the editor's root view does, inside a window of its own. Needs a
// display (the tests run under a virtual one) with OpenGL.

#include "DeclarativeUI/IOpenGLViewRenderer.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/OpenGLViewLayer.h"
#include "DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

namespace juce {
// The system queue's one-message pump of the Linux message loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace UiTest {

using Norvane::JuceNorvaneLib::DeclarativeUI::IOpenGLViewRenderer;
using Norvane::JuceNorvaneLib::DeclarativeUI::NorvaneContext;
using Norvane::JuceNorvaneLib::DeclarativeUI::OpenGLViewLayer;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// Runs the message loop until done answers true; false when that did not happen within the limit
// (a failure bound, not a timing: each pass waits for the next event).
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::dispatchNextMessageOnSystemQueue(false);
    }
    return true;
}

// The root of an OpenGL-rendered tree. Each frame clears to opaque black, renders the tree and,
// when asked, reads the framebuffer back (rows top-down).
class GlTestView : public SmartComponent, public IOpenGLViewRenderer
{
public:
    GlTestView() : SmartComponent("RootWindow"), mLayer(*this, mContext)
    {
        mContext.mOwner = this;
        SetRenderContext(&mContext);
    }
    ~GlTestView() override { mLayer.Release(); }

    void newOpenGLContextCreated() override { NewOpenGLContextCreated(); }
    void renderOpenGLBackground() override {}
    bool shouldRenderOpenGL() override { return true; }
    void openGLContextClosing() override
    {
        OpenGLContextClosing();
        mContext.ReleaseShaderPrograms();
    }
    void renderOpenGL() override
    {
        using namespace juce::gl;
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mContext.BeginFrame(getBounds());
        RenderOpenGL({});
        mContext.EndFrame();
        if (mReadBack.exchange(false))
        {
            const int w = getWidth();
            const int h = getHeight();
            std::vector<juce::uint8> rows(static_cast<std::size_t>(w * h * 4));
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto* p = &rows[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
                    image.setPixelAt(x, y, juce::Colour(p[0], p[1], p[2], p[3]));
                }
            const std::lock_guard lock(mMutex);
            mFrame = image;
        }
    }

    // With a background, snapshots of the view have it under the software painting.
    bool RenderSnapshotBackground() override
    {
        if (!mSnapshotBackground)
            return false;
        using namespace juce::gl;
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    bool mSnapshotBackground = false;

    // The next rendered frame as read back.
    juce::Image ReadNextFrame()
    {
        {
            const std::lock_guard lock(mMutex);
            mFrame = {};
        }
        mReadBack = true;
        juce::Image frame;
        PumpUntil([&] {
            mLayer.GetContext()->triggerRepaint();
            const std::lock_guard lock(mMutex);
            frame = mFrame;
            return frame.isValid();
        });
        return frame;
    }

    // Waits for a frame rendered after this call.
    bool WaitForFrame()
    {
        const auto before = mLayer.GetFramesRendered();
        return PumpUntil([&] {
            mLayer.GetContext()->triggerRepaint();
            return mLayer.GetFramesRendered() > before;
        });
    }

    NorvaneContext mContext;
    OpenGLViewLayer mLayer;

private:
    std::atomic<bool> mReadBack{false};
    std::mutex mMutex;
    juce::Image mFrame;
};

// A window holding a GlTestView of width x height, the layer attached to the window as the
// editor's view is; ready once the OpenGL version was read.
struct GlWindow
{
    GlWindow(int width, int height)
    {
        window.setSize(width, height);
        view.setBounds(0, 0, width, height);
        window.addAndMakeVisible(view);
        window.setOpaque(true);
        window.addToDesktop(0);
        window.setVisible(true);
        view.mLayer.SetVersionHandler([this](const std::optional<std::string>&) { versionRead = true; });
        view.mLayer.Attach(window, {});
    }
    ~GlWindow() { view.mLayer.Release(); }

    bool WaitUntilReady() { return PumpUntil([this] { return versionRead; }); }

    juce::Component window;
    GlTestView view;
    bool versionRead = false;
};

// Skips the test without a display to open a window on.
#define SKIP_WITHOUT_DISPLAY()                                                                                         \
    if (std::getenv("DISPLAY") == nullptr)                                                                             \
    GTEST_SKIP() << "needs a display (run under xvfb-run)"

} // namespace UiTest
