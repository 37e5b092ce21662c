// The VST2 dispatcher: one handler per opcode, in a table indexed by the opcode.

#include "VST2/Vst2Wrapper.h"

#include "Messages/CallOnMessageThread.h"
#include "NKS/NKSHostNotifier.h"
#include "VST2/Vst2ControllerFeed.h"
#include "VST2/Vst2Editor.h"
#include "VST2/Vst2ShortTexts.h"
#include "VST2/Vst2SilentStores.h"
#include "HostEntry/EntryGuard.h"

#include "CLog.h"
#include "stlutils/StringUtils.h"

#include <base/source/fstring.h>
#include <pluginterfaces/base/ustring.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

constexpr VstIntPtr kVstVersion2400 = 2400;
constexpr int kProcessPrecision32 = 0;
// Pin property flags and speaker arrangement types the ABI header leaves unnamed.
constexpr int kPinIsActive = 1;
constexpr int kPinIsStereo = 2;
constexpr int kArrangementMono = 0;
constexpr int kArrangementStereo = 1;

constexpr std::int32_t kStCA = Vst2::FourCharCode("stCA");
constexpr std::int32_t kStCa = Vst2::FourCharCode("stCa");
constexpr VstIntPtr kWheel = Vst2::FourCharCode("Whee");
constexpr VstIntPtr kFuid = Vst2::FourCharCode("FUID");
constexpr VstIntPtr kCockosViewAsConfig = static_cast<VstIntPtr>(0xbeef0000);

// Copies text into a host buffer of `size` bytes, terminator included. A text too long is cut
// before a whole UTF-8 character, so the host never shows half of one.
void CopyText(void* target, std::string_view text, std::size_t size)
{
    if (target == nullptr || size == 0)
        return;
    const std::string_view kept = stlutils::Utf8Prefix(text, size - 1);
    std::memcpy(target, kept.data(), kept.size());
    static_cast<char*>(target)[kept.size()] = '\0';
}

// The whole text where the host's buffer of `room` bytes holds it, else its short form where that
// fits; a text that has none is cut by CopyText.
std::string Fitted(std::string_view text, std::size_t room)
{
    if (text.size() < room)
        return std::string(text);
    if (std::optional<std::string> shortText = Vst2ShortTexts::For(text); shortText && shortText->size() < room)
        return *std::move(shortText);
    return std::string(text);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return false;
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (EqualsIgnoringCase(text.substr(i, part.size()), part))
            return true;
    return false;
}

std::uint64_t ReadLittleEndian64(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void WriteLittleEndian64(char* bytes, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string ToAscii(const Vst::String128 text)
{
    return String(text).text8();
}

// A value text without the unit it ends with: VST2 hosts show the unit from the label call, and
// the display call's room is the number's.
std::string_view WithoutUnit(std::string_view text, std::string_view units)
{
    if (units.empty() || text.size() <= units.size() || text.substr(text.size() - units.size()) != units)
        return text;
    text.remove_suffix(units.size());
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

const std::array<Vst2Wrapper::Handler, 80>& Vst2Wrapper::Handlers()
{
    static const std::array<Handler, 80> table = [] {
        std::array<Handler, 80> t{};
        t[effClose] = &Vst2Wrapper::OnClose;
        t[effSetProgram] = &Vst2Wrapper::OnSetProgram;
        t[effGetProgram] = &Vst2Wrapper::OnGetProgram;
        t[effGetProgramName] = &Vst2Wrapper::OnGetProgramName;
        t[effGetParamLabel] = &Vst2Wrapper::OnGetParamLabel;
        t[effGetParamDisplay] = &Vst2Wrapper::OnGetParamDisplay;
        t[effGetParamName] = &Vst2Wrapper::OnGetParamName;
        t[effSetSampleRate] = &Vst2Wrapper::OnSetSampleRate;
        t[effSetBlockSize] = &Vst2Wrapper::OnSetBlockSize;
        t[effMainsChanged] = &Vst2Wrapper::OnMainsChanged;
        t[effEditGetRect] = &Vst2Wrapper::OnEditGetRect;
        t[effEditOpen] = &Vst2Wrapper::OnEditOpen;
        t[effEditClose] = &Vst2Wrapper::OnEditClose;
        t[effEditIdle] = &Vst2Wrapper::OnEditIdle;
        t[effIdentify] = &Vst2Wrapper::OnIdentify;
        t[effGetChunk] = &Vst2Wrapper::OnGetChunk;
        t[effSetChunk] = &Vst2Wrapper::OnSetChunk;
        t[effProcessEvents] = &Vst2Wrapper::OnProcessEvents;
        t[effCanBeAutomated] = &Vst2Wrapper::OnCanBeAutomated;
        t[effString2Parameter] = &Vst2Wrapper::OnString2Parameter;
        t[effGetProgramNameIndexed] = &Vst2Wrapper::OnGetProgramNameIndexed;
        t[effGetInputProperties] = &Vst2Wrapper::OnGetInputProperties;
        t[effGetOutputProperties] = &Vst2Wrapper::OnGetOutputProperties;
        t[effGetPlugCategory] = &Vst2Wrapper::OnGetPlugCategory;
        t[effSetSpeakerArrangement] = &Vst2Wrapper::OnSetSpeakerArrangement;
        t[effGetEffectName] = &Vst2Wrapper::OnGetEffectName;
        t[effGetVendorString] = &Vst2Wrapper::OnGetVendorString;
        t[effGetProductString] = &Vst2Wrapper::OnGetProductString;
        t[effGetVendorVersion] = &Vst2Wrapper::OnGetVendorVersion;
        t[effVendorSpecific] = &Vst2Wrapper::OnVendorSpecific;
        t[effCanDo] = &Vst2Wrapper::OnCanDo;
        t[Vst2::kEffGetTailSize] = &Vst2Wrapper::OnGetTailSize;
        t[effGetVstVersion] = &Vst2Wrapper::OnGetVstVersion;
        t[effStartProcess] = &Vst2Wrapper::OnStartProcess;
        t[effStopProcess] = &Vst2Wrapper::OnStopProcess;
        t[effSetProcessPrecision] = &Vst2Wrapper::OnSetProcessPrecision;
        t[Vst2::kEffGetNumMidiInputChannels] = &Vst2Wrapper::OnGetNumMidiInputChannels;
        t[Vst2::kEffGetNumMidiOutputChannels] = &Vst2Wrapper::OnGetNumMidiOutputChannels;
        return t;
    }();
    return table;
}

VstIntPtr Vst2Wrapper::DispatchEntry(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    Vst2Wrapper* wrapper = From(effect);
    if (wrapper == nullptr || opcode < 0 || static_cast<std::size_t>(opcode) >= Handlers().size())
        return 0;
    const Handler handler = Handlers()[static_cast<std::size_t>(opcode)];
    if (handler == nullptr)
        return 0;
    return GuardEntry("AEffect::dispatcher", VstIntPtr{0}, [&] {
        // Calls of the host's user-interface thread: what the audio thread caught can be written now.
        if (opcode == effEditIdle || opcode == effMainsChanged)
            wrapper->LogCaughtCallFailures();
        // The host's calls that follow a restore it has finished: what it did not set of the
        // state's values is told now (a replay of its saved values comes before them).
        if (opcode == effMainsChanged || opcode == effEditOpen || opcode == effEditIdle || opcode == effGetChunk ||
            opcode == effSetChunk)
            wrapper->TellOwedValues();
        return (wrapper->*handler)(DispatchArgs{opcode, index, value, ptr, opt});
    });
}

VstIntPtr Vst2Wrapper::OnClose(const DispatchArgs&)
{
    delete this;
    return 1;
}

// ---- Programs

VstIntPtr Vst2Wrapper::OnSetProgram(const DispatchArgs& a)
{
    if (a.value < 0 || a.value >= mEffect.numPrograms)
        return 0;
    mCurrentProgram = static_cast<std::int32_t>(a.value);
    if (mProgramParamId != Vst::kNoParamId && mProgramCount > 1)
        if (const int index = IndexOf(mProgramParamId); index >= 0)
            SetParameter(index, static_cast<float>(mCurrentProgram) / static_cast<float>(mProgramCount - 1));
    return 0;
}

VstIntPtr Vst2Wrapper::OnGetProgram(const DispatchArgs&)
{
    return mCurrentProgram;
}

VstIntPtr Vst2Wrapper::OnGetProgramName(const DispatchArgs& a)
{
    DispatchArgs indexed = a;
    indexed.index = mCurrentProgram;
    OnGetProgramNameIndexed(indexed);
    return 0;
}

VstIntPtr Vst2Wrapper::OnGetProgramNameIndexed(const DispatchArgs& a)
{
    if (a.ptr == nullptr || a.index < 0 || a.index >= mEffect.numPrograms)
        return 0;
    Vst::String128 name{};
    if (mUnitInfo && mProgramCount > 0 && mUnitInfo->getProgramName(mProgramListId, a.index, name) == kResultOk)
        CopyText(a.ptr, ToAscii(name), mTextRoom.mProgramName);
    else
        CopyText(a.ptr, "Default", mTextRoom.mProgramName);
    return 1;
}

// ---- Parameters

VstIntPtr Vst2Wrapper::OnGetParamLabel(const DispatchArgs& a)
{
    CopyText(a.ptr, "", mTextRoom.mLabel);
    Vst::ParameterInfo info{};
    if (!ParamInfoAt(a.index, info))
        return 0;
    std::string units = ToAscii(info.units);
    if (mNKSHostNotifier != nullptr && mNKSHostNotifier->IsNksHost() && ContainsIgnoringCase(units, "semitone"))
        units = "semi";
    CopyText(a.ptr, units, mTextRoom.mLabel);
    return 0;
}

VstIntPtr Vst2Wrapper::OnGetParamDisplay(const DispatchArgs& a)
{
    CopyText(a.ptr, "", mTextRoom.mDisplay);
    Vst::ParameterInfo info{};
    if (!ParamInfoAt(a.index, info))
        return 0;
    Vst::String128 text{};
    if (mController->getParamStringByValue(info.id, GetParameter(a.index), text) == kResultOk)
    {
        const std::string value = ToAscii(text);
        CopyText(a.ptr, Fitted(WithoutUnit(value, ToAscii(info.units)), mTextRoom.mDisplay), mTextRoom.mDisplay);
    }
    return 0;
}

VstIntPtr Vst2Wrapper::OnGetParamName(const DispatchArgs& a)
{
    CopyText(a.ptr, "", mTextRoom.mParamName);
    Vst::ParameterInfo info{};
    if (ParamInfoAt(a.index, info))
        CopyText(a.ptr, Fitted(ToAscii(info.title), mTextRoom.mParamName), mTextRoom.mParamName);
    return 0;
}

VstIntPtr Vst2Wrapper::OnCanBeAutomated(const DispatchArgs& a)
{
    Vst::ParameterInfo info{};
    return ParamInfoAt(a.index, info) && (info.flags & Vst::ParameterInfo::kCanAutomate) != 0 ? 1 : 0;
}

VstIntPtr Vst2Wrapper::OnString2Parameter(const DispatchArgs& a)
{
    if (a.index < 0 || a.index >= mEffect.numParams || !mController)
        return 0;
    if (a.ptr == nullptr)
        return 1;
    Vst::String128 text{};
    UString(text, 128).fromAscii(static_cast<const char*>(a.ptr));
    Vst::ParamValue value = 0.0;
    if (mController->getParamValueByString(mParamIds[static_cast<std::size_t>(a.index)], text, value) != kResultOk)
        return 0;
    SetParameter(a.index, static_cast<float>(value));
    return 1;
}

// ---- Processing set-up

VstIntPtr Vst2Wrapper::OnSetSampleRate(const DispatchArgs& a)
{
    if (!(a.opt > 0.0f))
        return 0;
    mSampleRate = a.opt;
    ApplyProcessSetup();
    ReportLatency();
    return 0;
}

VstIntPtr Vst2Wrapper::OnSetBlockSize(const DispatchArgs& a)
{
    if (a.value <= 0 || a.value > std::numeric_limits<std::int32_t>::max())
        return 0;
    mBlockSize = static_cast<std::int32_t>(a.value);
    if (!mProcessing)
    {
        ApplyProcessSetup();
        ReportLatency();
    }
    return 0;
}

VstIntPtr Vst2Wrapper::OnMainsChanged(const DispatchArgs& a)
{
    if (a.value != 0)
    {
        ApplyProcessSetup();
        SetActive(true);
        SetProcessing(true);
    }
    else
    {
        SetProcessing(false);
        SetActive(false);
    }
    return 0;
}

VstIntPtr Vst2Wrapper::OnStartProcess(const DispatchArgs&)
{
    SetProcessing(true);
    return 0;
}

VstIntPtr Vst2Wrapper::OnStopProcess(const DispatchArgs&)
{
    SetProcessing(false);
    return 0;
}

VstIntPtr Vst2Wrapper::OnSetProcessPrecision(const DispatchArgs& a)
{
    return a.value == kProcessPrecision32 ? 1 : 0;
}

VstIntPtr Vst2Wrapper::OnSetSpeakerArrangement(const DispatchArgs& a)
{
    const auto* output = static_cast<const VstSpeakerArrangement*>(a.ptr);
    const auto* input = reinterpret_cast<const VstSpeakerArrangement*>(a.value);
    if (output == nullptr || output->numChannels < 1 || output->numChannels > 2)
        return 0;
    Vst::SpeakerArrangement outputs = output->numChannels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
    Vst::SpeakerArrangement inputs = Vst::SpeakerArr::kStereo;
    if (input != nullptr && input->numChannels == 1)
        inputs = Vst::SpeakerArr::kMono;
    const int32 inputCount = static_cast<int32>(mInputs.buffers.size());
    if (mOutputs.buffers.empty() ||
        mProcessor->setBusArrangements(&inputs, std::min(inputCount, 1), &outputs, 1) != kResultTrue)
        return 0;
    // The host still passes a buffer for every pin: the processor renders into as many as the
    // arrangement has, the others stay silent.
    mOutputs.buffers[0].numChannels = std::min(output->numChannels, mOutputs.channels);
    return 1;
}

VstIntPtr Vst2Wrapper::OnGetTailSize(const DispatchArgs&)
{
    return static_cast<VstIntPtr>(mProcessor->getTailSamples());
}

// ---- Editor

VstIntPtr Vst2Wrapper::OnEditGetRect(const DispatchArgs& a)
{
    if (!mEditor || a.ptr == nullptr)
        return 0;
    mEditor->DeliverPendingSize();
    ERect* rect = nullptr;
    if (!mEditor->GetRect(rect))
        return 0;
    *static_cast<ERect**>(a.ptr) = rect;
    return 1;
}

VstIntPtr Vst2Wrapper::OnEditOpen(const DispatchArgs& a)
{
    return mEditor && mEditor->Open(a.ptr) ? 1 : 0;
}

// Hosts call it on their user-interface thread while the editor is open: the view's size
// requests reach them there.
VstIntPtr Vst2Wrapper::OnEditIdle(const DispatchArgs&)
{
    if (mEditor)
        mEditor->DeliverPendingSize();
    return 0;
}

VstIntPtr Vst2Wrapper::OnEditClose(const DispatchArgs&)
{
    if (mEditor)
        mEditor->Close();
    return 0;
}

// ---- State chunk

VstIntPtr Vst2Wrapper::OnGetChunk(const DispatchArgs& a)
{
    if (a.ptr == nullptr)
        return 0;
    // Values the host set must be part of the state it saves.
    FlushParametersToController();
    IPtr<MemoryStream> component = owned(new MemoryStream);
    IPtr<MemoryStream> controller = owned(new MemoryStream);
    if (mComponent->getState(component) != kResultOk)
        return 0;
    if (mController && mController->getState(controller) != kResultOk)
        return 0;
    const auto n1 = static_cast<std::uint64_t>(component->getSize());
    const auto n2 = static_cast<std::uint64_t>(controller->getSize());
    if (n1 == 0 && n2 == 0)
        return 0;
    mChunk.assign(kChunkHeaderSize + n1 + n2, 0);
    WriteLittleEndian64(mChunk.data(), n1);
    WriteLittleEndian64(mChunk.data() + 8, n2);
    std::memcpy(mChunk.data() + kChunkHeaderSize, component->getData(), n1);
    std::memcpy(mChunk.data() + kChunkHeaderSize + n1, controller->getData(), n2);
    *static_cast<void**>(a.ptr) = mChunk.data();
    return static_cast<VstIntPtr>(mChunk.size());
}

VstIntPtr Vst2Wrapper::OnSetChunk(const DispatchArgs& a)
{
    // The two lengths come from the host's file: they must describe exactly the bytes given.
    if (a.ptr == nullptr || a.value < static_cast<VstIntPtr>(kChunkHeaderSize))
        return 0;
    const auto size = static_cast<std::uint64_t>(a.value);
    const auto* bytes = static_cast<const std::uint8_t*>(a.ptr);
    const std::uint64_t n1 = ReadLittleEndian64(bytes);
    const std::uint64_t n2 = ReadLittleEndian64(bytes + 8);
    const std::uint64_t body = size - kChunkHeaderSize;
    if (n1 > body || n2 > body - n1 || n1 + n2 != body)
    {
        CSingleton<CLog>::GetInstance().Log("state", CLog::Warning, "[VST2] refused a state chunk of ", size,
                                            " bytes whose parts claim ", n1, " and ", n2);
        return 0;
    }
    auto* data = const_cast<std::uint8_t*>(bytes);
    // The streams carry no "StateType" attribute for a project's chunk: the controller restores a
    // project and a program alike, nothing reads it.
    IPtr<MemoryStream> component =
        owned(new MemoryStream(data + kChunkHeaderSize, static_cast<TSize>(n1)));
    IPtr<MemoryStream> controller =
        owned(new MemoryStream(data + kChunkHeaderSize + n1, static_cast<TSize>(n2)));
    // Values the host set before the chunk are older than the state. Still queued for the processor,
    // they would reach it with the next block, after the state: the engine would play them, and the
    // formant bands it derives from a vowel would come back over the restored ones.
    DiscardValuesForProcessor();
    mSettingChunk.store(true);
    struct SettingEnds
    {
        std::atomic<bool>& setting;
        ~SettingEnds() { setting.store(false); }
    } settingEnds{mSettingChunk};
    bool applied = false;
    bool componentRefused = false;
    // Applied on the message thread, where the controller applies a state at once (from another
    // thread it only queues it): the host reads the restored values as soon as this returns, and the
    // host's earlier values still queued for the controller are taken first, not after the state.
    CallOnMessageThread([&] {
        // The values a state stores are its own, ordered below once it is applied, not by the next
        // load.
        struct StoredForgotten
        {
            Vst2SilentStores* stored;
            ~StoredForgotten()
            {
                if (stored != nullptr)
                    stored->ForgetAll();
            }
        } storedForgotten{mSilentStores.get()};
        FlushParametersToController();
        mStateWentToEngine = false;
        if (!mController)
            applied = mComponent->setState(component) == kResultOk;
        // Component and controller are one object: the controller reads both parts.
        // A first part not taken leaves the instrument between two states: the second is not applied.
        else if (mController->setComponentState(component) != kResultOk)
            componentRefused = true;
        else
        {
            applied = mController->setState(controller) == kResultOk;
            PublishControllerValues();
        }
        // The state is every parameter's newest value: a host value set before it, and a
        // controller's move the processor applied before it, reach the controller after it only to
        // be given the state's value back. Ordered as the state went to the engine, or now when it
        // reached it another way.
        if (applied && !mStateWentToEngine)
        {
            OrderValuesOfAState();
            MarkLoadTaken();
        }
    });
    if (componentRefused)
        CSingleton<CLog>::GetInstance().Log("state", CLog::Warning,
                                            "[VST2] the instrument refused the state chunk's first part");
    if (!applied)
        return 0;
    mHostCopy.MarkRestored();
    // A host that keeps its own copy of the values refreshes it from none of the calls that follow
    // a state: it learns of a value the chunk changed through audioMasterAutomate alone. Another
    // replays the values it saved right after the chunk, and takes each automate call for an edit
    // of the project it is opening: the values are owed until the host's next call, and those it
    // sets before are settled.
    for (int i = 0; i < mEffect.numParams; ++i)
        if (mHostCopy.HoldsOtherThan(static_cast<std::size_t>(i), GetParameter(i), {.evenBelowText = true}))
            mHostCopy.Owe(static_cast<std::size_t>(i));
    mOwing.store(true);
    return 1;
}

// ---- Events

VstIntPtr Vst2Wrapper::OnProcessEvents(const DispatchArgs& a)
{
    const auto* events = static_cast<const VstEvents*>(a.ptr);
    if (events == nullptr || !mHasEventInput)
        return 0;
    for (int i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = events->events[i];
        if (event != nullptr && event->type == kVstMidiType)
            AddMidiEvent(*reinterpret_cast<const VstMidiEvent*>(event));
    }
    return 1;
}

// ---- Identity

VstIntPtr Vst2Wrapper::OnIdentify(const DispatchArgs&)
{
    return Vst2::FourCharCode("NvEf");
}

VstIntPtr Vst2Wrapper::OnGetPlugCategory(const DispatchArgs&)
{
    return (mEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategEffect;
}

VstIntPtr Vst2Wrapper::OnGetEffectName(const DispatchArgs& a)
{
    CopyText(a.ptr, mName, Vst2::kEffectNameSize);
    return a.ptr != nullptr ? 1 : 0;
}

VstIntPtr Vst2Wrapper::OnGetVendorString(const DispatchArgs& a)
{
    CopyText(a.ptr, mVendor, Vst2::kVendorTextSize);
    return a.ptr != nullptr ? 1 : 0;
}

VstIntPtr Vst2Wrapper::OnGetProductString(const DispatchArgs& a)
{
    CopyText(a.ptr, mName, Vst2::kVendorTextSize);
    return a.ptr != nullptr ? 1 : 0;
}

VstIntPtr Vst2Wrapper::OnGetVendorVersion(const DispatchArgs&)
{
    return mVersion;
}

VstIntPtr Vst2Wrapper::OnGetVstVersion(const DispatchArgs&)
{
    return kVstVersion2400;
}

VstIntPtr Vst2Wrapper::OnGetNumMidiInputChannels(const DispatchArgs&)
{
    return mHasEventInput ? 16 : 0;
}

VstIntPtr Vst2Wrapper::OnGetNumMidiOutputChannels(const DispatchArgs&)
{
    return 0;
}

VstIntPtr Vst2Wrapper::OnGetInputProperties(const DispatchArgs& a)
{
    return PinProperties(mInputs, a);
}

VstIntPtr Vst2Wrapper::OnGetOutputProperties(const DispatchArgs& a)
{
    return PinProperties(mOutputs, a);
}

VstIntPtr Vst2Wrapper::PinProperties(const BusLayout& buses, const DispatchArgs& a)
{
    auto* pin = static_cast<VstPinProperties*>(a.ptr);
    if (pin == nullptr || a.index < 0 || a.index >= buses.channels)
        return 0;
    for (std::size_t b = 0; b < buses.buffers.size(); ++b)
    {
        const std::int32_t first = buses.firstChannel[b];
        const std::int32_t count = buses.buffers[b].numChannels;
        if (a.index < first || a.index >= first + count)
            continue;
        *pin = VstPinProperties{};
        CopyText(pin->label, buses.names[b], sizeof pin->label);
        CopyText(pin->shortLabel, buses.names[b], sizeof pin->shortLabel);
        pin->flags = kPinIsActive | (count == 2 ? kPinIsStereo : 0);
        pin->arrangementType = count == 2 ? kArrangementStereo : kArrangementMono;
        return 1;
    }
    return 0;
}

// ---- Host queries

VstIntPtr Vst2Wrapper::OnCanDo(const DispatchArgs& a)
{
    if (a.ptr == nullptr)
        return 0;
    const std::string_view text(static_cast<const char*>(a.ptr));
    // The ordinary capabilities, compared without regard to case: 1 yes, -1 no.
    const VstIntPtr receivesEvents = mHasEventInput ? 1 : -1;
    const std::pair<std::string_view, VstIntPtr> ordinary[] = {
        {"sendVstEvents", -1},       {"sendVstMidiEvent", -1},   {"receiveVstEvents", receivesEvents},
        {"receiveVstMidiEvent", receivesEvents}, {"receiveVstTimeInfo", 1}, {"offline", -1},
        {"midiProgramNames", -1},    {"bypass", -1}};
    for (const auto& [capability, answer] : ordinary)
        if (EqualsIgnoringCase(text, capability))
            return answer;
    if (text == "NKSCallbacks" && mNKSHostNotifier != nullptr)
        return 1;
    if (text == "hasCockosViewAsConfig")
        return kCockosViewAsConfig;
    return 0;
}

VstIntPtr Vst2Wrapper::OnVendorSpecific(const DispatchArgs& a)
{
    const auto opcode = static_cast<std::int32_t>(a.index);
    if (opcode == kStCA || opcode == kStCa)
    {
        if (a.value == kWheel)
        {
            if (mEditor)
                mEditor->OnWheel(a.opt);
            return 1;
        }
        const bool hasClassId = std::any_of(mClassId.begin(), mClassId.end(), [](char c) { return c != 0; });
        if (a.value == kFuid && a.ptr != nullptr && hasClassId)
        {
            std::memcpy(a.ptr, mClassId.data(), mClassId.size());
            return 1;
        }
    }
    if (mNKSHostNotifier == nullptr)
        return 0;
    return mNKSHostNotifier->HandleVendorSpecific(opcode, a.value, a.ptr) ? 1 : 0;
}

} // namespace Norvane::WrapperLib
