#include "Graphics/ShapeRecord.h"

namespace Norvane::JuceNorvaneLib::Graphics {

bool ShapeRecord::operator==(const ShapeRecord& other) const
{
    if (kind != other.kind)
        return false;
    if (kind != Path)
        return area == other.area;
    // juce::Path compares its winding rule and its stored values.
    return path == other.path;
}

ShapeRecord ShapeRecord::ForRectangle(juce::Rectangle<float> area)
{
    ShapeRecord shape;
    shape.area = area;
    return shape;
}

} // namespace Norvane::JuceNorvaneLib::Graphics
