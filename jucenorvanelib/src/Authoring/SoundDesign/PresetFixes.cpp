/*
 * Repairs single findings on a preset copy, picked by the finding's numeric code. FixPresetFinding
 * is the way in: it refuses presets without a name or pack, sends the macro range code to the
 * running instrument, and looks the other codes up in a table of small functions. Each function
 * edits the PresetCheckResult in place and returns whether the repair holds. Repairs that change
 * the name, the pack or the factory flag also rewrite the target path, which they locate by the
 * old values, so path and identity have to change together.
 */
#include "Authoring/SoundDesign/PresetFixes.h"

#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetNamingRules.h"
#include "Preset/PresetValidation.h"
#include "PresetFolderNames.h"

#include <cctype>
#include <functional>
#include <map>
#include <sstream>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {
namespace {

using Fix = std::function<bool(PresetCheckResult&)>;

// The search goes on behind the inserted text, so one pass does not look at its own output:
// replacing "( " by "(" in "(  a" leaves "( a". The text to find must not be empty, as it would
// match at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return {};
    // A last character exists here because a first one was found: for "  a b " the positions are 2
    // and 4, which gives the three characters "a b".
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// The part of the target path before the first occurrence of part (all of it when absent).
std::string PathPrefix(const std::string& targetPath, const std::string& part)
{
    const std::size_t at = part.empty() ? std::string::npos : targetPath.find(part);
    return at == std::string::npos ? targetPath : targetPath.substr(0, at);
}

// The path is cut at the old name, so it must be rebuilt before the name is overwritten:
// "Packs/A/Old" renamed to "New" becomes "Packs/A/New".
void RenamePreset(PresetCheckResult& result, const std::string& name)
{
    result.path = PathPrefix(result.path, result.preset.mId.mName) + name;
    result.preset.mId.mName = name;
}

// Cuts the path at the old pack name and appends the new pack and the current preset name, so
// "User/My_Pack/Lead" becomes "User/My Pack/Lead". As in RenamePreset, the stored value changes
// last.
void RenamePack(PresetCheckResult& result, const std::string& pack)
{
    result.path = PathPrefix(result.path, result.preset.mId.mBank) + pack + "/" + result.preset.mId.mName;
    result.preset.mId.mBank = pack;
}

// Upper-cases the first letter of every word the title-case rule flags, a word in brackets by its
// second character; repeated spaces collapse.
std::string TitleCase(const std::string& text, bool presetName)
{
    std::istringstream words(text);
    std::string word;
    std::string out;
    while (words >> word)
    {
        // A lone "(" is treated as a plain word, since skipping it would leave no letter to look
        // at.
        const std::size_t letter = word.size() > 1 && word[0] == '(' ? 1 : 0;
        std::string probe = word.substr(letter);
        // The rule sees the word without its bracket, and the flag tells it whether a preset name
        // or a pack name is meant. The cast to unsigned char is needed because toupper is
        // undefined for negative values, which bytes above 0x7f may be.
        if (BreaksTitleCase(probe, presetName))
            word[letter] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[letter])));
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The title-case repair holds when every word but the small ones and those led by a digit now
// starts with a capital; a word in brackets therefore does not hold ("(Soft)").
bool TitleCaseHolds(const std::string& text)
{
    std::istringstream words(text);
    for (std::string word; words >> word;)
        if (!IsTitleSmallWord(word) && !std::isdigit(static_cast<unsigned char>(word[0])) &&
            !(word[0] >= 'A' && word[0] <= 'Z'))
            return false;
    return true;
}

bool FixNameText(PresetCheckResult& result, const std::string& from, const std::string& to)
{
    RenamePreset(result, ReplaceAll(result.preset.mId.mName, from, to));
    // The renamed text is checked again because a single pass can leave a match behind, as with
    // two spaces after a bracket; the finding then stays.
    return result.preset.mId.mName.find(from) == std::string::npos;
}

// "warm pad" becomes "Warm pad" and holds, and so does a leading digit. An empty comment fails, as
// does one starting with a sign that has no capital form, except for ".IN" with instrument 26.
bool FixCommentStart(PresetCheckResult& result)
{
    std::string& comment = result.preset.mId.mComment;
    if (comment.empty())
        return false;
    comment[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(comment[0])));
    if (std::isupper(static_cast<unsigned char>(comment[0])) || std::isdigit(static_cast<unsigned char>(comment[0])))
        return true;
    return result.preset.mId.mInstrument == 26 && comment.compare(0, 3, ".IN") == 0;
}

bool FixCommentEnd(PresetCheckResult& result)
{
    std::string& comment = result.preset.mId.mComment;
    // For a blank comment the search returns npos, and adding 1 wraps to 0, so everything is
    // erased and "." remains. The stop is added without a look at the last character; the function
    // relies on the finding having reported that it is missing.
    comment.erase(comment.find_last_not_of(" \t\r\n\f\v") + 1);
    comment += ".";
    return true;
}

bool FixVariation(PresetCheckResult& result)
{
    // Parts are tried in the order 0, 1, 2, and the first invalid one is the one updated.
    for (int part = 0; part < 3; ++part)
        if (!IsPresetVariationValid(result.preset, part))
        {
            result.preset.UpdateVariationIndexFromParam(part);
            break;
        }
    return true;
}

bool FixFactory(PresetCheckResult& result)
{
    PresetDataId& id = result.preset.mId;
    if (id.mIsFactory)
        return true;
    id.mIsFactory = true;
    // The folder is looked for together with pack and name, so a folder of the same name higher up
    // in the path is not replaced. If the path lacks that sequence it stays as it is and the flag
    // alone changes.
    const std::string tail = id.mBank + "/" + id.mName;
    if (const std::size_t at = result.path.find(std::string(UserFolderName) + "/" + tail); at != std::string::npos)
        result.path = result.path.substr(0, at) + std::string(FactoryFolderName) + "/" + tail;
    return true;
}

bool FixHostParts(PresetCheckResult& result)
{
    if (result.preset.mId.mInstrument != TimbrehallId)
        return true;
    // A value of exactly 0.5 counts as off and is raised to 1 too. A part switch the preset does
    // not store is not added.
    for (const char* name : {"Part1_OnOff", "Part2_OnOff"})
        if (auto value = result.preset.mParamValues.find(name);
            value != result.preset.mParamValues.end() && value->second <= 0.5f)
            value->second = 1.0f;
    return true;
}

// The table is built on the first call and shared afterwards. Code 12 is left out because its
// repair needs the instrument, which the Fix signature has no room for.
const std::map<std::int32_t, Fix>& Fixes()
{
    static const std::map<std::int32_t, Fix> fixes = {
        {0, FixCommentStart},
        {1, FixCommentEnd},
        {2, [](PresetCheckResult& r) { return FixNameText(r, "( ", "("); }},
        {3, [](PresetCheckResult& r) { return FixNameText(r, " )", ")"); }},
        {4, [](PresetCheckResult& r) { return FixNameText(r, "_", " "); }},
        {5,
         [](PresetCheckResult& r) {
             RenamePreset(r, TitleCase(r.preset.mId.mName, true));
             return TitleCaseHolds(r.preset.mId.mName);
         }},
        {6,
         [](PresetCheckResult& r) {
             // Trimming comes after the replacement because underscores at the ends turn into
             // spaces: "_Soft_Pads_" becomes "Soft Pads".
             RenamePack(r, Trim(ReplaceAll(r.preset.mId.mBank, "_", " ")));
             return r.preset.mId.mBank.find('_') == std::string::npos;
         }},
        {7, FixVariation},
        {8, FixFactory},
        {9,
         [](PresetCheckResult& r) {
             r.preset.mId.mIsFavorite = false;
             return true;
         }},
        {10,
         [](PresetCheckResult& r) {
             r.preset.mId.FilterCharacteristics();
             return true;
         }},
        {11,
         // False when no other type lists the subtype: the finding stays.
         [](PresetCheckResult& r) { return r.preset.mId.FixTypeFromSubtype(); }},
        {13,
         [](PresetCheckResult& r) {
             r.preset.RemoveMacrosParameters(0, false, 0, false);
             return true;
         }},
        {14, FixHostParts},
        {15,
         [](PresetCheckResult& r) {
             r.preset.RemoveReservedStateEntries();
             return true;
         }},
        {16,
         [](PresetCheckResult& r) {
             // The entry can stand under its plain name or under either part's prefix, so all
             // three names are given.
             r.preset.RemoveParameters(
                 {"HardwareMappingChanged", "_Slot1_HardwareMappingChanged", "_Slot2_HardwareMappingChanged"}, {});
             return true;
         }},
        {18,
         [](PresetCheckResult& r) {
             RenamePack(r, TitleCase(r.preset.mId.mBank, false));
             return TitleCaseHolds(r.preset.mId.mBank);
         }},
    };
    return fixes;
}

constexpr std::int32_t kMacroRangeFinding = 12;

bool FixMacroRanges(PresetCheckResult& result, IPresetManager* instrument)
{
    // The order counts: the instrument must hold this preset before its macros are repaired. The
    // chain stops at the first step that fails, with the copy still unchanged.
    if (instrument == nullptr || !instrument->ApplyPresetData(result.preset) || !instrument->FixMacroMappings())
        return false;
    const PresetData repaired = instrument->GetCurrentPresetData();
    // Just the two value maps are taken back, so the copy keeps its own identity, including a name
    // or pack changed by an earlier repair.
    result.preset.mParamValues = repaired.mParamValues;
    result.preset.mDataParamValues = repaired.mDataParamValues;
    return true;
}

} // namespace

bool FixPresetFinding(PresetCheckResult& result, IPresetManager* instrument)
{
    // Checked before any repair, because the path edits find their place by name and pack.
    if (result.preset.mId.mName.empty() || result.preset.mId.mBank.empty())
        return false;
    if (result.code == kMacroRangeFinding)
        return FixMacroRanges(result, instrument);
    const auto fix = Fixes().find(result.code);
    // A code missing from the table counts as repaired and changes nothing.
    return fix == Fixes().end() || fix->second(result);
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
