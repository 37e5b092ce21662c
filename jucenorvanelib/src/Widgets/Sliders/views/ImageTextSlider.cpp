// The digit-glyph slider: the number's text, its glyphs and their placement.

#include "Widgets/Sliders/views/ImageTextSlider.h"

#include "CException.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <math/mapping/PotardMappingHolder.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// Turns the painted parameter's value into frame numbers of one image strip and draws those frames
// side by side, with the decimal point on top. No layout is kept: each paint runs CurrentLayout,
// which sends a label through LayoutOfLabel or a number through LayoutOfNumber, and both end in
// Glyphs. GlyphBounds then turns positions into rectangles. What lasts between paints is the
// options and spacing read from the element, plus the glyph height ratio, which can be taken only
// once the slider has a height.
constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/views/ImageTextSlider";

// Every paint lays the number out afresh: a description's count of positions or decimals must not
// turn into gigabytes of glyphs or zeros. Fifteen decimals are more than a float holds.
constexpr int kMaxDigits = 32;
constexpr int kMaxFloatPrecision = 15;

// A float needs at most 47 characters here (sign, 39 digits, point, 6 decimals); snprintf cuts
// anything longer rather than overrun the buffer.
std::string Fixed6(double x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", x);
    return buffer;
}

} // namespace

ImageTextSlider::ImageTextSlider(const std::string& name, const ISliderAttribute& attributes,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& paramIds)
    : ImageSlider(name, attributes, generator, paramIds)
{
}

// Does not call ImageSlider::SetSpecificAttributes: the strip here holds glyphs, not one picture
// per value, so that view's own attribute handling does not run.
void ImageTextSlider::SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    const SliderAttributeReader r(node, shared);
    const std::string name = getName().toStdString();
    if (!r.Has("image"))
        throw CException((name.empty() ? std::string() : name + ": ") + "Attribute (image) required not defined",
                         kSource, __LINE__);
    const std::string image = r.Text("image", "");
    if (!LoadImage("image", image))
        throw CException("Can't find image strip " + image + " for slider " + name, kSource, __LINE__);
    mHorizontalSpacing = r.Float("image-horizontal-spacing", mHorizontalSpacing);
    const int digits = r.Int("nb-digits", mOptions.mDigits);
    if (digits < 1 || digits > kMaxDigits)
        throw CException(name + ": nb-digits must be between 1 and " + std::to_string(kMaxDigits) + ", not "
                             + std::to_string(digits),
                         kSource, __LINE__);
    // Stored only after the range check, since Glyphs divides and sizes its frames by this count.
    mOptions.mDigits = digits;
    mOptions.mSigned = r.Bool("signed-digits", mOptions.mSigned);
    mOptions.mZeroWithMinusSign = r.Bool("display-zero-with-minus-sign", mOptions.mZeroWithMinusSign);
    // 0 or less asks for as many decimals as the free positions allow.
    mOptions.mFloatPrecision = std::clamp(r.Int("float-precision", mOptions.mFloatPrecision), 0, kMaxFloatPrecision);
}

void ImageTextSlider::UpdateCursor()
{
    setMouseCursor(!IsDisabledInTree() || GetReactToMouseWhenDisabled() ? juce::MouseCursor::UpDownResizeCursor
                                                                        : juce::MouseCursor::NormalCursor);
}

void ImageTextSlider::UpdateAfterChildrenLoading()
{
    UpdateCursor();
    // The ratio ties glyph height to slider height: a minus 20 pixels high in a slider of 40 gives
    // 0.5, so at a height of 80 the glyphs are 40 high. Without a valid glyph or a height the
    // ratio stays as it was, 1 by default.
    const juce::Image minus = GetImageFromStrip("image", kMinusGlyph);
    if (minus.isValid() && getHeight() > 0)
        mGlyphHeightRatio = static_cast<float>(minus.getHeight()) / static_cast<float>(getHeight());
}

void ImageTextSlider::enablementChanged()
{
    UpdateCursor();
    ISlider::enablementChanged();
    repaint();
}

void ImageTextSlider::OnParamValueChanged(std::uint32_t paramId)
{
    // Goes past ImageSlider's override straight to ISlider: the picture is derived from the value
    // while painting, so a repaint is enough.
    ISlider::OnParamValueChanged(paramId);
    if (paramId == kNoParam || static_cast<int>(paramId) == PaintedParamId())
        repaint();
}

// ---------------------------------------------------------------- the number's glyphs

DigitLayout ImageTextSlider::Glyphs(const std::string& text, bool zero, int pointPosition,
                                    const DigitLayoutOptions& options)
{
    DigitLayout layout;
    const int digits = options.mDigits;
    if (text.empty() || digits <= 0)
        return layout;
    layout.mPointPosition = pointPosition;
    // A lone minus stands for zero: with 3 positions the frames are blank, minus, blank, and the
    // point is dropped.
    if (zero && options.mZeroWithMinusSign)
    {
        layout.mFrames.assign(static_cast<std::size_t>(digits), kBlankGlyph);
        layout.mFrames[static_cast<std::size_t>(digits / 2)] = kMinusGlyph;
        layout.mPointPosition = -1;
        return layout;
    }
    // With signed digits one position is reserved for the minus even when the number is positive,
    // so 3 positions leave room for 2 digits.
    const int room = options.mSigned ? digits - 1 : digits;
    const bool negative = text[0] == '-';
    std::size_t i = options.mSigned && negative ? 1 : 0;
    // Subtracting 47 maps '0' (code 48) to frame 1 and '9' to frame 10. Text beyond the room is
    // cut at its right end.
    for (; i < text.size() && static_cast<int>(layout.mFrames.size()) < room; ++i)
        layout.mFrames.push_back(static_cast<unsigned char>(text[i]) - 47);
    if (options.mSigned && negative)
        layout.mFrames.insert(layout.mFrames.begin(), kMinusGlyph);
    // The blanks go in after the minus, so the number is right-aligned with its sign against the
    // first digit: "-5" in 3 positions becomes 12, 11, 6.
    while (static_cast<int>(layout.mFrames.size()) < digits)
        layout.mFrames.insert(layout.mFrames.begin(), kBlankGlyph);
    return layout;
}

DigitLayout ImageTextSlider::LayoutOfLabel(const std::string& label, const DigitLayoutOptions& options)
{
    // Only the exact label "0" counts as zero; a label never gets a decimal point.
    return Glyphs(label, label == "0", -1, options);
}

DigitLayout ImageTextSlider::LayoutOfNumber(double value, const DigitLayoutOptions& options)
{
    const int D = options.mDigits;
    const int A = options.mSigned ? D - 1 : D;
    const double x = options.mSigned ? value : std::fabs(value);
    // Tested before rounding, so only an exact zero can show as the lone minus; a small value that
    // rounds to zero shows as zeros.
    const bool zero = x == 0.0;
    std::string s = Fixed6(x);
    const auto dot = s.find('.');
    const bool hasDot = dot != std::string::npos;
    const int o = hasDot ? static_cast<int>(dot) : -1;
    bool point = hasDot && o < D;
    // u counts the digits before the point, leaving out a minus sign: 1 for both 1.26 and -1.26.
    const int u = !hasDot ? 1 : x < 0.0 ? o - 1 : o;
    // t is the number of decimals. With 3 signed positions and no set precision, 1.26 has A = 2
    // and u = 1, so t = 1: it rounds to 1.3, is cut to "13" and gets its point at position 3 - 1 =
    // 2, between the last two glyphs.
    const int t = options.mFloatPrecision > 0 ? options.mFloatPrecision : A - u;
    const double scale = std::pow(10.0, t);
    const double r = std::round(x * scale) / scale;
    s = Fixed6(r);
    if (point && o < static_cast<int>(s.size()))
        s.erase(static_cast<std::size_t>(o), 1);
    const int kept = t + u;
    // Built from zeros instead of the formatted text, because a small negative value rounds to
    // -0.0 and would print a minus. Other negative numbers keep one character more, for their
    // sign.
    if (r == 0.0)
        s = kept > 0 ? std::string(static_cast<std::size_t>(kept), '0') : std::string();
    else
        s = s.substr(0, static_cast<std::size_t>(std::max(0, std::min(static_cast<int>(s.size()), r > 0.0 ? kept : kept + 1))));
    point = point && u < A;
    return Glyphs(s, zero, point ? D - t : -1, options);
}

DigitLayout ImageTextSlider::CurrentLayout() const
{
    const auto* controller = ControllerOf(PaintedParamId());
    if (controller == nullptr)
        return {};
    // Value names take precedence over the number. An index outside the list yields an empty text,
    // hence a layout without glyphs.
    if (const auto& labels = controller->GetValueNames(); !labels.empty())
    {
        const int index = controller->GetDiscreteIndex();
        return LayoutOfLabel(index >= 0 && index < static_cast<int>(labels.size()) ? labels[static_cast<std::size_t>(index)]
                                                                                   : std::string(),
                             mOptions);
    }
    const float shown = controller->GetValueMapping().NormalizedToPlain(controller->GetValue());
    return LayoutOfNumber(static_cast<double>(shown), mOptions);
}

// ---------------------------------------------------------------- painting

juce::Rectangle<int> ImageTextSlider::GlyphBounds(const DigitLayout& layout, int i, juce::Point<int> frameSize) const
{
    const int W = getWidth();
    const int H = getHeight();
    const int D = static_cast<int>(layout.mFrames.size());
    // The glyph row is centred: at width 200 and spacing 0.5 the margin is 50 and the span 100.
    // Three glyphs 20 wide start at 50, 90 and 130, the last ending at 150, where the span ends.
    const int margin = static_cast<int>(std::trunc(W * 0.5f * (1.0f - mHorizontalSpacing)));
    const int span = static_cast<int>(std::trunc(mHorizontalSpacing * W));
    const int h = static_cast<int>(std::trunc(mGlyphHeightRatio * H));
    const int w = frameSize.y > 0 ? static_cast<int>(std::trunc(static_cast<float>(h) * frameSize.x / frameSize.y)) : 0;
    const int y = (H - h) / 2;
    // The point is centred on its share of the span: position 2 of 3 in that row gives 50 + 66 -
    // 10 = 106.
    if (i < 0)
        return {D > 0 ? margin + span * layout.mPointPosition / D - w / 2 : margin, y, w, h};
    // A single glyph stands at the left margin: there is no step between positions.
    const int x = D > 1 ? margin + i * (span - w) / (D - 1) : margin;
    return {x, y, w, h};
}

void ImageTextSlider::PaintBackground(juce::Graphics& g)
{
    const DigitLayout layout = CurrentLayout();
    const int D = static_cast<int>(layout.mFrames.size());
    for (int i = 0; i < D; ++i)
    {
        const juce::Image glyph = GetImageFromStrip("image", layout.mFrames[static_cast<std::size_t>(i)]);
        if (glyph.isValid())
            g.drawImage(glyph, GlyphBounds(layout, i, {glyph.getWidth(), glyph.getHeight()}).toFloat(),
                        juce::RectanglePlacement::stretchToFit);
    }
    // Drawn after the glyphs so that it lies over them; -1 and positions past the last glyph draw
    // no point.
    if (layout.mPointPosition < 0 || layout.mPointPosition >= D)
        return;
    const juce::Image point = GetImageFromStrip("image", kPointGlyph);
    if (point.isValid())
        g.drawImage(point, GlyphBounds(layout, -1, {point.getWidth(), point.getHeight()}).toFloat(),
                    juce::RectanglePlacement::stretchToFit);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
