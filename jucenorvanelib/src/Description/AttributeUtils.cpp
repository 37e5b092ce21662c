/*
 * Looks attributes up on a rapidxml element, with an optional style element as fallback, and turns
 * their text into strings, booleans or numbers. The public lookups go through FindWithFallback, so
 * the element's own attribute wins over the style's and a null element throws. Some readers return
 * or parse the raw text while others first replace constants through BasicShared, so the choice of
 * reader decides what a description may write. The connector functions read a pair of names and
 * look up the signals or slots they refer to. The element searches walk the tree recursively and
 * return pointers into the parsed document.
 */
#include "Description/AttributeUtils.h"

#include "Description/BasicShared.h"
#include "Description/XmlElements.h"

#include <CException.h>

namespace XMLUtils {

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::XmlElements::FirstChild;
using Norvane::JuceNorvaneLib::DeclarativeUI::XmlElements::NextSibling;

// The view is built from rapidxml's pointer and length, so it needs no terminating zero. It points
// into the document's text and must not outlive it; the same holds for ValueOf and TagOf.
std::string_view NameOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->name(), attribute->name_size()};
}

std::string_view ValueOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

std::string_view TagOf(const rapidxml::xml_node<>& element)
{
    return {element.name(), element.name_size()};
}

// An empty name matches the first attribute, as rapidxml's own lookup does. A null node gives
// null, which lets callers pass an absent style.
rapidxml::xml_attribute<>* FindOn(const rapidxml::xml_node<>* node, std::string_view name)
{
    if (!node)
        return nullptr;
    for (rapidxml::xml_attribute<>* attribute = node->first_attribute(); attribute;
         attribute = attribute->next_attribute())
        if (name.empty() || NameOf(attribute) == name)
            return attribute;
    return nullptr;
}

// The message name is separate because the searched name may be empty while the error still has to
// say what was asked for.
rapidxml::xml_attribute<>* FindWithFallback(std::string_view name, const rapidxml::xml_node<>* node,
                                            const rapidxml::xml_node<>* style, std::string_view nameForMessage)
{
    if (!node)
        NORVANE_THROW("Node null when accessing to attribute " + std::string(nameForMessage));
    if (rapidxml::xml_attribute<>* own = FindOn(node, name))
        return own;
    return FindOn(style, name);
}

// An empty prefix is true for a node with at least one attribute.
bool HasPrefixedOn(const rapidxml::xml_node<>* node, std::string_view prefix)
{
    if (!node)
        return false;
    for (const rapidxml::xml_attribute<>* attribute = node->first_attribute(); attribute;
         attribute = attribute->next_attribute())
        if (NameOf(attribute).starts_with(prefix))
            return true;
    return false;
}

// The order matters in the braced calls below: first the attribute naming the component or
// listener, then the one naming its signal or slot.
struct ConnectorNames
{
    std::string_view registry;
    std::string_view member;
};

// Reads a (registry, member) attribute pair; false when both are empty.
bool ReadConnectorPair(BasicShared& context, const rapidxml::xml_node<>& element, ConnectorNames names,
                       std::string& memberName, std::string& registryName)
{
    // Both outputs are overwritten before the checks, so they change even when the function
    // returns false or throws. The null style means a connector's names come from the element
    // alone.
    memberName = GetStringAttribute(context, names.member, &element, nullptr, {});
    registryName = GetStringAttribute(context, names.registry, &element, nullptr, {});
    if (memberName.empty() && registryName.empty())
        return false;
    const std::string tag(TagOf(element));
    // Half a pair is an error: signal="x" without src throws here, and src="x" without signal
    // throws below.
    if (registryName.empty())
        NORVANE_THROW(tag + ": can't have attribute " + std::string(names.member) + " without attribute " +
                      std::string(names.registry) + ".");
    if (memberName.empty())
        NORVANE_THROW(tag + ": can't have attribute " + std::string(names.registry) + " without attribute " +
                      std::string(names.member) + ".");
    return true;
}

// A title naming a constant that is not defined here (a loop's, outside the loop) matches nothing.
bool TitleMatches(const rapidxml::xml_node<>& element, std::string_view title, const BasicShared& context)
{
    const rapidxml::xml_attribute<>* attribute = element.first_attribute("title");
    std::string resolved;
    try
    {
        resolved = attribute ? context.ResolveConstants(ValueOf(attribute)) : std::string();
    }
    catch (const Norvane::CException&)
    {
        return false;
    }
    // Only the part before the first colon counts: "Main:2" matches the title "Main". Without a
    // colon find gives npos and the whole text is compared. A missing title attribute resolves to
    // empty text, so it matches an empty title.
    return std::string_view(resolved).substr(0, resolved.find(':')) == title;
}

// Adds a parent before its descendants, and goes on into an element that matched, so nested
// elements of the same tag are found too. The element must not be null.
void CollectByTag(const rapidxml::xml_node<>* element, std::string_view tag,
                  std::vector<const rapidxml::xml_node<>*>& found)
{
    if (TagOf(*element) == tag)
        found.push_back(element);
    for (const rapidxml::xml_node<>* child = FirstChild(element); child; child = NextSibling(child))
        CollectByTag(child, tag, found);
}

} // namespace

rapidxml::xml_attribute<>* FindAttributeOrStyle(std::string_view name, const rapidxml::xml_node<>* node,
                                                const rapidxml::xml_node<>* style)
{
    return FindWithFallback(name, node, style, name);
}

rapidxml::xml_attribute<>* FindPrefixedAttribute(std::string_view name, std::string_view prefix,
                                                 const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style)
{
    const std::string full = std::string(prefix) + std::string(name);
    // With an empty name the prefix plays no part in the search: the first attribute is taken, and
    // the prefix appears only in the error message.
    return FindWithFallback(name.empty() ? std::string_view() : std::string_view(full), node, style, full);
}

std::string GetPrefixedAttributeString(const BasicShared& context, std::string_view name, std::string_view prefix,
                                       const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                                       std::string_view defaultText)
{
    const rapidxml::xml_attribute<>* attribute = FindPrefixedAttribute(name, prefix, node, style);
    if (!attribute)
        return std::string(defaultText);
    // The qualified call runs BasicShared's own resolution even if the context is of a derived
    // class that overrides it. The default text above is returned without resolving.
    return context.BasicShared::ResolveConstants(ValueOf(attribute));
}

// Unlike the lookups, this accepts a null node and then looks at the style only.
bool HasAttributeWithPrefix(std::string_view prefix, const rapidxml::xml_node<>* node,
                            const rapidxml::xml_node<>* style)
{
    return HasPrefixedOn(node, prefix) || HasPrefixedOn(style, prefix);
}

std::string GetAttributeOrDefault(std::string_view name, const rapidxml::xml_node<>* node,
                                  const rapidxml::xml_node<>* style, std::string_view defaultText)
{
    const rapidxml::xml_attribute<>* attribute = FindAttributeOrStyle(name, node, style);
    // An attribute that is present but empty gives empty text, not the default. Constants are left
    // as written.
    return std::string(attribute ? ValueOf(attribute) : defaultText);
}

bool GetBoolAttributeWithConstants(const rapidxml::xml_attribute<>* attribute, std::string_view elementTag,
                                   const ConstantsHashMap& variables, const stlutils::StringConstants& constants,
                                   bool useReferences)
{
    if (!attribute)
        NORVANE_THROW("Attribute empty for node " + std::string(elementTag));
    const std::string_view value = ValueOf(attribute);
    // The four plain spellings are answered before any constant is resolved. The match is exact,
    // so "True" takes the longer way below.
    if (value == "false" || value == "0")
        return false;
    if (value == "true" || value == "1")
        return true;
    const std::string resolved =
        useReferences ? stlutils::ExpandConstants(value, constants) : ResolveStringConstants(value, constants);
    return ParseXmlBoolWithConstants(resolved, NameOf(attribute), elementTag, variables);
}

bool GetBoolAttributeValue(std::string_view name, const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                           bool defaultValue, const ConstantsHashMap& variables)
{
    const rapidxml::xml_attribute<>* attribute = FindAttributeOrStyle(name, node, style);
    if (!attribute)
        return defaultValue;
    // The node can be dereferenced here because the lookup above has already thrown if it was
    // null.
    return ParseXmlBoolWithConstants(ValueOf(attribute), name, TagOf(*node), variables);
}

double EvaluateExpression(const BasicShared& context, std::string_view text)
{
    // Two passes: constants in the text are replaced first, then the resulting expression is
    // evaluated with the context's numeric variables.
    const std::string resolved = context.BasicShared::ResolveConstants(text);
    return ArithmeticExpression(resolved).Evaluate(context.mVariables);
}

std::optional<double> FindAttributeValue(std::string_view name, const rapidxml::xml_node<>* node,
                                         const rapidxml::xml_node<>* style)
{
    const rapidxml::xml_attribute<>* attribute = FindAttributeOrStyle(name, node, style);
    if (!attribute)
        return std::nullopt;
    // The expression is evaluated against an empty map, so it gets none of a context's variables.
    // The map is built once and shared by later calls.
    static const ConstantsHashMap kNoVariables;
    return ArithmeticExpression(ValueOf(attribute)).Evaluate(kNoVariables);
}

bool ReadConnectorSourceNames(BasicShared& context, const rapidxml::xml_node<>& element, std::string& signalName,
                              std::string& sourceName)
{
    return ReadConnectorPair(context, element, {"src", "signal"}, signalName, sourceName);
}

Norvane::JuceNorvaneLib::DeclarativeUI::Signals* GetConnectorSource(BasicShared& context,
                                                                    const rapidxml::xml_node<>& element,
                                                                    std::string& signalName, std::string& sourceName)
{
    // Null means only that the element names no connector; a half pair or an unknown source throws
    // instead. The caller can therefore treat null as nothing to connect.
    if (!ReadConnectorSourceNames(context, element, signalName, sourceName))
        return nullptr;
    auto* signals = context.GetSignals(sourceName);
    if (!signals)
        NORVANE_THROW(std::string(TagOf(element)) + ": Connector src (" + sourceName +
                      ") not found on component or listener");
    return signals;
}

Norvane::JuceNorvaneLib::DeclarativeUI::Slots* GetConnectorDestination(BasicShared& context,
                                                                       const rapidxml::xml_node<>& element,
                                                                       std::string& slotName,
                                                                       std::string& destinationName)
{
    if (!ReadConnectorPair(context, element, {"dest", "slot"}, slotName, destinationName))
        return nullptr;
    auto* slots = context.GetSlots(destinationName);
    if (!slots)
        NORVANE_THROW(std::string(TagOf(element)) + ": Connector dest (" + destinationName +
                      ") not found on component or listener");
    return slots;
}

// Depth first, the element itself included: a match deep inside the first child is returned before
// the second child is looked at.
const rapidxml::xml_node<>* FindElementByTitle(const rapidxml::xml_node<>* element, std::string_view title,
                                               const BasicShared& context)
{
    if (!element)
        return nullptr;
    if (TitleMatches(*element, title, context))
        return element;
    for (const rapidxml::xml_node<>* child = FirstChild(element); child; child = NextSibling(child))
        if (const rapidxml::xml_node<>* found = FindElementByTitle(child, title, context))
            return found;
    return nullptr;
}

// The result is in document order and may include the starting element. A null element gives an
// empty list.
std::vector<const rapidxml::xml_node<>*> FindElementsByTag(const rapidxml::xml_node<>* element, std::string_view tag)
{
    std::vector<const rapidxml::xml_node<>*> found;
    if (element)
        CollectByTag(element, tag, found);
    return found;
}

} // namespace XMLUtils
