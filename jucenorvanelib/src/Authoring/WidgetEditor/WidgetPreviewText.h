#pragma once

// The text steps that turn one widget's XML into a description the builder can preview on its
// own: bounds checks off, predefined styles written into the widget, constants resolved, the
// widget wrapped into a "components" element and centred. They work on text because the widget
// text comes from a code editor and need not be well formed until the last step.

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::Debug {

// The widget text with ` check-bounds="0"` in its first tag, before its first "/>" or ">",
// whichever comes first; unchanged when it has neither.
std::string InsertPreviewCheckBounds(std::string text);

// The attributes a style reference stands for: for every style text whose title (cut at its
// first ':') is name, its attributes without the title, then those of its parent (the title's
// text after ':'), recursively. A style chain that comes back to a name already expanded stops
// there.
std::string ExpandPreviewStyle(std::string_view name, const std::vector<std::string>& styleTexts);

// Every `predefined-style="<name>"` of the widget text whose name is the title of one of the
// style texts replaced by that style's expansion.
std::string InlinePreviewStyles(std::string text, const std::vector<std::string>& styleTexts);

// The description's "components" element around the widget text, with the hidden bottom
// toolbar the builder expects; a placeholder message when the text is empty.
std::string WrapPreviewComponents(const std::string& text);

// Renames the first "x" and "y" of the first element inside components to "center-x" = "PW/2"
// and "center-y" = "PH/2", so the widget sits in the middle of the preview.
void CentrePreviewWidget(rapidxml::xml_node<>& components);

} // namespace Norvane::JuceNorvaneLib::Debug
