// The VST2 effect's life and its face towards the plug-in object: creation from the factory, the
// host context and component handler the object talks to, and the parameter and program maps.

#include "VST2/Vst2Wrapper.h"

#include "Messages/CallOnMessageThread.h"
#include "MidiMapping/MidiMapping.h"
#include "NKS/NKSHostChannel.h"
#include "NKS/NKSHostNotifier.h"
#include "NorvaneProcessor/ReservedParameters.h"
#include "VST2/Vst2ControllerFeed.h"
#include "VST2/Vst2Editor.h"
#include "VST2/Vst2SilentStores.h"
#include "VST3/BaseController.h"
#include "HostEntry/EntryGuard.h"

#include "CLog.h"

#include <base/source/fstring.h>
#include <pluginterfaces/base/ustring.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <type_traits>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

constexpr const char* kWrapperName = "VST2 Wrapper";
constexpr const char* kLiveProduct = "Live";

void LogFailure(const char* what)
{
    CSingleton<CLog>::GetInstance().Log("init", CLog::Error, "[VST2] ", what);
}

// "a.b.c.d" as a<<16 | b<<8 | c, each part cut to 8 bits, missing parts 0: the vendor version
// as VST2 hosts read it back (major, minor and bug-fix numbers), so that they show the release the
// VST3 entry names. The build number has no room in it.
std::int32_t PackVersion(const char* text)
{
    std::uint32_t packed = 0;
    int part = 0;
    const char* p = text;
    while (part < 3)
    {
        std::uint32_t value = 0;
        while (*p >= '0' && *p <= '9')
            value = value * 10 + std::uint32_t(*p++ - '0');
        packed |= (value & 0xFF) << (8 * (2 - part));
        ++part;
        if (*p != '.')
            break;
        ++p;
    }
    return static_cast<std::int32_t>(packed);
}

} // namespace

Vst2Wrapper::Vst2Wrapper(audioMasterCallback host, std::int32_t uniqueId, const TUID classId) : mHost(host)
{
    std::memcpy(mClassId.data(), classId, mClassId.size());
    mEffect.magic = kEffectMagic;
    mEffect.object = this;
    mEffect.uniqueID = uniqueId;
    mEffect.dispatcher = &DispatchEntry;
    mEffect.process = &ProcessAccumulatingEntry;
    mEffect.processReplacing = &ProcessReplacingEntry;
    mEffect.setParameter = &SetParameterEntry;
    mEffect.getParameter = &GetParameterEntry;
    mEffect.flags = effFlagsCanReplacing | effFlagsProgramChunks;
    mEffect.numPrograms = 1;
}

AEffect* Vst2Wrapper::Create(IPluginFactory* factory, const TUID classId, std::int32_t uniqueId, audioMasterCallback host)
{
    if (factory == nullptr)
        return nullptr;
    IPtr<IPluginFactory> held = owned(factory);
    std::unique_ptr<Vst2Wrapper> wrapper;
    try
    {
        wrapper.reset(new Vst2Wrapper(host, uniqueId, classId));
        if (!wrapper->Init(*factory))
            return nullptr;
    }
    catch (const std::exception& e)
    {
        LogFailure(e.what());
        return nullptr;
    }
    catch (...)
    {
        LogFailure("unknown exception");
        return nullptr;
    }
    return &wrapper.release()->mEffect;
}

void Vst2Wrapper::ReadClassInfo(IPluginFactory& factory)
{
    PFactoryInfo factoryInfo;
    if (factory.getFactoryInfo(&factoryInfo) == kResultOk)
        mVendor = factoryInfo.vendor;
    FUnknownPtr<IPluginFactory2> factory2(&factory);
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo2 info;
        if (factory2 && factory2->getClassInfo2(i, &info) == kResultOk)
        {
            if (std::memcmp(info.cid, mClassId.data(), mClassId.size()) != 0)
                continue;
            mName = info.name;
            if (info.vendor[0] != '\0')
                mVendor = info.vendor;
            mSubCategories = info.subCategories;
            mVersion = PackVersion(info.version);
            return;
        }
        PClassInfo plain;
        if (factory.getClassInfo(i, &plain) == kResultOk && std::memcmp(plain.cid, mClassId.data(), mClassId.size()) == 0)
        {
            mName = plain.name;
            return;
        }
    }
}

bool Vst2Wrapper::Init(IPluginFactory& factory)
{
    ReadClassInfo(factory);
    if (mSubCategories.find("Instrument") != std::string::npos)
        mEffect.flags |= effFlagsIsSynth;

    Vst::IComponent* component = nullptr;
    if (factory.createInstance(mClassId.data(), Vst::IComponent::iid, reinterpret_cast<void**>(&component)) != kResultOk ||
        component == nullptr)
        return false;
    mComponent = owned(component);
    if (mComponent->initialize(static_cast<Vst::IHostApplication*>(this)) != kResultOk)
    {
        mComponent = nullptr;
        return false;
    }
    mInitialized = true;
    mProcessor = FUnknownPtr<Vst::IAudioProcessor>(mComponent);
    if (!mProcessor)
        return false;
    // One object is component and controller here; a separate controller class is not made.
    mController = FUnknownPtr<Vst::IEditController>(mComponent);
    if (mController)
    {
        mMidiMapping = FUnknownPtr<Vst::IMidiMapping>(mController);
        mUnitInfo = FUnknownPtr<Vst::IUnitInfo>(mController);
    }
    SetUpBuses();
    SetUpParameters();
    // The controller may call back on its message thread once it has a handler: the parameters
    // the callbacks walk are in place first.
    if (mController)
        mController->setComponentHandler(this);
    SetUpPrograms();
    if (mController)
    {
        LinkNotifier();
        DecideEditor();
    }
    if (std::string product; GetHostProductString(product))
        mHostProductString = product;
    mTextRoom = Vst2TextRoom::ForHost(mHostProductString);
    mEffect.initialDelay = static_cast<std::int32_t>(mProcessor->getLatencySamples());
    return true;
}

void Vst2Wrapper::LinkNotifier()
{
    auto* controller = dynamic_cast<BaseController*>(mController.get());
    if (controller == nullptr)
        return;
    mNKSHostNotifier = &controller->NksChannel().Notifier();
    static_assert(std::is_same_v<NKSHostNotifier::Vst2HostCallback, audioMasterCallback>);
    mNKSHostNotifier->BindVst2(this, mHost);
}

void Vst2Wrapper::DecideEditor()
{
    if (CanHostDo(NKSHostNotifier::kVendorCallbacksCapability))
    {
        // NKS hosts see an editor only when the controller really gives a view.
        IPlugView* probe = nullptr;
        CallOnMessageThread([&] { probe = mController->createView(Vst::ViewType::kEditor); });
        if (probe == nullptr)
            return;
        CallOnMessageThread([&] { probe->release(); });
    }
    mEditor = std::make_unique<Vst2Editor>(*mController, [this](int width, int height) {
        return CallHost(audioMasterSizeWindow, width, height) != 0;
    });
    mEffect.flags |= effFlagsHasEditor;
}

void Vst2Wrapper::SetUpBuses()
{
    const auto layout = [this](Vst::BusDirection direction, BusLayout& target) {
        const int32 count = mComponent->getBusCount(Vst::kAudio, direction);
        target = BusLayout{};
        for (int32 i = 0; i < count; ++i)
        {
            Vst::BusInfo info{};
            if (mComponent->getBusInfo(Vst::kAudio, direction, i, info) != kResultOk)
                continue;
            mComponent->activateBus(Vst::kAudio, direction, i, true);
            Vst::AudioBusBuffers buffers{};
            buffers.numChannels = info.channelCount;
            target.buffers.push_back(buffers);
            target.names.push_back(String(info.name).text8());
            target.firstChannel.push_back(target.channels);
            target.channels += info.channelCount;
        }
    };
    layout(Vst::kInput, mInputs);
    layout(Vst::kOutput, mOutputs);
    mHasEventInput = mComponent->getBusCount(Vst::kEvent, Vst::kInput) > 0;
    if (mHasEventInput)
        mComponent->activateBus(Vst::kEvent, Vst::kInput, 0, true);
    mEffect.numInputs = mInputs.channels;
    mEffect.numOutputs = mOutputs.channels;
    mInputPointers.assign(static_cast<std::size_t>(mInputs.channels), nullptr);
    mOutputPointers.assign(static_cast<std::size_t>(mOutputs.channels), nullptr);
}

void Vst2Wrapper::SetUpParameters()
{
    mParamIds.clear();
    mParamIndex.clear();
    mControllerIndexes.clear();
    mInertParams.clear();
    mChannelProgramIndexes.fill(-1);
    std::unordered_map<Vst::UnitID, int> programChangeByUnit;
    // The parameters that stand for MIDI controllers are the VST3 face's way of receiving them. A
    // VST2 host sends controllers as MIDI events (mapped to those parameters on the way to the
    // processor) and replays every parameter it lists when it reopens a project, which would play
    // them as controller moves: they are not listed. They follow the instrument's own parameters,
    // so leaving them out keeps every other index where the VST3 face has it.
    std::optional<Vst::ParamID> firstHelper;
    if (const auto* controller = dynamic_cast<const BaseController*>(mController.get()))
        firstHelper = controller->Midi().GetFirstCcHelperId();
    const auto isHelper = [&](Vst::ParamID id) {
        return firstHelper && id >= *firstHelper && id - *firstHelper < ReservedParameters::kMidiCcHelperCount;
    };
    const int32 count = mController ? mController->getParameterCount() : 0;
    for (int32 i = 0; i < count; ++i)
    {
        Vst::ParameterInfo info{};
        if (mController->getParameterInfo(i, info) != kResultOk || isHelper(info.id))
            continue;
        mParamIndex.emplace(info.id, static_cast<int>(mParamIds.size()));
        mParamIds.push_back(info.id);
        mControllerIndexes.push_back(i);
        // The program changes of the MIDI channels' units select a preset of the playlist when set
        // as values: a VST2 host chooses programs with effSetProgram (the root unit's program
        // change), and a value it replays must not load one.
        const bool programChange = (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0;
        mInertParams.push_back(programChange && info.unitId != Vst::kRootUnitId);
        if (programChange && info.unitId == Vst::kRootUnitId)
            mProgramParamId = info.id;
        else if (programChange)
            programChangeByUnit.emplace(info.unitId, static_cast<int>(mParamIds.size()) - 1);
    }
    // A MIDI channel's program change goes to the program-change parameter of the channel's unit,
    // as a VST3 host sends it.
    for (std::size_t channel = 0; mUnitInfo && channel < mChannelProgramIndexes.size(); ++channel)
    {
        Vst::UnitID unit = Vst::kNoParentUnitId;
        if (mUnitInfo->getUnitByBus(Vst::kEvent, Vst::kInput, 0, static_cast<int32>(channel), unit) == kResultOk)
            if (const auto found = programChangeByUnit.find(unit); found != programChangeByUnit.end())
                mChannelProgramIndexes[channel] = found->second;
    }
    mEffect.numParams = static_cast<std::int32_t>(mParamIds.size());
    mPendingValues = std::make_unique<std::atomic<float>[]>(mParamIds.size());
    mPending = std::make_unique<std::atomic<bool>[]>(mParamIds.size());
    for (std::size_t i = 0; i < mParamIds.size(); ++i)
        mPending[i].store(false);
    mPublished = std::make_unique<std::atomic<float>[]>(mParamIds.size());
    CallOnMessageThread([this] {
        mSilentStores = std::make_unique<Vst2SilentStores>(mParamIds.size());
        PublishControllerValues();
        if (auto* controller = dynamic_cast<BaseController*>(mController.get()))
            controller->Changes().SetValueMirror(this);
    });
    mHostCopy.Resize(mParamIds.size());
    mHostValueOrder.Resize(mParamIds.size());
    mControllerMoves.Resize(mParamIds.size());
    // A host value may move others with it (a macro moves its destinations): all are read again.
    const auto delivered = [this] {
        if (const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
            manager == nullptr || manager->isThisTheMessageThread())
            PublishControllerValues();
    };
    mToController = std::make_unique<Vst2ControllerFeed>([this](const Vst2ParamChange& change) {
        if (change.index < 0 || change.index >= mEffect.numParams)
            return;
        const auto i = static_cast<std::size_t>(change.index);
        // A move the processor applied after it took this value is the parameter's newer value.
        if (mHostValueOrder.IsSuperseded(i, change.number))
            return;
        mController->setParamNormalized(mParamIds[i], change.value);
        // On the message thread the controller holds the value now; elsewhere it posts it there.
        const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager != nullptr && manager->isThisTheMessageThread() &&
            mPendingValues[i].load(std::memory_order_relaxed) == change.value)
        {
            mPublished[i].store(static_cast<float>(mController->getParamNormalized(mParamIds[i])),
                                std::memory_order_relaxed);
            mPending[i].store(false, std::memory_order_release);
        }
    }, delivered);
}

void Vst2Wrapper::SetUpPrograms()
{
    mProgramCount = 0;
    if (mUnitInfo)
    {
        Vst::UnitInfo root{};
        for (int32 i = 0; i < mUnitInfo->getUnitCount(); ++i)
            if (mUnitInfo->getUnitInfo(i, root) == kResultOk && root.id == Vst::kRootUnitId)
            {
                mProgramListId = root.programListId;
                break;
            }
        for (int32 i = 0; mProgramListId != Vst::kNoProgramListId && i < mUnitInfo->getProgramListCount(); ++i)
        {
            Vst::ProgramListInfo list{};
            if (mUnitInfo->getProgramListInfo(i, list) == kResultOk && list.id == mProgramListId)
                mProgramCount = list.programCount;
        }
    }
    mEffect.numPrograms = std::max<std::int32_t>(1, mProgramCount);
}

Vst2Wrapper::~Vst2Wrapper()
{
    try
    {
        if (mNKSHostNotifier != nullptr)
            mNKSHostNotifier->BindVst2(nullptr, nullptr);
        mEditor.reset();
        if (auto* controller = dynamic_cast<BaseController*>(mController.get()))
            CallOnMessageThread([controller] { controller->Changes().SetValueMirror(nullptr); });
        // Gone on the thread that would deliver the end of its turn.
        CallOnMessageThread([this] { mSilentStores.reset(); });
        if (mToController)
            CallOnMessageThread([this] { mToController.reset(); });
        if (mComponent && mInitialized)
        {
            if (mProcessing)
                mProcessor->setProcessing(false);
            if (mActive)
                mComponent->setActive(false);
            if (mController)
                mController->setComponentHandler(nullptr);
            mComponent->terminate();
        }
        mUnitInfo = nullptr;
        mMidiMapping = nullptr;
        mController = nullptr;
        mProcessor = nullptr;
        mComponent = nullptr;
    }
    catch (...)
    {
        LogFailure("closing the effect failed");
    }
}

VstIntPtr Vst2Wrapper::CallHost(int opcode, int index, VstIntPtr value, void* ptr, float opt) const
{
    if (mHost == nullptr)
        return 0;
    return mHost(const_cast<AEffect*>(&mEffect), opcode, index, value, ptr, opt);
}

bool Vst2Wrapper::CanHostDo(const char* capability) const
{
    return CallHost(audioMasterCanDo, 0, 0, const_cast<char*>(capability)) != 0;
}

bool Vst2Wrapper::GetHostProductString(std::string& product) const
{
    std::array<char, 256> text{};
    if (CallHost(audioMasterGetProductString, 0, 0, text.data()) == 0)
        return false;
    text.back() = '\0';
    product = text.data();
    return true;
}

// ---- IHostApplication

tresult PLUGIN_API Vst2Wrapper::getName(Vst::String128 name)
{
    if (std::string product; !GetHostProductString(product))
        return kResultFalse;
    UString(name, 128).fromAscii(kWrapperName);
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::createInstance(TUID cid, TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    const FUID classId = FUID::fromTUID(cid);
    const FUID interfaceId = FUID::fromTUID(iid);
    if (classId == Vst::IMessage::iid && interfaceId == Vst::IMessage::iid)
    {
        *obj = new Vst::HostMessage;
        return kResultOk;
    }
    if (classId == Vst::IAttributeList::iid && interfaceId == Vst::IAttributeList::iid)
    {
        *obj = new Vst::HostAttributeList;
        return kResultOk;
    }
    return kResultFalse;
}

// ---- IComponentHandler

tresult PLUGIN_API Vst2Wrapper::beginEdit(Vst::ParamID id)
{
    if (const int index = IndexOf(id); index >= 0)
    {
        {
            std::lock_guard lock(mGesturesMutex);
            mOpenGestures.push_back(index);
        }
        CallHost(audioMasterBeginEdit, index);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
    const int index = IndexOf(id);
    if (index < 0)
        return kInvalidArgument;
    mPublished[static_cast<std::size_t>(index)].store(static_cast<float>(value), std::memory_order_relaxed);
    // The edit is the value the processor takes last: a host value still on its way to the
    // controller is older and stays away, and an older move that reaches the controller after the
    // edit gives the controller the edit back, not the host's value from before it. The edit's
    // number goes with it: a move the processor applied before it took the edit is the older one.
    mPendingValues[static_cast<std::size_t>(index)].store(static_cast<float>(value), std::memory_order_relaxed);
    const std::uint64_t number = mHostValueOrder.EditSupersedes(static_cast<std::size_t>(index));
    mPending[static_cast<std::size_t>(index)].store(false, std::memory_order_release);
    mToProcessor.Push(Vst2ParamChange{index, static_cast<float>(value), number});
    mHostCopy.Told(static_cast<std::size_t>(index), static_cast<float>(value));
    mHostCopy.ClearRestored(static_cast<std::size_t>(index));
    CallHost(audioMasterAutomate, index, 0, nullptr, static_cast<float>(value));
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::endEdit(Vst::ParamID id)
{
    if (const int index = IndexOf(id); index >= 0)
    {
        {
            std::lock_guard lock(mGesturesMutex);
            if (const auto open = std::find(mOpenGestures.begin(), mOpenGestures.end(), index);
                open != mOpenGestures.end())
                mOpenGestures.erase(open);
        }
        CallHost(audioMasterEndEdit, index);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::restartComponent(int32 flags)
{
    if ((flags & Vst::kParamValuesChanged) != 0)
    {
        // A value the load changed is newer than the host's values and the moves before it (ordered
        // as the load handed it to the engine, or here when it did not). A value the host set and
        // the controller has not yet taken, of a parameter the load left as it was, stays pending:
        // it is the host's choice, delivered after this, and no announcement of the controller's
        // older value. A chunk orders its values itself.
        if (!mSettingChunk.load())
            OrderValuesALoadChanged();
        // Told after the load's values went to the engine: a move the processor applies from its
        // next block on comes after them.
        MarkLoadTaken();
        PublishControllerValues();
        // A preset loaded in the editor changed values the host holds; it follows only values it
        // is told.
        if (!mSettingChunk.load())
            AnnounceValuesTheHostHoldsOtherwise({});
    }
    if ((flags & (Vst::kParamValuesChanged | Vst::kParamTitlesChanged)) != 0)
        UpdateDisplay();
    if ((flags & Vst::kLatencyChanged) != 0)
        ReportLatency();
    if ((flags & Vst::kMidiCCAssignmentChanged) != 0 && mMidiMapping)
        mStoredMidiMapping.Store(*mMidiMapping);
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::setDirty(TBool state)
{
    if (!state)
        return kResultOk;
    // The edit may have moved values without announcing them (a macro's destinations).
    PublishControllerValues();
    std::vector<int> open;
    {
        std::lock_guard lock(mGesturesMutex);
        open = mOpenGestures;
    }
    for (const int index : open)
    {
        const float value = GetParameter(index);
        mHostCopy.Told(static_cast<std::size_t>(index), value);
        CallHost(audioMasterAutomate, index, 0, nullptr, value);
    }
    UpdateDisplay();
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IHostApplication)
    QUERY_INTERFACE(iid, obj, Vst::IHostApplication::iid, Vst::IHostApplication)
    QUERY_INTERFACE(iid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
    QUERY_INTERFACE(iid, obj, Vst::IComponentHandler2::iid, Vst::IComponentHandler2)
    *obj = nullptr;
    return kNoInterface;
}

void Vst2Wrapper::UpdateDisplay()
{
    // This host refreshes its parameter display only on an automation round of parameter 0.
    if (mController && mHostProductString.find(kLiveProduct) != std::string::npos)
    {
        const Vst::ParamValue v = mController->getParamNormalized(0);
        beginEdit(0);
        performEdit(0, 1.0 - v);
        performEdit(0, v);
        endEdit(0);
    }
    CallHost(Vst2::kHostUpdateDisplay);
}

void Vst2Wrapper::AnnounceValuesTheHostHoldsOtherwise(Vst2HostCopy::Question question)
{
    // Each value is an edit of the host's project, which its hosts expect between begin and end.
    for (int i = 0; i < mEffect.numParams; ++i)
        if (const float now = GetParameter(i); mHostCopy.HoldsOtherThan(static_cast<std::size_t>(i), now, question))
        {
            mHostCopy.Told(static_cast<std::size_t>(i), now);
            CallHost(audioMasterBeginEdit, i);
            CallHost(audioMasterAutomate, i, 0, nullptr, now);
            CallHost(audioMasterEndEdit, i);
        }
}

void Vst2Wrapper::TellOwedValues()
{
    if (!mOwing.exchange(false))
        return;
    for (int i = 0; i < mEffect.numParams; ++i)
        if (mHostCopy.TakeOwed(static_cast<std::size_t>(i)))
        {
            const float now = GetParameter(i);
            mHostCopy.Told(static_cast<std::size_t>(i), now);
            CallHost(audioMasterAutomate, i, 0, nullptr, now);
        }
}

void Vst2Wrapper::ReportLatency()
{
    mEffect.initialDelay = static_cast<std::int32_t>(mProcessor->getLatencySamples());
    CallHost(Vst2::kHostIOChanged);
}

int Vst2Wrapper::IndexOf(Vst::ParamID id) const
{
    const auto found = mParamIndex.find(id);
    return found == mParamIndex.end() ? -1 : found->second;
}

bool Vst2Wrapper::ParamInfoAt(int index, Vst::ParameterInfo& info) const
{
    if (!mController || index < 0 || index >= mEffect.numParams)
        return false;
    return mController->getParameterInfo(mControllerIndexes[static_cast<std::size_t>(index)], info) == kResultOk;
}

void Vst2Wrapper::FlushParametersToController()
{
    if (mToController)
        mToController->Deliver();
}

void Vst2Wrapper::OrderValuesALoadChanged()
{
    if (!mController || !mPublished)
        return;
    for (std::size_t i = 0; i < mParamIds.size(); ++i)
    {
        const auto now = static_cast<float>(mController->getParamNormalized(mParamIds[i]));
        const bool stored = mSilentStores && mSilentStores->Take(i);
        if (!stored && now == mPublished[i].load(std::memory_order_relaxed))
            continue;
        mPendingValues[i].store(now, std::memory_order_relaxed);
        mHostValueOrder.LoadGoes(i);
        mPending[i].store(false, std::memory_order_release);
        mPublished[i].store(now, std::memory_order_relaxed);
    }
}

void Vst2Wrapper::TakeValuesALoadLeft(const std::function<std::optional<float>(std::size_t)>& newerValue)
{
    if (!mController || !mPublished)
        return;
    bool taken = false;
    for (std::size_t i = 0; i < mParamIds.size(); ++i)
    {
        // A program the host chose is a load of its own, which must not start inside this one: it
        // follows it, on its delivery.
        if (mParamIds[i] == mProgramParamId)
            continue;
        const std::optional<float> value = newerValue(i);
        if (!value)
            continue;
        mController->setParamNormalized(mParamIds[i], *value);
        taken = true;
    }
    // A value the host sets may move others with it (a macro its destinations), as on its delivery.
    if (taken)
        PublishControllerValues();
}

void Vst2Wrapper::TakeHostValuesALoadLeft()
{
    TakeValuesALoadLeft([this](std::size_t i) -> std::optional<float> {
        // The load's own values are no longer pending. The processor may have taken the host's value
        // already: handed the controller's older one, the engine would play that one from here on,
        // while the host and, once the value is delivered, the controller hold the host's.
        if (!mPending[i].exchange(false, std::memory_order_acq_rel))
            return std::nullopt;
        return mPendingValues[i].load(std::memory_order_relaxed);
    });
}

void Vst2Wrapper::TakeMovesALoadLeft()
{
    TakeValuesALoadLeft([this](std::size_t i) -> std::optional<float> {
        const std::optional<float> move = mControllerMoves.TakeOwed(i);
        // A value the load made, or a host value or edit set after the move, is the newer one.
        if (!move || !mHostValueOrder.MoveSupersedes(i))
            return std::nullopt;
        // The host's values set before the move are older than it: none is taken for the load.
        mPending[i].store(false, std::memory_order_release);
        return move;
    });
}

void Vst2Wrapper::OrderValuesOfAState()
{
    for (std::size_t i = 0; i < mParamIds.size(); ++i)
    {
        mPendingValues[i].store(mPublished[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
        mHostValueOrder.LoadGoes(i);
        mPending[i].store(false, std::memory_order_release);
    }
}

void Vst2Wrapper::MarkLoadTaken()
{
    for (std::size_t i = 0; i < mParamIds.size(); ++i)
        mHostValueOrder.LoadTaken(i);
}

void Vst2Wrapper::LoadGoesToEngine()
{
    if (!mSettingChunk.load())
    {
        OrderValuesALoadChanged();
        TakeMovesALoadLeft();
        TakeHostValuesALoadLeft();
        return;
    }
    // The state is every parameter's newest value from here: a host value set before reaches the
    // processor and the controller only to be dropped, one set after is the newer.
    PublishControllerValues();
    OrderValuesOfAState();
    mStateWentToEngine = true;
}

void Vst2Wrapper::PublishControllerValues()
{
    for (std::size_t i = 0; i < mParamIds.size(); ++i)
        mPublished[i].store(mController ? static_cast<float>(mController->getParamNormalized(mParamIds[i])) : 0.0f,
                            std::memory_order_relaxed);
}

void Vst2Wrapper::ValueTaken(Vst::ParamID id)
{
    if (const int index = IndexOf(id); index >= 0 && mController)
        mPublished[static_cast<std::size_t>(index)].store(static_cast<float>(mController->getParamNormalized(id)),
                                                          std::memory_order_relaxed);
}

void Vst2Wrapper::ValueChangedUntold(Vst::ParamID id)
{
    const int index = IndexOf(id);
    if (index < 0)
        return;
    const auto i = static_cast<std::size_t>(index);
    mControllerMoves.Delivered(i, mPublished[i].load(std::memory_order_relaxed));
    // A value the host set after what the processor had taken when it applied the move is the host's
    // newer choice: the processor holds it, or a musician's edit made since. The controller just took
    // the older move; once it had taken that value before, it is given it back, and the host is told
    // nothing.
    if (!mHostValueOrder.MoveSupersedes(i))
    {
        if (!mPending[i].load(std::memory_order_acquire))
        {
            mController->setParamNormalized(mParamIds[i], mPendingValues[i].load(std::memory_order_relaxed));
            mPublished[i].store(static_cast<float>(mController->getParamNormalized(mParamIds[i])),
                                std::memory_order_relaxed);
        }
        return;
    }
    mPending[i].store(false, std::memory_order_release);
    const float now = mPublished[i].load(std::memory_order_relaxed);
    if (!mHostCopy.HoldsOtherThan(i, now, {}))
        return;
    mHostCopy.Told(i, now);
    mHostCopy.ClearRestored(i);
    CallHost(audioMasterAutomate, index, 0, nullptr, now);
}

void Vst2Wrapper::ValueStoredSilently(Vst::ParamID id)
{
    if (const int index = IndexOf(id); index >= 0 && mSilentStores)
        mSilentStores->Stored(static_cast<std::size_t>(index));
}

void Vst2Wrapper::DiscardValuesForProcessor()
{
    Vst2ParamChange change;
    while (mToProcessor.Pop(change))
    {
    }
}

void Vst2Wrapper::SetParameter(int index, float value)
{
    if (index < 0 || index >= mEffect.numParams || !(value >= 0.0f && value <= 1.0f))
        return;
    const auto i = static_cast<std::size_t>(index);
    // A value the effect ignores is no value the host holds of it: a later announcement would
    // tell it a change nobody made.
    if (mInertParams[i])
        return;
    const float held = GetParameter(index);
    // A host sets every value it kept when it reopens a project, most of them those the state
    // already gave: the value a parameter holds changes nothing (the processor would take it as a
    // new value; some values, the voice mode's, start anew what they set). After a state, the
    // value as the host's project wrote it as text is the state's own.
    mHostCopy.Set(i, value);
    if (held == value || (mHostCopy.IsRestored(i) && Vst2HostCopy::SameAsText(held, value)))
        return;
    mHostCopy.ClearRestored(i);
    mPendingValues[i].store(value, std::memory_order_relaxed);
    const std::uint64_t number = mHostValueOrder.Set(i, mPending[i]);
    mToProcessor.Push(Vst2ParamChange{index, value, number});
    mToController->Push(Vst2ParamChange{index, value, number});
}

float Vst2Wrapper::GetParameter(int index) const
{
    if (index < 0 || index >= mEffect.numParams || !mController)
        return 0.0f;
    const auto i = static_cast<std::size_t>(index);
    if (mPending[i].load(std::memory_order_acquire))
        return mPendingValues[i].load(std::memory_order_relaxed);
    return mPublished[i].load(std::memory_order_relaxed);
}

Vst2Wrapper* Vst2Wrapper::From(AEffect* effect)
{
    return effect != nullptr ? static_cast<Vst2Wrapper*>(effect->object) : nullptr;
}

// Both may come on the host's audio thread: a failure is only counted there (logging allocates).
void Vst2Wrapper::SetParameterEntry(AEffect* effect, int index, float value)
{
    Vst2Wrapper* wrapper = From(effect);
    if (wrapper == nullptr)
        return;
    try
    {
        ProbeEntryFault("AEffect::setParameter");
        wrapper->SetParameter(index, value);
    }
    catch (...)
    {
        wrapper->mParameterCallFailures.fetch_add(1, std::memory_order_relaxed);
    }
}

float Vst2Wrapper::GetParameterEntry(AEffect* effect, int index)
{
    Vst2Wrapper* wrapper = From(effect);
    if (wrapper == nullptr)
        return 0.0f;
    try
    {
        ProbeEntryFault("AEffect::getParameter");
        const float value = wrapper->GetParameter(index);
        if (index >= 0)
            wrapper->mHostCopy.Read(static_cast<std::size_t>(index), value);
        return value;
    }
    catch (...)
    {
        wrapper->mParameterCallFailures.fetch_add(1, std::memory_order_relaxed);
        return 0.0f;
    }
}

void Vst2Wrapper::LogCaughtCallFailures()
{
    mProcessFailures.LogPending(Detail::SourceFileName(__FILE__), "the VST2 processing call");
    if (const std::uint32_t count = mParameterCallFailures.exchange(0, std::memory_order_relaxed); count != 0)
        CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "[VST2] ", count,
                                            " setParameter or getParameter calls failed and were refused");
}

} // namespace Norvane::WrapperLib
