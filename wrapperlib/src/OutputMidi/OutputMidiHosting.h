#pragma once

#include "Midi/MidiRPN.h"
#include "OutputMidi/IControllerPortHosting.h"
#include "OutputMidi/IOutputMidiHostingSite.h"
#include "OutputMidi/OutputMidiOverrides.h"

#include <memory>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

class IBindableOutputHWHost;
class IControllersCatalog;
struct ControllerDefinition;
class OutputHWManager;
class OutputMidiManager;
class OutputMidiParamListener;

// The instrument's two managers of the maker's hardware controllers: the MIDI output manager, which
// talks to the current controller's port, and the hardware state manager, which keeps its screen
// and LEDs in step. Each is made anew at initialize, the one it replaces closed first; both close
// at terminate. The output manager's reports come here first (the controller made current has its
// name kept in the state and the hardware screens follow it), and what is the instrument's goes on
// to the site. A controller chosen by name is made current and kept here, with the devices the
// standalone application opens for it, and so is the screen's read-out the editor shows. The choice
// of the controller stands above it and calls it down (IControllerPortHosting); it never calls the
// choice back. The hardware's commands stand below it: each manager made or let go, and each
// controller chosen, is handed to them through the site (OnHardwareOutputsChanged), so that they
// never ask back. It reaches the instrument only through the site it is handed.
//
// Threads: the message thread, and the host's thread while it initializes or terminates the
// instrument. The processing reaches the output manager's audio side (its queues) through the
// pointer GetOutputMidiManager hands out, never through this object.
class OutputMidiHosting final : public IControllerPortHosting
{
public:
    // The site outlives the hosting.
    explicit OutputMidiHosting(IOutputMidiHostingSite& site);
    ~OutputMidiHosting();
    OutputMidiHosting(const OutputMidiHosting&) = delete;
    OutputMidiHosting& operator=(const OutputMidiHosting&) = delete;

    // Before initialize: what the next managers take instead of the machine's ports and clock.
    void SetOverrides(OutputMidiOverrides overrides) { mOverrides = std::move(overrides); }
    const OutputMidiOverrides& GetOverrides() const { return mOverrides; }
    const std::string& GetOverriddenControllersFile() const override { return mOverrides.mControllersFile; }

    // Null before the first manager is made and after its termination.
    OutputMidiManager* GetOutputMidiManager() const { return mOutputMidiManager.get(); }
    OutputHWManager* GetOutputHWManager() const { return mOutputHWManager.get(); }
    // The output manager as the choice reads its controllers; null as the manager is.
    IControllersCatalog* GetControllersCatalog() const override;

    // Replaces the output manager, which sends its feedback's RPN values in the MIDI mapping's
    // format; the previous one sends its controller's close actions first.
    void CreateOutputMidiManager(MidiRPN::Format rpnFormat);
    // Replaces the hardware manager and its host; the previous ones go first, so that one host at a
    // time listens to the undo system. A manager that fails to start is logged and leaves none: the
    // instrument plays on, and the hardware shows what its own firmware shows.
    void CreateOutputHWManager();
    // The same, made on the message thread whenever the caller may wait for it: the manager reads the
    // preset browser's current result as it is made, which the browser's fill, finishing on the
    // message thread's timer, is writing meanwhile (a host may initialize from its own thread).
    void CreateOutputHWManagerOnMessageThread();
    // The current controller's close actions go out, then the manager and its parameter listener go.
    void TerminateOutputMidi();
    // The screen's last words go out at once (the port closes before a later tick would come), then
    // the manager and its host go.
    void TerminateOutputHW();
    // The output manager stops following parameters: what changes after (the resets at terminate)
    // never reaches the hardware.
    void StopFollowingParams();

    // Makes the model current by name and keeps it as the chosen one, also when the file has no
    // definition of it (the generic models); nothing without an output manager. Instances share a
    // controller: the first one holds its port, and the others play on without its feedback,
    // unannounced; only a controller linked to a single instance has the site tell the user that its
    // port is taken.
    void TryOpenMidiPort(const std::string& controllerName) override;
    // The model chosen last (by name or made current by the output manager); empty before any.
    const std::string& GetHardwareControllerName() const { return mHardwareControllerName; }
    // The devices the standalone application opens for the current controller: its first output,
    // and the input the application chose, else the controller's first input; none without one.
    std::pair<std::string, std::string> GetControllerDeviceNames() const override;
    // The input the standalone application chose, kept for the devices above; empty (the
    // controller's own) until it chooses one.
    void SetChosenInputDevice(std::string device) { mChosenInputDevice = std::move(device); }

    // What the editor shows of the hardware screen's read-out; empty when it is over.
    void SetHardwareDisplayText(const std::string& text) { mHardwareDisplayText = text; }
    const std::string& GetHardwareDisplayText() const { return mHardwareDisplayText; }

    // The output port's state as the output manager reports it (0: no port open for the current
    // controller): logged, then reported as the instrument's lock.
    void OnOutputPortState(int state);
    // The browser hears of every state; state 2 (locked) sets the lock parameter, 0 and 1 clear it,
    // any other writes nothing (OutputMidi/PortLockReport.h, which the hardware's commands report by too).
    void ReportPortLockState(int state);

private:
    // The output manager's host: answers from here what the managers own, the rest from the site.
    class ManagerHost;

    // The hardware's commands are handed the managers and the name as they stand.
    void TellHardwareOutputs();
    void OnCurrentControllerChanged(const ControllerDefinition& definition);
    // The name written into the state's name parameter, padded to its size.
    void KeepNameInState(const std::string& name);
    void OnControllerReplaced();
    // The user hears that the port is taken, except under the hosts whose MIDI set-up the notice's
    // advice does not fit; without a built interface the notice waits for the next editor.
    void TellPortTaken(const std::string& controllerName);
    void ListenToParam(std::uint32_t paramId);

    IOutputMidiHostingSite& mSite;
    OutputMidiOverrides mOverrides;
    // Before the managers, which call it until they go.
    std::unique_ptr<ManagerHost> mManagerHost;
    // The output manager, then its listener, which goes first.
    std::unique_ptr<OutputMidiManager> mOutputMidiManager;
    std::unique_ptr<OutputMidiParamListener> mOutputMidiListener;
    // The hardware manager after the output manager, whose sends carry its writes; its host outlives it.
    std::unique_ptr<IBindableOutputHWHost> mOutputHWHost;
    std::unique_ptr<OutputHWManager> mOutputHWManager;
    std::string mHardwareControllerName;
    std::string mHardwareDisplayText;
    std::string mChosenInputDevice;
};

} // namespace Norvane::WrapperLib
