// The slots' announcer on its own, over a real parameter model of one instrument in slots 0 and 1
// and a site of the test's own instead of the plug-in object: which of a slot's values its listeners
// hear and in what order, the part's loading mark around them, the values only silently stored, and
// the values the slot's engine takes.

#include "DescriptionTestSupport.h"

#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/SlotData.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamIds.h"
#include "Params/ParamListener.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "Slots/ISlotValueAnnouncerSite.h"
#include "Slots/SlotValueAnnouncer.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace SlotValueAnnouncerTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

// Host parameters: one of each kind a load treats apart. "Meter" is saved nowhere, "Reset" is saved
// nowhere but reset by a load, "Quiet" is kept from the engine by the test.
constexpr const char* kHostParams = R"(
<param name="Cutoff" defaultvalnorm="0.5"/>
<param name="Drive" defaultvalnorm="0.5" optimizeload="1"/>
<param name="Skip" defaultvalnorm="0.5" ignoreonload="1"/>
<param name="Meter" defaultvalnorm="0.5" savedinstate="0" savedinpreset="0"/>
<param name="Reset" defaultvalnorm="0.5" savedinstate="0" savedinpreset="0" resetonload="1"/>
<param name="Quiet" defaultvalnorm="0.5"/>
)";

// "Theme" is saved in the state only.
constexpr const char* kInternalParams = R"(
<param name="Curve" defaultvalnorm="0.5"/>
<param name="Theme" defaultvalnorm="0.5" savedinpreset="0"/>
<param name="PresetLoading" defaultvalnorm="0" ignoreonload="1"/>
)";

const std::vector<std::string> kWatched{"Cutoff", "Drive", "Skip", "Meter", "Reset", "Quiet", "Curve", "Theme"};

// One line of what happened, in order: the site's road writes, what the listeners heard, the callback.
class EventLog final : public IParamListener
{
public:
    void OnParamChanged(ParamId id, const ParamValue&, std::int32_t origin) override
    {
        mEvents.push_back(mNames.at(id) + " from " + std::to_string(origin));
    }
    bool OnlyShowsValue() const override { return true; }

    std::map<ParamId, std::string> mNames;
    std::vector<std::string> mEvents;
};

class RecordingAnnouncerSite final : public ISlotValueAnnouncerSite
{
public:
    explicit RecordingAnnouncerSite(EventLog& log) : mLog(log) {}

    bool IsRestoringState() const override { return mRestoring; }
    bool IsInitialized() const override { return mInitialized; }
    void SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        mLog.mEvents.push_back("mark " + std::to_string(id) + " " + std::to_string(value.GetFloat()) + " from " +
                               std::to_string(origin));
    }
    bool HasSlotEngine(std::uint32_t slot) const override { return mEngines.contains(slot); }
    void PushParamToEngine(ParamId id, const ParamValue& value) override { mPushed.emplace_back(id, value.GetFloat()); }

    bool mRestoring = false;
    bool mInitialized = true;
    std::set<std::uint32_t> mEngines;
    std::vector<std::pair<ParamId, float>> mPushed;

private:
    EventLog& mLog;
};

class SlotValueAnnouncerTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description(kHostParams, kInternalParams)),
                  Norvane::MultiThreadLoader::Loaded)
            << mLog.All();
        Descriptors().SetShouldBeSentToEngine(IdOf("Quiet"), false);
        // Slot 2 stays empty.
        for (const std::uint32_t slot : {0u, 1u})
        {
            mModel.CreateSlotParameters(SlotData{slot, kInstrument, false}, kInstrument);
            for (const std::string& name : kWatched)
            {
                mEvents.mNames[Id(name, slot)] = name;
                mModel.AddParamListener(Id(name, slot), &mEvents);
            }
        }
    }
    void TearDown() override
    {
        for (const auto& [id, name] : mEvents.mNames)
            mModel.RemoveParamListenerById(id, mEvents);
    }

    ParamId Id(const std::string& name, std::uint32_t slot = 0) const
    {
        return MakeSlotParamId(GetParamIdFromName(kInstrument, name).value(), slot);
    }
    BaseParameter& Param(const std::string& name, std::uint32_t slot = 0)
    {
        return mModel.GetParamInterface(Id(name, slot));
    }
    std::string Mark(std::uint32_t slot, float value) const
    {
        return "mark " + std::to_string(Id("PresetLoading", slot)) + " " + std::to_string(value) + " from " +
               std::to_string(kOriginMacroSilent);
    }

    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel{mHostParameters, kInstrument};
    EventLog mEvents;
    RecordingAnnouncerSite mSite{mEvents};
    SlotValueAnnouncer mAnnouncer{mModel, mModel, mSite};
};

std::string From(const std::string& name, std::int32_t origin)
{
    return name + " from " + std::to_string(origin);
}

// A part's interface sees its load begin and end around the announcements, the internal values
// heard before the callback and the host ones after it; slot 0 and a host's state show no mark, a
// slot out of range hears nothing and runs no callback, and an empty part runs no callback either.
TEST_F(SlotValueAnnouncerTest, APartsLoadingMarkFramesItsValuesAndTheCallbackRunsBetweenTheirKinds)
{
    struct Case
    {
        std::uint32_t slot;
        bool restoring;
        bool answer;
        std::vector<std::string> events;
    };
    const auto body = [](std::int32_t origin) {
        return std::vector<std::string>{From("Curve", origin), From("Theme", origin), "callback",
                                        From("Cutoff", origin), From("Meter", origin), From("Reset", origin),
                                        From("Quiet", origin)};
    };
    const auto framed = [this, &body](std::uint32_t slot) {
        std::vector<std::string> events{Mark(slot, 1.0f)};
        for (const std::string& event : body(kOriginInternal))
            events.push_back(event);
        events.push_back(Mark(slot, 0.0f));
        return events;
    };
    const std::vector<Case> cases{
        {0, false, true, body(kOriginInternal)},
        {1, false, true, framed(1)},
        {1, true, true, body(kOriginInternal)},
        {2, false, true, {}},
        {3, false, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + (c.restoring ? " restoring" : ""));
        mEvents.mEvents.clear();
        mSite.mRestoring = c.restoring;
        if (c.slot < SlotValueAnnouncer::kSlotCount)
            mModel.Live().mSlots[c.slot].mRefresh = true;

        const bool answer = mAnnouncer.AnnounceSlotValues(c.slot, kOriginInternal,
                                                          [this] { mEvents.mEvents.push_back("callback"); });

        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(mEvents.mEvents, c.events);
        if (c.slot < SlotValueAnnouncer::kSlotCount)
        {
            EXPECT_FALSE(mModel.Live().mSlots[c.slot].mRefresh) << "the slot no longer awaits a refresh";
        }
    }
}

// What a load ignores is never heard, what it writes only when changed is heard only when changed,
// and a silent action hears only what a preset saves, or an internal value the state saves while
// an initialised instance restores a state.
TEST_F(SlotValueAnnouncerTest, TheAnnouncedValuesFollowTheirLoadFlagsAndTheOrigin)
{
    struct Case
    {
        const char* what;
        std::int32_t origin;
        bool driveChanged;
        bool initialized;
        bool restoring;
        std::vector<std::string> heard;
    };
    const std::int32_t a = kOriginSilentAction;
    const std::int32_t i = kOriginInternal;
    const std::vector<Case> cases{
        {"internal", i, false, true, false, {"Curve", "Theme", "Cutoff", "Meter", "Reset", "Quiet"}},
        {"internal, changed", i, true, true, false, {"Curve", "Theme", "Cutoff", "Drive", "Meter", "Reset", "Quiet"}},
        {"silent action", a, true, true, false, {"Curve", "Cutoff", "Drive", "Quiet"}},
        {"silent action, state", a, false, true, true, {"Curve", "Theme", "Cutoff", "Quiet"}},
        {"silent action, state, not initialised", a, false, false, true, {"Curve", "Cutoff", "Quiet"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mEvents.mEvents.clear();
        Param("Drive").SetChanged(c.driveChanged);
        mSite.mInitialized = c.initialized;
        mSite.mRestoring = c.restoring;

        EXPECT_TRUE(mAnnouncer.AnnounceSlotValues(0, static_cast<std::uint32_t>(c.origin)));

        std::vector<std::string> expected;
        for (const std::string& name : c.heard)
            expected.push_back(From(name, c.origin));
        EXPECT_EQ(mEvents.mEvents, expected);
    }
}

// Only the values last stored without an announcement are heard (a load's silent writes), none a
// load ignores; a slot that awaits a refresh hears all of them and awaits it no more; an empty
// slot 0 hears nothing.
TEST_F(SlotValueAnnouncerTest, TheUnheardValuesAreTheSilentlyStoredOnesOrAllWhenARefreshIsDue)
{
    struct Case
    {
        const char* what;
        bool refresh;
        InstrumentId instrument;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases{
        {"silent ones", false, kInstrument, {"Curve", "Cutoff"}},
        {"refresh", true, kInstrument, {"Curve", "Theme", "Cutoff", "Drive", "Meter", "Reset", "Quiet"}},
        {"empty slot", true, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Param("Cutoff").StoreValue(ParamValue(0.1f), kOriginSilent);
        Param("Curve").StoreValue(ParamValue(0.2f), kOriginSilentAction);
        Param("Skip").StoreValue(ParamValue(0.3f), kOriginSilent);
        Param("Drive").StoreValue(ParamValue(0.4f), kOriginHost);
        Param("Drive").SetChanged(true);
        Param("Meter").StoreValue(ParamValue(0.5f), kOriginInternal);
        mModel.Live().mSlots[0].mRefresh = c.refresh;
        mModel.Live().mSlots[0].mInstrumentId = c.instrument;
        mEvents.mEvents.clear();

        mAnnouncer.AnnounceUnheardValues(kOriginInternal);

        std::vector<std::string> expected;
        for (const std::string& name : c.heard)
            expected.push_back(From(name, kOriginInternal));
        EXPECT_EQ(mEvents.mEvents, expected);
        EXPECT_EQ(mModel.Live().mSlots[0].mRefresh, c.refresh && c.instrument == 0);
        mModel.Live().mSlots[0].mInstrumentId = kInstrument;
    }
}

// Each value the slot's engine takes and a load writes goes to the engine once, with the value the
// parameter holds: the saved ones and the one a load resets, not the one saved nowhere nor the one
// kept from the engine; nothing reaches a slot without its engine.
TEST_F(SlotValueAnnouncerTest, EveryEngineValueOfTheSlotIsPushedOnce)
{
    struct Case
    {
        std::uint32_t slot;
        bool engine;
        std::vector<std::string> pushed;
    };
    const std::vector<Case> cases{
        {0, true, {"Curve", "Theme", "Cutoff", "Drive", "Skip", "Reset"}},
        {1, true, {"Curve", "Theme", "Cutoff", "Drive", "Skip", "Reset"}},
        {1, false, {}},
        {3, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + (c.engine ? "" : " without engine"));
        mSite.mPushed.clear();
        mSite.mEngines = c.engine ? std::set<std::uint32_t>{c.slot} : std::set<std::uint32_t>{};
        std::map<ParamId, float> values;
        if (c.slot < SlotValueAnnouncer::kSlotCount)
            for (std::size_t n = 0; n < kWatched.size(); ++n)
            {
                const float value = 0.05f * static_cast<float>(n + 1) + 0.01f * static_cast<float>(c.slot);
                Param(kWatched[n], c.slot).StoreValue(ParamValue(value), kOriginSilent);
                values[Id(kWatched[n], c.slot)] = value;
            }

        mAnnouncer.PushSlotValuesToEngine(c.slot);

        std::set<ParamId> seen;
        std::vector<std::string> watchedPushed;
        for (const auto& [id, value] : mSite.mPushed)
        {
            EXPECT_TRUE(seen.insert(id).second) << "pushed twice: " << id;
            const auto found = mEvents.mNames.find(id);
            if (found == mEvents.mNames.end())
                continue;
            watchedPushed.push_back(found->second);
            EXPECT_FLOAT_EQ(value, values.at(id)) << found->second;
        }
        EXPECT_EQ(watchedPushed, c.pushed);
        for (const auto& [id, value] : mSite.mPushed)
            EXPECT_EQ((id & ~kInternalParamBit) / kParamIdsPerSlot, c.slot) << "a value of another slot: " << id;
    }
}

} // namespace SlotValueAnnouncerTesting
