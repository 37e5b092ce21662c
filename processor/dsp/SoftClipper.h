#pragma once

// The 2x-oversampled arctangent saturator of the amplifiers and the mixer channels: every stream
// (a voice of an amplifier, a voice of a mixer channel) keeps its own history, and the streams of
// one owner are saturated side by side, one stream per vector lane.
//
// Single precision: each filter adds its taps from the filter's ends inward, so that the large
// centre taps come last and the rounding of the small partial sums stays far below what is heard.

#include "DspKernel.h"
#include "SignalPort.h"

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

inline constexpr int kAtanTableSize = 16384;

// atan(i * 20/16384 - 10) for i in 0..16383. Built once at first use and read-only for the
// library's lifetime: engines created and destroyed on several threads share it without any
// count of users.
const float* AtanTable();

// The clipper has a kernel per instruction set. Each is held to the plain model of its own
// rounding: the baseline rounds every product and sum, the wider ones fuse each multiply-add.
using SoftClipperKernel = DspKernel;

// Thread: Setup and Free run inside the owner's Setup and Free, on the engine's set-up calls (off the
// audio thread while no block renders); Setup allocates the rows and builds the arctangent table on first
// use. Queue, Run, Process, Settled and ClearVoice run on the audio thread and never allocate, lock or
// wait. RunWith, ProcessWith: tests and benchmarks only.
struct SoftClipper
{
    // Streams that are saturated side by side share a group: one row per sample, one lane per stream.
    static constexpr int kGroupLanes = 16;
    // Inputs the interpolation reads before a sample, and pairs the decimation reads before its own.
    static constexpr int kHistory = 32;
    // Blocks that fit behind the history before it moves back to the front of its rows.
    static constexpr int kRoomBlocks = 2;
    static constexpr int kRows = kHistory + kRoomBlocks * static_cast<int>(kModuleBlockLength);
    // A group's inputs, then the first and the second values of the up-sampled pairs.
    static constexpr std::int64_t kGroupFloats = 3 * std::int64_t{kRows} * kGroupLanes;

    struct Group
    {
        std::int32_t mCursor = kHistory; // the row of the next block's first sample
        std::int16_t mOwner[kGroupLanes] = {}; // the stream in each lane, -1 when free
        float* mQueued[kGroupLanes] = {};  // the lane's block waiting for Run, or null
        std::uint32_t mQueuedLanes = 0;
        std::uint32_t mSilentLanes = 0;    // queued lanes whose block is silence
    };

    int mFirLength = 66;
    int mFactor = 2;
    int mTapsPerPhase = 33;
    int mStreams = 0;
    int mGroupCount = 0;
    std::unique_ptr<float[]> mRows; // mGroupCount * kGroupFloats, null before Setup
    std::unique_ptr<Group[]> mGroups;
    // Per stream: its lane (group * kGroupLanes + lane), or -1 while its history is all zeros
    // (settled), when silence in gives exact silence out without running the filters.
    std::unique_ptr<std::int16_t[]> mLane;
    std::unique_ptr<std::int16_t[]> mRunGroups; // groups with queued lanes, in queueing order
    int mRunGroupCount = 0;
    std::int64_t mQueuedCount = 0; // samples in every queued block
    std::unique_ptr<float[]> mOut; // one group's decimated rows
    float mAtanHigh = 0.0f;
    float mAtanLow = 0.0f;
    float mTableScale = 0.0f;
    // Tests: Run and Process take the baseline kernel, whose bits are the plain model's, whatever
    // this processor runs (set between blocks; Setup keeps it).
    bool mPlainKernel = false;

    // Room for `streams` streams, numbered from 0; allocates.
    static void Setup(SoftClipper& clipper, int streams);

    // Queues a block of a stream, saturated in place by the next Run. A settled stream given silence
    // is answered at once, and so is a block longer than the engine's. Streams of one Run share the
    // block length: a block of another length, or a stream queued twice, runs what is queued first.
    static void Queue(SoftClipper& clipper, float* samples, std::int64_t count, int stream);
    static void Run(SoftClipper& clipper);

    // Saturates count samples of one stream in place at once (Queue and Run, block by block).
    static void Process(SoftClipper& clipper, float* samples, std::int64_t count, int stream);

    // Run and Process with the given kernel instead of the one chosen when the library loaded (the
    // widest this processor runs), so that tests can hold every kernel to its plain model. Only for
    // a kernel that Supports.
    static void RunWith(SoftClipperKernel kernel, SoftClipper& clipper);
    static void ProcessWith(SoftClipperKernel kernel, SoftClipper& clipper, float* samples, std::int64_t count,
                            int stream);
    static bool Supports(SoftClipperKernel kernel);

    // Whether the stream's history is all zeros.
    static bool Settled(const SoftClipper& clipper, int stream);
    // Zeroes the stream's history.
    static void ClearVoice(SoftClipper& clipper, int stream);
    static void Free(SoftClipper& clipper);

    // The 66 taps of the interpolation filter, as the filters use them.
    static const float* Coefficients();
};

} // namespace Norvane::Processor
