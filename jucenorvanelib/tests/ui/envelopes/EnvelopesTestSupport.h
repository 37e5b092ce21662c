#pragma once

// What the envelope editors' tests share: mouse events of a drag, whose press and current
// positions differ.

#include <juce_gui_basics/juce_gui_basics.h>

namespace EnvelopesTest {

// The event at `at` of a press at `down`, both in c's coordinates.
inline juce::MouseEvent DragEvent(juce::Component& c, juce::Point<float> down, juce::Point<float> at,
                                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, down, now, 1, false);
}

} // namespace EnvelopesTest
