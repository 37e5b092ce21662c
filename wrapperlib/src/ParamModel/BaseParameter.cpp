/*
 * Holds the state shared by parameter objects and keeps a second, atomic copy of the float for
 * other threads. StoreValue is the path a change takes: it marks the change, stores the value and
 * its origin, then calls the subclass's ApplyValue. Listener calls are forwarded to the table or
 * registry the caller passes in, not to mRegistry.
 */
#include "ParamModel/BaseParameter.h"

#include "Params/ParamListenerRegistry.h"

namespace Norvane::WrapperLib {

namespace {
const SItemList kNoValues;
} // namespace

BaseParameter::BaseParameter(ParamId id, std::string name, std::string units, const SItemList* valueList,
                             float defaultValue, IParamListenerRegistry* registry)
    : mValue(defaultValue)
    , mName(std::move(name))
    , mUnits(std::move(units))
    , mValueList(valueList)
    , mRegistry(registry)
    , mId(id)
    , mDefault(defaultValue)
    , mLiveFloat(defaultValue)
{
}

// Written out because std::atomic cannot be copied; a member added to the class must be added here
// and in operator= too.
BaseParameter::BaseParameter(const BaseParameter& other)
    : ParamInterface(other)
    , mValue(other.mValue)
    , mName(other.mName)
    , mUnits(other.mUnits)
    , mValueList(other.mValueList)
    , mRegistry(other.mRegistry)
    , mId(other.mId)
    , mDefault(other.mDefault)
    , mLastOrigin(other.mLastOrigin)
    , mChanged(other.mChanged)
    , mPendingChange(other.mPendingChange)
    , mLiveFloat(other.ReadFloatFromAnyThread())
{
}

BaseParameter& BaseParameter::operator=(const BaseParameter& other)
{
    if (this == &other)
        return *this;
    mValue = other.mValue;
    mName = other.mName;
    mUnits = other.mUnits;
    mValueList = other.mValueList;
    mRegistry = other.mRegistry;
    mId = other.mId;
    mDefault = other.mDefault;
    mLastOrigin = other.mLastOrigin;
    mChanged = other.mChanged;
    mPendingChange = other.mPendingChange;
    mLiveFloat.store(other.ReadFloatFromAnyThread(), std::memory_order_relaxed);
    return *this;
}

const ParamValue& BaseParameter::GetValue() const
{
    return mValue;
}

std::uint32_t BaseParameter::GetValueCount() const
{
    return static_cast<std::uint32_t>(GetValueList().mTexts.size());
}

const SItemList& BaseParameter::GetValueList() const
{
    return mValueList ? *mValueList : kNoValues;
}

void BaseParameter::StoreValue(const ParamValue& value, std::int32_t origin)
{
    // The comparison has to run before mValue is overwritten. The mark is only ever set here, so
    // storing an equal float leaves an earlier mark standing.
    if (value.IsData() || !(mValue == value))
        mChanged = true;
    mValue = value;
    mLiveFloat.store(value.IsFloat() ? value.GetFloat() : 0.0f, std::memory_order_relaxed);
    mLastOrigin = origin;
    // Comes last, so an override already sees the new value, live float and origin.
    ApplyValue(mValue, origin);
}

ParamListenerSet& BaseParameter::AddListener(ParamListenerTable& table, ParamId id)
{
    // Only hands out the set; the caller inserts the listener itself.
    return table.MapOf(id)[id];
}

void BaseParameter::RemoveListener(ParamListenerRegistry& registry, ParamId id, IParamListener& listener)
{
    registry.RemoveListener(id, listener);
}

void InternalParam::ApplyValue(const ParamValue&, std::int32_t)
{
}

} // namespace Norvane::WrapperLib
