// The opening load on its own, over a site of the test's own that writes down what the load asks
// of the instrument and keeps what it posts to the message thread until the test runs it: the
// values a host sets while the load waits are set again after it, in order; the posted end runs
// once, whichever of its two callers comes first; the opening preset falls back to the bundle's
// starting voice when the chosen one does not read or does not load, and says so.

#include "LogTestSupport.h"
#include "TempFolder.h"

#include "Instruments/InstrumentTable.h"
#include "NorvaneProcessor/HostApplication.h"
#include "Preset/DefaultPresetPath.h"
#include "Preset/PresetData.h"
#include "Startup/AccessibilityStateFile.h"
#include "Startup/IOpeningLoadSite.h"
#include "Startup/OpeningLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace OpeningLoadTesting {

using namespace Norvane::WrapperLib;
namespace fs = std::filesystem;

// What the load asks of its instrument, each step written down; the message thread's work kept
// until the test runs it.
class RecordingOpeningSite final : public IOpeningLoadSite
{
public:
    std::string GetPresetsRootFolder() const override { return mPresetsRoot; }
    std::string FindChosenPresetPath(const std::string& bankName, const std::string&) const override
    {
        return bankName.empty() ? mChosen : mChosenOfBank;
    }
    std::string GetResourcesFolder() const override { return mResources; }

    void CompleteSetUp() override
    {
        mCalls.push_back("set up");
        if (mSetUpFails)
            throw std::runtime_error("no set-up");
    }
    std::uint32_t GetPartSlotCount() const override { return static_cast<std::uint32_t>(mSlotInstruments.size()); }
    std::int32_t GetSlotInstrument(std::uint32_t slot) const override { return mSlotInstruments.at(slot - 1); }
    void SetSlotActive(std::uint32_t slot, std::int32_t instrument) override
    {
        mSetUpSteps.push_back("slot " + std::to_string(slot) + "=" + std::to_string(instrument));
    }
    std::int32_t GetHostApplication() const override { return mHostApplication; }
    bool HasProcessData() const override { return mHasProcessData; }
    void SetMidiOutputEnabled(bool on) override { mSetUpSteps.push_back(on ? "midi out on" : "midi out off"); }
    std::optional<bool> GetAccessibilitySwitch() const override { return mAccessibility; }
    void SetAccessibilitySwitch(bool on) override { mSetUpSteps.push_back(on ? "accessibility on" : "accessibility off"); }
    std::string GetAccessibilityStatePath() const override { return mAccessibilityPath; }
    bool HasPresetManager() const override { return mHasPresetManager; }
    bool LoadPreset(const Norvane::JuceNorvaneLib::PresetData& preset, const std::string& listedPath) override
    {
        mCalls.push_back("load " + preset.mId.mName + (listedPath.empty() ? "" : " listed " + listedPath));
        return !mRefused.contains(preset.mId.mName);
    }
    void RememberLoadedSound() override { mCalls.push_back("remember"); }
    bool IsRecordingHistory() const override { return mRecording; }
    void SetRecordingHistory(bool on) override
    {
        mRecording = on;
        mCalls.push_back(on ? "history on" : "history off");
    }
    void SetHostValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        std::ostringstream text;
        text << "host " << id << '=' << value;
        mCalls.push_back(text.str());
    }

    bool IsMessageThread() const override { return mOnMessageThread; }
    bool IsHostRunLoopAttached() const override { return mHostRunLoop; }
    void RunOnMessageThreadAndWait(const std::function<void()>& work) override
    {
        mCalls.push_back("wait for the message thread");
        work();
    }
    void PostToMessageThread(std::function<void()> work) override
    {
        mCalls.push_back("post");
        mPosted.push_back(std::move(work));
    }

    // The message thread's turn: what was posted runs, in order.
    void RunPosted()
    {
        for (std::function<void()>& work : std::exchange(mPosted, {}))
            work();
    }
    std::vector<std::string> TakeCalls() { return std::exchange(mCalls, {}); }

    std::string mPresetsRoot;
    std::string mChosen;
    std::string mChosenOfBank;
    std::string mResources;
    bool mHasPresetManager = true;
    bool mSetUpFails = false;
    bool mRecording = true;
    bool mOnMessageThread = false;
    bool mHostRunLoop = true;
    // The names of the presets whose load fails.
    std::set<std::string> mRefused;
    // The rest of the set-up, written down apart from the load's steps.
    std::vector<std::int32_t> mSlotInstruments;
    std::int32_t mHostApplication = 0;
    bool mHasProcessData = true;
    std::optional<bool> mAccessibility;
    std::string mAccessibilityPath;
    std::vector<std::string> mSetUpSteps;

private:
    std::vector<std::string> mCalls;
    std::vector<std::function<void()>> mPosted;
};

class OpeningLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSite.mPresetsRoot = (mFolder.Path() / "presets").string();
        mSite.mResources = (mFolder.Path() / "Resources").string();
    }

    // A preset file of that name at path.
    static void WritePreset(const fs::path& path, const std::string& name)
    {
        fs::create_directories(path.parent_path());
        Norvane::JuceNorvaneLib::PresetData preset;
        preset.mId.mName = name;
        ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(path.string(), preset));
    }
    fs::path StartingVoiceFile() const
    {
        return fs::path(mSite.mResources) / "FactoryPresets" / kStartingVoiceBank / kStartingVoiceName;
    }
    // The starting voice's copy in the presets root, which the browser lists.
    fs::path InstalledStartingVoiceFile() const
    {
        return fs::path(mSite.mPresetsRoot) /
               Norvane::JuceNorvaneLib::GetInstrumentName(Norvane::JuceNorvaneLib::ThisInstrumentId, true) / "Factory" /
               kStartingVoiceBank / kStartingVoiceName;
    }
    bool Logged(const std::string& text)
    {
        return std::any_of(mLog.lines.begin(), mLog.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // Reads "Mine" as the chosen opening preset.
    void ChooseMine()
    {
        const fs::path mine = mFolder.Path() / "user" / "Mine";
        WritePreset(mine, "Mine");
        mSite.mChosen = mine.string();
        ASSERT_TRUE(mLoad.ReadDefaultPreset(""));
    }

    TestSupport::TempFolder mFolder;
    TestSupport::LogRecorder mLog;
    TestSupport::ScopedLogging mLogging{{{"init", CLog::Debug}}, &mLog};
    RecordingOpeningSite mSite;
    OpeningLoad mLoad{mSite};
};

TEST_F(OpeningLoadTest, ValuesTheHostSetsWhileTheLoadWaitsAreSetAgainAfterItInOrder)
{
    ChooseMine();
    mLoad.KeepHostValue(1, 0.5); // before initialize's end: nothing waits yet
    mLoad.FinishInitialize(true);
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{"post"});
    EXPECT_TRUE(mLoad.IsWaiting());
    const std::optional<Norvane::JuceNorvaneLib::PresetData> queued = mLoad.FindQueuedPreset([] { return true; });
    ASSERT_TRUE(queued.has_value());
    EXPECT_EQ(queued->mId.mName, "Mine");
    EXPECT_FALSE(mLoad.FindQueuedPreset([] { return false; }).has_value());

    mLoad.KeepHostValue(5, 0.25);
    mLoad.KeepHostValue(7, 0.5);
    mLoad.KeepHostValue(5, 0.75);
    mSite.RunPosted();
    // The history is kept out of the load and back on before the host's values, which are edits.
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"set up", "history off", "load Mine", "history on",
                                                           "host 5=0.25", "host 7=0.5", "host 5=0.75", "remember"}));
    EXPECT_FALSE(mLoad.IsWaiting());
    EXPECT_FALSE(mLoad.FindQueuedPreset([] { return true; }).has_value());
    mLoad.KeepHostValue(9, 1.0);
    mLoad.RunInitializeTail();
    EXPECT_TRUE(mSite.TakeCalls().empty());
}

// Initialize's end on the message thread runs there at once; off it, while the message thread is one of
// ours, initialize waits for it: in neither is anything kept, since the opening sound is in force before
// the host's next call. Without an opening preset the end is posted, but nothing waits for it.
TEST_F(OpeningLoadTest, OnlyAPostedOpeningLoadKeepsTheHostsValues)
{
    struct Case
    {
        const char* what;
        bool onMessageThread;
        bool hostRunLoop;
        bool openingPreset;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"on the message thread", true, true, true, {"set up", "history off", "load Mine", "history on", "remember"}},
        {"waited for",
         false,
         false,
         true,
         {"wait for the message thread", "set up", "history off", "load Mine", "history on", "remember"}},
        {"posted without an opening preset", false, true, false, {"post", "set up", "remember"}},
    };
    ChooseMine();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mOnMessageThread = c.onMessageThread;
        mSite.mHostRunLoop = c.hostRunLoop;
        mLoad.FinishInitialize(c.openingPreset);
        EXPECT_FALSE(mLoad.IsWaiting());
        mLoad.KeepHostValue(3, 0.5);
        mSite.RunPosted();
        EXPECT_EQ(mSite.TakeCalls(), c.calls);
    }
}

TEST_F(OpeningLoadTest, ThePostedEndRunsOnceByWhicheverComesFirst)
{
    struct Case
    {
        const char* what;
        std::function<void(OpeningLoad&, RecordingOpeningSite&)> first;
        std::function<void(OpeningLoad&, RecordingOpeningSite&)> second;
    };
    const auto posted = [](OpeningLoad&, RecordingOpeningSite& site) { site.RunPosted(); };
    // As a state saved on the message thread runs it.
    const auto bySavedState = [](OpeningLoad& load, RecordingOpeningSite&) { load.RunInitializeTail(); };
    const std::vector<Case> cases = {
        {"the posted call first", posted, bySavedState},
        {"a saved state first", bySavedState, posted},
    };
    ChooseMine();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mLoad.FinishInitialize(true);
        mLoad.KeepHostValue(4, 0.125);
        mSite.TakeCalls();
        c.first(mLoad, mSite);
        EXPECT_EQ(mSite.TakeCalls(),
                  (std::vector<std::string>{"set up", "history off", "load Mine", "history on", "host 4=0.125",
                                            "remember"}));
        c.second(mLoad, mSite);
        EXPECT_TRUE(mSite.TakeCalls().empty());
    }
}

// Terminate drops the queue the end was posted to: the end never runs, and nothing is kept any more.
TEST_F(OpeningLoadTest, AnAbandonedEndNeverRunsAndKeepsNothing)
{
    ChooseMine();
    mLoad.FinishInitialize(true);
    mLoad.KeepHostValue(4, 0.125);
    mLoad.Abandon();
    EXPECT_FALSE(mLoad.IsWaiting());
    mLoad.RunInitializeTail();
    mSite.RunPosted();
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{"post"});
}

// Run on the message thread, a failing end is logged, and the host's values are no longer kept: the
// host's next values are not held back for a load that will not come. On the message thread the
// caller hears of the failure itself.
TEST_F(OpeningLoadTest, AFailedEndIsLoggedAndStopsKeepingValues)
{
    ChooseMine();
    mSite.mSetUpFails = true;
    mLoad.FinishInitialize(true);
    mLoad.KeepHostValue(4, 0.125);
    EXPECT_NO_THROW(mSite.RunPosted());
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"post", "set up"}));
    EXPECT_TRUE(Logged("The end of initialize failed on the message thread: no set-up"));
    EXPECT_FALSE(mLoad.IsWaiting());

    mSite.mOnMessageThread = true;
    EXPECT_THROW(mLoad.FinishInitialize(true), std::runtime_error);
}

// A state the host gave brings the first sound itself: no preset is loaded over it, and the values the
// host set while waiting are not set again; nor is anything loaded without a preset manager.
TEST_F(OpeningLoadTest, NoOpeningPresetIsLoadedOverAStateOrWithoutAPresetManager)
{
    ChooseMine();
    for (const bool stateReceived : {true, false})
    {
        SCOPED_TRACE(stateReceived ? "a state received" : "no preset manager");
        // A load of its own: the way given to a state is never taken back.
        OpeningLoad load(mSite);
        ASSERT_TRUE(load.ReadDefaultPreset({}));
        if (stateReceived)
            load.GiveWayToHostState();
        mSite.mHasPresetManager = stateReceived;
        load.FinishInitialize(true);
        load.KeepHostValue(4, 0.125);
        mSite.RunPosted();
        EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"post", "set up", "remember"}));
        EXPECT_FALSE(load.IsWaiting());
    }
}

TEST_F(OpeningLoadTest, AMissingOpeningPresetFallsBackToTheStartingVoiceAndSaysSo)
{
    WritePreset(StartingVoiceFile(), "Starting voice");
    WritePreset(InstalledStartingVoiceFile(), "Starting voice");
    struct Case
    {
        const char* what;
        std::string chosen;
        const char* said; // null: nothing to say
    };
    const std::vector<Case> cases = {
        {"a chosen file that is gone", (mFolder.Path() / "user" / "Gone").string(), "is passed over"},
        {"nothing chosen", "", nullptr},
        {"the starting voice chosen", StartingVoiceFile().string(), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mLog.lines.clear();
        mSite.mChosen = c.chosen;
        ASSERT_TRUE(mLoad.ReadDefaultPreset(""));
        EXPECT_EQ(mLoad.GetPreset().mId.mName, "Starting voice");
        if (c.said != nullptr)
        {
            EXPECT_TRUE(Logged(std::string("The opening preset ") + c.chosen + " " + c.said));
        }
        // Listed under the copy the browser shows, so that its list marks the opening sound.
        mSite.mOnMessageThread = true;
        mLoad.FinishInitialize(true);
        EXPECT_EQ(mSite.TakeCalls(),
                  (std::vector<std::string>{"set up", "history off",
                                            "load Starting voice listed " + InstalledStartingVoiceFile().string(),
                                            "history on", "remember"}));
    }
}

// A chosen preset that reads but does not load is passed over for the starting voice too, and said
// so; the starting voice itself has no stand-in: its failure is said.
TEST_F(OpeningLoadTest, APresetThatDoesNotLoadIsPassedOverForTheStartingVoice)
{
    WritePreset(StartingVoiceFile(), "Starting voice");
    ChooseMine();
    mSite.mRefused = {"Mine"};
    mSite.mOnMessageThread = true;
    mLoad.FinishInitialize(true);
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"set up", "history off", "load Mine",
                                                           "load Starting voice", "history on", "remember"}));
    EXPECT_TRUE(Logged("The opening preset could not be applied: Mine; the instance opens with the starting voice"));

    mLog.lines.clear();
    mSite.mRefused = {"Starting voice"};
    mSite.mChosen.clear();
    ASSERT_TRUE(mLoad.ReadDefaultPreset(""));
    mLoad.FinishInitialize(true);
    EXPECT_EQ(mSite.TakeCalls(),
              (std::vector<std::string>{"set up", "history off", "load Starting voice", "history on", "remember"}));
    EXPECT_TRUE(Logged("The default preset could not be applied: Starting voice"));
}

// Initialize reads the opening preset only when the host gave no state: a state brings the first
// sound itself, and the preset read before stays untouched.
TEST_F(OpeningLoadTest, InitializeReadsTheOpeningPresetOnlyWithoutAState)
{
    const fs::path mine = mFolder.Path() / "user" / "Mine";
    WritePreset(mine, "Mine");
    mSite.mChosen = mine.string();
    struct Case
    {
        const char* what;
        bool stateReceived;
        bool read;
        const char* preset;
    };
    for (const Case& c : {Case{"a state received", true, false, ""}, Case{"no state", false, true, "Mine"}})
    {
        SCOPED_TRACE(c.what);
        // A load of its own: the way given to a state is never taken back.
        OpeningLoad load(mSite);
        if (c.stateReceived)
            load.GiveWayToHostState();
        EXPECT_EQ(load.ReadOpeningPreset(), c.read);
        EXPECT_EQ(load.GetPreset().mId.mName, c.preset);
    }
}

// A named bank's default (the mono or stereo insert's) has no stand-in: when it does not read, nothing
// is read and the preset read before stays.
TEST_F(OpeningLoadTest, ANamedBanksMissingDefaultHasNoStandIn)
{
    WritePreset(StartingVoiceFile(), "Starting voice");
    ChooseMine();
    mSite.mChosenOfBank = (mFolder.Path() / "user" / "Gone").string();
    EXPECT_FALSE(mLoad.ReadDefaultPreset("Stereo"));
    EXPECT_EQ(mLoad.GetPreset().mId.mName, "Mine");
    mLoad.ForgetPreset();
    EXPECT_EQ(mLoad.GetPreset().mId.mName, "");
}

// The set-up before the opening sound: every part slot switched active by the instrument it holds,
// in order; the MIDI output switched off for the one host that must get none, and only when the
// process-data manager is there; the accessibility switch settled with the machine's file, whose
// value wins once it holds one, and a missing file written with the instance's value.
TEST_F(OpeningLoadTest, TheSetUpSwitchesTheSlotsTheMidiOutputForOneHostAndSettlesTheAccessibilitySwitch)
{
    struct Case
    {
        const char* what;
        std::int32_t hostApplication;
        bool processData;
        std::optional<bool> accessibility;
        std::optional<bool> file; // the machine's file before; none: missing
        std::vector<std::string> steps;
        std::optional<std::string> fileAfter;
    };
    const std::vector<Case> cases = {
        {"no accessibility parameter", 0, true, std::nullopt, std::nullopt, {}, std::nullopt},
        {"a missing file takes the instance's value", 0, true, true, std::nullopt, {"accessibility on"}, "1"},
        {"the file's on wins", 0, true, false, true, {"accessibility on"}, "1"},
        {"the file's off wins", 0, true, true, false, {"accessibility off"}, "0"},
        {"the host that gets no MIDI", kHostDigitalPerformer, true, std::nullopt, std::nullopt, {"midi out off"},
         std::nullopt},
        {"that host without process data", kHostDigitalPerformer, false, std::nullopt, std::nullopt, {}, std::nullopt},
    };
    mSite.mSlotInstruments = {4, 0, 9};
    mSite.mOnMessageThread = true;
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path file = mFolder.Path() / ("machine" + std::to_string(index++)) / "Norvane" / "Accessibility";
        fs::create_directories(file.parent_path().parent_path());
        if (c.file)
            AccessibilityStateFile(file.string()).Write(*c.file);
        mSite.mAccessibilityPath = file.string();
        mSite.mHostApplication = c.hostApplication;
        mSite.mHasProcessData = c.processData;
        mSite.mAccessibility = c.accessibility;
        mSite.mSetUpSteps.clear();

        mLoad.FinishInitialize(false);
        std::vector<std::string> steps{"slot 1=4", "slot 2=0", "slot 3=9"};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(mSite.mSetUpSteps, steps);
        EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"set up", "remember"}));
        if (c.fileAfter)
        {
            std::ifstream in(file);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text, *c.fileAfter);
        }
        else
            EXPECT_FALSE(fs::exists(file));
    }
}

// A posted end switches by the host kind initialize found, even when the process's host kind reads
// otherwise by the time the message thread runs it.
TEST_F(OpeningLoadTest, APostedEndSwitchesTheMidiOutputByTheHostKindFoundAtInitialize)
{
    struct Case
    {
        const char* what;
        std::int32_t atInitialize;
        std::int32_t later;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        {"the host that gets no MIDI, read otherwise later", kHostDigitalPerformer, 0, {"midi out off"}},
        {"another host, read as that one later", 0, kHostDigitalPerformer, {}},
    };
    mSite.mHostRunLoop = true;
    mSite.mHasProcessData = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mSetUpSteps.clear();
        mSite.mHostApplication = c.atInitialize;
        mLoad.FinishInitialize(false);
        mSite.mHostApplication = c.later;
        mSite.RunPosted();
        std::vector<std::string> steps = mSite.mSetUpSteps;
        steps.erase(std::remove_if(steps.begin(), steps.end(), [](const std::string& step) { return step.rfind("slot ", 0) == 0; }),
                    steps.end());
        EXPECT_EQ(steps, c.steps);
    }
}

} // namespace OpeningLoadTesting
