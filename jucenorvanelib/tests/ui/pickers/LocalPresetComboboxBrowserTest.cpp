// The panel-preset combo box over a real panel-preset manager: its menu, loads, saves, removals,
// the "Global" preset, stepping and the bound target.
#include "PanelPresetPickersTestSupport.h"

#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "PresetBrowser/Views/Pickers/LocalPresetComboboxBrowser.h"
#include "PresetBrowser/Views/Pickers/LocalPresetPopupItem.h"
#include "Widgets/TextBox.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace PickersTest;
using Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::LocalPresetComboboxBrowser;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::LocalPresetComboboxBrowserControlled;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::LocalPresetPopupItem;
using Strings = std::vector<std::string>;

// "text" for a preset row ("text x" when removable, "text *" when current), "Save"/"Save As"
// and the custom item as they stand ("-" for disabled), "#" for a section header.
Strings Rows(const juce::PopupMenu& menu)
{
    // The rows keep the menu's order, so one comparison checks the text, order and marks together.
    Strings rows;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        // Separators are left out, so the expected lists do not show where the menu is divided.
        if (item.isSeparator)
            continue;
        if (item.isSectionHeader)
            rows.push_back("# " + item.text.toStdString());
        else if (auto* row = dynamic_cast<LocalPresetPopupItem*>(item.customComponent.get()))
            rows.push_back(row->GetText() + (row->IsRemovable() ? " x" : "") + (row->IsCurrent() ? " *" : ""));
        else
            rows.push_back(item.text.toStdString() + (item.isEnabled ? "" : " -"));
    }
    return rows;
}

// Finds the first entry with this text, reading a preset row's text from its component and any
// other entry's from the item itself. Zero means not found, since JUCE reserves that id for a menu
// closed without a choice.
int IdOf(const juce::PopupMenu& menu, const std::string& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        auto* row = dynamic_cast<LocalPresetPopupItem*>(item.customComponent.get());
        if ((row != nullptr && row->GetText() == text) || (row == nullptr && item.text.toStdString() == text))
            return item.itemID;
    }
    return 0;
}

// Each preset stores a different level, so the parameter's value tells which one was loaded.
// Factory presets come first in the combo's indexes: Init 0, Pluck 1, Global 2, Mine 3.
class LocalPresetComboboxBrowserTest : public PanelPresetFixture
{
protected:
    LocalPresetComboboxBrowserTest()
    {
        WriteFactory("Init", 0.1f);
        WriteFactory("Pluck", 0.2f);
        WriteUser("Global", 0.7f);
        WriteUser("Mine", 0.8f);
    }
    LocalPresetComboboxBrowser& BuildCombo(const std::string& attributes = "")
    {
        EXPECT_TRUE(BuildPanel("<localpresetcombobrowser title=\"Combo\" x=\"0\" y=\"300\" w=\"160\" h=\"24\" "
                               "show-preset-name=\"1\" " + attributes + "/>",
                               "Combo"))
            << mPresetBuilder->GetLastError();
        // The lookup uses the title written in the description above, so the two must match.
        auto* combo = dynamic_cast<LocalPresetComboboxBrowser*>(mPresetBuilder->FindComponent("Combo"));
        EXPECT_NE(combo, nullptr);
        return *combo;
    }
    void Choose(LocalPresetComboboxBrowser& combo, const std::string& text, bool remove = false)
    {
        // The id is looked up in the same menu that is handed to ActOnChoice, and no menu has to
        // be shown on screen. With remove set, the choice asks for the preset's removal instead of
        // loading it.
        const LocalPresetComboboxBrowser::Menu menu = combo.BuildMenu();
        const int id = IdOf(menu.mMenu, text);
        ASSERT_NE(id, 0) << text;
        combo.ActOnChoice(menu, id, remove);
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Popup()
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(
            *mPresetBuilder->FindComponent("MessagePopup"));
    }
};

TEST_F(LocalPresetComboboxBrowserTest, TheMenuListsFactoryThenUserPresetsWithSaveAndTheCustomItem)
{
    LocalPresetComboboxBrowser& combo =
        BuildCombo("show-save=\"1\" use-global=\"1\" custom-item=\"Edit...\" browser-header=\"Envelopes\"");
    // Nothing is loaded yet, so the text is "None" and Save is disabled, while Save As is already
    // available. Global has no removal mark here because use-global is on.
    EXPECT_EQ(combo.GetText(), "None");
    EXPECT_EQ(Rows(combo.BuildMenu().mMenu),
              (Strings{"# Envelopes", "Init", "Pluck", "Global", "Mine x", "Save -", "Save As", "Edit..."}));
    Choose(combo, "Mine");
    // Two factory presets and then Global come before Mine, so its index is 3. Being current also
    // enables Save.
    EXPECT_EQ(combo.GetCurrentIndex(), 3);
    EXPECT_EQ(combo.GetText(), "Mine");
    EXPECT_EQ(Rows(combo.BuildMenu().mMenu),
              (Strings{"# Envelopes", "Init", "Pluck", "Global", "Mine x *", "Save", "Save As", "Edit..."}));
}

TEST_F(LocalPresetComboboxBrowserTest, ALoadFromTheMenuWritesTheTargetAndAnnouncesWhetherItWasGlobal)
{
    LocalPresetComboboxBrowser& combo = BuildCombo("use-global=\"1\"");
    std::vector<int> global;
    SignalInfo signal;
    ASSERT_TRUE(combo.GetSignal("GlobalPresetClicked", signal));
    // The signal is handed out as a pointer, so the cast names a pointer type and the connection
    // is made on the combo's own signal.
    boost::any_cast<boost::signals2::signal<void(int)>*>(signal.mValue)->connect([&](int g) { global.push_back(g); });
    Choose(combo, "Pluck");
    EXPECT_NEAR(Value(kLevel0), 0.2f, 1e-5);
    Choose(combo, "Global");
    EXPECT_NEAR(Value(kLevel0), 0.7f, 1e-5);
    // One announcement for each load, in order: 0 for Pluck and 1 for Global.
    EXPECT_EQ(global, (std::vector<int>{0, 1}));
    EXPECT_EQ(combo.GetText(), "Global");
}

TEST_F(LocalPresetComboboxBrowserTest, ARemovalAsksFirstAndOnlyOkRemovesTheFile)
{
    LocalPresetComboboxBrowser& combo = BuildCombo();
    // Choosing the removal only opens the popup. The file is still there, and the level stays at
    // 0.5 rather than Mine's 0.8, so the choice did not load the preset either.
    Choose(combo, "Mine", true);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_TRUE(fs::exists(Base() / "User" / "Mine.env"));
    EXPECT_NEAR(Value(kLevel0), 0.5f, 1e-5);
    // Carries out the pending removal directly, without a click on the popup's button.
    ASSERT_TRUE(combo.RemovePendingPreset());
    EXPECT_FALSE(fs::exists(Base() / "User" / "Mine.env"));
    // Without use-global, the preset called Global is an ordinary user preset and can be removed.
    EXPECT_EQ(Rows(combo.BuildMenu().mMenu), (Strings{"Init", "Pluck", "Global x"}));
}

TEST_F(LocalPresetComboboxBrowserTest, SaveAsWritesAUserPresetAndAnExistingNameShowsTheError)
{
    LocalPresetComboboxBrowser& combo = BuildCombo("show-save=\"1\"");
    mStore.SetFromHost(kLevel0, 0.33f);
    combo.SavePreset("Fresh", true);
    EXPECT_TRUE(fs::exists(Base() / "User" / "Fresh.env"));
    EXPECT_EQ(combo.GetText(), "Fresh");
    // The position is looked up rather than assumed, so the check does not depend on how the user
    // list is sorted. The 2 stands for Init and Pluck: a Fresh at the head of the user list would
    // have index 2.
    const Strings& user = Manager()->GetUserList();
    const auto fresh = std::find(user.begin(), user.end(), "Fresh");
    ASSERT_NE(fresh, user.end());
    EXPECT_EQ(combo.GetCurrentIndex(), 2 + (fresh - user.begin()));
    // Mine was written by the fixture, so this name is taken. Only part of the message is
    // compared, which leaves the rest of its wording free to change.
    combo.SavePreset("Mine", true);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_NE(Popup().GetMessageComponent()->GetText().find("already existing"), std::string::npos);
}

TEST_F(LocalPresetComboboxBrowserTest, SteppingWrapsAndStartsFromTheFirstOrTheOneBeforeTheLast)
{
    LocalPresetComboboxBrowser& combo = BuildCombo();
    SignalInfo next;
    SignalInfo previous;
    ASSERT_TRUE(combo.GetSlot("SetNextItem", next));
    ASSERT_TRUE(combo.GetSlot("SetPreviousItem", previous));
    // With no current preset, the first step forward lands on index 0. Going back from there wraps
    // to 3, the last of the four, and one more step forward wraps to 0 again.
    boost::any_cast<std::function<void()>>(next.mValue)();
    EXPECT_EQ(combo.GetCurrentIndex(), 0);
    EXPECT_EQ(combo.GetText(), "Init");
    boost::any_cast<std::function<void()>>(previous.mValue)();
    EXPECT_EQ(combo.GetCurrentIndex(), 3);
    // Stepping also loads the preset: 0.8 is the level stored in Mine.
    EXPECT_NEAR(Value(kLevel0), 0.8f, 1e-5);
    boost::any_cast<std::function<void()>>(next.mValue)();
    EXPECT_EQ(combo.GetCurrentIndex(), 0);
}

TEST_F(LocalPresetComboboxBrowserTest, TheBoundParameterChoosesTheTargetAndAnIndexAtTheOffsetGivesTargetZero)
{
    ASSERT_TRUE(BuildPanel("<localpresetcombobrowser_controlled title=\"Combo\" w=\"160\" h=\"24\" param=\"11\" "
                           "target-id-offset=\"1\" show-preset-name=\"1\"/>",
                           "Combo"))
        << mPresetBuilder->GetLastError();
    auto& combo = dynamic_cast<LocalPresetComboboxBrowserControlled&>(*mPresetBuilder->FindComponent("Combo"));
    mStore.SetFromHost(kChooser, 2.0f / 3.0f);
    // The offset is taken off the parameter's index: two thirds of the range gives target 1 and,
    // further down, one third gives target 0, as indexes 2 and 1 less the offset of 1 would.
    EXPECT_EQ(combo.GetTargetId(), 1);
    Choose(combo, "Pluck");
    EXPECT_NEAR(Value(kLevel1), 0.2f, 1e-5);
    // Level 0 keeps its starting value, which shows that the load wrote to the chosen target
    // alone.
    EXPECT_NEAR(Value(kLevel0), 0.5f, 1e-5);
    mStore.SetFromHost(kChooser, 1.0f / 3.0f);
    EXPECT_EQ(combo.GetTargetId(), 0);
    // The same component is refused when bound to parameter 10, and the message names the reason:
    // the target is picked by index, so the parameter has to be discrete.
    EXPECT_FALSE(BuildPanel("<localpresetcombobrowser_controlled title=\"Combo\" param=\"10\"/>", "Combo"));
    EXPECT_NE(mPresetBuilder->GetLastError().find("parameter must be discrete"), std::string::npos);
}

TEST_F(LocalPresetComboboxBrowserTest, DescriptionErrorsAreRefused)
{
    // This is 2 to the power of 32, one more than an unsigned 32-bit number can hold.
    EXPECT_FALSE(BuildPanel("<localpresetcombobrowser title=\"Combo\" target-id=\"4294967296\"/>", "Combo"));
    // A switch accepts no free text such as "maybe"; the description is refused.
    EXPECT_FALSE(BuildPanel("<localpresetcombobrowser title=\"Combo\" show-save=\"maybe\"/>", "Combo"));
    // BuildPanel is given only the title Combo, so the second box, Lone, has no manager and the
    // whole description fails.
    EXPECT_FALSE(BuildPanel("<localpresetcombobrowser title=\"Combo\"/><localpresetcombobrowser title=\"Lone\"/>",
                            "Combo"));
    EXPECT_NE(mPresetBuilder->GetLastError().find("no manager linked"), std::string::npos);
}

} // namespace
