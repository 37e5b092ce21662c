/*
 * Holds the text, font, colour, layout and letter-case properties of a drawn text and answers
 * queries about how they resolve. Values come in through InitFromXML(), which assigns the members
 * directly, or through the attribute map and the setters; readers resolve them, so a property
 * unset here is taken from the parent chain. The text keeps its written case and the font size
 * stays unscaled: case, scale, spacing and underline are applied only when the display text or the
 * font is asked for.
 */
#include "Graphics/TextDrawable.h"

#include "Description/AttributesMap.h"
#include "Graphics/JustificationNotation.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"
#include "Utils/XMLUtils.h"

#include <CException.h>
#include <math/ArithmeticExpression.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <span>

namespace Norvane::JuceNorvaneLib::Graphics {

using DeclarativeUI::AttributesMap;
using DeclarativeUI::AttributeValue;

namespace {

constexpr float kDefaultFontSize = 14.0f;
// Degrees to radians in single precision, as stored.
constexpr float kRadiansPerDegree = 0.0174532942f;

// One mode among several boolean attributes: at most one may be true.
struct ModeAttribute
{
    const char* name;
    // Stored as it stands when the attribute is true; 0 is left free for no mode.
    int mode;
};

constexpr ModeAttribute kLayoutAttributes[] = {{"text-multiline", 1}, {"text-fitted", 2}};
constexpr ModeAttribute kCaseAttributes[] = {{"text-uppercase", 1}, {"text-lowercase", 2}, {"text-titlecase", 3}};

std::string Exclusive(std::span<const ModeAttribute> attributes)
{
    std::string names;
    for (const ModeAttribute& attribute : attributes)
        names += (names.empty() ? "" : " and ") + std::string(attribute.name);
    return "[TextDrawable] Attributes " + names + " are exclusive.";
}

} // namespace

const AttributesMap& TextDrawable::GetAttributesMap() const
{
    // Built once, at the first call, and shared by all instances; the entries therefore take the
    // drawable as an argument and capture only member pointers and plain values.
    static const AttributesMap map = [] {
        AttributesMap built("text-drawable");
        // An entry over one optional property: read through the chain, written with notification.
        const auto plain = [&built](const char* name, auto property, auto fallback, AttributeValue declared) {
            using T = decltype(fallback);
            // T follows the fallback's type, so the fallback must be written in the property's own
            // type: 0.0f for a float, 0 for an int.
            built.Def<TextDrawable>(
                name, [property, fallback](const TextDrawable& d) { return d.Resolve(property, fallback); },
                [property](TextDrawable& d, const AttributeValue& value) {
                    d.WriteProperty(property, AttributesMap::ConvertTo<T>(value));
                },
                std::move(declared));
        };
        // A boolean entry of a mode: true when the mode is its number; writes its number or 0.
        const auto mode = [&built](const char* name, auto property, int number) {
            // The entries of a group share one property, so turning one on turns the others off,
            // and writing false stores 0 whichever mode was set.
            built.Def<TextDrawable>(
                name, [property, number](const TextDrawable& d) { return d.Resolve(property, 0) == number; },
                [property, number](TextDrawable& d, bool on) { d.WriteProperty(property, on ? number : 0); },
                false);
        };
        built.Def<TextDrawable>(
            "text", [](const TextDrawable& d) { return d.GetText(); },
            [](TextDrawable& d, std::string_view text) { d.SetText(text); }, std::string());
        plain("text-ellipsize", &TextDrawable::mEllipsize, false, false);
        built.Def<TextDrawable>(
            "text-font", [](const TextDrawable& d) { return d.GetFontName(); },
            [](TextDrawable& d, const std::string& name) {
                d.WriteFont(LookAndFeel::NFont::GetInstance().GetFont(name));
            },
            std::string("<Sans-Serif>"));
        built.Def<TextDrawable>(
            "text-fontsize", [](const TextDrawable& d) { return d.GetScaledFontSize(); },
            [](TextDrawable& d, float size) { d.WriteFontSize(size / d.GetScaleFactor()); }, kDefaultFontSize);
        plain("text-color", &TextDrawable::mColour, juce::Colour(), juce::Colour(0x00FFFFFF));
        plain("text-justify", &TextDrawable::mJustification, 36, 36);
        built.WithParser("text-justify", AttributesMap::WrapParser(&GetJustificationFromAttribute));
        plain("text-rotate", &TextDrawable::mRotation, 0.0f, 0.0f);
        plain("text-rotate-style", &TextDrawable::mRotationStyle, Rotation::AboutCentre, 0u);
        mode("text-multiline", &TextDrawable::mLayoutMode, MultiLine);
        mode("text-fitted", &TextDrawable::mLayoutMode, Fitted);
        plain("text-fitted-max-lines", &TextDrawable::mFittedMaxLines, 1000, 1000);
        plain("text-fitted-max-amount", &TextDrawable::mFittedMinScale, 0.0f, 0.0f);
        plain("text-auto-reduce-fontsize", &TextDrawable::mAutoReduceFontSize, false, false);
        mode("text-uppercase", &TextDrawable::mLetterCase, UpperCase);
        mode("text-lowercase", &TextDrawable::mLetterCase, LowerCase);
        mode("text-titlecase", &TextDrawable::mLetterCase, TitleCase);
        plain("text-char-spacing", &TextDrawable::mCharacterSpacing, 0.0f, 0.0f);
        plain("text-glow", &TextDrawable::mGlow, false, false);
        plain("text-underline", &TextDrawable::mUnderline, false, false);
        plain("text-flip-horizontally", &TextDrawable::mFlipHorizontally, false, false);
        return built;
    }();
    return map;
}

void TextDrawable::SetText(std::string_view text)
{
    // An unset text differs from an empty one: the first SetText("") stores an own empty text and
    // notifies, and only a repeat returns here.
    if (mText && *mText == text)
        return;
    // The new string is complete before the old one is released, so text may view into mText.
    mText = std::string(text);
    NotifyChanged();
}

namespace {

// The letter case applied byte by byte with the C functions: bytes beyond ASCII pass unchanged.
std::string ApplyLetterCase(std::string text, int letterCase)
{
    // The cast to unsigned char matters: the C functions take no negative values other than EOF,
    // and a char beyond ASCII may be negative.
    const auto each = [&text](int (*change)(int)) {
        for (char& c : text)
            c = static_cast<char>(change(static_cast<unsigned char>(c)));
    };
    switch (letterCase)
    {
    case TextDrawable::UpperCase: each(&::toupper); break;
    case TextDrawable::LowerCase: each(&::tolower); break;
    case TextDrawable::TitleCase:
    {
        // Only whitespace starts a new word: "lOW-pass fILTER" becomes "Low-pass Filter".
        bool wordStart = true;
        for (char& c : text)
        {
            const auto byte = static_cast<unsigned char>(c);
            if (std::isspace(byte))
                wordStart = true;
            else
            {
                c = static_cast<char>(wordStart ? std::toupper(byte) : std::tolower(byte));
                wordStart = false;
            }
        }
        break;
    }
    default: break;
    }
    return text;
}

} // namespace

std::string TextDrawable::GetDisplayText() const
{
    return ApplyLetterCase(GetText(), GetLetterCase());
}

std::string TextDrawable::ApplyDisplayCase(std::string text) const
{
    return ApplyLetterCase(std::move(text), GetLetterCase());
}

float TextDrawable::GetScaledFontSize() const
{
    // A stored 14 at a scale of 1.5 gives 21; the default stands in when no drawable in the chain
    // sets a size.
    return Resolve(&TextDrawable::mFontSize, kDefaultFontSize) * ScaleOf(&TextDrawable::mFontSize);
}

std::string TextDrawable::GetFontName() const
{
    // Only the typeface name is used, so the height of the fallback font has no effect.
    const juce::Font font = Resolve(&TextDrawable::mFont, juce::Font(kDefaultFontSize));
    return LookAndFeel::NFont::GetInstance().GetFontName(font.getTypefaceName().toStdString());
}

juce::Font TextDrawable::GetFont() const
{
    juce::Font font = Resolve(&TextDrawable::mFont, juce::Font(kDefaultFontSize));
    // The height held in the stored font is replaced here, so the size is governed by the font
    // size property alone.
    font = font.withHeight(GetScaledFontSize());
    // Zero spacing and no underline leave whatever the stored font carries; neither setting
    // removes it.
    if (const float spacing = GetCharacterSpacing(); spacing != 0.0f)
        font = font.withExtraKerningFactor(spacing);
    if (GetUnderline())
        font.setUnderline(true);
    return font;
}

bool TextDrawable::IsInvisible() const
{
    // The raw text is tested, which is enough because changing the letter case cannot empty it; a
    // text of spaces counts as visible.
    return GetText().empty() || GetScaledFontSize() <= 0.0f || GetColour().getAlpha() == 0;
}

void TextDrawable::WriteFontSize(float unscaledSize)
{
    WriteProperty(&TextDrawable::mFontSize, unscaledSize);
}

void TextDrawable::WriteCharacterSpacing(float spacing)
{
    WriteProperty(&TextDrawable::mCharacterSpacing, spacing);
}

void TextDrawable::WriteFittedMinScale(float scale)
{
    WriteProperty(&TextDrawable::mFittedMinScale, scale);
}

void TextDrawable::InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                               const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                               bool readSubBounds)
{
    const auto& numbers = context.GetNumericConstants();
    const auto find = [&](const char* name) { return FindAttribute(element, style, prefix + name); };
    const auto optionalFloat = [&](const char* name) {
        return XMLUtils::FindPrefixedAttributeValue<float>(name, prefix, element, style, numbers);
    };
    const auto optionalBool = [&](const char* name) {
        return ReadOptionalBool(element, style, context, prefix + name);
    };
    // Absent and empty attributes both come back as an empty string, which the callers below take
    // as nothing given.
    const auto text = [&](const char* name) {
        const auto* attribute = find(name);
        return attribute ? ResolveText(context, TextOf(attribute)) : std::string();
    };

    // Looked up directly, not through the helper, so that an empty attribute can set an own empty
    // text while an absent one leaves the text unset and inherited.
    mText.reset();
    if (const auto* attribute = find("text"))
        mText = ResolveText(context, TextOf(attribute));
    mEllipsize = optionalBool("text-ellipsize");
    // Unlike the optional values around it, the font is left as it was when the attribute is
    // absent or empty; justification and rotation style behave the same.
    if (const std::string font = text("text-font"); !font.empty())
        mFont = CSingleton<LookAndFeel::NFont>::GetInstance().GetFont(font);
    mFontSize = optionalFloat("text-fontsize");
    mColour = LookAndFeel::NColour::FindColourFromAttribute(prefix + "text-color", element, style, context);
    if (const std::string justification = text("text-justify"); !justification.empty())
        mJustification = GetJustificationFromAttribute(justification, {});
    mRotation.reset();
    // Degrees in XML, radians in the member: 90 becomes about 1.5708. The attribute map passes the
    // radians unconverted.
    if (const auto degrees = optionalFloat("text-rotate"))
        mRotation = *degrees * kRadiansPerDegree;
    if (const std::string rotation = text("text-rotate-style"); rotation == "center")
        mRotationStyle = Rotation::AboutCentre;
    else if (rotation == "left")
        mRotationStyle = Rotation::AboutTopLeft;
    else if (!rotation.empty())
        throw CException("[TextDrawable] Invalid rotation type attribute: " + rotation, "InitFromXML", 804);

    // Maps a group of booleans to one mode. With no attribute present the target is kept; present
    // but all false stores 0, a set value that overrides an inherited mode; one true stores its
    // mode. False for text-multiline with true for text-fitted gives 2.
    const auto readMode = [&](std::span<const ModeAttribute> attributes, std::optional<int>& target, int line) {
        int present = 0;
        int trueCount = 0;
        int mode = 0;
        for (const ModeAttribute& attribute : attributes)
            if (const auto value = optionalBool(attribute.name))
            {
                ++present;
                if (*value)
                {
                    ++trueCount;
                    mode = attribute.mode;
                }
            }
        if (present == 0)
            return;
        // Thrown before the target changes, though properties read earlier have already been
        // assigned.
        if (trueCount > 1)
            throw CException(Exclusive(attributes), "InitFromXML", line);
        target = mode;
    };
    readMode(kLayoutAttributes, mLayoutMode, 814);

    mFittedMaxLines.reset();
    if (const auto* lines = find("text-fitted-max-lines"))
    {
        // Clamped first: casting a value beyond int (or NaN) is undefined.
        const double value = ArithmeticExpression(TextOf(lines)).Evaluate(numbers);
        constexpr double kLowest = std::numeric_limits<int>::min();
        constexpr double kHighest = std::numeric_limits<int>::max();
        // 2.9 becomes 2, 1e12 becomes 2147483647 and NaN becomes 0.
        mFittedMaxLines = std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, kLowest, kHighest));
    }
    mFittedMinScale = optionalFloat("text-fitted-max-amount");
    mAutoReduceFontSize = optionalBool("text-auto-reduce-fontsize");
    readMode(kCaseAttributes, mLetterCase, 844);
    mCharacterSpacing = optionalFloat("text-char-spacing");
    mGlow = optionalBool("text-glow");
    mUnderline = optionalBool("text-underline");
    mFlipHorizontally = optionalBool("text-flip-horizontally");
    // The extra "text-" keeps these bounds apart from those another drawable reads under the bare
    // prefix, as StrokeDrawable does.
    if (readSubBounds)
        InitSubBoundsFromXML(element, style, context, prefix + "text-");
}

} // namespace Norvane::JuceNorvaneLib::Graphics
