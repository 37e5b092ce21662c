#pragma once

#include <optional>

namespace Norvane::Processor {
struct Info_V6;
}

namespace Norvane::WrapperLib {

// The kind of host the instrument was loaded by, as far as the engine's buses care.
struct EngineHostKind
{
    bool mVst2Wrapper = false;
    bool mStandalone = false;
    bool mAAXWrapper = false;
};

// The buses the main engine asks for, beyond the stereo output and MIDI input every instrument has.
struct EngineBusLayout
{
    struct Sidechain
    {
        // The wrapper that carries only one side-chain channel gets a mono bus.
        bool mMono = false;
        // Some hosts route a side-chain only when it is a main bus.
        bool mMainBus = false;
        friend bool operator==(const Sidechain&, const Sidechain&) = default;
    };

    bool mStereoInput = false;
    std::optional<Sidechain> mSidechain;
    bool mMidiOutput = false;
    friend bool operator==(const EngineBusLayout&, const EngineBusLayout&) = default;
};

// A pure choice: any thread.
EngineBusLayout ChooseEngineBusLayout(const Processor::Info_V6& info, const EngineHostKind& host);

} // namespace Norvane::WrapperLib
