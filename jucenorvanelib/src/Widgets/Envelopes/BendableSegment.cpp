/*
 * Turns vertical mouse movement on a small handle into a bend value and draws that handle. A press
 * frees the pointer and resets the drag anchor; drags go to the owner, which calls back for the
 * new bend and applies it. The freed-pointer flag ties the press to its release, so hiding or
 * destroying the handle mid-drag also restores the pointer.
 */
#include "Widgets/Envelopes/BendableSegment.h"

#include "DeclarativeUI/GuiBorder.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

// Each channel keeps about 71 percent of its distance to 255: 100 becomes 255 - 155 * 0.714, cut
// to 144.
juce::Colour LightenedHandleColour(juce::Colour colour)
{
    const auto lighter = [](juce::uint8 channel) {
        return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(channel)) * 0.71428573f);
    };
    return juce::Colour::fromRGBA(lighter(colour.getRed()), lighter(colour.getGreen()), lighter(colour.getBlue()),
                                  colour.getAlpha());
}

BendableSegment::BendableSegment(const std::string& name, Owner& owner, int index)
    : SmartComponent(name)
    , mOwner(owner)
    , mIndex(index)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setBounds(0, 0, kWidth, kHeight);
}

BendableSegment::~BendableSegment()
{
    ReleasePointer();
}

int BendableSegment::DragOffset(const juce::MouseEvent& e)
{
    return static_cast<int>(std::nearbyint(e.position.y - e.mouseDownPosition.y));
}

float BendableSegment::ComputeDraggedBend(bool fine, int offset)
{
    // Moving up 25 px since the last call gives 25 / 50 = 0.5, or 0.05 when fine. The anchor then
    // moves to this offset, so the next call counts only new movement.
    float delta = static_cast<float>(static_cast<double>(mDragAnchor - offset) / (fine ? 500.0 : 50.0));
    mDragAnchor = offset;
    // Screen y grows downwards: a segment whose end lies lower descends.
    if (mOwner.GetSegmentLevelY(mIndex) < mOwner.GetSegmentLevelY(mIndex + 1))
        delta = -delta;
    const float c = mBend;
    // The sign picks the branch that keeps the logarithm's argument at 1 or more. A bend of 1 with
    // a delta of 0.5 becomes 2 * exp(-0.5) - 1, about 0.21.
    const float bent = c < 0.0f ? -std::expm1(std::log(1.0f - c) + delta) : std::expm1(std::log(1.0f + c) - delta);
    const float m = mOwner.GetMaxTension();
    mBend = std::clamp(bent, -m, m);
    return mBend;
}

void BendableSegment::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BendableSegment::mouseDown", [&] {
        SmartComponent::mouseDown(e);
        e.source.enableUnboundedMouseMovement(true);
        mPointerFreed = true;
        // Without this, the first drag would count from where the previous one ended and the bend
        // would jump.
        mDragAnchor = DragOffset(e);
        mOwner.OnSegmentPressed(*this, mIndex, e.position.toInt(), e);
    });
}

void BendableSegment::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BendableSegment::mouseDrag", [&] {
        SmartComponent::mouseDrag(e);
        mOwner.OnSegmentDragged(*this, mIndex, e.position.toInt(), e);
    });
}

void BendableSegment::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BendableSegment::mouseUp", [&] {
        SmartComponent::mouseUp(e);
        // The cursor reappears on the handle, wherever the unbounded drag took the mouse.
        const juce::Point<int> centre(getX() + getWidth() / 2, getY() + getHeight() / 2);
        const juce::Point<int> onScreen =
            getParentComponent() != nullptr ? getParentComponent()->localPointToGlobal(centre) : centre;
        // Cleared before the drag is ended, so ReleasePointer finds nothing left to do if the
        // handle is then hidden or destroyed.
        mPointerFreed = false;
        EndHiddenCursorDrag(e, onScreen, true);
        mOwner.OnSegmentReleased(*this, mIndex, e.position.toInt(), e);
    });
}

void BendableSegment::mouseDoubleClick(const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("BendableSegment::mouseDoubleClick", [&] {
        const float m = mOwner.GetMaxTension();
        mBend = std::clamp(0.0f, -m, m);
        // The owner gets the new bend before it places the handle, since the position follows the
        // bent curve.
        mOwner.SetSegmentBend(mIndex, mBend);
        mOwner.UpdateSegmentPosition(mIndex);
        mOwner.OnSegmentBendReset(mIndex, true);
    });
}

void BendableSegment::mouseEnter(const juce::MouseEvent& /*e*/)
{
    // The arrows can depend on hovering, so entering and leaving both need a repaint.
    repaint();
}

void BendableSegment::mouseExit(const juce::MouseEvent& /*e*/)
{
    repaint();
}

void BendableSegment::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
        ReleasePointer();
}

// A handle that goes mid-drag must not leave the pointer hidden and unbounded.
void BendableSegment::ReleasePointer()
{
    // Clearing the flag while testing it makes repeated calls harmless, as when a handle is hidden
    // and then destroyed.
    if (std::exchange(mPointerFreed, false))
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
}

void BendableSegment::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const juce::Colour light = LightenedHandleColour(mColour);
    // Sizes are fractions of the width: at 26 px the disc is 7.5 px wide, and each arrow starts 7
    // px from the centre with a tip 5.85 px long.
    const float disc = 0.28846154f * w;
    g.setColour(light);
    g.fillEllipse((w - disc) / 2.0f, (h - disc) / 2.0f, disc, disc);
    if (mArrowsOnlyOnHover && !isMouseOver())
        return;
    const float gap = 0.26923078f * w, tip = 0.225f * w;
    juce::Path arrows;
    arrows.addTriangle(0.375f * w, h / 2.0f + gap, 0.625f * w, h / 2.0f + gap, 0.5f * w, h / 2.0f + gap + tip);
    arrows.addTriangle(0.375f * w, h / 2.0f - gap, 0.625f * w, h / 2.0f - gap, 0.5f * w, h / 2.0f - gap - tip);
    g.setColour(mColour);
    g.fillPath(arrows);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
