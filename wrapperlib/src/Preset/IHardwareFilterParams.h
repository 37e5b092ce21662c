#pragma once

namespace Norvane::WrapperLib {

// The reserved parameters of slot 0 that show the hardware controller's filter browsing: the
// hardware commands write them without reaching the rest of the preset manager that keeps them.
//
// Threads: the message thread.
class IHardwareFilterParams
{
public:
    // "Hardware TonedeckMk2 Filter Display" to item / (items - 1), 0 with a single item.
    virtual void SetHardwareFilterDisplay(float item) = 0;
    // "Hardware TonedeckMk2 Filter Mode" to the value as given.
    virtual void SetHardwareFilterMode(float value) = 0;

protected:
    ~IHardwareFilterParams() = default;
};

} // namespace Norvane::WrapperLib
