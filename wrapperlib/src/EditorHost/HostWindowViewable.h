#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

// Whether the host's window that holds the editor can be seen. A host may hide its editor window
// instead of closing the view (the view keeps its parent, nothing tells it): on X11 the window is
// then no longer viewable, which the toolkit's own "showing" does not see. Answers true where it
// cannot tell (no display, a window that is gone), so that a doubt never blanks an editor.
// Thread: the message thread.
bool IsHostWindowViewable(void* parentWindow);

// Where the window's top left corner lies on the screen (x, y), in the X server's pixels; none
// where there is no display or the window is gone. A window inside another moves with it without
// being told, so the toolkit's own idea of where an embedded window is can be wrong (it keeps where
// the window was made): the server knows. Thread: the message thread.
std::optional<std::pair<int, int>> GetWindowScreenPosition(void* window);

// Gives the host's window that holds the editor a background of the interface's colour (0xAARRGGBB),
// so that where the host makes its window larger than the editor asked (a VST2 host adding a fixed
// allowance for its own bar under-counts it by a few pixels), the uncovered rows show that colour
// instead of the X server's black. Does nothing where there is no display or the window is gone.
// Thread: the message thread.
void SetHostWindowBackground(void* parentWindow, std::uint32_t argb);

// Moves a window of ours (an X11 window id) into the host's window, at its top left corner, or, with
// no parent, under the screen's root window, where it waits unseen for the next host window: the
// editor's window and its image then outlive the host's window it was shown in (a host destroys
// its window, and every window inside it, once the editor was removed). Waits until the X server
// did it; the window keeps its place and size. Put under the root, what the window still had queued
// from while it showed (crossings, exposures, focus notices, its moves) goes as for a destroyed
// window (the caller tells the toolkit the window lost the keyboard). False where
// there is no display or either window is gone. Thread: the message thread.
bool MoveWindowInto(void* window, void* parent);

// Whether the X server still knows the window (false where there is no display). Thread: the
// message thread.
bool WindowExists(void* window);

} // namespace Norvane::WrapperLib
