#pragma once

#include "ParamModel/BaseParameter.h"
#include "math/mapping/PotardMappingHolder.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace Norvane::WrapperLib {

// The two names a host shows for a parameter (each cut to the host's 127 characters).
struct HostTitles
{
    std::string mTitle;
    std::string mShortTitle;
};

// A parameter the host sees: the host-side parameter (information and normalized value), the
// plug-in's own parameter state and the knob mapping that turns the normalized value into the
// parameter's unit. Kept by value in the controller's arrays, so it is copyable; a copy is a new
// host object with a reference count of 1, whatever the source's.
class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
{
public:
    // The host title keeps at most 127 characters; the step count is the number of named values
    // minus 1 (0 with fewer than 2); the unit is the root unit. The host's title and short title
    // start as the name; the controller gives them the musician's names (SetHostTitles).
    VstParam(ParamId id, const std::string& name, const std::string& units, std::uint32_t hostFlags,
             float defaultValue, const SItemList* valueList, const MappingTools::PotardMappingHolder& mapping,
             IParamListenerRegistry* registry);
    VstParam(const VstParam& other);
    VstParam& operator=(const VstParam& other);
    ~VstParam() override;

    // The objects come from a pool of resident pages, not one heap block each: an instrument makes
    // thousands at once (see FixedSizePool). The reference count still decides when one goes.
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    // What the host shows in its automation lanes and generic editors. Not a key: hosts keep values
    // by id, and the plug-in finds parameters by their name, which this leaves alone.
    void SetHostTitles(const HostTitles& titles);

    const MappingTools::PotardMappingHolder& GetMapping() const { return mMapping; }
    void SetMapping(const MappingTools::PotardMappingHolder& mapping) { mMapping = mapping; }

    // The host's text of a value: the item name of a list parameter, otherwise the knob mapping's
    // value with the unit ("523 Hz"). Typed text goes back the same way; text that names no item
    // or no number is refused.
    void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const override;
    bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const override;
    // For a mapping the engine takes in whole units counted down: the value a host's value plays as.
    float HostValueAsPlayed(float value) const;

    // The host's side of the value, what the host reads back (getParamNormalized). Threads: a host's
    // call stores its own value at once (TakeHostValue, on a thread of the host's), before the
    // message thread applies it; the message thread's applies (ApplyValue) store theirs only once
    // every value the host set is applied, so a value applied before the host's last set never
    // reads back over it; any thread reads it. The SDK's value (getNormalized) is written on the
    // message thread only.
    double GetHostValue() const { return mHostValue.load(); }
    void TakeHostValue(double value);
    // Message thread: the parameter left (or joined) the live set in a preset swap, so a host set
    // counted here is applied to the other set's parameter; the host's side is this one's value again.
    void ForgetHostSets();

protected:
    void ApplyValue(const ParamValue& value, std::int32_t origin) override;

private:
    // Message thread: the host's side follows a value applied, unless a value the host set is yet
    // to be applied. A host's value applied takes its own set off the count.
    void FollowAppliedValue(float applied, bool hostsOwn);

    MappingTools::PotardMappingHolder mMapping;
    // The value the controller holds (set on the message thread, read by the host's text calls on
    // theirs): the host-side value may already be the host's newer one, not yet held.
    std::atomic<float> mHeld{0.0f};
    std::atomic<double> mHostValue{0.0};
    // The host's sets not applied yet; with the stores of mHostValue, under mHostWrite (the host's
    // call and the message thread's apply each decide and store as one step; reads take no lock).
    std::mutex mHostWrite;
    std::uint32_t mHostSetsPending = 0;
};

// The host's display text of a normalized value, narrowed to 8-bit characters by keeping the low
// byte of each 16-bit unit.
std::string GetHostDisplayText(const Steinberg::Vst::Parameter& parameter, double normalized);

} // namespace Norvane::WrapperLib
