#pragma once

namespace Norvane::JuceNorvaneLib::Graphics {

// What drawables ask of the root view's context: the horizontal scale factor that multiplies the
// lengths written in the description. Message thread only.
class IScaleProvider
{
public:
    virtual ~IScaleProvider() = default;
    virtual float GetHorizontalScale() const = 0;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
