// The parameter model on its own, built from a real description without the controller: which set a
// thread reads and writes, the slots' parameters made (and kept) for their instruments, the reserved
// tables, the lookups of ids no slot holds, the narrow views the collaborators are handed, the listeners of each set, the names views change, and what the
// instance's end empties and closes in both sets.

#include "DescriptionTestSupport.h"

#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamListening.h"
#include "ParamModel/IParamNaming.h"
#include "ParamModel/IParamNotices.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ISlotActionsStore.h"
#include "ParamModel/ISlotSets.h"
#include "ParamModel/ParamSet.h"
#include "ParamModel/ParameterModel.h"
#include "actions/IParamAction.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamListener.h"
#include "ParamModel/ReservedIdTables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

class Heard : public IParamListener
{
public:
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t) override
    {
        mValues.emplace_back(id, value.GetFloat());
    }
    std::vector<std::pair<ParamId, float>> mValues;
};

class SilentAction final : public IParamAction
{
public:
    SilentAction() : IParamAction(13) {}
};

class ParameterModelTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description(
                      "<param name=\"Cutoff\" display_name=\"Filter Cutoff\" defaultvalnorm=\"0.25\"/>",
                      "<param name=\"PresetLoading\" defaultvalnorm=\"0\"/>")),
                  Norvane::MultiThreadLoader::Loaded);
        mModel.SetSlotRemadeHandler([this](std::uint32_t slot) { mRemade.push_back(slot); });
        mModel.SetLoadingSetQuery([this] { return mLoaderThread; });
        for (const bool loading : {false, true})
            mModel.CreateSlotParameters(SlotData{0, kInstrument, loading}, kInstrument);
    }

    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    void Write(bool loading, ParamId id, float value)
    {
        mModel.FindParamInterface(id, loading ? 1 : 0)->StoreValue(ParamValue(value), kOriginInternal);
    }

    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel{mHostParameters, kInstrument};
    std::vector<std::uint32_t> mRemade;
    bool mLoaderThread = false;
};

TEST_F(ParameterModelTest, SlotZeroOfTheLiveSetIsTheHandedContainerAndTheLoadingSetIsTheModelsOwn)
{
    const ParamId cutoff = Id("Cutoff");
    EXPECT_EQ(mHostParameters.getParameterCount(), static_cast<Steinberg::int32>(Descriptors().GetNbVstParams()));
    EXPECT_EQ(mModel.FindParamInterface(cutoff, 0), mModel.FindHostParameter(cutoff));
    ASSERT_NE(mModel.FindParamInterface(cutoff, 1), nullptr);
    EXPECT_NE(mModel.FindParamInterface(cutoff, 1), mModel.FindParamInterface(cutoff, 0));
    EXPECT_FLOAT_EQ(mModel.GetParamFloatValue(cutoff), 0.25f);
    // Only the live slot's parameters are news to whoever names them.
    EXPECT_EQ(mRemade, std::vector<std::uint32_t>{0});
}

TEST_F(ParameterModelTest, EachThreadReadsTheSetItUsesAndAnExplicitSetWhateverItUses)
{
    const ParamId cutoff = Id("Cutoff");
    Write(false, cutoff, 0.5f);
    Write(true, cutoff, 0.75f);
    struct Case
    {
        bool loaderThread;
        float read;
        std::int32_t set;
    };
    for (const Case c : {Case{false, 0.5f, 0}, Case{true, 0.75f, 1}})
    {
        mLoaderThread = c.loaderThread;
        EXPECT_EQ(mModel.GetActiveParamSet(), c.set);
        EXPECT_FLOAT_EQ(mModel.GetParamFloatValue(cutoff), c.read);
        EXPECT_EQ(mModel.GetSlotContext(0).mLoadingSet, c.loaderThread);
        EXPECT_FLOAT_EQ(mModel.FindParamFloatValue(cutoff, SlotData{0, kInstrument, false}).value(), 0.5f);
        EXPECT_FLOAT_EQ(mModel.FindParamFloatValue(cutoff, SlotData{0, kInstrument, true}).value(), 0.75f);
    }
}

TEST_F(ParameterModelTest, APartSlotKeepsItsParametersForTheSameInstrumentAndLosesThemWhenEmptied)
{
    const SlotData part{1, kInstrument, false};
    mModel.CreateSlotParameters(part, kInstrument);
    const ParamId partCutoff = MakeSlotParamId(Id("Cutoff"), 1);
    BaseParameter* made = mModel.FindParamInterface(partCutoff, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(mModel.IsSlotUsed(1));
    EXPECT_EQ(mModel.FindParamId(1, "Cutoff"), partCutoff);

    mModel.CreateSlotParameters(part, kInstrument);
    EXPECT_EQ(mModel.FindParamInterface(partCutoff, 0), made);
    EXPECT_EQ(mRemade, (std::vector<std::uint32_t>{0, 1}));

    mModel.CreateSlotParameters(SlotData{1, 0, false}, 0);
    EXPECT_EQ(mModel.FindParamInterface(partCutoff, 0), nullptr);
    EXPECT_FALSE(mModel.IsSlotUsed(1));
    EXPECT_EQ(mModel.FindParamId(1, "Cutoff"), std::nullopt);
}

// A part a load prepares in the loading set neither plays nor has live reserved parameters until the live set holds
// it, on whichever thread it is asked; the loader's own lookup finds the prepared part's reserved parameter.
TEST_F(ParameterModelTest, APartPlaysAndHasLiveReservedParametersOnlyOnceTheLiveSetHoldsIt)
{
    const ParamId partVisible = MakeSlotParamId(Id("GUI Visible"), 1);
    mModel.CreateSlotParameters(SlotData{1, kInstrument, true}, kInstrument);
    struct Case
    {
        const char* what;
        bool liveHoldsThePart;
        bool loaderThread;
        std::optional<ParamId> loaderLookup;
    };
    for (const Case& c : {Case{"prepared, asked on the message thread", false, false, std::nullopt},
                          Case{"prepared, asked on the loader's thread", false, true, partVisible},
                          Case{"live, asked on the message thread", true, false, partVisible},
                          Case{"live, asked on the loader's thread", true, true, partVisible}})
    {
        SCOPED_TRACE(c.what);
        if (c.liveHoldsThePart)
            mModel.CreateSlotParameters(SlotData{1, kInstrument, false}, kInstrument);
        mLoaderThread = c.loaderThread;
        EXPECT_EQ(mModel.GetReservedInternalParamId(ReservedInternal::GuiVisible, 1), c.loaderLookup);
        EXPECT_EQ(mModel.GetLiveReservedInternalParamId(ReservedInternal::GuiVisible, 1),
                  c.liveHoldsThePart ? std::optional<ParamId>(partVisible) : std::nullopt);
        EXPECT_EQ(mModel.IsSlotPlaying(1), c.liveHoldsThePart);
        EXPECT_TRUE(mModel.IsSlotPlaying(0));
        EXPECT_FALSE(mModel.IsSlotPlaying(2));
        EXPECT_EQ(mModel.GetLiveReservedInternalParamId(ReservedInternal::GuiVisible, 2), std::nullopt);
    }
    EXPECT_THROW((void)mModel.IsSlotPlaying(3), std::out_of_range) << "no slot past the last";
    EXPECT_EQ(mModel.GetLiveReservedInternalParamId(ReservedInternal::GuiVisible, 3), std::nullopt);
}

// Slot 0's preferences lie in the folder given in both sets, so that a load prepared in the loading set reads and
// writes the file the live set does; the parts' files are not placed by it.
TEST_F(ParameterModelTest, TheMainPreferencesFolderPlacesSlotZerosFileInBothSetsOnly)
{
    mModel.SetMainPreferencesFolder("/users/own/tmp");
    for (const bool loading : {false, true})
    {
        SCOPED_TRACE(loading ? "loading set" : "live set");
        const ParamSet& set = loading ? mModel.Loading() : mModel.Live();
        EXPECT_EQ(set.mSlots[0].mPreferences.GetPath(), "/users/own/tmp/plugin.pref.xml");
        EXPECT_EQ(set.mSlots[1].mPreferences.GetPath(), "");
        EXPECT_EQ(set.mSlots[2].mPreferences.GetPath(), "");
    }
}

// Initialize makes slot 0's parameters afresh in both sets even for the instrument they had: the values go back to
// the description's defaults, and only the live set's are news to whoever names them.
TEST_F(ParameterModelTest, SlotZerosParametersAreMadeAfreshInBothSetsForTheSameInstrument)
{
    const ParamId cutoff = Id("Cutoff");
    Write(false, cutoff, 0.5f);
    Write(true, cutoff, 0.75f);
    mRemade.clear();
    mModel.CreateMainSlotParameters(kInstrument);
    EXPECT_FLOAT_EQ(mModel.FindParamInterface(cutoff, 0)->GetValue().GetFloat(), 0.25f);
    EXPECT_FLOAT_EQ(mModel.FindParamInterface(cutoff, 1)->GetValue().GetFloat(), 0.25f);
    EXPECT_EQ(mModel.GetSlotInstrument(0, false), kInstrument);
    EXPECT_EQ(mModel.GetSlotInstrument(0, true), kInstrument);
    EXPECT_EQ(mRemade, std::vector<std::uint32_t>{0});
}

// Initialize plays the main instrument unless slot 0 of the live set holds one already; the loading
// set is not touched.
TEST_F(ParameterModelTest, SlotZeroTakesTheMainInstrumentOnlyWhileItHasNone)
{
    struct Case
    {
        const char* name;
        InstrumentId held;
        InstrumentId taken;
    };
    constexpr InstrumentId kOther = 7;
    for (const Case& c : {Case{"none yet", 0, kMainInstrument}, Case{"one in place", kOther, kOther}})
    {
        SCOPED_TRACE(c.name);
        mModel.Live().mSlots[0].mInstrumentId = c.held;
        EXPECT_EQ(mModel.TakeMainSlotInstrument(), c.taken);
        EXPECT_EQ(mModel.GetSlotInstrument(0, false), c.taken);
        EXPECT_EQ(mModel.GetSlotInstrument(0, true), kInstrument) << "the loading set keeps its own";
    }
}

// Emptying a range of slots empties those and leaves the slot past its end.
TEST_F(ParameterModelTest, EmptyingSlotsStopsBeforeTheEndOfTheRange)
{
    mModel.CreateSlotParameters(SlotData{1, kInstrument, false}, kInstrument);
    mModel.CreateSlotParameters(SlotData{2, kInstrument, false}, kInstrument);
    mModel.EmptySlots(1, 2);
    EXPECT_FALSE(mModel.IsSlotUsed(1));
    EXPECT_TRUE(mModel.IsSlotUsed(2));
    EXPECT_EQ(mModel.GetSlotInstrument(0, false), kInstrument);
}

// What terminate empties goes from both sets: every slot's actions, and an emptied slot's parameters, instrument,
// name and voice limits, the slots not emptied keeping theirs.
TEST_F(ParameterModelTest, EmptyingASlotAndClearingTheActionsReachBothSets)
{
    for (const bool loading : {false, true})
        mModel.CreateSlotParameters(SlotData{1, kInstrument, loading}, kInstrument);
    ASSERT_FALSE(mModel.SetOf(true).mSlots[1].mVstParams.empty());
    for (const bool loading : {false, true})
        for (SlotState& slot : mModel.SetOf(loading).mSlots)
        {
            slot.mActions.mActions.push_back(std::make_unique<SilentAction>());
            slot.mActions.mPolyLimiter.SetInstrument(kInstrument, 1);
            slot.mDisplayName = "shown";
        }

    mModel.ClearActions();
    for (const bool loading : {false, true})
        for (const SlotState& slot : mModel.SetOf(loading).mSlots)
            EXPECT_TRUE(slot.mActions.mActions.empty()) << "loading " << loading;

    for (const std::uint32_t emptied : {1u, 0u})
    {
        SCOPED_TRACE(emptied);
        mModel.EmptySlot(emptied);
        for (const bool loading : {false, true})
        {
            const SlotState& slot = mModel.SetOf(loading).mSlots[emptied];
            EXPECT_TRUE(slot.mInternalParams.empty()) << "loading " << loading;
            EXPECT_TRUE(slot.mVstParams.empty()) << "loading " << loading;
            EXPECT_EQ(slot.mInstrumentId, 0u) << "loading " << loading;
            EXPECT_EQ(slot.mDisplayName, "") << "loading " << loading;
            EXPECT_EQ(slot.mActions.mPolyLimiter.GetInstrument(), 0u) << "loading " << loading;
            EXPECT_EQ(mModel.SetOf(loading).mSlots[2].mDisplayName, "shown") << "loading " << loading;
        }
    }
    EXPECT_FALSE(mModel.IsSlotUsed(1));
}

// The instance's end closes both sets' listener tables: their listeners are forgotten and no new one is taken until
// the next start opens them again.
TEST_F(ParameterModelTest, TheEndClosesBothSetsListenerTablesAndTheStartOpensThem)
{
    const ParamId cutoff = Id("Cutoff");
    // A listener keeps one registry for each id it hears, so each set's table gets its own listener: one heard in
    // both would leave the first table a listener it cannot forget when the listener goes.
    Heard heardLive;
    Heard heardLoading;
    const auto heardIn = [&](bool loading) -> Heard& { return loading ? heardLoading : heardLive; };
    for (const bool loading : {false, true})
        ASSERT_TRUE(mModel.GetListenerTables(loading).Add(cutoff, heardIn(loading)));

    mModel.CloseListeners();
    for (const bool loading : {false, true})
    {
        EXPECT_FALSE(mModel.GetListenerTables(loading).HasListeners(cutoff)) << "loading " << loading;
        EXPECT_FALSE(mModel.GetListenerTables(loading).Add(cutoff, heardIn(loading))) << "loading " << loading;
        EXPECT_TRUE(heardIn(loading).GetRegistrations().empty()) << "loading " << loading;
    }

    mModel.OpenListeners();
    for (const bool loading : {false, true})
        EXPECT_TRUE(mModel.GetListenerTables(loading).Add(cutoff, heardIn(loading))) << "loading " << loading;
}

TEST_F(ParameterModelTest, TheReservedTablesFindTheirNamesInTheSlotsInstrument)
{
    const std::optional<ParamId> loading = mModel.GetReservedStateParamId(ReservedState::PresetLoading, 0);
    ASSERT_TRUE(loading.has_value());
    EXPECT_EQ(*loading, Id("PresetLoading"));
    EXPECT_EQ(mModel.GetReservedStateParamId(0, "PresetLoading"), loading);
    EXPECT_EQ(mModel.GetReservedStateParamId(ReservedState::PresetLoading, 1), std::nullopt);
    EXPECT_EQ(mModel.GetReservedStateParamInterface(ReservedState::MultiCore, 0), nullptr);
    // An empty part has no reserved parameter.
    EXPECT_THROW((void)mModel.GetReservedInternalParamInterface(ReservedInternal::MidiChannel, 1), std::out_of_range);
}

// The collaborators are handed the model through narrow views; a view that answered from the set
// the thread uses rather than the one named would hand a load's values to the live sound.
TEST_F(ParameterModelTest, ItsNarrowViewsAnswerFromTheSetTheyNameWhicheverSetTheThreadUses)
{
    const ParamId cutoff = Id("Cutoff");
    Write(false, cutoff, 0.5f);
    Write(true, cutoff, 0.75f);
    const IParamReads& reads = mModel;
    ISlotActionsStore& actions = mModel;
    ISlotSets& sets = mModel;
    struct Case
    {
        bool loaderThread;
        bool named;
        float value;
    };
    for (const Case c : {Case{false, false, 0.5f}, Case{false, true, 0.75f}, Case{true, false, 0.5f},
                         Case{true, true, 0.75f}})
    {
        SCOPED_TRACE(testing::Message() << "loader thread " << c.loaderThread << ", loading set " << c.named);
        mLoaderThread = c.loaderThread;
        EXPECT_EQ(reads.GetActiveParamSet(), c.loaderThread ? 1 : 0);
        ParamSet& named = mModel.SetOf(c.named);
        EXPECT_FLOAT_EQ(reads.FindParamInterface(cutoff, c.named ? 1 : 0)->GetValue().GetFloat(), c.value);
        EXPECT_EQ(&reads.GetSlotState(1, c.named), &named.mSlots[1]);
        EXPECT_EQ(&reads.GetReservedTables(0, c.named), &named.mReserved[0]);
        EXPECT_EQ(&actions.ActionsOf(2, c.named), &named.mSlots[2].mActions);
        EXPECT_EQ(&sets.SetOf(c.named), &named);
        EXPECT_EQ(&sets.ContainerOf(c.named), &mModel.ContainerOf(c.named));
    }
    EXPECT_EQ(&sets.ContainerOf(false), &mHostParameters);
    // A slot past the parts is refused, never read past the sets' records.
    EXPECT_THROW((void)reads.GetSlotState(IParamReads::kSlotCount, false), std::out_of_range);
    EXPECT_THROW((void)reads.GetReservedTables(IParamReads::kSlotCount, true), std::out_of_range);
    EXPECT_THROW((void)actions.ActionsOf(IParamReads::kSlotCount, true), std::out_of_range);

    // A notice reaches the listeners of the set it names only.
    Heard live;
    Heard loading;
    IParamListening& listening = mModel;
    mLoaderThread = false;
    EXPECT_EQ(&listening.AddParamListener(cutoff, &live), mModel.FindParamInterface(cutoff, 0));
    mLoaderThread = true;
    EXPECT_EQ(&listening.AddParamListener(cutoff, &loading), mModel.FindParamInterface(cutoff, 1));
    IParamNotices& notices = mModel;
    notices.NotifyParamListeners(false, cutoff, ParamValue(0.5f), kOriginInternal);
    notices.NotifyParamListeners(true, cutoff, ParamValue(0.75f), kOriginInternal);
    EXPECT_EQ(live.mValues, (std::vector<std::pair<ParamId, float>>{{cutoff, 0.5f}}));
    EXPECT_EQ(loading.mValues, (std::vector<std::pair<ParamId, float>>{{cutoff, 0.75f}}));

    // A removal takes the listener from the set it was added to, whichever set the removing thread uses.
    listening.RemoveParamListenerById(cutoff, live);
    notices.NotifyParamListeners(false, cutoff, ParamValue(0.1f), kOriginInternal);
    notices.NotifyParamListeners(true, cutoff, ParamValue(0.2f), kOriginInternal);
    EXPECT_EQ(live.mValues.size(), 1u) << "heard after its removal";
    EXPECT_EQ(loading.mValues, (std::vector<std::pair<ParamId, float>>{{cutoff, 0.75f}, {cutoff, 0.2f}}));
    mLoaderThread = false;
    listening.RemoveParamListenerById(cutoff, loading);
    notices.NotifyParamListeners(true, cutoff, ParamValue(0.3f), kOriginInternal);
    EXPECT_EQ(loading.mValues.size(), 2u) << "heard after its removal";

    // A name given through the naming view is the parameter's in the set the thread uses, the other set's kept.
    IParamNaming& naming = mModel;
    struct NameCase
    {
        bool loaderThread;
        const char* name;
    };
    for (const NameCase c : {NameCase{false, "Brightness"}, NameCase{true, "Sweep"}})
    {
        SCOPED_TRACE(testing::Message() << "loader thread " << c.loaderThread);
        mLoaderThread = c.loaderThread;
        const std::string otherName = mModel.FindParamInterface(cutoff, c.loaderThread ? 0 : 1)->GetName();
        EXPECT_TRUE(naming.SetParamName(cutoff, c.name));
        EXPECT_EQ(mModel.FindParamInterface(cutoff, mModel.GetActiveParamSet())->GetName(), c.name);
        EXPECT_EQ(mModel.FindParamInterface(cutoff, c.loaderThread ? 1 : 0)->GetName(), c.name);
        EXPECT_EQ(mModel.FindParamInterface(cutoff, c.loaderThread ? 0 : 1)->GetName(), otherName);
    }
}

TEST_F(ParameterModelTest, AnIdNoSlotHoldsFindsNothingAndItsParameterIsRefusedByName)
{
    for (const ParamId id : {kNoParamId, ParamId(4 * kParamIdsPerSlot + 1), ParamId(kParamIdsPerSlot + 3)})
    {
        EXPECT_EQ(mModel.FindParamInterface(id), nullptr) << id;
        EXPECT_EQ(mModel.GetParamDescriptorById(id), nullptr) << id;
        EXPECT_FLOAT_EQ(mModel.GetParamFloatValue(id), -1.0f) << id;
        try
        {
            (void)mModel.GetParamInterface(id);
            ADD_FAILURE() << id << " found";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_EQ(std::string(e.what()), "ParamInterface " + std::to_string(id) + " not found");
        }
    }
}

TEST_F(ParameterModelTest, AListenerHearsTheSetItWasAddedToOnly)
{
    const ParamId cutoff = Id("Cutoff");
    Heard live;
    Heard loading;
    mModel.AddParamListener(cutoff, &live);
    mLoaderThread = true;
    mModel.AddParamListener(cutoff, &loading);
    mModel.Live().mListeners.Notify(cutoff, ParamValue(0.5f), kOriginInternal);
    mModel.Loading().mListeners.Notify(cutoff, ParamValue(0.75f), kOriginInternal);
    EXPECT_EQ(live.mValues, (std::vector<std::pair<ParamId, float>>{{cutoff, 0.5f}}));
    EXPECT_EQ(loading.mValues, (std::vector<std::pair<ParamId, float>>{{cutoff, 0.75f}}));

    mModel.RemoveParamListenerById(cutoff, live);
    mModel.Live().mListeners.Notify(cutoff, ParamValue(0.1f), kOriginInternal);
    EXPECT_EQ(live.mValues.size(), 1u);
}

// The listeners of both sets are counted together, the one left out of the count wherever it listens.
TEST_F(ParameterModelTest, TheListenersOfBothSetsAreCountedWithoutTheOneLeftOut)
{
    const ParamId cutoff = Id("Cutoff");
    struct Case
    {
        const char* what;
        // Where the left-out listener and the others listen: 'L' the live set, 'P' the loading one.
        std::string leftOutIn;
        std::string othersIn;
        std::size_t counted;
    };
    for (const Case& c : {Case{"nobody listens", "", "", 0}, Case{"only the left-out one, live", "L", "", 0},
                          Case{"only the left-out one, in the loading set", "P", "", 0},
                          Case{"the left-out one live, another loading", "L", "P", 1},
                          Case{"the left-out one loading, another live", "P", "L", 1},
                          Case{"two others and the left-out one", "L", "LP", 2}})
    {
        SCOPED_TRACE(c.what);
        Heard leftOut;
        std::vector<std::unique_ptr<Heard>> others;
        std::vector<std::pair<bool, IParamListener*>> added;
        for (const char set : c.leftOutIn)
            added.emplace_back(set == 'P', &leftOut);
        for (const char set : c.othersIn)
            added.emplace_back(set == 'P', others.emplace_back(std::make_unique<Heard>()).get());
        for (const auto& [loading, listener] : added)
            ASSERT_TRUE(mModel.GetListenerTables(loading).Add(cutoff, *listener));
        EXPECT_EQ(mModel.CountListenersBesides(cutoff, leftOut), c.counted);
        for (const auto& [loading, listener] : added)
            mModel.GetListenerTables(loading).RemoveListener(cutoff, *listener);
    }
}

TEST_F(ParameterModelTest, ANameChangeOfAHostParameterIsTheHostsNewsAndAnEmptyNameGivesTheDescriptionsBack)
{
    const ParamId cutoff = Id("Cutoff");
    const ParamId loading = Id("PresetLoading");
    EXPECT_TRUE(mModel.SetParamName(cutoff, "Brightness"));
    EXPECT_EQ(mModel.FindParamInterface(cutoff)->GetName(), "Brightness");
    EXPECT_FALSE(mModel.SetParamName(cutoff, "Brightness"));
    EXPECT_TRUE(mModel.SetParamName(cutoff, ""));
    EXPECT_EQ(mModel.FindParamInterface(cutoff)->GetName(), "Cutoff");
    // An internal parameter has no host title.
    EXPECT_FALSE(mModel.SetParamName(loading, "Busy"));
    EXPECT_EQ(mModel.FindParamInterface(loading)->GetName(), "Busy");
}

} // namespace
