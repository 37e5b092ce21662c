#include "VST2/Vst2ControllerFeed.h"

namespace Norvane::WrapperLib {

namespace {
constexpr int kDeliveryIntervalMs = 20;
}

Vst2ControllerFeed::Vst2ControllerFeed(Sink sink) : mSink(std::move(sink))
{
    startTimer(kDeliveryIntervalMs);
}

Vst2ControllerFeed::~Vst2ControllerFeed()
{
    stopTimer();
}

void Vst2ControllerFeed::Deliver()
{
    Vst2ParamChange change;
    while (mQueue.Pop(change))
        mSink(change);
}

} // namespace Norvane::WrapperLib
