#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::WrapperLib {

// Whether a component, or any component below it, is of the class View or derives from it: asked
// of a top-level window with the declarative root view class, it tells a window of our own
// interface from the host's. No product code asks it yet.
template <class View>
bool ContainsComponentOf(const juce::Component& component)
{
    if (dynamic_cast<const View*>(&component) != nullptr)
        return true;
    for (const juce::Component* child : component.getChildren())
        if (child != nullptr && ContainsComponentOf<View>(*child))
            return true;
    return false;
}

} // namespace Norvane::WrapperLib
