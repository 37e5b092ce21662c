#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::WrapperLib {

// Whether a component, or any component below it, is of the class View or derives from it. The
// editor's timer asks it of the top-level window under the pointer, with the declarative root view
// class, before it forwards a synthetic mouse move: only windows of our own interface get one.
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
