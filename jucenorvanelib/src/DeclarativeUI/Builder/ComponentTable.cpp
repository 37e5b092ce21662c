// The declarative core's own component tags, and the lookups of the installed tables.
#include "DeclarativeUI/Builder/ComponentTable.h"

#include "DeclarativeUI/Builder/BuilderTables.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Flex.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentOver.h"
#include "DeclarativeUI/TagHash.h"

#include <array>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

std::unique_ptr<SmartComponent> CreateDropMouseGroup(const ComponentRequest& r)
{
    return std::make_unique<DropComponentMouseGroup>(r.name);
}

// Both flex tags share one factory; the last argument selects the direction, true for horizontal
// and false for vertical.
std::unique_ptr<SmartComponent> CreateFlexHorizontal(const ComponentRequest& r)
{
    return Flex::Create(r.node, r.name, r.builder.GetContext(), true);
}

std::unique_ptr<SmartComponent> CreateFlexVertical(const ComponentRequest& r)
{
    return Flex::Create(r.node, r.name, r.builder.GetContext(), false);
}

// A plain component named after the element; its look comes from the generic attributes.
std::unique_ptr<SmartComponent> CreatePlain(const ComponentRequest& r)
{
    return std::make_unique<SmartComponent>(r.name);
}

std::unique_ptr<SmartComponent> CreateMouseGroup(const ComponentRequest& r)
{
    return std::make_unique<SmartComponentMouseGroup>(r.name);
}

std::unique_ptr<SmartComponent> CreateOver(const ComponentRequest& r)
{
    return std::make_unique<SmartComponentOver>(r.name);
}

} // namespace

// The array is static, so the returned span stays valid after the call. The alphabetical order is
// only for reading, since BuilderTables sorts the gathered entries by hash. Three tags, "label",
// "smartcomponent" and "tuto_title", lead to the same plain creator. None of these creators
// touches buildChildren, so the flag keeps the value the builder gave it.
std::span<const ComponentEntry> CoreComponentEntries()
{
    static constexpr auto kEntries = std::to_array<ComponentEntry>({
        {TagHash("dropcomponentmousegroup"), CreateDropMouseGroup},
        {TagHash("flex-horizontal"), CreateFlexHorizontal},
        {TagHash("flex-vertical"), CreateFlexVertical},
        {TagHash("label"), CreatePlain},
        {TagHash("smartcomponent"), CreatePlain},
        {TagHash("smartcomponentmousegroup"), CreateMouseGroup},
        {TagHash("smartcomponentover"), CreateOver},
        {TagHash("tuto_title"), CreatePlain},
    });
    return kEntries;
}

// Covers the entries of every installed part, not just the core ones above, and throws when no
// tables are installed.
std::span<const ComponentEntry> ComponentEntries()
{
    return InstalledBuilderTables().Components();
}

// A missing hash gives null, while missing tables throw. The entry belongs to the installed
// tables, so the pointer is good only as long as they exist.
const ComponentEntry* FindComponentEntry(std::int64_t hash)
{
    return InstalledBuilderTables().FindComponent(hash);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
