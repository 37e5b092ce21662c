#pragma once

namespace Norvane::WrapperLib {

// Whether the host's window that holds the editor can be seen. A host may hide its editor window
// instead of closing the view (the view keeps its parent, nothing tells it): on X11 the window is
// then no longer viewable, which the toolkit's own "showing" does not see. Answers true where it
// cannot tell (no display, a window that is gone), so that a doubt never blanks an editor.
// Thread: the message thread.
bool IsHostWindowViewable(void* parentWindow);

} // namespace Norvane::WrapperLib
