/*
 * Reads attributes of rapidxml elements, falling back to a style element, and turns their text
 * into strings or range-checked numbers. A numeric read finds the attribute, evaluates its text as
 * an ArithmeticExpression, truncates it for integer types and checks the limits before converting.
 * A string read finds the attribute the same way, then has its constants substituted, either as
 * marked references or by whole names. The numeric templates are defined here and instantiated for
 * a fixed list of types. Nothing is kept between calls.
 */
#include "XMLUtils.h"
#include "XMLIndexReaders.h"

#include "stlutils/StringUtils.h"

#include "CException.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <vector>

namespace XMLUtils {

namespace {

std::string_view NameOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->name(), attribute->name_size()};
}

// Left to right; the search resumes behind each inserted value, so a value is never searched
// again. An empty name matches nothing.
rapidxml::xml_attribute<>* FirstMatching(rapidxml::xml_attribute<>* attribute, std::string_view name)
{
    // An empty name ends the loop at once, so the attribute passed in comes back whatever it is
    // called. With a name, the result is null once the list runs out.
    while (attribute && !name.empty() && NameOf(attribute) != name)
        attribute = attribute->next_attribute();
    return attribute;
}

// The element wins over the style. An attribute that is present but empty still counts as found,
// so it hides the one of the style.
rapidxml::xml_attribute<>* FindOnElementOrStyle(std::string_view name, const rapidxml::xml_node<>* element,
                                                const rapidxml::xml_node<>* style)
{
    if (FoundAttribute found = FindAttribute(element, name))
        return found.attribute;
    return FindAttribute(style, name).attribute;
}

template <class T>
std::string NumberText(double value)
{
    if constexpr (std::is_floating_point_v<T>)
        return std::to_string(value);
    else
    {
        // Wider than any int, and never undefined for values outside the type's range.
        char buffer[512];
        // The largest finite double prints as 309 digits, so sign and terminator fit the buffer.
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
}

// Indices read as size_t take a negative value modulo 2^64, so that -1 writes "none" (all bits set).
std::size_t WrapToIndex(double value, std::string_view name, const std::string& prefix)
{
    // The test uses 2^64 itself with >=, because the largest 64-bit size_t has no exact double and
    // would round up to this same value.
    constexpr double twoTo64 = 18446744073709551616.0;
    constexpr double lowest = static_cast<double>(std::numeric_limits<std::int64_t>::lowest());
    if (value >= twoTo64)
        NORVANE_THROW(prefix + "attribute " + std::string(name) + " too big: " + NumberText<std::size_t>(value) +
                      " (max " + std::to_string(std::numeric_limits<std::size_t>::max()) + ")");
    // Written as a negation so that NaN, which passes the test above, is refused here. -2^63
    // itself is accepted.
    if (!(value >= lowest))
        NORVANE_THROW(prefix + "attribute " + std::string(name) + " too small: " + NumberText<std::size_t>(value) +
                      " (min " + NumberText<std::size_t>(lowest) + ")");
    // Converting a negative double straight to an unsigned type is undefined, so it goes through
    // int64_t: -1.0 becomes -1 and then 18446744073709551615.
    if (value < 0.0)
        return static_cast<std::size_t>(static_cast<std::int64_t>(value));
    return static_cast<std::size_t>(value);
}

template <class T>
T EvaluateAttribute(const rapidxml::xml_attribute<>* attribute, std::string_view name,
                    const ConstantsHashMap& constants, T maximum, std::string_view context)
{
    const std::string_view text(attribute->value(), attribute->value_size());
    double value = ArithmeticExpression(text).Evaluate(constants);
    // Truncation comes before the range checks: for an int with maximum 10, the value 10.7 becomes
    // 10 and passes, while a double of 10.7 is refused. Likewise -0.5 becomes zero and is accepted
    // for unsigned.
    if constexpr (std::is_integral_v<T>)
        value = std::trunc(value);

    const std::string prefix = context.empty() ? std::string() : std::string(context) + ": ";
    if constexpr (std::is_same_v<T, std::size_t>)
    {
        // The maximum applies to the wrapped index, so -1 passes only if maximum is the largest
        // size_t.
        const std::size_t index = WrapToIndex(value, name, prefix);
        if (index > maximum)
            NORVANE_THROW(prefix + "attribute " + std::string(name) + " too big: " + std::to_string(index) +
                          " (max " + std::to_string(maximum) + ")");
        return index;
    }
    else
    {
        if (value > static_cast<double>(maximum))
            NORVANE_THROW(prefix + "attribute " + std::string(name) + " too big: " + NumberText<T>(value) + " (max " +
                          NumberText<T>(static_cast<double>(maximum)) + ")");
        if constexpr (std::is_integral_v<T>)
        {
            // Converting a double outside the integer's range is undefined; refuse it instead.
            constexpr double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
            // Also catches NaN, which is not greater than the maximum and would otherwise reach
            // the integer conversion.
            if (!(value >= lowest))
                NORVANE_THROW(prefix + "attribute " + std::string(name) + " too small: " + NumberText<T>(value) +
                              " (min " + NumberText<T>(lowest) + ")");
        }
        return static_cast<T>(value);
    }
}

} // namespace

template <class T>
T GetAttributeValue(std::string_view name, const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                    const ConstantsHashMap& constants, T defaultValue, T maximum)
{
    const rapidxml::xml_attribute<>* attribute = FindOnElementOrStyle(name, element, style);
    if (!attribute)
        return defaultValue;
    return EvaluateAttribute<T>(attribute, name, constants, maximum, {});
}

template <class T>
T GetRequiredAttributeValue(std::string_view name, const rapidxml::xml_node<>* element,
                            const rapidxml::xml_node<>* style, const ConstantsHashMap& constants, T maximum,
                            std::string_view context)
{
    const rapidxml::xml_attribute<>* attribute = FindOnElementOrStyle(name, element, style);
    // Throws on null, so the attribute can be dereferenced below. __LINE__ puts this very line
    // into the exception.
    CheckRequiredAttribute(attribute, __FILE__, __LINE__, name, context);
    return EvaluateAttribute<T>(attribute, name, constants, maximum, context);
}

// The template bodies are visible in this source alone, so a new value type needs a line in the
// list below, or its callers fail to link.
#define XMLUTILS_DEFINE_NUMERIC_READERS(T)                                                                     \
    template T GetAttributeValue<T>(std::string_view, const rapidxml::xml_node<>*, const rapidxml::xml_node<>*, \
                                    const ConstantsHashMap&, T, T);                                            \
    template T GetRequiredAttributeValue<T>(std::string_view, const rapidxml::xml_node<>*,                     \
                                            const rapidxml::xml_node<>*, const ConstantsHashMap&, T,           \
                                            std::string_view);
XMLUTILS_DEFINE_NUMERIC_READERS(int)
XMLUTILS_DEFINE_NUMERIC_READERS(unsigned)
XMLUTILS_DEFINE_NUMERIC_READERS(float)
XMLUTILS_DEFINE_NUMERIC_READERS(double)
XMLUTILS_DEFINE_NUMERIC_READERS(std::size_t)
#undef XMLUTILS_DEFINE_NUMERIC_READERS

void CheckRequiredAttribute(const rapidxml::xml_attribute<>* attribute, const char* sourceFile, int line,
                            std::string_view name, std::string_view context)
{
    if (attribute)
        return;
    std::string message;
    if (!context.empty())
    {
        message += context;
        message += ": ";
    }
    message += "Attribute (";
    message += name;
    message += ") required not defined";
    throw Norvane::CException(message, sourceFile, line);
}

namespace {

using ConstantIterator = stlutils::StringConstants::const_iterator;

// The constants whose name occurs in text and sorts after *after (all when null), in name order.
// Found through the names that begin at each position of the text, so the cost follows the text
// rather than the number of constants.
void NamesOccurringIn(std::string_view text, const stlutils::StringConstants& constants, const std::string* after,
                      std::vector<ConstantIterator>& found)
{
    found.clear();
    for (std::size_t start = 0; start < text.size(); ++start)
        for (std::size_t length = 1; start + length <= text.size(); ++length)
        {
            const std::string_view key = text.substr(start, length);
            // lower_bound gives the first name not less than key, which is where names beginning
            // with key would start. If this one does not begin with it, none does, and a longer
            // key cannot do better. With names AB and ABD and the text ABC, "A" goes on, "AB" is a
            // match and "ABC" stops the inner loop.
            const ConstantIterator candidate = constants.lower_bound(key);
            if (candidate == constants.end() || !std::string_view(candidate->first).starts_with(key))
                break;
            if (candidate->first.size() == length && (!after || candidate->first > *after))
                found.push_back(candidate);
        }
    const auto byName = [](ConstantIterator a, ConstantIterator b) { return a->first < b->first; };
    // One name can occur at several positions of the text; sorting puts its copies side by side
    // for unique.
    std::sort(found.begin(), found.end(), byName);
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

} // namespace

std::string ResolveStringConstants(std::string_view text, const stlutils::StringConstants& constants)
{
    if (const auto whole = constants.find(text); whole != constants.end())
        return whole->second;
    // Constants are applied in name order, each seeing what the earlier ones inserted. Only the names
    // present in the text can change it, so only those are tried; a replacement may bring new names
    // in, so the later ones are looked for again in the new text.
    std::string result(text);
    bool replaced = false;
    std::vector<ConstantIterator> candidates;
    NamesOccurringIn(result, constants, nullptr, candidates);
    std::size_t next = 0;
    while (next < candidates.size())
    {
        // Copied out, because the rescan below clears and refills candidates.
        const ConstantIterator constant = candidates[next++];
        if (!stlutils::ReplaceAll(result, constant->first, constant->second))
            continue;
        replaced = true;
        // Only names after the current one are taken up again, so the loop ends even if values
        // mention each other. With A = "B1" and B = "x", the text "A+B" becomes "B1+B" and then
        // "x1+x".
        NamesOccurringIn(result, constants, &constant->first, candidates);
        next = 0;
    }
    if (replaced)
        if (const auto whole = constants.find(result); whole != constants.end())
            return whole->second;
    return result;
}

FoundAttribute FoundAttribute::Next() const
{
    if (!attribute)
        return {};
    return {FirstMatching(attribute->next_attribute(), name), name};
}

// The result holds a view of name, not a copy, so the characters must stay alive for as long as
// Next is used.
FoundAttribute FindAttribute(const rapidxml::xml_node<>* element, std::string_view name)
{
    if (!element)
        return {nullptr, name};
    return {FirstMatching(element->first_attribute(), name), name};
}

std::string GetStringAttribute(const IConstantsContext& context, std::string_view name,
                               const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                               std::string_view defaultText)
{
    const rapidxml::xml_attribute<>* attribute = FindOnElementOrStyle(name, element, style);
    if (!attribute)
        return std::string(defaultText);
    // A present but empty attribute reaches this point too; the default does not replace it.
    const std::string_view value(attribute->value(), attribute->value_size());
    if (context.UsesConstantReferences())
        return stlutils::ExpandConstants(value, context.GetStringConstants());
    return ResolveStringConstants(value, context.GetStringConstants());
}

} // namespace XMLUtils
