#pragma once

#include "Graphics/IDrawable.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Graphics {

// The text of a composite drawable: what is written, in which font, colour, justification,
// rotation, layout and letter case. Every property is inherited from the parent chain when unset.
// Attribute map "text-drawable".
class TextDrawable : public IDrawable
{
public:
    enum class Rotation : unsigned
    {
        AboutCentre = 0,
        AboutTopLeft = 1,
    };

    enum LayoutMode : int
    {
        SingleLine = 0,
        MultiLine = 1,
        Fitted = 2,
    };

    enum LetterCase : int
    {
        AsWritten = 0,
        UpperCase = 1,
        LowerCase = 2,
        TitleCase = 3,
    };

    TextDrawable() = default;

    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void Draw(juce::Graphics& g) override;
    // Reads the prefixed text attributes; the font, justification, rotation style, layout mode and
    // letter case keep their values when their attributes are absent, everything else becomes
    // unset. The sub-rectangle comes from prefix + "text-x", "text-y", "text-w", "text-h".
    void InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                     const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                     bool readSubBounds) override;

    // Nothing when this drawable already holds the same text; otherwise stores and notifies.
    void SetText(std::string_view text);
    std::string GetText() const { return Resolve(&TextDrawable::mText, std::string()); }
    // The resolved text in the resolved letter case (ASCII bytes only; others pass unchanged).
    std::string GetDisplayText() const;
    // text in the resolved letter case.
    std::string ApplyDisplayCase(std::string text) const;
    // The resolved font with the resolved (scaled) size, character spacing and underline.
    juce::Font GetFont() const;
    // The name the font registry hands the resolved font out under (the typeface's name when it
    // did not hand it out): what a font attribute reads back.
    std::string GetFontName() const;
    // No text, no size or a transparent colour.
    bool IsInvisible() const;

    // Lays text out in the drawing rectangle by the resolved layout mode: one justified line,
    // curtailed (with "..." when ellipsized and allowed) or shrunk to fit when auto-reduced;
    // word-wrapped lines, the last visible one ended by "..." when ellipsized and allowed; or a
    // fitted block of at most the fitted maximum of lines, the font shrinking by 0.1 down to 8.
    void BuildGlyphs(juce::GlyphArrangement& glyphs, const std::string& text, bool allowEllipsis) const;
    // The bounding box, whitespace included, of BuildGlyphs' layout of text; empty for no text.
    juce::Rectangle<float> GetTextBounds(const std::string& text, bool allowEllipsis) const;

    // The font size as drawn: the resolved size times its scale factor, 14 times the scale when
    // set nowhere.
    float GetScaledFontSize() const;
    juce::Colour GetColour() const { return Resolve(&TextDrawable::mColour, juce::Colour()); }
    int GetJustification() const { return Resolve(&TextDrawable::mJustification, 36); }
    int GetLayoutMode() const { return Resolve(&TextDrawable::mLayoutMode, 0); }
    int GetLetterCase() const { return Resolve(&TextDrawable::mLetterCase, 0); }
    float GetRotation() const { return Resolve(&TextDrawable::mRotation, 0.0f); }
    Rotation GetRotationStyle() const { return Resolve(&TextDrawable::mRotationStyle, Rotation::AboutCentre); }
    bool GetFlipHorizontally() const { return Resolve(&TextDrawable::mFlipHorizontally, false); }
    bool GetGlow() const { return Resolve(&TextDrawable::mGlow, false); }
    bool GetAutoReduceFontSize() const { return Resolve(&TextDrawable::mAutoReduceFontSize, false); }
    bool GetEllipsize() const { return Resolve(&TextDrawable::mEllipsize, false); }
    bool GetUnderline() const { return Resolve(&TextDrawable::mUnderline, false); }
    float GetCharacterSpacing() const { return Resolve(&TextDrawable::mCharacterSpacing, 0.0f); }
    int GetFittedMaxLines() const { return Resolve(&TextDrawable::mFittedMaxLines, 1000); }
    float GetFittedMinScale() const { return Resolve(&TextDrawable::mFittedMinScale, 0.0f); }

    // The writes of the composite's own attributes, with comparison and notification.
    void WriteColour(juce::Colour colour) { WriteProperty(&TextDrawable::mColour, colour); }
    // juce::Font equality: height, underline, horizontal scale, kerning, typeface name and style.
    void WriteFont(const juce::Font& font) { WriteProperty(&TextDrawable::mFont, font); }
    void WriteFontSize(float unscaledSize);
    void WriteEllipsize(bool on) { WriteProperty(&TextDrawable::mEllipsize, on); }
    // Radians, as the text is turned when drawn.
    void WriteRotation(float radians) { WriteProperty(&TextDrawable::mRotation, radians); }
    void WriteRotationStyle(Rotation style) { WriteProperty(&TextDrawable::mRotationStyle, style); }
    void WriteUnderline(bool on) { WriteProperty(&TextDrawable::mUnderline, on); }
    void WriteLetterCase(int letterCase) { WriteProperty(&TextDrawable::mLetterCase, letterCase); }
    void WriteCharacterSpacing(float spacing);
    void WriteFittedMaxLines(int lines) { WriteProperty(&TextDrawable::mFittedMaxLines, lines); }
    void WriteFittedMinScale(float scale);

private:
    void LayOutSingleLine(juce::GlyphArrangement& glyphs, const juce::String& text, const juce::Font& font,
                          juce::Rectangle<float> box, bool ellipsis) const;
    void LayOutLines(juce::GlyphArrangement& glyphs, const juce::String& text, const juce::Font& font,
                     juce::Rectangle<float> box, bool ellipsis) const;
    void LayOutFitted(juce::GlyphArrangement& glyphs, const juce::String& text, const juce::Font& font,
                      juce::Rectangle<float> box) const;
    // The halo of a glowing text around the outlines of its glyphs.
    static void DrawGlow(juce::Graphics& g, juce::GlyphArrangement& glyphs, juce::Colour textColour,
                         juce::Rectangle<float> box);

    std::optional<std::string> mText;
    std::optional<bool> mEllipsize;
    std::optional<juce::Font> mFont;
    std::optional<float> mFontSize;
    std::optional<bool> mUnderline;
    std::optional<bool> mFlipHorizontally;
    std::optional<float> mCharacterSpacing;
    std::optional<juce::Colour> mColour;
    std::optional<bool> mGlow;
    std::optional<int> mJustification;
    std::optional<int> mLetterCase;
    std::optional<float> mRotation;
    std::optional<Rotation> mRotationStyle;
    std::optional<int> mLayoutMode;
    std::optional<int> mFittedMaxLines;
    std::optional<float> mFittedMinScale;
    std::optional<bool> mAutoReduceFontSize;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
