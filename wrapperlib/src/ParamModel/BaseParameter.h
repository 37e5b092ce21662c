#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/SItemList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace Norvane::WrapperLib {

class IParamListener;
class IParamListenerRegistry;
class ParamListenerRegistry;
struct ParamListenerTable;

// What the rest of the plug-in sees of one parameter of one slot.
class ParamInterface
{
public:
    virtual ~ParamInterface() = default;

    virtual const ParamValue& GetValue() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual ParamId GetId() const = 0;
    virtual float GetDefault() const = 0;
    // Whether the values come from a fixed list of named values.
    virtual bool IsDiscrete() const = 0;
    // The number of named values; 0 when the parameter has none.
    virtual std::uint32_t GetValueCount() const = 0;
    virtual void SetName(std::string name) = 0;
    virtual void SetDefault(float value) = 0;
};

// Common state of every parameter object. The controller keeps the objects by value in growable
// arrays, so they are copied when an array moves its storage: a copy is an independent parameter
// in the same state, sharing only what it never owned (the value list and the listener registry).
class BaseParameter : public ParamInterface
{
public:
    // The value starts at the default float; a null value list reads as an empty one.
    BaseParameter(ParamId id, std::string name, std::string units, const SItemList* valueList, float defaultValue,
                  IParamListenerRegistry* registry);
    BaseParameter(const BaseParameter& other);
    BaseParameter& operator=(const BaseParameter& other);
    ~BaseParameter() override = default;

    const ParamValue& GetValue() const override;
    const std::string& GetName() const override { return mName; }
    ParamId GetId() const override { return mId; }
    float GetDefault() const override { return mDefault; }
    bool IsDiscrete() const override { return GetValueCount() > 0; }
    std::uint32_t GetValueCount() const override;
    void SetName(std::string name) override { mName = std::move(name); }
    void SetDefault(float value) override { mDefault = value; }
    // Stores a new value and hands it to ApplyValue. The changed mark is set when the value differs
    // from the stored one, and always for data: a data value is rewritten in place by its owner.
    void StoreValue(const ParamValue& value, std::int32_t origin);

    // The float value as the audio thread may read it while the message thread stores a new one;
    // 0 for a data value.
    float ReadFloatFromAnyThread() const { return mLiveFloat.load(std::memory_order_relaxed); }

    const std::string& GetUnits() const { return mUnits; }
    void SetUnits(std::string units) { mUnits = std::move(units); }
    const SItemList& GetValueList() const;
    IParamListenerRegistry* GetRegistry() const { return mRegistry; }
    // The origin of the last stored value; -1 until a value was stored.
    std::int32_t GetLastOrigin() const { return mLastOrigin; }
    bool IsChanged() const { return mChanged; }
    void SetChanged(bool changed) { mChanged = changed; }
    bool HasPendingChange() const { return mPendingChange; }
    void SetPendingChange(bool pending) { mPendingChange = pending; }

    // The listener set of id in its slot's listener table, created when missing.
    static std::set<IParamListener*, std::less<>>& AddListener(ParamListenerTable& table, ParamId id);
    // Removes the listener from the listeners of id and id from the listener's watched ids; nothing
    // while the registry is held; a warning when the listener is not there.
    static void RemoveListener(ParamListenerRegistry& registry, ParamId id, IParamListener& listener);

protected:
    // Called after a new value was stored, with that value and the origin of the change.
    virtual void ApplyValue(const ParamValue& value, std::int32_t origin) = 0;

    ParamValue mValue;
    std::string mName;
    std::string mUnits;
    const SItemList* mValueList;
    IParamListenerRegistry* mRegistry;
    ParamId mId;
    float mDefault;
    std::int32_t mLastOrigin = -1;
    bool mChanged = false;
    bool mPendingChange = false;

private:
    // A copy of mValue's float for readers on other threads, which must not see mValue half
    // written; kept in step by the constructor, the copies and StoreValue.
    std::atomic<float> mLiveFloat;
};

// A parameter the host never sees (bit 31 of its id is set): nothing to pass the value on to.
class InternalParam final : public BaseParameter
{
public:
    using BaseParameter::BaseParameter;
    InternalParam(const InternalParam&) = default;
    InternalParam& operator=(const InternalParam&) = default;
    ~InternalParam() override = default;

protected:
    void ApplyValue(const ParamValue& value, std::int32_t origin) override;
};

} // namespace Norvane::WrapperLib
