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
    // Paints background, border (when switched on), text (when displayed) and foreground over the
    // drawing rectangle. Rounded corners, partial borders and the border offset are not painted yet.
    void Draw(juce::Graphics& g) override;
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
