#pragma once

#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

class ParamValue;
struct AppliedChange;

// What the followers of the stored values reach of the instrument: slot 0's two reserved parameters
// they watch, and the parts each hands a change on to (the console, the slots' engine core choice,
// the parts' transfer, the MIDI input channel). The plug-in object answers it.
//
// Threads: the message thread, the road's.
class IChangeFollowersSite
{
public:
    // Slot 0's reserved parameters of the live set: the request for several processor cores and the
    // MIDI input channel. Asked at each change, since a new instrument brings new ones.
    virtual ParamId MultiCoreRequestId() const = 0;
    virtual ParamId InputChannelId() const = 0;

    // The console learns which notes sound.
    virtual void ReportNoteToConsole(ParamId id, const ParamValue& value) = 0;
    // The slots' engines take up the core choice the live parameter now holds.
    virtual void PublishMultiCoreRequest() = 0;
    // The parts the hardware controller selected follow a change of slot 0.
    virtual void FollowInPartTransfer(const AppliedChange& change) = 0;
    // The MIDI input hears on its new channel.
    virtual void FollowInputChannel() = 0;

protected:
    ~IChangeFollowersSite() = default;
};

} // namespace Norvane::WrapperLib
