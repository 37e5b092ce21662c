/*
 * Turns a normalized parameter value into display text and typed text back into a normalized
 * value. A rule with a non-empty item list works on the item texts; any other rule works on
 * numbers through its mapping, or without one if it has none. Both directions make that choice
 * with the same test, so they agree on the kind of parameter. When formatting, a unit that names
 * two scales replaces the number with a rescaled one; any other unit is simply appended.
 */
#include "Params/ValueText.h"

#include "stlutils/ValueFormatting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <cstdio>

namespace Norvane::WrapperLib {

namespace {

// An empty list counts as none, so code behind this test can rely on at least one item; the clamp
// to count - 1 in FormatValueText needs that.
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

// The size test must come first: std::equal reads as many characters from b as a has. The casts
// matter because tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The match ignores case, and of two equal texts the first wins.
std::optional<float> ParseItem(const SItemList& items, std::string_view text)
{
    const std::vector<std::string>& texts = items.mTexts;
    const auto found = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return SameLetters(t, text); });
    if (found == texts.end())
        return std::nullopt;
    // Item i of n sits at i / (n - 1), the host's step; reading it back gives item i again.
    const auto index = static_cast<float>(found - texts.begin());
    // A single item would divide by zero, so it sits at 0.
    return texts.size() < 2 ? 0.0f : index / static_cast<float>(texts.size() - 1);
}

std::optional<float> ParseNumber(const ValueTextRule& rule, std::string_view text)
{
    // The unit is optional and its case is ignored: with unit "dB", both "-6 db" and "-6" leave
    // "-6". A text of nothing but the unit ends up empty and is rejected below.
    if (!rule.mUnit.empty() && text.size() >= rule.mUnit.size() &&
        SameLetters(text.substr(text.size() - rule.mUnit.size()), rule.mUnit))
        text = Trimmed(text.substr(0, text.size() - rule.mUnit.size()));
    if (text.empty())
        return std::nullopt;
    // strtod wants a terminated string; the whole text must be the number.
    const std::string number(text);
    char* end = nullptr;
    const double plain = std::strtod(number.c_str(), &end);
    // The end test rejects "12abc"; the finite test rejects "inf" and "nan", which strtod accepts,
    // and overflow such as "1e999".
    if (end != number.c_str() + number.size() || !std::isfinite(plain))
        return std::nullopt;
    const float normalized = rule.mMapping != nullptr ? rule.mMapping->PlainToNormalized(static_cast<float>(plain))
                                                      : static_cast<float>(plain);
    // Has to precede the clamp, which would let a NaN through. Finite values out of range go to
    // the nearest end: without a mapping, "3" gives 1.
    if (!std::isfinite(normalized))
        return std::nullopt;
    return std::clamp(normalized, 0.0f, 1.0f);
}

// The digit at position at of unit when unit has it, else fallback.
int DigitAt(std::string_view unit, std::size_t at, int fallback)
{
    return at < unit.size() && std::isdigit(static_cast<unsigned char>(unit[at])) != 0 ? unit[at] - '0' : fallback;
}

// Text beyond 63 characters is cut off, still terminated; the decimals come from DigitAt or small
// defaults, so they stay within 0 to 9.
std::string Fixed(double value, int decimals, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

// Units that name two scales, the value taking the larger one from 1000 of the smaller on:
// "ms-s" (a value in milliseconds), "s-ms" (in seconds), each optionally "-prec-P-p" with the
// decimals of seconds and of milliseconds, and "Hz-kHz", optionally "-prec-h-k" with the decimals
// of hertz and of kilohertz. Empty for any other unit.
std::optional<std::string> ScaledUnitText(std::string_view unit, std::string_view shown)
{
    const bool milliseconds = unit.starts_with("ms-s");
    const bool seconds = unit.starts_with("s-ms");
    const bool hertz = unit.starts_with("Hz-kHz");
    if (!milliseconds && !seconds && !hertz)
        return std::nullopt;
    // Reads the number as already rounded for display, so the scale follows what the user would
    // see: 999.96 shown as "1000.0" becomes "1.00 kHz", not "1000.0 Hz".
    const double x = std::strtod(std::string(shown).c_str(), nullptr);
    if (hertz)
    {
        int hz = 1;
        int khz = 2;
        // "Hz-kHz-prec-2-1" has its digits at positions 12 and 14: 440 gives "440.00 Hz" and 1500
        // gives "1.5 kHz". The second digit may be left out.
        if (unit.size() >= 13 && unit.substr(7, 4) == "prec" && unit[11] == '-')
        {
            hz = DigitAt(unit, 12, hz);
            if (unit.size() >= 15 && unit[13] == '-')
                khz = DigitAt(unit, 14, khz);
        }
        return x >= 1000.0 ? Fixed(x * 0.001, khz, "kHz") : Fixed(x, hz, "Hz");
    }
    int big = 2;
    int small = 0;
    // Both time units are four characters long, so one set of positions serves them. The larger
    // scale's digit comes first here, unlike with hertz: "s-ms-prec-1-0" shows 1.5 as "1.5 s" and
    // 0.25 as "250 ms".
    if (unit.size() >= 11 && unit.substr(5, 4) == "prec" && unit[9] == '-')
    {
        big = DigitAt(unit, 10, big);
        if (unit.size() >= 13 && unit[11] == '-')
            small = DigitAt(unit, 12, small);
    }
    if (milliseconds)
        return x >= 1000.0 ? Fixed(x * 0.001, big, "s") : Fixed(x, small, "ms");
    return x >= 1.0 ? Fixed(x, big, "s") : Fixed(x * 1000.0, small, "ms");
}

} // namespace

std::string FormatValueText(const ValueTextRule& rule, float normalized, bool withUnit)
{
    std::string text;
    if (!HasItems(rule))
    {
        static const MappingTools::PotardMappingHolder kLinear;
        const MappingTools::PotardMappingHolder& mapping = rule.mMapping != nullptr ? *rule.mMapping : kLinear;
        text = ::stlutils::FormatValueWithPrecision(mapping.GetIntegerSettings()[0], mapping.ShownPlain(normalized));
        // The scaled text already carries its unit and must return before the append below.
        // Without withUnit the number stays in the mapping's own scale.
        if (withUnit)
            if (std::optional<std::string> scaled = ScaledUnitText(rule.mUnit, text))
                return std::move(*scaled);
    }
    else
    {
        const std::vector<std::string>& texts = rule.mItemList->mTexts;
        const auto count = static_cast<std::int64_t>(texts.size());
        // Cuts the range into equal parts: of 4 items, 0.5 gives 2, and ParseItem's 1/3 for item 1
        // gives 1.33, cut to 1. The clamp is needed for 1.0, which would give 4.
        const auto index =
            std::clamp(static_cast<std::int64_t>(normalized * static_cast<float>(count)), std::int64_t{0}, count - 1);
        text = texts[static_cast<std::size_t>(index)];
    }
    if (withUnit && !rule.mUnit.empty())
        text += " " + std::string(rule.mUnit);
    return text;
}

// Trimming comes first because item texts are compared at full length and strtod would leave
// trailing blanks unread, which ParseNumber takes for an error.
std::optional<float> ParseValueText(const ValueTextRule& rule, std::string_view text)
{
    text = Trimmed(text);
    if (HasItems(rule))
        return ParseItem(*rule.mItemList, text);
    return ParseNumber(rule, text);
}

} // namespace Norvane::WrapperLib
