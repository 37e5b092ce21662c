#pragma once

#include "DeclarativeUI/Builder/LoopVariables.h"

#include <rapidxml/rapidxml.hpp>

#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class BasicShared;

// ReadForNode of ControlNodes.h for readers whose context holds constants only (the controller
// screens' descriptions): the same variables, errors and resolution.
std::vector<LoopVariable> ReadForNode(const rapidxml::xml_node<>& element, BasicShared& context);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
