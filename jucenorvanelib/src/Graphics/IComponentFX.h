#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string_view>

namespace Norvane::JuceNorvaneLib::Graphics {

// One effect of a component's effect stack (a shadow, a glow, an overlay): it paints in one layer
// of the component's painting, possibly outside the component's bounds, and may keep a rendering
// of itself that it draws again until the rendering is released.
//
// Thread: the message thread.
class IComponentFX
{
public:
    enum Layer : int
    {
        BeforeBackground = 0,
        AfterBackground = 1,
        OverChildren = 2,
    };

    virtual ~IComponentFX() = default;

    virtual Layer GetLayer() const = 0;
    // The kind's tag as declarations name it ("drop-shadow", ...).
    virtual std::string_view GetType() const = 0;
    // The area it paints for a component with these bounds, in the same coordinates; empty when it
    // paints nothing outside the component.
    virtual juce::Rectangle<int> GetPaintingBounds(juce::Rectangle<int> componentBounds) const = 0;
    // Paints into g (the component's coordinates); paintingBounds is the component's painting area
    // there.
    virtual void Draw(juce::Graphics& g, juce::Rectangle<int> paintingBounds) = 0;

    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    // The next Draw renders afresh.
    void ReleaseCachedImage() { mCachedImage = {}; }
    const juce::Image& GetCachedImage() const { return mCachedImage; }

protected:
    juce::Image mCachedImage;

private:
    bool mEnabled = true;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
