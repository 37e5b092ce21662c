#pragma once

#include "Graphics/NDrawable.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Graphics {

// A component drawable that also paints a picture of the image manager ("drawable-image" element
// of a widget's graphics), stretched over its drawing rectangle and clipped to its rounded shape.
// It keeps only the picture's name; the pixels stay in the image manager's cache.
//
// Message thread only.
class DrawableImage : public NDrawable
{
public:
    using NDrawable::NDrawable;

    // The composite drawable's attributes, then "bg-image" (element, then style; constants
    // substituted): the path the image manager finds for it, else the name as written.
    void InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                     const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                     bool readSubBounds) override;
    // Background, picture, border, text (over the border), foreground.
    void Draw(juce::Graphics& g) override;

    const std::string& GetImageName() const { return mImageName; }

private:
    juce::Image GetImage() const;

    std::string mImageName;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
