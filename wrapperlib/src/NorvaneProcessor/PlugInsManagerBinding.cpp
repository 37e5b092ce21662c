// Binding a slot's parameters to the engine's by name, connecting a placed processor, and the
// engine values read back for the user interface.

#include "NorvaneProcessor/PlugInsManager.h"

#include "CLog.h"
#include "CSingleton.h"
#include "NorvaneProcessor/IParametersModifier.h"
#include "Params/InstrumentParamDescArray.h"

#include <cstddef>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace Norvane::WrapperLib {

namespace {

CLog& Logger()
{
    return CSingleton<CLog>::GetInstance();
}

constexpr const char* kPresetLoadingName = "PresetLoading";
constexpr const char* kAllSoundsOffName = "VST3_CtrlAllSoundsOff";
// A listener with any of the three lowest flag bits set goes to mListA, which ReadBackEngineValues
// reads each time; the others go to mListB, read only when the controller wants it. Flags of 0x4
// choose mListA, flags of 0x8 choose mListB.
constexpr std::uint32_t kEngineValueListMask = 0x7;

// Each slot has its own range of ids, so index 5 in slot 2 becomes 5 + 2 * kParamIdsPerSlot, and
// in slot 0 the id equals the index. ConnectSlotProcessor subtracts the same product to get back
// to the index.
ParamId SlotParamId(std::uint32_t slot, ParamId index)
{
    return index + slot * kParamIdsPerSlot;
}

// mOwedBy names the parameter whose binding this send also settles: its failure fails the binding.
struct FloatSend
{
    const ParameterDescriptor* mDescriptor;
    float mValue;
    std::optional<ParamId> mOwedBy;
};

// Unlike a float, a data value carries its engine index, because a parameter shared with the
// pre-processor is owed at two indices and the descriptor alone would not tell the two apart.
struct DataSend
{
    const ParameterDescriptor* mDescriptor;
    std::int32_t mEngineIndex;
    ParamValue mValue;
    std::optional<ParamId> mOwedBy;
};

void ReportFloatSendFailure(const ParameterDescriptor& descriptor, ParamId paramId)
{
    Logger().Log("parameters", CLog::Warning, "set parameter failed for param ", descriptor.name, " param id ",
                 paramId);
}

void ReportDataSendFailure(const ParameterDescriptor& descriptor, ParamId paramId)
{
    Logger().Log("parameters", CLog::Warning, "set parameter data failed for param ", descriptor.name,
                 " param id ", paramId);
}

// Sends what the binding owes the engine unless the connection's own pass carries the same
// parameter (that pass writes last, so the engine ends up with the same values); the sends it
// carries are marked so that their failure still fails the binding. False when a send failed.
bool SendOwedValues(PlugInHandler& handler, std::vector<SlotBindingValue>& owed, std::vector<FloatSend>& floatSends,
                    std::vector<DataSend>& dataSends)
{
    // Both maps are keyed by the descriptor's address, so they find a match only while the owed
    // values and the pass refer to the same descriptor objects and not to copies.
    std::unordered_map<const ParameterDescriptor*, std::size_t> floatIndex;
    std::unordered_map<const ParameterDescriptor*, std::size_t> dataIndex;
    floatIndex.reserve(floatSends.size());
    dataIndex.reserve(dataSends.size());
    // When a descriptor occurs twice in the pass, try_emplace keeps the first position, and that
    // send is the one marked as owed.
    for (std::size_t i = 0; i < floatSends.size(); ++i)
        floatIndex.try_emplace(floatSends[i].mDescriptor, i);
    for (std::size_t i = 0; i < dataSends.size(); ++i)
        dataIndex.try_emplace(dataSends[i].mDescriptor, i);

    bool result = true;
    // Remembers only the last refused data descriptor. That is enough because InitBindingParamId
    // appends the two entries of a shared parameter directly after each other, the main engine's
    // first.
    const ParameterDescriptor* failed = nullptr;
    for (SlotBindingValue& value : owed)
    {
        const ParameterDescriptor& descriptor = *value.mDescriptor;
        if (value.mValue.IsFloat())
        {
            // A value the pass carries is only marked here; whether it arrived is known when
            // ConnectSlotProcessor sends it.
            if (const auto found = floatIndex.find(&descriptor); found != floatIndex.end())
                floatSends[found->second].mOwedBy = value.mParamId;
            else if (!handler.SetParameter(descriptor, value.mValue.GetFloat()))
            {
                ReportFloatSendFailure(descriptor, value.mParamId);
                result = false;
            }
            continue;
        }
        // A data value the main engine refused is not offered to the pre-processor either.
        if (failed == &descriptor)
            continue;
        // The index has to match as well. If a shared parameter has index 12 in the main engine
        // and 3 in the pre-processor, the pass carries 12, so that entry is marked, while the one
        // for 3 is sent here.
        if (const auto found = dataIndex.find(&descriptor);
            found != dataIndex.end() && dataSends[found->second].mEngineIndex == value.mDataIndex)
        {
            dataSends[found->second].mOwedBy = value.mParamId;
            continue;
        }
        auto size = static_cast<std::int32_t>(value.mValue.GetLength());
        if (!handler.SetDataParameter(static_cast<std::uint32_t>(value.mDataIndex), value.mValue.GetData(), size))
        {
            ReportDataSendFailure(descriptor, value.mParamId);
            failed = &descriptor;
            result = false;
        }
    }
    return result;
}

} // namespace

// Looks up one parameter by its engine name, stores the indices found in the descriptor table and
// appends the value the engine has to receive; nothing is sent from here. True also covers
// parameters that need no binding, while false marks the whole binding as failed without stopping
// BindSlotParameters.
bool PlugInsManager::InitBindingParamId(ProcessorInstance& record, ParamId paramId, std::uint32_t slot,
                                        ParamId descriptorIndex, const ParameterDescriptor& descriptor,
                                        ParameterDescriptors& descriptors, const SlotData& slotData,
                                        std::vector<SlotBindingValue>& owed)
{
    if (slot >= GetSlotCount())
    {
        Logger().Log("parameters", CLog::Error, "InitBindingParamId: slot id out of range: ", slot);
        return false;
    }
    // A parameter of another processor, or one that is not transmitted, does not concern this
    // engine and counts as success.
    if (!record.mHandler || descriptor.mProcessorIndex != record.mProcessorId ||
        descriptor.mProcessorTarget == ProcessorTarget::NotTransmitted)
        return true;
    const std::string& engineName = descriptor.processor_paramname;
    if (engineName.empty())
    {
        Logger().Log("parameters", CLog::Error, "the parameter ", descriptor.name,
                     " did not provide processor_paramname informations and can't be connected");
        return true;
    }
    // ConnectSlotProcessor drives this parameter itself, with 1 before the values and 0 after
    // them, so it is taken out of the ordinary sends.
    if (engineName == kPresetLoadingName)
    {
        descriptors.SetShouldBeSentToEngine(descriptorIndex, false);
        return true;
    }

    PlugInHandler& handler = *record.mHandler;
    std::int32_t engineIndex = -1;
    std::optional<std::int32_t> preIndex;
    // The target decides where the name is looked up. For a pure pre-processor parameter,
    // engineIndex holds the pre-processor's index and preIndex stays empty. For a shared one,
    // engineIndex is the main engine's and preIndex the pre-processor's.
    if (descriptor.mProcessorTarget == ProcessorTarget::PreProcessor)
    {
        if (!mPreProcessorHandler)
        {
            Logger().Log("internal", CLog::Error, "could not set bindinginfo of the descriptor ");
            return false;
        }
        const auto found = mPreProcessorHandler->FindParamId(engineName);
        if (!found)
            return ReportParamNotInEngine(descriptors, descriptorIndex, descriptor, *mPreProcessorHandler);
        engineIndex = static_cast<std::int32_t>(*found);
    }
    else
    {
        const auto found = handler.FindParamId(engineName);
        if (!found)
            return ReportParamNotInEngine(descriptors, descriptorIndex, descriptor, handler);
        engineIndex = static_cast<std::int32_t>(*found);
        // A shared parameter needs the name on both sides once a pre-processor exists; without one
        // it is bound to the main engine alone.
        if (descriptor.mProcessorTarget == ProcessorTarget::SharedByPreAndProcessor && mPreProcessorHandler)
        {
            const auto pre = mPreProcessorHandler->FindParamId(engineName);
            if (!pre)
                return ReportParamNotInEngine(descriptors, descriptorIndex, descriptor, *mPreProcessorHandler);
            preIndex = static_cast<std::int32_t>(*pre);
            mPreProcessorHandler->SetSharedParamBinding(*pre, *found);
        }
    }
    if (!descriptors.SetDescriptorPlugInsBinding(descriptorIndex, preIndex, engineIndex))
    {
        Logger().Log("internal", CLog::Error, "could not set bindinginfo of the descriptor ");
        return false;
    }
    // Picks the pre-processor's index where there is one: 3 for a shared parameter bound to 3 and
    // 12, and also 3 for a pure pre-processor parameter, whose engineIndex is already 3.
    if (descriptor.send_to_prepro_during_transition)
        handler.AddImmediatePreProcessorParam(static_cast<std::uint32_t>(preIndex.value_or(engineIndex)));
    // Both indices are watched, so a change of a shared parameter is noticed under either number.
    if (descriptor.trigger_transition)
    {
        handler.AddWatchedParam(static_cast<std::uint32_t>(engineIndex));
        if (preIndex)
            handler.AddWatchedParam(static_cast<std::uint32_t>(*preIndex));
    }
    // Such a parameter is fully bound by now, but the binding owes the engine no value for it.
    if (descriptor.HasFlag(ParamFlags::IgnoreOnLoad))
        return true;

    if (descriptor.mDefaultValue.IsFloat())
    {
        float value = descriptor.mDefaultValue.GetFloat();
        if (mController)
        {
            // With a controller its current value replaces the default. A float the controller
            // does not know fails the binding, whereas a data value further down falls back to its
            // default.
            const std::optional<ParamValue> current = mController->GetParamValue(slotData, paramId);
            if (!current)
                return false;
            value = current->GetFloat();
        }
        // The packet is built by the handler whose parameter it is, so a pre-processor parameter
        // goes through the pre-processor's handler.
        PlugInHandler& packetHandler =
            descriptor.mProcessorTarget == ProcessorTarget::PreProcessor && mPreProcessorHandler
                ? *mPreProcessorHandler
                : handler;
        Processor::NorvaneParameterPoint point;
        if (!packetHandler.CreateParameterPacket(descriptor, {slotData.mInstrumentId, paramId}, point, value))
        {
            ReportFloatSendFailure(descriptor, paramId);
            return false;
        }
        // What is owed is the value from the packet and not the host value it was made from, so
        // SendOwedValues passes it on without scaling it again.
        owed.push_back({&descriptor, paramId, -1, ParamValue(point.mValue)});
        return true;
    }

    ParamValue data = descriptor.mDefaultValue;
    if (mController)
        if (std::optional<ParamValue> current = mController->GetParamValue(slotData, paramId))
            data = std::move(*current);
    // The main engine's entry goes in first and takes a copy; the pre-processor's entry may then
    // take the data itself. SendOwedValues depends on this order to skip the second entry after a
    // refusal.
    if (descriptor.mProcessorTarget != ProcessorTarget::PreProcessor)
        owed.push_back({&descriptor, paramId, engineIndex, data});
    if (preIndex)
        owed.push_back({&descriptor, paramId, *preIndex, std::move(data)});
    return true;
}

// Decides whether a name missing from the engine fails the binding. A reserved parameter that is
// not shared is merely switched off and gives true; an ordinary one is logged and gives false.
bool PlugInsManager::ReportParamNotInEngine(ParameterDescriptors& descriptors, ParamId descriptorIndex,
                                            const ParameterDescriptor& descriptor, const PlugInHandler& handler)
{
    if (descriptor.mProcessorTarget != ProcessorTarget::SharedByPreAndProcessor ||
        (descriptor.mSecondEngineIndex && descriptor.mEngineIndex != -1))
    {
        if (descriptors.IsReservedParameter(descriptorIndex))
        {
            descriptors.SetShouldBeSentToEngine(descriptorIndex, false);
            return true;
        }
        Logger().Log("parameters", CLog::Error, "param `", descriptor.processor_paramname,
                     "` not found in the engine `", handler.GetName(), "`. Meaning VST not recognized");
        return false;
    }
    // Reached for a shared parameter that lacks at least one index. With no second index and an
    // mEngineIndex of -1, the log shows `nullop` and `-1`.
    const std::string preText =
        descriptor.mSecondEngineIndex ? std::to_string(*descriptor.mSecondEngineIndex) : std::string("nullop");
    Logger().Log("parameters", CLog::Error, "param `", descriptor.processor_paramname,
                 "` with flag `SharedByPreAndProcessor` not found in the engine `", handler.GetName(),
                 "`. PreProcessorParamId is: `", preText, "`. ProcessorParamId is: `", descriptor.mEngineIndex, "`");
    return false;
}

// Runs once for each newly created engine; for an engine that is already bound it returns true and
// leaves owed as it was.
bool PlugInsManager::BindSlotParameters(ProcessorInstance& record, const SlotData& slotData,
                                        std::vector<SlotBindingValue>& owed)
{
    if (!record.mBindingPending)
        return true;
    // Cleared before the work starts, so a later connection does not bind again, whatever the
    // result of this one.
    record.mBindingPending = false;
    ParameterDescriptors* descriptors = FindParameterDescriptors(slotData.mInstrumentId);
    if (!descriptors)
    {
        Logger().Log("parameters", CLog::Error, "InitBindingParamId: no parameters for instrument ",
                     slotData.mInstrumentId);
        return false;
    }
    const std::uint32_t slot = slotData.mSlotIndex;
    bool result = true;
    for (ParamId i = 0; i < descriptors->GetNbInternalParams(); ++i)
    {
        // Internal parameters are numbered from 0 like the VST ones and are told apart by this
        // bit, so internal 4 and VST 4 get different indices and ids.
        const ParamId index = i | kInternalParamBit;
        // The call stands before "&& result", so one failed parameter does not keep the remaining
        // ones from being bound.
        result = InitBindingParamId(record, SlotParamId(slot, index), slot, index, descriptors->GetDescriptor(index),
                                    *descriptors, slotData, owed) &&
                 result;
    }
    for (ParamId i = 0; i < descriptors->GetNbVstParams(); ++i)
        result = InitBindingParamId(record, SlotParamId(slot, i), slot, i, descriptors->GetDescriptor(i), *descriptors,
                                    slotData, owed) &&
                 result;
    return result;
}

// Brings a placed engine to the slot's current values. The order is: announce the loading, silence
// the engine, bind, collect the values, send what only the binding owes, send the pass, end the
// loading, reset the buffers and run one block. secondLists chooses the preset lists of each group
// instead of the state lists. A record without an engine is a success with nothing to do.
bool PlugInsManager::ConnectSlotProcessor(ProcessorInstance& record, bool secondLists, const SlotData& slotData,
                                          ConnectCallback callback)
{
    if (!record.mHandler)
        return true;
    PlugInHandler& handler = *record.mHandler;
    const std::uint32_t slot = slotData.mSlotIndex;
    ParameterDescriptors* descriptors = FindParameterDescriptors(slotData.mInstrumentId);
    if (!descriptors || slot >= GetSlotCount())
    {
        Logger().Log("parameters", CLog::Error, "[XML] Binding between vst3 and engine parameters FAILED for slot ",
                     slot);
        return false;
    }

    // The engine is told a preset is loading while the values arrive, when it has such a parameter.
    std::optional<ParameterDescriptor> loadingPulse;
    if (mController)
        if (const auto id = mController->GetReservedStateParamId(slot, kPresetLoadingName))
        {
            const ParamId index = *id - slot * kParamIdsPerSlot;
            const ParameterDescriptor& descriptor = descriptors->GetDescriptor(index);
            const auto processorIndex = handler.FindParamId(descriptor.processor_paramname);
            const auto preIndex = handler.FindPreProcessorParamId(descriptor.processor_paramname);
            if (processorIndex || preIndex)
            {
                // A copy is changed here, so the indices and target chosen for the pulse do not
                // reach the descriptor table.
                loadingPulse = descriptor;
                if (processorIndex && preIndex)
                {
                    loadingPulse->mEngineIndex = static_cast<std::int32_t>(*processorIndex);
                    loadingPulse->mSecondEngineIndex = static_cast<std::int32_t>(*preIndex);
                    loadingPulse->mProcessorTarget = ProcessorTarget::SharedByPreAndProcessor;
                }
                else if (processorIndex)
                {
                    loadingPulse->mEngineIndex = static_cast<std::int32_t>(*processorIndex);
                    loadingPulse->mProcessorTarget = ProcessorTarget::Processor;
                }
                else
                {
                    loadingPulse->mEngineIndex = static_cast<std::int32_t>(*preIndex);
                    loadingPulse->mProcessorTarget = ProcessorTarget::PreProcessor;
                }
                // The matching 0 is sent near the end through the same copy. No return stands
                // between the two, so a failed binding still ends the loading state.
                handler.SetParameter(*loadingPulse, 1.0f);
            }
        }

    // Starts as true, so an engine without this parameter does not fail the connection; only a
    // binding that could not be stored does.
    bool allSoundsOff = true;
    if (const auto id = descriptors->FindParamId(kAllSoundsOffName))
    {
        const ParameterDescriptor& descriptor = descriptors->GetDescriptor(*id);
        if (const auto processorIndex = handler.FindParamId(descriptor.processor_paramname))
        {
            // This runs before BindSlotParameters, so on a fresh engine the indices may still be
            // unset and have to be stored before the pulse can be sent.
            if (descriptor.mEngineIndex < 0 || !descriptor.mSecondEngineIndex)
            {
                const auto preIndex = handler.FindPreProcessorParamId(descriptor.processor_paramname);
                allSoundsOff = descriptors->SetDescriptorPlugInsBinding(
                    *id, preIndex ? std::optional<std::int32_t>(static_cast<std::int32_t>(*preIndex)) : std::nullopt,
                    static_cast<std::int32_t>(*processorIndex));
            }
            // Sent as a pulse, on and off again, before any of the new values.
            handler.SetParameter(descriptor, 1.0f);
            handler.SetParameter(descriptor, 0.0f);
        }
    }

    // Binding has to come before the lists are gathered: entries with an mEngineIndex below 0 are
    // left out of the pass, and binding is what fills in that index.
    std::vector<SlotBindingValue> owed;
    bool bound = BindSlotParameters(record, slotData, owed);

    std::vector<DataSend> dataSends;
    std::vector<FloatSend> floatSends;
    // The controller's value comes first, and the descriptor's default steps in when there is no
    // controller or it has no value for the id.
    const auto currentValue = [&](ParamId id, const ParameterDescriptor& descriptor) {
        if (mController)
            if (std::optional<ParamValue> value = mController->GetParamValue(slotData, id))
                return std::move(*value);
        return descriptor.mDefaultValue;
    };
    const auto addFloats = [&](const ParameterDescriptors::DescriptorRefs& list, ParamId bit) {
        for (const auto& [index, descriptor] : list)
        {
            const ParamId id = SlotParamId(slot, index | bit);
            if (descriptor->mEngineIndex < 0)
                continue;
            const bool pending = mController && mController->IsParamChangePending(slotData, id);
            // A parameter flagged OptimizeLoad is left out when the host has no pending change for
            // it and the transition kind is 0. If a fresh binding owes it, SendOwedValues then
            // finds it missing from the pass and sends it.
            if (descriptor->HasFlag(ParamFlags::OptimizeLoad) && !pending && GetTransitionKind() == 0)
                continue;
            float value = currentValue(id, *descriptor).GetFloat();
            // Scaling changes value in place, so the pass stores what the engine receives and not
            // what the host holds.
            handler.ScaleParamValue(*descriptor, {slotData.mInstrumentId, id}, value);
            floatSends.push_back({descriptor, value, std::nullopt});
        }
    };
    const auto& floatGroup = descriptors->GetInternalFloatGroup();
    const auto& dataGroup = descriptors->GetInternalDataGroup();
    const auto& vstGroup = descriptors->GetVstGroup();
    addFloats(secondLists ? floatGroup.mPresetList : floatGroup.mStateList, kInternalParamBit);
    for (const auto& [index, descriptor] : secondLists ? dataGroup.mPresetList : dataGroup.mStateList)
        if (descriptor->mEngineIndex >= 0)
            dataSends.push_back({descriptor, descriptor->mEngineIndex,
                                 currentValue(SlotParamId(slot, index | kInternalParamBit), *descriptor),
                                 std::nullopt});
    addFloats(secondLists ? vstGroup.mPresetList : vstGroup.mStateList, 0);
    // Limits are added after the other floats. If a parameter is also in one of the lists, it is
    // sent twice and the limit is the value that stays.
    if (mController)
        for (const auto& [id, limit] : mController->GetPolyLimitValues(slot))
        {
            const ParameterDescriptor& descriptor = descriptors->GetDescriptor(id - slot * kParamIdsPerSlot);
            if (descriptor.mProcessorTarget == ProcessorTarget::NotTransmitted || descriptor.mEngineIndex < 0)
                continue;
            float value = limit;
            handler.ScaleParamValue(descriptor, {slotData.mInstrumentId, id}, value);
            floatSends.push_back({&descriptor, value, std::nullopt});
        }

    // A fresh binding owes the engine every value; each reaches it once.
    bound = SendOwedValues(handler, owed, floatSends, dataSends) && bound;

    // The message thread's timer exchanges the lists under the guard, and a preset load connects
    // its prepared processor on the loader's thread.
    bool listsOfAnotherProcessor = false;
    {
        // Only the comparison is made under the guard. BuildEngineValueLists takes the same mutex
        // itself, and std::mutex cannot be locked twice by one thread, so the call has to wait
        // until this scope ends.
        std::lock_guard guard(mEngineValueListsGuard);
        listsOfAnotherProcessor = mEngineValues[0][slot].mProcessorId != record.mProcessorId;
    }
    if (listsOfAnotherProcessor)
        BuildEngineValueLists(slot, record, slotData);

    // The same function is called before and after the pass with the same context, so it has to
    // tell the two calls apart by itself. Values from SendOwedValues have gone out before the
    // first call.
    if (callback.mEnabled && callback.mFunction)
        callback.mFunction(callback.mContext);
    // Data values go out before floats. Each send is made before mOwedBy is looked at; a refusal
    // changes the result only when the binding owed the value.
    for (DataSend& send : dataSends)
    {
        auto size = static_cast<std::int32_t>(send.mValue.GetLength());
        if (!handler.SetDataParameter(static_cast<std::uint32_t>(send.mEngineIndex), send.mValue.GetData(), size) &&
            send.mOwedBy)
        {
            ReportDataSendFailure(*send.mDescriptor, *send.mOwedBy);
            bound = false;
        }
    }
    for (const FloatSend& send : floatSends)
        if (!handler.SetParameter(*send.mDescriptor, send.mValue) && send.mOwedBy)
        {
            ReportFloatSendFailure(*send.mDescriptor, *send.mOwedBy);
            bound = false;
        }
    if (callback.mEnabled && callback.mFunction)
        callback.mFunction(callback.mContext);

    if (loadingPulse)
        handler.SetParameter(*loadingPulse, 0.0f);
    handler.ResetBuffers();

    const bool result = allSoundsOff && bound;
    if (result)
        Logger().Log("parameters", CLog::Notice, "[XML] Binding between vst3 and engine parameters OK");
    else
        Logger().Log("parameters", CLog::Error, "[XML] Binding between vst3 and engine parameters FAILED for slot ",
                     slot);

    // The block also runs after a failed binding and does not change the result.
    if (handler.IsInitialized() && handler.GetProcessor())
        RunFirstBlock(handler);
    return result;
}

// Has the engine process one block of silence with the transport stopped, using the values it has
// just received. Buffers are sized from the engine's own layout: with an mLayoutA of 2 and a block
// size of 64, the output is two channels of 64 zeros. What the engine writes there is not read.
void PlugInsManager::RunFirstBlock(PlugInHandler& handler)
{
    const Processor::Info_V6& info = handler.GetInfo();
    mFirstBlockBuffers[0].Resize(info.mLayoutB, info.mBlockSize);
    mFirstBlockBuffers[1].Resize(info.mLayoutA, info.mBlockSize);
    mFirstBlockBuffers[2].Resize(info.mLayoutC, info.mBlockSize);
    Processor::NorvaneProcessData data;
    data.mHeader.mSampleRate = mSampleRate;
    data.mHeader.mTempo = 120.0f;
    data.mHeader.mPlaying = 0;
    data.mTransport.mSampleRate = mSampleRate;
    data.mTransport.mTempo = 120.0f;
    data.mTransport.mPlaying = 0;
    data.mInputs = mFirstBlockBuffers[0].mPointers.data();
    data.mInputChannelCount = info.mLayoutB;
    data.mOutputs = mFirstBlockBuffers[1].mPointers.data();
    // The output count is unsigned, so a negative layout is raised to 0 first; cast directly, -1
    // would become 4294967295 channels while the buffer has none.
    data.mOutputChannelCount = static_cast<std::uint32_t>(std::max(info.mLayoutA, 0));
    data.mFeedbackChannels = mFirstBlockBuffers[2].mPointers.data();
    data.mFeedbackChannelCount = info.mLayoutC;
    data.mFrameCount = info.mBlockSize;
    handler.GetProcessor()->ProcessV1(&data);
}

// ---- engine values read back --------------------------------------------------------------------

void PlugInsManager::BuildEngineValueLists(std::uint32_t slot, const ProcessorInstance& record,
                                           const SlotData& slotData)
{
    std::lock_guard guard(mEngineValueListsGuard);
    // The guard keeps other non-audio threads out and the flags keep the audio thread out; both
    // are needed, since the audio thread does not take the guard.
    LockAllEngineValueFlags(2);
    // Both buffers are given the new processor id, so the comparison in ConnectSlotProcessor still
    // holds after the buffers have changed places.
    for (auto& buffer : mEngineValues)
        buffer[slot] = EngineValueLists{{}, {}, record.mProcessorId};

    PlugInHandler& handler = *record.mHandler;
    EngineValueLists& lists = mEngineValues[0][slot];
    if (ParameterDescriptors* descriptors = FindParameterDescriptors(slotData.mInstrumentId))
        for (const auto& [index, descriptor] : descriptors->GetEngineListeners())
        {
            if (descriptor->processor_paramname.empty() || descriptor->mEngineIndex <= 0)
                continue;
            EngineValueEntry entry;
            entry.mParamIndex = index;
            entry.mEngineIndex = descriptor->mEngineIndex;
            entry.mValue = descriptor->mDefaultValue;
            if (mController)
                if (std::optional<ParamValue> value = mController->GetParamValue(slotData, SlotParamId(slot, index)))
                    entry.mValue = std::move(*value);
            if (entry.mValue.IsData())
            {
                // The audio thread reads into this storage in place: give it room for what the
                // engine says it will write.
                std::int32_t size = 0;
                if (handler.GetDataParameter(static_cast<std::uint32_t>(entry.mEngineIndex), nullptr, size) &&
                    static_cast<std::uint64_t>(size) > entry.mValue.GetLength())
                    entry.mValue.SetData(nullptr, static_cast<std::uint64_t>(size));
            }
            // The whole storage counts as used until the first read tells how much the engine
            // really writes.
            entry.mUsedSize = entry.mValue.GetLength();
            if (descriptor->mProcessorTarget == ProcessorTarget::PreProcessor)
                entry.mEngineValueCount = handler.GetPreProcessorValueCount(static_cast<std::uint32_t>(entry.mEngineIndex));
            else
            {
                const ParamInfoMap& infos = handler.GetParamInfoMap(descriptor->mProcessorTarget);
                const auto found = infos.find(static_cast<std::uint32_t>(entry.mEngineIndex));
                // An index the engine gives no information about gets a value count of 0.
                entry.mEngineValueCount = found == infos.end() ? 0 : found->second.mValueCount;
            }
            ((descriptor->mFlags & kEngineValueListMask) != 0 ? lists.mListA : lists.mListB).push_back(std::move(entry));
        }
    // The second buffer gets the same entries with the same values. After a swap it is the one the
    // audio thread reads into, so it needs matching lists, and a swap before the first read hands
    // out the initial values.
    EngineValueLists copy;
    copy.mProcessorId = lists.mProcessorId;
    for (const EngineValueEntry& entry : lists.mListA)
        copy.mListA.push_back({entry.mParamIndex, entry.mEngineIndex, entry.mValue, entry.mUsedSize,
                               entry.mEngineValueCount});
    for (const EngineValueEntry& entry : lists.mListB)
        copy.mListB.push_back({entry.mParamIndex, entry.mEngineIndex, entry.mValue, entry.mUsedSize,
                               entry.mEngineValueCount});
    mEngineValues[1][slot] = std::move(copy);
    UnlockAllEngineValueFlags();
}

// Waits until each slot's flag is free and takes it. It may block, so it is for non-audio threads;
// both callers hold mEngineValueListsGuard, which keeps two of them from each holding some flags
// and waiting for the rest.
void PlugInsManager::LockAllEngineValueFlags(std::int32_t owner)
{
    for (std::uint32_t s = 0; s < kMaxSlots; ++s)
    {
        std::int32_t expected = 0;
        while (!mEngineValueFlags[s].compare_exchange_weak(expected, owner, std::memory_order_acquire))
        {
            // A failed exchange writes the flag's actual value into expected. Without this reset,
            // a 1 left by the audio thread would be expected next time, and the exchange would
            // succeed while that thread is still reading.
            expected = 0;
            std::this_thread::yield();
        }
    }
}

// Clears the flags without checking who holds them, so it may only follow LockAllEngineValueFlags
// on the same thread. The release order makes the changed lists visible to the next thread that
// takes a flag.
void PlugInsManager::UnlockAllEngineValueFlags()
{
    for (std::uint32_t s = 0; s < kMaxSlots; ++s)
        mEngineValueFlags[s].store(0, std::memory_order_release);
}

namespace {

// A fingerprint of a value's bytes (FNV-1a), so that a read in place can tell a change without a
// copy of what it overwrites: the audio thread allocates nothing.
std::uint64_t Fingerprint(const std::byte* bytes, std::uint64_t size)
{
    // An empty value returns this start value, so two empty reads compare as equal. The
    // multiplication may wrap around, which is well defined for unsigned numbers.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint64_t i = 0; i < size; ++i)
        hash = (hash ^ std::to_integer<std::uint64_t>(bytes[i])) * 1099511628211ull;
    return hash;
}

} // namespace

// False means either that the read failed or that nothing changed; callers treat both as having
// nothing new.
bool PlugInsManager::ReadEngineValue(PlugInHandler& handler, EngineValueEntry& entry)
{
    const auto index = static_cast<std::uint32_t>(entry.mEngineIndex);
    if (entry.mValue.IsFloat())
    {
        float value = 0.0f;
        if (!handler.GetParameter(index, value))
            return false;
        const float before = entry.mValue.GetFloat();
        // Bytes are compared instead of numbers, so an unchanged NaN is not reported as a change
        // on each read, while going from 0.0 to -0.0 is.
        const bool changed = std::memcmp(&value, &before, sizeof value) != 0 || entry.mUsedSize != sizeof(float);
        entry.mValue.SetFloat(value);
        entry.mUsedSize = sizeof(float);
        return changed;
    }
    // Never more than the entry's storage holds: the engine is asked for its size first.
    std::int32_t size = 0;
    // With storage for 64 bytes, a reported size of 80 is refused and the old value stays. A size
    // of 40 is read, after which mUsedSize is 40 and the storage keeps its 64.
    if (!handler.GetDataParameter(index, nullptr, size) || size < 0 ||
        static_cast<std::uint64_t>(size) > entry.mValue.GetLength())
        return false;
    // Taken before the second call, which overwrites these bytes. Only the used part is hashed, as
    // the rest of the storage may hold remains of a longer value.
    const std::uint64_t before = Fingerprint(entry.mValue.GetData(), entry.mUsedSize);
    const std::uint64_t usedBefore = entry.mUsedSize;
    if (!handler.GetDataParameter(index, entry.mValue.GetData(), size))
        return false;
    entry.mUsedSize = static_cast<std::uint64_t>(size);
    // A change of length settles the matter at once; the new bytes are hashed only when the length
    // stayed the same.
    return entry.mUsedSize != usedBefore || Fingerprint(entry.mValue.GetData(), entry.mUsedSize) != before;
}

bool PlugInsManager::ReadBackEngineValues(std::uint32_t slot)
{
    if (slot >= GetSlotCount() || !mActiveInstances[slot].mHandler)
        return false;
    std::int32_t expected = 0;
    // Tried once and not waited for, so the audio thread does not stall behind a swap or a
    // rebuild. A skipped slot simply keeps its values until the next call.
    if (!mEngineValueFlags[slot].compare_exchange_strong(expected, 1, std::memory_order_acquire))
        return false;
    PlugInHandler& handler = *mActiveInstances[slot].mHandler;
    EngineValueLists& lists = mEngineValues[0][slot];
    bool changed = false;
    // The read stands before "|| changed", so the remaining entries are still read after the first
    // change has been found.
    for (EngineValueEntry& entry : lists.mListA)
        changed = ReadEngineValue(handler, entry) || changed;
    if (mController && mController->WantsSecondEngineValueList(slot))
        for (EngineValueEntry& entry : lists.mListB)
            changed = ReadEngineValue(handler, entry) || changed;
    // The buffer read into holds what the message thread last took (or older values, which then
    // count as a change once more): unchanged, there is nothing new for it.
    if (changed)
        mEngineValueSwapPending.store(true, std::memory_order_release);
    // Released after the pending flag is raised. The other way round, a swap could slip in
    // between, take these values and clear the flag; the late store would then make the next swap
    // hand out the older buffer.
    mEngineValueFlags[slot].store(0, std::memory_order_release);
    return true;
}

// Without new values this returns the same lists as last time. The pending flag is tested before
// any slot flag is taken, so polling an idle engine does not make the audio thread skip a read.
std::vector<EngineValueLists> PlugInsManager::SwapEngineValueLists()
{
    std::lock_guard guard(mEngineValueListsGuard);
    if (mEngineValueSwapPending.load(std::memory_order_acquire))
    {
        LockAllEngineValueFlags(2);
        // All slots change places together, which is why every flag has to be held and not just
        // that of the slot that changed.
        std::swap(mEngineValues[0], mEngineValues[1]);
        // Cleared while the flags are still held, so a read that starts afterwards can raise it
        // again without that being lost.
        mEngineValueSwapPending.store(false, std::memory_order_release);
        UnlockAllEngineValueFlags();
    }
    // The copy is made before the guard is released, so a rebuild on another thread cannot change
    // the lists halfway through.
    return mEngineValues[1];
}

} // namespace Norvane::WrapperLib
