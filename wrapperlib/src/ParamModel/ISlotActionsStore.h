#pragma once

#include <cstdint>

namespace Norvane::WrapperLib {

struct SlotActions;

// Where the parameter actions a slot's description builds are kept: one record per slot in the
// live set and one in the loading set, replaced whole by whoever builds them. The parameter model
// answers it.
//
// Threads: the message thread, and the preset loader's thread for the loading set.
class ISlotActionsStore
{
public:
    // Throws std::out_of_range for a slot out of range.
    virtual SlotActions& ActionsOf(std::uint32_t slot, bool loadingSet) = 0;

protected:
    ~ISlotActionsStore() = default;
};

} // namespace Norvane::WrapperLib
