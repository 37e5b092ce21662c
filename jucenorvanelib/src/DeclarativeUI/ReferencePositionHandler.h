#pragma once

#include "DeclarativeUI/ReferencePosition.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// A component that is placed by a ReferencePosition, or hands one to the component it places
// (a custom combobox to its window). The holder is polymorphic so that a widget can be asked
// whether it is one.
//
// Thread: the message thread.
class ReferencePositionHandler
{
public:
    ReferencePositionHandler() = default;
    virtual ~ReferencePositionHandler() = default;
    ReferencePositionHandler(const ReferencePositionHandler&) = delete;
    ReferencePositionHandler& operator=(const ReferencePositionHandler&) = delete;

    ReferencePosition mPosition;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
