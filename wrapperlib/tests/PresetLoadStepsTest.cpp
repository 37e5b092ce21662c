// A preset load's steps on their own, over real preset files: the order in which they reach the
// plug-in, and loads refused before anything is applied.

#include "PresetControllerSupport.h"

#include "Preset/IPresetLoadLane.h"
#include "Preset/IPresetLoadSite.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetLoadSteps.h"

#include "LogTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace PresetTestSupport;
using namespace TestSupport;
using Norvane::JuceNorvaneLib::GetInstrumentName;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::WrapperLib::IPresetLoadLane;
using Norvane::WrapperLib::IPresetLoadSite;
using Norvane::WrapperLib::PresetLoadRequest;
using Norvane::WrapperLib::PresetLoadResult;
using Norvane::WrapperLib::PresetLoadSteps;
using Norvane::WrapperLib::PresetLoadStepsOptions;

// The plug-in as the steps see it: each call written down in its order.
struct StepLog : IPresetLoadSite, IPresetLoadLane
{
    std::vector<std::string> mCalls;
    PresetData mCurrent;
    bool mPreview = false;
    bool mApplies = true;
    bool mDroppedByRestore = false;

    void PrepareLoadUndo(unsigned slot) override { mCalls.push_back("undo " + std::to_string(slot)); }
    PresetData CopyCurrentPreset() override
    {
        mCalls.push_back("current");
        return mCurrent;
    }
    void CheckSignatureOf(const PresetData& preset) override { mCalls.push_back("signature " + preset.mId.mName); }
    void TellPartEdited(unsigned slot) override { mCalls.push_back("part edited " + std::to_string(slot)); }
    bool IsPreviewMode() override { return mPreview; }
    bool ApplyPreset(const PresetData& preset, const PresetLoadRequest& request) override
    {
        mCalls.push_back("apply " + preset.mId.mName + " to " + std::to_string(request.mSlot));
        return mApplies;
    }
    void TellListenersLoaded() override { mCalls.push_back("listeners"); }
    void RecordOpened(const std::string& path) override
    {
        mCalls.push_back("opened " + std::filesystem::path(path).filename().string());
    }
    void RecordLoaded(const PresetData& preset) override { mCalls.push_back("loaded " + preset.mId.mName); }
    void TellLoadGivenUp(const std::string&) override { mCalls.push_back("given up"); }

    void BeginLoad(const PresetLoadRequest&) override { mCalls.push_back("begin"); }
    void BeforeRead() override { mCalls.push_back("read"); }
    bool WasDroppedByStateRestore() const override { return mDroppedByRestore; }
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
        return mSteps.Run(request, options);
    }

    using Calls = std::vector<std::string>;

    LogRecorder mLines;
    ScopedLogging mLogging{{{"preset", CLog::Debug}}, &mLines};
    TempFolder mFolder;
    StepLog mLog;
    PresetLoadSteps mSteps{mLog, mLog};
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
        {"a synchronous whole load", {.mSynchronous = true}, 0,
         {"begin", "undo 0", "read", "signature Opened", "apply Opened to 0", "end", "listeners", "opened Opened",
          "loaded Opened"}},
        {"a worker's whole load", {}, 0, {"begin", "read", "signature Opened", "apply Opened to 0", "end", "opened Opened"}},
        // A part's load tells the edit before its values go in, and leaves no opening in the database.
        {"a worker's part load", {}, 2, {"begin", "read", "signature Opened", "part edited 2", "apply Opened to 2", "end"}},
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

TEST_F(PresetLoadStepsTest, APreviewedLoadOrAPartEmptiedWithoutAFileLeavesNoOpening)
{
    mLog.mPreview = true;
    EXPECT_TRUE(Run(Write("Previewed"), {}).mOutcome.mLoaded);
    EXPECT_EQ(mLog.mCalls, (Calls{"begin", "read", "signature Previewed", "apply Previewed to 0", "end"}));

    mLog.mCalls.clear();
    mLog.mCurrent.mId.mName = "Multi";
    mLog.mCurrent.mId.mBank = "Bank";
    const PresetLoadResult emptied = Run("", {}, 1);
    EXPECT_TRUE(emptied.mOutcome.mLoaded);
    EXPECT_EQ(mLog.mCalls, (Calls{"begin", "current", "part edited 1", "apply Multi to 1", "end"}));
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
// restored state took the place of, was never opened.
TEST_F(PresetLoadStepsTest, ALoadNotAppliedIsNotRecordedAsOpened)
{
    const std::string path = Write("Refused");
    mLog.mApplies = false;
    const PresetLoadResult refused = Run(path, {.mSynchronous = true});
    EXPECT_FALSE(refused.mOutcome.mLoaded);
    EXPECT_EQ(refused.mOutcome.mReason, "the instrument could not apply its values");
    EXPECT_EQ(mLog.mCalls, (Calls{"begin", "undo 0", "read", "signature Refused", "apply Refused to 0", "end"}));

    mLog.mCalls.clear();
    mLog.mApplies = true;
    mLog.mDroppedByRestore = true;
    EXPECT_FALSE(Run(path, {}).mOutcome.mLoaded);
    EXPECT_EQ(mLog.mCalls, (Calls{"begin", "read", "signature Refused", "end"}));
}

} // namespace
