#pragma once

#include "Graphics/IScaleProvider.h"

#include <string_view>

namespace juce {
class OpenGLContext;
}

namespace Norvane::JuceNorvaneLib::Graphics {

// What the OpenGL drawing helpers ask of the render pass of a view: the toolkit's OpenGL context
// (null while the view renders without one), the scale the description's lengths are drawn at
// (the scale provider's), and the shader program to draw with. The root view's drawing context is
// one (DeclarativeUI::NorvaneContext).
//
// Thread: the OpenGL render thread while a frame renders, the context current.
class IShaderContext : public IScaleProvider
{
public:
    // The name standing for the fixed pipeline (no program).
    static constexpr std::string_view kDefaultShader = "common/Default";

    virtual juce::OpenGLContext* GetOpenGLContext() const = 0;
    // Makes the named program current (kDefaultShader: none).
    virtual void UseShader(std::string_view name) = 0;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
