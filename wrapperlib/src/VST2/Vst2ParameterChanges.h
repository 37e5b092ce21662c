#pragma once

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <cstddef>

namespace Norvane::WrapperLib {

// The parameter changes of one block handed to the processor, one queue per parameter with its
// points in arrival order. Fixed capacity: a parameter beyond the queue count is dropped, a point
// beyond a queue's capacity replaces the queue's last point (the newest value wins).
//
// Threads: the host's audio thread only.
class Vst2ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    static constexpr std::size_t kQueueCapacity = 1024;
    static constexpr std::size_t kPointCapacity = 16;

    void Clear() { mQueueCount = 0; }
    bool Add(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);

    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(mQueueCount); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    class Queue final : public Steinberg::Vst::IParamValueQueue
    {
    public:
        void Reset(Steinberg::Vst::ParamID id)
        {
            mId = id;
            mCount = 0;
        }

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(mCount); }
        Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                               Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                               Steinberg::int32& index) override;

        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        struct Point
        {
            Steinberg::int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0.0;
        };
        Steinberg::Vst::ParamID mId = 0;
        std::array<Point, kPointCapacity> mPoints{};
        std::size_t mCount = 0;
    };

    Queue* Find(Steinberg::Vst::ParamID id, Steinberg::int32& index);

    std::array<Queue, kQueueCapacity> mQueues{};
    std::size_t mQueueCount = 0;
};

} // namespace Norvane::WrapperLib
