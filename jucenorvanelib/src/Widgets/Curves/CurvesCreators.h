#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the curve and XY editors; the component table names them beside their tags.
namespace Norvane::JuceNorvaneLib::Widgets::CurvesCreators {

std::unique_ptr<DeclarativeUI::SmartComponent> BasicCurveEditor(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> VelocityCurveEditor(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> NoteCurveEditor(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> ModulationCurve(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> VocalFilter(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> CurveEditor(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> CurveSmallView(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> Ribbon(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> XYPad(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> XYParameterPin(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> JoystickPath(const DeclarativeUI::ComponentRequest& r);
std::unique_ptr<DeclarativeUI::SmartComponent> BrowsableVelocityEditor(const DeclarativeUI::ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::CurvesCreators
