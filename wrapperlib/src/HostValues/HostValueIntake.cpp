#include "HostValues/HostValueIntake.h"

#include "HostValues/IHostValueSite.h"
#include "HostValues/IHostValueRoad.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParamSet.h"
#include "ParamModel/VstParam.h"
#include "Params/DiagnosticLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"

#include "CLog.h"
#include "CSingleton.h"

#include <cmath>
#include <cstdint>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

CLog& HostValueLog()
{
    return CSingleton<CLog>::GetInstance();
}

// The helpers of the 16 channels' controllers (130 each).
constexpr ParamId kCcHelperCount = 2080;

} // namespace

HostValueIntake::HostValueIntake(IHostValueSite& site, const IParamReads& params, IHostValueRoad& changes)
    : mSite(site), mParams(params), mChanges(changes)
{
}

tresult HostValueIntake::SetFromHost(Vst::ParamID id, Vst::ParamValue value)
{
    // Set now, and again once the opening load has run on the message thread.
    mSite.KeepForOpeningLoad(id, value);
    if (mSite.IsPresetBeingApplied())
    {
        HostValueLog().Log("parameters", CLog::Info, "Preset is loading : do not process host event.");
        return kResultFalse;
    }
    HostValueLog().Log("parameters", CLog::Info, "Controller::setParamNormalized(cc:", id, ") ", value);
    if (std::isnan(value))
        return kResultFalse;
    if (value < 0.0 || value > 1.0)
        return value == -1.0 ? kResultOk : kResultFalse;

    if (const std::optional<ParamId> first = FirstCcHelper(); first && id >= *first && id < *first + kCcHelperCount)
        return TakeCcHelperValue(id, value);
    if (mSite.HandleProgramChange(id, static_cast<float>(value)))
        return kResultOk;
    if (const std::optional<ParamId> first = FirstCcHelper())
    {
        const ParamId firstHelper = *first;
        mSite.RunOnMessageThreadLater(
            [&site = mSite, id, firstHelper] { site.ReleaseControllersOf(id, firstHelper); });
    }
    return TakeParameterValue(id, value);
}

Vst::ParamValue HostValueIntake::HostValueOf(Vst::ParamID id) const
{
    const VstParam* parameter = mParams.FindHostParameter(id);
    if (parameter == nullptr)
        return 0.0;
    // A value the host set from a thread of its own reaches the parameter only when the message
    // thread comes to it; read back before then, the old value would tell a host that copies every
    // value (at activation) to play its edits undone.
    return parameter->GetHostValue();
}

std::optional<ParamId> HostValueIntake::FirstCcHelper() const
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(mParams.GetSlotState(0, false).mInstrumentId);
    if (descriptors == nullptr || descriptors->mFirstMIDIHelper == 0xFFFFFFFFu)
        return std::nullopt;
    return descriptors->mFirstMIDIHelper;
}

tresult HostValueIntake::TakeCcHelperValue(ParamId id, Vst::ParamValue value)
{
    if (mSite.IsMessageThread() || !mSite.HasMessageQueue())
        return mSite.HandleCcHelperValue(id, value);
    // The controllers' assignments, takeover and learning live on the message thread; the host reads
    // its value back at once.
    if (VstParam* helper = mParams.FindHostParameter(id))
        helper->TakeHostValue(value);
    mSite.RunOnMessageThreadLater([&site = mSite, id, value] { site.HandleCcHelperValue(id, value); });
    return kResultOk;
}

tresult HostValueIntake::TakeParameterValue(ParamId id, Vst::ParamValue value)
{
    // Read as any thread may: the value held and the host's own, which may be a newer one not applied
    // yet (a value equal to the one held then still takes the newer one's place).
    VstParam* parameter = mParams.FindHostParameter(id);
    const bool equal = parameter != nullptr ? static_cast<double>(parameter->ReadFloatFromAnyThread()) == value &&
                                                  parameter->GetHostValue() == value
                                            : static_cast<double>(mParams.GetParamFloatValue(id)) == value;
    if (equal)
    {
        HostValueLog().Log("parameters", CLog::Info, " setParamNormalized ", id, "] IGNORED (equal value) ", value);
        return kResultOk;
    }
    if (mChanges.IsUnderEdit(id))
    {
        DiagnosticLog::LogParamUnderEdition(id, value);
        return kResultOk;
    }
    if (parameter == nullptr || id >= kParamIdsPerSlot)
        return kResultFalse;
    // The host's side at once, for its read back; the SDK's value follows on the message thread, where
    // the value is applied.
    parameter->TakeHostValue(value);
    ParamValue newValue(static_cast<float>(value));
    mChanges.SetParamValue(static_cast<std::uint32_t>(ParamChangeOrigin::kOriginHost), id, newValue);
    return kResultOk;
}

} // namespace Norvane::WrapperLib
