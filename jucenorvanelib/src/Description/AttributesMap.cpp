/*
 * Stores and looks up attribute entries by name. Definitions go through one function that hands
 * out a blank entry to fill in, and parsers are attached to entries that already exist.
 */
#include "Description/AttributesMap.h"

#include <stdexcept>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

const AttributesMap::Attribute& AttributesMap::GetAttributeAccessor(std::string_view name) const
{
    if (const Attribute* entry = Find(name))
        return *entry;
    throw std::out_of_range("attribute " + std::string(name) + " not found.");
}

const AttributesMap::Attribute* AttributesMap::Find(std::string_view name) const
{
    // The map's transparent hash and equality let the view be looked up without building a
    // std::string.
    const auto found = mEntries.find(name);
    return found == mEntries.end() ? nullptr : &found->second;
}

// Resetting an existing entry drops everything inherited from a base map, its parser and flags
// included.
AttributesMap::Attribute& AttributesMap::Define(std::string_view name)
{
    auto found = mEntries.find(name);
    if (found == mEntries.end())
        found = mEntries.emplace(std::string(name), Attribute{}).first;
    else
        found->second = Attribute{};
    return found->second;
}

// Call it after the entry is defined, as defining the name again clears the parser. An unknown
// name throws and adds nothing.
AttributesMap& AttributesMap::WithParser(std::string_view name, Parser parser)
{
    const auto found = mEntries.find(name);
    if (found == mEntries.end())
        throw std::out_of_range("attribute " + std::string(name) + " not found.");
    found->second.parser = std::move(parser);
    return *this;
}

AttributesMap& AttributesMap::DefConstant(std::string_view name, AttributeValue value)
{
    Attribute& entry = Define(name);
    entry.type = value.GetType();
    entry.defaultValue = value;
    // The getter keeps its own copy, but a value made by Reference still borrows its text, which
    // must then outlive the map.
    entry.getter = [value](const AttributesHolder&) { return value; };
    entry.setter = [](AttributesHolder&, const AttributeValue&) {};
    entry.flags = ReadOnly | NoCopy;
    return *this;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
