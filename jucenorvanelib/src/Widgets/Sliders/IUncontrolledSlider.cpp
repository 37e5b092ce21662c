/*
 * Turns vertical mouse movement into steps of a value that a subclass supplies through GetValue
 * and receives through SetValue. A press samples the value and the pointer height, drag events
 * then add the movement since the previous event, and release ends the gesture. Painting asks
 * GetValue afresh instead of using the value the drag carries.
 */
#include "Widgets/Sliders/IUncontrolledSlider.h"

#include "DeclarativeUI/GuiBorder.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

float IUncontrolledSlider::ScreenY(const juce::MouseEvent& e) const
{
    // Screen space, so that a slider moved or transformed under the drag does not jump.
    return localPointToGlobal(e.getEventRelativeTo(const_cast<IUncontrolledSlider*>(this)).position).y;
}

void IUncontrolledSlider::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IUncontrolledSlider::mouseDown", [&] {
        mDragging = true;
        mDragValue = GetValue();
        mLastMouseY = ScreenY(e);
    });
}

void IUncontrolledSlider::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IUncontrolledSlider::mouseDrag", [&] { DragTo(e); });
}

void IUncontrolledSlider::DragTo(const juce::MouseEvent& e)
{
    if (!mDragging)
        return;
    const float y = ScreenY(e);
    const float d = y - mLastMouseY;
    // Advances even when the value is clamped below, so overshoot is not remembered: from 0.95, 20
    // pixels up gives 1.0, and one pixel back down gives 0.99.
    mLastMouseY = y;
    float v = mDragValue - d * kPixelStep;
    // Comparisons with NaN are false, so the clamp alone would let it through to SetValue.
    if (!std::isfinite(v))
        v = mDragValue;
    v = juce::jlimit(mBipolar ? -1.0f : 0.0f, 1.0f, v);
    SetValue(v);
    mDragValue = v;
    RepaintPaintingBounds();
}

void IUncontrolledSlider::mouseUp(const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("IUncontrolledSlider::mouseUp", [&] {
        mDragging = false;
        mDragValue = GetValue();
    });
}

// y grows downward, so at height 100 a vertical bipolar bar covers y 25 to 50 for 0.5 and y 50 to
// 75 for -0.5.
juce::Rectangle<float> IUncontrolledSlider::BarOf(float v) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float a = std::abs(v);
    if (mVertical)
    {
        if (mBipolar)
        {
            const float length = h * 0.5f * a;
            return {0.0f, h * 0.5f - (v > 0.0f ? length : 0.0f), w, length};
        }
        return {0.0f, h - h * a, w, h * a};
    }
    if (mBipolar)
    {
        const float length = w * 0.5f * a;
        return {w * 0.5f - (v <= 0.0f ? length : 0.0f), 0.0f, length, h};
    }
    return {0.0f, 0.0f, w * a, h};
}

void IUncontrolledSlider::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    g.setColour(mColour);
    g.fillRect(BarOf(GetValue()));
    // Border and text follow the fill, which would otherwise cover them.
    Graphics::NDrawable& d = GetCurrentDrawable();
    d.PaintBorderLayer(g);
    d.PaintTextLayer(g);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
