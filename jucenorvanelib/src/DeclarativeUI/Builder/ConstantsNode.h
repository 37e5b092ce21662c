#pragma once

#include <rapidxml/rapidxml.hpp>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IConstantsNodeHost;
class SShared;

// Reads the constants node of a description into the build context: "string", "double" and
// "color" constants (a value of their own or one chosen by a discrete parameter), the "__SKIN__"
// default and the "__SIZE__" binding, "xmlfile" children that include another file's constants,
// and every control node of the child-node walker around them. With defineMacros the builder's
// macros are defined first (geometry variables at 0, preset macros, "__HOSTED__",
// "SOUND_DESIGN_MODE", "PRODUCT_NAME"), even for a null element.
//
// False when a child of an unknown kind was met (logged; the others are still read). Failures are
// CExceptions; constants defined before them stay.
//
// Thread: the message thread.
bool ReadConstantsNode(const rapidxml::xml_node<>* element, bool defineMacros, SShared& context,
                       IConstantsNodeHost& host);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
