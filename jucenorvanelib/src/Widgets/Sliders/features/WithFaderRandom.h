#pragma once

#include "Widgets/Sliders/features/WithFader.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A fader showing a randomisation of its value from three more bound parameters: "rand-amount"
// (how far the value may move), "deviation" (where in that range the generated value lies, -1..1
// around 0.5) and "rand-lock" (frozen). Behind the handle, a band over the range ("rand-color")
// and a thin marker at the generated position ("rand-fader-color"); "triangle-random" spreads the
// deviation over a triangular density peaking at the value.
//
// Thread: the message thread only.
class WithFaderRandom : public WithFader
{
public:
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    void OnParamValueChanged(std::uint32_t paramId);
    void Paint(juce::Graphics& g);
    // A random fader's schema holds nothing of the fader it is built on: this hides the fader's
    // entries from the composition, which would otherwise find them through the base.
    static void AddAttributesToMap(DeclarativeUI::AttributesMap&) {}

    // The offset of the generated position from the value v (before any scaling by the amount).
    float GetDeviationOffset(float v) const;
    float GetRandAmount() const { return mRandAmount; }
    bool IsRandLocked() const { return mRandLocked; }

protected:
    ~WithFaderRandom() = default;

    // Snaps a position onto the steps of paramId when it has them.
    float Snapped(int paramId, float position) const;

    int mRandAmountIndex = -1;
    int mDeviationIndex = -1;
    int mRandLockIndex = -1;
    float mRandAmount = 0.0f;
    float mDeviation = 0.0f;
    bool mRandLocked = false;
    bool mTriangleRandom = false;
    bool mShowRandomBackground = true;
    bool mScaledRandAmount = true;
    juce::Colour mRandColor{0x00000000};
    juce::Colour mRandFaderColor{0x00000000};
};

// The random fader that draws its handle at the generated position itself (per-step colours,
// "off-color" while the slot "SetOff" says so), a faint box at the real value, puts the generated
// value into the tooltip and resets the deviation whenever its value is pressed or dragged.
//
// Thread: the message thread only.
class WithFaderRandomAndTooltip : public WithFaderRandom
{
public:
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    void Paint(juce::Graphics& g);
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);

    // The generated position, and the tooltip text for it ("" when there is nothing to say).
    float GetGeneratedPosition() const;
    std::string GetGeneratedText() const;

protected:
    ~WithFaderRandomAndTooltip() = default;

private:
    juce::Colour ColourAt(int paramId, float position, juce::Colour base) const;
    void ResetDeviation();

    bool mIsOctave = false;
    bool mIsOff = false;
    std::vector<juce::Colour> mDiscreteColors;
    juce::Colour mOffColor{0x00FFFFFF};
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
