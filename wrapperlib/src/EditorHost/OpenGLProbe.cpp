/*
 * Asks the X display whether OpenGL can draw the editor and settles the choice from that answer
 * and the environment. IsOpenGLOffered reads NORVANE_RENDERER first; GetOpenGLDisplay then runs
 * AskDisplay on its first call and keeps the result for the process. AskDisplay opens a connection
 * of its own, looks for a usable config and reads the renderer only when there is one.
 * ChoosesOpenGL asks no display, so equal arguments give equal results.
 */
#include "EditorHost/OpenGLProbe.h"

#include "CLog.h"
#include "CSingleton.h"

#include <GL/glx.h>
#include <GL/glxext.h>
// The X11 headers' short macro names must not reach anything compiled after this file.
#undef None
#undef Bool
#undef Status

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Norvane::WrapperLib {

namespace {

// Matches anywhere in the name and by exact case, so "llvmpipe (LLVM)" counts as software; an
// empty name does not.
bool RendererNameIsSoftware(std::string_view name)
{
    // Mesa's rasterisers on the processor; "Software Rasterizer" is the older swrast's own name.
    constexpr std::array<std::string_view, 4> kSoftwareNames = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};
    for (const std::string_view software : kSoftwareNames)
        if (name.find(software) != std::string_view::npos)
            return true;
    return false;
}

bool HasConfig(Display* display)
{
    // The sizes are minimums, so a stencil size of 1 accepts 8 bits too. The closing 0 ends the
    // list, None being undefined above.
    const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                              GLX_DOUBLEBUFFER, 1, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                              GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 16, GLX_STENCIL_SIZE, 1, 0};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr)
        return false;
    XFree(configs);
    return count > 0;
}

// Mesa answers what its renderer is without a context (GLX_MESA_query_renderer). Drivers without
// that query are the vendors' own, which render on the graphics processor.
void ReadRenderer(Display* display, OpenGLDisplay& answer)
{
    // glXGetProcAddressARB may return a pointer even for a function the driver lacks, so the
    // extension string is checked before either pointer is used.
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (extensions == nullptr || std::strstr(extensions, "GLX_MESA_query_renderer") == nullptr)
        return;
    const auto queryInteger = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
    const auto queryString = reinterpret_cast<PFNGLXQUERYRENDERERSTRINGMESAPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererStringMESA")));
    if (queryString != nullptr)
        if (const char* name = queryString(display, DefaultScreen(display), 0, GLX_RENDERER_DEVICE_ID_MESA))
            answer.mRenderer = name;
    // Starts as accelerated, so a missing or failed query leaves the verdict to the renderer's
    // name.
    unsigned int accelerated = 1;
    const bool answered = queryInteger != nullptr &&
                          queryInteger(display, DefaultScreen(display), 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated);
    answer.mSoftwareRasteriser = (answered && accelerated == 0) || RendererNameIsSoftware(answer.mRenderer);
}

OpenGLDisplay AskDisplay()
{
    OpenGLDisplay answer;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return answer;
    int errorBase = 0;
    int eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase))
    {
        answer.mConfigOffered = HasConfig(display);
        if (answer.mConfigOffered)
            ReadRenderer(display, answer);
    }
    // The name was copied into the answer, which therefore keeps nothing of the closed connection.
    XCloseDisplay(display);
    if (answer.mSoftwareRasteriser)
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "The display's OpenGL renderer (", answer.mRenderer,
                                            ") rasterises on the processor: the editor draws in software "
                                            "(NORVANE_RENDERER=opengl draws through it)");
    return answer;
}

} // namespace

bool ChoosesOpenGL(const char* rendererChoice, const OpenGLDisplay& display)
{
    // Null becomes an empty choice, which like any unknown word falls to the last test: on
    // llvmpipe it gives false where "opengl" gives true.
    const std::string_view choice = rendererChoice != nullptr ? rendererChoice : "";
    if (choice == "software" || !display.mConfigOffered)
        return false;
    return choice == "opengl" || !display.mSoftwareRasteriser;
}

const OpenGLDisplay& GetOpenGLDisplay()
{
    static const OpenGLDisplay display = AskDisplay();
    return display;
}

bool IsOpenGLOffered()
{
    // Tested here too, because the GetOpenGLDisplay() argument would be evaluated before
    // ChoosesOpenGL could refuse.
    const char* choice = std::getenv("NORVANE_RENDERER");
    if (choice != nullptr && std::string_view(choice) == "software")
        return false;
    return ChoosesOpenGL(choice, GetOpenGLDisplay());
}

} // namespace Norvane::WrapperLib
