#pragma once

#include "Params/ParamValue.h"
#include "Params/SItemList.h"
#include "math/mapping/PotardMappingHolder.h"
#include "stlutils/Version.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// Where a parameter's value goes.
enum class ProcessorTarget : std::int32_t
{
    Processor = 0,
    PreProcessor = 1,
    SharedByPreAndProcessor = 2,
    NotTransmitted = 3,
};

// Bits of ParameterDescriptor::mFlags, named after the description attribute that sets each.
namespace ParamFlags {
inline constexpr std::uint64_t SavedInState = 0x1;
inline constexpr std::uint64_t SavedInPreset = 0x2;
inline constexpr std::uint64_t SavedInPrefFile = 0x4;
inline constexpr std::uint64_t NotSetModified = 0x8;
inline constexpr std::uint64_t IgnoreOnLoad = 0x10;
inline constexpr std::uint64_t IsAudioSampleObject = 0x40;
inline constexpr std::uint64_t IsAudioSamplePath = 0x80;
inline constexpr std::uint64_t ResetOnLoad = 0x100;
inline constexpr std::uint64_t VariableSize = 0x200;
inline constexpr std::uint64_t OptimizeSave = 0x400;
inline constexpr std::uint64_t OptimizeLoad = 0x800;
inline constexpr std::uint64_t HideOnMono = 0x1000;
inline constexpr std::uint64_t HistoryIgnoreFromUI = 0x2000;
inline constexpr std::uint64_t HistoryIgnoreFromProcessor = 0x4000;
inline constexpr std::uint64_t SavedInPresetIfUserChangeMacro = 0x8000;
inline constexpr std::uint64_t MidiAssignable = 0x10000;
inline constexpr std::uint64_t RealtimeMidi = 0x20000;
inline constexpr std::uint64_t ParamTransferTarget = 0x40000;
inline constexpr std::uint64_t Default = SavedInState | SavedInPreset | MidiAssignable;
} // namespace ParamFlags

// Bits of ParameterDescriptor::mHostFlags: the host's own parameter flags where they overlap,
// plus two of the plug-in's.
namespace HostFlags {
inline constexpr std::uint32_t CanAutomate = 0x1;
inline constexpr std::uint32_t ReadOnly = 0x2;
inline constexpr std::uint32_t MidiController = 0x400;
inline constexpr std::uint32_t MeterValue = 0x800;
inline constexpr std::uint32_t ProgramChange = 0x8000;
inline constexpr std::uint32_t Bypass = 0x10000;
} // namespace HostFlags

// Mapping-role bits 0 to 9 put a parameter into its instrument's mapped list.
inline constexpr std::uint64_t kMappingRoleMask = 0x3FF;

// One versioned item list or knob mapping of a parameter: used for descriptions older than mVersion.
struct VersionedParamInfo
{
    stlutils::Version mVersion;
    const SItemList* mItemList = nullptr;
    MappingTools::PotardMappingHolder mMapping;
};

// The static description of one parameter of one instrument.
struct ParameterDescriptor
{
    std::string midiprefixname;
    std::uint64_t mMappingRoles = 0;
    std::string mapping_param;
    std::uint64_t nb_mapping = 1;
    std::int32_t mapped_slot = -1;
    std::int32_t mapping_index = -1;
    std::string mappable_param;
    bool mDiscrete = false;
    bool mChannelController = false;
    float rpnscalefactor = 1.0f;
    // Owned by the instrument's ParameterDescriptors; may be shared.
    const SItemList* mItemList = nullptr;
    std::vector<VersionedParamInfo> mVersionedList;
    ParamValue mDefaultValue{0.5f};
    bool resetable = false;
    float resetvalnorm = 0.5f;
    std::uint32_t mHostFlags = HostFlags::CanAutomate;
    std::string name;
    std::string display_name;
    std::string short_display_name;
    std::string unit;
    std::string text_desc;
    std::string parent_group_name;
    std::string group_name;
    MappingTools::PotardMappingHolder mMapping;
    std::int32_t singleid = -1;
    std::uint64_t mFlags = ParamFlags::Default;
    bool enginelistener = false;
    bool mCanLoseMessageFromProcessor = false;
    bool mStream = false;
    std::int32_t mStreamIndex = -1;
    // A data parameter the framework fills with the frequencies of the notes that sound (floats, Hz).
    bool mHeldNoteFrequencies = false;
    std::int32_t mProcessorIndex = -1;
    std::string processor_paramname;
    std::int32_t mEngineIndex = -1;
    std::optional<std::int32_t> mSecondEngineIndex;
    ProcessorTarget mProcessorTarget = ProcessorTarget::Processor;
    bool send_to_prepro_during_transition = false;
    bool trigger_transition = false;
    bool updatepresetchangefromengine = false;

    bool HasFlag(std::uint64_t flag) const { return (mFlags & flag) != 0; }
    bool IsSentToEngine() const { return mProcessorTarget != ProcessorTarget::NotTransmitted; }
};

// The value as the user sees it: the item text of a discrete parameter, otherwise the mapped
// number with the mapping's precision, and " " + unit when asked for and present.
std::string FormatParamValue(const ParameterDescriptor& descriptor, const ParamValue& value, bool withUnit);

} // namespace Norvane::WrapperLib
