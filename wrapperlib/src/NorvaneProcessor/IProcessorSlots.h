#pragma once

#include <cstdint>

namespace Norvane::WrapperLib {

class PlugInHandler;
class SlotBusyFlag;

// What the engine process data asks of the processor manager.
class IProcessorSlots
{
public:
    virtual ~IProcessorSlots() = default;

    virtual std::uint32_t GetSlotCount() const = 0;
    // The handler of the slot's active processor, or none.
    virtual PlugInHandler* GetActiveHandler(std::uint32_t slot) = 0;
    // The processor id of the slot's active processor, −1 for none.
    virtual std::int32_t GetSlotProcessorId(std::uint32_t slot) const = 0;
    // The guard of the slot's active processor record against the audio thread.
    virtual SlotBusyFlag* GetActiveBusyFlag(std::uint32_t slot) = 0;
    // Part slots keep their notes (and pass MIDI while empty) across instrument changes.
    virtual bool GetConfigurationValue() const = 0;
};

} // namespace Norvane::WrapperLib
