/*
 * Keeps a two-state button and one parameter in step, in both directions. Building reads the
 * parameter and toggle attributes, constructs the button, then applies the state values and binds.
 * A change of the parameter arrives in OnParamValueChanged, which switches the button through
 * ApplyToggleState and so causes no write; a click or SetToggleState changes the state first and
 * then calls UpdateParamFromState, which writes the matching value. Both directions apply the same
 * inversion, and a parameter going to off hands over to the reset timer instead of switching the
 * button directly.
 */
#include "Widgets/ButtonControlled.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/EditGesture.h"

#include <CException.h>
#include <XMLUtils.h>
#include <xml_tools.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

using DeclarativeUI::IParameterController;

float Clamped(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// One side's value: the plain value ("state-on-value") or an index of the parameter's item list
// ("state-on-discrete-value"), which exclude each other.
class StateValueReader
{
public:
    // Keeps references to the button, element, name and shared data, so it must not outlive the
    // call that creates it. The element's style is looked up once here and used for all later
    // searches.
    StateValueReader(ButtonControlled& button, const rapidxml::xml_node<>& element, const std::string& name,
                     DeclarativeUI::SShared& shared)
        : mButton(button), mElement(element), mName(name), mShared(shared), mStyle(shared.GetStyleOf(&element))
    {
    }

    // Returns nothing when neither attribute is present, which lets the caller keep its default.
    // The result of the discrete form is already converted to a normalised value.
    std::optional<float> Read(const std::string& side) const
    {
        const std::string plain = "state-" + side + "-value";
        const std::string discrete = "state-" + side + "-discrete-value";
        const bool hasPlain = Has(plain);
        const bool hasDiscrete = Has(discrete);
        if (hasPlain && hasDiscrete)
            Fail(": " + plain + " and " + discrete + " are exclusive.");
        if (hasPlain)
            return static_cast<float>(Evaluate(plain));
        if (!hasDiscrete)
            return std::nullopt;
        // The fraction is dropped before the range check, so 2.9 with three items is index 2 and
        // passes.
        const double index = std::trunc(Evaluate(discrete));
        // A button without a controller counts as non-discrete, so a discrete value on an unbound
        // button is refused.
        const bool isDiscrete = mButton.HasController() && mButton.GetParameterController(-1)->IsDiscrete();
        if (!isDiscrete)
        {
            const std::string paramName = mButton.HasController() ? mButton.GetParamName(-1) : std::string();
            Fail(side == "on" ? ": can't use " + discrete + " with non-discrete parameter." + paramName
                              : ": can't use " + discrete + " with non-discrete parameter " + paramName);
        }
        const int count = mButton.GetParamNbDiscreteValues(-1);
        // A negative index would write a value below 0: refused like one past the end.
        if (index < 0.0 || index >= static_cast<double>(count))
            Fail(": using " + discrete + "=\"" + std::to_string(static_cast<long long>(index)) + "\" but param has "
                 + std::to_string(count) + " discrete values.");
        // Spreads the indexes evenly over 0 to 1: index 2 of 5 items gives 2 / 4 = 0.5. A single
        // item would divide by zero, hence the separate case.
        return count == 1 ? 0.0f : static_cast<float>(index / static_cast<double>(count - 1));
    }

    const rapidxml::xml_attribute<>* Find(const std::string& attribute) const
    {
        return XMLUtils::FindAttributeOrStyle(attribute, &mElement, mStyle);
    }

private:
    bool Has(const std::string& attribute) const { return Find(attribute) != nullptr; }
    double Evaluate(const std::string& attribute) const
    {
        return XMLUtils::GetAttributeValue<double>(attribute, &mElement, mStyle, mShared.GetNumericConstants(), 0.0,
                                                   std::numeric_limits<double>::max());
    }
    [[noreturn]] void Fail(const std::string& what) const { NORVANE_THROW("buttoncontrolled " + mName + what); }

    ButtonControlled& mButton;
    const rapidxml::xml_node<>& mElement;
    const std::string& mName;
    DeclarativeUI::SShared& mShared;
    const rapidxml::xml_node<>* mStyle;
};

} // namespace

// Bases are constructed in the order of the class declaration, so the Button part is complete when
// IViewControlled receives this, but members such as mResetTimer do not exist yet.
ButtonControlled::ButtonControlled(const std::string& name, bool toggleable,
                                   DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : Button(name, toggleable), IViewControlled(generator, {paramId}, this)
{
}

ButtonControlled::~ButtonControlled()
{
    // Stopped before anything else so that no tick acts on the button while it is being torn down.
    mResetTimer.stopTimer();
    if (mPressed && !IsToggleable() && GetToggleState())
        DeclarativeUI::GuiBorder::Run("ButtonControlled::~ButtonControlled", [&] {
            ApplyToggleState(false);
            UpdateParamFromState();
        });
}

std::unique_ptr<ButtonControlled> ButtonControlled::Create(const rapidxml::xml_node<>& element,
                                                           const std::string& name, DeclarativeUI::SShared& shared)
{
    // The generator and parameter id are constructor arguments, and so is the toggle flag, so both
    // sets of attributes are read before the button exists.
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    const ToggleAttributes toggle = GetToggleAttribute(element, shared);
    auto button = std::make_unique<ButtonControlled>(name, toggle.mToggleable, parameters.mGenerator,
                                                     parameters.mParamId);
    InitButtonControlledFromXML(*button, element, name, shared, toggle, parameters, true);
    return button;
}

void ButtonControlled::InitButtonControlledFromXML(ButtonControlled& button, const rapidxml::xml_node<>& element,
                                                   const std::string& name, DeclarativeUI::SShared& shared,
                                                   const ToggleAttributes& toggle,
                                                   const DeclarativeUI::SParameterAttribute& parameters, bool bind)
{
    button.SetToggleAttributes(toggle);
    ReadIconAndSwitch(button, element, shared, "icon-buttoncontrolled");
    SetButtonControlledAttributes(button, element, name, shared);
    // Comes last, so inversion and state values are in place by the time the parameters are bound.
    SetParamIdsFromAttributes(&element, name, shared, parameters, &button, bind);
}

void ButtonControlled::SetButtonControlledAttributes(ButtonControlled& button, const rapidxml::xml_node<>& element,
                                                     const std::string& name, DeclarativeUI::SShared& shared)
{
    const StateValueReader reader(button, element, name, shared);
    if (const auto* invert = reader.Find("invert"))
    {
        button.mInvert = ParseXmlBool(invert->value(), name, "invert");
        // Inverting changes what the parameter's current value means, so the shown state is
        // refreshed. The state values are read further down; UpdateAfterChildrenLoading refreshes
        // once more when they are known.
        button.OnParamValueChanged(kNoParam);
    }
    if (const auto* reset = reader.Find("automatic-reset-ms"))
    {
        // std::stoi accepts trailing characters, so "250ms" gives 250, but throws a standard
        // exception, not a CException, when the text does not begin with a number.
        button.mResetTimer.SetDurationMs(std::stoi(reset->value()));
        if (shared.mRecordUsedComponents)
            shared.mUsedComponents.insert(std::string(element.name(), element.name_size()) + "_automatic-reset-ms");
    }
    // An absent attribute leaves the default, 1 for on and 0 for off.
    if (const auto on = reader.Read("on"))
        button.mStateOnValue = *on;
    if (const auto off = reader.Read("off"))
        button.mStateOffValue = *off;
    if (const auto* midiOnly = reader.Find("midi-only"))
        button.mMidiOnly = ParseXmlBool(midiOnly->value(), std::string(element.name(), element.name_size()),
                                        "midi-only");
}

// Returns null while the button is unbound; callers test for it before use.
DeclarativeUI::IParameterController* ButtonControlled::CurrentController()
{
    return HasController() ? GetParameterController(kCurrent) : nullptr;
}

void ButtonControlled::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    IParameterController* controller = CurrentController();
    if (controller == nullptr)
        return;
    const float value = Clamped(controller->GetValue());
    // For a continuous parameter, whatever lies above 0 counts as on, so 0.01 does too and
    // mStateOnValue plays no part.
    bool parameterOn = value > 0.0f;
    if (controller->IsDiscrete())
    {
        // With an item list, on means the very item that mStateOnValue selects. Comparing indexes
        // instead of floats keeps small differences between two values of the same item from
        // mattering.
        const int count = controller->GetNbDiscreteValues();
        parameterOn = DeclarativeUI::DiscreteIndexOf(mStateOnValue, count)
                      == DeclarativeUI::DiscreteIndexOf(value, count);
    }
    // Emitted before the state is switched, while GetToggleState still returns the previous state.
    if (parameterOn != GetToggleState())
        Emit("ParameterValueChanged", GetParamValueChangedSignal(), static_cast<double>(value));
    // With inversion the button shows on exactly when the parameter is off: a value of 0 with
    // mInvert set takes this branch. The other branch does not switch the state itself but leaves
    // that to the timer.
    if (parameterOn != mInvert)
    {
        ApplyToggleState(true);
        // A fade cut short would otherwise leave the button translucent for good.
        mResetTimer.stopTimer();
        setAlpha(1.0f);
    }
    else
        mResetTimer.Start();
}

void ButtonControlled::UpdateParamFromState()
{
    IParameterController* controller = CurrentController();
    if (controller == nullptr)
        return;
    const bool on = GetToggleState();
    // Mirrors the test in OnParamValueChanged: an inverted button that is on writes the off value,
    // 0 by default.
    const float target = (on != mInvert) ? mStateOnValue : mStateOffValue;
    // Leaves before any gesture or signal, so a parameter that already holds the value gets no
    // empty edit.
    if (Clamped(controller->GetValue()) == target)
        return;
    if (!mMidiOnly)
    {
        // Lives until the end of this block, so the write falls between the beginning and the end
        // of one edit.
        const EditGesture gesture(*controller);
        SetNotifiedParamsValue(true, target);
    }
    Emit("ParameterValueChangedWithParamId", GetParamValueChangedWithIdSignal(), static_cast<int>(controller->mParamId),
         on ? mStateOnValue : mStateOffValue);
}

void ButtonControlled::SetToggleState(bool on)
{
    // The state must change first, because UpdateParamFromState derives the value to write from
    // it.
    ApplyToggleState(on);
    UpdateParamFromState();
}

void ButtonControlled::mouseDown(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    bool taken = false;
    DeclarativeUI::GuiBorder::Run("ButtonControlled::mouseDown", [&] {
        // The parameter is offered the press before the button is. If it takes the press, the
        // state stays as it is, and the flag makes the matching release be swallowed too.
        IParameterController* controller = CurrentController();
        taken = controller != nullptr && controller->SelectForAssignment(IsPopupMenuClick(e), false);
    });
    mMouseDownTakenByParam = taken;
    if (taken)
        return;
    // Read by the destructor, which releases a momentary button that is still held.
    mPressed = true;
    Button::mouseDown(e);
    // Button::mouseDown has handled the press by now, so the resulting state can be written
    // without waiting for the release.
    if (TriggersOnMouseDown())
        DeclarativeUI::GuiBorder::Run("ButtonControlled::mouseDown", [&] { UpdateParamFromState(); });
}

void ButtonControlled::mouseUp(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    if (mMouseDownTakenByParam)
    {
        mMouseDownTakenByParam = false;
        return;
    }
    mPressed = false;
    Button::mouseUp(e);
    // A toggle button that triggers on the press has already written its value in mouseDown. A
    // momentary one still has to write on release, to send its off value. An Alt-click on a button
    // listened to for debugging writes nothing here.
    const bool pressWrote = TriggersOnMouseDown() && IsToggleable();
    const bool debugClick = IsDebugListened() && e.mods.isAltDown();
    if (!pressWrote && !debugClick)
        DeclarativeUI::GuiBorder::Run("ButtonControlled::mouseUp", [&] { UpdateParamFromState(); });
}

void ButtonControlled::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    // Shows the parameter's present value once loading is complete; the id is ignored by the
    // callee, so kNoParam will do.
    OnParamValueChanged(kNoParam);
}

void ButtonControlled::PaintBackground(juce::Graphics& g)
{
    Button::PaintBackground(g);
    if (IsInputIgnored())
        return;
    // The MIDI-learn tint takes the shape of the state image, or the whole button without one.
    PaintMidiAssignOverlay(g, [this](juce::Graphics& overlay) { FillImageShape(overlay, GetImageForState(GetToggleState())); });
}

void ButtonControlled::SetColourOverride(juce::Colour colour)
{
    mColourOverride = colour;
    SetTextColour(colour);
    repaint();
}

const DeclarativeUI::AttributesMap& ButtonControlled::GetAttributesMap() const
{
    // Adds a name but no attributes of its own to those of Button, and is built once for all
    // buttons of this kind.
    static const DeclarativeUI::AttributesMap map("buttoncontrolled", Button::GetAttributesMap());
    return map;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
