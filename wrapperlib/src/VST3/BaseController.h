#pragma once

#include "HostValues/EditHistory.h"
#include "HostValues/EditedSound.h"
#include "HostValues/EngineInlet.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/ParamChangePath.h"
#include "Messages/MessageRequestKind.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"
#include "Processing/ProcessingActivity.h"
#include "Processing/SampleRateSupport.h"
#include "Startup/PerformanceRecording.h"
#include "Startup/ResourceFiles.h"
#include "EditorHost/ToolkitLife.h"
#include "VST3/SingleComponentEffect.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::WrapperLib {

class AudioProcessing;
class ChangeFollowers;
class ControllerServices;
class HardwareCommands;
class HostLink;
class HostValueIntake;
class IActionsController;
class IControllerCore;
class IPresetController;
class MacroHosting;
class ParamValue;
class SlotHosting;
struct SlotData;
class BaseControllerMessageListener;
class ConsoleHosting;
class EditorViews;
class HostEditorView;
class MainEditor;
class EngineExchange;
class EngineHost;
class EngineStreamBinder;
class IProcessingController;
class MidiMapping;
class MidiInputState;
class SlotParamSetter;
class SlotValueAnnouncer;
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

// The plug-in object: one per plug-in instance in the host, at once the VST3 component, audio
// processor and edit controller, and the framework's controller that views, actions, macros,
// MIDI, presets and the engine hosting reach the instrument through.
//
// Threads: the host's main thread (the toolkit's message thread) for everything but process, which
// runs on the host's audio thread, and the value reads the preset loader's thread makes on the
// loading set. Values change only on the message thread: other threads post their changes there.
//
// Its bases are the format's faces alone; the toolkit it needs is its first member, so the bases
// are made before the toolkit and released after it: they hold the host's objects, busses, units,
// program lists and the host parameters' container (emptied before the members go), none of which
// uses the toolkit.
class BaseController : public SingleComponentEffect,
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
    // ---- The editor (BaseControllerEditor.cpp); message thread
    // The host's editor: a new view, empty until the host asks it something that needs the
    // interface; then the interface is built (at the first opening) or the kept one placed in it.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

    // ---- IEditController2 (BaseControllerAdaptors.cpp): always answers success.
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;

    // ---- IMidiMapping (MIDI controller mapping)
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // ---- IUnitInfo: the units and program lists are the unit tree's (BaseControllerUnits.cpp)
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;

    // ---- The collaborators, one role each; the header named beside each says its threads
    ParameterModel& Params() { return mParams; } // ParamModel/ParameterModel.h
    const ParameterModel& Params() const { return mParams; }
    ParamChangePath& Changes() { return mChanges; } // HostValues/ParamChangePath.h: the road of changes
    EditHistory& History() { return mHistory; }     // HostValues/EditHistory.h
    HostLink& Host() { return *mHostLink; } // HostLink/HostLink.h: component handler, host, run loop
    const HostLink& Host() const { return *mHostLink; }
    const ResourceFiles& ResourcePaths() const { return mResources; } // Startup/ResourceFiles.h
    AudioProcessing& AudioCall() { return *mAudioCall; }              // Processing/AudioProcessing.h
    const AudioProcessing& AudioCall() const { return *mAudioCall; }
    const SampleRateSupport& SampleRates() const { return mSampleRates; }
    EngineHost& Engine() { return *mEngineHost; }                    // EngineHosting/EngineHost.h
    EngineExchange& EngineExchanges() { return *mEngineExchange; }   // EngineHosting/EngineExchange.h
    EngineStreamBinder& EngineStreams() { return *mEngineStreams; } // EngineStreams/EngineStreamBinder.h
    const EngineStreamBinder& EngineStreams() const { return *mEngineStreams; }
    SlotHosting& Slots() { return *mSlots; } // Slots/SlotHosting.h: the slots' sets and instruments
    StateKeeper& State() { return *mState; } // State/StateKeeper.h: getState, setState, setComponentState
    const StateKeeper& State() const { return *mState; }
    PresetHosting& PresetHost() { return *mPresetHosting; } // PresetHosting/PresetHosting.h
    const PresetHosting& PresetHost() const { return *mPresetHosting; }
    MidiMapping& Midi() { return *mMidi; } // MidiMapping/MidiMapping.h
    const MidiMapping& Midi() const { return *mMidi; }
    MidiInputState& MidiInput() { return *mMidiInput; } // MidiMapping/MidiInputState.h: channel, MPE
    MacroHosting& Macros() { return *mMacros; }          // Macros/MacroHosting.h
    PartTransfer& PartTransfers() { return *mPartTransfer; } // PartTransfer/PartTransfer.h
    HardwareCommands& Hardware() { return *mHardware; }      // Hardware/HardwareCommands.h
    const HardwareCommands& Hardware() const { return *mHardware; }
    OutputMidiHosting& OutputMidi() { return *mOutputMidi; } // OutputMidi/OutputMidiHosting.h
    const OutputMidiHosting& OutputMidi() const { return *mOutputMidi; }
    ReservedParamCommands& ReservedCommands() { return *mReservedCommands; } // Commands/ReservedParamCommands.h
    MessageHandling& Messages() { return *mMessages; } // Messages/MessageHandling.h
    // The toolkit's listener the requests are posted to and whose timers run; null before
    // initialize and after terminate (VST3/BaseControllerMessageListener.h).
    BaseControllerMessageListener* MessageListener() const { return mMessageListener.get(); }
    UserNotices& Notices() { return *mNotices; }       // Notices/UserNotices.h
    const UserNotices& Notices() const { return *mNotices; }
    MainEditor& Editor() { return *mMainEditor; } // EditorViews/MainEditor.h: the interface
    const MainEditor& Editor() const { return *mMainEditor; }
    EditorViews& Views() { return *mEditorViews; } // EditorViews/EditorViews.h: part views, waiting calls
    const EditorViews& Views() const { return *mEditorViews; }
    const HostEditorView& HostView() const { return *mHostView; } // EditorViews/HostEditorView.h
    ControllerServices& Services() { return *mServices; }         // Services/ControllerServices.h
    const ControllerServices& Services() const { return *mServices; }
    StandaloneHost& Standalone() { return *mStandalone; } // Standalone/StandaloneHost.h
    const StandaloneHost& Standalone() const { return *mStandalone; }
    ConsoleHosting& Console() { return *mConsole; }       // Remote/ConsoleHosting.h
    NKSHostChannel& NksChannel() { return *mNksChannel; } // NKS/NKSHostChannel.h
    const NKSHostChannel& NksChannel() const { return *mNksChannel; }
    UnitTree& Units() { return *mUnits; } // Units/UnitTree.h

    // ---- The framework's faces of the object (BaseControllerCore.h, BaseControllerActionsSite.h,
    // BaseControllerPresetSite.h), and what the editor's controllers and builders reach
    IControllerCore& Core();
    IActionsController& Actions();
    IPresetController& Presets();
    EditorParamServices EditorParams();
    EditorBuildServices EditorBuild();
    // The engine hosting's view of the object (BaseControllerProcessingBridge.h).
    IProcessingController& GetProcessingController();

    // ---- Left on the object: its life, and the calls its faces and tests share
    bool IsInitialized() const { return mLife.IsInitialized(); }
    bool IsTerminating() const { return mLife.IsTerminating(); }
    // True when the value was a program change of the channel and was handled.
    virtual bool HandleProgramChange(ParamId id, std::int32_t channel, float value);
protected:
    // Defined in BaseControllerProcessingBridge.h and BaseControllerStandaloneHostLink.h.
    class ProcessingBridge;
    class StandaloneHostLinkBridge;

    bool IsMessageThread() const;
    void TerminateBase();
    // The first steps of either end, terminate's or a release without it, written once in their
    // order: whatever calls back into the parts that go next stops (the console, the editor, the
    // queued requests, the colour timer). Terminate also forgets the bound streams and abandons a
    // queued opening load, which a release without terminate leaves to the parts' own ends.
    struct TearDown
    {
        bool mTerminating = false;
    };
    void StopCallbacks(const TearDown& tearDown);
    // The road of changes and the history reach the other parts through the routes; the followers
    // hear of each stored value.
    void ConnectChangeRoutes();

    // ---- Members (declaration order is construction order)
    // First: the toolkit's message manager, timers and posted requests serve every part below from
    // its construction to its destruction (EditorHost/ToolkitLife.h).
    ToolkitLife mToolkit;
    // The face adaptors, one for each collaborator or manager that reaches this object, each named
    // after its header (VST3/BaseController<Name>.h), held together (BaseControllerSites.h): made
    // before every collaborator and released after them, so each outlives whatever it is handed to.
    struct Sites;
    struct ActionsSite;
    struct AudioProcessingSite;
    struct ChangeFollowersSite;
    struct ChangeRoutes;
    struct ConsoleHost;
    struct CoreSite;
    struct EditorViewHost;
    struct EditorViewsSite;
    struct EngineExchangeSite;
    struct EngineHostSite;
    struct EngineStreamSite;
    struct HardwareControllerChoiceSite;
    struct HardwarePresetDisplaySite;
    struct HardwareSite;
    struct HostLinkSite;
    struct HostValueSite;
    struct MacroBridgeSite;
    struct MacroSite;
    struct MainEditorSite;
    struct MessageSite;
    struct MidiInputSite;
    struct MidiMappingHost;
    struct NKSHostChannelSite;
    struct NKSKeyLightsSite;
    struct NKSParameterSource;
    struct NoticeHost;
    struct OpeningLoadSite;
    struct OutputHWCommands;
    struct OutputMidiSite;
    struct ParametersModifier;
    struct PartTransferSite;
    struct PresetHostingSite;
    struct PresetListener;
    struct PresetSite;
    struct ReservedCommandsSite;
    struct ReservedParamListener;
    struct ServicesSite;
    struct SlotSite;
    struct SlotValueAnnouncerSite;
    struct StandaloneHostSite;
    struct StateSite;
    struct UnitTreeSite;
    std::unique_ptr<Sites> mSites;
    // Right after the adaptors: every part may record into it while it lives.
    PerformanceRecording mPerformance;
    std::unique_ptr<ProcessingBridge> mProcessingBridge;
    std::unique_ptr<StandaloneHostLinkBridge> mStandaloneHostLink;
    // Released after every part that may still tell the standalone application something.
    std::unique_ptr<StandaloneHost> mStandalone;
    std::unique_ptr<MidiInputState> mMidiInput;
    std::unique_ptr<SlotParamSetter> mSlotParams;
    // Tells a load's silently stored values to the slots' listeners and engines.
    std::unique_ptr<SlotValueAnnouncer> mSlotAnnouncer;
    // Made once the parameters and the road of changes exist; released after every part that
    // listens to it.
    std::unique_ptr<MidiMapping> mMidi;
    // The engine's input queue the road of changes and the slots' values push to; outlives the
    // engine hosting that connects it (the parameters it names values by are only kept).
    EngineInlet mEngineInlet{mParams};
    // The engine's managers; released by the destructor.
    std::unique_ptr<EngineHost> mEngineHost;
    // Outlive the listener that hands them changes (the reserved parameter listener's
    // registrations point into the parameter sets' listener tables: the destructor takes them back
    // before the sets go).
    std::unique_ptr<ReservedParamCommands> mReservedCommands;
    // Released after every manager that may still ask them.
    std::unique_ptr<HardwareCommands> mHardware;
    // Asks the commands above; outlives the preset manager that reports to it.
    std::unique_ptr<HardwarePresetDisplay> mHardwarePresetDisplay;
    // Asks the commands above; outlives the road of changes whose follower calls it.
    std::unique_ptr<PartTransfer> mPartTransfer;
    std::unique_ptr<ControllerServices> mServices;
    // The manager and state flag the presets' hosting keeps where the road of changes reads them;
    // outlives the hosting, which takes its manager back as it goes.
    EditedSound mEditedSound;
    // Owner of the preset manager and its browser's starter.
    std::unique_ptr<PresetHosting> mPresetHosting;
    // From the first: the core's adaptor is made before the edit history it is handed to.
    std::unique_ptr<HostLink> mHostLink;

    InstanceLife mLife;
    std::unique_ptr<OpeningLoad> mOpeningLoad;
    std::unique_ptr<StateKeeper> mState;
    // Made first in the constructor's body; outlives the message listener, whose timer releases the
    // faded processors, and the processor manager.
    std::unique_ptr<EngineExchange> mEngineExchange;

    ResourceFiles mResources;

    // The host's editor view and the one kept across its views.
    std::unique_ptr<HostEditorView> mHostView;
    std::unique_ptr<MainEditor> mMainEditor;

    // The parameter sets; slot 0's live host parameters are the SDK's container.
    ParameterModel mParams{parameters, kMainInstrument};

    // Outlives the message listener that hands it the requests and timers.
    std::unique_ptr<MessageHandling> mMessages;
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    std::unique_ptr<MacroHosting> mMacros;
    // The NKS host channel, its description and key lights.
    std::unique_ptr<NKSHostChannel> mNksChannel;
    std::unique_ptr<UnitTree> mUnits;
    // The history first: the road records into it. Both reach the other parts through the routes.
    EditHistory mHistory{{mParams, mLife, Core()}};
    ParamChangePath mChanges{mParams, mHistory, mLife};
    // What a stored value brings about; the road's follower hands each change to it.
    std::unique_ptr<ChangeFollowers> mChangeFollowers;
    // The values the host sets and reads back; sends them down the road above.
    std::unique_ptr<HostValueIntake> mHostValues;

    // What the audio call keeps up to date and the other parts read: the engine's rates, and
    // whether the host runs it.
    SampleRateSupport mSampleRates;
    ProcessingActivity mProcessingActivity;
    std::unique_ptr<AudioProcessing> mAudioCall;

    // Outlives the hosting below, whose output manager reports the controller made current to it.
    std::unique_ptr<HardwareControllerChoice> mControllerChoice;
    // The output and hardware managers.
    std::unique_ptr<OutputMidiHosting> mOutputMidi;
    // The part slots' views and the calls that wait for the editor.
    std::unique_ptr<EditorViews> mEditorViews;
    // Made after the registry it fills.
    std::unique_ptr<EngineStreamBinder> mEngineStreams;
    // Made after every part its site hands on to.
    std::unique_ptr<SlotHosting> mSlots;

    // Lets posted work find out whether the object is still there.
    std::shared_ptr<const void> mAliveToken = std::make_shared<int>(0);
    std::unique_ptr<UserNotices> mNotices;
    // Last: its console reaches everything above, so it goes first (Remote/ConsoleHosting.h).
    std::unique_ptr<ConsoleHosting> mConsole;
};

} // namespace Norvane::WrapperLib
