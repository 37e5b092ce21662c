#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The check of a preset's sample references against the instruments' sample folders of a
// development checkout, which the factory bank import runs before it installs a preset.
//
// Thread: any (files only); one check at a time per preset.
namespace Norvane::JuceNorvaneLib::Samples {

// A data parameter of a preset that holds a sample; a preview slot must be empty in a factory preset.
struct SampleParameter
{
    std::string mParam;
    int mPreview = 0;
};

// The sample parameters of one instrument, as the samples-parameters file describes them.
struct SampleHelper
{
    std::vector<SampleParameter> mSamples;
    bool mExportAll = false;
    std::string mSlug;
    std::vector<std::string> mExportSubFolders;

    // The first "samplesmanager" element of the file's "rootnode" named after the instrument (its
    // name without version) that lists at least one "sample". None when the file is missing (logged),
    // the instrument is not described or described without samples. An instrument that plays
    // samples but is not described is logged and gets none: the check then changes nothing, the
    // import goes on. Throws CException for a file that is no XML or has no "rootnode".
    static std::optional<SampleHelper> GetSampleHelper(const std::string& parametersFile, std::int32_t instrument);
};

// The folders of one instrument's check, all ending with "/" where they are folders.
struct SampleCheckFolders
{
    // <workspace>/jucenorvanelib/data/resources/samples/SamplesParameters.xml
    std::string mParametersFile;
    // <workspace>/<component name>/
    std::string mComponentFolder;
    // <component folder>data/sample/<instrument with version>/
    std::string mDevelopmentFolder;
    // <parent of the resources folder>/sample/<instrument with version>/
    std::string mInstalledFolder;
    std::string mComponentName;
};
SampleCheckFolders MakeSampleCheckFolders(const std::string& workspace, const std::string& resourcesFolder,
                                          std::int32_t instrument);

// Whether a sample path names a factory sample (its first component "Factory", "Norvane" or
// "DezozediRoziru"); any other is a user sample.
bool IsFactorySamplePath(const std::string& path);

// Checks and repairs the preset's sample references in place: preview slots are emptied, factory
// samples missing from the development folder are copied there from the installed ones, user
// samples found in the development folder (by file name, same size as the installed file) are
// pointed there. Returns one line per problem left (empty: none, or no check possible: no helper,
// no component or development folder); changed tells whether a data parameter was rewritten.
std::string CheckPresetSamples(PresetData& preset, bool& changed, const SampleCheckFolders& folders);

// The check of the running plug-in: its development checkout is the folder above the working copy
// that holds the module. Folders that do not exist (every installed build) make it a no-op.
std::string CheckPresetSamplesOfPlugIn(PresetData& preset, bool& changed);

} // namespace Norvane::JuceNorvaneLib::Samples
