#pragma once

#include "Standalone/IStandaloneHost.h"

#include <pluginterfaces/base/funknown.h>

namespace Norvane::WrapperLib {

// How a standalone application that loads the bundle reaches the plug-in object's channel to it:
// the object answers queryInterface with this id. The application's side and the plug-in's have
// separate copies of everything, so the interface passes nothing but plain pointers and numbers.
//
// Any thread of the application: the plug-in carries each call over to its message thread and
// returns once it has run there.
class IStandaloneHostLink : public Steinberg::FUnknown
{
public:
    // Attaches the application's receiver (null detaches it). After a detach has returned the old
    // receiver hears nothing more.
    virtual Steinberg::tresult PLUGIN_API attachStandaloneHost(JuceNorvaneLib::IStandaloneHost* host) = 0;
    // Hands one numbered message to the plug-in (IStandaloneHostListener); the payload need live
    // only for the call. kResultFalse when it could not be handled, and for the start of the
    // console (message 2) when the console does not serve (the instrument says why on standard
    // error; it serves once the reason is gone).
    virtual Steinberg::tresult PLUGIN_API sendStandaloneHostMessage(Steinberg::int32 messageId,
                                                                    const void* payload) = 0;
};

inline constexpr Steinberg::TUID kStandaloneHostLinkIid = INLINE_UID(0x6E3A9F21, 0x4C5B47D0, 0x9A1E2B7C, 0x58D40F13);

} // namespace Norvane::WrapperLib
