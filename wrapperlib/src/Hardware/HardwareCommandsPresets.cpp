// A preset on its way to one of the maker's hardware devices: brought to the current version when
// asked, and the sample files it refers to collected with their stored values.

#include "Hardware/HardwareCommands.h"

#include "ParamModel/IParamReads.h"
#include "ParamModel/ParamSet.h"
#include "Params/ParameterDescriptor.h"
#include "Params/ParamIds.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/VersionnedPresetConverter.h"
#include "actions/SampleExportHelper.h"
#include "actions/SamplesManager.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Resources.h"
#include "xml_tools.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

namespace {

// What a slot's samples manager says about the samples its presets carry.
SampleExportDescription DescribeSamples(const SamplesManager& samples, const IParamReads& params)
{
    SampleExportDescription description;
    // An id without a descriptor gives an empty name. It is still added below, so each list keeps
    // one entry for each id, in the same order.
    const auto nameOf = [&params](std::uint32_t id) {
        const ParameterDescriptor* descriptor = params.GetParamDescriptorById(id);
        return descriptor != nullptr ? descriptor->name : std::string();
    };
    for (const std::uint32_t id : samples.GetSampleParameterIds())
        description.mSampleParameterNames.push_back(nameOf(id));
    for (const std::uint32_t id : samples.GetPathParameterIds())
        description.mPathParameterNames.push_back(nameOf(id));
    description.mExtensions = samples.GetSampleExtensions();
    description.mFactoryFolder = samples.GetFactorySamplesFolder();
    return description;
}

} // namespace

// Works on the caller's preset in place. Conversion comes first, so the samples are collected from
// the preset in the form that will be sent. When no description is found the export is skipped
// without an error, and the record stays as the caller passed it.
void HardwareCommands::PrepareToSendToHardware(JuceNorvaneLib::PresetData& preset, SampleTransferRecord& record,
                                             bool convert)
{
    if (convert)
    {
        Log().Log("pc_comm", CLog::Debug, "[PrepareToSendToHardware] Need to convert preset before sending -> ",
                  preset.mId.ToString());
        VersionnedPresetConverter::GetInstance().Convert(preset, 0, preset.mId.mInstrument);
    }
    SampleExportDescription description;
    if (!GetSampleExportDescription(preset.mId.mInstrument, description))
        return;
    std::string errorText;
    SampleExportHelper::ExportPresetSamples(preset, record, description, errorText);
}

// Looks for a slot holding the instrument, then falls back on its actions file. The description is
// assigned just before true is returned, so after false it is unchanged.
bool HardwareCommands::GetSampleExportDescription(InstrumentId instrument, SampleExportDescription& description) const
{
    const IParamReads& params = mSite.Params();
    const SlotState* holder = nullptr;
    // The main instrument is read from slot 0 without a search. For another one the first slot
    // that matches wins: if slots 1 and 2 both hold it, slot 1 is used.
    if (instrument == kMainInstrument)
        holder = &params.GetSlotState(0, false);
    else
        for (std::uint32_t slot = 0; slot < IParamReads::kSlotCount; ++slot)
            if (params.GetSlotState(slot, false).mInstrumentId == instrument)
            {
                holder = &params.GetSlotState(slot, false);
                break;
            }
    if (holder != nullptr)
    {
        // A loaded instrument without a samples manager ends here; its actions file is not tried.
        if (!holder->mActions.mSamplesManager)
            return false;
        description = DescribeSamples(*holder->mActions.mSamplesManager, params);
        return true;
    }

    // An instrument in no slot: its actions description says which samples its presets carry.
    const std::string fileName = JuceNorvaneLib::GetInstrumentName(instrument, true) + "_actions.xml";
    std::string path;
    if (!CSingleton<Resources>::GetInstance().GetFilePath(fileName, path, false, true))
        return false;
    try
    {
        rapidxml::xml_document<> document;
        // rapidxml nodes point into the parsed text instead of copying it, so this string must
        // stay alive and unchanged until BuildDescription has finished reading the root node.
        std::string text;
        if (!ParseXmlFile(path, document, text, false))
            return false;
        const rapidxml::xml_node<>* root = document.first_node("rootnode");
        if (root == nullptr)
            return false;
        const std::optional<SampleExportDescription> built = SampleExportHelper::BuildDescription(*root, instrument);
        if (!built)
            return false;
        description = *built;
        return true;
    }
    catch (const std::exception& e)
    {
        // rapidxml reports malformed XML by throwing. The error is logged with the path and
        // becomes a false answer, so the preset's preparation goes on without samples.
        Log().Log("description", CLog::Error, "[XML] Error on parse file ", path, " : ", e.what());
    }
    catch (...)
    {
        Log().Log("description", CLog::Error, "[XML] Error on parse file ", path);
    }
    // Reached only after one of the handlers above, since every path through the try block returns
    // by itself.
    return false;
}

} // namespace Norvane::WrapperLib
