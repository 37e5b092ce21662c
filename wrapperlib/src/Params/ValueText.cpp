#include "Params/ValueText.h"

#include "Macros/ValueFormatting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Norvane::WrapperLib {

namespace {

bool HasItems(const ValueTextRule& rule)
{
    return rule.mItemList != nullptr && !rule.mItemList->mTexts.empty();
}

std::string_view Trimmed(std::string_view text)
{
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<float> ParseItem(const SItemList& items, std::string_view text)
{
    const std::vector<std::string>& texts = items.mTexts;
    const auto found = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return SameLetters(t, text); });
    if (found == texts.end())
        return std::nullopt;
    // Item i of n sits at i / (n - 1), the host's step; reading it back gives item i again.
    const auto index = static_cast<float>(found - texts.begin());
    return texts.size() < 2 ? 0.0f : index / static_cast<float>(texts.size() - 1);
}

std::optional<float> ParseNumber(const ValueTextRule& rule, std::string_view text)
{
    if (!rule.mUnit.empty() && text.size() >= rule.mUnit.size() &&
        SameLetters(text.substr(text.size() - rule.mUnit.size()), rule.mUnit))
        text = Trimmed(text.substr(0, text.size() - rule.mUnit.size()));
    if (text.empty())
        return std::nullopt;
    // strtod wants a terminated string; the whole text must be the number.
    const std::string number(text);
    char* end = nullptr;
    const double plain = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !std::isfinite(plain))
        return std::nullopt;
    const float normalized = rule.mMapping != nullptr ? rule.mMapping->PlainToNormalized(static_cast<float>(plain))
                                                      : static_cast<float>(plain);
    if (!std::isfinite(normalized))
        return std::nullopt;
    return std::clamp(normalized, 0.0f, 1.0f);
}

} // namespace

std::string FormatValueText(const ValueTextRule& rule, float normalized, bool withUnit)
{
    std::string text;
    if (!HasItems(rule))
    {
        static const MappingTools::PotardMappingHolder kLinear;
        const MappingTools::PotardMappingHolder& mapping = rule.mMapping != nullptr ? *rule.mMapping : kLinear;
        text = FormatValueWithPrecision(mapping.GetIntegerSettings()[0], mapping.ShownPlain(normalized));
    }
    else
    {
        const std::vector<std::string>& texts = rule.mItemList->mTexts;
        const auto count = static_cast<std::int64_t>(texts.size());
        const auto index =
            std::clamp(static_cast<std::int64_t>(normalized * static_cast<float>(count)), std::int64_t{0}, count - 1);
        text = texts[static_cast<std::size_t>(index)];
    }
    if (withUnit && !rule.mUnit.empty())
        text += " " + std::string(rule.mUnit);
    return text;
}

std::optional<float> ParseValueText(const ValueTextRule& rule, std::string_view text)
{
    text = Trimmed(text);
    if (HasItems(rule))
        return ParseItem(*rule.mItemList, text);
    return ParseNumber(rule, text);
}

} // namespace Norvane::WrapperLib
