#pragma once

#include "PartTransfer/IPartTransferSite.h"
#include "Params/ParamIds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

class BaseParameter;
struct ParameterDescriptor;

// What a stored change of a parameter does besides setting it: while the hardware controller has a
// part selected, the parameter's transfer to that part switched, shown on the hardware's screen and spoken; and the computer keyboard's notes, played
// and released through slot 0's 128 note parameters. It reaches the instrument only through the
// site it is handed.
//
// Threads: the message thread only. The notes reach the audio thread the way every value does,
// through the road of changes and its engine feed; nothing here locks or allocates on that way.
class PartTransfer final
{
public:
    // The site outlives the collaborator.
    explicit PartTransfer(IPartTransferSite& site) : mSite(site) {}
    PartTransfer(const PartTransfer&) = delete;
    PartTransfer& operator=(const PartTransfer&) = delete;

    // A change the road has just stored (one of its followers): the transfer of a slot-0 parameter
    // to the selected parts, switched once per outermost change however often the change comes back
    // to it. Nothing while no part or slot 0 itself is selected.
    void FollowChange(ParamId id, std::uint32_t slot, const BaseParameter& parameter,
                      const ParameterDescriptor& descriptor);
    // Switches slot 0's "SlotTransfer<part>_<name>" parameter to 1 - value; its new value, or none
    // when the instrument has no such parameter.
    std::optional<float> ToggleSlotTransfer(std::uint32_t part, const std::string& parameterName);
    // Shows the text on the hardware controller through slot 0's "Hardware Display" parameter, cut
    // to the parameter's bytes unless it is of variable size; nothing without the parameter.
    void ShowHardwareText(const std::string& text);

    // Plays (on) or releases note 0-127 of the computer keyboard, as one gesture on its note
    // parameter; a release of a key that is up is skipped unless forced. Nothing for another note
    // or without the note parameters.
    void SendComputerKeyboardNote(std::int32_t note, bool on, bool force);
    // Every note of the computer keyboard released, forced.
    void ReleaseComputerKeyboardNotes();

private:
    IPartTransferSite& mSite;
    // The parameters whose transfer the outermost change in progress (its number) switched.
    std::vector<ParamId> mTransferredIds;
    std::uint64_t mTransferChange = 0;
};

} // namespace Norvane::WrapperLib
