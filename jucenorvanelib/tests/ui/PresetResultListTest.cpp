// The preset result list's surface towards the rest of a description over a real preset database:
// its layouts, its signals (count, Escape, drags, the new-playlist request, recommendations) and
// the rows' menu as the selection and the description make it.
#include "ui/BrowserPageFixture.h"
#include "ui/ButtonTestSupport.h"
#include "ui/OpenGLViewTestSupport.h"
#include "ui/ResultListTestSupport.h"
#include "ui/ShippedFonts.h"
#include "ui/SmartComponentTestSupport.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "Preset/ProductInstrument.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "PresetBrowser/Views/CopyToBankMenu.h"
#include "PresetBrowser/Views/NewPlaylistButton.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/TagFile.h"
#include "Widgets/TextBox.h"

#include "LookAndFeel/NFont.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>

#include <string>
#include <vector>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using List = Views::PresetBrowserResultList;

// The menu's entries: "text", with " (off)" when disabled and " [x]" when ticked; "---" for a
// separator.
Strings MenuLines(const juce::PopupMenu& menu)
{
    Strings lines;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
        {
            lines.push_back("---");
            continue;
        }
        lines.push_back(item.text.toStdString() + (item.isEnabled ? "" : " (off)") + (item.isTicked ? " [x]" : ""));
    }
    return lines;
}

const juce::PopupMenu* SubMenu(const juce::PopupMenu& menu, const std::string& name)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text.toStdString() == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

// The smallest box around the pixels of area that match.
juce::Rectangle<int> PaintedBounds(const juce::Image& image, juce::Rectangle<int> area,
                                   const std::function<bool(juce::Colour)>& matches)
{
    juce::Rectangle<int> bounds;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches(image.getPixelAt(x, y)))
                bounds = bounds.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                          : bounds.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    return bounds;
}

// The outline of one glyph of the icon font at that height.
juce::Rectangle<float> GlyphBounds(juce::juce_wchar glyph, float height)
{
    const juce::Font font =
        Norvane::JuceNorvaneLib::LookAndFeel::NFont::GetInstance().GetFont(List::kMarkFont).withHeight(height);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, juce::String::charToString(glyph), 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath(outline);
    return outline.getBounds();
}

// The popups the rows' menu asks its questions in.
const std::string kPopups =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="150" hide="1">)"
    R"(<label title="MessagePopup Title" x="10" y="10" w="280" h="20"/>)"
    R"(<label title="MessagePopup Message" x="10" y="40" w="280" h="40"/>)"
    R"(<button title="MessagePopup Buttons 1" x="190" y="110" w="100" h="28"/>)"
    R"(<button title="MessagePopup Buttons 2" x="80" y="110" w="100" h="28"/></message-popup>)"
    R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="200" hide="1">)"
    R"(<label title="TextInputPopup Title" x="0" y="0" w="300" h="30"/>)"
    R"(<label title="TextInputPopup Message" x="0" y="40" w="300" h="20"/>)"
    R"(<button title="TextInputPopup Buttons 1" x="200" y="160" w="80" h="30"/>)"
    R"(<button title="TextInputPopup Buttons 2" x="100" y="160" w="80" h="30"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="0" y="80" w="300" h="20" editable="1"/></text-input-popup>)";

// Chooses the entry at that path of texts (a sub-menu's name, then its entry's) as the toolkit
// does: the entry's action first, when it has one, then the menu's answer with its id.
void Choose(const juce::PopupMenu& menu, const Strings& path, const std::function<void(int)>& answer)
{
    const juce::PopupMenu* level = &menu;
    for (std::size_t depth = 0; depth < path.size(); ++depth)
    {
        const juce::PopupMenu::Item* found = nullptr;
        for (juce::PopupMenu::MenuItemIterator it(*level); it.next();)
            if (it.getItem().text.toStdString() == path[depth])
                found = &it.getItem();
        ASSERT_NE(found, nullptr) << path[depth];
        if (depth + 1 < path.size())
        {
            ASSERT_NE(found->subMenu, nullptr) << path[depth];
            level = found->subMenu.get();
            continue;
        }
        if (found->action)
            found->action();
        answer(found->itemID);
    }
}

class PresetResultList : public BrowserPageTest::Fixture
{
protected:
    List& Build(const std::string& listAttributes = "", const std::string& constants = "",
                const std::string& around = "")
    {
        const std::string page = R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="300">)" +
                                 BrowserPageTest::ResultListElement(listAttributes) + around + "</presetbrowser>";
        const std::string path = mFolder.Write("Test_gui.xml", Description(page, "", constants));
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
        mPresetBuilder = std::make_unique<UIBuilderTest::PresetBuilder>(mPresets, mStore, mRoot.get());
        EXPECT_TRUE(mPresetBuilder->BuildUI(path, "", "", false, nullptr)) << mPresetBuilder->GetLastError();
        dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
        return dynamic_cast<List&>(*Found("PRL Body"));
    }
    // The list shows the browser's rows again, none selected, and its menu is kept for the test
    // to choose from, as a context click on the row opens it.
    struct OpenedMenu
    {
        juce::PopupMenu mMenu;
        std::function<void(int)> mAnswer;
    };
    void OpenMenuOn(List& list, int row, OpenedMenu& opened)
    {
        list.SetMenuShower([&opened](const juce::PopupMenu& menu, juce::Component&, std::function<void(int)> answer) {
            opened = {menu, std::move(answer)};
        });
        UiTest::ClickAt(list, list.getWidth() / 2, row * list.GetRowHeight() + list.GetRowHeight() / 2, 0,
                        juce::ModifierKeys::rightButtonModifier);
    }
    std::string PathOf(const std::string& name) const
    {
        return mBrowser->GetResultRows()[static_cast<std::size_t>(RowOf(name))].mPath;
    }
    // The presets (by name) of the listed ones that carry the tag.
    Strings Carrying(const std::string& tag, const Strings& names) const
    {
        Strings carrying;
        for (const std::string& name : names)
        {
            const Strings held = mBrowser->GetModel().GetPresetTagNames(mPaths.at(name));
            if (std::find(held.begin(), held.end(), tag) != held.end())
                carrying.push_back(name);
        }
        return carrying;
    }
    std::size_t EntriesOf(const std::string& playlist) const
    {
        Norvane::JuceNorvaneLib::PlaylistFile file(playlist, "Tarsel3", *mBrowser, mBrowser->GetModel(), true, false);
        const auto rows = file.GetRows();
        return static_cast<std::size_t>(
            std::count_if(rows.begin(), rows.end(), [](const auto& row) { return !row.mIsSong; }));
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Message() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    }
    Norvane::JuceNorvaneLib::Dialogs::TextInputPopup& Input() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::TextInputPopup&>(*Found("TextInputPopup"));
    }
    std::map<std::string, std::string> mPaths;
};

// Until the browser's first refresh the list holds one empty row: it reads "1 preset" and is one
// row high; the refresh brings the browser's rows. (A page refreshes its list as it is built: this
// list stands alone.)
TEST_F(PresetResultList, BeforeTheFirstRefreshTheListHoldsOneEmptyRow)
{
    const std::string page = BrowserPageTest::ResultListElement();
    const std::string path = mFolder.Write("Test_gui.xml", Description(page, "", ""));
    mPresetBuilder.reset();
    mRoot->DeleteAllChildren();
    mPresetBuilder = std::make_unique<UIBuilderTest::PresetBuilder>(mPresets, mStore, mRoot.get());
    ASSERT_TRUE(mPresetBuilder->BuildUI(path, "", "", false, nullptr)) << mPresetBuilder->GetLastError();
    List& list = dynamic_cast<List&>(*Found("PRL Body"));
    mBrowser->RefreshResults();
    ASSERT_EQ(mBrowser->GetResultRows().size(), 4u);
    EXPECT_EQ(list.GetNbRows(), 1);
    EXPECT_FALSE(list.HasShownRows()) << "a row index handed to the list now would name the empty row";
    EXPECT_EQ(list.GetText(0, List::kNameColumn), "");
    EXPECT_EQ(list.getHeight(), list.GetRowHeight());
    list.UpdateAccessibilityTitle("", false);
    EXPECT_EQ(list.getTitle(), "1 presets found");
    Strings heard;
    UiTest::SignalOf<void(const std::string&)>(list, "NbPresetsChanged").connect([&](const std::string& text) {
        heard.push_back(text);
    });
    list.focusGained(juce::Component::focusChangedDirectly);
    list.RefreshRows();
    EXPECT_EQ(heard, (Strings{"1 preset", "4 presets"}));
    EXPECT_TRUE(list.HasShownRows());
    EXPECT_EQ(list.GetNbRows(), 4);
    EXPECT_EQ(list.GetText(RowOf("My Lead"), List::kNameColumn), "My Lead");
}

TEST_F(PresetResultList, TheDescriptionChoosesTheColumnsShown)
{
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 3},
        {R"( display-only-two-columns="1")", 2},
        {R"( display-only-preset-name="1")", 1},
        {R"( display-only-preset-name="1" display-only-two-columns="1")", 1},
        {R"( display-only-preset-name="0" display-only-two-columns="0")", 3},
    };
    for (const auto& [attributes, columns] : cases)
        EXPECT_EQ(Build(attributes).GetColumns().size(), columns) << attributes;
}

// Every column's text stops a row height short of the column's text width, in each layout (the
// name's before its heart); a column past the last has none.
TEST_F(PresetResultList, EveryColumnsTextStopsARowHeightShort)
{
    for (const char* attributes : {"", R"( display-only-two-columns="1")", R"( display-only-preset-name="1")"})
    {
        SCOPED_TRACE(attributes);
        List& list = Build(attributes);
        const auto& columns = list.GetColumns();
        ASSERT_GT(list.GetRowHeight(), 0);
        for (std::size_t i = 0; i < columns.size(); ++i)
        {
            ASSERT_GT(columns[i].textWidth, list.GetRowHeight()) << "column " << i;
            EXPECT_EQ(list.GetColumnTextWidth(static_cast<int>(i)), columns[i].textWidth - list.GetRowHeight())
                << "column " << i;
        }
        EXPECT_EQ(list.GetColumnTextWidth(static_cast<int>(columns.size())), 0);
    }
}

TEST_F(PresetResultList, TheCountTheKeysAndTheDragsAreTold)
{
    List& list = Build();
    EXPECT_EQ(List::CountText(0), "0 preset");
    EXPECT_EQ(List::CountText(1), "1 preset");
    EXPECT_EQ(List::CountText(2), "2 presets");
    Strings heard;
    UiTest::SignalOf<void(const std::string&)>(list, "NbPresetsChanged").connect([&](const std::string& text) {
        heard.push_back(text);
    });
    for (const char* search : {"Pad", "Lead", "Lead"})
    {
        mBrowser->SetSearchText(search);
        mBrowser->RefreshResults();
        list.RefreshRows();
    }
    // Told at every refresh, an unchanged count too: a label written over since shows it again.
    EXPECT_EQ(heard, (Strings{"2 presets", "1 preset", "1 preset"}));

    int escapes = 0;
    UiTest::SignalOf<void()>(list, "EscapePressed").connect([&] { ++escapes; });
    list.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    list.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(escapes, 1);

    Strings drags;
    for (const char* name : {"StartDraggingPreset", "StartDraggingPresetRestricted", "PresetDropped"})
        UiTest::SignalOf<void()>(list, name).connect([&drags, name] { drags.push_back(name); });
    UiTest::SignalOf<void(int)>(list, "StartDraggingPresetList").connect([&](int n) {
        drags.push_back("list " + std::to_string(n));
    });
    mBrowser->SetSearchText("");
    mBrowser->RefreshResults();
    list.RefreshRows();
    struct Container : juce::DragAndDropContainer
    {
    } container;
    const juce::Image image(juce::Image::ARGB, 10, 10, true);
    // Each drag ends with the release that follows it; a drag asked for during another begins nothing.
    ASSERT_TRUE(list.DragRows({RowOf("Warm Pad"), RowOf("Glass Pad")}, &container, image, {}));
    EXPECT_FALSE(list.DragRows({RowOf("Deep Bass")}, &container, image, {}));
    list.mouseUp(UiTest::MouseAtTime(list, 100, 5, 0));
    ASSERT_TRUE(list.DragRows({RowOf("My Lead")}, &container, image, {}));
    list.mouseUp(UiTest::MouseAtTime(list, 100, 5, 1000));
    EXPECT_EQ(drags, (Strings{"list 2", "PresetDropped", "list 1", "StartDraggingPreset",
                              "StartDraggingPresetRestricted", "PresetDropped"}));
}

class ListDragHost final : public juce::Component, public juce::DragAndDropContainer
{
};

// A press on a row and a move past the drag threshold with that button, then the release on
// another row (at a time of its own), with the list inside a drag container for the gesture (back
// in its page afterwards).
void DragAndRelease(List& list, int row, int releaseRow, juce::ModifierKeys button, std::int64_t ms = 0)
{
    juce::Component* page = list.getParentComponent();
    ListDragHost host;
    host.setBounds(list.getBounds());
    host.addAndMakeVisible(list);
    const int x = list.getWidth() / 2;
    const auto middleOf = [&](int r) { return r * list.GetRowHeight() + list.GetRowHeight() / 2; };
    const juce::Point<float> pressedAt(static_cast<float>(x), static_cast<float>(middleOf(row)));
    list.mouseDrag(UiTest::MouseAtTime(list, x + 20, middleOf(row), ms, button, pressedAt));
    list.mouseDrag(UiTest::MouseAtTime(list, x + 30, middleOf(releaseRow), ms + 10, button, pressedAt));
    list.mouseUp(UiTest::MouseAtTime(list, x + 30, middleOf(releaseRow), ms + 20, button, pressedAt));
    host.removeChildComponent(&list);
    if (page != nullptr)
        page->addAndMakeVisible(list);
}

void PressMoveAndRelease(List& list, int row)
{
    DragAndRelease(list, row, row, juce::ModifierKeys::leftButtonModifier);
}

// Only a drag that began ends in a drop: a press and move on the empty row before the first
// refresh or on a row without a name tells nothing, and its release drops nothing. A named preset
// drags without a bank too.
TEST_F(PresetResultList, OnlyARowWithANameStartsADragAndOnlyABegunDragEndsInADrop)
{
    const auto told = [](List& list) {
        auto heard = std::make_shared<Strings>();
        for (const char* name : {"StartDraggingPreset", "PresetDropped"})
            UiTest::SignalOf<void()>(list, name).connect([heard, name] { heard->push_back(name); });
        UiTest::SignalOf<void(int)>(list, "StartDraggingPresetList").connect([heard](int n) {
            heard->push_back("list " + std::to_string(n));
        });
        return heard;
    };

    const std::string path = mFolder.Write("Test_gui.xml", Description(BrowserPageTest::ResultListElement(), "", ""));
    mPresetBuilder.reset();
    mRoot->DeleteAllChildren();
    mPresetBuilder = std::make_unique<UIBuilderTest::PresetBuilder>(mPresets, mStore, mRoot.get());
    ASSERT_TRUE(mPresetBuilder->BuildUI(path, "", "", false, nullptr)) << mPresetBuilder->GetLastError();
    List& waiting = dynamic_cast<List&>(*Found("PRL Body"));
    mBrowser->RefreshResults();
    ASSERT_FALSE(mBrowser->GetResultRows().empty());
    const auto waitingHeard = told(waiting);
    PressMoveAndRelease(waiting, 0);
    EXPECT_EQ(*waitingHeard, Strings{}) << "the empty row before the first refresh";
    EXPECT_TRUE(waiting.GetSelection().empty());
    // The list's empty row, whatever the browser's first row is.
    EXPECT_EQ(waiting.GetFirstDraggedPresetPath(), "");
    EXPECT_TRUE(waiting.GetDraggedPresets().empty());

    List& list = Build();
    mBrowser->RefreshResults();
    list.RefreshRows();
    list.SetSelectedRows({}, false);
    const int unnamed = RowOf("Deep Bass");
    const int bankless = RowOf("My Lead");
    mBrowser->GetModel().mRows[static_cast<std::size_t>(unnamed)].mId.mName.clear();
    mBrowser->GetModel().mRows[static_cast<std::size_t>(bankless)].mId.mBank.clear();
    const auto heard = told(list);
    PressMoveAndRelease(list, unnamed);
    EXPECT_EQ(*heard, Strings{}) << "a row without a name";
    EXPECT_TRUE(list.GetSelection().empty());
    PressMoveAndRelease(list, bankless);
    EXPECT_EQ(*heard, (Strings{"list 1", "StartDraggingPreset", "PresetDropped"})) << "a row without a bank";
    struct Container : juce::DragAndDropContainer
    {
    } container;
    EXPECT_FALSE(list.DragRows({unnamed}, &container, juce::Image(juce::Image::ARGB, 10, 10, true), {}))
        << "a drag asked for by hand is refused the same";
    EXPECT_FALSE(list.IsDragInProgress());
}

// The release that ends a drag clicks nothing: no selection, no load, no menu. A drag let go with
// the context button goes on into that button's click: the row it was let go on is selected
// (nothing loads) and the rows' menu opens.
TEST_F(PresetResultList, AReleaseAfterADragClicksNothingUnlessItIsAContextClick)
{
    List& list = Build();
    mBrowser->RefreshResults();
    list.RefreshRows();
    list.SetSelectedRows({}, false);
    int drops = 0;
    UiTest::SignalOf<void()>(list, "PresetDropped").connect([&] { ++drops; });
    const int lead = RowOf("My Lead");
    const int pad = RowOf("Warm Pad");
    const std::size_t loads = mBrowser->mLoads.size();

    DragAndRelease(list, lead, pad, juce::ModifierKeys::leftButtonModifier, 0);
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_EQ(mBrowser->mLoads.size(), loads);
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "no menu after a plain release";

    DragAndRelease(list, lead, pad, juce::ModifierKeys::rightButtonModifier, 1000);
    EXPECT_EQ(drops, 2);
    EXPECT_FALSE(list.IsDragInProgress());
    EXPECT_EQ(list.GetSelection(), std::vector<int>{pad});
    ASSERT_EQ(mBrowser->mLoads.size(), loads + 1) << "a context click on a row outside the selection loads it";
    EXPECT_EQ(mBrowser->mLoads.back(), mBrowser->GetResultRows()[static_cast<std::size_t>(pad)].mPath);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the rows' menu";
}

// An effect offers no rows' menu: its context click is a click, which selects its row and loads
// it, and on a heart likes that row alone and leaves the selection. The product's own instrument
// opens the menu for the same clicks and likes nothing: a row already selected keeps the selection
// and is not loaded again, a row outside it (heart or not) is selected alone and loaded. Below the
// last row the menu is the selection's when it holds several rows, and there is none otherwise.
TEST_F(PresetResultList, AContextClickOpensTheRowsMenuOnlyForAnInstrument)
{
    List& list = Build();
    mBrowser->RefreshResults();
    list.RefreshRows();
    list.SetSelectedRows({}, false);
    const std::vector<std::string> effects = Norvane::JuceNorvaneLib::GetEffectInstrumentIds();
    ASSERT_FALSE(effects.empty());
    ASSERT_FALSE(Norvane::JuceNorvaneLib::IsEffectInstrument(Norvane::JuceNorvaneLib::ThisInstrumentId));
    const int pad = RowOf("Warm Pad");
    const int lead = RowOf("My Lead");
    const auto middle = [&](int row) { return row * list.GetRowHeight() + list.GetRowHeight() / 2; };
    const auto liked = [&](int row) { return mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mId.mIsFavorite; };
    const int heartX = list.HeartArea(lead).getCentreX();
    const auto rightButton = juce::ModifierKeys::rightButtonModifier;
    ASSERT_FALSE(liked(lead));
    const std::size_t loads = mBrowser->mLoads.size();
    {
        const Norvane::JuceNorvaneLib::ScopedProductInstrumentId effect(std::stoi(effects.front()));
        UiTest::ClickAt(list, list.getWidth() / 2, middle(pad), 0, rightButton);
        EXPECT_EQ(list.GetSelection(), std::vector<int>{pad});
        ASSERT_EQ(mBrowser->mLoads.size(), loads + 1) << "an effect's context click loads its row";
        EXPECT_EQ(mBrowser->mLoads.back(), mBrowser->GetResultRows()[static_cast<std::size_t>(pad)].mPath);
        EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "an effect's context click";
        UiTest::ClickAt(list, heartX, middle(lead), 1000, rightButton);
        EXPECT_TRUE(liked(lead)) << "an effect's context click on a heart";
        EXPECT_EQ(list.GetSelection(), std::vector<int>{pad});
        EXPECT_EQ(mBrowser->mLoads.size(), loads + 1);
        EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "an effect's context click on a heart";
    }
    UiTest::ClickAt(list, list.getWidth() / 2, middle(pad), 2000, rightButton);
    EXPECT_EQ(list.GetSelection(), std::vector<int>{pad});
    EXPECT_EQ(mBrowser->mLoads.size(), loads + 1);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the instrument's context click";
    UiTest::ClickAt(list, heartX, middle(lead), 3000, rightButton);
    EXPECT_TRUE(liked(lead)) << "the instrument's context click on a heart liked nothing";
    EXPECT_EQ(list.GetSelection(), std::vector<int>{lead});
    ASSERT_EQ(mBrowser->mLoads.size(), loads + 2) << "the row the context click selected is loaded";
    EXPECT_EQ(mBrowser->mLoads.back(), mBrowser->GetResultRows()[static_cast<std::size_t>(lead)].mPath);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the instrument's context click on a heart";

    // The dismissed menus go away with the next message loop turns.
    ASSERT_TRUE(UiTest::PumpUntil([] { return !juce::PopupMenu::dismissAllActiveMenus(); }));
    const int below = list.GetNbRows() * list.GetRowHeight() + 5;
    UiTest::ClickAt(list, list.getWidth() / 2, below, 4000, rightButton);
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "below the rows with one row selected";
    list.SetSelectedRows({pad, lead}, false);
    UiTest::ClickAt(list, list.getWidth() / 2, below, 5000, rightButton);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "below the rows with several selected";
    EXPECT_EQ(list.GetSelection().size(), 2u);
    EXPECT_EQ(mBrowser->mLoads.size(), loads + 2);
}

// The heart and the star are drawn in their row's text colour: the active one on a selected row,
// the hover one on a hovered or highlighted row, the list's own text colour elsewhere.
TEST_F(PresetResultList, TheHeartAndTheStarTakeTheColourOfTheirRowsState)
{
    // The marks are glyphs of the icon font the bundle ships.
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    List& list = Build();
    mBrowser->GetModel().GetDatabase().execute(
        "INSERT INTO Featured (featured_idx, instrument_key, preset_key) SELECT 1, instrument_key, key_id FROM "
        "Preset_Id");
    mBrowser->RefreshResults();
    list.RefreshRows();
    ASSERT_GE(list.GetNbRows(), 3);
    ASSERT_TRUE(list.SetLikedOnRows({0, 1, 2}, true));
    list.SetSelectedRows({0}, false);
    list.SetHighlightedRow(1);
    const int h = list.GetRowHeight();
    const juce::Image shot = UiTest::RenderSnapshot(list);
    struct Case
    {
        int row;
        juce::uint32 colour;
    };
    // ListLook: text-active-color FFFFFFFF, text-hover-color FFFFFF00, text-color FFC0C0C0.
    for (const Case& c : {Case{0, 0xFFFFFFFFu}, Case{1, 0xFFFFFF00u}, Case{2, 0xFFC0C0C0u}})
    {
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_TRUE(mBrowser->GetResultRows()[static_cast<std::size_t>(c.row)].mFeatured);
        EXPECT_EQ(list.RowMarkColour(c.row), juce::Colour(c.colour));
        for (const juce::Rectangle<int>& box : {list.HeartArea(c.row), list.FeaturedArea(c.row)})
        {
            const juce::Rectangle<int> mark = box.withSizeKeepingCentre(h / 2, h / 2);
            int count = 0;
            for (int y = mark.getY(); y < mark.getBottom(); ++y)
                for (int x = mark.getX(); x < mark.getRight(); ++x)
                    count += shot.getPixelAt(x, y).getARGB() == c.colour ? 1 : 0;
            EXPECT_GT(count, 10) << box.toString();
        }
    }
}

// The marks are the icon font's glyphs at 1.3 times the rows' text height, centred in their boxes:
// the star on a featured row, the filled heart on a liked one and, under the pointer on a row not
// liked, the outlined heart, which leaves its middle to the row's background.
TEST_F(PresetResultList, TheMarksAreTheIconFontsGlyphsAtThirteenTenthsOfTheTextHeight)
{
    // The marks are glyphs of the icon font the bundle ships.
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    List& list = Build();
    mBrowser->GetModel().GetDatabase().execute(
        "INSERT INTO Featured (featured_idx, instrument_key, preset_key) SELECT 1, instrument_key, key_id FROM "
        "Preset_Id");
    mBrowser->RefreshResults();
    list.RefreshRows();
    list.SetSelectedRows({}, false);
    ASSERT_GE(list.GetNbRows(), 2);
    ASSERT_TRUE(list.SetLikedOnRows({0}, true));
    const int h = list.GetRowHeight();
    list.mouseMove(UiTest::MouseAtTime(list, list.getWidth() / 2, h + h / 2, 0));
    ASSERT_EQ(list.GetHoveredRow(), 1);
    const juce::Image shot = UiTest::RenderSnapshot(list);
    const float height = list.GetTextFontHeight() * 1.3f;
    const juce::Colour text(0xFFC0C0C0u);     // ListLook's text-color
    const juce::Colour hoverBg(0xFF0000C0u);  // ListLook's bg-hover-color
    struct Case
    {
        const char* what;
        juce::Rectangle<int> box;
        juce::juce_wchar glyph;
        // The colour in the middle of the mark.
        juce::Colour middle;
    };
    const Case cases[] = {
        {"the star", list.FeaturedArea(0), List::kFeaturedGlyph, text},
        {"the liked heart", list.HeartArea(0), List::kLikedGlyph, text},
        {"the outlined heart", list.HeartArea(1), List::kUnlikedGlyph, hoverBg},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const juce::Rectangle<float> glyph = GlyphBounds(c.glyph, height);
        ASSERT_GT(glyph.getWidth(), 4.0f);
        // The row's background beside the mark; the rows' separating lines are left out.
        const juce::Colour background = shot.getPixelAt(c.box.getX(), c.box.getCentreY());
        const juce::Rectangle<int> painted =
            PaintedBounds(shot, c.box.reduced(0, 1), [&](juce::Colour colour) { return colour != background; });
        EXPECT_NEAR(painted.getWidth(), glyph.getWidth(), 2.5);
        EXPECT_NEAR(painted.getHeight(), glyph.getHeight(), 2.5);
        // Centred as the font places the glyph within its advance.
        EXPECT_NEAR(painted.getCentreX(), c.box.getCentreX(), 3.0);
        EXPECT_EQ(shot.getPixelAt(painted.getCentreX(), painted.getCentreY()), c.middle);
    }
}

// A marks font file that holds no font leaves the rows without marks: the plain font has none of
// the glyphs and would draw its boxes for missing ones in their place.
TEST_F(PresetResultList, AMarksFontFileThatHoldsNoFontDrawsNoMarks)
{
    TestSupport::TempFolder resources;
    for (const char* shipped : {"Inter-Regular.ttf", "Inter-SemiBold.ttf"})
        std::filesystem::copy_file(std::string(TARSEL_SHIPPED_FONTS_FOLDER) + "/fonts/" + shipped,
                                   resources.Write(std::string("fonts/") + shipped),
                                   std::filesystem::copy_options::overwrite_existing);
    resources.Write(std::string("fonts/") + List::kMarkFont, std::string(4096, 'x'));
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts(resources.Path().string());
    TestSupport::LogRecorder recorder;
    List* built = nullptr;
    {
        TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &recorder);
        built = &Build();
    }
    List& list = *built;
    // Said once, where the font is loaded.
    EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                            [](const std::string& line) {
                                return line.find("| gui ") != std::string::npos &&
                                       line.find(List::kMarkFont) != std::string::npos;
                            }),
              1);
    mBrowser->GetModel().GetDatabase().execute(
        "INSERT INTO Featured (featured_idx, instrument_key, preset_key) SELECT 1, instrument_key, key_id FROM "
        "Preset_Id");
    mBrowser->RefreshResults();
    list.RefreshRows();
    list.SetSelectedRows({}, false);
    ASSERT_GE(list.GetNbRows(), 2);
    ASSERT_TRUE(list.SetLikedOnRows({0}, true));
    const int h = list.GetRowHeight();
    list.mouseMove(UiTest::MouseAtTime(list, list.getWidth() / 2, h + h / 2, 0));
    ASSERT_EQ(list.GetHoveredRow(), 1);
    const juce::Image shot = UiTest::RenderSnapshot(list);
    for (const juce::Rectangle<int>& box : {list.FeaturedArea(0), list.HeartArea(0), list.HeartArea(1)})
    {
        const juce::Colour background = shot.getPixelAt(box.getX(), box.getCentreY());
        EXPECT_TRUE(
            PaintedBounds(shot, box.reduced(0, 1), [&](juce::Colour colour) { return colour != background; }).isEmpty())
            << box.toString();
    }
}

// A like made outside the list (the toolbar's heart, for the current preset) shows on that
// preset's row and on no other, also when a search has moved the rows since it was chosen: the
// row it was chosen on may hold another preset by then.
TEST_F(PresetResultList, ALikeFromTheToolbarMarksTheCurrentPresetsRowAloneAfterTheRowsMoved)
{
    List& list = Build();
    const auto refresh = [&](const std::string& search) {
        mBrowser->SetSearchText(search);
        mBrowser->RefreshResults();
        list.RefreshRows();
    };
    refresh("");
    Strings names;
    for (const auto& row : mBrowser->GetResultRows())
        names.push_back(row.mId.mName);
    // A preset, and a search after which another preset (or none) sits at its former row.
    struct Situation
    {
        std::string name;
        std::string search;
    };
    std::vector<Situation> situations;
    for (const std::string& name : names)
        for (const char* search : {"Pad", "Lead", "Bass", "a", "e"})
        {
            refresh("");
            const int before = RowOf(name);
            refresh(search);
            const auto& rows = mBrowser->GetResultRows();
            if (static_cast<std::size_t>(before) < rows.size() && rows[static_cast<std::size_t>(before)].mId.mName != name)
                situations.push_back({name, search});
        }
    ASSERT_FALSE(situations.empty());
    for (const Situation& situation : situations)
    {
        SCOPED_TRACE(situation.name + " after the search " + situation.search);
        refresh("");
        for (int row = 0; row < list.GetNbRows(); ++row)
            ASSERT_FALSE(mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mId.mIsFavorite);
        const int row = RowOf(situation.name);
        const auto chosen = mBrowser->GetResultRows()[static_cast<std::size_t>(row)];
        mBrowser->GetModel().SetCurrentPreset(chosen.mId, chosen.mPath, row);
        refresh(situation.search);
        ASSERT_TRUE(mBrowser->ToggleCurrentPresetFavorite());
        for (const auto& entry : mBrowser->GetResultRows())
            EXPECT_EQ(entry.mId.mIsFavorite, entry.mId.mName == situation.name) << entry.mId.mName;
        // Unliked again for the next situation.
        ASSERT_FALSE(mBrowser->ToggleCurrentPresetFavorite());
    }
}

// What a screen reader hears: the count (and the hint of the description) without a selection,
// the selected preset's name otherwise, replaced when forced even if unchanged; focusing the list
// tells the count again.
TEST_F(PresetResultList, TheAccessibleTitleSpeaksTheCountOrTheSelectionAndFocusRetellsTheCount)
{
    List& list = Build();
    mBrowser->RefreshResults();
    list.RefreshRows();
    const int rows = list.GetNbRows();
    ASSERT_TRUE(list.GetSelection().empty());
    list.setHelpText("Use the arrows");
    list.setDescription("stale");
    list.UpdateAccessibilityTitle("Favourite", false);
    EXPECT_EQ(list.getTitle().toStdString(), "Favourite presets, " + std::to_string(rows) + " presets found");
    EXPECT_EQ(list.getDescription(), "Use the arrows");
    EXPECT_EQ(list.getHelpText(), "");
    list.UpdateAccessibilityTitle("", false);
    EXPECT_EQ(list.getTitle().toStdString(), std::to_string(rows) + " presets found");
    EXPECT_EQ(list.getDescription(), "Use the arrows") << "the hint outlives the help text it came from";

    const int lead = RowOf("My Lead");
    ASSERT_TRUE(list.SetLikedOnRows({lead}, true));
    list.SetSelectedRows({lead}, false);
    list.UpdateAccessibilityTitle("", false);
    EXPECT_EQ(list.getTitle(), "My Lead, liked");
    EXPECT_EQ(list.getDescription(), "");
    // The same title again is left alone unless forced.
    list.setDescription("kept");
    list.UpdateAccessibilityTitle("", false);
    EXPECT_EQ(list.getDescription(), "kept");
    list.UpdateAccessibilityTitle("", true);
    EXPECT_EQ(list.getDescription(), "");
    // The liked view speaks its label, though no tag is current there.
    list.SetSelectedRows({}, false);
    mBrowser->SetResultMode(1, true);
    list.RefreshRows();
    list.SetSelectedRows({}, false);
    list.UpdateAccessibilityTitle();
    EXPECT_EQ(list.getTitle().toStdString(), "Liked presets, " + std::to_string(list.GetNbRows()) + " presets found");
    mBrowser->SetResultMode(0, true);
    list.RefreshRows();
    // Back to no selection, the count comes with the hint again.
    list.SetSelectedRows({}, false);
    list.UpdateAccessibilityTitle("", false);
    EXPECT_EQ(list.getDescription(), "Use the arrows");

    Strings heard;
    UiTest::SignalOf<void(const std::string&)>(list, "NbPresetsChanged").connect([&](const std::string& text) {
        heard.push_back(text);
    });
    list.focusGained(juce::Component::focusChangedDirectly);
    list.focusGained(juce::Component::focusChangedDirectly);
    EXPECT_EQ(heard, (Strings{List::CountText(rows), List::CountText(rows)}));
}

// What a drop target gets from a drag of rows: the dragged rows' presets read from their files (a
// file that cannot be read is logged and left out, the others still go), the first row's file and
// the number of rows dragged.
TEST_F(PresetResultList, ADragOffersTheDraggedRowsPresetsReadFromTheirFilesAndLogsAnUnreadableOne)
{
    List& list = Build();
    mBrowser->RefreshResults();
    list.RefreshRows();
    struct Container : juce::DragAndDropContainer
    {
    } container;
    const juce::Image image(juce::Image::ARGB, 10, 10, true);
    EXPECT_EQ(list.GetFirstDraggedPresetPath(), "") << "before any drag";
    EXPECT_EQ(List::GetDragDescription(), "ROW_PRESET_DRAG");
    const int pad = RowOf("Warm Pad");
    const int lead = RowOf("My Lead");
    const int bass = RowOf("Deep Bass");
    const auto& rows = mBrowser->GetResultRows();
    const std::string leadPath = rows[static_cast<std::size_t>(lead)].mPath;
    // The lead's file is damaged after the query listed it.
    juce::File(leadPath).replaceWithText("not a preset");
    ASSERT_TRUE(list.DragRows({lead, bass, pad}, &container, image, {}));
    EXPECT_EQ(list.GetDraggedRowCount(), 3);
    EXPECT_EQ(list.GetDraggedCount(), 3);
    EXPECT_EQ(list.GetFirstDraggedPresetPath(), rows[static_cast<std::size_t>(std::min({lead, bass, pad}))].mPath)
        << "the rows go sorted";
    TestSupport::LogRecorder recorder;
    std::vector<Views::DraggedPreset> presets;
    {
        TestSupport::ScopedLogCapture capture({{"internal", CLog::Debug}}, &recorder);
        presets = list.TakeDraggedPresets();
    }
    Strings names;
    for (const Views::DraggedPreset& preset : presets)
    {
        names.push_back(preset.mPreset.mId.mName);
        EXPECT_EQ(preset.mPath, rows[static_cast<std::size_t>(RowOf(preset.mPreset.mId.mName))].mPath);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"Deep Bass", "Warm Pad"}));
    const bool logged = std::any_of(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
        return line.find("Preset " + leadPath + " could not be read") != std::string::npos;
    });
    EXPECT_TRUE(logged);
}

TEST_F(PresetResultList, TheMenusNewPlaylistGoesToTheDescriptionsButtonWhenOneListens)
{
    List& list = Build();
    list.SetSelectedRows({RowOf("My Lead")}, false);
    int asked = 0;
    auto connection = UiTest::SignalOf<void()>(list, "CreateNewPlaylist").connect([&] { ++asked; });
    list.NewPlaylistChosen(list.CaptureMenuTargets());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).GetPlaylistNames().empty());
    // Nobody listening: the list makes the playlist itself.
    connection.disconnect();
    list.NewPlaylistChosen(list.CaptureMenuTargets());
    EXPECT_EQ(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).GetPlaylistNames(), Strings{"Playlist 1"});
}

// A description's new-playlist button that takes the menu's "+ New Playlist" fills the playlist
// with the preset the menu was opened on, not with what the list selects or loads by the choice.
TEST_F(PresetResultList, TheMenusNewPlaylistThroughTheDescriptionsButtonHoldsTheMenusPresets)
{
    List& list = Build("", "",
                       R"(<newplaylistbutton title="New Playlist" x="10" y="270" w="180" h="24" text="+ New Playlist")"
                       R"( bg-color="FF2A2F36" text-color="FFCFD8DC" text-color-hover="FFFFC040"/>)");
    mBrowser->RefreshResults();
    list.RefreshRows();
    auto& button = dynamic_cast<Views::NewPlaylistButton&>(*Found("New Playlist"));
    auto connection = UiTest::SignalOf<void()>(list, "CreateNewPlaylist").connect([&] {
        EXPECT_NE(list.GetNewPlaylistPresets(), nullptr) << "told only while the menu's request runs";
        UiTest::SlotOf<void()>(button, "NewPlaylistFromToolbar")();
    });
    const std::string lead = std::filesystem::path(PathOf("My Lead")).filename().string();
    // The preset files the playlist made by the choice holds (its own file left out), by name.
    std::set<std::string> known;
    const auto madeFiles = [&] {
        Strings files;
        for (const std::string& name : Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).GetPlaylistNames())
        {
            if (!known.insert(name).second)
                continue;
            Norvane::JuceNorvaneLib::PlaylistFile file(name, "Tarsel3", *mBrowser, mBrowser->GetModel(), true, false);
            std::error_code error;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(file.GetPlaylistFolder(), error))
                if (entry.is_regular_file() && entry.path().extension() != ".json")
                    files.push_back(entry.path().filename().string());
        }
        return files;
    };
    struct Meanwhile
    {
        const char* what;
        std::function<void()> change;
    };
    const Meanwhile meanwhiles[] = {
        {"two other rows selected", [&] { list.SetSelectedRows({RowOf("Warm Pad"), RowOf("Deep Bass")}, false); }},
        {"another preset current",
         [&] {
             list.SetSelectedRows({RowOf("Warm Pad")}, false);
             mPresets.mCurrentPreset.mId = mBrowser->GetPresetIdByPath(PathOf("Warm Pad"));
         }},
    };
    for (const Meanwhile& meanwhile : meanwhiles)
    {
        SCOPED_TRACE(meanwhile.what);
        list.SetSelectedRows({}, false);
        OpenedMenu opened;
        OpenMenuOn(list, RowOf("My Lead"), opened);
        ASSERT_TRUE(opened.mAnswer);
        meanwhile.change();
        Choose(opened.mMenu, {"Add To Playlist", "+ New Playlist"}, opened.mAnswer);
        EXPECT_EQ(madeFiles(), Strings{lead});
        EXPECT_EQ(list.GetNewPlaylistPresets(), nullptr);
    }
    connection.disconnect();
}

// A browser's own entries close the rows' menu: its items under their title, then its sub-menus,
// each running its action once the menu has closed. The browser is told whether the menu acts on
// several presets and whether the sound-design mode is on; one that adds nothing adds no separator.
TEST_F(PresetResultList, TheBrowsersOwnEntriesCloseTheRowsMenuAndRunTheirActions)
{
    using Norvane::JuceNorvaneLib::Browser::PresetMenuSection;
    class SectionBrowser final : public Norvane::JuceNorvaneLib::Browser::PresetBrowserController
    {
    public:
        using PresetBrowserController::PresetBrowserController;
        ~SectionBrowser() override { StopPopulation(); }
        PresetMenuSection GetAdditionalSubMenus(int severalPresets, int soundDesignMode) const override
        {
            mAsked.emplace_back(severalPresets, soundDesignMode);
            if (!mAdds)
                return {};
            return {"Extras",
                    {{"Render", true, [this] { mChosen.push_back("Render"); }}, {"Unavailable", false, {}}},
                    {{"Send To", {{"Device", true, [this] { mChosen.push_back("Device"); }}}}}};
        }
        mutable std::vector<std::pair<int, int>> mAsked;
        mutable Strings mChosen;
        bool mAdds = true;
    };
    auto owned = std::make_unique<SectionBrowser>(mPresetsRoot + "/db.db3", nullptr,
                                                  Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
    owned->Initialize(true, false);
    SectionBrowser& browser = *owned;
    mPresets.mPresetBrowserController = std::move(owned);
    List& list = Build();
    const auto rowOf = [&browser](const std::string& name) {
        const auto& rows = browser.GetResultRows();
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.mId.mName == name; });
        return static_cast<int>(found - rows.begin());
    };

    list.SetSelectedRows({rowOf("My Lead")}, false);
    juce::PopupMenu menu = list.BuildContextMenu(list.CaptureMenuTargets());
    Strings lines = MenuLines(menu);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(Strings(lines.end() - 5, lines.end()), (Strings{"---", "Extras", "Render", "Unavailable (off)", "Send To"}));
    ASSERT_NE(SubMenu(menu, "Send To"), nullptr);
    EXPECT_EQ(MenuLines(*SubMenu(menu, "Send To")), Strings{"Device"});
    EXPECT_EQ(browser.mAsked, (std::vector<std::pair<int, int>>{{0, 0}}));
    Choose(menu, {"Render"}, [](int) {});
    Choose(menu, {"Send To", "Device"}, [](int) {});
    EXPECT_EQ(browser.mChosen, (Strings{"Render", "Device"}));

    mPresets.mSoundDesign = true;
    list.SetSelectedRows({rowOf("My Lead"), rowOf("Deep Bass")}, false);
    list.BuildContextMenu(list.CaptureMenuTargets());
    EXPECT_EQ(browser.mAsked.back(), (std::pair<int, int>{1, 1}));

    browser.mAdds = false;
    lines = MenuLines(list.BuildContextMenu(list.CaptureMenuTargets()));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Extras"), 0);
    EXPECT_NE(lines.back(), "---");
}

TEST_F(PresetResultList, TheRowsMenuOffersWhatTheSelectionAndTheDescriptionAllow)
{
    List& list = Build();
    const std::vector<Norvane::JuceNorvaneLib::TagRecord> tags = mBrowser->GetModel().GetTags(false);
    ASSERT_FALSE(tags.empty());
    list.SetSelectedRows({RowOf("My Lead")}, false);
    list.ToggleTag(0);
    juce::PopupMenu menu = list.BuildContextMenu(list.CaptureMenuTargets());
    Strings lines = MenuLines(menu);
    ASSERT_GE(lines.size(), 3 + tags.size());
    EXPECT_EQ((Strings{lines[0], lines[1], lines[2]}), (Strings{"Delete Preset", "---", "Tags... (off)"}));
    EXPECT_EQ(lines[3], tags[0].mDisplayName + " [x]");
    if (tags.size() > 1)
    {
        EXPECT_EQ(lines[4], tags[1].mDisplayName);
    }
    ASSERT_NE(SubMenu(menu, "Add To Playlist"), nullptr);
    // No playlist yet: the new one alone, without a separator.
    EXPECT_EQ(MenuLines(*SubMenu(menu, "Add To Playlist")), Strings{"+ New Playlist"});
    // The menu answers "Tags..." with 1 and the n-th tag with 2 + n; every other entry runs its
    // own action and answers with none of these, so that choosing it toggles no tag as well.
    std::string gig = "Gig";
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(gig, {}, false, error)) << error;
    menu = list.BuildContextMenu(list.CaptureMenuTargets());
    const int tagIdsEnd = List::kFirstTagId + static_cast<int>(tags.size());
    int tagEntries = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        const std::string text = item.text.toStdString();
        if (item.isSeparator || item.subMenu != nullptr)
            continue;
        if (text == "Tags...")
        {
            EXPECT_EQ(item.itemID, List::kTagsTitleId);
            continue;
        }
        const auto tag = std::find_if(tags.begin(), tags.end(), [&](const auto& t) { return t.mDisplayName == text; });
        if (tag != tags.end())
        {
            EXPECT_EQ(item.itemID, List::kFirstTagId + static_cast<int>(tag - tags.begin())) << text;
            EXPECT_FALSE(item.action) << text;
            ++tagEntries;
            continue;
        }
        EXPECT_TRUE(item.action) << text;
        EXPECT_TRUE(item.itemID < List::kTagsTitleId || item.itemID >= tagIdsEnd) << text << " " << item.itemID;
    }
    EXPECT_EQ(tagEntries, static_cast<int>(tags.size()));

    // A factory preset in the selection is not offered for deletion (outside the sound-design mode).
    list.SetSelectedRows({RowOf("My Lead"), RowOf("Deep Bass")}, false);
    menu = list.BuildContextMenu(list.CaptureMenuTargets());
    EXPECT_EQ(MenuLines(menu).front(), "Tags... (off)");
    // Nor by a list whose deletion is off.
    list.SetSelectedRows({RowOf("My Lead")}, false);
    list.mDeleteKeyEnabled = false;
    EXPECT_EQ(MenuLines(list.BuildContextMenu(list.CaptureMenuTargets())).front(), "Tags... (off)");
    list.mDeleteKeyEnabled = true;

    // A description that does without playlists gets no playlist entries.
    List& noPlaylists = Build("", R"(<constants><double name="IS_USING_PLAYLISTS" value="0"/></constants>)");
    noPlaylists.SetSelectedRows({RowOf("My Lead")}, false);
    EXPECT_EQ(SubMenu(noPlaylists.BuildContextMenu(noPlaylists.CaptureMenuTargets()), "Add To Playlist"), nullptr);
}

// Delete deletes no file. In a tag's view it takes the selection out of that tag, and without a
// selection it is taken and changes nothing; elsewhere (the liked view included, whose "Liked" is
// no tag) the key is taken and the selection reported to the listeners, which leave it there.
TEST_F(PresetResultList, DeleteUntagsInATagsViewAndElsewhereOnlyReportsTheSelection)
{
    List& list = Build();
    mBrowser->RefreshResults();
    list.RefreshRows();
    const std::vector<Norvane::JuceNorvaneLib::TagRecord> tags = mBrowser->GetModel().GetTags(false);
    ASSERT_FALSE(tags.empty());
    const std::string& tag = tags.front().mName;
    Strings files;
    for (const auto& row : mBrowser->GetResultRows())
        files.push_back(row.mPath);
    const auto tagged = [&] {
        Strings names;
        for (const std::string& file : files)
        {
            const Strings held = mBrowser->GetModel().GetPresetTagNames(file);
            if (std::find(held.begin(), held.end(), tag) != held.end())
                names.push_back(std::filesystem::path(file).filename().string());
        }
        return names;
    };
    const auto deleteKey = juce::KeyPress(juce::KeyPress::deleteKey);
    const std::vector<int> pair = {RowOf("My Lead"), RowOf("Warm Pad")};
    list.SetSelectedRows(pair, false);
    list.ToggleTag(0);
    const Strings both = tagged();
    ASSERT_EQ(both.size(), 2u);

    UiTest::ResultListRecorder recorder;
    list.AddListener(&recorder);
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE("view " + std::to_string(mode));
        mBrowser->SetResultMode(mode, true);
        list.RefreshRows();
        const std::vector<int> selection = mode == 0 ? pair : std::vector<int>{0};
        list.SetSelectedRows(selection, false);
        recorder.deletes.clear();
        EXPECT_TRUE(list.keyPressed(deleteKey));
        EXPECT_EQ(recorder.deletes, std::vector<std::vector<int>>{list.GetSelection()});
        EXPECT_EQ(tagged(), both);
    }

    mBrowser->GetTagsController().SetCurrentTag(tag);
    mBrowser->SetResultMode(2, true);
    list.RefreshRows();
    ASSERT_EQ(list.GetNbRows(), 2);
    list.SetSelectedRows({}, false);
    recorder.deletes.clear();
    EXPECT_TRUE(list.keyPressed(deleteKey)) << "without a selection";
    EXPECT_EQ(tagged(), both);
    list.SetSelectedRows({0}, false);
    const std::string untagged = std::filesystem::path(mBrowser->GetResultRows()[0].mPath).filename().string();
    EXPECT_TRUE(list.keyPressed(deleteKey));
    const Strings left = tagged();
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(std::count(left.begin(), left.end(), untagged), 0);
    EXPECT_EQ(list.GetNbRows(), 1) << "the view follows its tag";
    EXPECT_TRUE(recorder.deletes.empty()) << "an untagging is no request to delete";
    // Another instance took the last one out of the tag's file since the view was filled: Delete
    // still only untags, and leaves it out of the tag.
    const std::string last = mBrowser->GetResultRows()[0].mPath;
    {
        Norvane::JuceNorvaneLib::TagFile other(tag, *mBrowser);
        other.RemovePreset(last);
        ASSERT_TRUE(other.Save(false));
    }
    list.SetSelectedRows({0}, false);
    EXPECT_TRUE(list.keyPressed(deleteKey));
    EXPECT_FALSE(Norvane::JuceNorvaneLib::TagFile(tag, *mBrowser, Norvane::JuceNorvaneLib::UserFileAccess::Read)
                     .HoldsPreset(last))
        << "Delete tagged a preset another instance had untagged";
    list.RemoveListener(&recorder);
    for (const std::string& file : files)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

// What the rows' menu and the tag keys act on: the listed presets of the rows, each once, with the
// tags any of them carries; a row the list does not show adds nothing and has an empty identity.
TEST_F(PresetResultList, TheRowsTagsAndIdentitiesAreThoseOfTheListedPresets)
{
    List& list = Build();
    mBrowser->RefreshResults();
    list.RefreshRows();
    const std::vector<Norvane::JuceNorvaneLib::TagRecord> tags = mBrowser->GetModel().GetTags(false);
    ASSERT_GE(tags.size(), 2u);
    const int lead = RowOf("My Lead");
    const int pad = RowOf("Warm Pad");
    const int bass = RowOf("Deep Bass");
    const int count = list.GetNbRows();
    const auto path = [&](int row) { return mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mPath; };
    list.SetSelectedRows({lead}, false);
    list.ToggleTag(0);
    list.SetSelectedRows({pad}, false);
    list.ToggleTag(1);
    struct Case
    {
        std::vector<int> rows;
        std::set<std::string> tags;
        Strings paths;
    };
    const Case cases[] = {
        {{lead}, {tags[0].mName}, {path(lead)}},
        {{pad, lead}, {tags[0].mName, tags[1].mName}, {path(pad), path(lead)}},
        {{bass}, {}, {path(bass)}},
        {{lead, lead, -1, count}, {tags[0].mName}, {path(lead)}},
        {{-1, count}, {}, {}},
    };
    for (const Case& c : cases)
    {
        const List::RowsTags record = list.GetTagsOfRows(c.rows);
        EXPECT_EQ(record.mTags, c.tags) << ::testing::PrintToString(c.rows);
        EXPECT_EQ(record.mPaths, c.paths) << ::testing::PrintToString(c.rows);
    }

    const Norvane::JuceNorvaneLib::PresetDataId id = list.GetPresetIdAt(bass);
    EXPECT_EQ(id.mName, "Deep Bass");
    EXPECT_EQ(id.mBank, "Basses");
    EXPECT_TRUE(id.mIsFactory);
    EXPECT_FALSE(list.GetPresetIdAt(lead).mIsFactory);
    for (const int row : {-1, count})
        EXPECT_TRUE(list.GetPresetIdAt(row).mName.empty()) << row;
}

// The menu stays open while the list goes on: whatever the list selects or shows by the time of
// the choice, each entry acts on the preset the menu was opened on, and on it alone.
TEST_F(PresetResultList, EachMenuEntryActsOnThePresetsTheMenuWasOpenedOn)
{
    List& list = Build("", "", kPopups);
    mBrowser->RefreshResults();
    list.RefreshRows();
    const Strings all = {"My Lead", "Warm Pad", "Glass Pad", "Deep Bass"};
    for (const std::string& name : all)
        mPaths[name] = PathOf(name);
    const std::vector<Norvane::JuceNorvaneLib::TagRecord> tags = mBrowser->GetModel().GetTags(false);
    ASSERT_FALSE(tags.empty());
    std::string gig = "Gig";
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(gig, {}, false, error)) << error;
    const std::string userFolder =
        mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/";
    const auto bankFiles = [&](const std::string& bank) {
        Strings files;
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(userFolder + bank, missing))
            files.push_back(entry.path().filename().string());
        return Sorted(files);
    };

    // What happens between the menu's opening and the choice.
    struct Meanwhile
    {
        const char* what;
        std::function<void()> change;
    };
    const Meanwhile meanwhiles[] = {
        {"another selection", [&] { list.SetSelectedRows({RowOf("Warm Pad"), RowOf("Deep Bass")}, false); }},
        {"the list filled without the preset",
         [&] {
             mBrowser->SetResultMode(1, true);
             list.RefreshRows();
             list.SetSelectedRows({}, false);
         }},
    };
    // Each entry, what follows the choice, and whether it acted on My Lead alone.
    struct Entry
    {
        const char* what;
        Strings path;
        std::function<void(int attempt)> answer;
        std::function<bool(int attempt)> actedOnTheLeadAlone;
    };
    std::size_t gigEntries = 0;
    std::set<std::string> playlists = {"Gig"};
    const Entry entries[] = {
        {"a tag", {tags[0].mDisplayName}, {},
         [&](int) {
             const Strings carrying = Carrying(tags[0].mName, all);
             // Taken off again for the next attempt.
             bool removed = false;
             mBrowser->GetTagsController().TogglePresetsInTag({mPaths["My Lead"]}, tags[0].mName, error, &removed);
             EXPECT_TRUE(removed);
             return carrying == Strings{"My Lead"};
         }},
        {"a playlist", {"Add To Playlist", "Gig"}, {},
         [&](int) {
             const std::size_t now = EntriesOf("Gig");
             const bool alone = now == gigEntries + 1;
             gigEntries = now;
             return alone;
         }},
        {"a new playlist", {"Add To Playlist", "+ New Playlist"}, {},
         [&](int) {
             Strings made;
             for (const std::string& name : Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).GetPlaylistNames())
                 if (playlists.insert(name).second)
                     made.push_back(name);
             return made.size() == 1 && EntriesOf(made.front()) == 1;
         }},
        {"a new bank", {"Copy To Bank", "+ New Bank"},
         [&](int attempt) {
             ASSERT_TRUE(Input().isVisible());
             Input().GetTextEntry()->SetTextBoxText("Copies " + std::to_string(attempt));
             Input().onSmartComponentReturnKey(Input().GetTextEntry());
         },
         [&](int attempt) {
             return bankFiles("Copies " + std::to_string(attempt)) ==
                    Strings{std::filesystem::path(mPaths["My Lead"]).filename().string()};
         }},
    };
    for (int attempt = 0; attempt < 2; ++attempt)
        for (const Entry& entry : entries)
        {
            const Meanwhile& meanwhile = meanwhiles[attempt];
            SCOPED_TRACE(std::string(entry.what) + " after " + meanwhile.what);
            mBrowser->SetResultMode(0, true);
            list.RefreshRows();
            list.SetSelectedRows({}, false);
            OpenedMenu opened;
            OpenMenuOn(list, RowOf("My Lead"), opened);
            ASSERT_TRUE(opened.mAnswer);
            meanwhile.change();
            Choose(opened.mMenu, entry.path, opened.mAnswer);
            if (entry.answer)
                entry.answer(attempt);
            EXPECT_TRUE(entry.actedOnTheLeadAlone(attempt));
        }

    // Delete asks about the preset the menu was opened on and deletes it alone.
    mBrowser->SetResultMode(0, true);
    list.RefreshRows();
    list.SetSelectedRows({}, false);
    OpenedMenu opened;
    OpenMenuOn(list, RowOf("My Lead"), opened);
    meanwhiles[0].change();
    Choose(opened.mMenu, {"Delete Preset"}, opened.mAnswer);
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete 1 preset?\nMy Lead");
    Message().OnButtonClicked(Message().GetButton(0));
    for (const std::string& name : all)
        EXPECT_EQ(std::filesystem::exists(mPaths[name]), name != "My Lead") << name;
}

// "+ New Bank" makes the bank a folder of the user folder and a user bank: a name that would reach
// outside that folder, or that no bank may take, is refused with its reason before any folder or bank
// row is made; a folder left without its bank row (the bank's last preset went) becomes a user bank
// again, and the copies are user presets in it.
TEST_F(PresetResultList, ANewBankFromTheMenuIsAUserBankInTheUserFolderOrIsRefusedLeavingNothing)
{
    List& list = Build("", "", kPopups);
    mBrowser->RefreshResults();
    list.RefreshRows();
    const std::string instrument = mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    const std::string lead = std::filesystem::path(PathOf("My Lead")).filename().string();
    const auto newBank = [&](const std::string& name) {
        list.SetSelectedRows({}, false);
        OpenedMenu opened;
        OpenMenuOn(list, RowOf("My Lead"), opened);
        ASSERT_TRUE(opened.mAnswer);
        Choose(opened.mMenu, {"Copy To Bank", "+ New Bank"}, opened.mAnswer);
        ASSERT_TRUE(Input().isVisible());
        Input().GetTextEntry()->SetTextBoxText(name);
        Input().onSmartComponentReturnKey(Input().GetTextEntry());
    };
    const auto folders = [&] {
        Strings all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mPresetsRoot))
            if (entry.is_directory())
                all.push_back(entry.path().string());
        return Sorted(all);
    };
    const auto bankRows = [&] { return mBrowser->GetModel().QuerySingle("SELECT COUNT(*) FROM Packs"); };

    struct Refusal
    {
        std::string name;
        std::string message;
    };
    for (const Refusal& c : std::vector<Refusal>{
             {"a/b", "This bank name is not allowed."},
             {"x/../../../y", "This bank name is not allowed."},
             {"a\\b", "This bank name is not allowed."},
             {"..", "This bank name cannot start or end with a dot."},
             {"Factory", "Factory is a reserved bank name"},
         })
    {
        SCOPED_TRACE(c.name);
        const Strings before = folders();
        const std::string rows = bankRows();
        // Asked as the text input answers: its box filters what is typed, not what reaches it otherwise.
        EXPECT_FALSE(Norvane::JuceNorvaneLib::Dialogs::ConfirmNewBank(*mBrowser, {PathOf("My Lead")}, Message(), c.name));
        ASSERT_TRUE(Message().isVisible());
        EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Cannot create bank");
        EXPECT_EQ(Message().GetMessageComponent()->GetText(), c.message);
        EXPECT_EQ(folders(), before);
        EXPECT_EQ(bankRows(), rows);
        Message().Hide();
    }

    // The folder of a bank whose row went with its last preset.
    ASSERT_TRUE(std::filesystem::create_directories(instrument + "/User/Leftover"));
    ASSERT_FALSE(mBrowser->IsUserBank("Leftover"));
    newBank("Leftover");
    EXPECT_FALSE(Message().isVisible()) << Message().GetMessageComponent()->GetText();
    const std::string copy = instrument + "/User/Leftover/" + lead;
    ASSERT_TRUE(std::filesystem::is_regular_file(copy));
    EXPECT_FALSE(std::filesystem::exists(instrument + "/Factory/Leftover"));
    EXPECT_TRUE(mBrowser->IsUserBank("Leftover"));
    const Norvane::JuceNorvaneLib::PresetDataId row = mBrowser->GetPresetIdByPath(copy);
    EXPECT_EQ(row.mBank, "Leftover");
    EXPECT_FALSE(row.mIsFactory);
    Norvane::JuceNorvaneLib::PresetDataId file;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::ReadPresetId(copy, file, 0));
    EXPECT_FALSE(file.mIsFactory);
}

// A target whose file went while the menu was open is left out: the others are still acted on,
// and an entry left with none does nothing (Delete asks nothing and deletes nothing).
TEST_F(PresetResultList, APresetGoneWhileTheMenuWasOpenIsLeftOut)
{
    List& list = Build("", "", kPopups);
    mBrowser->RefreshResults();
    list.RefreshRows();
    const Strings all = {"My Lead", "Warm Pad", "Glass Pad", "Deep Bass"};
    for (const std::string& name : all)
        mPaths[name] = PathOf(name);
    const std::vector<Norvane::JuceNorvaneLib::TagRecord> tags = mBrowser->GetModel().GetTags(false);
    ASSERT_FALSE(tags.empty());
    std::string gig = "Gig";
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).CreatePlaylist(gig, {}, false, error)) << error;

    // Opened on two presets (a context click on a row of the selection), one of which goes.
    const auto openOnLeadAndPad = [&](OpenedMenu& opened) {
        list.SetSelectedRows({RowOf("My Lead"), RowOf("Glass Pad")}, false);
        OpenMenuOn(list, RowOf("Glass Pad"), opened);
        ASSERT_TRUE(opened.mAnswer);
    };
    OpenedMenu tagMenu;
    openOnLeadAndPad(tagMenu);
    OpenedMenu playlistMenu;
    openOnLeadAndPad(playlistMenu);
    ASSERT_TRUE(std::filesystem::remove(mPaths["Glass Pad"]));
    Choose(tagMenu.mMenu, {tags[0].mDisplayName}, tagMenu.mAnswer);
    EXPECT_EQ(Carrying(tags[0].mName, {"My Lead", "Warm Pad", "Deep Bass"}), Strings{"My Lead"});
    Choose(playlistMenu.mMenu, {"Add To Playlist", "Gig"}, playlistMenu.mAnswer);
    EXPECT_EQ(EntriesOf("Gig"), 1u);

    // Opened on the lead alone, which goes: nothing to act on.
    list.SetSelectedRows({}, false);
    OpenedMenu deleteMenu;
    OpenMenuOn(list, RowOf("My Lead"), deleteMenu);
    OpenedMenu newPlaylistMenu;
    OpenMenuOn(list, RowOf("My Lead"), newPlaylistMenu);
    ASSERT_TRUE(deleteMenu.mAnswer && newPlaylistMenu.mAnswer);
    const std::string kept = mPaths["My Lead"] + ".kept";
    std::filesystem::rename(mPaths["My Lead"], kept);
    Message().setVisible(false);
    Choose(deleteMenu.mMenu, {"Delete Preset"}, deleteMenu.mAnswer);
    EXPECT_FALSE(Message().isVisible()) << "no question about a preset that is gone";
    Choose(newPlaylistMenu.mMenu, {"Add To Playlist", "+ New Playlist"}, newPlaylistMenu.mAnswer);
    EXPECT_EQ(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).GetPlaylistNames(), Strings{"Gig"});
    // Back before the answer to a question asked while it was there, it is deleted; gone again
    // by then, nothing is.
    std::filesystem::rename(kept, mPaths["My Lead"]);
    OpenedMenu askMenu;
    OpenMenuOn(list, RowOf("My Lead"), askMenu);
    Choose(askMenu.mMenu, {"Delete Preset"}, askMenu.mAnswer);
    ASSERT_TRUE(Message().isVisible());
    std::filesystem::rename(mPaths["My Lead"], kept);
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_FALSE(Message().isVisible() && Message().GetTitleComponent()->GetText() == "Error")
        << "a preset that went meanwhile is no failure to delete";
    EXPECT_TRUE(std::filesystem::exists(kept));
}

} // namespace
