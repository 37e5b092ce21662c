#include "DeclarativeUI/OpenGLViewLayer.h"

#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/NorvaneContext.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

using namespace juce::gl;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

float MillisecondsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<float, std::milli>(b - a).count();
}

} // namespace

OpenGLViewLayer::OpenGLViewLayer(IOpenGLViewRenderer& renderer, NorvaneContext& context)
    : mRenderer(renderer), mRenderContext(context), mPacer([this] {
          if (mContext != nullptr)
              mContext->triggerRepaint();
      }),
      mAlive(std::make_shared<OpenGLViewLayer*>(this))
{
}

OpenGLViewLayer::~OpenGLViewLayer()
{
    mPacer.SetRunning(false);
    Release();
    mRenderContext.mRunOnGLThread = nullptr;
}

void OpenGLViewLayer::Attach(juce::Component& target, const Options& options)
{
    Release();
    mOptions = options;
    mTarget = &target;
    mVersion.reset();
    ++mGeneration;
    mContext = std::make_unique<juce::OpenGLContext>();
    mContext->setImageCacheSize(0x4000000);
    mContext->setComponentPaintingEnabled(true);
    // The toolkit's continuous repainting has no pacing; the frame pacer asks for frames instead.
    mContext->setContinuousRepainting(false);
    mContext->setRenderer(this);
    ApplyPixelFormat(options.multisampling);
    mContext->attachTo(target);
    SetFrameRate(options.frameRate);
    mRenderContext.mGLContext = mContext.get();
    mRenderContext.mRunOnGLThread = [this](const std::function<void()>& work) { return RunOnGLThread(work); };
}

void OpenGLViewLayer::Release()
{
    if (mContext == nullptr)
        return;
    mPacer.SetRunning(false);
    ++mGeneration;
    // Detaching stops the render thread's use of the context; its closing step runs there first.
    mContext->detach();
    mContext.reset();
    mContextLive = false;
    mRenderContext.mGLContext = nullptr;
    GiveBackRendererMemory();
}

void OpenGLViewLayer::GiveBackRendererMemory()
{
#if defined(__GLIBC__)
    // The render thread and the driver's threads allocate through malloc arenas of their own; the
    // threads are gone now, but their arenas keep the freed pages resident, and the next context's
    // threads may take other arenas. Without this, a host that makes and drops instances one after
    // the other grew by about 100 MB each time on Mesa's software renderer.
    malloc_trim(0);
#endif
}

void OpenGLViewLayer::ApplyPixelFormat(bool multisampling)
{
    mOptions.multisampling = multisampling;
    if (mContext == nullptr)
        return;
    const bool wasAttached = mContext->isAttached();
    if (wasAttached)
        mContext->detach();
    juce::OpenGLPixelFormat format(8, 8, 16, 1);
    format.multisamplingLevel = multisampling ? 4 : 0;
    mContext->setMultisamplingEnabled(multisampling);
    mContext->setPixelFormat(format);
    if (wasAttached && mTarget != nullptr)
    {
        mContext->attachTo(*mTarget);
        SetFrameRate(mOptions.frameRate);
    }
}

void OpenGLViewLayer::SetFrameRate(int framesPerSecond)
{
    mOptions.frameRate = framesPerSecond;
    mPacer.SetFrameRate(framesPerSecond);
}

void OpenGLViewLayer::SetContinuousRepainting(bool on)
{
    mPacer.SetRunning(on && mContext != nullptr);
}

void OpenGLViewLayer::SetStatisticsCallback(StatisticsCallback callback)
{
    std::lock_guard lock(mStatisticsMutex);
    mStatistics = std::move(callback);
}

void OpenGLViewLayer::HandleVersion(const std::optional<std::string>& version)
{
    mVersion = version;
    if (!version || version->empty())
    {
        Log().Log("gui", CLog::Warning, "glGetString returned nullptr");
        Release();
    }
    else
    {
        const char major = version->front();
        if (major > '1')
            RenderBuffer::Rebuild(mRenderContext);
        else
            Release(); // OpenGL 1 lacks what the render pass uses
        Log().Log("gui", CLog::Notice, "Found OpenGl version : ", static_cast<int>(major - '0'));
    }
    if (mVersionHandler)
        mVersionHandler(version);
}

bool OpenGLViewLayer::RunOnGLThread(const std::function<void()>& work)
{
    if (mContext == nullptr || !mContextLive || mTarget == nullptr || !mTarget->isShowing())
        return false;
    // The toolkit runs queued work before it waits for the message manager's lock, so the wait
    // here cannot close a circle with the render thread.
    mContext->executeOnGLThread([&work](juce::OpenGLContext&) { GuiBorder::Run("RunOnGLThread", work); }, true);
    return true;
}

void OpenGLViewLayer::newOpenGLContextCreated()
{
    mFramePresented = false;
    GuiBorder::Run("newOpenGLContextCreated", [this] {
        // The version is read here, where the context is current, never on the message thread.
        const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        std::optional<std::string> version;
        if (text != nullptr)
            version = std::string(text);
        mContextLive = true;
        mRenderer.newOpenGLContextCreated();
        const std::uint64_t generation = mGeneration.load();
        std::weak_ptr<OpenGLViewLayer*> alive = mAlive;
        juce::MessageManager::callAsync([alive, generation, version] {
            GuiBorder::Run("OpenGL version", [&] {
                const auto layer = alive.lock();
                if (layer && (*layer)->mGeneration.load() == generation)
                    (*layer)->HandleVersion(version);
            });
        });
    });
    // The toolkit leaves the new context current on its render thread, and only a frame that
    // gets as far as drawing makes it current anew and lets go of it. A frame that gives up
    // (the message thread busy, as when the editor closes at once) leaves it held; with no
    // continuous repainting no later frame comes, the render thread ends holding it, and the
    // driver can never destroy the context: each open and close then kept the context's
    // compiled programs and its window-sized buffers. Every frame and every queued task
    // makes the context current itself.
    juce::OpenGLContext::deactivateCurrentContext();
}

void OpenGLViewLayer::renderOpenGL()
{
    // The toolkit swaps every frame it asks this for, whether the frame is drawn or skipped.
    mFramePresented = true;
    GuiBorder::Run("renderOpenGL", [this] {
        // The toolkit locks the message manager for a frame that repaints components, which every
        // repaint request of this layer is; any other frame would walk the tree while the message
        // thread changes it, so it is skipped.
        if (!juce::MessageManager::existsAndIsLockedByCurrentThread())
        {
            ++mFramesSkipped;
            return;
        }
        RenderLockedFrame();
    });
}

void OpenGLViewLayer::RenderLockedFrame()
{
    const auto start = std::chrono::steady_clock::now();
    if (!mRenderer.shouldRenderOpenGL())
        return;
    mRenderer.renderOpenGLBackground();
    mRenderer.renderOpenGL();
    const auto end = std::chrono::steady_clock::now();
    Performance::OpenGLFrameStatistics statistics;
    statistics.mFrameIndex = ++mFramesRendered;
    if (mLastFrameStart != std::chrono::steady_clock::time_point{})
        statistics.mIntervalMs = MillisecondsBetween(mLastFrameStart, start);
    mLastFrameStart = start;
    statistics.mRenderOpenGLMs = MillisecondsBetween(start, end);
    statistics.mFrameMs = statistics.mRenderOpenGLMs;
    std::lock_guard lock(mStatisticsMutex);
    if (mStatistics)
        mStatistics(statistics);
}

void OpenGLViewLayer::openGLContextClosing()
{
    GuiBorder::Run("openGLContextClosing", [this] {
        mContextLive = false;
        if (!mFramePresented)
            PresentClearedFrame();
        mRenderer.openGLContextClosing();
    });
}

void OpenGLViewLayer::PresentClearedFrame()
{
    // Mesa's software renderer keeps a megabyte a multisampled context took when it was first made
    // current beyond the context's destruction, unless the context swapped a frame: a host that
    // closes the editor as soon as it made it (the context set up on the render thread, its first
    // frame still waiting for the message thread) grew the heap by that much an opening. The
    // window goes away at once, so the cleared frame is hardly seen; any other context pays only
    // the one swap.
    juce::OpenGLContext* current = juce::OpenGLContext::getCurrentContext();
    if (current == nullptr)
        return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    current->swapBuffers();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
