#pragma once

#include "DeclarativeUI/ISharedContext.h"

#include <math/ArithmeticExpression.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The largest width or height a description may give a component (larger ones are limited to it).
inline constexpr double kMaxComponentExtent = 8192.0;

class SmartComponent;

// What the generic widget reader needs of the interface builder.
struct WidgetReadContext
{
    // String and colour constants and the constant syntax.
    const ISharedContext& shared;
    // The builder's numeric constants; the reader writes "PW", "PH", "FILL" and the previous
    // sibling's edges into them, as later expressions of the same description refer to them.
    ConstantsHashMap& numbers;
    // The builder-wide bounds check (a widget can still switch its own off).
    bool checkBounds = true;
    // Built for a host (rather than the standalone program): "hide-if-hosted" and
    // "disable-if-hosted" apply.
    bool hosted = false;
    // The element of a "predefined-style" name, or null; absent: styles are not used.
    std::function<const rapidxml::xml_node<>*(const std::string&)> findStyle;
    // The plug-in wrapper kind the interface is built for; kind 2 puts the cursor back after a
    // hidden-cursor drag by warping it (decided once per process, by the first widget read).
    int wrapperKind = 0;
    // The built component of a name, or null; absent: no component can be named.
    std::function<SmartComponent*(const std::string&)> findComponent = nullptr;
};

// Reads the attributes every widget shares (placement and size, layout mode, looks, excluded
// region, painting bounds, colours, enablement, link, rotation, tooltip, visibility, popup
// position, tooltip container, own look and feel) into a component that was just added to its
// parent, lets the widget read its own (SmartComponent::SetWidgetAttributes), and last makes the
// drawables of a "graphics" child, whose expressions see the widget itself as "PW" and "PH". Malformed input throws Norvane::CException; the component
// keeps what the earlier steps set.
//
// Thread: the thread that builds the interface (the message thread).
void InitSmartComponentFromXML(const rapidxml::xml_node<>& element, SmartComponent& component,
                               WidgetReadContext& context);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
