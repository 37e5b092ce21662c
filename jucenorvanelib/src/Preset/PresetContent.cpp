/*
 * Edits the content of a preset held in memory (macro names and mappings, effect selectors,
 * variation indices) and answers two questions about presets on disk: whether a file exists and
 * what it holds. The edits work by building text keys from a part prefix and a number, then
 * changing mParamValues for floats or mDataParamValues for byte strings. MacroPart picks the part
 * for the two naming methods, while RemoveMacrosParameters is told its part by the caller.
 * Removals gather their keys first and hand them to RemoveParameters. Nothing here writes a preset
 * file, so a caller that wants a change kept must save the preset afterwards.
 */
#include "Preset/PresetContent.h"
#include "MachineWideFolder.h"
#include "UserFolder.h"

#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetSlots.h"

#include "CLog.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <locale>

namespace Norvane::JuceNorvaneLib {

namespace {

// The position is the macro number minus one: entry 0 is written to __Macro1_Name.
constexpr std::array<const char*, 4> kDefaultMacroNames = {"Brightness", "Timbre", "Time", "Movement"};
// One twelfth as a float, so selector position 3 is stored as 0.25 and position 6 as 0.5.
constexpr float kFxSelectorStep = 0.083333336f;

// The part whose macros a preset shows: its own for a single preset or a true multi, otherwise the
// part of the host that is set.
int MacroPart(const PresetData& preset)
{
    const PresetDataId& id = preset.mId;
    if (!IsHostKind(id.mInstrument) || IsTrueMulti(id))
        return 0;
    // The identity's own part fields come before the children, and part 1 wins when both parts are
    // set.
    if (id.mInstrumentPart1 != 0)
        return 1;
    if (id.mInstrumentPart2 != 0)
        return 2;
    // Reached when neither part field is set. Both children must exist, since the second is read
    // without a further check.
    if (preset.mChildren.size() >= 2)
    {
        if (preset.mChildren[0].mInstrument != 0)
            return 1;
        if (preset.mChildren[1].mInstrument != 0)
            return 2;
    }
    return 0;
}

std::string PartPrefix(const PresetData& preset, int part)
{
    return GetPartPrefixAndLabel(static_cast<std::uint32_t>(part), preset.mId.mInstrument).prefix;
}

} // namespace

SoundDesignModeFlags DetectSoundDesignModes()
{
    // In the machine-wide folder: a marker counts only where no other user could have put it (another user's
    // marker would send this user's saves into the factory bank), and is read without waiting on a FIFO.
    const MachineWideFolder machine = MachineWideFolder::OfThisProcess();
    SoundDesignModeFlags flags;
    // Holds only if the next marker does not count: once that one is accepted, the validator mode
    // is turned off again below.
    flags.mValidator = machine.HasMarker("validatormode.txt");
    const FileText marker = machine.ReadFile("sounddesignmode.txt", 4096);
    // One that counts but cannot be read (too large, not readable by this user) is there all the same: as an empty
    // one, it means the mode is on.
    if (!marker.IsRead() && marker.refusal != FileRefusal::TooLarge && marker.refusal != FileRefusal::Failed)
        return flags;
    flags.mValidator = false;
    flags.mAvailable = true;
    // The first character decides: "0" or "0 off" leaves the mode available but disabled, while an
    // empty, unread or otherwise worded marker enables it.
    flags.mEnabled = !(marker.IsRead() && !marker.text.empty() && marker.text.front() == '0');
    return flags;
}

bool PresetFileExists(const IPresetManager& manager, const PresetDataId& id)
{
    const std::string folder = manager.GetPresetsFolder() + "/" + GetInstrumentName(id.mInstrument, true);
    std::error_code error;
    // The link itself is looked at, not its target, so a dangling link counts as existing. The
    // error argument keeps a failed lookup from throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(GetPresetFilePath(id, folder, id.mIsFactory), error));
}

// Gives nothing when there is no browser controller, when the browser has no path for the
// identity, or when the file cannot be read. Since the read reconciles with the path, the name and
// bank returned can differ from those in id.
std::optional<PresetData> LoadPresetDataForId(const IPresetManager& manager, const PresetDataId& id)
{
    if (!manager.mPresetBrowserController)
        return std::nullopt;
    const std::string path = manager.mPresetBrowserController->FindPresetPath(id, true);
    if (path.empty())
        return std::nullopt;
    PresetData preset;
    if (!PresetData::ReadPresetFile(path, preset, PresetData::ReconcileWithPath | PresetData::UpgradeOnRead))
        return std::nullopt;
    return preset;
}

// A negative slot gives a default version; without that test the cast would turn it into a huge
// slot number.
stlutils::Version PresetData::GetInstrumentVersionNumberOnSlot(int slot) const
{
    std::string text = slot < 0 ? std::string() : GetInstrumentVersionOnSlot(static_cast<std::uint32_t>(slot));
    if (text.empty())
        return {};
    while (std::count(text.begin(), text.end(), '.') > 2)
        text.erase(text.rfind('.'));
    return stlutils::Version(text);
}

// True when at least one entry was erased. False therefore means a refused index or simply a
// preset that held none of the keys.
bool PresetData::RemoveMacrosParameters(int part, bool keepAssigned, std::uint32_t macroIndex, bool oneMacroOnly)
{
    const std::string prefix = part == 0 ? std::string() : PartPrefix(*this, part);
    std::uint32_t first = 1;
    std::uint32_t last = 4;
    if (oneMacroOnly)
    {
        // The index counts from 0 while the keys count from 1, so index 3 addresses Macro4 and 4
        // is out of range.
        if (macroIndex >= 4)
        {
            NORVANE_LOG("preset", CLog::Error, "Cannot remove macro at index ", macroIndex);
            return false;
        }
        first = last = macroIndex + 1;
    }

    // Lists each key that could exist without looking it up, as absent names are harmless to
    // RemoveParameters. One destination gives 70 float keys (5 settings, 1 last point, 32 X and 32
    // Y) and 1 data key, so a full removal of one macro lists 36 times that.
    std::vector<std::string> values;
    std::vector<std::string> data;
    for (std::uint32_t macro = first; macro <= last; ++macro)
    {
        const std::string m = std::to_string(macro);
        const std::string macroName = prefix + "Macro" + m;
        // With keepAssigned the macro's own value and name stay, and just its unassigned
        // destinations are cleared.
        if (!keepAssigned)
        {
            values.push_back(prefix + "__Macro" + m);
            data.push_back(prefix + "__Macro" + m + "_Name");
        }
        for (int destination = 1; destination <= 36; ++destination)
        {
            const std::string k = std::to_string(destination);
            const std::string mapped = macroName + "_Mapped" + k;
            if (keepAssigned)
            {
                // A value too short to hold an index counts as not assigned.
                const auto found = mDataParamValues.find(mapped);
                // A missing mapping, an unreadable one and a stored -1 are all treated as
                // unassigned, so their leftover amounts and envelope points are removed.
                const auto index = found == mDataParamValues.end() ? std::nullopt : ReadMappedIndex(found->second);
                if (index && *index != -1)
                    continue;
            }
            data.push_back(mapped);
            for (const char* setting : {"_Amount", "_MinValue", "_MaxValue", "_BaseValue", "_TotalValue"})
                values.push_back(macroName + setting + k);
            const std::string envelope = macroName + "_Env" + k;
            values.push_back(envelope + "_LastActivePointIndex");
            for (int point = 1; point <= 32; ++point)
            {
                values.push_back(envelope + "_PointX" + std::to_string(point));
                values.push_back(envelope + "_PointY" + std::to_string(point));
            }
        }
    }
    // These keys carry no macro number, so they cannot be split between macros and go only when
    // all four are removed in full. They count from 0, unlike the destinations above.
    if (!oneMacroOnly && !keepAssigned)
        for (int i = 0; i < 20; ++i)
        {
            data.push_back(prefix + "__HW_Mapped__" + std::to_string(i));
            data.push_back(prefix + "__Mapped__" + std::to_string(i));
        }
    return RemoveParameters(values, data);
}

// Overwrites existing names and creates missing ones. With oneMacroOnly, an index above 3 changes
// nothing.
bool PresetData::SetDefaultMacroNames(std::uint32_t macroIndex, bool oneMacroOnly)
{
    const std::string prefix = PartPrefix(*this, MacroPart(*this));
    if (oneMacroOnly)
    {
        if (macroIndex <= 3)
            mDataParamValues[prefix + "__Macro" + std::to_string(macroIndex + 1) + "_Name"] =
                kDefaultMacroNames[macroIndex];
        return true;
    }
    for (std::size_t i = 0; i < kDefaultMacroNames.size(); ++i)
        mDataParamValues[prefix + "__Macro" + std::to_string(i + 1) + "_Name"] = kDefaultMacroNames[i];
    return true;
}

// Rewrites the stored names in place, as in "mOVE" to "Move" and "fx" to "FX". A missing name is
// skipped, not created.
bool PresetData::NormalizeMacroNames()
{
    const std::string prefix = PartPrefix(*this, MacroPart(*this));
    // A copy of the process's global locale, so the case rules follow whatever the host program
    // has set.
    const std::locale locale;
    for (int macro = 1; macro <= 4; ++macro)
    {
        const auto found = mDataParamValues.find(prefix + "__Macro" + std::to_string(macro) + "_Name");
        if (found == mDataParamValues.end())
            continue;
        std::string& name = found->second;
        for (char& c : name)
            c = std::tolower(c, locale);
        if (name == "fx")
            name = "FX";
        else if (!name.empty())
            name[0] = std::toupper(name[0], locale);
    }
    return true;
}

// Returns false and leaves the preset alone unless it is a TimbrehallId preset with at least one
// child, because the default pair is looked up from the first child's instrument.
bool PresetData::SetFxSelectorsFromSlot1()
{
    if (mId.mInstrument != TimbrehallId || mChildren.empty())
        return false;
    const auto [first, second] = GetDefaultFxPair(mChildren[0].mInstrument);
    mParamValues["FX1_SELECTOR"] = static_cast<float>(first) * kFxSelectorStep;
    mParamValues["FX2_SELECTOR"] = static_cast<float>(second) * kFxSelectorStep;
    return true;
}

bool PresetData::RemoveReservedStateEntries()
{
    // Names are collected before erasing, since erasing the current entry would invalidate the
    // iterator of the loop.
    std::vector<std::string> names;
    for (const auto& entry : mDataParamValues)
        if (entry.first.size() >= 19 && entry.first.find("__STATE__RESERVED__") != std::string::npos)
            names.push_back(entry.first);
    return RemoveParameters({}, names);
}

// Derives the stored index from the variation parameter's float. An instrument without a variation
// table counts as success with nothing changed; false means the parameter is missing, and the old
// index then stays.
bool PresetData::UpdateVariationIndexFromParam(int which)
{
    if (GetInstrumentVariations().empty())
        return true;
    const std::int32_t instrument =
        which == 1 ? mId.mInstrumentPart1 : which == 2 ? mId.mInstrumentPart2 : mId.mInstrument;
    const VariationSet* variations = FindInstrumentVariations(instrument);
    if (!variations)
        return true;
    const std::string name =
        (which == 1 ? "_Slot1_" : which == 2 ? "_Slot2_" : "") + variations->parameterName;
    const auto found = mParamValues.find(name);
    if (found == mParamValues.end())
        return false;

    // The float is spread over the variations and truncated: with 4 of them, 0.6 gives 2.4 and so
    // index 2, while 1.0 gives 4 and is held at 3. An empty list gives index 0.
    const auto count = static_cast<std::int64_t>(variations->variationNames.size());
    std::int32_t index = 0;
    if (count != 0)
    {
        const float product = static_cast<float>(count) * found->second;
        // NaN and out-of-range values land on the nearest end instead of an undefined conversion.
        const std::int64_t truncated = product != product            ? 0
                                       : product >= static_cast<float>(count) ? count - 1
                                       : product <= 0.0f              ? 0
                                                                      : static_cast<std::int64_t>(product);
        index = static_cast<std::int32_t>(std::clamp<std::int64_t>(truncated, 0, count - 1));
    }
    if (which == 0)
        mId.mVariationIdx = index;
    else if (which == 1 || which == 2)
    {
        (which == 1 ? mId.mInstrumentPart1VariationIdx : mId.mInstrumentPart2VariationIdx) = index;
        // The child repeats the part's index, so both are set together to stay in agreement. A
        // preset without that child updates the identity alone.
        if (mChildren.size() >= static_cast<std::size_t>(which))
            mChildren[static_cast<std::size_t>(which - 1)].mVariationIdx = index;
    }
    return true;
}

} // namespace Norvane::JuceNorvaneLib
