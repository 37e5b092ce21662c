#pragma once

#include "NorvaneProcessor/NorvaneProcessData.h"
#include "NorvaneProcessor/SpscRing.h"
#include "Memory/ResidentAllocator.h"
#include "Params/ParamIds.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Norvane::WrapperLib {

// A data-parameter value on its way to the engine: a heap copy made on the message thread and
// freed there again once the engine has used it.
struct DataMessage
{
    std::int32_t mEngineIndex = 0;
    std::int64_t mSize = 0;
    std::byte* mData = nullptr;
};

// Copies size bytes (zeroes without a source); free with FreeDataMessageCopy only.
std::byte* MakeDataMessageCopy(const void* bytes, std::uint64_t size);
void FreeDataMessageCopy(std::byte* copy);

// A value set on the user interface; the instrument is the slot's at push time, so that a value
// meant for an instrument that has since left the slot can be recognised and dropped.
struct UiParamValue
{
    InstrumentId mInstrument = 0;
    ParamId mId = 0;
    float mValue = 0.0f;
};

// A host value one slot passes on to a parameter of another slot.
struct ForwardedValue
{
    ParamId mId = 0;
    float mValue = 0.0f;
    std::int32_t mSampleOffset = 0;
};

// An engine output message on its way to the user interface. Its payload is carved from the slot's
// arena, or from the slot's reserve where the arena had no room (see ProcessDataManager).
struct OutputMessage
{
    ParamId mId = 0;
    bool mFromArena = false;
    std::int64_t mSize = 0;
    std::byte* mPayload = nullptr;
    bool mFromReserve = false;
};

struct OutputValue
{
    ParamId mId = 0;
    std::int32_t mSampleOffset = 0;
    float mValue = 0.0f;
    // For a value a MIDI controller's assignment applied on the audio thread (the host handed the
    // controller to the processor alone): the controller, channel × 130 + number. -1 for the rest.
    std::int32_t mController = -1;
    // For a value the engine computed or a controller's assignment applied: how many values of the
    // slot's parameter input ring had been taken by then. What else goes out does not depend on the
    // engine's parameters.
    std::uint64_t mInputsTaken = ~std::uint64_t(0);
};

// Every ring between the user interface and the audio thread for one processor slot.
struct SlotQueues
{
    static constexpr std::size_t kDataMessages = 4096;
    static constexpr std::size_t kParamValues = 16384;
    static constexpr std::size_t kForwardedValues = 1792;
    static constexpr std::size_t kNotes = 1024;
    static constexpr std::size_t kOutputMessages = 512;
    static constexpr std::size_t kOutputValues = 4096;

    // message thread → audio thread
    SpscRing<DataMessage, kDataMessages> mMessageInputQueue;
    SpscRing<UiParamValue, kParamValues> mParamInputQueue;
    SpscRing<Processor::NorvaneMidiEvent, kNotes> mUiNotes;
    // audio thread (another slot's block) → audio thread
    SpscRing<ForwardedValue, kForwardedValues> mForwardedValues;
    // audio thread → audio thread, notes kept back while the slot mixer swaps an engine
    SpscRing<Processor::NorvaneMidiEvent, kNotes> mHeldBackNotes;
    // audio thread → message thread
    SpscRing<OutputMessage, kOutputMessages> mMessageOutputQueue;
    SpscRing<OutputValue, kOutputValues> mParamOutputQueue;
    SpscRing<DataMessage, kDataMessages> mReturnedDataMessages;
};

// A request from the message thread to empty rings that the audio thread reads. The audio thread
// is the only reader of those rings, so it does the emptying itself at its next block: each mark
// is the ring's write count when the request was made, and everything before it is dropped.
struct SlotClearRequest
{
    std::atomic<std::uint64_t> mMessageInputMark{0};
    std::atomic<std::uint64_t> mParamInputMark{0};
    std::atomic<std::uint64_t> mForwardedMark{0};
    std::atomic<std::uint64_t> mUiNotesMark{0};
    std::atomic<std::uint64_t> mHeldBackMark{0};
};

// The rings of the slots the instrument has engines for, each mapped resident (about 540 KB a
// slot): an instrument of one engine holds one slot's rings, not every slot's.
struct ProcessDataQueues
{
    static constexpr std::size_t kSlots = 4;
    std::array<ResidentPtr<SlotQueues>, kSlots> mSlots;
    std::array<SlotClearRequest, kSlots> mClearRequests;
};

} // namespace Norvane::WrapperLib
