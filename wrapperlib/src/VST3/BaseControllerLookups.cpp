// Parameter lookups in the live or the loading set, listener registration, the reserved
// parameters by table and index, and the editor's attach and detach notifications.

#include "VST3/BaseController.h"

#include "LookAndFeel/NorvaneImageManager.h"
#include "Toolkit/ToolkitWakeups.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetManager.h"
#include "VST3/DiagnosticLog.h"

#include "CLog.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

using namespace Steinberg;

std::int32_t BaseController::GetActiveParamSet() const
{
    return mPresetManager && mPresetManager->GetLoader().UsesLoadingSet() ? 1 : 0;
}

bool BaseController::IsAsyncLoadOnCallingThread() const
{
    return GetActiveParamSet() == 1;
}

SlotData BaseController::GetSlotContext(std::uint32_t slot) const
{
    const bool loading = GetActiveParamSet() == 1;
    const InstrumentId instrument = slot < kSlotCount ? SetOf(loading).mSlots[slot].mInstrumentId : 0;
    return SlotData{slot, instrument, loading};
}

bool BaseController::IsSlotUsed(std::uint32_t slot) const
{
    return GetSlotContext(slot).mInstrumentId != 0;
}

bool BaseController::IsMidiControllerParam(ParamId id) const
{
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    return slot < kSlotCount && SetOf(GetActiveParamSet() == 1).mReserved[slot].IsMidiControllerParam(id);
}

BaseParameter* BaseController::FindParamInterface(ParamId id, std::int32_t set) const
{
    if (id == kNoParamId)
        return nullptr;
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (slot >= kSlotCount)
        return nullptr;
    // The parameter objects are the controller's own; lookups hand them out for change.
    auto& state = const_cast<SlotState&>(SetOf(set == 1).mSlots[slot]);
    const std::uint32_t index = ParamIndexOf(id);
    if (IsInternalParamId(id))
        return index < state.mInternalParams.size() ? &state.mInternalParams[index] : nullptr;
    if (slot != 0)
        return index < state.mVstParams.size() ? &state.mVstParams[index] : nullptr;
    const Vst::ParameterContainer& container = ContainerOf(set == 1);
    if (index >= static_cast<std::uint32_t>(container.getParameterCount()))
        return nullptr;
    return dynamic_cast<VstParam*>(container.getParameterByIndex(static_cast<int32>(index)));
}

VstParam* BaseController::FindHostParameter(ParamId id) const
{
    if (id == kNoParamId || IsInternalParamId(id))
        return nullptr;
    return dynamic_cast<VstParam*>(FindParamInterface(id));
}

const ParameterDescriptor& BaseController::DescriptorOf(ParamId id) const
{
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (id == kNoParamId || ((id & ~kInternalParamBit & ~0x3Fu) >= 4 * kParamIdsPerSlot) || slot >= kSlotCount)
        return mDescriptorProxy.GetParamDescriptor(0, 0);
    const InstrumentId instrument = SetOf(GetActiveParamSet() == 1).mSlots[slot].mInstrumentId;
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (descriptors == nullptr)
        return mDescriptorProxy.GetParamDescriptor(0, 0);
    const std::size_t count =
        IsInternalParamId(id) ? descriptors->GetNbInternalParams() : descriptors->GetNbVstParams();
    if (ParamIndexOf(id) >= count)
        return descriptors->GetDefaultDescriptor();
    return descriptors->GetDescriptor(ParamIndexOf(id) | (id & kInternalParamBit));
}

const ParameterDescriptor* BaseController::GetParamDescriptorById(ParamId id) const
{
    const ParameterDescriptor& descriptor = DescriptorOf(id);
    return descriptor.name.empty() ? nullptr : &descriptor;
}

BaseParameter& BaseController::GetParamInterface(ParamId id)
{
    if (BaseParameter* parameter = FindParamInterface(id))
        return *parameter;
    // The slot the id points into, as the calling thread sees it: what it holds tells a stale id
    // from one of a part that is not loaded. Written here, where a parameter was expected, and not
    // by FindParamInterface, which the controller also asks whether a part or a reserved
    // parameter exists at all (from the audio thread too).
    const std::int32_t set = GetActiveParamSet();
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    std::uint64_t internalCount = 0;
    std::int32_t hostCount = 0;
    std::string instrument;
    if (slot < kSlotCount)
    {
        const SlotState& state = SetOf(set == 1).mSlots[slot];
        internalCount = state.mInternalParams.size();
        hostCount = slot == 0 ? ContainerOf(set == 1).getParameterCount()
                              : static_cast<std::int32_t>(state.mVstParams.size());
        if (state.mInstrumentId != 0)
            instrument = JuceNorvaneLib::GetInstrumentName(state.mInstrumentId, true);
    }
    DiagnosticLog::LogParamNotFound(id, internalCount, slot < kSlotCount ? &hostCount : nullptr, instrument, slot);
    CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "paraminterface is null \n[LOG] ## inParamId = ", id,
                                        "\n[LOG] ## InternalParamIds::IsInternalParam(inParamId) = ",
                                        IsInternalParamId(id) ? 1 : 0);
    throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
}

std::optional<float> BaseController::FindParamFloatValue(ParamId id, const SlotData& slot) const
{
    const BaseParameter* parameter = FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    if (parameter == nullptr || !parameter->GetValue().IsFloat())
        return std::nullopt;
    return parameter->GetValue().GetFloat();
}

std::optional<std::pair<const void*, std::uint64_t>> BaseController::GetParamRawData(ParamId id) const
{
    const BaseParameter* parameter = FindParamInterface(id);
    if (parameter == nullptr || !parameter->GetValue().IsData())
        return std::nullopt;
    return std::pair<const void*, std::uint64_t>(parameter->GetValue().GetData(), parameter->GetValue().GetLength());
}

BaseParameter& BaseController::AddParamListener(ParamId id, IParamListener* listener)
{
    BaseParameter& parameter = GetParamInterface(id);
    if (listener != nullptr)
        SetOf(GetActiveParamSet() == 1).mListeners.Add(id, *listener);
    return parameter;
}

void BaseController::AddParamListener(ParamId id, IParamListener& listener)
{
    AddParamListener(id, &listener);
}

void BaseController::RemoveParamListenerById(ParamId id, IParamListener& listener)
{
    const auto found = listener.GetRegistrations().find(id);
    if (found != listener.GetRegistrations().end() && found->second != nullptr)
        found->second->RemoveListener(id, listener);
}

std::uint32_t BaseController::RegisterController(ParamId id, IParamListener* controller)
{
    if (id != kNoParamId && controller != nullptr)
        mLiveSet.mListeners.Add(id, *controller);
    return mRegistrationCounter++;
}

void BaseController::UnregisterController(ParamId id, IParamListener* controller)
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

void BaseController::ChangeRegisteredController(IParamListener* controller, ParamId oldId, ParamId newId)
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

namespace {

template <std::size_t N>
std::optional<ParamId> Entry(const std::array<ParamId, N>& table, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N || table[static_cast<std::size_t>(index)] == kNoParamId)
        return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

template <std::size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return std::to_string(index);
    return std::string(names[static_cast<std::size_t>(index)]);
}

} // namespace

std::optional<ParamId> BaseController::GetReservedStateParamId(std::int32_t index, std::uint32_t slot) const
{
    return slot < kSlotCount ? Entry(SetOf(GetActiveParamSet() == 1).mReserved[slot].mState, index) : std::nullopt;
}

std::optional<ParamId> BaseController::GetReservedVstParamId(std::int32_t index, std::uint32_t slot) const
{
    return slot < kSlotCount ? Entry(SetOf(GetActiveParamSet() == 1).mReserved[slot].mVst, index) : std::nullopt;
}

std::optional<ParamId> BaseController::GetReservedInternalParamId(std::int32_t index, std::uint32_t slot) const
{
    return slot < kSlotCount ? Entry(SetOf(GetActiveParamSet() == 1).mReserved[slot].mInternal, index)
                             : std::nullopt;
}

bool BaseController::HasReservedInternalParam(std::int32_t index, std::uint32_t slot) const
{
    return GetReservedInternalParamId(index, slot).has_value();
}

bool BaseController::HasReservedVstParam(std::int32_t index, std::uint32_t slot) const
{
    return GetReservedVstParamId(index, slot).has_value();
}

BaseParameter* BaseController::GetReservedStateParamInterface(std::int32_t index, std::uint32_t slot) const
{
    const std::optional<ParamId> id = GetReservedStateParamId(index, slot);
    return id ? FindParamInterface(*id) : nullptr;
}

BaseParameter& BaseController::GetReservedInternalParamInterface(std::int32_t index, std::uint32_t slot) const
{
    const std::optional<ParamId> id = GetReservedInternalParamId(index, slot);
    BaseParameter* parameter = id ? FindParamInterface(*id) : nullptr;
    if (parameter == nullptr)
        throw std::out_of_range("ParamInterface for reserved internal " + NameOf(ReservedIdTables::kInternalNames, index) +
                                " not found");
    return *parameter;
}

BaseParameter& BaseController::GetReservedVstParamInterface(std::int32_t index, std::uint32_t slot) const
{
    const std::optional<ParamId> id = GetReservedVstParamId(index, slot);
    BaseParameter* parameter = id ? FindParamInterface(*id) : nullptr;
    if (parameter == nullptr)
        throw std::out_of_range("ParamInterface for reserved vst " + NameOf(ReservedIdTables::kVstNames, index) +
                                " not found");
    return *parameter;
}

std::optional<BaseParameter*> BaseController::AddReservedInternalParamListener(std::int32_t index, std::uint32_t slot,
                                                                               IParamListener& listener)
{
    const std::optional<ParamId> id = GetReservedInternalParamId(index, slot);
    if (!id)
        return std::nullopt;
    return &AddParamListener(*id, &listener);
}

std::optional<BaseParameter*> BaseController::AddReservedStateParamListener(std::int32_t index, std::uint32_t slot,
                                                                            IParamListener& listener)
{
    const std::optional<ParamId> id = GetReservedStateParamId(index, slot);
    if (!id)
        return std::nullopt;
    return &AddParamListener(*id, &listener);
}

bool BaseController::RemoveReservedInternalParamListener(std::int32_t index, std::uint32_t slot,
                                                         IParamListener& listener)
{
    const std::optional<ParamId> id = GetReservedInternalParamId(index, slot);
    if (id)
        RemoveParamListenerById(*id, listener);
    return id.has_value();
}

bool BaseController::RemoveReservedStateParamListener(std::int32_t index, std::uint32_t slot,
                                                      IParamListener& listener)
{
    const std::optional<ParamId> id = GetReservedStateParamId(index, slot);
    if (id)
        RemoveParamListenerById(*id, listener);
    return id.has_value();
}

std::optional<ParamId> BaseController::GetReservedStateParamId(std::uint32_t slot, std::string_view name) const
{
    for (std::size_t i = 0; i < ReservedIdTables::kStateCount; ++i)
        if (ReservedIdTables::kStateNames[i] == name)
            return GetReservedStateParamId(static_cast<std::int32_t>(i), slot);
    return std::nullopt;
}

std::optional<ParamValue> BaseController::GetParamValue(ParamId id) const
{
    const BaseParameter* parameter = FindParamInterface(id);
    if (parameter == nullptr)
        return std::nullopt;
    return parameter->GetValue();
}

std::optional<ParamValue> BaseController::GetParamValue(const SlotData& slot, ParamId id) const
{
    const BaseParameter* parameter = FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    if (parameter == nullptr)
        return std::nullopt;
    return parameter->GetValue();
}

bool BaseController::IsParamChangePending(const SlotData& slot, ParamId id) const
{
    const BaseParameter* parameter = FindParamInterface(id, slot.mLoadingSet ? 1 : 0);
    return parameter != nullptr && parameter->HasPendingChange();
}

std::vector<std::pair<ParamId, float>> BaseController::GetPolyLimitValues(std::uint32_t slot) const
{
    if (slot >= kSlotCount)
        return {};
    return mLiveSet.mSlots[slot].mActions.mPolyLimiter.GetValues();
}

bool BaseController::WantsSecondEngineValueList(std::uint32_t slot) const
{
    return slot < kSlotCount && mSecondEngineList[slot].load(std::memory_order_relaxed);
}

std::function<ParamId(const std::string&)> BaseController::GetFunParamNameToId(std::uint32_t slot) const
{
    return [this, slot](const std::string& name) -> ParamId {
        if (slot >= kSlotCount)
            return kNoParamId;
        const InstrumentId instrument = SetOf(GetActiveParamSet() == 1).mSlots[slot].mInstrumentId;
        const std::optional<ParamId> id = GetParamIdFromName(instrument, name);
        return id ? MakeSlotParamId(*id, slot) : kNoParamId;
    };
}

// ---- the editor

void BaseController::editorAttached(Vst::EditorView* /*editor*/)
{
    DiagnosticLog::LogFunctionEntry("init", CLog::Debug, "BaseController", ":", 4179, "editorAttached");
    if (const std::optional<ParamId> id = GetReservedInternalParamId(ReservedInternal::GuiVisible, 0))
    {
        ParamValue on(1.0f);
        SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, on);
    }
}

void BaseController::editorRemoved(Vst::EditorView* /*editor*/)
{
    DiagnosticLog::LogFunctionEntry("exit", CLog::Debug, "BaseController", ":", 4194, "editorRemoved");
    if (const std::optional<ParamId> id = GetReservedInternalParamId(ReservedInternal::GuiVisible, 0))
    {
        ParamValue off(0.0f);
        SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, off);
    }
}

void BaseController::editorDestroyed(Vst::EditorView* editor)
{
    DiagnosticLog::LogFunctionEntry("exit", CLog::Debug, "BaseController", ":", 4157, "editorDestroyed");
    if (editor == nullptr)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "BaseController:4159 inView is null");
        if (mPlugView != nullptr)
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "BaseController:4168 ",
                                                "mPlugView != null but inView == null -> we delete mPlugView anyway");
    }
    if (mPlugView != nullptr)
    {
        mPlugView = nullptr;
        // The fields that lost the focus as the view went started the toolkit's pointer poll
        // again; the closed editor needs none.
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            Toolkit::StopPointerPoll();
            // No instance shows an editor: the decoded pictures no kept widget holds go (a closed
            // instance keeps none); the next opening decodes what it draws.
            if (GetOpenEditorCount() == 0)
                CSingleton<JuceNorvaneLib::LookAndFeel::NorvaneImageManager>::GetInstance().ClearCaches();
        }
        DiagnosticLog::LogFunctionExit("exit", CLog::Debug, "BaseController", ":", 4172, "editorDestroyed");
        return;
    }
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error,
                                        "BaseController:4164 [editorDestroyed] mPlugView already destroyed and null");
}

bool BaseController::RefreshSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback)
{
    if (slot < kSlotCount)
        mLiveSet.mSlots[slot].mRefresh = true;
    if (slot == 0)
        mLiveSet.mSlots[1].mRefresh = mLiveSet.mSlots[2].mRefresh = true;
    return UpdateSlots(slot, mode, callback);
}

} // namespace Norvane::WrapperLib
