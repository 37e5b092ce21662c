#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// A widget that draws with the mouse and whose drawing a parent may suspend: a range handle dragged
// over it must not also draw into it.
//
// Thread: the message thread only.
class IDrawableComponent
{
public:
    virtual ~IDrawableComponent() = default;
    bool mCanDraw = true;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
