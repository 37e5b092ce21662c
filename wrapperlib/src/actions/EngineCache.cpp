/*
 * Turns one XML element into the settings of the engine cache, all within the constructor.
 * Attributes of the element give the capacity and the change-over behaviour, and each child
 * element gives the minimum and maximum count of one processor, found by name through the
 * context's resolver. Number constants from the context take part in reading the attributes, so
 * they have to be in the context beforehand.
 */
#include "actions/EngineCache.h"

#include "CException.h"
#include "XMLUtils.h"
#include "actions/ActionsBuildContext.h"
#include "xml_tools.h"

#include <limits>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

bool ReadFlag(const rapidxml::xml_node<>& node, std::string_view name, const ConstantsHashMap& constants)
{
    const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(&node, name);
    // An absent flag is simply false; only a present one is parsed and can fail.
    if (!attribute)
        return false;
    return ParseXmlBoolWithConstants({attribute->value(), attribute->value_size()}, name, EngineCache::kTag, constants);
}

// The match is exact, including case, and any other text throws instead of falling back to a kind.
std::int32_t TransitionKindOf(std::string_view text)
{
    if (text == "switch_at_first_note")
        return 1;
    if (text == "play_both")
        return 2;
    if (text == "auto")
        return 3;
    NORVANE_THROW("EngineCache: unknown preset transition kind: \"" + std::string(text) + "\"");
}

} // namespace

EngineCache::EngineCache(std::int32_t originId, const rapidxml::xml_node<>& node, const ActionsBuildContext& context)
    : IParamAction(originId)
{
    const ConstantsHashMap& constants = context.GetNumericConstants();
    mSettings.mCapacity = XMLUtils::GetAttributeValue<unsigned>("max_count", &node, nullptr, constants,
                                                                EngineCacheSettings::kUnlimited,
                                                                std::numeric_limits<unsigned>::max());
    mSmoothTransition = ReadFlag(node, "smooth_transition", constants);
    // The kind is read only for a smooth transition: with the flag false, even an unknown
    // transition_kind raises no error and the settings keep their initial kind.
    if (mSmoothTransition)
        mSettings.mTransitionKind =
            TransitionKindOf(XMLUtils::GetStringAttribute(context, "transition_kind", &node, nullptr, ""));
    mSettings.mWaitForAsyncLoad = ReadFlag(node, "wait_for_async_load", constants);

    for (const rapidxml::xml_node<>* child = node.first_node(); child; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string where = std::string(kTag) + "/" + std::string(child->name(), child->name_size());
        const rapidxml::xml_attribute<>* nameAttribute = FindXmlAttribute(child, "name");
        // Checked before the name is read, so that a missing name is reported as such and not as
        // an instrument without a processor.
        XMLUtils::CheckRequiredAttribute(nameAttribute, __FILE__, __LINE__, "name", where);
        const std::string name = XMLUtils::GetStringAttribute(context, "name", child, nullptr, "");
        // Calling an empty std::function would throw std::bad_function_call, so a context without
        // a resolver is treated like an unknown name.
        const std::optional<std::int32_t> processorId =
            context.mProcessorNameToId ? context.mProcessorNameToId(name) : std::nullopt;
        if (!processorId)
            NORVANE_THROW("Instrument name '" + name + "' not linked to an audio processor.");
        EngineCacheSettings::Counts& counts = mSettings.CountsOf(*processorId);
        counts.mMinCount = XMLUtils::GetRequiredAttributeValue<int>("min_count", child, nullptr, constants, kIntMax, where);
        counts.mMaxCount = XMLUtils::GetRequiredAttributeValue<int>("max_count", child, nullptr, constants, kIntMax, where);
    }
}

} // namespace Norvane::WrapperLib
