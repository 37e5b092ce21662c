#pragma once

namespace Norvane::WrapperLib {

// Whether the editor draws through OpenGL. NORVANE_RENDERER chooses: "opengl" draws through it
// when the display offers a GLX frame buffer configuration of the kind the editor's renderer asks
// for (8 bits a channel, depth, stencil, double-buffered window drawing), "software" (and anything
// else, or nothing) draws in software. Software is the default while a context made at every
// opening costs each reopening a new context's memory and time (measured on Mesa's software
// renderer); the display is asked once per process.
//
// Thread: any; the first call that asks for OpenGL asks the display.
bool IsOpenGLOffered();

} // namespace Norvane::WrapperLib
