/*
 * Merges the tag entries of all parts into two sorted lists and finds a creator by its key with a
 * binary search. Construction does the checking: a repeated key throws, so a finished table holds
 * each key once. The free functions read whichever table is installed for the process and throw
 * when there is none, so installation must come before any lookup.
 */
#include "DeclarativeUI/Builder/BuilderTables.h"

#include "CException.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

const BuilderTables* gInstalled = nullptr;

std::string KeyText(std::int64_t hash)
{
    // The text needs 19 characters: "0x", 16 digits and the terminating zero. The cast to unsigned
    // shows a negative key as its bit pattern, so -1 prints as sixteen f digits.
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The parts' entries in one list sorted by key; a key seen twice is refused. The tag texts are not
// in the program (the entries hold their keys only), so the message names the key.
template <typename Entry>
std::vector<Entry> Gathered(std::initializer_list<std::span<const Entry>> parts, const char* kind)
{
    std::vector<Entry> entries;
    for (const auto& part : parts)
        entries.insert(entries.end(), part.begin(), part.end());
    // Sorting serves two purposes: it puts equal keys side by side, which adjacent_find needs to
    // see them, and it gives the order the binary search in Find relies on.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    const auto twin = std::adjacent_find(entries.begin(), entries.end(),
                                         [](const Entry& a, const Entry& b) { return a.hash == b.hash; });
    if (twin != entries.end())
        throw CException(std::string("Builder tables: the ") + kind + " tag of key " + KeyText(twin->hash)
                             + " is registered twice",
                         __FILE__, __LINE__);
    return entries;
}

template <typename Entry>
const Entry* Find(const std::vector<Entry>& entries, std::int64_t hash)
{
    // lower_bound stops at the first key not below the one asked for, which need not be equal.
    // With keys 10, 20 and 30, asking for 25 stops at 30, so the equality test turns it into null.
    const auto it = std::lower_bound(entries.begin(), entries.end(), hash,
                                     [](const Entry& e, std::int64_t h) { return e.hash < h; });
    return it != entries.end() && it->hash == hash ? &*it : nullptr;
}

} // namespace

// The entries are copied out of the parts, and the two lists are checked separately, so a
// component and an action may share a key.
BuilderTables::BuilderTables(std::initializer_list<std::span<const ComponentEntry>> componentParts,
                             std::initializer_list<std::span<const ActionEntry>> actionParts)
    : mComponents(Gathered(componentParts, "component")), mActions(Gathered(actionParts, "action"))
{
}

const ComponentEntry* BuilderTables::FindComponent(std::int64_t hash) const
{
    return Find(mComponents, hash);
}

const ActionEntry* BuilderTables::FindAction(std::int64_t hash) const
{
    return Find(mActions, hash);
}

void InstallBuilderTables(const BuilderTables* tables)
{
    gInstalled = tables;
}

const BuilderTables& InstalledBuilderTables()
{
    if (gInstalled == nullptr)
        throw CException("Builder tables: none installed (a program installs the library's tables at start)",
                         __FILE__, __LINE__);
    return *gInstalled;
}

std::span<const ActionEntry> ActionEntries()
{
    return InstalledBuilderTables().Actions();
}

// Null means the tag is not registered, but an entry that is found may still hold a null creator,
// so a caller tests both before calling it.
const ActionEntry* FindActionEntry(std::int64_t hash)
{
    return InstalledBuilderTables().FindAction(hash);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
