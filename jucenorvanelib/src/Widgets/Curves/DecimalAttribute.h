#pragma once

#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

class NodeAttributes;

// A whole-number attribute written in decimal ("-12", "300"): fallback when absent. Throws
// CException naming the widget and the attribute for any other text (a number with a fraction,
// trailing letters, a value beyond 32 bits), which the builder reports as a refused element.
int DecimalAttribute(const NodeAttributes& attributes, std::string_view name, int fallback,
                     const std::string& widget);

} // namespace Norvane::JuceNorvaneLib::Widgets
