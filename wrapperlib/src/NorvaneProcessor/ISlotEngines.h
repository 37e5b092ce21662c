#pragma once

#include "NorvaneProcessor/IProcessorSlots.h"
#include "NorvaneProcessor/SlotData.h"
#include "Params/ParamIds.h"

#include <cstdint>
#include <vector>

namespace Norvane::WrapperLib {

struct ProcessorInstance;

// What the slots' hosting asks of the processor manager beyond the slots' records the process data
// reads: the active and staging processor records, a processor put into a record and connected to
// its slot's parameters, and whether a load's engines are exchanged smoothly (the transition kind,
// 0 for none). The processor manager answers it.
//
// Threads: the message thread, and the preset loader's thread while it prepares a part in the
// loading set (the records then taken under the engine cache's lock and the slot's busy flag).
class ISlotEngines : public IProcessorSlots
{
public:
    virtual std::vector<ProcessorInstance>& GetActiveInstances() = 0;
    virtual std::vector<ProcessorInstance>& GetStagingInstances() = 0;
    virtual bool PutProcessorInstanceInSlot(ProcessorInstance& record, std::int32_t processorId,
                                            InstrumentId instrumentId) = 0;
    // secondLists: the engine's second value lists are read back too.
    virtual bool ConnectSlotProcessor(ProcessorInstance& record, bool secondLists, const SlotData& slotData) = 0;
    virtual std::int32_t GetTransitionKind() const = 0;
};

} // namespace Norvane::WrapperLib
