#pragma once

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class PredefinedStyles;
class SShared;
class UIBuilder;

// The description steps the builder's phases call: constants and macros, predefined styles,
// component templates and the walk over an element's children that expands the control nodes.
namespace BuilderSteps {

// Child-walk options.
inline constexpr int kMirrorLoopValues = 1;
inline constexpr int kTimeExpansions = 2;

using ChildHandler = std::function<void(const rapidxml::xml_node<>&)>;

// Reads a "constants" element (null: nothing); false when a constant was refused.
bool BuildConstantsAndMacros(UIBuilder& builder, const rapidxml::xml_node<>* node, bool isRootFile);
// Reads a "predefined-styles" element (null: nothing).
void BuildPredefinedStyles(UIBuilder& builder, const rapidxml::xml_node<>* node);
// Withdraws the styles a "predefined-styles" element declared.
void CleanPredefinedStyles(UIBuilder& builder, const rapidxml::xml_node<>& node);
// Enters the templates of a "templates" element into the context's table.
void LoadTemplates(UIBuilder& builder, const rapidxml::xml_node<>& node);
// Removes the templates that element declared.
void RemoveTemplates(UIBuilder& builder, const rapidxml::xml_node<>& node);
// Runs work with the style reader of the builder (for readers that take one).
void WithPredefinedStyles(UIBuilder& builder, const std::function<void(PredefinedStyles&)>& work);
// Hands every child element of node (control nodes expanded; only those named tagFilter when it is
// not empty) to handler, in document order.
void ProcessChildren(UIBuilder& builder, const rapidxml::xml_node<>& node, std::string_view tagFilter, int options,
                     const ChildHandler& handler);

} // namespace BuilderSteps

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
