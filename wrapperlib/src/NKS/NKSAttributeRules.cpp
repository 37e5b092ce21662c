/*
 * Derives the display attributes of a parameter from its range, its names and its item texts.
 * AttributesFor tries the rules in a fixed order and returns the first result; each rule returns
 * nothing when it does not fit. Text is compared in lower case throughout.
 */
#include "NKS/NKSAttributeRules.h"

#include "Params/ParameterDescriptor.h"

#include <locale>
#include <string_view>
#include <utility>

namespace Norvane::WrapperLib::nks {

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::string_view kOnOff = "on/off";
constexpr std::uint8_t kTypeBipolar = 1;
constexpr std::uint8_t kTypeToggle = 2;
constexpr std::uint8_t kTypeSelector = 3;
constexpr std::uint8_t kStyleIcons = 6;
constexpr std::size_t kMinimumWaveItems = 3;

// Converts character by character, so the length stays the same. StripOnOff relies on this when it
// uses a position found in the lowered text to cut the original.
std::string Lower(const std::string& text)
{
    const std::locale locale;
    std::string lower = text;
    for (char& c : lower)
        c = std::tolower(c, locale);
    return lower;
}

bool Contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

struct IconRule
{
    std::string_view contains;
    std::string_view alsoContains;
    std::string_view icon;
};

// The first rule whose words all appear in the lower-cased item text gives the icon.
constexpr IconRule kIconRules[] = {
    {"rand", {}, "Rand"},   {"noise", {}, "noise"},  {"square", {}, "square"}, {"saw", "up", "saw"},
    {"saw", "down", "saw2"}, {"saw", {}, "saw3"},    {"sine", {}, "sine"},     {"tri", {}, "triangle"},
    {"s & h", {}, "S&H"},   {"s&h", {}, "S&H"},      {"snh", {}, "S&H"},
};

// Fits only a range symmetric about zero: -24 to 24 does, -12 to 24 and 0 to 1 do not. The negated
// comparison also turns away a NaN minimum.
std::optional<NKSParameterAttributes> Bipolar(const ParameterDescriptor& d)
{
    const float low = d.mMapping.GetMin();
    const float high = d.mMapping.GetMax();
    if (!(low < 0.0f) || high != -low)
        return std::nullopt;
    return NKSParameterAttributes{kTypeBipolar, 0, 0, {}};
}

std::optional<NKSParameterAttributes> OnOff(const ParameterDescriptor& d)
{
    // A discrete parameter is turned away even if its display name holds "on/off".
    if (d.mDiscrete || !Contains(Lower(d.display_name), kOnOff))
        return std::nullopt;
    return NKSParameterAttributes{kTypeToggle, 0, 2, {"Off", "On"}};
}

std::optional<NKSParameterAttributes> Waveform(const ParameterDescriptor& d)
{
    if (!d.mDiscrete || d.mItemList == nullptr || d.mItemList->mTexts.size() < kMinimumWaveItems)
        return std::nullopt;
    const std::string name = Lower(d.name);
    if (!Contains(name, "wave") && !Contains(name, "shape"))
        return std::nullopt;
    NKSParameterAttributes attributes{kTypeSelector, kStyleIcons, 0, {}};
    for (const std::string& item : d.mItemList->mTexts)
    {
        // One item without an icon, such as "Off", rejects the whole parameter, so a selector has
        // an icon for every item.
        std::optional<std::string> icon = WaveformIconName(item);
        if (!icon)
            return std::nullopt;
        attributes.displayValues.push_back(std::move(*icon));
    }
    attributes.valueCount = static_cast<std::uint32_t>(attributes.displayValues.size());
    return attributes;
}

} // namespace

std::optional<std::string> WaveformIconName(const std::string& itemText)
{
    const std::string item = Lower(itemText);
    if (item == "on" || item == "off")
        return std::nullopt;
    // Order matters: "Saw Up" gives "saw" and "Saw Down" gives "saw2", while a plain "Saw" falls
    // to the later, broader rule and gives "saw3".
    for (const IconRule& rule : kIconRules)
        if (Contains(item, rule.contains) && (rule.alsoContains.empty() || Contains(item, rule.alsoContains)))
            return std::string(rule.icon);
    return std::string("default");
}

std::optional<NKSParameterAttributes> AttributesFor(const ParameterDescriptor& descriptor)
{
    for (const auto rule : {&Bipolar, &OnOff, &Waveform})
    {
        if (std::optional<NKSParameterAttributes> attributes = rule(descriptor))
            return attributes;
    }
    return std::nullopt;
}

std::string StripOnOff(const std::string& name)
{
    const std::size_t at = Lower(name).find(kOnOff);
    if (at == std::string::npos)
        return name;
    // For "Filter On/Off" the match is at 7, which leaves "Filter " to be trimmed. Whatever
    // follows the match is dropped too.
    const std::string_view before = std::string_view(name).substr(0, at);
    const std::size_t first = before.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return name;
    const std::size_t last = before.find_last_not_of(kWhiteSpace);
    return std::string(before.substr(first, last - first + 1));
}

} // namespace Norvane::WrapperLib::nks
