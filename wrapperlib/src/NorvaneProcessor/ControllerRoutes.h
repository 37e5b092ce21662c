#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Norvane::WrapperLib {

// Which side moves the parameter a MIDI controller's assignment names. Every host hands a controller
// to the processor, as the MIDI CC helper parameter it asked the controller for, in the block's
// parameter changes, and the engine plays what the processor's assignment makes of it. Some hosts set
// that helper on the controller as well (JUCE's hosting), whose own assignment path can then move the
// parameter; others never do (Ardour on VST3, every VST2 host), and only the processor can tell what
// it applied.
//
// The first side to apply one of a controller's values keeps the controller: a host that sends both
// ways has each move applied to the parameter once, with one takeover state, and the value the
// processor tells the host comes back to the controller (as the host's own) only while the processor
// has it, as an absolute value that a relative controller's step applied again could not double.
//
// Threads: TakeForProcessor on the audio thread, TakeForController on the message thread; neither
// locks, allocates or waits.
class ControllerRoutes
{
public:
    // Controllers 0-127, aftertouch (128) and pitch bend (129), on channels 0-15: a helper's place.
    static constexpr std::int32_t kControllers = 130;
    static constexpr std::int32_t kChannels = 16;

    static constexpr bool IsValid(std::int32_t controller, std::int32_t channel)
    {
        return controller >= 0 && controller < kControllers && channel >= 0 && channel < kChannels;
    }

    // The processor applied one of the controller's values: true when it tells the message thread
    // and the host (the controller's own path has not taken the controller).
    bool TakeForProcessor(std::int32_t controller, std::int32_t channel);
    // The host set the controller's helper on the controller: true when the controller's own path
    // applies it (the processor has not taken the controller).
    bool TakeForController(std::int32_t controller, std::int32_t channel);

private:
    enum class Route : std::uint8_t
    {
        Open,
        Processor,
        Controller,
    };
    static std::size_t IndexOf(std::int32_t controller, std::int32_t channel)
    {
        return std::size_t(channel) * kControllers + std::size_t(controller);
    }
    bool Take(std::int32_t controller, std::int32_t channel, Route route);

    static_assert(std::atomic<Route>::is_always_lock_free);

    std::array<std::atomic<Route>, std::size_t(kControllers) * kChannels> mRoutes{};
};

} // namespace Norvane::WrapperLib
