// What a host waits for when it creates the plug-in object with the real instrument: initialize
// (description read, parameters and actions created, engine loaded and set up) and terminate.
// The first instance of a process reads the description and opens the engine library; later ones
// find the description already read. initialize_ms and terminate_ms time the two calls apart, and
// initialize_syncs counts the syncs the index's engine asked for on the host's thread during
// initialize (each the most of any iteration).

#include "EditorViews/GuiInstances.h"
#include "VST3/BaseController.h"

#include "Resources.h"
#include "InstrumentBundle.h"
#include "SyncRecordingVfs.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>
#include <future>
#include <memory>
#include <optional>
#include <string>

using namespace Norvane::WrapperLib;

namespace {

// The real bundle's layout in a scratch folder, made the resources folder of the process.
class Bundle : public TestSupport::InstrumentBundle
{
public:
    Bundle()
        : InstrumentBundle(std::filesystem::path(TARSEL_DESCRIPTION_FILE).parent_path().string(),
                           TARSEL_PROCESSOR_LIBRARY)
    {
    }

    void MakeCurrent() const { CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(ResourcesFolder()); }
    const std::string& Module() const { return ModulePath(); }
};

// Lets the message thread run what the object posted to it, so that nothing of one instance is
// left for the next iteration. The loop runs while some object lives.
void Flush()
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    juce::MessageManager::callAsync([done] { done->set_value(); });
    ran.wait();
}

// Empties the process-wide descriptor registries, so that the next bundle's description is read;
// refused while an instance uses them.
bool ResetDescriptions(benchmark::State& state)
{
    if (GuiInstances::Count() != 0)
    {
        state.SkipWithError("another instance holds the process-wide descriptions");
        return false;
    }
    TestSupport::InstrumentBundle::ForgetDescriptions();
    return true;
}

// One instance's life as the host sees it, timed from construction to terminate; false when
// initialize failed.
bool InitializeAndTerminate(const Bundle& bundle, benchmark::State& state)
{
    Steinberg::Vst::HostApplication host;
    Steinberg::IPtr<BaseController> controller = Steinberg::owned(new BaseController(bundle.Module()));
    // Installed before the first index opens: a connection keeps the file system it was opened with.
    DatabaseTests::SyncRecordingVfs& vfs = DatabaseTests::SyncRecordingVfs::Install();
    vfs.TakeSyncs();
    const auto start = std::chrono::steady_clock::now();
    const bool ready = controller->initialize(&host) == Steinberg::kResultOk;
    const auto initialized = std::chrono::steady_clock::now();
    const std::vector<DatabaseTests::SyncRecordingVfs::Sync> syncs = vfs.TakeSyncs();
    const auto made = std::count_if(syncs.begin(), syncs.end(), [](const DatabaseTests::SyncRecordingVfs::Sync& sync) {
        return sync.mThread == std::this_thread::get_id();
    });
    controller->terminate();
    const auto terminated = std::chrono::steady_clock::now();
    state.PauseTiming();
    const auto keepLongest = [&state](const char* name, double value) {
        state.counters[name] = std::max(static_cast<double>(state.counters[name]), value);
    };
    const auto ms = [](auto duration) { return std::chrono::duration<double, std::milli>(duration).count(); };
    keepLongest("initialize_ms", ms(initialized - start));
    keepLongest("terminate_ms", ms(terminated - initialized));
    keepLongest("initialize_syncs", static_cast<double>(made));
    Flush();
    controller = nullptr;
    state.ResumeTiming();
    return ready;
}

// Every iteration is a first instance: a bundle at a new path (the description is read once per
// path, the engine library loaded from it afresh) and empty descriptor registries.
void InitializeFirstInstances(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!ResetDescriptions(state))
            return;
        std::optional<Bundle> bundle;
        bundle.emplace();
        bundle->MakeCurrent();
        state.ResumeTiming();

        const bool ready = InitializeAndTerminate(*bundle, state);

        state.PauseTiming();
        bundle.reset();
        state.ResumeTiming();
        if (!ready)
        {
            state.SkipWithError("the instrument did not initialise");
            return;
        }
    }
}

// The process's very first instance, as a host that starts and opens the instrument meets it: the
// toolkit, the logger and every once-per-process table start cold too. It means that only as the
// first benchmark of a fresh process: run it alone (--benchmark_filter=FirstInProcess), one
// process per figure.
void BM_ControllerInitializeFirstInProcess(benchmark::State& state)
{
    InitializeFirstInstances(state);
}
BENCHMARK(BM_ControllerInitializeFirstInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ControllerInitializeFirstInstance(benchmark::State& state)
{
    InitializeFirstInstances(state);
}
BENCHMARK(BM_ControllerInitializeFirstInstance)->Unit(benchmark::kMillisecond)->Iterations(10);

// A further instance of the same bundle beside one the host already runs: the description is
// already read and the toolkit already started.
void BM_ControllerInitializeNextInstance(benchmark::State& state)
{
    // The library runs this function more than once; every run reads its own bundle afresh.
    if (!ResetDescriptions(state))
        return;
    const Bundle bundle;
    bundle.MakeCurrent();
    Steinberg::Vst::HostApplication host;
    Steinberg::IPtr<BaseController> resident = Steinberg::owned(new BaseController(bundle.Module()));
    if (resident->initialize(&host) != Steinberg::kResultOk)
    {
        state.SkipWithError("the instrument did not initialise");
        resident->terminate();
        return;
    }
    Flush();
    for (auto _ : state)
        benchmark::DoNotOptimize(InitializeAndTerminate(bundle, state));
    resident->terminate();
    Flush();
}
BENCHMARK(BM_ControllerInitializeNextInstance)->Unit(benchmark::kMillisecond);

} // namespace
