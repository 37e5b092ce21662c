#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class ISmartComponentListener;
class UIBuilder;

// What an action creator receives: the action's element, its title and the builder (its context,
// managers and the components built so far).
struct ActionRequest
{
    const rapidxml::xml_node<>& node;
    const std::string& title;
    UIBuilder& builder;
};

// The action the element makes; null for an element that makes no action of its own (its creator
// hands its declaration to another part of the builder).
using ActionCreator = std::unique_ptr<ISmartComponentListener> (*)(const ActionRequest&);

// One action tag of the description language, known by its hash only. A null creator is an action
// this program does not have: the builder refuses it like an unknown tag.
struct ActionEntry
{
    std::int64_t hash;
    ActionCreator creator;
};

// Every action tag of the installed tables (BuilderTables.h), sorted by hash.
std::span<const ActionEntry> ActionEntries();
// The entry of the hash in the installed tables, or null.
const ActionEntry* FindActionEntry(std::int64_t hash);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
