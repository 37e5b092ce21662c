#pragma once

// The builder's creators of the multi-column browser's elements.

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> FileBrowser(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> ToolbarBrowser(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> Dispatcher(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> TextItem(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> ListContainer(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> Separator(const DeclarativeUI::ComponentRequest& request);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn::Creators
