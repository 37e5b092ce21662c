/*
 * Gives a test a gate or an audio signal to wire into a module through a SignalPort pointer. Each
 * source owns its buffer, and its port points past the history at the front, so a reader can index
 * back to -kModuleHistoryLength. A source must stay in place while a module holds its port.
 */
#pragma once

// Stand-ins for the ports of other modules: a gate source and a sample source of one voice.

#include "SignalPort.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Norvane::Processor::Testing {

struct GateSource
{
    std::vector<std::int64_t> mBuffer = std::vector<std::int64_t>(kModuleHistoryLength + kModuleBlockLength, 0);
    SignalPort mPort;

    GateSource()
    {
        mPort.mKind = SignalGateWords;
        mPort.mHistoryLength = kModuleHistoryLength;
        mPort.mBlockLength = kModuleBlockLength;
        mPort.mWords = mBuffer.data() + kModuleHistoryLength;
    }

    // Both words stay until the next call, so leaving out forceEdge also clears an earlier edge.
    void Set(std::int64_t gate, std::int64_t forceEdge = 0)
    {
        mPort.mWords[GateLevel] = gate;
        mPort.mWords[GateForceEdge] = forceEdge;
    }
};

struct SampleSource
{
    std::vector<float> mBuffer = std::vector<float>(kModuleHistoryLength + kModuleBlockLength, 0.0f);
    SignalPort mPort;

    explicit SampleSource(std::int64_t blockRate = 0)
    {
        mPort.mBlockRate = blockRate;
        mPort.mKind = SignalSamples;
        mPort.mHistoryLength = kModuleHistoryLength;
        mPort.mBlockLength = kModuleBlockLength;
        mPort.mSamples = mBuffer.data() + kModuleHistoryLength;
    }

    float* Block() { return mPort.mSamples; }

    void Fill(float value) { std::fill(Block(), Block() + kModuleBlockLength, value); }
};

} // namespace Norvane::Processor::Testing
