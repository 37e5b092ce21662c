#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What the notice of a hardware controller's port that would not open says and does, gathered by
// whoever asks for the notice at the moment it is shown, so that the notices never reach back for
// the controllers' managers.
struct PortFailure
{
    // The controller whose port was tried; named when no port was asked for.
    std::string mControllerName{};
    // The port the output manager asked for; none without a manager.
    std::optional<std::string> mRequestedPort{};
    // The port library's words for the requested port; none without them.
    std::optional<std::string> mLibraryWords{};
    // Tries the controller's port again (the notice's Retry, after its delay). It must stay callable
    // for as long as the instance lives: the notices may be gone when it runs.
    std::function<void()> mRetry{};
};

} // namespace Norvane::WrapperLib
