#pragma once

#include "HostValues/EditHistory.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/ParamChangePath.h"
#include "Messages/MessageRequestKind.h"
#include "NorvaneProcessor/ToolkitInitialiser.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"
#include "Startup/ResourceFiles.h"
#include "VST3/LinuxMessageThread.h"
#include "VST3/SingleComponentEffect.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
class PerformanceManagerImpl;
} // namespace Norvane::JuceNorvaneLib::Performance

namespace Norvane::JuceNorvaneLib {
class SoundWatch;
}

namespace Norvane::WrapperLib {

class AudioProcessing;
class ControllerServices;
class HardwareCommands;
class HostLink;
class IActionsController;
class IControllerCore;
class IPresetController;
class MacroHosting;
class ParamValue;
class SlotHosting;
struct SlotData;
class BaseControllerMessageListener;
class ConsoleHosting;
class ContentLoader;
class EditorViews;
class HostEditorView;
class MainEditor;
class EngineExchange;
class EngineHost;
class EngineStreamBinder;
class IProcessingController;
class MacroControllerBridge;
class MidiMapping;
class MidiInputState;
class SlotParamSetter;
class PresetHosting;
class OutputMidiHosting;
class HardwarePresetDisplay;
class HardwareControllerChoice;
class PartTransfer;
class ReservedParamCommands;
class StandaloneHost;
class StateKeeper;
class MessageHandling;
class UserNotices;
class NKSHostChannel;
class OpeningLoad;
class UnitTree;
struct EditorBuildServices;
struct EditorParamServices;

// Held before every other part of the plug-in object and released after all of them, so that the
// GUI toolkit's message manager exists for the object's whole life.
class BaseControllerInitFirst
{
protected:
    BaseControllerInitFirst() = default;
    ~BaseControllerInitFirst() = default;

private:
    ToolkitInitialiser mJuceInitialiser;
    // Runs the toolkit's message loop inside the host (a thread of our own until the host offers
    // its run loop), so timers and posted requests run from construction to destruction. Declared
    // after the initialiser, it goes first: our thread is joined before the toolkit may end.
    std::shared_ptr<LinuxMessageThread> mMessageLoop = LinuxMessageThread::Acquire();
};

// The plug-in object: one per plug-in instance in the host, at once the VST3 component, audio
// processor and edit controller, and the framework's controller that views, actions, macros,
// MIDI, presets and the engine hosting reach the instrument through.
//
// Threads: the host's main thread (the toolkit's message thread) for everything but process, which
// runs on the host's audio thread, and the value reads the preset loader's thread makes on the
// loading set. Values change only on the message thread: other threads post their changes there.
class BaseController : public BaseControllerInitFirst,
                       public SingleComponentEffect,
                       public Steinberg::Vst::IMidiMapping
{
public:
    static constexpr std::uint32_t kSlotCount = 3;
    static constexpr InstrumentId kMainInstrument = WrapperLib::kMainInstrument;

    // Origins of parameter changes, named as members too (BaseController::kOriginHost, ...).
    using enum ParamChangeOrigin;

    // Request kinds of the message listener (Messages/MessageRequestKind.h), named as members too.
    using enum MessageRequestKind;

    // Built by the audio module's create function; `module path` is the file the plug-in code was
    // loaded from (its name, without a leading "lib", names the resource files). Throws when a
    // part cannot be built.
    explicit BaseController(const std::string& modulePath);
    ~BaseController() override;
    BaseController(const BaseController&) = delete;
    BaseController& operator=(const BaseController&) = delete;

    // The create function of the audio module: the new object's IEditController as its FUnknown,
    // or null (logged) when construction throws.
    static Steinberg::FUnknown* CreateInstance(const std::string& modulePath);

    // ---- FUnknown
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return SingleComponentEffect::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return SingleComponentEffect::release(); }

    // ---- IPluginBase (one operation for the component, processor and controller faces)
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // ---- IComponent / IAudioProcessor
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    // What the engine renders: one or two output channels, a two-channel side-chain.
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

    // ---- IEditController
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    // A host that keeps its own copy of the values from the parameter infos' defaults is told,
    // once it has settled, that they changed: the opening sound was loaded in initialize, before
    // the host could hear of it. Host thread.
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    void editorAttached(Steinberg::Vst::EditorView* editor) override;
    void editorRemoved(Steinberg::Vst::EditorView* editor) override;
    void editorDestroyed(Steinberg::Vst::EditorView* editor) override;
    // ---- The editor (BaseControllerEditor.cpp; its interface: EditorViews/MainEditor.h); message thread
    // The host's editor: a new view, empty until the host asks it something that needs the
    // interface; then the interface is built (at the first opening) or the kept one placed in it.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    // The interface and whether it shows (EditorViews/MainEditor.h); the part slots' views, the
    // editor's own commands and the calls that wait for an editor (EditorViews/EditorViews.h).
    MainEditor& Editor() { return *mMainEditor; }
    const MainEditor& Editor() const { return *mMainEditor; }
    EditorViews& Views() { return *mEditorViews; }
    const EditorViews& Views() const { return *mEditorViews; }
    const HostEditorView& HostView() const { return *mHostView; }

    // ---- IEditController2 (BaseControllerAdaptors.cpp): always answers success.
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;

    // ---- IMidiMapping (MIDI controller mapping)
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // ---- Initialisation and its steps
    // The parameter actions of a slot from its actions file; throws what the file's reading throws.
    void CreateAndAddAllParamActions(const SlotData& slot, const std::string& baseName);
    void ShutdownGui();
    static std::size_t GetGuiInstanceCount();
    // The editors shown by the process's instances (each instance shows at most one).
    static std::size_t GetOpenEditorCount();

    // ---- The road of parameter changes and the edit history (HostValues/)
    ParamChangePath& Changes() { return mChanges; }
    EditHistory& History() { return mHistory; }
    // Every value of the slot that its engine takes, pushed as an edit pushes it.
    void PushSlotValuesToEngine(std::uint32_t slot);
    bool SetPresetLoading(std::uint32_t slot, std::uint32_t origin, const std::function<void()>& callback = {});
    // Announces the values of slot 0 its listeners may not have heard: the ones last stored without
    // an announcement (silent loads), or all of them when the slot awaits a refresh.
    void AnnounceUnheardValues(std::uint32_t origin);
    void PostControllerRequest(std::int32_t kind, std::int32_t argument, float value);

    // ---- Part transfer and the computer keyboard (PartTransfer/PartTransfer.h)
    PartTransfer& PartTransfers() { return *mPartTransfer; }

    // ---- The parameters (ParamModel/ParameterModel.h)
    ParameterModel& Params() { return mParams; }
    const ParameterModel& Params() const { return mParams; }
    // What the editor's parameter controllers reach: the edits, the parameters, the MIDI
    // assignments, the macros.
    EditorParamServices EditorParams();
    // What the editor's interface builders reach: the above, the macros, the history, the streams.
    EditorBuildServices EditorBuild();
    bool RefreshSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback = {});
    bool UpdateSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback = {});

    // ---- The slots' two parameter sets and their instruments (Slots/SlotHosting.h)
    SlotHosting& Slots() { return *mSlots; }

    // ---- MIDI controller mapping (MidiMapping/MidiMapping.h) and hooks the other parts of the object fill in
    MidiMapping& Midi() { return *mMidi; }
    const MidiMapping& Midi() const { return *mMidi; }
    // True when the value was a program change of the channel and was handled.
    virtual bool HandleProgramChange(ParamId id, std::int32_t channel, float value);

    // ---- Message thread: the listener in BaseControllerMessages.cpp, the requests' and timers' work
    // in Messages/MessageHandling.h
    MessageHandling& Messages() { return *mMessages; }
    // The notices the user must see (Notices/UserNotices.h).
    UserNotices& Notices() { return *mNotices; }
    const UserNotices& Notices() const { return *mNotices; }
    AudioProcessing& AudioCall() { return *mAudioCall; }
    const AudioProcessing& AudioCall() const { return *mAudioCall; }
    BaseControllerMessageListener* GetMessageListener() const { return mMessageListener.get(); }

    // ---- The engine's managers, their set-up and values (EngineHosting/EngineHost.h)
    EngineHost& Engine() { return *mEngineHost; }
    // ---- Engine exchanges (EngineHosting/EngineExchange.h)
    EngineExchange& EngineExchanges() { return *mEngineExchange; }

    // ---- State (State/StateKeeper.h); getState, setState and setComponentState hand on to it
    StateKeeper& State() { return *mState; }
    const StateKeeper& State() const { return *mState; }

    // ---- Queries
    bool IsInitialized() const { return mLife.IsInitialized(); }
    bool IsTerminating() const { return mLife.IsTerminating(); }
    // The component handler, who the host is and its run loop (HostLink/HostLink.h).
    HostLink& Host() { return *mHostLink; }
    const HostLink& Host() const { return *mHostLink; }
    const ResourceFiles& ResourcePaths() const { return mResources; }
    IProcessingController& GetProcessingController();
    // The MIDI input channel and MPE zone (MidiMapping/MidiInputState.h).
    MidiInputState& MidiInput() { return *mMidiInput; }
    // The host parameter whose gesture began last of those still open (a widget of two parameters,
    // an XY pad, edits both at once), kNoParamId when none is open.

    // ---- What the undo system, the parameter objects and the editor's bindings ask
    // (BaseControllerCore.h)
    IControllerCore& Core();
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value);

    // ---- What the parameter actions ask (BaseControllerActionsSite.h)
    IActionsController& Actions();

    // ---- What the preset manager, its loader and its parameter bridge ask (BaseControllerPresetSite.h)
    IPresetController& Presets();
    bool TryApplyValueToParam(std::int32_t origin, ParamId id, const ParamValue& value);
    // The preset manager, the load's record, the preview mode and the loading flags (PresetHosting/PresetHosting.h).
    PresetHosting& PresetHost() { return *mPresetHosting; }
    const PresetHosting& PresetHost() const { return *mPresetHosting; }

    // ---- The channel to the standalone application (Standalone/StandaloneHost.h), and the console
    StandaloneHost& Standalone() { return *mStandalone; }
    const StandaloneHost& Standalone() const { return *mStandalone; }
    ConsoleHosting& Console() { return *mConsole; }

    // ---- The reserved parameters the object watches itself: their commands
    // (Commands/ReservedParamCommands.h), heard by its listener (BaseControllerReservedParamListener.h)
    ReservedParamCommands& ReservedCommands() { return *mReservedCommands; }

    // ---- Units and program lists (Units/UnitTree.h; getUnitByBus in BaseControllerUnits.cpp)
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;
    UnitTree& Units() { return *mUnits; }

    // ---- MIDI output to the hardware controllers: both managers, the controller's ports and the hardware
    // screen's read-out (OutputMidi/OutputMidiHosting.h); the controller's choice is
    // OutputMidi/HardwareControllerChoice.h's.
    OutputMidiHosting& OutputMidi() { return *mOutputMidi; }
    const OutputMidiHosting& OutputMidi() const { return *mOutputMidi; }
    bool IsHostAutomating() const { return mChanges.IsHostAutomating(); }

    // ---- Services for views and tools: the product queries, the parameter names, host parameter facts,
    // current descriptors and browser refresh (Services/ControllerServices.h).
    ControllerServices& Services() { return *mServices; }
    const ControllerServices& Services() const { return *mServices; }

    // ---- The NKS host channel, its description and key lights (NKS/NKSHostChannel.h)
    NKSHostChannel& NksChannel() { return *mNksChannel; }
    const NKSHostChannel& NksChannel() const { return *mNksChannel; }
    bool SetMonoInputOutput(bool monoInput, bool monoOutput);


    // ---- The macro manager and its hosting (Macros/MacroHosting.h)
    MacroHosting& Macros() { return *mMacros; }

    // ---- The hardware controller's commands (Hardware/HardwareCommands.h)
    HardwareCommands& Hardware() { return *mHardware; }
    const HardwareCommands& Hardware() const { return *mHardware; }

    // ---- Stream parameters and held-note frequencies (EngineStreams/EngineStreamBinder.h)
    EngineStreamBinder& EngineStreams() { return *mEngineStreams; }
    const EngineStreamBinder& EngineStreams() const { return *mEngineStreams; }

protected:
    friend class MacroControllerBridge;

    // Defined in BaseControllerProcessingBridge.h and BaseControllerStandaloneHostLink.h.
    class ProcessingBridge;
    class StandaloneHostLinkBridge;

    bool IsMessageThread() const;
    void RegisterReservedListeners();
    void TerminateBase();
    void StopOutputTimer();
    // The road of changes and the history reach the other parts through the routes; the followers
    // hear of each stored value.
    void ConnectChangeRoutes();

    // ---- Members (declaration order is construction order)
    std::shared_ptr<JuceNorvaneLib::Performance::PerformanceManagerImpl> mPerformanceRecorder;
    std::unique_ptr<ProcessingBridge> mProcessingBridge;
    std::unique_ptr<StandaloneHostLinkBridge> mStandaloneHostLink;
    // The channel to the standalone application and what it reaches of this object
    // (BaseControllerStandaloneHostSite.h). Made first in the constructor and released after every
    // part that may still tell the application something.
    struct StandaloneHostSite;
    std::unique_ptr<StandaloneHostSite> mStandaloneSite;
    std::unique_ptr<StandaloneHost> mStandalone;
    // The MIDI input settings over their site (BaseControllerMidiInputSite.h), then the slots' writes.
    struct MidiInputSite;
    std::unique_ptr<MidiInputSite> mMidiInputSite;
    std::unique_ptr<MidiInputState> mMidiInput;
    std::unique_ptr<SlotParamSetter> mSlotParams;
    // The MIDI mapping and what it reaches of this object (BaseControllerMidiMappingHost.h). Made
    // in the constructor, once the parameters and the road of changes exist; released after every
    // part that listens to it.
    struct MidiMappingHost;
    std::unique_ptr<MidiMappingHost> mMidiHost;
    std::unique_ptr<MidiMapping> mMidi;
    // What the hosting of the hardware controllers' managers reaches of this object
    // (BaseControllerOutputMidiSite.h). Made in the constructor; outlives the hosting below.
    struct OutputMidiSite;
    std::unique_ptr<OutputMidiSite> mOutputMidiSite;
    // What the preset manager tells this object (BaseControllerPresetListener.h). Made in the
    // constructor; outlives the preset manager it listens to.
    struct PresetListener;
    std::unique_ptr<PresetListener> mPresetListener;
    // What the processor manager asks of this object (BaseControllerParametersModifier.h). Made in
    // the constructor; outlives the processor manager.
    struct ParametersModifier;
    std::unique_ptr<ParametersModifier> mParametersModifier;
    // The engine's managers over their site (BaseControllerEngineHostSite.h); released by the destructor.
    struct EngineHostSite;
    std::unique_ptr<EngineHostSite> mEngineHostSite;
    std::unique_ptr<EngineHost> mEngineHost;
    // What the reserved parameters' commands reach of this object (BaseControllerReservedCommandsSite.h),
    // then the commands. Made in the constructor; outlive the listener that hands them changes.
    struct ReservedCommandsSite;
    std::unique_ptr<ReservedCommandsSite> mReservedCommandsSite;
    std::unique_ptr<ReservedParamCommands> mReservedCommands;
    // Hears the reserved parameters this object watches (BaseControllerReservedParamListener.h).
    // Made in the constructor; its registrations point into the listener tables of the parameter
    // sets below, so the destructor takes them back before the sets go.
    struct ReservedParamListener;
    std::unique_ptr<ReservedParamListener> mReservedParamListener;
    // What the hardware controller's commands reach of this object (BaseControllerHardwareSite.h), then
    // the commands. Made in the constructor; released after every manager that may still ask them.
    struct HardwareSite;
    std::unique_ptr<HardwareSite> mHardwareSite;
    std::unique_ptr<HardwareCommands> mHardware;
    // What the hardware shows of the preset and the played values (Hardware/HardwarePresetDisplay.h),
    // over what it reaches of this object (BaseControllerHardwarePresetDisplaySite.h). Made in the
    // constructor; it asks the commands above, and outlives the preset manager that reports to it.
    struct HardwarePresetDisplaySite;
    std::unique_ptr<HardwarePresetDisplaySite> mHardwarePresetDisplaySite;
    std::unique_ptr<HardwarePresetDisplay> mHardwarePresetDisplay;
    // What the part transfer and the computer keyboard reach of this object
    // (BaseControllerPartTransferSite.h), then the collaborator. Made in the constructor; it asks the
    // commands above, and outlives the road of changes whose follower calls it.
    struct PartTransferSite;
    std::unique_ptr<PartTransferSite> mPartTransferSite;
    std::unique_ptr<PartTransfer> mPartTransfer;
    // What the services for views and tools reach of this object (BaseControllerServicesSite.h), then
    // the collaborator. Made in the constructor.
    struct ServicesSite;
    std::unique_ptr<ServicesSite> mServicesSite;
    std::unique_ptr<ControllerServices> mServices;
    // What the parameter actions reach of this object (BaseControllerActionsSite.h). Made in the
    // constructor; outlives the slots' actions, which hold it, and the set-up that builds them.
    struct ActionsSite;
    std::unique_ptr<ActionsSite> mActionsSite;
    // What the preset manager reaches of this object (BaseControllerPresetSite.h). Made in the
    // constructor; outlives the preset manager and the hardware browsing that hold it.
    struct PresetSite;
    std::unique_ptr<PresetSite> mPresetSite;
    // The presets' hosting, owner of the preset manager, over its site (BaseControllerPresetHostingSite.h).
    struct PresetHostingSite;
    std::unique_ptr<PresetHostingSite> mPresetHostingSite;
    std::unique_ptr<PresetHosting> mPresetHosting;
    // What the undo system, the parameter objects and the editor's bindings reach of this object
    // (BaseControllerCore.h). Made by the constructor's initialisers, before the edit history
    // below, which is handed it as it is built; outlives the history and every part handed it.
    struct CoreSite;
    std::unique_ptr<CoreSite> mCoreSite;
    // The link to the host over what it reaches of this object (BaseControllerHostLinkSite.h), from the first.
    struct HostLinkSite;
    std::unique_ptr<HostLinkSite> mHostLinkSite;
    std::unique_ptr<HostLink> mHostLink;

    InstanceLife mLife;
    // The opening load (Startup/OpeningLoad.h) and its site (BaseControllerOpeningLoadSite.h), made in the constructor.
    struct OpeningLoadSite;
    std::unique_ptr<OpeningLoadSite> mOpeningLoadSite;
    std::unique_ptr<OpeningLoad> mOpeningLoad;
    // The host's states and what they reach of this object (BaseControllerStateSite.h). Made in the
    // constructor; the site outlives the keeper.
    struct StateSite;
    std::unique_ptr<StateSite> mStateSite;
    std::unique_ptr<StateKeeper> mState;
    // The exchange of the slots' processors and what it reaches of this object
    // (BaseControllerEngineExchangeSite.h). Made first in the constructor's body; outlives the
    // message listener, whose timer releases the faded processors, and the processor manager.
    struct EngineExchangeSite;
    std::unique_ptr<EngineExchangeSite> mEngineExchangeSite;
    std::unique_ptr<EngineExchange> mEngineExchange;
    bool mSuppressSampleRatePopup = false;

    ResourceFiles mResources;

    // Wakes the displays of the engine's streams and of the outputs when sound comes; outlives the
    // interface (whose displays wait on it) and the streams (which ring it).
    std::unique_ptr<JuceNorvaneLib::SoundWatch> mSoundWatch;
    // What the editor views ask of the object (BaseControllerEditorViewHost.h).
    struct EditorViewHost;
    std::unique_ptr<EditorViewHost> mEditorViewHost;
    // The host's editor view and the one kept across its views (EditorViews/HostEditorView.h).
    std::unique_ptr<HostEditorView> mHostView;
    // The editor's interface and visible state (EditorViews/MainEditor.h), and what it reaches of
    // this object (BaseControllerMainEditorSite.h). Made in the constructor; the site outlives it.
    struct MainEditorSite;
    std::unique_ptr<MainEditorSite> mMainEditorSite;
    std::unique_ptr<MainEditor> mMainEditor;
    std::int32_t mNextActionId = kOriginFirstAction;

    // The parameter sets; slot 0's live host parameters are the SDK's container.
    ParameterModel mParams{parameters, kMainInstrument};
    std::set<ParamId> mReservedListenerIds;

    // The message thread's work and what it reaches of this object (BaseControllerMessageSite.h).
    // Made in the constructor; outlive the message listener that hands them the requests and timers.
    struct MessageSite;
    std::unique_ptr<MessageSite> mMessageSite;
    std::unique_ptr<MessageHandling> mMessages;
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    // What the macro hosting reaches of this object (BaseControllerMacroSite.h), with the bridge the
    // manager reaches it through, then the hosting and its manager. Made in the constructor; the
    // site goes last.
    struct MacroSite;
    std::unique_ptr<MacroSite> mMacroSite;
    std::unique_ptr<MacroHosting> mMacros;
    std::unique_ptr<ContentLoader> mContentLoader;
    std::vector<std::string> mControllerNames;
    // The NKS host channel over its site and the two it hands on (BaseControllerNKSHostChannelSite.h).
    struct NKSKeyLightsSite;
    struct NKSParameterSource;
    struct NKSHostChannelSite;
    std::unique_ptr<NKSHostChannelSite> mNksChannelSite;
    std::unique_ptr<NKSHostChannel> mNksChannel;
    // The host's unit tree over its site, the format base's tables (BaseControllerUnitTreeSite.h).
    struct UnitTreeSite;
    std::unique_ptr<UnitTreeSite> mUnitTreeSite;
    std::unique_ptr<UnitTree> mUnits;
    // The history first: the road records into it. Both reach the other parts through the routes.
    struct ChangeRoutes;
    std::unique_ptr<ChangeRoutes> mChangeRoutes;
    EditHistory mHistory{{mParams, mLife, Core()}};
    ParamChangePath mChanges{mParams, mHistory, mLife};

    // The host's audio call and its set-up (Processing/AudioProcessing.h), over BaseControllerAudioProcessingSite.h.
    struct AudioProcessingSite;
    std::unique_ptr<AudioProcessingSite> mAudioCallSite;
    std::unique_ptr<AudioProcessing> mAudioCall;


    // The choice of the hardware controller (OutputMidi/HardwareControllerChoice.h), over what it
    // reaches of this object (BaseControllerHardwareControllerChoiceSite.h). Made in the
    // constructor; outlives the hosting below, whose output manager reports the controller made
    // current to it.
    struct HardwareControllerChoiceSite;
    std::unique_ptr<HardwareControllerChoiceSite> mControllerChoiceSite;
    std::unique_ptr<HardwareControllerChoice> mControllerChoice;
    // MIDI output: the output and hardware managers (OutputMidi/OutputMidiHosting.h). Made in the
    // constructor.
    std::unique_ptr<OutputMidiHosting> mOutputMidi;

    // What the hardware's host asks of this object (BaseControllerOutputHWCommands.h); the site
    // above holds it.
    struct OutputHWCommands;

    // The part slots' views and the calls that wait for the editor (EditorViews/EditorViews.h), and
    // what they reach of this object (BaseControllerEditorViewsSite.h). Made in the constructor;
    // the site outlives the views.
    struct EditorViewsSite;
    std::unique_ptr<EditorViewsSite> mEditorViewsSite;
    std::unique_ptr<EditorViews> mEditorViews;

    // The stream parameters' binder and what it reaches of this object
    // (BaseControllerEngineStreamSite.h); made in the constructor, after the registry it fills.
    struct EngineStreamSite;
    std::unique_ptr<EngineStreamSite> mEngineStreamSite;
    std::unique_ptr<EngineStreamBinder> mEngineStreams;

    // The slots' parameter sets and instruments, and what they reach of this object
    // (BaseControllerSlotSite.h). Made in the constructor, after every part the site hands on to;
    // the site outlives the hosting.
    struct SlotSite;
    std::unique_ptr<SlotSite> mSlotSite;
    std::unique_ptr<SlotHosting> mSlots;

    // Lets posted work find out whether the object is still there.
    std::shared_ptr<const void> mAliveToken = std::make_shared<int>(0);
    // What the notices reach of this object, then the notices, which go first.
    struct NoticeHost;
    std::unique_ptr<NoticeHost> mNoticeHost;
    std::unique_ptr<UserNotices> mNotices;
    // What the console reaches of this object; outlives the console.
    struct ConsoleHost;
    std::unique_ptr<ConsoleHost> mConsoleHost;
    // Last: its console reaches everything above, so it goes first (Remote/ConsoleHosting.h).
    std::unique_ptr<ConsoleHosting> mConsole;
};

// Adds an initialised plug-in object to the process-wide list of objects that use the toolkit.
void RegisterGuiInstance(const BaseController* controller);

// The part of path after the last of count separators; the whole path when count is 0 or none occurs.
const char* GetFileNameFromPath(const char* path, const char* separators, std::size_t count);

} // namespace Norvane::WrapperLib
