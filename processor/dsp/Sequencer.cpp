/*
 * Moves an eight-step pattern along by at most one clock tick per block, and turns the current
 * step into four smoothed value outputs, a main gate and eight step gates. Setup has to run first,
 * since it sizes the buffers and points every port into them. Update stores settings, and its
 * start and stop messages merely leave requests for the next active Process to carry out. Process
 * works from the clock phase and trigger edges to a tick, which counts repeats, picks a step,
 * moves the row selector and fills mHeld. The end of Process then smooths mHeld into voice 0's
 * ports and times the main gate.
 */
#include "Sequencer.h"

#include "DspCommon.h"
#include "ModuleMessages.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Norvane::Processor {

namespace {

namespace Msg = ModuleMessages::Sequencer;

// A plain ring: step 7 leads back to 0. The table below it is its inverse.
constexpr std::int64_t kDefaultNext[Sequencer::kSteps] = {1, 2, 3, 4, 5, 6, 7, 0};
constexpr std::int64_t kDefaultPrevious[Sequencer::kSteps] = {7, 0, 1, 2, 3, 4, 5, 6};
// Row selector at a start, indexed by progression rule 0 to 9. Rule 0 starts on row 2, so the
// first arrival at step 0 wraps it to row 0.
constexpr std::int64_t kStartRow[10] = {2, 0, 1, 2, 2, 0, 2, 0, 0, 1};
// One past the last step, so it can share the next-step field with real steps; a negative value
// there means stop.
constexpr int kRandomStep = 8;

// Disconnect codes of the trigger inputs.
constexpr std::int64_t kCodeStart = 32;
constexpr std::int64_t kCodeStop = 33;
constexpr std::int64_t kCodeNext = 34;
constexpr std::int64_t kCodeStepSet1 = 35; // to 41 for step-set triggers 1 to 7
constexpr std::int64_t kCodeStepSet8 = 48;
constexpr std::int64_t kCodeRow1 = 49; // to 51

SignalPort& Port(Sequencer& s, int voice, int port)
{
    return s.mPorts[voice][port];
}

// Changes only the level word. Voice 0 is always written, and the other voices in use only while
// mWriteAll is set.
void WriteGate(Sequencer& s, int port, std::int64_t value)
{
    Port(s, 0, port).mWords[GateLevel] = value;
    if (s.mWriteAll)
        for (int v = 1; v < s.mVoiceCount; ++v)
            Port(s, v, port).mWords[GateLevel] = value;
}

// Step 0 maps to port 5 and step 7 to port 12, the last one.
int StepGatePort(std::int64_t step)
{
    return Sequencer::kMainGatePort + 1 + static_cast<int>(step);
}

// True when the fired word turns to 1, or stays 1 with the refired word set. The word is
// remembered even without an edge, so each input should be tested once per block: a second test
// would miss a new edge or count a refire twice.
bool Edge(Sequencer& s, int input)
{
    const SignalPort* port = s.mTriggerIn[input][0];
    if (!port || port->mKind != SignalGateWords || !port->mWords)
        return false;
    const std::int64_t t = port->mWords[GateAnyFired];
    const std::int64_t p = s.mLastWord[input];
    const bool edge = t == 1 && (t != p || port->mWords[GateRefired] == 1);
    s.mLastWord[input] = t;
    return edge;
}

// The first three outputs take the step's rows; the fourth repeats the row the selector names.
void HoldCurrentRows(Sequencer& s)
{
    const auto& rows = s.mRowValue[s.mCurrentStep];
    for (int r = 0; r < Sequencer::kRows; ++r)
        s.mHeld[r] = rows[r];
    s.mHeld[3] = rows[std::clamp<std::int64_t>(s.mRowSelector, 0, Sequencer::kRows - 1)];
}

// Returns a rate in Hz that is never zero or NaN, because the callers divide by it. At 120 BPM a
// division of 2 gives 4 Hz and -2 gives 1 Hz; a division of 0 ends at the floor.
float ClockRate(const SequencerSettings& settings)
{
    if (settings.mTempoSync)
    {
        double rate = settings.mTempo / 60.0;
        rate = settings.mDivision >= 0 ? rate * static_cast<double>(settings.mDivision)
                                       : rate / -static_cast<double>(settings.mDivision);
        return (std::isfinite(rate) && rate >= 1e-5) ? static_cast<float>(rate) : 1e-5f;
    }
    return (std::isfinite(settings.mRate) && settings.mRate >= 1e-6f) ? settings.mRate : 1e-6f;
}

// One clock tick; returns whether it retriggers the main gate.
bool Tick(Sequencer& s)
{
    // The generator moves on at every tick, whether or not a random step or row uses it. Its ends
    // are avoided because a logistic map sends 1 to 0 and then stays at 0.
    s.mRandom = LogisticStep(s.mRandom, s.mRandomRate);
    if (s.mRandom == 0.0)
        s.mRandom = 1e-11;
    else if (s.mRandom == 1.0)
        s.mRandom = 0.99999999999;

    const std::int64_t step = s.mCurrentStep;
    bool retrigger = s.mGateOnRepeat[step] != 0;
    // A repeat count of 3 holds the step for three ticks; 0 and 1 both leave it on the next tick.
    if (++s.mRepeatCounter[step] < s.mRepeatCount[step])
        return retrigger;

    s.mRepeatCounter[step] = 0;
    // The tie of the step being left decides whether the main gate fires again on the new one.
    retrigger = s.mTie[step] != 1;
    WriteGate(s, StepGatePort(step), 0);

    std::int64_t w;
    // Mode 0 follows the next links. Other modes swing back and forth, turning where a link would
    // wrap. With the default links, step 7 moving forward sees 0, which is lower, and goes to 6
    // instead, so an end step is not played twice.
    if (s.mDirectionMode == 0)
        w = s.mNext[step];
    else if (s.mMovingBack)
    {
        w = s.mPrevious[step];
        if (w > step)
        {
            w = s.mNext[step];
            s.mMovingBack = 0;
        }
    }
    else
    {
        w = s.mNext[step];
        // A negative link is also lower than the step, so moving forward it turns the direction
        // here rather than stopping the sequencer.
        if (w < step)
        {
            w = s.mPrevious[step];
            s.mMovingBack = 1;
        }
    }

    if (w < 0)
    {
        s.mRunning = 0;
        // Puts the counter past its limit, so that a later tick leaves this step at once.
        s.mRepeatCounter[step] = s.mRepeatCount[step] + 1;
        std::fill(std::begin(s.mHeld), std::end(s.mHeld), 0.0f);
        return false;
    }
    // A random value of 0.5 gives 7 * 0.5 + 0.5 = 4, so step 4.
    s.mCurrentStep = w == kRandomStep ? SaturatingToInt(7.0 * s.mRandom + 0.5, 0, Sequencer::kSteps - 1)
                                      : std::min<std::int64_t>(w, Sequencer::kSteps - 1);
    // Must come after the step change, because some rules test for step 0, and before the rows are
    // held, because the fourth output uses the selector.
    Sequencer::Progress(s);
    HoldCurrentRows(s);
    WriteGate(s, StepGatePort(s.mCurrentStep), 1);
    return retrigger;
}

} // namespace

void Sequencer::Init(Sequencer& seq)
{
    seq = Sequencer{};
}

// Only the sequencer's own set-up tag takes the sizes from the settings; any other message gets
// one voice, blocks of 44 and a history of 12. Buffers cover kMaxVoices whatever the count, so a
// later voice-count message needs no allocation.
int Sequencer::Setup(Sequencer& s, const SequencerSettings& settings, std::int64_t message, float sampleRate)
{
    const bool fromSettings = message == ModuleMessages::SetupTag::Sequencer;
    s.mVoiceCount = fromSettings ? std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices) : 1;
    s.mBlockLength = fromSettings ? std::max<std::int64_t>(settings.mBlockLength, 1) : 44;
    s.mHistoryLength = fromSettings ? std::max<std::int64_t>(settings.mHistoryLength, 0) : 12;
    s.mBufferLength = s.mHistoryLength + s.mBlockLength;
    // Written as a negation so that NaN is caught too.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        sampleRate = 44100.0f;
    s.mSamplesPerMs = sampleRate / 1000.0f;
    s.mMsPerBlock = static_cast<float>(s.mBlockLength) / s.mSamplesPerMs;
    s.mBlocksPerMs = 1.0f / s.mMsPerBlock;
    s.mInverseBlock = 1.0f / static_cast<float>(s.mBlockLength);

    s.mValueBuffers.assign(static_cast<std::size_t>(kMaxVoices * kValuePorts * s.mBufferLength), 0.0f);
    s.mGateBuffers.assign(static_cast<std::size_t>(kMaxVoices * kGatePorts * s.mBufferLength), 0);
    for (int v = 0; v < kMaxVoices; ++v)
        for (int p = 0; p < kPorts; ++p)
        {
            SignalPort& port = s.mPorts[v][p];
            InitSignalPort(port);
            port.mBlockRate = 1;
            port.mShared = 1;
            port.mHistoryLength = s.mHistoryLength;
            port.mBlockLength = s.mBlockLength;
            // Pointers skip the history, so index 0 is the block's start and negative indices
            // reach older samples. With a history of 12 and blocks of 44, voice 0's second value
            // port starts at 56 + 12 = 68.
            if (p < kValuePorts)
                port.mSamples = s.mValueBuffers.data() + (v * kValuePorts + p) * s.mBufferLength + s.mHistoryLength;
            else
            {
                port.mKind = SignalGateWords;
                port.mWords = s.mGateBuffers.data() + (v * kGatePorts + p - kValuePorts) * s.mBufferLength +
                              s.mHistoryLength;
            }
        }

    s.mActive = s.mClearPending = s.mConsumerCount = s.mConnectedTriggers = 0;
    s.mRunning = s.mStartRequest = s.mStopRequest = 0;
    s.mPhase = 0.0;
    s.mPeriod = 0.0;
    s.mRate = 0.0f;
    for (int k = 0; k < kSteps; ++k)
    {
        s.mRepeatCounter[k] = s.mTie[k] = s.mGateOnRepeat[k] = s.mRepeatCount[k] = 0;
        s.mNext[k] = kDefaultNext[k];
        s.mPrevious[k] = kDefaultPrevious[k];
        std::fill(std::begin(s.mRowValue[k]), std::end(s.mRowValue[k]), 0.0f);
    }
    // The last step, so that the first tick follows its link to step 0.
    s.mCurrentStep = 7;
    for (int k = 0; k < kValuePorts; ++k)
    {
        s.mOutput[k] = 0.0f;
        s.mSemitoneRatio[k] = 1.0f;
        s.mHeld[k] = 0.0f;
        s.mSmoothing[k] = 1.0f;
    }
    s.mDirectionMode = s.mMovingBack = 0;
    s.mFmAmount = 0.0f;
    s.mGateLength = 10;
    s.mGateCounter = 0;
    s.mRandom = 0.0001;
    s.mRandomRate = 1.0f;
    s.mProgressionRule = 0;
    s.mRowSelector = 0;
    // Ratios from -12 to +12 semitones: entry 0 is 0.5, entry 12 is 1 and entry 24 is 2.
    for (int k = 0; k < kSemitones; ++k)
        s.mSemitoneTable[k] = static_cast<float>(std::exp2((k - 12) / 12.0));
    s.mWriteAll = 0;
    // Setup drops all connections, so inputs have to be attached after it.
    for (auto& input : s.mTriggerIn)
        std::fill(std::begin(input), std::end(input), nullptr);
    std::fill(std::begin(s.mRateIn), std::end(s.mRateIn), nullptr);
    std::fill(std::begin(s.mLastWord), std::end(s.mLastWord), 0);
    return kModuleOk;
}

// The message selects which settings fields are read; an unknown message or an index out of range
// changes nothing.
int Sequencer::Update(Sequencer& s, const SequencerSettings& settings, std::int64_t message)
{
    switch (message)
    {
    case Msg::Start:
        s.mStartRequest = 1;
        break;
    case Msg::Stop:
        s.mStopRequest = 1;
        break;
    case Msg::VoiceCount:
        s.mVoiceCount = std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices);
        break;
    case Msg::Clock: {
        s.mDirectionMode = settings.mDirectionMode;
        s.mRate = ClockRate(settings);
        const double period = 1000.0 / s.mRate;
        if (period != s.mPeriod)
        {
            // Keeps the position inside the step when the clock changes; the very first period
            // has no old one to scale from.
            if (s.mPeriod > 0.0)
                s.mPhase *= period / s.mPeriod;
            s.mPeriod = period;
        }
        const std::int64_t gate = SaturatingToInt(settings.mGateTime * s.mBlocksPerMs + 0.5, 0, INT_MAX);
        // The gate lasts at least 3 blocks.
        s.mGateLength = gate < 4 ? 3 : gate;
        const double rate = static_cast<double>(s.mSamplesPerMs) * 1000.0;
        for (int k = 0; k < kValuePorts; ++k)
        {
            // A time of zero, below zero or NaN gives a coefficient of 1, which jumps straight to
            // the target.
            const float t = settings.mSmoothingTime[k];
            s.mSmoothing[k] = t > 0.0f ? static_cast<float>(SmoothingPerBlock(t * 0.001, rate,
                                                                               static_cast<int>(s.mBlockLength)))
                                       : 1.0f;
        }
        s.mFmAmount = settings.mFmAmount;
        s.mProgressionRule = settings.mProgressionRule;
        break;
    }
    case Msg::Step: {
        if (settings.mIndex < 0 || settings.mIndex >= kSteps)
            break;
        const auto k = static_cast<int>(settings.mIndex);
        for (int r = 0; r < kRows; ++r)
            s.mRowValue[k][r] = settings.mRows[r];
        s.mRepeatCount[k] = settings.mRepeatCount;
        s.mTie[k] = settings.mTie;
        s.mGateOnRepeat[k] = settings.mGateOnRepeat;
        // Values above 8 keep the old link; negative ones are stored and mean stop.
        if (settings.mNextStep <= kRandomStep)
            s.mNext[k] = settings.mNextStep;
        // Rebuilds the backward links from all forward ones. If steps 3 and 7 both lead to 0, the
        // later one wins and 0 goes back to 7. A step that nothing leads to keeps its earlier
        // backward link.
        for (int j = 0; j < kSteps; ++j)
            if (s.mNext[j] >= 0 && s.mNext[j] < kSteps)
                s.mPrevious[s.mNext[j]] = j;
        break;
    }
    case Msg::JumpToStep:
        if (settings.mIndex >= 0 && settings.mIndex < kSteps)
            s.mCurrentStep = settings.mIndex;
        break;
    case Msg::SelectRow:
        if (settings.mIndex >= 0 && settings.mIndex < kRows)
            s.mRowSelector = settings.mIndex;
        break;
    default:
        break;
    }
    return kModuleOk;
}

void Sequencer::Start(Sequencer& s)
{
    s.mRunning = 1;
    // Process adds one block to the phase right after this, so the first tick falls in the same
    // block as the start.
    s.mPhase = s.mPeriod - s.mMsPerBlock;
    // The position is one move before the first step: 7 going forward, or 1 going back, both
    // reaching 0 with the default links.
    s.mCurrentStep = s.mDirectionMode == 0 ? 7 : 1;
    // Makes the first tick leave this position instead of counting it as a repeat.
    s.mRepeatCounter[s.mCurrentStep] = s.mRepeatCount[s.mCurrentStep] + 1;
    s.mMovingBack = 1;
    if (s.mProgressionRule >= 0 && s.mProgressionRule <= 9)
        s.mRowSelector = kStartRow[s.mProgressionRule];
    std::fill(std::begin(s.mHeld), std::end(s.mHeld), 0.0f);
}

// Halts clock ticks only. The phase keeps running, and a next trigger still advances the pattern.
void Sequencer::Stop(Sequencer& s)
{
    s.mRunning = 0;
}

// Rules 0 to 4 move the selector only when the current step is 0; rules 5 to 9 make the same moves
// on every call. In pairs they go up, go down, or alternate between rows 0 and 1, 0 and 2, or 1
// and 2. Rule 10 draws a row at random, and other values leave it alone.
void Sequencer::Progress(Sequencer& s)
{
    std::int64_t& r = s.mRowSelector;
    const bool atZero = s.mCurrentStep == 0;
    switch (s.mProgressionRule)
    {
    case 0:
    case 5:
        if (s.mProgressionRule == 5 || atZero)
            r = r >= 2 ? 0 : r + 1;
        break;
    case 1:
    case 6:
        if (s.mProgressionRule == 6 || atZero)
            r = r <= 0 ? 2 : r - 1;
        break;
    case 2:
    case 7:
        if (s.mProgressionRule == 7 || atZero)
            r = r == 0 ? 1 : 0;
        break;
    case 3:
    case 8:
        if (s.mProgressionRule == 8 || atZero)
            r = r == 0 ? 2 : 0;
        break;
    case 4:
    case 9:
        if (s.mProgressionRule == 9 || atZero)
            r = r == 1 ? 2 : 1;
        break;
    case 10:
        r = SaturatingToInt(2.0 * s.mRandom + 0.5, 0, kRows - 1);
        break;
    default:
        break;
    }
}

// Uses the same edge test as the other triggers, then jumps without touching the repeat counters
// or the row selector.
void Sequencer::SetStep(Sequencer& s, int input, int step, std::int64_t& lastWord)
{
    const SignalPort* port = s.mTriggerIn[input][0];
    if (!port || port->mKind != SignalGateWords || !port->mWords)
        return;
    const std::int64_t t = port->mWords[GateAnyFired];
    const bool edge = t == 1 && (t != lastWord || port->mWords[GateRefired] == 1);
    lastWord = t;
    if (!edge)
        return;
    // The old gate is lowered first, so that a jump to the same step still ends with its gate up.
    WriteGate(s, StepGatePort(s.mCurrentStep), 0);
    s.mCurrentStep = step;
    HoldCurrentRows(s);
    WriteGate(s, StepGatePort(step), 1);
}

void Sequencer::Process(Sequencer& s)
{
    if (!s.mActive)
    {
        // Clears once after deactivation. Values are cleared for voice 0 alone, since Process
        // writes no other voice's, while gates may have been written for several.
        if (s.mClearPending)
        {
            s.mClearPending = 0;
            for (int p = 0; p < kValuePorts; ++p)
                std::fill_n(s.mPorts[0][p].mSamples - s.mHistoryLength, s.mBufferLength, 0.0f);
            std::fill(s.mGateBuffers.begin(), s.mGateBuffers.end(), 0);
        }
        return;
    }

    // Requests come before triggers, and stop after start within each pair, so a stop wins over a
    // start of the same kind.
    if (s.mStartRequest)
    {
        s.mStartRequest = 0;
        Start(s);
    }
    if (s.mStopRequest)
    {
        s.mStopRequest = 0;
        Stop(s);
    }
    if (Edge(s, StartTrigger))
        Start(s);
    if (Edge(s, StopTrigger))
        Stop(s);

    double period = s.mPeriod;
    // The modulation is in octaves, up to 6 at full amount. At 1 Hz, an amount of 0.5 and an input
    // of 1 give 3 octaves, so 8 Hz and a period of 125 ms. The result is rounded to whole
    // milliseconds.
    if (const SignalPort* rateIn = s.mRateIn[0])
        period = std::nearbyint(1000.0 / (s.mRate * std::exp2(6.0 * s.mFmAmount * rateIn->mSamples[0])));
    bool retrigger = false;
    bool ticked = false;
    s.mPhase += s.mMsPerBlock;
    // A start places the phase one block before the period; the margin keeps that first tick
    // from slipping a block on rounding.
    if (s.mPhase >= period - 1e-9)
    {
        // Keeps the remainder, so rounding to blocks does not slow the clock over time.
        s.mPhase -= period;
        s.mClockTick = 1;
        if (s.mRunning)
        {
            retrigger = Tick(s) || retrigger;
            ticked = true;
        }
    }
    if (Edge(s, NextTrigger))
    {
        // Tick stands first so that it runs even when retrigger is already true. A clock tick and
        // a next trigger in one block advance twice.
        retrigger = Tick(s) || retrigger;
        ticked = true;
    }
    // Without a tick the rows are read again, so edited values and jumps reach the outputs in this
    // block.
    if (!ticked)
        HoldCurrentRows(s);

    if (s.mConnectedTriggers != 0)
    {
        for (int k = 0; k < kRows; ++k)
            if (Edge(s, RowTrigger1 + k))
            {
                s.mRowSelector = k;
                Progress(s);
                s.mHeld[3] = s.mRowValue[s.mCurrentStep][std::clamp<std::int64_t>(s.mRowSelector, 0, kRows - 1)];
            }
        // If several step triggers fire in one block, the highest step is left current.
        for (int k = 0; k < kSteps; ++k)
            SetStep(s, StepTrigger1 + k, k, s.mLastWord[StepTrigger1 + k]);
    }

    const int block = static_cast<int>(s.mBlockLength);
    for (int k = 0; k < kValuePorts; ++k)
    {
        // A one-pole step per block: with a coefficient of 0.25, an output at 0 heading for 1 goes
        // to 0.25, then 0.4375.
        s.mOutput[k] += (s.mHeld[k] - s.mOutput[k]) * s.mSmoothing[k];
        float* samples = s.mPorts[0][k].mSamples;
        // Saves the end of the previous block as history, which must happen before the fill
        // overwrites it.
        std::copy_n(samples + block - s.mHistoryLength, s.mHistoryLength, samples - s.mHistoryLength);
        std::fill_n(samples, block, s.mOutput[k]);
        // Held values come from the command record unchecked: the index stays inside the table.
        const int i = SaturatingToInt((s.mHeld[k] * 0.5 + 0.5) * 24.0 + 0.5, 0, kSemitones - 1);
        // Held values of -1, 0 and 1 aim at ratios of 0.5, 1 and 2.
        s.mSemitoneRatio[k] += (s.mSemitoneTable[i] - s.mSemitoneRatio[k]) * s.mSmoothing[k];
    }

    if (retrigger)
    {
        WriteGate(s, kMainGatePort, 1);
        s.mGateCounter = 0;
    }
    // Tested from the block that raised the gate: with a length of 3 it is up for blocks 0, 1 and
    // 2 and falls in block 3.
    if (s.mGateCounter++ >= s.mGateLength)
    {
        s.mGateCounter = 0;
        WriteGate(s, kMainGatePort, 0);
    }
}

// Translates a code to an input, for example 37 to the third step trigger, and ignores unknown
// codes and voices out of range.
void Sequencer::DisconnectInput(Sequencer& s, std::int64_t code, int voice)
{
    if (voice < 0 || voice >= kMaxVoices)
        return;
    int input = -1;
    if (code == kCodeStart)
        input = StartTrigger;
    else if (code == kCodeStop)
        input = StopTrigger;
    else if (code == kCodeNext)
        input = NextTrigger;
    else if (code >= kCodeStepSet1 && code < kCodeStepSet1 + 7)
        input = StepTrigger1 + static_cast<int>(code - kCodeStepSet1);
    else if (code == kCodeStepSet8)
        input = StepTrigger1 + 7;
    else if (code >= kCodeRow1 && code < kCodeRow1 + kRows)
        input = RowTrigger1 + static_cast<int>(code - kCodeRow1);
    if (input < 0)
        return;
    s.mTriggerIn[input][voice] = nullptr;
    // Counts row and step inputs only, because Process reads start, stop and next without
    // consulting it.
    if (input >= RowTrigger1 && s.mConnectedTriggers > 0)
        --s.mConnectedTriggers;
}

// The port pointers lead into these buffers, so they are cleared too; Setup must run again before
// the next active Process.
void Sequencer::Free(Sequencer& s)
{
    s.mValueBuffers = {};
    s.mGateBuffers = {};
    for (auto& voice : s.mPorts)
        for (SignalPort& port : voice)
            port.mSamples = nullptr, port.mWords = nullptr;
}

} // namespace Norvane::Processor
