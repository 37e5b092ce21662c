// A version-9 engine whose output is easy to predict: channel 0 is its input plus the "Offset"
// parameter plus the note number of a note-on at its exact sample; channel 1 counts the frames it
// has rendered. Built a second time with a pre-processor entry, and a third time with the report
// of played frequencies.

#include "TestEngineProbe.h"

#include <NorvaneProcessor/IProcessor.h>
#include <NorvaneProcessor/IProcessorFactory.h>

#include <array>
#include <cstring>
#include <memory>

using namespace Norvane::Processor;

namespace {

// Renders an output that can be worked out by hand and logs the host's calls in one probe shared
// by every engine of this library. The factory builds the engine over one of two parameter tables,
// and the engine tags its logged parameter writes with 0 or 1 to tell the two apart. Parameter
// writes and note-ons are stored as they arrive; the next Process turns them into samples and then
// clears the notes. The probe's answers are read at the time of each call, so a test can change
// them while an engine runs.
TestEngineProbe gProbe;

struct ParameterSpec
{
    const char* mName;
    std::uint32_t mValueCount;
};

// The position in a table is the parameter's index and, unless the probe asks for a duplicate, its
// id. Process adds the value at index 0, so "Offset" has to stay first.
constexpr std::array<ParameterSpec, 4> kProcessorParameters{{{"Offset", 0}, {"Gain", 0}, {"Mode", 3}, {"Level", 0}}};
constexpr std::array<ParameterSpec, 3> kPreProcessorParameters{{{"PresetLoading", 0}, {"Drive", 0}, {"Tone", 4}}};

class CounterEngine final : public IProcessor_V9
{
public:
    CounterEngine(const ParameterSpec* parameters, std::int32_t count, std::int32_t engine)
        : mParameters(parameters)
        , mCount(count)
        , mEngine(engine)
    {
        mInfo.mInterfaceVersion = 9;
        mInfo.mLayoutA = 2;
        mInfo.mLayoutB = 1;
        mInfo.mBlockSize = 44;
        mInfo.mMinSampleRate = 44100.0f;
        mInfo.mMaxSampleRate = 96000.0f;
        // This points into the object itself, so a copied engine would still point at the info of
        // the one it was copied from.
        mInfoV6 = &mInfo;
    }

    const Info* GetInfo() override { return &mInfo; }
    bool SetSampleRate(const float* rate) override
    {
        mRate = rate ? *rate : 0.0f;
        return true;
    }
    bool GetParameter(std::int32_t index, float* value) override
    {
        if (index < 0 || index >= mCount)
            return false;
        *value = mValues[static_cast<std::size_t>(index)];
        return true;
    }
    bool SetParameter(std::int32_t index, float value) override
    {
        // Logging comes before the range check, so a write to an unknown index is still seen by
        // the test although it changes no value. After 4096 logged writes, later ones take effect
        // without a record.
        gProbe.Call('S');
        if (gProbe.mSetCount < TestEngineProbe::kMaxSets)
            gProbe.mSets[gProbe.mSetCount++] = {mEngine, index, value};
        if (index >= 0 && index < mCount)
            mValues[static_cast<std::size_t>(index)] = value;
        return true;
    }
    bool SetDataParameter(std::int32_t, const void*, std::int32_t*) override
    {
        gProbe.Call('T');
        return true;
    }
    bool GetParameterName(std::int32_t index, ParameterNameRecord* record) override
    {
        if (index < 0 || index >= mCount)
            return false;
        const char* name = mParameters[index].mName;
        // Only the four-entry table reaches index 3, where "Level" is then reported as "Offset".
        // The duplicate id has its own switch, so a test can provoke either clash alone.
        if (gProbe.mDuplicateName && index == 3)
            name = mParameters[0].mName;
        std::strncpy(record->mName, name, sizeof(record->mName) - 1);
        record->mValueCount = mParameters[index].mValueCount;
        return true;
    }
    bool GetParameterNameAndId(std::int32_t index, std::int32_t* id, ParameterNameRecord* record) override
    {
        *id = gProbe.mDuplicateId && index == 3 ? 0 : index;
        return GetParameterName(index, record);
    }
    std::int32_t GetNbParameters() override { return mCount; }
    bool ProcessMidiEvent(const MidiWord* word) override
    {
        gProbe.Call('M');
        // The word is the first field of the block's event: its offset follows it.
        const auto* event = reinterpret_cast<const NorvaneMidiEvent*>(word);
        // The mask drops the channel, so 0x93 counts as 0x90. Note-ons on the same sample add up:
        // 60 and 64 at offset 10 leave 124 there. The velocity is not looked at.
        if ((MidiStatus(event->mMidiWord) & 0xF0) == 0x90 && event->mSampleOffset >= 0 && event->mSampleOffset < 4096)
            mImpulses[static_cast<std::size_t>(event->mSampleOffset)] += MidiData1(event->mMidiWord);
        return true;
    }
    bool BeginBlock() override
    {
        gProbe.Call('B');
        return true;
    }
    bool AfterParameters() override
    {
        gProbe.Call('A');
        return true;
    }
    bool GetOutputValues(ParameterChange** records, std::int32_t* count) override
    {
        gProbe.Call('O');
        const std::int32_t n = std::min<std::int32_t>(gProbe.mOutputValuesPerBlock, kMaxOut);
        // Each record carries the frames rendered so far, so a test can tell when it was taken:
        // after two blocks of 44 frames the value is 88. The records live in a member array, and
        // the next call overwrites them.
        for (std::int32_t i = 0; i < n; ++i)
            mOutputValues[static_cast<std::size_t>(i)] = {i, 0.0f, static_cast<float>(mFrames)};
        *records = mOutputValues.data();
        *count = n;
        return n > 0;
    }
    bool GetDataParameterChanges(DataParameterChange** records, std::int32_t* count) override
    {
        gProbe.Call('D');
        *records = nullptr;
        *count = 0;
        return false;
    }
    bool GetNotifications(void** buffer, std::int32_t* count) override
    {
        gProbe.Call('N');
        const std::int32_t n = std::min<std::int32_t>(gProbe.mMidiOutputsPerHostBlock, kMaxOut);
        // The offsets wrap within 44 samples: event 43 is at 43 and event 44 is back at 0, so a
        // longer list is not in time order.
        for (std::int32_t i = 0; i < n; ++i)
            mMidiOut[static_cast<std::size_t>(i)] = {MakeMidiWord(0x90, 60, 100), i % 44, 3};
        *buffer = mMidiOut.data();
        *count = n;
        return n > 0;
    }
    // This answer is independent of the 44 in the info record, so a test can make the two differ.
    std::int32_t GetBlockSize() override { return gProbe.mBlockSizeAnswer; }
    std::int32_t GetExtraLatency() override { return gProbe.mExtraLatencyAnswer; }
    bool ProcessV6(NorvaneProcessData*) override { return false; }
    bool IsAsyncLoading() override { return false; }
    void ReservedSlot37() override {}
    bool Process(NorvaneProcessData* data) override
    {
        gProbe.Call('P');
        ++gProbe.mProcessCount;
        gProbe.mLastFrameCount = data->mFrameCount;
        const std::int32_t frames = data->mFrameCount;
        for (std::int32_t i = 0; i < frames; ++i)
        {
            const float input = data->mInputChannelCount > 0 && data->mInputs[0] ? data->mInputs[0][i] : 0.0f;
            // With an input of 0.25, an "Offset" of 0.5 and note 60 at sample 10, that sample is
            // 60.75 and its neighbours are 0.75.
            data->mOutputs[0][i] = input + mValues[0] + mImpulses[static_cast<std::size_t>(i)];
            // The count runs on across blocks: a first block of 44 frames holds 0 to 43 and the
            // next starts at 44, so a lost or repeated block shows as a jump.
            data->mOutputs[1][i] = static_cast<float>(mFrames++);
        }
        // Without this a note would sound again at the same offset in every later block. It also
        // drops notes placed beyond this block's frames.
        mImpulses.fill(0.0f);
        return true;
    }

private:
    static constexpr std::int32_t kMaxOut = 8192;
    const ParameterSpec* mParameters;
    std::int32_t mCount;
    std::int32_t mEngine;
    Info_V6 mInfo;
    float mRate = 0.0f;
    // Index checks use the table's size, not this array's, so a table may not grow past 8 entries
    // unless this grows too.
    std::array<float, 8> mValues{};
    std::array<float, 4096> mImpulses{};
    std::array<ParameterChange, kMaxOut> mOutputValues{};
    std::array<NorvaneMidiEvent, kMaxOut> mMidiOut{};
    std::int64_t mFrames = 0;
};

class CounterFactory final : public IProcessorFactory
{
public:
    explicit CounterFactory(bool pre)
        : mPre(pre)
    {
        std::strcpy(mVersion, "1.0");
        std::strcpy(mVendor, "Test");
        std::strcpy(mName, pre ? "CounterPre" : "Counter");
    }
    std::int32_t GetInterfaceVersion() override { return 9; }
    IProcessor* CreateProcessor() override
    {
        if (mPre)
            return new CounterEngine(kPreProcessorParameters.data(), kPreProcessorParameters.size(), 1);
        return new CounterEngine(kProcessorParameters.data(), kProcessorParameters.size(), 0);
    }
#ifdef TEST_ENGINE_WITH_PITCH_REPORT
    // One pitch, a thousand times the "Offset" (none at 0): two engines set apart report apart.
    std::int32_t GetPlayedFrequencies(IProcessor* processor, float* frequencies, std::int32_t capacity) override
    {
        float offset = 0.0f;
        // The pointer tests must come first, as the later ones call through the processor. An
        // "Offset" of 0.44 reports 440.
        if (processor == nullptr || frequencies == nullptr || capacity < 1 ||
            !processor->GetParameter(0, &offset) || offset <= 0.0f)
            return 0;
        frequencies[0] = 1000.0f * offset;
        return 1;
    }
#endif

private:
    bool mPre;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetProcessorFactory()
{
    return new CounterFactory(false);
}

#ifdef TEST_ENGINE_WITH_PRE_PROCESSOR
extern "C" __attribute__((visibility("default"))) IProcessorFactory* GetPreProcessorFactory()
{
    return new CounterFactory(true);
}
#endif

// The probe outlives the engines, so its log and answers carry over to the next engine until Reset
// is called.
extern "C" __attribute__((visibility("default"))) TestEngineProbe* TestEngineProbeGet()
{
    return &gProbe;
}
