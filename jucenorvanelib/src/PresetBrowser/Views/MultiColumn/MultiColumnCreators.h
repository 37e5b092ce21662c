#pragma once

// The builder's creators of the multi-column browser's elements.

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> FileBrowser(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> ToolbarBrowser(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> Dispatcher(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> TextItem(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> ListContainer(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> Separator(const DeclarativeUI::ComponentRequest& request);

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn::Creators
