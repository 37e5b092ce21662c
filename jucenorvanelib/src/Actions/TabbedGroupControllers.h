#pragma once

#include <rapidxml/rapidxml.hpp>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class UIBuilder;
}

namespace Norvane::JuceNorvaneLib {

class TabbedGroup;

// The "controller" children of a tabbed group's element become the group's entries (a button, its
// pages and the page shown while it is off), then its first "default" child is applied. Throws
// CException for an unknown component or a controller that is no button.
//
// Thread: the message thread, while the builder builds the actions.
void BuildTabbedGroupControllers(DeclarativeUI::UIBuilder& builder, const rapidxml::xml_node<>& node,
                                 TabbedGroup& group);

} // namespace Norvane::JuceNorvaneLib
