#pragma once

#include "Graphics/IDrawable.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

namespace Norvane::JuceNorvaneLib::Graphics {

// A copy of a drawable of the kinds a list gives its items or clones (a line, an image, a plain
// drawable): its title, its attributes and where it sits, laid over `bounds` when given (else over
// whatever bounds the copy is given later). Null for another kind.
std::unique_ptr<IDrawable> CopyDrawable(const IDrawable& source,
                                        std::optional<juce::Rectangle<float>> bounds = std::nullopt);

} // namespace Norvane::JuceNorvaneLib::Graphics
