/*
 * Draws the suggestions as rows of text, inverts the selected one, and reports a choice through
 * mOnSelect. Both a click and the Return key end in Choose, which checks the row and makes the
 * callback its last step.
 */
#include "Authoring/SoundDesign/Views/TypeaheadPopupMenu.h"

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

TypeaheadPopupMenu::TypeaheadPopupMenu()
{
    setAlwaysOnTop(true);
    setOpaque(true);
    mListBox.setModel(this);
    mListBox.setColour(juce::ListBox::backgroundColourId, juce::Colour(0x00000000));
    addAndMakeVisible(mListBox);
}

void TypeaheadPopupMenu::resized()
{
    mListBox.setBounds(getLocalBounds());
}

int TypeaheadPopupMenu::getNumRows()
{
    return static_cast<int>(mItems.size());
}

void TypeaheadPopupMenu::Choose(int row, bool skipIgnored)
{
    // The row can be -1, for example when Return is pressed with nothing selected.
    if (!mOnSelect || row < 0 || row >= getNumRows())
        return;
    const std::string text = mItems[static_cast<std::size_t>(row)];
    if (skipIgnored && text == mIgnoredItem)
        return;
    // A copy: the callback may destroy this popup and its items.
    const auto onSelect = mOnSelect;
    onSelect(text);
}

void TypeaheadPopupMenu::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    Choose(row, true);
}

void TypeaheadPopupMenu::returnKeyPressed(int lastSelectedRow)
{
    Choose(lastSelectedRow, false);
}

void TypeaheadPopupMenu::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A JUCE list may ask for rows past the last one to be painted.
    if (row < 0 || row >= getNumRows())
        return;
    g.fillAll(selected ? juce::Colours::white : juce::Colours::black);
    g.setColour(selected ? juce::Colours::black : juce::Colours::white);
    g.drawText(juce::String::fromUTF8(mItems[static_cast<std::size_t>(row)].c_str()), 0, 0, width, height,
               juce::Justification::centredLeft, true);
}

void TypeaheadPopupMenu::SetItems(std::vector<std::string> items)
{
    mItems = std::move(items);
    // The list must read the row count again; the repaint covers new texts under an unchanged
    // count.
    mListBox.updateContent();
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
