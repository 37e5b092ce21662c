#include "MidiOut/OutputMidiManager.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Midi/MidiConfigManager.h"
#include "MidiOut/MidiOutputPortFactoryChoice.h"
#include "MidiOut/OutputMessageHandlers.h"
#include "MidiOut/SystemMidiDevices.h"
#include "stlutils/ThreadName.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <mutex>

namespace Norvane::WrapperLib {

namespace {

// Echoes of other origins wait this long after an unechoed change from the hardware.
constexpr std::chrono::nanoseconds kCCQuietPeriod{50'000'001};
constexpr int kTickMilliseconds = 1;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::vector<std::string> ToolkitDeviceNames()
{
    std::vector<std::string> names;
    for (const juce::MidiDeviceInfo& device : SystemMidiOutputDevices())
        names.push_back(device.name.toStdString());
    return names;
}

// A system port name against a configured one: whole, or as a part when the controller says so.
bool Matches(const ControllerDefinition& definition, const std::string& systemName, const std::string& configured)
{
    return systemName == configured || (definition.mSubstr != 0 && systemName.find(configured) != std::string::npos);
}

bool IsOnMessageThread()
{
    const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

bool IsCurrentValueType(MidiMessageType type)
{
    return type == MidiMessageType::SetValue || type == MidiMessageType::SetLed ||
           type == MidiMessageType::SetValueWide || type == MidiMessageType::SetProperty;
}

std::string ValueText(const ParamValue& value)
{
    return value.IsFloat() ? std::to_string(value.GetFloat()) : std::string("data");
}

} // namespace

OutputMidiManager::OutputMidiManager(OutputMidiManagerOptions options)
    : mHost(options.mHost)
    , mClock(options.mClock ? std::move(options.mClock) : [] { return std::chrono::steady_clock::now(); })
    , mDeviceNames(options.mDeviceNames ? std::move(options.mDeviceNames) : ToolkitDeviceNames)
    , mUseToolkitTimer(options.mUseToolkitTimer)
    , mPortFactory(std::move(options.mPortFactory))
{
    mSettings.mRPNFormat = options.mRPNFormat;
    if (mPortFactory == nullptr)
    {
        MidiOutputPortFactoryChoice choice;
        choice.mLibraryPath = std::move(options.mPortLibraryPath);
        IOutputMidiHost* host = mHost;
        choice.mOnPortState = [host, lifetime = std::weak_ptr<int>(mLifetime)](int state) {
            if (host != nullptr)
                juce::MessageManager::callAsync([host, lifetime, state] {
                    if (!lifetime.expired())
                        host->OnOutputPortState(state);
                });
        };
        choice.mOnLibraryMissing = [host] {
            if (host != nullptr)
                host->DisplayMissingFilePopup();
        };
        mPortFactory = ChooseMidiOutputPortFactory(choice);
    }
    mOutputThread = std::thread([this] { OutputThreadLoop(); });
}

OutputMidiManager::~OutputMidiManager()
{
    mLifetime.reset();
    mQuit.store(true);
    WakeOutputThread();
    if (mOutputThread.joinable())
        mOutputThread.join();
    DisarmTick();
    ReplacePort(nullptr);
}

bool OutputMidiManager::LoadMIDIControllersFile(const std::string& path, const ControllersFileOptions& options,
                                                const std::string& preferredName)
{
    ReplacePort(nullptr);
    mCurrentControllerName.clear();
    mControllerOfLoad.reset();
    if (!mDefinitions.LoadFile(path, options))
        return false;
    std::string name = mDefinitions.GetNameToSelect(preferredName);
    // A host initialising on its own thread loads here; the controller is made current on the
    // message thread, where its port belongs.
    if (IsOnMessageThread())
        SetCurrentControllerByName(name);
    else
        mControllerOfLoad = std::move(name);
    return true;
}

bool OutputMidiManager::SelectControllerOfLoad()
{
    if (!mControllerOfLoad || !IsOnMessageThread())
        return false;
    const std::string name = std::move(*mControllerOfLoad);
    mControllerOfLoad.reset();
    SetCurrentControllerByName(name);
    return true;
}

const ControllerDefinition& OutputMidiManager::FindController(const std::string& name) const
{
    return mDefinitions.FindController(name);
}

ControllerDefinition& OutputMidiManager::CurrentDefinition()
{
    // The definitions are read-only except for the run-time stamps of their actions.
    return const_cast<ControllerDefinition&>(mDefinitions.FindController(mCurrentControllerName));
}

bool OutputMidiManager::SetCurrentControllerByName(const std::string& name)
{
    if (!IsOnMessageThread())
        return false;
    std::string input;
    std::string output;
    return SetCurrentController(FindController(name), mDeviceNames(), input, output) != 0;
}

int OutputMidiManager::SetCurrentController(const ControllerDefinition& definition,
                                            const std::vector<std::string>& devices, std::string& input,
                                            std::string& output)
{
    Log().Log("midi", CLog::Notice, "OutputMidiManager::SetCurrentController ", definition.mName);
    if (mOutputPort != nullptr && definition.mName == mCurrentControllerName && input.empty() && output.empty())
    {
        const auto it = std::find(devices.begin(), devices.end(), mOutputPortName);
        if (it != devices.end() && it != devices.begin())
        {
            input = mInputPortName;
            output = mOutputPortName;
        }
    }
    SendCloseActions(FindController(mCurrentControllerName));
    if (mHost != nullptr)
        mHost->OnControllerReplaced();
    TickBody();
    DisarmTick();
    mPendingSends.clear();
    mLastSentValues.clear();

    mCurrentControllerName = definition.mName;
    // A controller made current supersedes the one a load left to select.
    mControllerOfLoad.reset();
    mMidiForwardMode = definition.mMidiForward;
    mInputPortName.clear();
    mOutputPortName.clear();
    ReplacePort(nullptr);
    mSettings.mPatchIdSetValues = definition.mPatchIdSetValues;
    mSettings.mPatchIdGlobal = definition.mPatchIdGlobal;

    int result = 2;
    if (definition.mOpenOutput && !definition.mOutputNames.empty())
    {
        int index = -1;
        if (!output.empty())
        {
            const auto it = std::find(devices.begin(), devices.end(), output);
            index = it == devices.end() ? -1 : static_cast<int>(it - devices.begin());
        }
        else
        {
            for (std::size_t d = 0; d < devices.size(); ++d)
            {
                Log().Log("midi", CLog::Notice, "OutputMidiManager::SetCurrentController Device found: ", devices[d]);
                for (std::size_t i = 0; i < definition.mOutputNames.size(); ++i)
                {
                    if (Matches(definition, devices[d], definition.mOutputNames[i]))
                    {
                        output = devices[d];
                        index = static_cast<int>(d);
                    }
                    if (Matches(definition, devices[d], definition.mInputNames[i]))
                        input = devices[d];
                }
            }
        }
        mRequestedOutputName = output;
        result = SetMidiOutput(definition, input, output, index);
    }
    if (mHost != nullptr)
        mHost->OnCurrentControllerChanged(definition);
    return result;
}

int OutputMidiManager::SetMidiOutput(const ControllerDefinition& definition, const std::string& input,
                                     const std::string& output, int portIndex)
{
    if (portIndex < 0)
    {
        if (mHost != nullptr)
            mHost->OnOutputPortState(0);
        return 2;
    }
    if (mOutputPort != nullptr)
        mOutputPort->UnlockPort();
    mInputPortName = input;
    mOutputPortName = output;
    ReplacePort(mPortFactory != nullptr ? mPortFactory->Create(portIndex) : nullptr);
    if (mOutputPort == nullptr)
    {
        Log().Log("midi", CLog::Error, "OutputMidiManager::SetMidiOutput ", mOutputPortName, " Failed to open device");
        return 0;
    }
    Log().Log("midi", CLog::Notice, "OutputMidiManager::SetMidiOutput ", mOutputPortName, " open device");
    SendInitActions(definition);
    return 1;
}

void OutputMidiManager::ReplacePort(std::unique_ptr<IMidiOutputPort> port)
{
    std::unique_ptr<IMidiOutputPort> previous;
    {
        const std::lock_guard lock(mSendLock);
        previous = std::exchange(mOutputPort, std::move(port));
    }
}

bool OutputMidiManager::SendSoftDisconnectIfUnlocked()
{
    const std::lock_guard lock(mSendLock);
    if (mOutputPort == nullptr || mOutputPort->GetLockState() != 0)
        return false;
    return mOutputPort->SendSoftDisconnect();
}

std::optional<int> OutputMidiManager::LockPortIfItMaySpeak()
{
    const std::lock_guard lock(mSendLock);
    if (mOutputPort == nullptr || !mOutputPort->CanSpeak())
        return std::nullopt;
    return mOutputPort->LockPort() ? 2 : 0;
}

void OutputMidiManager::ListenToActionParams()
{
    if (mHost == nullptr)
        return;
    mListenedParams.clear();
    for (const ControllerDefinition& definition : mDefinitions.GetControllers())
        for (const auto& [id, action] : definition.mParamActions)
            mListenedParams.insert(id);
    for (const std::uint32_t id : mListenedParams)
        mHost->ListenToParam(id);
}

void OutputMidiManager::AddRPNActionsFromMidiConfig(JuceNorvaneLib::MidiConfigManager& midiConfig)
{
    const JuceNorvaneLib::MidiAssignmentConfig& config = midiConfig.GetCurrentMidiConfig(true);
    std::vector<ControllerDefinition>& controllers = mDefinitions.GetControllers();
    const auto last = std::find_if(controllers.rbegin(), controllers.rend(),
                                   [&config](const ControllerDefinition& d) { return config.HasName(d.mName); });
    if (last == controllers.rend())
        return;
    const auto addFrom = [&last](const JuceNorvaneLib::MidiAssignmentConfig::RPNTable& table, MidiMessageType type) {
        for (const auto& [key, entry] : table)
        {
            if (!entry.sendRPNByAction)
                continue;
            const auto [it, inserted] = last->mParamActions.try_emplace(static_cast<std::uint32_t>(entry.paramId));
            if (!inserted)
                continue;
            OutputAction& action = it->second;
            action.mType = type;
            action.mVersion = 1;
            action.mParamId = entry.paramId;
            action.mItemId = key;
            action.mTransmitFromCC = false;
            action.mTransmitFromRPN = false;
            action.mTransmitFromOther = true;
        }
    };
    addFrom(config.rpnAssignments, MidiMessageType::Rpn);
    addFrom(config.nrpnAssignments, MidiMessageType::Nrpn);
}

void OutputMidiManager::BindControlActions(JuceNorvaneLib::MidiConfigManager& midiConfig, std::int32_t cc)
{
    const JuceNorvaneLib::MidiAssignmentConfig& config = midiConfig.GetCurrentMidiConfig(false);
    ControllerDefinition& definition = CurrentDefinition();
    if (mDefinitions.IsUnknown(definition))
        return;
    for (auto& [number, action] : definition.mControlActions)
    {
        const auto controller = static_cast<std::int32_t>(number);
        if (cc != -1 && controller != cc)
            continue;
        if (const JuceNorvaneLib::MidiCCAssignment* assignment = config.FindCC(controller, 0))
        {
            action.mParamId = assignment->paramId;
            midiConfig.SetTakeoverModeForController(JuceNorvaneLib::kTakeoverKnob, controller);
            const auto id = static_cast<std::uint32_t>(assignment->paramId);
            if (mListenedParams.insert(id).second && mHost != nullptr)
                mHost->ListenToParam(id);
        }
        else
        {
            action.mParamId = -1;
            midiConfig.SetTakeoverModeForController(JuceNorvaneLib::kTakeoverNone, controller);
        }
    }
}

bool OutputMidiManager::SetCurrentControllerFromInputPort(const std::string& inputPort)
{
    std::vector<std::string> devices = mDeviceNames();
    for (const ControllerDefinition& definition : mDefinitions.GetControllers())
    {
        for (std::size_t i = 0; i < definition.mInputNames.size(); ++i)
        {
            if (!Matches(definition, inputPort, definition.mInputNames[i]))
                continue;
            std::string output = definition.mOutputNames[i];
            if (definition.mSubstr != 0)
            {
                const auto found = std::find_if(devices.begin(), devices.end(), [&output](const std::string& name) {
                    return name.find(output) != std::string::npos;
                });
                output = found != devices.end() ? *found : inputPort;
            }
            std::string input = inputPort;
            SetCurrentController(definition, devices, input, output);
            return true;
        }
    }
    return false;
}

void OutputMidiManager::CloseControllerOfInputPort(const std::string& inputPort)
{
    for (const ControllerDefinition& definition : mDefinitions.GetControllers())
    {
        const bool owns = std::any_of(definition.mInputNames.begin(), definition.mInputNames.end(),
                                      [&](const std::string& name) { return Matches(definition, inputPort, name); });
        if (owns && definition.mName == mCurrentControllerName)
        {
            SendCloseActions(definition);
            return;
        }
    }
}

void OutputMidiManager::ListAvailableControllers(std::vector<std::string>& names) const
{
    const std::vector<std::string> devices = mDeviceNames();
    for (const std::string& device : devices)
        Log().Log("midi", CLog::Notice, "Device found : ", device);
    for (const ControllerDefinition& definition : mDefinitions.GetControllers())
        for (const std::string& configured : definition.mOutputNames)
            for (const std::string& device : devices)
                if (Matches(definition, device, configured))
                    names.push_back(definition.mName);
}

bool OutputMidiManager::AddMidiNoteOnAudioMidiOutputQueue(std::uint8_t note, std::uint8_t velocity, bool on,
                                                          std::uint8_t part, std::uint8_t channel)
{
    if (IsActive() && mMidiForwardMode.load(std::memory_order_relaxed) == MidiForwardParts)
        channel = static_cast<std::uint8_t>(part - 1);
    const auto status = static_cast<Processor::MidiWord>(0x80 | (on ? 0x10 : 0x00) | (channel & 0x0F));
    const Processor::MidiWord word = status | static_cast<Processor::MidiWord>(note & 0x7F) << 8 |
                                     static_cast<Processor::MidiWord>(velocity & 0x7F) << 16;
    if (GetNotesQueue().Push(word))
        return true;
    CountDroppedNote();
    return false;
}

bool OutputMidiManager::IsIgnoredOrigin(std::int32_t origin) const
{
    if (origin == kOriginOutputThread)
        return true;
    if (mHost != nullptr && mHost->IsHostAutomating())
        return true;
    return origin == kOriginNone;
}

bool OutputMidiManager::IsCCQuietPeriodOver(const OutputAction& action) const
{
    return mClock() - action.mLastCCChangeTime >= kCCQuietPeriod;
}

OutputAction* OutputMidiManager::FindControlActionOf(ControllerDefinition& definition, std::uint32_t paramId)
{
    for (auto& [cc, action] : definition.mControlActions)
        if (action.mParamId == static_cast<std::int32_t>(paramId))
            return &action;
    return nullptr;
}

void OutputMidiManager::OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t origin)
{
    if (IsIgnoredOrigin(origin) || mOutputPort == nullptr)
        return;
    ControllerDefinition& definition = CurrentDefinition();
    if (const auto it = definition.mParamActions.find(paramId); it != definition.mParamActions.end())
        HandleActionChange(it->second, paramId, value, origin);
    if (OutputAction* control = FindControlActionOf(definition, paramId))
        HandleActionChange(*control, paramId, value, origin);
}

void OutputMidiManager::HandleActionChange(OutputAction& action, std::uint32_t paramId, const ParamValue& value,
                                           std::int32_t origin)
{
    const bool fromCC = origin == kOriginCC;
    const bool fromRPN = origin == kOriginRPN;
    const bool send = (fromCC && action.mTransmitFromCC) || (fromRPN && action.mTransmitFromRPN) ||
                      (!fromCC && !fromRPN && action.mTransmitFromOther);
    if (send)
    {
        if (!IsCCQuietPeriodOver(action))
            return;
        const auto pending = std::find_if(mPendingSends.begin(), mPendingSends.end(),
                                          [paramId](const auto& entry) { return entry.first == paramId; });
        if (pending != mPendingSends.end() && action.mAsync)
            pending->second = value;
        else
            mPendingSends.emplace_back(paramId, value);
        if (!mTickArmed)
            ArmTick();
        return;
    }
    if (fromCC || fromRPN)
    {
        if (fromCC)
            action.mLastCCChangeTime = mClock();
        mLastSentValues[paramId] = value;
        if (action.mAsync)
            std::erase_if(mPendingSends, [paramId](const auto& entry) { return entry.first == paramId; });
    }
}

bool OutputMidiManager::SendIfChanged(const OutputAction& action, const ParamValue& value)
{
    if (action.mOnlyIfChanged)
    {
        const auto it = mLastSentValues.find(static_cast<std::uint32_t>(action.mParamId));
        if (it != mLastSentValues.end() && it->second == value)
            return false;
    }
    ProcessAction(action, value);
    return true;
}

void OutputMidiManager::ProcessAction(const OutputAction& action, const ParamValue& value)
{
    if (mOutputPort == nullptr)
        return;
    if (action.mVersion < 1 || action.mVersion > kMaxProtocolVersion)
    {
        Log().Log("midi", CLog::Error, "OutputMidiManager: Unknown protocol version '", action.mVersion, "'");
        return;
    }
    if (static_cast<std::size_t>(action.mType) >= kMidiMessageTypeCount)
    {
        Log().Log("midi", CLog::Error, "OutputMidiManager: Unknown action");
        return;
    }
    if (action.mType == MidiMessageType::SendCurrentValues)
        SendCurrentValues();
    else if (const OutputMessageHandler handler = FindOutputMessageHandler(action.mType, action.mVersion))
    {
        const std::lock_guard lock(mSendLock);
        handler(*mOutputPort, action, value, mSettings);
    }
    else
        Log().Log("midi", CLog::Error, "OutputMidiManager: No action ", GetMidiMessageTypeName(action.mType),
                  " for protocol version ", action.mVersion);
    mLastSentValues[static_cast<std::uint32_t>(action.mParamId)] = value;
}

void OutputMidiManager::SendCurrentValues()
{
    ControllerDefinition& definition = CurrentDefinition();
    const auto visit = [&](const OutputAction& action) {
        if (action.mParamId == -1 || !IsCurrentValueType(action.mType) || mHost == nullptr)
            return;
        const std::optional<ParamValue> value = mHost->GetParamValue(static_cast<std::uint32_t>(action.mParamId));
        if (!value)
            return;
        if (definition.mSleepBetweenMessages)
            mPendingSends.emplace_back(static_cast<std::uint32_t>(action.mParamId), *value);
        else
            ProcessAction(action, *value);
    };
    for (const auto& [id, action] : definition.mParamActions)
        visit(action);
    for (const auto& [cc, action] : definition.mControlActions)
        visit(action);
    if (definition.mSleepBetweenMessages)
    {
        DisarmTick();
        ArmTick();
    }
}

void OutputMidiManager::SendInitActions(const ControllerDefinition& definition)
{
    for (const OutputAction& action : definition.mInitActions)
        ProcessAction(action, ParamValue(1.0f));
}

void OutputMidiManager::SendCloseActions(const ControllerDefinition& definition)
{
    if (mHost != nullptr)
        mHost->OnControllerClosing();
    TickBody();
    for (const OutputAction& action : definition.mCloseActions)
        ProcessAction(action, ParamValue(0.0f));
}

void OutputMidiManager::ArmTick()
{
    mTickArmed = true;
    if (mUseToolkitTimer)
        startTimer(kTickMilliseconds);
}

void OutputMidiManager::DisarmTick()
{
    mTickArmed = false;
    if (mUseToolkitTimer)
        stopTimer();
}

void OutputMidiManager::timerCallback()
{
    Tick();
}

void OutputMidiManager::Tick()
{
    try
    {
        TickBody();
    }
    catch (const std::exception& error)
    {
        Log().Log("midi", CLog::Error, "OutputMidiManager: pacing tick failed: ", error.what());
    }
}

void OutputMidiManager::FlushPendingSends()
{
    // Each tick sends at most one paced change; a tick that sends nothing (one that failed) ends it.
    while (!mPendingSends.empty())
    {
        const std::size_t before = mPendingSends.size();
        Tick();
        if (mPendingSends.size() >= before)
            break;
    }
    mPendingSends.clear();
    DisarmTick();
}

void OutputMidiManager::TickBody()
{
    DisarmTick();
    ControllerDefinition& definition = CurrentDefinition();
    // By position: a send_current_values action appends to the list while it is walked.
    for (std::size_t position = 0; position < mPendingSends.size(); ++position)
    {
        const auto [id, value] = mPendingSends[position];
        bool sent = false;
        if (const auto it = definition.mParamActions.find(id); it != definition.mParamActions.end())
            sent = SendIfChanged(it->second, value) && definition.mSleepBetweenMessages;
        if (OutputAction* control = FindControlActionOf(definition, id))
            sent = (SendIfChanged(*control, value) && definition.mSleepBetweenMessages) || sent;
        if (sent)
        {
            Log().Log("midi", CLog::Info, "[OutputMidi] Processing ASYNC param ", id, " with value ", ValueText(value));
            mPendingSends.erase(mPendingSends.begin() + static_cast<std::ptrdiff_t>(position));
            ArmTick();
            return;
        }
    }
    mPendingSends.clear();
}

std::string OutputMidiManager::GetInputPortName() const
{
    if (!mInputPortName.empty())
        return mInputPortName;
    const ControllerDefinition& definition = FindController(mCurrentControllerName);
    return definition.mInputNames.empty() ? std::string() : definition.mInputNames.front();
}

std::string OutputMidiManager::GetOutputPortName() const
{
    if (!mOutputPortName.empty())
        return mOutputPortName;
    const ControllerDefinition& definition = FindController(mCurrentControllerName);
    return definition.mOutputNames.empty() ? std::string() : definition.mOutputNames.front();
}

void OutputMidiManager::OutputThreadLoop()
{
    stlutils::SetCurrentThreadName("OutputMidiMgr");
    while (true)
    {
        // The wake flag is the wait word itself (OutputMidiQueues), so no wake-up is lost.
        WaitForWork();
        ReportDropped();
        try
        {
            ProcessPacketQueue();
            MIDIForward();
        }
        catch (const std::exception&)
        {
            NORVANE_LOG("message", CLog::Error,
                        "OutputMidiManager::WaitAndSendQueueDataToOutput working quit unexpectedly");
        }
        if (mQuit.load())
            break;
    }
}

void OutputMidiManager::ProcessPacketQueue()
{
    MidiParameterPacket packet;
    while (GetParameterQueue().Pop(packet))
        OnParamChanged(packet.mId, ParamValue(packet.mValue), kOriginOutputThread);
}

void OutputMidiManager::MIDIForward()
{
    Processor::MidiWord word = 0;
    while (GetNotesQueue().Pop(word))
    {
        const std::lock_guard lock(mSendLock);
        if (mOutputPort == nullptr)
        {
            Log().Log("midi", CLog::Error, "Cannot send midi message. Output port seems closed.");
            continue;
        }
        const juce::MidiMessage message(static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0x7F),
                                        static_cast<int>((word >> 16) & 0x7F));
        if (Log().IsEnabled("midi", CLog::Debug))
            Log().Log("midi", CLog::Debug, "[MIDIForward] Send ", message.getDescription().toStdString());
        SendMidiMessage(*mOutputPort, message);
    }
}

std::string OutputMidiManager::GetOpenErrorMessage(const std::string& portName)
{
    return mPortFactory != nullptr ? mPortFactory->GetOpenErrorMessage(portName)
                                   : "Couldn't open port " + portName + ".";
}

} // namespace Norvane::WrapperLib
