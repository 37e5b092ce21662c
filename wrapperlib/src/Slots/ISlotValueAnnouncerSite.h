#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// What the slots' announcer reaches of the instrument besides the parameters: whether a host's state
// is being applied and the instance is initialised, the road the loading mark is written through, and
// the slot's engine. The plug-in object answers it for the announcer it holds.
//
// Threads: the message thread.
class ISlotValueAnnouncerSite
{
public:
    // While a host's state is applied: the host is loading, not a preset, so no loading mark.
    virtual bool IsRestoringState() const = 0;
    // From the end of initialize to terminate.
    virtual bool IsInitialized() const = 0;
    // A value set through the road of changes, as the controller's own writes are.
    virtual void SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) = 0;
    // Whether the slot's engine processor is there to take values (none before initialize, none for
    // an empty slot).
    virtual bool HasSlotEngine(std::uint32_t slot) const = 0;
    // The value goes to the engine's input queue, as an edit's does.
    virtual void PushParamToEngine(ParamId id, const ParamValue& value) = 0;

protected:
    ~ISlotValueAnnouncerSite() = default;
};

} // namespace Norvane::WrapperLib
