#include "NorvaneProcessor/ControllerRoutes.h"

namespace Norvane::WrapperLib {

bool ControllerRoutes::Take(std::int32_t controller, std::int32_t channel, Route route)
{
    // A value outside the helpers' range has no other way to come: it is applied where it is.
    if (!IsValid(controller, channel))
        return true;
    std::atomic<Route>& taken = mRoutes[IndexOf(controller, channel)];
    Route current = taken.load(std::memory_order_acquire);
    if (current == Route::Open && taken.compare_exchange_strong(current, route, std::memory_order_acq_rel))
        return true;
    return current == route;
}

bool ControllerRoutes::TakeForProcessor(std::int32_t controller, std::int32_t channel)
{
    return Take(controller, channel, Route::Processor);
}

bool ControllerRoutes::TakeForController(std::int32_t controller, std::int32_t channel)
{
    return Take(controller, channel, Route::Controller);
}

} // namespace Norvane::WrapperLib
