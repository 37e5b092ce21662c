#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SmartComponent;
class UIBuilder;

// What a component creator receives: the element, the component's name, the builder (its context,
// managers and records) and the flag that says whether the builder builds the element's children
// (a creator that reads them itself clears it).
struct ComponentRequest
{
    const rapidxml::xml_node<>& node;
    const std::string& tag;
    const std::string& name;
    UIBuilder& builder;
    bool& buildChildren;
};

using ComponentCreator = std::unique_ptr<SmartComponent> (*)(const ComponentRequest&);

// One tag of the description language, known by its hash only. A null creator is a tag whose
// widget this program does not have: the builder refuses it like an unknown tag.
struct ComponentEntry
{
    std::int64_t hash;
    ComponentCreator creator;
};

// The tags of the declarative core's own components (plain components, mouse groups, flex boxes);
// the widget families export theirs, and the library's assembly gathers them all (BuilderTables.h).
std::span<const ComponentEntry> CoreComponentEntries();

// Every component tag of the installed tables (BuilderTables.h), sorted by hash.
std::span<const ComponentEntry> ComponentEntries();
// The entry of the hash in the installed tables, or null.
const ComponentEntry* FindComponentEntry(std::int64_t hash);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
