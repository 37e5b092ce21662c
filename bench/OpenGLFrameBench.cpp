// The OpenGL path of the widget tree: one frame of a window-sized tree rendered through the view's
// OpenGL layer (on the machine's OpenGL; a software rasteriser says little about a real GPU), and
// the frame pacing counted on an injected clock.
#include "DeclarativeUI/IOpenGLViewRenderer.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/OpenGLFramePacer.h"
#include "DeclarativeUI/OpenGLViewLayer.h"
#include "DeclarativeUI/SmartComponent.h"
#include "WindowManagerAtoms.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

const bool gAtomsMade = (UiTest::MakeWindowManagerAtoms(), true);

juce::ScopedJuceInitialiser_GUI& GlToolkit()
{
    // Never shut down: at exit the toolkit would delete its shut-down objects after statics they
    // refer to are gone, and the program would crash after printing its figures.
    static auto* const toolkit = new juce::ScopedJuceInitialiser_GUI;
    return *toolkit;
}

class FilledGlWidget : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void RenderOpenGLWithinParentContext() override
    {
        using namespace juce::gl;
        glColor4f(0.2f, 0.4f, 0.8f, 1.0f);
        glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    }
};

class BenchView : public SmartComponent, public IOpenGLViewRenderer
{
public:
    BenchView() : SmartComponent("RootWindow"), mLayer(*this, mContext)
    {
        mContext.mOwner = this;
        SetRenderContext(&mContext);
    }
    ~BenchView() override { mLayer.Release(); }
    void newOpenGLContextCreated() override { NewOpenGLContextCreated(); }
    void renderOpenGLBackground() override {}
    bool shouldRenderOpenGL() override { return true; }
    void openGLContextClosing() override { OpenGLContextClosing(); }
    void renderOpenGL() override
    {
        using namespace juce::gl;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mContext.BeginFrame(getBounds());
        RenderOpenGL({});
        mContext.EndFrame();
    }
    NorvaneContext mContext;
    OpenGLViewLayer mLayer;
};

bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::dispatchNextMessageOnSystemQueue(false);
    }
    return true;
}

// 1200 x 800, 300 widgets of which one in six draws with OpenGL: from a repaint request to the
// frame rendered (the toolkit's component painting and buffer swap included).
void BM_OpenGLFrame(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    GlToolkit();
    juce::Component window;
    window.setSize(1200, 800);
    BenchView view;
    view.setBounds(0, 0, 1200, 800);
    std::vector<std::unique_ptr<SmartComponent>> widgets;
    for (int i = 0; i < 300; ++i)
    {
        auto widget = i % 6 == 0 ? std::make_unique<FilledGlWidget>("gl" + std::to_string(i))
                                 : std::make_unique<SmartComponent>("w" + std::to_string(i));
        widget->setBounds((i % 20) * 60, (i / 20) * 53, 58, 51);
        view.addAndMakeVisible(*widget);
        widget->SetOpenGLRendered(i % 6 == 0);
        widgets.push_back(std::move(widget));
    }
    window.addAndMakeVisible(view);
    window.addToDesktop(0);
    window.setVisible(true);
    view.mLayer.Attach(window, {});
    const auto firstFrame = [&] {
        if (view.mLayer.GetContext() != nullptr)
            view.mLayer.GetContext()->triggerRepaint();
        return view.mLayer.GetFramesRendered() > 0;
    };
    if (!PumpUntil(firstFrame))
    {
        state.SkipWithError("no OpenGL frame");
        return;
    }
    for (auto _ : state)
    {
        const auto before = view.mLayer.GetFramesRendered();
        view.mLayer.GetContext()->triggerRepaint();
        PumpUntil([&] { return view.mLayer.GetFramesRendered() > before; });
    }
    view.mLayer.Release();
}
BENCHMARK(BM_OpenGLFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames asked for at SetFrameRate(50) over ten seconds of an injected clock ticking every
// millisecond, and what one tick costs.
void BM_OpenGLFramePacing50(benchmark::State& state)
{
    GlToolkit();
    std::chrono::steady_clock::time_point now{};
    std::int64_t frames = 0;
    OpenGLFramePacer pacer([&frames] { ++frames; }, [&now] { return now; });
    pacer.SetFrameRate(50);
    pacer.SetRunning(true);
    std::int64_t ticks = 0;
    for (auto _ : state)
    {
        now += std::chrono::milliseconds(1);
        benchmark::DoNotOptimize(pacer.Poll());
        ++ticks;
    }
    pacer.SetRunning(false);
    state.counters["frames_per_clock_second"] = ticks >= 1000 ? 1000.0 * static_cast<double>(frames) / ticks : 0.0;
}
BENCHMARK(BM_OpenGLFramePacing50)->Iterations(10000);

} // namespace
