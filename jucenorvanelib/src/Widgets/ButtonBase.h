#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A widget with a two-valued toggle state that other widgets drive without knowing its kind (the
// custom combobox switches its item buttons through it, wrappers read it when they are told of a
// change).
//
// Thread: the message thread only.
class ButtonBase : public DeclarativeUI::SmartComponent
{
public:
    explicit ButtonBase(const std::string& name) : SmartComponent(name) {}

    virtual bool GetToggleState() const = 0;
    virtual void SetToggleState(bool on) = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
