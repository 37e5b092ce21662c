/*
 * Reads a line's end points in widget units, stores them as fractions of the bounds and scales
 * them back when painting. The bounds must therefore be known before InitFromXML runs.
 */
#include "Graphics/DrawableLine.h"

#include "Description/ISharedContext.h"
#include "Utils/XMLUtils.h"

#include <array>

namespace Norvane::JuceNorvaneLib::Graphics {

void DrawableLine::InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                               const DeclarativeUI::ISharedContext& context, const std::string& /*prefix*/,
                               bool /*readSubBounds*/)
{
    StrokeDrawable::InitFromXML(element, style, context, "line-", false);
    const auto& numbers = context.GetNumericConstants();
    const std::array<std::optional<float>, 4> read{
        XMLUtils::FindPrefixedAttributeValue<float>("x1", "", element, style, numbers),
        XMLUtils::FindPrefixedAttributeValue<float>("y1", "", element, style, numbers),
        XMLUtils::FindPrefixedAttributeValue<float>("x2", "", element, style, numbers),
        XMLUtils::FindPrefixedAttributeValue<float>("y2", "", element, style, numbers),
    };
    // One coordinate is enough to replace the line. With x2 of 100 alone and bounds 200 wide, the
    // result is a horizontal line from (0,0) to (0.5,0).
    if (!read[0] && !read[1] && !read[2] && !read[3])
        return;
    const juce::Rectangle<float> bounds = GetDrawingRectangle();
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    // Guards the divisions below against a zero width or height.
    if (w <= 0.0f || h <= 0.0f)
    {
        mLine = Line{};
        return;
    }
    // With a width of 200, an x1 of 50 is stored as 0.25, and after a resize to 400 it is painted
    // at 100.
    mLine = Line{read[0].value_or(0.0f) / w, read[1].value_or(0.0f) / h, read[2].value_or(0.0f) / w,
                 read[3].value_or(0.0f) / h};
}

void DrawableLine::Draw(juce::Graphics& g)
{
    const juce::Rectangle<float> area = GetDrawingRectangle();
    const float w = area.getWidth();
    const float h = area.getHeight();
    const Line line = GetLine();
    juce::Path path;
    path.startNewSubPath(line.x1 * w, line.y1 * h);
    path.lineTo(line.x2 * w, line.y2 * h);
    // Bounds without width or height give no usable area, so the path's own bounds stand in.
    const juce::Rectangle<float> shapeArea = w > 0.0f && h > 0.0f ? area : path.getBounds();
    ShapeRecord shape;
    shape.kind = ShapeRecord::Path;
    shape.path = path;
    shape.area = shapeArea;
    StrokeShape(g, shape);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
