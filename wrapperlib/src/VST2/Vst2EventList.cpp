/*
 * Keeps one block's events in a fixed array, of which the first mCount entries are live, and
 * serves them to the processor through IEventList.
 */
#include "VST2/Vst2EventList.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

bool Vst2EventList::Add(const Vst::Event& event)
{
    if (mCount >= kCapacity)
        return false;
    mEvents[mCount++] = event;
    return true;
}

tresult PLUGIN_API Vst2EventList::getEvent(int32 index, Vst::Event& e)
{
    // Clear resets only the count, so entries from mCount on may still hold an earlier block's
    // events and are refused.
    if (index < 0 || static_cast<std::size_t>(index) >= mCount)
        return kInvalidArgument;
    e = mEvents[static_cast<std::size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API Vst2EventList::addEvent(Vst::Event& e)
{
    return Add(e) ? kResultOk : kOutOfMemory;
}

tresult PLUGIN_API Vst2EventList::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IEventList)
    QUERY_INTERFACE(iid, obj, Vst::IEventList::iid, Vst::IEventList)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace Norvane::WrapperLib
