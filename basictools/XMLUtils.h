#pragma once

// Attribute readers shared by every description reader: required-attribute checks with uniform
// texts, the two ways string constants are resolved, and typed reads with style fallback.

#include "math/ArithmeticExpression.h"
#include "stlutils/ExpandConstants.h"

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <string_view>

namespace XMLUtils {

// What the attribute readers need of a description builder's shared context; the UI and action
// builders implement it.
class IConstantsContext
{
public:
    virtual ~IConstantsContext() = default;

    virtual const stlutils::StringConstants& GetStringConstants() const = 0;
    // The variables of the arithmetic expressions that numeric attributes hold.
    virtual const ConstantsHashMap& GetNumericConstants() const = 0;
    // True when the description uses "${NAME}" references (syntax version 2 and above); false
    // when whole names are substituted.
    virtual bool UsesConstantReferences() const = 0;
};

// Does nothing when attribute is set. Otherwise throws Norvane::CException located at the caller:
// "<context>: " when the context is not empty, then "Attribute (<name>) required not defined".
void CheckRequiredAttribute(const rapidxml::xml_attribute<>* attribute, const char* sourceFile, int line,
                            std::string_view name, std::string_view context = {});

// The value of the constant when text is a constant's name; otherwise text with every occurrence
// of each name (in name order, left to right, inserted values not searched again) replaced by its
// value, and that result's value when it is itself a name. Never fails.
std::string ResolveStringConstants(std::string_view text, const stlutils::StringConstants& constants);

// An attribute found by FindAttribute together with the name that was asked for.
struct FoundAttribute
{
    rapidxml::xml_attribute<>* attribute = nullptr;
    std::string_view name;

    explicit operator bool() const { return attribute != nullptr; }
    // The next attribute of the same element with the name asked for (any when none was given).
    FoundAttribute Next() const;
};

// The element's first attribute of that name, or its first attribute at all when name is empty.
// Nothing found when element is null.
FoundAttribute FindAttribute(const rapidxml::xml_node<>* element, std::string_view name = {});

// The attribute's text, from the element or else from the style element (either may be null),
// with constants resolved as the context asks (stlutils::ExpandConstants with "${NAME}"
// references, ResolveStringConstants otherwise); the default, unresolved, when absent.
std::string GetStringAttribute(const IConstantsContext& context, std::string_view name,
                               const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                               std::string_view defaultText);

// Numeric attributes, T = int, unsigned, float or double. The attribute (element first, then
// style) is evaluated as an arithmetic expression over constants; integer types truncate toward
// zero. Absent: the default, unchecked. A value above maximum (equal passes) throws
// "attribute <name> too big: <value> (max <maximum>)", numbers printed with six decimals for
// floating types and as integers otherwise. An integer value below the type's range (or not a
// number) throws "attribute <name> too small: <value> (min <minimum>)". String constants are
// not expanded. Expression errors are those of ArithmeticExpression. The index reader (size_t)
// is declared in XMLIndexReaders.h.
template <class T>
T GetAttributeValue(std::string_view name, const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                    const ConstantsHashMap& constants, T defaultValue, T maximum);

// As GetAttributeValue, but a missing attribute throws through CheckRequiredAttribute with the
// context, and the range errors start with "<context>: " when the context is not empty.
template <class T>
T GetRequiredAttributeValue(std::string_view name, const rapidxml::xml_node<>* element,
                            const rapidxml::xml_node<>* style, const ConstantsHashMap& constants, T maximum,
                            std::string_view context);

#define XMLUTILS_DECLARE_NUMERIC_READERS(T)                                                                    \
    extern template T GetAttributeValue<T>(std::string_view, const rapidxml::xml_node<>*,                      \
                                           const rapidxml::xml_node<>*, const ConstantsHashMap&, T, T);        \
    extern template T GetRequiredAttributeValue<T>(std::string_view, const rapidxml::xml_node<>*,              \
                                                   const rapidxml::xml_node<>*, const ConstantsHashMap&, T,    \
                                                   std::string_view);
XMLUTILS_DECLARE_NUMERIC_READERS(int)
XMLUTILS_DECLARE_NUMERIC_READERS(unsigned)
XMLUTILS_DECLARE_NUMERIC_READERS(float)
XMLUTILS_DECLARE_NUMERIC_READERS(double)
#undef XMLUTILS_DECLARE_NUMERIC_READERS

} // namespace XMLUtils
