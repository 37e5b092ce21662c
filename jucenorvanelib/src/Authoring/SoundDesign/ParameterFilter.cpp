/*
 * Searches preset files for a stored parameter value and passes on the presets that meet a
 * comparison. FilterPresetsByParameterValue reads the files, collects the matches and writes them
 * to a CSV file without touching the browser. ShowMatchesInBrowser is the separate second step,
 * which turns those matches into rows of the browser's model.
 */
#include "Authoring/SoundDesign/ParameterFilter.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"

#include <charconv>
#include <fstream>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

// Slot 2 with "Cutoff" looks up "_Slot2_Cutoff"; any slot other than 1 or 2 leaves the name as
// typed.
std::string LookupName(const ParameterFilterInput& input)
{
    if (input.mSlot == 1 || input.mSlot == 2)
        return "_Slot" + std::to_string(input.mSlot) + "_" + input.mParameterName;
    return input.mParameterName;
}

// The identity fields a result row shows; the rest (comment, timestamp, metadata) stays default.
PresetDataId ResultRowIdentity(const PresetDataId& id)
{
    PresetDataId row;
    row.mName = id.mName;
    row.mBank = id.mBank;
    row.mSoundDesigner = id.mSoundDesigner;
    row.mInstrument = id.mInstrument;
    row.mInstrumentPart1 = id.mInstrumentPart1;
    row.mInstrumentPart2 = id.mInstrumentPart2;
    row.mInstrumentVersion = id.mInstrumentVersion;
    row.mVariationIdx = id.mVariationIdx;
    row.mMode = id.mMode;
    row.mIsFactory = id.mIsFactory;
    row.mIsFavorite = id.mIsFavorite;
    row.mType = id.mType;
    row.mSubtype = id.mSubtype;
    row.mArtist = id.mArtist;
    return row;
}

bool WriteMatchesCsv(const std::string& path, const std::vector<ParameterMatch>& matches)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file << "Preset,Value\n";
    for (const ParameterMatch& match : matches)
        file << match.mPreset.mPath << ',' << match.mValue << '\n';
    // Closed before the test so that a failed flush also counts as a failed write.
    file.close();
    return static_cast<bool>(file);
}

} // namespace

// Compares the floats exactly, without a tolerance: a stored 0.50001 is not Equal to 0.5. If
// either side is NaN, only NotEqual holds.
bool CompareParameterValue(float value, ParameterComparison comparison, float threshold)
{
    switch (comparison)
    {
    case ParameterComparison::Equal: return value == threshold;
    case ParameterComparison::LessOrEqual: return value <= threshold;
    case ParameterComparison::GreaterOrEqual: return value >= threshold;
    case ParameterComparison::Less: return value < threshold;
    case ParameterComparison::Greater: return value > threshold;
    case ParameterComparison::NotEqual: return value != threshold;
    }
    // Reached only by a number outside the enumeration, for instance one cast from an integer; it
    // matches nothing.
    return false;
}

ParameterFilterResult FilterPresetsByParameterValue(const ParameterFilterInput& input, const UtilityControl& control)
{
    control.Report(UtilityLevel::Working, "Filtering all the presets for the parameter " + input.mParameterName);
    const std::string name = LookupName(input);
    // Checks the full lookup name, slot prefix included, because that name is also the CSV file's;
    // a refusal comes before any preset is read.
    if (!IsPlainFileName(name))
        return {{UtilityLevel::Error, "Not a parameter name: " + input.mParameterName}, {}};
    ParameterFilterResult result;
    for (const ListedPreset& listed : input.mPresets)
    {
        // An unreadable preset has no parameters and so never matches.
        PresetData preset;
        PresetData::ReadPresetFile(listed.mPath, preset, PresetData::UpgradeOnRead);
        const auto found = preset.mParamValues.find(name);
        // The end test must come first, as found may be dereferenced only when the parameter
        // exists. The match keeps the stored value, which the CSV then shows.
        if (found != preset.mParamValues.end() && CompareParameterValue(found->second, input.mComparison, input.mThreshold))
            result.mMatches.push_back({listed, found->second});
    }
    // Returns before the CSV is opened, so a file from an earlier search for the same name stays
    // as it was.
    if (result.mMatches.empty())
    {
        result.mStatus = {UtilityLevel::Working, "No preset match"};
        return result;
    }
    const std::string csv = input.mExportFolder + "/" + name + ".csv";
    if (!WriteMatchesCsv(csv, result.mMatches))
    {
        // The matches stay in the result even though the status is an error.
        result.mStatus = {UtilityLevel::Error, "Error when trying to open file " + csv};
        return result;
    }
    result.mStatus = {UtilityLevel::Ok,
                      std::to_string(result.mMatches.size()) + " presets match. See the result list"};
    return result;
}

void ShowMatchesInBrowser(Browser::PresetBrowserController& browser, const std::vector<ParameterMatch>& matches)
{
    PresetBrowserModel& model = browser.GetModel();
    std::vector<PresetResultRow> rows;
    rows.reserve(matches.size());
    for (const ParameterMatch& match : matches)
    {
        PresetResultRow row;
        row.mId = ResultRowIdentity(match.mPreset.mId);
        row.mPath = match.mPreset.mPath;
        // The key arrives as text and is parsed into the row's number. Empty or non-numeric text
        // and a number too large for the field all give an error code, so the row is skipped and
        // the list can be shorter than the matches.
        const std::string key = model.GetPresetKey(row.mPath);
        // A preset the database does not know (removed meanwhile) cannot be shown in the list.
        if (std::from_chars(key.data(), key.data() + key.size(), row.mKey).ec != std::errc())
            continue;
        rows.push_back(std::move(row));
    }
    // The rows are swapped in as a whole before the filter call, which therefore runs on the new
    // list.
    model.mRows = std::move(rows);
    model.mPendingRow = -1;
    browser.filterPresetList(false, false);
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
