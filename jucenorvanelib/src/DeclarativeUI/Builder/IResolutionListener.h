#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// A widget the builder tells of every resolution change of its build while the widget lives (see
// UIBuilder::AddWindowResizer): the window resizers, one of which that is on grows the editor
// again at the new scale.
//
// Thread: the message thread.
class IResolutionListener
{
public:
    virtual void OnResolutionChanged() = 0;

protected:
    ~IResolutionListener() = default;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
