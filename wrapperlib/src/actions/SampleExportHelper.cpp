/*
 * Finds the sample files that belong to a preset without needing a slot or a controller.
 * BuildDescription reads the parameter names, extensions and factory folder from the instrument's
 * actions description. ExportPresetSamples then looks up those names in a preset, turns each
 * stored value into a file path and appends the files that exist to the transfer record.
 */
#include "actions/SampleExportHelper.h"

#include "CException.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Samples/ISamplesManager.h"
#include "XMLUtils.h"
#include "actions/ActionsBuildContext.h"
#include "actions/ParseActionConstants.h"
#include "actions/SamplesManager.h"
#include "xml_tools.h"

#include <filesystem>
#include <limits>

namespace Norvane::WrapperLib {

namespace {

// The presence check names the element and attribute at fault, which the plain read with its
// default text would not do.
std::string RequiredText(const ActionsBuildContext& context, const rapidxml::xml_node<>& element,
                         std::string_view attribute, const std::string& where)
{
    XMLUtils::CheckRequiredAttribute(FindXmlAttribute(&element, attribute), __FILE__, __LINE__, attribute, where);
    return XMLUtils::GetStringAttribute(context, attribute, &element, nullptr, "");
}

} // namespace

std::optional<SampleExportDescription> SampleExportHelper::BuildDescription(const rapidxml::xml_node<>& root,
                                                                            InstrumentId instrument)
{
    const rapidxml::xml_node<>* manager = FindXmlChildElement(&root, SamplesManager::kTag);
    if (!manager)
        return std::nullopt;
    // A local context with no controller or resolvers is enough, because parameter names are kept
    // as text and not turned into ids.
    ActionsBuildContext context;
    context.mUsesConstantReferences =
        XMLUtils::GetAttributeValue<int>("syntax_version", &root, nullptr, context.mNumericConstants, 1,
                                         std::numeric_limits<int>::max()) > 1;
    // Has to run before the elements are read, as their attributes may refer to constants.
    ParseActionConstants(&root, context, {});

    SampleExportDescription description;
    for (const rapidxml::xml_node<>* child = manager->first_node(); child; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string tag(child->name(), child->name_size());
        const std::string where = std::string(SamplesManager::kTag) + "/" + tag;
        if (tag == "sample")
        {
            // Both names are added for each element, so equal positions in the two lists belong to
            // the same sample.
            description.mSampleParameterNames.push_back(RequiredText(context, *child, "param", where));
            description.mPathParameterNames.push_back(RequiredText(context, *child, "path_param", where));
        }
        else if (tag == "extension")
            description.mExtensions.push_back(RequiredText(context, *child, "value", where));
    }
    if (description.mExtensions.empty())
        description.mExtensions.emplace_back(".wav");
    description.mFactoryFolder =
        JuceNorvaneLib::ISamplesManager::GetSamplesFolder(JuceNorvaneLib::GetInstrumentName(instrument, true));
    return description;
}

bool SampleExportHelper::ExportPresetSamples(const JuceNorvaneLib::PresetData& preset, SampleTransferRecord& record,
                                             const SampleExportDescription& description, std::string& errorText)
{
    bool complete = true;
    for (const std::string& name : description.mSampleParameterNames)
    {
        const auto found = preset.mDataParamValues.find(name);
        // A preset that lacks the parameter, or holds an empty sample in it, has nothing to export
        // there; neither makes the result false.
        if (found == preset.mDataParamValues.end())
            continue;
        const JuceNorvaneLib::ISamplesManager::AudioSample sample =
            JuceNorvaneLib::ISamplesManager::DeserializeAudioSample(found->second);
        if (sample.IsEmpty())
            continue;
        const std::filesystem::path stored(std::string(sample.Path()));
        // Index -1 marks a path stored whole. With index 0, factory folder "/f" and stored
        // "kick.wav", the file is "/f/kick.wav".
        const std::filesystem::path file =
            sample.mFolderIndex == -1 ? stored : std::filesystem::path(description.mFactoryFolder) / stored;
        std::error_code error;
        // The error_code overload does not throw: a place that cannot be examined counts as a
        // missing file.
        if (!std::filesystem::is_regular_file(file, error))
        {
            // complete is still true only at the first missing file, so later ones do not
            // overwrite its message.
            if (complete)
                errorText = "Sample file of " + name + " not found: " + file.string();
            complete = false;
            continue;
        }
        // The stored value goes along unchanged, next to the path it was resolved to.
        record.mEntries.push_back({name, file.string(), found->second});
    }
    return complete;
}

} // namespace Norvane::WrapperLib
