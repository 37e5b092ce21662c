#pragma once

#include <string>

namespace Norvane::WrapperLib {

// What the display says of its OpenGL: whether it offers a GLX frame buffer configuration of the
// kind the editor's renderer asks for (8 bits a channel, depth, stencil, double-buffered window
// drawing), and whether the renderer behind it rasterises on the processor (Mesa's llvmpipe,
// softpipe or swrast), with the renderer's name.
struct OpenGLDisplay
{
    bool mConfigOffered = false;
    bool mSoftwareRasteriser = false;
    std::string mRenderer;
};

// The renderer the editor draws with, from NORVANE_RENDERER (null when unset) and the display:
// "software" draws in software; "opengl" draws through any OpenGL the display offers, a software
// rasteriser too; otherwise OpenGL only where the display offers it from a renderer that does not
// rasterise on the processor. A software rasteriser draws the editor's frames with several cores
// where the toolkit's software drawing takes a fraction of one: it counts as no OpenGL offered.
bool ChoosesOpenGL(const char* rendererChoice, const OpenGLDisplay& display);

// The display's answer, asked once per process (the renderer is read without making a context).
//
// Thread: any; the first call asks the display.
const OpenGLDisplay& GetOpenGLDisplay();

// Whether the editor draws through OpenGL: ChoosesOpenGL with the environment and the display.
// Under NORVANE_RENDERER=software the display is not asked.
//
// Thread: any.
bool IsOpenGLOffered();

} // namespace Norvane::WrapperLib
