#pragma once

#include "Graphics/StrokeDrawable.h"

#include <optional>

namespace Norvane::JuceNorvaneLib::Graphics {

// A straight stroked line ("line" element of a widget's graphics). The end points are stored as
// fractions of the nearest bounds up the chain, so the line follows the widget when it is resized;
// like every drawable property the line is inherited when unset. Attribute map: the stroke's.
//
// Message thread only.
class DrawableLine : public StrokeDrawable
{
public:
    struct Line
    {
        float x1 = 0.0f;
        float y1 = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
        bool operator==(const Line&) const = default;
    };

    // The stroke from "line-" attributes; "x1", "y1", "x2", "y2" (element, then style) in the
    // widget's units, a missing one counting as 0. With none of them the line is kept; with no
    // positive bounds known it becomes all zeros. Prefix and readSubBounds are not used.
    void InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                     const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                     bool readSubBounds) override;
    // Strokes from (x1·W, y1·H) to (x2·W, y2·H), W and H the bounds' size.
    void Draw(juce::Graphics& g) override;

    Line GetLine() const { return Resolve(&DrawableLine::mLine, Line{}); }

private:
    std::optional<Line> mLine;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
