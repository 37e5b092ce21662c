// The items of a filter list as children: one toggle per name shown, made once per index and reused
// by the fills, clicked through the window as a user clicks, and the titles beside them.
#include "ui/BrowserPageFixture.h"
#include "ui/ShippedFonts.h"
#include "ui/SmartComponentTestSupport.h"

#include "PresetBrowser/Views/FilterListItem.h"
#include "PresetBrowser/Views/SimpleFilledComponent.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;

class FilterListItems : public BrowserPageTest::Fixture
{
protected:
    // Every list needs its rows' height: the case's own, else a common one.
    static std::string WithItemHeight(const std::string& attributes)
    {
        return attributes.find("item-h=") == std::string::npos ? attributes + R"( item-h="24")" : attributes;
    }
    Views::SimpleFilledComponent& List(const std::string& attributes)
    {
        EXPECT_TRUE(BuildWith(R"(<smartcomponent title="Panel" x="0" y="0" w="600" h="400" bg-color="FF16181C">)"
                              R"(<simplefilledcomponent title="List" x="0" y="0" )" + WithItemHeight(attributes)
                              + R"( text-color="FFFFFFFF" item-color="FF3A4048" item-active-color="FF2F8FC0"/>)"
                                "</smartcomponent>"))
            << mPresetBuilder->GetLastError();
        return *dynamic_cast<Views::SimpleFilledComponent*>(Found("List"));
    }
    static juce::Component* ChildNamed(const juce::Component& parent, const std::string& name)
    {
        for (juce::Component* child : parent.getChildren())
            if (child->getName().toStdString() == name)
                return child;
        return nullptr;
    }
    // Moves, presses or releases the pointer at a point of the list through the window, as the
    // toolkit delivers a user's mouse; a second apart, so that no two presses make a double click.
    void Mouse(Views::SimpleFilledComponent& list, juce::Point<int> at, juce::ModifierKeys mods)
    {
        juce::ComponentPeer* peer = mRoot->getPeer();
        ASSERT_NE(peer, nullptr);
        mTime += 1000;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                               mRoot->getLocalPoint(&list, at).toFloat(), mods,
                               juce::MouseInputSource::defaultPressure, 0.0f, mTime);
    }
    void Click(Views::SimpleFilledComponent& list, juce::Point<int> at,
               juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        Mouse(list, at, juce::ModifierKeys());
        Mouse(list, at, button);
        Mouse(list, at, juce::ModifierKeys());
    }

    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// Each name shown is a child toggle of the list, "List filters button <i>", at the item's place and
// on while its name is selected: made once for its index, given the next fill's name there, hidden
// (not deleted) while a fill has fewer names. Its text is the whole name, shortened only as shown.
TEST_F(FilterListItems, EachNameIsAChildToggleMadeOnceAndHiddenPastTheFill)
{
    Views::SimpleFilledComponent& list =
        List(R"(w="300" h="10" item-h="20" elem-by-row="3" padding="6" nb-char-before-ellipsize="8")");
    const struct
    {
        Strings names;
        Strings selected;
        std::size_t made;
    } fills[] = {
        {{"Bass", "Lead", "Pad", "Keys", "Strings"}, {"Lead"}, 5},
        {{"Bass", "Lead"}, {}, 5},
        {{"Brass", "Choir", "Organ", "Percussion Loops", "Synth"}, {"Organ", "Percussion Loops"}, 5},
        {{}, {}, 5},
        {{"a", "b", "c", "d", "e", "f", "g"}, {"g"}, 7},
    };
    std::vector<const juce::Component*> made;
    for (const auto& fill : fills)
    {
        SCOPED_TRACE(testing::PrintToString(fill.names));
        list.FillItems(fill.names);
        list.SetSelectedNames(fill.selected);
        ASSERT_EQ(list.GetItemChildCount(), fill.made);
        ASSERT_EQ(list.GetChips().size(), fill.names.size());
        EXPECT_EQ(list.GetItemNames(), fill.names);
        for (std::size_t i = 0; i < fill.made; ++i)
        {
            const std::string name = "List filters button " + std::to_string(i);
            auto* item = dynamic_cast<Views::FilterListItem*>(ChildNamed(list, name));
            ASSERT_NE(item, nullptr) << name;
            if (i < made.size())
                EXPECT_EQ(item, made[i]) << name << " is made once and reused";
            else
                made.push_back(item);
            const bool shown = i < fill.names.size();
            EXPECT_EQ(item->isVisible(), shown) << name;
            EXPECT_EQ(list.GetItemChild(i), shown ? item : nullptr) << name;
            if (!shown)
                continue;
            const std::string& itemName = fill.names[i];
            EXPECT_EQ(item->GetText(), itemName);
            EXPECT_EQ(item->GetDisplayedText(), itemName == "Percussion Loops" ? "Perc...oops" : itemName);
            EXPECT_EQ(item->getBounds(), list.GetChips()[i].mBounds) << name;
            EXPECT_TRUE(item->IsToggleable());
            EXPECT_FALSE(item->IsEditable());
            const bool selected = std::find(fill.selected.begin(), fill.selected.end(), itemName) != fill.selected.end();
            EXPECT_EQ(item->GetToggleState(), selected) << itemName;
        }
    }
}

// The item names are the texts of every item in use, in the order shown: with "last-element" the
// extra item's name comes last, after each fill, an empty one too; a shorter fill drops the texts
// its hidden items still hold.
TEST_F(FilterListItems, TheItemNamesAreTheTextsOfEveryItemInUseTheLastElementLast)
{
    const struct
    {
        const char* attributes;
        Strings tail;
    } lists[] = {
        {R"(w="300" h="10" item-h="20" elem-by-row="3")", {}},
        {R"(w="300" h="10" item-h="20" elem-by-row="3" last-element="1" last-element-name="More")", {"More"}},
    };
    for (const auto& kind : lists)
    {
        SCOPED_TRACE(kind.attributes);
        Views::SimpleFilledComponent& list = List(kind.attributes);
        for (const Strings& names : {Strings{"Bass", "Lead", "Pad"}, Strings{"Keys"}, Strings{}})
        {
            SCOPED_TRACE(testing::PrintToString(names));
            list.FillItems(names);
            Strings expected = names;
            expected.insert(expected.end(), kind.tail.begin(), kind.tail.end());
            EXPECT_EQ(list.GetItemNames(), expected);
            Strings texts;
            for (const auto& chip : list.GetChips())
                texts.push_back(chip.mName);
            EXPECT_EQ(texts, expected) << "the names are the items' own";
        }
    }
}

// Through the window, as a user meets it: the pointer is over the item child, the list's hover
// follows it from child to child, a click turns the item on and off with the list's signals as
// before, and the keyboard goes to the list, never to the item. The extra last item is a child too,
// never on, whose click is its own.
TEST_F(FilterListItems, AClickThroughTheWindowTogglesTheChildAndTheListReportsIt)
{
    Views::SimpleFilledComponent& list =
        List(R"(w="300" h="10" item-h="20" elem-by-row="3" padding="6" item-hover-color="FF505860")"
             R"( last-element="1" last-element-name="More" items="Bass,Lead")");
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    std::vector<std::pair<std::string, int>> changes;
    Strings selections;
    int last = 0;
    UiTest::SignalOf<void(const std::string&, int)>(list, "AddOrRemoveNames")
        .connect([&](const std::string& name, int state) { changes.emplace_back(name, state); });
    UiTest::SignalOf<void(const std::string&)>(list, "SelectedNames")
        .connect([&](const std::string& names) { selections.push_back(names); });
    UiTest::SignalOf<void()>(list, "LastAdditionalElementClicked").connect([&] { ++last; });
    ASSERT_EQ(list.GetItemChildCount(), 3u);
    Views::FilterListItem* lead = list.GetItemChild(1);
    Views::FilterListItem* more = list.GetItemChild(2);
    ASSERT_NE(lead, nullptr);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->GetText(), "More");
    const auto centre = [&](std::size_t i) { return list.GetItemChild(i)->getBounds().getCentre(); };
    EXPECT_EQ(list.getComponentAt(centre(1)), lead);

    for (const std::size_t over : {1u, 0u, 1u})
    {
        Mouse(list, centre(over), juce::ModifierKeys());
        ASSERT_NE(list.GetHoveredChip(), nullptr);
        EXPECT_EQ(list.GetHoveredChip()->mName, list.GetChips()[over].mName);
    }

    Click(list, centre(1));
    EXPECT_TRUE(lead->GetToggleState());
    EXPECT_EQ(list.GetSelectedNames(), (Strings{"Lead"}));
    EXPECT_TRUE(list.hasKeyboardFocus(false));
    EXPECT_FALSE(lead->hasKeyboardFocus(false));
    Click(list, centre(1));
    EXPECT_FALSE(lead->GetToggleState());
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"Lead", 1}, {"Lead", 0}}));
    EXPECT_EQ(selections, (Strings{"Lead", ""}));

    Click(list, centre(2));
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(more->GetToggleState());
    EXPECT_EQ(changes.size(), 2u) << "the extra last item is no name of the list";
}

// The description's "icon-..." attributes are a button's icon, put on every item and drawn over the
// face the list gives it; a list without them leaves its items without an icon.
TEST_F(FilterListItems, EveryItemTakesTheListsIconAndDrawsIt)
{
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    const std::string plain = R"(w="300" h="10" item-h="30" elem-by-row="3" items="Bass,Lead")";
    Views::SimpleFilledComponent& bare = List(plain);
    ASSERT_EQ(bare.GetItemChildCount(), 2u);
    EXPECT_FALSE(bare.GetItemChild(0)->HasIcon());
    const juce::Image without = UiTest::RenderSnapshot(bare);

    Views::SimpleFilledComponent& list = List(plain + R"( icon-fontsize="20" icon-text="X")");
    list.FillItems({"Bass", "Lead", "Pad"});
    ASSERT_EQ(list.GetItemChildCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(list.GetItemChild(i)->HasIcon()) << i;
        EXPECT_EQ(list.GetItemChild(i)->GetIconText(), "X") << i;
    }
    list.FillItems({"Bass", "Lead"});
    const juce::Image with = UiTest::RenderSnapshot(list);
    ASSERT_EQ(with.getBounds(), without.getBounds());
    for (std::size_t i = 0; i < 2; ++i)
    {
        const juce::Rectangle<int> item = list.GetItemChild(i)->getBounds();
        int changed = 0;
        for (int y = item.getY(); y < item.getBottom(); ++y)
            for (int x = item.getX(); x < item.getRight(); ++x)
                changed += with.getPixelAt(x, y) != without.getPixelAt(x, y) ? 1 : 0;
        EXPECT_GT(changed, 10) << "the glyph over item " << i;
    }
}

// The icon keeps the size the description gives it on items of every width: an item is made as
// wide as it is high and the layout widens it to its cell, and an icon size made relative to the
// first width would grow the glyph with the cell, far past the item's height.
TEST_F(FilterListItems, TheItemsIconKeepsItsSizeWhateverTheItemsWidth)
{
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    for (const char* columns : {"1", "2", "6"})
    {
        SCOPED_TRACE(std::string("columns ") + columns);
        Views::SimpleFilledComponent& list = List(std::string(R"(w="600" h="10" item-h="30" elem-by-row=")") + columns
                                                  + R"(" icon-fontsize="20" icon-text="X" items="Bass,Lead")");
        list.FillItems({"Bass", "Lead", "Pad"});
        for (std::size_t i = 0; i < 3; ++i)
        {
            Views::FilterListItem& item = *list.GetItemChild(i);
            ASSERT_GT(item.getWidth(), item.getHeight()) << i;
            EXPECT_FLOAT_EQ(static_cast<float>(item.GetAttributesMap().GetAttributeAccessor("icon-fontsize").getter(item)),
                            20.0f)
                << i;
        }
    }
}

// A scroll area sized to its content follows the list it shows after every fill, once it is on
// screen: more rows make it taller, fewer make it shorter again.
TEST_F(FilterListItems, AScrollAreaSizedToTheListFollowsItAfterEachFill)
{
    ASSERT_TRUE(BuildWith(R"(<smartcomponent title="Panel" x="0" y="0" w="600" h="400" bg-color="FF16181C">)"
                          R"(<zoomablecomponent title="Scroll" attached_comp="List" x="0" y="0" w="300" h="30")"
                          R"( zooming="0" adapt-to-children-height="1">)"
                          R"(<simplefilledcomponent title="List" x="0" y="0" w="300" h="10" item-h="20")"
                          R"( elem-by-row="1" padding="4" items="A" text-color="FFFFFFFF"/>)"
                          "</zoomablecomponent></smartcomponent>"))
        << mPresetBuilder->GetLastError();
    auto& list = *dynamic_cast<Views::SimpleFilledComponent*>(Found("List"));
    juce::Component& scroll = *Found("Scroll");
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    int previous = list.getHeight();
    for (const Strings& names : {Strings{"A", "B", "C", "D", "E"}, Strings{"A", "B"}})
    {
        SCOPED_TRACE(names.size());
        list.FillItems(names);
        EXPECT_NE(list.getHeight(), previous) << "the list takes the height of its rows";
        EXPECT_EQ(scroll.getHeight(), list.getHeight());
        previous = list.getHeight();
    }
}

// The owner's text-field restriction (the details panel limits what a name may hold) reaches every
// item made after it is set; the items made before keep theirs, for the owner to change.
TEST_F(FilterListItems, ItemsMadeAfterATextFieldRestrictionTakeIt)
{
    Views::SimpleFilledComponent& list = List(R"(w="300" h="10" item-h="20" elem-by-row="3" items="A,B")");
    using Restriction = Norvane::JuceNorvaneLib::Widgets::EditableButton::FieldRestriction;
    const Restriction none;
    const Restriction names{12, "abcdefghijklmnopqrstuvwxyz "};
    EXPECT_EQ(list.GetItemFieldRestriction().mLength, 0);
    EXPECT_TRUE(list.GetItemFieldRestriction().mCharacters.empty());
    list.SetItemFieldRestriction(names);
    list.FillItems({"A", "B", "C", "D"});
    ASSERT_EQ(list.GetItemChildCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        const Restriction& expected = i < 2 ? none : names;
        const Restriction& field = list.GetItemChild(i)->GetFieldRestriction();
        EXPECT_EQ(field.mLength, expected.mLength) << i;
        EXPECT_EQ(field.mCharacters, expected.mCharacters) << i;
    }
}

// "IsEmpty" after each fill says whether the items shown, the extra last one included, number the
// list's empty threshold: 0 by default, 1 for a list that always keeps one fixed item.
TEST_F(FilterListItems, IsEmptySaysWhetherTheItemsShownNumberTheEmptyThreshold)
{
    const struct
    {
        const char* attributes;
        std::int8_t threshold;
        std::vector<int> heard;
    } cases[] = {
        {"", 0, {1, 0, 0}},
        {"", 1, {0, 1, 0}},
        {R"( last-element="1" last-element-name="More")", 0, {0, 0, 0}},
        {R"( last-element="1" last-element-name="More")", 1, {1, 0, 0}},
        {"", -1, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " threshold " + std::to_string(c.threshold));
        Views::SimpleFilledComponent& list =
            List(R"(w="300" h="10" item-h="20" elem-by-row="3")" + std::string(c.attributes));
        list.SetEmptyThreshold(c.threshold);
        std::vector<int> heard;
        UiTest::SignalOf<void(int)>(list, "IsEmpty").connect([&](int empty) { heard.push_back(empty); });
        for (const Strings& names : {Strings{}, Strings{"Fixed"}, Strings{"Fixed", "Pad"}})
            list.FillItems(names);
        EXPECT_EQ(heard, c.heard);
    }
}

// The list is the listener "<list>_Listener" of each item it makes, those of later fills too: what
// an item tells its listeners reaches the list, once per item.
TEST_F(FilterListItems, TheListListensToEveryItemItMakesUnderItsListenerName)
{
    Views::SimpleFilledComponent& list = List(R"(w="300" h="10" item-h="20" elem-by-row="3" items="Bass")");
    EXPECT_EQ(list.GetListenerName(), "List_Listener");
    list.FillItems({"Bass", "Lead", "Pad"});
    ASSERT_EQ(list.GetItemChildCount(), 3u);
    using Listener = Norvane::JuceNorvaneLib::DeclarativeUI::ISmartComponentListener;
    for (std::size_t i = 0; i < 3; ++i)
    {
        std::vector<std::string> heard;
        list.GetItemChild(i)->NotifyListeners([&](Listener& l) { heard.push_back(l.GetListenerName()); });
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "List_Listener"), 1) << i;
    }
}

// A fill reports, in this order: whether the list is empty, whether there is more than a row to
// page through or to see all of ("DisableNext", "HideSeeAll"), the title colour, the new layout
// and the selected names shown: a panel that hides itself when its list is empty has decided so
// before it offers paging, and a title has its colour before the rows below move. The same for
// an empty fill and for one with names, a selection and pages.
TEST_F(FilterListItems, AFillReportsEmptinessFirstThenPagingThenTheTitleColourTheLayoutAndTheSelection)
{
    const std::vector<std::string> expected = {
        "IsEmpty", "DisableNext", "HideSeeAll", "UpdateListenersColor", "Reorganized", "ComponentChanged"};
    // What the three int signals say: an empty fill leaves no item and no page to turn to; four
    // names on a page of three leave one for the next page.
    const struct
    {
        Strings names;
        std::map<std::string, int> values;
    } fills[] = {
        {{}, {{"IsEmpty", 1}, {"DisableNext", 1}, {"HideSeeAll", 1}}},
        {{"Bass", "Lead", "Pad", "Keys"}, {{"IsEmpty", 0}, {"DisableNext", 0}, {"HideSeeAll", 0}}},
    };
    for (const auto& fill : fills)
    {
        SCOPED_TRACE(std::to_string(fill.names.size()) + " names");
        Views::SimpleFilledComponent& list =
            List(R"(w="300" h="10" item-h="20" elem-by-row="3" max-rows="1" items="Bass")");
        list.SetSelectedNames({"Lead"});
        std::vector<std::string> heard;
        std::map<std::string, int> values;
        const auto hear = [&](const char* signal) {
            return [&heard, signal](auto&&...) { heard.emplace_back(signal); };
        };
        for (const char* signal : {"IsEmpty", "DisableNext", "HideSeeAll"})
            UiTest::SignalOf<void(int)>(list, signal).connect([&heard, &values, signal](int value) {
                heard.emplace_back(signal);
                values[signal] = value;
            });
        for (const char* signal : {"UpdateListenersColor", "ComponentChanged"})
            UiTest::SignalOf<void(const std::string&)>(list, signal).connect(hear(signal));
        UiTest::SignalOf<void()>(list, "Reorganized").connect(hear("Reorganized"));
        list.FillItems(fill.names);
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(values, fill.values);
    }
}

// The placeholder " + " is the one name an item can be edited under, in the plain list too; the
// item that showed it is read-only again once a fill gives it a name.
TEST_F(FilterListItems, OnlyThePlaceholderItemIsEditable)
{
    Views::SimpleFilledComponent& list = List(R"(w="300" h="10" item-h="20" elem-by-row="3")");
    for (const Strings& names : {Strings{"Bass", " + "}, Strings{" + ", "Bass"}, Strings{"Bass", "Lead"}})
    {
        list.FillItems(names);
        ASSERT_GE(list.GetItemChildCount(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(list.GetItemChild(i)->IsEditable(), names[i] == " + ") << i << " '" << names[i] << "'";
    }
}

// A list starts one item high ("item-h"), before the description places it.
TEST_F(FilterListItems, AListStartsOneItemHigh)
{
    Views::SimpleFilledComponent::Look look;
    look.mChipHeight = 37;
    const Views::SimpleFilledComponent list("Alone", look);
    EXPECT_EQ(list.getHeight(), 37);
}

// Only the primary button clicks an item. A right-button (context) click or a middle-button click
// on an item, on or off, neither toggles it nor reports anything; the primary button then still
// does both.
TEST_F(FilterListItems, OnlyThePrimaryButtonTogglesAnItem)
{
    Views::SimpleFilledComponent& list =
        List(R"(w="300" h="10" item-h="20" elem-by-row="3" padding="6" items="Bass,Lead,Pad")");
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    list.SetSelectedNames({"Pad"});
    int reports = 0;
    UiTest::SignalOf<void(const std::string&, int)>(list, "AddOrRemoveNames")
        .connect([&](const std::string&, int) { ++reports; });
    UiTest::SignalOf<void()>(list, "ElementClicked").connect([&] { ++reports; });
    const auto centre = [&](std::size_t i) { return list.GetItemChild(i)->getBounds().getCentre(); };
    const struct
    {
        const char* button;
        juce::ModifierKeys::Flags flag;
    } others[] = {{"right", juce::ModifierKeys::rightButtonModifier},
                  {"middle", juce::ModifierKeys::middleButtonModifier}};
    for (const auto& other : others)
    {
        SCOPED_TRACE(other.button);
        for (const std::size_t item : {1u, 2u})
            Click(list, centre(item), juce::ModifierKeys(other.flag));
        EXPECT_FALSE(list.GetItemChild(1)->GetToggleState());
        EXPECT_TRUE(list.GetItemChild(2)->GetToggleState());
        EXPECT_EQ(list.GetSelectedNames(), Strings{"Pad"});
        EXPECT_EQ(reports, 0);
    }
    Click(list, centre(1));
    Click(list, centre(2));
    EXPECT_TRUE(list.GetItemChild(1)->GetToggleState());
    EXPECT_FALSE(list.GetItemChild(2)->GetToggleState());
    EXPECT_EQ(list.GetSelectedNames(), Strings{"Lead"});
    EXPECT_EQ(reports, 4);
}

// Through the window an item toggles, and the list reports it, as the primary button goes down:
// the release that follows changes nothing more. The next press toggles it back.
TEST_F(FilterListItems, AnItemTogglesAsThePrimaryButtonGoesDownNotAsItIsReleased)
{
    Views::SimpleFilledComponent& list =
        List(R"(w="300" h="10" item-h="20" elem-by-row="3" padding="6" items="Bass,Lead,Pad")");
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    std::vector<std::pair<std::string, int>> reports;
    UiTest::SignalOf<void(const std::string&, int)>(list, "AddOrRemoveNames")
        .connect([&](const std::string& name, int state) { reports.emplace_back(name, state); });
    const juce::Point<int> lead = list.GetItemChild(1)->getBounds().getCentre();
    const juce::ModifierKeys up;
    const juce::ModifierKeys down(juce::ModifierKeys::leftButtonModifier);
    struct Step
    {
        const char* what;
        juce::ModifierKeys mods;
        bool on;
        std::size_t reports;
    };
    for (const Step& step : {Step{"moved over", up, false, 0}, Step{"pressed", down, true, 1},
                             Step{"released", up, true, 1}, Step{"pressed again", down, false, 2},
                             Step{"released again", up, false, 2}})
    {
        SCOPED_TRACE(step.what);
        Mouse(list, lead, step.mods);
        EXPECT_EQ(list.GetItemChild(1)->GetToggleState(), step.on);
        EXPECT_EQ(list.GetSelectedNames(), step.on ? Strings{"Lead"} : Strings{});
        EXPECT_EQ(reports.size(), step.reports);
    }
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{{"Lead", 1}, {"Lead", 0}}));
}

// With "display-title-out-of-element" every item has a title child, "List title <name>", at the
// title's place: the next fill renames it after the name at its index and hides the ones past the
// names. The title takes no pointer itself: a title button's click is its item's (the list takes it
// there), a plain title's is nobody's.
TEST_F(FilterListItems, EachItemsTitleIsAChildNamedAfterItsItem)
{
    const std::string round = R"(w="240" h="10" item-h="70" elem-by-row="2" padding="0" element-resize="1")"
                              R"( element-bounds="20,4,40,40" display-title-out-of-element="1")"
                              R"( title-bounds="0,44,80,18" items="Warm,Dark")";
    for (const bool button : {true, false})
    {
        SCOPED_TRACE(button ? "title buttons" : "plain titles");
        Views::SimpleFilledComponent& list = List(round + (button ? R"( is-title-button="1")" : ""));
        const BrowserPageTest::OnDesktop desktop(*mRoot);
        const auto& titles = list.GetTitleViews();
        ASSERT_EQ(titles.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(titles[i]->getName().toStdString(), "List title " + list.GetChips()[i].mName);
            EXPECT_EQ(titles[i]->getParentComponent(), &list);
            EXPECT_TRUE(titles[i]->isVisible());
            EXPECT_EQ(titles[i]->getBounds(), list.GetChips()[i].mTitle);
        }
        list.FillItems({"Bright"});
        ASSERT_EQ(titles.size(), 2u) << "kept for the next fills";
        EXPECT_EQ(titles[0]->getName().toStdString(), "List title Bright");
        EXPECT_TRUE(titles[0]->isVisible());
        EXPECT_FALSE(titles[1]->isVisible());
        const juce::Point<int> title = list.GetChips()[0].mTitle.getCentre();
        EXPECT_EQ(list.getComponentAt(title), &list);
        Click(list, title);
        EXPECT_EQ(list.GetSelectedNames(), button ? Strings{"Bright"} : Strings{});
    }
}

// The drawables declared with the list are the pattern of its items: the list no longer draws
// them, each is fitted to one grid cell ((312 - 2 gaps of 6) / 3 = 100 wide, "item-h" high), and
// every item, those of the description's "items" and those later fills make, draws its own copy
// over its whole face.
TEST_F(FilterListItems, TheListsDrawablesAreDrawnByEveryItemInsteadOfTheList)
{
    ASSERT_TRUE(BuildWith(R"(<smartcomponent title="Panel" x="0" y="0" w="600" h="400" bg-color="FF16181C">)"
                          R"(<simplefilledcomponent title="List" x="0" y="0" w="312" h="10" item-h="30")"
                          R"( elem-by-row="3" padding="6" items="Bass,Lead" text-color="FFFFFFFF")"
                          R"( item-color="FF3A4048" item-active-color="FF2F8FC0"><graphics>)"
                          R"(<drawable title="Veil" bg-color="FFFF0000"/>)"
                          "</graphics></simplefilledcomponent></smartcomponent>"))
        << mPresetBuilder->GetLastError();
    auto& list = *dynamic_cast<Views::SimpleFilledComponent*>(Found("List"));
    EXPECT_TRUE(list.GetExtraDrawables().empty()) << "the list draws none of them itself";
    ASSERT_EQ(list.GetItemTemplates().size(), 1u);
    EXPECT_EQ(list.GetItemTemplates()[0]->GetTitle(), "Veil");
    EXPECT_EQ(list.GetItemTemplates()[0]->GetDrawingRectangle(), juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 30.0f));
    list.FillItems({"Bass", "Lead", "Pad", "Keys"});
    ASSERT_EQ(list.GetItemChildCount(), 4u);
    const juce::Image image = UiTest::RenderSnapshot(list);
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const Views::FilterListItem& item = *list.GetItemChild(i);
        ASSERT_EQ(item.GetExtraDrawables().size(), 1u);
        const auto& copy = *item.GetExtraDrawables()[0];
        EXPECT_NE(&copy, list.GetItemTemplates()[0].get()) << "a copy of its own";
        EXPECT_EQ(copy.GetTitle(), "Veil");
        EXPECT_EQ(copy.GetDrawingRectangle(), item.getLocalBounds().toFloat());
        const juce::Point<int> inside = item.getPosition() + juce::Point<int>(6, 6);
        EXPECT_EQ(image.getPixelAt(inside.x, inside.y).getARGB(), 0xFFFF0000u) << "the item draws it";
    }
    const juce::Rectangle<int> first = list.GetItemChild(0)->getBounds();
    EXPECT_NE(image.getPixelAt(first.getRight() + 3, first.getCentreY()).getARGB(), 0xFFFF0000u)
        << "between the items, where the list alone draws";
}

// A kind styles each item at the end of its update, with its name, whether it is on and whether it
// shows; the shared look does nothing there. What shows is what the filters show: an item without
// results counts as shown only while it is selected in a list that keeps such items faint.
TEST_F(FilterListItems, EveryItemUpdateEndsWithTheKindsStyleItem)
{
    struct Styled
    {
        std::string name;
        bool selected = false;
        bool visible = false;
        bool operator==(const Styled&) const = default;
    };
    class StylingList final : public Views::SimpleFilledComponent
    {
    public:
        using SimpleFilledComponent::SimpleFilledComponent;
        std::vector<Styled> mStyled;
        // Names without results under the other filters.
        std::set<std::string> mWithoutResults;

    private:
        std::vector<Chip> CollectChips() const override
        {
            std::vector<Chip> chips = SimpleFilledComponent::CollectChips();
            for (Chip& chip : chips)
                chip.mMatching = !mWithoutResults.contains(chip.mName);
            return chips;
        }
        void StyleItem(Views::FilterListItem& item, const std::string& name, bool selected, bool visible) override
        {
            EXPECT_EQ(item.GetText(), name) << "the item is up to date when it is styled";
            mStyled.push_back({name, selected, visible});
        }
    };
    Views::SimpleFilledComponent::Look look;
    look.mColumns = 2;
    StylingList list("List", look);
    list.setBounds(0, 0, 200, 100);
    list.FillItems({"Bass", "Lead", "Pad"});
    list.mStyled.clear();
    list.SetSelectedNames({"Lead"});
    const std::vector<Styled> last(list.mStyled.end() - 3, list.mStyled.end());
    EXPECT_EQ(last, (std::vector<Styled>{{"Bass", false, true}, {"Lead", true, true}, {"Pad", false, true}}));
    list.mStyled.clear();
    list.FillItems({"Bass"});
    ASSERT_FALSE(list.mStyled.empty());
    EXPECT_EQ(list.mStyled.back(), (Styled{"Bass", false, true}));
    for (const Styled& styled : list.mStyled)
        EXPECT_EQ(styled.name, "Bass") << "the hidden items are not styled";

    // A hiding list leaves the items without results out altogether; the others are told that
    // such an item shows only while it is selected and kept faint.
    using Mode = Views::SimpleFilledComponent::NotMatching;
    const struct
    {
        const char* mode;
        Mode notMatching;
        std::vector<Styled> styled;
    } modes[] = {
        {"obscure", Mode::Obscure, {{"Bass", false, true}, {"Lead", true, true}, {"Pad", false, false}}},
        {"hide", Mode::Hide, {{"Bass", false, true}}},
        {"show", Mode::Show, {{"Bass", false, true}, {"Lead", true, false}, {"Pad", false, false}}},
    };
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.mode);
        look.mColours.mNotMatching = m.notMatching;
        StylingList filtered("Filtered", look);
        filtered.mWithoutResults = {"Lead", "Pad"};
        filtered.setBounds(0, 0, 200, 100);
        filtered.FillItems({"Bass", "Lead", "Pad"});
        filtered.SetSelectedNames({"Lead"});
        // A fill updates every item shown, the selection kept.
        filtered.mStyled.clear();
        filtered.FillItems({"Bass", "Lead", "Pad"});
        EXPECT_EQ(filtered.mStyled, m.styled);
    }
}

// A fill that asks for recording has the list keep each name the user changes once, in the order
// of its first change, with its latest state; a fill that does not stops recording and keeps the
// record unless told to forget it, and "FillWithNames" (an owner's fill) forgets it. Changes made
// while not recording are never kept.
TEST_F(FilterListItems, AListFilledToRecordKeepsEachChangedNameOnceWithItsLatestState)
{
    using Recorded = std::vector<Views::SimpleFilledComponent::RecordedChange>;
    Views::SimpleFilledComponent& list =
        List(R"(w="300" h="10" item-h="20" elem-by-row="3" padding="6" items="Bass,Lead,Pad")");
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    const Strings names{"Bass", "Lead", "Pad"};
    const auto click = [&](std::size_t i) { Click(list, list.GetItemChild(i)->getBounds().getCentre()); };
    click(0);
    EXPECT_FALSE(list.IsRecording());
    EXPECT_EQ(list.GetRecordedChanges(), Recorded{});

    list.FillItems(names, {.mRecord = true, .mClearRecorded = true});
    EXPECT_TRUE(list.IsRecording());
    click(1);
    click(2);
    click(1);
    click(0);
    EXPECT_EQ(list.GetRecordedChanges(), (Recorded{{"Lead", 0}, {"Pad", 1}, {"Bass", 0}}));
    list.FillItems(names, {.mRecord = true, .mClearRecorded = false});
    click(1);
    EXPECT_EQ(list.GetRecordedChanges(), (Recorded{{"Lead", 1}, {"Pad", 1}, {"Bass", 0}}));

    list.FillItems(names);
    EXPECT_FALSE(list.IsRecording());
    click(2);
    EXPECT_EQ(list.GetRecordedChanges(), (Recorded{{"Lead", 1}, {"Pad", 1}, {"Bass", 0}}))
        << "kept, and nothing more recorded";
    UiTest::SlotOf<void(const std::string&)>(list, "FillWithNames")("Bass,Pad");
    EXPECT_EQ(list.GetRecordedChanges(), Recorded{});
}

// Every item takes the list's border offset, the items a later fill makes included, the round
// ones ("element-resize") as they are placed again too.
TEST_F(FilterListItems, EveryItemTakesTheListsBorderOffset)
{
    for (const char* shape : {"", R"( element-resize="1" element-bounds="4,2,16,16")"})
    {
        SCOPED_TRACE(*shape == 0 ? "plain items" : "round items");
        Views::SimpleFilledComponent& list =
            List(std::string(R"(w="300" h="10" item-h="20" elem-by-row="3" border-offset="3" items="Bass")") + shape);
        ASSERT_FLOAT_EQ(list.GetScaledBorderOffset(), 3.0f);
        list.FillItems({"Bass", "Lead", "Pad", "Keys"});
        ASSERT_EQ(list.GetItemChildCount(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(list.GetItemChild(i)->GetScaledBorderOffset(), 3.0f) << i;
    }
}

// The placeholder " + " and an empty name are no names of the list: a recording list never keeps
// a change of either, clicked through the window or asked for by name, while the names around
// them are recorded.
TEST_F(FilterListItems, ARecordingListNeverRecordsThePlaceholderOrAnEmptyName)
{
    using Recorded = std::vector<Views::SimpleFilledComponent::RecordedChange>;
    Views::SimpleFilledComponent& list = List(R"(w="300" h="10" item-h="20" elem-by-row="3" padding="6")");
    const BrowserPageTest::OnDesktop desktop(*mRoot);
    list.FillItems({"Bass", " + ", "", "Pad"}, {.mRecord = true, .mClearRecorded = true});
    ASSERT_EQ(list.GetChips().size(), 3u) << "the empty name shows no item";
    const auto click = [&](std::size_t i) { Click(list, list.GetItemChild(i)->getBounds().getCentre()); };
    click(1);
    list.ClickItem("", false);
    list.ClickItem(" + ", false);
    click(0);
    click(2);
    EXPECT_EQ(list.GetRecordedChanges(), (Recorded{{"Bass", 1}, {"Pad", 1}}));
}

// An item writes its name inside it ("text-display" on), a round one ("element-resize") does not:
// its name is its title's. The items a later fill makes and those it reuses follow the same rule,
// and what is drawn follows the items: no glyph inside a round element.
TEST_F(FilterListItems, OnlyItemsThatAreNotRoundWriteTheirNameInside)
{
    for (const bool round : {false, true})
    {
        SCOPED_TRACE(round ? "round items" : "plain items");
        Views::SimpleFilledComponent& list =
            List(std::string(R"(w="300" h="10" item-h="40" elem-by-row="3" padding="0" items="MMMM")")
                 + (round ? R"( element-resize="1" element-bounds="10,2,80,36")" : ""));
        list.FillItems({"MMMM", "WWWW"});
        ASSERT_EQ(list.GetItemChildCount(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(list.GetItemChild(i)->GetTextDisplay(), !round) << i;
        const juce::Image shot = UiTest::RenderSnapshot(list);
        const juce::Rectangle<int> item = list.GetItemChild(0)->getBounds().reduced(4);
        int white = 0;
        for (int y = item.getY(); y < item.getBottom(); ++y)
            for (int x = item.getX(); x < item.getRight(); ++x)
                white += UiTest::PixelIs(shot, x, y, juce::Colour(0xFFFFFFFF), 8) ? 1 : 0;
        EXPECT_EQ(white > 0, !round) << white << " pixels of the name's colour";
    }
}

// With titles outside the items, an item keeps of the children it owns only the title and the
// nested list of the name it shows: what was made for another name (the item is reused for
// whatever name comes at its index) goes at the next update. Its own text field stays, and
// without outside titles nothing is deleted.
TEST_F(FilterListItems, AnItemWithAnOutsideTitleDeletesTheChildrenOfNamesItNoLongerShows)
{
    const std::string titled = R"(w="240" h="10" item-h="40" elem-by-row="2" padding="0")"
                               R"( display-title-out-of-element="1" title-bounds="0,20,80,18" items="Warm,Dark")";
    for (const bool titles : {true, false})
    {
        SCOPED_TRACE(titles ? "titles outside" : "no titles outside");
        Views::SimpleFilledComponent& list =
            List(titles ? titled : R"(w="240" h="10" item-h="40" elem-by-row="2" items="Warm,Dark")");
        Views::FilterListItem& item = *list.GetItemChild(0);
        const std::size_t own = item.getNumChildComponents();
        const auto adopt = [&](const std::string& name) {
            auto child = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>(name);
            juce::Component::SafePointer<juce::Component> watched(child.get());
            item.addChildComponent(*child);
            item.AddChild(std::move(child));
            return watched;
        };
        const auto title = adopt("List title Warm");
        const auto nested = adopt("List subtypes filter zoomable Warm");
        const auto stray = adopt("List image Warm");
        list.FillItems({"Warm", "Dark"});
        EXPECT_NE(title, nullptr);
        EXPECT_NE(nested, nullptr);
        EXPECT_EQ(stray == nullptr, titles);
        list.FillItems({"Bright", "Dark"});
        EXPECT_EQ(title == nullptr, titles) << "the title of the name shown before";
        EXPECT_EQ(nested == nullptr, titles);
        EXPECT_EQ(item.getNumChildComponents(), titles ? own : own + 3) << "its own parts stay";
    }
}

// A filter's list inside a child an item deletes (made for a name the item no longer shows)
// leaves its filter as it goes: the filter no longer holds it, and its next fill reaches only the
// views that are there.
TEST_F(FilterListItems, ABoundListInsideAChildTheItemDeletesLeavesItsFilter)
{
    Views::SimpleFilledComponent& list = List(R"(w="240" h="10" item-h="40" elem-by-row="2" padding="0")"
                                              R"( display-title-out-of-element="1" title-bounds="0,20,80,18")"
                                              R"( items="Warm,Dark")");
    Views::FilterListItem& item = *list.GetItemChild(0);
    auto holder = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>("List image Warm");
    auto nested = std::make_unique<Views::SmartFilledComponent>("Nested", &mPresets, "banks",
                                                                Views::SimpleFilledComponent::Look{});
    const juce::Component::SafePointer<juce::Component> watched(nested.get());
    Norvane::JuceNorvaneLib::IFilterView* view = &nested->GetFilterView();
    auto& banks = mBrowser->GetBanksFilter();
    banks.AddView(view);
    ASSERT_TRUE(banks.HasView(view));
    holder->addChildComponent(*nested);
    holder->AddChild(std::move(nested));
    item.addChildComponent(*holder);
    item.AddChild(std::move(holder));

    list.FillItems({"Bright", "Dark"});
    EXPECT_EQ(watched, nullptr) << "the child of the name shown before is deleted";
    EXPECT_FALSE(banks.HasView(view));
    EXPECT_TRUE(std::none_of(banks.GetViews().begin(), banks.GetViews().end(),
                             [view](const Norvane::JuceNorvaneLib::IFilterView* v) { return v == view; }));
    banks.PushItemsToViews();
}

// Each item's own text sits as the list's names do: the list's "text-justify", centred when the
// list gives none, so that the text an item's editor opens on is where the name was drawn.
TEST_F(FilterListItems, EachItemsTextTakesTheListsJustification)
{
    const struct
    {
        const char* justify;
        int flags;
    } cases[] = {
        {"", juce::Justification::centred},
        {R"( text-justify="l")", juce::Justification::centredLeft},
        {R"( text-justify="r")", juce::Justification::centredRight},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.justify);
        Views::SimpleFilledComponent& list =
            List(std::string(R"(w="300" h="10" item-h="20" elem-by-row="3" items="Bass")") + c.justify);
        list.FillItems({"Bass", "Lead", "Pad", "Keys"});
        ASSERT_EQ(list.GetItemChildCount(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(list.GetItemChild(i)->GetTextPart().GetJustification(), c.flags) << i;
    }
}

} // namespace
