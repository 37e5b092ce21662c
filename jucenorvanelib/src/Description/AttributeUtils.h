#pragma once

// Attribute reads of the interface builder on top of the description readers' XMLUtils: the style
// fallback (an attribute missing on an element is taken from its style element; the element's
// own attribute always wins, nothing is merged), prefixed names, booleans, expressions over the
// context's variables and the source and destination attributes of connections.
//
// Names are compared byte for byte. The numeric reads with default and maximum are
// XMLUtils::GetAttributeValue<T> and XMLUtils::GetRequiredAttributeValue<T> of XMLUtils.h.
//
// Thread: the thread that reads the description; no state of their own.

#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>
#include <rapidxml/rapidxml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class BasicShared;
class Signals;
class Slots;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace XMLUtils {

using Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared;

// The node's first attribute of that name, else the style's (style may be null); null when
// neither has it. An empty name gives the node's first attribute, or the style's first when the
// node has none. A null node throws "Node null when accessing to attribute <name>".
rapidxml::xml_attribute<>* FindAttributeOrStyle(std::string_view name, const rapidxml::xml_node<>* node,
                                                const rapidxml::xml_node<>* style);
// FindAttributeOrStyle of prefix + name ("Node null when accessing to attribute <prefix><name>").
rapidxml::xml_attribute<>* FindPrefixedAttribute(std::string_view name, std::string_view prefix,
                                                 const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style);
// The prefixed attribute's value with the base constant resolution, or defaultText unchanged.
std::string GetPrefixedAttributeString(const BasicShared& context, std::string_view name, std::string_view prefix,
                                       const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                                       std::string_view defaultText);
// Whether any attribute of the node (else of the style) begins with prefix. Either may be null.
bool HasAttributeWithPrefix(std::string_view prefix, const rapidxml::xml_node<>* node,
                            const rapidxml::xml_node<>* style);
// The raw value by the fallback rule, or defaultText.
std::string GetAttributeOrDefault(std::string_view name, const rapidxml::xml_node<>* node,
                                  const rapidxml::xml_node<>* style, std::string_view defaultText);

// A required boolean ("Attribute empty for node <tag>" when attribute is null): "false"/"0" and
// "true"/"1" as they stand; anything else has its constants resolved (references when
// useReferences) and is read by ParseXmlBoolWithConstants.
bool GetBoolAttributeWithConstants(const rapidxml::xml_attribute<>* attribute, std::string_view elementTag,
                                   const ConstantsHashMap& variables, const stlutils::StringConstants& constants,
                                   bool useReferences);
// The boolean by the fallback rule, the raw value read by ParseXmlBoolWithConstants; absent:
// defaultValue.
bool GetBoolAttributeValue(std::string_view name, const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                           bool defaultValue, const ConstantsHashMap& variables);

// text with the base constant resolution, evaluated over the context's variables.
double EvaluateExpression(const BasicShared& context, std::string_view text);
// The attribute by the fallback rule evaluated over no variables; nothing when absent.
std::optional<double> FindAttributeValue(std::string_view name, const rapidxml::xml_node<>* node,
                                         const rapidxml::xml_node<>* style);

// "signal" and "src" of the element itself (constants resolved) into the out texts, looked up in
// no registry: false when both are empty. Throws "<tag>: can't have attribute signal without
// attribute src." (and the converse) when only one is given.
bool ReadConnectorSourceNames(BasicShared& context, const rapidxml::xml_node<>& element, std::string& signalName,
                              std::string& sourceName);
// "signal" and "src" of the element itself (constants resolved) into the out texts; null when
// both are empty, otherwise the context's signal registry of src. Throws "<tag>: can't have
// attribute signal without attribute src." (and the converse) and, for a context that knows no
// such name, "<tag>: Connector src (<src>) not found on component or listener".
Norvane::JuceNorvaneLib::DeclarativeUI::Signals* GetConnectorSource(BasicShared& context,
                                                                    const rapidxml::xml_node<>& element,
                                                                    std::string& signalName, std::string& sourceName);
// The same with "dest" and "slot" and the context's slot registry.
Norvane::JuceNorvaneLib::DeclarativeUI::Slots* GetConnectorDestination(BasicShared& context,
                                                                       const rapidxml::xml_node<>& element,
                                                                       std::string& slotName,
                                                                       std::string& destinationName);

// Depth-first, the element before its children: the first element whose "title" (constants
// resolved, cut at its first ':') equals title; null when none. A title naming a constant that is
// not defined matches nothing.
const rapidxml::xml_node<>* FindElementByTitle(const rapidxml::xml_node<>* element, std::string_view title,
                                               const BasicShared& context);
// Every element of the subtree, the start included, whose tag equals tag, in pre-order.
std::vector<const rapidxml::xml_node<>*> FindElementsByTag(const rapidxml::xml_node<>* element, std::string_view tag);

} // namespace XMLUtils
