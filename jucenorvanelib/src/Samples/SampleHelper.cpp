/*
 * Checks the sample references of one preset against a development checkout and repairs what it
 * can. The plug-in entry point derives the folders, the samples-parameters file names the
 * instrument's sample parameters, and each stored record is then read, judged and, where needed,
 * written back into the preset's data parameter map. Problems collect in one report string that
 * the helpers append to, while the changed flag covers rewrites of the preset and not files copied
 * on disk. Without a description or the development folders the preset stays untouched.
 */
#include "Samples/SampleHelper.h"

#include "CLog.h"
#include "Instruments/InstrumentTable.h"
#include "Resources.h"
#include "Samples/ISamplesManager.h"
#include "Samples/InstrumentUsesSamples.h"
#include "stlutils/PathUtils.h"
#include "xml_tools.h"
#include "PresetFolderNames.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Norvane::JuceNorvaneLib::Samples {

namespace fs = std::filesystem;

namespace {

// An absent attribute reads as an empty string, which std::atoi turns into 0, so number attributes
// may be left out.
std::string SampleXmlAttribute(const rapidxml::xml_node<>& node, const char* name)
{
    const rapidxml::xml_attribute<>* attribute = node.first_attribute(name);
    return attribute != nullptr ? XmlValueOf(*attribute) : std::string();
}

// The element's sample children appended to the helper.
void ReadSampleChildren(const rapidxml::xml_node<>& manager, SampleHelper& helper)
{
    for (const rapidxml::xml_node<>* child = manager.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (XmlNameOf(*child) != "sample")
            continue;
        // Both vectors grow together, so the sub-folder at an index belongs to the sample at that
        // index.
        helper.mSamples.push_back({SampleXmlAttribute(*child, "param"),
                                   std::atoi(SampleXmlAttribute(*child, "preview").c_str())});
        helper.mExportSubFolders.push_back(SampleXmlAttribute(*child, "export-subfolder"));
    }
}

// The sample rewritten into the preset's data parameter.
void StoreSample(PresetData& preset, const std::string& param, const ISamplesManager::AudioSample& sample)
{
    preset.mDataParamValues[param] = ISamplesManager::SerializeAudioSample(sample);
}

// The first entry below folder whose file name is name, depth first.
std::optional<fs::path> FindSampleByFileName(const fs::path& folder, const fs::path& name)
{
    // The error code overloads keep a missing or unreadable folder from throwing; the first
    // failure ends the search with no result. Among several entries of the same name the directory
    // order decides, which the standard leaves unspecified.
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename() == name)
            return it->path();
    return std::nullopt;
}

// Copies a factory sample from the installed folder into the development folder.
void CopyFactorySample(const PresetData& preset, const std::string& path, const SampleCheckFolders& folders,
                       std::string& report)
{
    const fs::path installed = folders.mInstalledFolder + path;
    const fs::path development = folders.mDevelopmentFolder + path;
    std::error_code error;
    if (!fs::exists(installed, error))
    {
        report += "Missing Factory Sample : " + installed.string() + " not existing for preset " + preset.mId.mName + "\n";
        return;
    }
    // copy_file does not create folders, so the parents come first; if that fails, the copy is
    // skipped and the error is kept for the log below.
    fs::create_directories(development.parent_path(), error);
    if (!error)
        fs::copy_file(installed, development, fs::copy_options::skip_existing, error);
    if (error)
        NORVANE_LOG("sample", CLog::Error, "Error when trying to copy sample : ", installed.string(), " in ",
                    development.string(), " \nError: ", error.message());
    NORVANE_LOG("sample", CLog::Notice, "Copy Factory Sample : ", path, " from preset ", preset.mId.mName,
                " in component ", folders.mComponentName, " samples folder : ", development.string());
}

// Points a user sample at its copy in the development folder when the installed file matches it.
bool RepointUserSample(PresetData& preset, const std::string& param, ISamplesManager::AudioSample sample,
                       const SampleCheckFolders& folders, std::string& report)
{
    const std::string path(sample.Path());
    // Just the file name is compared: User/Kick.wav is matched by Drums/Kick.wav below the
    // development folder.
    const std::optional<fs::path> found = FindSampleByFileName(folders.mDevelopmentFolder, fs::path(path).filename());
    if (!found)
    {
        report += "User Sample in preset : " + preset.mId.mName + " not found in Factory : " + path + "\n";
        return false;
    }
    // generic_string writes forward slashes on each platform, the separator IsFactorySamplePath
    // splits on.
    const std::string relative = fs::relative(*found, folders.mDevelopmentFolder).generic_string();
    const fs::path installed = folders.mInstalledFolder + path;
    // A missing installed file adds a report line but does not stop the repointing; a differing
    // size does. A failed file_size returns the largest value, so one failure reads as a mismatch,
    // and if both fail the error code is still set.
    std::error_code error;
    if (!fs::exists(installed, error))
        report += "Fail to find non Factory sample : " + installed.string() + " for preset " + preset.mId.mName + "\n";
    else if (fs::file_size(installed, error) != fs::file_size(*found, error) || error)
    {
        report += "Sample " + path + " found but file not corresponding to the one in Factory for preset " +
                  preset.mId.mName + "\n";
        return false;
    }
    NORVANE_LOG("sample", CLog::Notice, "Found User sample in Factory for preset ", preset.mId.mName,
                ", changing path : ", path, " to ", relative);
    // Index 0 in place of -1 marks the path as relative to a samples folder; the tag is carried
    // over.
    StoreSample(preset, param, ISamplesManager::AudioSample(relative, sample.mTag, 0));
    return true;
}

} // namespace

std::optional<SampleHelper> SampleHelper::GetSampleHelper(const std::string& parametersFile, std::int32_t instrument)
{
    std::error_code error;
    if (!fs::exists(parametersFile, error))
    {
        NORVANE_LOG("sample", CLog::Error, "SamplesParameters.xml file not existing.");
        return std::nullopt;
    }
    // rapidxml nodes point into the parsed buffer instead of owning their text, so document and
    // text must both stay alive while root is walked.
    rapidxml::xml_document<> document;
    std::string text;
    rapidxml::xml_node<>* root = LoadXmlRootNode(parametersFile, document, text, false);
    RequireXmlNode(root, __FILE__, __LINE__, "rootnode", parametersFile);
    const std::string name = GetInstrumentName(instrument, false);
    const InstrumentInfo* info = FindInstrumentInfo(instrument);
    // Separates an instrument without an element, which is logged below if it plays samples, from
    // one whose element lists none, which is accepted silently.
    bool described = false;
    for (const rapidxml::xml_node<>* child = root->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (XmlNameOf(*child) != "samplesmanager" || SampleXmlAttribute(*child, "value") != name)
            continue;
        described = true;
        SampleHelper helper;
        helper.mSlug = info != nullptr ? info->slug : std::string();
        // A number above 0 turns it on; a word such as "true" parses as 0 and leaves it off.
        helper.mExportAll = std::atoi(SampleXmlAttribute(*child, "export-all").c_str()) > 0;
        ReadSampleChildren(*child, helper);
        // An element without samples does not end the search; a later one of the same name can
        // still supply them.
        if (!helper.mSamples.empty())
            return helper;
    }
    // A plug-in never ends its host's process: the missing description is the developer's to mend.
    if (!described && instrument > 0 && InstrumentUsesSamples(static_cast<std::uint32_t>(instrument)))
        NORVANE_LOG("sample", CLog::Error, "The instrument ", name,
                    " has samples but no samplesmanager node defined in SamplesParameters.xml");
    return std::nullopt;
}

SampleCheckFolders MakeSampleCheckFolders(const std::string& workspace, const std::string& resourcesFolder,
                                          std::int32_t instrument)
{
    const InstrumentInfo* info = FindInstrumentInfo(instrument);
    SampleCheckFolders folders;
    folders.mComponentName = info != nullptr ? info->codeName : std::string();
    folders.mParametersFile = workspace + "/jucenorvanelib/data/resources/samples/SamplesParameters.xml";
    folders.mComponentFolder = workspace + "/" + folders.mComponentName + "/";
    const std::string named = GetInstrumentName(instrument, true) + "/";
    folders.mDevelopmentFolder = folders.mComponentFolder + "data/sample/" + named;
    folders.mInstalledFolder = stlutils::GetParentFolder(resourcesFolder) + "/sample/" + named;
    return folders;
}

bool IsFactorySamplePath(const std::string& path)
{
    // Without a slash find gives npos and the whole path is compared. "Norvane/Kicks/a.wav" yields
    // "Norvane"; an absolute "/a/b.wav" yields an empty component and counts as a user sample.
    const std::string first = path.substr(0, path.find('/'));
    return first == FactoryFolderName || first == "Norvane" || first == "DezozediRoziru";
}

std::string CheckPresetSamples(PresetData& preset, bool& changed, const SampleCheckFolders& folders)
{
    // Reset first, so the early return below also reports an unchanged preset.
    changed = false;
    const std::optional<SampleHelper> helper = SampleHelper::GetSampleHelper(folders.mParametersFile, preset.mId.mInstrument);
    std::error_code error;
    if (!helper || !fs::is_directory(folders.mComponentFolder, error) || !fs::is_directory(folders.mDevelopmentFolder, error))
        return {};
    std::string report;
    for (const SampleParameter& parameter : helper->mSamples)
    {
        const auto found = preset.mDataParamValues.find(parameter.mParam);
        if (found == preset.mDataParamValues.end())
            continue;
        ISamplesManager::AudioSample sample = ISamplesManager::DeserializeAudioSample(found->second);
        const std::string path(sample.Path());
        if (path.empty())
            continue;
        // The order matters: a preview slot is emptied even if its file exists, and any other
        // sample already in the development folder is left alone whatever its kind. Copying a
        // factory sample alters files only, so changed stays as it was.
        if (parameter.mPreview == 1)
        {
            NORVANE_LOG("sample", CLog::Warning, "Preview slot not empty for preset ", preset.mId.mName, " : removing ",
                        path, " from slot.");
            StoreSample(preset, parameter.mParam, ISamplesManager::AudioSample({}, sample.mTag, -1));
            changed = true;
        }
        else if (fs::exists(folders.mDevelopmentFolder + path, error))
            continue;
        else if (IsFactorySamplePath(path))
            CopyFactorySample(preset, path, folders, report);
        else if (RepointUserSample(preset, parameter.mParam, sample, folders, report))
            changed = true;
    }
    if (!report.empty())
        NORVANE_LOG("sample", CLog::Error, report);
    return report;
}

std::string CheckPresetSamplesOfPlugIn(PresetData& preset, bool& changed)
{
    Resources& resources = Resources::GetInstance();
    const std::string workspace = stlutils::GetParentFolder(resources.GetWorkingCopyFolder());
    return CheckPresetSamples(preset, changed,
                              MakeSampleCheckFolders(workspace, resources.GetResourcesFolder(), preset.mId.mInstrument));
}

} // namespace Norvane::JuceNorvaneLib::Samples
