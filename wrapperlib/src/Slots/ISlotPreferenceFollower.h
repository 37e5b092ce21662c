#pragma once

#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

class BaseParameter;
class ParamValue;

// What hears of each preference value a slot's parameters take from the preferences file, once it
// is stored. Message thread.
class ISlotPreferenceFollower
{
public:
    // stored is the parameter id names, holding value now.
    virtual void FollowPreference(ParamId id, const BaseParameter& stored, const ParamValue& value) = 0;

protected:
    ~ISlotPreferenceFollower() = default;
};

} // namespace Norvane::WrapperLib
