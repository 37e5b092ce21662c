// The multi-part loader built from descriptions over a preset manager with parts and a real preset
// database: its voices, the groups after a load, the current group, the group menu, loads, renames,
// steps through a loader's list, reset and save, each edit one gesture and one undo step.
#include "MultiLoaderTestSupport.h"

#include "Dialogs/MessagePopup.h"
#include "PresetBrowser/Views/Pickers/PresetLoaderComponent.h"
#include "PresetBrowser/Views/Pickers/PresetMultiLoaderComponent.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "Widgets/Button.h"
#include "Widgets/TextBox.h"
#include "ui/ButtonTestSupport.h"
#include "ui/MessagePopupSnippet.h"
#include "ui/SavePopupSnippet.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace UIBuilderTest;
using namespace PickersTest;
using Norvane::JuceNorvaneLib::PresetDataId;
using Norvane::JuceNorvaneLib::Browser::Views::PresetSavePopup;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::PresetLoaderComponent;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::PresetMultiLoaderComponent;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::PresetPopupMenu;
using Norvane::JuceNorvaneLib::Widgets::Button;

// Drives a row of voices, each with its own loader, group label and buttons, over a preset manager
// that records loads, part writes, gestures and undo steps. BuildRow makes the row, takes the new
// component into mMulti and connects listeners that write its signals into plain lists. A test
// then loads a multi or single preset into mPresets, acts through buttons, menu answers or direct
// calls, and compares the groups, texts, part names and recorded steps. Voices and groups count
// from 0 in calls, but from 1 in labels, component names and undo names.
class PresetMultiLoaderTest : public BuilderFixture
{
protected:
    PresetMultiLoaderTest()
    {
        // Several presets in one bank, because stepping with next and previous needs a list of at
        // least two entries.
        for (const char* name : {"Deep Bass", "Soft Pad", "Warm Lead"})
            mTree.Write({.kind = "Factory", .bank = "Basses", .name = name, .type = "Bass"});
        mTree.Index(mPresets);
        // The save test expects its new file below this same root.
        mPresets.mPresetsRoot = mTree.mRoot;
    }
    ~PresetMultiLoaderTest() override
    {
        // Runs ahead of the members' own destruction, so the components disappear before the
        // manager and store they were built over.
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }
    // May be called repeatedly within a test. The signal lists are not cleared by it, so a test
    // that compares whole lists clears them itself.
    bool BuildRow(const std::string& attributes, int voices, const VoiceLook& look = {}, bool popups = true)
    {
        // Rows with reset or save buttons are refused unless the popups are described too; they
        // stand ahead of the row in the same description.
        const std::string shared = popups ? UiTest::kMessagePopupDescription + UiTest::kSavePopupDescription : std::string();
        if (!BuildWithPresets(mPresetBuilder, mPresets, mStore,
                              shared + MultiLoaderElement(attributes, voices, look)))
            return false;
        // Hidden after the build, so that a visible popup later means that something opened it.
        if (auto* popup = mPresetBuilder->FindComponent("MessagePopup"))
            popup->setVisible(false);
        // Taken anew for each build; a test that builds without this helper has to set the pointer
        // itself.
        mMulti = dynamic_cast<PresetMultiLoaderComponent*>(mPresetBuilder->FindComponent("Multi"));
        if (mMulti == nullptr)
            return false;
        // One entry per report, such as "2:1" for voice 2 active. The listeners are connected
        // after the build, so reports sent during it are not recorded.
        Listen<void(int, int)>("Children_State_Changed", [this](int voice, int active) {
            mStates.push_back(std::to_string(voice) + ":" + std::to_string(active));
        });
        Listen<void(const std::string&)>("CurrentGroupChanged_PresetName",
                                         [this](const std::string& name) { mGroupNames.push_back(name); });
        // The id arrives as text and counts from 1: group 0 is reported as "1".
        Listen<void(const std::string&)>("CurrentGroupChanged_Id",
                                         [this](const std::string& id) { mGroupIds.push_back(id); });
        Listen<void(int)>("SingleWasReset", [this](int voice) { mResets.push_back(voice); });
        return true;
    }
    // F has to be the signal's exact signature, or the any_cast throws. A missing signal is a
    // fatal failure that leaves this helper but not the code that called it.
    template <class F, class Slot>
    void Listen(const std::string& name, Slot slot)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(mMulti->GetSignal(name, info)) << name;
        boost::any_cast<boost::signals2::signal<F>*>(info.mValue)->connect(slot);
    }
    // Voice 0 of "PresetMultiLoader_Button_next" is the component
    // "PresetMultiLoader_Button_next1". The child has to exist, since the result is dereferenced;
    // a child of another class throws std::bad_cast.
    template <class T = Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>
    T& Child(const std::string& name, int voice)
    {
        return dynamic_cast<T&>(*mPresetBuilder->FindComponent(name + std::to_string(voice + 1)));
    }
    PresetLoaderComponent& Loader(int voice) { return Child<PresetLoaderComponent>("PresetMultiLoader_Preset_Single", voice); }
    // The texts as drawn, counting from 1, against the numbers from 0 that Groups gives. Needs a
    // row with labels.
    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (int v = 0; v < mMulti->GetVoiceCount(); ++v)
            labels.push_back(Child("PresetMultiLoader_SC_Group", v).GetText());
        return labels;
    }
    std::vector<int> Groups() const
    {
        std::vector<int> groups;
        for (int v = 0; v < mMulti->GetVoiceCount(); ++v)
            groups.push_back(mMulti->GetVoiceGroup(v));
        return groups;
    }
    // Sets the switches from voice 0 onwards; voices beyond the end of the list keep their state.
    void SwitchesOn(std::initializer_list<bool> on)
    {
        int v = 0;
        for (bool state : on)
            Child<Button>("PresetMultiLoader_Button_Single", v++).SetToggleState(state);
    }
    std::size_t Steps() const { return mPresets.mUndo.mSteps.size(); }
    // Needs a row built with the popups, as the component is dereferenced without a check.
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Message()
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*mPresetBuilder->FindComponent("MessagePopup"));
    }

    // First member, so its folder and database files outlast the manager that has the browser
    // controller.
    PresetTree mTree;
    PartPresets mPresets;
    UiTest::ParamStore mStore;
    std::unique_ptr<PresetBuilder> mPresetBuilder;
    // Not owned; refers to the component of the latest build.
    PresetMultiLoaderComponent* mMulti = nullptr;
    Strings mStates, mGroupNames, mGroupIds;
    std::vector<int> mResets;
};

TEST_F(PresetMultiLoaderTest, TheTagBuildsTheLoaderWithItsVoicesAndRefusesIncompleteRows)
{
    ASSERT_TRUE(BuildRow("single-type=\"voice\" reset-preset-name=\"Init\"", 3)) << mPresetBuilder->GetLastError();
    EXPECT_EQ(mMulti->GetVoiceCount(), 3);
    EXPECT_EQ(mMulti->GetOptions().mSingleType, "voice");
    EXPECT_EQ(mMulti->GetOptions().mResetPresetName, "Init");
    EXPECT_FALSE(Loader(0).GetPopupMenu()->GetShowFilter()) << "a voice's menu offers no browser results";

    // A second build without attributes shows the defaults, and that nothing is carried over from
    // the first.
    ASSERT_TRUE(BuildRow("", 3)) << mPresetBuilder->GetLastError();
    EXPECT_EQ(mMulti->GetOptions().mSingleType, "single");
    EXPECT_EQ(mMulti->GetOptions().mResetPresetName, "");

    // No voices: a load reaches a loader that reacts to nothing.
    ASSERT_TRUE(BuildWithPresets(mPresetBuilder, mPresets, mStore,
                                 "<presetmultiloader title=\"Multi\" nb-child=\"0\"/>"))
        << mPresetBuilder->GetLastError();
    // This build bypassed BuildRow, so the pointer still refers to the earlier row.
    mMulti = dynamic_cast<PresetMultiLoaderComponent*>(mPresetBuilder->FindComponent("Multi"));
    ASSERT_NE(mMulti, nullptr);
    mPresets.LoadMulti({"A", "B"});
    EXPECT_EQ(mMulti->GetVoiceCount(), 0);
    EXPECT_EQ(mPresets.mPartWrites, 0);

    // The error is a part of the expected message, not the whole of it.
    struct Refusal
    {
        std::string element;
        bool popups;
        std::string error;
    };
    // The second row turns nb-child="2", 12 characters long, into nb-child="3" while still
    // describing two voices, so the third loader is the first thing missing. The last two leave
    // out the popups their buttons need.
    const Refusal refusals[] = {
        {"<presetmultiloader title=\"Multi\"/>", true, "nb-child"},
        {MultiLoaderElement("", 2, {}).replace(MultiLoaderElement("", 2, {}).find("nb-child=\"2\""), 12,
                                               "nb-child=\"3\""),
         true, "The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single3"},
        {MultiLoaderElement("", 2, {.mReset = true}), false, "Required if you have Reset buttons."},
        {MultiLoaderElement("", 2, {.mSave = true}), false, "Required if you have Save buttons."},
    };
    for (const Refusal& r : refusals)
    {
        const std::string shared = r.popups ? UiTest::kMessagePopupDescription + UiTest::kSavePopupDescription : std::string();
        EXPECT_FALSE(BuildWithPresets(mPresetBuilder, mPresets, mStore, shared + r.element)) << r.error;
        EXPECT_NE(mPresetBuilder->GetLastError().find(r.error), std::string::npos) << mPresetBuilder->GetLastError();
    }
}

TEST_F(PresetMultiLoaderTest, ALoadNumbersTheGroupsByPresetNameAndReportsTheCurrentGroup)
{
    ASSERT_TRUE(BuildRow("", 4)) << mPresetBuilder->GetLastError();
    // Drops whatever was reported so far, so the list below holds the reports of this load alone.
    mStates.clear();
    mPresets.LoadMulti({"A", "B", "A", "C"});
    // Numbers go by first appearance: A gets 0, B gets 1, the second A finds 0 again and C gets 2.
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(Labels(), (Strings{"1", "2", "1", "3"}));
    EXPECT_EQ(mMulti->GetCurrentGroup(), 0);
    // Group 0 is current, so both of its voices, 0 and 2, are active.
    EXPECT_EQ(mStates, (Strings{"0:1", "1:0", "2:1", "3:0"}));
    EXPECT_EQ(mGroupNames.back(), "A");
    EXPECT_EQ(mGroupIds.back(), "1");
    EXPECT_EQ(Loader(1).GetText(), "B");
    EXPECT_TRUE(Loader(1).isEnabled());

    // A single preset fills every voice: one group, the first voice active.
    mStates.clear();
    mPresets.LoadSingle("Solo");
    EXPECT_EQ(Groups(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(mStates, (Strings{"0:1", "1:0", "2:0", "3:0"}));
    EXPECT_EQ(mGroupNames.back(), "Solo");
    // Without parts nothing can be chosen: loaders disabled, controls hidden, switches kept.
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(Loader(v).GetText(), "Solo");
        EXPECT_FALSE(Loader(v).isEnabled());
        EXPECT_FALSE(Child("PresetMultiLoader_Button_next", v).isVisible());
        EXPECT_FALSE(Child("PresetMultiLoader_SC_Group", v).isVisible());
        EXPECT_TRUE(Child("PresetMultiLoader_Button_Single", v).isVisible());
    }

    // Voices past the parts show the multi preset itself; without labels every voice has its group.
    ASSERT_TRUE(BuildRow("", 4, {.mLabel = false}));
    // Three parts for four voices. The two A's get groups 0 and 2 here, where a row with labels
    // would put them together.
    mPresets.LoadMulti({"A", "B", "A"});
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Loader(3).GetText(), "Multi");
    EXPECT_TRUE(Child("PresetMultiLoader_Button_next", 3).isVisible());
}

TEST_F(PresetMultiLoaderTest, TheSaveButtonIsHiddenInPreviewMode)
{
    ASSERT_TRUE(BuildRow("", 2, {.mSave = true})) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "B"});
    EXPECT_TRUE(Child("PresetMultiLoader_Button_save", 0).isVisible());
    mPresets.mPreview = true;
    // The same parts are loaded again, so the preview flag is the one thing that differs between
    // the two checks.
    mPresets.LoadMulti({"A", "B"});
    EXPECT_FALSE(Child("PresetMultiLoader_Button_save", 0).isVisible());
    EXPECT_TRUE(Child("PresetMultiLoader_Button_next", 0).isVisible());
}

TEST_F(PresetMultiLoaderTest, TheCurrentGroupMovesOverEnabledGroupsOnly)
{
    ASSERT_TRUE(BuildRow("", 4)) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "B", "C", "D"});
    // Four different names give each voice a group with its own number, so switching off voice 2
    // takes out group 2.
    SwitchesOn({true, true, false, true});
    const auto step = [&](int direction) {
        mMulti->SelectGroup(direction);
        return mMulti->GetCurrentGroup();
    };
    // Starts at group 0 and goes to 1, over 2 to 3, round to 0, and backwards from there to 3.
    EXPECT_EQ(step(+1), 1);
    EXPECT_EQ(step(+1), 3) << "group 3's switch is off";
    EXPECT_EQ(step(+1), 0) << "round to the first";
    EXPECT_EQ(step(-1), 3);
    EXPECT_EQ(mGroupIds.back(), "4");
    EXPECT_EQ(mGroupNames.back(), "D");

    // The current voice switched off by a click: the next enabled group takes over.
    Button& fourth = Child<Button>("PresetMultiLoader_Button_Single", 3);
    // Voice 3 belongs to the current group 3. The search goes forward from there and comes round
    // to group 0.
    ButtonTest::Click(fourth);
    ASSERT_FALSE(fourth.GetToggleState());
    EXPECT_EQ(mMulti->GetCurrentGroup(), 0);

    // Every switch off: the current group stays and is reported again.
    SwitchesOn({false, false, false, false});
    // Counted after the switches are set, so that just the report made by the step is measured.
    const std::size_t reported = mGroupIds.size();
    EXPECT_EQ(step(+1), 0);
    EXPECT_EQ(mGroupIds.size(), reported + 1);

    // The current group left without voices and nothing enabled: nothing changes, nothing is sent.
    mMulti->AssignGroupId(0, 1);
    // Taken after the assignment, whose own reports must not count against the step.
    const std::size_t states = mStates.size();
    EXPECT_EQ(step(+1), 0);
    EXPECT_EQ(mStates.size(), states);
}

TEST_F(PresetMultiLoaderTest, TheGroupMenuListsTheGroupsAndADismissChangesNothing)
{
    ASSERT_TRUE(BuildRow("", 4)) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "B", "A", "C"});
    // The id of a group is its number plus 1, and the entry for a new group takes the next id:
    // three groups give 4.
    const Strings lines = MenuLines(mMulti->BuildGroupMenu(1));
    // Each line is looked up by itself, so other entries and their order do not matter.
    for (const char* line : {"G1: A #1", "G2: B #2", "G3: C #3", "Create New group #4"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    const std::size_t steps = Steps();
    mMulti->OnGroupMenuChoice(1, 0);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(Steps(), steps) << "a dismissed menu records nothing";

    // Every group number taken: "Create New group" is offered and assigns nothing.
    mPresets.LoadMulti({"A", "B", "C", "D"});
    const Strings full = MenuLines(mMulti->BuildGroupMenu(0));
    EXPECT_NE(std::find(full.begin(), full.end(), "Create New group #5"), full.end());
    // Id 5 means group 4, but four voices have just the groups 0 to 3, all in use.
    mMulti->OnGroupMenuChoice(0, 5);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Steps(), steps);
}

TEST_F(PresetMultiLoaderTest, JoiningAGroupTakesItsPresetAndSoundInOneGestureAndOneUndoStep)
{
    ASSERT_TRUE(BuildRow("", 4)) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "B", "A", "C"});
    // Made different from the other voices, so that a copied sound can be told from an untouched
    // one.
    mPresets.Sound(0) = 0.9f;
    const std::size_t gestures = mPresets.mGestures.size();
    // Voice 1 chooses id 1, which is group 0, and so takes over the preset name and sound of
    // voices 0 and 2.
    mMulti->OnGroupMenuChoice(1, 1);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 0, 0, 2}));
    EXPECT_EQ(Labels()[1], "1");
    EXPECT_EQ(mPresets.PartNames(), (Strings{"A", "A", "A", "C"}));
    EXPECT_FLOAT_EQ(mPresets.Sound(1), 0.9f);
    // The group change, the name and the sound are written within one gesture; the next check
    // finds no write outside it.
    EXPECT_EQ(mPresets.mGestures.size(), gestures + 1);
    EXPECT_EQ(mPresets.mWritesOutsideGesture, 0);
    // Fatal, since the next line reads the first step.
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Assign Voice 2 to Group : 2 --> 1");

    // Undone, the voice has its group and preset back (not a suffixed copy of its new group's).
    mPresets.mUndo.Undo();
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(mPresets.PartNames(), (Strings{"A", "B", "A", "C"}));
    EXPECT_EQ(Loader(1).GetText(), "B");
    // The redo has to run the recorded step without recording another, so the count below is still
    // 1.
    mPresets.mUndo.Redo();
    EXPECT_EQ(Groups(), (std::vector<int>{0, 0, 0, 2}));
    EXPECT_EQ(Steps(), 1u) << "running a step records nothing";
}

TEST_F(PresetMultiLoaderTest, ANewGroupKeepsANameOfItsOwn)
{
    // Five voices with four names leave group 4 free for the first move.
    ASSERT_TRUE(BuildRow("", 5)) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "A", "B", "C", "D"});
    ASSERT_EQ(Groups(), (std::vector<int>{0, 0, 1, 2, 3}));
    // Without a namesake elsewhere the name stays as it is.
    mMulti->AssignGroupId(4, 4);
    // Voice 4 was alone with "D" in group 3, so its move to group 4 needs no suffix and leaves
    // group 3 free.
    EXPECT_EQ(mPresets.PartNames()[4], "D");
    mMulti->AssignGroupId(1, 3);
    // Voice 0 still holds "A", so the voice that leaves gets its new group's number, counted from
    // 0, as a suffix.
    EXPECT_EQ(mPresets.PartNames()[1], "A (3)");
    EXPECT_EQ(Loader(1).GetText(), "A (3)");
    EXPECT_EQ(mPresets.mWritesOutsideGesture, 0);
    // Voice 2 joins it; voice 1 then moves on into the group voice 2 left: the old suffix goes.
    mMulti->AssignGroupId(2, 3);
    EXPECT_EQ(mPresets.PartNames()[2], "A (3)");
    mMulti->AssignGroupId(1, 1);
    // Voice 2 still holds "A (3)", so a new suffix is needed. It replaces the old one: "A (1)",
    // not "A (3) (1)".
    EXPECT_EQ(mPresets.PartNames()[1], "A (1)");
}

TEST_F(PresetMultiLoaderTest, AChosenPresetIsLoadedIntoEveryVoiceOfTheGroupAsOneStep)
{
    ASSERT_TRUE(BuildRow("", 4)) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "B", "A", "C"});
    // The choice is made on voice 2, which shares group 0 with voice 0, so both voices must be
    // loaded.
    PresetPopupMenu& menu = *Loader(2).GetPopupMenu();
    (void)menu.Build(PresetPopupMenu::kBanks);
    ASSERT_FALSE(menu.GetEntries().empty());
    // Read from the menu rather than written out, so the test does not depend on the order of the
    // list.
    const std::string chosen = menu.GetEntries()[0].mPreset.mName;
    Loader(2).OnMenuChoice(menu.Choose(1));
    // Each record names the preset, the part taken from it and the voice it went to, in rising
    // order of voices.
    EXPECT_EQ(mPresets.mLoads, (Strings{chosen + " part 0 -> 0", chosen + " part 0 -> 2"}));
    EXPECT_EQ(mPresets.PartNames(), (Strings{chosen, "B", chosen, "C"}));
    EXPECT_EQ(Loader(0).GetText(), chosen);
    // The name reported for the current group carries the modified mark, while the loader's text
    // above does not.
    EXPECT_EQ(mGroupNames.back(), chosen + "*");
    EXPECT_EQ(mPresets.mWritesOutsideGesture, 0);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Group 1 Load : " + chosen);

    // A multi preset as a whole is no part: refused, nothing loaded.
    PresetDataId multi = PartPresets::Single("Whole");
    multi.mMode = 1;
    menu.SetSelectedPreset(multi);
    menu.SetSelectedPart(-1);
    // Called directly with the loader's component name, by which the row finds the voice and its
    // group.
    mMulti->LoadChosenPresetIntoGroup(Loader(2).getName().toStdString());
    // The two loads are those of the accepted choice above.
    EXPECT_EQ(mPresets.mLoads.size(), 2u);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(PresetMultiLoaderTest, NextAndPreviousStepThroughTheLoadersListWithoutWrapping)
{
    ASSERT_TRUE(BuildRow("", 2)) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "B"});
    // A preset the list does not hold: no step either way.
    ButtonTest::Click(Child("PresetMultiLoader_Button_next", 0));
    ButtonTest::Click(Child("PresetMultiLoader_Button_previous", 0));
    EXPECT_TRUE(mPresets.mLoads.empty());

    // A copy, so that the clicks below cannot change the names they are compared with.
    const std::vector<PresetPopupMenu::Entry> entries = Loader(0).GetPopupMenu()->GetEntries();
    ASSERT_GE(entries.size(), 2u);
    // Puts the loader on the first entry without loading anything, as the empty load list below
    // confirms.
    Loader(0).DisplayPreset(entries.front().mPreset, false);
    ButtonTest::Click(Child("PresetMultiLoader_Button_previous", 0));
    EXPECT_TRUE(mPresets.mLoads.empty()) << "no step before the first item";
    ButtonTest::Click(Child("PresetMultiLoader_Button_next", 0));
    // One step from entry 0 leads to entry 1, loaded into voice 0 alone because "A" and "B" are
    // separate groups.
    EXPECT_EQ(mPresets.mLoads, (Strings{entries[1].mPreset.mName + " part 0 -> 0"}));
    EXPECT_EQ(Loader(0).GetText(), entries[1].mPreset.mName);
    EXPECT_EQ(Loader(1).GetText(), "B") << "the other group keeps its preset";

}

TEST_F(PresetMultiLoaderTest, RenamingRenamesTheWholeGroupAsOneUndoStep)
{
    ASSERT_TRUE(BuildRow("", 4)) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "B", "A", "C"});
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo rename;
    ASSERT_TRUE(mMulti->GetSlot("SetSingleName", rename));
    // The slot is called with voice 2, whose group 0 also holds voice 0, so both parts are
    // renamed. The step's name shows the voice as 3.
    boost::any_cast<std::function<void(const std::string&, int)>>(rename.mValue)("Lead", 2);
    EXPECT_EQ(mPresets.PartNames(), (Strings{"Lead", "B", "Lead", "C"}));
    // The mark belongs to the shown text only; the stored part name stays a plain "Lead".
    EXPECT_EQ(Loader(0).GetText(), "Lead*");
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Single 3 rename : A --> Lead");
    mPresets.mUndo.Undo();
    EXPECT_EQ(mPresets.PartNames(), (Strings{"A", "B", "A", "C"}));
    mPresets.mUndo.Redo();
    EXPECT_EQ(mPresets.PartNames(), (Strings{"Lead", "B", "Lead", "C"}));
    // Undo and redo move through the recorded steps without adding to them.
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(PresetMultiLoaderTest, ResetAsksFirstThenRestoresTheVoiceInOneStep)
{
    // An empty load means that no preset is loaded and the voice goes back to its default sound.
    struct Case
    {
        std::string attributes;
        std::string question;
        std::string load;
        std::string shown;
    };
    // Without a reset preset the loader ends up with an empty text; with "Init" that preset is
    // loaded into voice 1 and shown.
    for (const Case& c : {Case{"single-type=\"voice\"", "Are you sure you want to reset this voice?", "", ""},
                          Case{"reset-preset-name=\"Init\"", "Are you sure you want to reset this single?",
                               "Init part 0 -> 1", "Init"}})
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(BuildRow(c.attributes, 2, {.mReset = true})) << mPresetBuilder->GetLastError();
        mPresets.LoadMulti({"A", "B"});
        // Both passes share one fixture, so the loads and undo steps start afresh to be counted
        // for this pass alone.
        mPresets.mLoads.clear();
        mPresets.mUndo = LambdaUndo();
        // Moves the sound off its loaded value, so that the reset has something to restore.
        mPresets.Sound(1) = 0.9f;
        ButtonTest::Click(Child("PresetMultiLoader_Button_reset", 1));
        ASSERT_TRUE(Message().isVisible());
        EXPECT_EQ(Message().GetMessageComponent()->GetText(), c.question);
        EXPECT_TRUE(mResets.empty()) << "nothing before the answer";
        // Button 0 is the answer that confirms; it is pressed through the popup's handler, and the
        // reset follows at once.
        Message().OnButtonClicked(Message().GetButton(0));
        EXPECT_EQ(mResets, (std::vector<int>{1}));
        EXPECT_EQ(Loader(1).GetText(), c.shown);
        if (c.load.empty())
        {
            // The sound returns to its default although no preset was loaded, and the part name
            // stays even though the loader's text is now empty.
            EXPECT_FLOAT_EQ(mPresets.Sound(1), PartPresets::kDefaultSound);
            EXPECT_EQ(mPresets.PartNames()[1], "B") << "the voice keeps its preset identity";
        }
        else
            EXPECT_EQ(mPresets.mLoads, (Strings{c.load}));
        EXPECT_EQ(mPresets.mWritesOutsideGesture, 0);
        ASSERT_EQ(Steps(), 1u);
        EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Reset Voice 2");
        // BuildRow leaves this list alone, so the next pass would otherwise find the old entry
        // before its answer.
        mResets.clear();
    }
}

TEST_F(PresetMultiLoaderTest, ASavedVoiceIsWrittenAndLoadedIntoItsGroup)
{
    ASSERT_TRUE(BuildRow("", 3, {.mSave = true})) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "B", "A"});
    // The last save button pressed is the voice saved.
    ButtonTest::Click(Child("PresetMultiLoader_Button_save", 1));
    // Pressed after the button of voice 1, so the popup has to offer "A", the name of voice 0, and
    // not "B".
    ButtonTest::Click(Child("PresetMultiLoader_Button_save", 0));
    auto& popup = dynamic_cast<PresetSavePopup&>(*mPresetBuilder->FindComponent("PresetSavePopup"));
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(mPresetBuilder->FindComponent("PresetSavePopup Name")->GetText(), "A");
    dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*mPresetBuilder->FindComponent("PresetSavePopup Name"))
        .SetTextBoxText("My Voice");
    dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*mPresetBuilder->FindComponent("PresetSavePopup Bank"))
        .SetTextBoxText("Mine");
    // On a refusal the reason stands in the message popup, so its text is printed with the
    // failure.
    ASSERT_TRUE(popup.TrySave()) << Message().GetMessageComponent()->GetText();
    // The path runs from the root over the instrument, "User" and the bank to the preset's name,
    // with no extension.
    const std::string file = mTree.mRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Mine/My Voice";
    EXPECT_TRUE(std::filesystem::exists(file));
    // Voices 0 and 2 share group 0, so saving one of them gives both the new preset.
    EXPECT_EQ(mPresets.PartNames(), (Strings{"My Voice", "B", "My Voice"}));
    // Only the beginning is compared, which leaves room for a modified mark after the name.
    EXPECT_EQ(Loader(2).GetText().rfind("My Voice", 0), 0u);
}

// The row as drawn: labels in their colour with the group numbers, a loader without parts veiled.
TEST_F(PresetMultiLoaderTest, TheRowDrawsItsVoicesWhereTheyArePlaced)
{
    ASSERT_TRUE(BuildRow("", 3)) << mPresetBuilder->GetLastError();
    mPresets.LoadMulti({"A", "B", "A"});
    juce::Image row = UiTest::RenderSnapshot(*mMulti);
    // Samples x = 10 + 150 + 2 = 162 and y = 66 + 2 = 68, two pixels in from the label's corner,
    // to stay off its edge.
    EXPECT_TRUE(UiTest::PixelIs(row, 10 + 150 + 2, 66 + 2, juce::Colour(0xff2e5a7a), 8)) << "group label of voice 2";
    EXPECT_TRUE(UiTest::PixelIs(row, 10 + 22 + 2, 10 + 2, juce::Colour(0xff23303a), 8)) << "loader of voice 1";
    EXPECT_TRUE(UiTest::PixelIs(row, 5, 88, juce::Colour(0xff1a1e22), 2)) << "the row's own background";
    mPresets.LoadSingle("Solo");
    // A snapshot is a still image, so the row has to be rendered again after the load.
    row = UiTest::RenderSnapshot(*mMulti);
    EXPECT_TRUE(UiTest::PixelIs(row, 10 + 22 + 2, 10 + 2, juce::Colour(0xff505050), 8)) << "disabled loader";
    // The same point that showed the label's colour now shows the row's background, since a single
    // preset hides the labels.
    EXPECT_TRUE(UiTest::PixelIs(row, 10 + 150 + 2, 66 + 2, juce::Colour(0xff1a1e22), 2)) << "hidden label";
}

} // namespace
