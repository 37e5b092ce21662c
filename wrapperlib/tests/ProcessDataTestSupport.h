#pragma once

// The engine process data between a small real engine and a controller of the tests' making:
// instrument 77 with the counter engine's four parameters, a keyboard of 128 note parameters, the
// "MIDI Channel" reserved parameter, "VST3_CtrlAllNotesOff" and a block of MIDI CC helpers.

#include "HostBlockSupport.h"

#include "NorvaneProcessor/IProcessingController.h"
#include "NorvaneProcessor/IProcessorSlots.h"
#include "NorvaneProcessor/MidiLearnWatch.h"
#include "NorvaneProcessor/OutputMidiQueues.h"
#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/PrePlugInHandler.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "NorvaneProcessor/ProcessDataWithBuffers.h"
#include "NorvaneProcessor/SlotBusyFlag.h"
#include "Params/InstrumentParamDescArray.h"
#include "Midi/MidiConfigManager.h"

#include "DynamicLibrary.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ProcessDataTest {

using namespace Norvane;
using namespace Norvane::WrapperLib;

inline constexpr InstrumentId kInstrument = 77;
inline constexpr InstrumentId kOtherInstrument = 78;
inline constexpr ParamId kOffset = 0, kGain = 1, kMode = 2, kLevel = 3, kAllNotesOff = 4, kFirstKey = 5;
inline constexpr ParamId kFirstHelper = 200;
// Internal parameters, slot-0 form.
inline constexpr ParamId kMidiChannel = kInternalParamBit | 0;
inline constexpr ParamId kText = kInternalParamBit | 1;
// Engine outputs larger than the arena's payloads, and ones that may be lost.
inline constexpr ParamId kPicture = kInternalParamBit | 2;
inline constexpr ParamId kScope = kInternalParamBit | 3;

inline void RegisterTestInstrument(InstrumentId instrument)
{
    if (FindParameterDescriptors(instrument) != nullptr)
        return;
    RegisterInstrument(instrument);
    ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);
    auto add = [&](ParameterDescriptor descriptor, ParamId id, std::int32_t engine) {
        descriptor.mEngineIndex = engine;
        if (engine < 0)
            descriptor.mProcessorTarget = ProcessorTarget::NotTransmitted;
        descriptors.AddDescriptor(std::move(descriptor), id);
    };
    ParameterDescriptor plain;
    plain.name = "Offset";
    add(plain, kOffset, 0);
    plain.name = "Gain";
    add(plain, kGain, 1);
    ParameterDescriptor mode;
    mode.name = "Mode";
    mode.mDiscrete = true;
    SItemList& items = descriptors.NewItemList();
    items.mTexts = {"A", "B", "C"};
    items.mValues = {0, 1, 2};
    mode.mItemList = &items;
    add(mode, kMode, 2);
    ParameterDescriptor level;
    level.name = "Level";
    level.mFlags |= ParamFlags::RealtimeMidi; // echoed to the hardware controller
    add(level, kLevel, 3);
    ParameterDescriptor notesOff;
    notesOff.name = "VST3_CtrlAllNotesOff";
    add(notesOff, kAllNotesOff, 0); // drives the engine's "Offset", so its points can be seen
    for (ParamId key = 0; key < 128; ++key)
    {
        ParameterDescriptor note;
        note.name = "KeyboardNote" + std::to_string(key + 1);
        add(note, kFirstKey + key, -1);
    }
    ParameterDescriptor channel;
    channel.name = "MIDI Channel";
    add(channel, kMidiChannel, -1);
    ParameterDescriptor text;
    text.name = "Text";
    text.mDefaultValue.SetData(nullptr, 256);
    text.mCanLoseMessageFromProcessor = false;
    add(text, kText, 10);
    ParameterDescriptor picture;
    picture.name = "Picture";
    picture.mDefaultValue.SetData(nullptr, 10000);
    add(picture, kPicture, 11);
    ParameterDescriptor scope;
    scope.name = "Scope";
    scope.mDefaultValue.SetData(nullptr, 64);
    scope.mCanLoseMessageFromProcessor = true;
    add(scope, kScope, 12);
    for (const auto& [id, engine] :
         {std::pair{kOffset, 0}, {kGain, 1}, {kMode, 2}, {kLevel, 3}, {kText, 10}, {kPicture, 11}, {kScope, 12}})
        descriptors.SetDescriptorPlugInsBinding(id, std::nullopt, engine);
    descriptors.mFirstMIDIHelper = kFirstHelper;
}

// A controller with the operations the process data asks for and nothing else.
class TestController : public IProcessingController
{
public:
    TestController()
    {
        RegisterTestInstrument(kInstrument);
        RegisterTestInstrument(kOtherInstrument);
    }

    std::uint32_t GetSlotCount() const override { return 3; }
    const ParameterDescriptor& GetParamDescriptorById(ParamId id) const override
    {
        const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
        const ParameterDescriptors* descriptors =
            slot < 3 ? FindParameterDescriptors(mInstruments[slot].load()) : nullptr;
        if (descriptors == nullptr)
            return mEmpty;
        const ParamId index = ParamIndexOf(id) | (id & kInternalParamBit);
        const std::size_t count = IsInternalParamId(id) ? descriptors->GetNbInternalParams() : descriptors->GetNbVstParams();
        return ParamIndexOf(id) < count ? descriptors->GetDescriptor(index) : mEmpty;
    }
    InstrumentId GetSlotInstrumentId(std::uint32_t slot) const override { return slot < 3 ? mInstruments[slot].load() : 0; }
    bool IsProcessingActive() const override { return mProcessing.load(); }
    std::optional<ParamId> GetReservedInternalParamId(std::uint32_t slot, std::int32_t index) const override
    {
        if (index == 5 && mInstruments[slot].load() != 0)
            return MakeSlotParamId(kMidiChannel, slot);
        return std::nullopt;
    }
    std::optional<ParamId> GetReservedStateParamId(std::uint32_t slot, std::int32_t index) const override
    {
        if (index == 0 && mInstruments[slot].load() != 0)
            return MakeSlotParamId(kFirstKey, slot);
        return std::nullopt;
    }
    ParamValue GetParamValue(ParamId id) const override
    {
        const auto found = mValues.find(id);
        return found != mValues.end() ? found->second : ParamValue(0.0f);
    }
    void SetParamValueFromEngine(ParamId id, const ParamValue& value) override
    {
        mReceived.emplace_back(id, value);
        if (mOnEngineValue)
            mOnEngineValue();
    }
    void SetParamValueFromController(ParamId id, float value) override { mFromControllers.emplace_back(id, value); }
    void DeliverPendingEngineValues() override { ++mDeliveries; }
    bool IsMidiControllerSwitchOn() const override { return mMidiSwitch; }
    MidiCcAssignment GetMidiAssignment(std::int32_t controller, std::int32_t channel) const override
    {
        const auto found = mAssignments.find({controller, channel});
        return found != mAssignments.end() ? found->second : MidiCcAssignment{};
    }
    // Every mode follows the controller at once, but the two's-complement relative one, which the
    // real configuration converts.
    bool ApplyMidiTakeover(std::int32_t controller, std::int32_t channel, std::int32_t mode, float& value,
                           float controllerValue) override
    {
        if (mode == JuceNorvaneLib::kTakeoverLegacyRelative)
            return mConfiguration.ApplyTakeover(1, controller, channel, mode, value, controllerValue);
        value = controllerValue;
        return true;
    }
    MidiLearnWatch* GetMidiLearnWatch() override { return &mLearn; }
    void LearnHeardController(std::int32_t controller, std::int32_t channel) override
    {
        mLearned.emplace_back(controller, channel);
    }
    IMacroMappings* GetParamMappingMgr() override { return mMacros; }
    OutputMidiQueues* GetOutputMidiManager() override { return mOutputMidi; }

    std::array<std::atomic<InstrumentId>, 3> mInstruments{kInstrument, 0, 0};
    std::atomic<bool> mProcessing{true};
    std::map<ParamId, ParamValue> mValues;
    std::vector<std::pair<ParamId, ParamValue>> mReceived;
    // What the drain handed over of the values the controllers' assignments applied, in order.
    std::vector<std::pair<ParamId, float>> mFromControllers;
    // Called after each engine value is received, on the thread that delivers it.
    std::function<void()> mOnEngineValue;
    int mDeliveries = 0;
    bool mMidiSwitch = false;
    std::map<std::pair<std::int32_t, std::int32_t>, MidiCcAssignment> mAssignments;
    JuceNorvaneLib::MidiConfigManager mConfiguration;
    MidiLearnWatch mLearn;
    // The controllers the drain handed over to learn, in order.
    std::vector<std::pair<std::int32_t, std::int32_t>> mLearned;
    OutputMidiQueues* mOutputMidi = nullptr;
    // The macro manager, when a test gives one.
    IMacroMappings* mMacros = nullptr;
    ParameterDescriptor mEmpty;
};

class TestSlots : public IProcessorSlots
{
public:
    std::uint32_t GetSlotCount() const override { return 3; }
    PlugInHandler* GetActiveHandler(std::uint32_t slot) override { return slot < 3 ? mHandlers[slot] : nullptr; }
    std::int32_t GetSlotProcessorId(std::uint32_t slot) const override { return std::int32_t(slot); }
    SlotBusyFlag* GetActiveBusyFlag(std::uint32_t slot) override { return slot < 3 ? &mFlags[slot] : nullptr; }
    bool GetConfigurationValue() const override { return false; }

    std::array<PlugInHandler*, 3> mHandlers{};
    std::array<SlotBusyFlag, 3> mFlags;
};

#ifdef TARSEL_TEST_COUNTER_ENGINE
inline constexpr const char* kDefaultEngine = TARSEL_TEST_COUNTER_ENGINE;
#else
inline constexpr const char* kDefaultEngine = TARSEL_PROCESSOR_LIBRARY;
#endif

// An engine library opened by path (the hosting tests' counter engine unless told), serving
// instrument 77.
struct CounterEngine
{
    DynamicLibrary library;
    PlugInFactories factories;
    std::unique_ptr<PrePlugInHandler> preProcessor;
    std::unique_ptr<PlugInHandler> handler;

    explicit CounterEngine(const char* path = kDefaultEngine, InstrumentId instrument = kInstrument)
    {
        factories = PlugInHandler::LoadLibrary(library, path);
        if (!factories.mProcessor)
            throw std::runtime_error(std::string("cannot load ") + path);
        handler = PlugInHandler::CreateHandler("Counter", std::int32_t(instrument), factories, preProcessor, nullptr);
        float rate = 44100.0f;
        if (!handler->Initialize(false) || !handler->SetUp(rate))
            throw std::runtime_error("cannot set the counter engine up");
    }
    ~CounterEngine()
    {
        handler.reset();
        preProcessor.reset();
        factories = {};
    }
};

// The engine record the slot mixer hands over, with its tables of audio channel pointers.
struct EngineRecord
{
    EngineRecord()
    {
        record.Data().mOutputs = outputPointers.data();
        record.Data().mInputs = inputPointers.data();
        record.Data().mSideChainInputs = auxPointers.data();
    }
    EngineRecord(const EngineRecord&) = delete;
    EngineRecord& operator=(const EngineRecord&) = delete;

    ProcessDataWithBuffers record;
    std::array<float*, 2> outputPointers{};
    std::array<float*, 2> inputPointers{};
    std::array<float*, 2> auxPointers{};
};

// A whole set-up: controller, processor slots, process data manager, one engine in slot 0 and the
// engine record the slot mixer would hand over.
struct Rig
{
    explicit Rig(std::uint32_t engineSlots = ProcessDataManager::kQueueSlots) : manager(engineSlots)
    {
        slots.mHandlers[0] = engine.handler.get();
        manager.SetUp(&controller, &slots);
        manager.InitSlotValues(0);
    }

    bool RunBlock(std::uint32_t slot = 0, bool collect = true)
    {
        std::int32_t code = 0;
        return RunBlock(slot, code, collect);
    }
    bool RunBlock(std::uint32_t slot, std::int32_t& code, bool collect = true)
    {
        PlugInHandler* handler = slots.mHandlers[slot];
        if (!manager.SetUpNorvaneProcessData(host.mData, record, slot, handler, true))
            return false;
        manager.SetUpMidi(host.mData, record, slot, handler, code);
        if (handler != nullptr)
            handler->Process(record.Data());
        return manager.TearDownNorvaneProcessData(record, host.mData, slot, handler, collect);
    }

    // What the engine was given in the last set-up, before the handler ran.
    bool SetUpOnly(std::uint32_t slot = 0)
    {
        std::int32_t code = 0;
        const bool result = manager.SetUpNorvaneProcessData(host.mData, record, slot, slots.mHandlers[slot], true);
        manager.SetUpMidi(host.mData, record, slot, slots.mHandlers[slot], code);
        return result;
    }

    bool PushFloat(ParamId id, float value) { return manager.PushParamDataToProcessorFromUIThread(id, &value, 4); }

    TestController controller;
    TestSlots slots;
    CounterEngine engine;
    ProcessDataManager manager;
    EngineRecord engineRecord;
    ProcessDataWithBuffers& record = engineRecord.record;
    TestSupport::HostBlock host{256};
};

} // namespace ProcessDataTest
