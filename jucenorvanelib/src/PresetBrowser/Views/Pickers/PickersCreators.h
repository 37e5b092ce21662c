#pragma once

#include <memory>
#include <span>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
struct ComponentEntry;
struct ComponentRequest;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

// The builder's creators of the small preset pickers.
namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> PresetLoader(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> PresetMultiLoader(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> MsegPresetBrowser(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> RidoFileBrowser(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> LocalPresetCombo(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> LocalPresetComboControlled(const DeclarativeUI::ComponentRequest& request);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers::Creators
