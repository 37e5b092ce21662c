/*
 * Brackets fixed-function OpenGL drawing with a known shader, texture and matrix state. Begin uses
 * the component's render context directly, so HasOpenGLPass must have returned true before it, and
 * each Begin needs one End to keep the projection stack balanced.
 */
#include "Widgets/ScreenPass.h"

#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

namespace Norvane::JuceNorvaneLib::Widgets::ScreenPass {

bool HasOpenGLPass(const DeclarativeUI::SmartComponent& component)
{
    const DeclarativeUI::NorvaneContext* context = component.GetRenderContext();
    return context != nullptr && context->mGLContext != nullptr;
}

void Begin(DeclarativeUI::SmartComponent& component, float width, float height)
{
    using namespace juce::gl;
    component.GetRenderContext()->UseShader(DeclarativeUI::NorvaneContext::kDefaultShader);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The modelview matrix is not pushed: it stays at identity after End.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
}

void End()
{
    using namespace juce::gl;
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::ScreenPass
