#include "Actions/TabbedGroupControlled.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Widgets/ButtonBase.h"
#include "xml_tools.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SignatureOf;
using DeclarativeUI::SmartComponent;

namespace {

void Guarded(const char* where, const std::function<void()>& work)
{
    DeclarativeUI::GuiBorder::Run(where, work);
}

} // namespace

std::unique_ptr<TabbedGroupControlled> TabbedGroupControlled::Create(const rapidxml::xml_node<>& node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    return CreateBound<TabbedGroupControlled>(node, name, shared);
}

std::pair<DeclarativeUI::IParameterControllerGenerator*, std::uint32_t>
TabbedGroupControlled::ReadDefaultBinding(const rapidxml::xml_node<>& node, const std::string& name,
                                          DeclarativeUI::SShared& shared)
{
    const auto* defaultNode = node.first_node("default");
    if (defaultNode == nullptr)
        throw CException("Tabbed group " + name + " has no default child with a parameter", __FILE__, __LINE__);
    const auto attributes = DeclarativeUI::ReadParametersAttributes(defaultNode, name, shared, "param");
    return {attributes.mGenerator, attributes.mParamId};
}

TabbedGroupControlled::TabbedGroupControlled(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             std::uint32_t paramId)
    : TabbedGroup(name), IViewControlled(generator, {paramId}, nullptr)
{
    RegisterSlot("ActivateParameter", SignatureOf<void(int)>, std::function<void(int)>([this](int index) {
                     Guarded("ActivateParameter", [&] {
                         if (index != Controller().GetDiscreteIndex())
                             WriteAndShow(index);
                     });
                 }));
    const int count = Controller().GetNbDiscreteValues();
    for (int i = 0; i < count; ++i)
        RegisterSlot("ActivateParameterIdx_" + std::to_string(i), SignatureOf<void()>, std::function<void()>([this, i] {
                         Guarded("ActivateParameterIdx", [&] { WriteAndShow(i); });
                     }));
    RegisterSlot("ResetParameter", SignatureOf<void()>, std::function<void()>([this] {
                     Guarded("ResetParameter", [&] {
                         Write(Controller().GetDefaultValue());
                         SwitchTo(Controller().GetDiscreteIndex(), false);
                     });
                 }));
    RegisterSlot("RefreshParameter", SignatureOf<void()>, std::function<void()>([this] {
                     Guarded("RefreshParameter", [&] { SwitchTo(Controller().GetDiscreteIndex(), false); });
                 }));
}

void TabbedGroupControlled::ReadAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    TabbedGroup::ReadAttributes(node, name, shared);
    if (const auto* attribute = FindXmlAttribute(&node, "no-change-after-init"))
        mNoChangeAfterInit = ParseXmlBool(std::string_view(attribute->value(), attribute->value_size()),
                                          "tabbed_group", "no-change-after-init");
}

int TabbedGroupControlled::ParameterIndex()
{
    const int n = Controller().GetNbDiscreteValues();
    if (n < 1)
        return 0;
    const auto index = static_cast<int>(std::floor(Controller().GetValue() * static_cast<float>(n)));
    return std::clamp(index, 0, n - 1);
}

// A parameter of one value (or none) has only the value 0.
float TabbedGroupControlled::ValueOfIndex(int index)
{
    const int n = Controller().GetNbDiscreteValues();
    return n <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
}

void TabbedGroupControlled::Write(float value)
{
    DeclarativeUI::IParameterController& controller = Controller();
    controller.BeginEdit();
    // The gesture is closed even when the write fails, so that the host is never left mid-edit.
    struct EndEdit
    {
        DeclarativeUI::IParameterController& c;
        ~EndEdit() { c.EndEdit(); }
    } end{controller};
    SetNotifiedParamsValue(true, value);
}

void TabbedGroupControlled::WriteAndShow(int index)
{
    Write(ValueOfIndex(index));
    SwitchTo(index, false);
}

void TabbedGroupControlled::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (IsFrozen())
        return;
    // A value past the entries is a description whose buttons and parameter disagree: logged.
    Guarded("tabbed group parameter", [&] { SwitchTo(ParameterIndex(), false); });
}

void TabbedGroupControlled::SetActivePage(int /*index*/, bool /*byClick*/)
{
    if (!IsFrozen())
        OnParamValueChanged(kNoParam);
}

void TabbedGroupControlled::OnButtonClicked(SmartComponent* component)
{
    TabbedGroup::OnButtonClicked(component);
    const auto& entries = GetEntries();
    if (entries.size() == 1)
    {
        if (entries.front().button != nullptr)
            Write(entries.front().button->GetToggleState() ? 1.0f : 0.0f);
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].button == nullptr || entries[i].button != component)
            continue;
        int index = static_cast<int>(i);
        if (GetOptions().allOffIdx != -1 && !entries[i].button->GetToggleState())
            index = GetOptions().allOffIdx;
        Write(ValueOfIndex(index));
    }
}

void TabbedGroupControlled::onAllGUILoaded()
{
    EmitSwitchVisible(ParameterIndex());
    mLoaded = true;
}

void TabbedGroupControlled::CheckConnections()
{
    const std::size_t entries = GetEntries().size();
    const std::size_t values = Controller().GetValueNames().size();
    if (entries == 1 && values != 2)
        throw CException("Parameter used for tabbed group '" + GetListenerName()
                             + "' with 2 elements should have 2 items instead of " + std::to_string(values),
                         __FILE__, __LINE__);
    if (entries != 1 && entries != values)
        throw CException("There is not as many parameter id as buttons in the tabbed group '" + GetListenerName()
                             + "'. comp: " + std::to_string(entries) + " param: " + std::to_string(values),
                         __FILE__, __LINE__);
}

} // namespace Norvane::JuceNorvaneLib
