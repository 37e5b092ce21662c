#pragma once

namespace Norvane::WrapperLib {

// Whether the editor draws through OpenGL: the display must offer a GLX frame buffer configuration
// of the kind the editor's renderer asks for (8 bits a channel, depth, stencil, double-buffered
// window drawing). The display is asked once per process. Setting NORVANE_SOFTWARE_RENDERING to a
// value other than "0" forces software drawing (a machine whose OpenGL driver misbehaves).
//
// Thread: any; the first call asks the display.
bool IsOpenGLOffered();

} // namespace Norvane::WrapperLib
