#pragma once

#include "Graphics/IComponentFX.h"
#include "Graphics/IFxOwner.h"
#include "Graphics/ShadowEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::Graphics {

// What the widget's shadow effects share: the owner they follow, the layer, the image cache that
// lasts until the owner moves or resizes, and the drawing of one shadow on an outline.
//
// Thread: the message thread.
class ComponentShadowFX : public IComponentFX, private juce::ComponentListener
{
public:
    ComponentShadowFX(IFxOwner& owner, Layer layer);
    ~ComponentShadowFX() override;
    ComponentShadowFX(const ComponentShadowFX&) = delete;
    ComponentShadowFX& operator=(const ComponentShadowFX&) = delete;

    Layer GetLayer() const override { return mLayer; }
    void SetLayer(Layer layer) { mLayer = layer; }
    bool GetUseCache() const { return mUseCache; }
    void SetUseCache(bool useCache);
    bool GetAllowApproximation() const { return mAllowApproximation; }
    void SetAllowApproximation(bool allow) { mAllowApproximation = allow; }

    void Draw(juce::Graphics& g, juce::Rectangle<int> paintingBounds) override;
    // Copies the kind's own parameters into target when it is of the same kind; logs otherwise.
    virtual void CopyToImpl(ComponentShadowFX& target) const = 0;

protected:
    // Paints the shadows in the owner's coordinates.
    virtual void DrawShadows(juce::Graphics& g) const = 0;
    // One shadow on the owner's outer outline, or on its inner one.
    void DrawShadow(juce::Graphics& g, const ShadowEffect& shadow, bool onInnerOutline) const;
    float GetRenderScale() const;
    IFxOwner& mOwner;

private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    Layer mLayer;
    bool mUseCache = true;
    bool mAllowApproximation = true;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
