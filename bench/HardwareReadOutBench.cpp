// Cost of one parameter read-out for the hardware screen: the value's text, the screen message and
// the write of "Hardware Display", with a host that keeps the written bytes.

#include "MidiOut/OutputHWManager.h"
#include "MidiOut/ScreenMessage.h"
#include "Params/ParameterDescriptor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Norvane::WrapperLib;

// The host knows two ids: index 9 resolves to kDisplay, and GetDescriptor answers for kDisplay and
// kShown and gives null for others.
constexpr ParamId kDisplay = 9;
constexpr ParamId kShown = 100;

class BenchHost final : public IOutputHWHost
{
public:
    // Texts and values pair by position, so both lists must keep the same length: "Tuned" belongs
    // to 3. mShown points at mItems of this same object, so the host must stay in place while its
    // descriptors are in use.
    BenchHost()
    {
        mItems.mTexts = {"Low", "2 below", "1 below", "Tuned", "1 above", "2 above"};
        mItems.mValues = {0, 1, 2, 3, 4, 5};
        mShown.name = "RANGE_OSC1";
        mShown.display_name = "Osc 1 Range";
        mShown.mItemList = &mItems;
        mDisplay.mDefaultValue.SetData(nullptr, 1024);
    }
    std::optional<ParamId> GetFrameworkParamId(std::int32_t index) const override
    {
        return index == 9 ? std::optional<ParamId>(kDisplay) : std::nullopt;
    }
    std::optional<ParamId> GetDescribedParamId(std::int32_t) const override { return std::nullopt; }
    const ParameterDescriptor* GetDescriptor(ParamId id) const override
    {
        return id == kShown ? &mShown : id == kDisplay ? &mDisplay : nullptr;
    }
    std::optional<ParamValue> GetParamValue(std::uint32_t) const override { return ParamValue(0.0f); }
    void SetHardwareParam(ParamId, const ParamValue& value) override
    {
        // The value stays in a member and its length goes to DoNotOptimize, so the compiler can't
        // drop the write as unused.
        mLast = value;
        benchmark::DoNotOptimize(mLast.GetLength());
    }
    std::uint32_t GetParamSlot(ParamId) const override { return 0; }
    std::string GetCurrentControllerName() const override { return mName; }
    std::uint32_t GetCurrentControllerFlags() const override { return 1; }
    bool CanUndo() const override { return false; }
    bool CanRedo() const override { return false; }
    std::optional<HardwarePreset> GetCurrentPreset() const override { return std::nullopt; }
    bool IsCurrentPresetModified() const override { return false; }
    bool CanSaveCurrentPreset() const override { return false; }
    IHardwareBrowser* GetHardwareBrowser() override { return nullptr; }
    void ToggleCurrentPresetLiked() override {}
    void BrowseFilterFromHardware(int, float) override {}
    void ValidateFilterFromHardware(bool) override {}
    void Announce(const std::string&) override {}
    void SelectSlotFromHardware(int, int) override {}
    void SetHardwareDisplayText(const std::string&) override {}
    bool IsMakerStandalone() const override { return false; }
    void SendSoftDisconnectIfUnlocked() override {}

    std::string mName = "Tonedeck mk3";

private:
    SItemList mItems;
    ParameterDescriptor mShown;
    ParameterDescriptor mDisplay;
    ParamValue mLast;
};

// The timers never fire here: each read-out is the first of its lock-out window, and it is sent.
void ReadOut(benchmark::State& state, const char* controller)
{
    // Host and clock come before the manager, which is given a pointer to the one and a lambda
    // referring to the other; locals are destroyed in reverse, so the manager goes first.
    BenchHost host;
    host.mName = controller;
    std::chrono::steady_clock::time_point now{};
    OutputHWManagerOptions options;
    options.mHost = &host;
    options.mTimers.mClock = [&now] { return now; };
    options.mTimers.mUseToolkitTimer = false;
    OutputHWManager manager(std::move(options));
    float value = 0.0f;
    for (auto _ : state)
    {
        // The clock stands still, so no lock-out window can run out by itself. The timers are
        // stopped before each read-out instead, and that cost is part of the measured time.
        manager.GetTimers().StopAll();
        manager.ShowParameterValue(kShown, 74, false, true, value);
        // Climbs from 0 by 0.1 a pass and returns to 0 once above 0.9, so neighbouring read-outs
        // differ and the value stays within about 0 to 1.
        value = value > 0.9f ? 0.0f : value + 0.1f;
    }
}

void BM_ReadOutSmallScreen(benchmark::State& state)
{
    ReadOut(state, "Tonedeck mk3");
}
BENCHMARK(BM_ReadOutSmallScreen);

void BM_ReadOutThirdGenerationScreen(benchmark::State& state)
{
    // Differs from the small-screen run in the controller name alone.
    ReadOut(state, "Tonedeck Quenby mk3");
}
BENCHMARK(BM_ReadOutThirdGenerationScreen);

void BM_ButtonBarMessage(benchmark::State& state)
{
    // Filled ahead of the loop, which leaves only the building of the message in the timing.
    std::array<ScreenButton, 4> buttons{};
    buttons[0] = {"Types", 0, 0, 1};
    buttons[1] = {"", 29, 0, 1};
    buttons[2] = {"", 58, 0, 1};
    buttons[3] = {"", 57, 0, 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenMessage::ButtonBar(buttons));
}
BENCHMARK(BM_ButtonBarMessage);

} // namespace
