// Mapping edits on pages built from the description: the mapped-parameter model with its undo,
// the exclusivity of macro slots, assign mode, destination edits, page and mode parameters,
// preset analysis and macro generation.

#include "MacroSlotTestSupport.h"
#include "Params/ParamChangeOrigin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

using namespace Norvane::WrapperLib;
using namespace MacroSlotTestSupport;

// Applies edits through the manager and compares three views of the result: the stored mapping
// parameters, the group's destination list, and the controller's values. An edit is complete when
// all of them agree.
class MacroMappingEditsTest : public MacroSlotTest
{
protected:
    // Makes the macro the edited one first, index 0 for Macro1 and 1 for anything else. Slots
    // count from 0 here while the stored parameter names count from 1, so slot 0 of Macro1 is read
    // back as Macro1_Mapped1.
    void MapMacro(const std::string& macro, int slot, const std::string& destination)
    {
        EditMacro(macro == "Macro1" ? 0 : 1);
        mManager->SetMappedParameterModel(Id(macro), Id(destination), slot);
    }
    // Looks the value up in a copy, so the manager's own list cannot change. The fallback of -100
    // lies far outside the 0 to 1 range of the parameters, so a missing entry cannot pass for a
    // real base value.
    float Base(const std::string& name)
    {
        BaseValueList copy = mManager->mBaseValues;
        return GetBaseValue(std::int32_t(Id(name)), copy, -100.0f);
    }
    bool Logged(const std::string& text) const { return mMacroLog.All().find(text) != std::string::npos; }
};

TEST_F(MacroMappingEditsTest, ANewMacroMappingStartsFullRangeAndKeepsTheDestinationValue)
{
    mController->Set("Cutoff", 0.3f);
    MapMacro("Macro1", 0, "Cutoff");

    EXPECT_EQ(Stored("Macro1_Mapped1"), std::int32_t(Id("Cutoff")));
    EXPECT_EQ(Group("Macro1_Mapped").mDestinationIds.front(), std::int32_t(Id("Cutoff")));
    // A fresh mapping spans 0 to 1 with amount 1 and offset 0, so the base is 0 and the macro
    // alone has to supply the old value: 0 + 0.3 * 1 = 0.3. Without moving the macro, Cutoff would
    // jump at the moment it is mapped.
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Min"), 0.0f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Max"), 1.0f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Amount"), 1.0f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Offset"), 0.0f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Value"), 0.3f);
    EXPECT_FLOAT_EQ(Base("Cutoff"), 0.0f);
    // The macro is placed so that base + contribution is the value the destination had.
    EXPECT_FLOAT_EQ(mController->Get("Macro1"), 0.3f);
    EXPECT_FLOAT_EQ(mController->Get("Cutoff"), 0.3f);
    EXPECT_EQ(mController->ListenerCount(Id("Cutoff")), 1u);
    EXPECT_TRUE(mManager->mModified);
    // Range, amount, offset and macro value are all written by the edit, yet the user gets a
    // single undo step for it.
    ASSERT_EQ(mPresetManager.mUndo.mChanges.size(), 1u);
}

TEST_F(MacroMappingEditsTest, UndoAndRedoOfAMappingChange)
{
    MapMacro("Macro1", 1, "Reso");
    MapMacro("Macro1", 1, "Reso");
    EXPECT_EQ(mPresetManager.mUndo.mChanges.size(), 1u) << "the same destination again records nothing";

    mPresetManager.mUndo.Undo();
    // Undo has to restore the stored parameter and the group's list together, since either one
    // alone would leave the mapping half in place.
    EXPECT_EQ(Stored("Macro1_Mapped2"), -1);
    EXPECT_EQ(Group("Macro1_Mapped").mDestinationIds[1], -1);
    mPresetManager.mUndo.Redo();
    EXPECT_EQ(Stored("Macro1_Mapped2"), std::int32_t(Id("Reso")));
    EXPECT_EQ(mPresetManager.mUndo.mChanges.size(), 1u) << "undo and redo record no change of their own";
}

TEST_F(MacroMappingEditsTest, ADestinationIsDrivenByOneMacroSlotOnly)
{
    MapMacro("Macro1", 0, "Cutoff");
    MapMacro("Macro2", 1, "Cutoff");
    EXPECT_EQ(Stored("Macro1_Mapped1"), -1);
    EXPECT_EQ(Stored("Macro2_Mapped2"), std::int32_t(Id("Cutoff")));
    ParamMappingMgr::MappingList mappings;
    mManager->GetMappingsToDestination(std::int32_t(Id("Cutoff")), mappings);
    ASSERT_EQ(mappings.size(), 1u);
    EXPECT_EQ(mappings[0].mSourceId, std::int32_t(Id("Macro2")));
    // The three changes are mapping Macro1, emptying Macro1 because Cutoff moves away, and mapping
    // Macro2. Recording the middle one lets undo give the destination back to Macro1.
    EXPECT_EQ(mPresetManager.mUndo.mChanges.size(), 3u) << "the emptied slot records its own change";
}

TEST_F(MacroMappingEditsTest, SlotIndexRulesOfMacrosAndMirroredParameters)
{
    mManager->SetMappedParameterModel(Id("Macro1"), Id("Cutoff"), -1);
    EXPECT_EQ(Stored("Macro1_Mapped1"), -1) << "a macro needs its slot";
    // Macro1 has two mapping slots, so the valid indexes are 0 and 1, and 2 is refused without
    // touching the last slot.
    mManager->SetMappedParameterModel(Id("Macro1"), Id("Cutoff"), 2);
    EXPECT_EQ(Stored("Macro1_Mapped2"), -1);

    // Knob has a single mapping, so -1 is enough to address it, unlike a macro where the slot must
    // be named.
    mManager->SetMappedParameterModel(Id("Knob"), Id("Reso"), -1);
    std::int32_t target = -1;
    ASSERT_TRUE(mManager->GetMirrorTarget(Id("Knob"), target));
    EXPECT_EQ(target, std::int32_t(Id("Reso")));
}

TEST_F(MacroMappingEditsTest, ADestinationOutsideTheFamilysSlotIsRefused)
{
    MappingGroup& group = Group("__Mapped__");
    // The id belongs to slot 1 while slot 2 is passed, so the edit is logged and refused before
    // anything is stored.
    mManager->SetMappingDestination(group.mMappedParamIds[0], 2, std::int32_t(Id("Reso", 1)), group, 0);
    EXPECT_TRUE(Logged("Can't set mapping: paramid " + std::to_string(Id("Reso", 1)) + " doesn't belong to slot 2"));
    EXPECT_EQ(Stored("__Mapped__0"), -1);

    mManager->SetMappingDestination(group.mMappedParamIds[0], 1, std::int32_t(Id("Reso", 1)), group, 0);
    EXPECT_EQ(Stored("__Mapped__0"), std::int32_t(Id("Reso"))) << "stored as the index within its slot";
    // The group keeps the full id including its slot, while the stored parameter keeps the index
    // within the slot. Code that moves a value from one to the other has to convert it.
    EXPECT_EQ(group.mDestinationIds[0], std::int32_t(Id("Reso", 1)));
}

TEST_F(MacroMappingEditsTest, UnknownMappingTypesThrow)
{
    // Type 0 gives page 0 here, and type 2 follows mCurrentSlot, which is why the slot is set to 1
    // before asking. Any caller passing an unlisted type must expect an exception rather than a
    // default page.
    EXPECT_EQ(mManager->GetCurrentMappingPage(0), 0u);
    mManager->mCurrentSlot = 1;
    EXPECT_EQ(mManager->GetCurrentMappingPage(2), 1u);
    try
    {
        mManager->GetCurrentMappingPage(5);
        FAIL();
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "unknown param mapping type5");
    }
}

TEST_F(MacroMappingEditsTest, ADestinationSetDirectlyKeepsItsTotalThroughANewBase)
{
    mController->Set("Cutoff", 0.4f);
    MapMacro("Macro1", 0, "Cutoff");
    // Half a range of 0.4 on top of the base: the macro adds 0.2 at 0.5.
    mController->Set("Macro1", 0.5f);
    // Amount 0.5 means no range and 1 the full range, so 0.7 gives (0.7 - 0.5) * 2 = 0.4.
    mController->Set("Macro1_0_Amount", 0.7f);
    ParamValue edited(0.7f);
    mController->SetParamValue(kOriginFirstAction, Id("Cutoff"), edited);

    // The macro contributes 0.5 * 0.4 = 0.2, so an edited total of 0.7 needs a base of 0.7 - 0.2 =
    // 0.5. The range moves along with it, from 0.5 to 0.5 + 0.4 = 0.9, and the macro itself stays
    // where it is.
    EXPECT_NEAR(Base("Cutoff"), 0.5f, 1e-6f);
    EXPECT_NEAR(mController->Get("Macro1_0_Min"), 0.5f, 1e-6f);
    EXPECT_NEAR(mController->Get("Macro1_0_Max"), 0.9f, 1e-6f);
    EXPECT_NEAR(mController->Get("Macro1_0_Offset"), 0.5f, 1e-6f);

    // The manager's own writes do not come back as edits.
    for (const std::int32_t origin : {2, 8, 9})
    {
        ParamValue again(0.1f);
        mController->SetParamValue(origin, Id("Cutoff"), again);
        EXPECT_NEAR(Base("Cutoff"), 0.5f, 1e-6f) << origin;
    }
}

TEST_F(MacroMappingEditsTest, PageParameterSelectsThePage)
{
    struct Case
    {
        float mValue;
        std::uint32_t mPage;
    };
    // The results fit the value times three, rounded down and held to pages 0 to 2: 0.5 gives 1.5
    // and page 1, 0.9999 gives page 2, 1.0 would give 3 and is held at 2, and -0.2 is held at 0.
    for (const Case c : {Case{0.5f, 1}, Case{0.9999f, 2}, Case{1.0f, 2}, Case{-0.2f, 0}})
    {
        ParamValue value(c.mValue);
        mController->SetParamValue(kOriginInternal, Id("MapControllerTab"), value);
        EXPECT_EQ(mManager->mCurrentPage, c.mPage) << c.mValue;
    }
    EXPECT_EQ(mPresetManager.mBrowser.mPagesShown, (std::vector<std::uint32_t>{1, 2, 0}))
        << "the same page twice loads nothing the second time";

    // From a MIDI controller the same parameter acts as a held button. As a page value 0.7 would
    // choose page 2, but the page stays at 0, split mode goes on and the shown page is marked as
    // held.
    ParamValue held(0.7f);
    mController->SetParamValue(kOriginMidiController, Id("MapControllerTab"), held);
    EXPECT_EQ(mManager->mCurrentPage, 0u);
    EXPECT_FLOAT_EQ(mController->Get("SplitPointMode"), 1.0f);
    EXPECT_TRUE(mManager->mPages[0].mTabButtonHeld);

    for (const std::int32_t origin : {6, 8})
    {
        // The value 0.5 would select page 1 if these origins were obeyed, so staying on page 0
        // proves that they are ignored.
        ParamValue ignored(0.5f);
        mController->SetParamValue(origin, Id("MapControllerTab"), ignored);
        EXPECT_EQ(mManager->mCurrentPage, 0u) << origin;
    }
}

TEST_F(MacroMappingEditsTest, AssignModeTurnsMidiLearnOff)
{
    mController->mMidiAssignMode = true;
    // Starts from a value other than -1, so the reset done when assign mode goes on can be seen.
    mController->Set("CurrentMapAssignTargetParamId", 5.0f);
    mManager->SetAssignMode(true);
    EXPECT_TRUE(mManager->mAssignModeOn);
    EXPECT_FALSE(mController->mMidiAssignMode);
    EXPECT_FLOAT_EQ(mController->Get("CurrentMapAssignTargetParamId"), -1.0f);
    mManager->SetAssignMode(false);
    EXPECT_FALSE(mManager->mAssignModeOn);
}

TEST_F(MacroMappingEditsTest, AssignModeFillsTheFirstFreeSlotOfTheEditedMacro)
{
    EditMacro(0);
    mManager->AssignToEditedMacro(Id("Cutoff"));
    EXPECT_EQ(Stored("Macro1_Mapped1"), std::int32_t(Id("Cutoff")));
    EXPECT_FLOAT_EQ(mController->Get("CurrentMapAssignTargetParamId"), float(Id("Cutoff")));

    // A destination the macro already drives is only published again.
    mManager->AssignToEditedMacro(Id("Cutoff"));
    EXPECT_EQ(Stored("Macro1_Mapped2"), -1);

    mManager->AssignToEditedMacro(Id("Reso"));
    EXPECT_EQ(Stored("Macro1_Mapped2"), std::int32_t(Id("Reso")));
    // Both slots of Macro1 are taken, so Drive must be dropped silently instead of replacing one
    // of them.
    mManager->AssignToEditedMacro(Id("Drive"));
    EXPECT_EQ(Stored("Macro1_Mapped1"), std::int32_t(Id("Cutoff"))) << "a full macro takes nothing more";
    EXPECT_EQ(Stored("Macro1_Mapped2"), std::int32_t(Id("Reso")));

    // Slot 0 emptied, slot 1 used: still full, the free run starts after the last used slot.
    mManager->SetMappedParameterModel(Id("Macro1"), kNoParamId, 0);
    mManager->AssignToEditedMacro(Id("Drive"));
    EXPECT_EQ(Stored("Macro1_Mapped1"), -1);

    // Page 1 shows a part, and Drive is given as a parameter of the main slot. A part's macro may
    // not drive it, so the request ends in a log message.
    mManager->mCurrentPage = 1;
    mManager->AssignToEditedMacro(Id("Drive"));
    EXPECT_TRUE(Logged("Cannot assign main parameter on a macro of a part."));
}

// One row of the preset table: the preset, the part and slot asked about, then the four expected
// answers.
struct AnalysisCase
{
    const char* mName;
    MappingPresetView mPreset;
    std::int32_t mPart;
    std::int32_t mSlot;
    bool mDefaultMappings;
    bool mDefaultMacros;
    bool mDefaultOdd;
    bool mHasMacros;
};

MappingPresetView Preset(bool factory, bool fromState, std::int32_t mode, std::string firstVersion = "",
                         std::map<std::string, float> floats = {}, std::map<std::string, std::string> data = {})
{
    MappingPresetView preset;
    preset.mIsFactory = factory;
    preset.mFromState = fromState;
    preset.mMode = mode;
    preset.mFirstVersion = std::move(firstVersion);
    preset.mFloatValues = std::move(floats);
    preset.mDataValues = std::move(data);
    return preset;
}

// Packs an index into four raw bytes in the machine's own byte order, the form in which mapping
// destinations are kept as preset data.
std::string Index(std::int32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

TEST_F(MacroMappingEditsTest, PresetAnalysisDecidesTheDefaultsOfEachSlot)
{
    // A non-zero macro value or a mapping to a real index counts as having macros, while a stored
    // -1 does not. In a multi, a part gets defaults for the slot of its own number: part 1 does
    // for slot 1 but not for slot 2. Names for slot 0 start with two underscores, and those for
    // slot 1 with the _Slot1___ prefix.
    const std::vector<AnalysisCase> cases = {
        {"plain user single", Preset(false, false, 0), 0, 0, true, false, true, false},
        {"user single with a first version", Preset(false, false, 0, "3.0.0"), 0, 0, true, true, true, false},
        {"factory single", Preset(true, false, 0), 0, 0, true, true, false, false},
        {"state with macro value", Preset(false, true, 0, "", {{"__Macro2", 0.4f}}), 0, 0, true, false, false, true},
        {"state with macro mapping", Preset(false, true, 0, "", {}, {{"Macro3_Mapped7", Index(12)}}), 0, 0, true, false,
         false, true},
        {"empty macro mapping", Preset(false, true, 0, "", {}, {{"Macro3_Mapped7", Index(-1)}}), 0, 0, true, false,
         false, false},
        {"multi part 1, slot 2", Preset(false, false, 1), 1, 2, false, false, true, false},
        {"multi part 1, slot 1", Preset(false, false, 1), 1, 1, true, true, true, false},
        {"multi as a whole, slot 0", Preset(false, false, 1), 0, 0, true, true, true, false},
        {"multi part 2, slot 0", Preset(false, false, 1), 2, 0, false, false, true, false},
        {"part macro value", Preset(false, true, 1, "", {{"_Slot1___Macro1", 0.2f}}), 0, 1, true, false, false, true},
    };
    for (const AnalysisCase& c : cases)
    {
        // Declared inside the loop so every case starts from false. An answer the call leaves
        // unset would otherwise carry over from the previous row.
        bool mappings = false;
        bool macros = false;
        bool odd = false;
        bool hasMacros = false;
        // The call passes hasMacros before odd, whereas the table lists odd first. All four
        // outputs are plain bools, so a swap would compile without a warning.
        mManager->AnalysePresetForSlot(c.mPreset, c.mPart, c.mSlot, mappings, macros, hasMacros, odd);
        EXPECT_EQ(mappings, c.mDefaultMappings) << c.mName;
        EXPECT_EQ(macros, c.mDefaultMacros) << c.mName;
        EXPECT_EQ(odd, c.mDefaultOdd) << c.mName;
        EXPECT_EQ(hasMacros, c.mHasMacros) << c.mName;
    }
}

TEST_F(MacroMappingEditsTest, GeneratedMacrosGetTheirDefaultNames)
{
    EXPECT_TRUE(mManager->GenerateMacros(1, 0, false));
    const auto text = [&](const std::string& name) {
        const ParamValue& value = mController->GetParamValue(Id(name));
        // Built from pointer and length, because the stored text need not end in a zero byte.
        return std::string(reinterpret_cast<const char*>(value.GetData()), std::size_t(value.GetLength()));
    };
    EXPECT_EQ(text("Macro1Name"), "Brightness");
    EXPECT_EQ(text("Macro2Name"), "Timbre");
    EXPECT_FLOAT_EQ(mController->Get("Macro Edited"), 1.0f) << "the last macro generated is the one edited";

    // With two macros, index 2 is one past the last, so nothing is generated and the attempt is
    // logged.
    EXPECT_FALSE(mManager->GenerateMacros(0, 2, true));
    EXPECT_TRUE(Logged("Trying to generate macro at 2"));
    // The index counts from 0 and the fallback name from 1, so index 4 reads Macro 5.
    EXPECT_EQ(ParamMappingMgr::DefaultMacroName(4), "Macro 5");
}

TEST_F(MacroMappingEditsTest, MacroNamesAndMappingTexts)
{
    MapMacro("Macro2", 0, "Drive");
    const std::string name = "A long macro name beyond sixteen bytes";
    ParamValue text;
    text.SetData(name.data(), name.size());
    mController->SetParamValue(kOriginInternal, Id("Macro2Name"), text);
    // Only the id is passed, so the manager has to fetch the text from the controller. The
    // parameter must therefore be written before this call.
    mManager->OnMacroNameChanged(Id("Macro2Name"));
    EXPECT_EQ(mManager->mPages[0].mMacroNames[1], name);
    EXPECT_EQ(mManager->GetMappingDisplayName(std::int32_t(Id("Macro2")), false), name);

    mManager->SetMappedParameterModel(Id("Knob"), Id("Reso"), -1);
    EXPECT_EQ(mManager->GetMappingDisplayName(std::int32_t(Id("Knob")), false), "Reso")
        << "a mirrored parameter shows its target";
    EXPECT_EQ(mController->mNames[Id("Knob")], "Reso");
    EXPECT_EQ(mManager->GetMappingDisplayName(-1, true), "");

    EXPECT_EQ(ParamMappingMgr::StripTrailingDigits("Cutoff12"), "Cutoff");
    EXPECT_EQ(ParamMappingMgr::StripTrailingDigits("123"), "123");
    // The result tells whether the button was already held: false on the first call for 7, true on
    // the second.
    EXPECT_FALSE(mManager->AddHeldButton(7));
    EXPECT_TRUE(mManager->AddHeldButton(7));
}

TEST_F(MacroMappingEditsTest, RangeChangesMoveAmountAndOffset)
{
    MapMacro("Macro1", 0, "Cutoff");
    const auto setRange = [&](const std::string& name, float value) {
        ParamValue written(value);
        mController->SetParamValue(kOriginFirstAction, Id(name), written);
        // The handler is called directly after the write, in the order a real edit takes: the
        // controller already holds the new bound when the manager works out amount and offset.
        mManager->OnMappingRangeChanged(13, Id(name), ParamValue(value));
    };
    setRange("Macro1_0_Min", 0.2f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Offset"), 0.2f);
    EXPECT_FLOAT_EQ(Base("Cutoff"), 0.2f);
    // Max is already 1.0 after mapping, so it goes to 0.8 first to make the return to 1.0 a real
    // change. The final range of 0.2 to 1.0 spans 0.8, and 0.5 + 0.8 / 2 gives the amount 0.9.
    setRange("Macro1_0_Max", 0.8f);
    setRange("Macro1_0_Max", 1.0f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Amount"), 0.9f);

    // A two-choice destination always spans the whole range.
    MapMacro("Macro1", 1, "Switch");
    setRange("Macro1_1_Min", 0.3f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_1_Min"), 0.0f);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_1_Max"), 1.0f);
}

} // namespace

namespace {

using namespace Norvane::WrapperLib;
using namespace MacroSlotTestSupport;

class MacroHardwareAndLinksTest : public MacroSlotTest
{
protected:
    // The button parameters have consecutive ids, so adding the button number to the first one
    // reaches buttons 0 to 2, which match the pages of the same number. A value of 1 presses and 0
    // releases.
    void Press(int button, float value, std::int32_t origin = 2)
    {
        ParamValue written(value);
        mController->SetParamValue(origin, Id("ControllerTabSelect1") + ParamId(button), written);
    }
    // Counts writes to the page parameter with origin 2. The id has to be compared too, since
    // Press uses the same origin by default for the buttons.
    std::size_t TabWrites() const
    {
        const ParamId tab = Id("MapControllerTab");
        return std::size_t(std::count_if(mController->mWrites.begin(), mController->mWrites.end(),
                                         [&](const auto& w) { return w.id == tab && w.origin == 2; }));
    }
};

TEST_F(MacroHardwareAndLinksTest, TabButtonsHoldSplitModeAndAskTheBrowserForThePage)
{
    mController->Set("MapControllerTab", 0.0f);
    Press(1, 1.0f);
    EXPECT_TRUE(mManager->mPages[1].mTabButtonHeld);
    EXPECT_FLOAT_EQ(mController->Get("SplitPointMode"), 1.0f);
    Press(1, 0.0f);
    EXPECT_FALSE(mManager->mPages[1].mTabButtonHeld);
    EXPECT_FLOAT_EQ(mController->Get("SplitPointMode"), 0.0f);
    // This system's browser never allows a hardware page change: the page stays, written back.
    EXPECT_EQ(mManager->mCurrentPage, 0u);
    EXPECT_FALSE(mManager->mHardwareSelectionPending);
    // The press and the release together account for both writes. Writing the unchanged page back
    // brings the controller's display in line with the page really shown.
    EXPECT_EQ(TabWrites(), 2u);

    // Both part buttons together select nothing and clear the combination on the last release.
    Press(1, 1.0f);
    Press(2, 1.0f);
    // The flag outlasts the first release, so the button still down is not taken for a single
    // selection when it comes up.
    EXPECT_TRUE(mManager->mBothPartButtonsHeld);
    Press(1, 0.0f);
    EXPECT_TRUE(mManager->mBothPartButtonsHeld);
    Press(2, 0.0f);
    EXPECT_FALSE(mManager->mBothPartButtonsHeld);

    // A release of a button that was not held writes nothing.
    const std::size_t before = TabWrites();
    Press(2, 0.0f);
    EXPECT_EQ(TabWrites(), before);

    mManager->mAssignModeOn = true;
    Press(0, 1.0f);
    EXPECT_FALSE(mManager->mPages[0].mTabButtonHeld);
    EXPECT_EQ(TabWrites(), before + 1) << "refused, and the page written back all the same";
}

TEST_F(MacroHardwareAndLinksTest, ForwardingAMirrorReachesItsTargetInsideAHostEdit)
{
    mManager->SetMappedParameterModel(Id("Knob"), Id("Reso"), -1);
    // Mapping Knob may have logged edits of its own, so the list is emptied to leave just those of
    // the forwarded value.
    mController->mEdits.clear();
    mManager->ForwardMirroredValue(13, Id("Knob"), ParamValue(0.6f));
    EXPECT_FLOAT_EQ(mController->Get("Reso"), 0.6f);
    EXPECT_EQ(mController->mEdits, (std::vector<std::string>{"begin 11 " + std::to_string(Id("Reso")),
                                                             "end 11 " + std::to_string(Id("Reso"))}));
    // Undo is recorded for Reso, the parameter that really changes, not for the mirror that was
    // turned.
    EXPECT_EQ(mController->mUndoRecorded, (std::vector<ParamId>{Id("Reso")}));
}

TEST_F(MacroHardwareAndLinksTest, LinkedParametersFollowOnlyWhileTheirConditionHolds)
{
    mController->Set("Drive", 0.0f);
    mController->Set("Cutoff", 0.1f);
    // These origins must not trigger links at all, even though the condition, Drive at 0, holds.
    for (const std::int32_t origin : {0, 1, 4})
    {
        mManager->ApplyLinkedParams(origin, Id("Reso"));
        EXPECT_FLOAT_EQ(mController->Get("Drive"), 0.0f) << origin;
    }
    // Both links depend on Drive being 0, and one of them sets Drive to 0.25. Both still fire
    // within this one call.
    mManager->ApplyLinkedParams(2, Id("Reso"));
    EXPECT_FLOAT_EQ(mController->Get("Drive"), 0.25f);
    EXPECT_FLOAT_EQ(mController->Get("Cutoff"), 0.75f);

    // Cutoff is moved away from 0.75 so that a second firing of the link would be noticed.
    mController->Set("Cutoff", 0.1f);
    mManager->ApplyLinkedParams(2, Id("Reso"));
    EXPECT_FLOAT_EQ(mController->Get("Cutoff"), 0.1f) << "Drive is no longer 0: neither link fires";
}

TEST_F(MacroHardwareAndLinksTest, APartReloadOfAnEmptyPartShowsTheOtherPart)
{
    MappingPresetView& preset = mPresetManager.mPreset;
    preset.mMainInstrument = 60;
    preset.mMultiState = 1;
    preset.mPart1Instrument = 2;
    // The second entry is 0, so part 2 has no instrument. Asking for a reload of part 2 therefore
    // ends on page 1, and the page parameter is written as 1 / 3, the value for page 1 of three.
    preset.mPartInstruments = {2, 0};
    mManager->ReloadMappings(2);
    EXPECT_EQ(mManager->mCurrentPage, 1u);
    EXPECT_EQ(mPresetManager.mBrowser.mReloadedPages, (std::vector<std::uint32_t>{1}));
    EXPECT_NEAR(mController->Get("MapControllerTab"), 0.33333334f, 1e-7f);
}

} // namespace

namespace {

using namespace Norvane::WrapperLib;
using namespace MacroSlotTestSupport;

class MacroDispatchTest : public MacroSlotTest
{
};

TEST_F(MacroDispatchTest, DirectEditsReachMirrorsOnlyForUserOrigins)
{
    // Knob mirrors Reso; Reso is listened to on the shown page.
    mManager->SetMappedParameterModel(Id("Knob"), Id("Reso"), -1);
    mController->Set("Knob", 0.1f);

    // The same change is sent twice with different origins. The mirror is updated with origin 9,
    // one of those the manager does not treat as a direct edit, so the update cannot travel back
    // to Reso.
    mManager->DispatchDestinationChange(4, std::int32_t(Id("Reso")), ParamValue(0.6f));
    EXPECT_FALSE(mController->LastWrite(Id("Knob"), 9).has_value()) << "origin 4 stops before the mirrors";
    mManager->DispatchDestinationChange(12, std::int32_t(Id("Reso")), ParamValue(0.6f));
    ASSERT_TRUE(mController->LastWrite(Id("Knob"), 9).has_value());
    EXPECT_FLOAT_EQ(*mController->LastWrite(Id("Knob"), 9), 0.6f);
}

// A selector as the manager sees it: the last label it was given.
class RecordedLabel : public ISourceLabelView
{
public:
    void ClearLabel() override { mLabel.clear(); }
    void SetLabel(const std::string& text, bool) override { mLabel = text; }
    std::int32_t GetMappingIndex() const override { return 0; }
    bool ShowsPrefix() const override { return false; }
    void SetParamDefined(bool defined) override { mDefined = defined; }
    bool IsParamDefined() const override { return mDefined; }
    void EmitDefinedState(std::int32_t) override {}
    void SetNbDiscretizationSteps(std::int32_t) override {}
    void SetBipolar(std::int32_t) override {}
    bool IsClickable() const override { return false; }
    void EnableClick() override {}
    void SetAssociatedMacroDefined(bool) override {}

    std::string mLabel;
    bool mDefined = false;
};

TEST_F(MacroDispatchTest, AMirrorShowsTheNameItsTargetHasAfterADirectEdit)
{
    RecordedLabel label;
    // The page keeps a plain pointer to this local object. It has to be removed again before the
    // test returns, because the manager lives longer than the label.
    mManager->mPages[0].mParamSelectors[Id("Knob")].push_back(&label);
    mManager->SetMappedParameterModel(Id("Knob"), Id("Reso"), -1);
    const std::string plainName = mController->mNames.at(Id("Knob"));
    EXPECT_EQ(label.mLabel, plainName);

    // Reso is shown under another name while Switch is on; the switch alone tells nobody.
    mManager->mInstrumentData[DescriptionTestSupport::kInstrument].mDisplayNameRules.push_back(
        {"Reso", "Resonance B", "Switch", 1});
    mController->Set("Switch", 1.0f);
    // Turning the switch alone leaves the mirror's name as it was. This must hold first, or the
    // check after the edit would prove nothing.
    ASSERT_EQ(mController->mNames.at(Id("Knob")), plainName);

    ParamValue edited(0.4f);
    mController->SetParamValue(kOriginFirstAction, Id("Reso"), edited);
    EXPECT_EQ(mController->mNames.at(Id("Knob")), "Resonance B") << "the mirror's host name";
    EXPECT_EQ(label.mLabel, "Resonance B") << "the mirror's selector";
    EXPECT_TRUE(label.mDefined);
    mManager->mPages[0].mParamSelectors[Id("Knob")].clear();
}

TEST_F(MacroDispatchTest, RepairOfMacroRanges)
{
    EXPECT_TRUE(mManager->RepairMacroRanges(0, 0) == false);
    EXPECT_NE(mMacroLog.All().find("No changes."), std::string::npos);

    // Instrument index 0 marks the page as empty. The repair returns false as it does for an
    // intact page, but without the log message.
    mManager->mPages[2].mInstrumentIndex = 0;
    const std::size_t before = mMacroLog.Lines().size();
    EXPECT_FALSE(mManager->RepairMacroRanges(2, 0));
    EXPECT_EQ(mMacroLog.Lines().size(), before) << "a page without instrument is passed over silently";

    EditMacro(0);
    mController->Set("Cutoff", 0.4f);
    mManager->SetMappedParameterModel(Id("Macro1"), Id("Cutoff"), 0);
    // A maximum of 1.3 lies outside the 0 to 1 range. The repair unmaps and maps the slot again,
    // and since a new mapping starts at full range the maximum returns to 1.0 while the
    // destination is kept.
    mController->Set("Macro1_0_Max", 1.3f);
    EXPECT_TRUE(mManager->RepairMacroRanges(0, 0));
    EXPECT_NE(mMacroLog.All().find("Unmap - remap parameter at idx 0"), std::string::npos);
    EXPECT_FLOAT_EQ(mController->Get("Macro1_0_Max"), 1.0f);
    EXPECT_EQ(Stored("Macro1_Mapped1"), std::int32_t(Id("Cutoff")));
}

TEST_F(MacroDispatchTest, PageMappingsListEveryMacroSlotAndTheHardwareMirrors)
{
    EditMacro(0);
    mManager->SetMappedParameterModel(Id("Macro1"), Id("Cutoff"), 1);
    const auto mappings = mManager->CollectPageMappings();
    // Looks for source and slot index together, since a macro appears once for each of its slots.
    const auto found = std::find_if(mappings.begin(), mappings.end(), [&](const auto& m) {
        return m.mSource == std::int32_t(Id("Macro1")) && m.mIndex == 1;
    });
    ASSERT_NE(found, mappings.end());
    EXPECT_EQ(found->mDestination, std::int32_t(Id("Cutoff")));
    EXPECT_EQ(found->mSecond, -1);
    EXPECT_TRUE(std::none_of(mappings.begin(), mappings.end(),
                             [&](const auto& m) { return m.mSource == std::int32_t(Id("Knob")); }))
        << "the main mapped group is not listed";
}

} // namespace

namespace {

using namespace Norvane::WrapperLib;
using namespace MacroSlotTestSupport;

class MacroSelectorServicesTest : public MacroSlotTest
{
};

TEST_F(MacroSelectorServicesTest, SelectableDestinationsAndMappingByNames)
{
    // The binding is written straight into the stored parameter, as a loaded preset would have it,
    // and LoadCurrentSlot then takes it over into the page.
    ParamValue stored = StoredIndex(std::int32_t(Id("Reso")));
    mController->SetParamValue(kOriginSilent, Id("__Mapped__0"), stored);
    mManager->LoadCurrentSlot({.mOrigin = kOriginInternal}, 0);

    const auto destinations = mManager->GetSelectableDestinations("Knob", false);
    // Drive comes from the family's own list. Reso is not in it but was bound when the slot was
    // loaded, so it is added at the end and stays selectable.
    ASSERT_EQ(destinations.size(), 2u) << "the family's list, then what the slot held besides";
    EXPECT_EQ(destinations[0].mName, "Drive");
    EXPECT_EQ(destinations[1].mName, "Reso");
    EXPECT_EQ(destinations[1].mDisplayName, "Reso");
    EXPECT_EQ(destinations[1].mMappedSlot, 0);
    EXPECT_TRUE(mManager->GetSelectableDestinations("Nothing", false).empty());

    EXPECT_TRUE(mManager->MapByNames("Knob", "Drive", 0, 0));
    EXPECT_EQ(Stored("__Mapped__0"), std::int32_t(Id("Drive")));
    EXPECT_FALSE(mManager->MapByNames("Knob", "Missing", 0, 0));
    EXPECT_EQ(Stored("__Mapped__0"), -1) << "an unknown name empties the slot";
    EXPECT_FALSE(mManager->MapByNames("Nothing", "Drive", 0, 0));
    // The two calls that reached Knob account for the two marks, including the one that emptied
    // its slot. The unknown source adds none.
    EXPECT_EQ(mPresetManager.mMarked.size(), 2u);
}

} // namespace
