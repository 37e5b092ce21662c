// The one road of every parameter change, and the host-facing edit operations around it.

#include "VST3/BaseController.h"
#include "MidiMapping/MidiInputState.h"
#include "MidiMapping/MidiMapping.h"
#include "HostEntry/EntryGuard.h"
#include "Startup/OpeningLoad.h"

#include "Macros/ParamMappingMgr.h"
#include "Messages/MessageHandling.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/DiagnosticLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Messages/ControllerCallbacks.h"

#include "CLog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

void BaseController::SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value)
{
    ParamValue copy(value);
    mChanges.SetParamValue(static_cast<std::uint32_t>(origin), id, copy);
}

tresult PLUGIN_API BaseController::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
    return GuardEntry("IEditController::setParamNormalized", kResultFalse, [&]() -> tresult {
        // Set now, and again once the opening load has run on the message thread.
        mOpeningLoad->KeepHostValue(id, value);
        if (mPresetHosting->Manager() && mPresetHosting->Manager()->IsPresetBeingApplied())
        {
            Log().Log("parameters", CLog::Info, "Preset is loading : do not process host event.");
            return kResultFalse;
        }
        Log().Log("parameters", CLog::Info, "Controller::setParamNormalized(cc:", id, ") ", value);
        if (std::isnan(value))
            return kResultFalse;
        if (value < 0.0 || value > 1.0)
            return value == -1.0 ? kResultOk : kResultFalse;

        const InstrumentId instrument = mParams.Live().mSlots[0].mInstrumentId;
        if (const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
            descriptors != nullptr && descriptors->mFirstMIDIHelper != 0xFFFFFFFFu)
        {
            const ParamId first = descriptors->mFirstMIDIHelper;
            if (id >= first && id < first + 2080)
            {
                if (IsMessageThread() || !mMessageListener)
                    return mMidi->HandleCcHelperValue(id, value);
                // The controllers' assignments, takeover and learning live on the message thread;
                // the host reads its value back at once.
                if (VstParam* helper = mParams.FindHostParameter(id))
                    helper->TakeHostValue(value);
                mMessages->RunOnMessageThreadLater([this, id, value] { mMidi->HandleCcHelperValue(id, value); });
                return kResultOk;
            }
        }
        if (HandleProgramChange(id, mMidiInput->Channel(), static_cast<float>(value)))
            return kResultOk;

        const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
        if (descriptors != nullptr && descriptors->mFirstMIDIHelper != 0xFFFFFFFFu)
            mMessages->RunOnMessageThreadLater(
                [this, id, first = descriptors->mFirstMIDIHelper] { mMidi->ReleaseControllersOf(id, first); });

        // Read as any thread may: the value held and the host's own, which may be a newer one not
        // applied yet (a value equal to the one held then still takes the newer one's place).
        VstParam* parameter = mParams.FindHostParameter(id);
        const bool equal = parameter != nullptr ? static_cast<double>(parameter->ReadFloatFromAnyThread()) == value &&
                                                      parameter->GetHostValue() == value
                                                : static_cast<double>(mParams.GetParamFloatValue(id)) == value;
        if (equal)
        {
            Log().Log("parameters", CLog::Info, " setParamNormalized ", id, "] IGNORED (equal value) ", value);
            return kResultOk;
        }
        if (mChanges.IsUnderEdit(id))
        {
            DiagnosticLog::LogParamUnderEdition(id, value);
            return kResultOk;
        }
        if (parameter == nullptr || id >= kParamIdsPerSlot)
            return kResultFalse;
        // The host's side at once, for its read back; the SDK's value follows on the message thread,
        // where the value is applied.
        parameter->TakeHostValue(value);
        ParamValue newValue(static_cast<float>(value));
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginHost), id, newValue);
        return kResultOk;
    });
}

Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Vst::ParamID id)
{
    const VstParam* parameter = mParams.FindHostParameter(id);
    if (parameter == nullptr)
        return 0.0;
    // The host's side of the value: what setParamNormalized took at once, and what the message
    // thread applied since. A value the host set from a thread of its own reaches the parameter
    // only when the message thread comes to it; read back before then, the old value would tell a
    // host that copies every value (at activation) to play its edits undone.
    return parameter->GetHostValue();
}

} // namespace Norvane::WrapperLib
