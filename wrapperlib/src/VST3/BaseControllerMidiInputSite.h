#pragma once

#include "MidiMapping/IMidiInputSite.h"
#include "PartTransfer/PartTransfer.h"
#include "VST3/BaseController.h"

namespace Norvane::WrapperLib {

// What the MIDI input settings reach of the plug-in object: the computer keyboard, which the part
// transfer plays. Message thread.
struct BaseController::MidiInputSite final : IMidiInputSite
{
    explicit MidiInputSite(BaseController& owner) : mOwner(owner) {}

    void ReleaseComputerKeyboardNotes() override { mOwner.mPartTransfer->ReleaseComputerKeyboardNotes(); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
