/*
 * Adds a picture between the background and the border of a composite drawable. InitFromXML
 * settles the picture's name, and Draw fetches the pixels by that name at each paint, so a picture
 * loaded later shows up without reading the XML again.
 */
#include "Graphics/DrawableImage.h"

#include "LookAndFeel/NorvaneImageManager.h"

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

LookAndFeel::NorvaneImageManager& Images()
{
    return CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
}

juce::Path PathOf(const ShapeRecord& shape)
{
    if (shape.kind == ShapeRecord::Path)
        return shape.path;
    juce::Path path;
    if (shape.kind == ShapeRecord::Ellipse)
        path.addEllipse(shape.area);
    else
        path.addRectangle(shape.area);
    return path;
}

} // namespace

void DrawableImage::InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                                bool readSubBounds)
{
    NDrawable::InitFromXML(element, style, context, prefix, readSubBounds);
    const rapidxml::xml_attribute<>* attribute = FindAttribute(element, style, "bg-image");
    // Without the attribute the current name stays, whereas an attribute that resolves to empty
    // text removes the picture.
    if (!attribute)
        return;
    const std::string name = ResolveText(context, TextOf(attribute));
    if (name.empty())
    {
        mImageName.clear();
        return;
    }
    // A name found nowhere stays as written; painting asks the manager to load it.
    mImageName = name;
    Images().FindImageFile(name, mImageName, false, true);
}

juce::Image DrawableImage::GetImage() const
{
    if (mImageName.empty())
        return {};
    // A missing or invalid entry is reloaded and then looked up again, as the earlier pointer may
    // be null or hold no pixels. If that fails too, the caller gets an invalid image and skips the
    // picture.
    const auto* entry = Images().FindImage(mImageName);
    if (entry == nullptr || !entry->image.isValid())
    {
        Images().ReloadImage(mImageName);
        entry = Images().FindImage(mImageName);
    }
    return entry != nullptr ? entry->image : juce::Image();
}

void DrawableImage::Draw(juce::Graphics& g)
{
    GetBackground().FillPath(g, NDrawable::GetShapeIn(std::nullopt));
    if (const juce::Image image = GetImage(); image.isValid())
    {
        const auto draw = [&] {
            g.drawImage(image, GetDrawingRectangle(), juce::RectanglePlacement::stretchToFit, false);
        };
        if (GetRoundedCorners() != 0 && GetScaledCornerSize() > 0.0f)
        {
            // The clip lasts only for this block, so the border and text painted below are not cut
            // by the rounded shape.
            juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(PathOf(GetShapeRecord()));
            draw();
        }
        else
        {
            draw();
        }
    }
    PaintBorderLayer(g);
    PaintTextLayer(g);
    GetForeground().FillPath(g, NDrawable::GetShapeIn(std::nullopt));
}

} // namespace Norvane::JuceNorvaneLib::Graphics
