#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/ShapeRecord.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

struct CustomShapeOptions
{
    bool closed = true; // a filled polygon with a border, or an open stroked polyline
    bool cubicRoundedCorners = false; // the widget's own corners for right-angled outlines
    juce::PathStrokeType::EndCapStyle endCap = juce::PathStrokeType::butt;
};

// A widget whose outline is a polygon given point by point ("custom-shaped-component" element).
// The outline is kept relative to the design size, so it keeps its proportions when the widget is
// resized. Colours, border and corner size come from the widget's drawable.
//
// Thread: the message thread only.
class CustomShapedComponent : public DeclarativeUI::SmartComponent
{
public:
    CustomShapedComponent(const std::string& name, std::vector<juce::Point<float>> points,
                          const CustomShapeOptions& options);

    // Reads "closed-shape", the "point" children ("x", "y"), "end-cap-style" (open shapes only)
    // and "cubic-rounded-corners". Throws CException for too few points or an unknown end cap.
    static std::unique_ptr<CustomShapedComponent> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    // Builds the outline from the design size; nothing without a positive size.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;

    // The outline in the widget's coordinates: the polygon (closed), the stroked polyline (open,
    // with a visible border), or the empty shape.
    Graphics::ShapeRecord GetShapeRecord() const override;
    // The polygon inset by the border (closed); an open polyline has no inside, so the empty shape
    // (inner shadows draw nothing for it).
    Graphics::ShapeRecord GetInnerShapeRecord() const override;
    const juce::Path& GetScaledPath() const { return mScaledPath; }

private:
    float CornerSize() const { return GetScaledCornerSize(); }
    float BorderThickness() const;

    std::vector<juce::Point<float>> mPoints;
    CustomShapeOptions mOptions;
    juce::Path mNormalisedPath;
    juce::Path mScaledPath;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
