// The intake of the host's values on its own, over the plug-in's real description, a real parameter
// model and a real road of changes, without the controller: what a value the host sets is answered,
// whether it reaches the road, the MIDI mapping or the program changes, what is kept for the opening
// load, what waits for the message thread, and what the host reads back.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"

#include "HostValues/HostValueIntake.h"
#include "HostValues/IHostValueSite.h"
#include "HostValues/ParamChangePath.h"
#include "NorvaneProcessor/SlotData.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "ParamModel/VstParam.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/funknown.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace HostValueIntakeTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

// What the intake asks of its instrument, each answer set by the test and each call written down; work
// for the message thread runs at once there, and waits in a list elsewhere.
class RecordingHostValueSite final : public IHostValueSite
{
public:
    void KeepForOpeningLoad(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        mKept.emplace_back(id, value);
    }
    bool IsPresetBeingApplied() const override { return mPresetApplying; }
    bool IsMessageThread() const override { return mOnMessageThread; }
    bool HasMessageQueue() const override { return true; }
    void RunOnMessageThreadLater(std::function<void()> work) override
    {
        if (mOnMessageThread)
            work();
        else
            mPosted.push_back(std::move(work));
    }
    tresult HandleCcHelperValue(ParamId id, double value) override
    {
        mHelperValues.emplace_back(id, value);
        return mHelperAnswer;
    }
    bool HandleProgramChange(ParamId id, float) override
    {
        mProgramChanges.push_back(id);
        return mProgramChangeHandled;
    }
    void ReleaseControllersOf(ParamId id, ParamId firstHelper) override { mReleased.emplace_back(id, firstHelper); }

    // The posted work run as the message thread would, in order.
    void RunPosted()
    {
        for (std::function<void()>& work : std::exchange(mPosted, {}))
            work();
    }

    bool mPresetApplying = false;
    bool mOnMessageThread = false;
    bool mProgramChangeHandled = false;
    tresult mHelperAnswer = kResultOk;
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> mKept;
    std::vector<std::function<void()>> mPosted;
    std::vector<std::pair<ParamId, double>> mHelperValues;
    std::vector<ParamId> mProgramChanges;
    std::vector<std::pair<ParamId, ParamId>> mReleased;
};

struct SentChange
{
    std::uint32_t mOrigin;
    ParamId mId;
    float mValue;
    bool operator==(const SentChange&) const = default;
};

class HostValueIntakeTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ReadFile(TARSEL_DESCRIPTION_FILE), Norvane::MultiThreadLoader::Loaded) << mLog.All();
        mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mWired.Connect();
        mRoad.AddFollower([this](const AppliedChange& change) {
            mSent.push_back({change.mOrigin, change.mId, change.mParameter.GetValue().GetFloat()});
        });
        const std::optional<std::uint32_t> first = FirstHelper();
        ASSERT_TRUE(first.has_value());
        mFirstHelper = *first;
        mFreq = GetParamIdFromName(kInstrument, "FREQ_OSC1").value();
        ASSERT_NE(mModel.FindHostParameter(mFreq), nullptr);
        ASSERT_NE(mModel.FindHostParameter(mFirstHelper + 7), nullptr);
        mInternal = mModel.GetReservedInternalParamId(ReservedInternal::MidiAssign, 0).value();
    }

    std::optional<std::uint32_t> FirstHelper() const
    {
        const ParameterDescriptors* descriptors = FindParameterDescriptors(kInstrument);
        if (descriptors == nullptr || descriptors->mFirstMIDIHelper == 0xFFFFFFFFu)
            return std::nullopt;
        return descriptors->mFirstMIDIHelper;
    }
    double HostSideOf(ParamId id) const { return mModel.FindHostParameter(id)->GetHostValue(); }

    ChangeRoadTestSupport::RoadOverModel mWired{kInstrument};
    ParameterModel& mModel = mWired.mModel;
    ParamChangePath& mRoad = mWired.mRoad;
    RecordingHostValueSite mSite;
    HostValueIntake mIntake{mSite, mModel, mRoad};
    std::vector<SentChange> mSent;
    ParamId mFirstHelper = kNoParamId;
    ParamId mFreq = kNoParamId;
    ParamId mInternal = kNoParamId;
};

// Every value set is kept for the opening load, whatever its answer; only a plain value taken reaches
// the road, once and as the host's, with the host's side of it taken at once.
TEST_F(HostValueIntakeTest, AValueSetIsAnsweredAndSentDownTheRoadOnlyWhenItChangesAHostParameter)
{
    enum class Target
    {
        Parameter,
        Helper,
        Internal
    };
    struct Case
    {
        const char* name;
        Target target;
        double value;
        bool presetApplying;
        bool alreadyHeld;
        bool underEdit;
        bool programChange;
        tresult answer;
        bool sent;
        // The controllers assigned to the parameter let go of it, on the message thread.
        bool released;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values a float holds exactly: the message thread's apply, which the host's side follows, stores
    // a float.
    const Case cases[] = {
        {"not a number", Target::Parameter, nan, false, false, false, false, kResultFalse, false, false},
        {"above the range", Target::Parameter, 1.5, false, false, false, false, kResultFalse, false, false},
        {"below the range", Target::Parameter, -0.5, false, false, false, false, kResultFalse, false, false},
        {"minus one", Target::Parameter, -1.0, false, false, false, false, kResultOk, false, false},
        {"while a preset is applied", Target::Parameter, 0.3, true, false, false, false, kResultFalse, false, false},
        {"the value held already", Target::Parameter, 0.25, false, true, false, false, kResultOk, false, true},
        {"while the parameter is edited", Target::Parameter, 0.375, false, false, true, false, kResultOk, false, true},
        {"a program change", Target::Parameter, 0.45, false, false, false, true, kResultOk, false, false},
        {"a parameter the host has not", Target::Internal, 0.7, false, false, false, false, kResultFalse, false, true},
        {"a plain value", Target::Parameter, 0.625, false, false, false, false, kResultOk, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ParamId id = c.target == Target::Internal ? mInternal : mFreq;
        mSite = RecordingHostValueSite{};
        if (c.alreadyHeld)
        {
            ASSERT_EQ(mIntake.SetFromHost(id, c.value), kResultOk);
        }
        if (c.underEdit)
            mRoad.BeginEdit(kOriginInternal, id);
        mSite = RecordingHostValueSite{};
        mSite.mPresetApplying = c.presetApplying;
        mSite.mProgramChangeHandled = c.programChange;
        mSent.clear();
        const double hostSideBefore = HostSideOf(mFreq);

        EXPECT_EQ(mIntake.SetFromHost(id, c.value), c.answer);

        ASSERT_EQ(mSite.mKept.size(), 1u);
        EXPECT_EQ(mSite.mKept[0].first, id);
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(mSite.mKept[0].second) : mSite.mKept[0].second == c.value);
        EXPECT_TRUE(mSite.mHelperValues.empty());
        if (c.sent)
        {
            EXPECT_EQ(mSent, (std::vector<SentChange>{{kOriginHost, id, static_cast<float>(c.value)}}));
            EXPECT_EQ(HostSideOf(id), c.value);
            EXPECT_EQ(mIntake.HostValueOf(id), c.value);
        }
        else
        {
            EXPECT_TRUE(mSent.empty());
            EXPECT_EQ(HostSideOf(mFreq), hostSideBefore);
        }
        EXPECT_EQ(mSite.mPosted.size(), c.released ? 1u : 0u);
        EXPECT_TRUE(mSite.mReleased.empty());
        mSite.RunPosted();
        using Releases = std::vector<std::pair<ParamId, ParamId>>;
        EXPECT_EQ(mSite.mReleased, (c.released ? Releases{{id, mFirstHelper}} : Releases{}));
        if (c.underEdit)
            mRoad.EndEdit(kOriginInternal, id);
    }
}

// A MIDI CC helper's value goes to the MIDI mapping, never down the road: at once on the message
// thread, with the mapping's answer; posted from any other thread, the host reading its value back at
// once.
TEST_F(HostValueIntakeTest, AHelperValueGoesToTheMidiMappingOnTheMessageThread)
{
    struct Case
    {
        const char* name;
        bool onMessageThread;
        tresult mappingAnswer;
        tresult answer;
        bool hostSideTakenAtOnce;
    };
    const Case cases[] = {
        {"on the message thread", true, kResultFalse, kResultFalse, false},
        {"off the message thread", false, kResultFalse, kResultOk, true},
    };
    const ParamId helper = mFirstHelper + 7;
    const double value = 0.5;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mSite = RecordingHostValueSite{};
        mSite.mOnMessageThread = c.onMessageThread;
        mSite.mHelperAnswer = c.mappingAnswer;
        mSent.clear();
        const double before = HostSideOf(helper);

        EXPECT_EQ(mIntake.SetFromHost(helper, value), c.answer);

        EXPECT_EQ(HostSideOf(helper), c.hostSideTakenAtOnce ? value : before);
        EXPECT_EQ(mSite.mPosted.size(), c.onMessageThread ? 0u : 1u);
        EXPECT_EQ(mSite.mHelperValues.size(), c.onMessageThread ? 1u : 0u);
        mSite.RunPosted();
        EXPECT_EQ(mSite.mHelperValues, (std::vector<std::pair<ParamId, double>>{{helper, value}}));
        EXPECT_TRUE(mSent.empty());
        EXPECT_TRUE(mSite.mProgramChanges.empty());
        EXPECT_TRUE(mSite.mReleased.empty());
    }
}

// The host reads back its own side of a value, which it took at once, and 0 for an id that is no host
// parameter.
TEST_F(HostValueIntakeTest, TheHostReadsBackTheValueItSetAndZeroForNoHostParameter)
{
    ASSERT_EQ(mIntake.SetFromHost(mFreq, 0.125), kResultOk);
    EXPECT_EQ(mIntake.HostValueOf(mFreq), 0.125);
    EXPECT_EQ(mIntake.HostValueOf(mInternal), 0.0);
    EXPECT_EQ(mIntake.HostValueOf(kNoParamId), 0.0);
}

} // namespace HostValueIntakeTesting
