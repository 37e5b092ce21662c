#pragma once

#include "NorvaneProcessor/SlotData.h"

#include <string>

namespace Norvane::WrapperLib {

class ISlotActionsSite;

// Builds a slot's parameter actions from its instrument's actions file into the slot's state of
// the set the slot data names: slot 0 from the instrument's own file, a part from
// "<instrument name>_actions.xml" in the resources.
//
// Threads: the message thread, or the preset loader's thread for a part it prepares in the loading
// set; the editor's sample popup hears a new samples manager only on the message thread.
class SlotActionsBuilder
{
public:
    // The site outlives the builder.
    explicit SlotActionsBuilder(ISlotActionsSite& site) : mSite(site) {}

    // Nothing for a slot out of range or without a file; throws, the slot keeping what it had,
    // what the file's reading throws.
    void Build(const SlotData& slot, const std::string& instrumentName);

private:
    ISlotActionsSite& mSite;
};

} // namespace Norvane::WrapperLib
