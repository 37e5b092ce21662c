#include "ParamModel/VstParam.h"
#include "Params/ParamChangeOrigin.h"

#include "Params/ValueText.h"
#include "Memory/FixedSizePool.h"

#include <pluginterfaces/base/ustring.h>

#include <algorithm>

namespace Norvane::WrapperLib {

namespace {

void CopyTitle(const std::string& text, Steinberg::Vst::String128 target)
{
    constexpr std::size_t kCapacity = sizeof(Steinberg::Vst::String128) / sizeof(Steinberg::Vst::TChar);
    const std::size_t length = std::min(text.size(), kCapacity - 1);
    for (std::size_t i = 0; i < length; ++i)
        target[i] = static_cast<Steinberg::Vst::TChar>(static_cast<unsigned char>(text[i]));
    target[length] = 0;
}

// Never destroyed: a parameter may be released while the process exits.
FixedSizePool& ParameterPool()
{
    static auto* pool = new FixedSizePool(FixedSizePool::Options{.mBlockSize = sizeof(VstParam)});
    return *pool;
}

} // namespace

void* VstParam::operator new(std::size_t size)
{
    FixedSizePool& pool = ParameterPool();
    return size <= pool.GetBlockSize() ? pool.Allocate() : ::operator new(size);
}

void VstParam::operator delete(void* object, std::size_t size) noexcept
{
    FixedSizePool& pool = ParameterPool();
    if (size <= pool.GetBlockSize())
        pool.Free(object);
    else
        ::operator delete(object);
}

VstParam::VstParam(ParamId id, const std::string& name, const std::string& units, std::uint32_t hostFlags,
                   float defaultValue, const SItemList* valueList, const MappingTools::PotardMappingHolder& mapping,
                   IParamListenerRegistry* registry)
    : BaseParameter(id, name, units, valueList, defaultValue, registry)
    , mMapping(mapping)
{
    info.id = id;
    CopyTitle(name, info.title);
    CopyTitle(name, info.shortTitle);
    CopyTitle(units, info.units);
    const std::uint32_t items = GetValueCount();
    info.stepCount = items < 2 ? 0 : static_cast<Steinberg::int32>(items - 1);
    info.defaultNormalizedValue = defaultValue;
    info.unitId = Steinberg::Vst::kRootUnitId;
    info.flags = static_cast<Steinberg::int32>(hostFlags);
    valueNormalized = defaultValue;
    mHeld.store(defaultValue, std::memory_order_relaxed);
    mHostValue.store(defaultValue);
}

// The host-side copy takes the information, value and precision; FObject's copy starts its own
// reference count at 1.
VstParam::VstParam(const VstParam& other)
    : Steinberg::Vst::Parameter(other)
    , BaseParameter(other)
    , mMapping(other.mMapping)
    , mHeld(other.mHeld.load(std::memory_order_relaxed))
    , mHostValue(other.mHostValue.load())
{
}

VstParam& VstParam::operator=(const VstParam& other)
{
    if (this == &other)
        return *this;
    info = other.info;
    valueNormalized = other.valueNormalized;
    precision = other.precision;
    BaseParameter::operator=(other);
    mMapping = other.mMapping;
    mHeld.store(other.mHeld.load(std::memory_order_relaxed), std::memory_order_relaxed);
    mHostValue.store(other.mHostValue.load());
    return *this;
}

VstParam::~VstParam() = default;

void VstParam::SetHostTitles(const HostTitles& titles)
{
    CopyTitle(titles.mTitle, info.title);
    CopyTitle(titles.mShortTitle, info.shortTitle);
}

void VstParam::ApplyValue(const ParamValue& value, std::int32_t origin)
{
    const float normalized = value.GetFloat();
    mHeld.store(normalized, std::memory_order_relaxed);
    // Changes from the host (kOriginHost, kOriginSilent) already are the host's value: no notification back.
    if (origin < kOriginInternal)
        valueNormalized = normalized;
    else
        setNormalized(normalized);
    FollowAppliedValue(normalized, origin == kOriginHost);
}

void VstParam::TakeHostValue(double value)
{
    const std::lock_guard lock(mHostWrite);
    ++mHostSetsPending;
    mHostValue.store(value);
}

void VstParam::ForgetHostSets()
{
    const std::lock_guard lock(mHostWrite);
    mHostSetsPending = 0;
    mHostValue.store(getNormalized());
}

void VstParam::FollowAppliedValue(float applied, bool hostsOwn)
{
    // Counted, not compared: an older set of a quick run of the host's may hold the same value as
    // its last one. Every set the host's call counts is applied here in its turn, as a host value.
    const std::lock_guard lock(mHostWrite);
    if (hostsOwn && mHostSetsPending > 0)
        --mHostSetsPending;
    // Once the last is applied the host reads it as applied (a coarse tuning's semitone raised).
    if (mHostSetsPending == 0)
        mHostValue.store(applied);
}

void VstParam::toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const
{
    const ValueTextRule rule{&GetValueList(), &mMapping, GetUnits()};
    CopyTitle(FormatValueText(rule, HostValueAsPlayed(static_cast<float>(valueNormalized)), true), string);
}

float VstParam::HostValueAsPlayed(float value) const
{
    // A value of the host's own that falls a float's rounding short of a whole unit plays that unit
    // when the host sets it (see WholeUnitHostValues); the one held plays as it is.
    if (!mMapping.ShowsWholeUnitsDown() || value == mHeld.load(std::memory_order_relaxed))
        return value;
    return mMapping.ReachingWholeUnit(value);
}

bool VstParam::fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const
{
    if (string == nullptr)
        return false;
    // The host's 16-bit text, narrowed the way the titles were widened: names and numbers are ASCII.
    std::string narrow;
    constexpr std::size_t kCapacity = sizeof(Steinberg::Vst::String128) / sizeof(Steinberg::Vst::TChar);
    for (std::size_t i = 0; i < kCapacity && string[i] != 0; ++i)
    {
        const auto unit = static_cast<std::uint16_t>(string[i]);
        if (unit > 0xFF)
            return false;
        narrow.push_back(static_cast<char>(unit));
    }
    const std::optional<float> parsed = ParseValueText({&GetValueList(), &mMapping, GetUnits()}, narrow);
    if (!parsed)
        return false;
    // The unit typed is the unit played, whatever the value held.
    valueNormalized = mMapping.ReachingWholeUnit(*parsed);
    return true;
}

std::string GetHostDisplayText(const Steinberg::Vst::Parameter& parameter, double normalized)
{
    Steinberg::Vst::String128 text{};
    parameter.toString(normalized, text);
    std::string narrow;
    for (std::size_t i = 0; i < 127 && text[i] != 0; ++i)
        narrow.push_back(static_cast<char>(static_cast<std::uint16_t>(text[i]) & 0xFF));
    return narrow;
}

} // namespace Norvane::WrapperLib
