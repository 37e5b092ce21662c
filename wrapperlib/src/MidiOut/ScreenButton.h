#pragma once

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// One of the four buttons under the third-generation controller's screen, as its button bar
// shows it.
struct ScreenButton
{
    std::string mLabel;
    std::uint16_t mIcon = 0;
    // 0 plain, 1 unselected option, 2 selected option.
    std::int32_t mStyle = 0;
    // 0 off, 1 on, 2 highlighted.
    std::int32_t mLedState = 1;
};

} // namespace Norvane::WrapperLib
