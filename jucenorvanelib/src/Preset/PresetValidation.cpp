/*
 * Checks a preset against the rules for shipped content and files what it finds in two containers,
 * one for failures and one for guidelines. ValidatePresetData gathers its arguments into one
 * Validation and hands it to the steps in kSteps, which run in order and do not depend on each
 * other's results. The allowed sound designer and artist names are shared state behind a mutex,
 * loaded from text files and replaced as a whole. The public checks near the end are also used by
 * the steps for host parts and macros.
 */
#include "Preset/PresetValidation.h"

#include "Preset/FixUpSupport.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetCheckResults.h"
#include "Preset/PresetData.h"
#include "Preset/PresetNamingRules.h"
#include "Preset/PresetSlots.h"

#include "CLog.h"
#include "Resources.h"
#include "UserFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <functional>
#include <mutex>

namespace Norvane::JuceNorvaneLib {
namespace {

using SoundDesignManager::PresetCheckResultContainer;

// Guards the pointer below, not the names. The names are const once published, so a holder of the
// pointer reads them without the lock.
std::mutex gPersonNamesMutex;
// Starts as an empty object and not as null, so readers can dereference it before a list has been
// loaded.
std::shared_ptr<const ValidationPersonNames> gPersonNames = std::make_shared<ValidationPersonNames>();

// Far above any list of names the bundle ships.
constexpr std::uint64_t kNameListSizeCap = 1u << 20;

// A FIFO or a device at a searched path is refused, never waited on: the lists are read on the
// message thread.
bool ReadNameLines(const std::string& path, std::set<std::string>& names)
{
    const FileText file = ReadRegularFile(path, {.maxBytes = kNameListSizeCap});
    if (!file.IsRead())
    {
        // A missing file is reported through the return value alone; other refusals are logged as
        // well.
        if (file.refusal != FileRefusal::Missing)
            NORVANE_LOG("preset", CLog::Error, "The validation list was not read: ", file.Reason(path));
        return false;
    }
    std::istringstream lines(file.text);
    for (std::string line; std::getline(lines, line);)
    {
        // std::getline cuts at the line feed only. A carriage return left over from Windows line
        // ends would become part of the name and stop it from matching.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.insert(line);
    }
    return true;
}

// What one validation works on; the steps below read and file through it.
struct Validation
{
    // The reference members point at the caller's arguments, so a Validation must not outlive the
    // call that built it. They also let steps change the target through a const Validation, as is
    // done with flagged.
    PresetCheckResultContainer& failures;
    PresetCheckResultContainer& guidelines;
    PresetData& preset;
    const SubtypesByType& typeTable;
    const CharacteristicGroups& characteristicTable;
    const std::vector<std::string>& allowedPackNames;
    bool& flagged;
    bool checkSoundDesigner;
    // Holds the name lists for the whole validation. Lists loaded meanwhile replace the shared
    // pointer but neither change nor free the ones in use here.
    std::shared_ptr<const ValidationPersonNames> persons;
    std::string label;

    PresetDataId& Id() const { return preset.mId; }
    void Fail(int code, const std::string& detail) const { failures.AddResult(code, detail, preset); }
    void Guide(int code, const std::string& detail) const { guidelines.AddResult(code, detail, preset); }
};

std::string ForFile(const Validation& v)
{
    return " for file " + v.label;
}

// Both findings also raise flagged, which most failures do not; the pack name check is the other
// place that does.
void CheckFactoryAndFavourite(const Validation& v)
{
    if (!v.Id().mIsFactory)
    {
        v.Fail(8, v.label);
        v.flagged = true;
    }
    if (v.Id().mIsFavorite)
    {
        v.Fail(9, v.label);
        v.flagged = true;
    }
}

void CheckHostMode(const Validation& v)
{
    if (v.Id().mInstrument == TimbrehallId && v.Id().mMode == 0)
        v.Fail(35, v.label);
}

void CheckVariations(const Validation& v)
{
    // Slot 0 is the preset itself, 1 and 2 are its parts. The first mismatch ends the check, so a
    // preset gets at most one failure of this kind.
    for (int slot = 0; slot < 3; ++slot)
        if (!IsPresetVariationValid(v.preset, slot))
        {
            v.Fail(7, v.label);
            return;
        }
}

void CheckTypeAndSubtype(const Validation& v)
{
    // An empty table turns the check off instead of failing all presets.
    if (v.typeTable.empty())
        return;
    const PresetDataId& id = v.Id();
    const auto type = v.typeTable.find(id.mType);
    if (type == v.typeTable.end())
    {
        v.Fail(22, "Invalid Type " + id.mType + ForFile(v));
        // Without a known type there is no subtype list to compare with, so the subtype is not
        // reported too.
        return;
    }
    // The sampler's single presets carry the subtype of the sample library they were made from.
    if (id.mInstrument == 26 && id.mMode == 0)
        return;
    const auto& subtypes = type->second;
    // An empty subtype is accepted for the type "Template" only; otherwise it must be in the
    // type's list, in the same spelling.
    const bool known = id.mSubtype.empty()
                           ? id.mType == "Template"
                           : std::find(subtypes.begin(), subtypes.end(), id.mSubtype) != subtypes.end();
    if (!known)
        v.Fail(11, "Invalid SubType " + id.mSubtype + " [Type:" + id.mType + "]" + ForFile(v));
}

void CheckPersons(const Validation& v)
{
    const PresetDataId& id = v.Id();
    // Names must match exactly. As long as no list is loaded the set is empty, so this fails for
    // all names, and checkSoundDesigner lets the caller leave the test out.
    if (v.checkSoundDesigner && v.persons->soundDesigners.count(id.mSoundDesigner) == 0)
        v.Fail(23, "Invalid Sound Designer " + id.mSoundDesigner + ForFile(v));
    // The artist is optional, unless the pack name contains " Tribute" with its leading space. At
    // most one of the two failures is filed.
    if (!id.mArtist.empty() && v.persons->tributeArtists.count(id.mArtist) == 0)
        v.Fail(24, "Invalid Tribute Artist " + id.mArtist + ForFile(v));
    else if (id.mArtist.empty() && id.mBank.find(" Tribute") != std::string::npos)
        v.Fail(24, "Tribute pack " + id.mBank + " have empty Tribute Artist for file" + v.label);
}

// The preset named "Default" must be unclassified: type "Template" unless the running instrument
// is an effect, no subtype and no characteristics. A group that exists but is empty is accepted;
// each filled group gives its own failure.
void CheckDefaultPresetCharacteristics(const Validation& v)
{
    const PresetDataId& id = v.Id();
    if (id.mType != "Template" && !IsEffectInstrument(ThisInstrumentId))
        v.Fail(22, "Expected Type:Template" + ForFile(v));
    if (!id.mSubtype.empty())
        v.Fail(11, "Expected empty Subtype" + ForFile(v));
    for (const auto& [group, values] : id.mCharacteristics)
        if (!values.empty())
            v.Fail(10, "Expected empty characs" + ForFile(v));
}

void CheckCharacteristics(const Validation& v)
{
    if (v.Id().mName == "Default")
    {
        CheckDefaultPresetCharacteristics(v);
        return;
    }
    bool any = false;
    for (const auto& [group, values] : v.Id().mCharacteristics)
    {
        // A group missing from the table makes all of its values fail, one failure per value.
        const auto allowed = v.characteristicTable.find(group);
        for (const std::string& value : values)
        {
            any = true;
            if (allowed == v.characteristicTable.end() ||
                std::find(allowed->second.begin(), allowed->second.end(), value) == allowed->second.end())
                v.Fail(10, group + "|" + value + ForFile(v));
        }
    }
    // Having no characteristics at all is only a guideline, and groups without values count as
    // none.
    if (!any)
        v.Guide(10, "No characteristic on file " + v.label);
}

void CheckPackName(const Validation& v)
{
    const PresetDataId& id = v.Id();
    // Three kinds of preset may also use bank names from a fixed set. The pointer stays null for
    // the others, and the end of the function relies on that.
    const std::set<std::string>* extra = nullptr;
    if (id.mInstrument == 26 && id.mMode == 0)
        extra = &GetLudraLibraryBanks();
    else if (id.mInstrument == 66)
        extra = &GetSparrowboxVersionBanks();
    else if (id.mInstrument == 22)
        extra = &GetChromatiaVersionBanks();
    const bool allowed = std::find(v.allowedPackNames.begin(), v.allowedPackNames.end(), id.mBank) !=
                         v.allowedPackNames.end();
    if (allowed || (extra && extra->count(id.mBank) != 0))
        return;
    v.Fail(25, id.mBank + ForFile(v));
    // Only presets without an extra set are flagged. Those with one still get the failure.
    if (!extra)
        v.flagged = true;
}

void CheckReservedData(const Validation& v)
{
    for (const auto& [name, value] : v.preset.mDataParamValues)
        if (name.find("__STATE__RESERVED__") != std::string::npos)
        {
            v.Guide(15, "Data param __STATE__RESERVED__ found" + ForFile(v));
            // One finding is enough, however many reserved entries there are.
            return;
        }
}

void CheckComment(const Validation& v)
{
    CheckCommentRules(v.preset, v.guidelines, v.label);
}

// The tests are independent, so one long pack name with an underscore can give several failures.
// The length is counted in bytes, so a non-ASCII letter in UTF-8 counts more than once.
void CheckPackStyle(const Validation& v)
{
    const PresetDataId& id = v.Id();
    if (BreaksTitleCase(id.mBank, false))
        v.Fail(18, "Pack " + id.mBank + ForFile(v));
    if (id.mBank.find('_') != std::string::npos)
        v.Fail(6, id.mBank);
    if (HasBrandWord(id.mName))
        v.Fail(29, id.mName);
    if (id.mBank.size() > kMaxPackNameLength)
    {
        v.Fail(21, std::to_string(kMaxPackNameLength) + " characters max for instrument " +
                       GetInstrumentShownName(id.mInstrument));
    }
}

void CheckNameStyle(const Validation& v)
{
    CheckPresetNameStyle(v.preset, v.failures, v.label);
}

void CheckMainSlotMacros(const Validation& v)
{
    CheckSlotMacroRanges(v.preset, v.guidelines, v.label, 0);
}

// Joins the parts into a parameter name: "_Slot1_", 2, "_Mapped" and 5 give
// "_Slot1_Macro2_Mapped5". The number is written as given, so callers choose whether it counts
// from 0 or 1.
std::string MacroName(const std::string& prefix, int macro, const char* field, int destination)
{
    return prefix + "Macro" + std::to_string(macro) + field + std::to_string(destination);
}

// An unassigned destination stores -1 in its first four bytes; anything else left on the main
// slot of a host preset is a macro the user cannot see. A value too short to hold an index is
// damaged, never read past its end.
bool IsCorruptedMacroValue(const std::string& value)
{
    const auto index = ReadMappedIndex(value);
    return !index || *index != -1;
}

void CheckHostParts(const Validation& v)
{
    const PresetDataId& id = v.Id();
    if (id.mInstrument != TimbrehallId)
        return;
    CheckSlotMacroRanges(v.preset, v.guidelines, v.label, 1);
    CheckSlotMacroRanges(v.preset, v.guidelines, v.label, 2);
    CheckPartIsOn(v.preset, v.failures, v.label, 1);
    CheckPartIsOn(v.preset, v.failures, v.label, 2);
    // With both parts filled in mode 1, mappings on the main slot are allowed. In the other cases
    // all 144 possible entries are looked up, and each assigned or damaged one gives a failure.
    if (id.mMode == 1 && id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0)
        return;
    for (int macro = 1; macro <= 4; ++macro)
        for (int destination = 1; destination <= 36; ++destination)
        {
            const std::string name = MacroName("", macro, "_Mapped", destination);
            const auto value = v.preset.mDataParamValues.find(name);
            if (value != v.preset.mDataParamValues.end() && IsCorruptedMacroValue(value->second))
                v.Fail(13, name + " mapped in " + v.label);
        }
}

// The marker is a flag stored as a float and counts as set at exactly 1. An absent marker is fine.
void CheckMappingMarkers(const Validation& v)
{
    for (const char* name : {"HardwareMappingChanged", "_Slot1_HardwareMappingChanged", "_Slot2_HardwareMappingChanged"})
    {
        const auto value = v.preset.mParamValues.find(name);
        if (value != v.preset.mParamValues.end() && value->second == 1.0f)
            v.Fail(16, "THV mappings changed in preset " + v.label);
    }
}

// In the order the sound designers read their report.
const std::array<void (*)(const Validation&), 14> kSteps = {
    CheckFactoryAndFavourite, CheckHostMode,   CheckVariations, CheckTypeAndSubtype, CheckPersons,
    CheckCharacteristics,     CheckPackName,   CheckReservedData, CheckComment,      CheckPackStyle,
    CheckNameStyle,           CheckMainSlotMacros, CheckHostParts, CheckMappingMarkers,
};

} // namespace

// The new object is built before the lock is taken, so readers wait only for the pointer to be
// swapped. Code that already holds the old lists keeps them alive until it lets go.
void SetValidationPersonNames(ValidationPersonNames names)
{
    auto shared = std::make_shared<const ValidationPersonNames>(std::move(names));
    const std::lock_guard lock(gPersonNamesMutex);
    gPersonNames = std::move(shared);
}

// Returns a copy of the pointer made under the lock, so the lists stay valid for the caller after
// a later replacement.
std::shared_ptr<const ValidationPersonNames> GetValidationPersonNames()
{
    const std::lock_guard lock(gPersonNamesMutex);
    return gPersonNames;
}

// Both files are read before the results are combined, so a failure in the first does not skip the
// second. The new lists are published in either case: one that could not be read is then empty,
// and the false result tells the caller so.
bool LoadValidationPersonNames(const std::string& folder)
{
    ValidationPersonNames names;
    const bool designers = ReadNameLines(folder + "/sounddesigners.txt", names.soundDesigners);
    const bool artists = ReadNameLines(folder + "/tributeartists.txt", names.tributeArtists);
    SetValidationPersonNames(std::move(names));
    return designers && artists;
}

// Looks for both files before loading, because loading replaces the current lists. They must lie
// in the same folder, since LoadValidationPersonNames takes just one.
bool LoadShippedValidationPersonNames()
{
    auto& resources = CSingleton<Resources>::GetInstance();
    std::string designers;
    std::string artists;
    if (!resources.GetFilePath("validation/sounddesigners.txt", designers, false, true) ||
        !resources.GetFilePath("validation/tributeartists.txt", artists, false, true) ||
        std::filesystem::path(designers).parent_path() != std::filesystem::path(artists).parent_path())
    {
        NORVANE_LOG("preset", CLog::Warning,
                    "The sound designer and tribute artist lists are not installed: the validation keeps the lists "
                    "it has");
        return false;
    }
    return LoadValidationPersonNames(std::filesystem::path(designers).parent_path().string());
}

// Bank names accepted in addition to the allowed packs for instrument 26 in mode 0. The static set
// is built on the first call and lives until the program ends, so the reference can be kept.
const std::set<std::string>& GetLudraLibraryBanks()
{
    static const std::set<std::string> banks = {
        "ANALOG",    "ANIMALS",   "BASS",     "BELLS",    "BRASS1",   "BRASS2",   "CYMBALS1", "CYMBALS2",
        "DRUMS1",    "DRUMS2",    "EFFECTS1", "EFFECTS2", "EFFECTS3", "EFFECTS4", "GUITARS1", "GUITARS2",
        "HISTRING",  "HUMANS1",   "HUMANS2",  "KEYBOARD1", "KEYBOARD2", "LOSTRING", "MACHINES", "MALLETS",
        "MODE1",     "PERCUSN1",  "PERCUSN2", "PIANO",    "REEDS1",   "REEDS2",   "STRINGS3", "WIND"};
    return banks;
}

const std::set<std::string>& GetChromatiaVersionBanks()
{
    static const std::set<std::string> banks = {"Chromatia 2.0", "Chromatia 3.0", "Chromatia 3.5", "Chromatia 4.0",
                                                "Chromatia 5.0"};
    return banks;
}

const std::set<std::string>& GetSparrowboxVersionBanks()
{
    static const std::set<std::string> banks = {"Sparrowbox 2.0"};
    return banks;
}

std::string GetPresetFileLabel(const PresetData& preset)
{
    return GetInstrumentName(preset.mId.mInstrument, true) + "/" +
           GetPresetFilePath(preset.mId, std::string(), preset.mId.mIsFactory);
}

// Compares two records of the same choice: the variation index in the identity and the normalised
// parameter value in the preset. Slots 1 and 2 use the part's instrument, index and name prefix;
// other slots mean the preset itself.
bool IsPresetVariationValid(const PresetData& preset, int slot)
{
    const PresetDataId& id = preset.mId;
    const std::int32_t instrument = slot == 1 ? id.mInstrumentPart1 : slot == 2 ? id.mInstrumentPart2 : id.mInstrument;
    const VariationSet* entry = FindInstrumentVariations(instrument);
    // An empty slot, or an instrument without variations, has nothing to contradict.
    if (instrument == 0 || entry == nullptr)
        return true;
    const std::string prefix = slot == 1 ? "_Slot1_" : slot == 2 ? "_Slot2_" : "";
    const auto value = preset.mParamValues.find(prefix + entry->parameterName);
    // A missing parameter is an error, except for instrument 26, where it is accepted unless the
    // preset is a host preset in mode 1 with both parts filled.
    if (value == preset.mParamValues.end())
    {
        if (instrument != 26)
            return false;
        const bool completeHostMulti = id.mMode == 1 && (id.mInstrument == TimbrehallId || id.mInstrument == 1) &&
                                       id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0;
        return !completeHostMulti;
    }
    const auto count = static_cast<std::int64_t>(entry->variationNames.size());
    // The value is scaled by the number of variations and cut to a whole number. With 4 variations
    // 0.5 gives 2, while 1.0 gives 4 and is held at 3. The inner max keeps the upper bound at 0
    // for an empty list, as std::clamp needs bounds in order.
    const std::int64_t index =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<float>(count) * value->second), 0,
                                 std::max<std::int64_t>(count - 1, 0));
    const std::int32_t stored =
        slot == 1 ? id.mInstrumentPart1VariationIdx : slot == 2 ? id.mInstrumentPart2VariationIdx : id.mVariationIdx;
    // The computed index is never negative, so a stored -1 does not match.
    return index == stored;
}

// Files results without stopping at the first failure. flagged is raised by some steps and never
// cleared here, so the caller sets its starting value.
void ValidatePresetData(PresetCheckResultContainer& failures, PresetCheckResultContainer& guidelines,
                        PresetData& preset, const SubtypesByType& typeTable,
                        const CharacteristicGroups& characteristicTable,
                        const std::vector<std::string>& allowedPackNames, bool& flagged, bool checkSoundDesigner)
{
    // A superseded version's presets are converted, not shipped: nothing of theirs is judged.
    if (preset.mId.mInstrument >= 0 &&
        GetInstrumentSuccessors().count(static_cast<std::uint32_t>(preset.mId.mInstrument)) != 0)
        return;
    // The label and the name lists are fetched once here, so all steps report under the same label
    // and use the same lists.
    const Validation validation{failures,         guidelines, preset, typeTable, characteristicTable,
                                allowedPackNames, flagged,    checkSoundDesigner, GetValidationPersonNames(),
                                GetPresetFileLabel(preset)};
    for (const auto step : kSteps)
        step(validation);
}

// A missing parameter passes. The small tolerance lets rounding through: 1.000005 is accepted,
// 1.0001 is reported.
void CheckMacroLimitValue(const PresetData& preset, PresetCheckResultContainer& results, const std::string& fileLabel,
                          const std::string& parameterName)
{
    const auto value = preset.mParamValues.find(parameterName);
    if (value == preset.mParamValues.end())
        return;
    const float x = value->second;
    constexpr float kTolerance = 0.00001f;
    // NaN fails both comparisons and would look like a value in range, so it is tested separately.
    if (!(x < -kTolerance || x > 1.0f + kTolerance) && !std::isnan(x))
        return;
    results.AddResult(12, parameterName + " " + FixUps::Fixed6(x) + " in " + fileLabel, preset);
}

// Checks the limits of destinations that have a mapping entry; limits without one are ignored. The
// entry only has to exist, its content is not read.
void CheckSlotMacroRanges(const PresetData& preset, PresetCheckResultContainer& guidelines,
                          const std::string& fileLabel, int slot)
{
    const std::string prefix = slot == 0 ? std::string() : GetPartPrefixAndLabel(static_cast<std::uint32_t>(slot), TimbrehallId).prefix;
    for (int macro = 1; macro <= 4; ++macro)
        for (int destination = 1; destination <= 36; ++destination)
        {
            if (preset.mDataParamValues.count(MacroName(prefix, macro, "_Mapped", destination)) == 0)
                continue;
            CheckMacroLimitValue(preset, guidelines, fileLabel, MacroName(prefix, macro, "_MinValue", destination));
            CheckMacroLimitValue(preset, guidelines, fileLabel, MacroName(prefix, macro, "_MaxValue", destination));
            // The instrument keeps the same two ends as parameters of the macro's slot, counted from 0.
            const std::string slot = prefix + "Macro" + std::to_string(macro) + "_" + std::to_string(destination - 1);
            // For macro 2 and destination 1 these are Macro2_0_Min and Macro2_0_Max, next to
            // Macro2_MinValue1 and Macro2_MaxValue1 above. The local text named slot hides the
            // slot argument from here on.
            CheckMacroLimitValue(preset, guidelines, fileLabel, slot + "_Min");
            CheckMacroLimitValue(preset, guidelines, fileLabel, slot + "_Max");
        }
}

// A part without a stored switch counts as on. The switch is a float, and exactly 0.5 still counts
// as off.
void CheckPartIsOn(const PresetData& preset, PresetCheckResultContainer& failures, const std::string& fileLabel,
                   int part)
{
    const std::string name = "Part" + std::to_string(part) + "_OnOff";
    const auto value = preset.mParamValues.find(name);
    if (value != preset.mParamValues.end() && value->second <= 0.5f)
        failures.AddResult(14, "Part " + std::to_string(part) + " should be ON in " + fileLabel, preset);
}

} // namespace Norvane::JuceNorvaneLib
