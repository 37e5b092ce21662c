#include "SingleComponentEffect.h"

#include "HostEntry/EntryGuard.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;
using namespace Steinberg::Vst;

SingleComponentEffect::SingleComponentEffect()
    : mAudioInputs(kAudio, kInput), mAudioOutputs(kAudio, kOutput), mEventInputs(kEvent, kInput),
      mEventOutputs(kEvent, kOutput)
{
    mProcessSetup.processMode = kRealtime;
    mProcessSetup.symbolicSampleSize = kSample32;
    mProcessSetup.maxSamplesPerBlock = 1024;
    mProcessSetup.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect() = default;

AudioBus* SingleComponentEffect::AddAudioInput(const TChar* name, SpeakerArrangement arrangement, BusType type,
                                               int32 flags)
{
    auto* bus = new AudioBus(name, type, flags, arrangement);
    mAudioInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

AudioBus* SingleComponentEffect::AddAudioOutput(const TChar* name, SpeakerArrangement arrangement, BusType type,
                                                int32 flags)
{
    auto* bus = new AudioBus(name, type, flags, arrangement);
    mAudioOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::AddEventInput(const TChar* name, int32 channels, BusType type, int32 flags)
{
    auto* bus = new EventBus(name, type, flags, channels);
    mEventInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::AddEventOutput(const TChar* name, int32 channels, BusType type, int32 flags)
{
    auto* bus = new EventBus(name, type, flags, channels);
    mEventOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

void SingleComponentEffect::RemoveAudioBusses()
{
    mAudioInputs.clear();
    mAudioOutputs.clear();
}

void SingleComponentEffect::RemoveEventBusses()
{
    mEventInputs.clear();
    mEventOutputs.clear();
}

void SingleComponentEffect::RemoveAllBusses()
{
    RemoveAudioBusses();
    RemoveEventBusses();
}

BusList* SingleComponentEffect::GetBusList(MediaType type, BusDirection dir)
{
    if (type == kAudio)
        return dir == kInput ? &mAudioInputs : &mAudioOutputs;
    if (type == kEvent)
        return dir == kInput ? &mEventInputs : &mEventOutputs;
    return nullptr;
}

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
    return EditControllerEx1::initialize(context);
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
    RemoveAllBusses();
    return EditControllerEx1::terminate();
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classId*/)
{
    // The controller is this object: hosts find it through the interface query.
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/)
{
    return kNotImplemented;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
    const BusList* list = GetBusList(type, dir);
    return list ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
    BusList* list = GetBusList(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    Bus* bus = list->at(static_cast<std::size_t>(index));
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    BusList* list = GetBusList(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    list->at(static_cast<std::size_t>(index))->setActive(state);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool /*state*/)
{
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                             SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns < 0 || numOuts < 0 || numIns != static_cast<int32>(mAudioInputs.size()) ||
        numOuts != static_cast<int32>(mAudioOutputs.size()) || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr))
        return kResultFalse;
    for (int32 i = 0; i < numIns; ++i)
        if (auto* bus = FCast<AudioBus>(mAudioInputs[static_cast<std::size_t>(i)].get()))
            bus->setArrangement(inputs[i]);
    for (int32 i = 0; i < numOuts; ++i)
        if (auto* bus = FCast<AudioBus>(mAudioOutputs[static_cast<std::size_t>(i)].get()))
            bus->setArrangement(outputs[i]);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index,
                                                            SpeakerArrangement& arrangement)
{
    BusList& list = dir == kInput ? mAudioInputs : mAudioOutputs;
    if (index < 0 || index >= static_cast<int32>(list.size()))
        return kInvalidArgument;
    if (auto* bus = FCast<AudioBus>(list[static_cast<std::size_t>(index)].get()))
    {
        arrangement = bus->getArrangement();
        return kResultTrue;
    }
    return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    mProcessSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/)
{
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::process(ProcessData& /*data*/)
{
    return kNotImplemented;
}

uint32 PLUGIN_API SingleComponentEffect::getTailSamples()
{
    return kNoTail;
}

uint32 PLUGIN_API SingleComponentEffect::getProcessContextRequirements()
{
    return 0;
}

int32 PLUGIN_API SingleComponentEffect::getParameterCount()
{
    return GuardEntry("IEditController::getParameterCount", 0, [&] { return EditControllerEx1::getParameterCount(); });
}

tresult PLUGIN_API SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    return GuardEntry("IEditController::getParameterInfo", kResultFalse,
                      [&] { return EditControllerEx1::getParameterInfo(paramIndex, info); });
}

tresult PLUGIN_API SingleComponentEffect::getParamStringByValue(ParamID tag, Vst::ParamValue valueNormalized, String128 string)
{
    return GuardEntry("IEditController::getParamStringByValue", kResultFalse,
                      [&] { return EditControllerEx1::getParamStringByValue(tag, valueNormalized, string); });
}

tresult PLUGIN_API SingleComponentEffect::getParamValueByString(ParamID tag, TChar* string, Vst::ParamValue& valueNormalized)
{
    return GuardEntry("IEditController::getParamValueByString", kResultFalse,
                      [&] { return EditControllerEx1::getParamValueByString(tag, string, valueNormalized); });
}

Vst::ParamValue PLUGIN_API SingleComponentEffect::normalizedParamToPlain(ParamID tag, Vst::ParamValue valueNormalized)
{
    return GuardEntry("IEditController::normalizedParamToPlain", valueNormalized,
                      [&] { return EditControllerEx1::normalizedParamToPlain(tag, valueNormalized); });
}

Vst::ParamValue PLUGIN_API SingleComponentEffect::plainParamToNormalized(ParamID tag, Vst::ParamValue plainValue)
{
    return GuardEntry("IEditController::plainParamToNormalized", plainValue,
                      [&] { return EditControllerEx1::plainParamToNormalized(tag, plainValue); });
}

int32 PLUGIN_API SingleComponentEffect::getUnitCount()
{
    return GuardEntry("IUnitInfo::getUnitCount", 0, [&] { return EditControllerEx1::getUnitCount(); });
}

tresult PLUGIN_API SingleComponentEffect::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    return GuardEntry("IUnitInfo::getUnitInfo", kResultFalse,
                      [&] { return EditControllerEx1::getUnitInfo(unitIndex, info); });
}

int32 PLUGIN_API SingleComponentEffect::getProgramListCount()
{
    return GuardEntry("IUnitInfo::getProgramListCount", 0, [&] { return EditControllerEx1::getProgramListCount(); });
}

tresult PLUGIN_API SingleComponentEffect::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    return GuardEntry("IUnitInfo::getProgramListInfo", kResultFalse,
                      [&] { return EditControllerEx1::getProgramListInfo(listIndex, info); });
}

tresult PLUGIN_API SingleComponentEffect::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    return GuardEntry("IUnitInfo::getProgramName", kResultFalse,
                      [&] { return EditControllerEx1::getProgramName(listId, programIndex, name); });
}

tresult PLUGIN_API SingleComponentEffect::getProgramInfo(ProgramListID listId, int32 programIndex, Vst::CString attributeId,
                                                         String128 attributeValue)
{
    return GuardEntry("IUnitInfo::getProgramInfo", kResultFalse, [&] {
        return EditControllerEx1::getProgramInfo(listId, programIndex, attributeId, attributeValue);
    });
}

tresult PLUGIN_API SingleComponentEffect::hasProgramPitchNames(ProgramListID listId, int32 programIndex)
{
    return GuardEntry("IUnitInfo::hasProgramPitchNames", kResultFalse,
                      [&] { return EditControllerEx1::hasProgramPitchNames(listId, programIndex); });
}

tresult PLUGIN_API SingleComponentEffect::getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                              String128 name)
{
    return GuardEntry("IUnitInfo::getProgramPitchName", kResultFalse,
                      [&] { return EditControllerEx1::getProgramPitchName(listId, programIndex, midiPitch, name); });
}

tresult PLUGIN_API SingleComponentEffect::selectUnit(UnitID unitId)
{
    return GuardEntry("IUnitInfo::selectUnit", kResultFalse, [&] { return EditControllerEx1::selectUnit(unitId); });
}

tresult PLUGIN_API SingleComponentEffect::setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data)
{
    return GuardEntry("IUnitInfo::setUnitProgramData", kResultFalse,
                      [&] { return EditControllerEx1::setUnitProgramData(listOrUnitId, programIndex, data); });
}

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IComponent::iid))
    {
        addRef();
        *obj = static_cast<IComponent*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IAudioProcessor::iid))
    {
        addRef();
        *obj = static_cast<IAudioProcessor*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IProcessContextRequirements::iid))
    {
        addRef();
        *obj = static_cast<IProcessContextRequirements*>(this);
        return kResultOk;
    }
    return EditControllerEx1::queryInterface(iid, obj);
}

} // namespace Norvane::WrapperLib
