#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The suggestion list under the typeahead field: a borderless window holding a list that is its
// own model. Message thread only.
class TypeaheadPopupMenu : public juce::Component, public juce::ListBoxModel
{
public:
    static constexpr int kMaxVisibleRows = 15;

    TypeaheadPopupMenu();

    void paint(juce::Graphics&) override {}
    void resized() override;

    int getNumRows() override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void returnKeyPressed(int lastSelectedRow) override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;

    void SetItems(std::vector<std::string> items);
    const std::vector<std::string>& GetItems() const { return mItems; }
    juce::ListBox& GetListBox() { return mListBox; }

    // Called with the chosen text; it may destroy the popup, so nothing of it is used afterwards.
    std::function<void(const std::string&)> mOnSelect;
    // A row with this text (the not-ready hint) is not a choice.
    std::string mIgnoredItem;

private:
    void Choose(int row, bool skipIgnored);

    juce::ListBox mListBox;
    std::vector<std::string> mItems;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
