/*
 * Builds everything a slot needs from one actions description and hooks it up to the controller.
 * The context is completed first with name resolvers, syntax version and constants, because the
 * action constructors read them. Elements are then built in document order, and listeners are
 * registered last. A fault in any step is logged with the path and passed on to the caller.
 */
#include "actions/ParamActionsCreator.h"

#include "CException.h"
#include "CLog.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "XMLUtils.h"
#include "actions/ActionsBuildContext.h"
#include "actions/EngineCache.h"
#include "actions/IActionsController.h"
#include "actions/ParseActionConstants.h"
#include "xml_tools.h"

#include <filesystem>
#include <limits>

namespace Norvane::WrapperLib {

// Null has two meanings here: the tag was unknown, or the element was a samples manager that now
// sits in the slot. The caller treats both alike and adds nothing to the action list.
std::unique_ptr<IParamAction> ParamActionsCreator::CreateParamAction(const rapidxml::xml_node<>& element,
                                                                     ActionsBuildContext& context,
                                                                     const std::string& /*folder*/,
                                                                     SlotActions& slot)
{
    const std::string_view tag(element.name(), element.name_size());
    if (tag == EngineCache::kTag)
        return std::make_unique<EngineCache>(context.mController->TakeNextActionId(), element, context);
    if (tag == SamplesManager::kTag)
    {
        // Tested before building, so a second element cannot replace the first manager or use up
        // an origin number.
        if (slot.mSamplesManager)
            NORVANE_THROW(std::string(SamplesManager::kTag) + ": a slot has one samples manager");
        slot.mSamplesManager =
            std::make_unique<SamplesManager>(context.mController->TakeNextActionId(), element, context);
        return nullptr;
    }
    NORVANE_LOG("description", CLog::Warning, "[ParamActions] Unknown action element skipped: ", tag);
    return nullptr;
}

SlotActions ParamActionsCreator::CreateAndAddAllParamActions(const std::string& path, ActionsBuildContext& context)
{
    try
    {
        if (!context.mController)
            NORVANE_THROW("no controller to build the parameter actions for");
        // Resolvers already set by the caller are kept; only empty ones are filled in, and they
        // stay in the context afterwards.
        if (!context.mParamNameToId)
            context.mParamNameToId = context.mController->GetFunParamNameToId(context.mSlot);
        if (!context.mProcessorNameToId)
            context.mProcessorNameToId = [](const std::string& name) -> std::optional<std::int32_t> {
                const ProcessorDescriptor* descriptor =
                    CSingleton<ProcessorDescriptors>::GetInstance().FindByInstanceName(name);
                return descriptor ? std::optional(descriptor->mProcessorId) : std::nullopt;
            };

        // rapidxml nodes point into the parsed text instead of copying it, so the buffer and the
        // document must outlive every use of root and its children.
        std::string buffer;
        rapidxml::xml_document<> document;
        const rapidxml::xml_node<>* root = LoadXmlRootNode(path, document, buffer, false);
        RequireXmlNode(root, __FILE__, __LINE__, "rootnode", "");

        const int syntaxVersion = XMLUtils::GetAttributeValue<int>("syntax_version", root, nullptr,
                                                                   context.mNumericConstants, 1,
                                                                   std::numeric_limits<int>::max());
        // Version 1 gives false, version 2 true. It has to be set before the constants are parsed,
        // since that step chooses its way of expanding strings by this flag.
        context.mUsesConstantReferences = syntaxVersion > 1;
        const std::string folder = std::filesystem::path(path).parent_path().string();
        ParseActionConstants(root, context, folder);

        SlotActions slot;
        for (const rapidxml::xml_node<>* child = root->first_node(); child; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
                continue;
            // Already handled above; without this test the block would be logged as an unknown
            // action element.
            if (std::string_view(child->name(), child->name_size()) == "constants")
                continue;
            if (std::unique_ptr<IParamAction> action = CreateParamAction(*child, context, folder, slot))
                slot.mActions.push_back(std::move(action));
        }

        // Registered only once everything stands, so that a fault leaves no listener behind.
        for (const std::unique_ptr<IParamAction>& action : slot.mActions)
            for (const ParamId id : action->GetWatchedParamIds())
                context.mController->AddParamListener(id, *action);
        // The samples manager is not in mActions, so it needs its own registration. Like the
        // actions it lives on the heap, so the registered references stay valid when the slot is
        // returned.
        if (slot.mSamplesManager)
            for (const ParamId id : slot.mSamplesManager->GetWatchedParamIds())
                context.mController->AddParamListener(id, *slot.mSamplesManager);
        return slot;
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("description", CLog::Error, "[XML] Error on parse file ", path, " : ", error.what());
        throw;
    }
    catch (...)
    {
        // A fault without a text (a name resolver's own, say) is told with the file all the same.
        NORVANE_LOG("description", CLog::Error, "[XML] Error on parse file ", path);
        throw;
    }
}

} // namespace Norvane::WrapperLib
