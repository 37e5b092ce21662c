/*
 * Turns the colour text of interface descriptions into juce::Colour values and, separately, keeps
 * a map of named built-in colours. ParseColour is the centre: it tries the forms in a fixed order,
 * and its helpers for mixes and percentages call back into ParseColour or FindColourConstant. The
 * attribute functions fetch the text from a node, or else from its style node, and hand it to
 * ParseColour. GetColour and SetColour work on the map that the constructor fills, and share no
 * data with the parsing half.
 */
#include "Description/NColour.h"

#include <CException.h>
#include <CLog.h>
#include <stlutils/StringUtils.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

using DeclarativeUI::ISharedContext;

struct BuiltInColour
{
    const char* name;
    // Alpha is the highest byte: 0xFF is opaque, so an entry that begins with 0x00 is fully
    // transparent.
    juce::uint32 argb;
};

constexpr BuiltInColour kBuiltInColours[] = {
    {"combobox-text", 0xFFFFFFFF},
    {"combobox-bg", 0xFF050505},
    {"popupmenu-bg", 0xFF2E3033},
    {"popupmenu-active-bg", 0xFF1B1C1F},
    {"popupmenu-text", 0xFFF0F0F0},
    {"popupmenu-active-text", 0xFFFFFFFF},
    {"popupmenu-separator-color", 0xFFF0F0F0},
    {"popupmenu-header-color", 0xFFF0F0F0},
    {"scrollbar-bg", 0x00FFFFFF},
    {"scrollbar-thumb", 0xFF878584},
    {"label-passive", 0xFF7AACDE},
    {"label-active-blue", 0xFFBFDFFF},
    {"label-active-orange", 0xFFFF9900},
    {"bg-darkblue", 0xFF0F1D2A},
    {"flintel-darkgrey", 0xFF1A1A1A},
    {"flintel-grey", 0xFFD1D1D1},
    {"flintel-blue", 0xFF008FF7},
    {"sc-default-text", 0xFF000000},
    {"sc-hover", 0x00FFFFFF},
    {"window-bg", 0xFF27272D},
    {"window-title-text", 0xFFB3B3B3},
    {"window-title-text-inactive", 0xFFB3B3B3},
    {"window-title-bg", 0xFF111015},
};

// Gives the bare name inside "${NAME}" or "{NAME}", and other text unchanged. The result is a view
// into the argument, so it must not outlive that string.
std::string_view StripConstantWrapper(std::string_view text)
{
    // The shortest match is "${}", three characters, so the subtraction cannot wrap. "${NAME}" has
    // seven and yields the four from index 2.
    if (text.size() >= 2 && text.starts_with("${") && text.ends_with("}"))
        return text.substr(2, text.size() - 3);
    if (text.size() >= 2 && text.starts_with("{") && text.ends_with("}"))
        return text.substr(1, text.size() - 2);
    return text;
}

std::optional<juce::Colour> LookUpConstant(const ISharedContext& context, std::string_view name)
{
    const auto& constants = context.GetColourConstants();
    const auto found = constants.find(name);
    if (found == constants.end())
        return std::nullopt;
    return found->second;
}

// The index of the "}" that closes the reference opened at open (which points at "${"), counting
// nested references; npos when it is never closed.
std::size_t ClosingBrace(std::string_view text, std::size_t open)
{
    // The reference at open counts as the first level. In "${a${b}}" the inner "${" raises depth
    // to 2, the brace at index 6 lowers it to 1, and the one at index 7 closes the whole.
    int depth = 1;
    for (std::size_t i = open + 2; i < text.size(); ++i)
    {
        if (text.compare(i, 2, "${") == 0)
        {
            ++depth;
            ++i;
        }
        else if (text[i] == '}' && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

// "${NAME}" expansion that leaves unknown names as written; inner references first.
std::string SubstituteVariables(std::string_view text, const stlutils::StringConstants& constants,
                                std::string_view whole)
{
    std::string result;
    std::size_t position = 0;
    for (std::size_t open = text.find("${"); open != std::string_view::npos; open = text.find("${", position))
    {
        // The matching brace is used, not the nearest one, so that a nested reference stays whole
        // for the recursive call.
        const std::size_t close = ClosingBrace(text, open);
        if (close == std::string_view::npos)
            NORVANE_THROW("Brackets mismatch in string: " + std::string(whole));
        result.append(text.substr(position, open - position));
        // The recursion builds the name first: with B set to "1", "${A${B}}" looks up "A1". The
        // parameter whole is passed down just for the error message.
        const std::string name = SubstituteVariables(text.substr(open + 2, close - open - 2), constants, whole);
        if (const auto found = constants.find(name); found != constants.end())
            result += found->second;
        else
            result += "${" + name + "}";
        // The search resumes behind the reference in the source text, so an inserted value is not
        // itself scanned for references.
        position = close + 1;
    }
    result.append(text.substr(position));
    return result;
}

std::string ResolveForLookup(const ISharedContext& context, std::string_view text)
{
    if (context.UsesConstantReferences())
        return SubstituteVariables(text, context.GetStringConstants(), text);
    return XMLUtils::ResolveStringConstants(text, context.GetStringConstants());
}

juce::Colour ParseMix(const ISharedContext& context, const std::string& text)
{
    // Group one is greedy, so the split falls at the last two commas: "mix(mix(a,b,0.5),c,0.25)"
    // gives "mix(a,b,0.5)", "c" and "0.25". The amount must follow its comma without a space.
    static const std::regex kMix("mix\\((.*),(.*),([+-]?([0-9]*[.])?[0-9]+)\\)", std::regex::ECMAScript);
    std::smatch match;
    if (!std::regex_match(text, match, kMix))
        NORVANE_THROW("Attribute color malformed " + text +
                      ". Expecting color formated as mix(colorA,colorB,amountOfB).");
    // Both operands go through the full notation again, so each may be a constant, a percentage
    // form or a literal.
    const juce::Colour first = NColour::ParseColour(context, match[1].str());
    const juce::Colour second = NColour::ParseColour(context, match[2].str());
    // Amounts outside the range are pulled in, not refused: 1.5 becomes 1 and gives the second
    // colour, a negative one gives the first.
    const float amount = std::clamp(std::stof(match[3].str()), 0.0f, 1.0f);
    return first.interpolatedWith(second, amount);
}

juce::Colour ParseAlpha(const ISharedContext& context, const std::string& text)
{
    std::vector<std::string> fields;
    stlutils::SplitString(text, fields, "/");
    if (fields.size() != 2)
        NORVANE_THROW("Attribute color malformed " + text + ". Expecting color formated as COLOR_NAME/alpha_value.");
    // Only a colour constant may stand before the slash; a toolkit name or hexadecimal literal
    // that is not also a constant's name throws here.
    const std::optional<juce::Colour> constant = NColour::FindColourConstant(context, fields[0]);
    if (!constant)
        NORVANE_THROW(fields[0] + " is not a valid color constant name.");
    // The percentage scales the constant's own alpha and does not replace it: alpha 128 at 25
    // becomes 32. Values above 100 count as 100, so the result is never more opaque than the
    // constant.
    const float percent = std::clamp(std::stof(fields[1]), 0.0f, 100.0f);
    // Single precision in this order, so that 50 % of 255 lands on 127.5 and rounds to even.
    float alpha = static_cast<float>(constant->getAlpha());
    alpha = alpha * 0.01f;
    alpha = alpha * percent;
    const float rounded = std::min(std::nearbyint(alpha), 255.0f);
    return constant->withAlpha(static_cast<juce::uint8>(rounded));
}

// Empty input passes; TryParseColour rejects it through its length test.
bool IsHexDigits(std::string_view digits)
{
    constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";
    return std::all_of(digits.begin(), digits.end(),
                       [&](char c) { return kHexDigits.find(c) != std::string_view::npos; });
}

} // namespace

NColour::NColour()
{
    for (const BuiltInColour& entry : kBuiltInColours)
        mColours.emplace(entry.name, juce::Colour(entry.argb));
}

juce::Colour NColour::ParseColour(const ISharedContext& context, const std::string& text)
{
    if (text.empty())
        NORVANE_THROW("Attribute color empty");
    // Tested before the slash because an operand may carry its own percentage, as in
    // "mix(A/50,B,0.5)". The letters "mix" anywhere in the text commit it to this form.
    if (text.size() >= 3 && text.find("mix") != std::string::npos)
        return ParseMix(context, text);
    if (text.find('/') != std::string::npos)
        return ParseAlpha(context, text);
    // Constants come before toolkit names, so a description can give a name such as "red" its own
    // colour.
    if (const auto constant = FindColourConstant(context, text))
        return *constant;
    if (const auto colour = TryParseColour(text))
        return *colour;
    // Reached when a string constant holds the literal, for example "#FF9900". The resolved text
    // goes straight to ParseHexColour, so a mix or percentage inside a string constant is not
    // interpreted.
    const std::string resolved = context.UsesConstantReferences()
                                     ? stlutils::ExpandConstants(text, context.GetStringConstants())
                                     : XMLUtils::ResolveStringConstants(text, context.GetStringConstants());
    return ParseHexColour(resolved);
}

juce::Colour NColour::ParseColourAttribute(const rapidxml::xml_attribute<char>* attribute,
                                           const ISharedContext& context)
{
    if (!attribute)
        NORVANE_THROW("Attribute color empty - should be tested before calling function");
    // The explicit length matters: rapidxml can be told not to terminate its strings with a zero.
    return ParseColour(context, std::string(attribute->value(), attribute->value_size()));
}

std::optional<juce::Colour> NColour::TryParseColour(const std::string& text)
{
    const juce::Colour white = juce::Colours::white;
    // White doubles as the "not found" answer, which is why the name "white" needs a test of its
    // own below.
    const juce::Colour named = juce::Colours::findColourForName(juce::String(text), white);
    if (named != white)
        return named;
    if (text == "white")
        return white;
    std::string_view digits = text;
    if (digits.starts_with("#"))
        digits.remove_prefix(1);
    else if (digits.size() >= 2 && (digits.starts_with("0x") || digits.starts_with("0X")))
        digits.remove_prefix(2);
    // This check comes before std::stoul so that it cannot throw: at least six valid digits are
    // present, and eight fit in 32 bits.
    if (!IsHexDigits(digits) || (digits.size() != 6 && digits.size() != 8))
        return std::nullopt;
    const auto value = static_cast<juce::uint32>(std::stoul(std::string(digits), nullptr, 16));
    // Six digits carry no alpha and are made opaque: "#FF9900" becomes 0xFFFF9900, while
    // "80FF9900" keeps its alpha of 0x80.
    return juce::Colour(digits.size() == 6 ? (0xFF000000u | value) : value);
}

juce::Colour NColour::ParseHexColour(const std::string& text)
{
    if (const auto colour = TryParseColour(text))
        return *colour;
    NORVANE_THROW("Attribute color malformed " + text);
}

// Tries the name as written, then with its string constants resolved. When the context uses
// constant references and N is "2", "${TONE_${N}}" resolves to "${TONE_2}", because unknown names
// keep their wrapper, and stripping that finds the colour TONE_2. An unclosed "${" throws on this
// second path.
std::optional<juce::Colour> NColour::FindColourConstant(const ISharedContext& context, std::string_view name)
{
    if (const auto direct = LookUpConstant(context, StripConstantWrapper(name)))
        return direct;
    const std::string resolved = ResolveForLookup(context, name);
    return LookUpConstant(context, StripConstantWrapper(resolved));
}

std::optional<juce::Colour> NColour::FindColourFromAttribute(std::string_view name, const rapidxml::xml_node<>* node,
                                                             const rapidxml::xml_node<>* styleNode,
                                                             const ISharedContext& context)
{
    XMLUtils::FoundAttribute found = XMLUtils::FindAttribute(node, name);
    if (!found)
        found = XMLUtils::FindAttribute(styleNode, name);
    if (!found)
        return std::nullopt;
    // An attribute that is present but malformed throws; the style node is consulted only when the
    // node lacks the attribute.
    return ParseColourAttribute(found.attribute, context);
}

juce::Colour NColour::GetColourFromAttribute(std::string_view name, const rapidxml::xml_node<>* node,
                                             const rapidxml::xml_node<>* styleNode, const ISharedContext& context,
                                             std::string_view contextText)
{
    XMLUtils::FoundAttribute found = XMLUtils::FindAttribute(node, name);
    if (!found)
        found = XMLUtils::FindAttribute(styleNode, name);
    XMLUtils::CheckRequiredAttribute(found.attribute, __FILE__, __LINE__, name, contextText);
    return ParseColourAttribute(found.attribute, context);
}

juce::Colour NColour::GetColour(const std::string& name) const
{
    // A lookup with find, not operator[], so that asking for an unknown name leaves the table
    // unchanged.
    const auto found = mColours.find(name);
    if (found != mColours.end())
        return found->second;
    NORVANE_LOG("gui", CLog::Error, "Colour ", name, " not found.");
    return juce::Colour(0xFFFF0000);
}

// Affects later GetColour calls only, since colours already handed out are copies.
void NColour::SetColour(const std::string& name, juce::Colour colour)
{
    const auto found = mColours.find(name);
    if (found == mColours.end())
        throw CException("Colour " + name + " not defined.", "SetColour", __LINE__);
    found->second = colour;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
