// Where the filter lists put their items: grid and flow numbers, the list's height from its rows,
// pages, titles outside the items, round elements, the extra last item, and the active filters'
// crosses and chips of one name.
#include "ui/BrowserPageFixture.h"
#include "PresetBrowser/Views/FilterListItem.h"
#include "ui/SmartComponentTestSupport.h"
#include "ResultListTestSupport.h"
#include "ui/ShippedFonts.h"
#include "ui/GalleryPageSupport.h"

#include "LookAndFeel/IconFont.h"
#include "PresetBrowser/Views/ActiveFiltersComponent.h"
#include "PresetBrowser/Views/SimpleFilledComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using Chip = Views::SimpleFilledComponent::Chip;
using IconFont = Norvane::JuceNorvaneLib::LookAndFeel::IconFont;

constexpr juce::uint32 kItem = 0xFF3A4048;
constexpr juce::uint32 kActive = 0xFF2F8FC0;
constexpr juce::uint32 kBackground = 0xFF16181C;
const std::string kLook = R"( text-color="FFFFFFFF" item-color="FF3A4048" item-active-color="FF2F8FC0")";

class FilterListLayout : public BrowserPageTest::Fixture
{
protected:
    // Every list needs its rows' height: the case's own (or its style's), else a common one.
    static std::string WithItemHeight(const std::string& attributes)
    {
        const bool given = attributes.find("item-h=") != std::string::npos
                           || attributes.find("predefined-style=") != std::string::npos;
        return given ? attributes : attributes + R"( item-h="24")";
    }
    Views::SimpleFilledComponent& List(const std::string& attributes, const std::string& name = "List")
    {
        // On a dark panel, so that what is not an item shows as the panel in the snapshots.
        EXPECT_TRUE(BuildWith(R"(<smartcomponent title="Panel" x="0" y="0" w="600" h="400" bg-color="FF16181C">)"
                              R"(<simplefilledcomponent title=")"
                              + name + R"(" x="0" y="0" )" + WithItemHeight(attributes) + kLook
                              + "/></smartcomponent>"))
            << mPresetBuilder->GetLastError();
        return *dynamic_cast<Views::SimpleFilledComponent*>(Found(name));
    }
    static Strings Shown(const Views::SimpleFilledComponent& list)
    {
        Strings names;
        for (const Chip& chip : list.GetChips())
            if (!chip.mBounds.isEmpty())
                names.push_back(chip.mName);
        return names;
    }
    static const Chip& ChipNamed(const Views::SimpleFilledComponent& list, const std::string& name)
    {
        for (const Chip& chip : list.GetChips())
            if (chip.mName == name)
                return chip;
        ADD_FAILURE() << "no item " << name;
        static const Chip none;
        return none;
    }
    static void ClickAt(Views::SimpleFilledComponent& list, juce::Point<int> at)
    {
        list.mouseDown(UiTest::MouseAtTime(list, at.x, at.y, 0, juce::ModifierKeys::leftButtonModifier));
        list.mouseUp(UiTest::MouseAtTime(list, at.x, at.y, 0, juce::ModifierKeys::leftButtonModifier));
    }
    // In the text font of a list that names none: the default typeface at 14 pixels.
    static int TextWidth(const std::string& name)
    {
        return static_cast<int>(std::ceil(juce::Font(14.0f).getStringWidthFloat(juce::String(name))));
    }
    static Norvane::JuceNorvaneLib::Graphics::IDrawable& TopOf(Norvane::JuceNorvaneLib::Graphics::IDrawable& drawable)
    {
        Norvane::JuceNorvaneLib::Graphics::IDrawable* top = &drawable;
        while (top->GetParent() != nullptr)
            top = top->GetParent();
        return *top;
    }
    static std::string Items(int count)
    {
        std::string items;
        for (int i = 0; i < count; ++i)
            items += (i == 0 ? "" : ",") + std::string(1, static_cast<char>('a' + i));
        return items;
    }
};

// The grid: columns share the width with gaps of at least a pixel that absorb what is left over,
// and the list is as high as its rows (with "bottom-padding", half an item and twice the padding more).
TEST_F(FilterListLayout, TheGridPlacesItsCellsAndTakesTheHeightOfItsRows)
{
    struct Case
    {
        const char* what;
        std::string attributes;
        int items;
        std::string item;
        juce::Rectangle<int> bounds;
        int height;
    };
    const std::vector<Case> cases = {
        // (300 - 30) / 4 = 67 a column, gaps (300 - 268) / 3 = 10.67.
        {"fifth item", R"(w="300" h="10" item-h="20" elem-by-row="4" padding="10")", 6, "e", {0, 30, 67, 20}, 72},
        {"sixth item", R"(w="300" h="10" item-h="20" elem-by-row="4" padding="10")", 6, "f", {77, 30, 67, 20}, 72},
        // No padding is still a pixel between cells: (300 - 2) / 3 = 99, gaps 1.5.
        {"no padding", R"(w="300" h="10" item-h="20" elem-by-row="3" padding="0")", 6, "e", {100, 21, 99, 20}, 42},
        {"three rows", R"(w="300" h="10" item-h="20" elem-by-row="3" padding="4")", 9, "i", {203, 49, 97, 20}, 79},
        {"bottom padding", R"(w="300" h="10" item-h="20" elem-by-row="3" padding="4" bottom-padding="1")", 9, "i",
         {203, 49, 97, 20}, 105},
        {"one column", R"(w="100" h="10" item-h="20" elem-by-row="1" padding="5")", 2, "b", {0, 25, 100, 20}, 57},
    };
    for (const Case& c : cases)
    {
        Views::SimpleFilledComponent& list = List(c.attributes + R"( items=")" + Items(c.items) + "\"");
        EXPECT_EQ(ChipNamed(list, c.item).mBounds, c.bounds) << c.what;
        EXPECT_EQ(list.getHeight(), c.height) << c.what;
    }
    // Emptied, the list keeps one pixel; filled again it grows, and "Reorganized" tells each time.
    Views::SimpleFilledComponent& list = List(R"(w="300" h="10" item-h="20" elem-by-row="3" padding="4" items="a")");
    int reorganized = 0;
    UiTest::SignalOf<void()>(list, "Reorganized").connect([&] { ++reorganized; });
    list.FillItems({});
    EXPECT_EQ(list.getHeight(), 1);
    list.FillItems({"a", "b", "c", "d"});
    EXPECT_EQ(list.getHeight(), 2 * 21 + 12);
    EXPECT_GE(reorganized, 2);
}

// Each line between two rows of a grid is a child of the list in the separator colour, made once
// for its row and kept: fewer rows hide it, more show it again; a click on it is the list's.
TEST_F(FilterListLayout, TheLinesBetweenRowsAreChildrenThatFollowTheRowsAndTakeNoClicks)
{
    Views::SimpleFilledComponent& list = List(R"(w="300" h="10" item-h="20" elem-by-row="3" padding="6")"
                                              R"( separator="1" separator-color="FF4FC3F7" items="a,b,c,d,e,f,g")");
    const auto shown = [&] {
        std::vector<juce::Rectangle<int>> lines;
        for (const auto& view : list.GetSeparatorViews())
            if (view->isVisible())
            {
                EXPECT_EQ(view->getParentComponent(), &list);
                lines.push_back(view->getBounds());
            }
        return lines;
    };
    const struct
    {
        Strings items;
        std::size_t views;
    } fills[] = {{{"a", "b", "c", "d", "e", "f", "g"}, 2}, {{"a", "b"}, 2}, {{"a", "b", "c", "d"}, 2},
                 {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 3}};
    for (const auto& fill : fills)
    {
        SCOPED_TRACE(fill.items.size());
        list.FillItems(fill.items);
        EXPECT_EQ(shown(), list.GetSeparators());
        EXPECT_EQ(list.GetSeparatorViews().size(), fill.views);
        EXPECT_EQ(list.GetSeparators().size(), (fill.items.size() - 1) / 3);
    }
    // Above the first item of the second row, two pixels thick, the list's width.
    EXPECT_EQ(list.GetSeparators().front(), juce::Rectangle<int>(0, ChipNamed(list, "d").mBounds.getY() - 2, 300, 2));
    EXPECT_EQ(list.GetSeparatorViews()[1]->getName(), "List separator 1");
    // Drawn in its colour, and a click at a line reaches the list.
    const juce::Image shot = UiTest::RenderSnapshot(list, list.getLocalBounds());
    const juce::Rectangle<int> line = list.GetSeparators().front();
    EXPECT_TRUE(UiTest::PixelIs(shot, line.getCentreX(), line.getY(), juce::Colour(0xFF4FC3F7), 2));
    EXPECT_EQ(list.getComponentAt(line.getCentre()), &list);
}

TEST_F(FilterListLayout, FlowItemsFitTheirTextAndOneRowSetsTheListsWidth)
{
    // Text + 10, but never narrower than twice the item's height.
    Views::SimpleFilledComponent& flow = List(R"(w="200" h="10" item-h="20" padding="4" items="A,Atmospheric,Dark")");
    EXPECT_EQ(ChipNamed(flow, "A").mBounds, juce::Rectangle<int>(0, 0, 40, 20));
    const int atmospheric = TextWidth("Atmospheric") + 10;
    EXPECT_EQ(ChipNamed(flow, "Atmospheric").mBounds, juce::Rectangle<int>(44, 0, atmospheric, 20));
    // An item that would end past the width (with its gap) opens a row.
    const juce::Rectangle<int> dark = ChipNamed(flow, "Dark").mBounds;
    EXPECT_EQ(dark.getPosition(), 44 + atmospheric + 4 + std::max(40, TextWidth("Dark") + 10) + 4 > 200
                                      ? juce::Point<int>(0, 24)
                                      : juce::Point<int>(44 + atmospheric + 4, 0));

    // An item wider than the list opens the first row itself: no empty row above it.
    Views::SimpleFilledComponent& narrow = List(R"(w="30" h="10" item-h="20" padding="4" items="Atmospheric,A")", "Narrow");
    EXPECT_EQ(ChipNamed(narrow, "Atmospheric").mBounds.getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(ChipNamed(narrow, "A").mBounds.getPosition(), juce::Point<int>(0, 24));
    EXPECT_EQ(narrow.getHeight(), 2 * 21 + 3 * 4);

    // "adapt-to-children-width": one row whatever the width, and the list as wide as its items
    // with one gap after each.
    Views::SimpleFilledComponent& row =
        List(R"(w="50" h="10" item-h="20" padding="4" adapt-to-children-width="1" items="A,Atmospheric,Dark")", "Row");
    int width = 0;
    for (const Chip& chip : row.GetChips())
    {
        EXPECT_EQ(chip.mBounds.getY(), 0) << chip.mName;
        EXPECT_EQ(chip.mBounds.getX(), width) << chip.mName;
        width += chip.mBounds.getWidth() + 4;
    }
    EXPECT_EQ(row.getWidth(), width);
    EXPECT_EQ(row.getHeight(), 20);
}

// A text-sized item is its text + 10, and a bordered one more: in the flow its corner size, in a
// "dynamic-width" grid its border thickness; an unbordered item's corners take no room. Never
// narrower than twice its height in the flow.
TEST_F(FilterListLayout, BorderedItemsWidenByTheirCornersInTheFlowAndByTheirBorderInTheGrid)
{
    const int text = TextWidth("Atmospheric") + 10;
    struct Case
    {
        const char* what;
        std::string attributes;
        const char* item;
        int width;
    };
    const Case cases[] = {
        {"flow, no border", R"(item-rounded-corners-size="9")", "Atmospheric", text},
        {"flow, border, default corners (square)", R"(item-border-thickness="1")", "Atmospheric", text},
        {"flow, border, corners 7", R"(item-border-thickness="2" item-rounded-corners-size="7")", "Atmospheric",
         text + 7},
        {"flow, border, square corners", R"(item-border-thickness="3" item-rounded-corners-size="0")", "Atmospheric",
         text},
        {"flow, short name", R"(item-border-thickness="1" item-rounded-corners-size="7")", "A", 40},
        {"grid, no border", R"(elem-by-row="2" dynamic-width="1" item-rounded-corners-size="9")", "A",
         TextWidth("A") + 10},
        {"grid, border 3", R"(elem-by-row="2" dynamic-width="1" item-border-thickness="3" item-rounded-corners-size="9")",
         "A", TextWidth("A") + 10 + 3},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Views::SimpleFilledComponent& list = List(R"(w="400" h="10" item-h="20" padding="4" items="A,Atmospheric" )"
                                                      + c.attributes,
                                                  "List" + std::to_string(n++));
        EXPECT_EQ(ChipNamed(list, c.item).mBounds.getWidth(), c.width);
    }
}

// The item height is the node's "item-h", else its predefined style's, as every other setting of
// the list; a list given it by neither is refused.
TEST_F(FilterListLayout, TheItemHeightComesFromTheNodeElseItsPredefinedStyle)
{
    struct Case
    {
        const char* what;
        std::string node;
        std::string style;
        int height;
    };
    const Case cases[] = {
        {"on the node", R"( item-h="20")", "", 20},
        {"in the style", "", R"( item-h="26")", 26},
        {"the node before the style", R"( item-h="20")", R"( item-h="26")", 20},
        {"neither", "", R"( padding="4")", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string styles = R"(<predefined-styles><predefined-style title="chips")" + c.style
                                   + "/></predefined-styles>";
        const std::string list = R"(<simplefilledcomponent title="List" x="0" y="0" w="300" h="10")"
                                 R"( predefined-style="chips" items="Bass,Lead")"
                                 + c.node + kLook + "/>";
        const std::string path = mFolder.Write("Test_gui.xml", Description(list, "", styles));
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
        mPresetBuilder = std::make_unique<UIBuilderTest::PresetBuilder>(mPresets, mStore, mRoot.get());
        const bool built = mPresetBuilder->BuildUI(path, "", "", false, nullptr);
        if (c.height == 0)
        {
            EXPECT_FALSE(built);
            const std::string& error = mPresetBuilder->GetLastError();
            EXPECT_NE(error.find("item-h"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(built) << mPresetBuilder->GetLastError();
        auto& shown = *dynamic_cast<Views::SimpleFilledComponent*>(Found("List"));
        for (const Chip& chip : shown.GetChips())
            EXPECT_EQ(chip.mBounds.getHeight(), c.height) << chip.mName;
    }
}

// Pages of "max-rows" rows move by a row less one item: the last item of a page opens the next.
TEST_F(FilterListLayout, PagesTurnByOneRowLessAnItemAndTellWhereTheyEnd)
{
    Views::SimpleFilledComponent& list =
        List(R"(w="400" h="10" item-h="20" elem-by-row="4" max-rows="1" items=")" + Items(10) + "\"");
    std::vector<int> previous;
    std::vector<int> next;
    UiTest::SignalOf<void(int)>(list, "DisablePrevious").connect([&](int off) { previous.push_back(off); });
    UiTest::SignalOf<void(int)>(list, "DisableNext").connect([&](int off) { next.push_back(off); });
    const auto scrollNext = UiTest::SlotOf<void()>(list, "ScrollNext");
    const auto scrollPrevious = UiTest::SlotOf<void()>(list, "ScrollPrevious");
    EXPECT_EQ(Shown(list), (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(list.GetRowCount(), 1u);
    struct Step
    {
        bool forward;
        int first;
        Strings shown;
        int previousOff;
        int nextOff;
    };
    const std::vector<Step> steps = {
        {true, 3, {"d", "e", "f", "g"}, 0, 0},  {true, 6, {"g", "h", "i", "j"}, 0, 1},
        {true, 6, {"g", "h", "i", "j"}, 0, 1},  {false, 3, {"d", "e", "f", "g"}, 0, 0},
        {false, 0, {"a", "b", "c", "d"}, 1, 0}, {false, 0, {"a", "b", "c", "d"}, 1, 0},
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const Step& step = steps[i];
        previous.clear();
        next.clear();
        step.forward ? scrollNext() : scrollPrevious();
        EXPECT_EQ(list.GetFirstVisible(), step.first) << "step " << i;
        EXPECT_EQ(Shown(list), step.shown) << "step " << i;
        EXPECT_EQ(previous, std::vector<int>{step.previousOff}) << "step " << i;
        EXPECT_EQ(next, std::vector<int>{step.nextOff}) << "step " << i;
    }
    // The first item of a page sits in the first cell.
    scrollNext();
    EXPECT_EQ(ChipNamed(list, "d").mBounds.getPosition(), juce::Point<int>(0, 0));
    EXPECT_TRUE(ChipNamed(list, "a").mBounds.isEmpty());
    // The keyboard takes the pages with it: the last item turns to the last page, the first back.
    ASSERT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::endKey)));
    EXPECT_EQ(list.GetFirstVisible(), 6);
    EXPECT_EQ(next.back(), 1);
    ASSERT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::homeKey)));
    EXPECT_EQ(list.GetFirstVisible(), 0);
    EXPECT_EQ(previous.back(), 1);
    scrollNext();
    // Every row, and back to the page.
    const auto showAll = UiTest::SlotOf<void(int)>(list, "ShowAll");
    showAll(1);
    EXPECT_EQ(Shown(list).size(), 10u);
    EXPECT_EQ(list.GetRowCount(), 3u);
    showAll(0);
    EXPECT_EQ(Shown(list), (Strings{"d", "e", "f", "g"}));

    // A fill with fewer items keeps the page within them; one that fits a row says there is no
    // next page and no need for "see all" (also after a step forward, which has nowhere to go).
    std::vector<int> seeAll;
    UiTest::SignalOf<void(int)>(list, "HideSeeAll").connect([&](int hide) { seeAll.push_back(hide); });
    scrollNext();
    next.clear();
    list.FillItems({"a", "b", "c", "d", "e"});
    EXPECT_EQ(list.GetFirstVisible(), 1);
    EXPECT_EQ(Shown(list), (Strings{"b", "c", "d", "e"}));
    EXPECT_EQ(next, std::vector<int>{1});
    next.clear();
    list.FillItems({"a", "b", "c"});
    EXPECT_EQ(next, std::vector<int>{1});
    EXPECT_EQ(seeAll.back(), 1);
    next.clear();
    scrollNext();
    EXPECT_EQ(next, std::vector<int>{1}) << "a next page offered where there is none";
    EXPECT_EQ(Shown(list), (Strings{"a", "b", "c"}));

    // Without "max-rows" there are no pages to turn.
    Views::SimpleFilledComponent& all =
        List(R"(w="400" h="10" item-h="20" elem-by-row="4" items=")" + Items(10) + "\"", "All");
    UiTest::SlotOf<void(int)>(all, "ShowAll")(1);
    UiTest::SlotOf<void()>(all, "ScrollNext")();
    EXPECT_EQ(all.GetFirstVisible(), -1);
    EXPECT_EQ(Shown(all).size(), 10u);
}

// The description's wiring, as an editor would have it: buttons turn the pages, and the list
// switches each button off where its direction ends, from the moment the editor is built.
TEST_F(FilterListLayout, PreviousAndNextButtonsWiredInTheDescriptionTurnThePages)
{
    const std::string components =
        R"(<simplefilledcomponent title="Pages" x="0" y="0" w="400" h="30" item-h="20" elem-by-row="4")"
        R"( max-rows="1" items=")"
        + Items(7) + "\"" + kLook + "/>"
        + R"(<button title="Prev" x="0" y="40" w="40" h="20" text="Prev"/>)"
          R"(<button title="Next" x="50" y="40" w="40" h="20" text="Next"/>)";
    const std::string actions = R"(<connect src="Prev" signal="MouseUpVoid" slot="ScrollPrevious" dest="Pages"/>)"
                                R"(<connect src="Next" signal="MouseUpVoid" slot="ScrollNext" dest="Pages"/>)"
                                R"(<connect src="Pages" signal="DisablePrevious" slot="SetDisabled" dest="Prev"/>)"
                                R"(<connect src="Pages" signal="DisableNext" slot="SetDisabled" dest="Next"/>)";
    mPresetBuilder.reset();
    mRoot->DeleteAllChildren();
    mPresetBuilder = std::make_unique<UIBuilderTest::PresetBuilder>(mPresets, mStore, mRoot.get());
    ASSERT_TRUE(mPresetBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(components, actions)), "", "",
                                        false, nullptr))
        << mPresetBuilder->GetLastError();
    auto& pages = *dynamic_cast<Views::SimpleFilledComponent*>(Found("Pages"));
    juce::Component& previous = *Found("Prev");
    juce::Component& next = *Found("Next");
    const auto click = [&](const std::string& button) {
        UiTest::SignalOf<void()>(*Found(button), "MouseUpVoid")();
    };
    struct Step
    {
        const char* button;
        int first;
        bool previousOn;
        bool nextOn;
    };
    // Seven items, four a page: 0, then 3 (the last page: 3 = 7 - 4), and back.
    for (const Step& step : {Step{nullptr, 0, false, true}, Step{"Next", 3, true, false}, Step{"Next", 3, true, false},
                             Step{"Prev", 0, false, true}})
    {
        if (step.button != nullptr)
            click(step.button);
        EXPECT_EQ(pages.GetFirstVisible(), step.first) << (step.button ? step.button : "built");
        EXPECT_EQ(previous.isEnabled(), step.previousOn) << (step.button ? step.button : "built");
        EXPECT_EQ(next.isEnabled(), step.nextOn) << (step.button ? step.button : "built");
    }
}

// Round elements inside their cells with their names as buttons under them: the snapshot shows
// the circle (not its corners) and the title; a click on a title is a click on its item.
TEST_F(FilterListLayout, TitlesOutsideTheItemsAreDrawnAndClickedAsTheirItems)
{
    const std::string round = R"(w="240" h="10" item-h="70" elem-by-row="2" padding="0" element-resize="1")"
                              R"( element-bounds="20,4,40,40" display-title-out-of-element="1")"
                              R"( title-bounds="0,44,80,18" items="Warm,Dark")";
    Views::SimpleFilledComponent& list = List(round + R"( is-title-button="1")");
    const Chip warm = ChipNamed(list, "Warm");
    EXPECT_EQ(warm.mBounds, juce::Rectangle<int>(20, 4, 40, 40));
    const juce::Rectangle<int> title(20, 48, TextWidth("Warm") + 20, 18);
    EXPECT_EQ(warm.mTitle, title);
    // The second cell starts at (240 - 1) / 2 = 119, its gap 2.
    EXPECT_EQ(ChipNamed(list, "Dark").mBounds, juce::Rectangle<int>(141, 4, 40, 40));
    std::vector<std::pair<std::string, int>> changes;
    int clicked = 0;
    UiTest::SignalOf<void(const std::string&, int)>(list, "AddOrRemoveNames")
        .connect([&](const std::string& name, int state) { changes.emplace_back(name, state); });
    UiTest::SignalOf<void()>(list, "ElementClicked").connect([&] { ++clicked; });
    ClickAt(list, title.getCentre());
    EXPECT_EQ(list.GetSelectedNames(), (Strings{"Warm"}));
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"Warm", 1}}));
    EXPECT_EQ(clicked, 1);
    const juce::Image shot = UiTest::RenderSnapshot(*Found("Panel"));
    EXPECT_TRUE(UiTest::PixelIs(shot, 40, 24, juce::Colour(kActive), 2)) << "the selected element";
    EXPECT_TRUE(UiTest::PixelIs(shot, 21, 5, juce::Colour(kBackground), 2)) << "the element is not round";
    EXPECT_TRUE(UiTest::PixelIs(shot, 22, 56, juce::Colour(kActive), 2)) << "the selected title button";
    EXPECT_TRUE(UiTest::PixelIs(shot, 161, 24, juce::Colour(kItem), 2)) << "the other element";
    EXPECT_TRUE(UiTest::PixelIs(shot, 5, 24, juce::Colour(kBackground), 2)) << "the cell around the element";

    // Plain titles take no clicks; a rectangle of three numbers is no title at all.
    Views::SimpleFilledComponent& labels = List(round, "Labels");
    ClickAt(labels, ChipNamed(labels, "Warm").mTitle.getCentre());
    EXPECT_TRUE(labels.GetSelectedNames().empty());
    EXPECT_EQ(ChipNamed(labels, "Warm").mTitle, juce::Rectangle<int>(20, 48, 80, 18));
    Views::SimpleFilledComponent& none = List(R"(w="240" h="10" item-h="70" display-title-out-of-element="1")"
                                              R"( title-bounds="0,44,80" items="Warm")",
                                              "No Title");
    EXPECT_TRUE(ChipNamed(none, "Warm").mTitle.isEmpty());
}

TEST_F(FilterListLayout, TheLastElementIsNeverSelectedAndItsClickIsItsOwn)
{
    Views::SimpleFilledComponent& list = List(R"(w="300" h="10" item-h="20" items="A,B" last-element="1")"
                                              R"( last-element-name="More...")");
    ASSERT_EQ(list.GetChips().size(), 3u);
    EXPECT_EQ(list.GetChips().back().mName, "More...");
    UiTest::SlotOf<void(const std::string&)>(list, "SelectedNames")("A,B,More...");
    EXPECT_EQ(list.GetSelectedNames(), (Strings{"A", "B"}));
    int last = 0;
    int other = 0;
    UiTest::SignalOf<void()>(list, "LastAdditionalElementClicked").connect([&] { ++last; });
    UiTest::SignalOf<void()>(list, "ElementClicked").connect([&] { ++other; });
    UiTest::SignalOf<void(const std::string&)>(list, "SelectedNames").connect([&](const std::string&) { ++other; });
    ClickAt(list, list.GetChips().back().mBounds.getCentre());
    EXPECT_EQ(last, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(list.GetSelectedNames(), (Strings{"A", "B"}));
    // A fill keeps it last.
    list.FillItems({"C"});
    ASSERT_EQ(list.GetChips().size(), 2u);
    EXPECT_TRUE(list.GetChips().back().mLastElement);
}

class ActiveFilterChips : public FilterListLayout
{
protected:
    ActiveFilterChips()
    {
        // A bank named as a type is: the two are chosen apart.
        Write({.bank = "Pad", .name = "Square Pad", .type = "Pad"});
        mBrowser->populateDatabase();
    }
    Views::ActiveFiltersComponent& Row(const std::string& attributes)
    {
        BuildPage(BrowserPageTest::ResultListElement() + R"(<activefilterscomponent title="Active Filters")"
                  R"( x="10" y="270" w="580" h="24" item-h="24" padding="6" text-color="FFFFFFFF")"
                  + attributes + "/>");
        return *dynamic_cast<Views::ActiveFiltersComponent*>(Found("Active Filters"));
    }
};

TEST_F(ActiveFilterChips, ACrossOnlyWithCrossAndTheSecondOfTwoNamesRemovesItsOwnFilter)
{
    for (const bool cross : {false, true})
    {
        Views::ActiveFiltersComponent& row = Row(cross ? R"( cross="1")" : "");
        // A bank and a type of one name.
        mBrowser->GetBanksFilter().SetSelectedItems({"Pad"}, false);
        mBrowser->GetTypesFilter().SetSelectedItems({"Pad"}, false);
        row.Refresh();
        ASSERT_EQ(row.GetChips().size(), 2u);
        for (const Chip& chip : row.GetChips())
        {
            EXPECT_EQ(chip.mRemovable, cross);
            EXPECT_EQ(chip.mBounds.getWidth(), std::max(48, TextWidth("Pad") + 10 + (cross ? 30 : 0)));
        }
        ClickAt(row, row.GetChips()[1].mBounds.getCentre());
        EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pad"})) << cross;
        EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty()) << cross;
        mBrowser->GetBanksFilter().SetSelectedItems({}, false);
    }
}

TEST_F(ActiveFilterChips, TheLastChipShowsOnlyBesideAFilterAndAsksItsOwner)
{
    Views::ActiveFiltersComponent& row = Row(R"( cross="1" last-element="1" last-element-name="Clear")");
    row.Refresh();
    EXPECT_TRUE(row.GetChips().empty());
    mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, false);
    row.Refresh();
    ASSERT_EQ(row.GetChips().size(), 2u);
    const Chip last = row.GetChips().back();
    EXPECT_EQ(last.mName, "Clear");
    EXPECT_FALSE(last.mRemovable) << "the extra chip removes nothing";
    int asked = 0;
    UiTest::SignalOf<void()>(row, "LastAdditionalElementClicked").connect([&] { ++asked; });
    ClickAt(row, last.mBounds.getCentre());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pads"}));
}

// A chip reads as an active filter to a screen reader, is drawn in the row's title colour (the
// active text colour only under the pointer) however "on" it is, and a click that takes its filter
// out reports no selection of the row.
TEST_F(ActiveFilterChips, AChipReadsAsAnActiveFilterTakesTheTitleColourAndItsClickReportsNoSelection)
{
    constexpr juce::uint32 kTitle = 0xFF11D233;
    constexpr juce::uint32 kHoverText = 0xFFE04050;
    Views::ActiveFiltersComponent& row =
        Row(R"( title-text-color="FF11D233" text-color-active="FFE04050" item-color="FF3A4048")"
            R"( item-hover-color="FF505860")");
    mBrowser->GetBanksFilter().SetSelectedItems({"Pad"}, false);
    row.Refresh();
    ASSERT_EQ(row.GetChips().size(), 1u);
    // A screen reader reads what is on the desktop.
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    juce::Component* element = row.GetItemChild(0);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->getAccessibilityHandler(), nullptr);
    EXPECT_EQ(element->getAccessibilityHandler()->getTitle().toStdString(),
              "Pad: Active filter, press Enter to remove it or arrow keys to navigate through other active filters.");

    const juce::Rectangle<int> chip = row.GetChips()[0].mBounds;
    const auto holds = [](const juce::Image& shot, juce::Rectangle<int> area, juce::uint32 colour) {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (UiTest::PixelIs(shot, x, y, juce::Colour(colour), 8))
                    return true;
        return false;
    };
    juce::Image shot = UiTest::RenderSnapshot(row);
    EXPECT_TRUE(holds(shot, chip.reduced(4), kTitle)) << "the name is not in the title colour";
    EXPECT_FALSE(holds(shot, chip.reduced(4), kHoverText));
    row.mouseMove(UiTest::MouseAtTime(row, chip.getCentreX(), chip.getCentreY(), 0, {}));
    shot = UiTest::RenderSnapshot(row);
    EXPECT_TRUE(holds(shot, chip.reduced(4), kHoverText)) << "under the pointer the name is not in the active colour";

    int reported = 0;
    UiTest::SignalOf<void(const std::string&)>(row, "SelectedNames").connect([&](const std::string&) { ++reported; });
    UiTest::SignalOf<void()>(row, "ElementClicked").connect([&] { ++reported; });
    UiTest::SignalOf<void(const std::string&, int)>(row, "AddOrRemoveNames").connect([&](const std::string&, int) {
        ++reported;
    });
    ClickAt(row, chip.getCentre());
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty()) << "the click did not take the filter out";
    EXPECT_EQ(reported, 0) << "the removal was reported as a selection of the row";
}

// Where an image is not the background colour.
juce::Rectangle<int> PaintedArea(const juce::Image& image, juce::Colour background)
{
    juce::Rectangle<int> painted;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != background)
                painted = painted.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : painted.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    return painted;
}

// The delete cross is the icon font's close glyph at 0.6 of the name's height, in the name's
// colour, centred at the chip's right end: pixel for pixel the glyph drawn alone there. A font
// file that holds no font leaves the cross drawn as two lines, not the plain font's missing box.
TEST_F(ActiveFilterChips, TheCrossIsTheIconFontsCloseGlyphAtSixTenthsOfTheTextHeight)
{
    constexpr juce::uint32 kTitle = 0xFF11D233;
    TestSupport::TempFolder notAFont;
    for (const char* shipped : {"Inter-Regular.ttf", "Inter-SemiBold.ttf"})
        std::filesystem::copy_file(std::string(TARSEL_SHIPPED_FONTS_FOLDER) + "/fonts/" + shipped,
                                   notAFont.Write(std::string("fonts/") + shipped),
                                   std::filesystem::copy_options::overwrite_existing);
    notAFont.Write(std::string("fonts/") + IconFont::kFile, std::string(4096, 'x'));
    for (const bool shipped : {true, false})
    {
        SCOPED_TRACE(shipped ? "the shipped icon font" : "a file that holds no font");
        const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts(shipped ? std::string(TARSEL_SHIPPED_FONTS_FOLDER)
                                                                           : notAFont.Path().string());
        Views::ActiveFiltersComponent& row = Row(R"( cross="1" title-text-color="FF11D233" item-color="FF3A4048")");
        mBrowser->GetBanksFilter().SetSelectedItems({"Pad"}, false);
        row.Refresh();
        ASSERT_EQ(row.GetChips().size(), 1u);
        const juce::Rectangle<int> area = row.CrossArea(row.GetChips()[0].mBounds);
        const juce::Image shot = UiTest::RenderSnapshot(row).getClippedImage(area);
        // The chip's own fill beside the cross (every active filter's chip counts as on).
        const juce::Colour background = shot.getPixelAt(1, 1);
        int painted = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                painted += shot.getPixelAt(x, y) != background ? 1 : 0;
        EXPECT_GT(painted, 10) << "no cross";
        if (!shipped)
        {
            EXPECT_TRUE(UiTest::PixelIs(shot, shot.getWidth() / 2, shot.getHeight() / 2, juce::Colour(kTitle), 40))
                << "the lines do not cross in the middle";
            continue;
        }
        juce::Image alone(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics g(alone);
            g.fillAll(background);
            g.setColour(juce::Colour(kTitle));
            g.setFont(fonts.Registry()
                          .GetFont(IconFont::kFile)
                          .withHeight(row.ItemFont().getHeight() * Views::SimpleFilledComponent::kCrossGlyphRatio));
            g.drawText(juce::String::charToString(IconFont::kCloseGlyph), alone.getBounds(),
                       juce::Justification::centred, false);
        }
        // Compared clear of the chip's rounded corners, which the glyph alone has not.
        int differing = 0;
        const juce::Rectangle<int> inside = alone.getBounds().reduced(4);
        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
                differing += UiTest::PixelIs(shot, x, y, alone.getPixelAt(x, y), 2) ? 0 : 1;
        // The glyph lies inside what is compared.
        EXPECT_EQ(PaintedArea(alone, background).constrainedWithin(inside), PaintedArea(alone, background));
        EXPECT_EQ(differing, 0) << "the cross is not the glyph drawn alone";
    }
}

// The cross keeps its room at the chip's right end at the UI scale: half the item's height and
// the gap, both grown with the chips, and the glyph is drawn in the middle of it at 0.6 of the
// name's height at that scale (the default 14 pixels here).
TEST_F(ActiveFilterChips, TheCrossAndItsRoomGrowWithTheScale)
{
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    struct Scale final : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
    {
        float factor = 1.0f;
        float GetHorizontalScale() const override { return factor; }
    } scale;
    struct Case
    {
        float scale;
        int width;
        int height;
    };
    // Items 24 high, 6 apart (the default gap): 12 + 6 at scale 1.
    const Case cases[] = {{1.0f, 18, 24}, {1.5f, 27, 36}, {2.0f, 36, 48}};
    Views::ActiveFiltersComponent& row = Row(R"( cross="1" title-text-color="FF11D233" item-color="FF3A4048")");
    mBrowser->GetBanksFilter().SetSelectedItems({"Pad"}, false);
    Norvane::JuceNorvaneLib::Graphics::IDrawable& top = TopOf(row);
    top.SetScaleProvider(&scale);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        scale.factor = c.scale;
        row.Refresh();
        ASSERT_EQ(row.GetChips().size(), 1u);
        const juce::Rectangle<int> chip = row.GetChips()[0].mBounds;
        EXPECT_EQ(chip.getHeight(), c.height);
        const juce::Rectangle<int> area = row.CrossArea(chip);
        EXPECT_EQ(area, chip.withTrimmedLeft(chip.getWidth() - c.width));
        row.setSize(std::max(row.getWidth(), chip.getRight()), std::max(row.getHeight(), chip.getBottom()));
        const juce::Image shot = UiTest::RenderSnapshot(row).getClippedImage(area);
        const juce::Colour background = shot.getPixelAt(1, 1);
        juce::Image alone(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics g(alone);
            g.fillAll(background);
            g.setColour(juce::Colour(0xFF11D233));
            g.setFont(fonts.Registry()
                          .GetFont(IconFont::kFile)
                          .withHeight(14.0f * c.scale * Views::SimpleFilledComponent::kCrossGlyphRatio));
            g.drawText(juce::String::charToString(IconFont::kCloseGlyph), alone.getBounds(),
                       juce::Justification::centred, false);
        }
        const juce::Rectangle<int> inside = alone.getBounds().reduced(4);
        ASSERT_EQ(PaintedArea(alone, background).constrainedWithin(inside), PaintedArea(alone, background));
        int differing = 0;
        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
                differing += UiTest::PixelIs(shot, x, y, alone.getPixelAt(x, y), 2) ? 0 : 1;
        EXPECT_EQ(differing, 0) << "not the glyph at 0.6 of the scaled name's height in the middle of its room";
    }
    top.SetScaleProvider(nullptr);
}

// The filter's focused item is drawn in the hover colour whether it is on or not, and in a light
// veil of white on a list whose description gives no hover colour.
TEST_F(FilterListLayout, TheFiltersFocusedItemTakesTheHoverColourElseALightVeil)
{
    struct Case
    {
        const char* look;
        bool on;
        juce::Colour expected;
    };
    // The list alone is drawn on nothing: the veil shows as it is.
    const juce::Colour veil(0x66FFFFFFu);
    for (const Case& c : {Case{"", false, veil}, Case{"", true, veil},
                          Case{R"( item-hover-color="FF806040")", true, juce::Colour(0xFF806040u)}})
    {
        SCOPED_TRACE(std::string(c.look) + (c.on ? " on" : " off"));
        BuildPage(BrowserPageTest::ResultListElement() +
                  R"(<smartfilledcomponent title="Types" x="0" y="0" w="580" h="30" item-h="24" filter="types")" +
                  kLook + c.look + "/>");
        auto& types = *dynamic_cast<Views::SmartFilledComponent*>(Found("Types"));
        ASSERT_GE(types.GetChips().size(), 2u);
        const std::string name = types.GetChips()[1].mName;
        mBrowser->GetTypesFilter().SetSelectedItems(c.on ? std::vector<std::string>{name} : std::vector<std::string>{},
                                                    false);
        types.Refresh();
        types.GetFilterView().HighlightItem(1, 0.0f);
        ASSERT_EQ(types.GetHighlightedChip(), std::optional<std::size_t>(1));
        const juce::Rectangle<int> item = types.GetChips()[1].mBounds;
        const juce::Image shot = UiTest::RenderSnapshot(types);
        EXPECT_TRUE(UiTest::PixelIs(shot, item.getX() + 3, item.getY() + 3, c.expected, 3))
            << shot.getPixelAt(item.getX() + 3, item.getY() + 3).toString() << " " << c.expected.toString();
        const juce::Rectangle<int> other = types.GetChips()[0].mBounds;
        EXPECT_TRUE(UiTest::PixelIs(shot, other.getX() + 3, other.getY() + 3, juce::Colour(kItem), 3))
            << "another item took the focus look";
    }
}

// At a UI scale of 1.5 a list writes and measures its names in its text font (the typeface and
// size it gives or inherits from the panel around it) at 1.5 times that font's height: a name's
// item is that string's width + 10, and its pixels are the name drawn alone in that font.
TEST_F(FilterListLayout, AtAScaleTheItemsWriteAndMeasureInTheListsTextFontGrownWithIt)
{
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    const juce::String inter = fonts.Registry().GetFont("Inter-SemiBold.ttf").getTypefaceName();
    const juce::String plain = juce::Font().getTypefaceName();
    ASSERT_NE(inter, plain);
    struct Case
    {
        const char* what;
        std::string panel;
        std::string list;
        juce::String typeface;
        float height;
    };
    const Case cases[] = {
        {"no font anywhere", "", "", plain, 14.0f},
        {"the list's own size", "", R"( text-fontsize="18")", plain, 18.0f},
        {"the list's own typeface", "", R"( text-font="Inter-SemiBold.ttf" text-fontsize="12")", inter, 12.0f},
        {"inherited from the panel", R"( text-font="Inter-SemiBold.ttf" text-fontsize="11")", "", inter, 11.0f},
        {"the panel's typeface, the list's size", R"( text-font="Inter-SemiBold.ttf" text-fontsize="11")",
         R"( text-fontsize="16")", inter, 16.0f},
    };
    struct Scale final : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
    {
        float GetHorizontalScale() const override { return 1.5f; }
    } scale;
    const std::vector<std::string> names = {"Atmospheric", "Cinematic Strings"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(BuildWith(R"(<smartcomponent title="Panel" x="0" y="0" w="600" h="400" bg-color="FF16181C")"
                              + c.panel
                              + R"(><simplefilledcomponent title="List" x="0" y="0" w="600" h="10" item-h="20")"
                                R"( padding="4" items="Atmospheric,Cinematic Strings")"
                              + kLook + c.list + "/></smartcomponent>"))
            << mPresetBuilder->GetLastError();
        auto& list = *dynamic_cast<Views::SimpleFilledComponent*>(Found("List"));
        // The UI scale comes from the top of the looks' chain, as the editor's window gives it.
        Norvane::JuceNorvaneLib::Graphics::IDrawable& top = TopOf(list);
        top.SetScaleProvider(&scale);
        list.RelayoutItems();
        const juce::Font typeface = c.typeface == inter ? fonts.Registry().GetFont("Inter-SemiBold.ttf") : juce::Font();
        const juce::Font expected = typeface.withHeight(1.5f * c.height);
        EXPECT_EQ(list.ItemFont().getTypefaceName(), c.typeface);
        EXPECT_FLOAT_EQ(list.ItemFont().getHeight(), 1.5f * c.height);
        const juce::Image shot = UiTest::RenderSnapshot(list);
        int x = 0;
        for (const std::string& name : names)
        {
            const Chip& chip = ChipNamed(list, name);
            const int text = static_cast<int>(std::ceil(expected.getStringWidthFloat(juce::String(name))));
            EXPECT_EQ(chip.mBounds, juce::Rectangle<int>(x, 0, text + 10, 30)) << name;
            x += chip.mBounds.getWidth() + 6;
            // The name drawn alone on the item's ground, compared clear of its rounded corners.
            juce::Image alone(juce::Image::ARGB, chip.mBounds.getWidth(), chip.mBounds.getHeight(), true);
            {
                juce::Graphics g(alone);
                g.fillAll(juce::Colour(kItem));
                g.setColour(juce::Colours::white);
                g.setFont(expected);
                g.drawText(juce::String(name), alone.getBounds(), juce::Justification::centred, true);
            }
            const juce::Image drawn = shot.getClippedImage(chip.mBounds);
            int differing = 0;
            const juce::Rectangle<int> inside = alone.getBounds().reduced(4);
            for (int y = inside.getY(); y < inside.getBottom(); ++y)
                for (int px = inside.getX(); px < inside.getRight(); ++px)
                    differing += UiTest::PixelIs(drawn, px, y, alone.getPixelAt(px, y), 2) ? 0 : 1;
            EXPECT_EQ(differing, 0) << name << ": not the name drawn alone in the list's font";
        }
        top.SetScaleProvider(nullptr);
    }
}

// A chosen item's border grows with the UI scale, as the item it frames: at 2 × a 2-pixel border
// is 4 pixels wide, its rounded corners twice as round.
TEST_F(FilterListLayout, AChosenItemsBorderGrowsWithTheUiScale)
{
    struct Scale final : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
    {
        float factor = 1.0f;
        float GetHorizontalScale() const override { return factor; }
    } scale;
    ASSERT_TRUE(BuildWith(R"(<smartcomponent title="Panel" x="0" y="0" w="600" h="400" bg-color="FF16181C">)"
                          R"(<simplefilledcomponent title="List" x="0" y="0" w="600" h="10" item-h="20" padding="4")"
                          R"( items="Atmospheric" item-border-thickness="2" item-rounded-corners-size="0")"
                          R"( border-color-active="FFFF0000" border="1" border-thickness="1")"
                          + kLook + "/></smartcomponent>"))
        << mPresetBuilder->GetLastError();
    auto& list = *dynamic_cast<Views::SimpleFilledComponent*>(Found("List"));
    list.SetSelectedNames({"Atmospheric"});
    Norvane::JuceNorvaneLib::Graphics::IDrawable& top = TopOf(list);
    top.SetScaleProvider(&scale);
    const juce::Colour border(0xFFFF0000);
    for (const float factor : {1.0f, 2.0f})
    {
        SCOPED_TRACE(factor);
        scale.factor = factor;
        list.RelayoutItems();
        const juce::Image shot = UiTest::RenderSnapshot(list);
        const juce::Rectangle<int> chip = ChipNamed(list, "Atmospheric").mBounds;
        const int middle = chip.getCentreY();
        const int edge = static_cast<int>(2.0f * factor);
        EXPECT_TRUE(UiTest::PixelIs(shot, chip.getX() + edge - 1, middle, border, 8)) << "the border's inner pixel";
        EXPECT_FALSE(UiTest::PixelIs(shot, chip.getX() + edge + 1, middle, border, 8)) << "past the border";
    }
    top.SetScaleProvider(nullptr);
}

// A name sits in its item as the list's text justification says, centred when none is given
// (here or up the looks' chain).
TEST_F(FilterListLayout, ANameSitsInItsItemAsTheListsJustificationSays)
{
    struct Case
    {
        const char* what;
        std::string panel;
        std::string list;
        int firstInk; // the name's first column of ink, from the item's left edge, give or take 2
    };
    const int room = 40; // a grid cell wider than the name by this much
    const Case cases[] = {
        {"none given", "", "", room / 2},
        {"left", "", R"( text-justify="l")", 0},
        {"right", "", R"( text-justify="r")", room},
        {"left, inherited from the panel", R"( text-justify="l")", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int text = TextWidth("Keys");
        ASSERT_TRUE(BuildWith(R"(<smartcomponent title="Panel" x="0" y="0" w="600" h="400" bg-color="FF16181C")"
                              + c.panel + R"(><simplefilledcomponent title="List" x="0" y="0" w=")"
                              + std::to_string(text + room) + R"(" h="10" item-h="20" elem-by-row="1" items="Keys")"
                              + kLook + c.list + "/></smartcomponent>"))
            << mPresetBuilder->GetLastError();
        auto& list = *dynamic_cast<Views::SimpleFilledComponent*>(Found("List"));
        const juce::Image shot = UiTest::RenderSnapshot(list);
        const juce::Rectangle<int> chip = ChipNamed(list, "Keys").mBounds;
        int first = -1;
        for (int x = chip.getX(); x < chip.getRight() && first < 0; ++x)
            for (int y = chip.getY(); y < chip.getBottom(); ++y)
                if (shot.getPixelAt(x, y).getBrightness() > 0.6f)
                {
                    first = x - chip.getX();
                    break;
                }
        EXPECT_NEAR(first, c.firstInk, 3);
    }
}

TEST_F(FilterListLayout, GalleryOfTheFilterLayouts)
{
    mRoot->setSize(600, 430);
    const auto label = [](int n, int y, const std::string& text) {
        return R"(<label title="L)" + std::to_string(n) + R"(" x="10" y=")" + std::to_string(y)
               + R"(" w="580" h="14" text=")" + text + R"(" text-color="FFFFFFFF"/>)";
    };
    const std::string lists =
        label(1, 2, "grid with separators, a selected cell")
        + R"(<simplefilledcomponent title="Grid" x="10" y="20" w="580" h="10" item-h="22" elem-by-row="4")"
          R"( padding="6" separator="1" separator-color="FF4FC3F7" items="Bass,Lead,Pad,Keys,Pluck,Brass,Bell,Drum")"
        + kLook + "/>" + label(2, 92, "pages of one row: the second page")
        + R"(<simplefilledcomponent title="Paged" x="10" y="110" w="580" h="10" item-h="22" elem-by-row="4")"
          R"( max-rows="1" padding="6" items="One,Two,Three,Four,Five,Six,Seven,Eight")"
        + kLook + "/>" + label(3, 150, "round elements, titles as buttons (one selected) and as labels")
        + R"(<simplefilledcomponent title="Round" x="10" y="168" w="290" h="10" item-h="70" elem-by-row="3")"
          R"( padding="0" element-resize="1" element-bounds="25,2,44,44" display-title-out-of-element="1")"
          R"( title-bounds="0,46,90,18" is-title-button="1" items="Warm,Dark,Airy")"
        + kLook + "/>"
        + R"(<simplefilledcomponent title="Round Labels" x="300" y="168" w="290" h="10" item-h="70")"
          R"( elem-by-row="3" padding="0" element-resize="1" element-bounds="25,2,44,44")"
          R"( display-title-out-of-element="1" title-bounds="-10,46,64,18" items="Warm,Dark,Airy")"
        + kLook + "/>" + label(4, 250, "one row as wide as its items; an extra last element")
        + R"(<simplefilledcomponent title="Adapt" x="10" y="268" w="100" h="10" item-h="22" padding="4")"
          R"( adapt-to-children-width="1" bg-color="FF2A2F36" items="Ambient,Bright,Dark" last-element="1")"
          R"( last-element-name="More...")"
        + kLook + "/>" + label(5, 310, "active filters: crosses and a last chip")
        + R"(<activefilterscomponent title="Active Filters" x="10" y="328" w="580" h="24" item-h="24")"
          R"( cross="1" last-element="1" last-element-name="Clear all")"
        + kLook + "/>";
    const std::string page = R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="430" bg-color="FF16181C">)"
                             + lists + R"(<presetbrowserresultlist title="PRL Body" x="10" y="370" w="580" h="50")"
                             + BrowserPageTest::ListLook() + "/></presetbrowser>";
    ASSERT_TRUE(BuildWith(page)) << mPresetBuilder->GetLastError();
    auto& browser = *dynamic_cast<Views::PresetBrowser*>(Found("PresetBrowser"));
    browser.OnShowingChanged(true);
    const auto list = [&](const std::string& name) { return dynamic_cast<Views::SimpleFilledComponent*>(Found(name)); };
    list("Grid")->SetSelectedNames({"Keys"});
    list("Paged")->ScrollNext();
    list("Round")->SetSelectedNames({"Dark"});
    mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, false);
    mBrowser->GetTypesFilter().SetSelectedItems({"Pad"}, false);
    list("Active Filters")->Refresh();
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 600, 430});
    UiTest::WriteGalleryPage(shot, "gallery-filter-layouts.png");
    // A separator between the grid's two rows, in its colour.
    const Views::SimpleFilledComponent& grid = *list("Grid");
    ASSERT_EQ(grid.GetSeparators().size(), 1u);
    const juce::Rectangle<int> line = grid.GetSeparators()[0] + grid.getPosition();
    EXPECT_TRUE(UiTest::PixelIs(shot, line.getCentreX(), line.getY(), juce::Colour(0xFF4FC3F7), 2));
    // The adapted row is as wide as its items (and the extra one).
    const Views::SimpleFilledComponent& adapt = *list("Adapt");
    EXPECT_EQ(adapt.getWidth(), adapt.GetChips().back().mBounds.getRight() + 4);
    // Its background follows: between its last two items, and not past its end.
    const juce::Rectangle<int> more = adapt.GetChips().back().mBounds + adapt.getPosition();
    EXPECT_TRUE(UiTest::PixelIs(shot, more.getX() - 2, more.getCentreY(), juce::Colour(0xFF2A2F36), 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, more.getRight() + 8, more.getCentreY(), juce::Colour(kBackground), 2));
}

} // namespace
