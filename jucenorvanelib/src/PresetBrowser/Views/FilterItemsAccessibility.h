#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The drawn items of a filter list as a screen reader meets them: one invisible child per item,
// laid over the item, titled with its name and hint, that a screen reader can press (the item's
// click) and focus (the list's keyboard moves to it). The layer covers its list, paints nothing
// and takes no pointer; an element given the keyboard passes it on to the list at once. Its own
// handler is ignored, so the items read as the list's children. Message thread only.
class FilterItemsAccessibility final : public juce::Component
{
public:
    struct Item
    {
        std::string mTitle;
        juce::Rectangle<int> mBounds;
        // Usable items can be pressed; selected ones read as selected.
        bool mUsable = true;
        bool mSelected = false;
    };
    struct Actions
    {
        std::function<void(std::size_t)> mPress;
        std::function<void(std::size_t)> mFocus;
    };

    explicit FilterItemsAccessibility(Actions actions);
    ~FilterItemsAccessibility() override;

    // One element per item; an item with empty bounds (on another page) is hidden.
    void SetItems(const std::vector<Item>& items);
    std::size_t GetItemCount() const { return mShown; }
    // The element of that item; null past the items.
    juce::Component* GetItemElement(std::size_t index) const;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class Element;

    Actions mActions;
    std::vector<std::unique_ptr<Element>> mElements;
    std::size_t mShown = 0;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
