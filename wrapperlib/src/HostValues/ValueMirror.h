#pragma once

#include <pluginterfaces/vst/vsttypes.h>

namespace Norvane::WrapperLib {

// A face that keeps its own copy of the values its host reads (the VST2 face reads them on the
// host's threads, where the controller is not read). Told of each value a parameter takes, of any
// origin, announced to the host or not. Threads: the message thread, where the values change.
class IValueMirror
{
public:
    virtual void ValueTaken(Steinberg::Vst::ParamID id) = 0;
    // A value of one of the host's parameters that changed where the host could not see it (a
    // hardware controller the host handed the processor alone) and that it is to hold: a face whose
    // host learns of values only when told tells it, as the plug-in's own change. After ValueTaken.
    virtual void ValueChangedUntold(Steinberg::Vst::ParamID id) = 0;
    // A value the controller stored without announcing it, as a load stores its values before it
    // tells the host they changed (restartComponent): the load's value, newer than what the host
    // set before it. After ValueTaken.
    virtual void ValueStoredSilently(Steinberg::Vst::ParamID id) = 0;
    // A load hands the values it made (stored silently, or prepared aside and made the live ones)
    // to the engine now, before it tells the host (restartComponent): from here on they are newer
    // than every value the host set before. Before the first of them goes.
    virtual void LoadGoesToEngine() = 0;

protected:
    ~IValueMirror() = default;
};

// The controller side: the face hands its mirror over after set-up and takes it back (null) before
// it goes. Threads: the message thread.
class IValueMirrorSource
{
public:
    virtual void SetValueMirror(IValueMirror* mirror) = 0;

protected:
    ~IValueMirrorSource() = default;
};

} // namespace Norvane::WrapperLib
