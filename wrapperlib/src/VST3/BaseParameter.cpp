/*
 * Keeps a parameter's value together with its texts, default and optional value list. New values
 * go through StoreValue, which records the change and its origin and then passes the stored value
 * to the ApplyValue hook.
 */
#include "VST3/BaseParameter.h"

#include "Params/ParamListenerRegistry.h"

namespace Norvane::WrapperLib {

namespace {
// Stands in for a missing value list, so GetValueList can return a reference and GetValueCount
// gives 0.
const SItemList kNoValues;
} // namespace

// The value list and the registry are held as bare pointers and have to outlive the parameter.
BaseParameter::BaseParameter(ParamId id, std::string name, std::string units, const SItemList* valueList,
                             float defaultValue, IParamListenerRegistry* registry)
    : mValue(defaultValue)
    , mName(std::move(name))
    , mUnits(std::move(units))
    , mValueList(valueList)
    , mRegistry(registry)
    , mId(id)
    , mDefault(defaultValue)
{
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
    // Must come before the assignment, which would make both sides equal. Data values count as
    // changed without a comparison, and the flag is only raised here, never lowered.
    if (value.IsData() || !(mValue == value))
        mChanged = true;
    mValue = value;
    mLastOrigin = origin;
    ApplyValue(mValue, origin);
}

ParamListenerSet& BaseParameter::AddListener(ParamListenerTable& table, ParamId id)
{
    return table.MapOf(id)[id];
}

void BaseParameter::RemoveListener(ParamListenerRegistry& registry, ParamId id, IParamListener& listener)
{
    registry.RemoveListener(id, listener);
}

// Storing the value is all an internal parameter needs.
void InternalParam::ApplyValue(const ParamValue&, std::int32_t)
{
}

} // namespace Norvane::WrapperLib
