/*
 * Flattens the controller's MIDI assignments into one table of atomics, which Store fills for each
 * channel and controller and Find reads with a single load.
 */
#include "VST2/Vst2MidiMapping.h"

namespace Norvane::WrapperLib {

namespace {

std::size_t IndexOf(int channel, int controller)
{
    // Controller 7 on channel 1 lands at 1 * 130 + 7 = 137.
    return std::size_t(channel) * Vst2MidiMapping::kControllers + std::size_t(controller);
}

} // namespace

Vst2MidiMapping::Vst2MidiMapping()
{
    // A Find before the first Store must answer "nothing mapped", which a zero would not say.
    for (std::atomic<Steinberg::Vst::ParamID>& id : mIds)
        id.store(Steinberg::Vst::kNoParamId, std::memory_order_relaxed);
}

void Vst2MidiMapping::Store(Steinberg::Vst::IMidiMapping& mapping)
{
    for (int channel = 0; channel < kChannels; ++channel)
        for (int controller = 0; controller < kControllers; ++controller)
        {
            Steinberg::Vst::ParamID id = Steinberg::Vst::kNoParamId;
            // Whatever a refused call left in id is discarded, and storing kNoParamId also wipes
            // an assignment that has since gone.
            if (mapping.getMidiControllerAssignment(0, static_cast<Steinberg::int16>(channel),
                                                    static_cast<Steinberg::Vst::CtrlNumber>(controller),
                                                    id) != Steinberg::kResultTrue)
                id = Steinberg::Vst::kNoParamId;
            mIds[IndexOf(channel, controller)].store(id, std::memory_order_relaxed);
        }
}

Steinberg::Vst::ParamID Vst2MidiMapping::Find(int channel, int controller) const
{
    if (channel < 0 || channel >= kChannels || controller < 0 || controller >= kControllers)
        return Steinberg::Vst::kNoParamId;
    return mIds[IndexOf(channel, controller)].load(std::memory_order_relaxed);
}

} // namespace Norvane::WrapperLib
