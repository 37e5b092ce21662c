/*
 * Helpers for building widgets from XML: component lookup that throws instead of returning null,
 * list attributes cut into strings or colours, and two small name tests. The lookups read the
 * component map of the shared context, and the string and colour readers form a chain, the colour
 * one parsing what the string one returns. The functions keep no state between calls.
 */
#include "DeclarativeUI/Builder/UIBuilderUtils.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"

#include <CException.h>
#include <stlutils/StringUtils.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

SmartComponent* GetRequiredComponent(const SShared& context, std::string_view name, std::string_view requester,
                                     std::string_view detail)
{
    // A name registered with a null pointer counts as missing, which is what lets callers use the
    // result without a check.
    if (const auto found = context.mComponents.find(name); found != context.mComponents.end() && found->second)
        return found->second;
    std::string message;
    if (!requester.empty())
        message += "[" + std::string(requester) + "] ";
    message += "Mandatory component " + std::string(name) + " not found.";
    if (!detail.empty())
        message += " " + std::string(detail);
    throw CException(message, "GetRequiredComponent", __LINE__);
}

void ThrowWrongComponentType(std::string_view name, std::string_view requester, std::string_view detail)
{
    std::string message;
    if (!requester.empty())
        message += "[" + std::string(requester) + "] ";
    message += "Mandatory component " + std::string(name) + " has wrong type.";
    if (!detail.empty())
        message += " " + std::string(detail);
    // The location names the template in the header, because that is where the failed cast
    // happens.
    throw CException(message, "GetRequiredComponentAs", __LINE__);
}

std::vector<std::string> ReadStringListAttribute(const BasicShared& context, std::string_view name,
                                                 const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                                                 std::string_view separators)
{
    std::vector<std::string> tokens;
    const rapidxml::xml_attribute<>* attribute = XMLUtils::FindAttributeOrStyle(name, node, style);
    if (!attribute)
        return tokens;
    // The qualified call stays with BasicShared's own resolution even when context is a derived
    // object that overrides it. The length is passed along, so the value need not end in a zero.
    const std::string value = context.BasicShared::ResolveConstants({attribute->value(), attribute->value_size()});
    stlutils::SplitString(value, tokens, separators);
    return tokens;
}

std::vector<juce::Colour> ReadColourListAttribute(const BasicShared& context, std::string_view name,
                                                  const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                                                  std::string_view separators)
{
    std::vector<juce::Colour> colours;
    for (const std::string& token : ReadStringListAttribute(context, name, node, style, separators))
        colours.push_back(LookAndFeel::NColour::ParseColour(context, token));
    return colours;
}

bool IsHostOptionalComponent(std::string_view name)
{
    static constexpr std::array<std::string_view, 5> kOptional = {
        "Tutorial", "ProjectSavePopup", "Toolbar_Preset_Lib", "Smart_preset_browser", "Toolbar_MidiConfig_AssignOn"};
    // The match is exact, including case.
    return std::find(kOptional.begin(), kOptional.end(), name) != kOptional.end();
}

std::string GetLowerCaseExtension(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    // Only the part after the last slash or backslash is searched, so a dot in a folder name is no
    // extension: "kits.v2/Kick" gives nothing, "kits.v2/Kick.WAV" gives ".wav".
    const std::string_view fileName = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(fileName.substr(dot));
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char for bytes above 127.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
