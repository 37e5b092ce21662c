// Where the filter lists put their items: the flow of text-sized items, the grid and its pages, the
// one row that sets the list's width, the titles outside the items, the round elements, the lines
// between rows and the extra last item; and the height the list takes from its rows.
#include "PresetBrowser/Views/SimpleFilledComponent.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Graphics/JustificationNotation.h"
#include "LookAndFeel/NColour.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <XMLUtils.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// More rows a page than any screen shows: a larger count is a typo in the description.
constexpr int kLargestFilledListPageRows = 4096;
// Beyond it a title would be larger than the editor.
constexpr float kLargestTitleFontRatio = 100.0f;
// Room for the removal cross of an item, before the list's scale.
constexpr float kFilledListCrossWidth = 30.0f;
// Grid items of "dynamic-width" and flow items: their text and this margin.
constexpr int kFilledListTextMargin = 10;
// A title button is its name and this margin.
constexpr int kFilledListTitleButtonMargin = 20;

// One line between two rows of a grid: filled with the separator colour in every state (a
// disabled list keeps its lines as they are), transparent to the mouse and the keyboard.
class FilledListSeparator final : public DeclarativeUI::SmartComponent
{
public:
    FilledListSeparator(const std::string& name, juce::Colour colour) : SmartComponent(name), mColour(colour)
    {
        setInterceptsMouseClicks(false, false);
        setWantsKeyboardFocus(false);
        setAccessible(false);
    }
    void PaintBackground(juce::Graphics& g) override
    {
        g.setColour(mColour);
        g.fillRect(getLocalBounds());
    }

private:
    juce::Colour mColour;
};

// An item's name outside it ("display-title-out-of-element"): "<list> title <name>", a child of the
// list drawn by it. A click on a title button is its item's, taken by the list at that place (the
// title itself is transparent to the mouse); a screen reader reads the name on the item.
class FilledListTitle final : public DeclarativeUI::SmartComponent
{
public:
    FilledListTitle(const std::string& name, std::function<void(juce::Graphics&)> paint)
        : SmartComponent(name), mPaint(std::move(paint))
    {
        setInterceptsMouseClicks(false, false);
        setWantsKeyboardFocus(false);
        setAccessible(false);
        // Drawn inside its bounds: unclipped, its edges are shaded as the list's own painting.
        setPaintingIsUnclipped(true);
    }
    void PaintBackground(juce::Graphics& g) override { mPaint(g); }

private:
    std::function<void(juce::Graphics&)> mPaint;
};

// "x,y,w,h" of four integers; anything else places nothing, rather than at a guessed spot.
std::optional<juce::Rectangle<int>> ParseFilledListRectangle(const std::string& text)
{
    int values[4] = {};
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find(',', start), text.size());
        std::string_view piece(text.data() + start, end - start);
        while (!piece.empty() && piece.front() == ' ')
            piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ')
            piece.remove_suffix(1);
        if (count == 4 || piece.empty())
            return std::nullopt;
        const auto [last, error] = std::from_chars(piece.data(), piece.data() + piece.size(), values[count]);
        if (error != std::errc() || last != piece.data() + piece.size())
            return std::nullopt;
        ++count;
        start = end + 1;
    }
    if (count != 4)
        return std::nullopt;
    return juce::Rectangle<int>(values[0], values[1], values[2], values[3]);
}

juce::Rectangle<int> ScaledFilledListRectangle(const juce::Rectangle<int>& r, float scale)
{
    return {static_cast<int>(static_cast<float>(r.getX()) * scale), static_cast<int>(static_cast<float>(r.getY()) * scale),
            static_cast<int>(static_cast<float>(r.getWidth()) * scale),
            static_cast<int>(static_cast<float>(r.getHeight()) * scale)};
}

} // namespace

// ---- settings

void SimpleFilledComponent::ReadLayoutSettings(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared,
                                               Look& look)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto& constants = shared.GetNumericConstants();
    const auto flag = [&](const char* name) {
        return XMLUtils::GetBoolAttributeValue(name, &node, style, false, constants);
    };
    // "A number, true when greater than 0": "0.5" is on, as "1" is.
    const auto positive = [&](const char* name) {
        return XMLUtils::GetAttributeValue<float>(name, &node, style, constants, 0.0f,
                                                  std::numeric_limits<float>::max())
               > 0.0f;
    };
    const auto text = [&](const char* name) { return XMLUtils::GetStringAttribute(shared, name, &node, style, ""); };
    Layout& layout = look.mLayout;
    layout.mMaxRows = std::max(0, XMLUtils::GetAttributeValue<int>("max-rows", &node, style, constants, 0,
                                                                   kLargestFilledListPageRows));
    layout.mBottomPadding = flag("bottom-padding");
    layout.mDynamicWidth = flag("dynamic-width");
    layout.mAdaptToChildrenWidth = flag("adapt-to-children-width");
    layout.mSeparator = positive("separator");
    if (const auto colour = LookAndFeel::NColour::FindColourFromAttribute("separator-color", &node, style, shared))
        layout.mSeparatorColour = *colour;
    layout.mCross = positive("cross");
    layout.mLastElement = positive("last-element");
    layout.mLastElementName = text("last-element-name");
    layout.mTitleOutside = flag("display-title-out-of-element");
    layout.mTitleBounds = ParseFilledListRectangle(text("title-bounds"));
    layout.mTitleFontRatio = XMLUtils::GetAttributeValue<float>("title-fontsize-ratio", &node, style, constants,
                                                                1.0f, kLargestTitleFontRatio);
    if (const std::string justification = text("title-justification"); !justification.empty())
        layout.mTitleJustification =
            juce::Justification(Graphics::GetJustificationFromAttribute(justification, node.name()));
    layout.mTitleButton = flag("is-title-button");
    layout.mElementResize = flag("element-resize");
    layout.mElementBounds = ParseFilledListRectangle(text("element-bounds"));
}

// ---- the extra last item

void SimpleFilledComponent::AppendLastElement(std::vector<Chip>& chips) const
{
    if (!mLook.mLayout.mLastElement)
        return;
    Chip last{mLook.mLayout.mLastElementName, {}, false, true, {}, false};
    last.mLastElement = true;
    chips.push_back(std::move(last));
}

bool SimpleFilledComponent::IsExtraItem(const Chip& chip) const
{
    return chip.mLastElement || chip.mName == kPlaceholderName
           || (mLook.mLayout.mLastElement && chip.mName == mLook.mLayout.mLastElementName);
}

// ---- placing the items

void SimpleFilledComponent::RelayoutItems()
{
    const juce::ScopedValueSetter<bool> guard(mInLayout, true);
    const float scale = GetScale();
    mSeparators.clear();
    if (mLook.mLayout.mAdaptToChildrenWidth)
    {
        mRowCount = 1;
        SizeToItems(LayoutFlow(scale).mWidth, scale);
    }
    else
    {
        mRowCount = mLook.mColumns > 0 ? LayoutGrid(scale) : LayoutFlow(scale).mRows;
        PlaceSeparators(scale);
        if (!KeepsOwnHeight())
            SizeToRows(mRowCount, scale);
    }
    ShowSeparators();
    UpdateItemChildren();
    Emit("SimpleFilledComponent Reorganized", mLayoutSignals.reorganized);
}

int SimpleFilledComponent::TextWidth(const Chip& chip) const
{
    const juce::String name = juce::String::fromUTF8(DisplayedName(chip).c_str());
    return static_cast<int>(std::ceil(ItemFont().getStringWidthFloat(name)));
}

bool SimpleFilledComponent::IsBordered() const
{
    return mLook.mColours.mBorderThickness > 0;
}

int SimpleFilledComponent::BorderRoom(float scale) const
{
    // A text-sized grid cell keeps its name clear of the border drawn inside it.
    return IsBordered() ? static_cast<int>(static_cast<float>(mLook.mColours.mBorderThickness) * scale) : 0;
}

int SimpleFilledComponent::ChipWidth(const Chip& chip) const
{
    const float scale = GetScale();
    const int cross = chip.mRemovable ? static_cast<int>(scale * kFilledListCrossWidth) : 0;
    // A bordered item's rounded corners would crowd the name's ends: they get room of their own.
    const int corners = IsBordered() ? static_cast<int>(scale * mLook.mColours.mCornerSize) : 0;
    // A short name still makes an item that is easy to hit.
    const int height = static_cast<int>(static_cast<float>(mLook.mChipHeight) * scale);
    return std::max(TextWidth(chip) + kFilledListTextMargin + corners + cross, 2 * height);
}

SimpleFilledComponent::FlowResult SimpleFilledComponent::LayoutFlow(float scale)
{
    const float gap = std::max(static_cast<float>(mLook.mGap) * scale, 1.0f);
    const int wholeGap = static_cast<int>(gap);
    const int rowHeight = static_cast<int>(static_cast<float>(mLook.mChipHeight) * scale);
    const float rowStep = static_cast<float>(mLook.mChipHeight) * scale + gap;
    const bool oneRow = mLook.mLayout.mAdaptToChildrenWidth;
    FlowResult result;
    int x = 0;
    std::size_t row = 0;
    for (Chip& chip : mChips)
    {
        const int width = ChipWidth(chip);
        // A row that has no item yet takes the item however wide: an empty row helps nobody.
        if (row == 0 || (!oneRow && x > 0 && static_cast<float>(x + width) + gap > static_cast<float>(getWidth())))
        {
            ++row;
            x = 0;
        }
        chip.mBounds = {x, static_cast<int>(static_cast<float>(row - 1) * rowStep), width, rowHeight};
        PositionChip(chip, scale);
        x += width + wholeGap;
    }
    result.mRows = row;
    result.mWidth = x;
    return result;
}

bool SimpleFilledComponent::IsPaging() const
{
    return mFirstVisible != -1 && !mShowAll && mLook.mLayout.mMaxRows >= 1;
}

std::pair<std::size_t, std::size_t> SimpleFilledComponent::PageRange() const
{
    if (!IsPaging() || mLook.mColumns < 1)
        return {0, mChips.size()};
    const auto first = std::min(static_cast<std::size_t>(mFirstVisible), mChips.size());
    const auto perPage = static_cast<std::size_t>(mLook.mColumns) * static_cast<std::size_t>(mLook.mLayout.mMaxRows);
    return {first, std::min(mChips.size(), first + perPage)};
}

std::size_t SimpleFilledComponent::LayoutGrid(float scale)
{
    const int columns = mLook.mColumns;
    const auto width = static_cast<float>(getWidth());
    // The columns share the width; the gaps stay at least a pixel so that cells never touch, and
    // what the whole columns leave over widens the gaps, so the last column ends at the edge.
    const float minimumGap = std::max(static_cast<float>(mLook.mGap) * scale, 1.0f);
    const int column = static_cast<int>((width - minimumGap * static_cast<float>(columns - 1)) / static_cast<float>(columns));
    const float gap = columns != 1 ? (width - static_cast<float>(columns * column)) / static_cast<float>(columns - 1)
                                   : minimumGap;
    const float itemHeight = static_cast<float>(mLook.mChipHeight) * scale;
    const auto [first, end] = PageRange();
    std::size_t rows = 0;
    for (std::size_t index = 0; index < mChips.size(); ++index)
    {
        Chip& chip = mChips[index];
        if (index < first || index >= end)
        {
            // Off the page: not drawn and not hit.
            chip.mBounds = {};
            chip.mTitle = {};
            continue;
        }
        const auto k = static_cast<int>(index - first);
        const int col = k % columns;
        const int row = k / columns;
        if (col == 0)
            ++rows;
        int itemWidth = column;
        if (mLook.mLayout.mDynamicWidth)
            itemWidth = std::min(TextWidth(chip) + kFilledListTextMargin + BorderRoom(scale), column);
        chip.mBounds = {static_cast<int>(static_cast<float>(col) * (static_cast<float>(column) + gap)),
                        static_cast<int>(static_cast<float>(row) * itemHeight + static_cast<float>(row) * gap),
                        std::max(0, itemWidth), static_cast<int>(itemHeight)};
        PositionChip(chip, scale);
    }
    return rows;
}

juce::Font SimpleFilledComponent::TitleFont() const
{
    const juce::Font font = ItemFont();
    return font.withHeight(font.getHeight() * mLook.mLayout.mTitleFontRatio);
}

void SimpleFilledComponent::PositionChip(Chip& chip, float scale) const
{
    const Layout& layout = mLook.mLayout;
    if (layout.mElementResize && layout.mElementBounds)
    {
        const juce::Rectangle<int> element = ScaledFilledListRectangle(*layout.mElementBounds, scale);
        chip.mBounds = element + chip.mBounds.getPosition();
    }
    chip.mTitle = {};
    if (!layout.mTitleOutside || !layout.mTitleBounds)
        return;
    juce::Rectangle<int> title = ScaledFilledListRectangle(*layout.mTitleBounds, scale) + chip.mBounds.getPosition();
    // A title button fits its name, so that its frame hugs the text.
    if (layout.mTitleButton)
        title.setWidth(static_cast<int>(std::ceil(
                           TitleFont().getStringWidthFloat(juce::String::fromUTF8(chip.mName.c_str()))))
                       + kFilledListTitleButtonMargin);
    chip.mTitle = title;
}

void SimpleFilledComponent::PlaceSeparators(float scale)
{
    const int columns = mLook.mColumns;
    if (!mLook.mLayout.mSeparator || columns < 1)
        return;
    const int thickness = std::max(1, static_cast<int>(2.0f * scale));
    int above = thickness;
    if (mLook.mLayout.mElementResize && mLook.mLayout.mElementBounds)
        above += static_cast<int>(static_cast<float>(mLook.mLayout.mElementBounds->getY()) * scale);
    // A line just above the first item of every row but the first.
    const auto [first, end] = PageRange();
    for (std::size_t index = first + static_cast<std::size_t>(columns); index < end;
         index += static_cast<std::size_t>(columns))
        mSeparators.push_back({0, mChips[index].mBounds.getY() - above, getWidth(), thickness});
}

void SimpleFilledComponent::ShowSeparators()
{
    while (mSeparatorViews.size() < mSeparators.size())
    {
        const std::string name = getName().toStdString() + " separator " + std::to_string(mSeparatorViews.size());
        mSeparatorViews.push_back(std::make_unique<FilledListSeparator>(name, mLook.mLayout.mSeparatorColour));
        addChildComponent(*mSeparatorViews.back());
    }
    for (std::size_t row = 0; row < mSeparatorViews.size(); ++row)
    {
        DeclarativeUI::SmartComponent& line = *mSeparatorViews[row];
        if (row < mSeparators.size())
            line.setBounds(mSeparators[row]);
        line.setVisible(row < mSeparators.size());
    }
}

void SimpleFilledComponent::SizeToRows(std::size_t rows, float scale)
{
    const int padding = mLook.mGap;
    const int item = mLook.mChipHeight;
    const auto r = static_cast<int>(rows);
    const int extra = mLook.mLayout.mBottomPadding ? (r + 1) * 2 * padding + item / 2 : (r + 1) * padding;
    const int height = r > 0 ? static_cast<int>(static_cast<float>(r * (item + 1) + extra) * scale)
                             : static_cast<int>(scale);
    if (height == getHeight())
        return;
    setSize(getWidth(), height);
    UpdateChildRelativeBounds();
}

void SimpleFilledComponent::SizeToItems(int width, float scale)
{
    const int height = std::max(0, static_cast<int>(static_cast<float>(mLook.mChipHeight) * scale));
    if (width == getWidth() && height == getHeight())
        return;
    setSize(std::max(0, width), height);
    UpdateChildRelativeBounds();
}

// ---- pages

void SimpleFilledComponent::EmitPageEdges(int stepBack)
{
    const auto count = static_cast<int>(mChips.size());
    const int columns = mLook.mColumns;
    Emit("SimpleFilledComponent DisablePrevious", mLayoutSignals.disablePrevious, stepBack <= 0 ? 1 : 0);
    // At or past the last full row: nothing further (also when every item fits one row).
    Emit("SimpleFilledComponent DisableNext", mLayoutSignals.disableNext, mFirstVisible >= count - columns ? 1 : 0);
}

void SimpleFilledComponent::ScrollPrevious()
{
    if (mFirstVisible != -1 && !mShowAll)
    {
        const int target = mFirstVisible - mLook.mColumns + 1;
        mFirstVisible = std::max(target, 0);
        EmitPageEdges(target);
    }
    RelayoutItems();
    repaint();
}

void SimpleFilledComponent::ScrollNext()
{
    if (mFirstVisible != -1 && !mShowAll)
    {
        const auto count = static_cast<int>(mChips.size());
        mFirstVisible = std::min(mFirstVisible + mLook.mColumns - 1, std::max(count - mLook.mColumns, 0));
        EmitPageEdges(mFirstVisible);
    }
    RelayoutItems();
    repaint();
}

void SimpleFilledComponent::ShowAll(bool all)
{
    if (mLook.mLayout.mMaxRows == 0 || all == mShowAll)
        return;
    mShowAll = all;
    RelayoutItems();
    repaint();
}

void SimpleFilledComponent::TurnPageTo(std::size_t index)
{
    // Each turn moves at least one item until an end, where the item is on the page: the count
    // of items bounds the turns.
    for (std::size_t turns = 0; IsPaging() && turns <= mChips.size(); ++turns)
    {
        const auto [first, end] = PageRange();
        if (index >= first && index < end)
            return;
        index < first ? ScrollPrevious() : ScrollNext();
    }
}

void SimpleFilledComponent::InitPages()
{
    if (mFirstVisible == -1 || mShowAll)
        return;
    const int target = mFirstVisible - mLook.mColumns + 1;
    mFirstVisible = std::max(target, 0);
    EmitPageEdges(target);
}

void SimpleFilledComponent::UpdatePagesAfterFill()
{
    const auto count = static_cast<int>(mChips.size());
    const int columns = mLook.mColumns;
    // Fewer items than before: the page still shows some.
    if (mFirstVisible > 0)
        mFirstVisible = std::min(mFirstVisible, std::max(count - columns, 0));
    // Items hidden for now still count: the list is not all shown at once. A page that already
    // shows the last row has no next one either: the button would turn to an empty page.
    const bool fits = columns >= 0 && static_cast<std::size_t>(columns) >= mFilledCount;
    Emit("SimpleFilledComponent DisableNext", mLayoutSignals.disableNext,
         fits || (IsPaging() && mFirstVisible >= count - columns) ? 1 : 0);
    Emit("SimpleFilledComponent HideSeeAll", mLayoutSignals.hideSeeAll, fits ? 1 : 0);
}

// ---- titles and round elements

bool SimpleFilledComponent::TitleTakesClick(const Chip& chip, juce::Point<int> position) const
{
    return mLook.mLayout.mTitleButton && chip.mTitle.contains(position);
}

void SimpleFilledComponent::PaintShapedChip(juce::Graphics& g, const Chip& chip)
{
    juce::Graphics::ScopedSaveState state(g);
    if (mLook.mLayout.mElementResize && mLook.mLayout.mElementBounds)
    {
        // The element is round: the plain chip, with its states' colours, cut to its circle.
        const juce::Rectangle<float> area = chip.mBounds.toFloat();
        juce::Path round;
        round.addRoundedRectangle(area, std::min(area.getWidth(), area.getHeight()) / 2.0f);
        g.reduceClipRegion(round);
    }
    if (!mLook.mLayout.mTitleOutside || chip.mTitle.isEmpty())
    {
        PaintPlainChip(g, chip, chip.mBounds);
        return;
    }
    // The title carries the name: written inside too it would read twice. The chip keeps its name,
    // which its state under the pointer and the keyboard is found by.
    Chip unnamed = chip;
    unnamed.mNameInside = false;
    PaintPlainChip(g, unnamed, chip.mBounds);
}

// A title names an item that can be chosen: one left without results has none, unless it is
// selected in a list that keeps such items faint.
bool SimpleFilledComponent::IsTitleShown(const Chip& chip) const
{
    return !chip.mTitle.isEmpty() && IsChipShown(chip);
}

void SimpleFilledComponent::PaintTitle(juce::Graphics& g, const Chip& chip) const
{
    if (!IsTitleShown(chip))
        return;
    g.setFont(TitleFont());
    const juce::String name = juce::String::fromUTF8(chip.mName.c_str());
    const bool usable = IsChipUsable(chip);
    if (mLook.mLayout.mTitleButton)
    {
        // A title button wears its item's face: the same backgrounds, corners and border per state,
        // under the pointer when the pointer is over the title itself.
        Chip face = chip;
        face.mBounds = chip.mTitle;
        face.mRemovable = false;
        PaintFrame(g, face, ChipState{.mUsable = usable, .mHovered = usable && IsTitleHovered(chip)},
                   Frame::TitleButton);
    }
    // A title takes no hover colour of its own; one that takes no click reads as its item's name
    // does, in the disabled text colour (dimmed only when the list gives none).
    const juce::Colour plain =
        chip.mSelected ? FilledListColourOr(mLook.mColours.mTextActive, mLook.mText) : mLook.mText;
    g.setColour(usable ? plain : ChipTextColour(chip, ChipState{.mUsable = false}));
    g.drawText(name, chip.mTitle, mLook.mLayout.mTitleJustification, true);
}

void SimpleFilledComponent::ShowTitles()
{
    if (!mLook.mLayout.mTitleOutside)
        return;
    while (mTitleViews.size() < mChips.size())
    {
        const std::size_t index = mTitleViews.size();
        mTitleViews.push_back(std::make_unique<FilledListTitle>(getName().toStdString() + " title ",
                                                                [this, index](juce::Graphics& g) {
                                                                    if (index >= mChips.size())
                                                                        return;
                                                                    g.setOrigin(-mTitleViews[index]->getPosition());
                                                                    PaintTitle(g, mChips[index]);
                                                                }));
        addChildComponent(*mTitleViews.back());
    }
    for (std::size_t index = 0; index < mTitleViews.size(); ++index)
    {
        DeclarativeUI::SmartComponent& title = *mTitleViews[index];
        const bool shown = index < mChips.size() && IsTitleShown(mChips[index]);
        if (shown)
        {
            const juce::String name = getName() + " title " + juce::String::fromUTF8(mChips[index].mName.c_str());
            if (title.getName() != name)
                title.setName(name);
            title.setBounds(mChips[index].mTitle);
        }
        title.setVisible(shown);
    }
}

// ---- signals and slots

bool SimpleFilledComponent::RegisterLayoutSignal(const std::string& name)
{
    using IntSignal = boost::signals2::signal<void(int)>* LayoutSignals::*;
    using PlainSignal = boost::signals2::signal<void()>* LayoutSignals::*;
    static const std::pair<const char*, IntSignal> intSignals[] = {
        {"DisablePrevious", &LayoutSignals::disablePrevious},
        {"DisableNext", &LayoutSignals::disableNext},
        {"HideSeeAll", &LayoutSignals::hideSeeAll},
    };
    static const std::pair<const char*, PlainSignal> plainSignals[] = {
        {"Reorganized", &LayoutSignals::reorganized},
        {"LastAdditionalElementClicked", &LayoutSignals::lastAdditionalElementClicked},
    };
    for (const auto& [signal, member] : intSignals)
        if (name == signal)
        {
            mLayoutSignals.*member = CreateSignal<void(int)>(name);
            return true;
        }
    for (const auto& [signal, member] : plainSignals)
        if (name == signal)
        {
            mLayoutSignals.*member = CreateSignal<void()>(name);
            return true;
        }
    return false;
}

bool SimpleFilledComponent::RegisterLayoutSlot(const std::string& name)
{
    if (name == "ScrollPrevious" || name == "ScrollNext")
    {
        const bool next = name == "ScrollNext";
        CreateSlot<void()>(name, [this, next] {
            RunUserAction("SimpleFilledComponent page", this, [&] { next ? ScrollNext() : ScrollPrevious(); });
        });
        return true;
    }
    if (name == "ShowAll")
    {
        CreateSlot<void(int)>(name, [this](int all) {
            RunUserAction("SimpleFilledComponent ShowAll", this, [&] { ShowAll(all == 1); });
        });
        return true;
    }
    return false;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
