#pragma once

#include "Authoring/SoundDesign/ExportPresetList.h"
#include "Authoring/SoundDesign/UtilityOperation.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The test of a stored value against the threshold, in the order of the utilities tab's buttons
// (==, <=, >=, <, >, !=): value on the left, threshold on the right.
enum class ParameterComparison
{
    Equal = 0,
    LessOrEqual = 1,
    GreaterOrEqual = 2,
    Less = 3,
    Greater = 4,
    NotEqual = 5,
};

bool CompareParameterValue(float value, ParameterComparison comparison, float threshold);

struct ParameterFilterInput
{
    std::vector<ListedPreset> mPresets;
    // As typed; it also names the CSV file, so a name that is not a plain file name is refused.
    std::string mParameterName;
    ParameterComparison mComparison = ParameterComparison::Equal;
    float mThreshold = 0.0f;
    // Presets of the multi-part host store a part's parameters under "_Slot<n>_": 1 or 2 looks the
    // name up in that part, 0 as typed.
    int mSlot = 0;
    // Already resolved (ResolveExportFolder).
    std::string mExportFolder;
};

struct ParameterMatch
{
    ListedPreset mPreset;
    float mValue = 0.0f;
};

struct ParameterFilterResult
{
    UtilityStatus mStatus;
    std::vector<ParameterMatch> mMatches;
};

// Reads every listed preset and keeps those whose stored value of the parameter passes the test;
// presets without the parameter never match. With matches it writes "<name>.csv" (file path and
// stored value per match) into the export folder; the caller shows the matches in the browser.
ParameterFilterResult FilterPresetsByParameterValue(const ParameterFilterInput& input, const UtilityControl& control);

// Replaces the browser's result list by the matches (message thread), with their database keys.
void ShowMatchesInBrowser(Browser::PresetBrowserController& browser, const std::vector<ParameterMatch>& matches);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
