// The filter lists' look: each item state drawn in its own colours and pictures, the items
// without results shown, obscured or hidden, shortened names, per-name pictures, and the colours
// a list hands to other widgets through the description's wiring.
#include "ui/BrowserPageFixture.h"
#include "ui/SmartComponentTestSupport.h"
#include "ResultListTestSupport.h"

#include "PresetBrowser/Views/EditableSmartFilledComponent.h"
#include "PresetBrowser/Views/SimpleFilledComponent.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using Chip = Views::SimpleFilledComponent::Chip;

constexpr juce::uint32 kOff = 0xFF303030;
constexpr juce::uint32 kOn = 0xFF2060D0;
constexpr juce::uint32 kHover = 0xFF707070;
constexpr juce::uint32 kHoverOn = 0xFF40A0F0;
constexpr juce::uint32 kText = 0xFFFFFFFF;
constexpr juce::uint32 kTextOn = 0xFFFFD000;
constexpr juce::uint32 kTextHover = 0xFF00FF00;
constexpr juce::uint32 kBorderOn = 0xFFFF0000;
constexpr juce::uint32 kDisabledBackground = 0xFF500050;
constexpr juce::uint32 kDisabledText = 0xFF808000;

// Square items that take a 4-pixel border, so that pixels at the edges and inside are exact.
const std::string kItemStates =
    R"( item-rounded-corners-size="0" item-border-thickness="4" text-color="FFFFFFFF")"
    R"( item-bg-color="FF303030" item-active-color="FF2060D0" item-hover-color="FF707070")"
    R"( hover-active-color="FF40A0F0" text-color-active="FFFFD000" text-color-hover="FF00FF00")"
    R"( border-color-active="FFFF0000" item-bg-disable-color="FF500050" item-disable-color="FF808000")";
// The same with the list's own look bordered, which switches the items' borders on.
const std::string kStateLook = kItemStates + R"( border="1" border-thickness="1")";

class FilterListLook : public BrowserPageTest::Fixture
{
protected:
    Views::SimpleFilledComponent& List(const std::string& name) const
    {
        auto* found = dynamic_cast<Views::SimpleFilledComponent*>(Found(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static std::optional<Chip> ChipOf(const Views::SimpleFilledComponent& list, const std::string& name)
    {
        for (const Chip& chip : list.GetChips())
            if (chip.mName == name)
                return chip;
        return std::nullopt;
    }
    static void MoveOver(Views::SimpleFilledComponent& list, const std::string& name)
    {
        const juce::Point<int> at = ChipOf(list, name)->mBounds.getCentre();
        list.mouseMove(UiTest::MouseAtTime(list, at.x, at.y, 0, {}));
    }
    static void ClickOn(Views::SimpleFilledComponent& list, const std::string& name, juce::ModifierKeys mods = {})
    {
        const juce::Point<int> at = ChipOf(list, name)->mBounds.getCentre();
        const juce::ModifierKeys pressed = mods.withFlags(juce::ModifierKeys::leftButtonModifier);
        list.mouseDown(UiTest::MouseAtTime(list, at.x, at.y, 0, pressed));
        list.mouseUp(UiTest::MouseAtTime(list, at.x, at.y, 0, pressed));
    }
    // Whether some pixel of the area is the colour (the glyphs' solid middles are).
    static bool Holds(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (UiTest::PixelIs(image, x, y, colour, 8))
                    return true;
        return false;
    }
    std::string WritePicture(const std::string& file, juce::uint32 colour) const
    {
        const juce::File out(juce::String(mPictures + "/" + file));
        out.getParentDirectory().createDirectory();
        juce::Image image(juce::Image::ARGB, 16, 16, true);
        image.clear(image.getBounds(), juce::Colour(colour));
        out.deleteFile();
        juce::FileOutputStream stream(out);
        EXPECT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
        return out.getFullPathName().toStdString();
    }
    bool BuildWithActions(const std::string& components, const std::string& actions)
    {
        const std::string path = mFolder.Write("Test_gui.xml", Description(components, actions));
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
        mPresetBuilder = std::make_unique<UIBuilderTest::PresetBuilder>(mPresets, mStore, mRoot.get());
        return mPresetBuilder->BuildUI(path, "", "", false, nullptr);
    }

    std::string mPictures = mPresetFolder.MakeFolder("pictures");
};

// Each state of an item in its own colours: background inside the border, the border at the
// edge, the name's colour among its glyphs.
TEST_F(FilterListLook, EachItemStateIsDrawnInItsOwnColours)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Moods" x="0" y="0" w="400" h="40" items="MMMM,WWWW")"
                          R"( item-h="28" padding="6")" + kStateLook + "/>"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Moods");
    struct Case
    {
        const char* state;
        bool on;
        bool hovered;
        bool disabled;
        juce::uint32 background;
        std::optional<juce::Colour> border;
        juce::uint32 text;
    };
    // Under the pointer an item that is off is framed by the active border at "highlight-alpha".
    const juce::Colour hoverBorder = juce::Colour(kHover).overlaidWith(juce::Colour(kBorderOn).withAlpha(0.6f));
    for (const Case& c : {Case{"off", false, false, false, kOff, std::nullopt, kText},
                          Case{"off under the pointer", false, true, false, kHover, hoverBorder, kTextHover},
                          Case{"on", true, false, false, kOn, juce::Colour(kBorderOn), kTextOn},
                          Case{"on under the pointer", true, true, false, kHoverOn, juce::Colour(kBorderOn), kTextOn},
                          Case{"disabled", false, false, true, kDisabledBackground, std::nullopt, kDisabledText},
                          Case{"disabled under the pointer", false, true, true, kDisabledBackground, std::nullopt,
                               kDisabledText}})
    {
        list.setEnabled(!c.disabled);
        list.SetSelectedNames(c.on ? Strings{"MMMM"} : Strings{});
        list.mouseExit(UiTest::MouseAtTime(list, 399, 39, 0, {}));
        if (c.hovered)
            MoveOver(list, "MMMM");
        EXPECT_EQ(list.GetHoveredChip() != nullptr, c.hovered) << c.state;
        const juce::Rectangle<int> item = ChipOf(list, "MMMM")->mBounds;
        const juce::Image shot = UiTest::RenderSnapshot(list);
        EXPECT_TRUE(UiTest::PixelIs(shot, item.getX() + 6, item.getY() + 6, juce::Colour(c.background), 2)) << c.state;
        EXPECT_TRUE(UiTest::PixelIs(shot, item.getX() + 1, item.getCentreY(),
                                    c.border.value_or(juce::Colour(c.background)), 3))
            << c.state;
        EXPECT_TRUE(Holds(shot, item.reduced(6), juce::Colour(c.text))) << c.state;
        // The other item stays plain whatever happens to the first.
        const juce::Rectangle<int> other = ChipOf(list, "WWWW")->mBounds;
        EXPECT_TRUE(UiTest::PixelIs(shot, other.getX() + 6, other.getY() + 6,
                                    juce::Colour(c.disabled ? kDisabledBackground : kOff), 2))
            << c.state;
    }
}

// The items' borders are on while the list's own look draws a border ("border" on and a
// "border-thickness" above 0), whatever "item-border-thickness" says; they are drawn that thick
// along the sides of the list's "border-style" only.
TEST_F(FilterListLook, ItemsAreBorderedWhileTheListsLookIsAlongItsBorderedSides)
{
    const struct
    {
        const char* border;
        bool left;
        bool top;
        bool bottom;
    } cases[] = {
        {"", false, false, false},
        {R"( border="1" border-thickness="0")", false, false, false},
        {R"( border="0" border-thickness="1")", false, false, false},
        {R"( border="1" border-thickness="1")", true, true, true},
        {R"( border="1" border-thickness="1" border-style="t")", false, true, false},
        {R"( border="1" border-thickness="1" border-style="lb")", true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(*c.border == 0 ? "no border" : c.border);
        ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Moods" x="0" y="0" w="400" h="40" items="MMMM,WWWW")"
                              R"( item-h="28" padding="6")" + kItemStates + c.border + "/>"))
            << mPresetBuilder->GetLastError();
        auto& list = List("Moods");
        list.SetSelectedNames({"MMMM"});
        const juce::Rectangle<int> item = ChipOf(list, "MMMM")->mBounds;
        const juce::Image shot = UiTest::RenderSnapshot(list);
        EXPECT_TRUE(UiTest::PixelIs(shot, item.getX() + 1, item.getCentreY(),
                                    juce::Colour(c.left ? kBorderOn : kOn), 3));
        EXPECT_TRUE(UiTest::PixelIs(shot, item.getX() + 10, item.getY() + 1,
                                    juce::Colour(c.top ? kBorderOn : kOn), 3));
        EXPECT_TRUE(UiTest::PixelIs(shot, item.getX() + 10, item.getBottom() - 2,
                                    juce::Colour(c.bottom ? kBorderOn : kOn), 3));
    }
}

// The names of a list that gives no "text-color" are in the colour the widgets around it give,
// as a button's text is; a list's own colour wins.
TEST_F(FilterListLook, AListWithoutATextColourWritesInTheOneItInherits)
{
    const std::string lists = R"(<simplefilledcomponent title="Inherits" x="0" y="0" w="400" h="40" items="MMMM")"
                              R"( item-h="28" item-bg-color="FF303030"/>)"
                              R"(<simplefilledcomponent title="Own" x="0" y="50" w="400" h="40" items="MMMM")"
                              R"( item-h="28" item-bg-color="FF303030" text-color="FFFFD000"/>)";
    ASSERT_TRUE(BuildWith(R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="100" text-color="FF00FFFF">)"
                          + lists + "</smartcomponent>"))
        << mPresetBuilder->GetLastError();
    for (const auto& [name, colour] : {std::pair<const char*, juce::uint32>{"Inherits", 0xFF00FFFF},
                                       std::pair<const char*, juce::uint32>{"Own", 0xFFFFD000}})
    {
        SCOPED_TRACE(name);
        auto& list = List(name);
        EXPECT_EQ(list.GetLook().mText, juce::Colour(colour));
        const juce::Image shot = UiTest::RenderSnapshot(list);
        EXPECT_TRUE(Holds(shot, ChipOf(list, "MMMM")->mBounds.reduced(2), juce::Colour(colour)));
    }
}

// The name of an item that takes no click is written in "item-disable-color"; without it in the
// list's own disabled text colour ("text-disable-color"); with neither, the name is dimmed.
TEST_F(FilterListLook, ADisabledNameTakesTheItemsDisabledColourElseTheListsDisabledTextColour)
{
    constexpr juce::uint32 kListDisabledText = 0xFF00FFFF;
    const struct
    {
        const char* attributes;
        std::optional<juce::uint32> text;
    } cases[] = {
        {R"( item-disable-color="FF808000" text-disable-color="FF00FFFF")", kDisabledText},
        {R"( text-disable-color="FF00FFFF")", kListDisabledText},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(*c.attributes == 0 ? "neither" : c.attributes);
        ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Off" x="0" y="0" w="400" h="40" items="MMMM")"
                              R"( item-h="28" text-color="FFFFFFFF" item-bg-color="FF303030")"
                              R"( item-bg-disable-color="FF500050")" + std::string(c.attributes) + "/>"))
            << mPresetBuilder->GetLastError();
        auto& list = List("Off");
        list.setEnabled(false);
        const juce::Rectangle<int> item = ChipOf(list, "MMMM")->mBounds.reduced(2);
        const juce::Image shot = UiTest::RenderSnapshot(list);
        EXPECT_EQ(Holds(shot, item, juce::Colour(kDisabledText)), c.text == kDisabledText);
        EXPECT_EQ(Holds(shot, item, juce::Colour(kListDisabledText)), c.text == kListDisabledText);
        EXPECT_FALSE(Holds(shot, item, juce::Colour(kText))) << "never the plain name";
    }
}

// A title outside its item reads as the item's name does: in the disabled text colour while the
// item takes no click, never the plain colour merely faded.
TEST_F(FilterListLook, TheTitleOfADisabledItemIsWrittenInTheItemsDisabledTextColour)
{
    for (const bool button : {false, true})
    {
        SCOPED_TRACE(button ? "title buttons" : "plain titles");
        ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Titled" x="0" y="0" w="400" h="80" items="MMMM,WWWW")"
                              R"( item-h="60" elem-by-row="2" padding="0" display-title-out-of-element="1")"
                              R"( title-bounds="8,36,120,18")" + kItemStates
                              + (button ? R"( is-title-button="1")" : "") + "/>"))
            << mPresetBuilder->GetLastError();
        auto& list = List("Titled");
        const juce::Rectangle<int> title = ChipOf(list, "MMMM")->mTitle;
        ASSERT_FALSE(title.isEmpty());
        const juce::Image enabled = UiTest::RenderSnapshot(list);
        EXPECT_TRUE(Holds(enabled, title, juce::Colour(kText)));
        list.setEnabled(false);
        const juce::Image disabled = UiTest::RenderSnapshot(list);
        EXPECT_TRUE(Holds(disabled, title, juce::Colour(kDisabledText)));
        EXPECT_FALSE(Holds(disabled, title, juce::Colour(kText)));
    }
}

TEST_F(FilterListLook, WithoutAHoverColourNothingChangesUnderThePointerAndBordersAreMadeFromTheActiveText)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Plain" x="0" y="0" w="400" h="40" items="MMMM,WWWW")"
                          R"( item-h="28" item-rounded-corners-size="0" item-border-thickness="4")"
                          R"( border="1" border-thickness="1")"
                          R"( item-bg-color="FF303030" item-active-color="FF2060D0" text-color-active="FFFFD000")"
                          R"( highlight-alpha="0.5"/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Plain");
    MoveOver(list, "WWWW");
    EXPECT_EQ(list.GetHoveredChip(), nullptr);
    list.SetSelectedNames({"MMMM"});
    const juce::Image shot = UiTest::RenderSnapshot(list);
    const juce::Rectangle<int> on = ChipOf(list, "MMMM")->mBounds;
    EXPECT_TRUE(UiTest::PixelIs(shot, on.getX() + 1, on.getCentreY(), juce::Colour(kTextOn), 2));
    const juce::Rectangle<int> off = ChipOf(list, "WWWW")->mBounds;
    EXPECT_TRUE(UiTest::PixelIs(shot, off.getX() + 1, off.getCentreY(), juce::Colour(kOff), 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, off.getX() + 6, off.getY() + 6, juce::Colour(kOff), 2));
}

// A list that leaves the look out: square items with no gap added between them, and no
// background of their own, on or off, unless the description gives one.
TEST_F(FilterListLook, SettingsLeftOutGiveSquareItemsWithoutGapOrBackground)
{
    const std::string names = R"( w="400" h="40" items="MMMM,WWWW" item-h="28")";
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Bare" x="0" y="0")" + names + "/>"
                          + R"(<simplefilledcomponent title="Padded" x="0" y="50" padding="6")" + names + "/>"
                          + R"(<simplefilledcomponent title="Filled" x="0" y="100" item-bg-color="FF303030")"
                          + names + "/>"))
        << mPresetBuilder->GetLastError();
    const auto gap = [&](const std::string& list) {
        return ChipOf(List(list), "WWWW")->mBounds.getX() - ChipOf(List(list), "MMMM")->mBounds.getRight();
    };
    // The flow places items at fractional positions: a pixel of rounding, never the padding.
    EXPECT_LE(gap("Bare"), 1);
    EXPECT_GE(gap("Padded"), 6);
    auto& bare = List("Bare");
    bare.SetSelectedNames({"MMMM"});
    const juce::Image shot = UiTest::RenderSnapshot(bare);
    // What the list stands on shows through its items.
    const juce::Colour ground = shot.getPixelAt(shot.getWidth() - 1, shot.getHeight() - 1);
    for (const char* name : {"MMMM", "WWWW"})
    {
        const juce::Rectangle<int> item = ChipOf(bare, name)->mBounds;
        EXPECT_TRUE(UiTest::PixelIs(shot, item.getX() + 2, item.getY() + 2, ground)) << name;
    }
    auto& filled = List("Filled");
    const juce::Rectangle<int> item = ChipOf(filled, "MMMM")->mBounds;
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(filled), item.getX(), item.getY(), juce::Colour(kOff), 2));
}

// The list's own colours are written as any widget's: named colours as well as hexadecimal.
TEST_F(FilterListLook, TheListsColoursTakeNamedColoursAsEveryWidgetDoes)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Named" x="0" y="0" w="400" h="40" items="A,B,C")"
                          R"( item-h="20" elem-by-row="1" separator="1" text-color="yellow" item-color="blue")"
                          R"( item-active-color="red" separator-color="lime"/>)"))
        << mPresetBuilder->GetLastError();
    const Views::SimpleFilledComponent::Look& look = List("Named").GetLook();
    EXPECT_EQ(look.mText, juce::Colours::yellow);
    EXPECT_EQ(look.mChip, juce::Colours::blue);
    EXPECT_EQ(look.mActiveChip, juce::Colours::red);
    EXPECT_EQ(look.mLayout.mSeparatorColour, juce::Colours::lime);
}

// "item-bg-img-...": the picture of the state covers the item; a hover picture left out is the
// plain one, and the disabled picture has a state of its own.
TEST_F(FilterListLook, EachStateDrawsItsBackgroundPicture)
{
    constexpr juce::uint32 kRed = 0xFFE02020, kBlue = 0xFF2040E0, kGreen = 0xFF20C040, kGrey = 0xFF606060;
    const std::string off = WritePicture("off.png", kRed);
    const std::string on = WritePicture("on.png", kBlue);
    const std::string offHover = WritePicture("off-hover.png", kGreen);
    const std::string disabled = WritePicture("disabled.png", kGrey);
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Pictures" x="0" y="0" w="400" h="40" items="A,B")"
                          R"( item-h="28" item-rounded-corners-size="0" item-bg-img-off=")"
                          + off + R"(" item-bg-img-on=")" + on + R"(" item-bg-img-off-hover=")" + offHover
                          + R"(" item-bg-img-disable=")" + disabled + R"("/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Pictures");
    struct Case
    {
        const char* state;
        bool on;
        bool hovered;
        bool disabled;
        juce::uint32 colour;
    };
    for (const Case& c :
         {Case{"off", false, false, false, kRed}, Case{"off under the pointer", false, true, false, kGreen},
          Case{"on", true, false, false, kBlue}, Case{"on under the pointer", true, true, false, kBlue},
          Case{"disabled", false, false, true, kGrey}})
    {
        list.setEnabled(!c.disabled);
        list.SetSelectedNames(c.on ? Strings{"A"} : Strings{});
        list.mouseExit(UiTest::MouseAtTime(list, 399, 39, 0, {}));
        if (c.hovered)
            MoveOver(list, "A");
        const juce::Rectangle<int> item = ChipOf(list, "A")->mBounds;
        EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(list), item.getX() + 2, item.getY() + 2,
                                    juce::Colour(c.colour), 2))
            << c.state;
    }
}

// An item with a picture of its own stands on the same state ground as a plain one.
TEST_F(FilterListLook, APictureItemStandsOnItsStatesGround)
{
    WritePicture("Pads.png", 0xFFE08020);
    ASSERT_TRUE(BuildWith(R"(<smartfilledwithimage title="Pictured" x="0" y="0" w="400" h="80" items="Pads,Keys")"
                          R"( item-h="60" padding="8" image-horizontal-padding="8" image-top-padding="8")"
                          R"( image-path=")"
                          + mPictures + R"(/")" + kStateLook + "/>"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Pictured");
    struct Case
    {
        const char* state;
        bool on;
        bool hovered;
        juce::uint32 ground;
    };
    for (const Case& c : {Case{"off", false, false, kOff}, Case{"off under the pointer", false, true, kHover},
                          Case{"on", true, false, kOn}, Case{"on under the pointer", true, true, kHoverOn}})
    {
        list.SetSelectedNames(c.on ? Strings{"Pads"} : Strings{});
        list.mouseExit(UiTest::MouseAtTime(list, 399, 79, 0, {}));
        if (c.hovered)
            MoveOver(list, "Pads");
        const juce::Rectangle<int> item = ChipOf(list, "Pads")->mBounds;
        const juce::Image shot = UiTest::RenderSnapshot(list);
        EXPECT_TRUE(UiTest::PixelIs(shot, item.getX() + 6, item.getY() + 6, juce::Colour(c.ground), 2)) << c.state;
        EXPECT_TRUE(UiTest::PixelIs(shot, item.getX() + 12, item.getY() + 12, juce::Colour(0xFFE08020), 2))
            << c.state;
    }
}

// "not-matching" over the types panel of a real browser: the bank Pads leaves Bass and Lead
// without results.
TEST_F(FilterListLook, ItemsWithoutResultsAreShownObscuredOrHidden)
{
    struct Case
    {
        const char* mode;
        bool listed;
        bool clickable;
        bool dimmed;
    };
    for (const Case& c : {Case{"show", true, true, false}, Case{"obscure", true, false, true},
                          Case{"", true, false, true}, Case{"sideways", true, false, true},
                          Case{"hide", false, false, false}})
    {
        mBrowser->GetBanksFilter().SetSelectedItems({}, true);
        mBrowser->GetTypesFilter().SetSelectedItems({}, true);
        Views::PresetBrowser& page = BuildPage(
            BrowserPageTest::ResultListElement()
            + R"(<smartfilledcomponent title="Types" x="0" y="0" w="580" h="30" filter="types" item-h="24")"
              R"( item-rounded-corners-size="0" item-bg-color="FF303030" text-color="FFFFFFFF")"
            + (std::string(c.mode).empty() ? "" : std::string(R"( not-matching=")") + c.mode + "\"") + "/>");
        auto& types = List("Types");
        mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, true);
        page.ShowResults();
        const std::optional<Chip> bass = ChipOf(types, "Bass");
        ASSERT_EQ(bass.has_value(), c.listed) << c.mode;
        ASSERT_TRUE(ChipOf(types, "Pad").has_value()) << c.mode;
        if (!c.listed)
        {
            // Nothing takes the place of the hidden items but the next ones.
            EXPECT_EQ(ChipOf(types, "Pad")->mBounds.getX(), 0) << c.mode;
            continue;
        }
        const juce::Image shot = UiTest::RenderSnapshot(types);
        EXPECT_EQ(UiTest::PixelIs(shot, bass->mBounds.getX() + 2, bass->mBounds.getY() + 2, juce::Colour(kOff), 2),
                  !c.dimmed)
            << c.mode;
        ClickOn(types, "Bass");
        EXPECT_EQ(mBrowser->GetTypesFilter().GetSelection().count("Bass") != 0, c.clickable) << c.mode;
    }
}

// Titles outside the items over the types panel of a real browser (the bank Pads leaves Bass
// without results): the title of a selected item writes in the active text colour, on its item's
// active background when it is a button, and an item that cannot be chosen shows no title.
TEST_F(FilterListLook, ASelectedTitleWritesInTheActiveTextAndAnUnusableItemHasNoTitle)
{
    for (const bool button : {false, true})
    {
        SCOPED_TRACE(button ? "title buttons" : "plain titles");
        mBrowser->GetBanksFilter().SetSelectedItems({}, true);
        mBrowser->GetTypesFilter().SetSelectedItems({}, true);
        Views::PresetBrowser& page = BuildPage(
            BrowserPageTest::ResultListElement()
            + R"(<smartfilledcomponent title="Types" x="0" y="0" w="580" h="80" filter="types" item-h="30")"
              R"( elem-by-row="4" display-title-out-of-element="1" title-bounds="0,31,120,14" bottom-padding="1")"
              R"( item-rounded-corners-size="0" text-color="FFFFFFFF")"
              R"( item-bg-color="FF303030" item-active-color="FF2060D0" text-color-active="FFFFD000")"
            + std::string(button ? R"( is-title-button="1")" : "") + "/>");
        auto& types = List("Types");
        mBrowser->GetTypesFilter().SetSelectedItems({"Pad"}, true);
        mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, true);
        page.ShowResults();
        const auto& chips = types.GetChips();
        const auto& titles = types.GetTitleViews();
        ASSERT_GE(titles.size(), chips.size());
        for (std::size_t i = 0; i < chips.size(); ++i)
            EXPECT_EQ(titles[i]->isVisible(), chips[i].mMatching || chips[i].mSelected) << chips[i].mName;
        ASSERT_TRUE(ChipOf(types, "Bass").has_value());
        EXPECT_FALSE(ChipOf(types, "Bass")->mMatching);
        const std::optional<Chip> pad = ChipOf(types, "Pad");
        ASSERT_TRUE(pad.has_value());
        ASSERT_TRUE(pad->mSelected);
        const juce::Image shot = UiTest::RenderSnapshot(types);
        EXPECT_TRUE(Holds(shot, pad->mTitle, juce::Colour(kTextOn)));
        if (button)
            EXPECT_TRUE(UiTest::PixelIs(shot, pad->mTitle.getX() + 1, pad->mTitle.getY() + 1, juce::Colour(kOn), 2));
        else
            EXPECT_FALSE(Holds(shot, pad->mTitle, juce::Colour(kOn))) << "the active background is no text colour";
        // Not even a faint title where Bass's would be.
        const juce::Rectangle<int> bassTitle = ChipOf(types, "Bass")->mTitle.getIntersection(shot.getBounds());
        ASSERT_FALSE(bassTitle.isEmpty());
        int drawn = 0;
        for (int y = bassTitle.getY(); y < bassTitle.getBottom(); ++y)
            for (int x = bassTitle.getX(); x < bassTitle.getRight(); ++x)
                drawn += shot.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
        EXPECT_EQ(drawn, 0);
    }
}

// A title button is a button of its own: under the pointer its border is the active border at
// 0x99, whatever "highlight-alpha" and "border-hover-color" give the items; the item keeps its
// own rule, and each shows the pointer only while it is over that one. Its border is as thick as
// the list's own (1 pixel), not as the items' (4): the title sits clear of the list's edge. Items
// that draw no border (thickness 0) leave the title button its own.
TEST_F(FilterListLook, ATitleButtonUnderThePointerTakesTheActiveBorderAtItsOwnAlpha)
{
    std::string look = kStateLook;
    const std::string bordered = R"(item-border-thickness="4")";
    look.replace(look.find(bordered), bordered.size(), R"(item-border-thickness="0")");
    const auto titled = [](const std::string& title, int y, const std::string& states) {
        return R"(<simplefilledcomponent title=")" + title + R"(" x="0" y=")" + std::to_string(y)
               + R"(" w="400" h="80" items="Warm,Dark" item-h="60" elem-by-row="2" padding="0")"
                 R"( display-title-out-of-element="1" title-bounds="8,36,120,18" is-title-button="1")"
                 R"( highlight-alpha="0.2" border-hover-color="FF00FF00")"
               + states + "/>";
    };
    ASSERT_TRUE(BuildWith(titled("Titled", 0, kStateLook) + titled("Borderless", 100, look)))
        << mPresetBuilder->GetLastError();
    const juce::Colour titleHover = juce::Colour(kHover).overlaidWith(juce::Colour(kBorderOn).withAlpha(
        static_cast<juce::uint8>(0x99)));
    const juce::Colour itemHover = juce::Colour(kHover).overlaidWith(juce::Colour(0xFF00FF00));
    const struct
    {
        const char* list;
        const char* over;
        bool overTitle;
        juce::Colour itemEdge;
        juce::Colour titleEdge;
        juce::Colour titleInside;
    } cases[] = {
        {"Titled", "the title", true, itemHover, titleHover, juce::Colour(kHover)},
        {"Titled", "the item", false, itemHover, juce::Colour(kOff), juce::Colour(kOff)},
        {"Borderless", "the title", true, juce::Colour(kHover), titleHover, juce::Colour(kHover)},
        {"Borderless", "the item", false, juce::Colour(kHover), juce::Colour(kOff), juce::Colour(kOff)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.list) + ", over " + c.over);
        auto& list = List(c.list);
        const Chip warm = *ChipOf(list, "Warm");
        ASSERT_FALSE(warm.mTitle.isEmpty());
        const juce::Point<int> at = c.overTitle ? warm.mTitle.getCentre() : warm.mBounds.getCentre();
        list.mouseMove(UiTest::MouseAtTime(list, at.x, at.y, 0, {}));
        const juce::Image shot = UiTest::RenderSnapshot(list);
        EXPECT_TRUE(UiTest::PixelIs(shot, warm.mTitle.getX(), warm.mTitle.getCentreY(), c.titleEdge, 3));
        EXPECT_TRUE(UiTest::PixelIs(shot, warm.mTitle.getX() + 2, warm.mTitle.getCentreY(), c.titleInside, 3));
        EXPECT_TRUE(UiTest::PixelIs(shot, warm.mBounds.getX() + 1, warm.mBounds.getCentreY(), c.itemEdge, 3));
    }
}

// A list that hides the types without results still holds them: with the bank Pads only Pad
// shows of Bass, Lead and Pad, yet the list is not empty and its paging and "see all" stay
// offered, the three not fitting in a row of two.
TEST_F(FilterListLook, HiddenItemsStillCountForEmptinessAndForSeeingAll)
{
    mBrowser->GetBanksFilter().SetSelectedItems({}, true);
    mBrowser->GetTypesFilter().SetSelectedItems({}, true);
    Views::PresetBrowser& page = BuildPage(
        BrowserPageTest::ResultListElement()
        + R"(<smartfilledcomponent title="Types" x="0" y="0" w="580" h="30" filter="types" item-h="24")"
          R"( elem-by-row="2" not-matching="hide"/>)");
    auto& types = List("Types");
    types.SetEmptyThreshold(1);
    std::vector<int> empty;
    std::vector<int> next;
    std::vector<int> seeAll;
    UiTest::SignalOf<void(int)>(types, "IsEmpty").connect([&](int on) { empty.push_back(on); });
    UiTest::SignalOf<void(int)>(types, "DisableNext").connect([&](int on) { next.push_back(on); });
    UiTest::SignalOf<void(int)>(types, "HideSeeAll").connect([&](int on) { seeAll.push_back(on); });
    mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, true);
    page.ShowResults();
    dynamic_cast<Views::SmartFilledComponent&>(types).GetFilterView().FillItems({"Bass", "Lead", "Pad"});
    ASSERT_EQ(types.GetChips().size(), 1u);
    ASSERT_FALSE(empty.empty());
    ASSERT_FALSE(next.empty());
    ASSERT_FALSE(seeAll.empty());
    EXPECT_EQ(empty.back(), 0);
    EXPECT_EQ(next.back(), 0);
    EXPECT_EQ(seeAll.back(), 0);
}

TEST_F(FilterListLook, AnObscuredItemThatIsSelectedStaysUsableAndASwitchedOffFilterShowsOnlyItsSelection)
{
    Views::PresetBrowser& page = BuildPage(BrowserPageTest::ResultListElement()
                                           + R"(<smartfilledcomponent title="Types" x="0" y="0" w="580" h="30")"
                                             R"( filter="types" item-h="24"/>)");
    auto& types = List("Types");
    mBrowser->GetTypesFilter().SetSelectedItems({"Bass"}, true);
    mBrowser->GetBanksFilter().SetSelectedItems({"Pads"}, true);
    page.ShowResults();
    ASSERT_TRUE(ChipOf(types, "Bass").has_value());
    EXPECT_TRUE(types.IsChipUsable(*ChipOf(types, "Bass")));
    EXPECT_FALSE(types.IsChipUsable(*ChipOf(types, "Lead")));
    mBrowser->GetTypesFilter().SetEnabled(false);
    types.Refresh();
    Strings names;
    for (const Chip& chip : types.GetChips())
        names.push_back(chip.mName);
    EXPECT_EQ(names, (Strings{"Bass"}));
    mBrowser->GetTypesFilter().SetEnabled(true);
}

// "nb-char-before-ellipsize" counts bytes: the cut falls between whole characters, never inside
// one, and the layout makes room for the shortened name only.
TEST_F(FilterListLook, LongNamesAreShortenedBetweenWholeCharacters)
{
    const std::string accented = "\xC3\xA9t\xC3\xA9 \xC3\xA0 la plage \xC3\xA9t\xC3\xA9";
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Short" x="0" y="0" w="500" h="40" item-h="24")"
                          R"( nb-char-before-ellipsize="8" items="Short,)"
                          + accented + R"("/>)"
                          + R"(<simplefilledcomponent title="Whole" x="0" y="0" w="500" h="40" item-h="24" items=")"
                          + accented + R"("/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Short");
    EXPECT_EQ(list.DisplayedName(*ChipOf(list, "Short")), "Short");
    const std::string shown = list.DisplayedName(*ChipOf(list, accented));
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(shown.c_str(), static_cast<int>(shown.size()))) << shown;
    EXPECT_LE(shown.size(), 8u + 3u + 1u);
    // The item is named by its whole text, and only the shortened one is measured.
    EXPECT_EQ(list.GetSelectedNames(), Strings{});
    list.SetSelectedNames({accented});
    EXPECT_EQ(list.GetSelectedNames(), Strings{accented});
    auto& whole = List("Whole");
    EXPECT_LT(ChipOf(list, accented)->mBounds.getWidth(), ChipOf(whole, accented)->mBounds.getWidth());
}

// "SetTextColorActive" reads hexadecimal ARGB as std::stoul does; what it cannot read is no
// colour. The title colour then handed on ("UpdateListenersColor") falls back on the list's text
// colour rather than turning a title invisible.
TEST_F(FilterListLook, TheActiveTextColourTakenAndHandedOnAsEightHexDigits)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Moods" x="0" y="0" w="400" h="40" items="MMMM,WWWW")"
                          R"( item-h="28" item-rounded-corners-size="0" item-border-thickness="4")"
                          R"( border="1" border-thickness="1")"
                          R"( text-color="FFC0C0C0" title-text-color="FF102030" highlight-alpha="0.5"/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Moods");
    Strings colours;
    UiTest::SignalOf<void(const std::string&)>(list, "UpdateListenersColor").connect([&](const std::string& colour) {
        colours.push_back(colour);
    });
    const auto setActive = UiTest::SlotOf<void(const std::string&)>(list, "SetTextColorActive");
    // Nothing selected: the title colour.
    setActive("FF00FF00");
    EXPECT_EQ(colours, (Strings{"FF102030"}));
    list.SetSelectedNames({"MMMM"});
    struct Case
    {
        const char* text;
        const char* handedOn;
        juce::uint32 border;
    };
    for (const Case& c : {Case{"FF112233", "FF112233", 0xFF112233}, Case{"0xff445566", "FF445566", 0xFF445566},
                          Case{"  80abcdef", "80ABCDEF", 0x80ABCDEF}, Case{"00a0b0c0ZZ", "00A0B0C0", 0x00A0B0C0},
                          Case{"1FF334455", "FF334455", 0xFF334455},
                          // Unreadable: no active colour, so the list's text colour throughout.
                          Case{"green", "FFC0C0C0", 0xFFC0C0C0}, Case{"", "FFC0C0C0", 0xFFC0C0C0},
                          Case{"99999999999999999999999", "FFC0C0C0", 0xFFC0C0C0}})
    {
        colours.clear();
        setActive(c.text);
        EXPECT_EQ(colours, (Strings{c.handedOn})) << c.text;
        // The border of an item that is on follows the new colour (seen where it is opaque).
        if (juce::Colour(c.border).isOpaque())
        {
            const juce::Rectangle<int> on = ChipOf(list, "MMMM")->mBounds;
            EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(list), on.getX() + 1, on.getCentreY(),
                                        juce::Colour(c.border), 3))
                << c.text;
        }
    }
}

// The wiring of a description: a title that shows whether its list has a selection, and
// "ComponentChanged" after each fill with the selected names that show.
TEST_F(FilterListLook, ATitleTakesItsListsColourThroughTheWiringAndEachFillReportsItsSelection)
{
    ASSERT_TRUE(BuildWithActions(
        R"(<label title="Title" x="0" y="0" w="100" h="20" text="Moods" text-color="FF999999"/>)"
        R"(<simplefilledcomponent title="Moods" x="0" y="30" w="400" h="40" items="A,B,C" item-h="24")"
        R"( title-text-color="FF999999" title-text-selected-color="FFFFD000"/>)",
        R"(<connect src="Moods" signal="UpdateListenersColor" slot="SetTextColor" dest="Title"/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Moods");
    auto* title = Found("Title");
    ASSERT_NE(title, nullptr);
    Strings changes;
    UiTest::SignalOf<void(const std::string&)>(list, "ComponentChanged").connect([&](const std::string& names) {
        changes.push_back(names);
    });
    ClickOn(list, "B");
    EXPECT_EQ(title->GetTextPart().GetColour(), juce::Colour(0xFFFFD000));
    UiTest::SlotOf<void(const std::string&)>(list, "FillWithNames")("C,A,D");
    EXPECT_EQ(changes.back(), "A,C,D");
    list.SetSelectedNames({"C", "B"});
    EXPECT_EQ(changes.back(), "C") << "B is no longer shown";
    UiTest::SlotOf<void()>(list, "ClearSelectionAndRefilter")();
    EXPECT_EQ(changes.back(), "");
    EXPECT_EQ(title->GetTextPart().GetColour(), juce::Colour(0xFF999999));
    EXPECT_EQ(list.GetVisibleNames(), (std::set<std::string>{"A", "C", "D"}));
}

// A signal elsewhere (a tab shown) puts the keyboard into the list, or its focus on the first item.
TEST_F(FilterListLook, TheFocusSlotsTakeTheKeyboardAndGoToTheFirstItem)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Moods" w="400" h="40" items="A,B,C" item-h="24"/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Moods");
    BrowserPageTest::OnDesktop onDesktop(*mRoot);
    EXPECT_FALSE(list.hasKeyboardFocus(false));
    UiTest::SlotOf<void(int)>(list, "GrabKeyboardFocus")(0);
    EXPECT_TRUE(list.hasKeyboardFocus(false));
    list.FocusEdgeItem(false);
    ASSERT_EQ(list.GetFocusedChip(), std::optional<std::size_t>(2));
    UiTest::SlotOf<void(int)>(list, "FocusFirstButton")(7);
    EXPECT_EQ(list.GetFocusedChip(), std::optional<std::size_t>(0));
}

// Emitting while setting: once per item, the last emission carrying the whole selection.
TEST_F(FilterListLook, SettingTheSelectionWithSignalsReportsOncePerItem)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Moods" w="400" h="40" items="A,B,C" item-h="24"/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Moods");
    list.SetSelectedNames({"B"});
    Strings selections;
    UiTest::SignalOf<void(const std::string&)>(list, "SelectedNames").connect([&](const std::string& names) {
        selections.push_back(names);
    });
    list.SetSelectedNames({"A", "C"}, {.mEmitEachItem = true});
    EXPECT_EQ(selections, (Strings{"A,B", "A", "A,C"}));
    selections.clear();
    list.SetSelectedNames({"B"});
    EXPECT_TRUE(selections.empty());
}

// "AddOrRemoveNames": a click on the placeholder of a new name reports nothing; a name typed into
// an editable list is reported as added, a refused one is not.
TEST_F(FilterListLook, AddedAndRemovedNamesAreReportedButNeverThePlaceholder)
{
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Moods" w="400" h="40" items="A, + " item-h="24"/>)"
                          R"(<editablesmartfilledcomponent item-h="24" title="Styles" w="300" h="60" set="Styles")"
                          R"( last-element="1"/>)"))
        << mPresetBuilder->GetLastError();
    std::vector<std::pair<std::string, int>> changes;
    const auto record = [&](Views::SimpleFilledComponent& list) {
        UiTest::SignalOf<void(const std::string&, int)>(list, "AddOrRemoveNames")
            .connect([&](const std::string& name, int state) { changes.emplace_back(name, state); });
    };
    auto& moods = List("Moods");
    record(moods);
    moods.ClickItem(" + ", false);
    moods.ClickItem("A", false);
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"A", 1}}));
    auto* styles = dynamic_cast<Views::EditableSmartFilledComponent*>(Found("Styles"));
    ASSERT_NE(styles, nullptr);
    record(*styles);
    changes.clear();
    EXPECT_EQ(styles->AddName("Dreamy"), "");
    EXPECT_NE(styles->AddName(""), "");
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"Dreamy", 1}}));
}

// "multiple-selection-using-command" off: Ctrl no longer adds to a bound list's selection;
// "preview-panel": a click is reported, nothing stays on; the bound "ClearSelection" reaches the
// filter.
TEST_F(FilterListLook, TheClickSettingsDecideWhatAClickKeeps)
{
    struct Case
    {
        const char* attributes;
        std::set<std::string> afterCtrlClicks;
    };
    for (const Case& c : {Case{"", {"Bass", "Pad"}},
                          Case{R"( multiple-selection-using-command="0")", {"Bass"}}})
    {
        mBrowser->GetTypesFilter().SetSelectedItems({}, true);
        BuildPage(BrowserPageTest::ResultListElement()
                  + R"(<smartfilledcomponent title="Types" x="0" y="0" w="580" h="30" filter="types" item-h="24")"
                  + c.attributes + "/>");
        auto& types = List("Types");
        ClickOn(types, "Pad", juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
        ClickOn(types, "Bass", juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
        EXPECT_EQ(mBrowser->GetTypesFilter().GetSelection(), c.afterCtrlClicks) << c.attributes;
        UiTest::SlotOf<void()>(types, "ClearSelection")();
        EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty()) << c.attributes;
    }
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Preview" w="400" h="40" items="A,B" item-h="24")"
                          R"( preview-panel="1"/>)"))
        << mPresetBuilder->GetLastError();
    auto& preview = List("Preview");
    Strings clicked;
    UiTest::SignalOf<void(const std::string&)>(preview, "ElementClickedString")
        .connect([&](const std::string& name) { clicked.push_back(name); });
    ClickOn(preview, "A");
    EXPECT_EQ(clicked, Strings{"A"});
    EXPECT_TRUE(preview.GetSelectedNames().empty());
}

// Per-name pictures: "<image-path>[hover/]<name>.<image-type>", "default" for a name without one;
// found paths are kept, misses are not, and a name that would leave the folder has none.
TEST_F(FilterListLook, ItemPicturesAreFoundPerNameWithHoverAndDefault)
{
    const std::string pads = WritePicture("Pads.webp", 0xFF000000);
    const std::string padsHover = WritePicture("hover/Pads.webp", 0xFF000000);
    const std::string fallback = WritePicture("default.webp", 0xFF000000);
    WritePicture("../Outside.webp", 0xFF000000);
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Pictures" w="400" h="40" items="Pads" item-h="24")"
                          R"( image-type="webp" image-path=")"
                          + mPictures + R"(/"/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Pictures");
    using Query = Views::SimpleFilledComponent::PictureQuery;
    struct Case
    {
        const char* name;
        Query query;
        std::string path;
    };
    for (const Case& c : {Case{"Pads", {.mHover = false, .mUseDefault = true}, pads},
                          Case{"Pads", {.mHover = true, .mUseDefault = true}, padsHover},
                          Case{"Keys", {.mHover = false, .mUseDefault = false}, ""},
                          Case{"Keys", {.mHover = false, .mUseDefault = true}, fallback},
                          Case{"Keys", {.mHover = true, .mUseDefault = true}, ""},
                          Case{"../Outside", {.mHover = false, .mUseDefault = false}, ""},
                          Case{"../Outside", {.mHover = false, .mUseDefault = true}, fallback}})
        EXPECT_EQ(list.GetItemImagePath(c.name, c.query), c.path) << c.name << (c.query.mHover ? " hover" : "");
    // A miss is asked again; a found path is kept even once its file is gone.
    const std::string keys = WritePicture("hover/Keys.webp", 0xFF000000);
    EXPECT_EQ(list.GetItemImagePath("Keys", {.mHover = true, .mUseDefault = true}), keys);
    juce::File(juce::String(pads)).deleteFile();
    EXPECT_EQ(list.GetItemImagePath("Pads", {.mHover = false, .mUseDefault = true}), pads);
}

// "image-path" is glued to the name as written: a prefix that is no folder names files beside it,
// and a name that would leave the folder still has no picture.
TEST_F(FilterListLook, AnImagePathIsAPrefixGluedToTheName)
{
    const std::string pads = WritePicture("type_Pads.png", 0xFF000000);
    const std::string padsHover = WritePicture("type_hover/Pads.png", 0xFF000000);
    WritePicture("Pads.png", 0xFF000000);
    WritePicture("type_../Outside.png", 0xFF000000);
    ASSERT_TRUE(BuildWith(R"(<simplefilledcomponent title="Prefixed" w="400" h="40" items="Pads" item-h="24")"
                          R"( image-path=")"
                          + mPictures + R"(/type_"/>)"))
        << mPresetBuilder->GetLastError();
    auto& list = List("Prefixed");
    EXPECT_EQ(list.GetItemImagePath("Pads", {.mHover = false, .mUseDefault = false}), pads);
    EXPECT_EQ(list.GetItemImagePath("Pads", {.mHover = true, .mUseDefault = false}), padsHover);
    EXPECT_EQ(list.GetItemImagePath("../Outside", {.mHover = false, .mUseDefault = false}), "");
}

} // namespace
