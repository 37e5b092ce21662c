// The state keeper on a site of its own: the host's streams in memory and a site that records what
// the keeper asks of the instrument, so that each state's way (read whole or not at all, refused
// with its reason, kept for initialize, applied at once, with the host's thread waiting, or posted)
// shows in what reaches the message thread.

#include "Startup/IOpeningSound.h"
#include "State/IStateSite.h"
#include "State/StateKeeper.h"
#include "StateTestSupport.h"
#include "PresetControllerSupport.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/PresetManager.h"
#include "State/StateStream.h"
#include "HostLink/WrapperHostNames.h"
#include "NorvaneProcessor/HostApplication.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamValue.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using namespace StateTestSupport;
using Norvane::JuceNorvaneLib::PresetData;

// An instrument reduced to what the keeper asks: its answers are set by each test, its calls
// recorded. No preset manager unless a test gives one.
class RecordingStateSite final : public IStateSite
{
public:
    IStatePresetSteps* GetStatePresetSteps() const override { return mPresets.get(); }
    bool IsInitialized() const override { return mInitialized; }
    bool IsMidiConfigModified() const override { return mMidiConfigModified; }
    std::string GetMidiConfigXml() const override { return mMidiConfigXml; }
    std::string GetHostName() const override { return mHostName; }
    std::int32_t DetectHostApplication() const override { return mHostApplication; }
    void RaiseToWholeUnit(ParamId, ParamValue&) const override {}

    bool IsMessageThread() const override { return mOnMessageThread; }
    bool HasMessageQueue() const override { return mHasQueue; }
    bool IsHostRunLoopAttached() const override { return mRunLoopAttached; }
    PostedChanges::Pending GetPendingChanges() const override { return {}; }
    IOpeningSound& OpeningSound() override { return mOpening; }
    void PostStateRecord(PresetData record) override
    {
        mCalls.push_back("post");
        mPosted.push_back(std::move(record));
    }
    bool WaitForPosted(std::chrono::milliseconds) override
    {
        mCalls.push_back(mKeeper != nullptr && mKeeper->IsHostAwaitingState() ? "wait, host awaits" : "wait");
        return true;
    }
    void TellHostValuesChanged() override { mCalls.push_back("tell host"); }
    void SetApplyingState(bool) override {}
    bool SilenceEngine() override { return true; }
    void EndEngineSilence() override {}
    void FenceEngineOutputs() override {}
    void RefreshHardwarePresetState() override {}
    bool IsStandalone() const override { return mStandalone; }
    // The saved name as the release that wrote it stores it: its bytes, padded with NULs.
    const ParamValue& GetReservedInternalValue(std::int32_t index) const override
    {
        mRestoringSeen = mKeeper != nullptr && mKeeper->IsRestoringState();
        mReservedAsked.push_back(index);
        if (!mSavedControllerValue)
        {
            std::string padded = mSavedControllerName;
            padded.append(4, '\0');
            mReservedValue.SetData(padded.data(), padded.size());
        }
        else
            mReservedValue = *mSavedControllerValue;
        return mReservedValue;
    }
    void SelectMidiControllerByName(const std::string& name) override { mMidiCalls.push_back("controller " + name); }
    bool SetMidiConfigFromXml(const std::string& xml) override
    {
        mMidiCalls.push_back("config " + xml);
        return mMidiConfigAccepted;
    }
    std::string GetFallbackMidiConfigName() const override { return mFallbackConfigName; }
    void SelectMidiConfig(const std::string& name) override { mMidiCalls.push_back("select config " + name); }
    // The last step of every apply: the record applied is the one the keeper holds.
    void ReloadMacroMappings() override
    {
        mCalls.push_back("apply");
        mMidiCalls.push_back("macros");
        if (mKeeper != nullptr)
            mApplied.push_back(mKeeper->GetReceivedState());
    }

    std::unique_ptr<PresetManager> mPresets;
    bool mInitialized = true;
    // No opening load queued; the way given to a state kept apart from mCalls: it comes with every
    // state taken, wherever it is applied.
    struct NoQueuedOpeningSound final : IOpeningSound
    {
        std::optional<PresetData> FindQueuedPreset(const std::function<bool()>&) const override { return std::nullopt; }
        void RunInitializeTail() override {}
        void GiveWayToHostState() override { mGivenWay = true; }
        bool mGivenWay = false;
    } mOpening;
    bool mHasQueue = true;
    bool mOnMessageThread = true;
    bool mRunLoopAttached = false;
    std::string mHostName = "A host";
    std::int32_t mHostApplication = kHostUnknown;
    bool mStandalone = false;
    bool mMidiConfigModified = false;
    std::string mMidiConfigXml;
    std::string mSavedControllerName;
    // When set, the value the controller's name parameter holds instead of the padded name.
    std::optional<ParamValue> mSavedControllerValue;
    mutable ParamValue mReservedValue;
    mutable std::vector<std::int32_t> mReservedAsked;
    std::string mFallbackConfigName = "Fallback";
    bool mMidiConfigAccepted = true;
    mutable bool mRestoringSeen = false;
    std::vector<std::string> mMidiCalls;
    const StateKeeper* mKeeper = nullptr;
    std::vector<std::string> mCalls;
    std::vector<PresetData> mApplied;
    std::vector<PresetData> mPosted;
};

class StateKeeperTest : public ::testing::Test
{
protected:
    StateKeeperTest()
    {
        mSite.mKeeper = &mKeeper;
        mSite.mPresets = MakeLoadingPresets();
    }
    ~StateKeeperTest() override
    {
        mSite.mPresets.reset();
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
    }

    // A preset manager that loads a record into a small value store of the test instrument.
    std::unique_ptr<PresetManager> MakeLoadingPresets()
    {
        auto manager = std::make_unique<PresetManager>(mStore.get());
        mStore->AttachLoader(&manager->GetLoader());
        return manager;
    }

    Steinberg::tresult Give(const PresetData& state)
    {
        HostStream stream(ArchiveText(state));
        return mKeeper.SetState(&stream);
    }

    std::unique_ptr<PresetTestSupport::ValueStoreController> mStore = [] {
        PresetTestSupport::RegisterTestInstrument();
        return std::make_unique<PresetTestSupport::ValueStoreController>();
    }();
    TestSupport::LogRecorder mRecorder;
    // Debug would also dump every state into the user's folder.
    TestSupport::ScopedLogging mLogging{{{"state", CLog::Warning}, {"preset", CLog::Warning}}, &mRecorder};
    RecordingStateSite mSite;
    StateKeeper mKeeper{mSite};
};

using Calls = std::vector<std::string>;

TEST_F(StateKeeperTest, OnlyAStateReadWholeReplacesTheTarget)
{
    const std::string whole = ArchiveText(MakeState("Saved", 0.7f));
    struct Case
    {
        const char* what;
        std::string bytes;
        std::int32_t result;
    };
    const std::vector<Case> cases{
        {"a whole archive", whole, kStateRead},
        {"an archive cut short", whole.substr(0, whole.size() * 2 / 3), kStateReadFailed},
        {"a VST 2 bank without its chunk", Vst2State("FBCh", "", true), kStateReadFailed},
        {"an empty stream", "", kStateNothingToRead},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HostStream stream(c.bytes);
        PresetData target = MakeState("Before", 0.1f);
        EXPECT_EQ(mKeeper.ReadState(&stream, target), c.result);
        const bool replaced = c.result == kStateRead;
        EXPECT_EQ(target.mId.mName, replaced ? "Saved" : "Before");
        EXPECT_EQ(target.mParamValues.at("Cutoff"), replaced ? 0.7f : 0.1f);
    }
    PresetData untouched = MakeState("Before", 0.1f);
    EXPECT_EQ(mKeeper.ReadState(nullptr, untouched), kStateNothingToRead);
    EXPECT_EQ(untouched.mId.mName, "Before");
}

TEST_F(StateKeeperTest, AStateThatCannotLoadIsRefusedWithItsReasonAndNeverApplied)
{
    PresetData unnamed = MakeState("", 0.5f);
    PresetData noBank = MakeState("Lead", 0.5f);
    noBank.mId.mBank.clear();
    PresetData notInstalled = MakeState("Lead", 0.5f);
    notInstalled.mId.mInstrument = 9999;
    struct Case
    {
        const char* what;
        PresetData record;
        bool withPresetManager;
        std::optional<std::string> reason; // its beginning
    };
    const std::vector<Case> cases{
        {"no name, before initialize", unnamed, false, "it names no preset"},
        {"no bank", noBank, true, "it names no preset"},
        {"an instrument not installed", notInstalled, true, "its instrument is not installed: "},
        // Before initialize the preset manager is not there to tell; initialize's own load decides.
        {"an instrument unknown before initialize", notInstalled, false, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mPresets = c.withPresetManager ? std::make_unique<PresetManager>(nullptr) : nullptr;
        const std::optional<std::string> refusal = mKeeper.FindStateRefusal(c.record);
        ASSERT_EQ(refusal.has_value(), c.reason.has_value()) << refusal.value_or("none");
        if (!c.reason)
            continue;
        EXPECT_EQ(refusal->rfind(*c.reason, 0), 0u) << *refusal;

        // Given by the host, the state is refused where the host still hears of it.
        mSite.mCalls.clear();
        EXPECT_EQ(Give(c.record), Steinberg::kResultFalse);
        EXPECT_EQ(mSite.mCalls, Calls{});
        EXPECT_FALSE(mKeeper.IsStateReceived());
        EXPECT_FALSE(mSite.mOpening.mGivenWay) << "a refused state leaves the opening preset to load";
    }
}

TEST_F(StateKeeperTest, AStateGivenBeforeInitializeIsAppliedOnceWhenInitializeEnds)
{
    for (const bool onMessageThread : {true, false})
    {
        SCOPED_TRACE(onMessageThread ? "initialize ends on the message thread" : "initialize ends on a host thread");
        RecordingStateSite site;
        StateKeeper keeper(site);
        site.mKeeper = &keeper;
        site.mInitialized = false;
        site.mHasQueue = false;
        HostStream stream(ArchiveText(MakeState("Project", 0.3f)));
        EXPECT_EQ(keeper.SetState(&stream), Steinberg::kResultOk);
        EXPECT_TRUE(keeper.IsStateReceived());
        EXPECT_TRUE(site.mOpening.mGivenWay) << "initialize reads no opening preset over it";
        EXPECT_TRUE(site.mCalls.empty()) << "kept, not applied";

        // Nothing can take it before the message thread's queue exists.
        keeper.ApplyPendingState();
        EXPECT_TRUE(site.mCalls.empty());

        site.mInitialized = true;
        site.mHasQueue = true;
        site.mOnMessageThread = onMessageThread;
        keeper.ApplyPendingState();
        keeper.ApplyPendingState();
        EXPECT_EQ(site.mCalls, Calls{onMessageThread ? "apply" : "post"});
        const std::vector<PresetData>& taken = onMessageThread ? site.mApplied : site.mPosted;
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].mId.mName, "Project");
        EXPECT_EQ(taken[0].mParamValues.at("Cutoff"), 0.3f);
    }
}

TEST_F(StateKeeperTest, AStateIsAppliedOnTheMessageThreadWhileTheHostsOwnThreadWaits)
{
    struct Case
    {
        const char* what;
        bool onMessageThread;
        bool runLoopAttached;
        bool applySucceeds;
        Steinberg::tresult result;
        Calls calls;
    };
    const std::vector<Case> cases{
        {"given on the message thread", true, false, true, Steinberg::kResultOk, {"apply"}},
        {"whose sound does not load", true, false, false, Steinberg::kResultFalse, {"apply"}},
        // The host reads the values once setState returns: the call waits, and the host is told on
        // its own thread, before the state and after it.
        {"given on the host's thread, the message thread ours",
         false,
         false,
         true,
         Steinberg::kResultOk,
         {"tell host", "post", "wait, host awaits", "tell host"}},
        {"given on the host's thread, which serves the message thread",
         false,
         true,
         true,
         Steinberg::kResultOk,
         {"post"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mCalls.clear();
        mSite.mOnMessageThread = c.onMessageThread;
        mSite.mRunLoopAttached = c.runLoopAttached;
        // Only a preset manager loads the record's sound.
        mSite.mPresets = c.applySucceeds ? MakeLoadingPresets() : nullptr;
        EXPECT_EQ(Give(MakeState(c.what, 0.6f)), c.result);
        EXPECT_EQ(mSite.mCalls, c.calls);
        EXPECT_FALSE(mKeeper.IsHostAwaitingState());
        EXPECT_TRUE(mKeeper.IsStateReceived());
        EXPECT_EQ(mKeeper.GetReceivedState().mId.mName, c.what);
    }
    // Each state went to the message thread as it was given.
    ASSERT_EQ(mSite.mApplied.size(), 2u);
    ASSERT_EQ(mSite.mPosted.size(), 2u);
    EXPECT_EQ(mSite.mPosted[0].mId.mName, cases[2].what);
    EXPECT_EQ(mSite.mPosted[1].mId.mName, cases[3].what);
}

// Only the one host that, through the maker's audio-unit wrapper, hands a component state of its own
// gives it to the next state: neither the wrapper in another application nor that application
// through another name.
TEST_F(StateKeeperTest, TheHostsComponentStateGivesItsValuesToTheNextStateOnly)
{
    struct Case
    {
        const char* what;
        std::string hostName;
        std::int32_t application;
        bool taken;
    };
    const std::vector<Case> cases{
        {"the wrapper in that application", kVst3AuWrapperName, kHostFruityLoops, true},
        {"the wrapper in another application", kVst3AuWrapperName, kHostLogic, false},
        {"that application under its own name", "FruityLoops", kHostFruityLoops, false},
        {"the other wrapper in that application", kVst2WrapperName, kHostFruityLoops, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const bool taken = c.taken;
        mSite.mApplied.clear();
        mSite.mHostName = c.hostName;
        mSite.mHostApplication = c.application;
        HostStream component(ArchiveText(MakeState("Component", 0.9f)));
        EXPECT_EQ(mKeeper.SetComponentState(&component), Steinberg::kResultOk);

        EXPECT_EQ(Give(MakeState("Project", 0.2f)), Steinberg::kResultOk);
        EXPECT_EQ(Give(MakeState("Later", 0.4f)), Steinberg::kResultOk);
        ASSERT_EQ(mSite.mApplied.size(), 2u);
        EXPECT_EQ(mSite.mApplied[0].mId.mName, "Project");
        EXPECT_EQ(mSite.mApplied[0].mParamValues.at("Cutoff"), taken ? 0.9f : 0.2f);
        EXPECT_EQ(mSite.mApplied[1].mParamValues.at("Cutoff"), 0.4f) << "used once";
    }
}

// What a restored state brings besides its sound: the MIDI controller it saved (under its current
// name), its MIDI configuration or else the fallback one, and the macros' mappings read again;
// the standalone application keeps its own controller and, without a configuration in the state,
// its own configuration.
TEST_F(StateKeeperTest, ARestoredStateBringsItsMidiControllerAndConfigurationAndReloadsTheMacros)
{
    struct Case
    {
        const char* what;
        bool standalone;
        std::string savedName;
        std::optional<std::string> midiConfig;
        bool configAccepted;
        Calls midiCalls;
        std::optional<std::string> warning;
    };
    const std::vector<Case> cases{
        {"a name of an earlier release and a configuration",
         false,
         "Tonedeck 3",
         "<config/>",
         true,
         {"controller Tonedeck mk3", "config <config/>", "macros"},
         std::nullopt},
        {"a key count dropped from the name, no configuration",
         false,
         "Tonedeck 61",
         std::nullopt,
         true,
         {"controller Tonedeck", "select config Fallback", "macros"},
         std::nullopt},
        {"a current name", false, "Palmkeys mkII", std::nullopt, true,
         {"controller Palmkeys mkII", "select config Fallback", "macros"}, std::nullopt},
        {"a configuration the reader refuses",
         false,
         "",
         "<broken",
         false,
         {"controller ", "config <broken", "macros"},
         "The MIDI configuration of the state was refused"},
        {"the standalone application, a configuration", true, "Tonedeck 3", "<config/>", true,
         {"config <config/>", "macros"}, std::nullopt},
        {"the standalone application, no configuration", true, "Tonedeck 3", std::nullopt, true, {"macros"},
         std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mMidiCalls.clear();
        mSite.mRestoringSeen = false;
        mRecorder.lines.clear();
        mSite.mStandalone = c.standalone;
        mSite.mSavedControllerName = c.savedName;
        mSite.mMidiConfigAccepted = c.configAccepted;
        PresetData record = MakeState(c.what, 0.5f);
        if (c.midiConfig)
            record.mDataParamValues[kStateMidiConfig] = *c.midiConfig;

        mKeeper.ApplyStateRecord(record);
        EXPECT_EQ(mSite.mMidiCalls, c.midiCalls);
        EXPECT_FALSE(mKeeper.IsRestoringState()) << "cleared once the restore ended";
        if (!c.standalone)
        {
            EXPECT_TRUE(mSite.mRestoringSeen) << "set while the restore runs";
        }
        const bool warned = std::any_of(mRecorder.lines.begin(), mRecorder.lines.end(), [&](const std::string& line) {
            return c.warning && line.find(*c.warning) != std::string::npos;
        });
        EXPECT_EQ(warned, c.warning.has_value());
    }
}

// A sound that cannot load is told, and what the state brings besides still reaches the instrument.
TEST_F(StateKeeperTest, ARestoredStateWhoseSoundCannotLoadIsToldAndStillBringsItsMidiSetUp)
{
    mSite.mSavedControllerName = "Tonedeck mkII 88";
    for (const bool withPresetManager : {true, false})
    {
        SCOPED_TRACE(withPresetManager ? "a preset manager loads it" : "no preset manager");
        mSite.mMidiCalls.clear();
        mRecorder.lines.clear();
        mSite.mPresets = withPresetManager ? MakeLoadingPresets() : nullptr;
        EXPECT_EQ(mKeeper.ApplyStateRecord(MakeState("Project", 0.5f)), withPresetManager);
        EXPECT_EQ(mSite.mMidiCalls, (Calls{"controller Tonedeck mkII", "select config Fallback", "macros"}));
        const bool told = std::any_of(mRecorder.lines.begin(), mRecorder.lines.end(), [](const std::string& line) {
            return line.find("The restored state could not be applied") != std::string::npos;
        });
        EXPECT_EQ(told, !withPresetManager);
    }
}

// The controller's name a state saved is the data of the controller's name parameter up to its first
// NUL; a value that is no data names none. The standalone application does not ask for it.
TEST_F(StateKeeperTest, TheSavedMidiControllerIsNamedByTheDataBeforeItsFirstNul)
{
    const auto data = [](const std::string& bytes) {
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        return value;
    };
    struct Case
    {
        const char* what;
        ParamValue value;
        std::string selected;
    };
    const std::vector<Case> cases{
        {"a name without padding", data("Tonedeck 3"), "controller Tonedeck mk3"},
        {"a name, then bytes after its NUL", data(std::string("Palmkeys mkII\0Tonedeck", 22)),
         "controller Palmkeys mkII"},
        {"a name longer than a value holds inline", data(std::string(40, 'x') + std::string(3, '\0')),
         "controller " + std::string(40, 'x')},
        {"only NULs", data(std::string(8, '\0')), "controller "},
        {"a float value", ParamValue(0.5f), "controller "},
    };
    mSite.mFallbackConfigName.clear();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mMidiCalls.clear();
        mSite.mReservedAsked.clear();
        mSite.mSavedControllerValue = c.value;
        mKeeper.ApplyStateRecord(MakeState(c.what, 0.5f));
        EXPECT_EQ(mSite.mMidiCalls, (Calls{c.selected, "macros"}));
        EXPECT_EQ(mSite.mReservedAsked, std::vector<std::int32_t>{ReservedInternal::MidiControllerName});
    }

    mSite.mReservedAsked.clear();
    mSite.mStandalone = true;
    mKeeper.ApplyStateRecord(MakeState("Standalone", 0.5f));
    EXPECT_TRUE(mSite.mReservedAsked.empty()) << "the standalone application keeps its own controller";
}

// A state without a MIDI configuration selects the mapping's fallback one only when the mapping has
// one: an empty name selects nothing, and the current configuration stays.
TEST_F(StateKeeperTest, AStateWithoutAMidiConfigurationSelectsOnlyAFallbackThatExists)
{
    mSite.mSavedControllerName = "Palmkeys mkII";
    for (const std::string fallback : {"Tonedeck Live", ""})
    {
        SCOPED_TRACE(fallback.empty() ? "no fallback" : "a fallback");
        mSite.mMidiCalls.clear();
        mSite.mFallbackConfigName = fallback;
        mKeeper.ApplyStateRecord(MakeState("Project", 0.5f));
        const Calls expected = fallback.empty() ? Calls{"controller Palmkeys mkII", "macros"}
                                                : Calls{"controller Palmkeys mkII", "select config Tonedeck Live", "macros"};
        EXPECT_EQ(mSite.mMidiCalls, expected);
    }
}

// A state saved by a host carries the MIDI configuration; the standalone application's only once the
// user edited it, and an empty configuration is never written.
TEST_F(StateKeeperTest, TheSavedStateCarriesTheMidiConfigurationExceptTheStandalonesUnedited)
{
    struct Case
    {
        const char* what;
        bool standalone;
        bool modified;
        std::string xml;
        std::optional<std::string> carried;
    };
    const std::vector<Case> cases{
        {"a host, unedited", false, false, "<config a/>", "<config a/>"},
        {"a host, edited", false, true, "<config b/>", "<config b/>"},
        {"the standalone application, unedited", true, false, "<config c/>", std::nullopt},
        {"the standalone application, edited", true, true, "<config d/>", "<config d/>"},
        {"a host, an empty configuration", false, false, "", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mStandalone = c.standalone;
        mSite.mMidiConfigModified = c.modified;
        mSite.mMidiConfigXml = c.xml;
        HostStream written;
        ASSERT_EQ(mKeeper.GetState(&written), Steinberg::kResultOk);

        HostStream readBack(written.Bytes());
        PresetData saved;
        ASSERT_EQ(ReadHostState(&readBack, saved), kStateRead);
        const auto found = saved.mDataParamValues.find(kStateMidiConfig);
        const std::optional<std::string> carried =
            found != saved.mDataParamValues.end() ? std::optional<std::string>(found->second) : std::nullopt;
        EXPECT_EQ(carried, c.carried);
    }
}

} // namespace
