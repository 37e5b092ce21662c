/*
 * Drives a preset manager through loads and part copies and checks what reaches the parameters,
 * the undo system, the browser and the log. Recording doubles replace the manager, its parameter
 * wrapper and its browser; they note each hook call, and public flags on them let a test choose
 * the answers. The fixture owns them through the manager and keeps raw pointers for inspection.
 * Parameter values live in the descriptor singleton, so a test sets up or reads a voice by
 * descriptor id, while stored presets address the same values by name.
 */
#include "PresetManagerTestSupport.h"
#include "UndoSystemStub.h"

#include "Preset/IUndoSystem.h"
#include "Preset/PresetSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Norvane::JuceNorvaneLib;

namespace {

// The undo calls a preset manager makes, as (name or event, flag).
class RecordingUndo : public TestSupport::UndoSystemStub
{
public:
    std::vector<std::pair<std::string, bool>> mCalls;
    bool mInTransaction = false;

    // The bool holds reversedUndo for a begin entry and allowMerge for an end entry, so an
    // expected list has to be read with the entry's kind in mind.
    void BeginTransaction(const std::string& name, bool reversedUndo) override
    {
        mCalls.emplace_back("begin " + name, reversedUndo);
        mInTransaction = true;
    }
    void EndTransaction(bool allowMerge) override
    {
        mCalls.emplace_back("end", allowMerge);
        mInTransaction = false;
    }
    // Reports the flag that begin and end toggle. A test may also set it directly, which imitates
    // a transaction opened by someone else without adding to mCalls.
    bool IsInTransaction() const override { return mInTransaction; }

    std::int32_t GetCurrentTransactionIndex() const override { return -1; }
    bool WouldStartNewTransaction() const override { return true; }
};

// The plug-in's hooks, recorded.
class RecordingManager : public IPresetManager
{
public:
    RecordingManager() : IPresetManager(nullptr) {}

    // The undo system is a member of the manager, so the returned pointer stays valid as long as
    // the manager does.
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    void SetPresetLoadingParam(bool on, int slot) override { mLoading.emplace_back(on, slot); }
    // The answer is the test's choice; with false, a load into a part stops before any loading
    // call or transaction.
    bool UpdateSignatureState(const PresetDataId&) override { return mSignatureAccepted; }
    bool IsRestoringState() override { return mRestoring; }

    RecordingUndo mUndo;
    std::vector<std::pair<bool, int>> mLoading;
    bool mSignatureAccepted = true;
    bool mRestoring = false;
};

class RecordingWrapper : public BasicPresetParamWrapper
{
public:
    using BasicPresetParamWrapper::BasicPresetParamWrapper;
    // The three mode setters note their name and do not call the base, so mModes gives the exact
    // order in which modes were requested.
    void SetStateRestoreMode() override { mModes.emplace_back("restore"); }
    void SetPresetLoadMode() override { mModes.emplace_back("load"); }
    void SetPartTransferMode() override { mModes.emplace_back("part"); }
    // As the plug-in's own wrapper: a value the record lacks is written as the default (0).
    void ApplyParam(const PresetData& preset, std::uint32_t paramId, int part) override
    {
        auto* descriptor = BasicParametersDescriptors::GetInstance().Find(paramId);
        // The null test comes first because an unknown id has no name to look up. Both maps are
        // searched, as a value may be stored as a number or as data; the default is written only
        // when neither has it.
        if (mDefaultsForMissing && descriptor != nullptr && !preset.mParamValues.contains(descriptor->mName) &&
            !preset.mDataParamValues.contains(descriptor->mName))
            descriptor->mValue = 0.0f;
        // Runs after the default is in place, so a value that the record does hold still goes
        // through the normal path.
        BasicPresetParamWrapper::ApplyParam(preset, paramId, part);
    }
    std::vector<std::string> mModes;
    // Off unless a test asks for it. Switched on, it makes an unwanted write from an incomplete
    // record visible as 0, where otherwise the old value would survive and hide it.
    bool mDefaultsForMissing = false;
};

class CountingBrowser : public TestSupport::MemoryBrowser
{
public:
    using MemoryBrowser::MemoryBrowser;
    void OnPresetLoaded(const PresetData&) override { ++mLoaded; }
    int mLoaded = 0;
};

// An instrument of voices (kind 13): each voice is a part whose parameters carry "Voice" + N + "_".
class PresetManagerPartsTest : public ::testing::Test, public TestSupport::ManagerFixture
{
protected:
    // The base fixture has already built a plain manager. This body builds a recording one and
    // puts it in its place, so every pointer into the old manager must be redirected here.
    PresetManagerPartsTest()
    {
        auto manager = std::make_unique<RecordingManager>();
        mRecording = manager.get();
        manager->mPresetLoader = std::make_unique<PresetLoader>();
        // The wrapper is built on the manager object itself. Moving the unique_ptr later does not
        // move that object, so the wrapper still refers to the right one.
        auto wrapper = std::make_unique<RecordingWrapper>(*manager);
        mWrapper = wrapper.get();
        manager->mPresetParamWrapper = std::move(wrapper);
        manager->mPresetsRoot = mRoot;
        auto browser = std::make_unique<CountingBrowser>(mRoot);
        mCounting = browser.get();
        // The base's pointer must follow too: the browser it pointed to is destroyed with the old
        // manager when mManager is assigned below.
        mBrowser = browser.get();
        manager->mPresetBrowserController = std::move(browser);
        mManager = std::move(manager);

        auto& descriptors = Descriptors().mDescriptors;
        // Removes the base fixture's "Cutoff" and "Wave". Id 2 was marked as holding data there,
        // and AddParam would leave that mark on the reused entry.
        descriptors.clear();
        AddParam(1, "Voice1_Cutoff", 0, 0.11f);
        AddParam(2, "Voice2_Cutoff", 1, 0.22f);
        // Parts count from 0 and voice names from 1, so "Voice2_" belongs to part 1. Voice 2 alone
        // has a Wave here, which lets a test see a data value change voice.
        AddParam(3, "Voice2_Wave", 1, 0.0f).mHoldsData = true;
        AddParam(4, "Voice3_Cutoff", 2, 0.33f);

        PresetData& current = mManager->mCurrentPreset;
        current.mId.mName = "Current";
        current.mId.mBank = "Mine";
        current.mId.mInstrument = 13;
        current.mId.mMode = 1;
        // Copies the identity once its fields are filled in, so all twelve children begin as
        // "Current" and a replaced child stands out by name.
        current.mChildren.assign(12, current.mId);
    }

    static BasicParametersDescriptors& Descriptors() { return BasicParametersDescriptors::GetInstance(); }
    static BasicParametersDescriptors::Descriptor& AddParam(std::uint32_t id, const std::string& name, int part,
                                                            float value)
    {
        // Creates the entry or reuses an existing one; mHoldsData and mData are not reset. The
        // returned reference lets the caller set them.
        auto& descriptor = Descriptors().mDescriptors[id];
        descriptor.mName = name;
        descriptor.mIntProperty = part;
        descriptor.mValue = value;
        return descriptor;
    }
    static float Value(std::uint32_t id) { return Descriptors().Get(id).mValue; }

    // A stored single preset of the voice instrument, known to the browser.
    PresetDataId StoreBrass()
    {
        PresetData brass;
        brass.mId.mName = "Brass";
        brass.mId.mBank = "Shared";
        brass.mId.mInstrument = 13;
        brass.mId.mInstrumentVersion = "9.0.0";
        // The two cutoffs differ so that the source voice is provable: loaded into part 1, the
        // result must be 0.9 from voice 1, not 0.05 from the voice with the destination's own
        // name.
        brass.mParamValues = {{"Voice1_Cutoff", 0.9f}, {"Voice2_Cutoff", 0.05f}};
        brass.mDataParamValues = {{"Voice1_Wave", "pulse"}};
        const std::string path = mRoot + "/Voices/User/Shared/Brass";
        EXPECT_TRUE(PresetData::WritePresetFile(path, brass));
        // FindPresetPath matches on name, bank and instrument, so this row leads from the returned
        // identity to the file just written.
        mBrowser->mRows.push_back({brass.mId, path});
        return brass.mId;
    }

    RecordingManager* mRecording = nullptr;
    RecordingWrapper* mWrapper = nullptr;
    CountingBrowser* mCounting = nullptr;
};

// Covers renaming from voice 1 to the destination voice, for numbers and data, plus the
// surrounding calls. Part 1 appears as "Single 2" in the undo name because that text counts from
// 1.
TEST_F(PresetManagerPartsTest, ASinglePresetLoadsIntoOnePartOnly)
{
    const PresetDataId brass = StoreBrass();
    mManager->LoadSingleIntoPart(brass, -1, 1);

    EXPECT_FLOAT_EQ(Value(2), 0.9f) << "voice 1 of the stored preset plays in voice 2";
    EXPECT_EQ(Descriptors().Get(3).mData, std::optional<std::string>("pulse"));
    EXPECT_FLOAT_EQ(Value(1), 0.11f) << "the other parts are left alone";
    EXPECT_FLOAT_EQ(Value(4), 0.33f);
    EXPECT_EQ(mManager->mCurrentPreset.mChildren[1].mName, "Brass");
    EXPECT_EQ(mManager->mCurrentPreset.mChildren[0].mName, "Current");
    EXPECT_EQ(mWrapper->mModes, std::vector<std::string>{"part"});
    // The loading flag is raised and lowered again, a pair that must stay balanced.
    EXPECT_EQ(mRecording->mLoading, (std::vector<std::pair<bool, int>>{{true, 0}, {false, 0}}));
    EXPECT_EQ(mRecording->mUndo.mCalls,
              (std::vector<std::pair<std::string, bool>>{{"begin Single 2 Load : Brass", true}, {"end", false}}));
}

// The identity has no row, so the browser gives an empty path. Values and child stay as they were,
// yet loading and transaction are still closed, since both were opened before the failure.
TEST_F(PresetManagerPartsTest, AnUnreadablePresetOnlyEndsTheLoadAndTheTransaction)
{
    PresetDataId missing;
    missing.mName = "Nowhere";
    missing.mBank = "Shared";
    missing.mInstrument = 13;
    mManager->LoadSingleIntoPart(missing, 0, 2);

    EXPECT_FLOAT_EQ(Value(4), 0.33f);
    EXPECT_EQ(mManager->mCurrentPreset.mChildren[2].mName, "Current");
    EXPECT_EQ(mRecording->mLoading, (std::vector<std::pair<bool, int>>{{true, 0}, {false, 0}}));
    EXPECT_EQ(mRecording->mUndo.mCalls,
              (std::vector<std::pair<std::string, bool>>{{"begin Single 3 Load : Nowhere", true}, {"end", false}}));
}

TEST_F(PresetManagerPartsTest, ARefusedSignatureOrAnOpenTransactionChangeWhatHappens)
{
    const PresetDataId brass = StoreBrass();
    mRecording->mSignatureAccepted = false;
    mManager->LoadSingleIntoPart(brass, 0, 1);
    EXPECT_FLOAT_EQ(Value(2), 0.22f);
    // A refusal is decided before anything is opened, so there is nothing to close either.
    EXPECT_TRUE(mRecording->mLoading.empty());
    EXPECT_TRUE(mRecording->mUndo.mCalls.empty());

    mRecording->mSignatureAccepted = true;
    // Set directly, so mCalls stays empty unless the load itself begins or ends a transaction.
    mRecording->mUndo.mInTransaction = true;
    mManager->LoadSingleIntoPart(brass, 0, 1);
    EXPECT_FLOAT_EQ(Value(2), 0.9f);
    EXPECT_TRUE(mRecording->mUndo.mCalls.empty()) << "the load joins the transaction already open";
}

TEST_F(PresetManagerPartsTest, CopyingAPartGivesTheDestinationTheSourceValues)
{
    // 0.42 occurs nowhere in the fixture, so finding it in voice 3 can only come from the copy.
    Descriptors().mDescriptors[1].mValue = 0.42f;
    EXPECT_TRUE(CopyPartParameters(*mManager->mPresetParamWrapper, 0, 2, 0, 0));
    EXPECT_FLOAT_EQ(Value(4), 0.42f);
    EXPECT_FLOAT_EQ(Value(1), 0.42f);
    EXPECT_FLOAT_EQ(Value(2), 0.22f) << "a part that is neither source nor destination";

    // Data values travel too; a value the source part lacks leaves the destination as it was.
    AddParam(5, "Voice1_Wave", 0, 0.0f).mHoldsData = true;
    Descriptors().mDescriptors[5].mData = "noise";
    // With the source's cutoff erased below, 0.77 must survive; it differs from the fixture's 0.22
    // and from a default of 0, so either kind of overwrite would show.
    Descriptors().mDescriptors[2].mValue = 0.77f;
    Descriptors().mDescriptors.erase(1);
    EXPECT_TRUE(CopyPartParameters(*mManager->mPresetParamWrapper, 0, 1, 0, 0));
    EXPECT_EQ(Descriptors().Get(3).mData, std::optional<std::string>("noise"));
    EXPECT_FLOAT_EQ(Value(2), 0.77f);
}

TEST_F(PresetManagerPartsTest, ACopiedChildWritesOnlyWhenThereAreTwoChildrenToMoveBetween)
{
    // Must be on for the later cases: a write-back from an empty record would then turn 0.42 or
    // 0.22 into 0.
    mWrapper->mDefaultsForMissing = true;
    Descriptors().mDescriptors[1].mValue = 0.42f;
    EXPECT_TRUE(mWrapper->CopyChildParameters(0, 2, 0, 0));
    EXPECT_FLOAT_EQ(Value(4), 0.42f);
    EXPECT_FLOAT_EQ(Value(2), 0.22f) << "a child that is neither source nor destination";

    // Identical children, and an instrument without children: the destination is not written
    // back from a record that holds none of its values, so nothing falls to its default.
    const struct
    {
        std::int32_t instrument;
        int source;
        int destination;
    } unmoved[] = {{13, 1, 1}, {2, 1, 0}, {2, 0, 1}};
    for (const auto& c : unmoved)
    {
        // CopyChildParameters takes no instrument, so the case selects it through the current
        // preset. All three cases still return true: having nothing to move counts as success.
        mManager->mCurrentPreset.mId.mInstrument = c.instrument;
        EXPECT_TRUE(mWrapper->CopyChildParameters(c.source, c.destination, 0, 0));
        EXPECT_FLOAT_EQ(Value(1), 0.42f) << c.instrument << ": " << c.source << " -> " << c.destination;
        EXPECT_FLOAT_EQ(Value(2), 0.22f) << c.instrument << ": " << c.source << " -> " << c.destination;
    }
}

TEST_F(PresetManagerPartsTest, LoadAppliesThroughTheLoaderThenMakesThePresetCurrent)
{
    PresetData pad = MakePreset("Pad", "Mine");
    pad.mId.mInstrument = 13;
    pad.mParamValues = {{"Voice1_Cutoff", 0.6f}};
    EXPECT_TRUE(mManager->Load(pad, {"/presets/Pad", 0, 1}));
    EXPECT_FLOAT_EQ(Value(1), 0.6f);
    EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "Pad");
    EXPECT_EQ(mManager->mCurrentPath, "/presets/Pad");
    EXPECT_EQ(mCounting->mLoaded, 1);
    EXPECT_EQ(mWrapper->mModes, std::vector<std::string>{"load"});

    // The same call now asks for restore mode instead of load mode. The value changes to 0.7 so
    // that the second load is seen to apply as well.
    mRecording->mRestoring = true;
    pad.mParamValues["Voice1_Cutoff"] = 0.7f;
    EXPECT_TRUE(mManager->Load(pad, {"/presets/Pad", 0, 0}));
    EXPECT_EQ(mWrapper->mModes.back(), "restore");
    EXPECT_FLOAT_EQ(Value(1), 0.7f);
}

// Each load is timed in the log under the loader's name and the preset's own text, parts
// included, once per load; a preset refused before it is applied is not timed.
TEST_F(PresetManagerPartsTest, ALoadIsTimedUnderThePresetsOwnText)
{
    PresetData pad = MakePreset("Pad", "Mine");
    pad.mId.mInstrument = 13;
    pad.mChildren.assign(2, pad.mId);
    pad.mChildren[1].mName = "Second Part";
    // Has a bank but no name, so it is refused and should leave no timing line.
    const PresetData unnamed = MakePreset("", "Mine");
    TestSupport::LogRecorder timing;
    {
        // The capture is confined to this block, so the lines are read after it has ended.
        TestSupport::ScopedLogCapture capture(TestSupport::CategoryLevels{{"timing", CLog::Info}}, &timing);
        EXPECT_TRUE(mManager->Load(pad, {"/presets/Pad", 0, 1}));
        EXPECT_FALSE(mManager->Load(unnamed, {"/presets/x", 0, 1}));
    }
    // Without the part's name in the text, the search below would not prove that parts are logged.
    ASSERT_NE(pad.ToString().find("Second Part"), std::string::npos);
    const auto holding = [&](const std::string& text) {
        return std::count_if(timing.lines.begin(), timing.lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(holding("PresetLoader::LoadPreset " + pad.ToString() + " : "), 1);
    // The bare prefix also matches once, so the refused preset added no line of its own.
    EXPECT_EQ(holding("PresetLoader::LoadPreset"), 1);
}

TEST_F(PresetManagerPartsTest, APresetWithoutBankOrNameIsNotLoaded)
{
    // Either missing half is enough for a refusal. The first pair spells out its type, from which
    // the braces of the second take theirs.
    for (const auto& [name, bank] : {std::pair<std::string, std::string>{"Pad", ""}, {"", "Mine"}})
    {
        PresetData unnamed = MakePreset(name, bank);
        unnamed.mParamValues = {{"Voice1_Cutoff", 0.6f}};
        EXPECT_FALSE(mManager->Load(unnamed, {"/presets/x", 0, 0}));
    }
    EXPECT_FLOAT_EQ(Value(1), 0.11f);
    EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "Current");
    EXPECT_EQ(mCounting->mLoaded, 0);
    EXPECT_TRUE(Logged("can not load a preset that has no bank nor preset name : "));

    // Comes last because this manager can load nothing afterwards. The preset has both name and
    // bank, so here the false result comes from the absent loader.
    mManager->mPresetLoader.reset();
    EXPECT_FALSE(mManager->Load(MakePreset("Pad", "Mine"), {"/presets/Pad", 0, 0}));
}

} // namespace
