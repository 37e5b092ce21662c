/*
 * Delays gates by counting, per voice, the blocks a gate stays high, and raises the output level
 * once the count reaches the delay. A gate that drops early sets its counter back to zero and is
 * not repeated, and an output falls in the same block as its input. Setup must come before Process
 * because it gives the ports their word buffers; ReleaseBuffers takes them away, and Process then
 * skips those voices. Output 2 counts the same way but picks its input, and in serial mode its
 * starting moment, by the mode.
 */
#include "TriggerDelay.h"

#include "PortBuffers.h"

namespace Norvane::Processor {

namespace {

const std::int64_t* GateWords(const SignalPort* const* inputs, int voice)
{
    if (!inputs[voice])
        return nullptr;
    const SignalPort* port = InputPortForVoice(inputs, voice);
    if (port->mKind != SignalGateWords)
        return nullptr;
    return port->mWords;
}

// Counts blocks of a held gate; true once the count before this block reached the delay.
bool CountHeld(std::int64_t& counter, std::int64_t delay)
{
    // The old count is compared before the increment, so a delay of 0 fires in the gate's first
    // block, and a delay of 2 gives false, false, true for counts 0, 1, 2.
    return counter++ >= delay;
}

} // namespace

void TriggerDelay::Init(TriggerDelay& delay)
{
    delay = TriggerDelay{};
}

int TriggerDelay::Setup(TriggerDelay& t, const TriggerDelaySettings& settings, std::int64_t message, int sampleRate)
{
    if (message == kSetupMessage)
    {
        t.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        t.mBlockLength = PortBuffers::ClampBlockLength(settings.mBlockLength);
        t.mHistoryLength = PortBuffers::ClampHistoryLength(settings.mHistoryLength);
    }
    else
    {
        t.mVoiceCount = 1;
        t.mBlockLength = kModuleBlockLength;
        t.mHistoryLength = kModuleHistoryLength;
    }
    t.mBufferLength = t.mBlockLength + t.mHistoryLength;
    t.mSampleRate = sampleRate;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        PortBuffers::SetUpGatePort(t.mOut1[v], t.mOut1Buffer[v], t.mHistoryLength, t.mBlockLength, 0, 0);
        PortBuffers::SetUpGatePort(t.mOut2[v], t.mOut2Buffer[v], t.mHistoryLength, t.mBlockLength, 0, 0);
        t.mCounter1[v] = t.mCounter2[v] = 0;
    }
    return kModuleOk;
}

void TriggerDelay::Process(TriggerDelay& t)
{
    if (!t.mActivity.mActive)
    {
        for (int v = 0; v < t.mVoiceCount; ++v)
            t.mCounter1[v] = t.mCounter2[v] = 0;
        return;
    }

    std::int64_t anyFired = 0;
    for (int v = 0; v < t.mVoiceCount; ++v)
    {
        std::int64_t* out1 = t.mOut1[v].mWords;
        std::int64_t* out2 = t.mOut2[v].mWords;
        if (!out1 || !out2)
            continue;
        const std::int64_t* g1 = GateWords(t.mIn1, v);

        out1[GateLevel] = 0;
        if (g1 && g1[GateLevel])
        {
            if (CountHeld(t.mCounter1[v], t.mDelay1))
            {
                out1[GateLevel] = 1;
                anyFired = 1;
            }
        }
        else
        {
            t.mCounter1[v] = 0;
            if (g1)
                out1[GateValue] = g1[GateValue];
        }

        out2[GateLevel] = 0;
        // A mode value other than independent, known or not, feeds output 2 from input 1.
        const std::int64_t* g2 = t.mMode == ModeIndependent ? GateWords(t.mIn2, v) : g1;
        if (!g2)
        {
            t.mCounter2[v] = 0;
            continue;
        }
        if (!g2[GateLevel])
        {
            t.mCounter2[v] = 0;
            out2[GateValue] = g2[GateValue];
        }
        else if (t.mMode != ModeSerial || t.mCounter1[v] > t.mDelay1)
        {
            // Counter 1 has already counted this block, so in serial mode it exceeds mDelay1 from
            // the very block in which output 1 rises. With delays 2 and 3, counter 2 starts in
            // block 2 (counting from 0) and output 2 rises in block 5.
            if (CountHeld(t.mCounter2[v], t.mDelay2))
                out2[GateLevel] = 1;
        }
    }

    if (t.mOut1[0].mWords)
        t.mOut1[0].mWords[GateAnyFired] = anyFired;
    if (t.mOut2[0].mWords)
        t.mOut2[0].mWords[GateAnyFired] = anyFired;
}

void TriggerDelay::ReleaseBuffers(TriggerDelay& t)
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        t.mOut1Buffer[v].reset();
        t.mOut2Buffer[v].reset();
        t.mOut1[v].mWords = t.mOut2[v].mWords = nullptr;
    }
}

} // namespace Norvane::Processor
