// The common base of the user presets' side lists and the playlist editor's rows, each on its own:
// the items and their rebuild under a held button, the separators, the "IsEmpty" signal and the
// description's attributes; the rows' columns, fading and fonts.
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Graphics/IScaleProvider.h"
#include "PresetBrowser/Views/PlaylistEditorRows.h"
#include "PresetBrowser/Views/UserPresetsViewBase.h"
#include "Widgets/Button.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace JNL = Norvane::JuceNorvaneLib;
namespace Views = JNL::Browser::Views;
using Views::UserPresetsViewBase;

class List final : public UserPresetsViewBase
{
public:
    List() : UserPresetsViewBase("Tags") { setBounds(0, 0, 100, 60); }
    // count items of 20 pixels, one under the other.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto item = std::make_unique<JNL::Widgets::Button>("Tags_Item_" + std::to_string(i), true);
            item->setBounds(0, 20 * i, 100, 20);
            AddItem(std::move(item));
        }
    }
    void SetSeparatorColour(juce::Colour colour) { mListLook.mSeparator = colour; }
    void SetLook(const ListLook& look) { mListLook = look; }
    void Select(int index) { mSelection.insert(index); }
};

class FixedScale final : public JNL::Graphics::IScaleProvider
{
public:
    explicit FixedScale(float scale) : mScale(scale) {}
    float GetHorizontalScale() const override { return mScale; }

private:
    float mScale;
};

// Whether any pixel of the row y has that colour.
bool RowHolds(const juce::Image& image, int y, juce::Colour colour)
{
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, y) == colour)
            return true;
    return false;
}

TEST(UserPresetsListBase, IsEmptyFollowsTheItemsAndTheSeparatorsLieUnderEveryVisibleItem)
{
    List list;
    std::vector<int> empty;
    UiTest::SignalOf<void(int)>(list, "IsEmpty").connect([&](int value) { empty.push_back(value); });
    const juce::Colour red(0xFFFF0000);
    list.SetSeparatorColour(red);
    list.ClearItems();
    EXPECT_EQ(empty, std::vector<int>{1});
    const juce::Image none = UiTest::RenderSnapshot(list);
    for (int y = 0; y < none.getHeight(); ++y)
        EXPECT_FALSE(RowHolds(none, y, red)) << "no item, no separator: row " << y;

    list.Fill(2);
    EXPECT_EQ(empty, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(list.GetItems()[1]->getParentComponent(), &list);
    list.GetItems()[1]->setVisible(false);
    const juce::Image shown = UiTest::RenderSnapshot(list);
    EXPECT_TRUE(RowHolds(shown, 19, red)) << "at the first item's bottom edge";
    EXPECT_FALSE(RowHolds(shown, 18, red));
    EXPECT_FALSE(RowHolds(shown, 39, red)) << "a hidden item has none";

    list.SetSeparatorsEnabled(false);
    EXPECT_FALSE(RowHolds(UiTest::RenderSnapshot(list), 19, red));
    list.Select(1);
    list.RefreshItemStates();
    EXPECT_FALSE(list.GetItems()[0]->GetToggleState());
    EXPECT_TRUE(list.GetItems()[1]->GetToggleState());
    list.ClearItems();
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_FALSE(list.IsItemActive(1)) << "the selection goes with the items";
    EXPECT_EQ(empty.back(), 1);
}

// An item added to the list reads as the list: the list's justification, font size and text
// colour, the description's active background and text and its hover background, and its corner
// size at the list's scale; each item takes the keyboard.
TEST(UserPresetsListBase, AnAddedItemTakesTheListsLookAtItsScaleAndTheKeyboard)
{
    const juce::Colour active(0xFFC00000);
    const juce::Colour hover(0xFF00C000);
    const juce::Colour textActive(0xFF0000C0);
    const juce::Colour text(0xFFFFFFFF);
    List list;
    const FixedScale scale(2.0f);
    list.SetScaleProvider(&scale);
    JNL::Graphics::TextDrawable& listText = list.GetTextPart();
    listText.GetAttributesMap().GetAttributeAccessor("text-justify").setter(
        listText, static_cast<int>(juce::Justification::centredLeft));
    listText.WriteFontSize(20.0f);
    listText.WriteColour(text);
    UserPresetsViewBase::ListLook look;
    look.mItemActive = active;
    look.mItemHover = hover;
    look.mTextActive = textActive;
    look.mItemCornerSize = 5.0f;
    list.SetLook(look);
    list.Fill(1);
    JNL::Widgets::Button& item = *list.GetItems()[0];
    EXPECT_EQ(item.GetTextPart().GetJustification(), static_cast<int>(juce::Justification::centredLeft));
    EXPECT_FLOAT_EQ(item.GetTextPart().GetScaledFontSize(), 20.0f) << "the list's own size";
    EXPECT_EQ(item.GetTextPart().GetColour(), text);
    EXPECT_EQ(item.GetHoverColour(), hover);
    EXPECT_FLOAT_EQ(item.GetScaledCornerSize(), 10.0f) << "at the list's scale";
    EXPECT_TRUE(item.getWantsKeyboardFocus());
    // On, the item is drawn in the active colours; off again, in its own.
    item.SetToggleState(true);
    EXPECT_EQ(item.GetTextPart().GetColour(), textActive);
    EXPECT_EQ(UiTest::RenderSnapshot(item).getPixelAt(50, 2), active);
    item.SetToggleState(false);
    EXPECT_EQ(item.GetTextPart().GetColour(), text);
    EXPECT_NE(UiTest::RenderSnapshot(item).getPixelAt(50, 2), active);
}

// What the list leaves out or what lies around the item: a list without justification centres the
// item's text whatever the item had, one without a text colour gives its items its own unset one
// (the item's is not kept), a hover text colour shows as soon as the pointer is over a new item,
// and the corners are at the list's scale whatever the scale of the item's drawable parent.
TEST(UserPresetsListBase, AnItemTakesTheListsDefaultsItsHoverTextAtOnceAndCornersOverItsParentsScale)
{
    const juce::Colour own(0xFF102030);
    const juce::Colour textHover(0xFFFFC040);
    const FixedScale itemScale(2.0f);
    JNL::Graphics::NDrawable parent;
    parent.SetScaleProvider(&itemScale);
    List list;
    const FixedScale scale(2.0f);
    list.SetScaleProvider(&scale);
    UserPresetsViewBase::ListLook look;
    look.mTextHover = textHover;
    look.mItemCornerSize = 5.0f;
    list.SetLook(look);
    auto made = std::make_unique<JNL::Widgets::Button>("Tags_Item_0", true);
    JNL::Graphics::TextDrawable& ownText = made->GetTextPart();
    ownText.GetAttributesMap().GetAttributeAccessor("text-justify").setter(
        ownText, static_cast<int>(juce::Justification::centredLeft));
    ownText.WriteColour(own);
    made->SetParent(&parent);
    made->setBounds(0, 0, 100, 20);
    list.AddItem(std::move(made));
    JNL::Widgets::Button& item = *list.GetItems()[0];
    EXPECT_EQ(item.GetTextPart().GetJustification(), static_cast<int>(juce::Justification::centred));
    EXPECT_EQ(item.GetTextPart().GetColour(), list.GetTextPart().GetColour()) << "the list has no text colour";
    EXPECT_NE(item.GetTextPart().GetColour(), own);
    EXPECT_FLOAT_EQ(item.GetScaledCornerSize(), 10.0f) << "5 at the list's scale of 2, not twice that";
    item.SetForcedHover(true);
    EXPECT_EQ(item.GetCurrentDrawable().GetTextPart().GetColour(), textHover) << "hovered before any change of state";
    item.SetForcedHover(false);
    EXPECT_EQ(item.GetCurrentDrawable().GetTextPart().GetColour(), list.GetTextPart().GetColour());
    item.SetParent(nullptr);
}

// An item is cut to its rounded outline: its corners show what is under the list, the rest the
// item's colour; a choice of corners the item already made is kept, and no size leaves it square.
TEST(UserPresetsListBase, AnItemsCornersAreRoundedInItsPixelsAtTheListsScale)
{
    const juce::Colour active(0xFFC00000);
    struct Case
    {
        float corner;
        float scale;
        // Rounded corners the item chose before it was added; 0 for none.
        JNL::Graphics::Sides chosen;
        bool topRound, bottomRound;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0, false, false},
        {4.0f, 1.0f, 0, true, true},
        {2.0f, 3.0f, 0, true, true},
        // A corner is rounded when either of its sides is chosen, as the drawables round it.
        {4.0f, 1.0f, 1, true, false},
        {4.0f, 1.0f, 4 | 8, true, true},
    };
    for (const Case& c : cases)
    {
        List list;
        const FixedScale scale(c.scale);
        list.SetScaleProvider(&scale);
        UserPresetsViewBase::ListLook look;
        look.mItemActive = active;
        look.mItemCornerSize = c.corner;
        list.SetLook(look);
        auto made = std::make_unique<JNL::Widgets::Button>("Tags_Item_0", true);
        if (c.chosen != 0)
            made->WriteRoundedCorners(c.chosen);
        made->setBounds(0, 10, 100, 20);
        list.AddItem(std::move(made));
        list.GetItems()[0]->SetToggleState(true);
        const juce::Image image = UiTest::RenderSnapshot(list);
        const std::string label = "corner " + std::to_string(c.corner) + " scale " + std::to_string(c.scale);
        // Square, a corner pixel is the item's (the outline's edge may leave it a trace of
        // transparency); rounded, it is mostly what is under the item.
        const auto square = [&](int x, int y) { return image.getPixelAt(x, y).getAlpha() >= 0xF0; };
        EXPECT_EQ(image.getPixelAt(50, 20), active) << label;
        EXPECT_EQ(square(0, 10), !c.topRound) << label << ": top left";
        EXPECT_EQ(square(99, 10), !c.topRound) << label << ": top right";
        EXPECT_EQ(square(0, 29), !c.bottomRound) << label << ": bottom left";
        EXPECT_EQ(square(99, 29), !c.bottomRound) << label << ": bottom right";
        // Past the curve (1 - 1/sqrt 2 of the radius in), the item is whole again.
        const int whole = static_cast<int>(c.corner * c.scale * 0.3f) + 1;
        EXPECT_EQ(image.getPixelAt(whole, 10 + whole), active) << label;
    }
}

// The visible items one under the other at the list's scale, the gap between two truncated from
// the scaled spacing; a gap belongs to the item under it, and a hidden item takes no room.
TEST(UserPresetsListBase, TheItemsAreStackedItemSpacingApartAndAGapBelongsToTheItemBelow)
{
    struct Case
    {
        float scale;
        int itemHeight;
        float spacing;
        int top;
        std::vector<int> tops;
        int h;
    };
    const Case cases[] = {
        {1.0f, 20, 0.0f, 0, {0, 20, 40}, 20},
        {1.0f, 20, 4.0f, 5, {5, 29, 53}, 20},
        {1.5f, 20, 3.0f, 0, {0, 34, 68}, 30},
    };
    for (const Case& c : cases)
    {
        List list;
        const FixedScale scale(c.scale);
        list.SetScaleProvider(&scale);
        UserPresetsViewBase::ListLook look;
        look.mItemHeight = c.itemHeight;
        look.mItemSpacing = c.spacing;
        list.SetLook(look);
        list.Fill(4);
        list.GetItems()[2]->setVisible(false);
        const int bottom = list.StackItems(c.top);
        const std::vector<int> shown{0, 1, 3};
        for (std::size_t k = 0; k < shown.size(); ++k)
            EXPECT_EQ(list.GetItems()[static_cast<std::size_t>(shown[k])]->getBounds(),
                      juce::Rectangle<int>(0, c.tops[k], 100, c.h))
                << "scale " << c.scale << " spacing " << c.spacing << " item " << shown[k];
        EXPECT_EQ(bottom, c.tops.back() + c.h);
        const int gap = c.tops[1] - (c.tops[0] + c.h);
        EXPECT_EQ(list.GetItemIndexAt(c.tops[0]), 0);
        EXPECT_EQ(list.GetItemIndexAt(c.tops[0] + c.h - 1), 0);
        EXPECT_EQ(list.GetItemIndexAt(c.tops[1] - gap), 1) << "the gap's first pixel";
        EXPECT_EQ(list.GetItemIndexAt(c.tops[1] + c.h), 3) << "the hidden item is skipped";
        EXPECT_EQ(list.GetItemIndexAt(bottom), -1);
        EXPECT_EQ(list.GetItemIndexAt(c.tops[0] - 1), -1);
    }
}

TEST(UserPresetsListBase, TheSeparatorsThicknessIsTheScaleTruncatedAndAtLeastOnePixel)
{
    struct Case
    {
        float scale;
        int thickness;
    };
    for (const Case c : {Case{0.5f, 1}, Case{1.0f, 1}, Case{1.9f, 1}, Case{2.0f, 2}, Case{2.5f, 2}, Case{3.2f, 3}})
    {
        List list;
        const FixedScale scale(c.scale);
        list.SetScaleProvider(&scale);
        EXPECT_EQ(list.GetSeparatorThickness(), c.thickness) << "scale " << c.scale;
    }
}

TEST(UserPresetsListBase, AnItemUnderAHeldButtonOutlivesTheRebuildUntilTheButtonIsUp)
{
    List list;
    list.Fill(3);
    UserPresetsViewBase::PointerState pointer{true, list.GetItems()[1].get()};
    list.SetPointerProbe([&pointer] { return pointer; });
    const juce::Component::SafePointer<juce::Component> pressed(list.GetItems()[1].get());
    const juce::Component::SafePointer<juce::Component> other(list.GetItems()[0].get());

    list.ClearItems();
    ASSERT_NE(pressed.getComponent(), nullptr) << "the gesture's item lives on";
    EXPECT_EQ(list.GetHeldItem(), pressed.getComponent());
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_EQ(other.getComponent(), nullptr);
    EXPECT_TRUE(list.GetItems().empty());

    // Still held: a second rebuild keeps the same item.
    list.Fill(2);
    list.ClearItems();
    EXPECT_EQ(list.GetHeldItem(), pressed.getComponent());

    pointer = {false, nullptr};
    list.Fill(2);
    list.ClearItems();
    EXPECT_EQ(pressed.getComponent(), nullptr) << "destroyed with the others once the button is up";
    EXPECT_EQ(list.GetHeldItem(), nullptr);
}

TEST(UserPresetsListBase, TheDescriptionGivesTheLookAndAnAbsentItemHeightIs85)
{
    JNL::Testing::DescriptionFiles files;
    JNL::DeclarativeUI::SShared shared(JNL::Testing::TestSetup());
    struct Case
    {
        std::string element;
        int itemHeight;
        juce::uint32 active;
        float spacing;
    };
    const Case cases[] = {
        {R"(<list/>)", 85, 0x00000000, 0.0f},
        {R"(<list item-h="40 + 5" item-active-color="FF2F8FC0" item-spacing="3"/>)", 45, 0xFF2F8FC0, 3.0f},
        {R"(<list item-h="30.9" dragging-line-color="FF4FC3F7"/>)", 30, 0x00000000, 0.0f},
    };
    for (const Case& c : cases)
    {
        List list;
        list.ReadListAttributes(*files.Parse(c.element), shared);
        EXPECT_EQ(list.GetListLook().mItemHeight, c.itemHeight) << c.element;
        EXPECT_EQ(list.GetListLook().mItemActive.getARGB(), c.active) << c.element;
        EXPECT_EQ(list.GetListLook().mItemSpacing, c.spacing) << c.element;
    }
    List list;
    EXPECT_ANY_THROW(list.ReadListAttributes(*files.Parse(R"(<list separator-color="not a colour"/>)"), shared));
    EXPECT_EQ(list.GetDraggingLine().getName(), "Tags_DraggingLine");
    EXPECT_EQ(list.GetListenerName(), "Tags_Listener");
}

TEST(PlaylistEditorRow, ThePresetsColumnsShareWhatTheNumberLeaves)
{
    struct Case
    {
        int width, textX;
        float scale;
        int widthOf9999;
        Views::PresetsDetailComponent::Columns expected;
    };
    const Case cases[] = {
        {600, 10, 1.0f, 28, {10, 48, 58, 177, 235}},
        {390, 6, 2.0f, 28, {6, 68, 74, 103, 177}},
        {100, 0, 1.0f, 40, {0, 60, 60, 13, 73}},
    };
    for (const Case& c : cases)
    {
        const auto columns = Views::PresetsDetailComponent::GetColumns(c.width, c.textX, c.scale, c.widthOf9999);
        EXPECT_EQ(columns.mNumberX, c.expected.mNumberX) << c.width;
        EXPECT_EQ(columns.mNumberWidth, c.expected.mNumberWidth) << c.width;
        EXPECT_EQ(columns.mNameX, c.expected.mNameX) << c.width;
        EXPECT_EQ(columns.mTextWidth, c.expected.mTextWidth) << c.width;
        EXPECT_EQ(columns.mTypeX, c.expected.mTypeX) << c.width;
    }
}

// The most opaque pixel of the columns [from, to) and whether one of them has the colour's rgb.
struct Ink
{
    int mAlpha = 0;
    bool mHasColour = false;
};
Ink InkIn(const juce::Image& image, int from, int to, juce::Colour colour)
{
    Ink ink;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            ink.mAlpha = std::max(ink.mAlpha, static_cast<int>(pixel.getAlpha()));
            // Within the rounding of a half-transparent pixel's stored colour.
            const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
            ink.mHasColour |= pixel.getAlpha() == ink.mAlpha && near(pixel.getRed(), colour.getRed()) &&
                              near(pixel.getGreen(), colour.getGreen()) && near(pixel.getBlue(), colour.getBlue());
        }
    return ink;
}

TEST(PlaylistEditorRow, AnUnavailablePresetFadesToHalfAndAPlaceholdersNameIsGrey)
{
    const juce::Colour grey(0xFF808080);
    const juce::Colour text(0xFFFFFFFF);
    struct Case
    {
        bool available;
        bool placeholder;
        int alpha;
        juce::Colour name;
    };
    for (const Case c : {Case{true, false, 255, text}, Case{false, false, 128, text}, Case{true, true, 255, grey}})
    {
        JNL::PlaylistModel::PlaylistPreset preset;
        preset.mIdx = 9;
        preset.mName = "Warm Pad";
        preset.mType = "Pad";
        preset.mAvailable = c.available;
        preset.mPlaceholder = c.placeholder;
        Views::PresetsDetailComponent row("Playlist_Item_1", preset, grey);
        row.setBounds(0, 0, 600, 40);
        row.GetTextPart().WriteColour(text);
        Views::PlaylistRowLook look;
        look.mGrey = grey;
        look.mFontHeight = 30.0f;
        look.mTextX = 10;
        row.SetLook(look);
        const juce::Image image = UiTest::RenderSnapshot(row);
        const auto columns = Views::PresetsDetailComponent::GetColumns(600, 10, 1.0f,
                                                                       row.GetFont().getStringWidth("9999"));
        const Ink number = InkIn(image, columns.mNumberX, columns.mNameX, grey);
        const Ink name = InkIn(image, columns.mNameX, columns.mTypeX, c.name);
        const Ink type = InkIn(image, columns.mTypeX, columns.mTypeX + columns.mTextWidth, grey);
        EXPECT_EQ(number.mAlpha, c.alpha);
        EXPECT_EQ(name.mAlpha, c.alpha);
        EXPECT_EQ(type.mAlpha, c.alpha);
        EXPECT_TRUE(number.mHasColour && name.mHasColour && type.mHasColour)
            << "available " << c.available << " placeholder " << c.placeholder;
        EXPECT_FALSE(InkIn(image, columns.mTypeX + columns.mTextWidth, 600, grey).mAlpha > 0) << "nothing after";
    }
}

// A preset row drawn by hand: its three texts in the row's columns with the justification, the
// name's colour and style each case expects, on a transparent background.
struct ExpectedRow
{
    juce::Justification justification;
    juce::Colour name;
    bool italic;
};
juce::Image DrawExpectedRow(const JNL::PlaylistModel::PlaylistPreset& preset, juce::Colour grey, float fontHeight,
                            int textX, const ExpectedRow& expected)
{
    return UiTest::RenderWith(600, 40, [&](juce::Graphics& g) {
        juce::Font font(fontHeight);
        const auto columns = Views::PresetsDetailComponent::GetColumns(600, textX, 1.0f, font.getStringWidth("9999"));
        g.setFont(font);
        g.setColour(grey);
        g.drawText(juce::String(preset.mIdx + 1), columns.mNumberX, 0, columns.mNumberWidth, 40,
                   expected.justification, false);
        font.setItalic(expected.italic);
        g.setFont(font);
        g.setColour(expected.name);
        g.drawText(juce::String(preset.mName), columns.mNameX, 0, columns.mTextWidth, 40, expected.justification,
                   false);
        g.setColour(grey);
        g.drawText(juce::String(preset.mType), columns.mTypeX, 0, columns.mTextWidth, 40, expected.justification,
                   false);
    });
}

// The columns follow the row's text: its justification (centred when none is set anywhere), its
// colour for the name; a placeholder's name is grey and italic whatever the row's font, any other
// name upright even when the row's font is italic.
TEST(PlaylistEditorRow, ThePresetsTextsSitAsTheRowsTextInItsColourAndOnlyAPlaceholderIsItalic)
{
    const juce::Colour grey(0xFF808080);
    const juce::Colour text(0xFF40E0FF);
    struct Case
    {
        // 0: set nowhere.
        int justify;
        bool italicRowFont;
        bool placeholder;
        ExpectedRow expected;
    };
    const Case cases[] = {
        {0, false, false, {juce::Justification::centred, text, false}},
        {juce::Justification::centredLeft, false, false, {juce::Justification::centredLeft, text, false}},
        {juce::Justification::centredRight, true, false, {juce::Justification::centredRight, text, false}},
        {juce::Justification::centredLeft, false, true, {juce::Justification::centredLeft, grey, true}},
        {juce::Justification::centredLeft, true, true, {juce::Justification::centredLeft, grey, true}},
    };
    for (const Case& c : cases)
    {
        JNL::PlaylistModel::PlaylistPreset preset;
        preset.mIdx = 3;
        preset.mName = "Warm Pad";
        preset.mType = "Pad";
        preset.mPlaceholder = c.placeholder;
        Views::PresetsDetailComponent row("Playlist_Item_1", preset, grey);
        row.setBounds(0, 0, 600, 40);
        JNL::Graphics::TextDrawable& rowText = row.GetTextPart();
        rowText.WriteColour(text);
        juce::Font rowFont(30.0f);
        rowFont.setItalic(c.italicRowFont);
        rowText.WriteFont(rowFont);
        if (c.justify != 0)
            rowText.GetAttributesMap().GetAttributeAccessor("text-justify").setter(rowText, c.justify);
        Views::PlaylistRowLook look;
        look.mGrey = grey;
        look.mFontHeight = 30.0f;
        look.mTextX = 10;
        row.SetLook(look);
        const juce::Image drawn = UiTest::RenderSnapshot(row);
        const juce::Image expected = DrawExpectedRow(preset, grey, 30.0f, 10, c.expected);
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 600; ++x)
            {
                const juce::Colour a = drawn.getPixelAt(x, y);
                const juce::Colour b = expected.getPixelAt(x, y);
                differing += std::abs(a.getAlpha() - b.getAlpha()) > 8 || std::abs(a.getRed() - b.getRed()) > 8 ||
                                     std::abs(a.getGreen() - b.getGreen()) > 8 ||
                                     std::abs(a.getBlue() - b.getBlue()) > 8
                                 ? 1
                                 : 0;
            }
        EXPECT_EQ(differing, 0) << "justification " << c.justify << " italic row font " << c.italicRowFont
                                << " placeholder " << c.placeholder;
    }
}

// A preset row's background is its own drawable as the list styled it: the list's active colour
// while it is on, and nothing of the button's background painting over it. Disabled, the row is
// shaded once (the button's foreground), not a second time under its texts. The row's texts lie
// left of x = 300, so the far end shows the background alone.
TEST(PlaylistEditorRow, APresetRowShowsItsDrawablesBackgroundAndNothingOfTheButtonsPainting)
{
    const juce::Colour listActive(0xFF20C040);
    const juce::Colour shade(0x80FF00FF);
    List list;
    list.setBounds(0, 0, 600, 40);
    UserPresetsViewBase::ListLook listLook;
    listLook.mItemActive = listActive;
    list.SetLook(listLook);
    JNL::PlaylistModel::PlaylistPreset preset;
    preset.mIdx = 0;
    preset.mName = "Warm";
    preset.mType = "Pad";
    auto made = std::make_unique<Views::PresetsDetailComponent>("Tags_Item_0", preset, juce::Colour(0xFF808080));
    Views::PresetsDetailComponent& row = *made;
    list.AddItem(std::move(made));
    row.setBounds(0, 0, 600, 40);
    row.SetDisableOverlayColour(shade);
    Views::PlaylistRowLook look;
    look.mFontHeight = 12.0f;
    look.mTextX = 4;
    row.SetLook(look);
    row.GetTextPart().WriteColour(juce::Colour(0xFFFFFFFF));
    const auto farEnd = [&] {
        const juce::Image image = UiTest::RenderSnapshot(row);
        return std::vector<juce::uint32>{image.getPixelAt(590, 2).getARGB(), image.getPixelAt(590, 20).getARGB()};
    };
    row.SetToggleState(false);
    EXPECT_EQ(farEnd(), (std::vector<juce::uint32>{0u, 0u})) << "off: transparent";
    row.SetToggleState(true);
    EXPECT_EQ(farEnd(), (std::vector<juce::uint32>(2, listActive.getARGB()))) << "on: the list's active colour";
    list.setEnabled(false);
    const auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getAlpha() - b.getAlpha()) <= 2 && std::abs(a.getRed() - b.getRed()) <= 2 &&
               std::abs(a.getGreen() - b.getGreen()) <= 2 && std::abs(a.getBlue() - b.getBlue()) <= 2;
    };
    for (const bool on : {false, true})
    {
        row.SetToggleState(on);
        const juce::Colour once = on ? listActive.overlaidWith(shade) : shade;
        for (const juce::uint32 pixel : farEnd())
            EXPECT_TRUE(near(juce::Colour(pixel), once))
                << "disabled, on " << on << ": " << juce::Colour(pixel).toString() << " for " << once.toString();
    }
}

TEST(PlaylistEditorRow, ASongsFontIs1Point3TimesTheListsScaledAndSelectionTurnsRowsOn)
{
    struct Case
    {
        float fontHeight, scale, expected;
    };
    JNL::PlaylistModel::PlaylistSong song;
    song.mIdx = 2;
    song.mName = "Encore";
    song.mPresets.emplace_back().mName = "Warm Pad";
    for (const Case c : {Case{14.0f, 1.0f, 18.2f}, Case{12.0f, 2.0f, 31.2f}, Case{0.01f, 1.0f, 0.1f}})
    {
        Views::SongDetailComponent row("Playlist_Item_0", song);
        Views::PlaylistRowLook look;
        look.mFontHeight = c.fontHeight;
        look.mScale = c.scale;
        row.SetLook(look);
        EXPECT_NEAR(row.GetFontHeight(), c.expected, 1e-4f) << c.fontHeight << " x " << c.scale;
        EXPECT_EQ(row.GetSongIndex(), 2);
        EXPECT_EQ(row.GetPresets().size(), 1u);
    }
    // Styled by its list as the editor's rows are: on, it shows the list's active colour.
    const juce::Colour active(0xFF2F8FC0);
    List list;
    UserPresetsViewBase::ListLook listLook;
    listLook.mItemActive = active;
    list.SetLook(listLook);
    auto made = std::make_unique<Views::SongDetailComponent>("Tags_Item_0", song);
    Views::SongDetailComponent& row = *made;
    list.AddItem(std::move(made));
    row.setBounds(0, 0, 200, 20);
    row.SetLook(Views::PlaylistRowLook{});
    EXPECT_NE(UiTest::RenderSnapshot(row).getPixelAt(195, 10), active);
    row.SetToggleState(true);
    EXPECT_EQ(UiTest::RenderSnapshot(row).getPixelAt(195, 10), active);
}

// A preset row's columns: the number column 20 pixels (scaled) wider than "9999", then the name and
// the type a third each of what the number column and the text inset on both sides leave.
TEST(PlaylistEditorRow, APresetsColumnsFollowTheWidthTheInsetTheScaleAndTheNumbersWidth)
{
    struct Case
    {
        int width, textX;
        float scale;
        int widthOf9999;
        int numberWidth, nameX, textWidth, typeX;
    };
    const Case cases[] = {
        {600, 10, 1.0f, 28, 48, 58, 177, 235},
        {600, 10, 2.0f, 28, 68, 78, 170, 248},
        {300, 0, 1.5f, 31, 61, 61, 79, 140},
    };
    for (const Case& c : cases)
    {
        const auto columns = Views::PresetsDetailComponent::GetColumns(c.width, c.textX, c.scale, c.widthOf9999);
        const std::string what = std::to_string(c.width) + ", " + std::to_string(c.textX) + ", " +
                                 std::to_string(c.scale) + ", " + std::to_string(c.widthOf9999);
        EXPECT_EQ(columns.mNumberX, c.textX) << what;
        EXPECT_EQ(columns.mNumberWidth, c.numberWidth) << what;
        EXPECT_EQ(columns.mNameX, c.nameX) << what;
        EXPECT_EQ(columns.mTextWidth, c.textWidth) << what;
        EXPECT_EQ(columns.mTypeX, c.typeX) << what;
    }
}

// The row leaves its last third empty: a name wider than its third takes what it needs of that room
// (never the type's third), the type moving along; a name that fits keeps the three thirds.
TEST(PlaylistEditorRow, ANameWiderThanItsThirdTakesTheEmptyThirdAndTheTypeMovesAlong)
{
    struct Case
    {
        int width, textX, widthOf9999, nameWidth;
        int expectedNameWidth, expectedTypeX;
    };
    // 177 wide, inset 7, "9999" 31: the number takes 51, each third 37 of the 112 left.
    const Case cases[] = {
        {177, 7, 31, 0, 37, 95},    {177, 7, 31, 30, 37, 95},  {177, 7, 31, 55, 55, 113},
        {177, 7, 31, 75, 75, 133},  {177, 7, 31, 400, 75, 133}, {600, 10, 28, 150, 177, 235},
        {600, 10, 28, 300, 300, 358},
    };
    for (const Case& c : cases)
    {
        const auto columns = Views::PresetsDetailComponent::GetColumns(c.width, c.textX, 1.0f, c.widthOf9999,
                                                                       c.nameWidth);
        const std::string what = std::to_string(c.width) + " wide, name " + std::to_string(c.nameWidth);
        EXPECT_EQ(columns.mNameX, c.textX + 20 + c.widthOf9999) << what;
        EXPECT_EQ(columns.mNameWidth, c.expectedNameWidth) << what;
        EXPECT_EQ(columns.mTypeX, c.expectedTypeX) << what;
        EXPECT_EQ(columns.mTextWidth, (c.width - (20 + c.widthOf9999 + 2 * c.textX)) / 3) << what;
    }
}

// In an editor as narrow as a side panel's half, "Sound 00" is wider than its third: the row shows
// it whole, as the name drawn alone, not cut at the third's edge.
TEST(PlaylistEditorRow, ALongNameInANarrowRowShowsWhole)
{
    const juce::Colour text(0xFFFFFFFF);
    JNL::PlaylistModel::PlaylistPreset preset;
    preset.mIdx = 0;
    preset.mName = "Sound 00";
    preset.mType = "";
    Views::PresetsDetailComponent row("Playlist_Item_1", preset, juce::Colour(0xFF808080));
    row.setBounds(0, 0, 177, 22);
    row.GetTextPart().WriteColour(text);
    row.GetTextPart().GetAttributesMap().GetAttributeAccessor("text-justify").setter(
        row.GetTextPart(), static_cast<int>(juce::Justification::centredLeft));
    Views::PlaylistRowLook look;
    look.mFontHeight = 14.0f;
    look.mTextX = 7;
    row.SetLook(look);
    const juce::Font font = row.GetFont();
    const auto thirds = Views::PresetsDetailComponent::GetColumns(177, 7, 1.0f, font.getStringWidth("9999"));
    ASSERT_GT(font.getStringWidthFloat("Sound 00"), static_cast<float>(thirds.mTextWidth))
        << "the case needs a name wider than its third";
    const juce::Image drawn = UiTest::RenderSnapshot(row);
    const juce::Image alone = UiTest::RenderWith(177, 22, [&](juce::Graphics& g) {
        g.setFont(font);
        g.setColour(text);
        g.drawText("Sound 00", thirds.mNameX, 0, 1000, 22, juce::Justification::centredLeft, false);
    });
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = thirds.mNameX; x < 177; ++x)
        {
            inked += alone.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
            differing += std::abs(drawn.getPixelAt(x, y).getAlpha() - alone.getPixelAt(x, y).getAlpha()) > 8 ? 1 : 0;
        }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(differing, 0) << "the name as drawn alone, whole";
}

// A preset that cannot be loaded draws its texts at half their colours' alpha, rounded: an opaque
// grey number comes out at 128, not 127.
TEST(PlaylistEditorRow, AnUnavailablePresetsTextsAreDrawnAtHalfTheirAlphaRounded)
{
    for (const bool available : {true, false})
    {
        JNL::PlaylistModel::PlaylistPreset preset;
        preset.mIdx = 0;
        preset.mName = "Warm Pad";
        preset.mType = "Pad";
        preset.mAvailable = available;
        Views::PresetsDetailComponent row("Playlist_Item_1", preset, juce::Colour(0xFF808080));
        row.setBounds(0, 0, 600, 60);
        Views::PlaylistRowLook look;
        // Large enough for the digit's stem to cover whole pixels.
        look.mFontHeight = 48.0f;
        row.SetLook(look);
        const juce::Image shot = UiTest::RenderSnapshot(row);
        const auto columns = Views::PresetsDetailComponent::GetColumns(
            600, 0, 1.0f, row.GetFont().getStringWidth("9999"));
        int strongest = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = columns.mNumberX; x < columns.mNumberX + columns.mNumberWidth; ++x)
                strongest = std::max(strongest, static_cast<int>(shot.getPixelAt(x, y).getAlpha()));
        EXPECT_EQ(strongest, available ? 255 : 128) << "available " << available;
    }
}

} // namespace
