#pragma once

// A window's image handed to the display in shared memory is the display's until the display
// answers that it has taken it; the toolkit paints nothing more in that window before the answer.
// A busy display answers late: these hold one answer back and give it, as the toolkit takes it
// from the connection. Needs a display.

namespace juce {
class ComponentPeer;
} // namespace juce

namespace TestSupport {

// Makes the window wait for one more answer; false (and nothing held) when the display takes the
// window's images without shared memory. The message thread.
bool HoldBackDisplayAnswer(juce::ComponentPeer& window);
// The answer held back arrives. The message thread.
void GiveDisplayAnswer(juce::ComponentPeer& window);

} // namespace TestSupport
