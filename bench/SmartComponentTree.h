#pragma once

// The window-sized widget tree the widget benchmarks paint and lay out.
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Norvane::Bench {

// The toolkit up for the whole run; widgets need its message manager and fonts.
inline juce::ScopedJuceInitialiser_GUI& Toolkit()
{
    // Never shut down: at exit the toolkit would delete its shut-down objects after statics they
    // refer to are gone, and the program would crash after printing its figures.
    static auto* const toolkit = new juce::ScopedJuceInitialiser_GUI;
    return *toolkit;
}

// children painted panels in a grid of the given columns over width x height.
inline std::unique_ptr<JuceNorvaneLib::DeclarativeUI::SmartComponent> MakeTree(int width, int height, int children,
                                                                              int columns)
{
    using JuceNorvaneLib::DeclarativeUI::SmartComponent;
    auto root = std::make_unique<SmartComponent>("root");
    root->setBounds(0, 0, width, height);
    const int rows = (children + columns - 1) / columns;
    const int w = width / columns;
    const int h = height / rows;
    for (int i = 0; i < children; ++i)
    {
        auto child = std::make_unique<SmartComponent>("w" + std::to_string(i));
        child->setBounds((i % columns) * w, (i / columns) * h, w - 2, h - 2);
        child->GetAttributesMap().GetAttributeAccessor("bg-color").setter(*child, juce::Colour(0xFF203040 + i));
        root->addAndMakeVisible(*child);
        root->AddChild(std::move(child));
    }
    return root;
}

} // namespace Norvane::Bench
