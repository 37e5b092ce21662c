/*
 * Turns the parameter attributes and children of a widget element into ids, names and tooltip
 * options. ReadParametersAttributes expands a "multi-param" range first, lets
 * AddMultipleParameterNodes append the child entries, then reads the single parameter or falls
 * back to the first listed id. Names become ids in ResolveParamId. The SShared context is changed
 * along the way, since the range loop stores its bounds and current index there. Ids and names
 * grow in step until an untitled child adds an id alone; after that, titled children are refused.
 */
#include "DeclarativeUI/ParametersAttributes.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ConstantStores.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IViewControlled.h"
#include "XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

constexpr const char* kParamMin = "PARAM_MIN";
constexpr const char* kParamMax = "PARAM_MAX";
constexpr const char* kParamIdx = "PARAM_IDX";

// The view points into the XML document and copies nothing, so it must not outlive it. The size is
// passed because rapidxml values need not be zero-terminated. A null attribute is not accepted.
std::string_view ValueOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

std::string Substituted(const SShared& shared, std::string_view text)
{
    // The qualified call goes to BasicShared's version even if SShared overrides it.
    return shared.BasicShared::ResolveConstants(text);
}

// Leading digits as an integer (0 when there are none), as descriptions write flags like "1".
int LeadingInt(std::string_view text)
{
    // The copy supplies the terminating zero that atoi needs and a view does not guarantee; "12px"
    // gives 12.
    return std::atoi(std::string(text).c_str());
}

// Only a positive leading number sets the flag: a missing attribute, "0" and text without digits
// such as "true" all give false. Constants are not resolved here.
bool IsInternal(const rapidxml::xml_node<>* node)
{
    const rapidxml::xml_attribute<>* internal = ::FindXmlAttribute(node, "internal");
    return internal != nullptr && LeadingInt(ValueOf(internal)) > 0;
}

// Callers hand the result straight to ValueOf, which dereferences it, so they rely on the check to
// stop at a missing attribute.
const rapidxml::xml_attribute<>* RequiredAttribute(const rapidxml::xml_node<>* node, const char* name)
{
    const rapidxml::xml_attribute<>* attribute = ::FindXmlAttribute(node, name);
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, name);
    return attribute;
}

void ReadMultiParam(const rapidxml::xml_node<>* node, const rapidxml::xml_attribute<>* multiParam,
                    const std::string& componentName, SShared& shared, SParameterAttribute& result)
{
    // Both bounds are read from the raw text, so the name of a constant would count as 0.
    const int min = LeadingInt(ValueOf(RequiredAttribute(node, "param-idx-min")));
    const int max = LeadingInt(ValueOf(RequiredAttribute(node, "param-idx-max")));
    shared.mVariables[kParamMin] = min;
    shared.mVariables[kParamMax] = max;
    if (shared.mConstants.find(kParamIdx) == shared.mConstants.end())
        throw CException(std::string(kParamIdx) + " need to be defined as string when using multi-param",
                         "DeclarativeUI/ParametersAttributes", __LINE__);
    // Computed in 64 bits because the widest int range, -2147483648 to 2147483647, holds
    // 4294967296 indexes, more than an int can count.
    const std::int64_t count = static_cast<std::int64_t>(max) - min + 1;
    // A range of 3 to 1 gives -1 and throws, while 3 to 2 gives 0 and simply adds nothing.
    if (count < 0)
        throw std::length_error("vector::reserve");
    if (count > kMaxMultiParamCount)
        throw CException("Component " + componentName + " : multi-param range " + std::to_string(min) + " to " +
                             std::to_string(max) + " names more than " + std::to_string(kMaxMultiParamCount) +
                             " parameters.",
                         "DeclarativeUI/ParametersAttributes", __LINE__);
    result.mParamIds.reserve(result.mParamIds.size() + static_cast<std::size_t>(count));
    result.mParamNames.reserve(result.mParamNames.size() + static_cast<std::size_t>(count));
    for (int i = min; i <= max; ++i)
    {
        // The index has to be in place before the read, which substitutes constants in the same
        // attribute text again on each pass. A range of 2 to 4 thus reads it three times, with
        // "2", "3" and "4".
        XMLUtils::ApplyAlias(kParamIdx, std::to_string(i), shared.mConstants, shared.mUseConstantReferences);
        SParamRef ref = ReadParameterAttribute(node, componentName, multiParam, shared);
        // Id and name are added together so that titled children can still follow. The ref's
        // internal flag is dropped, as result has a single flag for the single parameter.
        result.mParamIds.push_back(ref.mParamId);
        result.mParamNames.push_back(std::move(ref.mParamName));
    }
}

// Visitor for the children of one node, made afresh for each walk. It holds references to the
// caller's lists, so it must not outlive the call. firstNameIndex is the number of names present
// when the walk began and separates earlier entries from those added since.
struct Walk
{
    const std::string& componentName;
    SShared& shared;
    std::vector<std::uint32_t>& ids;
    std::vector<std::string>& names;
    bool ownNode;
    std::size_t firstNameIndex;

    void AddTitled(std::uint32_t id, const std::string& title) const
    {
        // Replacing by title uses one index for both lists, which is only meaningful while their
        // lengths match.
        if (ids.size() != names.size())
            throw CException("Component " + componentName +
                                 " : You cannot add multiple_params with a title after multiple_params without title.",
                             "DeclarativeUI/ParametersAttributes", __LINE__);
        const auto found = std::find(names.begin(), names.end(), title);
        if (found == names.end())
        {
            names.push_back(title);
            ids.push_back(id);
            return;
        }
        const auto k = static_cast<std::size_t>(found - names.begin());
        // With earlier titles A and B holding ids 10 and 11, the node's own A with id 20 is found
        // at 0, below firstNameIndex 2, and the ids become 20 and 11. A title found at 2 or above
        // was added during this walk and throws if the node is the widget's own; repeats inside a
        // style just overwrite.
        ids[k] = id;
        if (ownNode && k >= firstNameIndex)
            throw CException("Component " + componentName +
                                 " : There are multiple_params nodes sharing the same title, this seems to be a typo.",
                             "DeclarativeUI/ParametersAttributes", __LINE__);
    }

    void operator()(const rapidxml::xml_node<>& element) const
    {
        const std::string_view tag(element.name(), element.name_size());
        if (tag == "params")
        {
            // The nested element gets the full treatment, its own style included, and appends to
            // the same lists.
            AddMultipleParameterNodes(&element, componentName, shared, ids, names);
            return;
        }
        if (tag != "multiple_params")
            return;
        const rapidxml::xml_attribute<>* param = XMLUtils::FindAttributeOrStyle("param", &element, nullptr);
        XMLUtils::CheckRequiredAttribute(param, __FILE__, __LINE__, "param");
        bool internal = false;
        const std::uint32_t id = ResolveParamId(componentName, shared, Substituted(shared, ValueOf(param)), internal);
        const rapidxml::xml_attribute<>* title = ::FindXmlAttribute(&element, "title");
        if (title == nullptr)
            ids.push_back(id);
        else
            AddTitled(id, Substituted(shared, ValueOf(title)));
    }
};

} // namespace

// isInternal is handed to the resolver and not touched otherwise.
std::uint32_t ResolveParamId(const std::string& componentName, const SShared& shared, const std::string& paramName,
                             bool& isInternal)
{
    if (shared.mParamIdResolver)
    {
        const std::uint32_t id = shared.mParamIdResolver(componentName, paramName, isInternal);
        // kNoParam from the resolver means the name is unknown, so the strict check and the
        // numeric reading below still get their turn.
        if (id != SParameterAttribute::kNoParam)
            return id;
    }
    if (shared.mStrictParamIds)
        throw CException("Param id not found " + paramName, "DeclarativeUI/ParametersAttributes", __LINE__);
    try
    {
        // "12" gives 12, and "-1" wraps to 0xFFFFFFFF, which is kNoParam itself.
        return static_cast<std::uint32_t>(std::stoi(paramName));
    }
    catch (const std::logic_error&)
    {
        // Reached for text without a number and for numbers outside int, since stoi's
        // invalid_argument and out_of_range both derive from logic_error.
        return SParameterAttribute::kNoParam;
    }
}

SParamRef ReadParameterAttribute(const rapidxml::xml_node<>* node, const std::string& componentName,
                                 const rapidxml::xml_attribute<>* attribute, SShared& shared)
{
    if (attribute == nullptr)
        throw CException("No parameter attribute for node " + componentName, "DeclarativeUI/ParametersAttributes",
                         __LINE__);
    SParamRef ref;
    ref.mParamName = Substituted(shared, ValueOf(attribute));
    ref.mIsInternal = IsInternal(node);
    // The flag is filled in first because the resolver receives it along with the name.
    ref.mParamId = ResolveParamId(componentName, shared, ref.mParamName, ref.mIsInternal);
    return ref;
}

void AddMultipleParameterNodes(const rapidxml::xml_node<>* node, const std::string& componentName, SShared& shared,
                               std::vector<std::uint32_t>& ids, std::vector<std::string>& names)
{
    if (node == nullptr)
        throw CException("No node for the parameters of " + componentName, "DeclarativeUI/ParametersAttributes",
                         __LINE__);
    const auto walk = [&](const rapidxml::xml_node<>& walked, bool ownNode) {
        const Walk visit{componentName, shared, ids, names, ownNode, names.size()};
        ProcessChildNodes(walked, shared, {}, [&visit](const rapidxml::xml_node<>& element) { visit(element); });
    };
    // The style goes first so that its titles are already listed when the node's own entries come
    // to replace them.
    if (const rapidxml::xml_node<>* style = shared.GetStyleOf(node))
        walk(*style, false);
    walk(*node, true);
}

SParameterAttribute ReadParametersAttributes(const rapidxml::xml_node<>* node, const std::string& componentName,
                                             SShared& shared, std::string_view attributeName)
{
    if (node == nullptr)
        throw CException("No node for the parameters of " + componentName, "DeclarativeUI/ParametersAttributes",
                         __LINE__);
    SParameterAttribute result;
    result.mGenerator = shared.mControllerGenerator;
    // Looked up on the node alone, not on its style. Running before the children puts the range's
    // parameters at the front of the lists.
    if (const rapidxml::xml_attribute<>* multiParam = ::FindXmlAttribute(node, "multi-param"))
        ReadMultiParam(node, multiParam, componentName, shared, result);
    AddMultipleParameterNodes(node, componentName, shared, result.mParamIds, result.mParamNames);

    // Without this attribute the first listed id stands in, but the name stays empty and the
    // internal flag false.
    if (const rapidxml::xml_attribute<>* param = ::FindXmlAttribute(node, attributeName))
    {
        result.mParamName = Substituted(shared, ValueOf(param));
        result.mIsInternal = IsInternal(node);
        result.mParamId = ResolveParamId(componentName, shared, result.mParamName, result.mIsInternal);
    }
    else if (!result.mParamIds.empty())
        result.mParamId = result.mParamIds.front();

    const rapidxml::xml_node<>* style = shared.GetStyleOf(node);
    // Each tooltip option falls back to the style, and one given in neither place keeps the
    // default from SParameterAttribute.
    if (const auto* tooltip = XMLUtils::FindAttributeOrStyle("param-tooltip", node, style))
        result.mShowTooltip = LeadingInt(Substituted(shared, ValueOf(tooltip))) > 0;
    if (const auto* popup = XMLUtils::FindAttributeOrStyle("param-tooltip-popup", node, style))
        result.mTooltipPopup = XMLUtils::GetBoolAttributeWithConstants(popup, componentName, shared.mVariables,
                                                                       shared.mConstants, shared.mUseConstantReferences)
                                   ? 1
                                   : 0;
    if (const auto* description = XMLUtils::FindAttributeOrStyle("param-tooltip-desc", node, style))
        result.mTooltipDescription =
            ParseXmlBoolWithConstants(ValueOf(description), "param-tooltip-desc", "param-tooltip-desc", shared.mVariables);
    return result;
}

std::vector<std::uint32_t> ReadParameterRoles(const rapidxml::xml_node<>& node, const std::string& componentName,
                                              SShared& shared)
{
    std::vector<std::uint32_t> ids;
    for (const rapidxml::xml_node<>* child = node.first_node("multiple_params"); child != nullptr;
         child = child->next_sibling("multiple_params"))
    {
        const std::string param = XMLUtils::GetStringAttribute(shared, "param", child, nullptr, "");
        bool internal = false;
        // "-1" is caught before ResolveParamId, which would throw for an unknown name under strict
        // ids. The entry is still added, so the roles after it keep their positions.
        ids.push_back(param == "-1" ? IViewControlled::kNoParam : ResolveParamId(componentName, shared, param, internal));
    }
    // The fallback also covers the style, "params" children and "multi-param", none of which the
    // loop above looks at.
    if (ids.empty())
        ids = ReadParametersAttributes(&node, componentName, shared, "param").mParamIds;
    return ids;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
