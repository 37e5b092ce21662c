#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonTimerReset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// What the on and off states of a bound button write (normalised values).
struct ButtonControlledAttributes
{
    bool mInvert = false; // the on state writes the off value, and the parameter's on shows as off
    float mStateOnValue = 1.0f;
    float mStateOffValue = 0.0f;
    bool mMidiOnly = false; // never writes; only follows the parameter
};

// A two-state button bound to one parameter ("buttoncontrolled", "icon-buttoncontrolled"): a
// click writes the value of the new state as one edit (begin, set, end), and every change of the
// parameter switches the button. When the parameter falls back to off, the button can fade out
// over "automatic-reset-ms" instead of going off at once.
//
// Thread: the message thread only.
class ButtonControlled : public Button,
                         public DeclarativeUI::IViewControlled,
                         public ButtonControlledAttributes
{
public:
    ButtonControlled(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::uint32_t paramId);
    // A momentary button destroyed while held releases its parameter first.
    ~ButtonControlled() override;

    static std::unique_ptr<ButtonControlled> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
    // Applies the description to a constructed button; with bind, the parameters of the
    // attributes are bound.
    static void InitButtonControlledFromXML(ButtonControlled& button, const rapidxml::xml_node<>& element,
                                            const std::string& name, DeclarativeUI::SShared& shared,
                                            const ToggleAttributes& toggle,
                                            const DeclarativeUI::SParameterAttribute& parameters, bool bind);
    // Reads "invert", "automatic-reset-ms", the state values and "midi-only", checked against the
    // bound parameter; throws CException ("buttoncontrolled <name>: ...").
    static void SetButtonControlledAttributes(ButtonControlled& button, const rapidxml::xml_node<>& element,
                                              const std::string& name, DeclarativeUI::SShared& shared);

    // Parameter to state: never writes back.
    void OnParamValueChanged(std::uint32_t paramId) override;
    // State to parameter: nothing when the parameter holds the state's value already.
    virtual void UpdateParamFromState();
    // Button's change of state, then the parameter write (attempted even without a change).
    void SetToggleState(bool on) override;
    // The state taken from the parameter, written nowhere (the fade ends through it).
    void ShowParameterState(bool on) { ApplyToggleState(on); }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

    ButtonTimerReset& GetResetTimer() { return mResetTimer; }

    // A label colour imposed by an action (a modulation source shown as assigned or not); it
    // stays until the next one.
    void SetColourOverride(juce::Colour colour);
    std::optional<juce::Colour> GetColourOverride() const { return mColourOverride; }

private:
    DeclarativeUI::IParameterController* CurrentController();

    ButtonTimerReset mResetTimer{this};
    bool mMouseDownTakenByParam = false;
    bool mPressed = false;
    std::optional<juce::Colour> mColourOverride;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
