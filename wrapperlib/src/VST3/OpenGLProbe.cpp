/*
 * Decides between OpenGL and software drawing by asking the X server, over a short-lived
 * connection of its own, for a matching GLX configuration. The environment variable is read at
 * each call and comes first; the display's answer is kept after the first question.
 */
#include "VST3/OpenGLProbe.h"

#include <GL/glx.h>
// The X11 headers' short macro names must not reach anything compiled after this file.
#undef None
#undef Bool
#undef Status

#include <cstdlib>
#include <cstring>

namespace Norvane::WrapperLib {

namespace {

bool SoftwareChosen()
{
    const char* value = std::getenv("NORVANE_RENDERER");
    return value != nullptr && std::strcmp(value, "software") == 0;
}

bool DisplayOffersOpenGL()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int errorBase = 0;
    int eventBase = 0;
    bool offered = false;
    if (glXQueryExtension(display, &errorBase, &eventBase))
    {
        // Pairs of attribute and value, ended by 0. The sizes are minimums, so a 24-bit depth
        // buffer also matches.
        const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                                  GLX_DOUBLEBUFFER, 1, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                                  GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 16, GLX_STENCIL_SIZE, 1, 0};
        int count = 0;
        if (GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count))
        {
            offered = count > 0;
            // Frees only the returned array; the configurations belong to the display.
            XFree(configs);
        }
    }
    XCloseDisplay(display);
    return offered;
}

} // namespace

bool IsOpenGLOffered()
{
    if (SoftwareChosen())
        return false;
    static const bool offered = DisplayOffersOpenGL();
    return offered;
}

} // namespace Norvane::WrapperLib
