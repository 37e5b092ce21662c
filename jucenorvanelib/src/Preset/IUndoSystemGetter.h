#pragma once

#include "Preset/IUndoSystem.h"

namespace Norvane::JuceNorvaneLib {

// How widgets and the rest of the plug-in reach the controller's undo system and register for its
// changes. Thread: the message thread.
class IUndoSystemGetter
{
public:
    virtual void AddListener(IUndoSystem::Listener* listener) = 0;
    virtual void RemoveListener(IUndoSystem::Listener* listener) = 0;
    virtual IUndoSystem& GetUndoSystem() = 0;

protected:
    ~IUndoSystemGetter() = default;
};

} // namespace Norvane::JuceNorvaneLib
