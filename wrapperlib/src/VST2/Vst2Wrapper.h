#pragma once

#include "NKS/INKSVst2Effect.h"
#include "VST2/Vst2Abi.h"
#include "VST2/Vst2ControllerMoves.h"
#include "VST2/Vst2EventList.h"
#include "VST2/Vst2HostCopy.h"
#include "VST2/Vst2HostValueOrder.h"
#include "VST2/Vst2MidiMapping.h"
#include "VST2/Vst2ParamQueue.h"
#include "VST2/Vst2ParameterChanges.h"
#include "VST2/Vst2TextRoom.h"
#include "Processing/AudioCallFailures.h"
#include "HostValues/ValueMirror.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::WrapperLib {

class NKSHostNotifier;
class Vst2Editor;
class Vst2ControllerFeed;
class Vst2SilentStores;

// The plug-in seen by a VST2 host: one VST2 effect around the same VST3 object a VST3 host gets.
// It is that object's host context (it names itself "VST2 Wrapper") and component handler, and
// turns every VST2 call into calls on the object's VST3 interfaces: parameters by index, programs,
// the state chunk, processing set-up, events and time information into each block, the editor in
// the host's X11 window. NKS hosts reach the controller's NKS channel through the vendor calls.
//
// Threads: the host's user-interface thread for the dispatcher, any host thread for parameter
// values (lock-free on the way to the audio thread), the host's audio thread for processing and
// events. The effect lives from Create until the host's close call deletes it.
class Vst2Wrapper final : public Steinberg::Vst::IHostApplication,
                          public Steinberg::Vst::IComponentHandler,
                          public Steinberg::Vst::IComponentHandler2,
                          public INKSVst2Effect,
                          public IValueMirror
{
public:
    // Creates the component of the class, initialises it with this wrapper as its context and
    // returns the effect, or null (everything made so far released). Releases `factory`.
    static AEffect* Create(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId, std::int32_t uniqueId,
                           audioMasterCallback host);

    ~Vst2Wrapper();
    Vst2Wrapper(const Vst2Wrapper&) = delete;
    Vst2Wrapper& operator=(const Vst2Wrapper&) = delete;

    // ---- INKSVst2Effect
    AEffect* GetAEffect() override { return &mEffect; }
    bool HasEditor() const override { return mEditor != nullptr; }
    bool CanHostDo(const char* capability) const override;

    // ---- IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    // ---- IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // IValueMirror: the value the controller took is the one the host reads.
    void ValueTaken(Steinberg::Vst::ParamID id) override;
    // A VST2 host hands its controllers to the processor alone, as MIDI events: a value their
    // assignments moved is told as the effect's own change (audioMasterAutomate), when the host
    // holds another.
    void ValueChangedUntold(Steinberg::Vst::ParamID id) override;
    // Kept until the load that stored it hands its values to the engine, which orders it; forgotten
    // when no load does so in the same turn of the message thread.
    void ValueStoredSilently(Steinberg::Vst::ParamID id) override;
    // The values the load changed are that parameter's newest from here (a chunk's: every value).
    void LoadGoesToEngine() override;

    // ---- IComponentHandler2
    // VST2 has no call that marks a host's project changed: a change the host cannot see as a
    // value is told as the value of each parameter whose gesture is open, which the host takes for
    // an edit, and the host is asked to read the values again.
    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API startGroupEdit() override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API finishGroupEdit() override { return Steinberg::kNotImplemented; }

    // Lives as long as the effect; references taken by the plug-in do not own it.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // The 16 + N1 + N2 bytes of a state chunk: the component part, then the controller part.
    static constexpr std::size_t kChunkHeaderSize = 16;

private:
    struct DispatchArgs
    {
        int opcode;
        int index;
        VstIntPtr value;
        void* ptr;
        float opt;
    };
    using Handler = VstIntPtr (Vst2Wrapper::*)(const DispatchArgs&);
    struct BusLayout
    {
        std::vector<Steinberg::Vst::AudioBusBuffers> buffers;
        std::vector<std::string> names;
        std::vector<std::int32_t> firstChannel;
        std::int32_t channels = 0;
    };

    Vst2Wrapper(audioMasterCallback host, std::int32_t uniqueId, const Steinberg::TUID classId);
    bool Init(Steinberg::IPluginFactory& factory);
    void ReadClassInfo(Steinberg::IPluginFactory& factory);
    void SetUpBuses();
    void SetUpParameters();
    void SetUpPrograms();
    void DecideEditor();
    void LinkNotifier();

    static const std::array<Handler, 80>& Handlers();
    static VstIntPtr DispatchEntry(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt);
    static void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int frames);
    static void ProcessAccumulatingEntry(AEffect* effect, float** inputs, float** outputs, int frames);
    static void SetParameterEntry(AEffect* effect, int index, float value);
    static float GetParameterEntry(AEffect* effect, int index);
    static Vst2Wrapper* From(AEffect* effect);

    // Dispatcher handlers, one per opcode.
    VstIntPtr OnClose(const DispatchArgs&);
    VstIntPtr OnSetProgram(const DispatchArgs&);
    VstIntPtr OnGetProgram(const DispatchArgs&);
    VstIntPtr OnGetProgramName(const DispatchArgs&);
    VstIntPtr OnGetParamLabel(const DispatchArgs&);
    VstIntPtr OnGetParamDisplay(const DispatchArgs&);
    VstIntPtr OnGetParamName(const DispatchArgs&);
    VstIntPtr OnSetSampleRate(const DispatchArgs&);
    VstIntPtr OnSetBlockSize(const DispatchArgs&);
    VstIntPtr OnMainsChanged(const DispatchArgs&);
    VstIntPtr OnEditGetRect(const DispatchArgs&);
    VstIntPtr OnEditOpen(const DispatchArgs&);
    VstIntPtr OnEditClose(const DispatchArgs&);
    VstIntPtr OnEditIdle(const DispatchArgs&);
    VstIntPtr OnIdentify(const DispatchArgs&);
    VstIntPtr OnGetChunk(const DispatchArgs&);
    VstIntPtr OnSetChunk(const DispatchArgs&);
    VstIntPtr OnProcessEvents(const DispatchArgs&);
    VstIntPtr OnCanBeAutomated(const DispatchArgs&);
    VstIntPtr OnString2Parameter(const DispatchArgs&);
    VstIntPtr OnGetProgramNameIndexed(const DispatchArgs&);
    VstIntPtr OnGetInputProperties(const DispatchArgs&);
    VstIntPtr OnGetOutputProperties(const DispatchArgs&);
    // The pin of a.index among the buses' channels: its bus's name and whether it is one of a pair.
    static VstIntPtr PinProperties(const BusLayout& buses, const DispatchArgs& a);
    VstIntPtr OnGetPlugCategory(const DispatchArgs&);
    VstIntPtr OnSetSpeakerArrangement(const DispatchArgs&);
    VstIntPtr OnGetEffectName(const DispatchArgs&);
    VstIntPtr OnGetVendorString(const DispatchArgs&);
    VstIntPtr OnGetProductString(const DispatchArgs&);
    VstIntPtr OnGetVendorVersion(const DispatchArgs&);
    VstIntPtr OnVendorSpecific(const DispatchArgs&);
    VstIntPtr OnCanDo(const DispatchArgs&);
    VstIntPtr OnGetTailSize(const DispatchArgs&);
    VstIntPtr OnGetVstVersion(const DispatchArgs&);
    VstIntPtr OnStartProcess(const DispatchArgs&);
    VstIntPtr OnStopProcess(const DispatchArgs&);
    VstIntPtr OnSetProcessPrecision(const DispatchArgs&);
    VstIntPtr OnGetNumMidiInputChannels(const DispatchArgs&);
    VstIntPtr OnGetNumMidiOutputChannels(const DispatchArgs&);

    VstIntPtr CallHost(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) const;
    bool GetHostProductString(std::string& product) const;
    void UpdateDisplay();
    // Each value the host holds otherwise goes to it as the effect's own change (audioMasterAutomate
    // between begin and end edit of its index), on the calling thread.
    void AnnounceValuesTheHostHoldsOtherwise(Vst2HostCopy::Question question);
    // The values a state changed that the host neither set since nor was told, told now (the
    // host's user-interface thread, on its first call after the restore).
    void TellOwedValues();
    void ReportLatency();
    void ApplyProcessSetup();
    void SetActive(bool active);
    void SetProcessing(bool processing);
    bool ParamInfoAt(int index, Steinberg::Vst::ParameterInfo& info) const;
    int IndexOf(Steinberg::Vst::ParamID id) const;
    void FlushParametersToController();
    // A load in the editor changed the controller's values without a chunk: each value it stored
    // silently, or swapped in (no longer the one last published), is that parameter's newest, as a
    // chunk's is, and published (the message thread, before the values go to the engine).
    void OrderValuesALoadChanged();
    // A load in the editor left these values as they were, and the host set them since the
    // controller last took its values: the controller takes them now, so that the load hands the
    // engine what the host holds (the message thread, once the load's own values are ordered, before
    // they go to the engine).
    void TakeHostValuesALoadLeft();
    // A load in the editor left these values as they were, and the processor applied a move of them
    // since the controller last took its values, newer than the host's: the controller takes the
    // move now, so that the load hands the engine what the host and the controller end on (the
    // message thread, once the load's own values are ordered, before the host's are taken).
    void TakeMovesALoadLeft();
    // The walk both share: each value `newerValue` gives the controller takes, the program aside;
    // the controller's values are published again when one was taken.
    void TakeValuesALoadLeft(const std::function<std::optional<float>(std::size_t)>& newerValue);
    // A chunk's state: every value published is that parameter's newest (the message thread).
    void OrderValuesOfAState();
    // The last load's values are in the engine's queue (the message thread).
    void MarkLoadTaken();
    // Takes every value the controller holds into mPublished (the message thread).
    void PublishControllerValues();
    // Drops the values queued for the processor's next block (any thread; the audio thread may pop
    // at the same time).
    void DiscardValuesForProcessor();

    void ProcessReplacing(float** inputs, float** outputs, int frames);
    void ProcessAccumulating(float** inputs, float** outputs, int frames);
    void RenderBlock(float** inputs, float** outputs, int offset, int frames);
    // The pins the processor renders into: fewer than the effect has when the host chose a
    // narrower speaker arrangement.
    std::int32_t RenderedOutputChannels() const;
    void FillProcessContext();
    // Any thread, the host's audio thread among them: they read and write the wrapper's own
    // atomics and queues, never the controller's values, without lock or allocation.
    void SetParameter(int index, float value);
    float GetParameter(int index) const;
    // What the host's audio-thread calls and its parameter calls caught, written to the log; on the
    // host's user-interface thread (the dispatcher's idle and on/off calls).
    void LogCaughtCallFailures();
    void AddMidiEvent(const VstMidiEvent& midi);

    AEffect mEffect{};
    audioMasterCallback mHost;
    std::array<char, 16> mClassId{};
    std::string mName;
    std::string mVendor;
    std::string mSubCategories;
    std::int32_t mVersion = 0;
    std::string mHostProductString;
    // What the host's buffers hold of each kind of text, known from its product string.
    Vst2TextRoom mTextRoom;

    Steinberg::IPtr<Steinberg::Vst::IComponent> mComponent;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> mProcessor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
    Steinberg::IPtr<Steinberg::Vst::IMidiMapping> mMidiMapping;
    // The controller's answers for the host's audio thread.
    Vst2MidiMapping mStoredMidiMapping;
    Steinberg::IPtr<Steinberg::Vst::IUnitInfo> mUnitInfo;
    NKSHostNotifier* mNKSHostNotifier = nullptr;
    bool mInitialized = false;

    // By VST2 index: the parameter's id, its index among the controller's parameters, and whether
    // a host's value for it is ignored.
    std::vector<Steinberg::Vst::ParamID> mParamIds;
    std::vector<Steinberg::int32> mControllerIndexes;
    std::vector<bool> mInertParams;
    std::unordered_map<Steinberg::Vst::ParamID, int> mParamIndex;
    // By MIDI channel: the index of its unit's program-change parameter, or -1.
    std::array<int, 16> mChannelProgramIndexes{};
    // The value a host set last, until the controller holds it (it stores host values on its own
    // message thread).
    std::unique_ptr<std::atomic<float>[]> mPendingValues;
    std::unique_ptr<std::atomic<bool>[]> mPending;
    Vst2HostValueOrder mHostValueOrder;
    Vst2ControllerMoves mControllerMoves;
    // The values the controller stored silently in this turn of the message thread, since the last
    // load was ordered (made and destroyed there).
    std::unique_ptr<Vst2SilentStores> mSilentStores;
    // The value the controller held when the wrapper last looked (on the message thread, after
    // whatever changes its values): the host's parameter calls, which come on its audio thread as
    // well, read this, never the controller, which its message thread changes meanwhile.
    std::unique_ptr<std::atomic<float>[]> mPublished;
    Vst2HostCopy mHostCopy;
    // While a chunk is set: the values it changes are told by its own rule, and the host's values
    // wait for the processor until it is set.
    std::atomic<bool> mSettingChunk{false};
    // The chunk being set handed its state to the engine, where its values were ordered (the
    // message thread).
    bool mStateWentToEngine = false;
    // Values of the last state are owed to the host.
    std::atomic<bool> mOwing{false};
    // The indexes of the gestures the plug-in has open with the host (its message thread; a host
    // thread for the automation round of some hosts).
    std::mutex mGesturesMutex;
    std::vector<int> mOpenGestures;
    Vst2ParamQueue mToProcessor;
    std::unique_ptr<Vst2ControllerFeed> mToController;

    Steinberg::Vst::ProgramListID mProgramListId = Steinberg::Vst::kNoProgramListId;
    Steinberg::Vst::ParamID mProgramParamId = Steinberg::Vst::kNoParamId;
    std::int32_t mProgramCount = 0;
    std::int32_t mCurrentProgram = 0;

    std::unique_ptr<Vst2Editor> mEditor;
    std::vector<char> mChunk;

    double mSampleRate = 44100.0;
    std::int32_t mBlockSize = 1024;
    bool mActive = false;
    bool mProcessing = false;

    BusLayout mInputs;
    BusLayout mOutputs;
    bool mHasEventInput = false;
    std::vector<float*> mInputPointers;
    std::vector<float*> mOutputPointers;
    std::vector<std::vector<float>> mScratch;
    std::vector<float*> mScratchPointers;
    Vst2EventList mHostEvents;
    Vst2EventList mBlockEvents;
    // The block's values: the controllers its events carry, and apart, the values the host set since
    // the last block, which the processor is handed first.
    Vst2ParameterChanges mHostChanges;
    Vst2ParameterChanges mHostValueChanges;
    Vst2ParameterChanges mBlockChanges;
    // The values the processor's controller assignments applied in the block it renders (the
    // processor's output changes): each parameter's move is ordered against the host's values
    // the processor had taken then.
    Vst2ParameterChanges mMovedChanges;
    Steinberg::Vst::ProcessContext mContext{};
    bool mHasContext = false;

    // Failures caught in the processing calls (recorded on the audio thread, which must not log),
    // and the number caught in setParameter and getParameter, which any thread may call.
    AudioCallFailures mProcessFailures;
    std::atomic<std::uint32_t> mParameterCallFailures{0};
};

} // namespace Norvane::WrapperLib
