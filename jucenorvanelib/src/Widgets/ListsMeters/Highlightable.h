#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib::Widgets {

// A control that shows a recommended region of its range itself (a sound-design tip). The region
// is a data parameter of 8 bytes: two 32-bit floats, start and end in the control's normalised
// range; (-1, -1) means none.
//
// Thread: the message thread only.
class Highlightable
{
public:
    virtual ~Highlightable() = default;

    virtual std::uint32_t GetRegionParamId() const = 0;
    // Creates a region at the control's current value when it has none.
    virtual void StartHighlight() = 0;
    // Removes the region when one is set.
    virtual void RemoveHighlight() = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
