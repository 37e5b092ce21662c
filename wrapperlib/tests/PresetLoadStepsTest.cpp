// A preset load's steps on their own, over real preset files: the order in which they reach the
// plug-in, and loads refused before anything is applied.

#include "PresetControllerSupport.h"

#include "Preset/IPresetApplier.h"
#include "Preset/IPresetLoadLane.h"
#include "Preset/IPresetLoadSite.h"
#include "Preset/InstrumentTable.h"
#include "Preset/MessageThreadCalls.h"
#include "Preset/PresetLoadSteps.h"

#include "LogTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace PresetTestSupport;
using namespace TestSupport;
using Norvane::JuceNorvaneLib::GetInstrumentName;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::WrapperLib::IPresetApplier;
using Norvane::WrapperLib::IPresetLoadLane;
using Norvane::WrapperLib::IPresetLoadSite;
using Norvane::WrapperLib::MessageThreadCalls;
using Norvane::WrapperLib::PresetApplyState;
using Norvane::WrapperLib::PresetLoadRequest;
using Norvane::WrapperLib::PresetLoadResult;
using Norvane::WrapperLib::PresetLoadSteps;
using Norvane::WrapperLib::PresetLoadStepsOptions;

// The plug-in as the steps see it: each call written down in its order.
struct StepLog : IPresetLoadSite, IPresetApplier, IPresetLoadLane
{
    std::vector<std::string> mCalls;
    PresetData mCurrent;
    bool mPreview = false;
    bool mApplies = true;
    bool mDroppedByRestore = false;
    // Whether a newer load takes the place of this one: from the start, or once its values are written.
    bool mSuperseded = false;
    bool mSupersededByWrite = false;
    bool mSecondStepStaysMine = true;
    // Calls made on the message thread say so.
    bool mTagMessageThread = false;

    void Note(const std::string& call)
    {
        const juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        const bool onMessageThread = messageManager != nullptr && messageManager->isThisTheMessageThread();
        mCalls.push_back(call + (mTagMessageThread && onMessageThread ? " (message thread)" : ""));
    }

    void PrepareLoadUndo(unsigned slot) override { mCalls.push_back("undo " + std::to_string(slot)); }
    void CheckSignatureOf(const PresetData& preset) override { mCalls.push_back("signature " + preset.mId.mName); }
    void TellPartEdited(unsigned slot) override { Note("part edited " + std::to_string(slot)); }
    bool IsPreviewMode() override { return mPreview; }
    void BeginApply(const PresetLoadRequest&, const PresetApplyState& state) override
    {
        mCalls.push_back(state.mStaged ? "apply staged" : "apply live");
    }
    bool WriteValues(const PresetData& preset, const PresetLoadRequest& request) override
    {
        mCalls.push_back("values " + preset.mId.mName + " to " + std::to_string(request.mSlot));
        mSuperseded = mSuperseded || mSupersededByWrite;
        return mApplies;
    }
    void ExchangeEngines(const PresetData&, const PresetLoadRequest&) override { mCalls.push_back("engines"); }
    void CompleteApply(const PresetData& preset, const PresetLoadRequest&, const PresetApplyState&) override
    {
        Note("complete " + preset.mId.mName);
    }
    void AbandonApply(const PresetData&, const PresetLoadRequest&, const PresetApplyState& state) override
    {
        Note(std::string("abandon") + (state.mRefused ? " refused" : "") +
             (state.mEnginesExchanged ? " after engines" : ""));
    }
    void TellListenersLoaded() override { mCalls.push_back("listeners"); }
    void RecordOpened(const std::string& path) override
    {
        mCalls.push_back("opened " + std::filesystem::path(path).filename().string());
    }
    void RecordLoaded(const PresetData& preset) override { mCalls.push_back("loaded " + preset.mId.mName); }

    void BeginLoad(const PresetLoadRequest&) override { mCalls.push_back("begin"); }
    void BeforeRead() override { mCalls.push_back("read"); }
    bool WasDroppedByStateRestore() const override { return mDroppedByRestore; }
    bool IsSuperseded() const override { return mSuperseded; }
    void MarkSecondStepPending() override { mCalls.push_back("second step pending"); }
    bool TakeSecondStep() override
    {
        Note("second step");
        return mSecondStepStaysMine;
    }
    void EndApply() override { mCalls.push_back("end"); }
};

class PresetLoadStepsTest : public ::testing::Test
{
protected:
    PresetLoadStepsTest() { RegisterTestInstrument(); }
    ~PresetLoadStepsTest() override { CSingleton<InstrumentParamDescArray>::DestroyInstance(); }

    std::string Write(const std::string& name, const std::function<void(PresetData&)>& edit = {})
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = "Bank";
        preset.mId.mInstrument = 2;
        preset.mParamValues["Cutoff"] = 0.25f;
        if (edit)
            edit(preset);
        const std::string path = (mFolder.Path() / name).string();
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    PresetLoadResult Run(const std::string& path, PresetLoadStepsOptions options, int slot = 0)
    {
        PresetLoadRequest request;
        request.mPath = path;
        request.mSlot = slot;
        request.mInstrumentId = 2;
        request.mNotifyListeners = true;
        // As the manager asks: a part request carries the current preset of the thread that owns it.
        if (slot >= 1)
            request.mCurrentPresetAtRequest = std::make_shared<const PresetData>(mLog.mCurrent);
        return mSteps.Run(request, options);
    }

    using Calls = std::vector<std::string>;

    LogRecorder mLines;
    ScopedLogging mLogging{{{"preset", CLog::Debug}}, &mLines};
    TempFolder mFolder;
    StepLog mLog;
    // Without a message loop the message thread's calls run at once, in their place in the order.
    MessageThreadCalls mMessageThread;
    PresetLoadSteps mSteps{mLog, mLog, mLog, mMessageThread};
};

TEST_F(PresetLoadStepsTest, ALoadReadsChecksPreparesAppliesNotifiesAndRecordsInThatOrder)
{
    const std::string path = Write("Opened");
    struct Case
    {
        const char* what;
        PresetLoadStepsOptions options;
        int slot;
        Calls calls;
    };
    const std::vector<Case> cases = {
        // Live at once: no engines handed over, no second step.
        {"a synchronous whole load", {.mSynchronous = true}, 0,
         {"begin", "undo 0", "read", "signature Opened", "apply live", "values Opened to 0", "complete Opened", "end",
          "listeners", "opened Opened", "loaded Opened"}},
        {"a worker's whole load", {}, 0,
         {"begin", "read", "signature Opened", "apply staged", "second step pending", "values Opened to 0", "engines",
          "second step", "complete Opened", "end", "opened Opened"}},
        // A part's load tells the edit with its second step, before its values go live, and leaves
        // no opening in the database.
        {"a worker's part load", {}, 2,
         {"begin", "read", "signature Opened", "apply staged", "second step pending", "values Opened to 2", "engines",
          "part edited 2", "second step", "complete Opened", "end"}},
        {"a synchronous part load", {.mSynchronous = true}, 2,
         {"begin", "undo 2", "read", "signature Opened", "part edited 2", "apply live", "values Opened to 2",
          "complete Opened", "end", "listeners", "loaded Opened"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        mLog.mCalls.clear();
        const PresetLoadResult result = Run(path, test.options, test.slot);
        EXPECT_EQ(result.mStatus, PresetLoadSteps::kPrepared);
        EXPECT_TRUE(result.mOutcome.mLoaded);
        EXPECT_EQ(mLog.mCalls, test.calls);
    }
}

// A worker's load hands the part's notice and its second step to the message thread together, in
// one wait; everything else stays on the worker.
TEST_F(PresetLoadStepsTest, AWorkersLoadHandsThePartNoticeAndTheSecondStepToTheMessageThread)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const std::string path = Write("Opened");
    mLog.mTagMessageThread = true;
    std::atomic<bool> done{false};
    PresetLoadResult result;
    std::thread worker([&] {
        result = Run(path, {}, 2);
        done = true;
        mMessageThread.Wake();
    });
    // Served here, the message thread, until the worker's load is over.
    mMessageThread.RunUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(result.mOutcome.mLoaded);
    EXPECT_EQ(mLog.mCalls, (Calls{"begin", "read", "signature Opened", "apply staged", "second step pending",
                                  "values Opened to 2", "engines", "part edited 2 (message thread)",
                                  "second step (message thread)", "complete Opened (message thread)", "end"}));
}

TEST_F(PresetLoadStepsTest, APreviewedLoadOrAPartEmptiedWithoutAFileLeavesNoOpening)
{
    mLog.mPreview = true;
    EXPECT_TRUE(Run(Write("Previewed"), {}).mOutcome.mLoaded);
    EXPECT_EQ(mLog.mCalls, (Calls{"begin", "read", "signature Previewed", "apply staged", "second step pending",
                                  "values Previewed to 0", "engines", "second step", "complete Previewed", "end"}));

    mLog.mCalls.clear();
    mLog.mCurrent.mId.mName = "Multi";
    mLog.mCurrent.mId.mBank = "Bank";
    const PresetLoadResult emptied = Run("", {}, 1);
    EXPECT_TRUE(emptied.mOutcome.mLoaded);
    EXPECT_EQ(mLog.mCalls, (Calls{"begin", "apply staged", "second step pending", "values Multi to 1",
                                  "engines", "part edited 1", "second step", "complete Multi", "end"}));
}

// The part was taken out of the current preset even when the result cannot be applied: the edit is
// told once, on the message thread for a worker's load, and nothing else is applied.
TEST_F(PresetLoadStepsTest, APartEmptiedThatCannotBeAppliedIsStillToldOnce)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    mLog.mTagMessageThread = true;
    mLog.mCurrent.mId.mName = "Multi";
    std::atomic<bool> done{false};
    PresetLoadResult result;
    std::thread worker([&] {
        result = Run("", {}, 1);
        done = true;
        mMessageThread.Wake();
    });
    mMessageThread.RunUntil([&] { return done.load(); });
    worker.join();
    EXPECT_FALSE(result.mOutcome.mLoaded);
    EXPECT_EQ(result.mOutcome.mReason, "the instrument could not apply its values");
    EXPECT_EQ(mLog.mCalls, (Calls{"begin", "part edited 1 (message thread)", "end"}));
}

// Only the thread that owns the current preset may copy it: a part request that came without its
// copy empties nothing and says why.
TEST_F(PresetLoadStepsTest, APartRequestWithoutTheCurrentPresetIsRefused)
{
    PresetLoadRequest request;
    request.mSlot = 1;
    request.mInstrumentId = 2;
    const PresetLoadResult result = mSteps.Run(request, {});
    EXPECT_EQ(result.mStatus, PresetLoadSteps::kNotLoadable);
    EXPECT_FALSE(result.mOutcome.mLoaded);
    EXPECT_EQ(result.mOutcome.mReason, "the current preset did not come with the request");
    EXPECT_EQ(mLog.mCalls, (Calls{"begin", "end"}));
}

TEST_F(PresetLoadStepsTest, ARefusedLoadSaysWhyAndAppliesNothing)
{
    const std::string damaged = (mFolder.Path() / "Damaged").string();
    std::ofstream(damaged) << "no preset in here";
    struct Case
    {
        const char* what;
        std::string path;
        std::set<std::uint32_t> forbidden;
        int status;
        std::string reason;
        Calls calls;
    };
    const std::vector<Case> cases = {
        {"a missing file", (mFolder.Path() / "Missing").string(), {}, PresetLoadSteps::kFileMissing,
         "the file does not exist", {"begin", "undo 0"}},
        {"a file that is no preset", damaged, {}, PresetLoadSteps::kNotLoadable, "", {"begin", "undo 0", "read"}},
        {"a forbidden instrument", Write("Forbidden"), {2}, PresetLoadSteps::kNotLoadable,
         "it holds a preset of " + GetInstrumentName(2, false) + ", which this instrument does not load",
         {"begin", "undo 0", "read"}},
        {"a newer instrument version", Write("Newer", [](PresetData& p) { p.mId.mInstrumentVersion = "10.2"; }), {},
         PresetLoadSteps::kNotLoadable, "it was saved by version 10.2 of its instrument, newer than this one",
         {"begin", "undo 0", "read"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        mLog.mCalls.clear();
        mSteps.SetForbiddenInstruments(test.forbidden);
        const PresetLoadResult result = Run(test.path, {.mSynchronous = true});
        EXPECT_EQ(result.mStatus, test.status);
        EXPECT_FALSE(result.mOutcome.mLoaded);
        if (test.reason.empty())
            EXPECT_FALSE(result.mOutcome.mReason.empty());
        else
            EXPECT_EQ(result.mOutcome.mReason, test.reason);
        Calls expected = test.calls;
        expected.push_back("end");
        EXPECT_EQ(mLog.mCalls, expected);
    }
}

// The browser's record of an opening follows the apply: a load the instrument refused, or one a
// newer load or a restored state took the place of, was never opened. Whatever stops it, the load
// ends through its second step, which gives it up and leaves the previous preset in force.
TEST_F(PresetLoadStepsTest, ALoadNotAppliedIsNotRecordedAsOpened)
{
    const std::string path = Write("Refused");
    const std::string refused = "the instrument could not apply its values";
    const std::string gaveWay = "another load or a restored state took its place";
    struct Case
    {
        const char* what;
        std::function<void(StepLog&)> arrange;
        PresetLoadStepsOptions options;
        std::string reason;
        Calls calls;
    };
    const std::vector<Case> cases = {
        {"a synchronous load the instrument refuses", [](StepLog& log) { log.mApplies = false; },
         {.mSynchronous = true}, refused,
         {"begin", "undo 0", "read", "signature Refused", "apply live", "values Refused to 0", "abandon refused",
          "end"}},
        {"a worker's load the instrument refuses", [](StepLog& log) { log.mApplies = false; }, {}, refused,
         {"begin", "read", "signature Refused", "apply staged", "second step pending", "values Refused to 0",
          "second step", "abandon refused", "end"}},
        {"a worker's load a newer one replaced before its values", [](StepLog& log) { log.mSuperseded = true; }, {},
         gaveWay, {"begin", "read", "signature Refused", "apply staged", "second step pending", "second step", "abandon", "end"}},
        {"a worker's load a newer one replaced while its values were written",
         [](StepLog& log) { log.mSupersededByWrite = true; }, {}, gaveWay,
         {"begin", "read", "signature Refused", "apply staged", "second step pending", "values Refused to 0",
          "second step", "abandon", "end"}},
        // Its new engines already play its values: they are given the live ones back.
        {"a worker's load a state restored before its second step",
         [](StepLog& log) { log.mSecondStepStaysMine = false; }, {}, gaveWay,
         {"begin", "read", "signature Refused", "apply staged", "second step pending", "values Refused to 0",
          "engines", "second step", "abandon after engines", "end"}},
        {"a worker's load a state restore dropped before its apply", [](StepLog& log) { log.mDroppedByRestore = true; },
         {}, gaveWay, {"begin", "read", "signature Refused", "end"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        mLog = StepLog();
        test.arrange(mLog);
        const PresetLoadResult result = Run(path, test.options);
        EXPECT_EQ(result.mStatus, PresetLoadSteps::kNotLoadable);
        EXPECT_FALSE(result.mOutcome.mLoaded);
        EXPECT_EQ(result.mOutcome.mReason, test.reason);
        EXPECT_EQ(mLog.mCalls, test.calls);
    }
}

} // namespace
