/*
 * Keeps one descriptor set per instrument in a process-wide table and answers lookups on it.
 * RegisterInstrument has to come first: it adds an empty set, and the lookups never add one. For
 * an unknown instrument GetParameterDescriptors, and the dump built on it, throw, while the
 * queries that go through FindParameterDescriptors return a neutral result instead.
 */
#include "Params/InstrumentParamDescArray.h"

#include "Preset/InstrumentTable.h"

#include "CLog.h"

#include <fstream>
#include <stdexcept>

namespace Norvane::WrapperLib {

InstrumentParamDescArray& GetInstrumentParamDescArray()
{
    return CSingleton<InstrumentParamDescArray>::GetInstance();
}

void RegisterInstrument(InstrumentId instrument)
{
    auto& table = GetInstrumentParamDescArray().mDescriptors;
    // Registering again leaves the existing set as it is, so references handed out earlier stay
    // valid. They also survive growth of the table, because it holds the sets by pointer.
    if (!table.contains(instrument))
        table.emplace(instrument, std::make_unique<ParameterDescriptors>());
}

ParameterDescriptors& GetParameterDescriptors(InstrumentId instrument)
{
    auto& table = GetInstrumentParamDescArray().mDescriptors;
    const auto found = table.find(instrument);
    if (found == table.end())
        throw std::out_of_range("unordered_map::at: key not found");
    return *found->second;
}

ParameterDescriptors* FindParameterDescriptors(InstrumentId instrument)
{
    // Answered before the table is searched, so 0 finds nothing here even if it was registered.
    if (instrument == 0)
        return nullptr;
    auto& table = GetInstrumentParamDescArray().mDescriptors;
    const auto found = table.find(instrument);
    return found == table.end() ? nullptr : found->second.get();
}

std::size_t GetNbVstParams(InstrumentId instrument)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    return descriptors ? descriptors->GetNbVstParams() : 0;
}

std::size_t GetNbInternalParams(InstrumentId instrument)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    return descriptors ? descriptors->GetNbInternalParams() : 0;
}

std::uint32_t GetFirstMIDICCHelperVstIndex(InstrumentId instrument)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (!descriptors)
        return 0xFFFFFFFFu;
    // 0xFFFFFFFF comes back both for an unknown instrument, without a log line, and for an index
    // not yet set, with one. Callers must test for it before using the result as an index.
    const std::uint32_t mFirstMIDIHelper = descriptors->mFirstMIDIHelper;
    if (mFirstMIDIHelper == static_cast<uint32_t>(~0))
    {
        CSingleton<CLog>::GetInstance().Log(
            "internal", CLog::Error, "Condition failed  => mFirstMIDIHelper != static_cast<uint32_t>(~0)\n",
            "in file : ", Norvane::Detail::SourceFileName(__FILE__), ':', __LINE__, '\n',
            Norvane::Detail::SourceFileName(__FILE__), ':', __LINE__, " [", __func__, "] ",
            "First midi helper index is not initialized ");
    }
    return mFirstMIDIHelper;
}

std::optional<ParamId> GetMidiChannelParamId(InstrumentId instrument, std::int32_t controller, std::int32_t channel)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    // An unregistered instrument has no groups, so nothing can be found in it.
    if (!descriptors)
        return std::nullopt;
    const auto& groups = descriptors->GetMidiChannelGroups();
    const auto found = groups.find(controller);
    if (found == groups.end() || found->second.empty())
        return std::nullopt;
    const std::vector<ParamId>& group = found->second;
    // The front entry is the base parameter and channel c sits at c + 1: channel 3 reads entry 4
    // and needs a group of at least 5. A shorter group, a negative channel or 17 falls through to
    // the base. The sign is tested before the cast, which would turn -1 into a huge index.
    if (channel != 17 && channel >= 0 && group.size() > static_cast<std::size_t>(channel) + 1)
        return group[static_cast<std::size_t>(channel) + 1];
    return group.front();
}

bool DumpParameterDescriptors(const std::string& path, InstrumentId instrument)
{
    // Looked up before the file is opened: an unknown instrument throws here, and a file already
    // at path is not truncated.
    const ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file)
        return false;
    const auto writeParam = [&file](const ParameterDescriptor& d) {
        file << "<param name=\"" << d.name << "\" display_name=\"" << d.display_name << "\"/>\n";
    };
    file << "<rootnode>\n<vst>\n";
    for (std::size_t i = 0; i < descriptors.GetNbVstParams(); ++i)
    {
        const ParameterDescriptor& d = descriptors.GetDescriptor(static_cast<ParamId>(i));
        if (d.mHostFlags != HostFlags::MidiController)
            writeParam(d);
    }
    file << "</vst>\n<internal>\n";
    // Internal parameters are counted from 0 as well; the added bit makes GetDescriptor look among
    // them rather than among the host's.
    for (std::size_t i = 0; i < descriptors.GetNbInternalParams(); ++i)
        writeParam(descriptors.GetDescriptor(kInternalParamBit | static_cast<ParamId>(i)));
    file << "</internal>\n</rootnode>\n\n";
    file.flush();
    return true;
}

std::string GetInstrumentName(InstrumentId instrument)
{
    return JuceNorvaneLib::GetInstrumentName(static_cast<std::int64_t>(instrument), true);
}

} // namespace Norvane::WrapperLib
