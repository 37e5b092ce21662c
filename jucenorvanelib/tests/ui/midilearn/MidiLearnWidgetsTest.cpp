// The MIDI-learn widgets on a fixture GUI over a fixture parameter set, with the real
// configuration manager and its files in a scratch home.

#include "Dialogs/MessagePopup.h"
#include "Widgets/MidiLearn/MidiAssignmentCells.h"
#include "Widgets/MidiLearn/MidiAssignmentResultList.h"
#include "Widgets/MidiLearn/NorvaneToolbarMidiConfig.h"

#include "MidiTestSupport.h"
#include "ui/GalleryPageSupport.h"
#include "ui/GeneralWidgetsBuildFixture.h"
#include "ui/TextBoxTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

namespace {

namespace ML = Norvane::JuceNorvaneLib::Widgets::MidiLearn;
using namespace GeneralWidgetsTest;

const std::string kStyles =
    R"(<predefined-styles><predefined-style title="midi-look" title-color="FFFFFFFF" header-color="FFFFFFFF")"
    R"( bar-color="FF303840" font="DejaVu Sans" fontsize-title="12" fontsize="11" scrollbar-width="4" row-height="20")"
    R"( bg-hover-color="FF283038" bg-active-color="FF3A5A80" text-hover-color="FFFFFFFF" text-active-color="FFFFFFFF")"
    R"( text-color-grey="FF909aa4" slider-margin="3" slider-empty-color="FF202428" slider-fill-color="FF4A90D9")"
    R"( slider-border-color="FF000000" slider-text-color="FFFFFFFF" slider-background-transparency="0.5")"
    R"( slider-border-thickness="1"/></predefined-styles>)";

// The toolbar, the list and its header, and the two popups the toolbar asks for.
const std::string kMidiPage =
    R"(<toolbar_midiconfig title="MidiToolbar" x="0" y="0" w="300" h="24">)"
    R"(<button title="Toolbar_MidiConfig_MidiMenu" x="0" y="0" w="60" h="24" text="MIDI" bg-color="FF3A4048")"
    R"( text-color="FFFFFFFF"/>)"
    R"(<label title="Toolbar_MidiConfig_ConfigName" x="70" y="0" w="200" h="24" text-color="FFFFFFFF"/>)"
    R"(</toolbar_midiconfig>)"
    R"(<midiassignmentresultlistheader title="MidiHeader" predefined-style="midi-look" text-color="FFFFFFFF" x="0")"
    R"( y="30" w="400" h="20"/>)"
    R"(<midiassignmentresultlist title="MidiList" predefined-style="midi-look" x="0" y="50" w="400" h="200"/>)"
    R"(<smartcomponent title="MidiSavePopup" x="0" y="260" w="300" h="80">)"
    R"(<textbox title="Save MidiConfig Name Editor" x="10" y="10" w="200" h="24"/>)"
    R"(<label title="Save MidiConfig Name Label" x="10" y="40" w="200" h="16" text=""/>)"
    R"(<button title="MidiConfig Save Buttons Ok" x="220" y="10" w="60" h="24" text="Ok"/>)"
    R"(<button title="MidiConfig Save Buttons Cancel" x="220" y="40" w="60" h="24" text="Cancel"/>)"
    R"(</smartcomponent>)"
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">)"
    R"(<label title="MessagePopup Title" x="0" y="0" w="300" h="30"/>)"
    R"(<label title="MessagePopup Message" x="10" y="40" w="280" h="100"/>)"
    R"(<button title="MessagePopup Buttons 1" x="0" y="160" w="80" h="30"/>)"
    R"(<button title="MessagePopup Buttons 2" x="100" y="160" w="80" h="30"/>)"
    R"(<button title="MessagePopup Buttons 3" x="200" y="160" w="80" h="30"/></message-popup>)";

class MidiLearnWidgetsTest : public BuildFixture
{
protected:
    MidiLearnWidgetsTest() { mStore.mMidiManager = &mManager; }
    ~MidiLearnWidgetsTest() override
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    bool Build()
    {
        const std::string path = mFolder.Write("Test_gui.xml", Description(kMidiPage, "", kStyles));
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), nullptr, &mManager);
        return mStoreBuilder->BuildUI(path, "", "", false, nullptr);
    }
    ML::MidiAssignmentResultList& List() { return *dynamic_cast<ML::MidiAssignmentResultList*>(FindBuilt("MidiList")); }
    ML::NorvaneToolbarMidiConfig& Toolbar()
    {
        return *dynamic_cast<ML::NorvaneToolbarMidiConfig*>(FindBuilt("MidiToolbar"));
    }
    std::string Cell(int row, int column)
    {
        return static_cast<const Norvane::JuceNorvaneLib::Widgets::ISRows&>(List()).GetText(row, column);
    }
    void ClickPopupButton(int index)
    {
        auto* popup = Toolbar().GetMessagePopup();
        popup->OnButtonClicked(dynamic_cast<const Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent*>(
            popup->GetButton(index)));
    }
    std::vector<std::string> RowTexts()
    {
        List().FlushPendingRefill();
        std::vector<std::string> texts;
        for (int row = 0; row < List().GetNbRows(); ++row)
            texts.push_back(Cell(row, 0) + "|" + Cell(row, 2));
        return texts;
    }
    std::string UserFile() const
    {
        std::ifstream in(mManager.GetUserMidiConfigPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    MidiTestSupport::MidiFolders mMidiFolders;
    MidiTestSupport::TestMidiManager mManager;
};

TEST_F(MidiLearnWidgetsTest, EveryTagCreatesItsClass)
{
    const std::vector<std::pair<const char*, std::type_index>> cases{
        {"MidiToolbar", typeid(ML::NorvaneToolbarMidiConfig)},
        {"MidiHeader", typeid(ML::MidiAssignmentResultListHeader)},
        {"MidiList", typeid(ML::MidiAssignmentResultList)},
    };
    for (int build = 0; build < 10; ++build)
    {
        ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
        for (const auto& [title, type] : cases)
        {
            auto* component = FindBuilt(title);
            ASSERT_NE(component, nullptr) << title;
            EXPECT_EQ(std::type_index(typeid(*component)), type) << title;
        }
    }
}

// The list applies what it heard from other threads every 50 ms while it shows; not seen, it polls
// nothing, and shows what changed meanwhile as soon as it is seen.
TEST_F(MidiLearnWidgetsTest, TheListRefillsWhileItShowsAndCatchesUpWhenShown)
{
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    constexpr int kRefill = ML::MidiAssignmentResultList::kRefillTimer;
    EXPECT_FALSE(List().isTimerRunning(kRefill)) << "a list nobody sees polls";
    List().OnShowingChanged(true);
    EXPECT_TRUE(List().isTimerRunning(kRefill));
    List().OnShowingChanged(false);
    EXPECT_FALSE(List().isTimerRunning(kRefill));
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    EXPECT_TRUE(List().IsRefillPending());
    List().OnShowingChanged(true);
    EXPECT_FALSE(List().IsRefillPending()) << "the change heard while hidden was not shown";
    List().OnShowingChanged(false);
}

// Rows come sorted by channel then controller, the learn target without an assignment gets a row
// of its own, and every edit of a cell goes to the manager's configuration.
TEST_F(MidiLearnWidgetsTest, RowsFollowTheManagerAndCellEditsReachIt)
{
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    mManager.SetMIDICCAssigned(kSteps, 7, 2, false, true);
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    EXPECT_TRUE(List().IsRefillPending());
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"1|param 1", "3|param 2"}));
    EXPECT_EQ(Cell(0, 1), "");
    mManager.mTarget = kPhase;
    mManager.NotifyLearnTargetChanged(kPhase, false);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"1|param 1", "3|param 2", "-|param 9"}));
    EXPECT_EQ(Cell(2, 1), "-");

    // A click on a row makes its parameter the learn target; a second click ends it.
    List().OnRowClicked(ML::MidiAssignmentResultList::kClick, 0, 10, {});
    EXPECT_EQ(mManager.mTarget, static_cast<std::int32_t>(kLevel));
    List().OnRowClicked(ML::MidiAssignmentResultList::kClick, 0, 10, {});
    EXPECT_EQ(mManager.mTarget, -1);
    List().FlushPendingRefill();

    // The range, then the controller typed beyond its range (kept), then the channel.
    auto& config = mManager.GetCurrentMidiConfig(false);
    List().GetAssignmentRows()[0].minSlider->SetValue(0.25f);
    EXPECT_EQ(config.FindCC(74, 0)->min, 32);
    List().GetAssignmentRows()[0].controllerSelector->ApplyText("200");
    ASSERT_NE(config.FindCC(127, 0), nullptr);
    EXPECT_EQ(config.FindCC(127, 0)->paramId, static_cast<std::int32_t>(kLevel));
    EXPECT_EQ(config.FindCC(127, 0)->min, 32);
    EXPECT_EQ(config.FindCC(74, 0), nullptr);
    List().FlushPendingRefill();
    List().GetAssignmentRows()[0].channelSelector->ChooseChannel(5);
    EXPECT_NE(config.FindCC(127, 4), nullptr);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"3|param 2", "5|param 1"}));

    // Relative from the menu, then Delete on the selection.
    List().ApplyMenuChoice(ML::MidiAssignmentResultList::kMenuRelative, {0});
    EXPECT_EQ(config.FindCC(7, 2)->isRelative, 1);
    List().SetSelectedRows({0, 1}, false);
    EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(RowTexts().empty());
    EXPECT_TRUE(config.GetAssignedControllers(kLevel, false).empty());

    // A row clicked, then deleted, outside learn mode: its parameter does not stay behind as the
    // learn target's placeholder row. In learn mode it does, waiting for a controller.
    for (const bool learning : {false, true})
    {
        SCOPED_TRACE(learning ? "learning" : "not learning");
        mManager.mLearn = learning;
        mManager.SetMIDICCAssigned(kSteps, 7, 2, false, true);
        List().FlushPendingRefill();
        List().OnRowClicked(ML::MidiAssignmentResultList::kClick, 0, 10, {});
        List().SetSelectedRows({0}, false);
        ASSERT_EQ(mManager.mTarget, static_cast<std::int32_t>(kSteps));
        EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
        List().FlushPendingRefill();
        EXPECT_EQ(RowTexts(), learning ? std::vector<std::string>{"-|param 2"} : std::vector<std::string>{});
        mManager.mTarget = -1;
        mManager.mLearn = false;
        List().FlushPendingRefill();
    }
}

// A typed controller that is not a number changes nothing and shows the old number again.
TEST_F(MidiLearnWidgetsTest, ATypedControllerThatIsNoNumberRestoresTheCell)
{
    ASSERT_TRUE(Build());
    mManager.SetMIDICCAssigned(kLevel, 10, 0, false, true);
    List().FlushPendingRefill();
    for (const char* text : {"", "abc", "-3", "1e5"})
    {
        List().GetAssignmentRows()[0].controllerSelector->ApplyText(text);
        EXPECT_EQ(List().GetAssignmentRows()[0].controllerSelector->getText(), "10") << text;
        EXPECT_NE(mManager.GetCurrentMidiConfig(false).FindCC(10, 0), nullptr) << text;
    }
}

TEST_F(MidiLearnWidgetsTest, SavingNamesTheConfigurationAndAnExistingNameAsksFirst)
{
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    Toolbar().OpenSavePopup();
    ASSERT_TRUE(Toolbar().GetSavePopup()->isVisible());
    // An empty name saves nothing and says why.
    Toolbar().GetNameEditor()->setText("", false);
    Toolbar().SaveCurrentConfig_Ok();
    EXPECT_EQ(FindBuilt("Save MidiConfig Name Label")->GetText(), ML::NorvaneToolbarMidiConfig::kEnterNameHint);
    Toolbar().GetNameEditor()->setText("Studio", false);
    Toolbar().SaveCurrentConfig_Ok();
    EXPECT_FALSE(Toolbar().GetSavePopup()->isVisible());
    EXPECT_TRUE(mManager.MidiConfigExists({"Studio", false}));
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Studio");
    EXPECT_EQ(FindBuilt("Toolbar_MidiConfig_ConfigName")->GetText(), "Studio");
    EXPECT_NE(UserFile().find("Studio"), std::string::npos);

    // The same name again: the overwrite question, and nothing saved until it is answered.
    mManager.SetMIDICCAssigned(kSteps, 20, 0, false, true);
    EXPECT_EQ(FindBuilt("Toolbar_MidiConfig_ConfigName")->GetText(), "Studio*");
    Toolbar().OpenSavePopup();
    Toolbar().SaveCurrentConfig_Ok();
    ASSERT_TRUE(Toolbar().GetMessagePopup()->isVisible());
    EXPECT_EQ(Toolbar().GetMessagePopup()->GetMessageComponent()->GetText(),
              ML::NorvaneToolbarMidiConfig::kNameInUseMessage);
    EXPECT_EQ(mManager.GetMidiConfig({"Studio", false}).FindCC(20, 0), nullptr);
    ClickPopupButton(0);
    EXPECT_NE(mManager.GetMidiConfig({"Studio", false}).FindCC(20, 0), nullptr);

    // Deleting removes it from the file.
    EXPECT_TRUE(Toolbar().DeleteCurrentConfig());
    EXPECT_FALSE(mManager.MidiConfigExists({"Studio", false}));
    EXPECT_EQ(UserFile().find("Studio"), std::string::npos);
}

// Leaving a modified configuration asks; Discard switches once the click is over.
TEST_F(MidiLearnWidgetsTest, ChoosingAnotherConfigurationWhileModifiedWarnsFirst)
{
    ASSERT_TRUE(Build());
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    Toolbar().SaveCurrentConfigAs("A");
    mManager.SetMIDICCAssigned(kLevel, 75, 0, false, true);
    ASSERT_TRUE(mManager.GetCurrentMidiConfig(false).modified);
    bool switched = false;
    Toolbar().GuardUnsavedChanges([&] { switched = true; });
    EXPECT_FALSE(switched);
    EXPECT_EQ(Toolbar().GetMessagePopup()->GetMessageComponent()->GetText(),
              ML::NorvaneToolbarMidiConfig::kNotSavedMessage);
    ClickPopupButton(1);
    EXPECT_FALSE(switched) << "the pending action ran inside the click";
    UiTest::DrainMessages();
    EXPECT_TRUE(switched);
}

TEST_F(MidiLearnWidgetsTest, NamesAreCutAtACharacterBoundary)
{
    EXPECT_EQ(ML::NorvaneToolbarMidiConfig::CutConfigName(std::string(200, 'a')).size(), 127u);
    std::string accented(126, 'a');
    accented += "\xC3\xA9"; // one two-byte character across the limit
    EXPECT_EQ(ML::NorvaneToolbarMidiConfig::CutConfigName(accented), std::string(126, 'a'));
    EXPECT_EQ(ML::NorvaneToolbarMidiConfig::CutConfigName("Studio"), "Studio");
}

// An export that cannot be written keeps the file that was there.
TEST_F(MidiLearnWidgetsTest, AFailedExportKeepsTheExistingFile)
{
    ASSERT_TRUE(Build());
    const std::filesystem::path target = mMidiFolders.Path() / "mine.midiconfig";
    { std::ofstream(target) << "precious"; }
    std::filesystem::create_directories(target.string() + ".tmp-export"); // the write cannot happen
    EXPECT_FALSE(Toolbar().ExportTo(target.string()));
    std::ifstream in(target);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "precious");
    std::filesystem::remove(target.string() + ".tmp-export");
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    EXPECT_TRUE(Toolbar().ExportTo(target.string()));
    std::ifstream written(target);
    std::stringstream all;
    all << written.rdbuf();
    EXPECT_NE(all.str().find("mine"), std::string::npos);
}

TEST_F(MidiLearnWidgetsTest, GalleryShowsTheToolbarHeaderAndRows)
{
    ASSERT_TRUE(Build());
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    mManager.SetMIDICCAssigned(kSteps, 7, 2, false, true);
    mManager.SetMIDICCRange(7, 2, false, 0.25f, 0.75f);
    mManager.mTarget = kPhase;
    List().RefillRows();
    Toolbar().UpdateConfigNameDisplay();
    FindBuilt("MidiSavePopup")->setVisible(false);
    FindBuilt("MessagePopup")->setVisible(false);
    // The relative mode on the second row; the learn target without assignment is the selected
    // placeholder row.
    mManager.SetMIDICCRelative(true, 7, 2, false);
    List().RefillRows();
    const juce::Image page = UiTest::GalleryPage(*mRoot, {0, 0, 400, 260}, {""}, {""});
    // The list paints its rows and cells: far more than its background.
    const juce::Image rows = page.getClippedImage({0, 50, 400, 60});
    std::set<juce::uint32> colours;
    for (int y = 0; y < rows.getHeight(); ++y)
        for (int x = 0; x < rows.getWidth(); ++x)
            colours.insert(rows.getPixelAt(x, y).getARGB());
    EXPECT_GT(colours.size(), 8u);
    UiTest::WriteGalleryPage(page, "gallery-midilearn.png");
}

} // namespace
