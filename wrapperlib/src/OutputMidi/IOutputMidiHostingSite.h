#pragma once

#include "OutputMidi/PortLockReport.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IBindableOutputHWHost;
struct HardwareOutputs;
class IParamListener;

// What the hosting of the hardware controllers' managers reaches of the instrument: a host for each
// hardware manager, the parameters' listener tables and values, and what the instrument does when
// the output manager reports (the port's state, the controller made current, kept in the state and shown, or
// closing, a missing port library, a port that is taken), with what the notice of a taken port
// needs of the host and the editor. The hardware's commands are handed what they drive from here:
// they never ask the hosting. The plug-in object answers it.
//
// Threads: the message thread, and the host's thread while it initializes or terminates the
// instrument (the managers are made and closed there).
class IOutputMidiHostingSite : public IPortLockReportSite
{
public:
    // The host of a new hardware manager. Each is the undo system's listener while it lives: the
    // hosting lets the previous one go before it asks for the next.
    virtual std::unique_ptr<IBindableOutputHWHost> MakeOutputHWHost() = 0;

    // Registers the listener on the parameter; the listener unregisters itself as it goes.
    virtual void AddParamListener(ParamId id, IParamListener& listener) = 0;
    virtual std::optional<ParamValue> GetParamValue(std::uint32_t paramId) const = 0;
    // True while the host automates a parameter: nothing is echoed to the hardware then.
    virtual bool IsHostAutomating() const = 0;

    // The port's state, the lock parameter and the instrument's own changes: IPortLockReportSite.
    // The reserved internal parameter the state keeps the current controller's name in, so that a
    // restore selects it again; none when the instrument has none.
    virtual std::optional<ParamId> GetControllerNameParamId() const = 0;
    // The value the live set holds, also while a preset loads into the other set; none for a
    // parameter the instrument lacks.
    virtual std::optional<ParamValue> GetLiveParamValue(ParamId id) const = 0;
    // Another controller was made current: a preset the previous one stepped to and shows, not
    // loaded yet, is forgotten, and the browser shows the loaded one again.
    virtual void ForgetBrowsedPreset() = 0;
    // After the screens: the preset browser names the controller chosen, whether or not its port
    // opened.
    virtual void ShowConnectedControllerName(const std::string& name) = 0;
    // What the hardware's commands drive changed: a manager made or going, another controller
    // chosen. Told as the hosting's own reads would answer from then on.
    virtual void OnHardwareOutputsChanged(const HardwareOutputs& outputs) = 0;
    // The current controller's port is closing: whatever its buttons were holding is let go.
    virtual void OnControllerClosing() = 0;
    // The single-port library could not be loaded: the user is told that a file is missing.
    virtual void DisplayMissingFilePopup() = 0;
    // The kind of the running host (NorvaneProcessor/HostApplication.h): under some the notice of a
    // taken port is kept back.
    virtual std::int32_t GetHostApplication() const = 0;
    // True while the editor's interface is built, so that a notice can show at once.
    virtual bool IsInterfaceBuilt() const = 0;
    // The user is told now that the named controller's port is taken.
    virtual void ShowPortFailureNotice(const std::string& controllerName) = 0;
    // The action runs when the next editor is built.
    virtual void PostToNextEditor(std::function<void()> action) = 0;
    // True when the calling thread may wait for the message thread: it is another thread, and no host
    // loop serves the message thread (the host's thread may then be the one that loop runs on).
    virtual bool MayWaitForMessageThread() const = 0;
    // The work runs on the message thread; the call returns once it has run. Only where
    // MayWaitForMessageThread holds and the message thread is free to serve it (initialize's
    // hardware manager): the wait has no end of its own.
    virtual void RunOnMessageThreadAndWait(const std::function<void()>& work) = 0;

protected:
    ~IOutputMidiHostingSite() = default;
};

} // namespace Norvane::WrapperLib
