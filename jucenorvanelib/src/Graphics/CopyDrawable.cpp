/*
 * Builds an empty drawable of the source's kind, then fills it through the IDrawable interface, so
 * the kinds differ only in which constructor runs.
 */
#include "Graphics/CopyDrawable.h"

#include "Graphics/DrawableImage.h"
#include "Graphics/DrawableLine.h"
#include "Graphics/NDrawable.h"

namespace Norvane::JuceNorvaneLib::Graphics {

std::unique_ptr<IDrawable> CopyDrawable(const IDrawable& source, std::optional<juce::Rectangle<float>> bounds)
{
    std::unique_ptr<IDrawable> copy;
    if (dynamic_cast<const DrawableLine*>(&source) != nullptr)
        copy = std::make_unique<DrawableLine>();
    else if (dynamic_cast<const DrawableImage*>(&source) != nullptr)
        copy = std::make_unique<DrawableImage>();
    else if (dynamic_cast<const NDrawable*>(&source) != nullptr)
        copy = std::make_unique<NDrawable>();
    if (copy == nullptr)
        return nullptr;
    copy->SetTitle(source.GetTitle());
    if (bounds)
        copy->SetBounds(*bounds);
    copy->SetSubBounds(source.GetDrawingRectangle());
    copy->CopyAttributesFrom(source);
    return copy;
}

} // namespace Norvane::JuceNorvaneLib::Graphics
