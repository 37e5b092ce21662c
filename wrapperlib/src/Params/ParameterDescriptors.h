#pragma once

#include "Params/ParamIds.h"
#include "Params/ParameterDescriptor.h"
#include "math/mapping/IPotardMapping.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// All parameter descriptors of one instrument, host-visible and internal, with the name table and
// the index lists the plug-in walks when it saves, loads and talks to the engine. Ids here are in
// slot-0 form. Filled by one thread before others see it, read without locks afterwards.
class ParameterDescriptors
{
public:
    using DescriptorRef = std::pair<ParamId, const ParameterDescriptor*>;
    using DescriptorRefs = std::vector<DescriptorRef>;

    // State and preset lists of one saving group; ids here lack bit 31.
    struct SavingGroup
    {
        DescriptorRefs mStateList;
        DescriptorRefs mPresetList;
    };

    ParameterDescriptors() = default;
    ParameterDescriptors(const ParameterDescriptors&) = delete;
    ParameterDescriptors& operator=(const ParameterDescriptors&) = delete;

    // Out of range: logs and returns the default descriptor.
    const ParameterDescriptor& GetDescriptor(ParamId id) const;
    // Out of range throws: these parameters must exist in every instrument.
    const ParameterDescriptor& GetDescriptorForNorvaneMandatoryParameter(ParamId id) const;
    const ParameterDescriptor& GetDefaultDescriptor() const { return mDefaultDescriptor; }

    void Reserve(std::size_t vstCount, std::size_t internalCount);
    // Registers the name and stores the descriptor in the list that bit 31 of id selects; id is
    // the next index of that list. Throws on a duplicate name, adding nothing.
    void AddDescriptor(const ParameterDescriptor& descriptor, ParamId id);
    void AddDescriptor(ParameterDescriptor&& descriptor, ParamId id);
    void RegisterName(const std::string& name, ParamId id);
    std::optional<ParamId> FindParamId(std::string_view name) const;
    // Clears then sets flags of a stored descriptor and files it again in the index lists, so that
    // the lists keep following the flags. False when the id is out of range.
    bool UpdateFlags(ParamId id, std::uint64_t clear, std::uint64_t set);

    SItemList& NewItemList();
    void AddCustomMapping(const std::string& name, std::unique_ptr<MappingTools::IPotardMappingCustom> mapping);
    const MappingTools::IPotardMappingCustom* FindCustomMapping(const std::string& name) const;

    // Groups the base parameter with its "Channel<n>_<base>" variants under the controller number.
    void AddMidiChannelParams(const std::string& baseName, std::int32_t controller);
    void AddMidiControllerBinding(const std::string& name, std::int32_t channel, std::int32_t controller);
    const std::map<std::int32_t, std::vector<ParamId>>& GetMidiChannelGroups() const { return mMidiChannelGroups; }
    const std::map<std::pair<std::int32_t, std::int32_t>, ParamId>& GetMidiControllerBindings() const
    {
        return mMidiControllerBindings;
    }

    // The reserved parameters sit at the end of each list (before the MIDI CC helpers).
    bool IsReservedParameter(ParamId id) const;

    bool SetDescriptorPlugInsBinding(ParamId id, std::optional<std::int32_t> secondEngineIndex,
                                     std::int32_t engineIndex);
    bool SetShouldBeSentToEngine(ParamId id, bool send);
    std::optional<ParamId> FindParamIdOfEngineIndex(std::int32_t engineIndex) const;

    std::size_t GetNbVstParams() const { return mVstParamDescriptors.size(); }
    std::size_t GetNbInternalParams() const { return mInternalParamDescriptors.size(); }

    const DescriptorRefs& GetMappedParams() const { return mMapped; }
    const DescriptorRefs& GetPrefFileParams() const { return mPrefFile; }
    // Clears a flag bit on every descriptor, host-visible and internal.
    void ClearFlagOnAll(std::uint64_t flag);
    const std::vector<const ParameterDescriptor*>& GetVersionedParams() const { return mVersioned; }
    const std::vector<ParamId>& GetStateOnlyParams() const { return mStateOnly; }
    const std::vector<ParamId>& GetUnsavedParams() const { return mUnsaved; }
    const std::vector<ParamId>& GetOptimizedLoadParams() const { return mOptimizedLoad; }
    const DescriptorRefs& GetEngineListeners() const { return mEngineListeners; }
    const SavingGroup& GetInternalFloatGroup() const { return mInternalFloatGroup; }
    const SavingGroup& GetInternalDataGroup() const { return mInternalDataGroup; }
    const SavingGroup& GetVstGroup() const { return mVstGroup; }
    const std::set<ParamId>& GetStreamIds() const { return mStreamIds; }
    const std::set<ParamId>& GetHeldNoteFrequencyIds() const { return mHeldNoteFrequencyIds; }

    std::uint32_t mFirstMIDIHelper = 0xFFFFFFFFu;
    std::string mGeneratedVersion;
    std::array<std::uint8_t, 3> mDescriptionVersion{};

private:
    template <class Descriptor>
    void Add(Descriptor&& descriptor, ParamId id);
    void Index(const ParameterDescriptor& stored, ParamId id);
    void Unindex(const ParameterDescriptor& stored, ParamId id);
    ParameterDescriptor* FindMutable(ParamId id);
    static void MarkChannelController(ParameterDescriptor& descriptor);

    // Deques: the index lists point at stored descriptors, which must stay in place as more arrive.
    std::deque<ParameterDescriptor> mVstParamDescriptors;
    std::map<std::int32_t, std::vector<ParamId>> mMidiChannelGroups;
    std::map<std::pair<std::int32_t, std::int32_t>, ParamId> mMidiControllerBindings;
    std::deque<ParameterDescriptor> mInternalParamDescriptors;

    DescriptorRefs mMapped;
    DescriptorRefs mPrefFile;
    std::vector<const ParameterDescriptor*> mVersioned;
    std::vector<ParamId> mStateOnly;
    std::vector<ParamId> mUnsaved;
    std::vector<ParamId> mOptimizedLoad;
    DescriptorRefs mEngineListeners;
    SavingGroup mInternalFloatGroup;
    SavingGroup mInternalDataGroup;
    SavingGroup mVstGroup;
    std::set<ParamId> mStreamIds;
    std::set<ParamId> mHeldNoteFrequencyIds;

    std::vector<std::unique_ptr<SItemList>> mItemLists;
    std::unordered_map<std::string, std::unique_ptr<MappingTools::IPotardMappingCustom>> mCustomMappings;
    ParameterDescriptor mDefaultDescriptor;
    std::unordered_map<std::string, ParamId> mNameTable;
    std::map<std::int32_t, ParamId> mEngineBindings;
};

} // namespace Norvane::WrapperLib
