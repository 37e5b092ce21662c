/*
 * Turns typed text into rows of suggestion tags and lets the keyboard walk through them.
 * ShowResults clears the old tags, queries the names by category, moves each tag that fits into
 * its row and stacks the zones in use. The rows own the tags, while mItems points to them in
 * display order and mSelected is an index into it, so the three are cleared together.
 * UpdateAfterChildrenLoading must run before the first ShowResults, because it fills the row and
 * zone slots. Chosen tags and unused keys go to the owner, and focus leaving the dialog closes it.
 */
#include "PresetBrowser/Views/SearchResultDialog.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/SearchResultComponent.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <XMLUtils.h>

#include <algorithm>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

using SearchFilters::FiltersCategories;

// The categories one refresh asks the database for, in the order their tags are placed.
constexpr FiltersCategories kSuggestedCategories[] = {SearchFilters::Type, SearchFilters::Subtype,
                                                      SearchFilters::Style, SearchFilters::Bank};

// Alpha is 0, so a background in this colour shows nothing.
constexpr juce::uint32 kTransparentWhite = 0x00FFFFFF;

juce::Colour ReadDialogColour(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node,
                              const rapidxml::xml_node<>* style, const char* name, juce::Colour fallback)
{
    return LookAndFeel::NColour::FindColourFromAttribute(name, &node, style, shared).value_or(fallback);
}

} // namespace

SearchResultDialog::SearchResultDialog(const std::string& name, IPresetManager* presetManager, const Look& look)
    : SmartComponent(name), mPresetManager(presetManager), mLook(look)
{
}

SearchResultDialog::~SearchResultDialog() = default;

std::unique_ptr<SearchResultDialog> SearchResultDialog::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared,
                                                               IPresetManager* presetManager)
{
    // Without a preset manager no browser can ever come; a browser that starts after the editor
    // (its database locked a moment) is looked up when the dialog fills.
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    Look look;
    look.mItemBackground = ReadDialogColour(shared, node, style, "item-bg-color", look.mItemBackground);
    look.mItemText = ReadDialogColour(shared, node, style, "item-text-color", look.mItemText);
    look.mItemActiveText = ReadDialogColour(shared, node, style, "item-text-color-active", look.mItemActiveText);
    const std::string width = XMLUtils::GetStringAttribute(shared, "search-result-width", &node, style, "");
    // An empty attribute leaves the width at 0, which makes ShowResults use the width its caller
    // passes.
    if (!width.empty())
        look.mResultWidth = static_cast<int>(XMLUtils::EvaluateExpression(shared, width));
    return std::make_unique<SearchResultDialog>(name, presetManager, look);
}

PresetBrowserController* SearchResultDialog::GetBrowser() const
{
    return FindBrowser(mPresetManager);
}

void SearchResultDialog::UpdateAfterChildrenLoading()
{
    // Finds one child per category and stores it at the category's own value, which is why
    // mResults and mZones can be indexed by category. It throws at the first missing child, so no
    // slot is null once both calls have returned.
    const auto bind = [this](auto nameOf, auto& slots, const char* message) {
        for (std::size_t i = 0; i < slots.size(); ++i)
        {
            slots[i] = FindChild(nameOf(SearchFilters::InfoOf(static_cast<FiltersCategories>(i))), true, 1);
            if (slots[i] == nullptr)
                throw std::runtime_error(message);
            slots[i]->setWantsKeyboardFocus(false);
        }
    };
    bind([](const SearchFilters::CategoryInfo& info) { return info.mResultName; }, mResults,
         "SearchResultDialog not all mandatory Results component have been found.");
    bind([](const SearchFilters::CategoryInfo& info) { return info.mZoneName; }, mZones,
         "SearchResultDialog not all mandatory Zones component have been found.");
    for (SmartComponent* row : mResults)
        row->SetBackgroundColour(juce::Colour(kTransparentWhite));
    // The dialog stacks the zones that hold tags itself.
    for (SmartComponent* zone : mZones)
        zone->SetLayoutMode(Fixed);
    setAlwaysOnTop(true);
    setVisible(false);
}

void SearchResultDialog::ClearItems()
{
    // The pointers and the selection go before the tags are deleted, so a focus callback during
    // the removal finds an empty list and not dangling pointers.
    mItems.clear();
    mSelected.reset();
    // The slots are null until UpdateAfterChildrenLoading has filled them.
    for (SmartComponent* row : mResults)
        if (row != nullptr)
            row->DeleteAllChildren();
}

// Builds the candidate tags without adding them to a row. Their index counts candidates here;
// ShowResults renumbers the ones it places. Without a browser the list is empty, which makes
// ShowResults close the dialog.
std::vector<std::unique_ptr<SearchResultComponent>> SearchResultDialog::MakeItems(const std::string& text)
{
    std::vector<std::unique_ptr<SearchResultComponent>> items;
    items.reserve(24);
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return items;
    for (const FiltersCategories category : kSuggestedCategories)
        for (const std::string& value : SearchFilters::QueryCategoryNames(category, text, *browser))
        {
            const std::string name = std::string(SearchFilters::InfoOf(category).mDisplayName) + " " + value +
                                     " Filter Result";
            auto item = std::make_unique<SearchResultComponent>(
                name, SearchFilters::ActiveFilter{category, value, browser}, static_cast<int>(items.size()), *this);
            item->SetTextColour(mLook.mItemText);
            item->SetBackgroundColour(mLook.mItemBackground);
            item->SetText(value);
            items.push_back(std::move(item));
        }
    return items;
}

bool SearchResultDialog::PlaceItem(SearchResultComponent& item, float scale)
{
    SmartComponent& row = *mResults[item.GetFilter().mCategory];
    // A name of 5 bytes gets 5 * 16 + 30 = 110 units, or 165 pixels at scale 1.5. The length is in
    // bytes, so a non-ASCII letter in UTF-8 counts more than once.
    const int width = static_cast<int>(item.GetFilter().mValue.size()) * kWidthPerCharacter + kItemBaseWidth;
    const int scaledWidth = static_cast<int>(scale * static_cast<float>(width));
    int x = 0;
    if (row.getNumChildComponents() > 0)
    {
        // Tags are appended from left to right, so the last child is the rightmost one.
        const juce::Component& last = *row.getChildComponent(row.getNumChildComponents() - 1);
        x = last.getRight() + static_cast<int>(scale * kItemGap);
        // The gap and the tag must end before the row's right edge. At scale 1, with the last tag
        // ending at 200 and a width of 110, the sum is 320: a row 320 wide refuses the tag, one of
        // 321 takes it.
        if (last.getRight() + static_cast<int>(scale * static_cast<float>(width + kItemGap)) >= row.getWidth())
            return false;
    }
    else if (row.getWidth() < 1)
        return false;
    const int height = std::min(static_cast<int>(scale * kItemHeight), row.getHeight());
    item.SetLayoutMode(Fixed);
    // A row's first name always shows: one longer than the row (a bank of 32 characters) is cut to
    // it rather than reaching past the dialog's edge.
    item.setBounds(x, (row.getHeight() - height) / 2, std::min(scaledWidth, row.getWidth() - x), height);
    // Dividing by the scale takes it out of the font size again. At scale 1 a tag 45 high gets 0.6
    // * 45 = 27, and one cut to a row of 30 gets 18.
    item.GetTextPart().WriteFontSize(std::min(kItemTextHeight, 0.6f * static_cast<float>(height) / scale));
    item.SetHoverColour(GetHoverColour());
    item.WriteCornerSize(kItemCornerRadius);
    item.WriteRoundedCorners(Graphics::NDrawable::AllSides);
    const SearchFilters::CategoryInfo& info = SearchFilters::InfoOf(item.GetFilter().mCategory);
    item.setTitle("Filter by " + juce::String(info.mAccessibilityWord) + " : " +
                  juce::String::fromUTF8(item.GetFilter().mValue.c_str()) + ". Press Enter to add this filter");
    return true;
}

void SearchResultDialog::ShowResults(const std::string& text, int x, int y, int width)
{
    ClearItems();
    const float scale = GetScale();
    // The configured width is multiplied by the scale, so 400 becomes 600 at 1.5; the caller's
    // width is used as it comes.
    const int shownWidth = mLook.mResultWidth != 0 ? static_cast<int>(static_cast<float>(mLook.mResultWidth) * scale)
                                                   : width;
    // Set before any tag is placed, because PlaceItem measures the rows inside the dialog. The
    // height is provisional: StackVisibleZones replaces it.
    setBounds(x, y, shownWidth, getHeight());
    for (std::unique_ptr<SearchResultComponent>& item : MakeItems(text))
    {
        // Goes on after a refusal, since a shorter name may still fit and later categories have
        // rows of their own. The refused tag is destroyed with the temporary list.
        if (!PlaceItem(*item, scale))
            continue;
        // Keeps the tag's index equal to its position in mItems, which ApplyItem relies on.
        item->SetIndex(static_cast<int>(mItems.size()));
        mItems.push_back(item.get());
        SmartComponent& row = *mResults[item->GetFilter().mCategory];
        // The pointer is taken before the move, which leaves item null.
        SearchResultComponent* placed = item.get();
        row.AddChild(std::move(item));
        row.addAndMakeVisible(placed);
    }
    if (mItems.empty())
    {
        Close();
        return;
    }
    StackVisibleZones();
    RefreshItemColours();
    setVisible(true);
    // Passing false leaves the keyboard focus where it is, so the user can go on typing.
    toFront(false);
    mShown = true;
    repaint();
}

void SearchResultDialog::StackVisibleZones()
{
    // The Instrument zone's height serves as the step for every zone. With a height of 50 and tags
    // in two categories, the zones land at 0 and 50 and the dialog becomes 100 high.
    const int rowHeight = mZones[SearchFilters::Instrument]->getHeight();
    int top = 0;
    for (std::size_t i = 0; i < mZones.size(); ++i)
    {
        const bool used = mResults[i]->getNumChildComponents() > 0;
        mZones[i]->setVisible(used);
        if (!used)
            continue;
        mZones[i]->setTopLeftPosition(mZones[i]->getX(), top);
        top += rowHeight;
    }
    setSize(getWidth(), top);
}

// Keeps the tags and mSelected; a caller that wants the selection gone resets it separately.
void SearchResultDialog::Close()
{
    if (const SearchResultComponent* item = GetSelectedItem())
        const_cast<SearchResultComponent*>(item)->SetTextColour(mLook.mItemText);
    setVisible(false);
    mShown = false;
}

const SearchResultComponent* SearchResultDialog::GetSelectedItem() const
{
    return mSelected && *mSelected < mItems.size() ? mItems[*mSelected] : nullptr;
}

// Rows are numbered by category value. An index past the end gives kNoRow, which equals the
// category count and so matches no real row.
int SearchResultDialog::RowOfIndex(std::size_t index) const
{
    return index < mItems.size() ? static_cast<int>(mItems[index]->GetFilter().mCategory) : kNoRow;
}

int SearchResultDialog::GetSelectedRow() const
{
    return mSelected ? RowOfIndex(*mSelected) : kNoRow;
}

// The index must be below mItems.size(). It is recorded before the focus moves, so focus callbacks
// already see the new selection. A tag that isn't showing is selected without taking the focus.
void SearchResultDialog::Select(std::size_t index)
{
    mSelected = index;
    if (mItems[index]->isShowing())
        mItems[index]->grabKeyboardFocus();
}

void SearchResultDialog::SelectNextRow()
{
    if (!mSelected)
    {
        if (!mItems.empty())
            Select(0);
        RefreshItemColours();
        return;
    }
    const int row = GetSelectedRow();
    if (row == kNoRow)
        return;
    std::size_t index = *mSelected;
    // Relies on the tags of one category being adjacent in mItems, as MakeItems orders them. With
    // Type at 0 to 2 and Style at 3 to 4, Down from 1 stops at 3. In the last row the walk ends at
    // the final tag.
    while (index + 1 < mItems.size() && RowOfIndex(index) == row)
        ++index;
    Select(index);
    RefreshItemColours();
}

void SearchResultDialog::SelectPreviousRow()
{
    const int row = GetSelectedRow();
    // kNoRow is tested first because mSelected may be empty then, and must not be dereferenced.
    if (row == kNoRow || *mSelected == 0 || RowOfIndex(0) == row)
    {
        // Up from the first row holding tags gives the keyboard back to the search bar.
        mSelected.reset();
        if (mOwner != nullptr)
            mOwner->TakeBackFocus();
        RefreshItemColours();
        return;
    }
    // With Type at 0 to 2 and Style at 3 to 4, Up from 4 first steps back to 2, the end of the
    // earlier row, and then on to 0, its start.
    std::size_t index = *mSelected;
    while (index > 0 && RowOfIndex(index) == row)
        --index;
    // The first tag of the earlier row.
    const int earlier = RowOfIndex(index);
    while (index > 0 && RowOfIndex(index - 1) == earlier)
        --index;
    Select(index);
    RefreshItemColours();
}

void SearchResultDialog::SelectPreviousItem()
{
    if (mSelected)
    {
        std::size_t index = *mSelected;
        if (index > 0)
            --index;
        // Steps over tags that reach past the dialog's right edge; index 0 is taken regardless.
        // The index runs through all rows, so Left from a row's first tag enters the row before
        // it.
        while (index > 0 && mItems[index]->getRight() > getWidth())
            --index;
        Select(index);
    }
    RefreshItemColours();
}

void SearchResultDialog::SelectNextItem()
{
    if (mSelected)
    {
        // ClearItems drops the selection along with the tags, so mItems isn't empty here and
        // size() - 1 can't wrap. Right on the last tag stays there.
        std::size_t index = std::min(*mSelected + 1, mItems.size() - 1);
        while (index + 1 < mItems.size() && mItems[index]->getRight() > getWidth())
            ++index;
        Select(index);
    }
    RefreshItemColours();
}

void SearchResultDialog::RefreshItemColours()
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        SearchResultComponent& item = *mItems[i];
        if (mSelected && *mSelected == i)
        {
            // The selected tag changes only its background and keeps the text colour it had.
            const juce::Colour hover = item.GetHoverColour();
            item.SetBackgroundColour(hover.isTransparent() ? juce::Colour(kTransparentWhite) : hover);
        }
        else
        {
            item.SetBackgroundColour(mLook.mItemBackground);
            // IsActive is asked at each refresh, so the colour follows filters chosen after the
            // tag was made.
            item.SetTextColour(item.GetFilter().IsActive() ? mLook.mItemActiveText : mLook.mItemText);
        }
        item.repaint();
    }
}

void SearchResultDialog::ApplyItem(const SearchResultComponent& item)
{
    const int index = item.GetIndex();
    // A tag counts only if the slot at its own index holds that very tag. A negative index is
    // refused before the cast, which would turn it into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size() || mItems[static_cast<std::size_t>(index)] != &item)
        return;
    // The filter is passed as a copy because the owner receives a reference, and the tag holding
    // the original may be deleted during the call.
    if (mOwner != nullptr)
        // The owner clears the text, which refills this dialog: the tag is gone after this call.
        mOwner->ApplySuggestion(SearchFilters::ActiveFilter(item.GetFilter()));
}

bool SearchResultDialog::keyPressed(const juce::KeyPress& key)
{
    bool used = false;
    RunUserAction("SearchResultDialog key", nullptr, [&] {
        const bool plain = key.getModifiers().isAnyModifierKeyDown() == false;
        const int code = key.getKeyCode();
        // Plain Tab goes to the base class and is not offered to the owner.
        if (plain && code == juce::KeyPress::tabKey)
        {
            used = SmartComponent::keyPressed(key);
            return;
        }
        const bool arrow = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey ||
                           code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
        // Arrows with a modifier, or pressed while the dialog is hidden, go to the owner like any
        // other key. Without an owner the key counts as unused.
        if (!plain || !arrow || !mShown)
        {
            used = mOwner != nullptr && mOwner->OnDialogKey(key);
            return;
        }
        if (code == juce::KeyPress::downKey)
            SelectNextRow();
        else if (code == juce::KeyPress::upKey)
            SelectPreviousRow();
        else if (code == juce::KeyPress::leftKey)
            SelectPreviousItem();
        else
            SelectNextItem();
        // A plain arrow counts as used even when the selection had nowhere to move.
        used = true;
    });
    return used;
}

void SearchResultDialog::focusLost(FocusChangeType cause)
{
    RunUserAction("SearchResultDialog focus lost", nullptr, [&] { CloseUnlessFocusInside(); });
    SmartComponent::focusLost(cause);
}

void SearchResultDialog::focusOfChildComponentChanged(FocusChangeType cause)
{
    // A tag that loses the keyboard's focus tells its dialog this way.
    RunUserAction("SearchResultDialog tag focus", nullptr, [&] { CloseUnlessFocusInside(); });
    SmartComponent::focusOfChildComponentChanged(cause);
}

void SearchResultDialog::CloseUnlessFocusInside()
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Tags are descendants of the dialog, so moving the focus from one to another keeps it open.
    // No focused component at all counts as outside.
    if (!mShown || (focused != nullptr && (focused == this || isParentOf(focused))))
        return;
    // Close comes before the reset because it needs the selected tag to restore its text colour.
    // The refresh then gives that tag its normal background again.
    Close();
    mSelected.reset();
    RefreshItemColours();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
