#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// How much a window resizer grows the editor, in unscaled pixels.
struct ResizerAttributes
{
    int mWidthResize = 0;
    int mHeightResize = 0;

    // "width-resize" and "height-resize" from the element or its style (expressions over the
    // shared constants, 0 when absent); a value above the int range throws the reader's "too big".
    static ResizerAttributes Read(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared);
};

} // namespace Norvane::JuceNorvaneLib::Widgets
