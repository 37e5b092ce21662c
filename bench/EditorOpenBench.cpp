// What a host waits for when it opens the instrument's editor: createView and the attach of the
// view to a window of the host's, the first time (the interface is built from the full GUI
// description) and again (the interface is kept). The resident memory the open editor adds is
// reported as a counter. Needs a display (run under xvfb-run); without one the benchmarks skip.

#include "VST3/BaseController.h"
#include "VST3/LinuxMessageThread.h"

#include "InstrumentBundle.h"
#include "Resources.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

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

// Each iteration opens the editor of a new instance: the whole interface is built.
void BM_EditorFirstOpen(benchmark::State& state)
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
BENCHMARK(BM_EditorFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The editor of one instance opened again and again: the interface is kept, only a view is made.
void BM_EditorReopen(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return;
    // The toolkit's loop, as the host's other instances would keep it, also between instances.
    const std::shared_ptr<LinuxMessageThread> loop = LinuxMessageThread::Acquire();
    const EditorBundle bundle;
    HostWindow window;
    Instance instance(bundle);
    Steinberg::IPtr<Steinberg::IPlugView> first = Open(*instance.mController, window.mHandle);
    if (first == nullptr)
    {
        state.SkipWithError("no editor");
        return;
    }
    Close(first);
    const double before = ResidentMegabytes();
    for (auto _ : state)
    {
        Steinberg::IPtr<Steinberg::IPlugView> view = Open(*instance.mController, window.mHandle);
        state.PauseTiming();
        if (view == nullptr)
        {
            state.SkipWithError("no editor");
            return;
        }
        Close(view);
        state.ResumeTiming();
    }
    state.counters["growth_MB_per_cycle"] =
        (ResidentMegabytes() - before) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_EditorReopen)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
