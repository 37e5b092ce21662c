#pragma once

#include "DeclarativeUI/RenderBuffer.h"
#include "Graphics/IShaderContext.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SmartComponent;

// The full path of a shader file: "shaders/<name>/<file>" looked up in the resource search paths
// ("/shaders/..." when it is nowhere, which then fails to read).
std::string ResolveShaderPath(std::string_view name, std::string_view file);
// The shader file's lines joined with "\n"; empty, the reason logged, when it cannot be read (not
// a regular file, over 16 MB, missing).
std::string ReadShaderSource(const std::string& path);

// The drawing context shared by every component of one OpenGL-rendered view, created by the root
// view: scales, the transform and the viewport and scissor stacks of the render pass, the render
// buffer and the compiled shader programs.
//
// Thread: the fields the render pass uses (transform, stacks, shaders, time, render scale) belong
// to the OpenGL render thread while a frame renders, which it does only holding the message
// manager's lock; the message thread sets the rest. The shader and clip operations need the
// view's OpenGL context to be current.
//
// It is the scale provider of the root view's drawables: every length and font size written in
// the description is drawn at the current resolution's UI scale; and the shader context of the
// OpenGL drawing helpers.
struct NorvaneContext : Graphics::IShaderContext
{
    using Rect = juce::Rectangle<int>;
    // A shader file's path from the shader's name and the file's name.
    using ShaderPathResolver = std::function<std::string(std::string_view name, std::string_view file)>;

    NorvaneContext();
    ~NorvaneContext();
    NorvaneContext(const NorvaneContext&) = delete;
    NorvaneContext& operator=(const NorvaneContext&) = delete;

    float GetHorizontalScale() const override { return mUIScale; }
    juce::OpenGLContext* GetOpenGLContext() const override { return mGLContext; }

    // Makes the named program current, compiling it from its two resource files on first use
    // (kDefaultShader, the fixed pipeline: none). A program that failed to compile or link is
    // logged once and leaves no program bound.
    void UseShader(std::string_view name) override;
    // Deletes every cached program (the context must be current); the current name stays.
    void ReleaseShaderPrograms();
    bool HasShaderProgram(std::string_view name) const { return mShaderPrograms.find(name) != mShaderPrograms.end(); }
    const std::string& GetCurrentShaderName() const { return mCurrentShader; }

    // Pushes r (view coordinates) scaled to framebuffer pixels on the viewport stack, and its
    // intersection with the scissor box in force on the scissor stack.
    void PushClip(Rect r);
    void PopClip();
    // Enables the scissor test with the top scissor box and sets the top viewport; nothing while
    // either stack is empty.
    void ApplyClip() const;
    Rect GetScissor() const { return mScissorStack.empty() ? Rect() : mScissorStack.back(); }
    Rect GetViewport() const { return mViewportStack.empty() ? Rect() : mViewportStack.back(); }

    // The start and end of the tree's render pass of a frame: the transform back to identity, no
    // program bound, the root's bounds as the outermost clip, applied; at the end the clip applied
    // again (the children changed it) and popped.
    void BeginFrame(Rect rootBounds);
    void EndFrame();

    // The root view: its bounds are the frame's and the render buffer's.
    SmartComponent* mOwner = nullptr;
    juce::OpenGLContext* mGLContext = nullptr;
    std::string mName;
    juce::AffineTransform mTransform;
    int mFramebufferHeight = 0;
    RenderBuffer mBuffer;
    // The frame's animation time and the largest display scale: no widget of this instrument
    // animates or sizes by them, so the frames leave them at their first values.
    float mTime = 0.0f;
    std::deque<Rect> mScissorStack;
    std::deque<Rect> mViewportStack;
    ShaderPathResolver mShaderPathResolver = ResolveShaderPath;
    // Runs work on the OpenGL thread with the context active and returns once it ran; false when no
    // context renders. Set by the view's OpenGL layer; used by snapshots of OpenGL content.
    std::function<bool(const std::function<void()>& work)> mRunOnGLThread;
    float mUIScale = 1.0f;
    float mDesktopScale = 1.0f;
    float mMaxDisplayScale = 1.0f;
    // Written by the OpenGL thread when the display's scale changes, read by the widgets that paint on
    // the message thread too.
    std::atomic<float> mRenderScale = 1.0f;
    bool mNeedsOpenGL = false;

private:
    struct ShaderProgram
    {
        std::unique_ptr<juce::OpenGLShaderProgram> program;
        bool linked = false;
    };
    const ShaderProgram& CompileShader(std::string_view name);

    std::string mCurrentShader;
    std::map<std::string, ShaderProgram, std::less<>> mShaderPrograms;
};

// The name the widget base gives the same context.
using RenderContext = NorvaneContext;

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
