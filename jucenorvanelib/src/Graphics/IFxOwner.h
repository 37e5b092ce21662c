#pragma once

#include "Graphics/ShapeRecord.h"

#include <memory>

namespace juce {
class Component;
}

namespace Norvane::JuceNorvaneLib::Graphics {

class IComponentFX;

// What a widget's state colours and effects ask of the widget they belong to: its component (the
// shadows follow its moves and resizes and repaint it), the scale it is drawn at, its outline and
// its state; and it takes the copies of another widget's effects. Every widget of the declarative
// interface is one (DeclarativeUI::SmartComponent), so the drawing floor never names the widgets
// standing on it.
//
// Thread: the message thread.
class IFxOwner
{
public:
    virtual juce::Component& GetFxComponent() = 0;
    virtual float GetFxScale() const = 0;
    // The outline its drawable describes; with inner, that outline inset by the border.
    virtual ShapeRecord GetFxOutline(bool inner) const = 0;
    virtual bool IsFxOwnerEnabled() const = 0;
    virtual bool IsFxOwnerHovered() const = 0;
    // Adds the effect to its own, painted after those it has.
    virtual void AppendFxEffect(std::unique_ptr<IComponentFX> effect) = 0;

protected:
    ~IFxOwner() = default;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
