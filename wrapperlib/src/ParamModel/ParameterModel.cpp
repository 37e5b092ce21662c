// The parameter lookups in the live or the loading set, listener registration and the reserved
// parameters by table and index.

#include "ParamModel/ParameterModel.h"

#include "Params/DiagnosticLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParameterDescriptor.h"
#include "Preset/InstrumentTable.h"

#include "CLog.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

// Clears the internal bit before dividing, so the internal and the host parameter of one slot give
// the same slot: kParamIdsPerSlot + 5 gives 1 with or without the bit. The result is not limited
// to the slots in use, so callers compare it with kSlotCount before they index with it.
std::uint32_t SlotOf(ParamId id)
{
    return (id & ~kInternalParamBit) / kParamIdsPerSlot;
}

// The id at an index of a reserved table. A negative index, one past the end and an entry holding
// kNoParamId all come out as nullopt, so callers need only one test for "not reserved".
template <std::size_t N>
std::optional<ParamId> Entry(const std::array<ParamId, N>& table, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N || table[static_cast<std::size_t>(index)] == kNoParamId)
        return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

// The reserved parameter's name for an error message. An index outside the names becomes its own
// number, so -1 reads "-1" and building the message cannot itself read out of bounds.
template <std::size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return std::to_string(index);
    return std::string(names[static_cast<std::size_t>(index)]);
}

} // namespace

// Keeps a reference to the host parameters, so their container must outlive the model. The main
// instrument goes to the descriptor proxy only; slot 0's own instrument id stays 0 until it is set
// separately.
ParameterModel::ParameterModel(Vst::ParameterContainer& liveHostParameters, InstrumentId mainInstrument)
    : mLiveHost(liveHostParameters), mDescriptorProxy(kSlotCount, mainInstrument)
{
}

std::int32_t ParameterModel::GetActiveParamSet() const
{
    // An unset query must be tested first, since calling an empty std::function throws. The query
    // is asked anew on every call, so the same lookup can use different sets on two threads.
    return mUsesLoadingSet && mUsesLoadingSet() ? 1 : 0;
}

void ParameterModel::SetMainPreferencesFolder(const std::string& folder)
{
    mLiveSet.mSlots[0].mPreferences.SetFolder(folder);
    mLoadingSet.mSlots[0].mPreferences.SetFolder(folder);
}

// Throws std::out_of_range for a slot past the last one, unlike GetSlotContext and
// GetSlotInstrument, which answer such a slot with instrument 0.
const SlotState& ParameterModel::GetSlotState(std::uint32_t slot, bool loadingSet) const
{
    return SetOf(loadingSet).mSlots.at(slot);
}

const ReservedIdTables& ParameterModel::GetReservedTables(std::uint32_t slot, bool loadingSet) const
{
    return SetOf(loadingSet).mReserved.at(slot);
}

// Fixes the calling thread's set in the record. Lookups that take a SlotData go by its
// mLoadingSet, so they keep reading that set even when another thread passes the record on.
SlotData ParameterModel::GetSlotContext(std::uint32_t slot) const
{
    const bool loading = GetActiveParamSet() == 1;
    const InstrumentId instrument = slot < kSlotCount ? SetOf(loading).mSlots[slot].mInstrumentId : 0;
    return SlotData{slot, instrument, loading};
}

// False for a slot past the last one, because its context carries instrument 0.
bool ParameterModel::IsSlotUsed(std::uint32_t slot) const
{
    return GetSlotContext(slot).mInstrumentId != 0;
}

bool ParameterModel::IsSlotPlaying(std::uint32_t slot) const
{
    return GetSlotState(slot).mInstrumentId != 0;
}

InstrumentId ParameterModel::GetSlotInstrument(std::uint32_t slot, bool loading) const
{
    return slot < kSlotCount ? SetOf(loading).mSlots[slot].mInstrumentId : 0;
}

InstrumentId ParameterModel::GetSlotInstrument(std::uint32_t slot) const
{
    return GetSlotInstrument(slot, GetActiveParamSet() == 1);
}

// Looks at the live set's flags only; a flag set in the loading set does not count.
bool ParameterModel::IsSlotLoading() const
{
    for (const SlotState& slot : mLiveSet.mSlots)
        if (slot.mLoading)
            return true;
    return false;
}

bool ParameterModel::IsMidiControllerParam(ParamId id) const
{
    const std::uint32_t slot = SlotOf(id);
    // The slot test comes first because the array access is unchecked. The loading query runs here
    // as well, so it is called on the audio thread too and has to suit it.
    return slot < kSlotCount && SetOf(GetActiveParamSet() == 1).mReserved[slot].IsMidiControllerParam(id);
}

// The lookup the other value and listener methods rest on. A set of 1 means the loading set, any
// other number the live one. The id splits into slot and index, and its internal bit picks the
// list: internal parameters, a part slot's host parameters, or slot 0's container. The pointer
// refers to the element in place, so it must not be kept across a change of that slot's
// parameters.
BaseParameter* ParameterModel::FindParamInterface(ParamId id, std::int32_t set) const
{
    if (id == kNoParamId)
        return nullptr;
    const std::uint32_t slot = SlotOf(id);
    if (slot >= kSlotCount)
        return nullptr;
    // The parameter objects are the model's own; lookups hand them out for change.
    auto& state = const_cast<SlotState&>(SetOf(set == 1).mSlots[slot]);
    const std::uint32_t index = ParamIndexOf(id);
    if (IsInternalParamId(id))
        return index < state.mInternalParams.size() ? &state.mInternalParams[index] : nullptr;
    if (slot != 0)
        return index < state.mVstParams.size() ? &state.mVstParams[index] : nullptr;
    // Slot 0's host parameters are not in its mVstParams but in the set's container, found there
    // by position. They must therefore stand in the container in the order of their indexes.
    const Vst::ParameterContainer& container = ContainerOf(set == 1);
    if (index >= static_cast<std::uint32_t>(container.getParameterCount()))
        return nullptr;
    // The container hands out the SDK's base type; an entry that is not a VstParam gives null,
    // like a missing one.
    return dynamic_cast<VstParam*>(container.getParameterByIndex(static_cast<int32>(index)));
}

// Internal ids are turned away before the lookup, so what is left can only be a host parameter of
// the calling thread's set.
VstParam* ParameterModel::FindHostParameter(ParamId id) const
{
    if (id == kNoParamId || IsInternalParamId(id))
        return nullptr;
    return dynamic_cast<VstParam*>(FindParamInterface(id));
}

// Reads no parameter object, only the instrument of the id's slot in the calling thread's set, so
// it can answer even for an index without a parameter. It returns a reference in every case,
// falling back to a default description.
const ParameterDescriptor& ParameterModel::DescriptorOf(ParamId id) const
{
    const std::uint32_t slot = SlotOf(id);
    if (id == kNoParamId || ((id & ~kInternalParamBit & ~0x3Fu) >= 4 * kParamIdsPerSlot) || slot >= kSlotCount)
        return mDescriptorProxy.GetParamDescriptor(0, 0);
    const InstrumentId instrument = SetOf(GetActiveParamSet() == 1).mSlots[slot].mInstrumentId;
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    // Instrument 0 or one without descriptors has no table to ask, so the proxy's default stands
    // in.
    if (descriptors == nullptr)
        return mDescriptorProxy.GetParamDescriptor(0, 0);
    const std::size_t count =
        IsInternalParamId(id) ? descriptors->GetNbInternalParams() : descriptors->GetNbVstParams();
    // Past the end of its own kind the instrument's default is used. Internal and host parameters
    // are counted separately, so an index valid for one kind may be too large for the other.
    if (ParamIndexOf(id) >= count)
        return descriptors->GetDefaultDescriptor();
    // Descriptors belong to the instrument, not to the slot, so the slot part of the id is dropped
    // and only the index and the internal bit remain: index 7 in slot 2 asks for the same
    // description as index 7 in slot 0.
    return descriptors->GetDescriptor(ParamIndexOf(id) | (id & kInternalParamBit));
}

const ParameterDescriptor* ParameterModel::GetParamDescriptorById(ParamId id) const
{
    // DescriptorOf never reports failure, so an empty name is taken as the sign that nothing
    // describes the id.
    const ParameterDescriptor& descriptor = DescriptorOf(id);
    return descriptor.name.empty() ? nullptr : &descriptor;
}

BaseParameter& ParameterModel::GetParamInterface(ParamId id) const
{
    if (BaseParameter* parameter = FindParamInterface(id))
        return *parameter;
    // The slot the id points into, as the calling thread sees it: what it holds tells a stale id
    // from one of a part that is not loaded. Written here, where a parameter was expected, and not
    // by FindParamInterface, which is also asked whether a part or a reserved parameter exists at
    // all (from the audio thread too).
    const std::int32_t set = GetActiveParamSet();
    const std::uint32_t slot = SlotOf(id);
    std::uint64_t internalCount = 0;
    std::int32_t hostCount = 0;
    std::string instrument;
    // An id can point past the last slot; the counts then stay 0 and no slot is read.
    if (slot < kSlotCount)
    {
        const SlotState& state = SetOf(set == 1).mSlots[slot];
        internalCount = state.mInternalParams.size();
        hostCount = slot == 0 ? ContainerOf(set == 1).getParameterCount()
                              : static_cast<std::int32_t>(state.mVstParams.size());
        if (state.mInstrumentId != 0)
            instrument = JuceNorvaneLib::GetInstrumentName(state.mInstrumentId, true);
    }
    // The host count is passed as a null pointer for an id outside the slots, which keeps "no such
    // slot" apart from a slot with 0 host parameters.
    DiagnosticLog::LogParamNotFound(id, internalCount, slot < kSlotCount ? &hostCount : nullptr, instrument, slot);
    CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "paraminterface is null \n[LOG] ## inParamId = ", id,
                                        "\n[LOG] ## InternalParamIds::IsInternalParam(inParamId) = ",
                                        IsInternalParamId(id) ? 1 : 0);
    throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
}

// Reads the set named by the record, not the calling thread's. Unlike GetParamFloatValue it keeps
// a missing or data parameter apart from a float that really is -1.
std::optional<float> ParameterModel::FindParamFloatValue(ParamId id, const SlotData& slot) const
{
    const BaseParameter* parameter = FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    if (parameter == nullptr || !parameter->GetValue().IsFloat())
        return std::nullopt;
    return parameter->GetValue().GetFloat();
}

std::optional<std::pair<const void*, std::uint64_t>> ParameterModel::GetParamRawData(ParamId id) const
{
    const BaseParameter* parameter = FindParamInterface(id);
    if (parameter == nullptr || !parameter->GetValue().IsData())
        return std::nullopt;
    return std::pair<const void*, std::uint64_t>(parameter->GetValue().GetData(), parameter->GetValue().GetLength());
}

std::optional<ParamValue> ParameterModel::GetParamValue(ParamId id) const
{
    const BaseParameter* parameter = FindParamInterface(id);
    if (parameter == nullptr)
        return std::nullopt;
    return parameter->GetValue();
}

std::optional<ParamValue> ParameterModel::GetParamValue(const SlotData& slot, ParamId id) const
{
    const BaseParameter* parameter = FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    if (parameter == nullptr)
        return std::nullopt;
    return parameter->GetValue();
}

// A missing parameter counts as not pending, so false does not prove that the parameter exists.
bool ParameterModel::IsParamChangePending(const SlotData& slot, ParamId id) const
{
    const BaseParameter* parameter = FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    return parameter != nullptr && parameter->HasPendingChange();
}

float ParameterModel::GetParamFloatValue(ParamId id) const
{
    if (id == kNoParamId)
        return -1.0f;
    const BaseParameter* parameter = FindParamInterface(id);
    if (parameter == nullptr || !parameter->GetValue().IsFloat())
        return -1.0f;
    return parameter->GetValue().GetFloat();
}

// Leaves flag untouched when the parameter is missing, so the caller must set it beforehand.
float ParameterModel::GetParamFloatValueAndFlag(ParamId id, std::uint8_t& flag) const
{
    if (id == kNoParamId)
        return -1.0f;
    const BaseParameter* parameter = FindParamInterface(id);
    if (parameter == nullptr)
        return -1.0f;
    flag = parameter->HasPendingChange() ? 1 : 0;
    // GetFloat logs the data case and reads it as 0.
    return parameter->GetValue().GetFloat();
}

// Clears both outputs first, so each early return leaves length 0 and a null value. The index is
// looked up in the slot's internal list alone, so id must be an internal one.
std::uint8_t ParameterModel::GetParamRawValueAndFlag(ParamId id, std::uint64_t& length, const void*& value) const
{
    length = 0;
    value = nullptr;
    if (id == kNoParamId)
        return 0;
    const std::uint32_t slot = SlotOf(id);
    if (slot >= kSlotCount)
        return 0;
    const SlotState& state = SetOf(GetActiveParamSet() == 1).mSlots[slot];
    const std::uint32_t index = ParamIndexOf(id);
    if (index >= state.mInternalParams.size())
        return 0;
    const InternalParam& parameter = state.mInternalParams[index];
    const ParamValue& current = parameter.GetValue();
    length = current.GetLength();
    value = current.GetData();
    // A float is reported as sizeof(float) bytes, whatever length the value itself gives.
    if (current.IsFloat())
        length = sizeof(float);
    return parameter.HasPendingChange() ? 1 : 0;
}

// ---- Listeners

BaseParameter& ParameterModel::AddParamListener(ParamId id, IParamListener* listener)
{
    // Looked up before the listener is added: an unknown id throws here and leaves no registration
    // behind.
    BaseParameter& parameter = GetParamInterface(id);
    if (listener != nullptr)
        SetOf(GetActiveParamSet() == 1).mListeners.Add(id, *listener);
    return parameter;
}

// Goes by the listener's own record of which tables hold it, not by the calling thread's set. That
// way it also finds a registration that was made in the other set or moved by a merge. Without a
// record it does nothing.
void ParameterModel::RemoveParamListenerById(ParamId id, IParamListener& listener)
{
    const auto found = listener.GetRegistrations().find(id);
    if (found != listener.GetRegistrations().end() && found->second != nullptr)
        found->second->RemoveListener(id, listener);
}

// Registers in the live set whichever thread calls, and does not ask whether the parameter exists.
// The number counts calls, not registrations: the first call returns 0 and the next 1, even when
// the id or the controller was empty.
std::uint32_t ParameterModel::RegisterController(ParamId id, IParamListener* controller)
{
    if (id != kNoParamId && controller != nullptr)
        mLiveSet.mListeners.Add(id, *controller);
    return mRegistrationCounter++;
}

void ParameterModel::UnregisterController(ParamId id, IParamListener* controller)
{
    if (id == kNoParamId)
        return;
    if (FindParamInterface(id) == nullptr)
    {
        CSingleton<CLog>::GetInstance().Log(
            "internal", CLog::Error, "\n[LOG] ## inParamId = ", id,
            "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ", id & ~kInternalParamBit, "BaseController", ':',
            4129, " [ ",
            "virtual void Norvane::WrapperLib::BaseController::UnregisterController(uint32_t, GuiParamController *)",
            " ] ");
        return;
    }
    if (controller != nullptr)
        RemoveParamListenerById(id, *controller);
}

// The old registration goes before the new one is made, and an unknown old id is only logged, so
// the new one is still added. With the same id for both, the controller is removed and added again
// and thus moves behind the id's other listeners.
void ParameterModel::ChangeRegisteredController(IParamListener* controller, ParamId oldId, ParamId newId)
{
    if (oldId != kNoParamId)
    {
        if (FindParamInterface(oldId) == nullptr)
            CSingleton<CLog>::GetInstance().Log(
                "internal", CLog::Error, "\n[LOG] ## inOldParamId = ", oldId,
                "\n[LOG] ## InternalParamIds::GetParamIndex(inOldParamId) = ", oldId & ~kInternalParamBit,
                "BaseController", ':', 4138, " [ ",
                "virtual void Norvane::WrapperLib::BaseController::ChangeRegisteredController(GuiParamController *, "
                "uint32_t, uint32_t)",
                " ] ");
        else if (controller != nullptr)
            RemoveParamListenerById(oldId, *controller);
    }
    if (newId != kNoParamId && controller != nullptr)
        mLiveSet.mListeners.Add(newId, *controller);
}

// ---- Reserved parameters

std::optional<ParamId> ParameterModel::GetReservedStateParamId(std::int32_t index, std::uint32_t slot) const
{
    // The slot is tested here because the array access is unchecked; Entry then takes care of the
    // index and of unreserved entries.
    return slot < kSlotCount ? Entry(SetOf(GetActiveParamSet() == 1).mReserved[slot].mState, index) : std::nullopt;
}

std::optional<ParamId> ParameterModel::GetReservedVstParamId(std::int32_t index, std::uint32_t slot) const
{
    return slot < kSlotCount ? Entry(SetOf(GetActiveParamSet() == 1).mReserved[slot].mVst, index) : std::nullopt;
}

std::optional<ParamId> ParameterModel::GetReservedInternalParamId(std::int32_t index, std::uint32_t slot) const
{
    return slot < kSlotCount ? Entry(SetOf(GetActiveParamSet() == 1).mReserved[slot].mInternal, index)
                             : std::nullopt;
}

std::optional<ParamId> ParameterModel::GetLiveReservedInternalParamId(std::int32_t index, std::uint32_t slot) const
{
    const std::optional<ParamId> id = GetReservedInternalParamId(index, slot);
    // The id comes from the calling thread's tables but is checked against the live set, named by
    // the 0. On the loader's thread these are two different sets.
    return id && FindParamInterface(*id, 0) != nullptr ? id : std::nullopt;
}

// A name's position in kStateNames is its index in the state table: the name at position 3 reads
// entry 3. A known name still gives nullopt when the slot does not reserve it.
std::optional<ParamId> ParameterModel::GetReservedStateParamId(std::uint32_t slot, std::string_view name) const
{
    for (std::size_t i = 0; i < ReservedIdTables::kStateCount; ++i)
        if (ReservedIdTables::kStateNames[i] == name)
            return GetReservedStateParamId(static_cast<std::int32_t>(i), slot);
    return std::nullopt;
}

BaseParameter* ParameterModel::GetReservedStateParamInterface(std::int32_t index, std::uint32_t slot) const
{
    const std::optional<ParamId> id = GetReservedStateParamId(index, slot);
    return id ? FindParamInterface(*id) : nullptr;
}

BaseParameter& ParameterModel::GetReservedInternalParamInterface(std::int32_t index, std::uint32_t slot) const
{
    const std::optional<ParamId> id = GetReservedInternalParamId(index, slot);
    BaseParameter* parameter = id ? FindParamInterface(*id) : nullptr;
    // A bad slot, a bad index, an unreserved entry and an id without a parameter all end in this
    // one exception. Index -1 reads "ParamInterface for reserved internal -1 not found".
    if (parameter == nullptr)
        throw std::out_of_range("ParamInterface for reserved internal " + NameOf(ReservedIdTables::kInternalNames, index) +
                                " not found");
    return *parameter;
}

BaseParameter& ParameterModel::GetReservedVstParamInterface(std::int32_t index, std::uint32_t slot) const
{
    const std::optional<ParamId> id = GetReservedVstParamId(index, slot);
    BaseParameter* parameter = id ? FindParamInterface(*id) : nullptr;
    if (parameter == nullptr)
        throw std::out_of_range("ParamInterface for reserved vst " + NameOf(ReservedIdTables::kVstNames, index) +
                                " not found");
    return *parameter;
}

// Nullopt means the slot does not reserve the parameter. A reserved id without a parameter throws
// from AddParamListener instead, so a returned pointer is not null.
std::optional<BaseParameter*> ParameterModel::AddReservedInternalParamListener(std::int32_t index, std::uint32_t slot,
                                                                               IParamListener& listener)
{
    const std::optional<ParamId> id = GetReservedInternalParamId(index, slot);
    if (!id)
        return std::nullopt;
    return &AddParamListener(*id, &listener);
}

std::optional<BaseParameter*> ParameterModel::AddReservedStateParamListener(std::int32_t index, std::uint32_t slot,
                                                                            IParamListener& listener)
{
    const std::optional<ParamId> id = GetReservedStateParamId(index, slot);
    if (!id)
        return std::nullopt;
    return &AddParamListener(*id, &listener);
}

// The result tells whether the slot reserves the parameter, not whether the listener was
// registered. The id is looked up again here, in the tables of the calling thread's set.
bool ParameterModel::RemoveReservedInternalParamListener(std::int32_t index, std::uint32_t slot,
                                                         IParamListener& listener)
{
    const std::optional<ParamId> id = GetReservedInternalParamId(index, slot);
    if (id)
        RemoveParamListenerById(*id, listener);
    return id.has_value();
}

bool ParameterModel::RemoveReservedStateParamListener(std::int32_t index, std::uint32_t slot,
                                                      IParamListener& listener)
{
    const std::optional<ParamId> id = GetReservedStateParamId(index, slot);
    if (id)
        RemoveParamListenerById(*id, listener);
    return id.has_value();
}

std::size_t ParameterModel::CountListenersBesides(ParamId id, const IParamListener& leftOut) const
{
    std::size_t count = 0;
    // A listener stands at most once per id in each table, so at most one is taken off per set,
    // and only where it was counted; the unsigned difference cannot wrap. Three live listeners
    // including leftOut and one other in the loading set give 2 + 1 = 3.
    for (const ParamSet* set : {&mLiveSet, &mLoadingSet})
        count += set->mListeners.CountListeners(id) - (set->mListeners.IsListening(id, leftOut) ? 1 : 0);
    return count;
}

} // namespace Norvane::WrapperLib
