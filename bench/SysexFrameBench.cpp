// Cost of one hardware message: the handler builds its frame and hands it to a port that drops
// it. Target: at most 2 us per message.

#include "MidiOut/OutputMessageHandlers.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Norvane::WrapperLib;

// Measures how long an output handler takes to turn one action and value into MIDI messages. Each
// benchmark picks a message type, a protocol version and a payload, and passes them to RunHandler,
// which fills in the common action and settings, looks up the handler once and calls it in the
// timed loop. NullPort accepts whatever the handler sends and drops it, so no device time is
// counted.
class NullPort : public IMidiOutputPort
{
public:
    bool LockPort() override { return true; }
    bool UnlockPort() override { return true; }
    bool SendDataNow(const juce::MidiMessage& message) override
    {
        // Marks the frame's bytes as used, so the optimiser cannot drop the work of building them.
        benchmark::DoNotOptimize(message.getRawData());
        return true;
    }
    bool SendBlockNow(const juce::MidiBuffer&) override { return true; }
    bool SendSoftDisconnect() override { return true; }
    int GetLockState() override { return 1; }
    bool CanSpeak() override { return false; }
};

void RunHandler(benchmark::State& state, MidiMessageType type, std::uint64_t version, const ParamValue& value,
                void (*setup)(OutputAction&))
{
    OutputAction action;
    action.mType = type;
    action.mVersion = version;
    action.mSubCommandId = 5;
    action.mItemId = 5;
    // Runs after the defaults so that a case can override them, as the list case does with
    // mItemId. It is a plain function pointer, so the lambdas passed in cannot capture anything.
    setup(action);
    OutputMessageSettings settings;
    settings.mPatchIdGlobal = 0x21;
    settings.mPatchIdSetValues = 0x22;
    NullPort port;
    // Looked up outside the loop: the figures cover the handler call, not the search for it.
    const OutputMessageHandler handler = FindOutputMessageHandler(type, version);
    for (auto _ : state)
        handler(port, action, value, settings);
}

void BM_SysexSetLedV2(benchmark::State& state)
{
    RunHandler(state, MidiMessageType::SetLed, 2, ParamValue(1.0f), [](OutputAction&) {});
}
BENCHMARK(BM_SysexSetLedV2);

void BM_SysexSetValueWideV2(benchmark::State& state)
{
    RunHandler(state, MidiMessageType::SetValueWide, 2, ParamValue(0.73f), [](OutputAction&) {});
}
BENCHMARK(BM_SysexSetValueWideV2);

void BM_SysexLcdV2TwoLines(benchmark::State& state)
{
    // The literal is split because "\0" followed directly by "123" would be read as the octal
    // escape \012. The length is explicit because the text contains a null: 6 letters, the null
    // and 10 more characters make 17.
    const std::string text("Cutoff\0" "1234.5 Hz\n", 17);
    ParamValue value;
    value.SetData(text.data(), text.size());
    RunHandler(state, MidiMessageType::Lcd, 2, value, [](OutputAction&) {});
}
BENCHMARK(BM_SysexLcdV2TwoLines);

void BM_SysexLcdV3Screen(benchmark::State& state)
{
    const std::string payload(96, '\x21');
    ParamValue value;
    value.SetData(payload.data(), payload.size());
    RunHandler(state, MidiMessageType::Lcd, 3, value, [](OutputAction&) {});
}
BENCHMARK(BM_SysexLcdV3Screen);

void BM_SysexSetLedColorStringV3(benchmark::State& state)
{
    // The colour travels as text in the action's mValues, while the parameter value stays at 0.
    RunHandler(state, MidiMessageType::SetLedColorString, 3, ParamValue(0.0f),
               [](OutputAction& a) { a.mValues = {"FF8000,64"}; });
}
BENCHMARK(BM_SysexSetLedColorStringV3);

// Eight items: eight "off" frames and one "on" frame per call.
void BM_SysexSetLedListV2(benchmark::State& state)
{
    RunHandler(state, MidiMessageType::SetLed, 2, ParamValue(0.5f), [](OutputAction& a) {
        // Replaces the single item 5 set by RunHandler; the targets come from mItems instead.
        a.mItemId = -1;
        a.mItems = {1, 2, 3, 4, 5, 6, 7, 8};
    });
}
BENCHMARK(BM_SysexSetLedListV2);

} // namespace
