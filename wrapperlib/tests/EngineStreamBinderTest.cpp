// The stream parameters' binder on a site of its own, without the plug-in object: each case sets
// the engine's streams, the output taps, the live parameters and the notes that sound, then reads
// what the binder wrote into the parameters and the registry, and what it posted to the message
// thread. The engine's streams and the taps are handed with the calls, as their holders hand them.

#include "EngineStreams/EngineStreamBinder.h"
#include "EngineStreams/IEngineStreamSite.h"
#include "EngineStreams/IEngineStreams.h"
#include "Params/ParameterDescriptors.h"
#include "Streams/SoundWatch.h"

#include "CException.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace EngineStreamBinderTesting {

using namespace Norvane::WrapperLib;

constexpr InstrumentId kInstrument = 7;
constexpr std::uint32_t kSlots = 3;

class RecordingEngine final : public IEngineStreams
{
public:
    std::size_t GetStreamCount(std::uint32_t slot) const override { return mStreams[slot].size(); }
    FeedbackStream* GetStream(std::uint32_t slot, std::size_t index) override
    {
        return index < mStreams[slot].size() ? mStreams[slot][index].get() : nullptr;
    }
    std::unique_ptr<FeedbackStream> RemakeStream(std::uint32_t slot, std::size_t index, std::size_t capacity) override
    {
        return std::exchange(mStreams[slot][index], std::make_unique<FeedbackStream>(capacity));
    }
    int GetPlayedFrequencies(std::uint32_t slot, std::array<float, kPlayedFrequencies>& frequencies) const override
    {
        frequencies = mPlayed[slot];
        return mPlayedCount[slot];
    }
    std::array<std::uint64_t, 2> GetSoundingKeys(std::uint32_t slot) const override { return mKeys[slot]; }

    std::array<std::vector<std::unique_ptr<FeedbackStream>>, kSlots> mStreams;
    std::array<int, kSlots> mPlayedCount{-1, -1, -1};
    std::array<std::array<float, kPlayedFrequencies>, kSlots> mPlayed{};
    std::array<std::array<std::uint64_t, 2>, kSlots> mKeys{};
};

class RecordingSite final : public IEngineStreamSite
{
public:
    InstrumentId GetLiveInstrument(std::uint32_t slot) const override { return mInstruments[slot]; }
    const ParameterDescriptors& GetDescriptors(InstrumentId instrument) const override
    {
        const auto found = mDescriptors.find(instrument);
        if (found == mDescriptors.end())
            throw std::out_of_range("no descriptors");
        return *found->second;
    }
    const ParamValue* FindLiveValue(ParamId id) const override
    {
        const auto found = mValues.find(id);
        return found != mValues.end() ? &found->second : nullptr;
    }
    void WriteEngineValue(ParamId id, ParamValue& value) override
    {
        mValues[id] = value;
        mWritten.push_back(id);
    }

    bool IsMessageThread() const override { return mOnMessageThread; }
    void PostToMessageThread(std::function<void()> work) override { mPosted.push_back(std::move(work)); }

    void RunPosted()
    {
        for (std::function<void()>& work : std::exchange(mPosted, {}))
            work();
    }

    std::array<InstrumentId, kSlots> mInstruments{};
    std::map<InstrumentId, const ParameterDescriptors*> mDescriptors;
    std::map<ParamId, ParamValue> mValues;
    bool mOnMessageThread = true;

    std::vector<ParamId> mWritten;
    std::vector<std::function<void()>> mPosted;
};

ParamValue DataOfFloats(std::size_t count)
{
    const std::vector<float> zeros(count, 0.0f);
    ParamValue value;
    value.SetData(zeros.data(), zeros.size() * sizeof(float));
    return value;
}

std::vector<float> FloatsOf(const ParamValue& value)
{
    std::vector<float> floats(value.GetLength() / sizeof(float));
    std::memcpy(floats.data(), value.GetData(), floats.size() * sizeof(float));
    return floats;
}

void AddKey(std::array<std::uint64_t, 2>& keys, int key)
{
    keys[static_cast<std::size_t>(key >> 6)] |= std::uint64_t{1} << (key & 63);
}

class EngineStreamBinderTest : public ::testing::Test
{
protected:
    // Ids in the order they are added: the description's own parameter list.
    ParamId AddStream(ParameterDescriptors& descriptors, const std::string& name, std::int32_t stream)
    {
        ParameterDescriptor descriptor;
        descriptor.name = name;
        descriptor.mStream = true;
        descriptor.mStreamIndex = stream;
        const auto id = static_cast<ParamId>(descriptors.GetNbVstParams());
        descriptors.AddDescriptor(std::move(descriptor), id);
        return id;
    }

    ParamId AddHeldNotes(const std::string& name)
    {
        ParameterDescriptor descriptor;
        descriptor.name = name;
        descriptor.mHeldNoteFrequencies = true;
        const auto id = static_cast<ParamId>(mDescriptors.GetNbVstParams());
        mDescriptors.AddDescriptor(std::move(descriptor), id);
        return id;
    }

    // Two engine streams in each slot, the two output taps registered as the set-up makes them and
    // handed to the binder by a set-up that finds no engine yet.
    void SetUp() override
    {
        for (auto& streams : mEngine.mStreams)
            for (int i = 0; i < 2; ++i)
                streams.push_back(std::make_unique<FeedbackStream>(64));
        for (FeedbackStream& tap : mTaps)
            mTapHandles.push_back(mRegistry.Add(tap));
        mSite.mDescriptors[kInstrument] = &mDescriptors;
        mSite.mInstruments[0] = kInstrument;
        ASSERT_TRUE(mBinder.Rebind(48000.0f, mTapHandles, nullptr));
    }

    FeedbackStream* Bound(ParamId id) const
    {
        const ParamValue* value = mSite.FindLiveValue(id);
        return value != nullptr ? mBinder.FindBoundStream(*value) : nullptr;
    }

    ParameterDescriptors mDescriptors;
    RecordingSite mSite;
    RecordingEngine mEngine;
    StreamRegistry mRegistry;
    std::array<FeedbackStream, 2> mTaps{FeedbackStream(64), FeedbackStream(64)};
    std::vector<StreamRegistry::Handle> mTapHandles;
    Norvane::JuceNorvaneLib::SoundWatch mWatch;
    EngineStreamBinder mBinder{mSite, mRegistry, {kSlots, &mWatch, mTaps.size()}};
};

// Each stream parameter names its slot's engine stream; past the engine's streams, slot 0's name
// the output taps and a part's name nothing. A second binding leaves no handle of the first
// finding anything, and an unbinding leaves the parameters naming none.
TEST_F(EngineStreamBinderTest, StreamParametersNameTheirSlotsStreamsByHandleUntilUnbound)
{
    const ParamId scope = AddStream(mDescriptors, "Scope", 0);
    const ParamId spectrum = AddStream(mDescriptors, "Spectrum", 1);
    const ParamId output = AddStream(mDescriptors, "OutputRight", 3);
    const ParamId unnamed = AddStream(mDescriptors, "Unnamed", -1);
    mSite.mInstruments[1] = kInstrument;

    mBinder.Bind(kInstrument, 0, &mEngine);
    mBinder.Bind(kInstrument, 1, &mEngine);
    EXPECT_EQ(Bound(scope), mEngine.mStreams[0][0].get());
    EXPECT_EQ(Bound(spectrum), mEngine.mStreams[0][1].get());
    EXPECT_EQ(Bound(output), &mTaps[1]);
    EXPECT_EQ(Bound(MakeSlotParamId(scope, 1)), mEngine.mStreams[1][0].get());
    EXPECT_EQ(Bound(MakeSlotParamId(spectrum, 1)), mEngine.mStreams[1][1].get());
    EXPECT_EQ(mSite.FindLiveValue(MakeSlotParamId(output, 1)), nullptr);
    EXPECT_EQ(mSite.FindLiveValue(unnamed), nullptr);

    const ParamValue first = *mSite.FindLiveValue(scope);
    mBinder.Bind(kInstrument, 0, &mEngine);
    EXPECT_EQ(mBinder.FindBoundStream(first), nullptr);
    EXPECT_EQ(Bound(scope), mEngine.mStreams[0][0].get());

    const ParamValue second = *mSite.FindLiveValue(scope);
    mBinder.Unbind(kInstrument, 0);
    EXPECT_EQ(mBinder.FindBoundStream(second), nullptr);
    EXPECT_EQ(Bound(scope), nullptr);
    EXPECT_EQ(Bound(spectrum), nullptr);
    // The taps are the set-up's: an unbinding leaves them registered.
    EXPECT_EQ(mRegistry.Find(mTapHandles[1]), &mTaps[1]);
    EXPECT_EQ(Bound(MakeSlotParamId(scope, 1)), mEngine.mStreams[1][0].get());

    // At terminate every engine stream leaves the registry, whatever the parameters hold.
    const ParamValue part = *mSite.FindLiveValue(MakeSlotParamId(scope, 1));
    mBinder.ForgetBoundStreams();
    EXPECT_EQ(mBinder.FindBoundStream(part), nullptr);
}

// Nothing is bound without engine hosting or for an empty slot.
TEST_F(EngineStreamBinderTest, NothingIsBoundWithoutEngineOrInstrument)
{
    AddStream(mDescriptors, "Scope", 0);
    mBinder.Bind(0, 1, &mEngine);
    mBinder.Bind(kInstrument, 0, nullptr);
    EXPECT_TRUE(mSite.mWritten.empty());
}

// Two parameters naming one stream are a malformed description: the binding throws, and the
// host's set-up call, which rebinds, hears false instead of the exception.
TEST_F(EngineStreamBinderTest, TwoParametersNamingOneStreamAreRefused)
{
    AddStream(mDescriptors, "Scope", 1);
    AddStream(mDescriptors, "AlsoScope", 1);
    EXPECT_THROW(mBinder.Bind(kInstrument, 0, &mEngine), Norvane::CException);
    EXPECT_FALSE(mBinder.Rebind(48000.0f, mTapHandles, &mEngine));
}

// The set-up call makes every engine stream anew for its rate; the old streams leave the
// registry at once (the parameters name the new ones) but are freed on the message thread, where
// a display may still be reading one, after the new handles reach it. On the message thread
// itself nothing is posted.
TEST_F(EngineStreamBinderTest, ARebindForANewRateRetiresTheOldStreamsOnTheMessageThread)
{
    const ParamId scope = AddStream(mDescriptors, "Scope", 0);
    mSite.mInstruments[2] = kInstrument;
    mBinder.Bind(kInstrument, 0, &mEngine);
    const ParamValue oldValue = *mSite.FindLiveValue(scope);
    FeedbackStream* old = mEngine.mStreams[0][0].get();

    mSite.mOnMessageThread = false;
    ASSERT_TRUE(mBinder.Rebind(48000.0f, mTapHandles, &mEngine));
    EXPECT_EQ(mBinder.FindBoundStream(oldValue), nullptr);
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        for (const auto& stream : mEngine.mStreams[slot])
        {
            EXPECT_EQ(stream->GetCapacity(), 9601u);
            EXPECT_EQ(stream->GetSampleRate(), 48000.0f);
            EXPECT_EQ(stream->GetSoundWatch(), &mWatch);
        }
    EXPECT_EQ(Bound(scope), mEngine.mStreams[0][0].get());
    // An empty part is not bound; a part with its instrument is.
    EXPECT_EQ(mSite.FindLiveValue(MakeSlotParamId(scope, 1)), nullptr);
    EXPECT_EQ(Bound(MakeSlotParamId(scope, 2)), mEngine.mStreams[2][0].get());

    // One posting per stream replaced; until they run, a display may still read the old stream.
    EXPECT_EQ(mSite.mPosted.size(), 6u);
    const float sample = 0.5f;
    ASSERT_EQ(old->Write(&sample, 1), 1u);
    float read = 0.0f;
    EXPECT_EQ(old->Read(&read, 1), 1u);
    EXPECT_EQ(read, sample);
    mSite.RunPosted();

    mSite.mOnMessageThread = true;
    ASSERT_TRUE(mBinder.Rebind(44100.0f, mTapHandles, &mEngine));
    EXPECT_TRUE(mSite.mPosted.empty());
    EXPECT_EQ(mEngine.mStreams[0][0]->GetCapacity(), 8821u);
}

// Slot 0's output parameters name the taps the last set-up handed, with an engine or without one:
// before any set-up they name none, a name past the last tap is not written, and a set-up that
// replaces the taps binds the parameters to its own.
TEST_F(EngineStreamBinderTest, OutputParametersNameTheTapsOfTheLastSetUp)
{
    const ParamId left = AddStream(mDescriptors, "OutputLeft", 2);
    const ParamId past = AddStream(mDescriptors, "PastTheTaps", 4);

    EngineStreamBinder unset{mSite, mRegistry, {kSlots, &mWatch, mTaps.size()}};
    unset.Bind(kInstrument, 0, &mEngine);
    ASSERT_NE(mSite.FindLiveValue(left), nullptr);
    EXPECT_EQ(unset.FindBoundStream(*mSite.FindLiveValue(left)), nullptr);
    EXPECT_EQ(mSite.FindLiveValue(past), nullptr);

    const std::size_t written = mSite.mWritten.size();
    ASSERT_TRUE(unset.Rebind(44100.0f, mTapHandles, nullptr));
    EXPECT_EQ(mSite.mWritten.size(), written) << "without an engine the set-up binds nothing";
    unset.Bind(kInstrument, 0, &mEngine);
    EXPECT_EQ(unset.FindBoundStream(*mSite.FindLiveValue(left)), &mTaps[0]);

    std::array<FeedbackStream, 2> newTaps{FeedbackStream(64), FeedbackStream(64)};
    const std::vector<StreamRegistry::Handle> newHandles{mRegistry.Add(newTaps[0]), mRegistry.Add(newTaps[1])};
    ASSERT_TRUE(unset.Rebind(48000.0f, newHandles, &mEngine));
    EXPECT_EQ(unset.FindBoundStream(*mSite.FindLiveValue(left)), &newTaps[0]);
    EXPECT_EQ(mSite.FindLiveValue(past), nullptr);
    unset.ForgetBoundStreams();
}

// Slot 0's held-note list takes the lowest notes of every slot, a note two slots play once, and
// is written only when it changes: the scope reads the list again at each write.
TEST_F(EngineStreamBinderTest, HeldNoteFrequenciesArePublishedOnlyWhenTheyChange)
{
    const ParamId held = AddHeldNotes("HeldNotes");
    mSite.mValues[held] = DataOfFloats(4);
    mSite.mInstruments[1] = kInstrument;

    mBinder.PublishHeldNoteFrequencies(&mEngine);
    EXPECT_TRUE(mSite.mWritten.empty());

    AddKey(mEngine.mKeys[0], 69);
    AddKey(mEngine.mKeys[0], 81);
    // Without an engine there are no notes to tell of.
    mBinder.PublishHeldNoteFrequencies(nullptr);
    EXPECT_TRUE(mSite.mWritten.empty());
    mBinder.PublishHeldNoteFrequencies(&mEngine);
    ASSERT_EQ(mSite.mWritten.size(), 1u);
    EXPECT_EQ(FloatsOf(mSite.mValues[held]), (std::vector<float>{440.0f, 880.0f, 0.0f, 0.0f}));

    mBinder.PublishHeldNoteFrequencies(&mEngine);
    EXPECT_EQ(mSite.mWritten.size(), 1u);

    // The part's engine tells what it plays: its 440.2 Hz is slot 0's A4, its unplayable values go.
    mEngine.mPlayed[1] = {440.2f, 660.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 100.0f};
    mEngine.mPlayedCount[1] = 4;
    mBinder.PublishHeldNoteFrequencies(&mEngine);
    ASSERT_EQ(mSite.mWritten.size(), 2u);
    EXPECT_EQ(FloatsOf(mSite.mValues[held]), (std::vector<float>{440.0f, 660.0f, 880.0f, 0.0f}));

    // An empty part's notes are not heard.
    mSite.mInstruments[1] = 0;
    mBinder.PublishHeldNoteFrequencies(&mEngine);
    ASSERT_EQ(mSite.mWritten.size(), 3u);
    EXPECT_EQ(FloatsOf(mSite.mValues[held]), (std::vector<float>{440.0f, 880.0f, 0.0f, 0.0f}));
}

} // namespace EngineStreamBinderTesting
