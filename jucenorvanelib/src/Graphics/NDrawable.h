#pragma once

#include "Graphics/FilledDrawable.h"
#include "Graphics/IDrawable.h"
#include "Graphics/SidesNotation.h"
#include "Graphics/StrokeDrawable.h"
#include "Graphics/TextDrawable.h"

#include <optional>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Graphics {

// The drawing description every widget carries: a background fill, a border, a text and a
// foreground fill inside one rectangle, with rounded corners and a choice of bordered sides. A
// component holds three (normal, hover, disabled); the hover and disabled ones have the normal one
// as parent, and each of their parts has the same part of the normal one as parent, so they state
// only what differs. Attribute map "drawable": the parts' entries under "bg-", "fg-", the text's
// own names and "border-", then the composite's own.
//
// A new drawable has every property unset and no links; construction allocates nothing. Message
// thread only.
class NDrawable : public IDrawable
{
public:
    static constexpr Sides AllSides = 15;

    NDrawable() = default;
    explicit NDrawable(std::string title) { SetTitle(std::move(title)); }

    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    // Paints, over the shape: the background, the text layer, the border layer, the foreground.
    void Draw(juce::Graphics& g) override;

    // The drawable's outline in area (else the drawing rectangle), inset by the border offset: a
    // rounded rectangle path when corners are rounded (their size grown by a visible border),
    // otherwise a rectangle.
    ShapeRecord GetShapeIn(std::optional<juce::Rectangle<float>> area) const;
    // GetShapeIn the drawing rectangle; widgets of other outlines replace it. (The widget base's
    // GetOuterShape and GetInnerShape are the clipping paths of its children.)
    virtual ShapeRecord GetShapeRecord() const { return GetShapeIn(std::nullopt); }
    // GetShapeRecord inset by the border's thickness when the border is on.
    virtual ShapeRecord GetInnerShapeRecord() const;
    // The centre line of the border along the bordered sides (open sub-paths unless all four).
    ShapeRecord GetBorderPath(std::optional<float> thickness = std::nullopt,
                              std::optional<juce::Rectangle<float>> area = std::nullopt) const;
    void PaintTextLayer(juce::Graphics& g);
    void PaintBorderLayer(juce::Graphics& g) const;
    // Fills the shape with a plain colour (nothing when it is transparent).
    void FillShape(juce::Graphics& g, juce::Colour colour) const;
    // Strokes the border path with the caller's colour and thickness; the other stroke properties
    // come from the border part. An area without width or height means the drawing rectangle.
    void DrawBorder(juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float thickness) const;
    // Reads the parts whose prefixed attributes exist, then the composite's own attributes; without
    // prefix also the unprefixed background gradient and text attributes.
    void InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                     const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                     bool readSubBounds) override;
    // Also lays the parts out in the drawing rectangle.
    void SetBounds(juce::Rectangle<float> area) override;
    void SetSubBounds(juce::Rectangle<float> area) override;
    // Also links each part to the same part of the parent.
    void SetParent(IDrawable* parent) override;
    void SetScaleProvider(const IScaleProvider* provider) override;
    void SetRepaintHandler(RepaintHandler* handler) override;

    virtual void SetText(std::string_view text) { mText.SetText(text); }
    virtual std::string GetText() const { return mText.GetText(); }
    virtual void SetTextColour(juce::Colour colour) { mText.WriteColour(colour); }
    // Gives the text part the font when it differs from its resolved one; with applyHeight also the
    // font's height in points as the (unscaled) font size.
    virtual void SetFont(const juce::Font& font, bool applyHeight);
    void SetBackgroundColour(juce::Colour colour) { mBackground.WriteColour(colour); }
    // Unscaled corner radius, rounded corner set and the border switch, as their attributes set them.
    void WriteCornerSize(float size) { WriteProperty(&NDrawable::mCornerSize, size); }
    void WriteRoundedCorners(Sides corners) { WriteProperty(&NDrawable::mRoundedCorners, corners); }
    void WriteBorderOn(bool on) { WriteProperty(&NDrawable::mBorderOn, on); }

    FilledDrawable& GetBackground() { return mBackground; }
    StrokeDrawable& GetBorder() { return mBorder; }
    TextDrawable& GetTextPart() { return mText; }
    FilledDrawable& GetForeground() { return mForeground; }
    const FilledDrawable& GetBackground() const { return mBackground; }
    const StrokeDrawable& GetBorder() const { return mBorder; }
    const TextDrawable& GetTextPart() const { return mText; }
    const FilledDrawable& GetForeground() const { return mForeground; }

    float GetScaledCornerSize() const;
    float GetScaledBorderOffset() const;
    Sides GetRoundedCorners() const { return Resolve(&NDrawable::mRoundedCorners, Sides{0}); }
    Sides GetBorderSides() const { return Resolve(&NDrawable::mBorderSides, AllSides); }
    bool GetBorderOn() const { return Resolve(&NDrawable::mBorderOn, false); }
    bool GetTextDisplay() const { return Resolve(&NDrawable::mTextDisplay, true); }

private:
    // The border thickness when the first drawable that sets the border switch sets it on; else 0.
    float BorderThicknessIfOn() const;
    bool BorderSidesSetEmpty() const;
    void ReadUnprefixedTextAttributes(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                      const DeclarativeUI::ISharedContext& context);
    void LayOutParts(juce::Rectangle<float> area);

    FilledDrawable mBackground;
    StrokeDrawable mBorder;
    TextDrawable mText;
    FilledDrawable mForeground;
    std::optional<float> mCornerSize;
    std::optional<Sides> mRoundedCorners;
    std::optional<bool> mBorderOn;
    std::optional<bool> mTextDisplay;
    std::optional<float> mBorderOffset;
    std::optional<Sides> mBorderSides;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
