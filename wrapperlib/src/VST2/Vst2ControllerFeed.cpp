#include "VST2/Vst2ControllerFeed.h"

namespace Norvane::WrapperLib {

namespace {
constexpr int kDeliveryIntervalMs = 20;
}

Vst2ControllerFeed::Vst2ControllerFeed(Sink sink, Delivered delivered)
    : mSink(std::move(sink)), mDelivered(std::move(delivered))
{
    startTimer(kDeliveryIntervalMs);
}

Vst2ControllerFeed::~Vst2ControllerFeed()
{
    mBell.Close();
    stopTimer();
}

bool Vst2ControllerFeed::DeliverQueued()
{
    bool delivered = false;
    Vst2ParamChange change;
    while (mQueue.Pop(change))
    {
        mSink(change);
        delivered = true;
    }
    if (delivered && mDelivered)
        mDelivered();
    return delivered;
}

void Vst2ControllerFeed::timerCallback()
{
    mIdleDeliveries = DeliverQueued() ? 0 : mIdleDeliveries + 1;
    // A delivery that no bell could wake again goes on ticking.
    if (mIdleDeliveries < kIdleDeliveriesBeforeSleep || !mBell.IsListening())
        return;
    stopTimer();
    mBell.Arm();
    // A value pushed between the last look and the arming rang nobody.
    if (DeliverQueued() && mBell.Disarm())
        Wake();
}

void Vst2ControllerFeed::Wake()
{
    mIdleDeliveries = 0;
    if (!isTimerRunning())
        startTimer(kDeliveryIntervalMs);
    DeliverQueued();
}

} // namespace Norvane::WrapperLib
