/*
 * Covers the preset record itself: its defaults, copying, text form, equality and the constructor
 * that prepares the target of a save. That constructor takes the chosen identity, the current
 * preset, a slot and an instrument id. Slot 0 saves the whole preset, while a slot from 1 up
 * addresses mChildren[slot - 1]. Identities and child lists are carried over but parameter values
 * are not, so the result describes where a save goes and the values have to come from elsewhere.
 */
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

using namespace Norvane::JuceNorvaneLib;

// Absence has two markers: -1 for variation indexes, hardware version and the init flag, where 0
// would be a real value, and 0 for instrument ids and mode.
TEST(PresetDataId, DefaultsMarkAbsentValues)
{
    const PresetDataId id;
    EXPECT_EQ(id.mLegacyType, "Unknown");
    EXPECT_EQ(id.mFallbackType, "Custom");
    for (int value : {id.mVariationIdx, id.mInstrumentPart1VariationIdx, id.mInstrumentPart2VariationIdx,
                      id.mHardwareVersion, id.mIsInitPreset})
        EXPECT_EQ(value, -1);
    for (int value : {id.mInstrument, id.mInstrumentPart1, id.mInstrumentPart2, id.mPlaylistPreset, id.mMode})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(id.mTimestamp, 0u);
    EXPECT_FALSE(id.mIsFactory || id.mIsFavorite || id.mOriginalFactory);
}

// A plain copy carries the transient members along, unlike the save target constructor, which
// resets mTransientWord to 0.
TEST(PresetDataId, CopyKeepsRunTimeValues)
{
    PresetDataId id;
    id.mTransientFlag = 3;
    id.mTransientText = "t";
    id.mTransientWord = 77;
    const PresetDataId copy = id;
    EXPECT_EQ(copy.mTransientFlag, 3);
    EXPECT_EQ(copy.mTransientText, "t");
    EXPECT_EQ(copy.mTransientWord, 77);
}

TEST(PresetData, BinaryDataValuesSurviveCopyAndMove)
{
    PresetData preset;
    // The explicit length of 5 is needed because the literal contains a zero byte; without it the
    // string would end after "a" and the test would prove nothing about binary data.
    const std::string bytes("a\0b\nc", 5);
    preset.mDataParamValues["blob"] = bytes;
    // The copy has to be made before the move, since the source's contents are unspecified
    // afterwards.
    PresetData copy = preset;
    PresetData moved = std::move(preset);
    EXPECT_EQ(copy.mDataParamValues.at("blob"), bytes);
    EXPECT_EQ(moved.mDataParamValues.at("blob"), bytes);
}

TEST(PresetData, ToStringListsEachChild)
{
    PresetData preset;
    preset.mId.mName = "Lead";
    preset.mId.mInstrument = ThisInstrumentId;
    preset.mId.mCharacteristics["Styles"] = {"Dark", "Warm"};
    EXPECT_EQ(preset.ToString(), preset.mId.ToString());
    // Empty fields keep their labels, so the line has the same layout for a sparse identity. Mode
    // 0 prints as Single, and a preset without the factory flag ends in (User).
    EXPECT_EQ(preset.mId.ToString(),
              "p : Lead sd :  pk :  i : Tarsel -1 t :  st :  m : Single c : [ [Styles, Dark, Warm] ] (User)");
    preset.mChildren.resize(2);
    const std::string text = preset.ToString();
    std::size_t count = 0;
    // Default children have mode 0 and so start their line with Single. Searching on from at + 1
    // keeps the same match from being counted twice.
    for (auto at = text.find("\n Single - "); at != std::string::npos; at = text.find("\n Single - ", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST(PresetDataId, ToStringOfAnIdWithoutRowHasNoName)
{
    for (int id : {-5, 105, 1000})
    {
        PresetDataId preset;
        preset.mInstrument = id;
        // The name is left empty but its separator stays, which gives two spaces before -1. The
        // ids tried lie below zero, at 105 and far above, so the lookup has to handle both ends.
        EXPECT_NE(preset.ToString().find(" i :  -1"), std::string::npos) << id;
    }
}

namespace {

PresetDataId Identity(const std::string& name, std::int32_t instrument, std::int32_t mode = 0)
{
    PresetDataId id;
    id.mName = name;
    id.mBank = "Bank " + name;
    id.mInstrument = instrument;
    id.mMode = mode;
    return id;
}

// Everything is chosen so that a change shows: children have mode 1 and instrument 7, which a
// rewrite would replace, the transient word is 9, and one value sits in each map to reveal
// unwanted copying. Each child gets a list with one entry.
PresetData CurrentPreset(std::int32_t mode, std::size_t children)
{
    PresetData current;
    current.mId = Identity("Current", TimbrehallId, mode);
    current.mId.mTransientWord = 9;
    current.mParamValues["_Slot1_Cutoff"] = 0.3f;
    current.mDataParamValues["_Slot1_Wave"] = "saw";
    for (std::size_t i = 0; i < children; ++i)
    {
        current.mChildren.push_back(Identity("Part " + std::to_string(i + 1), 7, 1));
        current.mChildLists.push_back({Identity("Entry " + std::to_string(i + 1), 7)});
    }
    return current;
}

} // namespace

TEST(PresetDataSlotTarget, SavingOnAPartOfAMultiReplacesOnlyThatPart)
{
    const PresetData current = CurrentPreset(1, 2);
    PresetDataId chosen = Identity("Chosen", 7);
    chosen.mTransientWord = 5;
    // The current preset is a multi (mode 1), so slot 2 replaces mChildren[1] alone and the outer
    // identity stays that of the current preset. Its transient word drops from 9 to 0.
    const PresetData target(chosen, current, 2, ThisInstrumentId);

    PresetDataId expectedId = current.mId;
    expectedId.mTransientWord = 0;
    EXPECT_EQ(target.mId, expectedId);
    EXPECT_EQ(target.mId.mName, "Current");
    EXPECT_EQ(target.mId.mTransientWord, 0);
    ASSERT_EQ(target.mChildren.size(), 2u);
    EXPECT_EQ(target.mChildren[0], current.mChildren[0]);
    EXPECT_EQ(target.mChildren[1].mName, "Chosen");
    EXPECT_EQ(target.mChildLists, current.mChildLists);
    EXPECT_TRUE(target.mParamValues.empty() && target.mDataParamValues.empty()) << "no values are copied";
}

TEST(PresetDataSlotTarget, SavingOnPartOneOfASingleMakesAHostPreset)
{
    PresetData current = CurrentPreset(0, 2);
    current.mId.mInstrument = 7;
    PresetDataId chosen = Identity("Chosen", 7);
    chosen.mInstrumentVersion = "1.4.0";
    chosen.mTimbrehallVersionLast = "2.9.1";
    // In single mode the preset has to be wrapped. The chosen instrument 7 and its version 1.4.0
    // move to part 1, the outer instrument becomes the host, and the outer version comes from the
    // last host version, 2.9.1. Child 1 becomes the chosen identity and child 2 is kept.
    const PresetData target(chosen, current, 1, ThisInstrumentId);

    EXPECT_EQ(target.mId.mName, "Chosen");
    EXPECT_EQ(target.mId.mInstrument, TimbrehallId);
    EXPECT_EQ(target.mId.mMode, 0);
    EXPECT_EQ(target.mId.mInstrumentPart1, 7);
    EXPECT_EQ(target.mId.mInstVersionPart1, "1.4.0");
    EXPECT_EQ(target.mId.mInstrumentVersion, "2.9.1");
    EXPECT_EQ(target.mChildren[0].mName, "Chosen");
    EXPECT_EQ(target.mChildren[1].mName, "Part 2");
}

TEST(PresetDataSlotTarget, SlotZeroShapesTheChildrenByInstrumentKind)
{
    // The kind is the constructor's instrument id argument and also the instrument expected in the
    // result, whatever the chosen identity says. The mode and children members after
    // currentChildren hold the expected outcome.
    struct Case
    {
        const char* what;
        std::int32_t kind;
        std::int32_t chosenMode;
        std::size_t currentChildren;
        std::int32_t mode;
        std::size_t children;
        bool childrenRewritten;
    };
    // Kind 26 turns into a multi even though the chosen mode is 0, and its two children grow to
    // ten. The host row starts with three children and expects two: the list is cut to two parts,
    // but the remaining ones are not rewritten. The row for kind 50 starts with none, so its two
    // parts are created from nothing.
    const Case cases[] = {
        {"kind 26 becomes a ten-part multi", 26, 0, 2, 1, 10, true},
        {"kind 13 in multi mode has twelve parts", 13, 1, 2, 1, 12, true},
        {"kind 13 in single mode keeps its children", 13, 0, 3, 0, 3, true},
        {"the host keeps its children as they are", TimbrehallId, 1, 3, 1, 2, false},
        {"kinds 1, 7 and 50 have two parts", 50, 1, 0, 1, 2, true},
        {"this instrument has no parts", ThisInstrumentId, 1, 3, 1, 3, false},
        {"kinds above the host are left alone", 70, 1, 3, 1, 3, false},
    };
    for (const Case& c : cases)
    {
        const PresetData current = CurrentPreset(1, c.currentChildren);
        const PresetData target(Identity("Chosen", 3, c.chosenMode), current, 0, c.kind);
        EXPECT_EQ(target.mId.mName, "Chosen") << c.what;
        EXPECT_EQ(target.mId.mInstrument, c.kind) << c.what;
        EXPECT_EQ(target.mId.mMode, c.mode) << c.what;
        // This has to stop the test on a mismatch, because the loop below uses the same index into
        // the current preset's children.
        ASSERT_EQ(target.mChildren.size(), c.children) << c.what;
        for (std::size_t i = 0; i < target.mChildren.size(); ++i)
        {
            const PresetDataId& child = target.mChildren[i];
            if (c.childrenRewritten)
            {
                // The current children carry mode 1 and instrument 7, so finding mode 0 and the
                // tested kind proves that existing parts were rewritten along with the added ones.
                EXPECT_EQ(child.mMode, 0) << c.what;
                EXPECT_EQ(child.mInstrument, c.kind) << c.what;
            }
            else
                EXPECT_EQ(child, current.mChildren[i]) << c.what;
        }
        // The two lengths may therefore differ: kind 26 ends up with ten children but still two
        // child lists.
        EXPECT_EQ(target.mChildLists.size(), c.currentChildren) << c.what << ": child lists are copied unchanged";
        EXPECT_TRUE(target.mParamValues.empty()) << c.what;
    }
}

TEST(PresetDataSlotTarget, APartBeyondTheChildrenIsOutOfRange)
{
    const PresetData current = CurrentPreset(1, 2);
    EXPECT_THROW(PresetData(Identity("Chosen", 7), current, 3, ThisInstrumentId), std::out_of_range);
    // A single with no children fails even for slot 1, since wrapping it as a host preset still
    // writes to the first child.
    EXPECT_THROW(PresetData(Identity("Chosen", 7), CurrentPreset(0, 0), 1, ThisInstrumentId), std::out_of_range);
}

// The read-back check of every preset save: values within 1e-5 are the same, anything else in the
// record is compared exactly, and only a value that differs is named in the log.
TEST(PresetDataComparison, ValuesMatchWithinTheToleranceAndEveryOtherPartExactly)
{
    PresetData base;
    base.mId.mName = "Lead";
    base.mParamValues = {{"Cutoff", 0.25f}, {"Volume", 0.75f}};
    base.mDataParamValues["Wave"] = std::string("a\0b", 3);
    base.mChildren.resize(2);
    base.mChildLists.resize(2);
    // One entry is needed here because a case below edits mChildLists[1][0].
    base.mChildLists[1].resize(1);

    // The change is a plain function pointer, so the lambdas in the table cannot capture anything.
    // A null logged text means that nothing may be logged, whether or not the presets are equal.
    struct Case
    {
        const char* what;
        void (*change)(PresetData&);
        bool equal;
        const char* logged;
        bool onBothSides = false;
    };
    // The differences from 0.25 are 0.000001 and 0.0001, one on each side of the tolerance. Values
    // are paired by their place in the sorted map: once Volume is gone, Width takes the second
    // place and is compared with it, so a different name fails despite the equal 0.75. A different
    // count fails without a log line, and an added Zoom of 0 still counts as a difference.
    const Case cases[] = {
        {"a value a millionth away", [](PresetData& p) { p.mParamValues["Cutoff"] = 0.250001f; }, true, nullptr},
        {"a value a ten-thousandth away", [](PresetData& p) { p.mParamValues["Cutoff"] = 0.2501f; }, false,
         "Preset are different Cutoff : 0.25 =/= Cutoff : 0.2501"},
        {"another name at the same place",
         [](PresetData& p) {
             p.mParamValues.erase("Volume");
             p.mParamValues["Width"] = 0.75f;
         },
         false, "Preset are different Volume : 0.75 =/= Width : 0.75"},
        {"one more value", [](PresetData& p) { p.mParamValues["Zoom"] = 0.f; }, false, nullptr},
        {"one value fewer", [](PresetData& p) { p.mParamValues.erase("Volume"); }, false, nullptr},
        {"a data byte", [](PresetData& p) { p.mDataParamValues["Wave"][2] = 'c'; }, false, nullptr},
        {"a child", [](PresetData& p) { p.mChildren[1].mName = "Part"; }, false, nullptr},
        {"a child list entry", [](PresetData& p) { p.mChildLists[1][0].mBank = "Bank"; }, false, nullptr},
        {"the identity", [](PresetData& p) { p.mId.mComment = "edited"; }, false, nullptr},
        {"a field identities do not compare", [](PresetData& p) { p.mId.mOriginalPackName = "Pack"; }, true,
         nullptr},
        {"no values on either side",
         [](PresetData& p) {
             p.mParamValues.clear();
             p.mDataParamValues.clear();
         },
         true, nullptr, true},
    };
    for (const Case& c : cases)
    {
        PresetData a = base;
        PresetData b = base;
        c.change(b);
        if (c.onBothSides)
            c.change(a);
        // The recorder is declared before the logging scope that points to it, so it is destroyed
        // after that scope ends.
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"preset", CLog::Debug}}, &recorder);
        EXPECT_EQ(a == b, c.equal) << c.what;
        EXPECT_EQ(b == a, c.equal) << c.what << ", the other way";
        // The streamed message is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        if (c.logged == nullptr)
            EXPECT_TRUE(recorder.lines.empty()) << c.what << ": " << recorder.lines.front();
        else
        {
            // Each of the two comparisons logs one line. The first comes from a == b, so the
            // unchanged preset's value stands on the left, as the expected texts have it.
            ASSERT_EQ(recorder.lines.size(), 2u) << c.what;
            EXPECT_NE(recorder.lines[0].find(c.logged), std::string::npos) << recorder.lines[0];
        }
    }
}
