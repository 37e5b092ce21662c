#pragma once

#include "Widgets/EditableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// One name of a filter list: a child of the list named "<list> filters button <index>", a toggle
// that is on while its name is selected and enabled while a click on it counts. The list places it
// over the item's place, reuses it for whatever name comes at that index with the next fill and
// hides it while the fill has fewer names (or its page is not shown).
//
// The list hears everything the item meets: the pointer's moves, presses, clicks and double clicks
// reach the list at the same place in the list's coordinates (so that a kind handles them once,
// whichever child the pointer is over), and a press grabs the keyboard for the list, never for the
// item. The item's face is drawn by its list (Actions::mPaint), so that every kind of the family
// keeps one look per state. Over that face the item draws only its copies of the list's declared
// drawables and its icon (the list's "icon-..." attributes), in the colour of the name.
//
// A screen reader meets the item itself: a button titled "<name><hint>", selected while on, that it
// can press (the item's click) and focus (the list's keyboard moves to the item; the keyboard
// stays on the list, a keyboard focus container, so that Tab never stops on an item). A list
// without arrow navigation in a keyboard layer makes its items stops of that layer instead: an
// item there keeps the keyboard, and Tab goes from it to the next stop.
//
// Thread: the message thread only.
class FilterListItem final : public Widgets::EditableButton
{
public:
    struct Actions
    {
        // Draws the face of the item at index, the graphics' origin at the item's top-left corner.
        std::function<void(juce::Graphics&, std::size_t)> mPaint;
        // A screen reader pressed the item.
        std::function<void(std::size_t)> mPress;
        // A screen reader (or the toolkit) gave the item the focus.
        std::function<void(std::size_t)> mFocus;
    };
    struct State
    {
        std::string mName;
        // What a screen reader hears: the name and the list's hint.
        std::string mTitle;
        // In the list's coordinates; empty while the item is not shown (another page).
        juce::Rectangle<int> mBounds;
        // A click (or a screen reader's press) counts.
        bool mUsable = true;
        bool mSelected = false;
        // Bytes of the name shown before it is shortened around "..."; 0 shows it whole.
        int mDisplayLimit = 0;
        // The name's colour in the item's state: the item's icon is drawn in it.
        juce::Colour mTextColour;
    };

    FilterListItem(const std::string& name, std::size_t index, Actions actions);
    ~FilterListItem() override;

    std::size_t GetIndex() const { return mIndex; }
    // Brings the item in line with its name's state: text, title, bounds, toggle, enablement.
    void Show(const State& state);
    bool IsUsable() const { return mUsable; }

    void PaintBackground(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void focusGained(FocusChangeType cause) override;
    // Tab walks the keyboard layer the item is a stop of (the list's, without arrow navigation);
    // every other key, and Tab outside a layer, goes on to the list.
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class Handler;

    // The event at the same place, for the list; null without a list.
    juce::Component* List() const { return getParentComponent(); }

    const std::size_t mIndex;
    Actions mActions;
    bool mUsable = true;
    std::string mShownName;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
