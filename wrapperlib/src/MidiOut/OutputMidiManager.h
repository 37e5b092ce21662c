#pragma once

#include "Midi/MidiRPN.h"
#include "MidiOut/ControllerDefinitions.h"
#include "MidiOut/IControllerPortCommands.h"
#include "MidiOut/IControllerReadOut.h"
#include "MidiOut/IControllersCatalog.h"
#include "MidiOut/IMidiOutputPortFactory.h"
#include "MidiOut/IOutputMidiHost.h"
#include "MidiOut/OutputMessageSettings.h"
#include "MidiOut/SendSpinLock.h"
#include "NorvaneProcessor/OutputMidiQueues.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <set>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class MidiConfigManager;
}

namespace Norvane::WrapperLib {

struct OutputMidiManagerOptions
{
    // May be null: nothing is reported then.
    IOutputMidiHost* mHost = nullptr;
    MidiRPN::Format mRPNFormat = MidiRPN::kNormalizedValue;
    // Null: the single-port library when it loads, else the toolkit's outputs.
    std::unique_ptr<IMidiOutputPortFactory> mPortFactory;
    // The single-port library's file; empty: the one of the shared folder.
    std::string mPortLibraryPath;
    // Null: the steady clock. Measures the hold-back after a change from the hardware.
    std::function<std::chrono::steady_clock::time_point()> mClock;
    // Null: the toolkit's MIDI output device names, in system order.
    std::function<std::vector<std::string>()> mDeviceNames;
    // False: nothing arms the toolkit's timer; whoever drives the manager calls Tick while
    // IsTickArmed (tests).
    bool mUseToolkitTimer = true;
};

// The plug-in's single talker to the maker's hardware controllers: makes one controller
// definition current, opens its output port, and turns parameter changes into the messages of
// its actions, paced one per 1 ms tick. Its own thread "OutputMidiMgr" forwards what the audio
// thread queues (the OutputMidiQueues base) to the port.
// Threads: everything runs on the message thread except the audio side of the queues and the
// output thread; the two share the port through the send lock only.
class OutputMidiManager : public OutputMidiQueues,
                          public IControllerPortCommands,
                          public IControllerReadOut,
                          public IControllersCatalog,
                          private juce::Timer
{
public:
    // Origins of a parameter change that mean something here.
    static constexpr std::int32_t kOriginNone = 0;
    static constexpr std::int32_t kOriginCC = 5;
    static constexpr std::int32_t kOriginOutputThread = 6;
    static constexpr std::int32_t kOriginRPN = 12;

    // Starts the output thread.
    explicit OutputMidiManager(OutputMidiManagerOptions options);
    ~OutputMidiManager() override;
    OutputMidiManager(const OutputMidiManager&) = delete;
    OutputMidiManager& operator=(const OutputMidiManager&) = delete;

    // Loads the controllers file, then selects preferredName (the default controller when empty).
    // Any thread: off the message thread the selection waits for SelectControllerOfLoad there.
    bool LoadMIDIControllersFile(const std::string& path, const ControllersFileOptions& options,
                                 const std::string& preferredName) override;
    // Message thread only (false elsewhere): makes current the controller a load off the message
    // thread left to select, unless another was made current since. False when none was waiting.
    bool SelectControllerOfLoad() override;
    const ControllerDefinitions& GetDefinitions() const { return mDefinitions; }
    const ControllerDefinition& FindController(const std::string& name) const override;

    // Message thread only (false elsewhere): selects the controller against the system's devices.
    bool SetCurrentControllerByName(const std::string& name);
    // 0 the port failed to open, 1 a port is open, 2 no port was to be opened or no device found.
    // input and output receive the chosen port names.
    int SetCurrentController(const ControllerDefinition& definition, const std::vector<std::string>& devices,
                             std::string& input, std::string& output);
    int SetMidiOutput(const ControllerDefinition& definition, const std::string& input, const std::string& output,
                      int portIndex);

    void OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t origin);
    void ProcessAction(const OutputAction& action, const ParamValue& value);
    void SendCurrentValues() override;
    void SendInitActions(const ControllerDefinition& definition);
    void SendCloseActions(const ControllerDefinition& definition);

    // Listens to every parameter a loaded controller has an action for, in ascending id order.
    void ListenToActionParams() override;
    // Gives the hardware a feedback action for each RPN or NRPN assignment of the fallback
    // configuration marked to be sent back.
    void AddRPNActionsFromMidiConfig(JuceNorvaneLib::MidiConfigManager& midiConfig) override;
    // Binds the current controller's control actions to what MIDI learn assigned to the same
    // controller numbers; cc -1 binds them all.
    void BindControlActions(JuceNorvaneLib::MidiConfigManager& midiConfig, std::int32_t cc);

    // The controller whose input names match the system input port P becomes current.
    bool SetCurrentControllerFromInputPort(const std::string& inputPort);
    // Sends the close actions when P belongs to the current controller.
    void CloseControllerOfInputPort(const std::string& inputPort);
    // Appends the name of every controller with an output among the system's devices (once per match).
    void ListAvailableControllers(std::vector<std::string>& names) const override;

    // Audio thread: a note for the hardware, forwarded by the output thread at its next wake-up.
    // Engine notes go out only while forwarding is on (the queues' IsActive); per part, the
    // part picks the channel.
    bool AddMidiNoteOnAudioMidiOutputQueue(std::uint8_t note, std::uint8_t velocity, bool on, std::uint8_t part,
                                          std::uint8_t channel);

    // Message thread: asks the open port to release the controller, unless another application
    // holds it locked. False when nothing was sent.
    bool SendSoftDisconnectIfUnlocked();
    // Message thread: the controller came back (its soft connect). When the open port may speak
    // now it is locked for this instance: the lock state to report, 2 held or 0 refused. Nothing
    // (no port, or one that may not speak) leaves the lock as it is.
    std::optional<int> LockPortIfItMaySpeak() override;

    bool IsIgnoredOrigin(std::int32_t origin) const;
    bool IsCCQuietPeriodOver(const OutputAction& action) const;

    // One pacing tick: at most one message-producing pending change when the controller asks
    // for pacing. Never throws.
    void Tick();
    // Sends every pending change now, paced or not: the last words before the port closes.
    void FlushPendingSends();
    bool IsTickArmed() const { return mTickArmed; }

    const std::string& GetCurrentControllerName() const override { return mCurrentControllerName; }
    std::string GetInputPortName() const;
    std::string GetOutputPortName() const;
    const std::string& GetRequestedOutputName() const { return mRequestedOutputName; }
    // What the user is told when the port of that name could not be opened: the port factory's
    // own words (the single-port library asks for the host's port to be disabled first).
    std::string GetOpenErrorMessage(const std::string& portName);
    bool HasOpenPort() const override { return mOutputPort != nullptr; }
    MidiRPN::Format GetRPNFormat() const { return mSettings.mRPNFormat; }
    std::size_t GetPendingSendCount() const { return mPendingSends.size(); }

private:
    void timerCallback() override;
    void ArmTick();
    void DisarmTick();
    void TickBody();
    void HandleActionChange(OutputAction& action, std::uint32_t paramId, const ParamValue& value,
                            std::int32_t origin);
    bool SendIfChanged(const OutputAction& action, const ParamValue& value);
    OutputAction* FindControlActionOf(ControllerDefinition& definition, std::uint32_t paramId);
    ControllerDefinition& CurrentDefinition();
    void ReplacePort(std::unique_ptr<IMidiOutputPort> port);

    void OutputThreadLoop();
    // Engine notes and pressures as parameter values. There is no ring of plain parameter values
    // beside it: nothing would write one, the message thread reaches OnParamChanged directly.
    void ProcessPacketQueue();
    void MIDIForward();

    IOutputMidiHost* mHost;
    ControllerDefinitions mDefinitions;
    std::set<std::uint32_t> mListenedParams;
    std::unordered_map<std::uint32_t, ParamValue> mLastSentValues;
    std::vector<std::pair<std::uint32_t, ParamValue>> mPendingSends;
    OutputMessageSettings mSettings;
    std::atomic<std::int32_t> mMidiForwardMode{MidiForwardOff};
    std::function<std::chrono::steady_clock::time_point()> mClock;
    std::function<std::vector<std::string>()> mDeviceNames;
    bool mUseToolkitTimer;
    bool mTickArmed = false;
    std::string mCurrentControllerName;
    // Written by a load off the message thread, read there once the load's caller has posted to it
    // (the post orders the two).
    std::optional<std::string> mControllerOfLoad;
    std::string mRequestedOutputName;
    std::string mInputPortName;
    std::string mOutputPortName;
    // Lives as long as the manager: a port state posted to the message thread reaches the host only
    // while its manager is there (a host gone since then is not called).
    std::shared_ptr<int> mLifetime = std::make_shared<int>(0);
    std::unique_ptr<IMidiOutputPortFactory> mPortFactory;
    SendSpinLock mSendLock;
    std::unique_ptr<IMidiOutputPort> mOutputPort;
    std::atomic<bool> mQuit{false};
    std::thread mOutputThread;
};

} // namespace Norvane::WrapperLib
