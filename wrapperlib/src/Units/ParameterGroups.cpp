/*
 * Arranges slot 0's host parameters into groups of sections and shortens their names by the words
 * the group and section already say. BuildParameterGroups walks the ids in ascending order, so
 * groups, sections and entries keep the order in which they first turn up, except that Master and
 * Main move to the front. Descriptions come in only through the lookup, and nothing is kept
 * between calls.
 */
#include "Units/ParameterGroups.h"

#include "Params/ParameterDescriptor.h"

#include <algorithm>

namespace Norvane::WrapperLib {

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::string_view kDigits = "0123456789";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// "Osc 1" gives "Osc ": numbered groups share the words of their base. A group without a number is
// its own base (its words are tried once more), one made only of digits has none.
std::string NumberedGroupBase(const std::string& group)
{
    const std::size_t lastNonDigit = group.find_last_not_of(kDigits);
    if (lastNonDigit == std::string::npos)
        return {};
    return group.substr(0, lastNonDigit + 1);
}

template <class Item, class Make>
Item& FindOrInsert(std::vector<Item>& items, const std::string& name, std::string_view frontName, Make&& make)
{
    // A linear search by exact name, so a name met again joins its existing item. The reference
    // returned lasts only until the next insertion into the same vector.
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.mName == name; });
    if (found != items.end())
        return *found;
    if (name == frontName)
        return *items.insert(items.begin(), make());
    return items.emplace_back(make());
}

} // namespace

void StripLeadingPrefix(std::string& name, std::string_view prefix)
{
    if (name.size() < prefix.size() || std::string_view(name).substr(0, prefix.size()) != prefix)
        return;
    const std::string_view rest = Trim(std::string_view(name).substr(prefix.size()));
    if (rest.empty() || kDigits.find(rest.front()) != std::string_view::npos)
        return;
    name = std::string(rest);
}

std::vector<ParameterGroup> BuildParameterGroups(std::size_t hostParamCount, const ParamDescriptorLookup& lookup,
                                                 ParameterNameSource names)
{
    std::vector<ParameterGroup> groups;
    for (std::size_t i = 0; i < hostParamCount; ++i)
    {
        const auto id = static_cast<ParamId>(i);
        const ParameterDescriptor* descriptor = lookup(id);
        // Ids without a description, pure MIDI controller parameters and those failing the
        // saved-flags test get no entry, so the ids within a group may have gaps.
        if (!descriptor || descriptor->mHostFlags == HostFlags::MidiController ||
            !descriptor->HasFlag(ParamFlags::SavedInState | ParamFlags::SavedInPreset))
            continue;

        const std::string group = descriptor->parent_group_name.empty() ? "Master" : descriptor->parent_group_name;
        std::string section = descriptor->group_name.empty() ? "Main" : descriptor->group_name;
        const std::string base = NumberedGroupBase(group);

        std::string shortName = names == ParameterNameSource::DisplayName ? descriptor->display_name : descriptor->name;
        // The longest prefix goes first: with group "Osc 1" and section "Filter", "Osc 1 Filter
        // Cutoff" becomes "Cutoff", whereas removing the group alone would leave "Filter Cutoff".
        StripLeadingPrefix(shortName, group + " " + section);
        if (!base.empty())
            StripLeadingPrefix(shortName, base + " " + section);
        StripLeadingPrefix(shortName, section);
        StripLeadingPrefix(shortName, group);
        if (!base.empty())
            StripLeadingPrefix(shortName, base);
        // Shortened only now, because the names above are matched against the full section text. A
        // section equal to its group keeps its name, as nothing would remain.
        StripLeadingPrefix(section, group);

        ParameterGroup& target =
            FindOrInsert(groups, group, "Master", [&] { return ParameterGroup{group, {}}; });
        ParameterSection& entries =
            FindOrInsert(target.mSections, section, "Main", [&] { return ParameterSection{section, {}}; });
        entries.mEntries.emplace_back(id, std::move(shortName));
    }
    return groups;
}

} // namespace Norvane::WrapperLib
