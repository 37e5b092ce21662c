// What a host waits for when it opens the instrument's editor: createView and the attach of the
// view to a window of the host's, the first time (the interface is built from the full GUI
// description) and again (the interface is kept). The resident memory the open editor adds is
// reported as a counter. Also what the open editor costs: the processor time of the whole process
// while it shows and nothing moves, and a full repaint of its interface. Needs a display (run
// under xvfb-run); without one the benchmarks skip.

#include "EditorViews/MainEditor.h"
#include "VST3/BaseController.h"
#include "EditorHost/JucedViewComp.h"
#include "EditorHost/LinuxMessageThread.h"

#include "InstrumentBundle.h"
#include "Resources.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

// Last: the X11 header's short macro names clash with others.
#include "BenchDisplay.h"

using namespace Norvane::WrapperLib;

namespace {

class EditorBundle : public TestSupport::InstrumentBundle
{
public:
    EditorBundle()
        : InstrumentBundle(std::filesystem::path(TARSEL_DESCRIPTION_FILE).parent_path().string(),
                           TARSEL_PROCESSOR_LIBRARY)
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(ResourcesFolder());
    }
    const std::string& Module() const { return ModulePath(); }
};

template <typename Work>
auto OnMessageThread(Work work) -> decltype(work())
{
    auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
    auto result = task->get_future();
    juce::MessageManager::callAsync([task] { (*task)(); });
    return result.get();
}

// The process's resident memory in MB.
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    status >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// A window of the host's that the editor embeds into, made and dropped on the message thread.
struct HostWindow
{
    HostWindow()
    {
        OnMessageThread([this] {
            mWindow = std::make_unique<juce::Component>("host window");
            mWindow->setBounds(0, 0, 1600, 1100);
            mWindow->addToDesktop(juce::ComponentPeer::windowIsTemporary);
            mWindow->setVisible(true);
            mHandle = mWindow->getWindowHandle();
        });
    }
    ~HostWindow()
    {
        OnMessageThread([this] { mWindow.reset(); });
    }
    std::unique_ptr<juce::Component> mWindow;
    void* mHandle = nullptr;
};

struct Instance
{
    explicit Instance(const EditorBundle& bundle) : mController(Steinberg::owned(new BaseController(bundle.Module())))
    {
        mReady = mController->initialize(&mHost) == Steinberg::kResultOk;
    }
    ~Instance()
    {
        mController->terminate();
        OnMessageThread([] {});
        mController = nullptr;
    }
    Steinberg::Vst::HostApplication mHost;
    Steinberg::IPtr<BaseController> mController;
    bool mReady = false;
};

// Opens the editor into the window; false when the host would have got no view.
Steinberg::IPtr<Steinberg::IPlugView> Open(BaseController& controller, void* window)
{
    Steinberg::IPtr<Steinberg::IPlugView> view = Steinberg::owned(controller.createView("editor"));
    if (view == nullptr || view->attached(window, "X11EmbedWindowID") != Steinberg::kResultTrue)
        return nullptr;
    return view;
}

void Close(Steinberg::IPtr<Steinberg::IPlugView>& view)
{
    view->removed();
    view = nullptr;
}

// One instance's editor open in a window of the host's, the toolkit's loop running as the host's
// other instances would keep it.
struct ShownEditor
{
    ShownEditor() = default;
    ShownEditor(const ShownEditor&) = delete;
    ShownEditor& operator=(const ShownEditor&) = delete;
    ~ShownEditor()
    {
        if (mView != nullptr)
            Close(mView);
    }
    std::shared_ptr<LinuxMessageThread> mLoop = LinuxMessageThread::Acquire();
    EditorBundle mBundle;
    HostWindow mWindow;
    Instance mInstance{mBundle};
    Steinberg::IPtr<Steinberg::IPlugView> mView = Open(*mInstance.mController, mWindow.mHandle);
};

// The editor shown, or null when there is no display or no editor (the benchmark then skips).
std::unique_ptr<ShownEditor> ShowEditor(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return nullptr;
    auto editor = std::make_unique<ShownEditor>();
    if (editor->mView == nullptr)
    {
        state.SkipWithError("no editor");
        return nullptr;
    }
    return editor;
}

// Each iteration opens the editor of a new instance: the whole interface is built.
void BM_EditorInProcessFirstOpen(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return;
    // The toolkit's loop, as the host's other instances would keep it, also between instances.
    const std::shared_ptr<LinuxMessageThread> loop = LinuxMessageThread::Acquire();
    const EditorBundle bundle;
    HostWindow window;
    double addedMegabytes = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto instance = std::make_unique<Instance>(bundle);
        if (!instance->mReady)
        {
            state.SkipWithError("the instrument did not initialise");
            return;
        }
        const double before = ResidentMegabytes();
        state.ResumeTiming();

        Steinberg::IPtr<Steinberg::IPlugView> view = Open(*instance->mController, window.mHandle);

        state.PauseTiming();
        addedMegabytes = ResidentMegabytes() - before;
        if (view == nullptr)
        {
            state.SkipWithError("no editor");
            return;
        }
        Close(view);
        instance.reset();
        state.ResumeTiming();
    }
    state.counters["open_editor_MB"] = addedMegabytes;
}
BENCHMARK(BM_EditorInProcessFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bytes malloc holds for live blocks, over all its arenas, in MB (0 where it does not say).
double HeapInUseMegabytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return 0.0;
#endif
}

// The editor of one instance opened again and again: the interface is kept, only a view is made.
// The first openings fill what stays (the renderer's caches, the arenas of its threads): the growth
// a cycle is counted from the tenth cycle on, in resident memory and in the heap in use.
void BM_EditorInProcessReopen(benchmark::State& state)
{
    const std::unique_ptr<ShownEditor> shown = ShowEditor(state);
    if (shown == nullptr)
        return;
    constexpr benchmark::IterationCount kWarmUpCycles = 10;
    ShownEditor& editor = *shown;
    Close(editor.mView);
    double residentAfterWarmUp = ResidentMegabytes();
    double heapAfterWarmUp = HeapInUseMegabytes();
    benchmark::IterationCount cycles = 0;
    for (auto _ : state)
    {
        Steinberg::IPtr<Steinberg::IPlugView> view = Open(*editor.mInstance.mController, editor.mWindow.mHandle);
        state.PauseTiming();
        if (view == nullptr)
        {
            state.SkipWithError("no editor");
            return;
        }
        Close(view);
        if (++cycles == kWarmUpCycles)
        {
            residentAfterWarmUp = ResidentMegabytes();
            heapAfterWarmUp = HeapInUseMegabytes();
        }
        state.ResumeTiming();
    }
    const auto measured = static_cast<double>(std::max<benchmark::IterationCount>(1, cycles - kWarmUpCycles));
    state.counters["growth_MB_per_cycle"] = (ResidentMegabytes() - residentAfterWarmUp) / measured;
    state.counters["heap_growth_KB_per_cycle"] = (HeapInUseMegabytes() - heapAfterWarmUp) * 1024.0 / measured;
}
BENCHMARK(BM_EditorInProcessReopen)->Unit(benchmark::kMillisecond)->Iterations(60);

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The open editor left alone: every thread of the process (the toolkit's loop, its timers, the
// renderer) over two seconds of wall time, in percent of one core. Goal: under 2 %.
void BM_EditorInProcessIdleCpu(benchmark::State& state)
{
    // The editor stays open for the whole measure.
    const std::unique_ptr<ShownEditor> shown = ShowEditor(state);
    if (shown == nullptr)
        return;
    // The first frames and the description's first timers settle before the measure.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double percent = 0.0;
    for (auto _ : state)
    {
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        percent = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
    }
    state.counters["idle_cpu_percent"] = percent;
}
BENCHMARK(BM_EditorInProcessIdleCpu)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole interface painted again at one of the editor's sizes (the toolkit's painting of every
// widget of the shown page, the toolbar and the keyboard into an image), the argument the size in
// per cent: 100 or 150. Goal: under a frame.
void BM_EditorFullRepaint(benchmark::State& state)
{
    const std::unique_ptr<ShownEditor> shown = ShowEditor(state);
    if (shown == nullptr)
        return;
    ShownEditor& editor = *shown;
    BaseController& controller = *editor.mInstance.mController;
    if (state.range(0) == 150)
    {
        // The "GUI Size" items are 75 %, 125 %, 150 % and 100 %: 150 % is the third of four.
        OnMessageThread([&] {
            if (const std::optional<ParamId> id = controller.Params().FindParamId(0, "GUI Size"))
            {
                ParamValue value(2.0f / 3.0f);
                controller.Changes().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), *id, value);
            }
        });
        OnMessageThread([] {});
    }
    int width = 0;
    for (auto _ : state)
        OnMessageThread([&] {
            juce::Component* root = controller.Editor().GetRootView();
            if (root == nullptr)
                return;
            width = root->getWidth();
            benchmark::DoNotOptimize(root->createComponentSnapshot(root->getLocalBounds()));
        });
    state.counters["width_px"] = width;
}
BENCHMARK(BM_EditorFullRepaint)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
