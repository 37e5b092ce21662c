// The engine side of the plug-in object: the host's processing calls, what comes with each delivery
// of the engine's values, and the engine hosting's view of the object.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerSites.h"
#include "PresetHosting/PresetHosting.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerEngineHostSite.h"
#include "EngineHosting/EngineExchange.h"
#include "VST3/BaseControllerProcessingBridge.h"
#include "Processing/AudioProcessing.h"
#include "EngineHosting/EngineHost.h"
#include "EngineStreams/EngineStreamBinder.h"
#include "Standalone/StandaloneHost.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "actions/EngineCache.h"
#include "NorvaneProcessor/SoftLimiter.h"

#include "CLog.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <cmath>
#include <chrono>
#include <optional>
#include <algorithm>
#include <exception>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;

// This call and the host's calls after it, down to process, go straight to mAudioCall, whose
// result returns unchanged. The processing state is therefore kept there, and a new rule on the
// order of these calls belongs there too.
tresult PLUGIN_API BaseController::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                                      Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    return mAudioCall->SetBusArrangements(inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API BaseController::setupProcessing(Vst::ProcessSetup& setup)
{
    return mAudioCall->SetupProcessing(setup);
}

tresult PLUGIN_API BaseController::setActive(TBool state)
{
    return mAudioCall->SetActive(state);
}

tresult PLUGIN_API BaseController::setProcessing(TBool state)
{
    return mAudioCall->SetProcessing(state);
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    return mAudioCall->GetLatencySamples();
}

// The host calls this on its audio thread, so nothing that blocks or allocates should be added
// here. Failures and note activity are left in mAudioCall until DeliverPendingEngineValues
// collects them.
tresult PLUGIN_API BaseController::process(Vst::ProcessData& data)
{
    return mAudioCall->Process(data);
}

// The pointer is not tested, so the bridge has to exist before anyone asks for it.
IProcessingController& BaseController::GetProcessingController()
{
    return *mProcessingBridge;
}

IParametersModifier& BaseController::EngineHostSite::ParametersModifier()
{
    return mOwner.mSites->mParametersModifier;
}

// ---- the engine hosting's view

void BaseController::ProcessingBridge::DeliverPendingEngineValues()
{
    // The audio call's own news since the last delivery come first: what it caught goes to the log,
    // and whether it saw notes comes with the engine's values.
    mOwner.mAudioCall->LogPendingFailures();
    mOwner.mEngineHost->DeliverPendingEngineValues({.mNotesCame = mOwner.mAudioCall->TakeNoteActivity()});
}

// A reference leaves no room for a "not found" answer, so the id has to be one the parameter sets
// know.
const ParameterDescriptor& BaseController::ProcessingBridge::GetParamDescriptorById(ParamId id) const
{
    return mOwner.Params().DescriptorOf(id);
}

InstrumentId BaseController::ProcessingBridge::GetSlotInstrumentId(std::uint32_t slot) const
{
    // The bound is tested before the array is indexed: the last valid slot is kSlotCount - 1, and
    // kSlotCount itself already gives 0, the id that stands for no instrument.
    return slot < kSlotCount ? mOwner.mParams.Live().mSlots[slot].mInstrumentId : 0;
}

std::optional<ParamId> BaseController::ProcessingBridge::GetReservedInternalParamId(std::uint32_t slot,
                                                                                    std::int32_t index) const
{
    // The order turns round here: this method takes slot then index, the parameter sets take index
    // then slot. Slot 2 with index 5 has to go on as (5, 2); both are integers, so passing them
    // straight through would compile and look up the wrong parameter.
    return mOwner.Params().GetReservedInternalParamId(index, slot);
}

std::optional<ParamId> BaseController::ProcessingBridge::GetReservedStateParamId(std::uint32_t slot,
                                                                                 std::int32_t index) const
{
    // Same exchange of arguments as for the internal ids, but in the state table, so an index of
    // one table must not be used with the other.
    return mOwner.Params().GetReservedStateParamId(index, slot);
}

ParamValue BaseController::ProcessingBridge::GetParamValue(ParamId id) const
{
    const BaseParameter* parameter = mOwner.Params().FindParamInterface(id, 0);
    // An unknown id reads as 0.0, which the caller cannot tell from a parameter that really stands
    // at 0.
    return parameter ? parameter->GetValue() : ParamValue(0.0f);
}

void BaseController::ProcessingBridge::SetParamValueFromEngine(ParamId id, const ParamValue& value)
{
    ParamValue copy(value);
    // The change needs a value it may write to, hence the copy. The engine origin marks where the
    // value came from, which sets it apart from changes made with kOriginInternal.
    mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), id, copy);
}

} // namespace Norvane::WrapperLib
