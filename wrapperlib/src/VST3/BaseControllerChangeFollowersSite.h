#pragma once

#include "HostValues/ChangeFollowers.h"
#include "HostValues/IChangeFollowersSite.h"
#include "HostValues/ParamChangePath.h"
#include "MidiMapping/MidiInputState.h"
#include "ParamModel/ReservedIdTables.h"
#include "PartTransfer/PartTransfer.h"
#include "Remote/ConsoleHosting.h"
#include "Slots/SlotHosting.h"
#include "VST3/BaseController.h"

namespace Norvane::WrapperLib {

// What the followers of the stored values reach of the plug-in object: slot 0's live reserved ids,
// the console, the slots, the part transfer and the MIDI input. Message thread.
struct BaseController::ChangeFollowersSite final : IChangeFollowersSite
{
    explicit ChangeFollowersSite(BaseController& owner) : mOwner(owner) {}

    ParamId MultiCoreRequestId() const override
    {
        return mOwner.mParams.Live().mReserved[0].mState[ReservedState::MultiCore];
    }
    ParamId InputChannelId() const override
    {
        return mOwner.mParams.Live().mReserved[0].mInternal[ReservedInternal::MidiChannel];
    }
    void ReportNoteToConsole(ParamId id, const ParamValue& value) override { mOwner.mConsole->ReportNote(id, value); }
    void PublishMultiCoreRequest() override { mOwner.mSlots->PublishMultiCoreRequest(); }
    void FollowInPartTransfer(const AppliedChange& change) override
    {
        mOwner.mPartTransfer->FollowChange(change.mId, change.mSlot, change.mParameter, change.mDescriptor);
    }
    void FollowInputChannel() override { mOwner.mMidiInput->OnChannelChanged(); }

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
