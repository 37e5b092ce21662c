// A preset load's steps on their own, over real preset files: the order in which they reach the
// parts below the loader, loads refused before anything is applied, and loads run on the real
// applier and lane with no preset manager.

#include "PresetControllerSupport.h"

#include "Preset/IPresetApplier.h"
#include "Preset/IPresetLoadLane.h"
#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/InstrumentTable.h"
#include "Preset/MessageThreadCalls.h"
#include "Preset/PresetApplier.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetLoadLane.h"
#include "Preset/PresetLoadSteps.h"

#include "LogTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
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
using Norvane::WrapperLib::MessageThreadCalls;
using Norvane::WrapperLib::PresetApplyState;
using Norvane::WrapperLib::PresetLoadRequest;
using Norvane::WrapperLib::PresetLoadResult;
using Norvane::WrapperLib::PresetLoadSteps;
using Norvane::WrapperLib::PresetLoadStepsOptions;
using PresetToLoadInfo = Norvane::JuceNorvaneLib::PresetLoader::PresetToLoadInfo;

// The plug-in as the steps see it: each call written down in its order.
struct StepLog : IPresetApplier, IPresetLoadLane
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
    void BeginApply(int, const PresetApplyState& state) override
    {
        mCalls.push_back(state.mStaged ? "apply staged" : "apply live");
    }
    bool WriteValues(const PresetData& preset, const PresetToLoadInfo& info) override
    {
        mCalls.push_back("values " + preset.mId.mName + " to " + std::to_string(info.mSlot));
        mSuperseded = mSuperseded || mSupersededByWrite;
        return mApplies;
    }
    void ExchangeEngines(const PresetData&, const PresetLoadRequest&) override { mCalls.push_back("engines"); }
    void CompleteApply(const PresetData& preset, const PresetToLoadInfo&, const PresetApplyState&) override
    {
        Note("complete " + preset.mId.mName);
    }
    void AbandonApply(const PresetData&, int, const PresetApplyState& state) override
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
    PresetLoadSteps mSteps{mLog, mLog, mMessageThread};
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

// A preset its caller read and prepared (a restored state, the opening preset) takes the apply step
// alone: live at once, with no read, lane, listeners or record; once the instrument is ending
// nothing is written and the load is given up without counting as the instrument's refusal.
TEST_F(PresetLoadStepsTest, APresetInHandIsAppliedLiveAloneAndGivenUpOnceTheInstrumentEnds)
{
    PresetData preset;
    preset.mId.mName = "Restored";
    preset.mId.mBank = "Bank";
    preset.mId.mInstrument = 2;
    struct Case
    {
        const char* what;
        bool applies;
        bool aborted;
        bool loaded;
        Calls calls;
    };
    const std::vector<Case> cases = {
        {"applied", true, false, true, {"apply live", "values Restored to 0", "complete Restored"}},
        {"refused by the instrument", false, false, false, {"apply live", "values Restored to 0", "abandon refused"}},
        {"the instrument ending", true, true, false, {"apply live", "abandon"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        MessageThreadCalls messageThread;
        if (test.aborted)
            messageThread.Abort();
        PresetLoadSteps steps{mLog, mLog, messageThread};
        mLog.mCalls.clear();
        mLog.mApplies = test.applies;
        EXPECT_EQ(steps.ApplyInHand(preset, PresetToLoadInfo{}), test.loaded);
        EXPECT_EQ(mLog.mCalls, test.calls);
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

// The values of a record written through the controller by their names, as the plug-in's bridge
// writes them: what a load needs of a bridge and no more (PresetParamWrapperTest runs the plug-in's
// own on the applier). The widget library's bridge is made for a manager: this one is handed an
// empty one and never reads it.
class NameBridge final : public Norvane::JuceNorvaneLib::IPresetParamWrapper
{
public:
    NameBridge(ValueStoreController& controller, Norvane::JuceNorvaneLib::IPresetManager& unread)
        : IPresetParamWrapper(unread), mController(controller)
    {
    }

    void SetStateRestoreMode() override {}
    void SetPresetLoadMode() override {}
    void SetUndoMode() override {}
    void PrepareSave() override {}
    void SetPartTransferMode() override {}
    void PrepareApply(int) override {}
    void FillPresetData(PresetData&, int, int) override {}
    void AdaptParamBeforeApply(PresetData&, std::uint32_t, int) override {}
    int ApplySlotData(PresetData&, int, int) override { return 0; }
    void ApplyParam(const PresetData&, std::uint32_t, int) override {}
    void StoreParam(PresetData&, std::uint32_t, int) override {}
    std::string GetParamName(std::uint32_t) override { return {}; }
    std::string GetParamShortName(std::uint32_t) override { return {}; }
    int GetParamPart(std::uint32_t) override { return 0; }
    std::vector<std::uint32_t> GetParamIds(int, int) override { return {}; }
    bool ApplyPreset(const PresetData& preset, int slot, int) override
    {
        bool applied = true;
        for (const auto& [name, value] : preset.mParamValues)
            if (const std::optional<ParamId> id = mController.FindParamId(static_cast<std::uint32_t>(slot), name))
                applied = mController.TryApplyValueToParam(0, *id, ParamValue(value)) && applied;
        return applied;
    }
    std::string GetInstrumentVersion(std::int32_t) override { return {}; }

private:
    ValueStoreController& mController;
};

// A load run by the steps on the parts below the loader alone: the applier over a controller and a
// bridge, the lane and the message thread's calls. What the keeper of the current preset hears is
// what it subscribed to.
// The test instrument, registered before the controller reads its descriptors and gone after it.
struct LowerPartsInstrument
{
    LowerPartsInstrument() { RegisterTestInstrument(); }
    ~LowerPartsInstrument() { CSingleton<InstrumentParamDescArray>::DestroyInstance(); }
    LowerPartsInstrument(const LowerPartsInstrument&) = delete;
    LowerPartsInstrument& operator=(const LowerPartsInstrument&) = delete;
};

class PresetLoadOnLowerPartsTest : public ::testing::Test
{
protected:
    PresetLoadOnLowerPartsTest()
    {
        mApplier.AttachBridges(mBridge, mBridge);
        Norvane::WrapperLib::PresetLoadEvents events;
        events.mPartEdited = [this](unsigned slot) { mHeard.push_back("part edited " + std::to_string(slot)); };
        events.mMadeCurrent = [this](const PresetData& preset, const std::string&, int slot) {
            mHeard.push_back("current " + preset.mId.mName + " on " + std::to_string(slot));
        };
        events.mLoaded = [this](bool edited) { mHeard.push_back(edited ? "loaded, edited" : "loaded"); };
        events.mLoadingEnded = [this] { mHeard.push_back("loading ended"); };
        mApplier.SetEvents(std::move(events));
    }

    LowerPartsInstrument mInstrument;
    std::vector<std::string> mHeard;
    TempFolder mFolder;
    ValueStoreController mController;
    Norvane::JuceNorvaneLib::IPresetManager mUnreadManager{nullptr};
    NameBridge mBridge{mController, mUnreadManager};
    std::unique_ptr<Norvane::JuceNorvaneLib::PresetBrowserController> mBrowser;
    Norvane::WrapperLib::PresetApplier mApplier{&mController, mBrowser};
    Norvane::WrapperLib::PresetLoadLane mLane;
    MessageThreadCalls mMessageThread;
    PresetLoadSteps mSteps{mApplier, mLane, mMessageThread};
};

TEST_F(PresetLoadOnLowerPartsTest, ASynchronousLoadOfAFileReachesTheControllerAndTellsTheKeeperOnce)
{
    PresetData written;
    written.mId.mName = "Warm";
    written.mId.mBank = "Bank";
    written.mId.mInstrument = 2;
    written.mParamValues["Cutoff"] = 0.25f;
    const std::string path = (mFolder.Path() / "Warm").string();
    ASSERT_TRUE(PresetData::WritePresetFile(path, written));

    struct Case
    {
        const char* what;
        bool notify;
        float cutoff;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"a load", false, 0.25f, {"current Warm on 0", "loaded", "loading ended"}},
        // The listeners hear of it twice, the second time with the current preset edited.
        {"a load that tells the listeners", true, 0.25f,
         {"current Warm on 0", "loaded", "loading ended", "loaded, edited"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        mHeard.clear();
        mController.SetLive(kCutoff, 0.5f);
        const int begins = mController.mBegins;
        const int ends = mController.mEnds;
        PresetLoadRequest request;
        request.mPath = path;
        request.mInstrumentId = 2;
        request.mNotifyListeners = test.notify;
        const PresetLoadResult result = mSteps.Run(request, {.mSynchronous = true});
        EXPECT_TRUE(result.mOutcome.mLoaded) << result.mOutcome.mReason;
        EXPECT_EQ(mController.LiveValue(kCutoff), std::optional<ParamValue>(ParamValue(test.cutoff)));
        EXPECT_EQ(mHeard, test.heard);
        // The preset change opened around the apply is closed again, and the loading flag is off.
        EXPECT_EQ(mController.mBegins - begins, 1);
        EXPECT_EQ(mController.mEnds - ends, 1);
        EXPECT_FALSE(mController.GetPresetLoadingFlag());
    }
}

// A part emptied from the current preset the request carries: the edit is told once, then the
// result becomes current on the part.
TEST_F(PresetLoadOnLowerPartsTest, APartEmptiedIsToldOnceAndBecomesCurrentOnItsPart)
{
    PresetData current;
    current.mId.mName = "Layered";
    current.mId.mBank = "Bank";
    current.mId.mInstrument = 2;
    PresetLoadRequest request;
    request.mSlot = 1;
    request.mInstrumentId = 2;
    request.mCurrentPresetAtRequest = std::make_shared<const PresetData>(current);
    const PresetLoadResult result = mSteps.Run(request, {.mSynchronous = true});
    EXPECT_TRUE(result.mOutcome.mLoaded) << result.mOutcome.mReason;
    EXPECT_EQ(mHeard, (std::vector<std::string>{"part edited 1", "current Layered on 1", "loaded", "loading ended"}));
}

} // namespace
