#pragma once

#include "NorvaneProcessor/ProcessDataWithBuffers.h"

#include <NorvaneProcessor/Info.h>
#include <NorvaneProcessor/NorvaneProcessData.h>

#include <cstdint>
#include <vector>

namespace Norvane::WrapperLib {

// Cuts host blocks of any length into the engine's fixed blocks. Input is gathered until an engine
// block is full; the engine's output of one block is handed to the host over the samples that
// follow it, so the output runs exactly one engine block late (none when a fixed host block size
// that is a multiple of the engine block is in force). Parameter points, MIDI and transport reach
// the engine block they belong to; engine output events come back at their host sample offsets.
// Every buffer is allocated at construction and Init: Process never allocates, locks or waits.
class Rebufferizer
{
public:
    static constexpr std::int32_t kMaxFrames = 4096; // per channel buffer; engine blocks stay below it
    static constexpr std::uint32_t kTableCapacity = 16384;

    // The engine's current value of a parameter (engine id, base included).
    using ValueCallback = float (*)(void* context, std::int32_t index);
    // Runs one engine block on the block record; positions are in quarter notes.
    using BlockCallback = bool (*)(void* context, Processor::NorvaneProcessData& block, float blockPosition,
                                   float jumpPosition);

    Rebufferizer();
    virtual ~Rebufferizer() = default;
    Rebufferizer(const Rebufferizer&) = delete;
    Rebufferizer& operator=(const Rebufferizer&) = delete;

    bool Init(const Processor::Info_V6& info, std::uint32_t base);

    // False when the host block was refused; the host's outputs are then silent.
    bool Process(Processor::NorvaneProcessData& host, void* valueContext, ValueCallback readValue, void* blockContext,
                 BlockCallback runBlock);

    // A new engine block size: the block being gathered is dropped.
    void SetBlockSize(std::int32_t size);
    // A host block size the host promises to keep (below kMaxFrames), or none.
    void SetFixedBlockSize(bool on, std::uint32_t size);
    // Silence in the output buffers and an empty gathering block, as after Init.
    void ResetBuffers();

    std::uint32_t GetBase() const { return mBase; }
    std::int32_t GetBlockSize() const { return mInfo.mBlockSize; }
    std::int32_t GetBufferedCount() const { return mBufferedCount; }
    bool IsFixedBlockSizeOn() const { return mFixedBlockSizeOn; }
    std::uint32_t GetFixedBlockSize() const { return mFixedBlockSize; }
    std::uint32_t GetBlocksRunInLastCall() const { return mBlocksRun; }

private:
    struct LastValue
    {
        std::int32_t mIndex = -1;
        std::int32_t mOffset = 0; // within the engine block being gathered
        float mValue = 0.0f;
        std::int32_t mBlock = 0;
        // What the engine was last handed for the parameter, when known. Some parameters act every
        // time they are applied (a voice count releases every held note): a final value the engine
        // already has is not carried over to it again.
        float mHanded = 0.0f;
        bool mHandedKnown = false;
    };
    // A value handed to the engine during the current host block, kept until the parameter has
    // its entry in the last-values table.
    struct Handed
    {
        std::int32_t mIndex = -1;
        float mValue = 0.0f;
    };
    // One host block's walk: what the helpers need besides the members.
    struct Walk
    {
        Processor::NorvaneProcessData* mHost = nullptr;
        void* mValueContext = nullptr;
        ValueCallback mReadValue = nullptr;
        std::int32_t mFrames = 0;
        bool mShortBlock = false;
        std::uint32_t mSlotMidiCount = 0;
    };

    static void SilenceHost(Processor::NorvaneProcessData& host);
    void CopyInput(const Walk& walk, std::int32_t pos, std::int32_t count);
    void PassParameterPoints(const Walk& walk, std::int32_t pos, std::int32_t room);
    void PassMidiEvents(const Walk& walk, std::int32_t pos, std::int32_t length);
    void HandPendingOutput(const Walk& walk, std::int32_t count, std::int32_t pos);
    void HandBlockOutput(const Walk& walk, std::int32_t count, std::int32_t pos);
    void MoveBlockOutputToPending();
    void CarryOverFinalValues(const Walk& walk);
    void UpdateLastValues(const Walk& walk, std::int32_t sample, std::int32_t engineOrigin);
    void ForgetOldValues();
    void RebaseCounterWhenLarge();

    LastValue* FindLastValue(std::int32_t index);
    void AppendLastValue(const LastValue& entry);
    // Adds a point to the engine block being gathered and remembers its value as handed.
    void HandToEngine(const Processor::NorvaneParameterPoint& point);
    // Whether the last value handed to the engine for the parameter during this host block is `value`.
    bool WasHandedInThisHostBlock(std::int32_t index, float value) const;
    bool HostHasPoints(const Walk& walk, std::int32_t index) const;
    // The value of the group [first, end) of the host's points at host sample `at`; false when
    // nothing is to be passed. engineOrigin is the host sample of offset 0 of the gathering block.
    bool GroupValueAt(const Walk& walk, std::uint32_t first, std::uint32_t end, std::int32_t at,
                      std::int32_t engineOrigin, bool forBlock, std::int32_t room, float& value);

    Processor::Info_V6 mInfo;
    std::uint32_t mBase = 0;
    std::uint32_t mSlotMidiOutputCount = 0;

    std::vector<float> mInputStorage, mSideChainStorage, mOutputStorage, mFeedbackStorage;
    std::vector<float*> mInputs, mSideChains, mOutputs, mFeedbacks;

    ProcessDataWithBuffers mBlock;
    ProcessDataWithBuffers mPending;

    std::int32_t mBufferedCount = 0;
    float mBlockTempo = 0.0f;
    float mBlockPosition = 0.0f;
    bool mBlockPlaying = false;

    std::uint32_t mFixedBlockSize = 0;
    bool mFixedBlockSizeOn = false;

    std::vector<LastValue> mTable;
    std::uint32_t mTableCount = 0;
    std::vector<Handed> mHanded;
    std::uint32_t mHandedCount = 0;
    std::int32_t mCounter = 1;
    std::int32_t mHorizon = 0;
    std::uint32_t mBlocksRun = 0;
};

} // namespace Norvane::WrapperLib
