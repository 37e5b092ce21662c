#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

// What the OpenGL passes of the screens and of the visualizers share.
//
// Thread: HasOpenGLPass on the message thread or the render thread; Begin and End on the render
// thread inside the view's OpenGL pass.
namespace Norvane::JuceNorvaneLib::Widgets::ScreenPass {

// The component's view draws with OpenGL now (otherwise the toolkit's painting shows the screen).
bool HasOpenGLPass(const DeclarativeUI::SmartComponent& component);
// The default shader, texturing off (the toolkit's compositing between frames leaves it on), and
// an orthographic projection of width x height with y upwards, pushed; End pops it.
void Begin(DeclarativeUI::SmartComponent& component, float width, float height);
void End();

} // namespace Norvane::JuceNorvaneLib::Widgets::ScreenPass
