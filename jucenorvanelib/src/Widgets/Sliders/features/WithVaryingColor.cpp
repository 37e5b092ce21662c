/*
 * Recolours the slider's background from the value of the painted parameter. SetAttributes checks
 * the limits and derives mAlphaRange; afterwards OnParamValueChanged asks ColourFor for the colour
 * of the current value, stores it in the background part and repaints. ColourFor picks one of two
 * modes at each call: a blend of the three colours, or the background's present colour with a new
 * alpha. The second mode reads back what an earlier call stored, so it replaces the alpha outright
 * instead of scaling it.
 */
#include "Widgets/Sliders/features/WithVaryingColor.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithVaryingColor";

// The weights f and e are expected to add up to 1 with neither negative, which keeps the sum
// within a byte. The cast cuts the fraction off: 0 and 255 at equal weights give 127.
juce::uint8 Blend(juce::uint8 a, juce::uint8 b, double f, double e)
{
    return static_cast<juce::uint8>(static_cast<double>(a) * f + static_cast<double>(b) * e);
}

} // namespace

void WithVaryingColor::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                     DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute&)
{
    const SliderAttributeReader reader(node, shared);
    const auto fail = [&](const char* what) {
        throw CException("(" + name + ") WithVaryingColor: " + what, kSource, __LINE__);
    };
    mMinAlpha = reader.Float("min-alpha", 0.5f);
    // The ranges are tested in negated form so that NaN, for which every comparison is false, is
    // refused too.
    if (!(mMinAlpha >= 0.0f && mMinAlpha <= 1.0f))
        fail("Invalid min alpha");
    mMaxAlpha = reader.Float("max-alpha", 1.0f);
    // The lower bound is the minimum alpha checked just above, so the alpha span cannot be
    // negative; equal limits are allowed.
    if (!(mMaxAlpha <= 1.0f && mMaxAlpha >= mMinAlpha))
        fail("Invalid max alpha");
    mAlphaOrigin = reader.Float("alpha-origin", 0.5f);
    if (!(mAlphaOrigin >= 0.0f && mAlphaOrigin <= 1.0f))
        fail("Invalid alpha origin");
    mPositiveColor = reader.Colour("positive-color", mPositiveColor);
    mNeutralColor = reader.Colour("neutral-color", mNeutralColor);
    mNegativeColor = reader.Colour("negative-color", mNegativeColor);
    // The larger of the two distances becomes the divisor in ColourFor. With the defaults it is
    // max(0, 0.5) = 0.5, and since the limits are ordered it cannot fall below 0.
    mAlphaRange = std::max(mAlphaOrigin - mMinAlpha, mMaxAlpha - mAlphaOrigin);
}

void WithVaryingColor::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    // The accessors capture the member pointer by value, so one helper serves several attributes
    // and nothing refers to this function's locals after it returns.
    const auto number = [&](std::string_view name, float WithVaryingColor::*member, float fallback) {
        map.Def<ISlider>(
            name, [member](const ISlider& s) { return dynamic_cast<const WithVaryingColor&>(s).*member; },
            [member](ISlider& s, float v) { dynamic_cast<WithVaryingColor&>(s).*member = v; }, fallback);
    };
    number("min-alpha", &WithVaryingColor::mMinAlpha, 0.5f);
    number("max-alpha", &WithVaryingColor::mMaxAlpha, 1.0f);
    number("alpha-origin", &WithVaryingColor::mAlphaOrigin, 0.5f);
    const auto colour = [&](std::string_view name, juce::Colour WithVaryingColor::*member) {
        map.Def<ISlider>(
            name, [member](const ISlider& s) { return dynamic_cast<const WithVaryingColor&>(s).*member; },
            [member](ISlider& s, juce::Colour c) { dynamic_cast<WithVaryingColor&>(s).*member = c; },
            juce::Colour(kUnsetColour));
    };
    colour("positive-color", &WithVaryingColor::mPositiveColor);
    colour("neutral-color", &WithVaryingColor::mNeutralColor);
    colour("negative-color", &WithVaryingColor::mNegativeColor);
}

juce::Colour WithVaryingColor::ColourFor(float v) const
{
    // A colour with alpha 0 counts as not given, which is how the three members start out. One
    // visible colour is enough to choose the blend.
    const bool colourMode =
        mPositiveColor.getAlpha() != 0 || mNeutralColor.getAlpha() != 0 || mNegativeColor.getAlpha() != 0;
    if (colourMode)
    {
        const juce::Colour target = v >= 0.5f ? mPositiveColor : mNegativeColor;
        // The distance from the middle is stretched to 0 to 1: v = 0.75 gives e = 0.5, half
        // neutral and half positive, and v = 0.25 gives the same mix with the negative colour. At
        // exactly 0.5 the target has no weight.
        const double e = std::fabs(2.0 * v - 1.0);
        const double f = 1.0 - e;
        return juce::Colour::fromRGBA(Blend(mNeutralColor.getRed(), target.getRed(), f, e),
                                      Blend(mNeutralColor.getGreen(), target.getGreen(), f, e),
                                      Blend(mNeutralColor.getBlue(), target.getBlue(), f, e),
                                      Blend(mNeutralColor.getAlpha(), target.getAlpha(), f, e));
    }
    // A range of 0, when origin and both limits coincide, would divide by zero; the distance is
    // then taken as 0 and the alpha stays at the minimum.
    float d = mAlphaRange > 0.0f ? std::fabs(v - mAlphaOrigin) / mAlphaRange : 0.0f;
    // NaN is caught first because clamp would let it through. The clamp matters when the origin
    // lies outside the alpha limits: origin 0.2 with limits 0.5 and 0.6 gives a range of 0.4, so v
    // = 1 would reach 2.
    d = std::isnan(d) ? 0.0f : std::clamp(d, 0.0f, 1.0f);
    const float alpha = mMinAlpha + (mMaxAlpha - mMinAlpha) * d;
    // With the defaults, v = 0.75 gives d = 0.5, alpha 0.75 and the byte 191. The cast to a byte
    // also selects the withAlpha overload that takes 0 to 255, not the one for 0 to 1.
    const auto byte = static_cast<juce::uint8>(alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : std::nearbyint(alpha * 255.0f));
    return GetSlider().GetBackground().GetColour().withAlpha(byte);
}

void WithVaryingColor::OnParamValueChanged(std::uint32_t paramId)
{
    ISlider& slider = GetSlider();
    const std::size_t index = slider.GetParamIdxToPaint();
    const std::uint32_t painted =
        index < slider.GetNumEntries() ? slider.GetParamIdFromIdx(static_cast<int>(index)) : DeclarativeUI::IViewControlled::kNoParam;
    // Only the painted parameter drives the colour; kNoParam passes as a request to refresh
    // whatever is painted.
    if (paramId != painted && paramId != DeclarativeUI::IViewControlled::kNoParam)
        return;
    const juce::Colour next = ColourFor(slider.GetSliderValue(static_cast<int>(painted)));
    auto& background = slider.GetBackground();
    // An equal colour is still written when the background has none of its own yet; otherwise an
    // unchanged colour is not written again.
    if (!background.HasOwnColour() || background.GetColour() != next)
        background.WriteColour(next);
    slider.repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
