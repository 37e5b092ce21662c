// The macro manager's bridge on a site of its own, over a small description, a real parameter model,
// road of changes and history, instead of the plug-in object: the preset view built from the site's
// current record, an instrument found by its name, the host told of new titles only when it may
// hear of them, one undo record for each edit, and the parts a mapping may reach.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"

#include "HostValues/IMacroValueRoad.h"
#include "HostValues/ParamChangePath.h"
#include "HostValues/UndoSystem.h"
#include "Instruments/InstrumentTable.h"
#include "MacroBridge/IMacroBridgeSite.h"
#include "MacroBridge/MacroControllerBridge.h"
#include "NorvaneProcessor/SlotData.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamValue.h"
#include "Preset/PresetData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace MacroBridgeTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::JuceNorvaneLib::PresetDataId;

constexpr const char* kBridgeParams = R"(
<param name="Cutoff" display_name="Filter Cutoff"/>
<param name="Reso" display_name="Resonance"/>
)";

// The instrument as the bridge reaches it: the wired model, road and history, and the rest as
// facts the test sets, each notice counted.
class BridgeSite final : public IMacroBridgeSite
{
public:
    explicit BridgeSite(ChangeRoadTestSupport::RoadOverModel& wired) : mWired(wired) {}

    const IParamReads& Params() const override { return mWired.mModel; }
    IParamListening& ParamListeners() override { return mWired.mModel; }
    IParamNaming& ParamNaming() override { return mWired.mModel; }
    IMacroValueRoad& Changes() override { return mWired.mRoad; }
    UndoSystem& GetUndo() override { return mWired.mHistory.GetUndo(); }
    IControllerCore& Core() override { return mWired.mCore; }

    bool IsInitialized() const override { return mInitialized; }
    bool IsPresetLoading() const override { return mPresetLoading; }
    bool IsRestoringState() const override { return mRestoringState; }
    void TellTitlesChanged() override { ++mTitleNotices; }
    void SetLearnTargetParamId(std::int32_t id, bool) override { mLearnTarget = id; }

    const PresetData* GetCurrentPreset() const override { return mPreset ? &*mPreset : nullptr; }
    bool IsCurrentPresetMulti() const override { return mMulti; }
    void MarkPresetModified(ParamId id, int, int) override { mModified.push_back(id); }
    bool IsPresetManagerBusy() const override { return mPresetManagerBusy; }
    std::optional<std::uint32_t> GetEngineSlotCount() const override { return mEngineSlots; }

    bool mInitialized = true;
    bool mPresetLoading = false;
    bool mRestoringState = false;
    int mTitleNotices = 0;
    std::int32_t mLearnTarget = -1;
    std::optional<PresetData> mPreset;
    bool mMulti = false;
    std::vector<ParamId> mModified;
    bool mPresetManagerBusy = false;
    std::optional<std::uint32_t> mEngineSlots;

private:
    ChangeRoadTestSupport::RoadOverModel& mWired;
};

class MacroControllerBridgeOnSite : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description(kBridgeParams)), Norvane::MultiThreadLoader::Loaded)
            << mLog.All();
        mWired.mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mWired.Connect();
        // A clock of the test's own: each edit is told apart from the last by the time it is made.
        mWired.mHistory.GetUndo().SetClock([this] { return mNow; });
    }

    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }

    // Stores the value without a record of its own, as the mapping edits do before they record
    // the change through the bridge.
    void StoreUnrecorded(ParamId id, float value)
    {
        UndoSystem& undo = mWired.mHistory.GetUndo();
        const bool enabled = undo.IsEnabled();
        undo.SetEnabled(false);
        ParamValue written(value);
        ASSERT_TRUE(mWired.mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginSilent), id, written));
        undo.SetEnabled(enabled);
    }

    // An edit of the mapping: the value stored, then recorded with the value it replaced, a second
    // after the last one.
    void Edit(ParamId id, float value)
    {
        mNow += std::chrono::seconds(1);
        const ParamValue before = mWired.mModel.GetParamInterface(id).GetValue();
        StoreUnrecorded(id, value);
        mBridge.RecordParameterUndoChange(kOriginInternal, id, before, false);
    }

    float Value(ParamId id) const { return mWired.mModel.GetParamFloatValue(id); }

    UndoSystem::TimePoint mNow = UndoSystem::TimePoint{} + std::chrono::hours(1);
    ChangeRoadTestSupport::RoadOverModel mWired{kInstrument};
    BridgeSite mSite{mWired};
    MacroControllerBridge mBridge{mSite};
};

// The manager reads the current sound's record as the site holds it: its values, instruments,
// parts and identity, with slot 0's instrument for a record that names none, the starting sound
// (no name, no bank) taken as a factory sound, and none at all without a preset manager.
TEST_F(MacroControllerBridgeOnSite, ThePresetViewIsBuiltFromTheSitesCurrentRecord)
{
    EXPECT_EQ(mBridge.GetCurrentPreset(), nullptr);

    PresetData record;
    record.mParamValues = {{"Cutoff", 0.25f}};
    record.mDataParamValues = {{"Sample", "abcd"}};
    record.mId.mName = "Glass";
    record.mId.mBank = "User";
    record.mId.mInstrument = 7;
    record.mId.mInstrumentPart1 = 8;
    record.mId.mInstrumentPart2 = 9;
    record.mId.mInstrumentVersion = "1.2.0";
    record.mId.mMode = 3;
    record.mId.mPlaylistPreset = 5;
    record.mId.mTimbrehallVersionFirst = "2.0";
    PresetDataId firstPart;
    firstPart.mInstrument = 8;
    PresetDataId emptyPart;
    record.mChildren = {firstPart, emptyPart};
    mSite.mPreset = record;
    mSite.mMulti = true;
    mSite.mRestoringState = true;

    const MappingPresetView* view = mBridge.GetCurrentPreset();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->mFloatValues, record.mParamValues);
    EXPECT_EQ(view->mDataValues, record.mDataParamValues);
    EXPECT_EQ(view->mMainInstrument, 7);
    EXPECT_EQ(view->mMultiState, 1);
    EXPECT_EQ(view->mPart1Instrument, 8);
    EXPECT_EQ(view->mPart2Instrument, 9);
    EXPECT_EQ(view->mVersion, "1.2.0");
    EXPECT_EQ(view->mPartInstruments, (std::vector<std::int32_t>{8, 0}));
    EXPECT_FALSE(view->mIsFactory);
    EXPECT_EQ(view->mMode, 3);
    EXPECT_TRUE(view->mFromState);
    EXPECT_EQ(view->mPlaylist, 5);
    EXPECT_EQ(view->mFirstVersion, "2.0");

    struct Case
    {
        const char* what;
        std::string name;
        std::string bank;
        std::int32_t instrument;
        bool factory;
        std::int32_t expectedInstrument;
        bool expectedFactory;
    };
    const Case cases[] = {
        {"a user sound of its own instrument", "Glass", "User", 7, false, 7, false},
        {"a factory sound", "Glass", "Factory", 7, true, 7, true},
        {"a record that names no instrument", "Glass", "User", 0, false, kInstrument, false},
        {"the starting sound", "", "", 0, false, kInstrument, true},
        {"a sound with a name and no bank", "Glass", "", 7, false, 7, false},
        {"a sound with a bank and no name", "", "User", 7, false, 7, false},
    };
    mSite.mMulti = false;
    mSite.mRestoringState = false;
    for (const Case& c : cases)
    {
        PresetData changed;
        changed.mId.mName = c.name;
        changed.mId.mBank = c.bank;
        changed.mId.mInstrument = c.instrument;
        changed.mId.mIsFactory = c.factory;
        mSite.mPreset = changed;
        const MappingPresetView* built = mBridge.GetCurrentPreset();
        ASSERT_NE(built, nullptr) << c.what;
        EXPECT_EQ(built->mMainInstrument, c.expectedInstrument) << c.what;
        EXPECT_EQ(built->mIsFactory, c.expectedFactory) << c.what;
        EXPECT_EQ(built->mMultiState, 0) << c.what;
        EXPECT_FALSE(built->mFromState) << c.what;
        EXPECT_TRUE(built->mPartInstruments.empty()) << c.what;
    }
}

// Every instrument of the table is found by its full name with its version, as the table's own
// lookup finds it; an empty or unknown name, or a name without the version it needs, is none.
TEST_F(MacroControllerBridgeOnSite, AnInstrumentIsFoundByItsFullNameAndAnUnknownNameIsNone)
{
    int named = 0;
    for (std::int64_t id = 1; id <= 104; ++id)
    {
        const std::string name = Norvane::JuceNorvaneLib::GetInstrumentName(id, true);
        if (name.empty())
            continue;
        ++named;
        const InstrumentId found = mBridge.GetInstrumentIdFromName(name);
        EXPECT_EQ(Norvane::JuceNorvaneLib::GetInstrumentName(found, true), name) << id;
        EXPECT_EQ(static_cast<std::int32_t>(found), Norvane::JuceNorvaneLib::GetInstrumentIdFromName(name)) << id;
        EXPECT_EQ(mBridge.GetInstrumentName(found, true), name) << id;
        const std::string bare = Norvane::JuceNorvaneLib::GetInstrumentName(id, false);
        if (bare != name && Norvane::JuceNorvaneLib::GetInstrumentIdFromName(bare) == 0)
        {
            EXPECT_EQ(mBridge.GetInstrumentIdFromName(bare), 0u) << id;
        }
    }
    EXPECT_GT(named, 0);

    for (const std::string unknown : {"", "No Such Instrument", " "})
        EXPECT_EQ(mBridge.GetInstrumentIdFromName(unknown), 0u) << "'" << unknown << "'";
}

// A new title of a host parameter is stored at once; the host hears of it only once the instrument
// is set up and while no preset or state is being applied (those announce every title when they
// end), and never for a title that did not change.
TEST_F(MacroControllerBridgeOnSite, TheHostHearsOfANewTitleOnlyWhenSetUpAndNothingIsBeingApplied)
{
    struct Case
    {
        const char* what;
        bool initialized;
        bool presetLoading;
        bool restoringState;
        int notices;
    };
    const Case cases[] = {
        {"set up, nothing applied", true, false, false, 1},
        {"before the set-up", false, false, false, 0},
        {"while a preset loads", true, true, false, 0},
        {"while a state is applied", true, false, true, 0},
        {"while both are applied", true, true, true, 0},
    };
    const ParamId cutoff = Id("Cutoff");
    int round = 0;
    for (const Case& c : cases)
    {
        mSite.mInitialized = c.initialized;
        mSite.mPresetLoading = c.presetLoading;
        mSite.mRestoringState = c.restoringState;
        mSite.mTitleNotices = 0;
        const std::string title = "M1 Sweep " + std::to_string(++round);
        mBridge.SetParamName(cutoff, title);
        EXPECT_EQ(mWired.mModel.GetParamInterface(cutoff).GetName(), title) << c.what;
        EXPECT_EQ(mSite.mTitleNotices, c.notices) << c.what;
        // The same title again changes nothing the host must hear of.
        mBridge.SetParamName(cutoff, title);
        EXPECT_EQ(mSite.mTitleNotices, c.notices) << c.what << ", named again";
    }

    // An empty title gives the description's name back, once.
    mSite.mInitialized = true;
    mSite.mPresetLoading = false;
    mSite.mRestoringState = false;
    mSite.mTitleNotices = 0;
    mBridge.SetParamName(cutoff, "");
    EXPECT_EQ(mWired.mModel.GetParamInterface(cutoff).GetName(), "Cutoff");
    mBridge.SetParamName(cutoff, "");
    EXPECT_EQ(mSite.mTitleNotices, 1);
}

// Each mapping edit recorded through the bridge is one step of the history, named after its
// parameter and the values it moved between, that undo takes back to the value it replaced; an
// unknown parameter or a disabled history records nothing.
TEST_F(MacroControllerBridgeOnSite, EachEditIsOneUndoRecordThatTakesTheValueBack)
{
    UndoSystem& undo = mWired.mHistory.GetUndo();
    undo.SetEnabled(true);
    const ParamId cutoff = Id("Cutoff");
    const ParamId reso = Id("Reso");
    StoreUnrecorded(cutoff, 0.1f);
    StoreUnrecorded(reso, 0.2f);
    const std::size_t before = undo.GetTransactionCount();

    Edit(cutoff, 0.5f);
    Edit(reso, 0.6f);
    Edit(cutoff, 0.7f);
    ASSERT_EQ(undo.GetTransactionCount(), before + 3);
    const std::string cutoffName = mWired.mModel.GetParamInterface(cutoff).GetName();
    const std::string resoName = mWired.mModel.GetParamInterface(reso).GetName();
    EXPECT_EQ(undo.GetTransactionName(static_cast<std::uint32_t>(before + 1)).rfind(cutoffName + " : ", 0), 0u);
    EXPECT_EQ(undo.GetTransactionName(static_cast<std::uint32_t>(before + 2)).rfind(resoName + " : ", 0), 0u);

    const float expectedAfterEachUndo[][2] = {{0.5f, 0.6f}, {0.5f, 0.2f}, {0.1f, 0.2f}};
    for (const auto& expected : expectedAfterEachUndo)
    {
        mNow += std::chrono::seconds(1);
        undo.Undo();
        EXPECT_FLOAT_EQ(Value(cutoff), expected[0]);
        EXPECT_FLOAT_EQ(Value(reso), expected[1]);
    }

    // Nothing recorded for these: the history stays where the undos left it.
    const std::size_t undone = undo.GetTransactionCount();
    mNow += std::chrono::seconds(1);
    mBridge.RecordParameterUndoChange(kOriginInternal, MakeSlotParamId(cutoff, 2), ParamValue(0.3f), false);
    undo.SetEnabled(false);
    Edit(reso, 0.9f);
    undo.SetEnabled(true);
    EXPECT_EQ(undo.GetTransactionCount(), undone);
    EXPECT_EQ(undo.GetCurrentTransactionIndex(), static_cast<std::int32_t>(before));
}

// A mapping may reach part 1 and part 2, never slot 0 itself nor a part past the slots; once the
// processor manager plays fewer parts, only those.
TEST_F(MacroControllerBridgeOnSite, APartIsAvailableWithinTheSlotsTheEnginePlays)
{
    struct Case
    {
        std::optional<std::uint32_t> engineSlots;
        std::uint32_t part;
        bool available;
    };
    const Case cases[] = {
        {std::nullopt, 0, false}, {std::nullopt, 1, true}, {std::nullopt, 2, true}, {std::nullopt, 3, false},
        {3u, 2, true},            {2u, 1, true},           {2u, 2, false},          {1u, 1, false},
    };
    for (const Case& c : cases)
    {
        mSite.mEngineSlots = c.engineSlots;
        EXPECT_EQ(mBridge.IsPartSlotAvailable(c.part), c.available)
            << "part " << c.part << ", engine slots " << (c.engineSlots ? std::to_string(*c.engineSlots) : "none");
    }
}

} // namespace MacroBridgeTesting
