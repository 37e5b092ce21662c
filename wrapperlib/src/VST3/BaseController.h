#pragma once

#include "NorvaneProcessor/IMidiTakeoverReset.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "NorvaneProcessor/MultiCoreRequest.h"
#include "NorvaneProcessor/SlotData.h"
#include "NorvaneProcessor/StreamRegistry.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"
#include "Params/ParamListener.h"
#include "Params/ParamValue.h"
#include "Params/Preferences.h"
#include "Preset/IPresetController.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "VST3/AudioCallFailures.h"
#include "EditorViews/EditorCommandFlow.h"
#include "Hardware/HardwareCommands.h"
#include "HostValues/IControllerCore.h"
#include "ParamModel/ParameterModel.h"
#include "HostValues/EditHistory.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/ParamChangePath.h"
#include "Macros/MacroHosting.h"
#include "Messages/MessageRequestKind.h"
#include "Slots/SlotHosting.h"
#include "Services/ControllerServices.h"
#include "OutputMidi/OutputMidiOverrides.h"
#include "NKS/NKSHostNotifier.h"
#include "NKS/NKSPluginFaces.h"
#include "VST3/IStandaloneHostLink.h"
#include "VST3/LinuxMessageThread.h"
#include "ParamModel/ParamListenerTables.h"
#include "VST3/ParameterGroups.h"
#include "ParamModel/ReservedIdTables.h"
#include "NorvaneProcessor/ToolkitInitialiser.h"
#include "VST3/SampleRateRange.h"
#include "VST3/SingleComponentEffect.h"
#include "ParamModel/VstParam.h"
#include "actions/IActionsController.h"
#include "actions/SampleExportHelper.h"
#include "actions/SlotActions.h"

#include <juce_events/juce_events.h>

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <public.sdk/source/vst/vstparameters.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
class PerformanceManagerImpl;
} // namespace Norvane::JuceNorvaneLib::Performance

namespace Norvane::Processor {
struct Info_V6;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
class UIBuilder;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib {
class SoundWatch;
}

namespace rapidxml {
template <class Ch>
class xml_node;
}

namespace Norvane::WrapperLib {

class ActionsBuildContext;
class BaseControllerMessageListener;
class ContentLoader;
class EditorViews;
class MainEditor;
class EngineExchange;
class EngineStreamBinder;
class ParameterDescriptors;
class MacroControllerBridge;
class MidiMapping;
class NKSParameterDescription;
class ParamMappingMgr;
class PlugInsManager;
struct EngineValueEntry;
class PlugInsMixer;
class PostMessageToMessageQueue;
class PresetHosting;
class ProcessDataManager;
class RemoteController;
class OutputMidiHosting;
class OutputMidiManager;
struct ControllerDefinition;
class OutputHWManager;
class HardwarePresetDisplay;
class HardwareControllerChoice;
class PartTransfer;
class ReservedParamCommands;
class StandaloneHost;
class StateKeeper;
class MessageHandling;
class UserNotices;
class JucedBaseView;
class JucedUIBuilder;
class NKSColorUpdaterTimer;
class NKSKeyLights;
class JucedViewComp;
struct EditorBuildServices;
struct EditorGui;
struct EditorParamServices;
struct SlotConnectCallback;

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
    // The wrapper hosts of the maker, by the name they report.
    static constexpr const char* kVst2WrapperName = "VST2 Wrapper";
    static constexpr const char* kVst3AuWrapperName = "VST3-AU Wrapper";
    static constexpr const char* kStandaloneName = "Standalone Norvane";
    static constexpr const char* kAaxWrapperName = "Norvane AAX Wrapper";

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
    // Builds the interface from the GUI description (again); true when the build succeeded.
    virtual bool LoadGuiDescription(bool checkCase);
    void SetGuiVisible(bool visible);
    bool IsGuiVisible() const;
    static bool IsFirstEditorDone();
    // Whether the engine sends its load to the controller every half second of audio.
    bool IsCpuLoadSent() const;
    JucedViewComp* GetRootView() const;
    JucedUIBuilder* GetGuiBuilder() const;
    JucedBaseView* GetOpenView() const;
    // What the editor's own commands do ("GUI Size", "Anti-aliasing", "FrameLimiter"): they act on
    // the controller's own writes only (origin 2); any other change of them goes no further.
    using EditorCommandFlow = WrapperLib::EditorCommandFlow;
    EditorCommandFlow HandleEditorCommand(ParamId id, const ParamValue& value, std::int32_t origin);
    // ---- Part slot views (BaseControllerSlotViews.cpp); message thread
    // Builds the view of the slot's instrument from "<instrumentName>_gui.xml" into the main
    // interface's "Slot <n> View" and docks the instrument's toolbars and settings panel into the
    // main interface's places; true when the view was built and every docked panel fitted.
    virtual bool BuildSlotView(std::uint32_t slot, const std::string& instrumentName, bool checkCase);
    // Gives the docked toolbars and panel back and deletes the slot's view; notify also writes the slot's
    // "GUI Visible" to 0 (not after terminate).
    virtual void CloseSlotView(std::uint32_t slot, bool notify);
    bool IsSlotViewOpen(std::uint32_t slot) const;
    JucedUIBuilder* GetSlotGuiBuilder(std::uint32_t slot) const;
    // The edited part's view shown (EditorViews::ShowPartView).
    void ShowPartView(std::uint32_t part);
    void SelectMidiController(const std::string& name) { SelectMidiControllerByName(name); }
    // A builder like the editor's (the slot's parameter names, this instrument's widgets) building
    // into root, null for a slot it has not or no root; the open editor's builder (std::runtime_error
    // while none is built). For the widget editor's previews, through the preset manager
    // (EditorPresetManager).
    std::shared_ptr<JuceNorvaneLib::DeclarativeUI::UIBuilder> CreateUIBuilder(
        std::uint32_t slot, JuceNorvaneLib::DeclarativeUI::SmartComponent* root);
    JuceNorvaneLib::DeclarativeUI::UIBuilder* GetUIBuilder() const;

    // ---- IEditController2 (BaseControllerAdaptors.cpp): always answers success.
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;

    // ---- IMidiMapping (MIDI controller mapping)
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // ---- Initialisation and its steps
    virtual void LocateResourceFiles(const std::string& moduleName);
    // The parameter actions of a slot from its actions file; throws what the file's reading throws.
    void CreateAndAddAllParamActions(const SlotData& slot, const std::string& baseName);
    // The part's table of MIDI controller parameters: its own parameters of those names, else what
    // its MIDI configuration assigns to the controller slot 0's parameter of that name answers to.
    void FillPartMidiControllerTable(std::uint32_t slot, bool prepared, InstrumentId instrument,
                                     const std::string& name);
    bool InitProcessing();
    void AddEngineBuses(const Processor::Info_V6& info);
    bool SetUpSlotsInEngine(const SlotData& slot, const SlotConnectCallback* callback = nullptr);
    void ApplySlotPreferenceParams(std::uint32_t slot);
    bool LoadDefaultPreset(const std::string& bankName);
    // Message thread: what initialize leaves to it (the macro mappings, a restored state, the parts'
    // slots), then the opening preset when there is one.
    void FinishInitialize(bool openingPreset);
    // Message thread: the posted end of initialize, unless it has run. Under mOpeningLoadMutex
    // only to take it.
    void RunInitializeTail();
    // restartComponent(kParamValuesChanged) to the handler, on the calling thread.
    void TellHostValuesChanged();
    // restartComponent(flags) to the handler, if the host gave one, on the calling thread; the
    // handler is taken under its lock (a host may give or take it back on a thread of its own) and
    // called outside it.
    void RestartHostComponent(Steinberg::int32 flags);
    Steinberg::IPtr<Steinberg::Vst::IComponentHandler> HeldComponentHandler();
    // Message thread: applies the default preset read by LoadDefaultPreset, then sets again the
    // values the host set while it waited for this thread.
    void ApplyDefaultPreset();
    // Runs work on the message thread: at once when called there, else posted without waiting, in
    // order with the other requests (a state saved on the host's thread waits for them).
    void RunOnMessageThreadLater(std::function<void()> work);
    void SetSlotActive(std::uint32_t slotNumber, std::int32_t active);
    bool UpdateMpeSettings(ParamId id);
    void WriteAccessibilityState(bool on);
    void ResetSlotDataParams(InstrumentId instrument, std::uint32_t slot);
    void ShutdownGui();
    static std::size_t GetGuiInstanceCount();
    // The editors shown by the process's instances (each instance shows at most one).
    static std::size_t GetOpenEditorCount();

    // ---- The road of parameter changes and the edit history (HostValues/)
    ParamChangePath& Changes() { return mChanges; }
    EditHistory& History() { return mHistory; }
    void PushParamToProcessor(ParamId id, const ParamValue& value);
    // Every value of the slot that its engine takes, pushed as an edit pushes it.
    void PushSlotValuesToEngine(std::uint32_t slot);
    bool SetPresetLoading(std::uint32_t slot, std::uint32_t origin, const std::function<void()>& callback = {});
    // Announces the values of slot 0 its listeners may not have heard: the ones last stored without
    // an announcement (silent loads), or all of them when the slot awaits a refresh.
    void AnnounceUnheardValues(std::uint32_t origin);
    void PostControllerRequest(std::int32_t kind, std::int32_t argument, float value);
    // Applies engine-reported values on the message thread (origin 3): none while a preset loads (the
    // next tick after it brings the newest), none for an empty slot, the second list only where it is
    // wanted, and a value only where it differs from the parameter's.
    void DeliverPendingEngineValues();
    void ApplyEngineOutputValue(std::uint32_t slot, const EngineValueEntry& entry);

    // ---- Part transfer and the computer keyboard (PartTransfer/PartTransfer.h)
    PartTransfer& PartTransfers() { return *mPartTransfer; }
    // Pairs (id, value) that a change of id to value in the slot sets as well; none in this plug-in.
    virtual std::vector<std::pair<ParamId, float>> GetDependentParamValues(std::uint32_t /*slot*/, ParamId /*id*/,
                                                                           float /*value*/) const
    {
        return {};
    }
    // Spoken by the screen reader while the accessibility switch is on.
    void AnnounceForAccessibility(const std::string& text) const { mHardware->AnnounceForAccessibility(text); }

    // ---- The parameters (ParamModel/ParameterModel.h)
    ParameterModel& Params() { return mParams; }
    const ParameterModel& Params() const { return mParams; }
    // What the editor's parameter controllers reach: the edits, the parameters, the MIDI
    // assignments, the macros.
    EditorParamServices EditorParams();
    // What the editor's interface builders reach: the above, the macros, the history, the streams.
    EditorBuildServices EditorBuild();
    // As the model's, and the host hears of new titles once the instrument is set up and no
    // preset or state is being applied.
    void SetParamName(ParamId id, const std::string& name);
    bool TryApplyValueToParam(const SlotData& slot, const ParameterDescriptor& descriptor, std::uint32_t origin,
                              ParamId id, ParamValue& value);
    bool IsLoading() const;
    void BuildActionsNode(const SlotData& slot, rapidxml::xml_node<char>* node, ActionsBuildContext& context,
                          const std::string& folder);
    bool RefreshSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback = {});
    bool UpdateSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback = {});

    // ---- The slots' two parameter sets and their instruments (Slots/SlotHosting.h)
    SlotHosting& Slots() { return *mSlots; }

    // ---- MIDI controller mapping (MidiMapping/MidiMapping.h) and hooks the other parts of the object fill in
    MidiMapping& Midi() { return *mMidi; }
    const MidiMapping& Midi() const { return *mMidi; }
    // True when the value was a program change of the channel and was handled.
    virtual bool HandleProgramChange(ParamId id, std::int32_t channel, float value);
    virtual void OnSlotReady(std::uint32_t /*slot*/) {}
    virtual void OnSlotsSetUp() {}
    virtual void OnStateSet() {}
    void HandleMessage(const PostMessageToMessageQueue& message);

    // ---- Message thread (BaseControllerMessages.cpp; the work itself in Messages/MessageHandling.h)
    // The message listener's timers: 0 retired engines, 1 like from hardware, 2 editor focus,
    // 3 long press of the hardware part button.
    void OnListenerTimer(int timerId);
    void SelectMidiControllerByName(const std::string& name);
    // The listener's focus timer: the open editor's root view takes the keyboard focus (so that
    // its shortcuts reach it) unless the focus is already inside it. False once there is nothing
    // more to ask: the focus is inside, or no editor shows.
    bool AskFocusForRootView();
    // The notices the user must see (Notices/UserNotices.h).
    UserNotices& Notices() { return *mNotices; }
    const UserNotices& Notices() const { return *mNotices; }
    const SampleRateRange& GetSupportedSampleRates() const { return mSampleRates; }
    // Message thread: the streams the displays read, and the handle of a tap of the instrument's
    // output as it leaves the audio call (tap 0 or 2: channel 0, tap 1 or 3: channel 1), 200 ms
    // deep; a new one at every processing set-up.
    const StreamRegistry& GetStreamRegistry() const { return mStreamRegistry; }
    StreamRegistry::Handle GetOutputTapHandle(std::uint32_t channel) const
    {
        return channel < mOutputTapHandles.size() ? mOutputTapHandles[channel] : StreamRegistry::kNoStream;
    }
    bool IsSampleRateSupported() const { return mSampleRateSupported.load(std::memory_order_acquire); }
    void LoadMonoStereoDefaultPreset(const ParamValue& value);
    void ToggleLikeFromHardware(bool stopTimer);
    // The host's run loop (when its context offers one) serves the message loop until terminate.
    void AttachHostRunLoop(Steinberg::FUnknown* context);
    void DetachHostRunLoop();
    BaseControllerMessageListener* GetMessageListener() const { return mMessageListener.get(); }

    // ---- Engine exchanges (EngineHosting/EngineExchange.h)
    EngineExchange& EngineExchanges() { return *mEngineExchange; }
    virtual void OnBeforeEngineSwap(std::uint32_t /*slot*/) {}

    // ---- State (State/StateKeeper.h); getState, setState and setComponentState hand on to it
    StateKeeper& State() { return *mState; }
    const StateKeeper& State() const { return *mState; }

    // ---- Queries
    bool IsInitialized() const { return mLife.IsInitialized(); }
    bool IsTerminating() const { return mLife.IsTerminating(); }
    bool IsWrapperHost() const;
    bool IsAAXWrapper() const { return mHostName == kAaxWrapperName; }
    bool IsStandalone() const { return mHostName == kStandaloneName; }
    const std::string& GetHostName() const { return mHostName; }
    // The host kind found at initialize (DetectHostApplication).
    std::int32_t GetHostApplication() const { return mHostApplication; }
    bool IsProcessingActive() const { return mProcessingActive.load(std::memory_order_acquire); }
    const std::string& GetParamXmlPath() const { return mParamXML; }
    const std::string& GetParamActionsXmlPath() const { return mParamActionsXML; }
    const std::string& GetControllersFile() const { return mControllersFile; }
    const std::string& GetGuiXmlPath() const { return mGUIXML; }
    const std::string& GetAccessibilityStatePath() const { return mAccessibilityStatePath; }
    PlugInsManager* GetPlugInsManager() const { return mPlugInsManager.get(); }
    ProcessDataManager* GetProcessDataManager() const { return mProcessDataManager.get(); }
    IProcessingController& GetProcessingController() { return mProcessingBridge; }
    JuceNorvaneLib::Performance::PerformanceManagerImpl& GetPerformanceRecorder();
    std::int32_t GetMidiInputChannel() const { return mMidiInputChannel; }
    // The host parameter whose gesture began last of those still open (a widget of two parameters,
    // an XY pad, edits both at once), kNoParamId when none is open.
    // The cached MPE settings.
    bool IsMpeEnabled() const { return mMpeEnabled; }
    std::int32_t GetMpeGlobalChannel() const { return mMpeGlobalChannel; }
    std::int32_t GetMpeSlideController() const { return mMpeSlideController; }
    std::int32_t GetMpeNoteChannelCount() const { return mMpeNoteChannelCount; }

    // ---- What the undo system, the parameter objects and the editor's bindings ask
    // (BaseControllerCore.h)
    IControllerCore& Core();
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value);
    void TryOpenMidiPort(const std::string& controllerName);
    bool IsMacroAssignModeOn() const;

private:
    // Asked only through the face.
    bool TakesAsMacroDestination(ParamId id) const;

public:

    // ---- What the parameter actions ask (BaseControllerActionsSite.h)
    IActionsController& Actions();

    // ---- What the preset manager, its loader and its parameter bridge ask (BaseControllerPresetSite.h)
    IPresetController& Presets();
    bool TryApplyValueToParam(std::int32_t origin, ParamId id, const ParamValue& value);
    // The preset manager, the load's record, the preview mode and the loading flags (PresetHosting/PresetHosting.h).
    PresetHosting& PresetHost() { return *mPresetHosting; }
    const PresetHosting& PresetHost() const { return *mPresetHosting; }

    // ---- What the processor manager asks, through its modifier (BaseControllerParametersModifier.h)
    // Audio thread: neither locks nor allocates.
    bool WantsSecondEngineValueList(std::uint32_t slot) const;

    // ---- The channel to the standalone application (Standalone/StandaloneHost.h), and the console
    StandaloneHost& Standalone() { return *mStandalone; }
    const StandaloneHost& Standalone() const { return *mStandalone; }
    // The console's name: the product title followed by ".control".
    static constexpr const char* kRemoteControllerName = "Tarsel3.control";
    // A new console serving this object, under the given name.
    std::unique_ptr<RemoteController> CreateRemoteController(std::string_view name = kRemoteControllerName);
    // Null until the standalone application asks for the console.
    RemoteController* GetRemoteController() const { return mRemoteController.get(); }
    // The console learns which notes sound from slot 0's 128 note parameters ("KeyboardNote1" on).
    void ReportNoteToConsole(ParamId id, const ParamValue& value);

    // ---- The reserved parameters the object watches itself: their commands
    // (Commands/ReservedParamCommands.h), heard by its listener (BaseControllerReservedParamListener.h)
    bool IsCommandOriginIgnored(std::int32_t origin) const;
    std::int32_t ItemIndexOf(ParamId id, float value) const;

    // ---- Units and program lists (BaseControllerUnits.cpp)
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;
    // Built once slot 0's parameters exist; not rebuilt when slot 0 changes instrument.
    void BuildUnitsAndProgramLists();
    void ClearUnitsAndProgramLists();

    // ---- MIDI output to the hardware controllers: both managers are the hosting's
    // (OutputMidi/OutputMidiHosting.h); the controller's choice is
    // OutputMidi/HardwareControllerChoice.h's.
    // Before initialize: what the next managers take instead of the machine's ports and clock.
    void SetOutputMidiOverrides(OutputMidiOverrides overrides);
    // Null before initialize and after terminate.
    OutputMidiManager* GetOutputMidiManager() const;
    // Replace the manager (the previous one is closed first); initialize calls them. The hardware
    // manager's host is the undo system's only listener for the manager, however often it is made.
    virtual void CreateOutputMidiManager();
    virtual void CreateOutputHWManager();
    bool IsHostAutomating() const { return mChanges.IsHostAutomating(); }
    void DisplayMissingFilePopup();
    // The hardware state manager (BaseControllerOutputHW.cpp): screen, LEDs, hardware browsing.
    // Null before initialize and after terminate.
    OutputHWManager* GetOutputHWManager() const;
    // What the editor shows of the hardware screen's read-out; empty when it is over.
    void SetHardwareDisplayText(const std::string& text);
    const std::string& GetHardwareDisplayText() const;

    // The connected hardware controller's name; empty while no MIDI output manager names one.
    const std::string& GetHardwareControllerName() const;

    // ---- Calls that wait for the editor (BaseControllerDeferredCalls.cpp); message thread
    using DeferredEditorAction = std::function<void(BaseController&)>;
    // Queued until an editor is created; never run when none is.
    void PostDeferredEditorAction(DeferredEditorAction action);
    // The editor's creation: runs the queued calls in order, each once. What a call throws stops
    // the run and reaches the caller; the calls after it stay queued.
    void RunDeferredEditorActions();
    std::size_t GetDeferredEditorActionCount() const;
    // State 2 (locked) sets "MIDI Controller Lock", 0 and 1 clear it, any other writes nothing.
    void ReportMidiPortLockState(std::int32_t state);

    // ---- Services for views and tools (BaseControllerServices.cpp)
    // Whether this product is an effect, which passes its input through; any thread (constant data).
    virtual bool IsProductKindPassThrough() const;
    // A content loader built from exactly these arguments, owned by the caller.
    virtual std::unique_ptr<ContentLoader> CreateContentLoader(InstrumentId instrument, bool mainInstrument,
                                                               std::vector<std::string> constructionList) const;
    // The descriptors of this product's own instrument; throws std::out_of_range when the instrument
    // has no descriptors.
    virtual const ParameterDescriptors& GetPluginParameterDescriptors() const;
    // The parameter names, host parameter facts, current descriptors and browser refresh
    // (Services/ControllerServices.h).
    ControllerServices& Services() { return *mServices; }
    const ControllerServices& Services() const { return *mServices; }
    // The NKS description (NKSParameterDescription::WriteDescription) in a menu at the pointer, once
    // it is written (an empty menu when the file cannot be written). Message thread.
    void ShowNksDescription();

    // ---- NKS host channel and metadata
    NKSHostNotifier& GetNKSHostNotifier() { return mNKSHostNotifier; }
    // The key-colour refresh an editor opening on an NKS host starts; null on other hosts.
    const NKSColorUpdaterTimer* GetNKSColorUpdater() const { return mNKSColorUpdater.get(); }
    // The performance page, the navigation groups, the metadata blob and the desktop's
    // "<instrument>_NKS2.txt" (NKS/NKSParameterDescription.h).
    const NKSParameterDescription& NksDescription() const { return *mNksDescription; }
    bool SetMonoInputOutput(bool monoInput, bool monoOutput);


    // ---- The macro manager and its hosting (Macros/MacroHosting.h)
    ParamMappingMgr& GetParamMappingMgr() { return mMacros->Manager(); }
    bool InitializeMacroManager(InstrumentId instrument) { return mMacros->Initialize(instrument); }
    void EnableMacroMappings() { mMacros->EnableMappings(); }

    // ---- The hardware controller's commands (Hardware/HardwareCommands.h)
    HardwareCommands& Hardware() { return *mHardware; }
    const HardwareCommands& Hardware() const { return *mHardware; }

    // ---- The NKS host's key lights (NKS/NKSKeyLights.h)
    // The key lights an NKS host shows for a keyboard parameter; -1 sends them all.
    void UpdateKeyboardLights(std::int32_t id);

    // ---- Stream parameters and held-note frequencies (EngineStreams/EngineStreamBinder.h)
    EngineStreamBinder& EngineStreams() { return *mEngineStreams; }
    const EngineStreamBinder& EngineStreams() const { return *mEngineStreams; }

protected:
    friend class MacroControllerBridge;

    // The engine hosting's view of the object, and the slot mixer's reset of the MIDI take-over when
    // playback starts. A bridge rather than a base, because its value and descriptor queries share
    // names with the other faces but answer in other forms.
    class ProcessingBridge final : public IProcessingController, public IMidiTakeoverReset
    {
    public:
        explicit ProcessingBridge(BaseController& owner) : mOwner(owner) {}
        void UpdateTakeoverForTransport(bool playingOrOffline) override;
        std::uint32_t GetSlotCount() const override { return kSlotCount; }
        const ParameterDescriptor& GetParamDescriptorById(ParamId id) const override;
        InstrumentId GetSlotInstrumentId(std::uint32_t slot) const override;
        bool IsProcessingActive() const override { return mOwner.IsProcessingActive(); }
        std::optional<ParamId> GetReservedInternalParamId(std::uint32_t slot, std::int32_t index) const override;
        std::optional<ParamId> GetReservedStateParamId(std::uint32_t slot, std::int32_t index) const override;
        ParamValue GetParamValue(ParamId id) const override;
        void SetParamValueFromEngine(ParamId id, const ParamValue& value) override;
        void SetParamValueFromController(ParamId id, float value) override;
        void DeliverPendingEngineValues() override { mOwner.DeliverPendingEngineValues(); }
        bool IsMidiControllerSwitchOn() const override;
        MidiCcAssignment GetMidiAssignment(std::int32_t controller, std::int32_t channel) const override;
        bool ApplyMidiTakeover(std::int32_t controller, std::int32_t channel, std::int32_t mode, float& value,
                               float controllerValue) override;
        MidiLearnWatch* GetMidiLearnWatch() override;
        void LearnHeardController(std::int32_t controller, std::int32_t channel) override;
        IMacroMappings* GetParamMappingMgr() override { return mOwner.mMacros->AudioMappings(); }
        OutputMidiQueues* GetOutputMidiManager() override;

    private:
        BaseController& mOwner;
    };

    // The standalone application's way in across the bundle's border (queryInterface); its
    // references are the object's.
    class StandaloneHostLinkBridge final : public IStandaloneHostLink
    {
    public:
        explicit StandaloneHostLinkBridge(BaseController& owner) : mOwner(owner) {}
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
        {
            return mOwner.queryInterface(iid, obj);
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return mOwner.addRef(); }
        Steinberg::uint32 PLUGIN_API release() override { return mOwner.release(); }
        Steinberg::tresult PLUGIN_API attachStandaloneHost(JuceNorvaneLib::IStandaloneHost* host) override;
        Steinberg::tresult PLUGIN_API sendStandaloneHostMessage(Steinberg::int32 messageId,
                                                                const void* payload) override;

    private:
        BaseController& mOwner;
    };


    bool IsMessageThread() const;
    // Audio thread: the block's engine work with the exchanges and fades around it.
    bool RenderSlots(Steinberg::Vst::ProcessData& data);
    void TapOutputs(const Steinberg::Vst::ProcessData& data);
    void RegisterReservedListeners();
    void TerminateBase();
    void StopOutputTimer();
    // The road of changes and the history reach the other parts through the routes; the followers
    // hear of each stored value.
    void ConnectChangeRoutes();
    // All sounds off on the old channel, and the computer keyboard's notes released.
    void OnMidiInputChannelChanged();

    // ---- Members (declaration order is construction order)
    std::shared_ptr<JuceNorvaneLib::Performance::PerformanceManagerImpl> mPerformanceRecorder;
    ProcessingBridge mProcessingBridge{*this};
    StandaloneHostLinkBridge mStandaloneHostLink{*this};
    // The channel to the standalone application and what it reaches of this object
    // (BaseControllerStandaloneHostSite.h). Made first in the constructor and released after every
    // part that may still tell the application something.
    struct StandaloneHostSite;
    std::unique_ptr<StandaloneHostSite> mStandaloneSite;
    std::unique_ptr<StandaloneHost> mStandalone;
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

    InstanceLife mLife;
    std::atomic<bool> mProcessingActive{false};
    // What the "MultiCore" reserved parameter asks of the processing.
    MultiCoreRequest mMultiCore;
    JuceNorvaneLib::PresetData mDefaultPresetData;
    // Whether mDefaultPresetData is the bundle's starting voice (nothing else to fall back on), not
    // the user's opening preset, whatever its name.
    bool mDefaultPresetIsStartingVoice = false;
    // The file the browser lists for the opening sound when it is the starting voice: its copy in
    // the presets root (the bundle's own file is listed nowhere). Empty otherwise.
    std::string mDefaultPresetListedPath;
    // From initialize to the opening load on the message thread: what the host set in between
    // (host threads), set again after the load so the host's value wins.
    std::mutex mOpeningLoadMutex;
    // Held while the component handler is set and while the posted refresh tells it: a host may take
    // its handler back on a thread of its own (a VST2 effect closing) while the refresh runs; a host that
    // sets it again from inside the refresh finds it its own.
    std::recursive_mutex mComponentHandlerMutex;
    bool mOpeningLoadPending = false;
    // A host whose own thread is not the message thread: that thread (the one that gave the
    // handler), and whether the values are still to be told there when it first activates the
    // instance (see setComponentHandler).
    std::atomic<std::thread::id> mHostThread{};
    std::atomic<bool> mValuesOwedAtActivation{false};
    std::vector<std::pair<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue>> mHostValuesBeforeOpening;
    // The end of an initialize that ran off the message thread and posted it there; run once, by
    // whichever comes first of the posted call and a getState on the message thread.
    std::function<void()> mInitializeTail;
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
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> mHostRunLoop;
    bool mSuppressSampleRatePopup = false;

    // Resource paths.
    std::string mParamXML;
    std::string mParamActionsXML;
    std::string mControllersFile;
    std::string mGUIXML;
    std::string mAccessibilityStatePath;
    std::string mResourcesVersion;

    // Wakes the displays of the engine's streams and of the outputs when sound comes; outlives the
    // interface (whose displays wait on it) and the streams (which ring it).
    std::unique_ptr<JuceNorvaneLib::SoundWatch> mSoundWatch;
    // Not owned; the editor view while one exists.
    Steinberg::Vst::EditorView* mPlugView = nullptr;
    // What the editor views ask of the object (BaseControllerEditorViewHost.h).
    struct EditorViewHost;
    std::unique_ptr<EditorViewHost> mEditorViewHost;
    // The editor view kept across the host's views (through a reference of its own, given up by
    // the main editor's Destroy): a reopening hands it out again, its window and the window's
    // image with it. Message thread.
    JucedBaseView* mKeptView = nullptr;
    // The editor's interface and visible state (EditorViews/MainEditor.h), and what it reaches of
    // this object (BaseControllerMainEditorSite.h). Made in the constructor; the site outlives it.
    struct MainEditorSite;
    std::unique_ptr<MainEditorSite> mMainEditorSite;
    std::unique_ptr<MainEditor> mMainEditor;
    Steinberg::IPlugView* CreateEditorView();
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
    std::string mHostName;
    std::int32_t mHostApplication = 0;
    Steinberg::FUnknown* mHostNksInterface = nullptr;
    NKSHostNotifier mNKSHostNotifier;
    // Sends the key colours once more, half a second after an editor opens on an NKS host.
    std::unique_ptr<NKSColorUpdaterTimer> mNKSColorUpdater;
    NKS1PluginFace mNks1Face{*static_cast<Steinberg::Vst::IComponent*>(this), mNKSHostNotifier};
    // The key lights over what they reach of this object (BaseControllerNKSKeyLightsSite.h); made in
    // the constructor, the site goes last.
    struct NKSKeyLightsSite;
    std::unique_ptr<NKSKeyLightsSite> mNksKeyLightsSite;
    std::unique_ptr<NKSKeyLights> mNksKeyLights;
    // What the NKS description reaches of this object (BaseControllerNKSParameterSource.h), then the
    // description; made in the constructor, before a host can ask the face below for the metadata.
    struct NKSParameterSource;
    std::unique_ptr<NKSParameterSource> mNksParameterSource;
    std::unique_ptr<NKSParameterDescription> mNksDescription;
    NKSMetadataFace mNksMetadataFace{*static_cast<Steinberg::Vst::IComponent*>(this),
                                     [this](Steinberg::IBStream* stream) { return WriteNksMetadata(stream); }};
    // The description's metadata blob, for the face above.
    Steinberg::tresult WriteNksMetadata(Steinberg::IBStream* stream) const;
    bool QueryNksInterface(const Steinberg::TUID iid, void** obj);
    void BindHostNks(Steinberg::FUnknown* context);
    // The history first: the road records into it. Both reach the other parts through the routes.
    struct ChangeRoutes;
    std::unique_ptr<ChangeRoutes> mChangeRoutes;
    EditHistory mHistory{{mParams, mLife, Core()}};
    ParamChangePath mChanges{mParams, mHistory, mLife};

    std::unique_ptr<PlugInsManager> mPlugInsManager;
    std::unique_ptr<ContentLoader> mProcessorContentLoader;
    std::unique_ptr<ProcessDataManager> mProcessDataManager;
    std::unique_ptr<PlugInsMixer> mPlugInsMixer;
    SampleRateRange mSampleRates;
    // Read by the audio thread: outside the range the outputs stay silent.
    std::atomic<bool> mSampleRateSupported{true};
    // While a state or preset is written into the parameters the engine is not run.
    std::atomic<bool> mStateRestoreSilence{false};
    // Set by the audio thread when a block brought a note; the message thread pulses "MidiEvent".
    std::atomic<bool> mNoteActivityPending{false};
    // What the audio call caught; logged on the message thread with the engine values.
    AudioCallFailures mAudioCallFailures;
    // Copies of input channels the host also passes as outputs, sized to the largest block.
    std::array<std::vector<float>, 2> mInputCopies;
    // What the audio call outputs, for the displays; replaced only while no audio runs.
    StreamRegistry mStreamRegistry;
    // Tap c carries output channel c % 2. A stream has one reader (what it reads is taken), so each
    // channel is offered twice: two displays, a scope and a spectrum, each read the whole sound.
    static constexpr std::size_t kOutputTaps = 4;
    std::array<std::unique_ptr<FeedbackStream>, kOutputTaps> mOutputTaps;
    std::array<StreamRegistry::Handle, kOutputTaps> mOutputTapHandles{};
    std::array<float*, 2> mInputCopyPointers{};
    // The stereo pair the engine renders into when the host's output is mono, sized to the largest
    // block; the host's channel receives their mean.
    std::array<std::vector<float>, 2> mMonoOutputPair;
    std::array<float*, 2> mMonoOutputPointers{};

    ParamId mPanicParamId = kNoParamId;
    std::int32_t mMidiInputChannel = 0;
    std::array<std::atomic<bool>, 3> mSecondEngineList{};
    bool mEngineSwapDeferred = false;

    // Cached MPE settings.
    bool mMpeEnabled = false;
    std::int32_t mMpeGlobalChannel = 0;
    std::int32_t mMpeSlideController = 74;
    std::int32_t mMpeNoteChannelCount = 15;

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
    // The choice made on the message thread (posted there from the host's thread).
    void ChooseHardwareController();
    // The devices the standalone application opens for the current controller: its first output,
    // and the input the application chose, else the controller's first input.
    std::pair<std::string, std::string> GetControllerDeviceNames() const;

    // What the hardware's host asks of this object (BaseControllerOutputHWCommands.h); the site
    // above holds it.
    struct OutputHWCommands;
    // The hardware's buttons and soft-connect requests, arriving as reserved parameters
    // (Hardware/HardwareCommands.h).
    void HandleHardwareCommand(ParamId id, const ParamValue& value, std::int32_t origin);
    // The hardware's read-out of a value moved from a MIDI controller, and its save LED following
    // the loaded preset's modified state (Hardware/HardwarePresetDisplay.h).
    void ShowHardwareReadOut(ParamId id, std::int32_t controller, bool applied, float value);
    void ShowHardwarePresetState();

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
    // Last: it reaches everything above, so it goes first.
    std::unique_ptr<RemoteController> mRemoteController;
};

// Adds an initialised plug-in object to the process-wide list of objects that use the toolkit.
void RegisterGuiInstance(const BaseController* controller);

// The groups of slot 0's host parameters as the controller describes them.
std::vector<ParameterGroup> BuildParameterGroups(const BaseController& controller);

// The part of path after the last of count separators; the whole path when count is 0 or none occurs.
const char* GetFileNameFromPath(const char* path, const char* separators, std::size_t count);

} // namespace Norvane::WrapperLib
