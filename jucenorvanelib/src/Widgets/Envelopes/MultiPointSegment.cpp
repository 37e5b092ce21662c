/*
 * Turns vertical drags on a segment's handle into the tension of that segment. A press opens a
 * gesture and frees the pointer from the screen edges, each drag step bends mTension and hands it
 * to the editor as a curve, and the release closes the gesture. The editor then repositions the
 * handle and pushes the curve, either during the drag or at the release, as PushesOnMouseUp tells.
 * mDragging and mPointerFreed record what is still open, so that hiding or destroying the handle
 * can close it.
 */
#include "Widgets/Envelopes/IMultiPointEnvelopeEditor.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/Envelopes/BendableSegment.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

using Segment = IMultiPointEnvelopeEditor::BendableSegment;

Segment::BendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor, int index)
    : SmartComponent(name)
    , mEditor(editor)
    , mIndex(index)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setBounds(0, 0, 26, 38);
}

Segment::~BendableSegment()
{
    ReleasePointer();
}

void Segment::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void Segment::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void Segment::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BendableSegment::mouseDown", [&] {
        SmartComponent::mouseDown(e);
        e.source.enableUnboundedMouseMovement(true);
        mPointerFreed = true;
        mDragging = true;
        // Drag offsets count from the press, so the first step must be measured from 0.
        mLastOffset = 0.0f;
        mEditor.OnSegmentGestureBegan(mIndex);
    });
}

void Segment::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BendableSegment::mouseDrag", [&] {
        SmartComponent::mouseDrag(e);
        const float d = std::nearbyint(e.position.y - e.mouseDownPosition.y);
        // Only the movement since the last event counts, so changing the divisor mid-drag does not
        // make the curve jump. Up is positive; Ctrl or the right button makes the drag ten times
        // finer.
        float step = (mLastOffset - d) / (e.mods.isCtrlDown() || e.mods.isRightButtonDown() ? 500.0f : 50.0f);
        mLastOffset = d;
        if (mEditor.PointTop(mIndex) < mEditor.PointTop(mIndex + 1))
            step = -step;
        // The step moves the tension on a signed logarithmic scale, fine near 0 and coarse far
        // out. On a rising segment, 50 pixels up is a step of 1: tension 0 becomes expm1(-1) =
        // -0.63, and 50 more give -3.44. The sign change above for falling segments makes the
        // curve follow the mouse there too.
        const float t = mTension;
        const float bent = t >= 0.0f ? std::expm1(std::log(1.0f + t) - step) : -std::expm1(std::log(1.0f - t) + step);
        const float m = std::abs(mEditor.GetMaxTension());
        mTension = std::clamp(bent, -m, m);
        mEditor.UpdateSegmentCurve(mIndex);
        mEditor.UpdateSegmentHandle(mIndex);
        if (!mEditor.PushesOnMouseUp())
            mEditor.PushSegmentCurve(mIndex);
    });
}

void Segment::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BendableSegment::mouseUp", [&] {
        SmartComponent::mouseUp(e);
        mPointerFreed = false;
        const juce::Point<int> centre(getWidth() / 2, getHeight() / 2);
        EndHiddenCursorDrag(e, localPointToGlobal(centre), true);
        // The push comes before the gesture ends, so the final value still belongs to it.
        if (mEditor.PushesOnMouseUp())
            mEditor.PushSegmentCurve(mIndex);
        if (std::exchange(mDragging, false))
            mEditor.OnSegmentGestureEnded(mIndex);
    });
}

void Segment::mouseDoubleClick(const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("BendableSegment::mouseDoubleClick", [&] {
        const float m = std::abs(mEditor.GetMaxTension());
        mTension = std::clamp(0.0f, -m, m);
        mEditor.UpdateSegmentCurve(mIndex);
        mEditor.UpdateSegmentHandle(mIndex);
        mEditor.PushSegmentCurve(mIndex);
        mEditor.UpdateEnvelopePath();
    });
}

void Segment::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
        ReleasePointer();
}

// A handle that goes mid-drag must not leave the pointer hidden and unbounded.
void Segment::ReleasePointer()
{
    if (std::exchange(mDragging, false))
        mEditor.OnSegmentGestureEnded(mIndex);
    // No mouse event is at hand here, hence the desktop's main source.
    if (std::exchange(mPointerFreed, false))
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
}

void Segment::PaintBackground(juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty())
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    juce::Colour colour = mEditor.GetSegmentColour();
    if (!isMouseOver() && !mDragging)
        colour = colour.withAlpha(static_cast<juce::uint8>(0x80));
    colour = LightenedHandleColour(colour);
    // At 26 x 38 the gap is 8 and top is 15: one arrow spans y 0 to 15, the other 23 to 38.
    const float gap = w * 0.30769232f, top = (h - gap) / 2.0f;
    juce::Path arrows;
    arrows.addTriangle(0.5f * w, 0.0f, 0.8f * w, top, 0.2f * w, top);
    arrows.addTriangle(0.2f * w, top + gap, 0.8f * w, top + gap, 0.5f * w, h);
    g.setColour(colour);
    g.fillPath(arrows);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
