#pragma once

#include "Description/AttributesMap.h"
#include "SharedConstants.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class ISharedContext;
}

namespace Norvane::JuceNorvaneLib::Graphics {

// Soft shadows of shapes. The outer (drop) variant shows only outside the shape, the inner variant
// only inside it. The colour's alpha is the shadow's full strength; the radius is in the target's
// coordinates (already scaled by the caller); nothing is kept between calls, and each operation
// leaves the graphics state as it found it.
//
// Thread: whoever owns g (the message thread for component painting).
class ShadowEffect
{
public:
    // The parameters of one shadow as a widget declares them: radius and offset in design pixels,
    // scaled when drawn.
    bool enabled = true;
    juce::Colour colour{0xff000000};
    float radius = 0.0f;
    juce::Point<int> offset;
    // Inside the outline rather than outside it.
    bool inner = false;

    // Reads prefix + "shadow", "shadow-color", "shadow-radius" and "shadow-offset" (node first,
    // then style). An absent "shadow" disables the shadow; absent others keep their values. An
    // offset must be "x,y" (two expressions, truncated), else CException.
    static void InitFromXML(ShadowEffect& shadow, const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                            const DeclarativeUI::ISharedContext& shared, std::string_view prefix);

    // Declares a view's shadow member in its attribute map: prefix + "shadow", "shadow-color",
    // "shadow-radius" and "shadow-offset" (read as "x,y"; an empty text writes (0, 0), two
    // expressions are truncated, anything else is CException). Writes repaint through the view's
    // AttributeChanged() when it has one.
    template <class C>
    static void AddAttributesToMapImpl(DeclarativeUI::AttributesMap& map, ShadowEffect C::*member,
                                       const std::string& prefix);

    // The text form of an offset and its reading, as the attribute map shows and takes them.
    static std::string OffsetToText(juce::Point<int> offset);
    static juce::Point<int> OffsetFromText(const std::string& text);

    // Renders the shape into a one-channel image and blurs it (StackBlur, radius clamped to 2..254):
    // exact for any shape, costs one image of the shadow's area per call (callers cache the result).
    static void DrawForPath(const juce::DropShadow& shadow, juce::Graphics& g, const juce::Path& path, bool inner);
    // Cheap approximations built from gradients, without an image.
    static void DrawForRectangle(const juce::DropShadow& shadow, juce::Graphics& g, const juce::Rectangle<float>& area,
                                 bool inner);
    // The ellipse is the one inscribed in area.
    static void DrawForEllipse(const juce::DropShadow& shadow, juce::Graphics& g, const juce::Rectangle<float>& area,
                               bool inner);

    // Blurs a one-channel image in place: one horizontal and one vertical pass, edge pixels
    // repeated; radius clamped to 2..254.
    static void StackBlur(juce::Image& singleChannel, int radius);
};

template <class C>
void ShadowEffect::AddAttributesToMapImpl(DeclarativeUI::AttributesMap& map, ShadowEffect C::*member,
                                          const std::string& prefix)
{
    using DeclarativeUI::AttributeValue;
    const auto entry = [&](const std::string& name, auto get, auto set, AttributeValue defaultValue) {
        map.Def<C>(
            prefix + name, [member, get](const C& view) { return AttributeValue(get(view.*member)); },
            [member, set](C& view, const AttributeValue& value) {
                set(view.*member, value);
                if constexpr (requires { view.AttributeChanged(); })
                    view.AttributeChanged();
            },
            std::move(defaultValue));
    };
    entry(
        std::string(ShadowAttr), [](const ShadowEffect& s) { return s.enabled; },
        [](ShadowEffect& s, const AttributeValue& v) { s.enabled = static_cast<bool>(v); }, false);
    entry(
        std::string(ShadowColorAttr), [](const ShadowEffect& s) { return s.colour; },
        [](ShadowEffect& s, const AttributeValue& v) { s.colour = static_cast<juce::Colour>(v); },
        juce::Colour(0xff000000));
    entry(
        std::string(ShadowRadiusAttr), [](const ShadowEffect& s) { return s.radius; },
        [](ShadowEffect& s, const AttributeValue& v) { s.radius = static_cast<float>(v); }, 0.0f);
    entry(
        std::string(ShadowOffsetAttr), [](const ShadowEffect& s) { return OffsetToText(s.offset); },
        [](ShadowEffect& s, const AttributeValue& v) { s.offset = OffsetFromText(static_cast<const std::string&>(v)); },
        std::string());
}

} // namespace Norvane::JuceNorvaneLib::Graphics
