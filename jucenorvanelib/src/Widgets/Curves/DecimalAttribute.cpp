/*
 * Reads a decimal integer attribute with std::from_chars and turns any text that is not consumed
 * entirely into a CException.
 */
#include "Widgets/Curves/DecimalAttribute.h"

#include "CException.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <charconv>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

int DecimalAttribute(const NodeAttributes& attributes, std::string_view name, int fallback, const std::string& widget)
{
    const rapidxml::xml_attribute<>* attribute = attributes.Find(name);
    if (attribute == nullptr)
        return fallback;
    const char* text = attribute->value();
    const char* end = text + std::strlen(text);
    int value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // For "12.5" parsing stops at the point, so stop differs from end. Empty text and "+5" fail as
    // invalid, "3000000000" as out of range.
    if (error != std::errc() || stop != end || stop == text)
        throw CException(widget + ": " + std::string(name) + " must be a decimal integer, not \"" + text + "\"",
                         "widgets/DecimalAttribute", __LINE__);
    return value;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
