#pragma once

#include "DeclarativeUI/Builder/ActionTable.h"
#include "DeclarativeUI/Builder/ComponentTable.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The tags the builder knows, each with its creator. The widget families stand above the builder,
// so the builder names none of them: each family exports its entries, the assembly of the library
// (Assembly/) gathers them into one of these, and a program installs it at start.
class BuilderTables
{
public:
    // Gathers the parts' component and action entries, each table sorted by key. Throws CException
    // when two entries of one table share a key: a tag registered twice, in one part or in two.
    explicit BuilderTables(std::initializer_list<std::span<const ComponentEntry>> componentParts,
                           std::initializer_list<std::span<const ActionEntry>> actionParts = {});

    // Every component tag, sorted by key.
    std::span<const ComponentEntry> Components() const { return mComponents; }
    // The entry of the key, or null.
    const ComponentEntry* FindComponent(std::int64_t hash) const;
    // Every action tag, sorted by key.
    std::span<const ActionEntry> Actions() const { return mActions; }
    const ActionEntry* FindAction(std::int64_t hash) const;

private:
    std::vector<ComponentEntry> mComponents;
    std::vector<ActionEntry> mActions;
};

// The tables every builder of the process reads (not owned: they outlive every build; null takes
// them away). Thread: the message thread, before the first build and never during one.
void InstallBuilderTables(const BuilderTables* tables);
// The installed tables. Throws CException when the program installed none.
const BuilderTables& InstalledBuilderTables();

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
