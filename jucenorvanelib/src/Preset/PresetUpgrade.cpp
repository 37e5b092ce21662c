/*
 * Brings a preset read from an older release up to the current parameter names, ids and values.
 * PresetData::UpgradeToCurrentVersion normalises the types, runs ApplyPresetUpgradeRules once for
 * the preset itself and once per child, then marks the record as upgraded. The rules compare
 * version texts to decide what applies, and edit the float values and the binary mapping entries
 * in the preset's two maps. The remaining functions stamp product versions and decide whether the
 * installed instruments are recent enough for a preset.
 */
#include "Preset/PresetUpgrade.h"

#include "Preset/IPresetParamWrapper.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetTypes.h"

#include "CLog.h"
#include "stlutils/Version.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib {
namespace {

// All bits set, the same bytes as -1: the slot is unassigned and its entry is left alone.
constexpr std::uint32_t kNoParameter = 0xFFFFFFFF;
// Top bit carried by the ids that the remap and rebase rules write. It also keeps a rewritten id
// apart from the small plain numbers it came from.
constexpr std::uint32_t kInternalBit = 0x80000000;

// Reads leading digits and ignores what follows, so "B" or an empty part gives 0. errno is cleared
// first because strtol sets it on overflow but never resets it. Values too large for int are
// clamped, also where long is no wider than int.
std::int32_t AtoiRule(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return value < 0 ? INT_MIN : INT_MAX;
    return static_cast<std::int32_t>(value);
}

// Missing parts stay 0 and a fourth part is ignored: "4.90" gives {4, 90, 0} and "0.90.1.B" gives
// {0, 90, 1}.
std::array<std::int32_t, 3> VersionTriple(const std::string& text)
{
    std::array<std::int32_t, 3> numbers{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 3 && start <= text.size(); ++i)
    {
        std::size_t end = text.find('.', start);
        if (end == std::string::npos)
            end = text.size();
        numbers[i] = AtoiRule(text.substr(start, end - start));
        if (end == text.size())
            break;
        start = end + 1;
    }
    return numbers;
}

// Goes through stlutils::Version, unlike IsVersionAtMost, which looks at three numbers only.
// Literals passed here can have a fourth part, as in "0.90.1.2234", so the two are not
// interchangeable.
bool VersionAtMost(const std::string& version, const char* literal)
{
    return stlutils::Version(version) <= stlutils::Version(literal);
}

// Builds the id byte by byte, which gives the same result on any byte order and needs no
// alignment. Bytes after the fourth are ignored; on a short value the output is left untouched.
bool ReadMappedId(const std::string& value, std::uint32_t& id)
{
    if (value.size() < 4)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
    id = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
    return true;
}

// Inverse of ReadMappedId, lowest byte first: 10514 is 0x2912 and becomes 12 29 00 00 in hex. The
// string holds zero bytes, so it must not be handled as C text.
std::string MappedIdBytes(std::uint32_t id)
{
    return {static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF), static_cast<char>((id >> 16) & 0xFF),
            static_cast<char>((id >> 24) & 0xFF)};
}

// Calls rewrite with the id of each assigned slot and stores the second argument only when it
// returns true. Entries are changed in place; none are added or removed.
template <class Rewrite>
void ForEachMappedSlot(PresetData& preset, const std::string& prefix, const std::string& macro, Rewrite rewrite)
{
    for (int k = 1; k <= 36; ++k)
    {
        const auto entry = preset.mDataParamValues.find(prefix + macro + "_Mapped" + std::to_string(k));
        std::uint32_t id = 0;
        if (entry == preset.mDataParamValues.end() || !ReadMappedId(entry->second, id) || id == kNoParameter)
            continue;
        std::uint32_t rewritten = id;
        if (rewrite(id, rewritten))
            entry->second = MappedIdBytes(rewritten);
    }
}

// Turns absolute ids into offsets from the start of a known range, with the top bit set. For
// instrument 38 up to version 2.1.1 the range is 369 to 386, so 370 becomes 1 with the top bit.
void RebaseUserMappings(PresetData& preset)
{
    struct Line
    {
        std::int32_t instrument;
        const char* version;
        std::uint32_t hi;
        std::uint32_t lo;
    };
    static constexpr Line kLines[] = {{38, "2.1.1", 386, 369}, {4, "3.5.1", 1009, 1004}, {11, "2.5.1", 132, 108},
                                      {27, "1.5.1", 256, 254}};
    const PresetDataId& id = preset.mId;
    for (const Line& line : kLines)
    {
        if (line.instrument != id.mInstrument || !VersionAtMost(id.mInstrumentVersion, line.version))
            continue;
        for (auto& [key, value] : preset.mDataParamValues)
        {
            std::uint32_t mapped = 0;
            if (key.size() < 10 || key.compare(0, 10, "__Mapped__") != 0 || !ReadMappedId(value, mapped))
                continue;
            // This function runs again for each child pass. Rebased ids have the top bit and so
            // lie far above hi, which stops them from being rebased twice.
            if (mapped != kNoParameter && mapped >= line.lo && mapped <= line.hi)
                value = MappedIdBytes((mapped - line.lo) | kInternalBit);
        }
        // The table has one line per instrument, so there is nothing further to look for.
        return;
    }
}

// Picks the id changes by the instrument and version of the current pass, so a part inside a host
// is judged by its own version. The prefix selects that part's macro entries.
void RewriteMacroMappings(PresetData& preset, std::int32_t instrument, const std::string& version,
                          const std::string& prefix)
{
    const auto atMost = [&version](const char* literal) { return VersionAtMost(version, literal); };
    const std::vector<std::string> allMacros = {"Macro1", "Macro2", "Macro3", "Macro4"};
    switch (instrument)
    {
    case 25:
        if (atMost("1.8.0"))
            RemapMappedParamIds(preset, prefix, "Macro1", {11390}, 0);
        break;
    case 36:
        if (atMost("1.4.0"))
            RemapMappedParamIds(preset, prefix, "Macro4", {11030, 11031, 11032, 11033}, 20);
        break;
    case 15:
        if (atMost("2.8.0"))
            RemapMappedParamIds(preset, prefix, "Macro3", {10514}, 0);
        break;
    case 52:
        if (atMost("1.1.1"))
        {
            RemapMappedParamIds(preset, prefix, "Macro1", {10566, 10567, 10579}, 0);
            std::vector<std::uint32_t> ids;
            // Gives 12 groups of three neighbouring ids, 9 apart: 10444, 10445, 10446, 10453 and
            // so on up to 10545. With base 22, id 10453 becomes 31, since the gaps between the ids
            // are kept.
            for (std::uint32_t g = 0; g < 12; ++g)
                for (std::uint32_t r = 0; r < 3; ++r)
                    ids.push_back(10444 + 9 * g + r);
            RemapMappedParamIds(preset, prefix, "Macro4", ids, 22);
        }
        break;
    case 35:
        if (atMost("1.4.0"))
        {
            std::vector<std::uint32_t> ids;
            // Gives 24 ids, 18 apart, from 10448 to 10862. With base 6 the second one, 10466,
            // becomes 24.
            for (std::uint32_t g = 0; g < 24; ++g)
                ids.push_back(10448 + 18 * g);
            RemapMappedParamIds(preset, prefix, "Macro3", ids, 6);
        }
        break;
    case 68:
        if (atMost("0.90.0.B"))
            for (const auto& macro : allMacros)
                ShiftMappedParamIds(preset, prefix, macro, {92, 136, 269, 402}, {2, 1, 1, 1});
        break;
    case 75:
        if (atMost("0.90.1.2234"))
            for (const auto& macro : allMacros)
                ShiftMappedParamIds(preset, prefix, macro, {91}, {5});
        break;
    default:
        break;
    }
}

// Maps the old depth to the new scale in two steps: s is an S-shaped curve of v through 0, 0.5 and
// 1, and the logarithm then bends it upwards. The ends stay at about 0 and 1, since ln(665.14) is
// 6.5 and the factor is 1/6.5. A depth of 0.5 gives s = 0.5 and ends near 0.894.
void UpgradeVibratoDepth(float& v)
{
    const float x = 7.f * v;
    const float s = v <= 0.5f ? 0.5155688f * std::exp(x - 3.5f) - 0.0155688f
                              : 1.0155688f - 0.5155688f * std::exp(3.5f - x);
    v = 0.15384616f * std::log(664.14166f * s + 1.f);
}

} // namespace

bool IsVersionAtMost(const std::string& version, const std::string& literal)
{
    return VersionTriple(version) <= VersionTriple(literal);
}

bool IsVersionBelow(const std::string& version, const std::string& literal)
{
    return VersionTriple(version) < VersionTriple(literal);
}

// The first id in the list is the origin that lands on base; the others keep their distance from
// it. With ids 11030 to 11033 and base 20, a stored 11032 with the top bit becomes 22 with the top
// bit. Ids stored without that bit do not match.
void RemapMappedParamIds(PresetData& preset, const std::string& prefix, const std::string& macro,
                         const std::vector<std::uint32_t>& ids, std::int32_t base)
{
    if (ids.empty())
        return;
    ForEachMappedSlot(preset, prefix, macro, [&](std::uint32_t stored, std::uint32_t& rewritten) {
        for (std::uint32_t id : ids)
            if (stored == (id | kInternalBit))
            {
                rewritten = (static_cast<std::uint32_t>(base) + id - ids[0]) | kInternalBit;
                return true;
            }
        return false;
    });
}

// Thresholds are tested against the id as shifted so far, so their order matters. With {92, 136,
// 269, 402} and {2, 1, 1, 1}, id 91 stays, 92 becomes 94, and 134 becomes 136 and then 137. Lists
// that are empty or differ in length change nothing.
void ShiftMappedParamIds(PresetData& preset, const std::string& prefix, const std::string& macro,
                         const std::vector<std::uint32_t>& thresholds, const std::vector<std::int32_t>& deltas)
{
    if (thresholds.empty() || thresholds.size() != deltas.size())
        return;
    ForEachMappedSlot(preset, prefix, macro, [&](std::uint32_t stored, std::uint32_t& rewritten) {
        std::uint32_t shifted = stored;
        for (std::size_t j = 0; j < thresholds.size(); ++j)
            if (shifted >= thresholds[j])
                shifted += static_cast<std::uint32_t>(deltas[j]);
        rewritten = shifted;
        // A result equal to kNoParameter is not stored, as it would read back as an unassigned
        // slot.
        return shifted != stored && shifted != kNoParameter;
    });
}

// Rules here use two versions: presetVersion is the top-level one in all passes, while passVersion
// belongs to the child in passes from 1 on.
void ApplyPresetUpgradeRules(PresetData& preset, std::uint32_t pass)
{
    const PresetDataId& id = preset.mId;
    std::int32_t passInstrument = id.mInstrument;
    std::string passVersion = id.mInstrumentVersion;
    std::string prefix;
    if (pass >= 1)
    {
        const PresetDataId& child = preset.mChildren.at(pass - 1);
        // An empty part has no instrument, so none of the rules below run for its pass.
        if (child.mInstrument == 0)
            return;
        passInstrument = child.mInstrument;
        passVersion = child.mInstrumentVersion;
        prefix = GetPartPrefixAndLabel(pass, TimbrehallId).prefix;
    }
    const std::string presetVersion = id.mInstrumentVersion;
    auto& values = preset.mParamValues;
    auto& data = preset.mDataParamValues;

    ApplyAlgorithmScaleRule(preset, passInstrument, prefix);

    if (passInstrument == 51)
    {
        if (IsVersionAtMost(presetVersion, "0.90.1.B"))
            for (const char* name : {"FX1_Compressor_InputGain", "FX2_Compressor_InputGain", "FX3_Compressor_InputGain"})
            {
                float& v = values[name];
                // Stretches the middle half of the range over all of it: 0.25 becomes 0, 0.5 stays
                // and 0.75 becomes 1. The lookup creates a missing entry at 0, which the clamp
                // holds at 0.
                v = std::clamp(2.f * v - 0.5f, 0.f, 1.f);
            }
        if (IsVersionAtMost(presetVersion, "0.90.5.B"))
            UpgradeVibratoDepth(values["Vibrato_Depth"]);
    }

    const bool host = id.mInstrument == TimbrehallId || id.mInstrument == 1;
    // Moves the host's own macros to names with a leading "__". Once moved, the old names are
    // gone, so later passes find nothing to do. The value is taken out before the erase, which
    // ends the iterator's validity.
    if (host && IsVersionBelow(presetVersion, "4.90.0"))
        for (int n = 1; n <= 4; ++n)
        {
            const std::string macro = "Macro" + std::to_string(n);
            if (const auto value = values.find(macro); value != values.end())
            {
                const float moved = value->second;
                values.erase(value);
                values["__" + macro] = moved;
            }
            if (const auto name = data.find(macro + "_Name"); name != data.end())
            {
                std::string moved = std::move(name->second);
                data.erase(name);
                data["__" + macro + "_Name"] = std::move(moved);
            }
        }

    // With one part empty, mappings on the main slot are dropped: 4 macros of 36 destinations make
    // 144 names. Pass 0 is enough, as the names belong to no part.
    if (pass == 0 && id.mInstrument == TimbrehallId && id.mMode == 1 &&
        (id.mInstrumentPart1 == 0 || id.mInstrumentPart2 == 0))
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Notice,
                                            "Remove macros on slot 0 on timbrehall single preset");
        std::vector<std::string> names;
        for (int m = 1; m <= 4; ++m)
            for (int k = 1; k <= 36; ++k)
                names.push_back("Macro" + std::to_string(m) + "_Mapped" + std::to_string(k));
        preset.RemoveParameters({}, names);
    }

    ApplyFactoryContentRules(preset, passInstrument, passVersion);

    if (!id.mIsFactory)
        RebaseUserMappings(preset);

    RewriteMacroMappings(preset, passInstrument, passVersion, prefix);

    // Doubling the mix is not idempotent: a record already upgraded since it was read keeps its mix.
    if (!preset.mUpgradedSinceRead && id.mInstrument == TimbrehallId && id.mMode == 1 &&
        stlutils::Version(passVersion) >= stlutils::Version("5.4.1") && VersionAtMost(passVersion, "5.4.3.B"))
        for (const auto& [selectorName, mixName] :
             {std::pair{"FX1_SELECTOR", "FX1_Dry_Wet"}, std::pair{"FX2_SELECTOR", "FX2_Dry_Wet"}})
        {
            const auto selector = values.find(selectorName);
            const auto mix = values.find(mixName);
            if (selector == values.end() || mix == values.end())
                continue;
            // Turns the stored 0..1 value into one of 13 choices. 0.7 gives 9.1 and so choice 9,
            // while 1.0 gives 13 and is held at 12. Negative values and NaN fall through both
            // comparisons to 0.
            const float scaled = selector->second * 13.f;
            const int choice = scaled >= 12.f ? 12 : scaled >= 0.f ? static_cast<int>(scaled) : 0;
            // The doubled mix is capped at full: 0.3 becomes 0.6 and 0.7 becomes 1.
            if (choice == 9)
                mix->second = std::min(2.f * mix->second, 1.f);
        }
}

// Types are normalised before the rules, for the preset and then for its children, so rules see
// current names. Always returns true.
bool PresetData::UpgradeToCurrentVersion()
{
    NormalizePresetTypes(mId);
    ApplyPresetUpgradeRules(*this, 0);
    for (auto& child : mChildren)
        NormalizePresetTypes(child);
    if (mId.mInstrument == 58 && mId.mMode == 0)
    {
        // With the children gone, the loop below runs no child pass for this preset.
        mChildLists.clear();
        mChildren.clear();
    }
    else if (mId.mInstrument == TimbrehallId && mId.mMode == 1 && mChildren.size() >= 2 && mChildLists.size() >= 2)
    {
        // Only the list kept for this part is emptied. The child itself stays, so its pass still
        // runs and the numbering of the passes holds.
        if (mChildren[0].mInstrument == 58)
            mChildLists[0].clear();
        if (mChildren[1].mInstrument == 58)
            mChildLists[1].clear();
    }
    // Passes count from 1: pass 1 handles mChildren[0].
    for (std::uint32_t pass = 1; pass <= mChildren.size(); ++pass)
        ApplyPresetUpgradeRules(*this, pass);
    // Set after the last pass, because the mix rule reads it in all of them and would be skipped
    // if it were set earlier.
    mUpgradedSinceRead = true;
    return true;
}

// The first version is written once, for factory presets only, and then kept. The last version is
// overwritten whenever setLast is given.
void StampTimbrehallVersions(std::int32_t runningInstrument, PresetDataId& id, bool setLast)
{
    if (runningInstrument != TimbrehallId)
        return;
    if (id.mIsFactory && id.mTimbrehallVersionFirst.empty())
        id.mTimbrehallVersionFirst = kRunningProductVersion;
    if (setLast)
        id.mTimbrehallVersionLast = kRunningProductVersion;
}

// The minor part starts after the first dot and ends at the next non-digit, so "5.4.1" gives (5,
// 4). An empty text or one without a dot gives (0, 0) without a warning.
std::pair<std::int32_t, std::int32_t> ParseVersionString(const std::string& text)
{
    const std::size_t dot = text.find('.');
    if (text.empty() || dot == std::string::npos)
        return {0, 0};
    const auto number = [](const std::string& part) -> std::int32_t {
        std::size_t at = part.size() > 0 && part[0] == '-' ? 1 : 0;
        if (at >= part.size() || !std::isdigit(static_cast<unsigned char>(part[at])))
            return 0;
        std::int64_t value = 0;
        for (; at < part.size() && std::isdigit(static_cast<unsigned char>(part[at])); ++at)
        {
            value = value * 10 + (part[at] - '0');
            // Checked after each digit, so the 64-bit value cannot overflow however long the text
            // is. A number too large for int counts as 0.
            if (value > INT_MAX)
                return 0;
        }
        return static_cast<std::int32_t>(part[0] == '-' ? -value : value);
    };
    const std::int32_t major = number(text.substr(0, dot));
    const std::int32_t minor = number(text.substr(dot + 1));
    if (major == 0 && minor == 0)
    {
        NORVANE_LOG("preset", CLog::Warning, "Invalid version string : ", text);
        return {0, 0};
    }
    return {major, minor};
}

bool IsPresetVersionInstalled(IPresetParamWrapper& versions, const PresetData& preset, int instrument)
{
    if (instrument == 0)
        return false;
    // Major and minor only: a newer patch of the same release plays on the installed one.
    const auto lower = [](const std::string& installed, const std::string& wanted) {
        // Pairs compare major first, then minor: installed 5.4.9 is (5, 4), below a wanted 5.5.0
        // but not below 5.4.12. A wanted text that cannot be parsed gives (0, 0) and does not
        // block a normal installed version.
        return ParseVersionString(installed) < ParseVersionString(wanted);
    };
    if (instrument == TimbrehallId)
    {
        for (const PresetDataId& child : preset.mChildren)
        {
            if (child.mInstrument == 0)
                continue;
            const std::string installed = versions.GetInstrumentVersion(child.mInstrument);
            if (installed.empty())
                return true;
            if (lower(installed, child.mInstrumentVersion))
                return false;
        }
        return true;
    }
    const std::string installed = versions.GetInstrumentVersion(instrument);
    return installed.empty() || !lower(installed, preset.mId.mInstrumentVersion);
}

} // namespace Norvane::JuceNorvaneLib
