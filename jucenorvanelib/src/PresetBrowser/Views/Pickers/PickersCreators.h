#pragma once

#include <memory>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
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

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers::Creators
