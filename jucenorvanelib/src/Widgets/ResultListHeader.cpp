/*
 * Binds each column to its child buttons by name, keeps the sort state per column and paints the
 * title band with the labels below it. A click on a bound child is mapped back to a column and
 * part by comparing pointers, after which the column's state changes and the listeners are told.
 * Layout fills in the pixel geometry of the columns, which painting then reads. Binding has to
 * come before painting: until the children have been looked up, the paint method draws nothing.
 */
#include "Widgets/ResultListHeader.h"

#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NFont.h"
#include "Widgets/Button.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// IsBound hands one of these back through its int out-parameter; -1 stays free there to mean that
// nothing matched.
enum Part
{
    kSortButton = 0,
    kOptionButton = 1,
    kHeaderComponent = 2,
};

} // namespace

ResultListHeader::ResultListHeader(const std::string& name, const SResultListInfos& infos)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mInfos(infos)
{
    // The colours go into the header's own copy of the settings, so a slot call affects this
    // header alone. Text that cannot be parsed does not throw: it yields transparent white, which
    // makes the text drawn with it invisible.
    CreateSlot<void(const std::string&)>("SetTitleColor", [this](const std::string& text) {
        mInfos.titleColour = ParseHexSlotColour(text);
        repaint();
    });
    CreateSlot<void(const std::string&)>("SetTextActiveColor", [this](const std::string& text) {
        mInfos.textActiveColour = ParseHexSlotColour(text);
        repaint();
    });
}

ResultListHeader::~ResultListHeader()
{
    // The bound children hold this object as a listener, so it withdraws here, while mColumns
    // still exists. The child pointers must still be valid at this point.
    ForEachBoundChild([this](DeclarativeUI::SmartComponent& c) { c.RemoveListener(this); });
}

void ResultListHeader::ForEachBoundChild(const std::function<void(DeclarativeUI::SmartComponent&)>& call)
{
    // Any of the three children may be absent, so null pointers are skipped here and callers get a
    // reference. The casts bring the two button pointers to the common base type that the braced
    // list needs.
    for (SResultListColumn& column : mColumns)
        for (DeclarativeUI::SmartComponent* c :
             {static_cast<DeclarativeUI::SmartComponent*>(column.sortButton),
              static_cast<DeclarativeUI::SmartComponent*>(column.optionButton), column.headerComponent})
            if (c != nullptr)
                call(*c);
}

void ResultListHeader::UpdateAfterChildrenLoading()
{
    // Turns the font sizes from layout pixels into shares of the width, which PaintBackground
    // multiplies by the current width, so that the text grows with the header. A size of 18 in a
    // 600 pixel header becomes 0.03, and at 900 pixels it is drawn at 27. This must happen once
    // only, as a second pass would divide the shares again.
    const float width = static_cast<float>(getWidth());
    if (width > 0.0f)
    {
        mInfos.titleFontSize /= width;
        mInfos.fontSize /= width;
    }
    const std::string name = getName().toStdString();
    for (std::size_t n = 0; n < mColumns.size(); ++n)
    {
        // Child names count from 1 and columns from 0, so column 0 looks for "<name> Sort Button
        // 1". A child that is not a Button leaves the pointer null, and the rest of the class
        // treats it as absent.
        const std::string number = std::to_string(n + 1);
        SResultListColumn& column = mColumns[n];
        column.sortButton = dynamic_cast<Button*>(FindChild(name + " Sort Button " + number, true, 1));
        column.optionButton = dynamic_cast<Button*>(FindChild(name + " Sel Button " + number, true, 1));
        column.headerComponent = FindChild(name + " Header Component " + number, true, 1);
    }
    ForEachBoundChild([this](DeclarativeUI::SmartComponent& c) { c.AddListener(this); });
    // Comes after the binding because SelectColumn recolours the children through the pointers
    // just found. The initial selection is silent: SelectColumn does not call the listeners.
    if (!mColumns.empty())
        SelectColumn(0);
    mInitialised = true;
}

void ResultListHeader::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext&)
{
    mReferenceWidth = static_cast<float>(getWidth());
}

void ResultListHeader::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Recomputes x, textX and textWidth from the current width; PaintBackground uses them as they
    // stand.
    LayOutResultListColumns(mColumns, getWidth(), mInfos.paddingX);
}

// Moves the highlight without telling the listeners; callers that change the sort call
// NotifySortChanged themselves. An index past the end is ignored and the former selection stays.
void ResultListHeader::SelectColumn(std::size_t index)
{
    if (index >= mColumns.size())
        return;
    mSelectedColumn = index;
    const juce::Colour text = GetTextPart().GetColour();
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        SResultListColumn& column = mColumns[i];
        const juce::Colour colour = i == index ? text : mInfos.secondaryTextColour;
        if (column.sortButton != nullptr)
        {
            column.sortButton->SetTextColour(colour);
            // Where a header component shares the column with a sort button, the button shows only
            // while the column is selected. Without a header component its visibility is left
            // alone.
            if (column.headerComponent != nullptr)
                column.sortButton->setVisible(i == index);
            column.sortButton->repaint();
        }
        if (column.headerComponent != nullptr)
        {
            column.headerComponent->SetTextColour(colour);
            column.headerComponent->repaint();
        }
    }
    repaint();
}

// The index must be valid, since it is not checked here. The loop runs over a copy of the set, so
// a listener may add or remove listeners from within its callback without breaking the iteration;
// one removed halfway is still called in this round.
void ResultListHeader::NotifySortChanged(std::size_t column)
{
    const SResultListColumn& c = mColumns[column];
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnSortChanged(column, c.selectedOption, c.ascending);
}

void ResultListHeader::NotifyOptionSelected(std::size_t column, std::size_t option, bool byUser)
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnColumnOptionSelected(column, option, byUser);
}

// Changes the state and the glyph only. The caller has to notify the listeners afterwards, and
// must pass a valid index.
void ResultListHeader::FlipDirection(std::size_t column)
{
    SResultListColumn& c = mColumns[column];
    c.ascending = !c.ascending;
    if (c.sortButton != nullptr)
        c.sortButton->SetText(c.ascending ? kAscendingGlyph : kDescendingGlyph);
}

// Sets the direction outright instead of flipping it, so repeating a call gives the same result.
// The column is selected before the notification, so a listener that asks for the selected column
// gets the new one. Listeners are called even if nothing changed.
void ResultListHeader::SetSortColumn(std::size_t column, bool ascending)
{
    if (column >= mColumns.size())
        return;
    mColumns[column].ascending = ascending;
    if (mColumns[column].sortButton != nullptr)
        mColumns[column].sortButton->SetText(ascending ? kAscendingGlyph : kDescendingGlyph);
    SelectColumn(column);
    NotifySortChanged(column);
}

// Writes column and part only when it returns true; otherwise the caller's initial values remain.
bool ResultListHeader::IsBound(const DeclarativeUI::SmartComponent* component, std::size_t& column, int& part) const
{
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        const SResultListColumn& c = mColumns[i];
        const int found = component == c.sortButton        ? kSortButton
                          : component == c.optionButton    ? kOptionButton
                          : component == c.headerComponent ? kHeaderComponent
                                                           : -1;
        // An absent child is stored as null, so a null component would equal it. The second test
        // keeps that from counting as a match.
        if (found >= 0 && component != nullptr)
        {
            column = i;
            part = found;
            return true;
        }
    }
    return false;
}

// Listeners hear of the option first and of the sort second, when title and selectedOption already
// hold the new choice. An index out of range is ignored, which also covers columns that changed
// while the menu was open.
void ResultListHeader::ChooseOption(std::size_t column, std::size_t option)
{
    if (column >= mColumns.size() || option >= mColumns[column].options.size())
        return;
    SResultListColumn& c = mColumns[column];
    c.selectedOption = option;
    c.title = c.options[option];
    NotifyOptionSelected(column, option);
    // The column sorts by the key it now shows, also when it was the sorted one already.
    if (column != mSelectedColumn)
        SelectColumn(column);
    NotifySortChanged(column);
    repaint();
}

void ResultListHeader::ShowOptions(std::size_t column)
{
    const SResultListColumn& c = mColumns[column];
    juce::PopupMenu menu;
    // Item ids are the option index plus one, because JUCE reports 0 when a menu is dismissed
    // without a choice. Option 0 gets id 1, and the callback subtracts the one again.
    for (std::size_t j = 0; j < c.options.size(); ++j)
        menu.addItem(static_cast<int>(j) + 1, c.options[j], true, j == c.selectedOption);
    // The header may be deleted while the menu is open; the safe pointer then turns null and the
    // answer is dropped. The callback captures the column index, not the reference c, which could
    // dangle by then.
    juce::Component::SafePointer<ResultListHeader> self(this);
    // Modal loops are not built here: the choice arrives when the menu closes.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(c.optionButton), [self, column](int id) {
        if (self != nullptr && id > 0)
            DeclarativeUI::GuiBorder::Run("ResultListHeader::options",
                                          [&] { self->ChooseOption(column, static_cast<std::size_t>(id - 1)); });
    });
}

void ResultListHeader::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    std::size_t column = 0;
    int part = -1;
    if (!IsBound(component, column, part))
        return;
    // Nothing is selected or sorted yet: that waits for ChooseOption, and a dismissed menu leaves
    // the header as it was.
    if (part == kOptionButton && mColumns[column].options.size() >= 2)
    {
        ShowOptions(column);
        return;
    }
    if (part == kSortButton)
    {
        // Each column remembers its direction. If column 1 was descending and column 0 is now
        // selected, a click on column 1 sorts it descending again, and a further click flips it to
        // ascending.
        if (column == mSelectedColumn)
            FlipDirection(column);
        else if (mColumns[column].sortButton != nullptr)
            mColumns[column].sortButton->SetText(mColumns[column].ascending ? kAscendingGlyph : kDescendingGlyph);
        // Listeners are called before the selection moves here, so during OnSortChanged
        // GetSelectedColumn() can still give the former column. They should rely on the column
        // passed to them.
        NotifySortChanged(column);
        SelectColumn(column);
        return;
    }
    // A header component, or an option button with fewer than two options.
    if (column == mSelectedColumn)
        FlipDirection(column);
    else
    {
        SelectColumn(column);
        NotifyOptionSelected(column, 0);
    }
    NotifySortChanged(column);
    repaint();
}

void ResultListHeader::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    std::size_t column = 0;
    int part = -1;
    if (IsBound(component, column, part) && part == kHeaderComponent)
        component->SetTextColour(GetTextPart().GetColour());
}

// Undoes the hover colour by the same rule as SelectColumn: the selected column keeps the active
// text colour, the others go back to the secondary one.
void ResultListHeader::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    std::size_t column = 0;
    int part = -1;
    if (IsBound(component, column, part) && part == kHeaderComponent)
        component->SetTextColour(column == mSelectedColumn ? GetTextPart().GetColour() : mInfos.secondaryTextColour);
}

void ResultListHeader::PaintBackground(juce::Graphics& g)
{
    if (!mInitialised)
        return;
    const auto width = static_cast<float>(getWidth());
    const int height = getHeight();
    g.fillAll(GetBackground().GetColour());
    const int x0 = static_cast<int>(width * mInfos.paddingX);
    // A non-empty title reserves the upper half, even when displayTitle is off. At a height of 80,
    // q is 20, the title fills y 20 to 40 and the labels 40 to 80. With an empty title both q and
    // labels are 0, and the column labels get the full height.
    const int q = mTitle.empty() ? 0 : height / 4;
    const int labels = 2 * q;
    auto& fonts = LookAndFeel::NFont::GetInstance();
    if (mInfos.displayTitle && q > 0)
    {
        g.setFont(fonts.GetFont(mInfos.titleFont).withHeight(width * mInfos.titleFontSize));
        g.setColour(mInfos.titleColour);
        g.drawText(mTitle, x0, q, getWidth() - 2 * x0, labels - q, juce::Justification::centredLeft, false);
        g.setFont(fonts.GetFont(mInfos.font).withHeight(width * mInfos.titleFontSize));
        g.setColour(mInfos.textActiveColour);
        const int subtitleX = static_cast<int>(0.25f * static_cast<float>(getWidth() - 2 * x0));
        g.drawText(mSubtitle, subtitleX, q, getWidth() - 2 * x0 - subtitleX, labels - q,
                   juce::Justification::centredLeft, false);
    }
    g.setFont(fonts.GetFont(mInfos.font).withHeight(width * mInfos.fontSize));
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        SResultListColumn& c = mColumns[i];
        // A header component draws the title itself. ChooseOption changes just c.title and asks
        // for a repaint, so this is where the new text reaches the component; the comparison
        // avoids setting it on every paint.
        if (c.headerComponent != nullptr)
        {
            if (c.headerComponent->GetText() != c.title)
                c.headerComponent->SetText(c.title);
            continue;
        }
        g.setColour(i == mSelectedColumn ? GetTextPart().GetColour() : mInfos.headerColour);
        g.drawText(c.title, c.textX, labels, c.textWidth, height - labels, juce::Justification(c.justification), true);
    }
    // One-pixel gaps in the background colour separate the columns. They are painted after the
    // labels so that they cut through any text at a column's left edge; the first column needs
    // none.
    g.setColour(GetBackground().GetColour());
    if (labels < height)
        for (std::size_t i = 1; i < mColumns.size(); ++i)
            g.fillRect(mColumns[i].x, labels, 1, height - labels);
    g.setColour(mInfos.barColour);
    // The bar lies four scaled pixels above the bottom edge: y 36 for a height of 40 at scale 1.
    // It starts at the left inset but runs to the right edge.
    const int barY = static_cast<int>(static_cast<float>(height) - 4.0f * GetScale());
    g.fillRect(x0, barY, getWidth() - x0, 1);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
