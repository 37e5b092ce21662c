/*
 * Builds the menu of stored curves, paints its entries and turns a chosen result back into an
 * entry. Rebuild numbers the entries from 1 and ItemOf undoes that numbering, so both depend on
 * the same mItems. A press in an entry's delete strip only raises the owner's mDeleteRequested;
 * the deletion itself is not done here.
 */
#include "Widgets/Curves/VelocityCurvePopup.h"

#include "DeclarativeUI/GuiBorder.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

VelocityCurvePopupItem::VelocityCurvePopupItem(const std::string& name, VelocityCurvePopupMenu& owner,
                                               std::size_t listIndex, bool user, bool current)
    : SmartComponent(name)
    , mOwner(owner)
    , mListIndex(listIndex)
    , mIsUserCurve(user)
    , mIsCurrentCurve(current)
{
}

bool VelocityCurvePopupItem::IsHighlighted() const
{
    // The menu puts a custom item inside a wrapper component that knows the highlight. Under any
    // other parent the cast gives null and the entry counts as not highlighted.
    const auto* wrapper = dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return wrapper != nullptr && wrapper->isItemHighlighted();
}

void VelocityCurvePopupItem::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VelocityCurvePopupItem::mouseDown", [&] {
        // In an entry 200 wide the limit is 186, so a press from x 187 on asks for deletion.
        if (mIsUserCurve && std::lround(e.position.x) > 0.93 * getWidth())
            mOwner.mDeleteRequested = true;
    });
}

void VelocityCurvePopupItem::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const bool highlighted = IsHighlighted();
    g.setColour(highlighted ? mHoverColour : mBackgroundColour);
    g.fillRect(0, 0, w, h);
    g.setColour(highlighted || mIsCurrentCurve ? mHighlightTextColour : mTextColour);
    g.setFont(mFont.withHeight(static_cast<float>(h) * 0.55f));
    g.drawText(getName(), static_cast<int>(0.09 * w), 0, static_cast<int>(0.9 * w), h,
               juce::Justification::centredLeft, true);
    if (!mIsUserCurve)
        return;
    // The toolkit leaves out a glyph wider than its box: in a narrow entry the delete glyph,
    // 0.7 of the height tall, would vanish, so it shrinks to the right tenth's width instead.
    const juce::String glyph = juce::String::charToString(static_cast<juce::juce_wchar>(0xE905));
    const int glyphWidth = static_cast<int>(0.1 * w);
    juce::Font icon = mIconFont.withHeight(static_cast<float>(h) * 0.7f);
    // With w 200 and h 52 the box is 20 wide and the font 36.4 high; a glyph 40 wide at that
    // height is drawn at 18.2.
    if (const float natural = icon.getStringWidthFloat(glyph); natural > static_cast<float>(glyphWidth))
        icon = icon.withHeight(icon.getHeight() * static_cast<float>(glyphWidth) / natural);
    g.setFont(icon);
    g.drawText(glyph, static_cast<int>(0.9 * w), 0, glyphWidth, h, juce::Justification::centred, false);
}

void VelocityCurvePopupMenu::Rebuild()
{
    // The menu refers to the components without owning them, so it must be rebuilt after mItems
    // changes. Numbering starts at 1 because the toolkit reports a dismissal as 0.
    mMenu.clear();
    mMenu.addSectionHeader(kHeader);
    for (std::size_t k = 0; k < mItems.size(); ++k)
        mMenu.addCustomItem(static_cast<int>(k) + 1, *mItems[k], mItems[k]->getWidth(), mItemHeight, true);
    mMenu.addSeparator();
    mMenu.addItem(SaveAsResult(), "Save As", true, false);
}

VelocityCurvePopupItem* VelocityCurvePopupMenu::ItemOf(int result) const
{
    // With three entries, results 1 to 3 name items 0 to 2, while 0 and 4 (Save As) give null.
    if (result < 1 || result > static_cast<int>(mItems.size()))
        return nullptr;
    return mItems[static_cast<std::size_t>(result - 1)].get();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
