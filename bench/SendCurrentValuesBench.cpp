// Cost of sending the current values of 874 parameters at once to a controller that does not
// ask for pacing: one lookup, one frame and one port call per parameter.

#include "MidiOut/OutputMidiManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace Norvane::WrapperLib;

// The description writer and the item count share this number, so the reported rate stays per
// parameter if it changes.
constexpr int kParamCount = 874;

// Accepts every message and reports success without touching a device, so the timed loop holds the
// manager's own work plus a virtual call.
class NullPort : public IMidiOutputPort
{
public:
    bool LockPort() override { return true; }
    bool UnlockPort() override { return true; }
    bool SendDataNow(const juce::MidiMessage& message) override
    {
        // Handing the bytes to the benchmark library keeps the compiler from dropping the work
        // that built the message.
        benchmark::DoNotOptimize(message.getRawData());
        return true;
    }
    bool SendBlockNow(const juce::MidiBuffer&) override { return true; }
    bool SendSoftDisconnect() override { return true; }
    int GetLockState() override { return 1; }
    bool CanSpeak() override { return false; }
};

// Only the overload taking an int yields a port; the one taking a name returns null.
class NullPortFactory : public IMidiOutputPortFactory
{
public:
    std::unique_ptr<IMidiOutputPort> Create(int) override { return std::make_unique<NullPort>(); }
    std::unique_ptr<IMidiOutputPort> Create(const std::string&) override { return nullptr; }
    std::string GetOpenErrorMessage(const std::string&) override { return {}; }
};

class BenchHost : public IOutputMidiHost
{
public:
    void OnOutputPortState(int) override {}
    void OnCurrentControllerChanged(const ControllerDefinition&) override {}
    bool IsHostAutomating() const override { return false; }
    void ListenToParam(std::uint32_t) override {}
    std::optional<ParamValue> GetParamValue(std::uint32_t id) const override
    {
        // Every id gets a value, from 0.00 to 0.99: id 250 gives 50 / 100 = 0.5.
        return ParamValue(static_cast<float>(id % 100) / 100.0f);
    }
};

std::string WriteControllersFile()
{
    std::string xml = "<rootnode><defaultcontroller name=\"Bench\"/>"
                      "<controller name=\"Bench\" midiname=\"Bench\" sleep_between_messages=\"0\">"
                      "<actions type=\"set_value\" version=\"2\">";
    // Item ids run from 1 to 127 and then repeat: P126 gets 127 and P127 gets 1 again.
    for (int i = 0; i < kParamCount; ++i)
        xml += "<param param=\"P" + std::to_string(i) + "\" itemid=\"" + std::to_string(i % 127 + 1) + "\"/>";
    xml += "</actions></controller></rootnode>";
    // The process id keeps two runs at the same time from writing over each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tarsel-bench-controllers-" + std::to_string(::getpid()) + ".xml"))
            .string();
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before its path is returned.
    std::ofstream(path) << xml;
    return path;
}

void BM_SendCurrentValues874(benchmark::State& state)
{
    // Declared before the manager and so destroyed after it, because the options carry only a raw
    // pointer to the host.
    BenchHost host;
    OutputMidiManagerOptions options;
    options.mHost = &host;
    options.mPortFactory = std::make_unique<NullPortFactory>();
    options.mDeviceNames = [] { return std::vector<std::string>{"Bench"}; };
    options.mUseToolkitTimer = false;
    OutputMidiManager manager(std::move(options));
    ControllersFileOptions fileOptions;
    // Undoes the naming of WriteControllersFile by dropping the leading letter: "P42" gives 42. A
    // name without digits after its first character would make stoul throw.
    fileOptions.mNameToId = [](const std::string& name) { return static_cast<std::uint32_t>(std::stoul(name.substr(1))); };
    const std::string path = WriteControllersFile();
    manager.LoadMIDIControllersFile(path, fileOptions, {});
    std::filesystem::remove(path);
    std::string input;
    std::string output;
    manager.SetCurrentController(manager.FindController("Bench"), {"Bench"}, input, output);
    for (auto _ : state)
        manager.SendCurrentValues();
    // One iteration counts as 874 items, so the rate reads as parameters per second.
    state.SetItemsProcessed(state.iterations() * kParamCount);
}
BENCHMARK(BM_SendCurrentValues874)->Unit(benchmark::kMicrosecond);

} // namespace
