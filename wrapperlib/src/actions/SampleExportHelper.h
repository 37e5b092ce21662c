#pragma once

#include "Params/ParamIds.h"

#include <rapidxml/rapidxml.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class PresetData;
}

namespace Norvane::WrapperLib {

// Which samples an instrument's presets may carry, read from its actions description, so that
// presets of an instrument that is in no slot can be exported with their samples.
struct SampleExportDescription
{
    std::vector<std::string> mSampleParameterNames;
    std::vector<std::string> mPathParameterNames;
    std::vector<std::string> mExtensions;
    std::string mFactoryFolder;
};

// What a preset's export to the hardware carries besides the preset: each sample file, with the
// stored sample value that points at it.
struct SampleTransferRecord
{
    struct Entry
    {
        std::string mParameterName;
        std::string mFilePath;
        std::string mSampleValue;
    };
    std::vector<Entry> mEntries;
};

class SampleExportHelper
{
public:
    // From the "rootnode" of an actions description; none when the instrument has no samples
    // manager. Throws Norvane::CException for a malformed "samplesmanager" element.
    static std::optional<SampleExportDescription> BuildDescription(const rapidxml::xml_node<>& root,
                                                                   InstrumentId instrument);

    // Appends each sample of the preset whose file exists; false with errorText naming the first
    // sample parameter whose file cannot be found (the others are still collected).
    static bool ExportPresetSamples(const JuceNorvaneLib::PresetData& preset, SampleTransferRecord& record,
                                    const SampleExportDescription& description, std::string& errorText);
};

} // namespace Norvane::WrapperLib
