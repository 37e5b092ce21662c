#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the lists, viewers and meters, one per tag; the component table names
// them beside their tags.
namespace Norvane::JuceNorvaneLib::Widgets::ListsMetersCreators {

using DeclarativeUI::ComponentRequest;
using DeclarativeUI::SmartComponent;

std::unique_ptr<SmartComponent> LoggerOutput(const ComponentRequest& r);
std::unique_ptr<SmartComponent> ParamText(const ComponentRequest& r);
std::unique_ptr<SmartComponent> WebBrowser(const ComponentRequest& r);
std::unique_ptr<SmartComponent> SoftVuMeter(const ComponentRequest& r);
std::unique_ptr<SmartComponent> ImageVuMeter(const ComponentRequest& r);
std::unique_ptr<SmartComponent> VuMeter(const ComponentRequest& r);
std::unique_ptr<SmartComponent> VuMeterClip(const ComponentRequest& r);
std::unique_ptr<SmartComponent> VuMeterPeak(const ComponentRequest& r);
std::unique_ptr<SmartComponent> ZoomableComponent(const ComponentRequest& r);
std::unique_ptr<SmartComponent> ZoomableHeader(const ComponentRequest& r);
std::unique_ptr<SmartComponent> SCList(const ComponentRequest& r);
std::unique_ptr<SmartComponent> FileNavigator(const ComponentRequest& r);
std::unique_ptr<SmartComponent> DynaList(const ComponentRequest& r);
std::unique_ptr<SmartComponent> HighlightMenu(const ComponentRequest& r);
std::unique_ptr<SmartComponent> HighlightContainer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> HighlightOverlay(const ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::ListsMetersCreators
