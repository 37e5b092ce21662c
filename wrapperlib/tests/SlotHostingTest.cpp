// The slots' hosting on its own, over a real parameter model of one instrument and a site of the
// test's own instead of the plug-in object, with no engine: a swap exchanges the live and loading
// sets and tells the bindings the values now in force, a part taking another instrument goes
// through its steps in order, and the loading set goes back to the live values.

#include "DescriptionTestSupport.h"

#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/ISlotEngines.h"
#include "NorvaneProcessor/MultiCoreRequest.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/SlotBusyFlag.h"
#include "NorvaneProcessor/SlotData.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ISlotSets.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamListener.h"
#include "Params/ParamValue.h"
#include "Preset/ILoadedPresetNews.h"
#include "Preset/InstrumentTable.h"
#include "Slots/ISlotHostingSite.h"
#include "Slots/SlotHosting.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace SlotHostingTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

// Every call the hosting makes of the instrument written down in order; the parts' views as the
// test opens them.
// The presets' side of a refresh, written into the same call list as the site's steps so that
// the order shows; throws as the preset manager does while it has no browser.
class RecordingPresetNews final : public ILoadedPresetNews
{
public:
    // Keeps a reference to the site's call list, so the site has to outlive this object.
    explicit RecordingPresetNews(std::vector<std::string>& calls) : mCalls(calls) {}
    std::size_t GetCurrentPartCount() const override { return mParts; }
    void TellCurrentPresetLoaded() override
    {
        // Throws before anything is written, so a refused call leaves no entry in the list.
        if (!mHasBrowser)
            throw std::runtime_error("no browser");
        mCalls.push_back("preset loaded");
    }

    // No test here changes it, so the hosting is told of 0 parts.
    std::size_t mParts = 0;
    bool mHasBrowser = true;

private:
    std::vector<std::string>& mCalls;
};

// Steps that would act on the plug-in just add a line to mCalls, while plain queries add nothing;
// comparing the whole list therefore checks the order of the steps and that no other step was
// taken.
class RecordingSlotSite final : public ISlotHostingSite
{
public:
    // The same model answers both ParamReads and SlotSets, so the hosting reads back what it has
    // changed itself.
    explicit RecordingSlotSite(ParameterModel& params) : mParams(params) {}

    const IParamReads& ParamReads() const override { return mParams; }
    ISlotSets& SlotSets() override { return mParams; }
    ISlotEngines* GetPlugInsManager() const override { return mPlugIns; }
    IProcessDataResets* GetProcessDataResets() const override { return nullptr; }
    MultiCoreRequest& MultiCore() override { return mMultiCore; }
    Norvane::JuceNorvaneLib::Performance::IPerformanceManager* PerformanceRecorder() override { return nullptr; }
    bool IsProcessingActive() const override { return false; }

    // The line is written before the mutex is taken. The caller owns the returned lock and keeps
    // the cache locked until it lets go; the mutex is not recursive, so one thread may not ask
    // twice while holding it.
    std::unique_lock<std::mutex> LockEngineCache() override
    {
        mCalls.push_back("lock engines");
        return std::unique_lock(mEngineCache);
    }
    // Writes the same text RequestSlotEngineSwap would write for slot 0, and leaves the
    // instruments asked for out of the list.
    void RequestSlot0EngineSwap(const std::array<std::int32_t, kSlotCount>&) override { mCalls.push_back("swap 0"); }
    void RequestSlotEngineSwap(std::uint32_t slot, std::int32_t) override
    {
        mCalls.push_back("swap " + std::to_string(slot));
    }
    void ReleasePreparedProcessors() override { mCalls.push_back("release"); }

    void ClearSlotMacros(std::uint32_t slot) override { mCalls.push_back("clear macros " + std::to_string(slot)); }
    void BuildPartMacroPages(std::uint32_t slot) override { mCalls.push_back("macro pages " + std::to_string(slot)); }
    void BindStreams(InstrumentId instrument, std::uint32_t slot) override
    {
        mCalls.push_back("streams " + std::to_string(instrument) + " " + std::to_string(slot));
    }

    // at() throws for a slot past the last, so a query with a bad slot fails the test instead of
    // reading beyond the array.
    bool IsSlotViewOpen(std::uint32_t slot) const override { return mOpenViews.at(slot); }
    // From here on the view counts as closed, so a caller that means to build it again has to ask
    // whether it was open before closing it.
    void CloseSlotView(std::uint32_t slot) override
    {
        mOpenViews.at(slot) = false;
        mCalls.push_back("close view " + std::to_string(slot));
    }
    // Marks the view open, unlike BuildSlotView, though both write the same text; the list alone
    // does not tell which of the two was called.
    void RebuildSlotView(std::uint32_t slot, const std::string& instrumentName) override
    {
        mOpenViews.at(slot) = true;
        mCalls.push_back("build view " + std::to_string(slot) + " " + instrumentName);
    }
    void HearMissingSamples(SamplesManager&) override { mCalls.push_back("samples popup"); }

    // Takes a slot number counted from 1, where the other calls take an index from 0: slot index 1
    // appears as "active 2".
    void SetSlotActive(std::uint32_t slotNumber, std::int32_t active) override
    {
        mCalls.push_back("active " + std::to_string(slotNumber) + " " + std::to_string(active));
    }
    void ForgetHistoryValues() override { mCalls.push_back("forget history"); }
    void CreateParamActions(const SlotData& slot, const std::string&) override
    {
        mCalls.push_back("actions " + std::to_string(slot.mSlotIndex));
    }
    void FillPartMidiControllerTable(std::uint32_t slot, bool prepared, InstrumentId instrument,
                                     const std::string&) override
    {
        mCalls.push_back("midi table " + std::to_string(slot) + (prepared ? " prepared " : " live ") +
                         std::to_string(instrument));
    }
    void ApplySlotPreferenceParams(std::uint32_t slot) override
    {
        // After its own line it adds one for each slot whose busy flag is held by someone other
        // than the audio thread, which shows what is locked at the very moment the preferences are
        // applied. Without a manager no flags are looked at.
        mCalls.push_back("preferences " + std::to_string(slot));
        for (std::uint32_t busy = 0; mPlugIns != nullptr && busy < kSlotCount; ++busy)
            if (mPlugIns->GetActiveBusyFlag(busy)->State() == SlotBusyFlag::kOther)
                mCalls.push_back("slot " + std::to_string(busy) + " held");
    }
    std::unique_ptr<ContentLoader> CreatePartContentLoader(InstrumentId instrument) override
    {
        mCalls.push_back("loader " + std::to_string(instrument));
        // A real loader with an empty list of names, owned by the caller.
        return std::make_unique<ContentLoader>(instrument, false, std::vector<std::string>{});
    }

    void TellLoadGoesToEngine(std::uint32_t slot) override { mCalls.push_back("load to engine " + std::to_string(slot)); }
    void PushSlotValuesToEngine(std::uint32_t slot) override { mCalls.push_back("push " + std::to_string(slot)); }
    // Answers what the test has set; while it is true, the hosting is expected to leave out "host
    // told".
    bool IsHostAwaitingState() const override { return mHostAwaitsState; }
    void TellHostValuesChanged() override { mCalls.push_back("host told"); }
    void AnnounceSlotValues(std::uint32_t slot, std::uint32_t origin) override
    {
        mCalls.push_back("announce " + std::to_string(slot) + " from " + std::to_string(origin));
    }
    void ResetControllerTakeover() override { mCalls.push_back("takeover reset"); }
    void BuildSlotView(std::uint32_t slot, const std::string& instrumentName) override
    {
        mCalls.push_back("build view " + std::to_string(slot) + " " + instrumentName);
    }
    ILoadedPresetNews* GetLoadedPresetNews() const override { return mPresets; }

    // Cleared by tests that run several steps, so that each comparison covers one step.
    std::vector<std::string> mCalls;
    std::array<bool, kSlotCount> mOpenViews{};
    bool mHostAwaitsState = false;
    MultiCoreRequest mMultiCore;
    // Null unless a test gives the engine's slots.
    PlugInsManager* mPlugIns = nullptr;
    // Null unless a test gives the presets.
    ILoadedPresetNews* mPresets = nullptr;

private:
    // Held by reference, so the model has to be declared before the site in the fixture.
    ParameterModel& mParams;
    std::mutex mEngineCache;
};

// Each value heard, by parameter; a binding of the editor only shows what it hears.
class ShowingRecorder final : public IParamListener
{
public:
    // Leaves the origin out and keeps every call in order, so a value told twice would show as two
    // entries.
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t) override
    {
        mHeard.emplace_back(id, value.GetFloat());
    }
    bool OnlyShowsValue() const override { return true; }
    std::vector<std::pair<ParamId, float>> mHeard;
};

// Both parameters start at 0.5, so one that a test leaves alone is equal in the live and the
// loading set.
constexpr const char* kSlotParams = R"(
<param name="Cutoff" defaultvalnorm="0.5"/>
<param name="Drive" defaultvalnorm="0.5"/>
)";

// Slot 0 starts with the same instrument in its live and its loading set, and the part slots start
// with none; a test that needs a part fills it itself.
class SlotHostingTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        // The description is read first because the parameters below are created from it. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_EQ(Read(DescriptionTestSupport::Description(kSlotParams)), Norvane::MultiThreadLoader::Loaded)
            << mLog.All();
        // The last field of SlotData picks the set: false is the live one, true the loading one.
        mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mModel.CreateSlotParameters(SlotData{0, kInstrument, true}, kInstrument);
    }

    // value() throws for a name the description lacks, so a misspelt name fails the test at once.
    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    BaseParameter& In(bool loading, const std::string& name)
    {
        // The model takes the set as a number, 0 for live and 1 for loading.
        BaseParameter* parameter = mModel.FindParamInterface(Id(name), loading ? 1 : 0);
        EXPECT_NE(parameter, nullptr) << name;
        return *parameter;
    }
    float ValueIn(bool loading, const std::string& name) { return In(loading, name).GetValue().GetFloat(); }
    // The mark is set after the value, so it ends up as the test asked whatever storing the value
    // does to it.
    void Store(bool loading, const std::string& name, float value, bool changed)
    {
        In(loading, name).StoreValue(ParamValue(value), kOriginSilent);
        In(loading, name).SetChanged(changed);
    }

    // Each member below is built from the one above it: the model over the host's container, the
    // site over the model, the hosting over the site. Reordering them would hand out references to
    // objects not yet built.
    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel{mHostParameters, kInstrument};
    RecordingSlotSite mSite{mModel};
    SlotHosting mSlots{mSite};
};

TEST_F(SlotHostingTest, ASwapExchangesTheSetsAndTellsTheBindingsOnlyTheValuesThatChanged)
{
    // Cutoff differs between the sets and only the loading one is marked as changed, so after the
    // swap both the value and the mark show which set is live.
    Store(false, "Cutoff", 0.2f, false);
    Store(true, "Cutoff", 0.8f, true);
    ShowingRecorder binding;
    mModel.AddParamListener(Id("Cutoff"), &binding);
    mModel.AddParamListener(Id("Drive"), &binding);
    Steinberg::Vst::Parameter* const loadingHost = mModel.ContainerOf(true).getParameterByIndex(0);
    // Two missing parameters would compare equal below, so the pointer has to be known to be real
    // first.
    ASSERT_NE(loadingHost, nullptr);

    mSlots.SwapSlotSets(0, true);

    EXPECT_FLOAT_EQ(ValueIn(false, "Cutoff"), 0.8f);
    EXPECT_FLOAT_EQ(ValueIn(true, "Cutoff"), 0.2f);
    EXPECT_TRUE(In(false, "Cutoff").IsChanged());
    // The host's container holds the parameters the load prepared, as they were.
    EXPECT_EQ(mModel.ContainerOf(false).getParameterByIndex(0), loadingHost);
    // Drive held the same value in both sets: its binding hears nothing.
    EXPECT_EQ(binding.mHeard, (std::vector<std::pair<ParamId, float>>{{Id("Cutoff"), 0.8f}}));
    // Slot 0 kept its instrument: no macros cleared, no view touched; the streams bound again.
    EXPECT_EQ(mSite.mCalls, (std::vector<std::string>{"streams " + std::to_string(kInstrument) + " 0"}));
    // The model outlives this local listener, so it has to be taken off before the test ends.
    mModel.RemoveParamListenerById(Id("Cutoff"), binding);
    mModel.RemoveParamListenerById(Id("Drive"), binding);
}

// Covers two ways to ask for nothing: slot 0 with its parameters left out, and slot 3, which is
// past the last slot. In both the values 0.2 and 0.8 stay where they were.
TEST_F(SlotHostingTest, ASwapWithoutParametersExchangesNothingAndBindsNoStreams)
{
    Store(false, "Cutoff", 0.2f, false);
    Store(true, "Cutoff", 0.8f, true);

    mSlots.SwapSlotSets(0, false);
    mSlots.SwapSlotSets(3, true);

    EXPECT_FLOAT_EQ(ValueIn(false, "Cutoff"), 0.2f);
    EXPECT_FLOAT_EQ(ValueIn(true, "Cutoff"), 0.8f);
    EXPECT_TRUE(mSite.mCalls.empty());
}

// Part 1 has a loading set but no live instrument, so the swap changes its instrument from 0 to
// kInstrument and leaves 0 behind in the loading set. The old macros and view go first, and the
// view is built last, when the macro pages and streams are in place.
TEST_F(SlotHostingTest, APartSwappedToAnotherInstrumentStartsItsMacrosAndItsShownViewAfresh)
{
    mModel.CreateSlotParameters(SlotData{1, kInstrument, true}, kInstrument);
    mSite.mOpenViews[1] = true;

    mSlots.SwapSlotSets(1, true);

    const std::string instrument = std::to_string(kInstrument);
    EXPECT_EQ(mModel.GetSlotInstrument(1, false), kInstrument);
    EXPECT_EQ(mModel.GetSlotInstrument(1, true), 0);
    EXPECT_EQ(mSite.mCalls,
              (std::vector<std::string>{"clear macros 1", "close view 1", "active 2 " + instrument, "macro pages 1",
                                        "streams " + instrument + " 1",
                                        "build view 1 " + Norvane::JuceNorvaneLib::GetInstrumentName(kInstrument, true)}));
}

// Instrument 0 means none. A live part loses its macros and view at once, and the view is closed
// without asking whether it is open, as it is not here. A prepared part just gets its MIDI table
// filled for instrument 0.
TEST_F(SlotHostingTest, EmptyingAPartRunsItsStepsInOrderAndLeavesAPreparedPartsMacrosAndViewToTheSwap)
{
    struct Case
    {
        bool prepared;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {false, {"clear macros 1", "close view 1", "midi table 1 live 0", "macro pages 1"}},
        {true, {"midi table 1 prepared 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prepared ? "prepared" : "live");
        // Filled anew for each case, in the set that the case empties.
        mModel.CreateSlotParameters(SlotData{1, kInstrument, c.prepared}, kInstrument);
        const bool prepared = c.prepared;
        // The query decides which set SetSlotInstrument works on. It captures its own copy of the
        // flag, so it does not depend on the loop's case.
        mModel.SetLoadingSetQuery([prepared] { return prepared; });
        mSite.mCalls.clear();

        mSlots.SetSlotInstrument(1, 0);

        EXPECT_EQ(mSite.mCalls, c.calls);
        EXPECT_EQ(mModel.GetSlotInstrument(1, c.prepared), 0);
        // Takes the query away again, so that the next case starts without the previous answer.
        mModel.SetLoadingSetQuery({});
    }
}

// Cutoff goes from 0.8 back to the live 0.2 and loses its mark. Drive is 0.3 in both sets, so just
// its mark has to go; a discard that looked at differing values alone would leave it marked. The
// live set is the source and stays as it is.
TEST_F(SlotHostingTest, DiscardingTheLoadingSetBringsBackTheLiveValuesAndTheirMarks)
{
    Store(false, "Cutoff", 0.2f, false);
    Store(true, "Cutoff", 0.8f, true);
    // The same value, marked by an earlier load only: no change any more.
    Store(false, "Drive", 0.3f, false);
    Store(true, "Drive", 0.3f, true);

    mSlots.DiscardLoadingSet(0);

    EXPECT_FLOAT_EQ(ValueIn(true, "Cutoff"), 0.2f);
    EXPECT_FALSE(In(true, "Cutoff").IsChanged());
    EXPECT_FALSE(In(true, "Drive").IsChanged());
    EXPECT_FLOAT_EQ(ValueIn(false, "Cutoff"), 0.2f);
}

TEST_F(SlotHostingTest, KeptValuesArePutBackWhileTheAudioThreadStaysOffThatSlotAlone)
{
    PlugInsManager plugIns;
    // The site reads the busy flags through this pointer while the preferences are applied.
    mSite.mPlugIns = &plugIns;
    for (std::uint32_t slot : {0u, 2u})
    {
        mSite.mCalls.clear();
        mSlots.ApplyPreferenceParamsHeld(slot);
        // A single "held" line proves that the other slots stayed free for the audio thread.
        EXPECT_EQ(mSite.mCalls, (std::vector<std::string>{"preferences " + std::to_string(slot),
                                                          "slot " + std::to_string(slot) + " held"}));
        EXPECT_EQ(plugIns.GetActiveBusyFlag(slot)->State(), SlotBusyFlag::kFree) << "let go after";
        EXPECT_TRUE(plugIns.GetActiveBusyFlag(slot)->TryAcquireForAudio()) << "the audio thread plays the slot again";
        // Gives back what the check above took, so the flag is left free.
        plugIns.GetActiveBusyFlag(slot)->ReleaseFromAudio();
    }
    // The manager is local and goes before the site does, so its address must not stay behind.
    mSite.mPlugIns = nullptr;
}

// Slot 1 has an instrument in its loading set and none live, so that set is kept. Slot 0 has the
// same instrument in both, so its loading Cutoff returns from 0.8 to 0.2. The history is forgotten
// in both cases, which gives the two entries.
TEST_F(SlotHostingTest, AfterALoadTheHistoryForgetsAndOnlyASlotThatKeptItsInstrumentIsDiscarded)
{
    Store(false, "Cutoff", 0.2f, false);
    Store(true, "Cutoff", 0.8f, true);
    mModel.CreateSlotParameters(SlotData{1, kInstrument, true}, kInstrument);

    mSlots.SyncLoadingSetAfterLoad(1);
    EXPECT_EQ(mModel.GetSlotInstrument(1, true), kInstrument);
    mSlots.SyncLoadingSetAfterLoad(0);

    EXPECT_FLOAT_EQ(ValueIn(true, "Cutoff"), 0.2f);
    EXPECT_EQ(mSite.mCalls, (std::vector<std::string>{"forget history", "forget history"}));
}

TEST_F(SlotHostingTest, TheLoadedValuesGoToTheEngineAndTheHostIsToldUnlessItAwaitsTheState)
{
    struct Case
    {
        bool hostAwaitsState;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {false, {"load to engine 1", "push 1", "host told"}},
        {true, {"load to engine 1", "push 1"}},
    };
    for (const Case& c : cases)
    {
        mSite.mCalls.clear();
        mSite.mHostAwaitsState = c.hostAwaitsState;
        mSlots.SendSlotValuesToEngine(1);
        // Slot 3 is past the last slot and adds nothing to the list, so each expected list belongs
        // to slot 1 alone.
        mSlots.SendSlotValuesToEngine(3);
        EXPECT_EQ(mSite.mCalls, c.calls) << c.hostAwaitsState;
    }
}

// A refresh announces again only the slots that await it and hold an instrument; a silent action
// on slot 0 also frees the controllers' takeover, and a part view is built again only when it is
// open and its part holds an instrument.
TEST_F(SlotHostingTest, ARefreshAnnouncesTheAwaitingSlotsAndASilentActionResetsTheTakeover)
{
    // Instruments are written straight into the live slots, and the refresh marks of slots 0 and 2
    // are left at their defaults, which count as awaiting.
    mModel.Live().mSlots[0].mInstrumentId = kInstrument;
    mModel.Live().mSlots[1].mInstrumentId = 0;
    mModel.Live().mSlots[2].mInstrumentId = kInstrument;
    // Part 1's view is open but the part holds no instrument, so no "build view" line may appear.
    mSite.mOpenViews = {false, true, false};
    mSite.mCalls.clear();

    int callbacks = 0;
    EXPECT_TRUE(mSlots.RefreshSlots(0, kOriginSilentAction, [&callbacks] { ++callbacks; }));
    EXPECT_EQ(mSite.mCalls, (std::vector<std::string>{"announce 0 from 4", "announce 2 from 4", "takeover reset"}));
    // Two slots were announced and the callback ran twice.
    EXPECT_EQ(callbacks, 2);

    mSite.mCalls.clear();
    // Both marks are taken off, yet the refresh of slot 2 still announces it: the slot asked for
    // needs no mark beforehand.
    mModel.Live().mSlots[0].mRefresh = false;
    mModel.Live().mSlots[2].mRefresh = false;
    EXPECT_TRUE(mSlots.RefreshSlots(2, kOriginSilent));
    EXPECT_EQ(mSite.mCalls, (std::vector<std::string>{"announce 2 from 1"}))
        << "a part's refresh leaves slot 0 alone, and only a silent action resets the takeover";

    mSite.mCalls.clear();
    // kSlotCount is the first index past the last slot. The call is refused before any step, even
    // the takeover reset that a silent action on slot 0 brings.
    EXPECT_FALSE(mSlots.UpdateSlots(SlotHosting::kSlotCount, kOriginSilentAction));
    EXPECT_TRUE(mSite.mCalls.empty());
}

// After a silent action the presets hear that the current preset is loaded again, once the open
// part views are built; without a browser that is refused after the views, and a refresh of
// another kind tells them nothing.
TEST_F(SlotHostingTest, ASilentActionTellsThePresetsTheirPresetIsLoadedAfterThePartViews)
{
    // Writes into the site's own list, so the order between the view and the presets can be
    // compared.
    RecordingPresetNews presets(mSite.mCalls);
    mSite.mPresets = &presets;
    mModel.Live().mSlots[1].mInstrumentId = kInstrument;
    // With the mark off, UpdateSlots does not announce part 1, which leaves the view and the
    // presets as the only entries.
    mModel.Live().mSlots[1].mRefresh = false;
    mSite.mOpenViews = {false, true, false};
    const std::string view = "build view 1 " + Norvane::JuceNorvaneLib::GetInstrumentName(kInstrument, true);

    mSite.mCalls.clear();
    EXPECT_TRUE(mSlots.UpdateSlots(1, kOriginSilentAction));
    EXPECT_EQ(mSite.mCalls, (std::vector<std::string>{view, "preset loaded"}));

    mSite.mCalls.clear();
    presets.mHasBrowser = false;
    // The exception reaches the caller, but the view was built before it was thrown and stays in
    // the list.
    EXPECT_THROW(mSlots.UpdateSlots(1, kOriginSilentAction), std::runtime_error);
    EXPECT_EQ(mSite.mCalls, (std::vector<std::string>{view}));

    mSite.mCalls.clear();
    // The view is still open and the part still holds its instrument, so it is the origin alone
    // that keeps the view from being built.
    EXPECT_TRUE(mSlots.UpdateSlots(1, kOriginSilent));
    EXPECT_TRUE(mSite.mCalls.empty());
}

// The site gives no manager, so neither the engine lock nor a swap is asked for, and slot 0 is not
// left waiting for a swap that nothing would carry out.
TEST_F(SlotHostingTest, WithoutAnEngineALoadExchangesNoProcessors)
{
    mSlots.ExchangeEnginesForLoad({0, 1});
    EXPECT_TRUE(mSite.mCalls.empty());
    EXPECT_FALSE(mModel.Loading().mSlots[0].mEngineSwapPending);
}

} // namespace SlotHostingTesting
