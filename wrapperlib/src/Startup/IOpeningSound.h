#pragma once

#include "Preset/PresetData.h"

#include <functional>
#include <optional>

namespace Norvane::WrapperLib {

// What the host's states reach of the opening sound, which stands below them: the preset its load is
// still to put in force, the end of initialize that puts it in force, and the state that replaces
// it. The opening load implements it.
//
// Threads: FindQueuedPreset and GiveWayToHostState on any host thread; RunInitializeTail on the
// message thread.
class IOpeningSound
{
public:
    // The preset the waiting load is to put in force, when wanted() (asked under the load's lock) says so.
    virtual std::optional<JuceNorvaneLib::PresetData> FindQueuedPreset(const std::function<bool()>& wanted) const = 0;
    // The posted end of initialize, unless it has run.
    virtual void RunInitializeTail() = 0;
    // The host gave a state of its own, which brings the first sound instead: from now on no opening
    // preset is read at initialize or loaded at its end. Never undone.
    virtual void GiveWayToHostState() = 0;

protected:
    ~IOpeningSound() = default;
};

} // namespace Norvane::WrapperLib
