#include "EngineHosting/EngineBusLayout.h"

#include <NorvaneProcessor/Info.h>

namespace Norvane::WrapperLib {

EngineBusLayout ChooseEngineBusLayout(const Processor::Info_V6& info, const EngineHostKind& host)
{
    EngineBusLayout layout;
    layout.mStereoInput = info.mLayoutB != 0;
    if (info.mLayoutD != 0)
    {
        EngineBusLayout::Sidechain sidechain;
        // The VST2 wrapper only passes main inputs on; the standalone application only opens an
        // auxiliary input when a main one is already there.
        if (host.mVst2Wrapper)
            sidechain.mMainBus = true;
        else if (host.mStandalone)
            sidechain.mMainBus = !layout.mStereoInput;
        sidechain.mMono = host.mAAXWrapper;
        layout.mSidechain = sidechain;
    }
    // Older engines' description has no MIDI output flag to read.
    layout.mMidiOutput = info.mInterfaceVersion >= 5 && info.mLayoutFlag != 0;
    return layout;
}

} // namespace Norvane::WrapperLib
