#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A slider for a value that is no parameter of the instrument (a MIDI-learn range end, a voice's
// spread): the subclass keeps the value or forwards it to its owner. A vertical drag moves it by
// 0.01 per pixel (up adds), clamped to 0..1 or, bipolar, -1..1; it paints as a filled bar, from
// the centre line when bipolar. Built in code by its users, never from a description tag.
//
// Thread: the message thread only.
class IUncontrolledSlider : public DeclarativeUI::SmartComponent
{
public:
    static constexpr float kPixelStep = 0.01f;

    explicit IUncontrolledSlider(const std::string& name) : SmartComponent(name) {}

    virtual float GetValue() = 0;
    // Stores value and shows or forwards it; value is already clamped to the slider's range.
    virtual void SetValue(float value) = 0;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

    bool IsDragging() const { return mDragging; }
    // The bar that shows value, in local coordinates.
    juce::Rectangle<float> BarOf(float value) const;

protected:
    float mValue = 0.0f;
    bool mBipolar = false;
    bool mVertical = false;
    juce::Colour mColour{0xFF00FFFF};

private:
    float ScreenY(const juce::MouseEvent& e) const;
    void DragTo(const juce::MouseEvent& e);

    bool mDragging = false;
    // The clamped value the drag carries, so that moving back from beyond an end leaves it at once.
    float mDragValue = -1.0f;
    float mLastMouseY = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
