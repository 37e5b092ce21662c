#pragma once

#include "Description/AttributesMap.h"
#include "Description/ISharedContext.h"
#include "Graphics/NColourGradient.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::Graphics {

// A colour gradient as the descriptions write it: direction points as fractions of the painted
// rectangle, colour stops, a length factor, a mirror switch and a kind (linear, radial, angular).
// A plain value.
struct Gradient
{
    struct Stop
    {
        float position = 0.0f;
        juce::Colour colour;
    };

    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 1.0f;
    std::vector<Stop> stops;
    float size = 1.0f;
    bool mirror = false;
    int kind = NColourGradient::Linear;

    // The gradient drawables use when their chain holds none.
    static const Gradient& Default();

    // Every field from prefix + "gradient-color", "gradient-size", "mirror-gradient",
    // "gradient-direction", "gradient-type" (else "radial-gradient"), each absent one from its
    // default. Errors are Norvane::CException; fields read before the failing one keep their value.
    void InitFromXML(const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                     const DeclarativeUI::ISharedContext& context, const std::string& drawableName,
                     const std::string& prefix);
    static bool HasAttributes(const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                              const std::string& prefix);

    // "up", "down", "left", "right" or four comma-separated expressions x0, y0, x1, y1.
    static std::array<float, 4> ParseDirection(const std::string& text, const std::string& drawableName);
    // "pos,colour;pos,colour;..." (first position 0, last 1) or a single colour (one stop at 1).
    // Without a context, colours are toolkit names or hexadecimal and positions plain numbers.
    static std::vector<Stop> ParseStops(const std::string& text, const DeclarativeUI::ISharedContext* context);
    static std::string StopsToString(const std::vector<Stop>& stops);
    std::string DirectionToString() const;

    bool operator!=(const Gradient& other) const;
    bool operator==(const Gradient& other) const { return !(*this != other); }

    // The gradient to paint the rectangle with; baseColour is the colour of the fill or stroke.
    static NColourGradient ToColourGradient(const Gradient& gradient, juce::Rectangle<float> area,
                                            juce::Colour baseColour);

    // Adds prefix + "gradient-size", "gradient-type", "mirror-gradient", "gradient-color" and
    // "gradient-direction" to a class's map. read gives the object's gradient as it paints with it;
    // write makes a changed copy the object's own.
    template <class C>
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map, std::function<Gradient(const C&)> read,
                                   std::function<void(C&, Gradient)> write, const std::string& prefix);
};

template <class C>
void Gradient::AddAttributesToMap(DeclarativeUI::AttributesMap& map, std::function<Gradient(const C&)> read,
                                  std::function<void(C&, Gradient)> write, const std::string& prefix)
{
    using DeclarativeUI::AttributeValue;
    // Every entry reads the whole gradient and writes back a copy with one field changed.
    const auto entry = [&](const std::string& name, auto get, auto set, AttributeValue defaultValue) {
        map.Def<C>(
            prefix + name, [read, get](const C& object) { return AttributeValue(get(read(object))); },
            [read, write, set](C& object, const AttributeValue& value) {
                Gradient changed = read(object);
                set(changed, value);
                write(object, std::move(changed));
            },
            std::move(defaultValue));
    };
    entry(
        "gradient-size", [](const Gradient& g) { return g.size; },
        [](Gradient& g, const AttributeValue& v) { g.size = static_cast<float>(v); }, 1.0f);
    entry(
        "gradient-type", [](const Gradient& g) { return static_cast<unsigned>(g.kind); },
        // Any int is kept as given: the kinds beyond the three paint as linear.
        [](Gradient& g, const AttributeValue& v) { g.kind = static_cast<int>(v); }, 0u);
    entry(
        "mirror-gradient", [](const Gradient& g) { return g.mirror; },
        [](Gradient& g, const AttributeValue& v) { g.mirror = static_cast<bool>(v); }, false);
    entry(
        "gradient-color", [](const Gradient& g) { return StopsToString(g.stops); },
        [](Gradient& g, const AttributeValue& v) { g.stops = ParseStops(static_cast<const std::string&>(v), nullptr); },
        std::string());
    entry(
        "gradient-direction", [](const Gradient& g) { return g.DirectionToString(); },
        [](Gradient& g, const AttributeValue& v) {
            const std::array<float, 4> points = ParseDirection(static_cast<const std::string&>(v), {});
            g.x0 = points[0];
            g.y0 = points[1];
            g.x1 = points[2];
            g.y1 = points[3];
        },
        std::string("down"));
}

} // namespace Norvane::JuceNorvaneLib::Graphics
