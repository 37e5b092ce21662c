#pragma once

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// What the message handling changes of the presets: the browser shows the hardware controller
// chosen by name, and the preset in force takes the layout variation a message selects. The
// plug-in's preset manager answers it, so that the handling reaches nothing else of the manager.
//
// Threads: the message thread.
class IMessagePresets
{
public:
    // False, showing nothing, while the manager has no browser.
    virtual bool ShowConnectedController(const std::string& name) = 0;
    // The variation's index in the instrument's layout variations.
    virtual void SetCurrentVariation(std::int32_t index) = 0;

protected:
    ~IMessagePresets() = default;
};

} // namespace Norvane::WrapperLib
