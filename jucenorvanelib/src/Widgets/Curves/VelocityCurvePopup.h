#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

struct VelocityCurvePopupMenu;

// One stored curve in the browsable velocity editor's menu: its name, and for a user curve the
// delete glyph in its right tenth. A press in the right 7 % of a user curve asks its menu to
// delete the curve instead of loading it.
class VelocityCurvePopupItem : public DeclarativeUI::SmartComponent
{
public:
    VelocityCurvePopupItem(const std::string& name, VelocityCurvePopupMenu& owner, std::size_t listIndex, bool user,
                           bool current);

    void mouseDown(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

    // Its place in the curve list the menu was made from.
    std::size_t GetListIndex() const { return mListIndex; }
    bool IsUserCurve() const { return mIsUserCurve; }
    bool IsCurrentCurve() const { return mIsCurrentCurve; }
    // Highlighted when the menu's wrapper around it is (the pointer is over it).
    bool IsHighlighted() const;

    juce::Font mIconFont;
    juce::Font mFont;
    juce::Colour mTextColour;
    // Transparent white: no hover colour.
    juce::Colour mHoverColour{0x00FFFFFF};
    juce::Colour mBackgroundColour{0x00000000};
    juce::Colour mHighlightTextColour;

private:
    VelocityCurvePopupMenu& mOwner;
    std::size_t mListIndex;
    bool mIsUserCurve;
    bool mIsCurrentCurve;
};

// The menu of one click on the list button: a header, one entry per stored curve (result
// k + 1), a separator and "Save As" (the last result). It lives until the chosen action is done,
// shown again after each deletion.
struct VelocityCurvePopupMenu
{
    static constexpr const char* kHeader = "Velocity Curve Presets";

    // Fills the menu from the entries still held.
    void Rebuild();
    int SaveAsResult() const { return static_cast<int>(mItems.size()) + 1; }
    // The entry a result names; null for "Save As", a dismissal or anything else.
    VelocityCurvePopupItem* ItemOf(int result) const;

    juce::PopupMenu mMenu;
    std::vector<std::unique_ptr<VelocityCurvePopupItem>> mItems;
    bool mDeleteRequested = false;
    juce::Font mFont;
    juce::Colour mTextColour;
    juce::Colour mHoverColour;
    juce::Colour mHighlightTextColour;
    int mItemHeight = 52;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
