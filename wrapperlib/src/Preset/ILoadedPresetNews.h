#pragma once

#include <cstddef>

namespace Norvane::WrapperLib {

// What the slots' refresh after a silent action asks of the presets: how many parts the current
// preset names, and the browser and the manager's listeners told that it is loaded again. The
// plug-in's preset manager answers it, so that the slots reach nothing else of the manager.
//
// Threads: the message thread.
class ILoadedPresetNews
{
public:
    virtual std::size_t GetCurrentPartCount() const = 0;
    // The browser first, then the listeners; throws, telling no one, while there is no browser.
    virtual void TellCurrentPresetLoaded() = 0;

protected:
    ~ILoadedPresetNews() = default;
};

} // namespace Norvane::WrapperLib
