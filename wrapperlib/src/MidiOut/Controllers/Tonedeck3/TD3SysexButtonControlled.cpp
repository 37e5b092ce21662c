/*
 * Ties a screen button to one parameter, in one of two modes. In value mode OnParamChanged keeps
 * mValueText current and reports it with the button's index, and the encoder acts on the parameter
 * while the button is on. In parameter-state mode the toggle and the parameter follow each other
 * across a 0.5 threshold, and no text is reported. Create constructs the button before reading its
 * attributes, and OnTreeBuilt then fills the first text.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3SysexButtonControlled.h"

#include "MidiOut/Controllers/SysexShared.h"
#include "MidiOut/IOutputHWHost.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParameterDescriptor.h"

#include "Description/AttributeUtils.h"
#include "Description/XmlElements.h"
#include "Signals/SignatureTraits.h"

#include "math/ArithmeticExpression.h"

#include "CException.h"
#include "CLog.h"
#include "XMLUtils.h"

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::DeclarativeUI::SignatureOf;
using JuceNorvaneLib::DeclarativeUI::XmlElements::AttributeOf;

// An absent attribute leaves target untouched, so the member initialisers in the header are the
// defaults.
void ReadBool(const rapidxml::xml_node<>& element, const char* name, SysexShared& shared, bool& target)
{
    if (const rapidxml::xml_attribute<>* attribute = AttributeOf(&element, name))
        target = ParseXmlBoolWithConstants({attribute->value(), attribute->value_size()}, name,
                                           "td3_buttoncontrolled", shared.mVariables);
}

} // namespace

TD3SysexButtonControlled::TD3SysexButtonControlled(std::string_view name, ParamId paramId, IOutputHWHost& host)
    : TD3SysexButton(name), mHost(host), mParamId(paramId)
{
    // Checked before the registration below, so a rejected button never becomes a listener. A host
    // that keeps the default GetParamIdFromName resolves no name, and Create ends here.
    if (paramId == kNoParamId)
        throw CException("TD3SysexButtonControlled - Unknown parameter for comp " + std::string(name),
                         "TD3SysexButtonControlled", __LINE__);
    mHost.AddParamListener(mParamId, *this);
    RegisterSignal("SendParamValueAndIndex", SignatureOf<void(const std::string&, int)>, &mSendParamValueAndIndex);
    RegisterSignal("ResetControl", SignatureOf<void()>, &mResetControl);
    mShownConnection = ShownSignal().connect([this] {
        if (!mParamControlState && GetToggleState())
            SendValueText(mValueText);
    });
}

TD3SysexButtonControlled::~TD3SysexButtonControlled()
{
    DisconnectIncoming();
}

std::unique_ptr<TD3SysexButtonControlled> TD3SysexButtonControlled::Create(const rapidxml::xml_node<>& element,
                                                                           const std::string& name,
                                                                           IOutputHWHost& host, SysexShared& shared)
{
    const rapidxml::xml_attribute<>* param = AttributeOf(&element, "param");
    XMLUtils::CheckRequiredAttribute(param, __FILE__, __LINE__, "param", name);
    const std::string paramName =
        shared.ResolveConstants(JuceNorvaneLib::DeclarativeUI::XmlElements::ValueOf(*param));
    auto button = std::make_unique<TD3SysexButtonControlled>(name, host.GetParamIdFromName(paramName), host);
    button->SetAttributes(element, shared);
    return button;
}

void TD3SysexButtonControlled::SetAttributes(const rapidxml::xml_node<>& element, SysexShared& shared)
{
    TD3SysexButton::SetAttributes(element, shared);
    ReadBool(element, "unit", shared, mShowUnit);
    ReadBool(element, "param-control-state", shared, mParamControlState);
}

void TD3SysexButtonControlled::OnTreeBuilt(SysexShared& shared)
{
    TD3SysexButton::OnTreeBuilt(shared);
    // Needs mShowUnit, so the attributes must be read before the tree is built. The text is stored
    // without being reported; a later change that formats to the same text stays silent too.
    mValueText = FormatValue(ParamValue(ReadParam()));
}

float TD3SysexButtonControlled::ReadParam() const
{
    const std::optional<ParamValue> value = mHost.GetParamValue(mParamId);
    // A parameter without a value reads as 0, which counts as off against the 0.5 threshold.
    return value ? value->GetFloat() : 0.0f;
}

std::string TD3SysexButtonControlled::FormatValue(const ParamValue& value) const
{
    const ParameterDescriptor* descriptor = mHost.GetDescriptor(mParamId);
    return descriptor != nullptr ? FormatParamValue(*descriptor, value, mShowUnit) : std::string();
}

void TD3SysexButtonControlled::SendValueText(const std::string& text)
{
    if (GetIndex() && !text.empty())
        mSendParamValueAndIndex(text, static_cast<int>(*GetIndex()));
}

void TD3SysexButtonControlled::SetToggleState(bool on, bool notify)
{
    TD3SysexButton::SetToggleState(on, notify);
    if (mParamControlState)
    {
        // Writes only when the parameter is on the other side of the threshold. This ends the
        // round trip with OnParamChanged: turning on writes 1.0, and a notification of 1.0 asks
        // for on again, which now matches. It also preserves values in between: at 0.8 an on
        // request writes nothing.
        if ((ReadParam() > 0.5f) != on)
            mHost.SetHardwareParam(mParamId, ParamValue(on ? 1.0f : 0.0f));
    }
    else if (on)
        SendValueText(mValueText);
}

void TD3SysexButtonControlled::OnParamChanged(ParamId id, const ParamValue& value, std::int32_t /*origin*/)
{
    if (id != mParamId)
        return;
    // Returns before the text is updated, so in this mode mValueText keeps what OnTreeBuilt
    // stored.
    if (mParamControlState)
        return SetToggleState(value.GetFloat() > 0.5f, true);
    std::string text = FormatValue(value);
    // Compares the texts, not the values: a small parameter step that prints the same sends
    // nothing and redraws nothing.
    if (text == mValueText)
        return;
    mValueText = std::move(text);
    // Told whatever the toggle state: a page may show the value of a button that is off.
    if (GetIndex())
        mSendParamValueAndIndex(mValueText, static_cast<int>(*GetIndex()));
    Display(false);
}

bool TD3SysexButtonControlled::HandleControllerEvent(const ControllerEvent& event)
{
    // Only a visible button that is on, in value mode, consumes encoder events; in every other
    // case they go on to the base class.
    if (IsEffectivelyVisible() && GetToggleState() && !mParamControlState)
    {
        if (event.mKind == ControllerEvent::kEncoderClick)
        {
            mResetControl();
            return true;
        }
        if (event.mKind == ControllerEvent::kEncoder)
        {
            // For an encoder turn, mIndex carries the number of steps and mValue the fraction.
            mHost.StepParamByEncoder(mParamId, event.mIndex, event.mValue);
            return true;
        }
    }
    return TD3SysexButton::HandleControllerEvent(event);
}

void TD3SysexButtonControlled::OnLongPress()
{
    TD3SysexButton::OnLongPress();
    // Without a descriptor there is no default to return to, and the parameter keeps its value.
    if (const ParameterDescriptor* descriptor = mHost.GetDescriptor(mParamId))
        mHost.SetHardwareParam(mParamId, descriptor->mDefaultValue);
}

std::string TD3SysexButtonControlled::GetButtonText(bool main) const
{
    if (main)
        return TD3SysexButton::GetButtonText(true);
    // The second line stays empty in parameter-state mode, where the stored text is not kept up to
    // date.
    return mParamControlState ? std::string() : mValueText;
}

} // namespace Norvane::WrapperLib
