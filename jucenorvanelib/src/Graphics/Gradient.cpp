/*
 * Parses gradients from XML attributes or text, writes them back as text, compares them and
 * converts them to JUCE colours and points. Direction points are stored as fractions of an area,
 * so one gradient fits any size; ToColourGradient applies the actual rectangle and base colour at
 * paint time. ParseStops and StopsToString agree on one text form, as do ParseDirection and
 * DirectionToString. Malformed input is reported by throwing CException.
 */
#include "Graphics/Gradient.h"

#include "LookAndFeel/NColour.h"

#include <CException.h>
#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>
#include <stlutils/StringUtils.h>

#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

using DeclarativeUI::ISharedContext;
using LookAndFeel::NColour;

constexpr const char* kSource = "jucenorvanelib/src/graphics/Gradient";

// A named direction and its points in the order x0, y0, x1, y1. "up" is {0,1,0,0}: it starts at
// the bottom edge (y 1) and ends at the top (y 0).
struct DirectionKeyword
{
    std::string_view name;
    std::array<float, 4> points;
};

constexpr DirectionKeyword kDirections[] = {
    {"up", {0, 1, 0, 0}},
    {"down", {0, 0, 0, 1}},
    {"left", {1, 0, 0, 0}},
    {"right", {0, 0, 1, 0}},
};

struct KindName
{
    std::string_view name;
    int kind;
};

constexpr KindName kKinds[] = {
    {"linear", NColourGradient::Linear},
    {"radial", NColourGradient::Radial},
    {"angular", NColourGradient::Angular},
};

// The attributes HasAttributes looks for, each after the caller's prefix. One that InitFromXML
// reads but this list lacks would not by itself make a drawable keep a gradient.
constexpr const char* kAttributeNames[] = {"gradient-color",  "gradient-direction", "gradient-size",
                                           "gradient-type",   "mirror-gradient",    "radial-gradient"};

// A static object, because callers hold the result by reference.
const ConstantsHashMap& NoConstants()
{
    static const ConstantsHashMap empty;
    return empty;
}

rapidxml::xml_attribute<>* FindOnNodeOrStyle(const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                                             const std::string& name)
{
    if (XMLUtils::FoundAttribute found = XMLUtils::FindAttribute(node, name))
        return found.attribute;
    return XMLUtils::FindAttribute(style, name).attribute;
}

// Uses the stored length, since rapidxml values need not be zero-terminated. The view points into
// the document's text and the attribute must not be null.
std::string_view TextOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

std::string_view NodeName(const rapidxml::xml_node<>* node)
{
    return node ? std::string_view(node->name(), node->name_size()) : std::string_view();
}

// Without a context only hexadecimal colours can be read, as there is nothing to resolve other
// forms against.
juce::Colour ParseStopColour(const std::string& text, const ISharedContext* context)
{
    return context ? NColour::ParseColour(*context, text) : NColour::ParseHexColour(text);
}

// The colours of the conversion before mirroring: the stops, or shades of the base colour.
juce::ColourGradient BaseColours(const Gradient& gradient, juce::Colour baseColour)
{
    juce::ColourGradient colours;
    if (gradient.stops.empty())
    {
        colours.addColour(0.0, baseColour.withMultipliedBrightness(0.9f));
        colours.addColour(1.0, baseColour.withMultipliedBrightness(1.1f));
    }
    else if (gradient.stops.size() == 1)
    {
        // A lone stop is the end colour and its position is ignored: the gradient runs from the
        // base colour to it.
        colours.addColour(0.0, baseColour);
        colours.addColour(1.0, gradient.stops.front().colour);
    }
    else
    {
        for (const Gradient::Stop& stop : gradient.stops)
            colours.addColour(stop.position, stop.colour);
    }
    return colours;
}

// Each colour twice, symmetric about the middle, so the written start lands in the middle.
juce::ColourGradient MirroredColours(const juce::ColourGradient& colours, float size)
{
    juce::ColourGradient mirrored;
    for (int i = colours.getNumColours(); --i >= 0;)
    {
        // With size 1 this is half the position: a stop at 0.25 gives q 0.125 and lands at 0.375
        // and 0.625, while the end stop lands at 0 and 1.
        const double q = colours.getColourPosition(i) * size / 2.0 + (0.5 - size / 2.0);
        mirrored.addColour(0.5 - q, colours.getColour(i));
        mirrored.addColour(0.5 + q, colours.getColour(i));
    }
    return mirrored;
}

} // namespace

const Gradient& Gradient::Default()
{
    static const Gradient gradient;
    return gradient;
}

bool Gradient::HasAttributes(const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                             const std::string& prefix)
{
    for (const char* name : kAttributeNames)
        if (FindOnNodeOrStyle(node, style, prefix + name))
            return true;
    return false;
}

void Gradient::InitFromXML(const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                           const ISharedContext& context, const std::string& drawableName, const std::string& prefix)
{
    const auto* colours = FindOnNodeOrStyle(node, style, prefix + "gradient-color");
    // Without the attribute the stops are emptied, which later means shades of the base colour.
    stops = colours ? ParseStops(std::string(TextOf(colours)), &context) : std::vector<Stop>();

    size = XMLUtils::GetAttributeValue<float>(prefix + "gradient-size", node, style, context.GetNumericConstants(),
                                              1.0f, std::numeric_limits<float>::max());
    // An endless or undefined size would put the start point nowhere: refused like a size too big.
    if (!std::isfinite(size))
        throw CException("attribute " + prefix + "gradient-size too big: " + std::to_string(size) + " (max " +
                             std::to_string(std::numeric_limits<float>::max()) + ")",
                         kSource, __LINE__);

    const auto* mirrorAttribute = FindOnNodeOrStyle(node, style, prefix + "mirror-gradient");
    mirror = mirrorAttribute && ParseXmlBoolWithConstants(TextOf(mirrorAttribute), prefix + "mirror-gradient",
                                                          NodeName(node), context.GetNumericConstants());

    const std::array<float, 4> points = ParseDirection(
        XMLUtils::GetStringAttribute(context, prefix + "gradient-direction", node, style, "down"), drawableName);
    x0 = points[0];
    y0 = points[1];
    x1 = points[2];
    y1 = points[3];

    // A non-empty gradient-type wins, and radial-gradient is read only without it. With type
    // "angular" and radial-gradient true, the kind is angular.
    const std::string type = XMLUtils::GetStringAttribute(context, prefix + "gradient-type", node, style, "");
    if (type.empty())
    {
        const auto* radial = FindOnNodeOrStyle(node, style, prefix + "radial-gradient");
        const bool isRadial = radial && ParseXmlBoolWithConstants(TextOf(radial), prefix + "radial-gradient",
                                                                  NodeName(node), context.GetNumericConstants());
        kind = isRadial ? NColourGradient::Radial : NColourGradient::Linear;
        return;
    }
    for (const KindName& entry : kKinds)
        if (entry.name == type)
        {
            kind = entry.kind;
            return;
        }
    throw CException("Unknown gradient-type value. Authorized values are: linear, radial & angular.", kSource, 230);
}

std::array<float, 4> Gradient::ParseDirection(const std::string& text, const std::string& drawableName)
{
    // Keywords must match exactly. Other text has to be four comma-separated expressions:
    // "0,0,1,1" runs from the top left corner to the bottom right.
    for (const DirectionKeyword& keyword : kDirections)
        if (keyword.name == text)
            return keyword.points;
    std::vector<std::string_view> fields;
    stlutils::SplitStringView(text, fields, ",");
    if (fields.size() != 4)
        throw CException("[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component " +
                             drawableName,
                         kSource, 168);
    std::array<float, 4> points{};
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = static_cast<float>(ArithmeticExpression(fields[i]).Evaluate(NoConstants()));
    return points;
}

std::vector<Gradient::Stop> Gradient::ParseStops(const std::string& text, const ISharedContext* context)
{
    if (text.empty())
        return {};
    // Without a semicolon the whole text is taken as one colour, commas included.
    if (text.find(';') == std::string::npos)
        return {Stop{1.0f, ParseStopColour(text, context)}};

    const ConstantsHashMap& numbers = context ? context->GetNumericConstants() : NoConstants();
    std::vector<std::string> fields;
    stlutils::SplitString(text, fields, ";");
    std::vector<Stop> result;
    for (const std::string& field : fields)
    {
        // Only the first comma separates position from colour, so the colour text may contain
        // commas itself.
        const std::size_t comma = field.find(',');
        if (comma == std::string::npos)
            throw CException("Bad syntax for gradient-color attribute. Expected \"rel_pos,color;rel_pos,color;...\"",
                             kSource, 191);
        const std::string_view position = std::string_view(field).substr(0, comma);
        result.push_back({static_cast<float>(ArithmeticExpression(position).Evaluate(numbers)),
                          ParseStopColour(field.substr(comma + 1), context)});
    }
    // The end positions are compared exactly. Positions in between may come in any order here,
    // because juce::ColourGradient::addColour inserts by position.
    if (result.size() < 2 || result.front().position != 0.0f || result.back().position != 1.0f)
        throw CException("gradient-color attribute malformed. You must define at least 2 positions & colors. First "
                         "position must be 0.0 and last one must be 1.0.",
                         kSource, 200);
    return result;
}

std::string Gradient::StopsToString(const std::vector<Stop>& stops)
{
    // A single stop is written without its position, since ParseStops would read "1.000000,colour"
    // without a semicolon as a colour. No stops give an empty string, which ParseStops turns back
    // into none.
    if (stops.size() == 1)
        return stops.front().colour.toDisplayString(true).toStdString();
    std::string text;
    for (const Stop& stop : stops)
    {
        if (!text.empty())
            text += ';';
        text += std::to_string(stop.position) + ',' + stop.colour.toDisplayString(true).toStdString();
    }
    return text;
}

std::string Gradient::DirectionToString() const
{
    return std::to_string(x0) + ',' + std::to_string(y0) + ',' + std::to_string(x1) + ',' + std::to_string(y1);
}

bool Gradient::operator!=(const Gradient& other) const
{
    if (x0 != other.x0 || y0 != other.y0 || x1 != other.x1 || y1 != other.y1 || size != other.size ||
        mirror != other.mirror || kind != other.kind)
        return true;
    if (stops.size() == 1 || other.stops.size() == 1)
        // A single stop stands for the end colour wherever it was written.
        return stops.size() != other.stops.size() || stops.front().colour != other.stops.front().colour;
    if (stops.size() != other.stops.size())
        return true;
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i].position != other.stops[i].position || stops[i].colour != other.stops[i].colour)
            return true;
    return false;
}

NColourGradient Gradient::ToColourGradient(const Gradient& gradient, juce::Rectangle<float> area,
                                           juce::Colour baseColour)
{
    const float x = area.getX();
    const float y = area.getY();
    const float w = area.getWidth();
    const float h = area.getHeight();

    NColourGradient result;
    result.kind = gradient.kind;
    juce::ColourGradient& colours = result.colours;
    colours = BaseColours(gradient, baseColour);
    // JUCE's flag knows only linear and radial, so the angular kind travels in result.kind.
    colours.isRadial = gradient.kind == NColourGradient::Radial;
    colours.point2 = {x + gradient.x1 * w, y + gradient.y1 * h};
    if (gradient.mirror)
    {
        // Reflects the end point about the start point, which becomes the middle. "down" over a
        // height of 100 at y 0 runs from -100 to 100.
        colours.point1 = {x + (2 * gradient.x0 - gradient.x1) * w, y + (2 * gradient.y0 - gradient.y1) * h};
        // MirroredColours returns a new gradient holding colours only, so the points are saved
        // here and put back together with the radial flag.
        const juce::Point<float> p0 = colours.point1;
        const juce::Point<float> p1 = colours.point2;
        colours = MirroredColours(colours, gradient.size);
        colours.point1 = p0;
        colours.point2 = p1;
        colours.isRadial = gradient.kind == NColourGradient::Radial;
    }
    else
    {
        // The end point stays fixed and size scales the distance back to the start. "down" with
        // size 0.5 over a height of 100 at y 0 runs from 50 to 100.
        colours.point1 = colours.point2 + juce::Point<float>((gradient.x0 - gradient.x1) * w,
                                                             (gradient.y0 - gradient.y1) * h) *
                                              gradient.size;
    }
    return result;
}

} // namespace Norvane::JuceNorvaneLib::Graphics
