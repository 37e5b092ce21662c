#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the patch cables and keyboards, one per tag; the component table names
// them beside their tags.
namespace Norvane::JuceNorvaneLib::Widgets::CablesKeyboardsCreators {

using DeclarativeUI::ComponentRequest;
using DeclarativeUI::SmartComponent;

std::unique_ptr<SmartComponent> CableInput(const ComponentRequest& r);
std::unique_ptr<SmartComponent> CableOutput(const ComponentRequest& r);
std::unique_ptr<SmartComponent> StackableCableInput(const ComponentRequest& r);
std::unique_ptr<SmartComponent> StackableCableOutput(const ComponentRequest& r);
std::unique_ptr<SmartComponent> CableManager(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Keyboard(const ComponentRequest& r);
std::unique_ptr<SmartComponent> EightPositionsKeyboard(const ComponentRequest& r);
std::unique_ptr<SmartComponent> SoftKeyboard(const ComponentRequest& r);
std::unique_ptr<SmartComponent> ModuleManager(const ComponentRequest& r);
std::unique_ptr<SmartComponent> KeyboardSelector(const ComponentRequest& r);
std::unique_ptr<SmartComponent> RangeSelector(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Stomps(const ComponentRequest& r);
std::unique_ptr<SmartComponent> StompCable(const ComponentRequest& r);
std::unique_ptr<SmartComponent> EffectPedals(const ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::CablesKeyboardsCreators
