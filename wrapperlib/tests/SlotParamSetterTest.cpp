// The slots' own parameter writes on their own, over a description with preference parameters, a
// real parameter model and road of changes, and a follower of the test's own or the MIDI input
// settings as the plug-in object hands them: the preferences file's values applied, the slot
// switches, and the data parameters emptied.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"
#include "HostValues/IEngineFeed.h"
#include "HostValues/ParamChangePath.h"
#include "MidiMapping/IMidiInputSite.h"
#include "MidiMapping/MidiInputState.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "NorvaneProcessor/SlotData.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamListener.h"
#include "Params/Preferences.h"
#include "RecordedChangeRoad.h"
#include "Slots/ISlotPreferenceFollower.h"
#include "Slots/SlotParamSetter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace SlotParamSetterTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

constexpr const char* kSlotVstParams = R"(
<param name="Cutoff" defaultvalnorm="0.25"/>
<param name="MPE_Enabled" defaultvalnorm="0" savedinpreffile="1"/>
<param name="SlotActive1" defaultvalnorm="0"/>
<param name="SlotActive2" defaultvalnorm="0"/>
<param name="SlotActive3" defaultvalnorm="0"/>
)";

constexpr const char* kSlotInternalParams = R"(
<param name="Theme" defaultvalnorm="0" savedinpreffile="1"/>
<param name="Layout" datasize="4" savedinpreffile="1"/>
<param name="Scope" datasize="8"/>
<param name="Kept" datasize="8" ignoreonload="1"/>
)";

// Each preference value followed, by parameter.
class PreferenceRecorder final : public ISlotPreferenceFollower
{
public:
    void FollowPreference(ParamId id, const BaseParameter& stored, const ParamValue& value) override
    {
        mFollowed.push_back(id);
        EXPECT_EQ(stored.GetValue().IsData(), value.IsData()) << id;
    }
    std::vector<ParamId> mFollowed;
};

class NoKeyboard final : public IMidiInputSite
{
public:
    void ReleaseComputerKeyboardNotes() override {}
};

// Each origin a parameter's values came with, by parameter.
class OriginRecorder final : public IParamListener
{
public:
    void OnParamChanged(ParamId id, const ParamValue&, std::int32_t origin) override
    {
        mOrigins[id].push_back(origin);
    }
    std::map<ParamId, std::vector<std::int32_t>> mOrigins;
};

class SlotParamSetterTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description(kSlotVstParams, kSlotInternalParams)),
                  Norvane::MultiThreadLoader::Loaded)
            << mLog.All();
        mWired.mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mWired.Connect();
    }

    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    float Get(const std::string& name) const { return mWired.mModel.GetParamFloatValue(Id(name)); }
    std::string Data(const std::string& name) const
    {
        const auto data = mWired.mModel.GetParamRawData(Id(name));
        return data ? std::string(static_cast<const char*>(data->first), data->second) : std::string("none");
    }
    Preferences& Slot0Preferences() { return mWired.mModel.Live().mSlots[0].mPreferences; }

    ChangeRoadTestSupport::RoadOverModel mWired{kInstrument};
    PreferenceRecorder mRecorder;
    SlotParamSetter mSetter{mWired.mModel, mWired.mModel, mWired.mRoad, mRecorder};
};

// Only the values whose parameter is saved in the preferences file and takes them are stored: told
// to the parameter's listeners as a silent action and to the follower, and nothing goes down the
// road (neither the engine nor the host hears of them). Names the instrument lacks, a parameter
// not saved there, a value of the wrong kind or too large are skipped.
TEST_F(SlotParamSetterTest, ThePreferenceValuesOfSavedParametersAreStoredSilentlyAndFollowed)
{
    Slot0Preferences().mParams = {{"Theme", 0.75f}, {"Cutoff", 0.5f}, {"Missing", 1.0f}, {"Layout", 1.0f}};
    Slot0Preferences().mDataParams = {{"Layout", {'w', 'i', 'd', 'e'}},
                                      {"Theme", {'x'}},
                                      {"Scope", {'a', 'b'}}};
    OriginRecorder heard;
    for (const char* name : {"Theme", "Cutoff", "Layout", "Scope"})
        mWired.mModel.AddParamListener(Id(name), &heard);

    mSetter.ApplyPreferenceParams(0);

    EXPECT_FLOAT_EQ(Get("Theme"), 0.75f);
    EXPECT_FLOAT_EQ(Get("Cutoff"), 0.25f) << "not saved in the preferences file";
    EXPECT_EQ(Data("Layout"), "wide");
    EXPECT_EQ(mRecorder.mFollowed, (std::vector<ParamId>{Id("Theme"), Id("Layout")}));
    const std::map<ParamId, std::vector<std::int32_t>> origins = {{Id("Theme"), {kOriginSilentAction}},
                                                                  {Id("Layout"), {kOriginSilentAction}}};
    EXPECT_EQ(heard.mOrigins, origins);
    EXPECT_TRUE(mWired.mRoutes.mCalls.empty()) << ::testing::PrintToString(mWired.mRoutes.mCalls);
    for (const char* name : {"Theme", "Cutoff", "Layout", "Scope"})
        mWired.mModel.RemoveParamListenerById(Id(name), heard);

    // A slot past the last, or a part slot without an instrument, takes nothing.
    mRecorder.mFollowed.clear();
    mSetter.ApplyPreferenceParams(1);
    mSetter.ApplyPreferenceParams(3);
    EXPECT_TRUE(mRecorder.mFollowed.empty());
}

// Handed the MIDI input settings, as the plug-in object hands them, the preferences set the input
// channel and the MPE zone.
TEST_F(SlotParamSetterTest, ThePreferencesSetTheMidiInputChannelAndMpeZone)
{
    NoKeyboard keyboard;
    MidiInputState input{mWired.mModel, mWired.mRoad, keyboard};
    SlotParamSetter setter{mWired.mModel, mWired.mModel, mWired.mRoad, input};
    Slot0Preferences().mParams = {{"MIDI Channel", 3.5f / 17.0f}, {"MPE_Enabled", 1.0f}};

    setter.ApplyPreferenceParams(0);

    EXPECT_EQ(input.Channel(), 3);
    EXPECT_TRUE(input.Settings().mMpeEnabled);
}

// A slot's switch (slots counted from 1) is on for any instrument and off for none, written as the
// object's own change.
TEST_F(SlotParamSetterTest, ASlotSwitchIsOnForAnInstrumentAndOffForNone)
{
    const struct
    {
        std::uint32_t slot;
        std::int32_t instrument;
        float first, second, third;
    } cases[] = {{2, 7, 0, 1, 0}, {1, 2, 1, 1, 0}, {3, -1, 1, 1, 1}, {2, 0, 1, 0, 1}};
    for (const auto& k : cases)
    {
        mSetter.SetSlotActive(k.slot, k.instrument);
        EXPECT_EQ((std::vector<float>{Get("SlotActive1"), Get("SlotActive2"), Get("SlotActive3")}),
                  (std::vector<float>{k.first, k.second, k.third}))
            << k.slot << " " << k.instrument;
    }
}

// At terminate each data parameter of the instrument's own, but one a load skips, is written an
// empty block as the engine would write it; the other parameters keep their values.
TEST_F(SlotParamSetterTest, TheDataParametersAreEmptiedButThoseALoadSkips)
{
    ParamValue scope;
    scope.SetData("abcdefgh", 8);
    ASSERT_TRUE(mWired.mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), Id("Scope"), scope));
    ParamValue kept;
    kept.SetData("12345678", 8);
    ASSERT_TRUE(mWired.mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), Id("Kept"), kept));
    OriginRecorder heard;
    mWired.mModel.AddParamListener(Id("Scope"), &heard);

    mSetter.ResetDataParams(kInstrument, 0);
    mSetter.ResetDataParams(kInstrument, 3); // past the last slot: nothing
    mSetter.ResetDataParams(99, 0);          // an instrument without descriptors: nothing

    EXPECT_EQ(Data("Scope"), std::string(8, '\0'));
    EXPECT_EQ(Data("Kept"), "12345678");
    EXPECT_FLOAT_EQ(Get("Theme"), 0.0f);
    EXPECT_EQ(heard.mOrigins[Id("Scope")], (std::vector<std::int32_t>{kOriginEngine}));
    mWired.mModel.RemoveParamListenerById(Id("Scope"), heard);
}

// Where an applied value would hold a whole-units-down display value.
class HeldValues final : public IEngineFeed
{
public:
    void PushParamToProcessor(ParamId, const ParamValue&) override { ADD_FAILURE() << "an applied value is not pushed"; }
    void HoldWholeUnitValue(ParamId id, float) override { mHeld.push_back(id); }
    std::vector<ParamId> mHeld;
};

// A value applied to a slot's parameter is stored in the set the slot's context names and told to
// that set's listeners with its origin; a value of the wrong kind, one larger than its descriptor
// takes, or an unknown parameter is refused with nothing stored or told.
TEST_F(SlotParamSetterTest, AnAppliedValueIsStoredInItsSetUnlessItDoesNotFit)
{
    OriginRecorder heard;
    for (const char* name : {"Theme", "Layout"})
        mWired.mModel.AddParamListener(Id(name), &heard);
    HeldValues engine;
    const SlotData live{0, kInstrument, false};
    const auto apply = [&](const SlotData& slot, ParamId id, ParamValue value) {
        return mSetter.TryApplyValue(slot, mWired.mModel.DescriptorOf(id), static_cast<std::uint32_t>(kOriginInternal),
                                     id, value, engine);
    };

    ParamValue wide;
    wide.SetData("wide!", 5);
    ParamValue fits;
    fits.SetData("tall", 4);
    EXPECT_FALSE(apply(live, Id("Layout"), wide)) << "5 bytes for a 4-byte parameter";
    EXPECT_FALSE(apply(live, Id("Layout"), ParamValue(0.5f))) << "a number for a data parameter";
    EXPECT_FALSE(apply(live, Id("Theme"), fits)) << "data for a number parameter";
    EXPECT_EQ(Data("Layout"), std::string(4, '\0'));
    EXPECT_TRUE(heard.mOrigins.empty());

    ParamValue taken(0.75f);
    EXPECT_TRUE(mSetter.TryApplyValue(live, mWired.mModel.DescriptorOf(Id("Theme")),
                                      static_cast<std::uint32_t>(kOriginInternal), Id("Theme"), taken, engine));
    EXPECT_FLOAT_EQ(taken.GetFloat(), 0.0f) << "emptied once taken";
    EXPECT_TRUE(apply(live, Id("Layout"), fits));
    EXPECT_FLOAT_EQ(Get("Theme"), 0.75f);
    EXPECT_EQ(Data("Layout"), "tall");
    const std::map<ParamId, std::vector<std::int32_t>> origins = {{Id("Theme"), {kOriginInternal}},
                                                                  {Id("Layout"), {kOriginInternal}}};
    EXPECT_EQ(heard.mOrigins, origins);
    EXPECT_TRUE(engine.mHeld.empty()) << "no parameter here counts in whole units down";
    for (const char* name : {"Theme", "Layout"})
        mWired.mModel.RemoveParamListenerById(Id(name), heard);

    // The loading set's parameter takes a value for a slot being loaded; the live one keeps its own.
    // Before that set exists there is no parameter to take it.
    const SlotData loading{0, kInstrument, true};
    EXPECT_FALSE(apply(loading, Id("Theme"), ParamValue(0.25f)));
    mWired.mModel.CreateSlotParameters(loading, kInstrument);
    EXPECT_TRUE(apply(loading, Id("Theme"), ParamValue(0.25f)));
    EXPECT_FLOAT_EQ(mWired.mModel.FindParamInterface(Id("Theme"), 1)->GetValue().GetFloat(), 0.25f);
    EXPECT_FLOAT_EQ(Get("Theme"), 0.75f);
}

// A value applied by its id alone reaches the parameter of the slot the id names, in that slot's set, and leaves
// the caller's value as it was; an id past the last slot (a host's or an internal one) names no slot and is
// refused, with nothing stored or told.
TEST_F(SlotParamSetterTest, AValueAppliedByItsIdReachesOnlyASlotThatExists)
{
    OriginRecorder heard;
    mWired.mModel.AddParamListener(Id("Theme"), &heard);
    HeldValues engine;
    const ParamValue value(0.5f);
    const std::vector<std::pair<const char*, ParamId>> pastTheSlots = {
        {"the internal id one slot past the last", Id("Theme") + 3 * kParamIdsPerSlot},
        {"a host id one slot past the last", 3 * kParamIdsPerSlot},
        {"the farthest id", kNoParamId - 1},
    };
    for (const auto& [name, id] : pastTheSlots)
        EXPECT_FALSE(mSetter.TryApplyValueToParam(static_cast<std::uint32_t>(kOriginHost), id, value, engine)) << name;
    EXPECT_FLOAT_EQ(Get("Theme"), 0.0f);
    EXPECT_TRUE(heard.mOrigins.empty());

    EXPECT_TRUE(mSetter.TryApplyValueToParam(static_cast<std::uint32_t>(kOriginHost), Id("Theme"), value, engine));
    EXPECT_FLOAT_EQ(value.GetFloat(), 0.5f) << "the caller's value is not emptied";
    EXPECT_FLOAT_EQ(Get("Theme"), 0.5f);
    EXPECT_EQ(heard.mOrigins[Id("Theme")], (std::vector<std::int32_t>{kOriginHost}));
    mWired.mModel.RemoveParamListenerById(Id("Theme"), heard);
}

// What the setter sends down the road, on a road that only records: a slot's switch as the
// object's own change of that slot's "SlotActive" parameter, the emptied data parameters as the
// engine's writes of 8 zero bytes to the slot's own parameters (one a load skips left out), and
// nothing for the preference values, which it stores itself.
TEST_F(SlotParamSetterTest, WhatTheSetterSendsDownTheRoadCarriesTheOriginAndTheSlotsParameter)
{
    using ChangeRoadTestSupport::SentCall;
    const auto internal = static_cast<std::int64_t>(kOriginInternal);
    const ParamId firstSwitch = Id("SlotActive1");

    const struct
    {
        std::uint32_t slotNumber;
        std::int32_t active;
        SentCall sent;
    } switches[] = {{1, 7, SentCall::Value(internal, firstSwitch, 1.0f)},
                    {2, -1, SentCall::Value(internal, firstSwitch + 1, 1.0f)},
                    {3, 0, SentCall::Value(internal, firstSwitch + 2, 0.0f)}};
    for (const auto& k : switches)
    {
        ChangeRoadTestSupport::RecordedChangeRoad road;
        SlotParamSetter setter{mWired.mModel, mWired.mModel, road, mRecorder};
        setter.SetSlotActive(k.slotNumber, k.active);
        EXPECT_EQ(road.mSent, std::vector<SentCall>{k.sent}) << k.slotNumber << " " << k.active;
    }

    for (const std::uint32_t slot : {0u, 2u})
    {
        SCOPED_TRACE(slot);
        ChangeRoadTestSupport::RecordedChangeRoad road;
        SlotParamSetter setter{mWired.mModel, mWired.mModel, road, mRecorder};
        setter.ResetDataParams(kInstrument, slot);
        std::set<ParamId> emptied;
        for (const SentCall& call : road.mSent)
        {
            EXPECT_EQ(call, SentCall::Data(static_cast<std::int64_t>(kOriginEngine), call.mId, std::string(8, '\0')));
            emptied.insert(call.mId);
        }
        for (const char* name : {"Layout", "Scope"})
            EXPECT_TRUE(emptied.contains(MakeSlotParamId(Id(name), slot))) << name;
        for (const char* name : {"Kept", "Theme"})
            EXPECT_FALSE(emptied.contains(MakeSlotParamId(Id(name), slot))) << name;
    }

    ChangeRoadTestSupport::RecordedChangeRoad road;
    SlotParamSetter setter{mWired.mModel, mWired.mModel, road, mRecorder};
    Slot0Preferences().mParams = {{"Theme", 0.75f}};
    setter.ApplyPreferenceParams(0);
    EXPECT_TRUE(road.mSent.empty());
    EXPECT_FLOAT_EQ(Get("Theme"), 0.75f) << "stored by the setter itself";
}

// Terminate's reset reaches slot 0 whatever it holds and a part slot only when the engine runs it and it holds an
// instrument, slot 0 first.
TEST_F(SlotParamSetterTest, TerminatesResetEmptiesTheDataOfSlotZeroAndOfTheEnginesUsedParts)
{
    mWired.mModel.Live().mSlots[1].mInstrumentId = kInstrument;
    mWired.mModel.Live().mSlots[2].mInstrumentId = 0;
    struct Case
    {
        std::uint32_t engineSlots;
        std::vector<std::uint32_t> reset;
    };
    for (const Case& c : {Case{1, {0}}, Case{2, {0, 1}}, Case{3, {0, 1}}, Case{7, {0, 1}}})
    {
        SCOPED_TRACE(c.engineSlots);
        ChangeRoadTestSupport::RecordedChangeRoad road;
        SlotParamSetter setter{mWired.mModel, mWired.mModel, road, mRecorder};
        setter.ResetUsedSlotsDataParams(c.engineSlots);
        std::vector<std::uint32_t> slots;
        for (const ChangeRoadTestSupport::SentCall& call : road.mSent)
        {
            const std::uint32_t slot = (call.mId & ~kInternalParamBit) / kParamIdsPerSlot;
            if (slots.empty() || slots.back() != slot)
                slots.push_back(slot);
        }
        EXPECT_EQ(slots, c.reset);
    }
}

} // namespace SlotParamSetterTesting
