// The sliding knob: its thumb and its painting.

#include "Widgets/Sliders/views/SlidingKnob.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <array>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// Draws a ring track with a thumb on it, taking angles, value and ring thickness from SoftKnob.
// The element or the attributes map sets the thumb's angle and placement; ThumbLength turns the
// angle into a fraction of the sweep, and ThumbStart places that length around the shown value.
// PaintBackground combines both and lays any MIDI-learn overlay over the whole ring.
constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/views/SlidingKnob";

// The order must match ThumbPosition: a word's index is stored as the enum value, and the
// attribute getter indexes this array with it.
constexpr std::array<std::string_view, 4> kThumbWords = {"standard", "centered", "left", "right"};

int ThumbPositionOf(const std::string& word, const std::string& name)
{
    for (std::size_t i = 0; i < kThumbWords.size(); ++i)
        if (word == kThumbWords[i])
            return static_cast<int>(i);
    throw CException(name + ": thumb-position unknown: '" + word + "'.", kSource, __LINE__);
}

} // namespace

SlidingKnob::SlidingKnob(const std::string& name, const ISliderAttribute& attributes,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::uint32_t>& paramIds)
    : SoftKnob(name, attributes, generator, paramIds)
{
}

void SlidingKnob::SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    // The base reads the element first, so that the view mode checked below is the one this
    // element asks for.
    SoftKnob::SetSpecificAttributes(node, shared);
    const std::string name = getName().toStdString();
    if (GetViewMode() == 1)
        throw CException(name + ": SlidingKnob can't be bipolar.", kSource, __LINE__);
    const SliderAttributeReader r(node, shared);
    mThumbAngle = r.Float("thumb-angle", mThumbAngle);
    mThumbPosition = ThumbPositionOf(r.Text("thumb-position", "standard"), name);
}

const DeclarativeUI::AttributesMap& SlidingKnob::GetAttributesMap() const
{
    // Built once, on the first call, and shared by all sliding knobs. The accessors therefore work
    // on the knob passed to them; capturing this in one would tie every knob to the first.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("slidingknob", SoftKnob::GetAttributesMap());
        built.Def<SlidingKnob>(
            "thumb-angle", [](const SlidingKnob& k) { return k.mThumbAngle; },
            [](SlidingKnob& k, float v) {
                if (v == k.mThumbAngle)
                    return;
                k.mThumbAngle = v;
                k.repaint();
            },
            0.15707964f);
        built.Def<SlidingKnob>(
            "thumb-position", [](const SlidingKnob& k) { return std::string(kThumbWords[k.mThumbPosition]); },
            [](SlidingKnob& k, const std::string& word) {
                // An unknown word throws here, before the knob is changed.
                const int position = ThumbPositionOf(word, k.getName().toStdString());
                if (position == k.mThumbPosition)
                    return;
                k.mThumbPosition = position;
                k.repaint();
            },
            std::string("standard"));
        return built;
    }();
    return map;
}

float SlidingKnob::ThumbLength() const
{
    const float sweep = AngleOf(1.0f) - AngleOf(0.0f);
    // A thumb of 0.5 on a sweep of 5 covers 0.1 of it; a sweep of zero or less gives length 0
    // instead of a division.
    return sweep > 0.0f ? mThumbAngle / sweep : 0.0f;
}

float SlidingKnob::ThumbStart(float v) const
{
    const float l = ThumbLength();
    // With l = 0.1 and v = 1 the thumb starts at 0.9 (standard), 0.95 (centered), 0.9 (left) or
    // 1.0 (right). Only the standard placement stays inside the sweep for every v from 0 to 1; at
    // v = 0, left starts at -0.1.
    switch (mThumbPosition)
    {
    case kStandard: return v * (1.0f - l);
    case kCentered: return v - 0.5f * l;
    case kLeft: return v - l;
    case kRight: return v;
    default: return 0.0f;
    }
}

void SlidingKnob::PaintBackground(juce::Graphics& g)
{
    const float v = ShownValue();
    const float t = GetRingThickness();
    // The normal look's colours in every state: the disabled state shows through the overlay.
    DrawRingArc(g, GetBackground().GetColour(), {0.0f, 1.0f, 1.0f, t});
    // The ring routine clips the thumb to the sweep, so thumbs past an end are drawn shortened.
    DrawRingArc(g, GetForeground().GetColour(), {ThumbStart(v), ThumbLength(), 1.0f, t});
    juce::Colour overlay(kUnsetColour);
    // A painted index past the last entry falls back to entry 0.
    const std::size_t index = GetParamIdxToPaint();
    if (!IsDisabledInTree() || GetReactToMouseWhenDisabled())
        if (const auto* assignable = GetMidiAssignable(index < GetNumEntries() ? index : 0))
            overlay = assignable->GetOverlayColour();
    // Painted last, over the full sweep, so the tint covers track and thumb alike.
    if (overlay.getAlpha() != 0)
        DrawRingArc(g, overlay, {0.0f, 1.0f, 1.0f, t});
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
