// The remote console's round trip with the real instrument: a `get` from a client through the local
// socket, the hop to the message thread and back, over one session. Reports the median and the 99th
// percentile of the round trip and the requests served per second; the same while another client
// imports 1,000 or 3,000 presets (each answer waits at most for the import's message-thread part at hand,
// whose longest time is reported too); and how long the console takes to close while it imports
// a playlist of 1,000 entries.

#include "ConsoleBenchInstance.h"

#include "UserPresets/PlaylistController.h"
#include "ipc/IPCClient.h"
#include "ipc/IPCConstants.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace Norvane::WrapperLib;
using BenchSupport::ConsoleBenchInstance;
using BenchSupport::Import;
using BenchSupport::ImportTree;

namespace {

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


// Another client's `get` while presets are imported (1,000, and 3,000 as a large bank holds): each
// answer waits for the part of the import the message thread is running (kept to a few
// milliseconds). Every part the import hands the message thread is timed there, each preset's file
// hand-over and the last part included; the gap between the starts of two parts (the worker's own
// work and the wait for the message thread included) is reported too. Five runs of 3,000 presets
// (load 11.8-24.1): longest_part_ms 10.3-16.0, get_max_ms 10.5-19.4, no part over 20 ms (1,000:
// 10.3-15.3 and 10.6-24.0).
void BM_ConsoleGetDuringPresetImport(benchmark::State& state)
{
    ImportTree tree;
    ConsoleBenchInstance instance;
    if (!instance.IsReady() || tree.root.empty())
    {
        state.SkipWithError("the instrument did not initialise");
        return;
    }
    instance.UseBrowserOver(tree.presets);
    const std::string archive = tree.root + "/big.bank";
    tree.MakePresets("Big", static_cast<int>(state.range(0)), archive);
    std::vector<double> getMs;
    double longestPartMs = 0;
    int parts = 0;
    // Parts over 20 ms (a loaded machine stretches some).
    int overLong = 0;
    double longestGapMs = 0;
    double lastPartMs = 0;
    double answerMs = 0;
    for (auto _ : state)
    {
        std::atomic<bool> done{false};
        // Written on the message thread only, read once the import has answered.
        std::optional<std::chrono::steady_clock::time_point> lastStart;
        std::chrono::steady_clock::time_point lastEnd;
        instance.Console().SetAroundImportPartForTesting([&](const std::function<void()>& part) {
            const auto start = std::chrono::steady_clock::now();
            if (lastStart)
                longestGapMs =
                    std::max(longestGapMs, std::chrono::duration<double, std::milli>(start - *lastStart).count());
            lastStart = start;
            part();
            lastEnd = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(lastEnd - start).count();
            longestPartMs = std::max(longestPartMs, ms);
            if (ms > 20)
                ++overLong;
            lastPartMs = ms;
            ++parts;
        });
        std::thread importer([&] {
            Import(instance.Name(), archive);
            // What follows the last part until the answer.
            answerMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - lastEnd).count();
            done = true;
        });
        Norvane::IPC::IPCClient client("bench", instance.Name(), Norvane::IPC::kKindSocket, {}, 60000, false, true);
        std::string reply;
        while (!done)
        {
            const auto start = std::chrono::steady_clock::now();
            if (!client.SendRequest("get VOLUME_VCA1", false).IsSuccess() || !client.WaitForReply(reply).IsSuccess())
                break;
            getMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        importer.join();
        instance.Console().SetAroundImportPartForTesting({});
    }
    if (getMs.empty())
        return;
    std::sort(getMs.begin(), getMs.end());
    state.counters["get_p50_ms"] = getMs[getMs.size() / 2];
    state.counters["get_max_ms"] = getMs.back();
    state.counters["longest_part_ms"] = longestPartMs;
    state.counters["parts"] = parts;
    state.counters["parts_over_20ms"] = overLong;
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["last_part_ms"] = lastPartMs;
    state.counters["after_last_part_ms"] = answerMs;
}
BENCHMARK(BM_ConsoleGetDuringPresetImport)
    ->ArgName("presets")
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The console closes while a playlist import registers its 1,000 copies: the close abandons the
// message thread's next part and joins the worker; the playlist stays in place for the next fill.
void BM_ConsoleCloseDuringPlaylistImport(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        ImportTree tree;
        auto instance = std::make_unique<ConsoleBenchInstance>();
        if (!instance->IsReady() || tree.root.empty())
        {
            state.SkipWithError("the instrument did not initialise");
            return;
        }
        Norvane::JuceNorvaneLib::Browser::PresetBrowserController& browser =
            instance->UseBrowserOver(tree.presets);
        const std::vector<std::string> paths = tree.MakePresets("Mine", 1000, {});
        const std::string archive = tree.root + "/Tour.nplst";
        ConsoleBenchInstance::RunOnMessageThread([&] {
            Norvane::JuceNorvaneLib::PlaylistController playlists(browser);
            std::string name = "Tour";
            std::string error;
            if (!playlists.CreatePlaylist(name, paths, false, error) || !playlists.Export("Tour", archive, error))
                std::fprintf(stderr, "the playlist could not be made: %s\n", error.c_str());
        });
        std::promise<void> partDone;
        std::atomic<bool> told{false};
        instance->Console().SetBetweenImportPartsForTesting([&] {
            if (!told.exchange(true))
                partDone.set_value();
        });
        std::thread importer([&] { Import(instance->Name(), archive); });
        partDone.get_future().wait();
        state.ResumeTiming();
        const auto closed = instance->CloseConsole();
        state.PauseTiming();
        state.counters["close_ms"] = std::max(static_cast<double>(state.counters["close_ms"]),
                                              std::chrono::duration<double, std::milli>(closed).count());
        importer.join();
        instance.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConsoleCloseDuringPlaylistImport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
