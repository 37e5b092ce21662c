#pragma once

#include "Widgets/Sliders/views/ImageSlider.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// How a number is laid out in glyph positions.
struct DigitLayoutOptions
{
    int mDigits = 3;
    bool mSigned = true;
    bool mZeroWithMinusSign = true;
    int mFloatPrecision = 0;
};

// The glyph frames of a number, left to right, and where its decimal point goes (a position
// between glyphs; -1: none).
struct DigitLayout
{
    std::vector<int> mFrames;
    int mPointPosition = -1;
};

// The slider that shows its value as a number made of digit glyphs from one image strip
// ("imagetextslider"), like a segment display: frames 1 to 10 are the digits 0 to 9, 11 the minus
// sign (whose height sets the glyphs' height), 12 a blank and 13 the decimal point. A discrete
// parameter shows its current label. Dragging up and down edits it, as on every slider.
//
// Thread: the message thread only.
class ImageTextSlider : public ImageSlider
{
public:
    static constexpr int kMinusGlyph = 11;
    static constexpr int kBlankGlyph = 12;
    static constexpr int kPointGlyph = 13;

    ImageTextSlider(const std::string& name, const ISliderAttribute& attributes,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& paramIds);

    // Throws CException for a missing "image", a strip that is not found and "nb-digits" outside
    // 1..32; "float-precision" is kept within 0..15.
    void SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared) override;
    std::string_view GetViewTypeName() const override { return "imagetextslider"; }
    void UpdateAfterChildrenLoading() override;
    void enablementChanged() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    // The glyphs of the painted parameter's current value.
    DigitLayout CurrentLayout() const;
    // The glyphs of a label (a discrete parameter's) and of a number.
    static DigitLayout LayoutOfLabel(const std::string& label, const DigitLayoutOptions& options);
    static DigitLayout LayoutOfNumber(double value, const DigitLayoutOptions& options);
    // Where glyph i of a layout goes, for a frame of the given size (also for the point, with
    // i = -1).
    juce::Rectangle<int> GlyphBounds(const DigitLayout& layout, int i, juce::Point<int> frameSize) const;
    const DigitLayoutOptions& GetDigitOptions() const { return mOptions; }

private:
    static DigitLayout Glyphs(const std::string& text, bool zero, int pointPosition, const DigitLayoutOptions& options);
    void UpdateCursor();

    float mGlyphHeightRatio = 1.0f;
    float mHorizontalSpacing = 0.85f;
    DigitLayoutOptions mOptions;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
