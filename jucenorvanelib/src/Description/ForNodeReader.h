#pragma once

#include "Description/LoopVariables.h"

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class BasicShared;

// ReadForNode of ControlNodes.h for readers whose context holds constants only (the controller
// screens' descriptions): the same variables, errors and resolution.
std::vector<LoopVariable> ReadForNode(const rapidxml::xml_node<>& element, BasicShared& context);

// What the other expansions of a description (arrays, replacements) read as <for> does.
namespace LoopReading {

// More values than this from one loop or array is a mistake in the description (or hostile input)
// that would exhaust memory or time: refused, naming the element.
inline constexpr long long kMaxExpansion = 100000;

// A bound of a loop or array as an integer; values beyond the 32-bit range are refused.
long long ToBound(double value, const std::string& what);
// The suffix of the index-th group of attributes ("src", "src2", ...).
std::string Suffix(int index);
// The element's "title", empty without one.
std::string TitleOf(const rapidxml::xml_node<>& element);
bool IsSingleLetter(std::string_view text);
double EvaluateOverVariables(const BasicShared& context, std::string_view text);

} // namespace LoopReading

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
