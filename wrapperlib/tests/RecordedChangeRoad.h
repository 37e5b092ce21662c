#pragma once

// A road of parameter changes that only writes down what a part sends it, in order: each value with
// its origin and parameter (and whether it came as a chosen value), each gesture, each value told
// as changed untold. Nothing is stored, so the parameters keep their values and a test sees what
// the part asked for, not what the rest of the road made of it; only the gestures still open are
// kept, to answer whether a parameter is under edit.

#include "HostValues/IChangeRoad.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ChangeRoadTestSupport {

using namespace Norvane::WrapperLib;

// One call a part made of the road. A float value is kept as its float, a data value as its bytes.
struct SentCall
{
    enum class Kind
    {
        Value,
        ChosenValue,
        BeginEdit,
        EndEdit,
        Untold,
    };

    Kind mKind = Kind::Value;
    std::int64_t mOrigin = 0;
    ParamId mId = kNoParamId;
    float mFloat = 0.0f;
    bool mIsData = false;
    std::string mData;

    bool operator==(const SentCall&) const = default;

    static SentCall Value(std::int64_t origin, ParamId id, float value)
    {
        return {Kind::Value, origin, id, value, false, {}};
    }
    static SentCall Data(std::int64_t origin, ParamId id, std::string bytes)
    {
        return {Kind::Value, origin, id, 0.0f, true, std::move(bytes)};
    }
    static SentCall Chosen(std::int64_t origin, ParamId id, float value)
    {
        return {Kind::ChosenValue, origin, id, value, false, {}};
    }
    static SentCall Begin(std::int64_t origin, ParamId id) { return {Kind::BeginEdit, origin, id, 0.0f, false, {}}; }
    static SentCall End(std::int64_t origin, ParamId id) { return {Kind::EndEdit, origin, id, 0.0f, false, {}}; }
    static SentCall Untold(ParamId id) { return {Kind::Untold, 0, id, 0.0f, false, {}}; }
};

inline std::ostream& operator<<(std::ostream& out, const SentCall& call)
{
    static const char* const kKindNames[] = {"value", "chosen", "begin", "end", "untold"};
    out << kKindNames[static_cast<int>(call.mKind)] << " origin " << call.mOrigin << " id " << call.mId;
    if (call.mKind == SentCall::Kind::Value || call.mKind == SentCall::Kind::ChosenValue)
    {
        if (!call.mIsData)
            out << " value " << call.mFloat;
        else
            out << " data of " << call.mData.size() << " bytes";
    }
    return out;
}

class RecordedChangeRoad final : public IChangeRoad
{
public:
    bool SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        mSent.push_back(Sent(SentCall::Kind::Value, origin, id, value));
        return mAccepts;
    }
    bool SetChosenParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        mSent.push_back(Sent(SentCall::Kind::ChosenValue, origin, id, value));
        return mAccepts;
    }
    void BeginEdit(std::int32_t origin, ParamId id) override
    {
        mSent.push_back(SentCall::Begin(origin, id));
        mOpenGestures.insert(id);
    }
    void EndEdit(std::int32_t origin, ParamId id) override
    {
        mSent.push_back(SentCall::End(origin, id));
        mOpenGestures.erase(id);
    }
    bool IsUnderEdit(ParamId id) const override { return mOpenGestures.contains(id); }
    std::uint64_t GetOuterChangeNumber() const override { return mOuterChangeNumber; }
    void TellValueChangedUntold(ParamId id) override { mSent.push_back(SentCall::Untold(id)); }

    std::vector<SentCall> mSent;
    // What SetParamValue and SetChosenParamValue answer: false as for a parameter the road lacks.
    bool mAccepts = true;
    std::uint64_t mOuterChangeNumber = 0;

private:
    // The parameters whose gesture was begun and not yet ended.
    std::set<ParamId> mOpenGestures;

    static SentCall Sent(SentCall::Kind kind, std::uint32_t origin, ParamId id, const ParamValue& value)
    {
        SentCall call{kind, origin, id, 0.0f, value.IsData(), {}};
        if (value.IsData())
            call.mData.assign(reinterpret_cast<const char*>(value.GetData()), value.GetLength());
        else
            call.mFloat = value.GetFloat();
        return call;
    }
};

} // namespace ChangeRoadTestSupport
