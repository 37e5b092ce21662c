#pragma once

namespace Norvane::WrapperLib {

// Whether the editor draws through OpenGL: where the display offers a GLX frame buffer
// configuration of the kind the editor's renderer asks for (8 bits a channel, depth, stencil,
// double-buffered window drawing), unless NORVANE_RENDERER is "software" (a machine whose OpenGL
// driver misbehaves), which forces software drawing. The display is asked once per process.
//
// Thread: any; the first call that does not force software asks the display.
bool IsOpenGLOffered();

} // namespace Norvane::WrapperLib
