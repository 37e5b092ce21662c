#pragma once

// Builder creators of the sample browser's widgets.

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::SampleBrowser::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> BankList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> SampleList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> FolderExplorer(const DeclarativeUI::ComponentRequest& request);

} // namespace Norvane::JuceNorvaneLib::SampleBrowser::Creators
