#pragma once

#include <cstdint>

namespace Norvane::WrapperLib {

// What an exchange of a slot's parameter sets asks of the engine process data: the slot's rings
// emptied and the values the engine takes in whole units held again from the set now live. The
// process-data manager answers it.
//
// Threads: the message thread.
class IProcessDataResets
{
public:
    // Rings the audio thread reads are emptied by the audio thread itself at the slot's next block.
    virtual void ClearQueues(std::uint32_t slot, bool includingNotes) = 0;
    virtual void HoldWholeUnitValues(std::uint32_t slot) = 0;

protected:
    ~IProcessDataResets() = default;
};

} // namespace Norvane::WrapperLib
