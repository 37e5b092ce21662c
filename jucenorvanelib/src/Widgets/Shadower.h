#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The shadow's geometry in design pixels, as the description gives it.
struct ShadowerOptions
{
    float radius = 4.0f;
    float offsetX = 2.0f;
    float offsetY = 2.0f;
    float alpha = 0.4f; // of a black shadow, 0..1
    bool clipShadow = false; // nothing painted under the child
    int toggleMode = 1; // a toggle button child: 0 ignored, 1 shadow while off, other: while on
};

// Wraps exactly one child and paints a soft rectangular shadow under it ("shadower" element). The
// geometry becomes fractions of the wrapper's height once the children are loaded, so the shadow
// follows later resizing. The shadow shows while the child shows and, for a button child, as its
// toggle state and the toggle mode say.
//
// Thread: the message thread only.
class Shadower : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    Shadower(const std::string& name, const ShadowerOptions& options);

    // Reads "radius", "off-x", "off-y", "alpha", "clip-shadow" and "toggle-mode" (element, then its
    // style); absent ones keep their defaults.
    static std::unique_ptr<Shadower> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    // Throws CException unless there is exactly one child.
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;

    void onSmartComponentResized(DeclarativeUI::SmartComponent*) override { RepaintPaintingBounds(); }
    void onSmartComponentMoved(DeclarativeUI::SmartComponent*) override { RepaintPaintingBounds(); }
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* child, bool showing) override;
    void onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* child) override;

    bool IsShadowVisible() const { return mShadowVisible; }
    // The geometry in pixels of the wrapper's present height, as a copy of this shadower is built
    // from (a list item cloned from a template).
    ShadowerOptions GetOptionsForCopy() const;
    // The shadow as painted now: colour, radius and offset in pixels.
    juce::DropShadow GetShadow() const;

private:
    DeclarativeUI::SmartComponent* GetWrapped() const;
    bool ShadowWanted(const DeclarativeUI::SmartComponent* child) const;

    ShadowerOptions mOptions;
    // The geometry has become fractions of the height (once the children are loaded).
    bool mRelative = false;
    bool mShadowVisible = true;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
