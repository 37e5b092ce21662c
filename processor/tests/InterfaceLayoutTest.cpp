#include "ILegacyProcessor.h"
#include "SignalPort.h"

#include <NorvaneProcessor/IProcessorFactory.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using namespace Norvane::Processor;

namespace {

// Itanium C++ ABI: a pointer to a virtual member function holds 1 + the byte offset of its slot.
template <class MemberFunction>
std::ptrdiff_t SlotOf(MemberFunction function)
{
    static_assert(sizeof(MemberFunction) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t raw[2];
    std::memcpy(raw, &function, sizeof(raw));
    return (raw[0] - 1) / std::ptrdiff_t(sizeof(void*));
}

template <class Record, class Field>
std::ptrdiff_t OffsetIn(const Record& record, const Field& field)
{
    return reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record);
}

using Legacy = ILegacyProcessor<0, 2, 44>;

struct Slot
{
    std::string name;
    std::ptrdiff_t slot;
};

} // namespace

// Host and engine are built apart: every operation must keep its slot.
TEST(ProcessorInterface, FiftyOperationsKeepTheirSlots)
{
    const std::vector<Slot> slots = {
        {"GetInfo", SlotOf(&Legacy::GetInfo)},
        {"ProcessV1", SlotOf(&Legacy::ProcessV1)},
        {"SetSampleRate", SlotOf(&Legacy::SetSampleRate)},
        {"Initialize", SlotOf(&Legacy::Initialize)},
        {"Terminate", SlotOf(&Legacy::Terminate)},
        {"SetState", SlotOf(&Legacy::SetState)},
        {"GetState", SlotOf(&Legacy::GetState)},
        {"GetParameter", SlotOf(&Legacy::GetParameter)},
        {"SetParameter", SlotOf(&Legacy::SetParameter)},
        {"GetDataParameter", SlotOf(&Legacy::GetDataParameter)},
        {"SetDataParameter", SlotOf(&Legacy::SetDataParameter)},
        {"GetParameterName", SlotOf(&Legacy::GetParameterName)},
        {"GetParameterNameAndId", SlotOf(&Legacy::GetParameterNameAndId)},
        // 13 and 14: the destructor pair
        {"GetInfoVersion", SlotOf(&Legacy::GetInfoVersion)},
        {"GetNbParameters", SlotOf(&Legacy::GetNbParameters)},
        {"ProcessV2", SlotOf(&Legacy::ProcessV2)},
        {"ProcessMidiEvent", SlotOf(&Legacy::ProcessMidiEvent)},
        {"OnInitialize", SlotOf(&Legacy::OnInitialize)},
        {"OnTerminate", SlotOf(&Legacy::OnTerminate)},
        {"ReservedSlot21", SlotOf(&Legacy::ReservedSlot21)},
        {"BeginBlock", SlotOf(&Legacy::BeginBlock)},
        {"AfterParameters", SlotOf(&Legacy::AfterParameters)},
        {"GetOutputValues", SlotOf(&Legacy::GetOutputValues)},
        {"GetDataParameterChanges", SlotOf(&Legacy::GetDataParameterChanges)},
        {"GetNotifications", SlotOf(&Legacy::GetNotifications)},
        {"GetBlockSize", SlotOf(&Legacy::GetBlockSize)},
        {"ProcessV3", SlotOf(&Legacy::ProcessV3)},
        {"ProcessV4", SlotOf(&Legacy::ProcessV4)},
        {"GetLatency", SlotOf(&Legacy::GetLatency)},
        {"GetExtraLatency", SlotOf(&Legacy::GetExtraLatency)},
        {"ProcessV6", SlotOf(&Legacy::ProcessV6)},
        {"ReservedSlot33", SlotOf(&Legacy::ReservedSlot33)},
        {"ReservedSlot34", SlotOf(&Legacy::ReservedSlot34)},
        {"GetInfoV6", SlotOf(&Legacy::GetInfoV6)},
        {"IsAsyncLoading", SlotOf(&Legacy::IsAsyncLoading)},
        {"ReservedSlot37", SlotOf(&Legacy::ReservedSlot37)},
        {"Process", SlotOf(&Legacy::Process)},
        {"UpdateTooltipText", SlotOf(&Legacy::UpdateTooltipText)},
        {"Render", SlotOf(&Legacy::Render)},
        {"Reset", SlotOf(&Legacy::Reset)},
        {"LoadInitPatch", SlotOf(&Legacy::LoadInitPatch)},
        {"GetStateBlock", SlotOf(&Legacy::GetStateBlock)},
        {"ApplyAllParameters", SlotOf(&Legacy::ApplyAllParameters)},
        {"NoteOnOff", SlotOf(&Legacy::NoteOnOff)},
        {"PolyPressure", SlotOf(&Legacy::PolyPressure)},
        {"TransportStart", SlotOf(&Legacy::TransportStart)},
        {"TransportStop", SlotOf(&Legacy::TransportStop)},
        {"ValueToText", SlotOf(&Legacy::ValueToText)},
    };
    ASSERT_EQ(slots.size(), 48u);
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        const std::ptrdiff_t expected = i < 13 ? std::ptrdiff_t(i) : std::ptrdiff_t(i) + 2;
        EXPECT_EQ(slots[i].slot, expected) << slots[i].name;
    }
}

TEST(ProcessorInterface, FactoryOperationsKeepTheirSlots)
{
    EXPECT_EQ(SlotOf(&IProcessorFactory::GetInterfaceVersion), 0);
    EXPECT_EQ(SlotOf(&IProcessorFactory::CreateProcessor), 1);
    EXPECT_EQ(SlotOf(&IProcessorHandler::Log), 0);
    EXPECT_EQ(SlotOf(&IProcessorHandler::DumpData), 1);
}

TEST(ProcessorInterface, InformationRecordLayout)
{
    const Info_V6 info;
    // The polymorphic record starts with its table pointer; the plain part follows it.
    EXPECT_EQ(OffsetIn(info, static_cast<const Info&>(info)), 8);
    const std::vector<std::ptrdiff_t> offsets = {
        OffsetIn(info, info.mParameterNumber), OffsetIn(info, info.mLayoutA),       OffsetIn(info, info.mLayoutB),
        OffsetIn(info, info.mLayoutC),         OffsetIn(info, info.mBlockSize),     OffsetIn(info, info.mInterfaceVersion),
        OffsetIn(info, info.mLayoutD),         OffsetIn(info, info.mLayoutFlag),    OffsetIn(info, info.mLayoutE),
        OffsetIn(info, info.mMinSampleRate),   OffsetIn(info, info.mMaxSampleRate),
    };
    EXPECT_EQ(offsets, (std::vector<std::ptrdiff_t>{8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48}));
}

TEST(ProcessorInterface, BlockRecordLayout)
{
    const NorvaneProcessData data;
    const std::vector<std::ptrdiff_t> offsets = {
        OffsetIn(data, data.mOutputs),          OffsetIn(data, data.mInputs),          OffsetIn(data, data.mInputChannelCount),
        OffsetIn(data, data.mOutputChannelCount), OffsetIn(data, data.mFrameCount),    OffsetIn(data, data.mMidiEventCount),
        OffsetIn(data, data.mMidiEvents),       OffsetIn(data, data.mTransport),       OffsetIn(data, data.mSideChainInputs),
    };
    EXPECT_EQ(offsets, (std::vector<std::ptrdiff_t>{16, 24, 32, 36, 40, 44, 48, 148, 168}));
    const NorvaneTransport& transport = data.mTransport;
    EXPECT_EQ(OffsetIn(transport, transport.mTempo), 8);
    EXPECT_EQ(OffsetIn(transport, transport.mPlaying), 12);

    const NorvaneMidiEvent event{MakeMidiWord(0x91, 0x3C, 0x64), 5, 3};
    EXPECT_EQ(event.mMidiWord, 0x643C91u);
    EXPECT_EQ(MidiStatus(event.mMidiWord), 0x91);
    EXPECT_EQ(MidiData1(event.mMidiWord), 0x3C);
    EXPECT_EQ(MidiData2(event.mMidiWord), 0x64);
    EXPECT_EQ(OffsetIn(event, event.mMidiWord), 0);

    const ParameterNameRecord name;
    EXPECT_EQ(OffsetIn(name, name.mDataKind), 268);
    EXPECT_EQ(OffsetIn(name, name.mDataSize), 280);
}

TEST(SignalPorts, InitSetsTheTrailersAndClearsTheRest)
{
    SignalPort port;
    port.mShared = 1;
    port.mKind = SignalGateWords;
    port.mFrequency = 3.0f;
    InitSignalPort(port);
    EXPECT_EQ(port.mShared, 0);
    EXPECT_EQ(port.mKind, SignalSamples);
    EXPECT_EQ(port.mSamples, nullptr);
    EXPECT_EQ(port.mFrequency, 44100.0f);
    EXPECT_EQ(port.mPeriod, 10.0f);
    EXPECT_EQ(OffsetIn(port, port.mWords), 40);
    EXPECT_EQ(OffsetIn(port, port.mFrequency), 56);
}

TEST(SignalPorts, AConsumerOfASharedSourceReadsVoiceZero)
{
    SignalPort voices[kMaxVoices];
    const SignalPort* inputs[kMaxVoices] = {};
    for (int v = 0; v < kMaxVoices; ++v)
        inputs[v] = &voices[v];

    EXPECT_EQ(InputPortForVoice(inputs, 5), &voices[5]);
    voices[0].mShared = 1;
    EXPECT_EQ(InputPortForVoice(inputs, 5), &voices[0]);

    const SignalPort* unpatched[kMaxVoices] = {};
    EXPECT_EQ(InputPortForVoice(unpatched, 5), nullptr);
}
