#include "Widgets/Buttons/IButton.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/EditGesture.h"

#include <CException.h>
#include <XMLUtils.h>
#include <xml_tools.h>

#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

namespace {

// How far a continuous parameter may lie from the active value and still mean it: a value back
// from the host as a double and then a float again can differ by an ulp or so.
constexpr float kActiveTolerance = 1e-6f;

bool IsPopupMenuClick(const juce::MouseEvent& e)
{
    // The toolkit's own test is the right button only on this platform.
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

} // namespace

IButton::IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& paramIds)
    : ButtonBase(name), IViewControlled(generator, paramIds, this)
{
    mActiveDrawable.SetParent(this);
    mHoverActiveDrawable.SetParent(&mActiveDrawable);
    mDisableActiveDrawable.SetParent(&mActiveDrawable);
}

IButton::~IButton() = default;

void IButton::SetAttributes(const rapidxml::xml_node<>& element, const std::string& name,
                            DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    if (const auto* monostable = XMLUtils::FindAttributeOrStyle("monostable", &element, style))
        mMonostable = ParseXmlBool(monostable->value(), name, "monostable");
    const auto* press = XMLUtils::FindAttributeOrStyle("trig-on-mouse-down", &element, style);
    mTriggerOnMouseDown = press != nullptr && ParseXmlBool(press->value(), name, "trig-on-mouse-down");
    if (HasController())
        ReadValues(element, style, name, shared);
    for (const auto& [prefix, drawable] : {std::pair{"active-", &mActiveDrawable},
                                           std::pair{"hover-active-", &mHoverActiveDrawable},
                                           std::pair{"disable-active-", &mDisableActiveDrawable}})
        if (XMLUtils::HasAttributeWithPrefix(prefix, &element, style))
            drawable->InitFromXML(&element, style, shared, prefix, false);
    // The parameter may have been set before the button knew its values.
    OnParamValueChanged(kNoParam);
}

void IButton::ReadValues(const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style,
                         const std::string& name, DeclarativeUI::SShared& shared)
{
    if (const auto* invert = XMLUtils::FindAttributeOrStyle("invert", &element, style))
        mInvert = ParseXmlBool(invert->value(), name, "invert");
    const auto& constants = shared.GetNumericConstants();
    if (GetParameterController(kCurrent)->IsDiscrete())
    {
        const int steps = GetParamNbDiscreteValues(kCurrent) - 1;
        const auto index = [&](const char* attribute, int fallback) {
            return XMLUtils::GetAttributeValue<int>(attribute, &element, style, constants, fallback,
                                                    std::numeric_limits<int>::max());
        };
        const int active = index("active-discrete-value", steps);
        const int inactive = index("inactive-discrete-value", 0);
        mActiveValue = steps <= 0 ? 0.0f : static_cast<float>(active) / static_cast<float>(steps);
        mInactiveValue = steps <= 0 ? 0.0f : static_cast<float>(inactive) / static_cast<float>(steps);
    }
    else
    {
        const float most = std::numeric_limits<float>::max();
        mActiveValue = XMLUtils::GetAttributeValue<float>("active-value", &element, style, constants, mActiveValue, most);
        mInactiveValue =
            XMLUtils::GetAttributeValue<float>("inactive-value", &element, style, constants, mInactiveValue, most);
    }
    if (mActiveValue == mInactiveValue)
        NORVANE_THROW("[IButton] " + name + ": active-value and inactive-value cannot be the same.");
}

void IButton::SetMonostable(bool on)
{
    if (mMonostable == on)
        return;
    mMonostable = on;
    repaint();
}

float IButton::GetValueForState(bool on) const
{
    return on == mInvert ? mInactiveValue : mActiveValue;
}

bool IButton::GetStateFromParam(std::uint32_t paramId)
{
    DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId));
    const float value = controller->GetValue();
    bool active = std::fabs(value - mActiveValue) <= kActiveTolerance;
    if (controller->IsDiscrete())
    {
        const int count = controller->GetNbDiscreteValues();
        active = DeclarativeUI::DiscreteIndexOf(value, count) == DeclarativeUI::DiscreteIndexOf(mActiveValue, count);
    }
    return active != mInvert;
}

void IButton::OnParamValueChanged(std::uint32_t paramId)
{
    if (!HasController())
        return;
    // -1 asks for the current parameter; a bound id of its own is read as it is.
    const std::uint32_t id = GetParamIdxFromId(paramId) >= 0 ? paramId : GetParamIdFromIdx(0);
    mUpdatingFromParam = true;
    SetToggleState(GetStateFromParam(id));
    mUpdatingFromParam = false;
}

void IButton::WriteState(bool on)
{
    // One edit for the host per change: its undo history gets one step for a click.
    DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    const EditGesture gesture(*controller);
    SetNotifiedParamsValue(true, GetValueForState(on));
}

void IButton::SetToggleState(bool on)
{
    if (on == mToggleState)
        return;
    mToggleState = on;
    if (HasController() && !mUpdatingFromParam)
        WriteState(on);
    EmitState();
    NotifyListeners([this](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentToggleStateChanged(this); });
    RepaintPaintingBounds();
}

void IButton::EmitState()
{
    Emit("IButton::ToggleStateChanged", mSignals.stateChanged, mToggleState ? 1 : 0);
    if (mToggleState)
        Emit("IButton::ToggledOn", mSignals.toggledOn);
    else
        Emit("IButton::ToggledOff", mSignals.toggledOff);
}

void IButton::mouseDown(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    DeclarativeUI::GuiBorder::Run("IButton::mouseDown", [&] {
        mClickConsumed = HasController() && GetParameterController(kCurrent)->SelectForAssignment(IsPopupMenuClick(e), false);
        if (mClickConsumed)
            return;
        if (mMonostable)
            SetToggleState(true);
        else if (mTriggerOnMouseDown)
            SetToggleState(!mToggleState);
    });
    if (!mClickConsumed)
        ButtonBase::mouseDown(e);
}

void IButton::mouseUp(const juce::MouseEvent& e)
{
    if (IsInputIgnored() || mClickConsumed)
        return;
    DeclarativeUI::GuiBorder::Run("IButton::mouseUp", [&] {
        if (mMonostable)
            SetToggleState(false);
        else if (!mTriggerOnMouseDown)
            SetToggleState(!mToggleState);
    });
    ButtonBase::mouseUp(e);
}

void IButton::mouseEnter(const juce::MouseEvent& e)
{
    if (!IsInputIgnored())
        ButtonBase::mouseEnter(e);
}

void IButton::mouseExit(const juce::MouseEvent& e)
{
    if (!IsInputIgnored())
        ButtonBase::mouseExit(e);
}

bool IButton::RegisterSignalImpl(const std::string& name)
{
    if (name == "ToggleStateChanged")
    {
        if (auto* signal = CreateSignal<void(int)>(name))
            mSignals.stateChanged = signal;
        return true;
    }
    using VoidSignal = boost::signals2::signal<void()>* NamedSignals::*;
    static const std::unordered_map<std::string, VoidSignal> voidSignals = {
        {"ToggledOn", &NamedSignals::toggledOn},
        {"ToggledOff", &NamedSignals::toggledOff},
    };
    if (const auto it = voidSignals.find(name); it != voidSignals.end())
    {
        // A second request keeps the registered signal: connections made to it stay valid.
        if (auto* signal = CreateSignal<void()>(name))
            mSignals.*(it->second) = signal;
        return true;
    }
    return ButtonBase::RegisterSignalImpl(name);
}

bool IButton::RegisterSlotImpl(const std::string& name)
{
    IButton* self = this;
    if (name == "SetToggleState")
    {
        CreateSlot<void(int)>(name, std::function<void(int)>([self](int v) { self->SetToggleState(v > 0); }));
        return true;
    }
    if (name == "SwitchOn" || name == "SwitchOff")
    {
        const bool on = name == "SwitchOn";
        CreateSlot<void()>(name, std::function<void()>([self, on] { self->SetToggleState(on); }));
        return true;
    }
    return ButtonBase::RegisterSlotImpl(name);
}

void IButton::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    // Widgets connected to the signals learn the state the build ended with.
    EmitState();
}

Graphics::NDrawable& IButton::GetCurrentDrawable()
{
    if (!mToggleState)
        return ButtonBase::GetCurrentDrawable();
    if (IsDisabledInTree())
        return mDisableActiveDrawable;
    if (IsHovered())
        return mHoverActiveDrawable;
    return mActiveDrawable;
}

void IButton::LayoutChildren()
{
    ButtonBase::LayoutChildren();
    const juce::Rectangle<float> area = GetDrawingRectangle();
    for (Graphics::NDrawable* d : {&mActiveDrawable, &mHoverActiveDrawable, &mDisableActiveDrawable})
        d->SetBounds(area);
}

void IButton::PaintBackground(juce::Graphics& g)
{
    ButtonBase::PaintBackground(g);
    // The MIDI-learn tint takes the outline of the button.
    if (!IsInputIgnored() && HasController())
        PaintMidiAssignOverlay(g, [this](juce::Graphics& overlay) { overlay.fillPath(GetOuterShape()); });
    PaintDisabledOverlay(g);
}

const DeclarativeUI::AttributesMap& IButton::GetAttributesMap() const
{
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("ibutton", ButtonBase::GetAttributesMap());
        const DeclarativeUI::AttributesMap& drawableMap = Graphics::NDrawable().NDrawable::GetAttributesMap();
        built.DefSubMap("active-", &IButton::mActiveDrawable, drawableMap);
        built.DefSubMap("hover-active-", &IButton::mHoverActiveDrawable, drawableMap);
        built.DefSubMap("disable-active-", &IButton::mDisableActiveDrawable, drawableMap);
        built.Def<IButton>(
            "trig-on-mouse-down", [](const IButton& b) { return b.mTriggerOnMouseDown; },
            [](IButton& b, bool on) { b.mTriggerOnMouseDown = on; }, false);
        built.Def<IButton>(
            "monostable", [](const IButton& b) { return b.mMonostable; }, [](IButton& b, bool on) { b.SetMonostable(on); },
            false);
        return built;
    }();
    return map;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
