#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SmartComponent;

// Asked by a widget for the signal and slot names it does not create itself (the parameter
// binding of a widget adds its own this way). Each returns true when it registered the name on
// the component.
class IRegisterSignalSlotListener
{
public:
    virtual bool onSmartComponentSignalRegistered(SmartComponent* component, const std::string& name) = 0;
    virtual bool onSmartComponentSlotRegistered(SmartComponent* component, const std::string& name) = 0;

protected:
    ~IRegisterSignalSlotListener() = default;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
