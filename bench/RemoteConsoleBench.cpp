// The remote console's round trip with the real instrument: a `get` from a client through the local
// socket, the hop to the message thread and back, over one session. Reports the median and the 99th
// percentile of the round trip and the requests served per second.

#include "Remote/RemoteController.h"
#include "VST3/BaseController.h"
#include "ipc/IPCClient.h"
#include "ipc/IPCConstants.h"
#include "ipc/SocketFrame.h"

#include "InstrumentBundle.h"
#include "Resources.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

using namespace Norvane::WrapperLib;

namespace {

class ConsoleBenchInstance
{
public:
    ConsoleBenchInstance()
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mBundle.ResourcesFolder());
        mController = Steinberg::owned(new BaseController(mBundle.ModulePath()));
        mReady = mController->initialize(&mHost) == Steinberg::kResultOk;
        mConsole = std::make_unique<RemoteController>(mController.get(), mName);
    }
    ~ConsoleBenchInstance()
    {
        RunOnMessageThread([this] { mConsole.reset(); });
        mController->terminate();
        RunOnMessageThread([] {});
    }

    static void RunOnMessageThread(const std::function<void()>& work)
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        juce::MessageManager::callAsync([done, work] {
            work();
            done->set_value();
        });
        ran.wait();
    }

    bool IsReady() const { return mReady; }
    const std::string& Name() const { return mName; }

private:
    TestSupport::InstrumentBundle mBundle{
        std::filesystem::path(TARSEL_DESCRIPTION_FILE).parent_path().string(), TARSEL_PROCESSOR_LIBRARY};
    Steinberg::Vst::HostApplication mHost;
    Steinberg::IPtr<BaseController> mController;
    std::string mName = "tarsel-console-bench-" + std::to_string(::getpid());
    std::unique_ptr<RemoteController> mConsole;
    bool mReady = false;
};

void BM_ConsoleGetRoundTrip(benchmark::State& state)
{
    ConsoleBenchInstance instance;
    if (!instance.IsReady())
    {
        state.SkipWithError("the instrument did not initialise");
        return;
    }
    Norvane::IPC::IPCClient client("bench", instance.Name(), Norvane::IPC::kKindSocket, {}, 5000, false, true);
    std::vector<double> microseconds;
    std::string reply;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!client.SendRequest("get VOLUME_VCA1", false).IsSuccess() || !client.WaitForReply(reply).IsSuccess() ||
            reply.empty())
        {
            state.SkipWithError("no reply");
            break;
        }
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (microseconds.empty())
        return;
    std::sort(microseconds.begin(), microseconds.end());
    const auto at = [&](double q) {
        return microseconds[std::min(microseconds.size() - 1, static_cast<std::size_t>(q * microseconds.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.SetItemsProcessed(static_cast<std::int64_t>(microseconds.size()));
}
BENCHMARK(BM_ConsoleGetRoundTrip)->Iterations(3000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
