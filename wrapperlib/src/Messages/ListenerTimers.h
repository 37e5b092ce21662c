#pragma once

namespace Norvane::WrapperLib {

// The ids of the message listener's timers and their periods. The message handling answers each
// timer by its id without knowing the listener that runs it, and the listener names them as its own.
struct ListenerTimers
{
    static constexpr int kRetiredEnginesTimer = 0;
    static constexpr int kRetiredEnginesPeriodMs = 10;
    static constexpr int kLikeFromHardwareTimer = 1;
    static constexpr int kLikeFromHardwarePeriodMs = 1000;
    static constexpr int kEditorFocusTimer = 2;
    static constexpr int kEditorFocusPeriodMs = 50;
    static constexpr int kPartButtonLongPressTimer = 3;
    static constexpr int kPartButtonLongPressPeriodMs = 1000;
};

} // namespace Norvane::WrapperLib
