/*
 * Fits host blocks of varying length to an engine that runs blocks of one fixed length. Init sizes
 * the buffers and must come before Process, which walks the host block in passes: each gathers
 * input, parameter values and MIDI into mBlock, hands out results of the previous engine block,
 * and runs the callback once the block is full. Output therefore comes one engine block late,
 * unless the zero-delay case applies. mBufferedCount, the samples gathered so far, survives
 * between calls and is both the write position for input and the read position for output. mTable
 * keeps the last parameter values so that ramps continue across host blocks.
 */
#include "NorvaneProcessor/Rebufferizer.h"

#include "CLog.h"
#include "NorvaneProcessor/AudioFaults.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

using namespace Processor;

namespace {

// Measured in quarter notes. At 120 beats per minute and 48000 Hz one sample lasts about 4.2e-5,
// so a shift of a single sample already counts as a jump, while smaller rounding differences do
// not.
constexpr float kJumpTolerance = 1e-5f;
// Block numbers are 32-bit; long sessions bring them back well before they could wrap.
constexpr std::int32_t kCounterRebaseAt = 1 << 30;

// Linear between two points: from 0.0 at offset 0 to 1.0 at offset 10, offset 5 gives 0.5. Equal
// or reversed offsets yield the second value, which also keeps the division from meeting zero.
float Interpolate(float o1, float v1, float o2, float v2, float at)
{
    if (o2 <= o1)
        return v2;
    return v1 + (at - o1) * (v2 - v1) / (o2 - o1);
}

} // namespace

// Both tables have their full length from the start; mTableCount and mHandedCount tell how much is
// in use, so appending during processing never allocates.
Rebufferizer::Rebufferizer()
    : mTable(kTableCapacity)
    , mHanded(kTableCapacity)
{
    mInfo.mMinSampleRate = 0.0f;
    mInfo.mMaxSampleRate = 0.0f;
}

bool Rebufferizer::Init(const Info_V6& info, std::uint32_t base)
{
    mInfo.mParameterNumber = info.mParameterNumber;
    mInfo.mLayoutA = info.mLayoutA;
    mInfo.mLayoutB = info.mLayoutB;
    mInfo.mLayoutC = info.mLayoutC;
    mInfo.mBlockSize = info.mBlockSize;
    mInfo.mInterfaceVersion = info.mInterfaceVersion;
    mInfo.mLayoutD = info.mLayoutD;
    mInfo.mLayoutFlag = info.mLayoutFlag;
    mInfo.mLayoutE = info.mLayoutE;
    mInfo.mMinSampleRate = info.mMinSampleRate;
    mInfo.mMaxSampleRate = info.mMaxSampleRate;

    // All channels of one kind share a single storage, channel c starting at c * kMaxFrames. The
    // pointers are taken after assign because assign may move the storage. A negative channel
    // count is treated as zero.
    const auto size = [](std::vector<float>& storage, std::vector<float*>& pointers, std::int32_t channels) {
        const auto count = static_cast<std::size_t>(std::max(channels, 0));
        storage.assign(count * kMaxFrames, 0.0f);
        pointers.resize(count);
        for (std::size_t c = 0; c < count; ++c)
            pointers[c] = storage.data() + c * kMaxFrames;
    };
    size(mOutputStorage, mOutputs, mInfo.mLayoutA);
    size(mInputStorage, mInputs, mInfo.mLayoutB);
    size(mFeedbackStorage, mFeedbacks, mInfo.mLayoutC);
    size(mSideChainStorage, mSideChains, mInfo.mLayoutD);

    // Both records point at the same audio buffers and differ only in their events and output
    // values. The pointers must be set again on every Init, since the sizing above may have moved
    // the arrays.
    for (ProcessDataWithBuffers* record : {&mBlock, &mPending})
    {
        NorvaneProcessData& data = record->Data();
        data.mOutputs = mOutputs.data();
        data.mInputs = mInputs.data();
        data.mFeedbackChannels = mFeedbacks.data();
        data.mSideChainInputs = mSideChains.data();
        data.mFrameCount = mInfo.mBlockSize;
        record->ClearEvents();
    }

    mSlotMidiOutputCount = 0;
    if (mInfo.mLayoutE > 0)
    {
        // A count beyond the supported maximum is logged and cut down, and Init still succeeds.
        // Host slots at or above the reduced count are skipped later and raise a fault.
        mSlotMidiOutputCount = static_cast<std::uint32_t>(mInfo.mLayoutE);
        if (mSlotMidiOutputCount > ProcessDataWithBuffers::kMaxSlotMidiOutputs)
        {
            CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, "The engine requires ", mSlotMidiOutputCount,
                                                " slot midi outputs, but ProcessDataWithBuffers supports a maximum of ",
                                                ProcessDataWithBuffers::kMaxSlotMidiOutputs);
            mSlotMidiOutputCount = ProcessDataWithBuffers::kMaxSlotMidiOutputs;
        }
    }
    mBlock.Data().mSlotMidiOutputCount = mSlotMidiOutputCount;
    mPending.Data().mSlotMidiOutputCount = mSlotMidiOutputCount;

    mBase = base;
    ResetBuffers();
    return true;
}

// Samples gathered for the old length are dropped, as the next block must start at position 0. The
// size isn't checked here; Process refuses one that is out of range.
void Rebufferizer::SetBlockSize(std::int32_t size)
{
    mInfo.mBlockSize = size;
    mBlock.Data().mFrameCount = size;
    mBufferedCount = 0;
    mBlockTempo = 0.0f;
    mBlockPosition = 0.0f;
    mBlockPlaying = false;
}

void Rebufferizer::SetFixedBlockSize(bool on, std::uint32_t size)
{
    mFixedBlockSize = size;
    mFixedBlockSizeOn = on;
    // Zero delay needs engine blocks to start together with the host block, so a partly gathered
    // block can't be kept.
    if (on)
        mBufferedCount = 0;
}

// Only the buffers the engine writes are cleared. Input needs no clearing because CopyInput
// overwrites it before a block runs.
void Rebufferizer::ResetBuffers()
{
    std::fill(mOutputStorage.begin(), mOutputStorage.end(), 0.0f);
    std::fill(mFeedbackStorage.begin(), mFeedbackStorage.end(), 0.0f);
    mBufferedCount = 0;
    mBlockTempo = 0.0f;
    mBlockPosition = 0.0f;
    mBlockPlaying = false;
}

// Does nothing without output buffers or frames, and skips single channels that are null.
void Rebufferizer::SilenceHost(NorvaneProcessData& host)
{
    if (!host.mOutputs || host.mFrameCount <= 0)
        return;
    for (std::uint32_t c = 0; c < host.mOutputChannelCount; ++c)
        if (host.mOutputs[c])
            std::fill_n(host.mOutputs[c], host.mFrameCount, 0.0f);
}

bool Rebufferizer::Process(NorvaneProcessData& host, void* valueContext, ValueCallback readValue, void* blockContext,
                           BlockCallback runBlock)
{
    const auto refuse = [&host] {
        // Whatever the host had in its buffers must not be played as our output.
        SilenceHost(host);
        return false;
    };
    if (host.mInputChannelCount > mInfo.mLayoutB)
    {
        AudioFaults::Shared().RaiseShowing(AudioFault::TooManyInputChannels, host.mInputChannelCount, mInfo.mLayoutB);
        return refuse();
    }
    // Widened to 64 bits so that the unsigned host count isn't compared with a negative limit
    // turned into a huge unsigned number.
    if (static_cast<std::int64_t>(host.mOutputChannelCount) > mInfo.mLayoutA)
    {
        AudioFaults::Shared().RaiseShowing(AudioFault::TooManyOutputChannels, host.mOutputChannelCount,
                                           mInfo.mLayoutA);
        return refuse();
    }
    // Fewer inputs or outputs than the engine has are accepted, but feedback must match exactly:
    // the copy loops run over the engine's feedback channels and index the host's array with the
    // same number.
    if (host.mFeedbackChannelCount != mInfo.mLayoutC)
    {
        AudioFaults::Shared().RaiseShowing(AudioFault::OtherFeedbackChannels, host.mFeedbackChannelCount,
                                           mInfo.mLayoutC);
        return refuse();
    }
    // A block size outside the buffers would never finish a block or would overrun them.
    if (mInfo.mBlockSize <= 0 || mInfo.mBlockSize >= kMaxFrames)
        return refuse();

    const std::int32_t blockSize = mInfo.mBlockSize;
    Walk walk;
    walk.mHost = &host;
    walk.mValueContext = valueContext;
    walk.mReadValue = readValue;
    walk.mFrames = std::max(host.mFrameCount, 0);
    walk.mShortBlock = walk.mFrames < blockSize;
    // With a fixed size of 256 and engine blocks of 64, four whole blocks fit and each result can
    // go straight back into the same host block. A fixed size of 100 leaves 36 samples over, so
    // the delayed path stays in use.
    const bool zeroDelay = mFixedBlockSizeOn && static_cast<std::uint32_t>(walk.mFrames) == mFixedBlockSize &&
                           walk.mFrames % blockSize == 0;

    const std::int32_t version = mInfo.mInterfaceVersion;
    NorvaneProcessData& block = mBlock.Data();
    std::uint32_t sideChains = 0;
    if (version >= 3)
        block.mTransport = host.mTransport;
    // Limited by both sides: the engine gets no more side chains than it was sized for and none
    // that the host doesn't supply.
    if (version >= 4)
        sideChains = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(mInfo.mLayoutD, 0)),
                                             host.mSideChainInputs ? host.mSideChainChannelCount : 0);
    walk.mSlotMidiCount = version >= 6 && host.mSlotMidiOutputs ? host.mSlotMidiOutputCount : 0;

    for (ProcessDataWithBuffers* record : {&mBlock, &mPending})
    {
        NorvaneProcessData& data = record->Data();
        data.mHeader = host.mHeader;
        data.mInputChannelCount = host.mInputChannelCount;
        data.mOutputChannelCount = host.mOutputChannelCount;
        data.mFeedbackChannelCount = host.mFeedbackChannelCount;
        data.mSideChainChannelCount = sideChains;
    }
    block.mFrameCount = blockSize;

    const bool hasTransport = version >= 3;
    // Quarter notes per sample: 120 / (48000 * 60) is about 0.0000417. It stays 0 below version 3
    // or without a sample rate; below version 3 the start position is 0 as well, so no jump can be
    // detected.
    const float beatsPerSample = hasTransport && host.mTransport.mSampleRate > 0.0f
                                     ? host.mTransport.mTempo / (host.mTransport.mSampleRate * 60.0f)
                                     : 0.0f;
    const float hostStart = hasTransport ? host.mTransport.mPositionInQuarterNotes : 0.0f;
    const float hostTempo = hasTransport ? host.mTransport.mTempo : host.mHeader.mTempo;
    const bool hostPlaying = hasTransport ? host.mTransport.mPlaying != 0 : host.mHeader.mPlaying != 0;

    RebaseCounterWhenLarge();
    mHandedCount = 0;
    std::int32_t pos = 0;
    std::int32_t left = walk.mFrames;
    mBlocksRun = 0;
    while (left > 0)
    {
        const std::int32_t chunkStart = pos;
        const std::int32_t bufferedAtStart = mBufferedCount;
        // Tempo, play state and position are latched where the engine block starts. The block may
        // be completed in a later host block, whose own values describe a later moment.
        if (mBufferedCount == 0)
        {
            mBlockTempo = hostTempo;
            mBlockPlaying = hostPlaying;
            mBlockPosition = hostPlaying ? hostStart + static_cast<float>(pos) * beatsPerSample : 0.0f;
        }

        // An offset of -1 means the previous pass ended exactly on an engine block boundary, so a
        // new block starts here. Values are carried over before the horizon moves, because
        // CarryOverFinalValues compares against the old horizon.
        if (mHorizon != mCounter - 1 && mTableCount > 0 && mTable[0].mOffset == -1)
        {
            CarryOverFinalValues(walk);
            mHorizon = mCounter - 1;
        }
        else if (mBlocksRun == 0)
        {
            // The horizon trails the counter by enough passes to cover a whole engine block: for
            // 64-sample blocks and 16-sample host blocks, 64 / 16 + 1 = 5. mFrames can't be zero
            // here, since the loop runs only while samples are left.
            const std::int32_t step = walk.mShortBlock ? blockSize / walk.mFrames + 1 : 2;
            if (mHorizon < mCounter && step < mCounter && mHorizon < mCounter - step)
                mHorizon = mCounter - step;
        }

        // With short host blocks the counter advances once per pass; with longer ones it advances
        // after each engine block that has run.
        if (walk.mShortBlock)
            ++mCounter;
        const std::int32_t room = blockSize - mBufferedCount;

        if (left < room)
        {
            CopyInput(walk, pos, left);
            if (block.mParameterPointCount == 0 || walk.mShortBlock)
                PassParameterPoints(walk, pos, room);
            PassMidiEvents(walk, pos, left);
            // Must come before mBufferedCount grows, because the count is also the read position
            // in the previous block's output.
            HandPendingOutput(walk, left, pos);
            mBufferedCount += left;
            pos += left;
            left = 0;
        }
        else
        {
            CopyInput(walk, pos, room);
            // With a long host block, an engine block begun in the previous call had its turn for
            // points when it started, so only a block starting here takes them. Short host blocks
            // share an engine block and offer a value in each pass.
            if (mBufferedCount == 0 || walk.mShortBlock)
                PassParameterPoints(walk, pos, room);
            PassMidiEvents(walk, pos, room);
            // The callback below writes into the same output buffers, so the previous block's
            // samples have to reach the host first.
            if (!zeroDelay)
                HandPendingOutput(walk, room, pos);

            block.mHeader.mTempo = mBlockTempo;
            block.mHeader.mPlaying = mBlockPlaying ? 1 : 0;
            if (version >= 3)
            {
                block.mTransport.mTempo = mBlockTempo;
                block.mTransport.mPositionInQuarterNotes = mBlockPosition;
                block.mTransport.mPlaying = mBlockPlaying ? 1 : 0;
            }
            // Where the host should be if it had played on since the block started. With 36
            // samples gathered at 0.0000417 each and a block start of 4.0, about 4.0015 is
            // expected; a host position of 8.0 is then reported as a jump at offset 36 to 8.0.
            const float extrapolated = mBlockPosition + static_cast<float>(mBufferedCount) * beatsPerSample;
            if (mBlockPlaying && mBufferedCount > 0 && chunkStart == 0 &&
                std::fabs(extrapolated - hostStart) >= kJumpTolerance)
            {
                block.mJumpOffset = mBufferedCount;
                block.mJumpPosition = hostStart;
            }
            else
            {
                block.mJumpOffset = 0;
                block.mJumpPosition = mBlockPosition;
            }

            runBlock(blockContext, block, mBlockPosition, block.mJumpPosition);
            ++mBlocksRun;
            if (!walk.mShortBlock)
                ++mCounter;
            // Points and events are used up by the run, so the next block gathers from an empty
            // list. The engine's own output is still needed by the two calls below, which reset
            // its counts themselves.
            block.mParameterPointCount = 0;
            block.mMidiEventCount = 0;
            if (zeroDelay)
                HandBlockOutput(walk, room, pos);
            else
                MoveBlockOutputToPending();
            mBufferedCount = 0;
            pos += room;
            left -= room;
        }

        if (mTableCount > 0)
        {
            // The origin is that of the block this pass gathered into, even if it has just been
            // completed, because the table's offsets still count from that block's start.
            UpdateLastValues(walk, pos - 1, chunkStart - bufferedAtStart);
            // Entries without new points are moved along too: their value holds at the last sample
            // passed. After a completed block this gives -1, the sample just before the next one.
            for (std::uint32_t i = 0; i < mTableCount; ++i)
                mTable[i].mOffset = mBufferedCount - 1;
        }
    }

    ForgetOldValues();
    if (walk.mFrames > 0)
    {
        // Runs again after forgetting, so that a parameter with points in this host block gets a
        // new entry if its old one was dropped. The origin is now the host sample at which the
        // block still being gathered starts.
        UpdateLastValues(walk, walk.mFrames - 1, walk.mFrames - mBufferedCount);
        for (std::uint32_t i = 0; i < mTableCount; ++i)
            mTable[i].mOffset = mBufferedCount - 1;
    }
    return true;
}

void Rebufferizer::CopyInput(const Walk& walk, std::int32_t pos, std::int32_t count)
{
    const NorvaneProcessData& host = *walk.mHost;
    const auto copy = [&](float** from, std::size_t channels, std::vector<float*>& to) {
        for (std::size_t c = 0; c < channels && c < to.size(); ++c)
        {
            float* target = to[c] + mBufferedCount;
            // A missing channel becomes silence; otherwise samples of an earlier engine block
            // would remain in the buffer and be processed again.
            if (from && from[c])
                std::copy_n(from[c] + pos, count, target);
            else
                std::fill_n(target, count, 0.0f);
        }
    };
    copy(host.mInputs, static_cast<std::size_t>(std::max(host.mInputChannelCount, 0)), mInputs);
    copy(host.mSideChainInputs, mBlock.Data().mSideChainChannelCount, mSideChains);
}

Rebufferizer::LastValue* Rebufferizer::FindLastValue(std::int32_t index)
{
    for (std::uint32_t i = 0; i < mTableCount; ++i)
        if (mTable[i].mIndex == index)
            return &mTable[i];
    return nullptr;
}

// When the table is full the value is simply not remembered. Otherwise a new entry takes over what
// the engine already received in this host block, so that the same value isn't carried over to it
// a second time.
void Rebufferizer::AppendLastValue(const LastValue& entry)
{
    if (mTableCount >= kTableCapacity)
        return;
    LastValue& added = mTable[mTableCount++] = entry;
    for (std::uint32_t i = 0; i < mHandedCount; ++i)
        if (mHanded[i].mIndex == entry.mIndex)
        {
            added.mHanded = mHanded[i].mValue;
            added.mHandedKnown = true;
            break;
        }
}

// Compares with the latest value handed for the index, exactly and without tolerance. An index has
// at most one record, so the first match decides.
bool Rebufferizer::WasHandedInThisHostBlock(std::int32_t index, float value) const
{
    for (std::uint32_t i = 0; i < mHandedCount; ++i)
        if (mHanded[i].mIndex == index)
            return mHanded[i].mValue == value;
    return false;
}

// A point that the block can't take is not recorded, so the value still counts as unknown to the
// engine and may be sent later.
void Rebufferizer::HandToEngine(const NorvaneParameterPoint& point)
{
    if (!mBlock.AddParameterPoint(point))
        return;
    if (LastValue* last = FindLastValue(point.mIndex))
    {
        last->mHanded = point.mValue;
        last->mHandedKnown = true;
    }
    // Also kept here: the entry may be dropped and made again before this host block ends.
    for (std::uint32_t i = 0; i < mHandedCount; ++i)
        if (mHanded[i].mIndex == point.mIndex)
        {
            mHanded[i].mValue = point.mValue;
            return;
        }
    if (mHandedCount < kTableCapacity)
        mHanded[mHandedCount++] = Handed{point.mIndex, point.mValue};
}

bool Rebufferizer::HostHasPoints(const Walk& walk, std::int32_t index) const
{
    const NorvaneProcessData& host = *walk.mHost;
    if (!host.mParameterPoints)
        return false;
    for (std::uint32_t i = 0; i < host.mParameterPointCount; ++i)
        if (host.mParameterPoints[i].mIndex == index)
            return true;
    return false;
}

// Finds the value that a run of points with one index, expected in rising offset order, has at
// host sample `at`. It returns false only for a block value that needn't be sent again; with
// forBlock false it always sets a value.
bool Rebufferizer::GroupValueAt(const Walk& walk, std::uint32_t first, std::uint32_t end, std::int32_t at,
                                std::int32_t engineOrigin, bool forBlock, std::int32_t room, float& value)
{
    const NorvaneParameterPoint* points = walk.mHost->mParameterPoints;
    const std::int32_t index = points[first].mIndex;
    std::int64_t lastAtOrBefore = -1;
    std::int64_t firstAfter = -1;
    for (std::uint32_t i = first; i < end; ++i)
    {
        if (points[i].mSampleOffset <= at)
            lastAtOrBefore = i;
        else
        {
            firstAfter = i;
            break;
        }
    }

    // With 64-sample blocks and a single point at offset 10, the block at 64 still gets the value,
    // since 10 <= 64 - 64 is false. At 128 the test 10 <= 128 - 64 holds and nothing more is sent.
    if (lastAtOrBefore >= 0)
    {
        const NorvaneParameterPoint& before = points[lastAtOrBefore];
        if (before.mSampleOffset == at)
        {
            value = before.mValue;
            return true;
        }
        if (firstAfter >= 0)
        {
            const NorvaneParameterPoint& after = points[firstAfter];
            value = Interpolate(static_cast<float>(before.mSampleOffset), before.mValue,
                                static_cast<float>(after.mSampleOffset), after.mValue, static_cast<float>(at));
            return true;
        }
        // Every point lies before `at`: a value passed whole with an earlier chunk is not sent again.
        // The offset test alone misses it when the earlier chunk ended an engine block that
        // started in the previous host block (host blocks shorter than an engine block).
        if (forBlock && (before.mSampleOffset <= at - room || WasHandedInThisHostBlock(index, before.mValue)))
            return false;
        value = before.mValue;
        return true;
    }

    // No point yet: the ramp runs from the last value reached to the group's first point. Both stand
    // on host samples: the table's offsets count from the gathering block, engineOrigin places them,
    // so the ramp starts where the value was reached whatever the length of the host block.
    float startOffset = 0.0f;
    float startValue = 0.0f;
    bool found = false;
    if (const LastValue* last = FindLastValue(index))
    {
        // With 36 samples gathered before this host block, the entry stands at offset 35 and
        // engineOrigin is -36, so the ramp starts at -1, the sample before the host block. From
        // 0.0 there to 1.0 at offset 63, sample 0 gets 1/64.
        startOffset = static_cast<float>(last->mOffset + engineOrigin);
        startValue = last->mValue;
        found = true;
    }
    else if (forBlock && walk.mShortBlock)
    {
        // Searched from the back so that the ramp continues from the latest value already placed
        // in this engine block.
        const NorvaneProcessData& block = mBlock.Data();
        for (std::uint32_t i = block.mParameterPointCount; i-- > 0;)
            if (block.mParameterPoints[i].mIndex == index)
            {
                startOffset = static_cast<float>(block.mParameterPoints[i].mSampleOffset + engineOrigin);
                startValue = block.mParameterPoints[i].mValue;
                found = true;
                break;
            }
    }
    if (!found)
    {
        startOffset = 0.0f;
        startValue = walk.mReadValue ? walk.mReadValue(walk.mValueContext, index) : 0.0f;
        // The offset -engineOrigin becomes host sample 0 once engineOrigin is added again, so
        // later calls for this host block ramp from the same start.
        AppendLastValue(LastValue{index, -engineOrigin, startValue, mCounter});
    }
    const NorvaneParameterPoint& next = points[first];
    value = Interpolate(startOffset, startValue, static_cast<float>(next.mSampleOffset), next.mValue,
                        static_cast<float>(at));
    return true;
}

// Reduces each run of points with the same index to one value, taken at the pass's first sample
// and placed where that sample lands in the engine block. The ramp between two such values isn't
// passed on.
void Rebufferizer::PassParameterPoints(const Walk& walk, std::int32_t pos, std::int32_t room)
{
    const NorvaneProcessData& host = *walk.mHost;
    if (!host.mParameterPoints)
        return;
    const std::int32_t target = mBufferedCount;
    const std::int32_t engineOrigin = pos - mBufferedCount;
    const NorvaneParameterPoint* points = host.mParameterPoints;
    for (std::uint32_t first = 0; first < host.mParameterPointCount;)
    {
        std::uint32_t end = first + 1;
        while (end < host.mParameterPointCount && points[end].mIndex == points[first].mIndex)
            ++end;
        const std::int32_t index = points[first].mIndex;
        // For host blocks at least as long as an engine block, pos < room picks the first engine
        // block that starts in this host block. With 28 samples going to the block before it, it
        // starts at 28 < 64, while the next at 92 fails the test.
        if (end - first > 1 && points[first].mSampleOffset == 0 && points[end - 1].mSampleOffset == 0 && pos < room)
        {
            // Several values at the very start: each one counts (a switch pressed and released).
            for (std::uint32_t i = first; i < end; ++i)
                HandToEngine({index, target, points[i].mValue});
        }
        else
        {
            float value = 0.0f;
            if (GroupValueAt(walk, first, end, pos, engineOrigin, true, room, value))
                HandToEngine({index, target, value});
        }
        first = end;
    }
}

void Rebufferizer::PassMidiEvents(const Walk& walk, std::int32_t pos, std::int32_t length)
{
    const NorvaneProcessData& host = *walk.mHost;
    if (!host.mMidiEvents)
        return;
    NorvaneProcessData& block = mBlock.Data();
    const std::uint32_t examined =
        std::min(host.mMidiEventCount, ProcessDataWithBuffers::kMaxMidiEvents - block.mMidiEventCount);
    const bool lastChunk = pos + length >= walk.mFrames;
    const std::int32_t target = mBufferedCount;
    for (std::uint32_t i = 0; i < examined; ++i)
    {
        NorvaneMidiEvent event = host.mMidiEvents[i];
        const std::int32_t offset = event.mSampleOffset;
        // With nothing gathered, pos 28 and an event at offset 40, the engine sees it at 12. An
        // event at or beyond the host block's end is pulled back to its last sample in the final
        // pass, so it isn't lost.
        if (offset >= pos && offset < pos + length)
            event.mSampleOffset = target + (offset - pos);
        else if (lastChunk && offset >= walk.mFrames)
            event.mSampleOffset = target + (walk.mFrames - 1 - pos);
        else
            continue;
        mBlock.AddMidiEvent(event);
    }
}

namespace {

// Appends the events below `count` shifted by `pos`, keeps the rest shifted back by `count`.
void HandEvents(NorvaneMidiEvent* events, std::uint32_t& eventCount, NorvaneMidiEvent* hostEvents,
                std::uint32_t* hostCount, std::int32_t count, std::int32_t pos)
{
    // With a count of 28, an event at 10 goes to the host and one at 40 stays with offset 12.
    // Events that are due leave the list even if the host has no room for them. Writing kept
    // entries in place works because kept never passes i.
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < eventCount; ++i)
    {
        NorvaneMidiEvent event = events[i];
        if (event.mSampleOffset < count)
        {
            if (hostEvents && hostCount && *hostCount < ProcessDataWithBuffers::kMaxMidiEvents)
            {
                event.mSampleOffset += pos;
                hostEvents[(*hostCount)++] = event;
            }
        }
        else
        {
            event.mSampleOffset -= count;
            events[kept++] = event;
        }
    }
    eventCount = kept;
}

} // namespace

// Audio is read at mBufferedCount, but pending events and values are shifted back after each call,
// so their offsets count from the first sample not yet handed out. Both therefore describe the
// same moment.
void Rebufferizer::HandPendingOutput(const Walk& walk, std::int32_t count, std::int32_t pos)
{
    NorvaneProcessData& host = *walk.mHost;
    if (host.mOutputs)
        for (std::uint32_t c = 0; c < host.mOutputChannelCount && c < mOutputs.size(); ++c)
            if (host.mOutputs[c])
                std::copy_n(mOutputs[c] + mBufferedCount, count, host.mOutputs[c] + pos);
    if (host.mFeedbackChannels)
        for (std::size_t c = 0; c < mFeedbacks.size(); ++c)
            if (host.mFeedbackChannels[c])
                std::copy_n(mFeedbacks[c] + mBufferedCount, count, host.mFeedbackChannels[c] + pos);

    NorvaneProcessData& pending = mPending.Data();
    HandEvents(pending.mMidiOutputEvents, pending.mMidiOutputCount, host.mMidiOutputEvents, &host.mMidiOutputCount,
               count, pos);
    for (std::uint32_t s = 0; s < walk.mSlotMidiCount; ++s)
    {
        if (s >= mSlotMidiOutputCount)
        {
            AudioFaults::Shared().Raise(AudioFault::UnknownSlotMidiOutput);
            continue;
        }
        NorvaneMidiEventList& hostList = host.mSlotMidiOutputs[s];
        HandEvents(pending.mSlotMidiOutputs[s].mEvents, pending.mSlotMidiOutputs[s].mCount, hostList.mEvents,
                   &hostList.mCount, count, pos);
    }

    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < pending.mOutputValueCount; ++i)
    {
        ParameterChange value = pending.mOutputValues[i];
        // Output values follow the same rule as the events: due ones move to host offsets, later
        // ones are shifted back and kept.
        if (value.mSampleOffset < static_cast<float>(count))
        {
            if (host.mOutputValues && host.mOutputValueCount < ProcessDataWithBuffers::kMaxOutputValues)
            {
                value.mSampleOffset += static_cast<float>(pos);
                host.mOutputValues[host.mOutputValueCount++] = value;
            }
        }
        else
        {
            value.mSampleOffset -= static_cast<float>(count);
            pending.mOutputValues[kept++] = value;
        }
    }
    pending.mOutputValueCount = kept;
}

// The zero-delay counterpart: the block just run starts at pos in the host block, so its audio is
// read from the beginning and its offsets only need pos added.
void Rebufferizer::HandBlockOutput(const Walk& walk, std::int32_t count, std::int32_t pos)
{
    NorvaneProcessData& host = *walk.mHost;
    if (host.mOutputs)
        for (std::uint32_t c = 0; c < host.mOutputChannelCount && c < mOutputs.size(); ++c)
            if (host.mOutputs[c])
                std::copy_n(mOutputs[c], count, host.mOutputs[c] + pos);
    if (host.mFeedbackChannels)
        for (std::size_t c = 0; c < mFeedbacks.size(); ++c)
            if (host.mFeedbackChannels[c])
                std::copy_n(mFeedbacks[c], count, host.mFeedbackChannels[c] + pos);

    NorvaneProcessData& block = mBlock.Data();
    const auto append = [pos](const NorvaneMidiEvent* events, std::uint32_t eventCount, NorvaneMidiEvent* hostEvents,
                              std::uint32_t& hostCount) {
        for (std::uint32_t i = 0; i < eventCount && hostEvents && hostCount < ProcessDataWithBuffers::kMaxMidiEvents;
             ++i)
        {
            NorvaneMidiEvent event = events[i];
            event.mSampleOffset += pos;
            hostEvents[hostCount++] = event;
        }
    };
    append(block.mMidiOutputEvents, block.mMidiOutputCount, host.mMidiOutputEvents, host.mMidiOutputCount);
    for (std::uint32_t s = 0; s < walk.mSlotMidiCount; ++s)
    {
        if (s >= mSlotMidiOutputCount)
        {
            AudioFaults::Shared().Raise(AudioFault::UnknownSlotMidiOutput);
            continue;
        }
        append(block.mSlotMidiOutputs[s].mEvents, block.mSlotMidiOutputs[s].mCount, host.mSlotMidiOutputs[s].mEvents,
               host.mSlotMidiOutputs[s].mCount);
    }
    for (std::uint32_t i = 0; i < block.mOutputValueCount && host.mOutputValues &&
                              host.mOutputValueCount < ProcessDataWithBuffers::kMaxOutputValues;
         ++i)
    {
        ParameterChange value = block.mOutputValues[i];
        value.mSampleOffset += static_cast<float>(pos);
        host.mOutputValues[host.mOutputValueCount++] = value;
    }
    // Nothing goes through mPending on this path, so the counts are cleared here, or the next
    // block would hand the same events out again.
    block.mMidiOutputCount = 0;
    block.mOutputValueCount = 0;
    for (std::uint32_t s = 0; s < mSlotMidiOutputCount; ++s)
        block.mSlotMidiOutputs[s].mCount = 0;
}

// Audio isn't moved, since both records share the buffers. It stays there until later passes have
// read it, just before the next run overwrites it.
void Rebufferizer::MoveBlockOutputToPending()
{
    NorvaneProcessData& block = mBlock.Data();
    NorvaneProcessData& pending = mPending.Data();
    for (std::uint32_t i = 0; i < block.mMidiOutputCount; ++i)
        mPending.AddMidiOutputEvent(block.mMidiOutputEvents[i]);
    for (std::uint32_t s = 0; s < mSlotMidiOutputCount; ++s)
    {
        for (std::uint32_t i = 0; i < block.mSlotMidiOutputs[s].mCount; ++i)
            mPending.AddSlotMidiOutputEvent(s, block.mSlotMidiOutputs[s].mEvents[i]);
        block.mSlotMidiOutputs[s].mCount = 0;
    }
    // Values replace the pending ones instead of being appended. By now the passes since the last
    // run have handed out a full block of samples, so values with offsets inside that block are
    // already gone.
    std::copy_n(block.mOutputValues, block.mOutputValueCount, pending.mOutputValues);
    pending.mOutputValueCount = block.mOutputValueCount;
    block.mMidiOutputCount = 0;
    block.mOutputValueCount = 0;
}

// The engine gets a value only at the start of a pass, so a ramp that ends inside a block may
// never deliver its end value. This sends it once the host has no more points for that parameter.
void Rebufferizer::CarryOverFinalValues(const Walk& walk)
{
    for (std::uint32_t i = 0; i < mTableCount; ++i)
    {
        const LastValue& last = mTable[i];
        // Without this test a settled value that the engine already has would be sent again. An
        // offset of -1 is raised to 0, the first sample of the new block.
        const bool engineHasIt = last.mHandedKnown && last.mHanded == last.mValue;
        if (last.mBlock > mHorizon && !engineHasIt && !HostHasPoints(walk, last.mIndex))
            HandToEngine({last.mIndex, std::max(last.mOffset, 0), last.mValue});
    }
}

// Brings the table to the values reached at host sample `sample`, so that the next ramp starts
// from there. Parameters without points in this host block keep their value.
void Rebufferizer::UpdateLastValues(const Walk& walk, std::int32_t sample, std::int32_t engineOrigin)
{
    const NorvaneProcessData& host = *walk.mHost;
    if (!host.mParameterPoints)
        return;
    const NorvaneParameterPoint* points = host.mParameterPoints;
    for (std::uint32_t first = 0; first < host.mParameterPointCount;)
    {
        std::uint32_t end = first + 1;
        while (end < host.mParameterPointCount && points[end].mIndex == points[first].mIndex)
            ++end;
        float value = 0.0f;
        const bool pointBefore = points[first].mSampleOffset <= sample;
        const std::int32_t index = points[first].mIndex;
        // The result can be ignored because this call isn't for a block. If no point has been
        // reached yet, the call itself may add an entry, which the lookup below then finds.
        GroupValueAt(walk, first, end, sample, engineOrigin, false, 0, value);
        if (LastValue* last = FindLastValue(index))
        {
            last->mValue = value;
            last->mOffset = mBufferedCount - 1;
        }
        else if (pointBefore)
            AppendLastValue(LastValue{index, mBufferedCount - 1, value, mCounter - 1});
        first = end;
    }
}

// Keeps entries newer than the horizon, in their order, and resets the slots that become free.
void Rebufferizer::ForgetOldValues()
{
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < mTableCount; ++i)
        if (static_cast<std::uint32_t>(mTable[i].mBlock) > static_cast<std::uint32_t>(mHorizon))
            mTable[kept++] = mTable[i];
    for (std::uint32_t i = kept; i < mTableCount; ++i)
        mTable[i] = LastValue{};
    mTableCount = kept;
}

void Rebufferizer::RebaseCounterWhenLarge()
{
    if (mCounter < kCounterRebaseAt)
        return;
    // Only the distances between the counter, the horizon and the block numbers matter.
    const std::int32_t shift = mCounter - 1024;
    // The counter always becomes 1024, and a horizon 4 below it becomes 1020. Block numbers more
    // than 1024 behind end at 0, which is never above the horizon, so ForgetOldValues still drops
    // them.
    mCounter -= shift;
    mHorizon = std::max(mHorizon - shift, 0);
    for (std::uint32_t i = 0; i < mTableCount; ++i)
        mTable[i].mBlock = std::max(mTable[i].mBlock - shift, 0);
}

} // namespace Norvane::WrapperLib
