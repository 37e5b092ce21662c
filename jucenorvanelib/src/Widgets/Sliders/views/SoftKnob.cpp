// The knob view: its attributes, slots, hit test and painting.

#include "Widgets/Sliders/views/SoftKnob.h"

#include "CException.h"
#include "CSingleton.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/Sliders/SliderAttributeReader.h"
#include "SharedConstants.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// Reads the looks of a rotary knob from XML and answers the geometry and pointer questions its
// drawing depends on. SetSpecificAttributes loads the raw values in a fixed order, then derives
// mHasCenter and the ring and centre sizes from them; the attribute map and the slots can change
// the same fields later. Radii and thicknesses are kept as fractions and turned into pixels from
// the current size at each call, and angles are in radians, clockwise from the top. mouseMove and
// mouseExit keep mHoverZone, which HandleMouseEvent and IsHoverColourBlocked read.
constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/views/SoftKnob";

// The icon font's default glyph: the knob's pointer mark.
const char* const kSoftKnobDefaultIcon = "\xee\xa4\x93";

// Looks for an exact, case-sensitive match and returns the number paired with it. An unknown or
// empty word throws, with the context in front so that the message tells where the word came from.
int SoftKnobParseWord(const std::string& word, const std::string& context,
                      std::initializer_list<std::pair<const char*, int>> words, const char* what)
{
    for (const auto& [name, value] : words)
        if (word == name)
            return value;
    throw CException(context + ": unknown " + what + " : '" + word + "'", kSource, __LINE__);
}

} // namespace

// Serves both the XML reading and the attribute map's setters, so a word is accepted or refused in
// the same way on both paths.
int SoftKnob::ParseCenterLayer(const std::string& word, const std::string& context)
{
    return SoftKnobParseWord(word, context,
                             {{"under-everything", kUnderEverything},
                              {"over-outlines", kOverOutlines},
                              {"over-outlines-ring", kOverOutlinesRing}},
                             "center-shadow-position");
}

int SoftKnob::ParseRingShadowPosition(const std::string& word, const std::string& context)
{
    return SoftKnobParseWord(
        word, context, {{"all", kShadowAll}, {"foreground", kShadowForeground}, {"background", kShadowBackground}},
        "ring shadow position");
}

SoftKnob::SoftKnob(const std::string& name, const ISliderAttribute& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

// ---------------------------------------------------------------- attributes

void SoftKnob::SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    // The order matters. UpdateHasCenter needs the colours from ReadCenter, and
    // NormaliseThicknesses needs the raw ring sizes from ReadRing together with the raw centre
    // sizes from ReadCenter. A throw on the way leaves the fields read so far changed.
    const SliderAttributeReader reader(node, shared);
    ReadRing(reader);
    ReadCenter(reader);
    UpdateHasCenter();
    NormaliseThicknesses();
    ReadCenterLooks(reader);
    ReadShadows(reader);
}

void SoftKnob::UpdateHasCenter()
{
    // One set colour out of the three is enough. The result is cached because the mouse handlers
    // test it on each event, so whatever changes one of these colours has to call this again.
    mHasCenter = IsSetColour(mCenterColor) || IsSetColour(mCenterHoverColor) || IsSetColour(mCenterValueColor);
}

void SoftKnob::ReadRing(const SliderAttributeReader& r)
{
    const std::string tag = r.Tag();
    // The field's present value is the fallback in most of these reads, so an absent attribute
    // leaves it alone. The order counts where one attribute falls back on another: left-angle on
    // angle, hover-radius on radius, hover-ring-thickness on ring-thickness and span-hover-glow on
    // span-glow.
    mAngle = r.Float("angle", mAngle);
    mLeftAngle = r.Float("left-angle", mAngle);
    mRadius = r.Float("radius", mRadius);
    mHoverRadius = r.Float("hover-radius", mRadius);
    mRingThickness = r.Float("ring-thickness", mRingThickness);
    mRingGradient.InitFromXML(r.Node(), r.Style(), r.Shared(), tag, "ring-");
    mRingGradientFit = r.Bool("ring-gradient-fit", mRingGradientFit);
    mRingRoundedCorners = r.Bool("ring-rounded-corners", false);
    mRingDiscrete = r.Bool("ring-discrete", false);
    mRingDiscreteNbValues = r.Int("ring-discrete-nb-values", mRingDiscreteNbValues);
    mRingDiscreteValuesRadius = r.Float("ring-discrete-values-radius", mRingDiscreteValuesRadius);
    mRingOutlineThickness = r.Float("ring-outline-thickness", mRingOutlineThickness);
    mRingOutline3D = r.Bool("ring-outline-3D", false);
    mRingOutlineColor = r.Colour("ring-outline-color", mRingOutlineColor);
    mRingHoverColor = r.Colour("ring-hover-color", mRingHoverColor);
    // Takes the ring thickness as read, before the defaults are worked out. A 0 here still means
    // "not given" and is filled in by NormaliseThicknesses.
    mHoverRingThickness = r.Float("hover-ring-thickness", mRingThickness);
    mInnerRingThickness = r.Float("inner-ring-thickness", mInnerRingThickness);
    mBipolar = r.Bool("bipolar", false);
    mReverseRingDrawing = r.Bool("reverse-ring-drawing", mReverseRingDrawing);
    // A bipolar ring and a reversed one exclude each other, so the combination is refused at load.
    if (mBipolar && mReverseRingDrawing)
        throw CException(tag + ": bipolar and reverse-ring-drawing can't be used at the same time.", kSource, __LINE__);
    mShowSpanOutline = r.Bool("show-span-outline", false);
    mSpanGlow = r.Float("span-glow", 0.0f);
    mSpanHoverGlow = r.Float("span-hover-glow", mSpanGlow);
    mValueMarkerWidth = r.Float("value-marker-width", mValueMarkerWidth);
    mValueMarkerRounded = r.Bool("value-marker-rounded", mValueMarkerRounded);
    mSpanMin = r.Float("background-value-span-min", mSpanMin);
    // The test is written as a negated range so that a NaN, which fails every comparison, is
    // refused too.
    if (!(mSpanMin >= 0.0f && mSpanMin < 1.0f))
        throw CException(tag + ": value of background-value-span-min should be in [0;1[", kSource, __LINE__);
    mSpanMax = r.Float("background-value-span-max", mSpanMax);
    if (!(mSpanMax > 0.0f && mSpanMax <= 1.0f))
        throw CException(tag + ": value of background-value-span-max should be in ]0;1]", kSource, __LINE__);
    // Each bound can be valid alone and the pair still wrong: 0.6 and 0.4 pass the two checks
    // above and fail here. Equal bounds fail as well, so the span is never empty.
    if (!(mSpanMin < mSpanMax))
        throw CException(tag + ": value of background-value-span-min should be strictly less than value of "
                               "background-value-span-max",
                         kSource, __LINE__);
    // The 3D outline shades the whole track, its light from one end of the sweep to the other.
    if (mRingOutline3D && !(mSpanMin == 0.0f && mSpanMax == 1.0f))
        throw CException(tag + ": ring-outline-3D can't be used with a background value span other than [0;1]",
                         kSource, __LINE__);
}

void SoftKnob::ReadCenter(const SliderAttributeReader& r)
{
    mCenterColor = r.Colour("center-color", mCenterColor);
    mCenterGradient = r.Bool("center-gradient", false);
    mCenterGradientLook.InitFromXML(r.Node(), r.Style(), r.Shared(), r.Tag(), "center-");
    mCenterHoverColor = r.Colour("center-hover-color", mCenterHoverColor);
    // Without a hover colour of its own the centre keeps its normal colour under the pointer, and
    // mouseEnter then sees no difference in these two that would need a repaint.
    if (!IsSetColour(mCenterHoverColor))
        mCenterHoverColor = mCenterColor;
    mCenterValueColor = r.Colour("center-value-color", mCenterValueColor);
    // Both ends fall back on the value colour, so giving only center-value-color yields one colour
    // over the whole range.
    mCenterValueMinColor = r.Colour("center-value-min-color", mCenterValueColor);
    mCenterValueMaxColor = r.Colour("center-value-max-color", mCenterValueColor);
    mCenterValueThickness = r.Float("center-value-thickness", mCenterValueThickness);
    mCenterValueWidth = r.Float("center-value-width", mCenterValueWidth);
    mCenterValueStart = r.Float("center-value-start", mCenterValueStart);
    mRoundedCenterValue = r.Bool("rounded-center-value", mRoundedCenterValue);
    mCenterTextDisplay = r.Bool("center-text-display", mCenterTextDisplay);
    mCenterTextDisplayValue = r.Bool("center-text-display-value", mCenterTextDisplayValue);
    mCenterTextValueUnitDisplay = r.Bool("center-text-value-unit-display", mCenterTextValueUnitDisplay);
    mCenterTextValueDisplayMapping = r.Bool("center-text-value-display-mapping", mCenterTextValueDisplayMapping);
    mCenterTextAutoRotate = r.Bool("center-text-auto-rotate", mCenterTextAutoRotate);
    mCenterTextSize = r.Float("center-text-size", mCenterTextSize);
    mCenterTextColor = r.Colour("center-text-color", mCenterTextColor);
    mCenterTextFont = SliderFont(r.Text("center-text-font", "Norvane.ttf"));
    mCenterText = r.Text("center-text", mCenterText);
    mCenterValueDisplayAsIcon = r.Bool("center-value-display-as-icon", false);
    mCenterValueIconColor = r.Colour("center-value-icon-color", mCenterValueIconColor);
    // The icon is drawn with a font of its own, so changing center-text-font does not affect the
    // glyph of the pointer mark.
    mIconFont = SliderFont("Norvane.ttf");
    mCenterValueIconText = r.Text("center-value-icon-text", kSoftKnobDefaultIcon);
    mCenterValueIconSize = r.Float("center-value-icon-size", mCenterValueIconSize);
    mCenterValueIconPosition = r.Float("center-value-icon-position", mCenterValueIconPosition);
    mHitTestRadius = r.Float("hittest-radius", mHitTestRadius);
    // A size of 0 stands for "not given" until NormaliseThicknesses has run. The hover size copies
    // that 0, so it can be worked out from the hover ring thickness instead of the normal one.
    mCenterSize = r.Float("center-size", 0.0f);
    mHoverCenterSize = r.Float("hover-center-size", mCenterSize);
}

void SoftKnob::ReadCenterLooks(const SliderAttributeReader& r)
{
    // The three outlines share one set of attribute names under different prefixes, the bare
    // prefix being the thickness. Only the main outline takes its own colour as the hover fallback
    // and has its gradient on by default.
    const auto readOutline = [&r](CenterOutline& o, const std::string& p, bool isMain) {
        o.thickness = r.Float(p, o.thickness);
        o.colour = r.Colour(p + "-color", o.colour);
        o.hoverColour = r.Colour(p + "-hover-color", isMain ? o.colour : o.hoverColour);
        o.contrast = r.Float(p + "-contrast", o.contrast);
        o.gradient = r.Bool(p + "-gradient", isMain);
        o.followValue = r.Bool(p + "-gradient-follow-value", false);
        o.gradientSize = r.Float(p + "-gradient-size", o.gradientSize);
        o.gradientAngle = r.Float(p + "-gradient-angle", o.gradientAngle);
        o.startColour = r.Colour(p + "-gradient-start-color", o.startColour);
        o.endColour = r.Colour(p + "-gradient-end-color", o.endColour);
    };
    readOutline(mCenterOutline, "center-outline", true);
    readOutline(mCenterOuterOutline, "center-outer-outline", false);
    readOutline(mCenterExtraOutline, "center-extra-outline", false);
    const std::string tag = r.Tag();
    mCenterShadow = r.Bool("center-shadow", false);
    // Falls back on the normal shadow setting, so a knob that names only center-shadow looks the
    // same when hovered.
    mCenterHoverShadow = r.Bool("center-hover-shadow", mCenterShadow);
    mCenterShadowPosition = ParseCenterLayer(r.Text("center-shadow-position", "under-everything"), tag);
    mCenterPosition = ParseCenterLayer(r.Text("center-position", "over-outlines-ring"), tag);
    mShadowColor = r.Colour(ShadowColorAttr, mShadowColor);
    mShadowOffsetXFactor = r.Float("shadow-offset-x-factor", mShadowOffsetXFactor);
    mShadowOffsetYFactor = r.Float("shadow-offset-y-factor", mShadowOffsetYFactor);
    mCenterShadowSize = r.Float("center-shadow-size", mCenterShadowSize);
    // Read after shadow-color, which is its fallback.
    mShadowHoverColor = r.Colour("shadow-hover-color", mShadowColor);
    mBorderHoverColor = r.Colour("border-hover-color", mBorderHoverColor);
    mHoverColorOnRing = r.Bool("hover-color-on-ring", mHoverColorOnRing);
    mMaxAngleColor = r.Colour("max-angle-color", mMaxAngleColor);
    mBipolarSideOpacity = r.Float("bipolar-side-opacity", mBipolarSideOpacity);
    mCenterNoise = r.Bool("center-noise", false);
    // The texture attributes are looked at only when the noise is on. Then the texture is
    // mandatory: both a missing attribute and a picture that can't be found throw.
    if (mCenterNoise)
    {
        if (!r.Has("center-noise-texture"))
            throw CException("Attribute (center-noise-texture) required not defined", kSource, __LINE__);
        const std::string path = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(
            r.Text("center-noise-texture", ""));
        if (!SetImagePath("center-noise-texture", path))
            throw CException(tag + ": can't find center-noise-texture " + path, kSource, __LINE__);
        mCenterNoiseAlpha = r.Float("center-noise-alpha", 1.0f);
    }
    mFeaturesInterceptCenter = r.Bool("features-intercept-center", false);
}

void SoftKnob::ReadShadows(const SliderAttributeReader& r)
{
    const std::string tag = r.Tag();
    // The position words go through the same strict parser as the layers, so a misspelt one stops
    // the load; an absent one means "all".
    mRingInnerShadowPosition = ParseRingShadowPosition(r.Text("ring-inner-shadow-position", "all"), tag);
    mRingDropShadowPosition = ParseRingShadowPosition(r.Text("ring-drop-shadow-position", "all"), tag);
    // The prefix keeps the three effects apart, so one element can describe a separate shadow for
    // the inside of the ring, the outside of the ring and the centre value.
    Graphics::ShadowEffect::InitFromXML(mRingInnerShadow, r.Node(), r.Style(), r.Shared(), "ring-inner-");
    Graphics::ShadowEffect::InitFromXML(mRingDropShadow, r.Node(), r.Style(), r.Shared(), "ring-drop-");
    Graphics::ShadowEffect::InitFromXML(mCenterValueDropShadow, r.Node(), r.Style(), r.Shared(), "center-value-drop-");
}

// By default the ring takes 0.4 of the radius, the centre 0.54 and a gap of 0.06 parts them.
void SoftKnob::NormaliseThicknesses()
{
    // A 0 marks a size that was not given, and the missing one is worked out so that ring, centre
    // and gap add up to 1. A ring of 0.3 alone gives a centre of 0.64, and a centre of 0.5 alone
    // gives a ring of 0.44. When both are given they stay as they are.
    const auto normalise = [](float& t, float& c) {
        if (c == 0.0f)
        {
            if (t == 0.0f)
                t = 0.4f;
            c = 0.94f - t;
        }
        else if (t == 0.0f)
            t = 0.94f - c;
    };
    normalise(mRingThickness, mCenterSize);
    // The hover pair is worked out on its own. With ring-thickness 0.4 and hover-ring-thickness
    // 0.5 and no centre sizes, the normal centre becomes 0.54 and the hover centre 0.44, so the
    // gap stays the same while the ring grows.
    normalise(mHoverRingThickness, mHoverCenterSize);
}

const DeclarativeUI::AttributesMap& SoftKnob::GetAttributesMap() const
{
    // Built on the first call and shared by all knobs from then on. The captured pointer is used
    // only to fetch the base map; each accessor works on the knob passed to it, so the map holds
    // no state of a particular instance.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("softknob", ISlider::GetAttributesMap());
        built.DefReadWrite("angle", &SoftKnob::mAngle, 2.670354f);
        built.DefReadWrite("radius", &SoftKnob::mRadius, 1.0f);
        built.DefReadWrite("ring-thickness", &SoftKnob::mRingThickness, 0.4f);
        built.DefReadWrite("ring-rounded-corners", &SoftKnob::mRingRoundedCorners, false);
        built.DefReadWrite("ring-discrete", &SoftKnob::mRingDiscrete, false);
        built.DefReadWrite("ring-discrete-nb-values", &SoftKnob::mRingDiscreteNbValues, 0);
        built.DefReadWrite("ring-discrete-values-radius", &SoftKnob::mRingDiscreteValuesRadius, 10.0f);
        built.DefReadWrite("ring-outline-thickness", &SoftKnob::mRingOutlineThickness, 0.0f);
        built.DefReadWrite("ring-outline-color", &SoftKnob::mRingOutlineColor, juce::Colour(0xFF808080));
        built.DefReadWrite("bipolar", &SoftKnob::mBipolar, false);
        built.DefReadWrite("value-marker-width", &SoftKnob::mValueMarkerWidth, 0.03f);
        built.DefReadWrite("max-angle-color", &SoftKnob::mMaxAngleColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("border-hover-color", &SoftKnob::mBorderHoverColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("center-size", &SoftKnob::mCenterSize, 0.0f);
        built.DefReadWrite("center-text-display", &SoftKnob::mCenterTextDisplay, false);
        built.DefReadWrite("center-text-display-value", &SoftKnob::mCenterTextDisplayValue, false);
        built.DefReadWrite("center-text", &SoftKnob::mCenterText, std::string());
        built.DefReadWrite("center-text-color", &SoftKnob::mCenterTextColor, juce::Colour(0xFFFFFFFF));
        built.DefReadWrite("center-text-size", &SoftKnob::mCenterTextSize, 20.0f);
        built.DefReadWrite("ring-outline-3D", &SoftKnob::mRingOutline3D, false);
        built.DefReadWrite("inner-ring-thickness", &SoftKnob::mInnerRingThickness, 0.133f);
        built.DefReadWrite("show-span-outline", &SoftKnob::mShowSpanOutline, false);
        built.DefReadWrite("span-glow", &SoftKnob::mSpanGlow, 0.0f);
        built.DefReadWrite("span-hover-glow", &SoftKnob::mSpanHoverGlow, 0.0f);
        built.DefReadWrite("value-marker-rounded", &SoftKnob::mValueMarkerRounded, false);
        built.DefReadWrite("bipolar-side-opacity", &SoftKnob::mBipolarSideOpacity, 1.0f);
        built.DefReadWrite("hover-color-on-ring", &SoftKnob::mHoverColorOnRing, true);
        built.DefReadWrite("center-gradient", &SoftKnob::mCenterGradient, false);
        built.DefReadWrite("center-shadow", &SoftKnob::mCenterShadow, false);
        built.DefReadWrite("center-hover-shadow", &SoftKnob::mCenterHoverShadow, false);
        built.DefReadWrite(ShadowColorAttr, &SoftKnob::mShadowColor, juce::Colour(0x90000000));
        built.DefReadWrite("shadow-hover-color", &SoftKnob::mShadowHoverColor, juce::Colour(0x90000000));
        built.DefReadWrite("shadow-offset-x-factor", &SoftKnob::mShadowOffsetXFactor, 4.0f);
        built.DefReadWrite("shadow-offset-y-factor", &SoftKnob::mShadowOffsetYFactor, 4.0f);
        built.DefReadWrite("rounded-center-value", &SoftKnob::mRoundedCenterValue, false);
        built.DefReadWrite("center-value-thickness", &SoftKnob::mCenterValueThickness, 0.2f);
        built.DefReadWrite("center-value-width", &SoftKnob::mCenterValueWidth, 0.6f);
        built.DefReadWrite("center-value-start", &SoftKnob::mCenterValueStart, 0.0f);
        built.DefReadWrite("center-value-min-color", &SoftKnob::mCenterValueMinColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("center-value-max-color", &SoftKnob::mCenterValueMaxColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("center-value-display-as-icon", &SoftKnob::mCenterValueDisplayAsIcon, false);
        built.DefReadWrite("center-value-icon-text", &SoftKnob::mCenterValueIconText, std::string());
        built.DefReadWrite("center-value-icon-color", &SoftKnob::mCenterValueIconColor, juce::Colour(kUnsetColour));
        built.DefReadWrite("center-value-icon-position", &SoftKnob::mCenterValueIconPosition, 1.0f);
        built.DefReadWrite("center-text-value-unit-display", &SoftKnob::mCenterTextValueUnitDisplay, false);
        built.DefReadWrite("center-text-value-display-mapping", &SoftKnob::mCenterTextValueDisplayMapping, true);
        built.DefReadWrite("center-text-auto-rotate", &SoftKnob::mCenterTextAutoRotate, false);
        // Makes an attribute that reads and writes as a word while the field holds a number. The
        // number is the index into the words, so each list must follow the numeric order of the
        // constants its parser returns; at() throws if a value lies outside the list.
        const auto word = [&](std::string_view name, int SoftKnob::*member, int (*parse)(const std::string&, const std::string&),
                              std::initializer_list<const char*> words, const char* fallback) {
            // The words are copied into a vector because the getter lives as long as the static
            // map, while the initializer list's array ends with this builder.
            std::vector<std::string> texts(words.begin(), words.end());
            built.Def<SoftKnob>(
                name, [member, texts](const SoftKnob& k) { return texts.at(static_cast<std::size_t>(k.*member)); },
                [member, parse, key = std::string(name)](SoftKnob& k, const DeclarativeUI::AttributeValue& v) {
                    // The parser throws on an unknown word before the assignment, so the knob
                    // keeps its former value. The attribute's name serves as the context of the
                    // message.
                    k.*member = parse(static_cast<const std::string&>(v), key);
                    k.repaint();
                },
                std::string(fallback));
        };
        const std::initializer_list<const char*> layers{"under-everything", "over-outlines", "over-outlines-ring"};
        const std::initializer_list<const char*> sides{"all", "foreground", "background"};
        word("center-shadow-position", &SoftKnob::mCenterShadowPosition, &SoftKnob::ParseCenterLayer, layers,
             "under-everything");
        word("center-position", &SoftKnob::mCenterPosition, &SoftKnob::ParseCenterLayer, layers, "over-outlines-ring");
        word("ring-inner-shadow-position", &SoftKnob::mRingInnerShadowPosition, &SoftKnob::ParseRingShadowPosition,
             sides, "all");
        word("ring-drop-shadow-position", &SoftKnob::mRingDropShadowPosition, &SoftKnob::ParseRingShadowPosition, sides,
             "all");
        // The getter hands out a copy of the gradient and the setter puts the changed copy back,
        // so an edit of one gradient attribute replaces the whole gradient and then repaints.
        Graphics::Gradient::AddAttributesToMap<SoftKnob>(
            built, [](const SoftKnob& k) { return k.mRingGradient; },
            [](SoftKnob& k, Graphics::Gradient changed) {
                k.mRingGradient = std::move(changed);
                k.repaint();
            },
            "ring-");
        const auto outline = [&](const std::string& p, CenterOutline SoftKnob::*member, bool isMain) {
            // Reaches a field through two member pointers, first the outline in the knob and then
            // the field in the outline. The field's type is deduced from the second one and
            // decides the conversion of the incoming value. Both pointers are captured by value,
            // since the accessors outlive this builder.
            const auto entry = [&](const std::string& name, auto field, DeclarativeUI::AttributeValue fallback) {
                using Field = std::remove_reference_t<decltype(CenterOutline{}.*field)>;
                built.Def<SoftKnob>(
                    name, [member, field](const SoftKnob& k) { return DeclarativeUI::AttributeValue((k.*member).*field); },
                    [member, field](SoftKnob& k, const DeclarativeUI::AttributeValue& v) {
                        (k.*member).*field = static_cast<Field>(v);
                        k.repaint();
                    },
                    std::move(fallback));
            };
            const juce::Colour unset(kUnsetColour);
            entry(p, &CenterOutline::thickness, 0.0f);
            entry(p + "-color", &CenterOutline::colour, unset);
            entry(p + "-hover-color", &CenterOutline::hoverColour, unset);
            entry(p + "-contrast", &CenterOutline::contrast, 0.1f);
            // The defaults follow readOutline: the gradient is on for the main outline and off for
            // the other two.
            entry(p + "-gradient", &CenterOutline::gradient, isMain);
            entry(p + "-gradient-angle", &CenterOutline::gradientAngle, 0.0f);
            entry(p + "-gradient-follow-value", &CenterOutline::followValue, false);
            entry(p + "-gradient-size", &CenterOutline::gradientSize, 1.0f);
            entry(p + "-gradient-start-color", &CenterOutline::startColour, unset);
            entry(p + "-gradient-end-color", &CenterOutline::endColour, unset);
        };
        outline("center-outline", &SoftKnob::mCenterOutline, true);
        outline("center-outer-outline", &SoftKnob::mCenterOuterOutline, false);
        outline("center-extra-outline", &SoftKnob::mCenterExtraOutline, false);
        // These three colours have their own setter because mHasCenter is derived from them. Were
        // it left stale, mouseMove would go on skipping a centre that has just got a colour, or
        // tracking one that has lost it.
        const auto centreColour = [&](std::string_view name, juce::Colour SoftKnob::*member) {
            built.Def<SoftKnob>(
                name, [member](const SoftKnob& k) { return k.*member; },
                [member](SoftKnob& k, juce::Colour c) {
                    k.*member = c;
                    k.UpdateHasCenter();
                },
                juce::Colour(kUnsetColour));
        };
        centreColour("center-color", &SoftKnob::mCenterColor);
        centreColour("center-hover-color", &SoftKnob::mCenterHoverColor);
        centreColour("center-value-color", &SoftKnob::mCenterValueColor);
        return built;
    }();
    return map;
}

// Creates a slot on demand when its name is asked for, and returns true once it exists. Names not
// handled here go on to the base class.
bool SoftKnob::RegisterSlotImpl(const std::string& name)
{
    using Setter = void (*)(SoftKnob&, const std::string&);
    // Pairs a slot name with the code that stores its text. The setters capture nothing, so they
    // convert to plain function pointers and the table can be constexpr.
    struct SlotEntry
    {
        const char* name;
        Setter set;
    };
    static constexpr SlotEntry kTextSlots[] = {
        {"SetCenterText", [](SoftKnob& k, const std::string& t) { k.mCenterText = t; }},
        {"SetRingHoverColor", [](SoftKnob& k, const std::string& t) { k.mRingHoverColor = SlotColour(t); }},
        {"SetCenterTextColor", [](SoftKnob& k, const std::string& t) { k.mCenterTextColor = SlotColour(t); }},
        {"SetBorderHoverColor", [](SoftKnob& k, const std::string& t) { k.mBorderHoverColor = SlotColour(t); }},
        {"SetCenterValueColor",
         [](SoftKnob& k, const std::string& t) {
             // One text sets the value colour and both ends of its range, so a range given in the
             // XML gives way to a single colour.
             k.mCenterValueColor = k.mCenterValueMinColor = k.mCenterValueMaxColor = SlotColour(t);
         }},
        {"SetCenterOuterOutlineColor",
         [](SoftKnob& k, const std::string& t) { k.mCenterOuterOutline.colour = SlotColour(t); }},
        {"SetCenterOuterOutlineHoverColor",
         [](SoftKnob& k, const std::string& t) { k.mCenterOuterOutline.hoverColour = SlotColour(t); }},
    };
    for (const SlotEntry& entry : kTextSlots)
        if (name == entry.name)
        {
            // Only the function pointer is copied into the slot, not a reference to the loop's
            // entry. The repaint sits here once for all text slots.
            CreateSlot<void(const std::string&)>(name, [this, set = entry.set](const std::string& text) {
                set(*this, text);
                repaint();
            });
            return true;
        }
    if (name == "ShowSpanOutline")
    {
        CreateSlot<void(int)>(name, [this](int on) {
            // Any number other than 0 turns the outline on, negative ones included.
            mShowSpanOutline = on != 0;
            repaint();
        });
        return true;
    }
    return ISlider::RegisterSlotImpl(name);
}

// ---------------------------------------------------------------- geometry

float SoftKnob::Resolved(float base, float hover) const
{
    // With the animation on, the size moves along with the hover amount: from 0.4 to 0.5 at an
    // amount of 0.5 it is 0.45. Without it, the size jumps between the two values.
    if (mHoverAnimation)
        return base + (hover - base) * GetHoverAmount();
    return IsKnobHovered() ? hover : base;
}

bool SoftKnob::IsKnobHovered() const
{
    // A drag counts as hovering, so the hover look stays when the pointer leaves the knob with the
    // button held.
    return SmartComponent::IsHovered() || IsDragging();
}

float SoftKnob::ShownValue() const
{
    // Follows the parameter chosen for painting, which need not be the main one; MainValue is the
    // counterpart that stays with the main parameter. An index beyond the entries asks with
    // kNoParam instead of reading past them. The clamp keeps the result usable as a position on
    // the arc.
    return std::clamp(GetSliderValue(static_cast<int>(GetParamIdxToPaint() < GetNumEntries()
                                                          ? GetParamIdFromIdx(static_cast<int>(GetParamIdxToPaint()))
                                                          : kNoParam)),
                      0.0f, 1.0f);
}

float SoftKnob::RingRadius() const
{
    // The halves are integer divisions, so a side of 61 counts as 30 and the ring stays within
    // whole pixels. CenterRadius rounds in the same way, which keeps ring and centre in step.
    const float half = static_cast<float>(std::min(getWidth() / 2, getHeight() / 2));
    return half * Resolved(mRadius, mHoverRadius);
}

juce::Point<float> SoftKnob::PointAt(float angle, float r) const
{
    const float cx = static_cast<float>(getWidth()) * 0.5f;
    const float cy = static_cast<float>(getHeight()) * 0.5f;
    // Angle 0 points up and grows clockwise: a quarter turn gives the point right of the centre.
    // The cosine is subtracted because y grows downwards on the screen.
    return {cx + r * std::sin(angle), cy - r * std::cos(angle)};
}

int SoftKnob::DotCount() const
{
    // A count given in the attributes wins, and 0 means that the steps of the main parameter are
    // used. The upper limit keeps a finely stepped parameter from drawing an unbounded number of
    // dots.
    const int n = mRingDiscreteNbValues != 0 ? mRingDiscreteNbValues : GetStepCount(GetMainParamId());
    // No steps (a continuous parameter, or a negative count) draws no dots: a step of 1/(n-1) <= 0
    // would never reach the arc's end.
    return n < 1 ? 0 : std::min(n, kMaxDots);
}

float SoftKnob::MainValue() const
{
    return std::clamp(GetSliderValue(GetMainParamId()), 0.0f, 1.0f);
}

float SoftKnob::CenterRadius() const
{
    const float half = static_cast<float>(std::min(getWidth() / 2, getHeight() / 2));
    // Scales with the hover radius just as RingRadius does, so the centre and the ring grow
    // together when the knob is hovered.
    return half * GetCenterSize() * Resolved(mRadius, mHoverRadius);
}

juce::Rectangle<float> SoftKnob::GetThumbBounds(float value, float thumbSize)
{
    // The clamp keeps the thumb on the arc for values out of range. Its centre lies at 0.8 of the
    // ring radius, which with the default ring thickness of 0.4 is the middle of a ring reaching
    // from 0.6 to 1.
    const float v = std::clamp(value, 0.0f, 1.0f);
    const juce::Point<float> c = PointAt(AngleOf(v), 0.8f * RingRadius());
    return juce::Rectangle<float>(thumbSize, thumbSize).withCentre(c);
}

bool SoftKnob::hitTest(int x, int y)
{
    if (!ISlider::hitTest(x, y))
        return false;
    // A radius of 0 or less switches the round test off and leaves the decision to the base class
    // alone.
    if (mHitTestRadius <= 0.0f)
        return true;
    const float dx = static_cast<float>(x) - static_cast<float>(getWidth()) / 2.0f;
    const float dy = static_cast<float>(y) - static_cast<float>(getHeight()) / 2.0f;
    const float half = std::min(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f);
    // Rounding the distance down adds up to a pixel at the rim: on a knob of 60 by 60 with a
    // radius of 1, a distance of 30.9 counts as 30 and still hits. The halves are not truncated
    // here, unlike in RingRadius.
    return std::floor(std::hypot(dx, dy)) <= half * mHitTestRadius;
}

bool SoftKnob::HandleMouseEvent(int /*kind*/, const juce::MouseEvent& /*e*/, int& paramId)
{
    // In zone 0 the pointer is over the part of the knob that belongs to the main parameter, so
    // whatever parameter the caller had in mind is replaced by the main one. In the other zones it
    // is left as it came.
    if (mHasCenter && mHoverZone == 0)
        paramId = GetMainParamId();
    return false;
}

bool SoftKnob::IsHoverColourBlocked() const
{
    // While input is guarded the hover colour is never held back. Otherwise it is blocked in zone
    // 1, where the pointer is on the ring part of another parameter rather than on the knob's own.
    if (IsInputGuarded())
        return false;
    return mHoverZone == 1;
}

void SoftKnob::mouseMove(const juce::MouseEvent& e)
{
    ISlider::mouseMove(e);
    // Zones only exist on a knob with a centre; without one there is nothing to tell the ring
    // from.
    if (!mHasCenter)
        return;
    DeclarativeUI::GuiBorder::Run("SoftKnob::mouseMove", [&] {
        const int main = GetMainParamId();
        int asked = main;
        // Zone 2 is put in place while asking, because in zone 0 HandleMouseEvent would answer
        // with the main parameter each time and the pointer could never get from the centre back
        // to the ring. The real zone is restored right after, so that the comparison below sees
        // the old one.
        const int zone = std::exchange(mHoverZone, 2);
        HandleMouseEvent(kMouseMove, e, asked);
        mHoverZone = zone;
        // Zone 2 means that no parameter other than the main one was named at this spot. Otherwise
        // it is 1 on the ring and 0 off it.
        int next = 2;
        if (asked != main)
        {
            const float half = static_cast<float>(std::min(getWidth() / 2, getHeight() / 2));
            const float radius = Resolved(mRadius, mHoverRadius);
            const float ringInner = half * (1.0f - GetRingThickness()) * radius;
            const float dx = static_cast<float>(e.x) - static_cast<float>(getWidth()) * 0.5f;
            // The y distance is turned round so that up is positive. With the arguments in this
            // order atan2 gives 0 at the top and grows clockwise, the same angles that PointAt
            // uses.
            const float dy = static_cast<float>(getHeight()) * 0.5f - static_cast<float>(e.y);
            // The border between ring and centre lies midway in the gap. With a half side of 50, a
            // radius of 1, a ring of 0.4 and a centre of 0.54, the ring starts at 30 and the
            // centre ends at 27, so 28.5 parts them. The extra 0.1 radian, nearly 6 degrees, lets
            // the pointer overshoot the ends of the arc a little.
            const bool onRing = std::hypot(dx, dy) >= (ringInner + CenterRadius()) * 0.5f
                                && std::fabs(std::atan2(dx, dy)) <= mAngle + 0.1f;
            next = onRing ? 1 : 0;
            // Off the ring the hover goes back to the main parameter, even though another one was
            // named for this spot.
            SetHoverParamId(onRing ? asked : main);
        }
        // Most moves stay within one zone, and leaving here spares a cursor change and a repaint
        // for each of them.
        if (next == mHoverZone)
            return;
        mHoverZone = next;
        // The resize cursor announces that the ring part can be dragged, so it is not shown while
        // input is guarded.
        setMouseCursor(next == 1 && !IsInputGuarded() ? juce::MouseCursor::UpDownResizeCursor
                                                      : juce::MouseCursor::NormalCursor);
        repaint();
    });
}

void SoftKnob::mouseEnter(const juce::MouseEvent& e)
{
    ISlider::mouseEnter(e);
    // Repaints only if hovering changes something visible: a different centre or shadow colour, a
    // shadow that appears or goes, or a ring hover colour.
    if (mHasCenter
        && (mCenterColor != mCenterHoverColor || mCenterShadow != mCenterHoverShadow
            || mShadowColor != mShadowHoverColor || IsSetColour(mRingHoverColor)))
        repaint();
}

void SoftKnob::mouseExit(const juce::MouseEvent& e)
{
    ISlider::mouseExit(e);
    if (!mHasCenter)
        return;
    // Back to the neutral zone, so that the next entry starts afresh and neither HandleMouseEvent
    // nor IsHoverColourBlocked acts on a zone the pointer has left.
    mHoverZone = 2;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}


} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
