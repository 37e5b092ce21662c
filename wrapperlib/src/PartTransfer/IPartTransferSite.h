#pragma once

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

class IChangeRoad;
class IParamReads;

// What the part transfer and the computer keyboard reach of the instrument: its parameters read and
// the road of their changes, the parts the hardware controller has in hand and the screen reader. The plug-in object answers it for the collaborator it holds.
//
// Threads: the message thread.
class IPartTransferSite
{
public:
    virtual const IParamReads& Params() const = 0;
    virtual IChangeRoad& Changes() = 0;

    // Slot 0 or part 1 or 2, while the hardware controller has it selected.
    virtual bool IsPartSelected(std::uint32_t slot) const = 0;
    // Spoken by the screen reader while the accessibility switch is on.
    virtual void AnnounceForAccessibility(const std::string& text) const = 0;

protected:
    ~IPartTransferSite() = default;
};

} // namespace Norvane::WrapperLib
