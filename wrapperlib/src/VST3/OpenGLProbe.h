#pragma once

namespace Norvane::WrapperLib {

// Whether the editor draws through OpenGL. NORVANE_RENDERER chooses: "opengl" draws through it
// when the display offers a GLX frame buffer configuration of the kind the editor's renderer asks
// for (8 bits a channel, depth, stencil, double-buffered window drawing), "software" (and anything
// else, or nothing) draws in software. Software is the default while the toolkit closes its
// display connection when the last instance goes: Mesa's software renderer keeps about 100 MB of
// every closed connection on which a context was made, so a host that makes and drops instances
// one after the other grows by that much each time (reopening one instance's editor holds memory
// flat). The display is asked once per process.
//
// Thread: any; the first call that asks for OpenGL asks the display.
bool IsOpenGLOffered();

} // namespace Norvane::WrapperLib
