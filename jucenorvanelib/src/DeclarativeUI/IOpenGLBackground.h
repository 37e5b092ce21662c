#pragma once

namespace Norvane::JuceNorvaneLib {

// A widget that paints the background of every accelerated frame of the root view.
class IOpenGLBackground
{
public:
    virtual ~IOpenGLBackground() = default;
    virtual void RenderBackground() = 0;
};

} // namespace Norvane::JuceNorvaneLib
