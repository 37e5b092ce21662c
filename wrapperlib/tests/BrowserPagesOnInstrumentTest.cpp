// The views of Tarsel3's own browser page, built from its GUI description over a running
// instrument and its preset database: the sound-banks view shows the factory bank the bundle
// installs and the user's bank, a click on a bank lists that bank's presets alone, and the liked
// view lists exactly the liked presets, following each like and unlike; the search bar's
// suggestions add a filter, the header's Random toggle shuffles until a column's sort, the home
// view starts afresh and the user switch lists the user's presets alone; the types panel opens a
// type on its subtypes, and a subtype narrows the list.

#include "RunningInstrumentSupport.h"
#include "Actions/TabbedGroup.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "TempFolder.h"
#include "UiTestHarness.h"

#include "GalleryPageSupport.h"
#include "DeclarativeUI/SignalInfo.h"
#include "DeclarativeUI/ViewComp.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/FactoryBankInstaller.h"
#include "Dialogs/MessagePopup.h"
#include "Messages/MessageHandling.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/BrowserProgress.h"
#include "PresetBrowser/Views/EditableSmartFilledComponent.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PlaylistEditorRows.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"
#include "PresetBrowser/Views/PresetInfoViewer.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "Widgets/BrowserCombobox.h"
#include "Widgets/Button.h"
#include "Widgets/EditableButton.h"
#include "Widgets/General/FileDropTarget.h"
#include "Widgets/IStatusBar.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/TextBox.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/SearchResultComponent.h"
#include "PresetBrowser/Views/SearchResultDialog.h"
#include "PresetBrowser/Views/SmartFilledBankImage.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SmartFilledTypes.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "ResultListTestSupport.h"
#include "UiTestHarness.h"
#include "Hardware/HardwareBrowserAdaptor.h"
#include "EditorHost/JucedUIBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
namespace JNL = Norvane::JuceNorvaneLib;
namespace Views = JNL::Browser::Views;
using Strings = std::vector<std::string>;

class BrowserPagesOnInstrumentTest : public RunningInstrumentTest
{
protected:
    struct Editor
    {
        std::unique_ptr<JNL::DeclarativeUI::ViewComp> root;
        std::unique_ptr<JucedUIBuilder> builder;
        Views::PresetBrowser* page = nullptr;
        Views::SmartFilledBankImage* tiles = nullptr;
    };

    // The editor's tree as the opening makes it, nothing looked up.
    static void BuildTree(BaseController& instrument, Editor& editor)
    {
        const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        editor.root = std::make_unique<JNL::DeclarativeUI::ViewComp>("View");
        editor.root->setSize(1580, 1024);
        editor.builder =
            std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor.root.get(), JNL::DeclarativeUI::SShared::Host::Editor);
        ASSERT_TRUE(editor.builder->BuildUI(file, "", "", false, nullptr)) << editor.builder->GetLastError();
    }
    static void Build(BaseController& instrument, Editor& editor)
    {
        BuildTree(instrument, editor);
        if (::testing::Test::HasFatalFailure())
            return;
        editor.page = dynamic_cast<Views::PresetBrowser*>(editor.builder->FindComponent("PresetBrowser"));
        editor.tiles =
            dynamic_cast<Views::SmartFilledBankImage*>(editor.builder->FindComponent("Browser Sound Banks Filter"));
        ASSERT_NE(editor.page, nullptr);
        ASSERT_NE(editor.tiles, nullptr);
        editor.page->OnShowingChanged(true);
    }
    // The factory bank installed in a presets folder and a user browser over it holding the bank
    // "Woods" with Oak and Flint; no browser (and a failure) when the bank does not install.
    struct FactoryBankAndWoods
    {
        Norvane::WrapperLib::StatePresetBrowserController* mBrowser = nullptr;
        int mFactoryPresets = 0;
    };
    FactoryBankAndWoods WithFactoryBankAndWoods(BaseController& instrument)
    {
        const std::string root = mFolder.MakeFolder("Presets");
        const auto factory = std::filesystem::path(root) / JNL::GetInstrumentName(JNL::ThisInstrumentId, true) / "Factory";
        const Norvane::WrapperLib::FactoryBankInstall install =
            Norvane::WrapperLib::InstallFactoryBank(TARSEL_FACTORY_PRESETS_FOLDER, factory);
        EXPECT_EQ(install.mOutcome, Norvane::WrapperLib::FactoryBankInstall::Outcome::Installed) << install.mError;
        if (install.mOutcome != Norvane::WrapperLib::FactoryBankInstall::Outcome::Installed)
            return {};
        return {AddUserBrowser(instrument, root, {{"Oak"}, {"Flint"}}, {}), install.mPresetCount};
    }
    static void Destroy(Editor& editor)
    {
        editor.builder.reset();
        editor.root.reset();
    }
    // Whether the component shows on the browser page: in a test neither the editor nor the page's
    // tab is on screen.
    static bool ShownOnPage(const juce::Component& component, const Editor& editor)
    {
        for (const juce::Component* at = &component; at != nullptr; at = at->getParentComponent())
        {
            if (at == editor.page)
                return true;
            if (!at->isVisible())
                return false;
        }
        return false;
    }
    static void ClickButton(Editor& editor, const std::string& name)
    {
        JNL::DeclarativeUI::SmartComponent* button = editor.builder->FindComponent(name);
        ASSERT_NE(button, nullptr) << name;
        editor.page->onSmartComponentClicked(button, UiTest::MouseAtTime(*button, 1, 1, 0));
    }
    static void ClickTile(Editor& editor, const std::string& bank)
    {
        for (const auto& chip : editor.tiles->GetChips())
            if (chip.mName == bank)
            {
                const juce::Point<int> at = chip.mBounds.getCentre();
                // Pressed, then released: the press chooses the bank.
                editor.tiles->mouseDown(UiTest::MouseAtTime(*editor.tiles, at.x, at.y, 0));
                editor.tiles->mouseUp(UiTest::MouseAtTime(*editor.tiles, at.x, at.y, 0));
                return;
            }
        ADD_FAILURE() << "no tile " << bank;
    }
    static std::set<std::string> ShownBanks(JNL::Browser::PresetBrowserController& browser)
    {
        std::set<std::string> banks;
        for (const auto& row : browser.GetResultRows())
            banks.insert(row.mId.mBank);
        return banks;
    }
    static Strings ShownNames(const Views::PresetBrowserResultList& list)
    {
        Strings names;
        for (int row = 0; row < list.GetNbRows(); ++row)
            names.push_back(list.GetText(row, Views::PresetBrowserResultList::kNameColumn));
        std::sort(names.begin(), names.end());
        return names;
    }
    struct Details
    {
        Views::PresetInfoViewer* viewer = nullptr;
        Views::EditableSmartFilledComponent* styles = nullptr;
        Strings paths;
    };
    // The rows of names selected together in the list, and the details panel showing them.
    static Details SelectTogether(Editor& editor, JNL::Browser::PresetBrowserController& browser, const Strings& names)
    {
        Details details;
        details.viewer = dynamic_cast<Views::PresetInfoViewer*>(editor.builder->FindComponent("PresetViewer"));
        details.styles =
            dynamic_cast<Views::EditableSmartFilledComponent*>(editor.builder->FindComponent("Preset Styles"));
        std::vector<int> rows;
        for (const std::string& name : names)
        {
            rows.push_back(RowOf(browser, name));
            details.paths.push_back(browser.GetResultRows()[static_cast<std::size_t>(rows.back())].mPath);
        }
        editor.page->GetResultList()->SetSelectedRows(rows, false);
        return details;
    }
    // The shots side by side, 12 apart, written beside the test program as the gallery fileName.
    static void WriteGallery(const std::vector<juce::Image>& shots, const std::string& fileName)
    {
        int width = 0;
        int height = 1;
        for (const juce::Image& shot : shots)
        {
            width += shot.getWidth() + 12;
            height = std::max(height, shot.getHeight());
        }
        juce::Image all(juce::Image::ARGB, std::max(width - 12, 1), height, true);
        {
            juce::Graphics g(all);
            int x = 0;
            for (const juce::Image& shot : shots)
            {
                g.drawImageAt(shot, x, 0);
                x += shot.getWidth() + 12;
            }
        }
        UiTest::WriteGalleryPage(all, fileName);
    }
    static int RowOf(JNL::Browser::PresetBrowserController& browser, const std::string& name)
    {
        const auto& rows = browser.GetResultRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mId.mName == name)
                return static_cast<int>(i);
        return -1;
    }

    TestSupport::TempFolder mFolder;
};

// The browser page is not made at the opening: its widgets come when its tab first shows it, and
// then it lists what the instrument's browser held while nothing showed it.
TEST_F(BrowserPagesOnInstrumentTest, ThePageIsMadeWhenItsTabFirstShowsItAndListsTheBanksHeldMeanwhile)
{
    BaseController& instrument = MakeInstance();
    ASSERT_NE(WithFactoryBankAndWoods(instrument).mBrowser, nullptr);
    Editor editor;
    OnMessageThread([&] {
        BuildTree(instrument, editor);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const auto& made = editor.builder->GetContext().mComponents;
        ASSERT_TRUE(made.contains("Page_Browser"));
        EXPECT_EQ(made.at("Page_Browser")->getNumChildComponents(), 0);
        EXPECT_FALSE(made.contains("PresetBrowser"));

        auto* tabs = dynamic_cast<JNL::TabbedGroup*>(editor.builder->GetContext().mActions.at("Pages"));
        ASSERT_NE(tabs, nullptr);
        const auto& entries = tabs->GetEntries();
        const auto browserTab = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
            return entry.pages.size() == 1 && entry.pages.front()->getName() == "Page_Browser";
        });
        ASSERT_NE(browserTab, entries.end());
        tabs->SetActivePage(static_cast<int>(browserTab - entries.begin()), true);
        ASSERT_TRUE(made.contains("PresetBrowser"));
        editor.page = dynamic_cast<Views::PresetBrowser*>(made.at("PresetBrowser"));
        editor.tiles = dynamic_cast<Views::SmartFilledBankImage*>(made.at("Browser Sound Banks Filter"));
        ASSERT_NE(editor.page, nullptr);
        ASSERT_NE(editor.tiles, nullptr);
        EXPECT_TRUE(made.at("Page_Browser")->isVisible());
        editor.page->OnShowingChanged(true);

        ClickButton(editor, Views::PresetBrowser::kSoundBanksButton);
        Strings banks;
        for (const auto& chip : editor.tiles->GetChips())
            banks.push_back(chip.mName);
        EXPECT_EQ(banks, (Strings{"Tarsel3 Essentials", "Woods"}));
        ClickTile(editor, "Woods");
        EXPECT_EQ(ShownNames(*editor.page->GetResultList()), (Strings{"Flint", "Oak"}));
        EXPECT_EQ(editor.builder->FindComponent("PRL Count")->GetText(), "2 presets");
    });
    OnMessageThread([&] { Destroy(editor); });
}

// A lookup from another thread than the message thread makes no page: made there, the page's
// widgets raced the message thread on their listener lists, and the editor's close crashed in a
// text box of the preset info viewer. The page waits for the message thread's own lookup.
TEST_F(BrowserPagesOnInstrumentTest, ALookupFromAnotherThreadLeavesTheWaitingPageToTheMessageThread)
{
    BaseController& instrument = MakeInstance();
    ASSERT_NE(WithFactoryBankAndWoods(instrument).mBrowser, nullptr);
    Editor editor;
    OnMessageThread([&] { BuildTree(instrument, editor); });
    ASSERT_FALSE(HasFatalFailure());
    const auto pageChildren = [&] {
        return OnMessageThread([&] {
            return editor.builder->GetContext().mComponents.at("Page_Browser")->getNumChildComponents();
        });
    };
    ASSERT_EQ(pageChildren(), 0);

    EXPECT_EQ(editor.builder->FindComponent("Preset Comment"), nullptr) << "made off the message thread";
    EXPECT_EQ(pageChildren(), 0);
    JNL::DeclarativeUI::SmartComponent* comment =
        OnMessageThread([&] { return editor.builder->FindComponent("Preset Comment"); });
    EXPECT_NE(dynamic_cast<JNL::Widgets::TextBox*>(comment), nullptr);
    EXPECT_GT(pageChildren(), 0);
    OnMessageThread([&] { Destroy(editor); });
}

TEST_F(BrowserPagesOnInstrumentTest, TheSoundBanksAndLikedViewsListWhatTheDatabaseHolds)
{
    BaseController& instrument = MakeInstance();
    const FactoryBankAndWoods presets = WithFactoryBankAndWoods(instrument);
    auto* browser = presets.mBrowser;
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);

    OnMessageThread([&] {
        // The page with the factory bank, as a musician first sees it: its lists, then its tiles.
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        std::vector<juce::Image> shots{UiTest::RenderSnapshot(*editor.page)};
        ClickButton(editor, Views::PresetBrowser::kSoundBanksButton);
        shots.push_back(UiTest::RenderSnapshot(*editor.page));
        WriteGallery(shots, "gallery-tarsel3-browser.png");
        EXPECT_TRUE(editor.builder->FindComponent(Views::PresetBrowser::kSoundBanksPanel)->isVisible());
        Strings banks;
        for (const auto& chip : editor.tiles->GetChips())
            banks.push_back(chip.mName);
        EXPECT_EQ(banks, (Strings{"Tarsel3 Essentials", "Woods"}));

        ClickTile(editor, "Woods");
        EXPECT_EQ(editor.page->GetView(), Views::PresetBrowser::View::AllSounds);
        EXPECT_FALSE(editor.builder->FindComponent(Views::PresetBrowser::kSoundBanksPanel)->isVisible());
        EXPECT_EQ(ShownNames(*editor.page->GetResultList()), (Strings{"Flint", "Oak"}));
        EXPECT_EQ(editor.builder->FindComponent("PRL Count")->GetText(), "2 presets");

        // From the keyboard: Tab from the tiles' list to the first tile, then the next one, chosen
        // with Return (the arrows are not the tiles').
        ClickButton(editor, Views::PresetBrowser::kSoundBanksButton);
        editor.tiles->FocusWidget();
        ASSERT_TRUE(editor.tiles->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
        ASSERT_TRUE(editor.tiles->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
        EXPECT_EQ(editor.tiles->getTitle(), juce::String("Woods") + Views::SmartFilledBankImage::kTileHint);
        ASSERT_TRUE(editor.tiles->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        EXPECT_EQ(editor.page->GetView(), Views::PresetBrowser::View::AllSounds);
        EXPECT_EQ(ShownNames(*editor.page->GetResultList()), (Strings{"Flint", "Oak"}));

        ClickButton(editor, Views::PresetBrowser::kSoundBanksButton);
        ClickTile(editor, "Tarsel3 Essentials");
        EXPECT_EQ(static_cast<int>(browser->GetResultRows().size()), presets.mFactoryPresets);
        EXPECT_EQ(ShownBanks(*browser), (std::set<std::string>{"Tarsel3 Essentials"}));

        // Liked: a factory preset and a user preset, then the view lists exactly them.
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        browser->ClearFilters(true);
        Views::PresetBrowserResultList& list = *editor.page->GetResultList();
        for (const char* name : {"Warm Pad", "Oak"})
        {
            ASSERT_GE(RowOf(*browser, name), 0) << name;
            list.ToggleLiked(RowOf(*browser, name));
        }
        ClickButton(editor, Views::PresetBrowser::kLikedButton);
        EXPECT_EQ(ShownNames(list), (Strings{"Oak", "Warm Pad"}));
        list.ToggleLiked(RowOf(*browser, "Warm Pad"));
        EXPECT_EQ(ShownNames(list), (Strings{"Oak"}));
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        list.ToggleLiked(RowOf(*browser, "Flint"));
        ClickButton(editor, Views::PresetBrowser::kLikedButton);
        EXPECT_EQ(ShownNames(list), (Strings{"Flint", "Oak"}));
        EXPECT_EQ(editor.builder->FindComponent("PRL Count")->GetText(), "2 presets");
        Destroy(editor);
    });
}

// The controller's like of the current preset shows in the open page's list at once, and a filter
// cleared from the controller empties the page's search and keeps the rows selected together.
TEST_F(BrowserPagesOnInstrumentTest, TheControllersLikeAndClearShowInTheOpenList)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    // "i" finds Fir and Pine, which the whole list holds at other rows.
    auto* browser = AddUserBrowser(instrument, root, {{"Ash"}, {"Fir"}, {"Oak"}, {"Pine"}}, {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        Views::PresetBrowserResultList& list = *editor.page->GetResultList();
        const auto& oak = browser->GetResultRows().at(static_cast<std::size_t>(RowOf(*browser, "Oak")));
        ManagerOf(instrument).mCurrentPreset.mId = oak.mId;
        ManagerOf(instrument).mCurrentPath = oak.mPath;
        ASSERT_TRUE(browser->SyncCurrentPresetRow(oak.mPath));
        editor.page->ShowResults();
        ASSERT_EQ(list.getTitle(), "Oak");
        instrument.PresetHost().ToggleLikeFromHardware();
        EXPECT_TRUE(ManagerOf(instrument).mCurrentPreset.mId.mIsFavorite);
        EXPECT_EQ(list.getTitle(), "Oak, liked") << "before any message is delivered";

        ASSERT_NE(editor.page->GetSearchBar(), nullptr);
        Views::SmartSearchBarPresetBrowser& bar = *editor.page->GetSearchBar();
        bar.GetEditor().setText("i", false);
        bar.textEditorTextChanged(bar.GetEditor());
        bar.SettleNow();
        ASSERT_EQ(ShownNames(list), (Strings{"Fir", "Pine"}));
        list.SetSelectedRows({RowOf(*browser, "Fir"), RowOf(*browser, "Pine")}, false);
        browser->ClearFilters(true);
        EXPECT_EQ(bar.GetEditor().getText(), "");
        EXPECT_EQ(browser->GetResultRows().size(), 4u);
        Strings selected;
        for (const int row : list.GetSelection())
            selected.push_back(list.GetText(row, Views::PresetBrowserResultList::kNameColumn));
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, (Strings{"Fir", "Pine"}));
        Destroy(editor);
    });
}

TEST_F(BrowserPagesOnInstrumentTest, TheTypesPanelOpensATypeOnItsSubtypesAndASubtypeNarrowsTheList)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    const auto factory = std::filesystem::path(root) / JNL::GetInstrumentName(JNL::ThisInstrumentId, true) / "Factory";
    const Norvane::WrapperLib::FactoryBankInstall install =
        Norvane::WrapperLib::InstallFactoryBank(TARSEL_FACTORY_PRESETS_FOLDER, factory);
    ASSERT_EQ(install.mOutcome, Norvane::WrapperLib::FactoryBankInstall::Outcome::Installed) << install.mError;
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}}, {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        auto* types = dynamic_cast<Views::SmartFilledTypes*>(editor.builder->FindComponent("Types Filter"));
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->GetSubtypeListCount(), 0u);
        // The panel's title takes the panel's colour: the accent once something in it is chosen.
        auto* title = editor.builder->FindComponent("Label_Filter_Types");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetTextPart().GetColour(), juce::Colour(0xFF9AA5AE));
        types->ClickItem("Bass", false);
        EXPECT_EQ(types->GetOpenType(), "Bass");
        EXPECT_EQ(title->GetTextPart().GetColour(), juce::Colour(0xFF4FC3F7));
        const std::size_t basses = browser->GetResultRows().size();
        Views::SmartFilledComponent* subtypes = types->FindSubtypeList("Bass");
        ASSERT_NE(subtypes, nullptr);
        Strings names;
        for (const auto& chip : subtypes->GetChips())
            names.push_back(chip.mName);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (Strings{"Bass Line", "Soft Bass", "Sub Bass"}));
        EXPECT_TRUE(subtypes->isVisible());
        // The click as the mouse gives it, on the subtype's item.
        for (const auto& chip : subtypes->GetChips())
            if (chip.mName == "Sub Bass")
            {
                const juce::Point<int> at = chip.mBounds.getCentre();
                subtypes->mouseDown(UiTest::MouseAtTime(*subtypes, at.x, at.y, 0));
                subtypes->mouseUp(UiTest::MouseAtTime(*subtypes, at.x, at.y, 0));
            }
        EXPECT_EQ(browser->GetSubtypesFilter().GetSelection(), (std::set<std::string>{"Sub Bass"}));
        ASSERT_FALSE(browser->GetResultRows().empty());
        EXPECT_LT(browser->GetResultRows().size(), basses);
        for (const auto& row : browser->GetResultRows())
            EXPECT_EQ(row.mId.mSubtype, "Sub Bass") << row.mId.mName;
        EXPECT_EQ(editor.page->GetResultList()->GetNbRows(), static_cast<int>(browser->GetResultRows().size()));
        // The editor's active filters: the type and its subtype, each chip with its cross.
        auto* active = dynamic_cast<Views::SimpleFilledComponent*>(editor.builder->FindComponent("Active Filters"));
        ASSERT_NE(active, nullptr);
        Strings chips;
        for (const auto& chip : active->GetChips())
        {
            chips.push_back(chip.mName);
            EXPECT_TRUE(chip.mRemovable) << chip.mName << " has no cross";
        }
        EXPECT_EQ(chips, (Strings{"Bass", "Sub Bass"}));
        // The panel as the editor draws it: the chosen subtype on its row under the types.
        const juce::Image shot = UiTest::RenderSnapshot(*types);
        UiTest::WriteGalleryPage(shot, "gallery-tarsel3-types.png");
        for (const auto& chip : subtypes->GetChips())
            if (chip.mName == "Sub Bass")
            {
                const juce::Point<int> at =
                    types->getLocalPoint(subtypes, juce::Point<int>(chip.mBounds.getX() + 2, chip.mBounds.getCentreY()));
                ASSERT_TRUE(shot.getBounds().contains(at)) << at.toString();
                EXPECT_TRUE(UiTest::PixelIs(shot, at.x, at.y, juce::Colour(0xFF2F8FC0), 2)) << at.toString();
            }
        Destroy(editor);
    });
}

// The "More Filters" button opens a panel over the result list with a list per characteristic
// group and the sound designers': the genres list holds the genres alone and a genre narrows the
// list while the panel stays open for more (its results button closes it); a designer, a choice
// that stands alone, narrows the list and closes the panel. The artists' button stays hidden
// outside the sound-design mode.
TEST_F(BrowserPagesOnInstrumentTest, TheMoreFiltersPanelListsEachGroupAndTheDesignersAndClosesOnASingleChoice)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    const auto factory = std::filesystem::path(root) / JNL::GetInstrumentName(JNL::ThisInstrumentId, true) / "Factory";
    const Norvane::WrapperLib::FactoryBankInstall install =
        Norvane::WrapperLib::InstallFactoryBank(TARSEL_FACTORY_PRESETS_FOLDER, factory);
    ASSERT_EQ(install.mOutcome, Norvane::WrapperLib::FactoryBankInstall::Outcome::Installed) << install.mError;
    auto* browser = AddUserBrowser(instrument, root,
                                   {{"Oak", "Pad", "", "Woods", {{"Genres", {"Techno"}}, {"Styles", {"Warm"}}}},
                                    {"Ash", "Pad", "", "Woods", {{"Genres", {"Ambient"}}}},
                                    {"Fir", "Pad", "", "Woods", {{"Styles", {"Warm"}}}}},
                                   {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        auto* button = dynamic_cast<JNL::Widgets::Button*>(editor.builder->FindComponent("Characteristics Filter Button"));
        auto* artists = editor.builder->FindComponent("Artists Filter Button");
        auto* panel = editor.builder->FindComponent("Characteristics Filter Panel");
        auto* results = editor.builder->FindComponent("Show Results Button");
        auto* genres = dynamic_cast<Views::SmartFilledComponent*>(
            editor.builder->FindComponent("List Characteristics Genres Filter"));
        auto* styles = dynamic_cast<Views::SmartFilledComponent*>(
            editor.builder->FindComponent("List Characteristics Styles Filter"));
        auto* designers =
            dynamic_cast<Views::SmartFilledComponent*>(editor.builder->FindComponent("List Designers Filter"));
        ASSERT_TRUE(button && artists && panel && results && genres && styles && designers);
        EXPECT_TRUE(ShownOnPage(*button, editor));
        EXPECT_FALSE(artists->isVisible()) << "the artists' filter is the sound designers' own";
        EXPECT_FALSE(panel->isVisible());
        const auto names = [](const Views::SimpleFilledComponent& list) {
            Strings listed;
            for (const auto& chip : list.GetChips())
                listed.push_back(chip.mName);
            std::sort(listed.begin(), listed.end());
            return listed;
        };
        const auto click = [](Views::SimpleFilledComponent& list, const std::string& name, std::int64_t ms) {
            for (const auto& chip : list.GetChips())
                if (chip.mName == name)
                {
                    const juce::Point<int> at = chip.mBounds.getCentre();
                    list.mouseDown(UiTest::MouseAtTime(list, at.x, at.y, ms));
                    return list.mouseUp(UiTest::MouseAtTime(list, at.x, at.y, ms));
                }
            ADD_FAILURE() << name << " is not listed";
        };
        const auto press = [](juce::Component& pressed, std::int64_t ms) {
            UiTest::ClickAt(pressed, pressed.getWidth() / 2, pressed.getHeight() / 2, ms);
        };
        const std::size_t all = browser->GetResultRows().size();

        // Closed, the panels' area over the list paints nothing: the list's rows are seen through it.
        {
            const juce::Component* list = editor.builder->FindComponent("PRL Body");
            ASSERT_NE(list, nullptr);
            const juce::Rectangle<int> area =
                editor.page->getLocalArea(list->getParentComponent(), list->getBounds()).withHeight(60);
            const juce::Image shot = UiTest::RenderSnapshot(*editor.page);
            std::set<std::uint32_t> colours;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); x += 2)
                    colours.insert(shot.getPixelAt(x, y).getARGB());
            EXPECT_GT(colours.size(), 8u) << "the list's first rows show under the closed panels";
        }

        press(*button, 1000);
        EXPECT_TRUE(button->GetToggleState());
        EXPECT_TRUE(ShownOnPage(*panel, editor)) << "the button opens its panel";
        EXPECT_EQ(names(*genres), (Strings{"Ambient", "Techno"})) << "the genres alone";
        const Strings shownStyles = names(*styles);
        EXPECT_TRUE(std::binary_search(shownStyles.begin(), shownStyles.end(), "Warm"));
        EXPECT_FALSE(std::binary_search(shownStyles.begin(), shownStyles.end(), "Techno"));
        EXPECT_EQ(names(*designers), (Strings{"Tarsel3 Sound Team"})) << "the factory bank's designer alone has enough";
        WriteGallery({UiTest::RenderSnapshot(*editor.page)}, "gallery-tarsel3-more-filters.png");

        click(*genres, "Techno", 2000);
        EXPECT_EQ(browser->GetCharacteristicsFilter().GetSelection(), (std::set<std::string>{"Techno"}));
        Strings rows;
        for (const auto& row : browser->GetResultRows())
            rows.push_back(row.mId.mName);
        EXPECT_EQ(rows, Strings{"Oak"});
        EXPECT_TRUE(ShownOnPage(*panel, editor)) << "genres add up: the panel stays open";
        EXPECT_TRUE(ShownOnPage(*results, editor));
        press(*results, 3000);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(button->GetToggleState());
        EXPECT_FALSE(results->isVisible());

        // Escape in the panels' area closes them too.
        press(*button, 3500);
        ASSERT_TRUE(ShownOnPage(*panel, editor));
        EXPECT_TRUE(editor.page->onSmartComponentEscapeKey(editor.builder->FindComponent("Grid Filter Panel")));
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(button->GetToggleState());

        // The home page clears every filter; back on the list, a designer closes the panel.
        ClickButton(editor, Views::PresetBrowser::kHomeButton);
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        ASSERT_EQ(browser->GetResultRows().size(), all);
        press(*button, 4000);
        ASSERT_TRUE(ShownOnPage(*panel, editor));
        click(*designers, "Tarsel3 Sound Team", 5000);
        EXPECT_EQ(browser->GetDesignersFilter().GetSelection(), (std::set<std::string>{"Tarsel3 Sound Team"}));
        EXPECT_EQ(ShownBanks(*browser), (std::set<std::string>{"Tarsel3 Essentials"}));
        EXPECT_LT(browser->GetResultRows().size(), all);
        EXPECT_FALSE(panel->isVisible()) << "a single choice closes the panel";
        EXPECT_FALSE(button->GetToggleState());
        EXPECT_FALSE(results->isVisible());
        Destroy(editor);
    });
}

// The hardware's characteristics category is its GENRES screen: once opened, its names and its
// walk are the genres alone, styles and characteristics left out.
TEST_F(BrowserPagesOnInstrumentTest, TheHardwaresGenresCategoryWalksTheGenresAlone)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root,
                                   {{"Oak", "Pad", "", "Woods", {{"Genres", {"Techno"}}, {"Styles", {"Warm"}}}},
                                    {"Ash", "Pad", "", "Woods", {{"Genres", {"Ambient"}}, {"Styles", {"Cold"}}}}},
                                   {});
    ASSERT_NE(browser, nullptr);
    OnMessageThread([&] {
        using List = Norvane::WrapperLib::IHardwareBrowser::FilterList;
        Norvane::WrapperLib::HardwareBrowserAdaptor hardware(ManagerOf(instrument));
        const Norvane::WrapperLib::HardwareFilterInfo first = hardware.OpenFilterCategory(1);
        EXPECT_EQ(browser->GetCharacteristicsFilter().GetCurrentGroup(), "Genres");
        EXPECT_EQ(hardware.GetFilterNames(List::Genres), (Strings{"Ambient", "Techno"}));
        EXPECT_EQ(first.mLabel, "Ambient");
        Strings walked{first.mLabel};
        for (int step = 0; step < 3; ++step)
            walked.push_back(hardware.GetFilterEntry(1).mLabel);
        for (const std::string& label : walked)
            EXPECT_TRUE(label == "Ambient" || label == "Techno") << label;
        EXPECT_NE(std::find(walked.begin(), walked.end(), "Techno"), walked.end());
    });
}

TEST_F(BrowserPagesOnInstrumentTest, TheListsHeaderSortsByItsColumnsAndItsLikedToggleShowsTheLikedView)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}, {"Flint"}, {"Birch"}}, {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        ASSERT_NE(editor.page->GetHeader(), nullptr);
        Views::PresetBrowserResultList& list = *editor.page->GetResultList();
        browser->ClearFilters(true);
        // The rows as the list shows them, in its order.
        const auto inOrder = [&list] {
            Strings names;
            for (int row = 0; row < list.GetNbRows(); ++row)
                names.push_back(list.GetText(row, Views::PresetBrowserResultList::kNameColumn));
            return names;
        };
        ASSERT_EQ(inOrder(), (Strings{"Birch", "Flint", "Oak"}));
        Views::PresetBrowserResultListHeader& header = *editor.page->GetHeader();
        const auto click = [&](const std::string& name) {
            JNL::DeclarativeUI::SmartComponent* child = editor.builder->FindComponent(name);
            ASSERT_NE(child, nullptr) << name;
            header.onSmartComponentClicked(child, UiTest::MouseAtTime(*child, 1, 1, 0));
        };
        // The name title again: the other way round.
        click("PRL Header Header Component 1");
        EXPECT_EQ(inOrder(), (Strings{"Oak", "Flint", "Birch"}));
        list.ToggleLiked(RowOf(*browser, "Flint"));
        header.GetFavoritesButton()->SetToggleState(true);
        click("PRL Header Favorites Button");
        EXPECT_EQ(editor.page->GetView(), Views::PresetBrowser::View::Liked);
        EXPECT_EQ(ShownNames(list), (Strings{"Flint"}));
        // The toggle is kept for the next start (the instances here share their preferences): off again.
        header.GetFavoritesButton()->SetToggleState(false);
        click("PRL Header Favorites Button");
        Destroy(editor);
    });
}

TEST_F(BrowserPagesOnInstrumentTest, TheSearchBarsSuggestionsAddTheirFilterToTheList)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root,
                                   {{"Oak", "Pad"}, {"Flint", "Bass"}, {"Birch", "Pad"}, {"Reed", "Lead", "", "Grass"}},
                                   {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        Views::SmartSearchBarPresetBrowser& bar = *editor.page->GetSearchBar();
        Views::SearchResultDialog* dialog = bar.GetResultDialog();
        ASSERT_NE(dialog, nullptr);
        browser->ClearFilters(true);
        editor.page->ShowResults();
        const auto typeAndPause = [&](const std::string& text) {
            bar.GetEditor().setText(juce::String(text), false);
            bar.textEditorTextChanged(bar.GetEditor());
            bar.SettleNow();
        };
        typeAndPause("WOO");
        ASSERT_TRUE(dialog->IsShown());
        ASSERT_EQ(dialog->GetItems().size(), 1u);
        EXPECT_EQ(dialog->GetItems().front()->GetFilter().mValue, "Woods");
        // Right under the bar, in the page.
        EXPECT_EQ(dialog->getPosition(), juce::Point<int>(bar.getX(), bar.getBottom()));
        EXPECT_GT(dialog->getHeight(), 0);
        bar.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        bar.textEditorReturnKeyPressed(bar.GetEditor());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(bar.GetEditor().getText(), "");
        EXPECT_EQ(ShownNames(*editor.page->GetResultList()), (Strings{"Birch", "Flint", "Oak"}));
        // A type on top: the bank's pads.
        typeAndPause("pa");
        ASSERT_EQ(dialog->GetItems().size(), 1u);
        dialog->GetItems().front()->mouseDown(dialog->MakeSyntheticMouseEvent());
        EXPECT_EQ(ShownNames(*editor.page->GetResultList()), (Strings{"Birch", "Oak"}));
        // The count follows the selection: the first row is marked for the keyboard.
        EXPECT_EQ(editor.builder->FindComponent("PRL Count")->GetText(), "2 presets ( 1 selected )");
        Destroy(editor);
    });
}

TEST_F(BrowserPagesOnInstrumentTest, RandomHomeAndTheUserSwitchChangeWhatTheListShows)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    const auto factory = std::filesystem::path(root) / JNL::GetInstrumentName(JNL::ThisInstrumentId, true) / "Factory";
    ASSERT_EQ(Norvane::WrapperLib::InstallFactoryBank(TARSEL_FACTORY_PRESETS_FOLDER, factory).mOutcome,
              Norvane::WrapperLib::FactoryBankInstall::Outcome::Installed);
    auto* browser = AddUserBrowser(instrument, root, {{"Oak", "Pad"}, {"Flint", "Bass"}}, {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        browser->ClearFilters(true);
        editor.page->ShowResults();
        const std::size_t all = browser->GetResultRows().size();
        ClickButton(editor, Views::PresetBrowser::kUserFilterButton);
        EXPECT_EQ(ShownNames(*editor.page->GetResultList()), (Strings{"Flint", "Oak"}));
        ClickButton(editor, Views::PresetBrowser::kUserFilterButton);
        EXPECT_EQ(browser->GetResultRows().size(), all);

        Views::PresetBrowserResultListHeader& header = *editor.page->GetHeader();
        JNL::Widgets::Button* random = header.GetRandomButton();
        ASSERT_NE(random, nullptr);
        random->SetToggleState(true);
        editor.page->onSmartComponentClicked(random, UiTest::MouseAtTime(*random, 1, 1, 0));
        EXPECT_TRUE(browser->IsRandomOrder());
        EXPECT_EQ(browser->GetResultRows().size(), all);
        JNL::DeclarativeUI::SmartComponent* nameTitle = editor.builder->FindComponent("PRL Header Header Component 1");
        header.onSmartComponentClicked(nameTitle, UiTest::MouseAtTime(*nameTitle, 1, 1, 0));
        EXPECT_FALSE(browser->IsRandomOrder());
        EXPECT_FALSE(random->GetToggleState());

        browser->GetBanksFilter().SetSelectedItems({"Woods"}, true);
        ClickButton(editor, Views::PresetBrowser::kHomeButton);
        EXPECT_EQ(editor.page->GetView(), Views::PresetBrowser::View::Home);
        EXPECT_TRUE(editor.builder->FindComponent(Views::PresetBrowser::kHomePanel)->isVisible());
        EXPECT_TRUE(browser->GetBanksFilter().GetSelection().empty());
        // The home page keeps the search over its filters, without the list.
        EXPECT_FALSE(editor.page->GetResultList()->isVisible());
        EXPECT_TRUE(editor.page->GetSearchBar()->isVisible());
        auto* types = dynamic_cast<Views::SmartFilledComponent*>(editor.builder->FindComponent("Home Types Filter"));
        ASSERT_NE(types, nullptr);
        types->ClickItem("Pad", false);
        EXPECT_EQ(editor.page->GetView(), Views::PresetBrowser::View::AllSounds);
        EXPECT_FALSE(editor.builder->FindComponent(Views::PresetBrowser::kHomePanel)->isVisible());
        EXPECT_TRUE(editor.page->GetResultList()->isVisible());
        ASSERT_FALSE(browser->GetResultRows().empty());
        for (const auto& row : browser->GetResultRows())
            EXPECT_EQ(row.mId.mType, "Pad") << row.mId.mName;
        Destroy(editor);
    });
}

// The hardware's liked and explore requests bring the editor's Browser page to the front, with
// the liked presets or every preset listed.
TEST_F(BrowserPagesOnInstrumentTest, TheHardwaresLikedRequestShowsTheBrowserPageWithTheLikedView)
{
    BaseController& instrument = MakeInstance();
    auto* browser = AddUserBrowser(instrument, mFolder.MakeFolder("Presets"), {{"Oak", "Pad"}, {"Flint", "Bass"}}, {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        JNL::DeclarativeUI::SmartComponent* browserPage = editor.builder->FindComponent("Page_Browser");
        JNL::DeclarativeUI::SmartComponent* firstPage = editor.builder->FindComponent("Page_Patch");
        ASSERT_NE(browserPage, nullptr);
        ASSERT_NE(firstPage, nullptr);
        const auto showFirstPage = [&] {
            JNL::DeclarativeUI::SignalInfo info;
            ASSERT_TRUE(editor.builder->GetContext().GetSlots("Pages")->GetSlot("SetActivePage_0", info));
            boost::any_cast<std::function<void()>>(info.mValue)();
            ASSERT_TRUE(firstPage->isVisible());
            ASSERT_FALSE(browserPage->isVisible());
        };
        Norvane::WrapperLib::HardwareBrowserAdaptor hardware(ManagerOf(instrument));
        showFirstPage();
        ASSERT_TRUE(hardware.ShowLikedPresets());
        EXPECT_TRUE(browserPage->isVisible());
        EXPECT_FALSE(firstPage->isVisible());
        EXPECT_EQ(editor.page->GetView(), Views::PresetBrowser::View::Liked);
        EXPECT_EQ(browser->GetResultMode(), 1);

        showFirstPage();
        ASSERT_TRUE(hardware.EnterExploreFromHome());
        EXPECT_TRUE(browserPage->isVisible());
        EXPECT_EQ(editor.page->GetView(), Views::PresetBrowser::View::AllSounds);
        EXPECT_EQ(ShownNames(*editor.page->GetResultList()), (Strings{"Flint", "Oak"}));
        Destroy(editor);
        EXPECT_FALSE(hardware.ShowLikedPresets()) << "the closed editor's page is gone";
    });
}

} // namespace

namespace {

// The instrument's details panel edits the rows selected together: a style clicked reaches each
// of their files and rows, and nothing else of theirs changes.
TEST_F(BrowserPagesOnInstrumentTest, TheDetailsPanelTicksAStyleOnEverySelectedPreset)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}, {"Flint"}, {"Ash"}}, {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        const auto [viewer, styles, paths] = SelectTogether(editor, *browser, {"Oak", "Flint"});
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(styles, nullptr);
        Views::PresetBrowserResultList& list = *editor.page->GetResultList();
        ASSERT_EQ(viewer->GetShown().Count(), 2u);
        EXPECT_EQ(editor.builder->FindComponent("Preset Name")->GetText(), "");
        const auto chip = std::find_if(styles->GetChips().begin(), styles->GetChips().end(),
                                       [](const auto& c) { return c.mName == "Warm"; });
        ASSERT_NE(chip, styles->GetChips().end());
        EXPECT_FALSE(chip->mSelected);
        const juce::Point<int> at = chip->mBounds.getCentre();
        styles->mouseDown(UiTest::MouseAtTime(*styles, at.x, at.y, 0));
        styles->mouseUp(UiTest::MouseAtTime(*styles, at.x, at.y, 0));
        for (const std::string& path : paths)
        {
            const JNL::PresetDataId id = browser->GetPresetIdByPath(path);
            const auto found = id.mCharacteristics.find("Styles");
            EXPECT_EQ(found == id.mCharacteristics.end() ? Strings{} : found->second, (Strings{"Warm"})) << path;
            EXPECT_EQ(id.mBank, "Woods");
        }
        // The type typed as a subtype of the instrument's table brings its type; a type the table
        // does not know is refused and nothing changes.
        list.SetSelectedRows({RowOf(*browser, "Oak"), RowOf(*browser, "Flint")}, false);
        auto* type = dynamic_cast<JNL::Widgets::TextBox*>(editor.builder->FindComponent("Preset Type"));
        ASSERT_NE(type, nullptr);
        type->SetTextBoxText("Evolving Pad");
        viewer->onSmartComponentEditFinished(type, true);
        for (const std::string& path : paths)
        {
            const JNL::PresetDataId id = browser->GetPresetIdByPath(path);
            EXPECT_EQ(id.mType, "Pad") << path;
            EXPECT_EQ(id.mSubtype, "Evolving Pad") << path;
        }
        list.SetSelectedRows({RowOf(*browser, "Oak"), RowOf(*browser, "Flint")}, false);
        type->SetTextBoxText("Nonsense");
        EXPECT_FALSE(viewer->SaveChanges());
        EXPECT_EQ(browser->GetPresetIdByPath(paths[0]).mType, "Pad");
        const int ash = RowOf(*browser, "Ash");
        ASSERT_GE(ash, 0);
        EXPECT_EQ(browser->GetPresetIdByPath(browser->GetResultRows()[static_cast<std::size_t>(ash)].mPath)
                      .mCharacteristics.count("Styles"),
                  0u);
        Destroy(editor);
    });
}

// A style no preset had, typed into the details panel's " + " with two rows selected: both rows of
// the database carry it, and the styles the database offers include it.
TEST_F(BrowserPagesOnInstrumentTest, TheDetailsPanelTakesANewStyleIntoThePresetsAndTheDatabase)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}, {"Flint"}}, {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        const auto [viewer, styles, paths] = SelectTogether(editor, *browser, {"Oak", "Flint"});
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(styles, nullptr);
        JNL::Widgets::EditableButton* add = styles->GetLastElement();
        ASSERT_NE(add, nullptr);
        ASSERT_EQ(viewer->GetShown().Count(), 2u);
        ASSERT_TRUE(add->isVisible());
        EXPECT_TRUE(styles->getLocalBounds().contains(add->getBounds())) << add->getBounds().toString();
        add->mouseUp(UiTest::MouseAtTime(*add, 2, 2, 0));
        ASSERT_TRUE(add->IsEditing());
        JNL::Widgets::TextBox& field = *add->GetTextField();
        field.GetEditor().insertTextAtCaret("Tape Worn");
        field.textEditorReturnKeyPressed(field.GetEditor());
        for (const std::string& path : paths)
        {
            const JNL::PresetDataId id = browser->GetPresetIdByPath(path);
            const auto found = id.mCharacteristics.find("Styles");
            EXPECT_EQ(found == id.mCharacteristics.end() ? Strings{} : found->second, (Strings{"Tape Worn"})) << path;
        }
        const auto offered = browser->GetCharacteristicsByType()["Styles"];
        EXPECT_NE(std::find(offered.begin(), offered.end(), "Tape Worn"), offered.end());
        EXPECT_EQ(add->GetText(), Views::EditableSmartFilledComponent::kLastElementName);
        Destroy(editor);
    });
}

// The instrument's details panel lists every characteristic set one under the other in its scroll
// area: a genre clicked on two selected rows reaches both files and rows under "Genres", a
// characteristic typed into that set's " + " joins both and the database's offer, and each set's
// ticked names show once the area is scrolled to it. The save dialog saves a genre ticked in it.
TEST_F(BrowserPagesOnInstrumentTest, TheDetailsPanelAndTheSaveDialogOfferEveryCharacteristicSet)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}, {"Flint"}, {"Ash"}}, {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        const auto sets = [&](const std::string& set) {
            return dynamic_cast<Views::EditableSmartFilledComponent*>(editor.builder->FindComponent("Preset " + set));
        };
        auto* scroll = dynamic_cast<JNL::Widgets::ZoomableComponent*>(
            editor.builder->FindComponent("Preset Characteristic Sets Scroll"));
        ASSERT_NE(scroll, nullptr);
        for (const char* set : {"Styles", "Genres", "Characteristics"})
            ASSERT_NE(sets(set), nullptr) << set;
        const auto carried = [](const JNL::PresetDataId& id, const std::string& set) {
            const auto found = id.mCharacteristics.find(set);
            return found == id.mCharacteristics.end() ? Strings{} : found->second;
        };
        const auto click = [&](Views::EditableSmartFilledComponent& list, const std::string& name) {
            const auto chip = std::find_if(list.GetChips().begin(), list.GetChips().end(),
                                           [&](const auto& c) { return c.mName == name; });
            ASSERT_NE(chip, list.GetChips().end()) << name;
            const juce::Point<int> at = chip->mBounds.getCentre();
            list.mouseDown(UiTest::MouseAtTime(list, at.x, at.y, 0));
            list.mouseUp(UiTest::MouseAtTime(list, at.x, at.y, 0));
        };
        const auto [viewer, styles, paths] = SelectTogether(editor, *browser, {"Oak", "Flint"});
        ASSERT_NE(viewer, nullptr);
        ASSERT_EQ(viewer->GetShown().Count(), 2u);
        click(*sets("Genres"), "House");
        for (const std::string& path : paths)
        {
            JNL::PresetDataId file;
            ASSERT_TRUE(JNL::ReadPresetId(path, file, 0)) << path;
            EXPECT_EQ(carried(file, "Genres"), Strings{"House"}) << path;
            EXPECT_EQ(carried(browser->GetPresetIdByPath(path), "Genres"), Strings{"House"}) << path;
            EXPECT_EQ(carried(browser->GetPresetIdByPath(path), "Styles"), Strings{}) << path;
        }

        SelectTogether(editor, *browser, {"Oak", "Flint"});
        JNL::Widgets::EditableButton* add = sets("Characteristics")->GetLastElement();
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->isVisible());
        add->mouseUp(UiTest::MouseAtTime(*add, 2, 2, 0));
        ASSERT_TRUE(add->IsEditing());
        JNL::Widgets::TextBox& field = *add->GetTextField();
        field.GetEditor().insertTextAtCaret("Tape Hiss");
        field.textEditorReturnKeyPressed(field.GetEditor());
        for (const std::string& path : paths)
        {
            JNL::PresetDataId file;
            ASSERT_TRUE(JNL::ReadPresetId(path, file, 0)) << path;
            EXPECT_EQ(carried(file, "Characteristics"), Strings{"Tape Hiss"}) << path;
            EXPECT_EQ(carried(browser->GetPresetIdByPath(path), "Characteristics"), Strings{"Tape Hiss"}) << path;
            EXPECT_EQ(carried(browser->GetPresetIdByPath(path), "Genres"), Strings{"House"}) << path;
        }
        const auto offered = browser->GetCharacteristicsByType()["Characteristics"];
        EXPECT_NE(std::find(offered.begin(), offered.end(), "Tape Hiss"), offered.end());

        // The wheel over a list scrolls the area: the lists take no wheel for themselves.
        scroll->SetViewY(0);
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = -0.5f;
        sets("Styles")->mouseWheelMove(UiTest::MouseAtTime(*sets("Styles"), 5, 5, 0), wheel);
        EXPECT_GT(scroll->GetViewArea().getY(), 0);

        // Drawn: each set scrolled to shows its ticked name in the active colour beside a name left
        // unticked (the styles' Warm ticked for this).
        SelectTogether(editor, *browser, {"Oak", "Flint"});
        click(*sets("Styles"), "Warm");
        SelectTogether(editor, *browser, {"Oak", "Flint"});
        std::vector<juce::Image> shots;
        const std::pair<const char*, const char*> ticked[] = {
            {"Styles", "Warm"}, {"Genres", "House"}, {"Characteristics", "Tape Hiss"}};
        for (const auto& entry : ticked)
        {
            // Plain copies: a lambda below cannot capture a structured binding on every compiler.
            const std::string set = entry.first;
            const std::string name = entry.second;
            SCOPED_TRACE(set);
            Views::EditableSmartFilledComponent& list = *sets(set);
            const auto chip = std::find_if(list.GetChips().begin(), list.GetChips().end(),
                                           [&](const auto& c) { return c.mName == name; });
            ASSERT_NE(chip, list.GetChips().end());
            ASSERT_TRUE(chip->mSelected);
            const auto other = std::find_if(list.GetChips().begin(), list.GetChips().end(),
                                            [](const auto& c) { return !c.mSelected; });
            ASSERT_NE(other, list.GetChips().end());
            scroll->SetViewY(list.getY() + chip->mBounds.getY() - 20);
            const juce::Rectangle<int> on = viewer->getLocalArea(&list, chip->mBounds);
            const juce::Rectangle<int> off = viewer->getLocalArea(&list, other->mBounds);
            const juce::Rectangle<int> area = viewer->getLocalArea(scroll, scroll->getLocalBounds());
            ASSERT_TRUE(area.contains(on)) << on.toString();
            ASSERT_TRUE(area.contains(off)) << off.toString();
            shots.push_back(UiTest::RenderSnapshot(*viewer));
            const juce::Colour onPixel = shots.back().getPixelAt(on.getX() + 2, on.getCentreY());
            const juce::Colour offPixel = shots.back().getPixelAt(off.getX() + 2, off.getCentreY());
            EXPECT_EQ(onPixel.getARGB(), sets(set)->GetLook().mActiveChip.getARGB()) << onPixel.toString();
            EXPECT_EQ(offPixel.getARGB(), sets(set)->GetLook().mChip.getARGB()) << offPixel.toString();
        }

        // The save dialog: a genre ticked in its own set is saved with the preset.
        auto* dialog = dynamic_cast<Views::PresetSavePopup*>(editor.builder->FindComponent("PresetSavePopup"));
        auto* genres = dynamic_cast<Views::EditableSmartFilledComponent*>(
            editor.builder->FindComponent("PresetSavePopup Genres"));
        auto* name = dynamic_cast<JNL::Widgets::TextBox*>(editor.builder->FindComponent("PresetSavePopup Name"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(genres, nullptr);
        ASSERT_NE(name, nullptr);
        const std::string users = root + "/" + JNL::GetInstrumentName(2, true) + "/User/";
        JNL::PresetData preset;
        preset.mId = browser->GetPresetIdByPath(users + "Woods/Ash");
        dialog->Prepare(preset);
        genres->Toggle("Techno");
        name->SetTextBoxText("Birch");
        // Shown scrolled to the genre ticked.
        auto* dialogScroll = dynamic_cast<JNL::Widgets::ZoomableComponent*>(
            editor.builder->FindComponent("PresetSavePopup Characteristic Sets Scroll"));
        ASSERT_NE(dialogScroll, nullptr);
        const auto techno = std::find_if(genres->GetChips().begin(), genres->GetChips().end(),
                                         [](const auto& c) { return c.mName == "Techno"; });
        ASSERT_NE(techno, genres->GetChips().end());
        EXPECT_TRUE(techno->mSelected);
        dialogScroll->SetViewY(genres->getY() + techno->mBounds.getY() - 60);
        auto* bankBox = dynamic_cast<JNL::Widgets::TextBox*>(editor.builder->FindComponent("PresetSavePopup Bank"));
        ASSERT_NE(bankBox, nullptr);
        bankBox->SetTextBoxText("Woods");
        shots.push_back(UiTest::RenderSnapshot(*dialog));
        ASSERT_TRUE(dialog->TrySave());
        JNL::PresetDataId file;
        ASSERT_TRUE(JNL::ReadPresetId(users + "Woods/Birch", file, 0));
        EXPECT_EQ(carried(file, "Genres"), Strings{"Techno"});
        EXPECT_EQ(carried(browser->GetPresetIdByPath(users + "Woods/Birch"), "Genres"), Strings{"Techno"});
        WriteGallery(shots, "gallery-browser-details.png");
        Destroy(editor);
    });
}

// The "+ New Playlist" button beside the playlists: a click asks for the name, Ok writes the
// playlist's file with its empty first song and the panel shows it.
TEST_F(BrowserPagesOnInstrumentTest, TheNewPlaylistButtonWritesANamedPlaylistWithItsFirstSong)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    ASSERT_NE(AddUserBrowser(instrument, root, {{"Oak"}}, {}), nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        JNL::DeclarativeUI::SmartComponent* button = editor.builder->FindComponent("New Playlist Button");
        ASSERT_NE(button, nullptr);
        button->mouseDown(UiTest::MouseAtTime(*button, 5, 5, 0));
        button->mouseUp(UiTest::MouseAtTime(*button, 5, 5, 10));
        auto* input = dynamic_cast<JNL::Dialogs::TextInputPopup*>(editor.builder->FindComponent("TextInputPopup"));
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(input->isVisible());
        EXPECT_EQ(input->GetTextEntry()->GetText(), "Playlist 1");
        input->onSmartComponentClicked(input->GetButton(0), input->MakeSyntheticMouseEvent());
        EXPECT_FALSE(input->isVisible());
        const auto* playlists = dynamic_cast<Views::PlaylistsMenu*>(editor.builder->FindComponent("Playlist Titles"));
        ASSERT_NE(playlists, nullptr);
        EXPECT_EQ(playlists->GetNames(), Strings{"Playlist 1"});
        Destroy(editor);
    });
    const std::filesystem::path file = std::filesystem::path(root) / "Tarsel3" / "Playlists" / "Playlist 1" / "Playlist 1.json";
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    std::ifstream in(file);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(json.find("\"Song 1\""), std::string::npos) << json;
}

// The instrument's details panel takes an artist and a bank for the rows selected together, and
// its save dialog saves a new subtype typed under a type with the artist typed: each reaches the
// files and the database's rows.
TEST_F(BrowserPagesOnInstrumentTest, TheDetailsPanelAndTheSaveDialogSaveTheArtistBankAndType)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}, {"Flint"}, {"Ash"}}, {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        auto* viewer = dynamic_cast<Views::PresetInfoViewer*>(editor.builder->FindComponent("PresetViewer"));
        auto* artist = dynamic_cast<JNL::Widgets::TextBox*>(editor.builder->FindComponent("Preset Artist"));
        auto* bank = dynamic_cast<JNL::Widgets::BrowserCombobox*>(
            editor.builder->FindComponent(Views::PresetInfoViewer::kPackSelector));
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(artist, nullptr);
        ASSERT_NE(bank, nullptr);
        Views::PresetBrowserResultList& list = *editor.page->GetResultList();
        list.SetSelectedRows({RowOf(*browser, "Oak"), RowOf(*browser, "Flint")}, false);
        ASSERT_EQ(viewer->GetShown().Count(), 2u);
        EXPECT_EQ(bank->GetChildText(), "Woods");
        artist->SetTextBoxText("Zed");
        viewer->onSmartComponentEditFinished(artist, true);
        list.SetSelectedRows({RowOf(*browser, "Oak"), RowOf(*browser, "Flint")}, false);
        bank->SetText("Forest");
        viewer->onSmartComponentEditFinished(bank, true);
        const std::string users = root + "/" + JNL::GetInstrumentName(2, true) + "/User/";
        for (const char* name : {"Oak", "Flint"})
        {
            const JNL::PresetDataId id = browser->GetPresetIdByPath(users + "Forest/" + name);
            EXPECT_EQ(id.mName, name);
            EXPECT_EQ(id.mArtist, "Zed") << name;
            EXPECT_EQ(id.mBank, "Forest") << name;
        }
        EXPECT_EQ(browser->GetPresetIdByPath(users + "Woods/Ash").mArtist, "");

        // The save dialog: " + New" under Pad, a subtype typed, an artist typed.
        auto* dialog = dynamic_cast<Views::PresetSavePopup*>(editor.builder->FindComponent("PresetSavePopup"));
        auto* type = dynamic_cast<JNL::Widgets::BrowserCombobox*>(editor.builder->FindComponent("PresetSavePopup Type"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(type, nullptr);
        JNL::PresetData preset;
        preset.mId = browser->GetPresetIdByPath(users + "Woods/Ash");
        dialog->Prepare(preset);
        const auto menu = type->BuildMenu();
        const auto pad = std::find_if(menu.mSubMenus.begin(), menu.mSubMenus.end(),
                                      [](const auto& sub) { return sub.mName == "Pad"; });
        ASSERT_NE(pad, menu.mSubMenus.end());
        type->ApplyMenuChoice(pad->mEntries.back().mId);
        ASSERT_TRUE(type->mCustomEntry);
        type->SetText("Glassy");
        type->OnTextEditFinished(true);
        const auto set = [&](const std::string& field, const std::string& text) {
            auto* box = dynamic_cast<JNL::Widgets::TextBox*>(editor.builder->FindComponent("PresetSavePopup " + field));
            ASSERT_NE(box, nullptr) << field;
            box->SetTextBoxText(text);
        };
        set("Name", "Birch");
        set("Bank", "Woods");
        set("Artist", "Ida");
        // Drawn: the details panel of the two rows with its bank chooser beside the dialog with its
        // type chooser, each chooser's button over its own background.
        list.SetSelectedRows({RowOf(*browser, "Oak"), RowOf(*browser, "Flint")}, false);
        EXPECT_EQ(bank->GetChildText(), "Forest");
        const juce::Image details = UiTest::RenderSnapshot(*viewer);
        const juce::Image saving = UiTest::RenderSnapshot(*dialog);
        for (const auto& [shot, owner, chooser] :
             {std::tuple{details, static_cast<juce::Component*>(viewer), static_cast<JNL::Widgets::BrowserCombobox*>(bank)},
              std::tuple{saving, static_cast<juce::Component*>(dialog), type}})
        {
            const juce::Point<int> at =
                owner->getLocalArea(chooser, chooser->GetButtonChild()->getBounds()).getCentre().translated(-4, -4);
            const juce::Point<int> beside = owner->getLocalArea(chooser, chooser->getBounds().withPosition(0, 0))
                                                .getTopLeft()
                                                .translated(-4, chooser->getHeight() / 2);
            EXPECT_NE(shot.getPixelAt(at.x, at.y), shot.getPixelAt(beside.x, beside.y)) << chooser->getName();
        }
        ASSERT_TRUE(dialog->TrySave());
        const JNL::PresetDataId saved = browser->GetPresetIdByPath(users + "Woods/Birch");
        EXPECT_EQ(saved.mName, "Birch");
        EXPECT_EQ(saved.mType, "Pad");
        EXPECT_EQ(saved.mSubtype, "Glassy");
        EXPECT_EQ(saved.mArtist, "Ida");
        Destroy(editor);
    });
}

} // namespace

// A musician's largest data: 60 banks (names up to 32 characters), a type open on 15 subtypes, 25
// styles, 14 genres and 9 characteristics in use, 20 active filters and 30 playlists. Every list
// that grows with it stays inside the room the page gives it, and its last item can be brought
// into view and chosen.
class BrowserPageLargestDataTest : public BrowserPagesOnInstrumentTest
{
protected:
    static constexpr int kBanks = 60;
    static constexpr int kSubtypes = 15;
    static constexpr int kStyles = 25;
    static constexpr int kGenres = 14;
    static constexpr int kTraits = 9;
    static constexpr int kActiveFilters = 20;
    static constexpr int kPlaylists = 30;

    static std::string NumberedName(const char* stem, int n)
    {
        return stem + std::string(n < 10 ? " 0" : " ") + std::to_string(n);
    }
    // Every other bank has a name of the longest kind: 32 characters.
    static std::string BankName(int n)
    {
        const std::string name = NumberedName("Bank", n);
        return n % 2 == 0 ? name : (name + " Late Night Modular Drone").substr(0, 32);
    }
    // One preset in every bank; the first ones are basses of as many subtypes, and the styles,
    // genres and characteristics go round.
    static std::vector<UserPreset> LargestPresets()
    {
        std::vector<UserPreset> presets;
        for (int n = 0; n < kBanks; ++n)
        {
            UserPreset preset{NumberedName("Sound", n), "Pad", "", BankName(n)};
            if (n < kSubtypes)
            {
                preset.mType = "Bass";
                preset.mSubtype = NumberedName("Subtype", n) + " Growl";
            }
            preset.mCharacteristics["Styles"] = {NumberedName("Style", n % kStyles)};
            preset.mCharacteristics["Genres"] = {NumberedName("Genre", n % kGenres)};
            preset.mCharacteristics["Characteristics"] = {NumberedName("Trait", n % kTraits)};
            presets.push_back(std::move(preset));
        }
        return presets;
    }
    template <class T>
    static T& Find(Editor& editor, const std::string& name)
    {
        auto* found = dynamic_cast<T*>(editor.builder->FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    // What the page shows of c, in the page's coordinates: its bounds cut by every parent up to
    // the page; empty when c or a parent is hidden.
    static juce::Rectangle<int> ShownArea(const juce::Component& page, const juce::Component& c)
    {
        juce::Rectangle<int> area = c.getLocalBounds();
        for (const juce::Component* at = &c; at != &page; at = at->getParentComponent())
        {
            const juce::Component* parent = at->getParentComponent();
            if (parent == nullptr || !at->isVisible())
                return {};
            area = parent->getLocalArea(at, area).getIntersection(parent->getLocalBounds());
        }
        return area;
    }
    // No two of the named widgets the page shows overlap; each of them shows.
    static void ExpectApart(Editor& editor, const Strings& names)
    {
        std::vector<juce::Rectangle<int>> areas;
        for (const std::string& name : names)
        {
            JNL::DeclarativeUI::SmartComponent* widget = editor.builder->FindComponent(name);
            ASSERT_NE(widget, nullptr) << name;
            areas.push_back(ShownArea(*editor.page, *widget));
            EXPECT_FALSE(areas.back().isEmpty()) << name << " does not show";
        }
        for (std::size_t a = 0; a < names.size(); ++a)
            for (std::size_t b = a + 1; b < names.size(); ++b)
                EXPECT_FALSE(areas[a].intersects(areas[b]))
                    << names[a] << " " << areas[a].toString() << " covers " << names[b] << " " << areas[b].toString();
    }
    // The scroll area the list shows through; without one, the list's parent (what the list showed
    // through before the page scrolled its lists).
    static const juce::Component& AreaOf(Editor& editor, const std::string& name, const juce::Component& list)
    {
        if (const auto* area = dynamic_cast<JNL::Widgets::ZoomableComponent*>(editor.builder->FindComponent(name)))
            return *area;
        ADD_FAILURE() << "no scroll area " << name;
        return *list.getParentComponent();
    }
    // The keyboard goes to the list's last item; it then shows whole inside the list's scroll
    // area, and the mouse clicks it there. Returns its name.
    static std::string ChooseLast(Views::SimpleFilledComponent& list, const juce::Component& area)
    {
        if (list.GetChips().empty())
        {
            ADD_FAILURE() << list.getName() << " is empty";
            return {};
        }
        if (list.HasArrowNavigation())
            EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::endKey)));
        else
        {
            // A list whose arrows are not its own is walked with Tab, one item each.
            list.FocusWidget();
            for (std::size_t i = 0; i < list.GetChips().size(); ++i)
                EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
        }
        const auto& last = list.GetChips().back();
        const std::string name = last.mName;
        EXPECT_EQ(list.GetFocusedChip(), list.GetChips().size() - 1);
        EXPECT_TRUE(area.getLocalBounds().contains(area.getLocalArea(&list, last.mBounds)))
            << name << " at " << area.getLocalArea(&list, last.mBounds).toString() << " outside "
            << area.getLocalBounds().toString();
        const juce::Point<int> at = last.mBounds.getCentre();
        list.mouseDown(UiTest::MouseAtTime(list, at.x, at.y, 0));
        list.mouseUp(UiTest::MouseAtTime(list, at.x, at.y, 0));
        return name;
    }
    static const Strings kOuterWidgets;
};

// What stays on the page whichever view shows: the views' buttons, the details and the tags and
// playlists column (the sound banks view hides the search bar; the active filters show while any
// filter is chosen).
const Strings BrowserPageLargestDataTest::kOuterWidgets = {
    "PRL Count", "Home Page Button", "All Sounds Button", "Liked Sounds Button",
    "Browser Sound Banks Button", "User Filter Button", "PresetViewer", "Tags List",
    "New Playlist Button", "Playlist Titles", "Playlist Editor"};

TEST_F(BrowserPageLargestDataTest, EveryViewKeepsItsPanelsApartAndEveryLastItemCanBeChosen)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, LargestPresets(), {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        auto& banks = Find<Views::SmartFilledComponent>(editor, "Banks Filter");
        auto& types = Find<Views::SmartFilledTypes>(editor, "Types Filter");
        auto& chips = Find<Views::SimpleFilledComponent>(editor, "Active Filters");
        auto& playlists = Find<Views::PlaylistsMenu>(editor, "Playlist Titles");
        for (int n = 1; n <= kPlaylists; ++n)
            playlists.CreatePlaylist(NumberedName("Playlist", n), {});
        ASSERT_EQ(playlists.GetNames().size(), static_cast<std::size_t>(kPlaylists));
        // The tags are Liked Sounds and the seven colours, never more: their rows fit.
        const auto& tags = Find<Views::TagsListComponent>(editor, "Tags List");
        EXPECT_LE(tags.GetNbRows() * 22, tags.getHeight());

        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        ASSERT_EQ(banks.GetChips().size(), static_cast<std::size_t>(kBanks));
        types.ClickItem("Bass", false);
        Views::SmartFilledComponent* subtypes = types.FindSubtypeList("Bass");
        ASSERT_NE(subtypes, nullptr);
        ASSERT_EQ(subtypes->GetChips().size(), static_cast<std::size_t>(kSubtypes));
        // The types list's own arrows are not its subtypes': End walks a type's subtypes.
        EXPECT_TRUE(subtypes->HasArrowNavigation());
        const std::string subtype = ChooseLast(*subtypes, *types.FindSubtypeArea("Bass"));
        EXPECT_EQ(browser->GetSubtypesFilter().GetSelection(), (std::set<std::string>{subtype}));
        for (const auto& row : browser->GetResultRows())
            EXPECT_EQ(row.mId.mSubtype, subtype) << row.mId.mName;
        // The home page clears every filter.
        ClickButton(editor, Views::PresetBrowser::kHomeButton);
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);

        const std::string bank = ChooseLast(banks, AreaOf(editor, "Banks Filter Scroll", banks));
        EXPECT_EQ(bank, BankName(kBanks - 1));
        EXPECT_EQ(ShownBanks(*browser), (std::set<std::string>{bank}));
        // Twenty filters at once: banks from the first on.
        for (int n = 0; static_cast<int>(chips.GetChips().size()) < kActiveFilters && n < kBanks; ++n)
            banks.ClickItem(BankName(n), true);
        ASSERT_EQ(chips.GetChips().size(), static_cast<std::size_t>(kActiveFilters));
        std::vector<juce::Image> top{UiTest::RenderSnapshot(*editor.page)};
        Strings allSounds = kOuterWidgets;
        allSounds.insert(allSounds.end(), {"searchbar", "Active Filters", "Label_Filter_Banks", "Banks Filter", "Label_Filter_Types", "Types Filter",
                                           "PRL Header", "PRL Body"});
        ExpectApart(editor, allSounds);
        const std::string chip = ChooseLast(chips, AreaOf(editor, "Active Filters Scroll", chips));
        EXPECT_EQ(browser->GetBanksFilter().GetSelection().count(chip), 0u) << chip;
        EXPECT_EQ(chips.GetChips().size(), static_cast<std::size_t>(kActiveFilters - 1));

        // The last playlist, scrolled to with the wheel and clicked.
        const juce::Component& playlistsArea = AreaOf(editor, "Playlist Titles Scroll", playlists);
        const int lastRow = kPlaylists - 1;
        const juce::Rectangle<int> lastRowArea(0, lastRow * 22, playlists.getWidth(), 22);
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = -0.5f;
        for (int turn = 0; turn < 1000 && !playlistsArea.getLocalBounds().contains(
                                              playlistsArea.getLocalArea(&playlists, lastRowArea));
             ++turn)
            playlists.mouseWheelMove(UiTest::MouseAtTime(playlists, 5, 5, 0), wheel);
        EXPECT_TRUE(playlistsArea.getLocalBounds().contains(playlistsArea.getLocalArea(&playlists, lastRowArea)));
        const juce::Point<int> at = lastRowArea.getCentre();
        playlists.mouseUp(UiTest::MouseAtTime(playlists, at.x, at.y, 0));
        EXPECT_EQ(playlists.GetSelected(), playlists.GetNames().back());
        std::vector<juce::Image> end{UiTest::RenderSnapshot(*editor.page)};

        // The sound banks: the last tile, reached from the keyboard, lists its bank.
        ClickButton(editor, Views::PresetBrowser::kHomeButton);
        ClickButton(editor, Views::PresetBrowser::kSoundBanksButton);
        Strings soundBanks = kOuterWidgets;
        soundBanks.insert(soundBanks.end(), {"Label_Sound_Banks", "Browser Sound Banks Filter"});
        ExpectApart(editor, soundBanks);
        top.push_back(UiTest::RenderSnapshot(*editor.page));
        const std::string tile =
            ChooseLast(*editor.tiles, AreaOf(editor, "Browser Sound Banks Filter Scroll", *editor.tiles));
        EXPECT_EQ(tile, BankName(kBanks - 1));
        ClickButton(editor, Views::PresetBrowser::kSoundBanksButton);
        end.push_back(UiTest::RenderSnapshot(*editor.page));
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        EXPECT_EQ(ShownBanks(*browser), (std::set<std::string>{tile}));

        // The home page: the types, then a grid per characteristic group, each in its own scroll
        // area and listing its group's names alone; the last of each, chosen from the keyboard,
        // lists the presets carrying it in that group.
        struct Group
        {
            const char* mName;
            const char* mStem;
            int mCount;
        };
        const Group groups[] = {{"Styles", "Style", kStyles}, {"Genres", "Genre", kGenres},
                                {"Characteristics", "Trait", kTraits}};
        ClickButton(editor, Views::PresetBrowser::kHomeButton);
        Strings home = kOuterWidgets;
        home.insert(home.end(), {"searchbar", "Label_Home", "Label_Home_Types", "Home Types Filter"});
        for (const Group& group : groups)
            home.insert(home.end(), {std::string("Label_Home_") + group.mName,
                                     std::string("Grid Characteristics ") + group.mName + " Filter"});
        ExpectApart(editor, home);
        top.push_back(UiTest::RenderSnapshot(*editor.page));
        // Every filter list is one stop of the page's Tab order, its scroll area none: Tab goes
        // from the home page's types straight into each group's grid, and from list to list in
        // the panels.
        Strings lists{"Home Types Filter", "Banks Filter", "List Designers Filter", "List Artists Filter",
                      "Browser Sound Banks Filter"};
        for (const Group& group : groups)
            for (const char* kind : {"Grid", "List"})
                lists.push_back(std::string(kind) + " Characteristics " + group.mName + " Filter");
        for (const std::string& name : lists)
        {
            const juce::Component* list = editor.builder->FindComponent(name);
            ASSERT_NE(list, nullptr) << name;
            EXPECT_TRUE(list->getWantsKeyboardFocus()) << name;
            for (const juce::Component* at = list->getParentComponent(); at != nullptr && at != editor.page;
                 at = at->getParentComponent())
                EXPECT_FALSE(at->getWantsKeyboardFocus()) << at->getName() << " around " << name;
        }
        for (const Group& group : groups)
        {
            SCOPED_TRACE(group.mName);
            const std::string name = std::string("Grid Characteristics ") + group.mName + " Filter";
            auto& grid = Find<Views::SmartFilledComponent>(editor, name);
            Strings listed;
            for (const auto& item : grid.GetChips())
                listed.push_back(item.mName);
            Strings expected;
            for (int n = 0; n < group.mCount; ++n)
                expected.push_back(NumberedName(group.mStem, n));
            EXPECT_EQ(listed, expected) << "the group's names alone, in order";
            // A grid: its items stand in rows of equal cells, the row's first one under the first.
            ASSERT_GT(grid.GetChips().size(), 7u);
            const auto& chips = grid.GetChips();
            EXPECT_EQ(chips[1].mBounds.getY(), chips[0].mBounds.getY());
            EXPECT_EQ(chips[1].mBounds.getWidth(), chips[0].mBounds.getWidth());
            EXPECT_EQ(chips[6].mBounds.getX(), chips[0].mBounds.getX());
            EXPECT_GT(chips[6].mBounds.getY(), chips[0].mBounds.getBottom() - 1);
            const std::string chosen = ChooseLast(grid, AreaOf(editor, name + " Scroll", grid));
            EXPECT_EQ(chosen, expected.back());
            EXPECT_EQ(editor.page->GetView(), Views::PresetBrowser::View::AllSounds) << "a choice lists its presets";
            EXPECT_FALSE(browser->GetResultRows().empty()) << chosen;
            for (const auto& row : browser->GetResultRows())
            {
                const auto carried = browser->GetPresetIdByPath(row.mPath).mCharacteristics;
                const auto in = carried.find(group.mName);
                EXPECT_TRUE(in != carried.end() && in->second == Strings{chosen}) << row.mId.mName;
            }
            ClickButton(editor, Views::PresetBrowser::kHomeButton);
        }

        end.push_back(UiTest::RenderSnapshot(*editor.page));
        WriteGallery(top, "gallery-tarsel3-browser-largest-top.png");
        WriteGallery(end, "gallery-tarsel3-browser-largest-end.png");
        Destroy(editor);
    });
}

// The playlist editor beside the tags shows a set of a song and ten presets whole, without a
// scroll: a performer reads the set at a glance. Its buttons, labels and rows keep clear of the
// tags list and the playlists beside it.
TEST_F(BrowserPageLargestDataTest, ThePlaylistEditorShowsASongAndTenPresetsWithoutScrolling)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, LargestPresets(), {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    constexpr std::size_t kPresets = 10;
    OnMessageThread([&] {
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        const auto rows = browser->GetResultRows();
        ASSERT_GE(rows.size(), kPresets);
        Strings paths;
        for (std::size_t n = 0; n < kPresets; ++n)
            paths.push_back(rows[n].mPath);
        Find<Views::PlaylistsMenu>(editor, "Playlist Titles").CreatePlaylist("Set", paths);
    });
    Flush();
    OnMessageThread([&] {
        auto& playlist = Find<Views::PlaylistComponent>(editor, "Playlist Editor");
        EXPECT_EQ(playlist.GetPlaylist(), "Set");
        ASSERT_EQ(playlist.GetRows().size(), kPresets + 1) << "the song's row and its presets'";
        const juce::Component& area = AreaOf(editor, "Playlist Editor Zoomable", playlist);
        for (const auto& row : playlist.GetRowComponents())
        {
            const juce::Rectangle<int> shown = area.getLocalArea(row.get(), row->getLocalBounds());
            EXPECT_TRUE(!shown.isEmpty() && area.getLocalBounds().contains(shown))
                << row->getName() << " at " << shown.toString() << " outside " << area.getLocalBounds().toString();
        }
        Strings column = kOuterWidgets;
        column.insert(column.end(), {"Label_Tags", "Live Button", "Playlist Menu Button",
                                     "New Song Button", "Playlist Editor Current Playlist Name",
                                     "Playlist Editor Current Playlist Info"});
        ExpectApart(editor, column);
        WriteGallery({UiTest::RenderSnapshot(*editor.page)}, "gallery-tarsel3-playlist-editor.png");
        Destroy(editor);
    });
}

// The filter panels end with the result list's column, which the home and sound-banks views cover:
// an open type's many subtypes wrap inside that column, and nothing of the panels (a subtype chip,
// a scroll bar) shows past those views' right edge beside them.
TEST_F(BrowserPageLargestDataTest, AnOpenTypesSubtypesStayInsideTheListsColumnOnEveryView)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, LargestPresets(), {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        auto& types = Find<Views::SmartFilledTypes>(editor, "Types Filter");
        types.ClickItem("Bass", false);
        Views::SmartFilledComponent* subtypes = types.FindSubtypeList("Bass");
        ASSERT_NE(subtypes, nullptr);
        ASSERT_EQ(subtypes->GetChips().size(), static_cast<std::size_t>(kSubtypes));
        const juce::Rectangle<int> column =
            ShownArea(*editor.page, Find<JNL::DeclarativeUI::SmartComponent>(editor, "PRL Scroll"));
        ASSERT_FALSE(column.isEmpty());
        const juce::Rectangle<int> subtypesShown = ShownArea(*editor.page, *subtypes);
        ASSERT_FALSE(subtypesShown.isEmpty());
        int rows = 0;
        int lastTop = -1;
        for (const auto& chip : subtypes->GetChips())
        {
            const juce::Rectangle<int> onPage = editor.page->getLocalArea(subtypes, chip.mBounds);
            EXPECT_LE(onPage.getRight(), column.getRight()) << chip.mName << " at " << onPage.toString();
            EXPECT_GE(onPage.getX(), column.getX()) << chip.mName << " at " << onPage.toString();
            rows += chip.mBounds.getY() != lastTop ? 1 : 0;
            lastTop = chip.mBounds.getY();
        }
        EXPECT_GT(rows, 1) << "the subtypes wrap inside the column";
        const std::pair<const char*, const char*> views[] = {
            {Views::PresetBrowser::kHomeButton, "Home Panel"},
            {Views::PresetBrowser::kSoundBanksButton, "Browser Sound Banks Panel"}};
        for (const auto& [view, panelName] : views)
        {
            ClickButton(editor, view);
            const juce::Rectangle<int> panel =
                ShownArea(*editor.page, Find<JNL::DeclarativeUI::SmartComponent>(editor, panelName));
            ASSERT_FALSE(panel.isEmpty()) << panelName;
            for (const char* name : {"Types Filter", "Banks Filter Scroll"})
            {
                const juce::Rectangle<int> shown =
                    ShownArea(*editor.page, Find<JNL::DeclarativeUI::SmartComponent>(editor, name));
                EXPECT_TRUE(shown.isEmpty() || panel.contains(shown))
                    << name << " at " << shown.toString() << " shows beside " << panelName << " " << panel.toString();
            }
        }
        Destroy(editor);
    });
}

namespace {
// The ink of colour (alpha above half, rgb within a few steps) of the image: its leftmost and
// rightmost columns, -1 for none.
std::pair<int, int> InkSpan(const juce::Image& image, juce::Colour colour)
{
    std::pair<int, int> span{-1, -1};
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            const auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
            if (pixel.getAlpha() > 128 && near(pixel.getRed(), colour.getRed()) &&
                near(pixel.getGreen(), colour.getGreen()) && near(pixel.getBlue(), colour.getBlue()))
            {
                if (span.first < 0)
                    span.first = x;
                span.second = x;
            }
        }
    return span;
}
// The open page hears which hardware controller the instrument talks to and whether its port is
// held by this instance, for the description's controller name and focus button.
TEST_F(BrowserPagesOnInstrumentTest, ThePageShowsTheConnectedControllerAndItsPortLock)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    Strings names;
    std::vector<int> focus;
    OnMessageThread([&] {
        JNL::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(editor.page->GetSignal("ChangeMidiController", info));
        boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(info.mValue)->connect(
            [&](const std::string& name) { names.push_back(name); });
        ASSERT_TRUE(editor.page->GetSignal("ChangeMidiFocusBtnState", info));
        boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect(
            [&](int state) { focus.push_back(state); });
        // Choosing the model also opens its port, which reports its own state.
        instrument.Messages().SelectMidiControllerByName("Tonedeck mk3");
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "Tonedeck mk3");
        using Shown = std::pair<std::int32_t, int>;
        for (const auto& [state, shown] : {Shown{2, 1}, Shown{1, 0}, Shown{2, 1}, Shown{3, 0}})
        {
            instrument.OutputMidi().OnOutputPortState(state);
            ASSERT_FALSE(focus.empty());
            EXPECT_EQ(focus.back(), shown) << "state " << state;
        }
        Destroy(editor);
    });
}

// A browser whose fill of the index holds after its first batch of presets, until the test lets
// it go on.
class HeldFillBrowser : public Norvane::WrapperLib::StatePresetBrowserController
{
public:
    using StatePresetBrowserController::StatePresetBrowserController;
    ~HeldFillBrowser() override
    {
        Release();
        StopPopulation();
    }
    void OnPresetBatchCommitted() override
    {
        std::unique_lock lock(mMutex);
        if (mHeld)
            return;
        mHeld = true;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mReleased; });
    }
    bool WaitUntilHeld()
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::minutes(2), [&] { return mHeld; });
    }
    void Release()
    {
        std::lock_guard lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mHeld = false;
    bool mReleased = false;
};

// At a first start the page lists presets while the index is filled: its bar shows the share of
// the preset files in (held after the first batch of 100: between 0 and 1, the gallery's picture),
// and goes once the fill has ended.
TEST_F(BrowserPagesOnInstrumentTest, ThePagesBarShowsHowFarTheFirstFillHasCome)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    std::vector<UserPreset> users;
    for (int i = 1; i <= 100; ++i)
        users.push_back({"Sound " + std::to_string(i)});
    ASSERT_NE(AddUserBrowser(instrument, root, users, {}), nullptr);
    // A second index over the same presets, empty: its fill adds all of them.
    HeldFillBrowser* held = OnMessageThread([&] {
        auto made = std::make_unique<HeldFillBrowser>(
            root + "/first-start.db3", ManagerOf(instrument),
            std::vector<std::string>{JNL::GetInstrumentName(JNL::ThisInstrumentId, true)});
        HeldFillBrowser* raw = made.get();
        ManagerOf(instrument).mPresetBrowserController = std::move(made);
        raw->Initialize(true, true, false);
        return raw;
    });
    ASSERT_TRUE(held->WaitUntilHeld()) << "the fill never reached its first batch";
    Editor editor;
    JNL::Widgets::IStatusBar* bar = nullptr;
    OnMessageThread([&] {
        Build(instrument, editor);
        bar = editor.page->GetProgress().GetBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible() && bar->IsRunning());
        const double share = editor.page->GetProgress().GetShare();
        EXPECT_GT(share, 0.0);
        EXPECT_LT(share, 1.0);
        const juce::Image shot = UiTest::RenderSnapshot(*editor.page);
        const juce::Rectangle<int> at = bar->getBoundsInParent();
        EXPECT_EQ(shot.getPixelAt(at.getX() + 2, at.getCentreY()), juce::Colour(0xff4fc3f7));
        EXPECT_EQ(shot.getPixelAt(at.getRight() - 3, at.getCentreY()), juce::Colour(0xff3a4048));
        WriteGallery({shot}, "gallery-tarsel3-browser-fill-progress.png");
    });
    ASSERT_NE(bar, nullptr);
    held->Release();
    // The page checks the fill for its end on its timer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (OnMessageThread([&] { return bar->isVisible(); }) && std::chrono::steady_clock::now() < deadline)
        Flush();
    OnMessageThread([&] {
        EXPECT_FALSE(bar->isVisible()) << "gone once the fill ended";
        EXPECT_FALSE(bar->IsRunning());
        Destroy(editor);
    });
}

// Files dropped on the page's drop zone come in as the settings menu's import brings picked ones:
// an archive of 250 presets moves the page's bar part by part (shown at each step, a share between
// 0 and 1 filled from the left while it runs: the gallery's picture), the bar goes when the import
// ends and the presets are in the index; two files that hold no presets, dropped together, are
// each refused with the import's own message (the last one's stays), and the bar goes again; one
// preset's file comes in and is played.
TEST_F(BrowserPagesOnInstrumentTest, FilesDroppedOnTheZoneAreImportedWhileThePagesBarShowsHowFar)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}}, {});
    ASSERT_NE(browser, nullptr);
    const std::string out = mFolder.MakeFolder("Out");
    const std::string archive = out + "/Dropped Bank.tpx";
    const std::string notes = out + "/notes.txt";
    const std::string moreNotes = out + "/more notes.txt";
    std::ofstream(notes) << "no presets here";
    std::ofstream(moreNotes) << "nor here";
    JNL::PresetData preset = Held(instrument);
    std::vector<JNL::PresetData> presets;
    for (int i = 1; i <= 250; ++i)
    {
        preset.mId = {};
        preset.mId.mName = "Drop " + std::to_string(i);
        preset.mId.mBank = "Dropped";
        preset.mId.mInstrument = JNL::ThisInstrumentId;
        presets.push_back(preset);
    }
    ASSERT_TRUE(OnMessageThread([&] { return ManagerOf(instrument).Export(archive, presets).mOk; }));
    // One preset's file, as the settings menu's Export Preset... writes it.
    const std::string single = out + "/Single Drop.tpx";
    presets.resize(1);
    presets.front().mId.mName = "Single Drop";
    presets.front().mId.mBank = "Single";
    ASSERT_TRUE(OnMessageThread([&] { return ManagerOf(instrument).Export(single, presets).mOk; }));
    PresetManager& manager = ManagerOf(instrument);
    LoadedPresets loaded(manager);
    std::string first;

    Editor editor;
    JNL::Widgets::FileDropTarget* zone = nullptr;
    JNL::Widgets::IStatusBar* bar = nullptr;
    JNL::Dialogs::MessagePopup* popup = nullptr;
    std::mutex mutex;
    std::condition_variable ended;
    int ends = 0;
    // The bar at each step of the import, as the page left it: (shown and running, its share).
    std::vector<std::pair<bool, double>> steps;
    std::vector<juce::Image> shots;
    OnMessageThread([&] {
        Build(instrument, editor);
        zone = dynamic_cast<JNL::Widgets::FileDropTarget*>(editor.builder->FindComponent("Browser Preset Drop Zone"));
        popup = dynamic_cast<JNL::Dialogs::MessagePopup*>(editor.builder->FindComponent("MessagePopup"));
        JNL::DeclarativeUI::SmartComponent* toolbar = editor.builder->FindComponent("ToolbarPreset");
        bar = editor.page->GetProgress().GetBar();
        ASSERT_NE(zone, nullptr);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(toolbar, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isVisible());
        // Connected after the description's own connections: the page has taken each step first.
        JNL::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(toolbar->GetSignal("ImportProgress", info));
        boost::any_cast<boost::signals2::signal<void(double)>*>(info.mValue)->connect([&](double) {
            const double share = editor.page->GetProgress().GetShare();
            steps.emplace_back(bar->isVisible() && bar->IsRunning(), share);
            // Judged once the fill is wide enough to be seen past the bar's edge: an import's first
            // parts may bring a share of a few per cent, which fills no pixel yet.
            const juce::Rectangle<int> at = bar->getBoundsInParent();
            if (!shots.empty() || share >= 1.0 || share * at.getWidth() < 8.0)
                return;
            shots.push_back(UiTest::RenderSnapshot(*editor.page));
            // Filled from the left in the bar's colour, the rest of it its background.
            EXPECT_EQ(shots.back().getPixelAt(at.getX() + 2, at.getCentreY()), juce::Colour(0xff4fc3f7));
            EXPECT_EQ(shots.back().getPixelAt(at.getRight() - 3, at.getCentreY()), juce::Colour(0xff3a4048));
        });
        ASSERT_TRUE(toolbar->GetSignal("ImportEnded", info));
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&] {
            std::lock_guard lock(mutex);
            ++ends;
            ended.notify_all();
        });
        popup->Hide();
        ASSERT_TRUE(zone->isInterestedInFileDrag({juce::String(archive)}));
        zone->filesDropped({juce::String(archive)}, 20, 20);
    });
    ASSERT_NE(zone, nullptr);
    // What the index holds of a user bank of this instrument (message thread).
    const auto presetsOfBank = [&](const std::string& bank) {
        JNL::Browser::PresetBrowserController::PresetQueryFilter filter;
        filter.mBank = bank;
        filter.mBankKind = 1;
        filter.mInstrument = JNL::ThisInstrumentId;
        filter.mUseBrowserInstruments = false;
        return browser->GetPresetsByTypesAndPacks(filter);
    };
    const auto waitForEnds = [&](int count) {
        std::unique_lock lock(mutex);
        return ended.wait_for(lock, std::chrono::minutes(2), [&] { return ends >= count; });
    };
    ASSERT_TRUE(waitForEnds(1)) << "the import never ended";
    OnMessageThread([&] {
        EXPECT_FALSE(bar->isVisible()) << "gone once the import ended";
        EXPECT_FALSE(bar->IsRunning());
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Presets imported successfully.");
        EXPECT_EQ(presetsOfBank("Dropped").size(), 250u) << "every dropped preset is in the index";
        if (!shots.empty())
            WriteGallery(shots, "gallery-tarsel3-browser-import-progress.png");
    });
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(std::all_of(steps.begin(), steps.end(), [](const auto& step) { return step.first; }))
        << "the bar shows at every step";
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const auto& step) {
        return step.second > 0.0 && step.second < 1.0;
    })) << "a share between 0 and 1 while the presets are saved";
    EXPECT_EQ(shots.size(), 1u);

    OnMessageThread([&] {
        popup->Hide();
        const juce::StringArray both{juce::String(notes), juce::String(moreNotes)};
        ASSERT_TRUE(zone->isInterestedInFileDrag(both));
        zone->filesDropped(both, 20, 20);
    });
    ASSERT_TRUE(waitForEnds(2)) << "the refused import never ended";
    OnMessageThread([&] {
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), "An error occured while importing " + moreNotes);
        EXPECT_FALSE(bar->isVisible());
        popup->Hide();
        // While one of the instrument's sounds plays, as after its opening sound.
        manager.mListeners.insert(&loaded);
        first = ShownNames(*editor.page->GetResultList()).front();
        editor.page->GetResultList()->NotifyRowClicked(0, Views::PresetBrowserResultList::kClick);
    });
    ASSERT_TRUE(loaded.WaitFor(first));
    OnMessageThread([&] { zone->filesDropped({juce::String(single)}, 20, 20); });
    ASSERT_TRUE(waitForEnds(3)) << "the single preset's import never ended";
    EXPECT_TRUE(loaded.WaitFor("Single Drop")) << "one preset that comes in is played";
    OnMessageThread([&] {
        manager.mListeners.erase(&loaded);
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Presets imported successfully.");
        const std::vector<JNL::PresetDataId> found = presetsOfBank("Single");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front().mName, "Single Drop");
        EXPECT_FALSE(bar->isVisible());
        Destroy(editor);
    });
}

// A fresh instance has played none of its sounds yet: one preset's file dropped on the zone then
// comes in, is played and is told as a success, as it is once a sound plays.
TEST_F(BrowserPagesOnInstrumentTest, OnePresetDroppedOnAFreshInstanceIsPlayed)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    ASSERT_NE(AddUserBrowser(instrument, root, {{"Oak"}}, {}), nullptr);
    const std::string single = mFolder.MakeFolder("Out") + "/Fresh Drop.tpx";
    std::vector<JNL::PresetData> presets{Held(instrument)};
    presets.front().mId = {};
    presets.front().mId.mName = "Fresh Drop";
    presets.front().mId.mBank = "Fresh";
    presets.front().mId.mInstrument = JNL::ThisInstrumentId;
    PresetManager& manager = ManagerOf(instrument);
    ASSERT_TRUE(OnMessageThread([&] { return manager.Export(single, presets).mOk; }));
    ASSERT_EQ(OnMessageThread([&] { return manager.mCurrentPreset.mId.mInstrument; }), 0)
        << "no sound of the instrument is loaded yet";

    Editor editor;
    JNL::Dialogs::MessagePopup* popup = nullptr;
    LoadedPresets loaded(manager);
    std::promise<void> ended;
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* zone = dynamic_cast<JNL::Widgets::FileDropTarget*>(editor.builder->FindComponent("Browser Preset Drop Zone"));
        popup = dynamic_cast<JNL::Dialogs::MessagePopup*>(editor.builder->FindComponent("MessagePopup"));
        JNL::DeclarativeUI::SmartComponent* toolbar = editor.builder->FindComponent("ToolbarPreset");
        ASSERT_NE(zone, nullptr);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(toolbar, nullptr);
        JNL::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(toolbar->GetSignal("ImportEnded", info));
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&] { ended.set_value(); });
        popup->Hide();
        manager.mListeners.insert(&loaded);
        zone->filesDropped({juce::String(single)}, 20, 20);
    });
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(ended.get_future().wait_for(std::chrono::minutes(2)), std::future_status::ready)
        << "the import never ended";
    EXPECT_TRUE(loaded.WaitFor("Fresh Drop")) << "the preset that came in is played";
    OnMessageThread([&] {
        manager.mListeners.erase(&loaded);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Presets imported successfully.");
        EXPECT_EQ(manager.mCurrentPreset.mId.mName, "Fresh Drop");
        Destroy(editor);
    });
}

} // namespace

// The playlist editor beside the tags is half the side column wide: a preset row still shows its
// name whole ("Sound 00", not "Sound"), as wide as the name drawn alone in the row's font.
TEST_F(BrowserPageLargestDataTest, ThePlaylistEditorsPresetRowsShowTheirNamesWhole)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, LargestPresets(), {});
    ASSERT_NE(browser, nullptr);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    ASSERT_NE(editor.page, nullptr);
    OnMessageThread([&] {
        ClickButton(editor, Views::PresetBrowser::kAllSoundsButton);
        const auto rows = browser->GetResultRows();
        ASSERT_GE(rows.size(), 3u);
        Find<Views::PlaylistsMenu>(editor, "Playlist Titles").CreatePlaylist("Set", {rows[0].mPath, rows[1].mPath,
                                                                                    rows[2].mPath});
    });
    Flush();
    OnMessageThread([&] {
        auto& playlist = Find<Views::PlaylistComponent>(editor, "Playlist Editor");
        ASSERT_EQ(playlist.GetRowComponents().size(), 4u) << "the song's row and its presets'";
        for (std::size_t n = 1; n < playlist.GetRowComponents().size(); ++n)
        {
            auto& row = dynamic_cast<Views::PresetsDetailComponent&>(*playlist.GetRowComponents()[n]);
            const std::string& name = row.GetPreset().mName;
            const juce::Colour text = row.GetTextPart().GetColour();
            ASSERT_NE(text, row.GetGreyColour()) << "the name's ink tells from the number's and the type's";
            const juce::Font font = row.GetFont();
            const auto thirds = Views::PresetsDetailComponent::GetColumns(row.getWidth(), row.GetLook().mTextX,
                                                                          row.GetLook().mScale,
                                                                          font.getStringWidth("9999"));
            EXPECT_GT(font.getStringWidthFloat(name), static_cast<float>(thirds.mTextWidth))
                << name << ": the editor is narrow enough to need the room";
            const juce::Image alone = UiTest::RenderWith(row.getWidth() * 2, row.getHeight(), [&](juce::Graphics& g) {
                g.setFont(font);
                g.setColour(text);
                g.drawText(name, 10, 0, row.getWidth() * 2 - 20, row.getHeight(), juce::Justification::centredLeft,
                           false);
            });
            const auto whole = InkSpan(alone, text);
            const auto shown = InkSpan(UiTest::RenderSnapshot(row), text);
            ASSERT_GE(whole.first, 0);
            ASSERT_GE(shown.first, 0) << name;
            EXPECT_NEAR(shown.second - shown.first, whole.second - whole.first, 1) << name << " is cut";
        }
        Destroy(editor);
    });
}
