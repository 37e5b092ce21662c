/*
 * Turns the instrument's MIDI layout and parameter descriptors into NKS lists, then writes them
 * either as a packed blob to a host stream or as plain text to a file. Both outputs start from
 * GetPerformanceParameters and GetGroups, which read the source afresh on each call and keep
 * nothing. BuildMetadata adds the name clean-up and the display attributes that only the blob
 * carries, and WriteMetadata checks, packs and sends the result. Failures on the blob path end in
 * kResultFalse, those on the text path in false.
 */
#include "NKS/NKSParameterDescription.h"

#include "NKS/INKSParameterSource.h"
#include "NKS/NKSAttributeRules.h"
#include "Params/ParameterDescriptor.h"
#include "Params/ParameterDescriptors.h"
#include "Units/ParameterGroups.h"

#include "CLog.h"
#include "CSingleton.h"
#include "stlutils/PlatformFolders.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

constexpr const char* kPerformanceConfig = "Palmkeys 3";
// The order here is the order of the page, because GetPerformanceParameters walks the list from
// the front.
constexpr std::int32_t kPerformanceControllers[] = {74, 71, 76, 77, 93, 18, 19, 16};
constexpr std::size_t kPerformanceSize = 8;
// The platform folders' number for the user's desktop.
constexpr std::int32_t kNKSDesktopFolder = 3;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Host parameters the NKS lists leave out: the MIDI controller helpers and what no state keeps.
bool IsNksParameter(const ParameterDescriptor& descriptor)
{
    return descriptor.mHostFlags != HostFlags::MidiController &&
           descriptor.HasFlag(ParamFlags::SavedInState | ParamFlags::SavedInPreset);
}

} // namespace

std::vector<nks::NKSParameter> NKSParameterDescription::GetPerformanceParameters() const
{
    // The performance layout, or the default configuration when no configuration has that name.
    JuceNorvaneLib::MidiConfigKey key{kPerformanceConfig, true};
    if (!mSource.MidiConfigExists(key))
        key.factory = false;
    // Covers both cases: it passes at once when the factory layout was found, and falls back to
    // the default when the user's layout is missing too.
    if (!mSource.MidiConfigExists(key))
        key = mSource.GetDefaultMidiConfigKey();
    const JuceNorvaneLib::MidiAssignmentConfig& config = mSource.GetMidiConfig(key);

    std::vector<nks::NKSParameter> page;
    for (const std::int32_t controller : kPerformanceControllers)
    {
        // The list holds exactly eight controllers, so this limit only takes effect if the list
        // grows.
        if (page.size() == kPerformanceSize)
            break;
        const JuceNorvaneLib::MidiCCAssignment* entry = config.FindCC(controller, 0);
        // An unassigned controller leaves no gap: without an assignment for 71, the parameter of
        // 76 directly follows that of 74.
        if (!entry || entry->paramId == -1)
            continue;
        // Stays empty when the source has no descriptor for the id; the parameter still takes its
        // place on the page.
        std::string name;
        if (const ParameterDescriptor* d = mSource.GetParamDescriptorById(static_cast<ParamId>(entry->paramId)))
            name = d->short_display_name.empty() ? d->display_name : d->short_display_name;
        page.push_back(nks::NKSParameter{entry->paramId, std::move(name)});
    }
    return page;
}

std::vector<std::pair<ParamId, std::string>> NKSParameterDescription::GetPerformanceEntries() const
{
    std::vector<std::pair<ParamId, std::string>> entries;
    for (const nks::NKSParameter& parameter : GetPerformanceParameters())
        entries.emplace_back(static_cast<ParamId>(parameter.id), parameter.name);
    return entries;
}

std::vector<nks::NKSGroup> NKSParameterDescription::GetGroups() const
{
    const ParameterDescriptors* descriptors = mSource.FindMainDescriptors();
    if (!descriptors)
        return {};
    const std::vector<ParameterGroup> groups =
        BuildParameterGroups(descriptors->GetNbVstParams(),
                             [this](ParamId id) { return mSource.GetParamDescriptorById(id); },
                             ParameterNameSource::DisplayName);
    std::vector<nks::NKSGroup> result;
    for (const ParameterGroup& group : groups)
    {
        // The reference is last used before the next emplace_back on result, which may move the
        // groups to new storage. The same holds for the section below.
        nks::NKSGroup& target = result.emplace_back(nks::NKSGroup{group.mName, {}});
        for (const ParameterSection& section : group.mSections)
        {
            nks::NKSSection& entries = target.sections.emplace_back(nks::NKSSection{section.mName, {}});
            for (const auto& [id, name] : section.mEntries)
                entries.parameters.push_back(nks::NKSParameter{static_cast<std::int32_t>(id), name});
        }
    }
    return result;
}

nks::NKSMetadata NKSParameterDescription::BuildMetadata() const
{
    nks::NKSMetadata metadata;
    // Added before the page is read, so the metadata has this one section even when no controller
    // is assigned.
    nks::NKSSection& performance = metadata.performanceMode.emplace_back(nks::NKSSection{"Main", {}});
    for (nks::NKSParameter& parameter : GetPerformanceParameters())
    {
        // Logged before the move below, which takes the name away.
        Log().Log("parameters", CLog::Info, "[NKS] Performance: ", parameter.name);
        performance.parameters.push_back(std::move(parameter));
    }
    metadata.groups = GetGroups();
    for (nks::NKSGroup& group : metadata.groups)
        for (nks::NKSSection& section : group.sections)
            for (nks::NKSParameter& parameter : section.parameters)
            {
                // Changes only the blob's group entries; the performance page and the text file
                // keep the names as they were built.
                parameter.name = nks::StripOnOff(parameter.name);
                Log().Log("parameters", CLog::Info, "[NKS] Group: ", group.name, " Section:", section.name,
                          " Parameter:", parameter.name);
            }
    const ParameterDescriptors* descriptors = mSource.FindMainDescriptors();
    // Without descriptors the count is 0 and the attributes stay empty.
    const std::size_t count = descriptors ? descriptors->GetNbVstParams() : 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Host parameters are numbered from 0, so the index serves as the id and as the key in the
        // map.
        const ParameterDescriptor* d = mSource.GetParamDescriptorById(static_cast<ParamId>(i));
        if (d == nullptr || !IsNksParameter(*d))
            continue;
        // A parameter for which no attributes can be given gets no entry here, though a group may
        // still list it.
        if (std::optional<nks::NKSParameterAttributes> attributes = nks::AttributesFor(*d))
            metadata.attributes.emplace(static_cast<std::int32_t>(i), std::move(*attributes));
    }
    return metadata;
}

tresult NKSParameterDescription::WriteMetadata(IBStream* stream) const
{
    if (stream == nullptr)
        return kResultFalse;
    try
    {
        std::vector<std::uint8_t> blob;
        const nks::NKSValidationResult result = nks::metadata::Write(BuildMetadata(), blob);
        if (!result.IsValid())
        {
            Log().Log("parameters", CLog::Error, "[NKS] Failed to write");
            return kResultFalse;
        }
        // Starts at 0, so a stream that reports success without setting the count fails the check
        // for any blob that has bytes.
        int32 written = 0;
        // A stream that takes fewer bytes than the blob has not received the metadata.
        if (stream->write(blob.data(), static_cast<int32>(blob.size()), &written) != kResultOk ||
            written != static_cast<int32>(blob.size()))
        {
            Log().Log("parameters", CLog::Error, "[NKS] Failed to write");
            return kResultFalse;
        }
        return kResultOk;
    }
    catch (const std::exception& e)
    {
        // Write throws when the packer refuses a value; catching it here gives the host a result
        // code instead of an exception.
        Log().Log("parameters", CLog::Error, "[NKS] Failed to write: ", e.what());
    }
    catch (...)
    {
        Log().Log("parameters", CLog::Error, "[NKS] Failed to write");
    }
    return kResultFalse;
}

bool NKSParameterDescription::WriteDescription() const
{
    std::string desktop;
    stlutils::GetSpecialFolder(kNKSDesktopFolder, desktop);
    return WriteDescriptionInto(desktop);
}

bool NKSParameterDescription::WriteDescriptionInto(const std::string& folder) const
{
    // An earlier description of the same instrument in that folder is replaced, not extended.
    std::ofstream file(folder + "/" + mSource.GetMainInstrumentName() + "_NKS2.txt", std::ios::out | std::ios::trunc);
    if (!file)
        return false;
    file << "# PERFORMANCE\n";
    // The cast prints an id that is negative as a signed number in its unsigned form, for example
    // -2 as 4294967294.
    for (const nks::NKSParameter& parameter : GetPerformanceParameters())
        file << "--- " << static_cast<std::uint32_t>(parameter.id) << " " << parameter.name << "\n";
    file << "# GROUPS\n";
    for (const nks::NKSGroup& group : GetGroups())
    {
        file << "# " << group.name << "\n";
        for (const nks::NKSSection& section : group.sections)
        {
            file << "=== " << section.name << "\n";
            for (const nks::NKSParameter& parameter : section.parameters)
                file << "----- " << static_cast<std::uint32_t>(parameter.id) << " " << parameter.name << "\n";
        }
    }
    // Buffered text may fail only when it reaches the file, so the stream's state is read after
    // the flush.
    file.flush();
    return static_cast<bool>(file);
}

} // namespace Norvane::WrapperLib
