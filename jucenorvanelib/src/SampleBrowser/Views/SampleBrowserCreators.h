#pragma once

// Builder creators of the sample browser's widgets.

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

namespace Norvane::JuceNorvaneLib::SampleBrowser::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> BankList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> SampleList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> FolderExplorer(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> Browser(const DeclarativeUI::ComponentRequest& request);
// The first generation: "samplebrowser", "samplebanklist", "samplelist".
std::unique_ptr<DeclarativeUI::SmartComponent> FirstBrowser(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> FirstBankList(const DeclarativeUI::ComponentRequest& request);
std::unique_ptr<DeclarativeUI::SmartComponent> FirstSampleList(const DeclarativeUI::ComponentRequest& request);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::SampleBrowser::Creators
