#pragma once

#include <pluginterfaces/vst/ivstevents.h>

#include <array>
#include <cstddef>

namespace Norvane::WrapperLib {

// The events of one block handed to the processor: filled from the VST2 host's event calls,
// emptied after each block. Fixed capacity, so the audio thread never allocates; events beyond it
// are dropped.
//
// Threads: the host's audio thread only (the event call and the processing call share it).
class Vst2EventList final : public Steinberg::Vst::IEventList
{
public:
    static constexpr std::size_t kCapacity = 2048;

    void Clear() { mCount = 0; }
    bool Add(const Steinberg::Vst::Event& event);
    std::size_t Count() const { return mCount; }

    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(mCount); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    // Lives inside the adapter: references do not own it.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::array<Steinberg::Vst::Event, kCapacity> mEvents{};
    std::size_t mCount = 0;
};

} // namespace Norvane::WrapperLib
