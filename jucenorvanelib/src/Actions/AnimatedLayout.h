#pragma once

#include "Actions/LayoutMover.h"

#include <memory>

namespace Norvane::JuceNorvaneLib {

// A stacking layout whose children slide to their new places instead of jumping there; the first
// child and hidden ones are placed at once, and nothing slides in the first pass after loading.
//
// Thread: the message thread only.
class AnimatedLayout : public LayoutMover
{
public:
    // The "animated-layout" element: a layout's attributes and items, and the timing of the
    // "smartcomponent" children that carry "time-ms" and "nb-step".
    static std::unique_ptr<AnimatedLayout> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    using LayoutMover::LayoutMover;

    void UpdateLayoutSize(DeclarativeUI::SmartComponent* trigger) override;
    void SetChildBounds(DeclarativeUI::SmartComponent& component, int x, int y, int width, int height) override;

    // The stacking pass: each shown child after the one before, the container fitted around them.
    void ResizeLayout();
};

} // namespace Norvane::JuceNorvaneLib
