#pragma once

#include "actions/SlotActions.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::WrapperLib {

class ActionsBuildContext;

// Builds the parameter actions of a slot from its actions description ("<instrument base
// name>_actions.xml", root "rootnode"): the constants first, then one action per child element.
class ParamActionsCreator
{
public:
    static constexpr const char* kFileSuffix = "_actions.xml";

    // The action of one element, taking the controller's next origin number; null, with a warning
    // (category "description"), for a tag no action kind answers to. A "samplesmanager" element
    // goes to slot.mSamplesManager instead. Throws Norvane::CException for a malformed element.
    static std::unique_ptr<IParamAction> CreateParamAction(const rapidxml::xml_node<>& element,
                                                           ActionsBuildContext& context, const std::string& folder,
                                                           SlotActions& slot);

    // Reads the file and builds every action, then registers each on the parameters it watches.
    // On any fault logs "[XML] Error on parse file <path> : <text>" (category "description") and
    // throws: nothing is registered and nothing built is kept.
    static SlotActions CreateAndAddAllParamActions(const std::string& path, ActionsBuildContext& context);
};

} // namespace Norvane::WrapperLib
