#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The declared type of an attribute. Consumers choose a representation by it (the set-attribute
// slots, the component flasher); the values are stored and compared, so they never change.
enum class AttributeType : std::int32_t
{
    Bool = 0,
    Int = 1,
    Unsigned = 2,
    Double = 3,
    String = 4,
    Colour = 5,
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
