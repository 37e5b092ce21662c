/*
 * Checks how voices are assigned to groups of settings, and how one group is chosen for editing.
 * Each voice has a combobox, whose parameter holds its group, and an edit button, lit while its
 * group is the edited one. A click on a box opens a menu; its answer either moves the voice to an
 * existing group or copies the settings of the edited group into a free one. The fixture replaces
 * the menu with a chosen answer and observes the result through the store, descriptors, buttons,
 * signal and log. The last fixture builds the same action from a complete interface description.
 */
#include "Actions/GroupVoiceManager.h"

#include "ActionTestSupport.h"
#include "LogTestSupport.h"
#include "Preset/BasicParametersDescriptors.h"
#include "Preset/BasicPresetManager.h"
#include "Widgets/Button.h"
#include "Widgets/Combobox.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <algorithm>

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

namespace {

using Norvane::JuceNorvaneLib::BasicParametersDescriptors;
using Norvane::JuceNorvaneLib::BasicPresetManager;
using Norvane::JuceNorvaneLib::Actions::GroupVoiceManager;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;
using Norvane::JuceNorvaneLib::Widgets::Button;
using Norvane::JuceNorvaneLib::Widgets::Combobox;

// The preset manager of an instrument of voices (kind 13): the settings of group g are the
// parameters named "Voice" + (g + 1) + "_". It records its preset-style writes.
class VoicePresets final : public BasicPresetManager
{
public:
    VoicePresets()
    {
        mCurrentPreset.mId.mName = "Current";
        mCurrentPreset.mId.mBank = "Mine";
        mCurrentPreset.mId.mInstrument = 13;
        mCurrentPreset.mId.mMode = 1;
        // Comes last so that the four children copy the identity filled in above.
        mCurrentPreset.mChildren.assign(4, mCurrentPreset.mId);
    }
    // Keeps the calls in order, so a test can see that each start of a preset write is followed by
    // its end.
    void SetPresetLoadingParam(bool on, int slot) override
    {
        mLoadingCalls.push_back(std::string(on ? "on " : "off ") + std::to_string(slot));
    }
    std::vector<std::string> mLoadingCalls;
};

// Flattens a menu into comparable lines. The item id is written with the text because the id is
// what the menu returns as its answer.
std::vector<std::string> MenuText(const juce::PopupMenu& menu)
{
    std::vector<std::string> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            items.emplace_back("--");
        else if (item.isSectionHeader)
            items.push_back("[" + item.text.toStdString() + "]");
        else
            items.push_back(std::to_string(item.itemID) + " " + item.text.toStdString());
    }
    return items;
}

// Searches for a part of a line, since log lines can carry more than the message and other entries
// may stand around it.
bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                        [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Four voices: group parameters 40..43 (four items) shown in G0..G3, edit buttons E0..E3, and the
// edited-group parameter 50.
class GroupVoiceManagerTest : public ActionTest::ActionFixture
{
protected:
    GroupVoiceManagerTest()
    {
        const std::vector<std::string> groups = {"1", "2", "3", "4"};
        for (int v = 0; v < 4; ++v)
        {
            const auto id = static_cast<std::uint32_t>(40 + v);
            AddParam(id, "Group" + std::to_string(v), 0.0f, groups);
            mBoxes.push_back(std::make_unique<Combobox>("G" + std::to_string(v), &mStore, id));
            mButtons.push_back(std::make_unique<Button>("E" + std::to_string(v), true));
            mShared.mComponents["G" + std::to_string(v)] = mBoxes.back().get();
            mShared.mComponents["E" + std::to_string(v)] = mButtons.back().get();
        }
        AddParam(50, "Edited", 0.0f, groups);
        auto& descriptors = Descriptors().mDescriptors;
        // The descriptors live in a singleton shared by the whole test program, so entries from
        // elsewhere are removed first and the destructor removes these again.
        descriptors.clear();
        for (std::uint32_t voice = 1; voice <= 4; ++voice)
        {
            auto& descriptor = descriptors[voice];
            descriptor.mName = "Voice" + std::to_string(voice) + "_Cutoff";
            // Descriptor ids and names count from 1 and groups from 0: Voice3_Cutoff has id 3,
            // belongs to group 2 and starts at 0.3. The values all differ, so a copy reveals which
            // group it came from.
            descriptor.mIntProperty = static_cast<int>(voice) - 1;
            descriptor.mValue = 0.1f * static_cast<float>(voice);
        }
    }
    ~GroupVoiceManagerTest() override { Descriptors().mDescriptors.clear(); }

    static BasicParametersDescriptors& Descriptors() { return BasicParametersDescriptors::GetInstance(); }
    static float Cutoff(std::uint32_t voice) { return Descriptors().Get(voice).mValue; }

    // Builds a manager with the given number of voice nodes for a limit of 4, written as the
    // product 2*2. It needs the components registered by the constructor and starts listening only
    // after Create has returned.
    std::unique_ptr<GroupVoiceManager> Make(int voices = 4, const std::string& attributes = R"(group-prefix="G")")
    {
        std::string children;
        // The modulo lets a test ask for five voices: the fifth names G0 and E0 again, so the
        // number of nodes is the only fault.
        for (int v = 0; v < voices; ++v)
            children += "<children group_component=\"G" + std::to_string(v % 4) + "\" edit_component=\"E" +
                        std::to_string(v % 4) + "\"/>";
        auto manager = GroupVoiceManager::Create(
            Parse(R"(<groupvoicemanager nb-voices="2*2" param="Edited" )" + attributes + ">" + children +
                  "</groupvoicemanager>"),
            "voices", mPresets, mShared);
        // The menu answers with the id the test chose, and is kept for a look.
        manager->SetMenuShower([this](const juce::PopupMenu& menu, juce::Component&, std::function<void(int)> done) {
            mShownMenu = MenuText(menu);
            // Answers at once, inside the click, so a test can check the outcome directly after
            // ClickOn. A real menu would answer later.
            done(mAnswer);
        });
        mRecorder.Listen<int>(*manager, "CurrentEditedGroupChanged");
        return manager;
    }

    // Writes parameters 40 upwards, one for each group listed; voices beyond the end of the list
    // keep their value. Four items span three steps, so group 2 is sent as 2/3.
    void ShowGroups(std::initializer_list<int> groups)
    {
        std::uint32_t id = 40;
        for (const int g : groups)
            mStore.SetFromHost(id++, static_cast<float>(g) / 3.0f);
    }
    std::vector<bool> Lit() const
    {
        std::vector<bool> lit;
        for (const auto& button : mButtons)
            lit.push_back(button->GetToggleState());
        return lit;
    }
    // Calls the handler directly instead of going through the component, so no window or real
    // mouse is needed.
    void ClickOn(DUI::SmartComponent& component, GroupVoiceManager& manager)
    {
        manager.onSmartComponentClicked(&component, ButtonTestMouse(component));
    }
    static juce::MouseEvent ButtonTestMouse(juce::Component& c)
    {
        const juce::Point<float> at(2.0f, 2.0f);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                juce::Time(), at, juce::Time(), 1, false);
    }

    VoicePresets mPresets;
    std::vector<std::unique_ptr<Combobox>> mBoxes;
    std::vector<std::unique_ptr<Button>> mButtons;
    ActionTest::Recorder mRecorder;
    std::vector<std::string> mShownMenu;
    // Id the menu returns: 0 for a dismissed menu, group + 1 for an existing group, 5 for a new
    // one.
    int mAnswer = 0;
    TestSupport::LogRecorder mLog;
    // Declared after mLog, so that the capture ends before the recorder it writes to is destroyed.
    TestSupport::ScopedLogCapture mCapture{{{"gui", CLog::Debug}, {"parameters", CLog::Debug}}, &mLog};
};

TEST_F(GroupVoiceManagerTest, TheMenuOffersTheGroupsInUseAndANewOneWhileOneIsFree)
{
    const auto manager = Make();
    const struct
    {
        std::initializer_list<int> shown;
        std::vector<std::string> menu;
    } cases[] = {
        {{0, 0, 1, 1}, {"[Assign To]", "1 G1", "2 G2", "--", "5 Create New group"}},
        {{0, 1, 2, 3}, {"[Assign To]", "1 G1", "2 G2", "3 G3", "4 G4"}},
        {{3, 3, 3, 3}, {"[Assign To]", "4 G4", "--", "5 Create New group"}},
    };
    // Groups are listed once each, however many voices use them. The id follows the group and not
    // the position in the menu: with all voices in group 3 the single entry still has id 4. When
    // all four are in use, the separator and the entry for a new group are left out.
    for (const auto& c : cases)
    {
        ShowGroups(c.shown);
        EXPECT_EQ(MenuText(manager->BuildAssignMenu()), c.menu);
    }
}

TEST_F(GroupVoiceManagerTest, ANewGroupTakesTheCurrentGroupsSettingsAndBecomesTheEditedOne)
{
    const auto manager = Make();
    ShowGroups({0, 0, 1, 1});
    manager->onAllGUILoaded();
    // On loading, the group of the first voice becomes the edited one; voices 0 and 1 share it, so
    // both buttons light up.
    EXPECT_EQ(mRecorder.Take(), std::vector<std::string>{"CurrentEditedGroupChanged 0"});
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, false}));

    // Moves the value away from its starting 0.1, so the copy has to take the current setting.
    Descriptors().mDescriptors[1].mValue = 0.42f;
    mAnswer = 5;
    // Voice 3 is in group 1 while group 0 is edited. Group 2 must receive 0.42 from the edited
    // group, not 0.2 from the group the voice leaves.
    ClickOn(*mBoxes[3], *manager);
    EXPECT_EQ(mShownMenu.back(), "5 Create New group");
    EXPECT_FLOAT_EQ(Cutoff(3), 0.42f) << "group 2 holds group 0's settings";
    EXPECT_FLOAT_EQ(Cutoff(2), 0.2f) << "group 1 is neither source nor destination";
    EXPECT_EQ(mPresets.mLoadingCalls, (std::vector<std::string>{"on 0", "off 0"}));
    EXPECT_FLOAT_EQ(mStore.mParams[43].mValue, 2.0f / 3.0f);
    EXPECT_EQ(manager->GetCurrentGroup(), 2);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(mRecorder.Take(), std::vector<std::string>{"CurrentEditedGroupChanged 2"});
    EXPECT_TRUE(Contains(mLog.lines, "Assign Voice 3 to NEW group 2"));
}

TEST_F(GroupVoiceManagerTest, TheLowestFreeGroupIsTakenAndAChosenGroupIsAssignedWithoutCopy)
{
    const auto manager = Make();
    // Groups 1 and 3 are free, so a new group has to be 1. Afterwards the voices hold 0, 1, 2, 0.
    ShowGroups({0, 2, 2, 0});
    manager->onAllGUILoaded();
    mRecorder.Take();
    mAnswer = 5;
    ClickOn(*mBoxes[1], *manager);
    EXPECT_EQ(manager->GetCurrentGroup(), 1);
    EXPECT_FLOAT_EQ(mStore.mParams[41].mValue, 1.0f / 3.0f);

    mPresets.mLoadingCalls.clear();
    // Id 3 stands for group 2. Voice 0 joins voice 2 there, which lights buttons 0 and 2.
    mAnswer = 3;
    ClickOn(*mBoxes[0], *manager);
    EXPECT_TRUE(mPresets.mLoadingCalls.empty()) << "an existing group is given as it is";
    EXPECT_EQ(manager->GetCurrentGroup(), 2);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(Contains(mLog.lines, "Assign Voice 0 to group 2"));
}

TEST_F(GroupVoiceManagerTest, ADismissedMenuOnlyLogs)
{
    const auto manager = Make();
    ShowGroups({0, 0, 1, 1});
    manager->onAllGUILoaded();
    mRecorder.Take();
    // The answer 0 goes through the same id - 1 step as the others and gives the -1 seen in the
    // log. Neither the voice nor the edited group may change.
    mAnswer = 0;
    ClickOn(*mBoxes[1], *manager);
    EXPECT_TRUE(Contains(mLog.lines, "Assign Voice 1 to group -1"));
    EXPECT_EQ(manager->GetCurrentGroup(), 0);
    EXPECT_TRUE(mRecorder.Take().empty());
    EXPECT_FLOAT_EQ(mStore.mParams[41].mValue, 0.0f);
}

TEST_F(GroupVoiceManagerTest, AFailedCopyEndsThePresetWriteAndLeavesTheVoiceWhereItWas)
{
    const auto manager = Make();
    ShowGroups({0, 0, 1, 1});
    manager->onAllGUILoaded();
    mRecorder.Take();
    // Without this wrapper the settings cannot be copied, which makes the assignment fail halfway.
    mPresets.mPresetParamWrapper.reset();
    mAnswer = 5;
    ClickOn(*mBoxes[3], *manager);
    // The write must be closed even when the copy fails. The voice keeps group 1, its parameter
    // still at 1/3, so it never points to a group whose settings were not filled in.
    EXPECT_EQ(mPresets.mLoadingCalls, (std::vector<std::string>{"on 0", "off 0"}));
    EXPECT_FLOAT_EQ(mStore.mParams[43].mValue, 1.0f / 3.0f);
    EXPECT_EQ(manager->GetCurrentGroup(), 0);
    EXPECT_TRUE(mRecorder.Take().empty());
    EXPECT_TRUE(Contains(mLog.lines, "not copied into group 2"));
}

TEST_F(GroupVoiceManagerTest, EditButtonsAndTheEditedParameterChooseTheCurrentGroup)
{
    const auto manager = Make();
    ShowGroups({0, 1, 1, 0});
    // Voice 2 is in group 1, so its button selects that group and voice 1 lights up as well. The
    // single line recorded also shows that ShowGroups announced nothing.
    ClickOn(*mButtons[2], *manager);
    EXPECT_EQ(manager->GetCurrentGroup(), 1);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(mRecorder.Take(), std::vector<std::string>{"CurrentEditedGroupChanged 1"});

    // The value 1/3 is group 1, the one already selected by the button, so no second announcement
    // may follow.
    mStore.SetFromHost(50, 1.0f / 3.0f);
    EXPECT_TRUE(mRecorder.Take().empty()) << "the group already edited";
    mStore.SetFromHost(50, 0.0f);
    EXPECT_EQ(mRecorder.Take(), std::vector<std::string>{"CurrentEditedGroupChanged 0"});
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(GroupVoiceManagerTest, AGroupOutsideTheVoicesCountsAsTheFirstAfterALog)
{
    AddParam(44, "Wide", 0.0f, {"1", "2", "3", "4", "5", "6", "7"});
    // The assignment destroys the old box, so the map has to be given the new pointer before the
    // manager looks the box up.
    mBoxes[2] = std::make_unique<Combobox>("G2", &mStore, 44);
    mShared.mComponents["G2"] = mBoxes[2].get();
    // The last of seven items is index 6, beyond the four groups possible here.
    mStore.SetFromHost(44, 1.0f);
    const auto manager = Make();
    ShowGroups({1, 1});
    EXPECT_EQ(manager->GetVoiceGroupIdx(2), 0);
    EXPECT_TRUE(Contains(mLog.lines, "Invalid Value for GroupID recorded for combobox G2 : 6"));
    // The voices hold 1, 1, 6 and 0. The 6 counts as 0, so groups 0 and 1 are in use and the menu
    // offers no entry for a group 6.
    EXPECT_EQ(MenuText(manager->BuildAssignMenu()),
              (std::vector<std::string>{"[Assign To]", "1 G1", "2 G2", "--", "5 Create New group"}));
    // An index beyond the voices gets the same treatment as a bad group: a log line and group 0.
    EXPECT_EQ(manager->GetVoiceGroupIdx(7), 0);
    EXPECT_TRUE(Contains(mLog.lines, "GroupVoiceManager : Invalid Voice Idx : 7"));
}

TEST_F(GroupVoiceManagerTest, WithoutVoicesTheGuiLoadAnnouncesNoGroup)
{
    const auto manager = Make(0);
    manager->onAllGUILoaded();
    // With no first voice to take a group from, the signal still fires, carrying -1.
    EXPECT_EQ(mRecorder.Take(), std::vector<std::string>{"CurrentEditedGroupChanged -1"});
    EXPECT_TRUE(Contains(mLog.lines, "GroupVoiceManager : GroupChanged "));
}

TEST_F(GroupVoiceManagerTest, MalformedDescriptionsAreRefused)
{
    EXPECT_EQ(ErrorAndSourceOf([&] { Make(5); }),
              (std::pair<std::string, std::string>{"Too many children [5] for component voices_Listener[Max=4]",
                                                   "GroupVoiceManager"}));
    // The number of voices is given and correct here, so the error reported comes from the child
    // node.
    const auto build = [&](const std::string& children) {
        GroupVoiceManager::Create(Parse(R"(<groupvoicemanager nb-voices="4">)" + children + "</groupvoicemanager>"),
                                  "voices", mPresets, mShared);
    };
    // Each fault with the source it names: the action's file for a missing attribute, the lookup
    // of a voice's components for the others.
    const struct
    {
        const char* children;
        const char* message;
        const char* source;
    } cases[] = {
        {R"(<children group_component="Nobody" edit_component="E0"/>)",
         "Child component Nobody not found for GroupVoiceManager voices", "operator()"},
        {R"(<children group_component="E0" edit_component="E0"/>)",
         "Child component E0 should be a combobox for GroupVoiceManager voices", "operator()"},
        {R"(<children group_component="G0" edit_component="Nobody"/>)",
         "Child component Nobody not found for GroupVoiceManager voices", "operator()"},
        {R"(<children group_component="G0" edit_component="G1"/>)",
         "Child component G1 should be a button for GroupVoiceManager voices", "operator()"},
        {R"(<children edit_component="E0"/>)", "Attribute (group_component) required not defined", "GroupVoiceManager"},
        {R"(<children group_component="G0"/>)", "Attribute (edit_component) required not defined", "GroupVoiceManager"},
    };
    // Both components have to exist and be of the right kind: E0 is found but refused as a
    // combobox, G1 is found but refused as a button.
    for (const auto& c : cases)
    {
        const auto [message, source] = ErrorAndSourceOf([&] { build(c.children); });
        EXPECT_EQ(message, c.message) << c.children;
        EXPECT_EQ(source, c.source) << c.children;
    }
    EXPECT_EQ(ErrorAndSourceOf([&] {
                  GroupVoiceManager::Create(Parse(R"(<groupvoicemanager/>)"), "voices", mPresets, mShared);
              }),
              (std::pair<std::string, std::string>{"Attribute (nb-voices) required not defined", "GroupVoiceManager"}));
}

// The tag through the builder: the voices found by title, the edited group announced once the
// whole interface exists.
class GroupVoiceManagerBuildTest : public UIBuilderTest::BuilderFixture
{
protected:
    GroupVoiceManagerBuildTest()
    {
        for (std::uint32_t id : {40u, 41u})
        {
            // Both parameters stand on the second of two items, so the manager should start on
            // group 1. That differs from 0, so a default cannot pass for a value really read.
            UiTest::StoredParam param = UiTest::NamedParam("Group", 1.0f, 0.0f);
            param.mItems = {"1", "2"};
            mStore.mParams[id] = std::move(param);
        }
    }

    // The widgets hold controllers of the store: they go first.
    ~GroupVoiceManagerBuildTest() override
    {
        mPresetBuilder.reset();
        // mRoot belongs to the base class and would outlive mStore, a member of this class, so its
        // children have to be deleted here while the store still exists.
        mRoot->DeleteAllChildren();
    }

    VoicePresets mPresets;
    UiTest::ParamStore mStore;
    std::unique_ptr<UIBuilderTest::PresetBuilder> mPresetBuilder;
};

TEST_F(GroupVoiceManagerBuildTest, TheTagBuildsAManagerOverTheVoicesOfTheDescription)
{
    // The comboboxes and buttons are named by title in the manager's child nodes, so each title
    // has to match on both sides.
    const std::string path = mFolder.Write(
        "gui/Test_gui.xml",
        Description(R"(<combobox title="g0" param="40"/><combobox title="g1" param="41"/>)"
                    R"(<button title="e0"/><button title="e1"/>)",
                    R"(<groupvoicemanager title="voices" nb-voices="2">)"
                    R"(<children group_component="g0" edit_component="e0"/>)"
                    R"(<children group_component="g1" edit_component="e1"/></groupvoicemanager>)"));
    mPresetBuilder = std::make_unique<UIBuilderTest::PresetBuilder>(mPresets, mStore, mRoot.get());
    ASSERT_TRUE(mPresetBuilder->BuildUI(path, "", "", false, nullptr)) << mPresetBuilder->GetLastError();
    // The builder keeps the action; the test only borrows it. The cast also confirms that the tag
    // produced the right type.
    auto* manager = dynamic_cast<GroupVoiceManager*>(mPresetBuilder->FindAction("voices"));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetVoices().size(), 2u);
    // The test makes no onAllGUILoaded call of its own, so this value shows that the builder made
    // it.
    EXPECT_EQ(manager->GetCurrentGroup(), 1) << "set when the whole interface was loaded";
}

} // namespace
