// Slot initialisation from the description, a preset's mappings through save and reload, and the
// conversion of destinations stored by older presets.

#include "MacroSlotTestSupport.h"
#include "Params/ParamChangeOrigin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

using namespace Norvane::WrapperLib;
using namespace MacroSlotTestSupport;

// Fixture for the loading tests, built on a slot 0 that the base has already initialised. Its
// helpers look at the controller's log of writes from a given position on, so a test can leave out
// the writes of its own preparation.
class MacroSlotLoadingTest : public MacroSlotTest
{
protected:
    // Every origin-2 value written into a data parameter since `from`.
    std::vector<std::int32_t> StoredWrites(ParamId id, std::size_t from = 0) const
    {
        std::vector<std::int32_t> values;
        for (std::size_t i = from; i < mController->mWrites.size(); ++i)
        {
            const auto& write = mController->mWrites[i];
            // IsData is checked before ReadIndex, which copies four bytes from the value's data
            // pointer without looking at its kind or length.
            if (write.id == id && write.origin == 2 && write.value.IsData())
                values.push_back(ReadIndex(write.value));
        }
        return values;
    }

    // Makes the current preset look like a multi preset saved by the given version. It overwrites
    // both the multi state and the converted flag, so a test that wants other values for these has
    // to set them after the call.
    void MultiPreset(const std::string& version, std::int32_t part1 = 0, std::int32_t part2 = 0)
    {
        MappingPresetView& preset = mPresetManager.mPreset;
        preset.mMultiState = 1;
        preset.mConvertedFromSingle = false;
        preset.mVersion = version;
        preset.mPart1Instrument = part1;
        preset.mPart2Instrument = part2;
    }

    // A second instrument whose fourth host parameter is "__Macro1" and whose internal parameters
    // are numbered as the parts of older presets expect.
    static void RegisterPartInstrument(InstrumentId instrument)
    {
        RegisterInstrument(instrument);
        // The descriptor count at the moment of each addition serves as the new id, so the order
        // of the names decides the numbering: P0 to P2 take 0 to 2 and "__Macro1" takes 3. The
        // expected ids of the part upgrade table depend on this.
        ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);
        for (const char* name : {"P0", "P1", "P2", "__Macro1"})
        {
            ParameterDescriptor descriptor;
            descriptor.name = name;
            descriptors.AddDescriptor(descriptor, ParamId(descriptors.GetNbVstParams()));
        }
    }
};

// Entries with the same position in a group's lists belong to the same mapping slot. The
// destination parameters count from one in their names and the others from zero, so Macro1_Mapped2
// goes with Macro1_1_Amount at position 1.
TEST_F(MacroSlotLoadingTest, SlotInitialisationSortsTheDescriptorsIntoGroups)
{
    const MappingGroup& macro = Group("Macro1_Mapped");
    EXPECT_EQ(macro.mMappedParamIds,
              (std::vector<std::int32_t>{std::int32_t(Id("Macro1_Mapped1")), std::int32_t(Id("Macro1_Mapped2"))}));
    // The source is repeated once for each mapping slot, which keeps this list as long as the
    // lists of destinations and amounts.
    EXPECT_EQ(macro.mSourceIds, (std::vector<std::uint32_t>{Id("Macro1"), Id("Macro1")}));
    EXPECT_EQ(macro.mAmountParamIds,
              (std::vector<std::int32_t>{std::int32_t(Id("Macro1_0_Amount")), std::int32_t(Id("Macro1_1_Amount"))}));
    ASSERT_EQ(macro.mCurves.size(), 2u);
    const MappingCurve& curve = macro.mCurves[1];
    EXPECT_EQ(curve.mLastActivePointId, std::int32_t(Id("Macro1_1_Last")));
    ASSERT_EQ(curve.mXPointIds.size(), 4u);
    ASSERT_EQ(curve.mYPointIds.size(), 4u);
    EXPECT_EQ(curve.mXPointIds[3], std::int32_t(Id("Macro1_1_X3")));
    EXPECT_EQ(curve.mYPointIds[0], std::int32_t(Id("Macro1_1_Y0")));
    // No destination has been assigned yet, and -1 stands for an empty slot.
    EXPECT_EQ(macro.mDestinationIds, (std::vector<std::int32_t>{-1, -1}));

    // The knob's group has no family of its own: a source, but no listener and no binding.
    const MappingGroup& knob = Group("__Mapped__");
    EXPECT_EQ(knob.mKind, std::uint32_t(ParamMappingMgr::kNoFamilyType));
    // An assertion rather than an expectation, because front() on an empty list would be undefined
    // behaviour.
    ASSERT_FALSE(knob.mSourceIds.empty());
    EXPECT_EQ(knob.mSourceIds.front(), Id("Knob"));
    const auto& bindings = mManager->mPages[0].mDestinationParams;
    EXPECT_TRUE(bindings.contains(std::int32_t(Id("Macro2_Mapped2"))));
    EXPECT_FALSE(bindings.contains(std::int32_t(Id("__Mapped__0"))));
    EXPECT_EQ(mController->ListenerCount(Id("Macro2_Mapped2")), 1u);
}

TEST_F(MacroSlotLoadingTest, AGroupWithMoreAmountsThanCurvesIsRefused)
{
    const std::string broken = SlotDescription();
    // One more amount parameter for the first macro than it has curves.
    const std::string extra = "<param name=\"Macro1_9_Amount\" is_mapping_amount_param=\"1\" "
                              "mappable_param=\"Macro1\" mapping_index=\"9\"/></internal>";
    std::string text = broken;
    // The last closing tag is replaced by the extra parameter followed by the same tag, so the
    // parameter lands at the end of the internal section and the document stays well formed. The
    // first macro then has amounts for indexes 0, 1 and 9, but curves for 0 and 1.
    text.replace(text.rfind("</internal>"), std::string("</internal>").size(), extra);
    // SetUp has already read the intact description for this instrument, so the registries are
    // reset before the altered one is read.
    ResetRegistries();
    ASSERT_EQ(Read(text), Norvane::MultiThreadLoader::Loaded);
    auto controller = MakeInstance();
    ParamMappingMgr manager(*controller, nullptr);
    ASSERT_TRUE(manager.Initialize(&mPresetManager, DescriptionTestSupport::kInstrument));
    // The exception is caught by hand so that its text can be checked as well as its type.
    try
    {
        manager.InitializeSlot(0, 2, 2);
        FAIL() << "no exception";
    }
    catch (const Norvane::CException& e)
    {
        // Searching backwards from position 0 can match at the very start alone, so this compares
        // the prefix and leaves the rest of the message free.
        EXPECT_EQ(std::string(e.what()).rfind("Inconsistency between macro amount and envelopes size", 0), 0u);
    }
}

// Follows one mapping through assignment, a range edit, a transfer of all parameter values to a
// fresh controller and a reload, then computes the destination from the result. The second mapping
// slot is used, so a reload that packed destinations to the front would be noticed.
TEST_F(MacroSlotLoadingTest, AMappedMacroSurvivesSaveAndReload)
{
    mController->Set("Cutoff", 0.3f);
    EditMacro(0);
    // The last argument is the zero-based mapping slot: 1 selects Macro1_Mapped2 and the Macro1_1_
    // parameters.
    mManager->SetMappedParameterModel(Id("Macro1"), Id("Cutoff"), 1);
    ASSERT_EQ(Stored("Macro1_Mapped2"), std::int32_t(Id("Cutoff")));
    mController->Set("Macro1", 0.5f);
    // The range as the editor sets it: the controller's mapping hook follows each write.
    for (const auto& [name, value] : {std::pair{"Macro1_1_Min", 0.2f}, std::pair{"Macro1_1_Max", 0.8f}})
    {
        ParamValue written(value);
        mController->SetParamValue(kOriginFirstAction, Id(name), written);
        mManager->OnMappingRangeChanged(13, Id(name), ParamValue(value));
    }
    ASSERT_FLOAT_EQ(mController->Get("Macro1_1_Amount"), 0.8f);
    // Read before the controllers are exchanged, because mController refers to the fresh instance
    // afterwards.
    const float totalBeforeSave = mController->Get("Cutoff");

    // Save: every value of the instance; reload: a fresh instance given those values silently.
    auto restored = MakeInstance();
    ForEachParam(*mController, DescriptionTestSupport::kInstrument, kSlots, [&](ParamId id) {
        ParamValue value = mController->GetParamValue(id);
        restored->SetParamValue(kOriginSilent, id, value);
    });
    // After the swap, restored owns the old controller until the test ends. The old manager was
    // built on that controller and is destroyed by the assignment on the next line, so the
    // controller has to outlive it.
    mController.swap(restored);
    mManager = MakeManager(*mController);
    mPresetManager.mPreset.mFromState = true;
    // The preset keeps the destination as raw bytes. The string is given its four bytes first,
    // because the memcpy below writes into existing storage and does not grow it.
    mPresetManager.mPreset.mDataValues["Macro1_Mapped2"] = std::string(4, '\0');
    const std::int32_t cutoff = std::int32_t(Id("Cutoff"));
    std::memcpy(mPresetManager.mPreset.mDataValues["Macro1_Mapped2"].data(), &cutoff, 4);
    mManager->ReloadMappings(0);

    EXPECT_EQ(Stored("Macro1_Mapped2"), cutoff);
    // The first slot is still empty and the destination is still at index 1, as it was assigned.
    EXPECT_EQ(Group("Macro1_Mapped").mDestinationIds, (std::vector<std::int32_t>{-1, cutoff}));
    std::int32_t destination = -1;
    EXPECT_TRUE(mManager->GetMappedDestination(Id("Macro1"), destination, 1));
    EXPECT_EQ(destination, cutoff);
    // One listener, although the fresh manager went through both slot initialisation and a reload:
    // the destination must not be registered twice.
    EXPECT_EQ(mController->ListenerCount(Id("Cutoff")), 1u);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_1_Min"), 0.2f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_1_Max"), 0.8f);
    EXPECT_FLOAT_EQ(mController->Get("Cutoff"), totalBeforeSave);
    EXPECT_FALSE(mManager->mLoadingMappings);
    EXPECT_TRUE(mManager->mModified) << "the preset held macro values";

    // The audio side drives the destination from the reloaded mapping: base + 0.6 × curve.
    ASSERT_TRUE(mManager->ConsumeChangeFlag());
    std::array<MacroDestination, 8> out{};
    BaseValueList bases = mManager->mBaseValues;
    // The fallback of -100 lies far outside the range of a parameter value, so getting it back
    // would mean that the list has no entry for the destination.
    const float base = GetBaseValue(cutoff, bases, -100.0f);
    ASSERT_NE(base, -100.0f);
    const std::size_t count = mManager->ComputeDestinations(Id("Macro1"), 0.5f, nullptr, out);
    // One result, because the first mapping slot of this macro has no destination.
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(out[0].mId, Id("Cutoff"));
    EXPECT_FLOAT_EQ(base, 0.2f);
    // The factor 0.6 is the width of the range, 0.8 - 0.2, and the base is its lower end. With the
    // macro at 0.5 the expected value is 0.2 + 0.6 × 0.5 = 0.5.
    EXPECT_NEAR(out[0].mValue, std::clamp(base + 0.6f * 0.5f, 0.0f, 1.0f), 1e-5f);
}

// One row of the conversion table: the preset's state, the slot passed to the load, the stored id
// and the id expected from it. An empty mConverted means that the stored id must not be turned
// into another one, though it may still be cleared.
struct OldIdCase
{
    const char* mVersion;
    bool mMulti;
    bool mConvertedFromSingle;
    std::uint32_t mSlotArgument;
    std::uint32_t mStored;
    std::optional<std::uint32_t> mConverted;
};

class MacroOldIdConversionTest : public MacroSlotLoadingTest, public ::testing::WithParamInterface<OldIdCase>
{
};

TEST_P(MacroOldIdConversionTest, StoredIdsOfOlderMultiPresetsMoveToTheNewSlotScheme)
{
    const OldIdCase& c = GetParam();
    MultiPreset(c.mVersion);
    // Set after MultiPreset, which would otherwise overwrite both flags with its own values.
    mPresetManager.mPreset.mMultiState = c.mMulti ? 1 : 0;
    mPresetManager.mPreset.mConvertedFromSingle = c.mConvertedFromSingle;
    ParamValue stored = StoredIndex(std::int32_t(c.mStored));
    mController->SetParamValue(kOriginSilent, Id("__Mapped__0"), stored);
    // Taken after the preparing write, so that the stored id itself is not counted among the
    // writes of the load.
    const std::size_t before = mController->mWrites.size();

    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal}, c.mSlotArgument);

    const std::vector<std::int32_t> writes = StoredWrites(Id("__Mapped__0"), before);
    if (c.mConverted)
    {
        ASSERT_FALSE(writes.empty());
        // The first write is the one checked, because the converted id may name a parameter that
        // does not exist; the load can then write -1 after it.
        EXPECT_EQ(std::uint32_t(writes.front()), *c.mConverted);
    }
    else
    {
        // No write at all also passes, since the stored id then stays as it was. Keeping it or
        // clearing it is accepted; a converted id is not.
        for (const std::int32_t written : writes)
            EXPECT_TRUE(written == std::int32_t(c.mStored) || written == -1) << written;
    }
}

// Conversion has to carry this bit over unchanged: the low part goes from 60,004 to 1,000,004 and
// the bit stays set.
constexpr std::uint32_t kBit31 = 0x80000000u;

// Old ids leave 60,000 numbers to each slot and new ones 1,000,000, with the index inside the slot
// kept. 179,999 is slot 2, index 59,999, and becomes 2,059,999; 12 is in slot 0 and does not
// change; 180,000 would be slot 3, which does not exist. The remaining rows switch off one
// condition each: version, multi state, not converted from a single preset, and slot argument 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MacroOldIdConversionTest,
    ::testing::Values(OldIdCase{"5.1.9", true, false, 0, 60'000, 1'000'000},
                      OldIdCase{"", true, false, 0, 179'999, 2'059'999},
                      OldIdCase{"5.1.9", true, false, 0, 12, 12},
                      OldIdCase{"5.1.9", true, false, 0, kBit31 | 60'004, kBit31 | 1'000'004},
                      OldIdCase{"5.1.9", true, false, 0, 180'000, std::nullopt},
                      OldIdCase{"5.2.0", true, false, 0, 60'000, std::nullopt},
                      OldIdCase{"5.1.9", false, false, 0, 60'000, std::nullopt},
                      OldIdCase{"5.1.9", true, true, 0, 60'000, std::nullopt},
                      OldIdCase{"5.1.9", true, false, 1, 60'000, std::nullopt}));

// Unlike most ids of the table, this one leads to a parameter that is present, so it must survive
// the check for missing parameters. An index of 3, for example, goes from 60,003 to 1,000,003,
// which is the same parameter in slot 1, and the listener belongs there too.
TEST_F(MacroSlotLoadingTest, ConvertedIdOfAnExistingParameterIsKeptAndListenedTo)
{
    MultiPreset("4.0.0");
    const std::int32_t cutoffIndex = std::int32_t(Id("Cutoff"));
    ParamValue stored = StoredIndex(60'000 + cutoffIndex);
    mController->SetParamValue(kOriginSilent, Id("__Mapped__0"), stored);

    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal}, 0);

    EXPECT_EQ(Stored("__Mapped__0"), std::int32_t(Id("Cutoff", 1)));
    EXPECT_EQ(Group("__Mapped__").mDestinationIds.front(), std::int32_t(Id("Cutoff", 1)));
    EXPECT_EQ(mController->ListenerCount(Id("Cutoff", 1)), 1u);
}

// One row for a part's macro destination: the instrument in part 1, the preset version, the stored
// id and its replacement. An empty mConverted again allows the id to be kept or cleared.
struct PartUpgradeCase
{
    InstrumentId mPartInstrument;
    const char* mVersion;
    std::uint32_t mStored;
    std::optional<std::uint32_t> mConverted;
};

class MacroPartUpgradeTest : public MacroSlotLoadingTest, public ::testing::WithParamInterface<PartUpgradeCase>
{
};

// Part 1 lives in slot 1, so "__Macro1" with index 3 is expected as 1,000,003. For instrument 22
// the stored id 1,001,180 leads there and 1,001,181 to the next parameter. For instrument 71 it is
// 1,000,142 with bit 31 set, and the bit is dropped. An id past the last macro, a later version or
// another instrument leaves the id alone.
TEST_P(MacroPartUpgradeTest, PartMacroDestinationsMoveToTheirMacroParameters)
{
    const PartUpgradeCase& c = GetParam();
    // Registered before the load, because the expected ids are the positions of this instrument's
    // parameters.
    RegisterPartInstrument(c.mPartInstrument);
    MultiPreset(c.mVersion, std::int32_t(c.mPartInstrument), 0);
    ParamValue stored = StoredIndex(std::int32_t(c.mStored));
    mController->SetParamValue(kOriginSilent, Id("__Mapped__0"), stored);
    const std::size_t before = mController->mWrites.size();

    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal}, 0);

    const std::vector<std::int32_t> writes = StoredWrites(Id("__Mapped__0"), before);
    if (c.mConverted)
    {
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(std::uint32_t(writes.front()), *c.mConverted);
    }
    else
    {
        for (const std::int32_t written : writes)
            EXPECT_TRUE(written == std::int32_t(c.mStored) || written == -1) << written;
    }
}

// "__Macro1" is host parameter 3 of the part instruments registered here.
INSTANTIATE_TEST_SUITE_P(
    Table, MacroPartUpgradeTest,
    ::testing::Values(PartUpgradeCase{22, "5.1.0", 1'001'181, 1'000'004},
                      PartUpgradeCase{22, "5.1.0", 1'001'180, 1'000'003},
                      PartUpgradeCase{22, "5.1.0", 1'001'184, std::nullopt},
                      PartUpgradeCase{22, "5.2.0", 1'001'181, std::nullopt},
                      PartUpgradeCase{71, "5.8.4", kBit31 | 1'000'142, 1'000'003},
                      PartUpgradeCase{71, "5.8.4", kBit31 | 1'000'145, 1'000'006},
                      PartUpgradeCase{71, "5.8.4", kBit31 | 1'000'146, std::nullopt},
                      PartUpgradeCase{71, "5.8.5", kBit31 | 1'000'142, std::nullopt},
                      PartUpgradeCase{72, "5.8.4", kBit31 | 1'000'142, std::nullopt}));

TEST_F(MacroSlotLoadingTest, StoredIdsBeyondTheLastSlotAreCleared)
{
    // The controller has slots 0 to 2, so with 1,000,000 ids for each slot 3,000,000 is the first
    // id out of range, and 2,999,999 below is the last one in range.
    ParamValue stored = StoredIndex(3'000'000);
    mController->SetParamValue(kOriginSilent, Id("__Mapped__0"), stored);
    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal}, 0);
    EXPECT_EQ(Stored("__Mapped__0"), -1);
    EXPECT_NE(mMacroLog.All().find("Incorrect mapped id 3000000 on slot 0 mapping_family __Mapped__ idx 0"),
              std::string::npos);

    // An id of slot 2 stays as far as the range check goes; a missing parameter is then cleared.
    stored = StoredIndex(2'999'999);
    mController->SetParamValue(kOriginSilent, Id("__Mapped__0"), stored);
    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal}, 0);
    EXPECT_NE(mMacroLog.All().find("Mapped Param Id not found 2999999"), std::string::npos);
    EXPECT_EQ(Stored("__Mapped__0"), -1);
}

TEST_F(MacroSlotLoadingTest, DefaultMappingsReplaceTheKnobsDestination)
{
    // Reso is not among the destinations that the configuration lists for "__Mapped__", where
    // Drive is the one entry. A plain load keeps such a destination and records its name as
    // unlisted.
    ParamValue stored = StoredIndex(std::int32_t(Id("Reso")));
    mController->SetParamValue(kOriginSilent, Id("__Mapped__0"), stored);

    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal}, 0);
    EXPECT_EQ(Stored("__Mapped__0"), std::int32_t(Id("Reso")));
    EXPECT_TRUE(Group("__Mapped__").mUnlistedDestinationNames.contains("Reso"));

    // With default mappings requested, the configured Drive takes the place of the stored Reso,
    // and the knob's mirror target follows.
    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal, .mDefaultMappings = true}, 0);
    EXPECT_EQ(Stored("__Mapped__0"), std::int32_t(Id("Drive")));
    std::int32_t target = -1;
    EXPECT_TRUE(mManager->GetMirrorTarget(Id("Knob"), target));
    EXPECT_EQ(target, std::int32_t(Id("Drive")));
}

// Three reloads run in turn: with mappings disabled, with reloading blocked, and with neither. The
// first must not reach the browser hook, the second must load nothing and leave the reloading flag
// clear, and the third must load and clear the flag again.
TEST_F(MacroSlotLoadingTest, ReloadOfAWholePresetLeavesTheFlagsAndPageAsFound)
{
    mManager->mMappingsEnabled = false;
    mManager->ReloadMappings(0);
    EXPECT_TRUE(mPresetManager.mBrowser.mReloadedPages.empty());
    mManager->mMappingsEnabled = true;
    mManager->mReloadBlocked = true;
    mManager->ReloadMappings(0);
    EXPECT_FALSE(mManager->mReloading);
    EXPECT_EQ(Stored("__Mapped__0"), -1) << "nothing loaded while blocked";
    mManager->mReloadBlocked = false;
    mManager->ReloadMappings(0);
    EXPECT_EQ(Stored("__Mapped__0"), std::int32_t(Id("Drive"))) << "slot 0 always takes its default knob mapping";
    EXPECT_EQ(mManager->mCurrentPage, 0u);
    EXPECT_FALSE(mManager->mReloading);
}

} // namespace

namespace {

using namespace Norvane::WrapperLib;
using namespace MacroSlotTestSupport;

class MacroDefaultMacrosTest : public MacroSlotTest
{
protected:
    // Builds the string from the stored length and not up to a terminator, so padding or a
    // trailing zero would make the comparisons with the expected names fail.
    std::string Text(const std::string& name) const
    {
        const ParamValue& value = mController->GetParamValue(Id(name));
        return std::string(reinterpret_cast<const char*>(value.GetData()), std::size_t(value.GetLength()));
    }
};

TEST_F(MacroDefaultMacrosTest, DefaultMacrosTakeTheirDestinationsRangesAndNames)
{
    // The default maximum is the formula "_CUR_ + 0.5", so a current value of 0.3 gives 0.8.
    // Macro2 and its first slot also get contents here, without which their reset could not be
    // seen.
    mController->Set("Cutoff", 0.3f);
    mController->Set("Macro2", 0.6f);
    ParamValue stored = StoredIndex(std::int32_t(Id("Drive")));
    mController->SetParamValue(kOriginSilent, Id("Macro2_Mapped1"), stored);

    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal, .mDefaultMacros = true}, 0);

    EXPECT_EQ(Stored("Macro1_Mapped1"), std::int32_t(Id("Cutoff")));
    EXPECT_EQ(Stored("Macro1_Mapped2"), std::int32_t(Id("Reso")));
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Min"), 0.1f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Max"), 0.8f) << "the formula reads the current value";
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Value"), 0.3f);
    EXPECT_EQ(Text("Macro1Name"), "Bright");
    EXPECT_EQ(mController->ListenerCount(Id("Reso")), 1u);

    // The second macro has no default: its slots are emptied, its value and name reset.
    EXPECT_EQ(Stored("Macro2_Mapped1"), -1);
    EXPECT_FLOAT_EQ(mController->Get("Macro2"), 0.0f);
    EXPECT_EQ(Text("Macro2Name"), "");
}

// Cutoff is a default of the first macro and is already held by the second. The default wins: the
// first macro receives it, the other slot is cleared and the conflict is logged.
TEST_F(MacroDefaultMacrosTest, ADefaultDestinationTakenFromAnotherMacroIsLogged)
{
    ParamValue stored = StoredIndex(std::int32_t(Id("Cutoff")));
    mController->SetParamValue(kOriginSilent, Id("Macro2_Mapped2"), stored);

    // Only the first macro loads its defaults; the second keeps what it stored, until the check.
    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal, .mMacroIndex = 0}, 0);

    EXPECT_EQ(Stored("Macro1_Mapped1"), std::int32_t(Id("Cutoff")));
    EXPECT_EQ(Stored("Macro2_Mapped2"), -1);
    const std::string safety = "Safety handling of parameters shared between multiple macros - should never happen";
    EXPECT_NE(mMacroLog.All().find(safety), std::string::npos);
    EXPECT_EQ(mManager->mCurrentSlot, 0u);
}

} // namespace
