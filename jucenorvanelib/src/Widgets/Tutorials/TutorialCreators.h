#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>

// The builder's creators of the tour widgets, one per tag.
namespace Norvane::JuceNorvaneLib::Widgets::TutorialCreators {

using DeclarativeUI::ComponentRequest;
using DeclarativeUI::SmartComponent;

std::unique_ptr<SmartComponent> FocusComponent(const ComponentRequest& r);
std::unique_ptr<SmartComponent> List(const ComponentRequest& r);
std::unique_ptr<SmartComponent> TextDisplay(const ComponentRequest& r);

} // namespace Norvane::JuceNorvaneLib::Widgets::TutorialCreators
