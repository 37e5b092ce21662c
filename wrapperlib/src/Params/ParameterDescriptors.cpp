/*
 * Stores an instrument's parameter descriptors and the tables derived from them, which answer by
 * name, engine index, MIDI controller, and saving or loading role. Adding a descriptor registers
 * its name, appends it to the host-visible or internal list and files it in the derived lists
 * through Index. Those lists keep pointers to the stored elements, so the elements must stay where
 * they are. UpdateFlags therefore unfiles a descriptor, changes it in place and files it again.
 */
#include "Params/ParameterDescriptors.h"

#include "CException.h"
#include "CLog.h"

namespace Norvane::WrapperLib {

namespace {

constexpr std::uint32_t kReservedVstCount = 94;
constexpr std::uint32_t kReservedInternalCount = 63;
constexpr std::int32_t kMidiChannelCount = 16;

} // namespace

// Expects a slot-0 id. Only bit 31 is stripped, so 1,000,005 is read as index 1,000,005 and not as
// index 5 of slot 1. An index past the list is logged and answered with the default descriptor, so
// the caller gets a usable reference either way.
const ParameterDescriptor& ParameterDescriptors::GetDescriptor(ParamId id) const
{
    const std::uint32_t index = id & ~kInternalParamBit;
    if (IsInternalParamId(id))
    {
        const std::uint32_t param_idx = index;
        if (param_idx < mInternalParamDescriptors.size())
            return mInternalParamDescriptors[param_idx];
        NORVANE_LOG("internal", CLog::Error, "out of range internal param idx ", "\n[LOG] ## param_idx = ", param_idx,
                    "\n[LOG] ## mInternalParamDescriptors.size() = ", mInternalParamDescriptors.size());
        return mDefaultDescriptor;
    }
    const ParamId inId = id;
    if (index < mVstParamDescriptors.size())
        return mVstParamDescriptors[index];
    NORVANE_LOG("internal", CLog::Error, "out of range vst param id ", "\n[LOG] ## inId = ", inId,
                "\n[LOG] ## mVstParamDescriptors.size() = ", mVstParamDescriptors.size());
    return mDefaultDescriptor;
}

// Unlike GetDescriptor, this throws on an index past the list, so the caller never works on the
// default descriptor by mistake.
const ParameterDescriptor& ParameterDescriptors::GetDescriptorForNorvaneMandatoryParameter(ParamId id) const
{
    const std::uint32_t index = id & ~kInternalParamBit;
    const auto& list = IsInternalParamId(id) ? mInternalParamDescriptors : mVstParamDescriptors;
    if (index >= list.size())
        NORVANE_THROW("GetDescriptorForNorvaneMandatoryParameter");
    return list[index];
}

// Bit 31 chooses the list; an index past its end gives null, which the callers test before they
// write.
ParameterDescriptor* ParameterDescriptors::FindMutable(ParamId id)
{
    const std::uint32_t index = id & ~kInternalParamBit;
    auto& list = IsInternalParamId(id) ? mInternalParamDescriptors : mVstParamDescriptors;
    return index < list.size() ? &list[index] : nullptr;
}

void ParameterDescriptors::Reserve(std::size_t vstCount, std::size_t internalCount)
{
    // The lists are deques, which keep their elements in place without reserving.
    mNameTable.reserve(vstCount + internalCount);
}

void ParameterDescriptors::RegisterName(const std::string& name, ParamId id)
{
    // try_emplace keeps the first id when the name is taken. Add calls this before it appends, so
    // a duplicate throws with the descriptor lists unchanged.
    if (!mNameTable.try_emplace(name, id).second)
        NORVANE_THROW(name + ": duplicate parameter name.");
}

std::optional<ParamId> ParameterDescriptors::FindParamId(std::string_view name) const
{
    const auto found = mNameTable.find(std::string(name));
    if (found == mNameTable.end())
        return std::nullopt;
    return found->second;
}

void ParameterDescriptors::AddDescriptor(const ParameterDescriptor& descriptor, ParamId id)
{
    Add(descriptor, id);
}

void ParameterDescriptors::AddDescriptor(ParameterDescriptor&& descriptor, ParamId id)
{
    Add(std::move(descriptor), id);
}

// The id is not compared with the position the descriptor gets. Since lookups use the index as the
// position, descriptors must arrive in index order: the fifth internal one needs index 4.
template <class Descriptor>
void ParameterDescriptors::Add(Descriptor&& descriptor, ParamId id)
{
    // The name has to be read before the descriptor is forwarded, because a move may empty it.
    RegisterName(descriptor.name, id);
    auto& list = IsInternalParamId(id) ? mInternalParamDescriptors : mVstParamDescriptors;
    list.push_back(std::forward<Descriptor>(descriptor));
    // Index gets the stored element and not the argument, as the derived lists keep its address.
    Index(list.back(), id);
}

void ParameterDescriptors::Index(const ParameterDescriptor& d, ParamId id)
{
    using namespace ParamFlags;
    // One of the bits 0 to 9 is enough; a role value with only higher bits set does not count.
    if (d.mMappingRoles & kMappingRoleMask)
        mMapped.emplace_back(id, &d);
    if (d.HasFlag(SavedInPrefFile))
        mPrefFile.emplace_back(id, &d);
    // Presets already cover parameters with SavedInPreset, so those enter neither list. Of the
    // others, flags 0x1 lead to mStateOnly, no flags to mUnsaved, and 0x100 (ResetOnLoad) alone to
    // neither.
    if (!d.HasFlag(SavedInPreset))
    {
        if (d.HasFlag(SavedInState))
            mStateOnly.push_back(id);
        else if (!d.HasFlag(ResetOnLoad))
            mUnsaved.push_back(id);
    }
    if (d.HasFlag(OptimizeLoad))
        mOptimizedLoad.push_back(id);
    if (!d.mVersionedList.empty())
        mVersioned.push_back(&d);
    // A parameter that is not transmitted joins no saving group, even with its saved flags set.
    if (d.IsSentToEngine())
    {
        if (d.enginelistener)
            mEngineListeners.emplace_back(id, &d);
        // Host-visible parameters share one group whatever their type; internal ones are split by
        // whether the default value is a float or data.
        SavingGroup& group = !IsInternalParamId(id)        ? mVstGroup
                             : d.mDefaultValue.IsFloat() ? mInternalFloatGroup
                                                           : mInternalDataGroup;
        // Bit 31 can be dropped in these entries because the group itself tells which descriptor
        // list the index belongs to.
        const ParamId index = id & ~kInternalParamBit;
        // A sample path enters both lists whatever its SavedInState, SavedInPreset and
        // IgnoreOnLoad flags say.
        if (d.HasFlag(IsAudioSamplePath))
        {
            group.mStateList.emplace_back(index, &d);
            group.mPresetList.emplace_back(index, &d);
        }
        else if (!d.HasFlag(IgnoreOnLoad))
        {
            if (d.HasFlag(SavedInState))
                group.mStateList.emplace_back(index, &d);
            if (d.HasFlag(SavedInPreset))
                group.mPresetList.emplace_back(index, &d);
        }
    }
    if (d.mStream)
        mStreamIds.insert(id);
    if (d.mHeldNoteFrequencies)
        mHeldNoteFrequencyIds.insert(id);
}

// The counterpart of Index: it sweeps each list that Index can fill, whether or not the descriptor
// is in it. A list added to Index needs its removal here, or UpdateFlags would leave stale or
// double entries.
void ParameterDescriptors::Unindex(const ParameterDescriptor& d, ParamId id)
{
    // Entries are matched by address, since the saving groups store the index without bit 31 and a
    // comparison with the id would miss internal parameters.
    const auto dropRefs = [&d](DescriptorRefs& list) {
        std::erase_if(list, [&d](const DescriptorRef& entry) { return entry.second == &d; });
    };
    const auto dropIds = [id](std::vector<ParamId>& list) { std::erase(list, id); };
    dropRefs(mMapped);
    dropRefs(mPrefFile);
    std::erase(mVersioned, &d);
    dropIds(mStateOnly);
    dropIds(mUnsaved);
    dropIds(mOptimizedLoad);
    dropRefs(mEngineListeners);
    for (SavingGroup* group : {&mInternalFloatGroup, &mInternalDataGroup, &mVstGroup})
    {
        dropRefs(group->mStateList);
        dropRefs(group->mPresetList);
    }
    mStreamIds.erase(id);
    mHeldNoteFrequencyIds.erase(id);
}

bool ParameterDescriptors::UpdateFlags(ParamId id, std::uint64_t clear, std::uint64_t set)
{
    ParameterDescriptor* descriptor = FindMutable(id);
    if (!descriptor)
        return false;
    // Index reads the flags, so the old entries go before the flags change and new ones are made
    // after. Refiled entries land at the end of their lists, which changes their order.
    Unindex(*descriptor, id);
    // Setting comes after clearing, so a bit in both masks ends up set. Flags 0x3 with clear 0x2
    // and set 0x100 become 0x101.
    descriptor->mFlags = (descriptor->mFlags & ~clear) | set;
    Index(*descriptor, id);
    return true;
}

// Each item list has its own allocation, so the returned reference and the descriptors' raw
// pointers to it survive growth of mItemLists.
SItemList& ParameterDescriptors::NewItemList()
{
    return *mItemLists.emplace_back(std::make_unique<SItemList>());
}

void ParameterDescriptors::AddCustomMapping(const std::string& name,
                                            std::unique_ptr<MappingTools::IPotardMappingCustom> mapping)
{
    // Replacing a mapping would destroy the object that pointers from FindCustomMapping lead to,
    // so a second definition throws.
    if (mCustomMappings.contains(name))
        NORVANE_THROW("Custom mapping '" + name + "' already defined");
    mCustomMappings.emplace(name, std::move(mapping));
}

// Null for an unknown name; the mapping stays owned by this object.
const MappingTools::IPotardMappingCustom* ParameterDescriptors::FindCustomMapping(const std::string& name) const
{
    const auto found = mCustomMappings.find(name);
    return found == mCustomMappings.end() ? nullptr : found->second.get();
}

void ParameterDescriptors::MarkChannelController(ParameterDescriptor& descriptor)
{
    // Channel controllers follow MIDI only: the host neither sees nor automates them.
    descriptor.mHostFlags = 0;
    // Index does not look at this bit, nor at the two other fields changed here, so the derived
    // lists stay correct without refiling.
    descriptor.mFlags &= ~ParamFlags::MidiAssignable;
    descriptor.mChannelController = true;
}

// Builds the group of one controller with the base parameter at position 0 and the channel
// parameters after it, so that the position equals the channel number. This holds when a
// controller is added once, as a further call appends to the same group. An unknown base name
// returns before a group is created.
void ParameterDescriptors::AddMidiChannelParams(const std::string& baseName, std::int32_t controller)
{
    const std::optional<ParamId> baseId = FindParamId(baseName);
    if (!baseId)
        return;
    std::vector<ParamId>& group = mMidiChannelGroups[controller];
    group.reserve(kMidiChannelCount + 1);
    group.push_back(*baseId);
    for (std::int32_t channel = 1; channel <= kMidiChannelCount; ++channel)
    {
        const std::string name = "Channel" + std::to_string(channel) + "_" + baseName;
        const std::optional<ParamId> id = FindParamId(name);
        if (!id)
        {
            // A missing Channel1 parameter ends the search quietly and leaves the base parameter
            // alone in the group. A gap from channel 2 on is logged. Both stop the loop, since a
            // later channel would otherwise land at the wrong position.
            if (channel >= 2)
                CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error,
                                                    "A MIDI channel VST3 param is missing: ", name);
            break;
        }
        group.push_back(*id);
        if (ParameterDescriptor* descriptor = FindMutable(*id))
            MarkChannelController(*descriptor);
    }
    // The base parameter is marked even when no channel parameter was found.
    if (ParameterDescriptor* descriptor = FindMutable(*baseId))
        MarkChannelController(*descriptor);
}

void ParameterDescriptors::AddMidiControllerBinding(const std::string& name, std::int32_t channel,
                                                    std::int32_t controller)
{
    // An unknown name is ignored without a log entry. A later binding for the same channel and
    // controller replaces the earlier one.
    if (const std::optional<ParamId> id = FindParamId(name))
        mMidiControllerBindings[{channel, controller}] = *id;
}

bool ParameterDescriptors::IsReservedParameter(ParamId id) const
{
    const std::uint32_t index = id & ~kInternalParamBit;
    if (IsInternalParamId(id))
    {
        const auto count = static_cast<std::uint32_t>(mInternalParamDescriptors.size());
        // The size test keeps the unsigned subtraction from wrapping; a list shorter than 63 has
        // no reserved parameters. With 100 internal parameters, indices from 37 on are reserved.
        return count >= kReservedInternalCount && index >= count - kReservedInternalCount;
    }
    // The reserved host-visible block ends where the MIDI helpers begin, or at the end of the list
    // when mFirstMIDIHelper is unset (all ones).
    const std::uint32_t limit =
        mFirstMIDIHelper != 0xFFFFFFFFu ? mFirstMIDIHelper : static_cast<std::uint32_t>(mVstParamDescriptors.size());
    // With a limit of 500, indices from 406 on are reserved. There is no upper bound, so the
    // indices from the limit on count as well.
    return limit >= kReservedVstCount && index >= limit - kReservedVstCount;
}

bool ParameterDescriptors::SetDescriptorPlugInsBinding(ParamId id, std::optional<std::int32_t> secondEngineIndex,
                                                       std::int32_t engineIndex)
{
    ParameterDescriptor* descriptor = FindMutable(id);
    if (!descriptor)
    {
        const std::uint32_t param_index = id & ~kInternalParamBit;
        const ParamId inParamId = id;
        if (IsInternalParamId(id))
            NORVANE_LOG("parameters", CLog::Error, "out of range internal param index ",
                        "\n[LOG] ## param_index = ", param_index);
        else
            NORVANE_LOG("parameters", CLog::Error, "out of range vst param index ", "\n[LOG] ## inParamId = ",
                        inParamId);
        return false;
    }
    descriptor->mEngineIndex = engineIndex;
    // This is the reverse entry that FindParamIdOfEngineIndex reads. It keeps bit 31, from which
    // GetParamIdFromEngineIndex tells the two lists apart. The latest binding of an engine index
    // wins.
    mEngineBindings[engineIndex] = id;
    if (secondEngineIndex)
    {
        descriptor->mSecondEngineIndex = secondEngineIndex;
        // Both engine indices lead back to the same parameter.
        mEngineBindings[*secondEngineIndex] = id;
    }
    return true;
}

bool ParameterDescriptors::SetShouldBeSentToEngine(ParamId id, bool send)
{
    ParameterDescriptor* descriptor = FindMutable(id);
    if (!descriptor)
    {
        const std::uint32_t param_index = id & ~kInternalParamBit;
        const ParamId inParamId = id;
        if (IsInternalParamId(id))
            NORVANE_LOG("parameters", CLog::Error, "out of range internal param index ",
                        "\n[LOG] ## param_index = ", param_index);
        else
            NORVANE_LOG("parameters", CLog::Error, "out of range vst param index ", "\n[LOG] ## inParamId = ",
                        inParamId);
        return false;
    }
    descriptor->mProcessorTarget = send ? ProcessorTarget::Processor : ProcessorTarget::NotTransmitted;
    return true;
}

// Gives the slot-0 id as it was bound; an engine index without a binding gives an empty result.
std::optional<ParamId> ParameterDescriptors::FindParamIdOfEngineIndex(std::int32_t engineIndex) const
{
    const auto found = mEngineBindings.find(engineIndex);
    if (found == mEngineBindings.end())
        return std::nullopt;
    return found->second;
}

void ParameterDescriptors::ClearFlagOnAll(std::uint64_t flag)
{
    for (ParameterDescriptor& descriptor : mVstParamDescriptors)
        descriptor.mFlags &= ~flag;
    for (ParameterDescriptor& descriptor : mInternalParamDescriptors)
        descriptor.mFlags &= ~flag;
}

} // namespace Norvane::WrapperLib
