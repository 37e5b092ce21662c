#include "PresetBrowser/Views/Pickers/VoiceGroups.h"

#include <cctype>
#include <cstddef>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers::VoiceGroups {

namespace {

// The length of a trailing " (<digits>)" group suffix; 0 when name has none.
std::size_t VoiceGroupSuffixLength(const std::string& name)
{
    if (name.size() < 4 || name.back() != ')')
        return 0;
    std::size_t open = name.size() - 1;
    while (open > 0 && std::isdigit(static_cast<unsigned char>(name[open - 1])) != 0)
        --open;
    const std::size_t digits = name.size() - 1 - open;
    if (digits == 0 || open < 2 || name[open - 1] != '(' || name[open - 2] != ' ')
        return 0;
    return digits + 3;
}

} // namespace

std::vector<int> Renumber(const std::vector<VoiceState>& voices, bool multi)
{
    std::vector<int> groups(voices.size(), 0);
    if (!multi)
        return groups;
    // Names of the groups made so far, by group number; a voice without a label takes a number of
    // its own, which no later voice joins.
    std::vector<const std::string*> listed;
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        int found = -1;
        if (voices[i].mHasLabel)
            for (std::size_t g = 0; g < listed.size() && found < 0; ++g)
                if (listed[g] != nullptr && *listed[g] == voices[i].mPresetName)
                    found = static_cast<int>(g);
        if (found < 0)
        {
            found = static_cast<int>(listed.size());
            listed.push_back(voices[i].mHasLabel ? &voices[i].mPresetName : nullptr);
        }
        groups[i] = found;
    }
    return groups;
}

std::vector<GroupRecord> BuildGroupList(const std::vector<VoiceState>& voices)
{
    std::vector<GroupRecord> records(voices.size());
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        const int group = voices[i].mGroup;
        if (group < 0 || static_cast<std::size_t>(group) >= records.size())
            continue;
        GroupRecord& record = records[static_cast<std::size_t>(group)];
        if (record.IsEmpty())
            record = {group, static_cast<int>(i), voices[i].mHasSwitch, voices[i].mSwitchOn};
        else if (voices[i].mHasSwitch && voices[i].mSwitchOn)
        {
            // A later voice whose switch is on keeps the group enabled.
            record.mHasSwitch = true;
            record.mSwitchOn = true;
        }
    }
    return records;
}

int LowestEmptyGroup(const std::vector<GroupRecord>& records)
{
    for (std::size_t g = 0; g < records.size(); ++g)
        if (records[g].IsEmpty())
            return static_cast<int>(g);
    return -1;
}

std::optional<int> ChooseGroup(const std::vector<GroupRecord>& records, int current, int direction)
{
    const int count = static_cast<int>(records.size());
    const bool anchored = current >= 0 && current < count && records[static_cast<std::size_t>(current)].mGroup == current;
    if (direction == 0 && anchored && records[static_cast<std::size_t>(current)].IsEnabled())
        return current;
    const auto candidate = [&](int i) {
        const GroupRecord& record = records[static_cast<std::size_t>(i)];
        return record.IsEnabled() && record.mGroup != current;
    };
    // The records after the anchor, then from the other end round to it (no anchor: all of them).
    const int step = direction < 0 ? -1 : +1;
    const int start = anchored ? current + step : (step > 0 ? 0 : count - 1);
    for (int n = 0, i = start; n < count; ++n, i += step)
    {
        const int index = ((i % count) + count) % count;
        if (candidate(index))
            return records[static_cast<std::size_t>(index)].mGroup;
    }
    if (anchored)
        return current;
    return std::nullopt;
}

std::string WithGroupSuffix(const std::string& name, bool suffixed, int group)
{
    // The suffix is found by its form, not by a fixed length: group numbers from 10 up have two
    // digits, and cutting four characters would eat into the preset's own name.
    const std::string base = suffixed ? name.substr(0, name.size() - VoiceGroupSuffixLength(name)) : name;
    return base + " (" + std::to_string(group) + ")";
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers::VoiceGroups
