#pragma once

#include "NorvaneProcessor/SlotData.h"
#include "ParamModel/IParamListening.h"
#include "ParamModel/IParamNaming.h"
#include "ParamModel/IParamNotices.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ISlotActionsStore.h"
#include "ParamModel/ISlotSets.h"
#include "ParamModel/ParamSet.h"
#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParamIds.h"
#include "Params/ParamListener.h"
#include "Params/ParamValue.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace MappingTools {
class PotardMappingHolder;
}

namespace Norvane::WrapperLib {

struct ParameterDescriptor;

// The instrument's parameters: the live set the instrument plays and the loading set a preset is
// prepared in, each with its three slots' parameter objects, reserved-parameter tables and
// listeners, and the lookups by id, by name and by reserved index that every other part of the
// plug-in makes. Slot 0's host parameters of the live set are the plug-in SDK's container, which
// the format's face owns and hands over; those of the loading set are the model's own.
//
// Threads: the sets change on the message thread. The preset loader's thread reads and writes the
// loading set while it applies an asynchronous load; the lookups without a set argument use the
// set of the calling thread (the loading query says which). The audio thread only reads
// IsMidiControllerParam.
class ParameterModel final : public IParamReads,
                             public IParamListening,
                             public IParamNaming,
                             public IParamNotices,
                             public ISlotActionsStore,
                             public ISlotSets
{
public:
    ParameterModel(Steinberg::Vst::ParameterContainer& liveHostParameters, InstrumentId mainInstrument);
    ParameterModel(const ParameterModel&) = delete;
    ParameterModel& operator=(const ParameterModel&) = delete;

    // True on a thread that reads and writes the loading set now (the preset loader's, while it
    // applies an asynchronous load); unset, every thread uses the live set.
    void SetLoadingSetQuery(std::function<bool()> query) { mUsesLoadingSet = std::move(query); }
    // 0 live, 1 loading: the set the calling thread uses.
    std::int32_t GetActiveParamSet() const override;
    // Run when a slot's live parameters are made again (their names change).
    void SetSlotRemadeHandler(std::function<void(std::uint32_t)> handler) { mSlotRemade = std::move(handler); }

    ParamSet& SetOf(bool loading) override { return loading ? mLoadingSet : mLiveSet; }
    const ParamSet& SetOf(bool loading) const { return loading ? mLoadingSet : mLiveSet; }
    ParamSet& Live() { return mLiveSet; }
    const ParamSet& Live() const { return mLiveSet; }
    ParamSet& Loading() { return mLoadingSet; }
    Steinberg::Vst::ParameterContainer& ContainerOf(bool loading) override
    {
        return loading ? mLoadingParameters : mLiveHost;
    }
    const Steinberg::Vst::ParameterContainer& ContainerOf(bool loading) const
    {
        return loading ? mLoadingParameters : mLiveHost;
    }
    InstrumentParamDescProxy& GetDescriptorProxy() { return mDescriptorProxy; }
    const SlotState& GetSlotState(std::uint32_t slot, bool loadingSet = false) const override;
    SlotActions& ActionsOf(std::uint32_t slot, bool loadingSet) override { return SetOf(loadingSet).mSlots.at(slot).mActions; }
    const ReservedIdTables& GetReservedTables(std::uint32_t slot, bool loadingSet = false) const override;
    ParamListenerTables& GetListenerTables(bool loadingSet = false) { return SetOf(loadingSet).mListeners; }
    // Both sets' listener tables: open from initialize on, closed at terminate (ParamListenerTables).
    void OpenListeners();
    void CloseListeners();

    // ---- Slots
    // The slot's record in the set the calling thread uses.
    SlotData GetSlotContext(std::uint32_t slot) const override;
    bool IsSlotUsed(std::uint32_t slot) const;
    // Whether the live slot plays an instrument (one that is not 0), whichever set the calling thread
    // uses; throws std::out_of_range past the last slot.
    bool IsSlotPlaying(std::uint32_t slot) const;
    // The instrument of a slot in the live or the loading set; in the calling thread's set.
    InstrumentId GetSlotInstrument(std::uint32_t slot, bool loading) const;
    InstrumentId GetSlotInstrument(std::uint32_t slot) const override;
    // Whether a live slot loads a part.
    bool IsSlotLoading() const;
    // Creates (instrument not 0) or clears (0) the parameters and reserved tables of a slot of one
    // set; a slot that has its instrument's parameters keeps them.
    void CreateSlotParameters(const SlotData& slot, InstrumentId instrument) override;
    // Slot 0's instrument in the live set, set to the main instrument while none is: the first
    // initialize plays the main instrument, a wrapper host's second one keeps the one in place.
    InstrumentId TakeMainSlotInstrument();
    // Slot 0's parameters of both sets made afresh for the instrument, the live set's first (at
    // initialize: the instrument may be the one they had).
    void CreateMainSlotParameters(InstrumentId instrument);
    void ClearHostParameters(bool loading) { ContainerOf(loading).removeAll(); }
    // Both sets' host parameters, the live set's first: the last step of either end of the instance.
    void ClearAllHostParameters()
    {
        ClearHostParameters(false);
        ClearHostParameters(true);
    }
    // What terminate empties, each in both sets: every slot's actions; one slot's parameters, its
    // voice limiter back to no instrument, its instrument and name, as a slot no instrument was set.
    void ClearActions();
    void EmptySlot(std::uint32_t slot);
    // EmptySlot of each slot from first up to (not including) end, in that order.
    void EmptySlots(std::uint32_t first, std::uint32_t end);

    // ---- Lookups (the calling thread's set unless one is named)
    BaseParameter* FindParamInterface(ParamId id, std::int32_t set) const override;
    BaseParameter* FindParamInterface(ParamId id) const override { return FindParamInterface(id, GetActiveParamSet()); }
    // Slot 0's SDK parameter object or a part slot's host parameter; null when there is none.
    VstParam* FindHostParameter(ParamId id) const override;
    // Throws std::out_of_range naming the id when there is none (and logs what the slot holds).
    BaseParameter& GetParamInterface(ParamId id) const override;
    // The description behind an id: the default one for an id of no slot's instrument.
    const ParameterDescriptor& DescriptorOf(ParamId id) const override;
    // Null when the id names no described parameter.
    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override;
    // Any thread, the audio one included (reads only): whether id is one of the MIDI controller
    // parameters of its slot.
    bool IsMidiControllerParam(ParamId id) const;
    std::optional<ParamValue> GetParamValue(ParamId id) const;
    std::optional<ParamValue> GetParamValue(const SlotData& slot, ParamId id) const;
    bool IsParamChangePending(const SlotData& slot, ParamId id) const;
    std::optional<float> FindParamFloatValue(ParamId id, const SlotData& slot) const;
    // -1 for an unknown id or a data parameter.
    float GetParamFloatValue(ParamId id) const override;
    float GetParamFloatValueAndFlag(ParamId id, std::uint8_t& flag) const;
    // The bytes of an internal parameter (a float's four), and whether its listeners are still to hear of it.
    std::uint8_t GetParamRawValueAndFlag(ParamId id, std::uint64_t& length, const void*& value) const;
    void GetParamRawValue(ParamId id, std::uint64_t& length, const void*& value) const
    {
        (void)GetParamRawValueAndFlag(id, length, value);
    }
    // The data bytes of a data parameter; none for floats and unknown ids.
    std::optional<std::pair<const void*, std::uint64_t>> GetParamRawData(ParamId id) const;

    // ---- By name
    std::optional<ParamId> FindParamId(std::uint32_t slot, const std::string& name) const override;
    std::function<ParamId(const std::string&)> GetFunParamNameToId(std::uint32_t slot) const;
    bool HasParamNamed(const std::string& name, InstrumentId instrument) const;
    // The named parameter's description, or null; writes its default value when that is a float.
    const ParameterDescriptor* DescriptorWithDefault(const std::string& name, float* defaultValue,
                                                     InstrumentId instrument) const;
    // The named parameter's flags (each false for an unknown name), its float default written:
    // A saved only when changed, B saved in the state, C saved in presets whatever the macros do,
    // D reset by a load.
    bool GetParamDescFlagA(const std::string& name, float& defaultValue, InstrumentId instrument) const;
    bool GetParamDescFlagB(const std::string& name, float& defaultValue, InstrumentId instrument) const;
    bool GetParamDescFlagC(const std::string& name, float& defaultValue, InstrumentId instrument) const;
    bool GetParamDescFlagD(const std::string& name, InstrumentId instrument) const;

    // ---- Reserved parameters by table and index, in the calling thread's set
    std::optional<ParamId> GetReservedStateParamId(std::int32_t index, std::uint32_t slot) const override;
    std::optional<ParamId> GetReservedVstParamId(std::int32_t index, std::uint32_t slot) const override;
    std::optional<ParamId> GetReservedInternalParamId(std::int32_t index, std::uint32_t slot) const override;
    // The same, but none unless the live set holds a parameter of that id: a view that writes it
    // writes the live sound.
    std::optional<ParamId> GetLiveReservedInternalParamId(std::int32_t index, std::uint32_t slot) const;
    std::optional<ParamId> GetReservedStateParamId(std::uint32_t slot, std::string_view name) const;
    BaseParameter* GetReservedStateParamInterface(std::int32_t index, std::uint32_t slot) const;
    // Throw std::out_of_range naming the reserved parameter when it is absent.
    BaseParameter& GetReservedInternalParamInterface(std::int32_t index, std::uint32_t slot) const;
    BaseParameter& GetReservedVstParamInterface(std::int32_t index, std::uint32_t slot) const;

    // ---- Listeners
    // Adds the listener (when given) in the calling thread's set and returns the parameter; throws
    // as GetParamInterface.
    BaseParameter& AddParamListener(ParamId id, IParamListener* listener) override;
    void RemoveParamListenerById(ParamId id, IParamListener& listener) override;
    void NotifyParamListeners(bool loadingSet, ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        SetOf(loadingSet).mListeners.Notify(id, value, origin);
    }
    std::uint32_t RegisterController(ParamId id, IParamListener* controller);
    void UnregisterController(ParamId id, IParamListener* controller);
    void ChangeRegisteredController(IParamListener* controller, ParamId oldId, ParamId newId);
    std::optional<BaseParameter*> AddReservedInternalParamListener(std::int32_t index, std::uint32_t slot,
                                                                   IParamListener& listener);
    std::optional<BaseParameter*> AddReservedStateParamListener(std::int32_t index, std::uint32_t slot,
                                                                IParamListener& listener);
    bool RemoveReservedInternalParamListener(std::int32_t index, std::uint32_t slot, IParamListener& listener);
    bool RemoveReservedStateParamListener(std::int32_t index, std::uint32_t slot, IParamListener& listener);
    // How many listen to the parameter in the live set and in the loading set together, the given
    // listener left out of each set it listens in.
    std::size_t CountListenersBesides(ParamId id, const IParamListener& leftOut) const;

    // ---- Metadata views adjust
    // An empty name gives back the description's; true when a host parameter's titles changed.
    bool SetParamName(ParamId id, const std::string& name) override;
    void SetParamDefaultValue(ParamId id, float value);
    void SetParamMapping(ParamId id, const MappingTools::PotardMappingHolder& mapping);
    void SetParamUnits(ParamId id, const std::string& units);

    // ---- The slots' preference files
    // Slot 0's file of both sets lies in the folder itself (the user's own: the bundle may be
    // read-only); the parts' files are placed as their instruments are set.
    void SetMainPreferencesFolder(const std::string& folder);
    // Reads the live slot's preferences file. The reason the file was refused unread (a link, say),
    // for the user; empty when it was read or is not there.
    std::string LoadSlotPreferences(std::uint32_t slot);
    // Writes the slot's preference parameters (or only id) into its file; false when not saved.
    bool SaveSlotPreferenceParams(std::uint32_t slot, std::optional<ParamId> id = std::nullopt) override;
    // Each slot's, at terminate.
    void SaveAllSlotPreferences();
    std::optional<std::string> GetSlotSetting(std::uint32_t slot, const std::string& key) const;
    void SetSlotSetting(std::uint32_t slot, const std::string& key, const std::string& value, bool save);

private:
    void LogOutOfRangeParamId(ParamId id, std::uint32_t slot) const;

    Steinberg::Vst::ParameterContainer& mLiveHost;
    InstrumentParamDescProxy mDescriptorProxy;
    ParamSet mLiveSet;
    ParamSet mLoadingSet;
    // Slot 0's host parameters of the loading set; the live ones are the SDK's container.
    Steinberg::Vst::ParameterContainer mLoadingParameters;
    std::uint32_t mRegistrationCounter = 0;
    std::function<bool()> mUsesLoadingSet;
    std::function<void(std::uint32_t)> mSlotRemade;
};

} // namespace Norvane::WrapperLib
