// The MIDI input settings on their own, over a description with the MPE parameters and a panic
// parameter, a real parameter model and road of changes, and a site of the test's own instead of
// the plug-in object: the MPE zone read from its parameters, the channel a preference value
// selects, what a change of channel sends, and the panic pulse.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"
#include "HostValues/ParamChangePath.h"
#include "MidiMapping/IMidiInputSite.h"
#include "MidiMapping/MidiInputState.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamListener.h"
#include "RecordedChangeRoad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace MidiInputStateTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

constexpr const char* kMpeParams = R"(
<param name="MPE_Enabled" defaultvalnorm="0"/>
<param name="MPE_GlobalChannel" defaultvalnorm="0"/>
<param name="MPE_NoteChannelsNb" defaultvalnorm="1"/>
<param name="MPE_SlideCC" defaultvalnorm="0"/>
<param name="Cutoff" defaultvalnorm="0"/>
<param name="Panic" defaultvalnorm="0"/>
)";

// How often the computer keyboard was released.
class KeyboardSite final : public IMidiInputSite
{
public:
    void ReleaseComputerKeyboardNotes() override { ++mReleases; }
    int mReleases = 0;
};

// Each value one parameter took, with its origin.
class ValueRecorder final : public IParamListener
{
public:
    void OnParamChanged(ParamId, const ParamValue& value, std::int32_t origin) override
    {
        mValues.push_back(value.GetFloat());
        mOrigins.push_back(origin);
    }
    std::vector<float> mValues;
    std::vector<std::int32_t> mOrigins;
};

class MidiInputStateTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description(kMpeParams)), Norvane::MultiThreadLoader::Loaded)
            << mLog.All();
        mWired.mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mWired.Connect();
    }

    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    void Set(const std::string& name, float value)
    {
        ParamValue written(value);
        ASSERT_TRUE(mWired.mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginHost), Id(name), written));
    }

    ChangeRoadTestSupport::RoadOverModel mWired{kInstrument};
    KeyboardSite mSite;
    MidiInputState mInput{mWired.mModel, mWired.mRoad, mSite};
};

// Each MPE parameter, set in turn, changes its own setting by the rule of its values and says so;
// a value that keeps the setting, another parameter and no parameter change nothing.
TEST_F(MidiInputStateTest, TheMpeZoneIsReadFromItsParameters)
{
    struct Step
    {
        const char* param;
        float value;
        bool changed;
        bool enabled;
        std::int32_t globalChannel, slideController, noteChannels;
    };
    const Step steps[] = {
        {"MPE_Enabled", 1.0f, true, true, 0, 74, 15},
        {"MPE_Enabled", 0.5f, false, true, 0, 74, 15},
        {"MPE_GlobalChannel", 0.6f, true, true, 15, 74, 15},
        {"MPE_GlobalChannel", 0.5f, true, true, 0, 74, 15},
        {"MPE_SlideCC", 0.5f, true, true, 0, 60, 15},
        {"MPE_SlideCC", 1.0f, true, true, 0, 119, 15},
        {"MPE_SlideCC", 0.0f, true, true, 0, 0, 15},
        {"MPE_NoteChannelsNb", 0.0f, true, true, 0, 0, 1},
        {"MPE_NoteChannelsNb", 0.5f, true, true, 0, 0, 8},
        {"MPE_NoteChannelsNb", 0.9f, true, true, 0, 0, 14},
        {"MPE_NoteChannelsNb", 14.0f / 15.0f, true, true, 0, 0, 15},
        {"MPE_NoteChannelsNb", 1.0f, false, true, 0, 0, 15},
        {"Cutoff", 1.0f, false, true, 0, 0, 15},
        {"MPE_Enabled", 0.2f, true, false, 0, 0, 15},
    };
    for (const Step& step : steps)
    {
        Set(step.param, step.value);
        EXPECT_EQ(mInput.TakeMpeParam(Id(step.param)), step.changed) << step.param << " " << step.value;
        const MidiInputSettings& s = mInput.Settings();
        EXPECT_EQ(s.mMpeEnabled, step.enabled) << step.param << " " << step.value;
        EXPECT_EQ(s.mMpeGlobalChannel, step.globalChannel) << step.param << " " << step.value;
        EXPECT_EQ(s.mMpeSlideController, step.slideController) << step.param << " " << step.value;
        EXPECT_EQ(s.mMpeNoteChannelCount, step.noteChannels) << step.param << " " << step.value;
    }
    EXPECT_FALSE(mInput.TakeMpeParam(kNoParamId));
    EXPECT_EQ(mInput.Settings().mInputChannel, 0) << "no MPE parameter moves the input channel";
}

// A stored "MIDI Channel" preference selects the channel of its item (the first item is every
// channel); an MPE preference sets its setting; a data value or another parameter leaves them.
TEST_F(MidiInputStateTest, APreferenceValueSetsTheChannelOfItsItemOrItsMpeSetting)
{
    const ParamId channel = *mWired.mModel.GetReservedInternalParamId(ReservedInternal::MidiChannel, 0);
    const BaseParameter& channelParam = *mWired.mModel.FindParamInterface(channel, 0);
    const auto items = static_cast<float>(channelParam.GetValueCount());
    ASSERT_EQ(items, 17.0f) << "every channel, then 1 to 16";

    const struct
    {
        float value;
        std::int32_t channel;
    } cases[] = {{0.0f, 0}, {0.5f / items, 0}, {1.5f / items, 1}, {5.5f / items, 5}, {1.0f, 16}, {16.5f / items, 16}};
    for (const auto& k : cases)
    {
        mInput.FollowPreference(channel, channelParam, ParamValue(k.value));
        EXPECT_EQ(mInput.Channel(), k.channel) << k.value;
    }

    ParamValue data;
    data.SetData("abcd", 4);
    mInput.FollowPreference(channel, channelParam, data);
    EXPECT_EQ(mInput.Channel(), 16) << "a data value selects no item";
    mInput.FollowPreference(Id("Cutoff"), *mWired.mModel.FindParamInterface(Id("Cutoff"), 0), ParamValue(0.0f));
    EXPECT_EQ(mInput.Channel(), 16);

    Set("MPE_Enabled", 1.0f);
    mInput.FollowPreference(Id("MPE_Enabled"), *mWired.mModel.FindParamInterface(Id("MPE_Enabled"), 0),
                            ParamValue(1.0f));
    EXPECT_TRUE(mInput.Settings().mMpeEnabled);
}

// A change of channel turns all sounds off (on, then off, as the object's own writes) on the
// channel the notes were played on, and releases the computer keyboard's keys; the settings stay.
TEST_F(MidiInputStateTest, AChannelChangeSendsAllSoundsOffAndReleasesTheKeyboard)
{
    const ReservedIdTables::MidiControllerId& allSoundsOff =
        mWired.mModel.Live().mReserved[0].mMidiControllers[MidiControllerRow::AllSoundsOff][0];
    ASSERT_TRUE(allSoundsOff.mFound);
    ValueRecorder heard;
    mWired.mModel.AddParamListener(allSoundsOff.mId, &heard);
    mInput.SetChannel(3);

    mInput.OnChannelChanged();

    EXPECT_EQ(heard.mValues, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(heard.mOrigins, (std::vector<std::int32_t>{kOriginInternal, kOriginInternal}));
    EXPECT_EQ(mSite.mReleases, 1);
    EXPECT_EQ(mInput.Channel(), 3);
    mWired.mModel.RemoveParamListenerById(allSoundsOff.mId, heard);
}

// The panic parameter is pulsed on, then off, once it is found; before, a pulse sends nothing.
TEST_F(MidiInputStateTest, ThePanicPulseWritesOnThenOffOnceTheParameterIsFound)
{
    ValueRecorder heard;
    mWired.mModel.AddParamListener(Id("Panic"), &heard);
    mInput.PulsePanic();
    EXPECT_TRUE(heard.mValues.empty());

    mInput.FindPanicParam(kInstrument);
    mInput.PulsePanic();
    EXPECT_EQ(heard.mValues, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(heard.mOrigins, (std::vector<std::int32_t>{kOriginInternal, kOriginInternal}));
    mWired.mModel.RemoveParamListenerById(Id("Panic"), heard);
}

// What the settings send down the road, on a road that only records: each pulse's two values with
// the object's own origin, to the parameter it pulses, and nothing for the reads of parameters and
// preferences or for a panic pulse before the parameter is found.
TEST_F(MidiInputStateTest, WhatTheSettingsSendDownTheRoadIsEachPulseWithItsOriginAndParameter)
{
    const ParamId allSoundsOff =
        mWired.mModel.Live().mReserved[0].mMidiControllers[MidiControllerRow::AllSoundsOff][0].mId;
    const ParamId channel = *mWired.mModel.GetReservedInternalParamId(ReservedInternal::MidiChannel, 0);
    const ParamId panic = Id("Panic");
    const auto internal = static_cast<std::int64_t>(kOriginInternal);
    using ChangeRoadTestSupport::SentCall;

    const struct
    {
        const char* name;
        std::function<void(MidiInputState&)> act;
        std::vector<SentCall> sent;
        int releases;
    } cases[] = {
        {"a change of channel", [](MidiInputState& input) { input.OnChannelChanged(); },
         {SentCall::Value(internal, allSoundsOff, 1.0f), SentCall::Value(internal, allSoundsOff, 0.0f)}, 1},
        {"a panic pulse before the parameter is found", [](MidiInputState& input) { input.PulsePanic(); }, {}, 0},
        {"a panic pulse once it is found",
         [](MidiInputState& input) {
             input.FindPanicParam(kInstrument);
             input.PulsePanic();
         },
         {SentCall::Value(internal, panic, 1.0f), SentCall::Value(internal, panic, 0.0f)}, 0},
        {"a channel preference followed",
         [&](MidiInputState& input) {
             input.FollowPreference(channel, *mWired.mModel.FindParamInterface(channel, 0), ParamValue(1.0f));
         },
         {}, 0},
        {"an MPE parameter read", [&](MidiInputState& input) { input.TakeMpeParam(Id("MPE_Enabled")); }, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChangeRoadTestSupport::RecordedChangeRoad road;
        KeyboardSite site;
        MidiInputState input{mWired.mModel, road, site};
        c.act(input);
        EXPECT_EQ(road.mSent, c.sent);
        EXPECT_EQ(site.mReleases, c.releases);
    }
}

} // namespace MidiInputStateTesting
