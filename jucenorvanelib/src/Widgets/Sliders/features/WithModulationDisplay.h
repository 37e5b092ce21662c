#pragma once

#include "Widgets/ModulationManagerDest.h"
#include "Widgets/Sliders/features/WithFeedback.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A slider as a modulation destination. The modulation manager binds the parameters titled
// "mod-amount" (and "mod-activated") to the cell of the source in view and switches the slider
// into assigning: the amount (normalised, 0.5 = none) is drawn as a span from the slider's own
// value, coloured by state, and a plain drag edits the amount ("mod-base-click", Shift by default,
// keeps the slider's own value), 1/375 per pixel, sticking at zero and where the modulated range
// meets an end of the value range until the mouse has moved "mod-dead-zone" further. Outside
// assigning it is the feedback display it derives from. "HasModulation" (int) tells whether an
// active, non-zero amount is shown.
//
// Thread: the message thread only.
class WithModulationDisplay : public WithFeedback, public Widgets::ModulationManagerDest
{
public:
    static constexpr float kNeutralAmount = 0.5f;
    static constexpr float kAmountSensitivity = 1.0f / 375.0f;

    // Throws CException when no bound parameter has the title "mod-amount" (after the feedback
    // display's own errors).
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void Paint(juce::Graphics& g);
    // Sends the press, drag, double click and release to the amount parameter while assigning,
    // unless the base-click modifiers win; never consumes the event.
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);
    float GetDragSensitivity(const juce::MouseEvent& e, int paramId);
    DraggedValue ComputeDraggedValue(int paramId, float start, float delta);
    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries);
    void OnParamValueChanged(std::uint32_t paramId);

    // ---- what the modulation manager calls
    int GetAmountParamIndex() const override { return mAmountParamIndex; }
    int GetActivatedParamIndex() const override { return mActivatedParamIndex; }
    int GetDestAssignedParamIndex() const override { return GetAssignedIndex(); }
    void SetDestIndex(std::uint64_t index) override;
    float GetNeutralAmount() const override { return kNeutralAmount; }
    void SetAssignable(bool assignable) override { SetAssigning(assignable); }

    // A modulation editor lights one modulation: the amount entry (and the activation entry, when
    // given and the slider has one) bound to its parameters, drawn in colour with its polarity.
    void ShowModulationOf(std::int32_t amountId, std::optional<std::int32_t> activationId, juce::Colour colour,
                          bool bipolar);
    // With "mod-assign-always-on" the state, once on, stays on.
    void SetAssigning(bool on);
    bool IsAssigning() const { return mAssigning; }
    bool IsBipolarAmount() const { return mBipolarAmount; }
    // Where the span starts: the slider's own value (slider space).
    virtual float GetBaseValue();
    // The drawn span length of a signed amount times the range multiplier.
    virtual float ScaleAmount(float length) { return length; }
    juce::Colour GetModColour() const { return mModColour; }

protected:
    ~WithModulationDisplay() override = default;

private:
    int AmountParamId() const;
    int ActivatedParamId() const;
    // The amount in slider space (0.5 when the slider has no such controller).
    float AmountValue() const;
    bool IsActivated() const;
    // The amount as -1..1, with "mod-reverse" applied.
    float SignedAmount() const;
    void EmitHasModulation(bool on);
    void RepaintWhenShown();
    void SetColourFromSlot(juce::Colour& member, const std::string& text);
    void SetPolarity(bool bipolar);

    juce::Colour mModColour{0xffe88723};
    juce::Colour mInactiveColour{0xffa0a0a0};
    juce::Colour mNoAmountColour{0xffa0a0a0};
    juce::Colour mHoverColour{0x00ffffff};
    int mAmountClick = 0;
    int mBaseClick = juce::ModifierKeys::shiftModifier;
    bool mModReverse = false;
    bool mShowEmptyAmount = false;
    bool mUseDestIndexAsFeedbackOffset = false;
    float mRangeMultiplier = 1.0f;
    float mDeadZone = 0.075f;
    int mAmountParamIndex = 0;
    int mActivatedParamIndex = -1;
    bool mAssigning = false;
    bool mBipolarAmount = false;
    bool mAssignAlwaysOn = false;
    boost::signals2::signal<void(int)>* mHasModulation = nullptr;
    float mLastAmount = kNeutralAmount;
    bool mLastActive = false;
    bool mShowSliderWhenAssigning = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
