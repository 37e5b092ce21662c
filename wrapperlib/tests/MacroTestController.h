/*
 * Composes an XML description with macros and their mapping slots, and holds every described
 * parameter once per instrument slot in a controller that records what is done to it. The text has
 * to be read before a MacroTestController is constructed, because the constructor walks the
 * resulting descriptors. From then on parameters are found by name, so the names built in
 * MacroDescription, MacroGroup and SetStraightCurve must stay in step. Later value writes all pass
 * through SetParamValue, which stores, logs and then tells the listeners. Tests read the outcome
 * from the public members.
 */
#pragma once

// A small instrument for the macro tests and benchmarks: its description, read by the real
// reader, and a controller holding its parameters, with helpers that assemble the mapping groups
// of its macros the way slot initialisation does.

#include "Macros/IMappingController.h"
#include "Params/ParamChangeOrigin.h"
#include "Macros/MappingRecords.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamListener.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace MacroTestSupport {

using namespace Norvane::WrapperLib;

inline constexpr int kMacroCount = 2;
inline constexpr int kSlotsPerMacro = 2;
// Unlike the two counts above, this is no argument of the helpers: the description, the groups and
// the end mark of a straight curve all take it from here.
inline constexpr int kCurvePoints = 4;

// The description of the instrument: one processor instance, the two parameters every instrument
// declares, then the given bodies.
inline std::string InstrumentDescription(const std::string& vstBody, const std::string& internalBody)
{
    // Both bodies are pasted in unescaped, so they must already be well-formed param elements.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.0.0\">\n"
           "  <processor instance=\"Main\" libname=\"tarselProcessor\" libpath=\"engines\"/>\n"
           "  <vst><param name=\"VST3_CtrlAllSoundsOff\"/><param name=\"VST3_CtrlAllNotesOff\"/>" +
           vstBody + "</vst>\n  <internal>" + internalBody + "</internal>\n</rootnode>\n";
}

// Macro1 to MacroN with their mapping slots (destination, amount, range, offset, value and a
// four-point curve per slot), a mirrored knob, plain destinations (Cutoff, Reso, Drive and
// Dest0 upward) and a two-choice switch.
inline std::string MacroDescription(const std::string& extraVst = "", const std::string& extraInternal = "",
                                    int macroCount = kMacroCount, int slotsPerMacro = kSlotsPerMacro,
                                    int extraDestinations = 0)
{
    // With the defaults the vst part gets 7 parameters here: two macros, Knob, Cutoff, Reso, Drive
    // and Switch. The internal part gets 63: Macro Edited, two names, and 15 for each of the four
    // mapping slots.
    std::string vst;
    for (int m = 1; m <= macroCount; ++m)
        vst += "<param name=\"Macro" + std::to_string(m) + "\" mappable=\"1\" mapping_param=\"Macro" +
               std::to_string(m) + "_Mapped\" nb_mapping=\"" + std::to_string(slotsPerMacro) + "\"/>";
    // These stand before Knob and the plain destinations, so a different count moves those further
    // down the list. Look parameters up by name, not by a fixed index.
    for (int d = 0; d < extraDestinations; ++d)
        vst += "<param name=\"Dest" + std::to_string(d) + "\"/>";
    // The knob's own mapping parameter is not declared here. A test that maps the knob passes one
    // through extraInternal.
    vst += "<param name=\"Knob\" mappable=\"1\" mapping_param=\"__Mapped__\" nb_mapping=\"1\"/>"
           "<param name=\"Cutoff\"/><param name=\"Reso\"/><param name=\"Drive\"/>"
           "<param name=\"Switch\"><item text=\"Off\"/><item text=\"On\"/></param>";
    std::string internal = "<param name=\"Macro Edited\">";
    for (int m = 1; m <= macroCount; ++m)
        internal += "<item text=\"M" + std::to_string(m) + "\"/>";
    internal += "</param>";
    // Ties a parameter to its macro and mapping slot. For macro Macro1 and slot 0, the name
    // Macro1_0_Amount gets mappable_param Macro1 and mapping_index 0. Macros count from 1, slots
    // and curve points from 0.
    const auto role = [](const std::string& name, const std::string& attribute, const std::string& macro, int slot) {
        return "<param name=\"" + name + "\" " + attribute + "=\"1\" mappable_param=\"" + macro +
               "\" mapping_index=\"" + std::to_string(slot) + "\"/>";
    };
    for (int m = 1; m <= macroCount; ++m)
    {
        const std::string macro = "Macro" + std::to_string(m);
        internal += "<param name=\"" + macro + "Name\" datasize=\"32\" is_macro_name_param=\"1\"/>";
        for (int s = 0; s < slotsPerMacro; ++s)
        {
            const std::string p = macro + "_" + std::to_string(s) + "_";
            // Carries no mapping_index, unlike the role parameters below, so only its name and its
            // place in the text tell one slot's from the next.
            internal += "<param name=\"" + p + "Map\" is_mapping_param=\"1\" mappable_param=\"" + macro + "\"/>";
            internal += role(p + "Amount", "is_mapping_amount_param", macro, s);
            internal += role(p + "Min", "is_mapping_minvalue_param", macro, s);
            internal += role(p + "Max", "is_mapping_maxvalue_param", macro, s);
            internal += role(p + "Offset", "is_mapping_basevalue_param", macro, s);
            internal += role(p + "Value", "is_mapping_totalvalue_param", macro, s);
            // The end mark and the curve points share one attribute, so the text separates them
            // only by name and order: Last first, then X0, Y0, X1, Y1 and so on.
            internal += role(p + "Last", "is_mapping_amount_env_param", macro, s);
            for (int k = 0; k < kCurvePoints; ++k)
            {
                internal += role(p + "X" + std::to_string(k), "is_mapping_amount_env_param", macro, s);
                internal += role(p + "Y" + std::to_string(k), "is_mapping_amount_env_param", macro, s);
            }
        }
    }
    // The extras go last, so they leave the order of the standard parameters as it is.
    return InstrumentDescription(vst + extraVst, internal + extraInternal);
}

// The plug-in controller as the manager sees it: the parameters of the described instrument in
// every slot, listeners, host edits and a log of the writes. Parameters are created up front and
// never added or removed, so other threads may read their lock-free values.
class MacroTestController : public IMappingController, public IParamListenerRegistry
{
public:
    // One accepted write, with its own copy of the value, so later writes do not alter the log.
    struct Write
    {
        std::int32_t origin;
        ParamId id;
        ParamValue value;
    };

    // Creates each parameter in each slot with its default value. The description of the
    // instrument must have been read before, and its descriptors must outlive the controller,
    // which keeps pointers to them.
    MacroTestController(InstrumentId instrument, std::uint32_t slots)
        : mInstrument(instrument), mSlots(slots), mTables(slots)
    {
        const ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);
        for (std::uint32_t slot = 0; slot < slots; ++slot)
        {
            for (std::size_t i = 0; i < descriptors.GetNbVstParams(); ++i)
                Add(MakeSlotParamId(ParamId(i), slot), descriptors.GetDescriptor(ParamId(i)));
            // Internal parameters are numbered from 0 again; the extra bit keeps them apart from
            // host-visible ones of the same index.
            for (std::size_t i = 0; i < descriptors.GetNbInternalParams(); ++i)
                Add(MakeSlotParamId(ParamId(i) | kInternalParamBit, slot),
                    descriptors.GetDescriptor(ParamId(i) | kInternalParamBit));
        }
        // Kept without a slot, since GetReservedInternalParamId applies the slot asked for. A
        // description without this parameter leaves the index unreserved.
        if (const auto edited = descriptors.FindParamId("Macro Edited"))
            mReservedInternal[ParamMappingMgr::kMacroEdited] = *edited;
    }

    // Finds the id in the description, then moves it to the slot. An unknown name throws, so a
    // misspelt one fails the test at once; the slot is not checked here.
    ParamId Id(const std::string& name, std::uint32_t slot = 0) const
    {
        const auto id = GetParameterDescriptors(mInstrument).FindParamId(name);
        if (!id)
            throw std::out_of_range("no parameter " + name);
        return MakeSlotParamId(*id, slot);
    }
    std::int32_t SignedId(const std::string& name, std::uint32_t slot = 0) const
    {
        return std::int32_t(Id(name, slot));
    }
    // For float parameters only: SetParamValue refuses a float for a data parameter, and that
    // refusal is not reported from here.
    void Set(const std::string& name, float value, std::uint32_t slot = 0)
    {
        ParamValue written(value);
        SetParamValue(kOriginSilent, Id(name, slot), written);
    }
    float Get(const std::string& name, std::uint32_t slot = 0) const { return GetParamFloatValue(Id(name, slot)); }
    // The last value written to id with that origin; none when there was none.
    std::optional<float> LastWrite(ParamId id, std::int32_t origin) const
    {
        // Searches from the newest entry back and passes over data values, so a data write after a
        // float write does not hide the float.
        for (auto it = mWrites.rbegin(); it != mWrites.rend(); ++it)
            if (it->id == id && it->origin == origin && it->value.IsFloat())
                return it->value.GetFloat();
        return std::nullopt;
    }
    // The id must belong to an existing parameter, as the result of the lookup is used directly.
    std::size_t ListenerCount(ParamId id) const { return Find(id)->listeners.size(); }

    // --- IMappingController
    std::uint32_t GetSlotCount() const override { return mSlots; }
    InstrumentId GetSlotInstrumentId(std::uint32_t slot) const override { return slot < mSlots ? mInstrument : 0; }
    const ParameterDescriptor& GetParamDescriptor(ParamId id) const override
    {
        const Param* param = Find(id);
        return param != nullptr ? *param->descriptor : mDefaultDescriptor;
    }
    // The reference stays valid as long as the controller, because parameters are never moved or
    // removed, but what it refers to changes with the next write.
    const ParamValue& GetParamValue(ParamId id) const override
    {
        const Param* param = Find(id);
        if (param == nullptr)
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        return param->value;
    }
    bool HasParam(ParamId id) const override { return Find(id) != nullptr; }
    float GetParamFloatValue(ParamId id) const override
    {
        const Param* param = Find(id);
        return param != nullptr ? param->value.GetFloat() : 0.0f;
    }
    // Reads the atomic copy instead of the value itself, which the writing thread may be
    // replacing. Unknown ids and data parameters give 0.
    float ReadParamFloatFromAnyThread(ParamId id) const override
    {
        const Param* param = Find(id);
        return param != nullptr ? param->live.load(std::memory_order_relaxed) : 0.0f;
    }
    std::uint32_t GetParamValueCount(ParamId id) const override
    {
        const ParameterDescriptor& descriptor = GetParamDescriptor(id);
        return descriptor.mItemList != nullptr ? std::uint32_t(descriptor.mItemList->mTexts.size()) : 0;
    }
    bool IsParamDiscrete(ParamId id) const override { return GetParamDescriptor(id).mDiscrete; }
    // Refuses an unknown id, or a value whose kind (float or data) differs from the stored one,
    // and then changes and logs nothing. On success the caller's value has been moved out and
    // reset, so a caller that needs it afterwards must keep a copy.
    bool SetParamValue(std::int32_t origin, ParamId id, ParamValue& value) override
    {
        Param* found = Find(id);
        if (found == nullptr || found->value.IsFloat() != value.IsFloat())
            return false;
        Param& param = *found;
        param.value = std::move(value);
        value = ParamValue();
        // Relaxed order is enough, because a reader takes this one number and draws no conclusion
        // about other memory from it.
        param.live.store(param.value.IsFloat() ? param.value.GetFloat() : 0.0f, std::memory_order_relaxed);
        // Logged before the listeners run, so a write made by a listener comes after the one that
        // caused it.
        mWrites.push_back({origin, id, param.value});
        // Writes of origins 1 and 4 are stored and logged like the others, but no listener hears
        // of them.
        if (origin != 1 && origin != 4)
        {
            // A listener may add or remove listeners while it is called, which would invalidate a
            // loop over the original list. One removed during the round is still called from this
            // copy.
            const std::vector<IParamListener*> listeners = param.listeners;
            for (IParamListener* listener : listeners)
                listener->OnParamChanged(id, param.value, origin);
        }
        return true;
    }
    // Writing the value a parameter already holds succeeds without a log entry or a listener call.
    // Otherwise the write happens immediately, in the calling thread.
    bool SetParamValueFromAnyThread(std::int32_t origin, ParamId id, ParamValue& value) override
    {
        const Param* found = Find(id);
        if (found != nullptr && found->value == value)
            return true;
        return SetParamValue(origin, id, value);
    }
    void SetParamName(ParamId id, const std::string& name) override { mNames[id] = name; }
    // Only one edited id is kept: a second begin replaces the first, and any end resets it to -1,
    // whichever id it names. The text log holds the full sequence, as in "begin 2 17" for origin 2
    // and id 17.
    void BeginEdit(std::int32_t origin, ParamId id) override
    {
        mEdits.push_back("begin " + std::to_string(origin) + " " + std::to_string(id));
        mEditedId = std::int32_t(id);
    }
    void EndEdit(std::int32_t origin, ParamId id) override
    {
        mEdits.push_back("end " + std::to_string(origin) + " " + std::to_string(id));
        mEditedId = -1;
    }
    std::int32_t GetEditedParamId() const override { return mEditedId; }
    // Both sides record the registration: the parameter for its calls, the listener for its later
    // removal. Adding the same listener twice means two calls per write.
    void AddParamListener(ParamId id, IParamListener& listener) override
    {
        Param* param = Find(id);
        if (param == nullptr)
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        param->listeners.push_back(&listener);
        listener.RecordRegistration(id, this);
    }
    // Undoes both halves of AddParamListener, and does nothing for a listener not registered for
    // this id.
    void RemoveParamListenerById(ParamId id, IParamListener& listener) override
    {
        if (!listener.GetRegistrations().contains(id))
            return;
        RemoveListener(id, listener);
        listener.ForgetRegistration(id);
    }
    std::optional<ParamId> GetReservedInternalParamId(std::int32_t index, std::uint32_t slot) const override
    {
        const auto found = mReservedInternal.find(index);
        if (found == mReservedInternal.end())
            return std::nullopt;
        return MakeSlotParamId(found->second, slot);
    }
    std::optional<ParamId> GetReservedVstParamId(std::int32_t, std::uint32_t) const override { return std::nullopt; }
    bool HoldsAudioSample(ParamId id) const override { return mSamples.contains(id); }
    void MirrorPresetValue(ParamId id, float value) override { mMirrored[id] = value; }
    // The version is appended from 2 upward: instrument 2 is "Tarsel3" with its version and
    // "Tarsel" without, while 7 is "Keys" either way. An unknown id gives an empty name.
    std::string GetInstrumentName(InstrumentId instrument, bool withVersion) const override
    {
        const auto found = kInstruments.find(instrument);
        if (found == kInstruments.end())
            return {};
        return withVersion && found->second.second >= 2 ? found->second.first + std::to_string(found->second.second)
                                                         : found->second.first;
    }
    InstrumentId GetInstrumentIdFromName(const std::string& name) const override
    {
        // Compares names with their version, so "Tarsel3" finds instrument 2 but plain "Tarsel"
        // finds nothing and gives 0.
        for (const auto& [id, entry] : kInstruments)
            if (GetInstrumentName(id, true) == name)
                return id;
        return 0;
    }
    bool IsEffectInstrument(InstrumentId) const override { return false; }
    void SetMidiAssignMode(bool on) override { mMidiAssignMode = on; }
    void SetMidiAssignSelectedParamId(std::int32_t id, bool) override { mMidiAssignSelected = id; }
    void OnMapAssignModeChanged(bool) override {}
    void RecordParameterUndoChange(std::int32_t, ParamId id, const ParamValue&, bool) override
    {
        mUndoRecorded.push_back(id);
    }
    bool HasFallbackMidiAssignment(ParamId id) const override { return mFallbackAssigned.contains(id); }
    std::int32_t GetPresetGroup(ParamId id) const override
    {
        const auto found = mPresetGroups.find(id);
        return found == mPresetGroups.end() ? -1 : found->second;
    }

    // --- IParamListenerRegistry
    void RemoveListener(ParamId id, IParamListener& listener) override
    {
        if (Param* param = Find(id))
            std::erase(param->listeners, &listener);
    }
    bool IsSwitchedOff() const override { return false; }

    std::vector<Write> mWrites;
    std::vector<std::string> mEdits;
    std::map<ParamId, std::string> mNames;
    std::map<ParamId, float> mMirrored;
    std::set<ParamId> mSamples;
    // Reserved index to id without a slot.
    std::map<std::int32_t, ParamId> mReservedInternal;
    std::int32_t mEditedId = -1;
    bool mMidiAssignMode = false;
    std::int32_t mMidiAssignSelected = -1;
    std::vector<ParamId> mUndoRecorded;
    std::set<ParamId> mFallbackAssigned;
    // The preset group of a parameter; -1 for the others.
    std::map<ParamId, std::int32_t> mPresetGroups;

private:
    // Lives on the heap because an atomic can be neither copied nor moved, which growing a vector
    // of these would need. It also keeps addresses stable.
    struct Param
    {
        const ParameterDescriptor* descriptor = nullptr;
        ParamValue value;
        // Float copy of value for other threads, renewed on each write; 0 for data.
        std::atomic<float> live{0.0f};
        std::vector<IParamListener*> listeners;
    };
    void Add(ParamId id, const ParameterDescriptor& descriptor)
    {
        auto param = std::make_unique<Param>();
        param->descriptor = &descriptor;
        param->value = descriptor.mDefaultValue;
        param->live = param->value.IsFloat() ? param->value.GetFloat() : 0.0f;
        // The internal bit is removed before the division, or it would count towards the slot
        // number.
        auto& list = mTables.at((id & ~kInternalParamBit) / kParamIdsPerSlot)[IsInternalParamId(id) ? 1 : 0];
        // Grows the list to reach this index and never shrinks it, so the order of adding does not
        // matter. An index skipped over holds a null pointer, which Find reports as missing.
        list.resize(std::max<std::size_t>(list.size(), ParamIndexOf(id) + 1));
        list[ParamIndexOf(id)] = std::move(param);
    }
    // Gives null for a slot or index out of range, which is how the callers recognise an unknown
    // id.
    Param* Find(ParamId id) const
    {
        const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
        if (slot >= mTables.size())
            return nullptr;
        const auto& list = mTables[slot][IsInternalParamId(id) ? 1 : 0];
        const std::uint32_t index = ParamIndexOf(id);
        return index < list.size() ? list[index].get() : nullptr;
    }

    inline static const std::map<InstrumentId, std::pair<std::string, int>> kInstruments = {
        {2, {"Tarsel", 3}}, {7, {"Keys", 1}}, {60, {"Library", 1}}, {13, {"Voices", 2}}};
    InstrumentId mInstrument;
    std::uint32_t mSlots;
    // Per slot, host-visible then internal parameters by index, as the controller keeps them.
    std::vector<std::array<std::vector<std::unique_ptr<Param>>, 2>> mTables;
    // A member, so that GetParamDescriptor can return a reference for an unknown id too.
    ParameterDescriptor mDefaultDescriptor;
};

// The group of a macro as slot initialisation assembles it: one element per mapping slot, with
// the slot's parameters and its four-point curve.
inline MappingGroup MacroGroup(const MacroTestController& controller, int macro, std::uint32_t slot = 0,
                               int slotsPerMacro = kSlotsPerMacro)
{
    const std::string name = "Macro" + std::to_string(macro);
    MappingGroup group;
    group.mKind = 0;
    for (int s = 0; s < slotsPerMacro; ++s)
    {
        const std::string p = name + "_" + std::to_string(s) + "_";
        group.mMappedParamIds.push_back(controller.SignedId(p + "Map", slot));
        // No destination yet; StoreDestination fills it in.
        group.mDestinationIds.push_back(-1);
        group.mSourceIds.push_back(controller.Id(name, slot));
        group.mAmountParamIds.push_back(controller.SignedId(p + "Amount", slot));
        group.mOffsetParamIds.push_back(controller.SignedId(p + "Offset", slot));
        group.mDestValueParamIds.push_back(controller.SignedId(p + "Value", slot));
        group.mMinParamIds.push_back(controller.SignedId(p + "Min", slot));
        group.mMaxParamIds.push_back(controller.SignedId(p + "Max", slot));
        MappingCurve curve;
        curve.mLastActivePointId = controller.SignedId(p + "Last", slot);
        for (int k = 0; k < kCurvePoints; ++k)
        {
            curve.AddXPoint(controller.SignedId(p + "X" + std::to_string(k), slot));
            curve.AddYPoint(controller.SignedId(p + "Y" + std::to_string(k), slot));
        }
        group.mCurves.push_back(curve);
    }
    return group;
}

// Stores a destination in a mapping slot the way a mapping edit does: the index in the data
// parameter, the absolute id in the group, and the audio side told.
inline void StoreDestination(ParamMappingMgr& manager, MacroTestController& controller, MappingGroup& group,
                             std::size_t j, std::int32_t destination)
{
    ParamValue stored;
    stored.SetData(&destination, sizeof destination);
    // The cast reverses the one in SignedId. The value is moved out here, so stored is empty
    // afterwards.
    controller.SetParamValue(kOriginInternal, ParamId(group.mMappedParamIds[j]), stored);
    group.mDestinationIds[j] = destination;
    // Comes last, so that whatever is rebuilt from the dirty mark finds both the parameter and the
    // group changed.
    manager.SetCachesDirty();
}

// A straight curve from (0, y0) to (1, y1) over two points.
inline void SetStraightCurve(MacroTestController& controller, const std::string& slotPrefix, float y0 = 0.0f,
                             float y1 = 1.0f)
{
    controller.Set(slotPrefix + "X0", 0.0f);
    controller.Set(slotPrefix + "X1", 1.0f);
    controller.Set(slotPrefix + "Y0", y0);
    controller.Set(slotPrefix + "Y1", y1);
    // 0.25 with four points: the index of the last point used, 1, over the number of points.
    // Points 2 and 3 keep their old values.
    controller.Set(slotPrefix + "Last", 1.0f / kCurvePoints);
}

} // namespace MacroTestSupport
