/*
 * Checks a parameter description and, if it passes, serialises it to a MessagePack blob. Write
 * calls Validate first: the attribute rules run in table order over all attributes, then the
 * navigation is checked, and the first problem found becomes the result. Valid metadata is packed
 * into a local buffer that is copied to the caller at the end. MessagePack maps and arrays state
 * their size up front, so each count passed to pack_map or pack_array must match what is packed
 * after it. Failures in formatting or packing are thrown as exceptions, not returned as results.
 */
#include "NKS/NKSMetadata.h"

// Must stand before the include: it makes msgpack build without the Boost headers.
#define MSGPACK_NO_BOOST 1
#include <msgpack.hpp>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <optional>
#include <limits>
#include <stdexcept>

namespace Norvane::WrapperLib::nks::metadata {

namespace {

constexpr const char* kAttributesPrefix = "Parameter Descriptive Information: ";
// Exclusive bounds: types run from 0 to 4 and styles from 0 to 7.
constexpr std::uint8_t kTypeCount = 5;
constexpr std::uint8_t kStyleCount = 8;
constexpr std::uint32_t kDiscreteMinimum = 3;
constexpr std::uint32_t kDiscreteMaximum = 128;

bool IsDiscrete(std::uint8_t type)
{
    return type == 3 || type == 4;
}

// Styles 0 and 2 go with any type, even one out of range, which PackAttributes rejects later. Type
// 4 has no further styles; type 3 also takes 5 to 7.
bool StyleAllowed(std::uint8_t type, std::uint8_t style)
{
    if (style == 0 || style == 2)
        return true;
    switch (type)
    {
    case 0:
    case 1: return style == 1;
    case 2: return style == 3 || style == 4;
    case 3: return style >= 5 && style <= 7;
    default: return false;
    }
}

using AttributeRule = std::function<std::optional<std::string>(std::int32_t, const NKSParameterAttributes&)>;

// Pairs a check with the code reported when it fails; the rule returns a message on failure and
// nullopt when the attributes pass.
struct NamedRule
{
    Code code;
    AttributeRule rule;
};

// The messages print counts with %d, which reads an int from the variable arguments; passing a
// size_t there would be undefined. Larger counts are held at the int maximum.
int Count(std::size_t n)
{
    return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

int Count(std::uint32_t n)
{
    return static_cast<int>(n);
}

// The table is built on the first call and kept. Its order is the order of precedence: a style
// problem in any parameter is reported before a missing value count in another.
const std::vector<NamedRule>& AttributeRules()
{
    static const std::vector<NamedRule> rules = {
        {kInvalidStyle,
         [](std::int32_t id, const NKSParameterAttributes& a) -> std::optional<std::string> {
             if (StyleAllowed(a.type, a.style))
                 return std::nullopt;
             return FormatMessage("%sAttributes for parameter id '%d' define an incompatible style '%d' for the given "
                                  "parameter type '%d'",
                                  kAttributesPrefix, id, int(a.style), int(a.type));
         }},
        {kNoValueCount,
         [](std::int32_t id, const NKSParameterAttributes& a) -> std::optional<std::string> {
             if (!IsDiscrete(a.type) || a.valueCount != 0 || !a.displayValues.empty())
                 return std::nullopt;
             return FormatMessage("%sAttributes for parameter id '%d' define it as a discrete parameter type, but "
                                  "'display values' is empty and 'value count' is set to `0`",
                                  kAttributesPrefix, id);
         }},
        {kInconsistentValueCount,
         [](std::int32_t id, const NKSParameterAttributes& a) -> std::optional<std::string> {
             const std::size_t d = a.displayValues.size();
             // Applies when both counts are given: 5 values with 4 display values fails, while 5
             // values with none, or 0 with 4, passes.
             if (!IsDiscrete(a.type) || a.valueCount == 0 || d == 0 || a.valueCount == d)
                 return std::nullopt;
             return FormatMessage("%sAttributes for parameter id '%d' define a 'value count' '%d' that does not match "
                                  "the defined 'display values' size '%d'",
                                  kAttributesPrefix, id, Count(a.valueCount), Count(d));
         }},
        {kDiscreteLowerBound,
         [](std::int32_t id, const NKSParameterAttributes& a) -> std::optional<std::string> {
             const std::size_t d = a.displayValues.size();
             // Zero means not given and is left to the rule for a missing count. A value count of
             // 0 with two display values is caught here, as is a matching 2 and 2.
             const bool tooFew = (a.valueCount == 1 || a.valueCount == 2) || (d == 1 || d == 2);
             if (!IsDiscrete(a.type) || !tooFew)
                 return std::nullopt;
             return FormatMessage("%sAttributes for parameter id '%d' define a 'value count' of '%d' and 'display "
                                  "values' of size '%d' of which at least one is less than '%d'. Please consider "
                                  "either using a toggle parameter type instead or increasing the defined 'value "
                                  "count'/'display values'",
                                  kAttributesPrefix, id, Count(a.valueCount), Count(d), int(kDiscreteMinimum));
         }},
        {kDiscreteUpperBound,
         [](std::int32_t id, const NKSParameterAttributes& a) -> std::optional<std::string> {
             const std::size_t d = a.displayValues.size();
             // Both counts may reach 128; 129 in either one is reported.
             if (!IsDiscrete(a.type) || (a.valueCount <= kDiscreteMaximum && d <= kDiscreteMaximum))
                 return std::nullopt;
             return FormatMessage("%sAttributes for parameter id '%d' define a 'value count' of '%d' and 'display "
                                  "values' of size '%d' of which at least one is greater than '%d'.",
                                  kAttributesPrefix, id, Count(a.valueCount), Count(d), int(kDiscreteMaximum));
         }},
        {kIconStyleWithoutDisplayValues,
         [](std::int32_t id, const NKSParameterAttributes& a) -> std::optional<std::string> {
             if ((a.style != 6 && a.style != 7) || !a.displayValues.empty())
                 return std::nullopt;
             return FormatMessage("%sAttribute for parameter id '%d' defines style '%d' but no display values",
                                  kAttributesPrefix, id, int(a.style));
         }},
    };
    return rules;
}

// One parameter with an id other than -1 is enough, so a section may mix in parameters without an
// id. An empty section has none and fails.
bool HasValidId(const NKSSection& section)
{
    return std::any_of(section.parameters.begin(), section.parameters.end(),
                       [](const NKSParameter& p) { return p.id != -1; });
}

// Group names are checked before any section, so the later messages can name the group a section
// belongs to. An empty group list passes, as does a group without sections, but the performance
// mode must have at least one section.
std::optional<NKSValidationResult> ValidateNavigation(const NKSMetadata& metadata)
{
    if (metadata.performanceMode.empty())
        return NKSValidationResult{kNoPerformanceMode, "Parameter navigation: The Performance Mode is undefined"};
    for (std::size_t g = 0; g < metadata.groups.size(); ++g)
        if (metadata.groups[g].name.empty())
            return NKSValidationResult{
                kUnnamedGroup,
                FormatMessage("Parameter navigation: Undefined name for group at index '%d' (0-based)", Count(g))};
    for (std::size_t s = 0; s < metadata.performanceMode.size(); ++s)
    {
        const NKSSection& section = metadata.performanceMode[s];
        if (section.name.empty())
            return NKSValidationResult{
                kUnnamedSection,
                FormatMessage("Parameter navigation: Undefined name for section at index '%d' (0-based) in Performance "
                              "Mode",
                              Count(s))};
        if (!HasValidId(section))
            return NKSValidationResult{
                kSectionWithoutValidId,
                FormatMessage("Parameter navigation: Section '%s' in Performance Mode does not define any parameter "
                              "with a valid id",
                              section.name.c_str())};
    }
    for (const NKSGroup& group : metadata.groups)
        for (std::size_t s = 0; s < group.sections.size(); ++s)
        {
            const NKSSection& section = group.sections[s];
            if (section.name.empty())
                return NKSValidationResult{
                    kUnnamedSection,
                    FormatMessage("Parameter navigation: Undefined name for section at index '%d' (0-based) of group "
                                  "'%s'",
                                  Count(s), group.name.c_str())};
            if (!HasValidId(section))
                return NKSValidationResult{
                    kSectionWithoutValidId,
                    FormatMessage("Parameter navigation: Section '%s' in group '%s' does not define any parameter with "
                                  "a valid id",
                                  section.name.c_str(), group.name.c_str())};
        }
    return std::nullopt;
}

using Packer = msgpack::packer<msgpack::sbuffer>;

// MessagePack stores lengths in at most 32 bits; a larger size throws instead of being cut short,
// which would make the header disagree with the content.
std::uint32_t ContainerSize(std::size_t size)
{
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("container size overflow");
    return static_cast<std::uint32_t>(size);
}

// The header carries the length and the body follows without a terminator, so both calls must use
// the same size.
void PackString(Packer& packer, const std::string& text)
{
    const std::uint32_t size = ContainerSize(text.size());
    packer.pack_str(size);
    packer.pack_str_body(text.data(), size);
}

void PackSections(Packer& packer, const std::vector<NKSSection>& sections)
{
    packer.pack_array(ContainerSize(sections.size()));
    for (const NKSSection& section : sections)
    {
        packer.pack_map(2);
        PackString(packer, "name");
        PackString(packer, section.name);
        PackString(packer, "parameters");
        packer.pack_array(ContainerSize(section.parameters.size()));
        for (const NKSParameter& parameter : section.parameters)
        {
            packer.pack_map(2);
            PackString(packer, "id");
            // An id of -1 is written as 4294967295, the unsigned form of the same bits.
            packer.pack(static_cast<std::uint32_t>(parameter.id));
            PackString(packer, "name");
            PackString(packer, parameter.name);
        }
    }
}

// Packs one key and its value for the map that Write has opened: the id first, then a map of four
// entries. Leaving out the id would shift all that follows.
void PackAttributes(Packer& packer, const std::int32_t id, const NKSParameterAttributes& a)
{
    // Validation does not bound the type: type 9 with style 0 passes StyleAllowed and is stopped
    // here, with an exception that leaves Write.
    if (a.type >= kTypeCount || a.style >= kStyleCount)
        throw std::runtime_error("type error");
    packer.pack(static_cast<std::uint32_t>(id));
    packer.pack_map(4);
    PackString(packer, "type");
    packer.pack(static_cast<std::uint32_t>(a.type));
    PackString(packer, "style");
    packer.pack(static_cast<std::uint32_t>(a.style));
    PackString(packer, "value_count");
    packer.pack(a.valueCount);
    PackString(packer, "display_values");
    packer.pack_array(ContainerSize(a.displayValues.size()));
    for (const std::string& value : a.displayValues)
        PackString(packer, value);
}

} // namespace

// Formats in two passes, first to measure and then to write. The arguments must match the format's
// specifiers, which the compiler does not check by itself through this signature.
std::string FormatMessage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // The measuring pass uses up the list it is given, so it works on a copy and the original
    // stays for the writing pass.
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0)
    {
        // vsnprintf counts without the terminator but writes one, so the text is a character
        // longer for the call: "id 7" measures 4, is written into 5 and is trimmed back to 4.
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(static_cast<std::size_t>(size));
    }
    va_end(arguments);
    // Catches both a formatting failure and an empty result, so a caller gets a non-empty message
    // or an exception.
    if (text.empty())
        throw std::runtime_error("Formatting error");
    return text;
}

// The outer loop runs over the rules, so precedence goes by rule and not by parameter. The
// navigation is looked at once all attributes have passed.
NKSValidationResult Validate(const NKSMetadata& metadata)
{
    for (const NamedRule& named : AttributeRules())
        for (const auto& [id, attributes] : metadata.attributes)
            if (std::optional<std::string> message = named.rule(id, attributes))
                return NKSValidationResult{named.code, std::move(*message)};
    if (std::optional<NKSValidationResult> navigation = ValidateNavigation(metadata))
        return *navigation;
    return NKSValidationResult{};
}

// The caller's vector is assigned after all packing is done, so it keeps its old content when
// validation fails or packing throws.
NKSValidationResult Write(const NKSMetadata& metadata, std::vector<std::uint8_t>& out)
{
    NKSValidationResult result = Validate(metadata);
    if (!result.IsValid())
        return result;
    msgpack::sbuffer buffer;
    Packer packer(buffer);
    // Three entries follow: version, parameter_descriptive_info and parameter_navigation. Adding a
    // key means raising this count as well, or a reader would stop before the new entry.
    packer.pack_map(3);
    PackString(packer, "version");
    packer.pack(1u);
    PackString(packer, "parameter_descriptive_info");
    packer.pack_map(ContainerSize(metadata.attributes.size()));
    for (const auto& [id, attributes] : metadata.attributes)
        PackAttributes(packer, id, attributes);
    PackString(packer, "parameter_navigation");
    packer.pack_map(2);
    PackString(packer, "performance_mode");
    PackSections(packer, metadata.performanceMode);
    PackString(packer, "groups");
    packer.pack_array(ContainerSize(metadata.groups.size()));
    for (const NKSGroup& group : metadata.groups)
    {
        packer.pack_map(2);
        PackString(packer, "name");
        PackString(packer, group.name);
        PackString(packer, "sections");
        PackSections(packer, group.sections);
    }
    // The buffer holds char data and is gone on return, so its bytes are copied out.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
    out.assign(bytes, bytes + buffer.size());
    return result;
}

} // namespace Norvane::WrapperLib::nks::metadata
