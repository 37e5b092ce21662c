#include "OutputMidi/OutputMidiHosting.h"

#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/IOutputMidiHost.h"
#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "NorvaneProcessor/HostApplication.h"
#include "OutputMidi/HardwareOutputs.h"
#include "OutputMidi/IBindableOutputHWHost.h"
#include "OutputMidi/OutputMidiParamListener.h"
#include "OutputMidi/PortLockReport.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

CLog& OutputMidiHostingLog()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

class OutputMidiHosting::ManagerHost final : public IOutputMidiHost
{
public:
    explicit ManagerHost(OutputMidiHosting& hosting) : mHosting(hosting) {}

    void OnOutputPortState(int state) override { mHosting.OnOutputPortState(state); }
    void OnCurrentControllerChanged(const ControllerDefinition& definition) override
    {
        mHosting.OnCurrentControllerChanged(definition);
    }
    void OnControllerClosing() override { mHosting.mSite.OnControllerClosing(); }
    void OnControllerReplaced() override { mHosting.OnControllerReplaced(); }
    bool IsHostAutomating() const override { return mHosting.mSite.IsHostAutomating(); }
    std::optional<ParamValue> GetParamValue(std::uint32_t paramId) const override
    {
        return mHosting.mSite.GetParamValue(paramId);
    }
    void ListenToParam(std::uint32_t paramId) override { mHosting.ListenToParam(paramId); }
    void DisplayMissingFilePopup() override { mHosting.mSite.DisplayMissingFilePopup(); }

private:
    OutputMidiHosting& mHosting;
};

void OutputMidiParamListener::OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin)
{
    // A listener callback: whatever the port does stays here.
    try
    {
        mManager.OnParamChanged(id, value, origin);
    }
    catch (const std::exception& e)
    {
        OutputMidiHostingLog().Log("midi", CLog::Error, "MIDI output of param ", id, " failed: ", e.what());
    }
    catch (...)
    {
        OutputMidiHostingLog().Log("midi", CLog::Error, "MIDI output of param ", id, " failed");
    }
}

OutputMidiHosting::OutputMidiHosting(IOutputMidiHostingSite& site)
    : mSite(site)
    , mManagerHost(std::make_unique<ManagerHost>(*this))
{
}

OutputMidiHosting::~OutputMidiHosting() = default;

void OutputMidiHosting::CreateOutputMidiManager(MidiRPN::Format rpnFormat)
{
    TerminateOutputMidi();
    OutputMidiManagerOptions options;
    options.mHost = mManagerHost.get();
    options.mRPNFormat = rpnFormat;
    if (mOverrides.mPortFactory)
        options.mPortFactory = mOverrides.mPortFactory();
    options.mClock = mOverrides.mClock;
    options.mDeviceNames = mOverrides.mDeviceNames;
    options.mUseToolkitTimer = mOverrides.mUseToolkitTimer;
    mOutputMidiManager = std::make_unique<OutputMidiManager>(std::move(options));
    TellHardwareOutputs();
    mOutputMidiListener = std::make_unique<OutputMidiParamListener>(*mOutputMidiManager);
}

void OutputMidiHosting::CreateOutputHWManager()
{
    TerminateOutputHW();
    mOutputHWHost = mSite.MakeOutputHWHost();
    OutputHWManagerOptions options;
    options.mHost = mOutputHWHost.get();
    options.mTimers.mClock = mOverrides.mClock;
    options.mTimers.mUseToolkitTimer = mOverrides.mUseToolkitTimer;
    try
    {
        mOutputHWManager = std::make_unique<OutputHWManager>(std::move(options));
        TellHardwareOutputs();
        mOutputHWHost->SetManager(mOutputHWManager.get());
        mOutputHWManager->RefreshUndoRedoLEDs();
        mOutputHWManager->SendSoftConnect(true);
    }
    catch (const std::exception& e)
    {
        // The instrument plays on; the hardware shows what its own firmware shows.
        OutputMidiHostingLog().Log("controllers", CLog::Error, "The hardware state manager could not start: ",
                                   e.what());
    }
}

void OutputMidiHosting::CreateOutputHWManagerOnMessageThread()
{
    if (mSite.MayWaitForMessageThread())
        mSite.RunOnMessageThreadAndWait([this] { CreateOutputHWManager(); });
    else
        CreateOutputHWManager();
}

void OutputMidiHosting::TerminateOutputMidi()
{
    if (mOutputMidiManager)
    {
        try
        {
            mOutputMidiManager->SendCloseActions(
                mOutputMidiManager->FindController(mOutputMidiManager->GetCurrentControllerName()));
        }
        catch (const std::exception& e)
        {
            OutputMidiHostingLog().Log("midi", CLog::Error, "Could not close the MIDI controller: ", e.what());
        }
    }
    // The listener unregisters itself from every parameter it was added to.
    mOutputMidiListener.reset();
    // The hardware's commands let go of the manager before it goes: what it calls as it closes
    // finds none, as the hosting's own read does.
    if (std::unique_ptr<OutputMidiManager> going = std::move(mOutputMidiManager))
    {
        TellHardwareOutputs();
        going.reset();
    }
}

void OutputMidiHosting::TerminateOutputHW()
{
    if (mOutputHWManager)
    {
        try
        {
            mOutputHWManager->OnTerminate();
            // Sent now, not on a later tick: the port closes before one would come.
            if (mOutputMidiManager)
                mOutputMidiManager->FlushPendingSends();
        }
        catch (const std::exception& e)
        {
            OutputMidiHostingLog().Log("controllers", CLog::Error, "The hardware screen could not be closed: ",
                                       e.what());
        }
    }
    if (mOutputHWHost)
        mOutputHWHost->SetManager(nullptr);
    if (std::unique_ptr<OutputHWManager> going = std::move(mOutputHWManager))
    {
        TellHardwareOutputs();
        going.reset();
    }
    mOutputHWHost.reset();
}

void OutputMidiHosting::StopFollowingParams()
{
    mOutputMidiListener.reset();
}

void OutputMidiHosting::TryOpenMidiPort(const std::string& controllerName)
{
    if (!mOutputMidiManager)
        return;
    // The selected model, also when the file has no definition of it (the generic ones).
    mHardwareControllerName = controllerName;
    TellHardwareOutputs();
    if (mOutputMidiManager->SetCurrentControllerByName(controllerName))
        return;
    OutputMidiHostingLog().Log("midi", CLog::Warning, "Couldn't open port ",
                               mOutputMidiManager->GetRequestedOutputName(), " for controller ", controllerName);
    // A controller linked to a single instance says that its port is taken (by the host's own MIDI
    // set-up, most likely); the others share it with the instance that holds it.
    if ((mOutputMidiManager->FindController(controllerName).mFlags & ControllerFlags::SingleInstanceLink) != 0)
        TellPortTaken(controllerName);
}

void OutputMidiHosting::TellPortTaken(const std::string& controllerName)
{
    const std::int32_t application = mSite.GetHostApplication();
    if (application == kHostProTools || application == kHostDigitalPerformer)
        return;
    if (mSite.IsInterfaceBuilt())
    {
        mSite.ShowPortFailureNotice(controllerName);
        return;
    }
    // The site outlives the hosting, which may be gone when the next editor comes.
    mSite.PostToNextEditor([&site = mSite, controllerName] { site.ShowPortFailureNotice(controllerName); });
}

IControllersCatalog* OutputMidiHosting::GetControllersCatalog() const
{
    return mOutputMidiManager.get();
}

std::pair<std::string, std::string> OutputMidiHosting::GetControllerDeviceNames() const
{
    if (!mOutputMidiManager)
        return {};
    const std::string& current = mOutputMidiManager->GetCurrentControllerName();
    if (current.empty())
        return {};
    const ControllerDefinition& definition = mOutputMidiManager->FindController(current);
    std::string output = definition.mOutputNames.empty() ? std::string() : definition.mOutputNames.front();
    const std::string& chosen = mChosenInputDevice;
    std::string input = !chosen.empty()                   ? chosen
                        : definition.mInputNames.empty() ? std::string()
                                                         : definition.mInputNames.front();
    return {std::move(output), std::move(input)};
}

void OutputMidiHosting::OnOutputPortState(int state)
{
    // The user's notice of a port that cannot be opened comes from the controller's choice, which
    // knows the controller to retry; here the state is logged and reported.
    if (state == 0)
        OutputMidiHostingLog().Log("midi", CLog::Warning, "The MIDI output port of the controller ",
                                   mOutputMidiManager ? mOutputMidiManager->GetCurrentControllerName()
                                                      : std::string(),
                                   " could not be opened");
    else
        OutputMidiHostingLog().Log("midi", CLog::Info, "MIDI output port state ", state);
    ReportPortLockState(state);
}

void OutputMidiHosting::ReportPortLockState(int state)
{
    Norvane::WrapperLib::ReportPortLockState(state, mSite);
}

void OutputMidiHosting::TellHardwareOutputs()
{
    mSite.OnHardwareOutputsChanged(HardwareOutputs{.mPort = mOutputMidiManager.get(),
                                                   .mSurface = mOutputHWManager.get(),
                                                   .mControllerName = mHardwareControllerName});
}

void OutputMidiHosting::OnCurrentControllerChanged(const ControllerDefinition& definition)
{
    if (definition.mName.empty())
        return;
    mHardwareControllerName = definition.mName;
    TellHardwareOutputs();
    KeepNameInState(definition.mName);
    // A preset the previous controller stepped to and shows, not loaded yet, is no choice of the
    // new one: its screens start from the loaded preset, and a load still waiting for the encoder
    // to rest finds nothing to load.
    mSite.ForgetBrowsedPreset();
    // A controller with a screen description gets its screens, showing the loaded preset; any other
    // drops an earlier tree and keeps the manager's own screens as they are. The output manager's
    // selection must not fail on a screen: it is logged.
    try
    {
        if (mOutputHWManager && mOutputHWManager->BuildSysexBrowser(definition.mName, false) &&
            mOutputHWManager->GetScreenComponent() != nullptr)
            mOutputHWManager->RefreshHardwareDisplay(true);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("controllers", CLog::Error, "The screens of ", definition.mName, " are not shown: ", e.what());
    }
    mSite.ShowConnectedControllerName(definition.mName);
}

void OutputMidiHosting::KeepNameInState(const std::string& name)
{
    // The state keeps the controller's name, so that a restore selects it again instead of the
    // generic one (which would close the controller's port and open it again).
    const std::optional<ParamId> id = mSite.GetControllerNameParamId();
    const std::optional<ParamValue> kept = id ? mSite.GetLiveParamValue(*id) : std::nullopt;
    if (!kept || !kept->IsData())
        return;
    std::string bytes(static_cast<std::size_t>(kept->GetLength()), '\0');
    name.copy(bytes.data(), bytes.empty() ? 0 : std::min(bytes.size() - 1, name.size()));
    ParamValue value;
    value.SetData(bytes.data(), bytes.size());
    mSite.ApplyInternalValue(*id, value);
}

void OutputMidiHosting::OnControllerReplaced()
{
    if (!mOutputHWManager)
        return;
    try
    {
        mOutputHWManager->OnTerminate();
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("controllers", CLog::Error, "The hardware screen could not be released: ", e.what());
    }
}

void OutputMidiHosting::ListenToParam(std::uint32_t paramId)
{
    if (mOutputMidiListener)
        mSite.AddParamListener(paramId, *mOutputMidiListener);
}

} // namespace Norvane::WrapperLib
