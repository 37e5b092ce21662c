#pragma once

#include <pluginterfaces/base/funknown.h>

namespace Norvane::WrapperLib {

class IControllerCore;

// What the NKS host channel reaches of the instrument: the object its NKS interfaces belong to,
// whether the host that initialised it is one of the maker's wrappers, and the core the colour
// refresh sends the keys' colours through. The plug-in object answers it.
//
// Threads: the message thread; Object() on whichever host thread asks for an interface.
class INKSHostChannelSite
{
public:
    // The object the NKS interfaces count their references on and hand every other query to.
    virtual Steinberg::FUnknown& Object() = 0;
    // A wrapper host never offers the NKS host interface, whatever its context answers.
    virtual bool IsWrapperHost() const = 0;
    virtual IControllerCore& Core() = 0;

protected:
    ~INKSHostChannelSite() = default;
};

} // namespace Norvane::WrapperLib
