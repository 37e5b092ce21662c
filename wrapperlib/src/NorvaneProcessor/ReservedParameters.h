#pragma once

#include "Params/ParameterDescriptor.h"
#include "Params/ParameterDescriptors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// What the reserved parameters depend on: the instrument being read and the root settings of its
// description.
struct ReservedParameterContext
{
    std::uint32_t mInstrumentId = 0;
    bool mMainInstrument = false;           // the loader's main-instrument flag
    bool mMidiAssignableByDefault = true;   // root setting
    bool mAllowAssignableInternal = false;  // root setting
    bool mTimbrehallParams = true;          // root setting
    std::string mMainProcessorName;         // main processor instance name
    // Index of the ProcessorDescriptors entry whose instance name is mMainProcessorName; empty when
    // no entry has that name. The builders that bind to the engine refuse to run without it.
    std::optional<std::int32_t> mMainProcessorIndex;
    // The loader's file path: one product's description has two browsing rows of its own.
    std::string mFilePath;
    // The loader's construction list: the choices of the "MIDI Controller" parameter.
    std::vector<std::string> mConstructionList;
};

// Builders of the parameters every instrument carries whatever its description says. They only
// build the records; the description reader inserts them and hands out their indices.
//
// Order of calls in the reader, around the `vst` and `internal` nodes:
//   read the `vst` node
//   AddHostMidiChannelParams(owner)
//   insert every record of MakeHostParameters(owner, context), in order, as host-visible
//   CompleteHostParameters(owner, context)
//   switch to internal insertion, read the `internal` node
//   insert every record of MakeInternalParameters(owner, context), in order, as internal
// Insertion itself refuses names the description already declared (duplicate-name error).
namespace ReservedParameters {

inline constexpr std::size_t kProgramChangeCount = 16;
inline constexpr std::size_t kBrowsingCount = 29;
inline constexpr std::size_t kMpeCount = 49;
inline constexpr std::size_t kMidiChannelCount = 16;
inline constexpr std::size_t kMidiCcControllerCount = 130;
inline constexpr std::size_t kMidiCcHelperCount = kMidiChannelCount * kMidiCcControllerCount;
// Host-visible records of every instrument; the main instrument adds the MIDI CC helpers.
inline constexpr std::size_t kHostCount = kProgramChangeCount + kBrowsingCount + kMpeCount;
inline constexpr std::size_t kMainHostCount = kHostCount + kMidiCcHelperCount;
inline constexpr std::size_t kInternalCount = 63;
inline constexpr std::size_t kInternalCountWithoutTimbrehall = 23;

// How many host-visible records MakeHostParameters builds for this context (room to reserve).
std::size_t HostParameterCount(const ReservedParameterContext& context);

// Groups the host MIDI controller parameters the description declared ("VST3_PitchBend" and the
// others) with their per-channel variants. Call after the `vst` node is read.
void AddHostMidiChannelParams(ParameterDescriptors& owner);

// The sixteen program-change parameters, channel 0 first; their 128-item list is owned by `owner`.
std::vector<ParameterDescriptor> MakeProgramChangeParameters(ParameterDescriptors& owner);
// The 29 browsing and hardware controls.
std::vector<ParameterDescriptor> MakeBrowsingParameters(const ReservedParameterContext& context);
// The 49 MPE receivers, bound to the main processor. Throws CException "No main processor !"
// (after logging the missing name) when the context has no main processor index.
std::vector<ParameterDescriptor> MakeMpeParameters(const ReservedParameterContext& context);
// The 2080 MIDI CC helpers, channel 1 first and, within a channel, controller 0 to 129.
std::vector<ParameterDescriptor> MakeMidiCcHelpers();
// The same records handed over one by one, in the same order: the reader inserts them straight
// into the instrument's list instead of building a second list of two thousand first.
void ForEachMidiCcHelper(const std::function<void(ParameterDescriptor&&)>& take);

// Every reserved host-visible parameter, in creation order (program change, browsing and hardware
// controls, MPE receivers, MIDI CC helpers of the main instrument), to be inserted right after the
// parameters of the `vst` node while host-visible insertion is on. Logs
// "[XML] Init Vst Reserved parameters." first; throws as MakeMpeParameters.
struct HostParameterOptions
{
    // Off: the caller takes the MIDI CC helpers from ForEachMidiCcHelper, right after these records.
    bool mWithMidiCcHelpers = true;
};
std::vector<ParameterDescriptor> MakeHostParameters(ParameterDescriptors& owner, const ReservedParameterContext& context,
                                                    const HostParameterOptions& options = {});

// After the records of MakeHostParameters are inserted: binds the MPE receivers and the host pitch
// bend and aftertouch parameters to their MIDI controllers, records the index of the first MIDI CC
// helper of the main instrument, and logs "[XML] Init Vst Reserved parameters done.".
void CompleteHostParameters(ParameterDescriptors& owner, const ReservedParameterContext& context);

// Every reserved internal parameter, in creation order, to be inserted last, after the `internal`
// node. Call once that node is read: the first five rows are left out (with a warning) when the
// description declared them. Throws as MakeMpeParameters before building anything.
std::vector<ParameterDescriptor> MakeInternalParameters(ParameterDescriptors& owner,
                                                        const ReservedParameterContext& context);

} // namespace ReservedParameters
} // namespace Norvane::WrapperLib
