// The MIDI-learn widgets on a fixture GUI over a fixture parameter set, with the real
// configuration manager and its files in a scratch home.

#include "Dialogs/MessagePopup.h"
#include "LookAndFeel/NFont.h"
#include "Widgets/ButtonBase.h"
#include "DeclarativeUI/SignalInfo.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "Preset/IPresetManager.h"
#include "Widgets/MidiLearn/MidiAssignmentCells.h"
#include "Widgets/MidiLearn/MidiAssignmentResultList.h"
#include "Widgets/MidiLearn/NorvaneToolbarMidiConfig.h"

#include "MidiTestSupport.h"
#include "ui/ButtonTestSupport.h"
#include "ui/GalleryPageSupport.h"
#include "ui/GeneralWidgetsBuildFixture.h"
#include "ui/TextBoxTestSupport.h"
#include "LogTestSupport.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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
    R"(<button title="Midi Assign From List" x="310" y="0" w="80" h="24" text="Assign"/>)"
    R"(<smartcomponent title="MidiSavePopup" x="0" y="260" w="300" h="80">)"
    R"(<label title="MidiConfig_Save Title" x="10" y="0" w="200" h="10" text="Save As"/>)"
    R"(<textbox title="Save MidiConfig Name Editor" x="10" y="10" w="200" h="24"/>)"
    R"(<label title="Save MidiConfig Name Label" x="10" y="40" w="200" h="16" text=""/>)"
    R"(<button title="MidiConfig Save Buttons Ok" x="220" y="10" w="60" h="24" text="Ok"/>)"
    R"(<button title="MidiConfig Save Buttons Cancel" x="220" y="40" w="60" h="24" text="Cancel"/>)"
    R"(<button title="MidiConfig Save Buttons Discard" x="220" y="66" w="60" h="12" text="Discard"/>)"
    R"(</smartcomponent>)"
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">)"
    R"(<label title="MessagePopup Title" x="0" y="0" w="300" h="30"/>)"
    R"(<label title="MessagePopup Message" x="10" y="40" w="280" h="100"/>)"
    R"(<button title="MessagePopup Buttons 1" x="0" y="160" w="80" h="30"/>)"
    R"(<button title="MessagePopup Buttons 2" x="100" y="160" w="80" h="30"/>)"
    R"(<button title="MessagePopup Buttons 3" x="200" y="160" w="80" h="30"/></message-popup>)";

// The controller's side of MIDI learn with its assignment-change parameter, when a test gives it one.
class RecordingMidiManager : public MidiTestSupport::TestMidiManager
{
public:
    std::int32_t GetMidiAssignmentChangedParamId() const override { return mRecordsParam; }
    // The controller tells the MIDI-learn listeners of a new learn target.
    void SetLearnTargetParamId(std::int32_t paramId, bool flag) override
    {
        TestMidiManager::SetLearnTargetParamId(paramId, flag);
        NotifyLearnTargetChanged(paramId, flag);
    }
    // The connected controller's configuration, when a test names one.
    std::string GetCurrentFallbackMidiConfigName() const override
    {
        return mFallback.empty() ? TestMidiManager::GetCurrentFallbackMidiConfigName() : mFallback;
    }
    std::int32_t mRecordsParam = -1;
    std::string mFallback;
};

// The instrument's parameters as the preset manager lists them.
class StorePresets : public Norvane::JuceNorvaneLib::IPresetManager
{
public:
    explicit StorePresets(const UiTest::ParamStore& store) : IPresetManager(nullptr), mStore(store) {}
    std::vector<std::uint32_t> GetParamIds(int) override
    {
        std::vector<std::uint32_t> ids;
        for (const auto& [id, param] : mStore.mParams)
            ids.push_back(id);
        return ids;
    }

private:
    const UiTest::ParamStore& mStore;
};

class MidiLearnWidgetsTest : public BuildFixture
{
protected:
    MidiLearnWidgetsTest() { mStore.mMidiManager = &mManager; }
    ~MidiLearnWidgetsTest() override
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    bool Build() { return BuildWith(kMidiPage, kStyles); }
    bool BuildWith(const std::string& page, const std::string& styles)
    {
        const std::string path = mFolder.Write("Test_gui.xml", Description(page, "", styles));
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), &mPresets, &mManager);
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
    // Types text into a row's controller cell and presses Return.
    static void TypeController(ML::MidiAssignementCC& box, const std::string& text)
    {
        box.GetEditor().setText(text, false);
        box.textEditorReturnKeyPressed(box.GetEditor());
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

    // The records written into the assignment-change parameter since the last call: parameter,
    // controller and channel of each.
    std::vector<std::string> TakeRecords()
    {
        std::vector<std::string> records;
        for (const auto& [id, bytes] : mStore.mDataWrites)
            if (id == kRecords)
                if (const auto record = Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord::FromBytes(bytes.data(),
                                                                                                      bytes.size()))
                    records.push_back(std::to_string(record->mParamId) + " " + std::to_string(record->mController) +
                                      " " + std::to_string(record->mChannel));
        mStore.mDataWrites.clear();
        return records;
    }
    std::vector<std::string> MenuTexts()
    {
        std::vector<std::string> texts;
        for (const auto& entry : Toolbar().BuildMenuEntries())
            texts.push_back(entry.text);
        return texts;
    }

    static constexpr std::uint32_t kRecords = 11;
    MidiTestSupport::MidiFolders mMidiFolders;
    RecordingMidiManager mManager;
    StorePresets mPresets{mStore};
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
// nothing, and shows what changed meanwhile as soon as it is seen. (A change made on the message
// thread is a row at once, seen or not.)
TEST_F(MidiLearnWidgetsTest, TheListRefillsWhileItShowsAndCatchesUpWhenShown)
{
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    constexpr int kRefill = ML::MidiAssignmentResultList::kRefillTimer;
    EXPECT_FALSE(List().isTimerRunning(kRefill)) << "a list nobody sees polls";
    List().OnShowingChanged(true);
    EXPECT_TRUE(List().isTimerRunning(kRefill));
    List().OnShowingChanged(false);
    EXPECT_FALSE(List().isTimerRunning(kRefill));
    std::thread learner([&] { mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true); });
    learner.join();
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
    // A new assignment is a row at the end at once; a configuration change refills the list in
    // channel, then controller order.
    mManager.SetMIDICCAssigned(kSteps, 7, 2, false, true);
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    EXPECT_FALSE(List().IsRefillPending());
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"3|param 2", "1|param 1"}));
    mManager.NotifyMidiConfigChanged();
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
    TypeController(*List().GetAssignmentRows()[0].controllerSelector, "200");
    ASSERT_NE(config.FindCC(127, 0), nullptr);
    EXPECT_EQ(config.FindCC(127, 0)->paramId, static_cast<std::int32_t>(kLevel));
    EXPECT_EQ(config.FindCC(127, 0)->min, 32);
    EXPECT_EQ(config.FindCC(74, 0), nullptr);
    List().FlushPendingRefill();
    List().GetAssignmentRows()[0].channelSelector->ChooseChannel(5);
    EXPECT_NE(config.FindCC(127, 4), nullptr);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"5|param 1", "3|param 2"})) << "the moved row keeps its place";

    // Relative from the menu, then Delete on the selection.
    List().SetSelectedRows({1}, false);
    List().ApplyMenuChoice(ML::MidiAssignmentResultList::kMenuRelative, 1);
    EXPECT_EQ(config.FindCC(7, 2)->isRelative, 1);
    EXPECT_EQ(config.FindCC(127, 4)->isRelative, 0) << "only the selected row";
    List().SetSelectedRows({0, 1}, false);
    EXPECT_TRUE(List().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(RowTexts().empty());
    EXPECT_TRUE(config.GetAssignedControllers(kLevel, false).empty());

    // A row clicked, then deleted, outside learn mode: its parameter does not stay behind as the
    // learn target. In learn mode it stays the target, waiting for a controller.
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
        EXPECT_TRUE(RowTexts().empty());
        EXPECT_EQ(mManager.mTarget, learning ? static_cast<std::int32_t>(kSteps) : -1);
        mManager.mTarget = -1;
        mManager.mLearn = false;
        List().FlushPendingRefill();
    }
}

// The controller cell takes digits only; an empty cell reads 0, a number beyond 127 is 127, and
// Escape brings back the number last committed.
TEST_F(MidiLearnWidgetsTest, TheControllerCellCommitsDigitsClampedAndEscapeRestoresTheLastNumber)
{
    ASSERT_TRUE(Build());
    mManager.SetMIDICCAssigned(kLevel, 10, 0, false, true);
    List().FlushPendingRefill();
    auto& config = mManager.GetCurrentMidiConfig(false);
    ML::MidiAssignementCC& box = *List().GetAssignmentRows()[0].controllerSelector;
    box.GetEditor().setText("", false);
    box.GetEditor().insertTextAtCaret("1a9b25");
    EXPECT_EQ(box.GetEditor().getText(), "192") << "digits only, three at most";

    TypeController(box, "");
    ASSERT_NE(config.FindCC(0, 0), nullptr) << "an empty cell is controller 0";
    EXPECT_EQ(config.FindCC(0, 0)->paramId, static_cast<std::int32_t>(kLevel));
    EXPECT_EQ(config.FindCC(10, 0), nullptr);
    EXPECT_EQ(box.GetLastCommittedText(), "0");
    box.GetEditor().setText("45", false);
    box.textEditorEscapeKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetEditor().getText(), "0");
    EXPECT_EQ(config.FindCC(45, 0), nullptr) << "Escape commits nothing";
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

// The name editor takes the keys only once the click that opened the popup is over: 500 ms after
// the popup opens and 200 ms after a refused name, on the toolbar's timer 0 (run here by hand).
// Discard closes the popup without saving; the popup opens without it, as the description made it.
TEST_F(MidiLearnWidgetsTest, TheSavePopupEditsTheNameAfterItsDelayAndDiscardSavesNothing)
{
    using Toolbar_ = ML::NorvaneToolbarMidiConfig;
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    auto& box = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::TextBox&>(*FindBuilt("Save MidiConfig Name Editor"));
    auto* discard = FindBuilt("MidiConfig Save Buttons Discard");
    ASSERT_NE(discard, nullptr);
    FindBuilt("MidiConfig_Save Title")->SetText("left from before");
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    Toolbar().SaveCurrentConfigAs("Live");

    Toolbar().OpenSavePopup();
    ASSERT_TRUE(Toolbar().GetSavePopup()->isVisible());
    EXPECT_EQ(FindBuilt("MidiConfig_Save Title")->GetText(), "Save As");
    EXPECT_FALSE(discard->isVisible());
    EXPECT_EQ(Toolbar().GetNameEditor()->getText(), "Live");
    EXPECT_FALSE(box.IsEditing()) << "editing began with the opening click";
    ASSERT_TRUE(Toolbar().isTimerRunning(Toolbar_::kNameEditorTimer));
    EXPECT_EQ(Toolbar().getTimerInterval(Toolbar_::kNameEditorTimer), 500);
    Toolbar().timerCallback(Toolbar_::kNameEditorTimer);
    EXPECT_TRUE(box.IsEditing());
    EXPECT_FALSE(Toolbar().isTimerRunning(Toolbar_::kNameEditorTimer)) << "timer 0 is one-shot";

    // A refused name resumes editing sooner.
    Toolbar().GetNameEditor()->setText("", false);
    Toolbar().SaveCurrentConfig_Ok();
    ASSERT_TRUE(Toolbar().isTimerRunning(Toolbar_::kNameEditorTimer));
    EXPECT_EQ(Toolbar().getTimerInterval(Toolbar_::kNameEditorTimer), 200);

    // Discard, shown here by hand as a description could: the popup closes, nothing is saved and
    // the pending timer is stopped.
    discard->setVisible(true);
    Toolbar().GetNameEditor()->setText("Other", false);
    ButtonTest::Click(*discard);
    EXPECT_FALSE(Toolbar().GetSavePopup()->isVisible());
    EXPECT_FALSE(Toolbar().isTimerRunning(Toolbar_::kNameEditorTimer));
    EXPECT_FALSE(mManager.MidiConfigExists({"Other", false}));
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Live");

    // Cancel stops the timer too and empties the name.
    Toolbar().OpenSavePopup();
    ButtonTest::Click(*FindBuilt("MidiConfig Save Buttons Cancel"));
    EXPECT_FALSE(Toolbar().GetSavePopup()->isVisible());
    EXPECT_FALSE(Toolbar().isTimerRunning(Toolbar_::kNameEditorTimer));
    EXPECT_TRUE(Toolbar().GetNameEditor()->isEmpty());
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

// The list's look attributes are required (the mode aside), and so is the button that picks the
// learn target from a menu: a description without one is refused and names what is missing.
TEST_F(MidiLearnWidgetsTest, AListWithoutARequiredAttributeOrItsAssignButtonIsRefused)
{
    struct Case
    {
        std::string cut;
        bool fromStyles;
        std::string error;
    };
    const Case cases[] = {
        {R"( slider-margin="3")", true, "Attribute (slider-margin) required not defined"},
        {R"( slider-border-thickness="1")", true, "Attribute (slider-border-thickness) required not defined"},
        {R"( slider-text-color="FFFFFFFF")", true, "Attribute (slider-text-color) required not defined"},
        {R"(<button title="Midi Assign From List" x="310" y="0" w="80" h="24" text="Assign"/>)", false,
         "Mandatory component Midi Assign From List not found."},
    };
    for (const Case& c : cases)
    {
        std::string page = kMidiPage;
        std::string styles = kStyles;
        std::string& text = c.fromStyles ? styles : page;
        const auto at = text.find(c.cut);
        ASSERT_NE(at, std::string::npos) << c.cut;
        text.erase(at, c.cut.size());
        EXPECT_FALSE(BuildWith(page, styles)) << c.cut;
        EXPECT_NE(mStoreBuilder->GetLastError().find(c.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
    EXPECT_TRUE(Build()) << mStoreBuilder->GetLastError();
}

// Command-A selects every row, and a second time none.
TEST_F(MidiLearnWidgetsTest, CommandASelectsEveryRowThenNone)
{
    ASSERT_TRUE(Build());
    const std::pair<std::uint32_t, int> assignments[] = {{kLevel, 74}, {kSteps, 7}, {kPhase, 20}};
    for (const auto& [param, controller] : assignments)
        mManager.SetMIDICCAssigned(static_cast<std::int32_t>(param), controller, 0, false, true);
    List().FlushPendingRefill();
    const juce::KeyPress commandA('a', juce::ModifierKeys::commandModifier, 0);
    EXPECT_TRUE(List().keyPressed(commandA));
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(List().keyPressed(commandA));
    EXPECT_TRUE(List().GetSelection().empty());
}

// The range cells show the parameter's values at the ends of the range, in its own unit, follow a
// range changed elsewhere, and a vertical drag moves an end by a hundredth per pixel (up raises it).
TEST_F(MidiLearnWidgetsTest, TheRangeCellsShowTheParametersUnitAndFollowEveryChangeOfTheRange)
{
    mStore.mParams[kLevel].mMin = 20.0f;
    mStore.mParams[kLevel].mMax = 220.0f;
    mStore.mParams[kLevel].mUnit = " Hz";
    ASSERT_TRUE(Build());
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    List().FlushPendingRefill();
    const auto& row = List().GetAssignmentRows().at(0);
    EXPECT_EQ(row.minSlider->GetText(), "20.0 Hz");
    EXPECT_EQ(row.maxSlider->GetText(), "220 Hz");

    // Elsewhere: the host, another view, a configuration.
    mManager.SetMIDICCRange(74, 0, false, 0.5f, 0.25f);
    const auto* entry = mManager.GetCurrentMidiConfig(false).FindCC(74, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(row.minSlider->GetValue(), static_cast<float>(entry->min) / 127.0f);
    EXPECT_FLOAT_EQ(row.maxSlider->GetValue(), static_cast<float>(entry->max) / 127.0f);
    EXPECT_EQ(row.minSlider->GetText(), std::to_string(static_cast<int>(std::lround(20.0f + 200.0f * entry->min / 127.0f))) + " Hz");
    const int minBefore = entry->min;
    const int maxBefore = entry->max;

    const auto mouse = [&](juce::Component& c, int y, int pressedY) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), juce::Point<float>(4.0f, float(y)),
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                juce::Time(), juce::Point<float>(4.0f, float(pressedY)), juce::Time(), 1, false);
    };
    ML::MidiMinMaxSlider& max = *row.maxSlider;
    max.mouseDown(mouse(max, 10, 10));
    max.mouseDrag(mouse(max, 0, 10));
    max.mouseUp(mouse(max, 0, 10));
    EXPECT_EQ(mManager.GetCurrentMidiConfig(false).FindCC(74, 0)->max, maxBefore + 13) << "0.1 up is 13 of 127 steps";
    EXPECT_EQ(mManager.GetCurrentMidiConfig(false).FindCC(74, 0)->min, minBefore) << "the other end stays";
}

// "Change Parameter" (one assigned row selected) moves the row's controller to the parameter chosen
// in the menu of the parameters MIDI learn may drive; the button beside the list makes the chosen
// parameter the learn target.
TEST_F(MidiLearnWidgetsTest, TheParameterMenuMovesAnAssignmentOrChoosesTheLearnTarget)
{
    mStore.mParams[kSteps].mMidiAssignable = false;
    ASSERT_TRUE(Build());
    std::vector<std::int32_t> offered;
    for (const auto& [text, id] : List().AssignableParameters())
        offered.push_back(id);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), static_cast<std::int32_t>(kSteps)), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), static_cast<std::int32_t>(kPhase)), 1);

    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    mManager.SetMIDICCAssigned(kPhase, 75, 0, false, true);
    List().FlushPendingRefill();
    const auto texts = [&](int row) {
        std::vector<std::string> out;
        for (const auto& entry : List().ContextMenuEntries(row))
            out.push_back(entry.text);
        return out;
    };
    List().SetSelectedRows({0, 1}, false);
    EXPECT_EQ(texts(0), (std::vector<std::string>{"Absolute", "Relative", "Delete"}));
    List().SetSelectedRows({0}, false);
    EXPECT_EQ(texts(0), (std::vector<std::string>{"Absolute", "Relative", "Delete", "Change Parameter"}));
    List().ChangeRowParameter(0, kModAmount);
    auto& config = mManager.GetCurrentMidiConfig(false);
    ASSERT_NE(config.FindCC(74, 0), nullptr);
    EXPECT_EQ(config.FindCC(74, 0)->paramId, static_cast<std::int32_t>(kModAmount));
    EXPECT_TRUE(config.GetAssignedControllers(kLevel, false).empty());
    EXPECT_EQ(config.FindCC(75, 0)->paramId, static_cast<std::int32_t>(kPhase));

    List().AssignFromList(static_cast<std::int32_t>(kLevel));
    EXPECT_EQ(mManager.mTarget, static_cast<std::int32_t>(kLevel));
    List().AssignFromList(std::nullopt);
    EXPECT_EQ(mManager.mTarget, static_cast<std::int32_t>(kLevel)) << "a dismissed menu changes nothing";
}

// Every configuration that becomes current is written, one record per assignment, into the
// assignment-change parameter the widgets' marks read; a switch first clears what the previous one
// showed, then names every parameter as cleared, then writes the new one's.
TEST_F(MidiLearnWidgetsTest, SwitchingTheConfigurationRewritesTheRecordsTheWidgetsShow)
{
    mStore.mParams[kRecords] = UiTest::NamedParam("Assignments", 0.0f, 0.0f);
    mStore.mParams[kRecords].mDataSize = 24;
    mManager.mRecordsParam = static_cast<std::int32_t>(kRecords);
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    EXPECT_EQ(TakeRecords(), std::vector<std::string>{"1 74 0"}) << "the editor shows the current configuration";
    Toolbar().SaveCurrentConfigAs("A");
    mManager.SetMIDICCAssigned(kLevel, -1, -1, false, true);
    mManager.SetMIDICCAssigned(kSteps, 7, 2, false, true);
    Toolbar().SaveCurrentConfigAs("B");
    TakeRecords();

    Toolbar().SelectMidiConfig({"A", false});
    EXPECT_EQ(TakeRecords(), (std::vector<std::string>{"2 -1 -1", "-1 -1 -1", "1 74 0"}));
    EXPECT_EQ(FindBuilt("Toolbar_MidiConfig_ConfigName")->GetText(), "A");
}

// A refill hands the controller cells on to the new rows: each shows its own row's controller in the
// rows' font, carries its parameter's name, and a number typed into it moves that row's assignment.
TEST_F(MidiLearnWidgetsTest, ARefillShowsEveryRowsControllerInItsCell)
{
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    mManager.SetMIDICCAssigned(kSteps, 7, 2, false, true);
    List().FlushPendingRefill();
    mManager.SetMIDICCAssigned(kLevel, 21, 0, false, true);
    mManager.SetMIDICCAssigned(kPhase, 9, 1, false, true);
    mManager.NotifyMidiConfigChanged();
    List().FlushPendingRefill();
    const auto& rows = List().GetAssignmentRows();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
    {
        ASSERT_NE(row.controllerSelector, nullptr);
        EXPECT_EQ(row.controllerSelector->GetText(), std::to_string(row.controller));
        EXPECT_EQ(row.controllerSelector->GetLastCommittedText(), std::to_string(row.controller));
        EXPECT_EQ(row.controllerSelector->getName().toStdString(), "CC_Selector_" + std::to_string(row.paramId));
        // In the rows' font and at their text height.
        const juce::Font font = row.controllerSelector->GetTextPart().GetFont();
        EXPECT_EQ(font.getTypefaceName(),
                  Norvane::JuceNorvaneLib::LookAndFeel::NFont::GetInstance().GetFont("DejaVu Sans").getTypefaceName());
        EXPECT_FLOAT_EQ(font.getHeight(), List().GetTextFontHeight());
    }
    TypeController(*rows[1].controllerSelector, "30");
    const auto& config = mManager.GetCurrentMidiConfig(false);
    ASSERT_NE(config.FindCC(30, 1), nullptr);
    EXPECT_EQ(config.FindCC(30, 1)->paramId, static_cast<std::int32_t>(kPhase));
    EXPECT_EQ(config.FindCC(9, 1), nullptr);
    EXPECT_EQ(config.FindCC(21, 0)->paramId, static_cast<std::int32_t>(kLevel));
}

// Cells made while the list is built, before it knows its width (its text height is still a size in
// layout pixels), take the rows' font at their height once it does, and their editor's line, which
// draws the number, sits centred in the cell rather than where a font thousands of pixels high put it.
TEST_F(MidiLearnWidgetsTest, CellsMadeBeforeTheListIsLaidOutDrawTheirNumberInTheRowsFont)
{
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    mManager.SetMIDICCAssigned(kSteps, 7, 2, false, true);
    ASSERT_TRUE(Build()) << mStoreBuilder->GetLastError();
    const auto& rows = List().GetAssignmentRows();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows)
    {
        ASSERT_NE(row.controllerSelector, nullptr);
        SCOPED_TRACE(row.controller);
        ML::MidiAssignementCC& cell = *row.controllerSelector;
        const juce::Font font = cell.GetTextPart().GetFont();
        EXPECT_EQ(font.getTypefaceName(),
                  Norvane::JuceNorvaneLib::LookAndFeel::NFont::GetInstance().GetFont("DejaVu Sans").getTypefaceName());
        EXPECT_FLOAT_EQ(font.getHeight(), List().GetTextFontHeight());
        const juce::TextEditor& editor = cell.GetEditor();
        EXPECT_EQ(editor.getText().toStdString(), std::to_string(row.controller));
        EXPECT_FLOAT_EQ(editor.getFont().getHeight(), font.getHeight());
        EXPECT_EQ(editor.getTopIndent(), (editor.getHeight() - static_cast<int>(font.getHeight())) / 2);
    }
}

// The controller's default configuration is marked " (default)" in the menu: the user's when one
// is set, else the controller's factory layout.
// The menu's fixed part: its three groups apart, and what a configuration's state lets the user do.
TEST_F(MidiLearnWidgetsTest, TheMenuGroupsItsEntriesAndEnablesWhatTheConfigurationAllows)
{
    ASSERT_TRUE(Build());
    const auto fixedPart = [&] {
        std::vector<std::string> lines;
        for (const auto& entry : Toolbar().BuildMenuEntries())
        {
            if (entry.id >= ML::NorvaneToolbarMidiConfig::kFirstTemplate || (entry.header && !lines.empty()))
                break;
            lines.push_back(entry.separator ? "-" : entry.header ? "# " + entry.text
                                                                 : entry.text + (entry.enabled ? "" : " (off)"));
        }
        return lines;
    };
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    Toolbar().SaveCurrentConfigAs("Studio");
    EXPECT_EQ(fixedPart(), (std::vector<std::string>{"# MIDI Controller Configs", "Save Current Config As... ",
                                                     "Save Current Config (off)", "Delete Current Config", "-",
                                                     "Set User Config As Default", "Reset Factory Default Config (off)",
                                                     "-", "Import Config", "Export Current Config", "-"}))
        << "a saved configuration, not changed since";
    mManager.SetMIDICCAssigned(kLevel, 71, 0, false, true);
    Toolbar().ChooseMenuItem(ML::NorvaneToolbarMidiConfig::kSetDefault);
    EXPECT_EQ(fixedPart(), (std::vector<std::string>{"# MIDI Controller Configs", "Save Current Config As... ",
                                                     "Save Current Config", "Delete Current Config", "-",
                                                     "Set User Config As Default (off)", "Reset Factory Default Config",
                                                     "-", "Import Config", "Export Current Config", "-"}))
        << "changed, and the controller's default";
}

TEST_F(MidiLearnWidgetsTest, TheMenuMarksTheControllersDefaultConfiguration)
{
    ASSERT_TRUE(Build());
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    Toolbar().SaveCurrentConfigAs("Studio");
    const auto has = [&](const std::string& text) {
        const auto texts = MenuTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has("Studio"));
    Toolbar().ChooseMenuItem(ML::NorvaneToolbarMidiConfig::kSetDefault);
    EXPECT_TRUE(has("Studio (default)"));
    EXPECT_FALSE(has("Studio"));
    Toolbar().ChooseMenuItem(ML::NorvaneToolbarMidiConfig::kResetDefault);
    EXPECT_TRUE(has("Studio"));
}

// A controller without faders hides the fader controls: the toolbar says so through its
// "ShowHideFader" signal when the connected controller's configuration is loaded.
TEST_F(MidiLearnWidgetsTest, TheFaderControlsFollowTheConnectedController)
{
    ASSERT_TRUE(Build());
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(Toolbar().GetSignal("ShowHideFader", info));
    auto* signal = boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue);
    ASSERT_NE(signal, nullptr);
    std::vector<int> shown;
    const boost::signals2::scoped_connection connection = signal->connect([&](int v) { shown.push_back(v); });
    for (const char* controller : {"Palmkeys mkII", "Palmkeys 3", "Palmkeys"})
    {
        mManager.mFallback = controller;
        Toolbar().FallbackConfigLoaded();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(Toolbar().GetSignal("ShowHideMidiAssign", info)) << "offered to the descriptions";

    // Loaded on another thread, the signal waits for the message thread rather than being lost.
    mManager.mFallback = "Palmkeys 3";
    std::thread loader([&] { Toolbar().FallbackConfigLoaded(); });
    loader.join();
    EXPECT_EQ(shown.size(), 3u) << "the signal was sent off the message thread";
    while (shown.size() == 3 && juce::dispatchNextMessageOnSystemQueue(true))
        ;
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1}));
}

// The controller-model combobox lists the models in their fixed order whatever order the
// preferences give them, an item of no listed model after them, each item once; a model the
// combobox lacks is an error of the description.
TEST_F(MidiLearnWidgetsTest, TheControllerComboboxOrdersTheModelsAndListsEveryItemOnce)
{
    const std::vector<std::string> models = {"Generic MIDI Controller", "Tonedeck mk3", "Tonedeck mkII", "Tonedeck",
                                             "Tonedeck Quenby mk3", "Tonedeck Quenby", "Palmkeys 3", "Palmkeys mkII",
                                             "Palmkeys", "Pebblepad"};
    std::vector<std::string> reversed(models.rbegin(), models.rend());
    std::vector<int> backwards;
    for (int i = int(models.size()) - 1; i >= 0; --i)
        backwards.push_back(i);
    std::vector<std::string> withExtra = {"My Own Box"};
    withExtra.insert(withExtra.end(), models.begin(), models.end());
    withExtra.push_back("Sparrowbox");
    std::vector<int> extraLast;
    for (int i = 1; i <= int(models.size()); ++i)
        extraLast.push_back(i);
    extraLast.push_back(0);
    extraLast.push_back(int(models.size()) + 1);
    struct OrderCase
    {
        const char* name;
        std::vector<std::string> items;
        std::vector<int> order;
    };
    for (const OrderCase& c : {OrderCase{"listed backwards", reversed, backwards},
                               OrderCase{"with items of no listed model", withExtra, extraLast}})
        EXPECT_EQ(ML::NorvaneToolbarMidiConfig::ControllerDisplayOrder(c.items), c.order) << c.name;

    std::vector<std::string> missing(models.begin(), models.end());
    missing.erase(missing.begin() + 3);
    try
    {
        ML::NorvaneToolbarMidiConfig::ControllerDisplayOrder(missing);
        ADD_FAILURE() << "a missing model is accepted";
    }
    catch (const Norvane::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("The MIDI Controller expected name Tonedeck defined in "
                                             "MidiAssignmentManager has not been found on controllers.pref.xml"),
                  std::string::npos)
            << e.what();
    }
}

// An assignment learned on another thread (the one that delivers the controller's values) leaves
// the toolbar's name alone there; the message thread then shows the configuration as modified.
TEST_F(MidiLearnWidgetsTest, AnAssignmentMadeOffTheMessageThreadShowsInTheNameOnTheMessageThread)
{
    ASSERT_TRUE(Build());
    mManager.SetMIDICCAssigned(kLevel, 74, 0, false, true);
    Toolbar().SaveCurrentConfigAs("Live");
    UiTest::DrainMessages();
    auto* name = FindBuilt("Toolbar_MidiConfig_ConfigName");
    ASSERT_EQ(name->GetText(), "Live");
    std::thread learner([&] { mManager.SetMIDICCAssigned(kLevel, 75, 0, false, true); });
    learner.join();
    EXPECT_EQ(name->GetText(), "Live") << "the name was changed off the message thread";
    UiTest::DrainMessages();
    EXPECT_EQ(name->GetText(), "Live*");
}

TEST_F(MidiLearnWidgetsTest, AClickFromAComponentTheToolbarDoesNotKnowIsReportedAsAFailedCondition)
{
    ASSERT_TRUE(Build());
    auto* label = FindBuilt("Toolbar_MidiConfig_ConfigName");
    ASSERT_NE(label, nullptr);
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &recorder);
        Toolbar().onSmartComponentClicked(label, ButtonTest::MouseAt(*label, {2.0f, 2.0f}));
    }
    ASSERT_EQ(recorder.lines.size(), 1u);
    const std::string& line = recorder.lines[0];
    const std::string head = "Condition failed  => false\nin file : NorvaneToolbarMidiConfig.cpp:";
    const auto start = line.find(head);
    ASSERT_NE(start, std::string::npos) << line;
    // The place is given twice, the second time before the function's name and the message.
    const std::string rest = line.substr(start + head.size());
    const std::string number = rest.substr(0, rest.find('\n'));
    ASSERT_FALSE(number.empty());
    EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) << line;
    EXPECT_NE(rest.find("\nNorvaneToolbarMidiConfig.cpp:" + number +
                        " [onSmartComponentClicked] No widgets contains the event"),
              std::string::npos)
        << line;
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
