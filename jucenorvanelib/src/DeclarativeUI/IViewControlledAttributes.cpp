/*
 * Applies a widget element's parameter attributes to its binding. When asked to rebind, it
 * rebuilds the entry list from the ids in the attributes, keeps the previously first parameter
 * current if it is still listed, and notifies the widget. It then reads the macro controller and
 * the tooltip name and colour from the node, the last two also from its style.
 */
#include "DeclarativeUI/IViewControlled.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "xml_tools.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// Views the document's own buffer by its stored length, so no terminator is needed; the view is
// valid only while that text lives.
std::string_view ValueOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

} // namespace

void IViewControlled::SetParamIdsFromAttributes(const rapidxml::xml_node<>* node, const std::string& componentName,
                                                SShared& shared, const SParameterAttribute& attributes,
                                                IViewControlled* binding, bool rebind)
{
    if (binding == nullptr)
        throw CException("No parameter binding for component " + componentName, "DeclarativeUI/IViewControlled",
                         __LINE__);
    IViewControlled& self = *binding;
    if (rebind && !attributes.mParamIds.empty())
    {
        std::uint32_t remembered = kNoParam;
        int target = 0;
        if (self.mControllers.empty())
            self.CreateParameterControllers(attributes.mParamIds);
        else
        {
            // The first entry's id is saved before the list is emptied, because it decides which
            // new entry becomes current.
            remembered = self.mControllers.front().mParamId;
            // Controllers are retargeted to no parameter while they still exist, ahead of their
            // destruction below.
            if (self.mGenerator != nullptr)
                for (ParamControllerEntry& entry : self.mControllers)
                    self.mGenerator->RetargetParameterController(entry.mController.get(), kNoParam);
            // CreateParameterControllers appends, so the old entries must go first; they are
            // destroyed from last to first.
            while (!self.mControllers.empty())
                self.mControllers.pop_back();
            self.CreateParameterControllers(attributes.mParamIds);
            // With first id 12 before and new ids 10, 12, 14 the target is 1; if 12 is gone, the
            // lookup gives -1 and max turns it into 0.
            target = std::max(self.GetParamIdxFromId(remembered), 0);
        }
        // Exactly one entry is to be notified after a rebind, so all flags are cleared before the
        // target's is set.
        for (ParamControllerEntry& entry : self.mControllers)
            entry.mNotify = false;
        self.SetParamNotified(target, 1);
        self.mCurrentIndex = std::min(target, static_cast<int>(self.mControllers.size()));
        self.OnParamValueChanged(self.GetParamIdFromIdx(self.mCurrentIndex));
        if (self.mCurrentIndex == -1)
            throw CException("Default Parameter (" + self.GetParamName(static_cast<int>(remembered)) + ") not found ",
                             "DeclarativeUI/IViewControlled", __LINE__);
    }

    if (node == nullptr)
        throw CException("No node for the parameters of " + componentName, "DeclarativeUI/IViewControlled", __LINE__);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(node);

    if (const rapidxml::xml_attribute<>* macro = ::FindXmlAttribute(node, "macro-param-id"))
    {
        bool internal = false;
        const std::string name(ValueOf(macro));
        // Without a resolver the id is kNoParam, and a controller is still requested for it.
        const std::uint32_t id =
            shared.mParamIdResolver ? shared.mParamIdResolver(componentName, name, internal) : kNoParam;
        if (self.mGenerator == nullptr)
            throw CException("Init failed, ParameterController Generator is null for component " + componentName,
                             "DeclarativeUI/IViewControlled", __LINE__);
        self.mMacroController = self.mGenerator->CreateParameterController(id, self.mOwner, binding);
    }
    // A missing name attribute leaves the earlier name in place, whereas a missing colour resets
    // it to the default.
    if (const auto* name = XMLUtils::FindAttributeOrStyle("param-tooltip-name", node, style))
        self.mTooltipName = shared.BasicShared::ResolveConstants(ValueOf(name));
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("param-tooltip-color", node, style))
        self.mTooltipColour = LookAndFeel::NColour::ParseColour(shared, std::string(ValueOf(colour))).getARGB();
    else
        self.mTooltipColour = 0x00FFFFFF;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
