/*
 * Collects the findings of a preset check under numeric codes and turns those codes into text.
 * AddResult and AddBareResult append findings to the results map, which UpdateResult later changes
 * once a preset has been repaired. The lookups at the end read two constant tables that share the
 * same codes, one with the message of a finding and one with what its repair does.
 */
#include "Preset/PresetCheckResults.h"

#include "Preset/InstrumentTable.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {
namespace {

// The captions are the sound designers' own wording (typos included): their exports are matched
// against these texts, so they are kept byte for byte.
const std::map<std::int32_t, std::string> kMessages = {
    {0, "Comment shoud start with a capital letter "},
    {1, "Comment shoud finish with '.'"},
    {2, "[Preset] invalid [( ] instead of [(]"},
    {3, "[Preset] invalid [ )] instead of [)]"},
    {4, "[Preset] name should not contain _"},
    {5, "[Preset] All word should start with a capital letter"},
    {6, "Pack name should not contain _"},
    {7, "Invalid Instrument Variation"},
    {8, "Invalid Factory for file"},
    {9, "Invalid Favorite for file"},
    {10, "Invalid Styles"},
    {11, "Invalid Subtype"},
    {12, "Macro - invalid min or max value"},
    {13, "Macro - corrupted macro on main slot"},
    {14, "Timbrehall - All parts should be ON in the studio"},
    {15, "Invalid param __STATE__RESERVED__ on the preset"},
    {16, "Preset have custom THV control panel assignments"},
    {17, "Guideline"},
    {18, "All pack word should start with a capital letter"},
    {19, "Comment must have at least 20 characters"},
    {20, "No comments"},
    {21, "Pack name length should be"},
    {22, "Invalid Type"},
    {23, "Invalid Sound Designer"},
    {24, "Invalid Tribute Artist"},
    {25, "Invalid Pack"},
    {26, "Invalid PackName for file"},
    {27, "Invalid PresetName for file (does not match the filesystem)"},
    {28, "The sample used by the preset cannot be found on the filesystem"},
    {29, "The preset name shouldn't contain the word \"Rara\""},
    {30, "Invalid char in preset name"},
    {31, "Filename Check not passed"},
    {32, "Preset name is too long"},
    {33, "Invalid char in sample name"},
    {34, "Invalid file"},
    {35, "Invalid Mode for Timbrehall preset file"},
    {36, "Invalid PresetData Version for file"},
    {37, "Invalid PresetDataVersion for file"},
    {38, "Invalid Header Boost for file"},
    {39, "Invalid Metadata PlaylistPreset for file"},
    {40, "Invalid Instrument ID"},
    {42, "Error in algorithm"},
    {43, "Invalid Preset Data for file"},
    {44, "Preset's comment may contain spell errors"},
    {45, "Preset's name may contain spell errors"},
    {46, "Missing or Invalid instrument version"},
    {47, "Preset contains negative parameter values"},
};

// Keyed by the codes of kMessages, but only 10 to 14 have an entry here; for other codes
// FindPresetCheckFixDescription returns nullopt.
const std::map<std::int32_t, std::string> kFixDescriptions = {
    {10, "Remove characteristics not authorized."},
    {11, "Force the type according to the subtype."},
    {12, "Reset Min-Max to 0-1 and change macro value while keeping the parameter value when it's possible"},
    {13, "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1."},
    {14, "Set Parts to Active."},
};

} // namespace

// The returned reference is the stored entry itself, so a caller can still amend it. Use it before
// that code's list changes again.
PresetCheckResult& PresetCheckResultContainer::AddResult(std::int32_t code, const std::string& detail,
                                                         const PresetData& preset)
{
    // Indexing creates the list when this is the first finding of the code.
    PresetCheckResult& result = results[code].emplace_back();
    result.code = code;
    result.detail = detail;
    // The path is worked out from the preset's identity, its instrument and factory flag included,
    // not taken from the file that was read.
    const std::string subfolder = baseFolder + "/" + GetInstrumentName(preset.mId.mInstrument, true);
    result.path = GetPresetFilePath(preset.mId, subfolder, preset.mId.mIsFactory);
    // Both paths start equal. UpdateResult matches on shownPath, so a repair may change path and
    // the finding can still be recognised.
    result.shownPath = result.path;
    result.preset = preset;
    return result;
}

// For findings without a preset: the paths and the preset keep their initial values.
void PresetCheckResultContainer::AddBareResult(std::int32_t code, const std::string& detail)
{
    PresetCheckResult& result = results[code].emplace_back();
    result.code = code;
    result.detail = detail;
}

// Takes a repaired finding out of its own code's list and hands the repaired preset to the same
// file's findings under other codes. For example, a file shown as A under 10 and 12 is repaired
// under 10 and now has path B: the entry under 10 goes, and the one under 12 gets the new preset
// with B as both paths.
void PresetCheckResultContainer::UpdateResult(const PresetCheckResult& result)
{
    // A copy first: result may live in one of the lists this changes.
    const PresetCheckResult repaired = result;
    if (const auto own = results.find(repaired.code); own != results.end())
    {
        auto& list = own->second;
        const auto same = std::find_if(list.begin(), list.end(),
                                       [&](const PresetCheckResult& r) { return r.shownPath == repaired.shownPath; });
        if (same != list.end())
            list.erase(same);
        // Drops the code along with its last finding, so no empty list stays behind. The reference
        // list is dead after this.
        if (list.empty())
            results.erase(own);
    }
    for (auto& [code, list] : results)
    {
        if (code == repaired.code)
            continue;
        for (PresetCheckResult& other : list)
            if (other.shownPath == repaired.shownPath)
            {
                // Without this, a later repair under another code would start from the old preset
                // and lose this one.
                other.preset = repaired.preset;
                other.path = repaired.path;
                // The new path becomes the key, so the next UpdateResult for this file has to
                // carry it as shownPath.
                other.shownPath = repaired.path;
            }
    }
}

// Details come in list order; a code without findings gives an empty vector and is not added to
// the map.
std::vector<std::string> PresetCheckResultContainer::Details(std::int32_t code) const
{
    std::vector<std::string> details;
    if (const auto list = results.find(code); list != results.end())
        for (const PresetCheckResult& result : list->second)
            details.push_back(result.detail);
    return details;
}

// An unknown code gives an empty text, as 41 does, which the table skips.
std::string GetPresetCheckMessage(std::int32_t code)
{
    const auto found = kMessages.find(code);
    return found == kMessages.end() ? std::string() : found->second;
}

std::optional<std::string> FindPresetCheckFixDescription(std::int32_t code)
{
    const auto found = kFixDescriptions.find(code);
    if (found == kFixDescriptions.end())
        return std::nullopt;
    return found->second;
}

const std::map<std::int32_t, std::string>& GetPresetCheckMessages()
{
    return kMessages;
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
