#pragma once

namespace Norvane::WrapperLib {

// The toolkit reads its X11 events when its display connection becomes readable. Any call that
// waits for a reply from the X server outside that reading (a window's attributes, the pointer's
// position, from a timer or a posted message) takes in with the reply whatever events had arrived,
// into Xlib's queue, where nothing reads them until the server sends more: a key pressed at that
// moment did nothing until the next key or mouse move. Called after each step of the message
// loop, this hands such events to the toolkit at once. Does nothing without a display.
// Thread: the message thread.
void HandleQueuedDisplayEvents();

} // namespace Norvane::WrapperLib
