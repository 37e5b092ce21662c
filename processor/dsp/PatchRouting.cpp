/*
 * Patches the outputs of modules and of the engine core to module inputs by writing port pointers
 * straight into the modules' own reference arrays. Init must run first, then the registrations
 * fill the board, and only then can cables carry a signal. A cable is made voice by voice:
 * AcquireSource raises the source's counts and yields a port, which AttachInput stores; removal
 * runs DetachInput and then ReleaseSource. The counts tell a module when its last reader is gone,
 * so each acquire needs one matching release with the same source and voice.
 */
#include "PatchRouting.h"

#include "DspCommon.h"
#include "NoiseGenerator.h"
#include "Oscillator.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Processor::PatchRouting {

namespace {

bool ValidInput(std::int64_t id)
{
    return id >= 0 && id < kInputCount;
}

bool ValidSource(std::int64_t id)
{
    return id >= 0 && id < kSourceCount;
}

// Counts stop at zero, so a release without a matching acquire cannot drive one negative. A null
// count is skipped, for modules that keep none.
void Lower(std::int64_t* count, std::int64_t by = 1)
{
    if (count)
        *count = std::max<std::int64_t>(*count - by, 0);
}

// Finds the count to change for one voice: its own slot when the source counts per voice,
// otherwise the single count that all voices add to. Null when the source registered none.
std::int64_t* UseCountFor(const Source& source, int voice)
{
    if (!source.mUseCounts)
        return nullptr;
    return source.mUseCountPerVoice ? source.mUseCounts + voice : source.mUseCounts;
}

bool IsAmplifierInput(std::int64_t id)
{
    return id == kAmplifier1Input || id == kAmplifier2Input;
}

// Inputs that read gate words: envelope and trigger-delay triggers, the LFO triggers, the
// sequencer's trigger inputs and the sample-and-hold triggers. They check the kind themselves.
bool ReadsGateWords(std::int64_t id)
{
    return (id >= 136 && id <= 145) || id == 152 || id == 155 || (id >= 157 && id <= 170) || id == 180 ||
           id == 183;
}

} // namespace

void Init(Board& board)
{
    board = Board{};
    // Board{} leaves zeros here, and 0 is a real source id: without this fill every input would
    // look patched to source 0 and Connect would refuse it.
    std::fill(std::begin(board.mSourceOfInput), std::end(board.mSourceOfInput), kNoSource);
}

std::int64_t SourceIdFromParameter(double value)
{
    // Source n sits at v = (n + 1) / 159: 11 / 159 gives source 10, and 1 gives 158, the last. The
    // upper limit is one past the last id, so an excessive value becomes an id that ValidSource
    // rejects instead of landing on source 158.
    return SaturatingRoundToInt(159.0 * value - 1.0, -1, kSourceCount);
}

// Takes one voice of a source for one reader. Null comes back, with no count changed, for an
// invalid id or voice or an unregistered source; after any other result the caller owes a
// ReleaseSource.
const SignalPort* AcquireSource(Board& board, std::int64_t sourceId, int voice)
{
    if (!ValidSource(sourceId) || voice < 0 || voice >= kMaxVoices)
        return nullptr;
    Source& source = board.mSources[sourceId];
    if (source.mProducer == Producer::None || !source.mPorts)
        return nullptr;
    if (source.mProducer == Producer::Module)
    {
        // Consumers count voices, not cables: an input that reads 32 voices adds 32. Each acquire
        // also requests a reset, even when the module already runs for another cable.
        if (source.mActivity.mConsumers)
            ++*source.mActivity.mConsumers;
        if (source.mActivity.mActive)
            *source.mActivity.mActive = 1;
        if (source.mActivity.mResetRequest)
            *source.mActivity.mResetRequest = 1;
        if (std::int64_t* use = UseCountFor(source, voice))
            ++*use;
    }
    else
    {
        ++board.mCoreUseCount[sourceId];
        ++board.mCoreConnections;
    }
    // An engine-wide source has one port that all voices share; adding the voice would step past
    // it.
    return source.mEngineWide ? source.mPorts : source.mPorts + voice;
}

// Stores the port for one voice, or null where the port does not suit the input. An amplifier
// input counts the connection either way, so DetachInput can lower the count without knowing what
// was stored.
void AttachInput(Board& board, std::int64_t inputId, const SignalPort* port, int voice)
{
    if (!ValidInput(inputId) || voice < 0 || voice >= kMaxVoices)
        return;
    Input& input = board.mInputs[inputId];
    if (!input.mReferences)
        return;
    if (input.mSyncMarkersOnly && port && port->mKind != SignalSyncMarkers)
        port = nullptr;
    // Every other input reads float samples, which gate and marker ports do not have: such a
    // cable reads as no cable rather than through a null buffer.
    if (port && !input.mSyncMarkersOnly && !ReadsGateWords(inputId) && !port->mSamples)
        port = nullptr;
    input.mReferences[voice] = port;
    if (IsAmplifierInput(inputId) && input.mAmplifierConnections)
    {
        ++*input.mAmplifierConnections;
        if (input.mAmplifier.mConsumers && *input.mAmplifier.mConsumers > 0)
        {
            if (input.mAmplifier.mActive)
                *input.mAmplifier.mActive = 1;
            if (input.mAmplifier.mResetRequest)
                *input.mAmplifier.mResetRequest = 1;
        }
    }
}

void DetachInput(Board& board, std::int64_t inputId, int voice)
{
    if (!ValidInput(inputId) || voice < 0 || voice >= kMaxVoices)
        return;
    Input& input = board.mInputs[inputId];
    if (!input.mReferences)
        return;
    input.mReferences[voice] = nullptr;
    if (IsAmplifierInput(inputId) && input.mAmplifierConnections)
    {
        // Read before lowering, so 1 marks the last connection: a single 32-voice cable switches
        // the amplifier off at its 32nd detach.
        const std::int64_t before = *input.mAmplifierConnections;
        Lower(input.mAmplifierConnections);
        if (before <= 1 && input.mAmplifier.mActive)
            *input.mAmplifier.mActive = 0;
    }
}

void ReleaseSource(Board& board, std::int64_t sourceId, int voice)
{
    if (!ValidSource(sourceId) || voice < 0 || voice >= kMaxVoices)
        return;
    Source& source = board.mSources[sourceId];
    if (source.mProducer == Producer::None || !source.mPorts)
        return;
    if (source.mProducer == Producer::Module)
    {
        // With one 32-voice cable, before falls from 32 to 1 and the last release clears the
        // active word. With two such cables, unplugging one ends at 33 and the module keeps
        // running.
        const std::int64_t before = source.mActivity.mConsumers ? *source.mActivity.mConsumers : 0;
        Lower(source.mActivity.mConsumers);
        Lower(UseCountFor(source, voice));
        if (before <= 1 && source.mActivity.mActive)
            *source.mActivity.mActive = 0;
    }
    else
    {
        Lower(&board.mCoreUseCount[sourceId]);
        Lower(&board.mCoreConnections);
    }
}

bool Connect(Board& board, std::int64_t sourceId, std::int64_t inputId)
{
    // An id at or beyond kSourceCount is not refused: the input is recorded as patched with null
    // references, and a later Disconnect clears it as usual.
    if (!ValidInput(inputId) || board.mSourceOfInput[inputId] != kNoSource || sourceId < 0)
        return false;
    board.mSourceOfInput[inputId] = sourceId;
    Input& input = board.mInputs[inputId];
    for (int v = 0; v < input.mVoices; ++v)
        AttachInput(board, inputId, AcquireSource(board, sourceId, v), v);
    // The envelope is consumed along with the amplifier's audio, without a cable of its own: 32
    // consumers are added however many voices the input reads, and Disconnect takes the same 32
    // back.
    if (IsAmplifierInput(inputId) && input.mEnvelope.mConsumers)
    {
        if (input.mEnvelopeReferences && input.mEnvelopePorts)
            for (int v = 0; v < kMaxVoices; ++v)
                input.mEnvelopeReferences[v] = input.mEnvelopePorts + v;
        if (input.mEnvelope.mActive)
            *input.mEnvelope.mActive = 1;
        if (input.mEnvelope.mResetRequest)
            *input.mEnvelope.mResetRequest = 1;
        *input.mEnvelope.mConsumers += kMaxVoices;
    }
    return true;
}

void Disconnect(Board& board, std::int64_t inputId)
{
    if (!ValidInput(inputId))
        return;
    const std::int64_t sourceId = board.mSourceOfInput[inputId];
    // Counts change only for a recorded cable: unplugging an empty amplifier input must not take
    // the envelope's consumers away from the cable that another change recorded.
    if (sourceId == kNoSource)
        return;
    board.mSourceOfInput[inputId] = kNoSource;
    Input& input = board.mInputs[inputId];
    // References are cleared before the source's counts fall, so no voice of this input still
    // points at a source that has just gone inactive.
    for (int v = 0; v < input.mVoices; ++v)
        DetachInput(board, inputId, v);
    if (IsAmplifierInput(inputId) && input.mEnvelope.mConsumers)
    {
        *input.mEnvelope.mConsumers -= kMaxVoices;
        if (*input.mEnvelope.mConsumers <= 0)
        {
            *input.mEnvelope.mConsumers = 0;
            if (input.mEnvelope.mActive)
                *input.mEnvelope.mActive = 0;
        }
    }
    for (int v = 0; v < input.mVoices; ++v)
        ReleaseSource(board, sourceId, v);
}

void SetPatchInput(Board& board, std::int64_t inputId, std::int64_t sourceId)
{
    if (!ValidInput(inputId))
        return;
    if (sourceId < 0)
    {
        Disconnect(board, inputId);
        return;
    }
    // Without this return, sending the current source again would pull and replug the cable and
    // make a module source reset.
    if (sourceId == board.mSourceOfInput[inputId])
        return;
    Disconnect(board, inputId);
    Connect(board, sourceId, inputId);
}

void RegisterModuleSource(Board& board, std::int64_t sourceId, SignalPort* ports, ActivityWords activity,
                          std::int64_t* useCounts, bool useCountPerVoice)
{
    if (!ValidSource(sourceId))
        return;
    Source& source = board.mSources[sourceId];
    source.mProducer = Producer::Module;
    source.mPorts = ports;
    source.mEngineWide = false;
    source.mActivity = activity;
    source.mUseCounts = useCounts;
    source.mUseCountPerVoice = useCountPerVoice;
}

void RegisterEngineSource(Board& board, std::int64_t sourceId, SignalPort* ports, bool engineWide)
{
    if (!ValidSource(sourceId))
        return;
    Source& source = board.mSources[sourceId];
    // Starting from a blank Source drops activity words and use counts left by an earlier
    // registration of this id.
    source = Source{};
    source.mProducer = Producer::EngineCore;
    source.mPorts = ports;
    source.mEngineWide = engineWide;
}

void RegisterInput(Board& board, std::int64_t inputId, const SignalPort** references, bool syncMarkersOnly)
{
    if (!ValidInput(inputId))
        return;
    board.mInputs[inputId].mReferences = references;
    board.mInputs[inputId].mSyncMarkersOnly = syncMarkersOnly;
}

void LimitInputVoices(Board& board, std::int64_t inputId, int voices)
{
    // Refused once a cable is in: Connect and Disconnect both loop over mVoices, so a change
    // between them would release more or fewer voices than were acquired.
    if (!ValidInput(inputId) || board.mSourceOfInput[inputId] != kNoSource)
        return;
    board.mInputs[inputId].mVoices = std::clamp(voices, 0, kMaxVoices);
}

void PlugOscillator(Board& board, Oscillator& osc, int index)
{
    if (index < 0 || index > 8)
        return;
    // Source id order per oscillator: ramp, pulse, sine, triangle, sync.
    constexpr int kOrder[] = {OscillatorRamp, OscillatorPulse, OscillatorSine, OscillatorTriangle, OscillatorSync};
    const ActivityWords words = WordsOf(osc.mActivity);
    // Ids follow kOrder, not the port index, because sine comes before triangle here. Oscillator 2
    // gets sources 10 to 14, and 127 for its pulse state.
    for (int j = 0; j < 5; ++j)
        RegisterModuleSource(board, index * 5 + j, osc.mPorts[kOrder[j]], words, osc.mPortUse[kOrder[j]], true);
    RegisterModuleSource(board, 125 + index, osc.mPorts[OscillatorPulseState], words, osc.mPortUse[OscillatorPulseState],
                         true);
    // Eight inputs per oscillator: for index 2, FM takes 16 to 20, PWM 21 and 22, and sync 23.
    const std::int64_t base = index * 8;
    for (int i = 0; i < kOscillatorFmInputs; ++i)
        RegisterInput(board, base + i, osc.mFmInputs[i]);
    for (int i = 0; i < kOscillatorPwmInputs; ++i)
        RegisterInput(board, base + 5 + i, osc.mPwmInputs[i]);
    RegisterInput(board, base + 7, osc.mSyncInputs, true);
}

void PlugNoiseGenerator(Board& board, NoiseGenerator& noise)
{
    // Source id order: white 1, white 2, pink 1, pink 2, low-pass, high-pass.
    constexpr int kOrder[] = {NoiseWhite1, NoiseWhite2, NoisePink1, NoisePink2, NoiseLowPass, NoiseHighPass};
    // The final false makes all voices share one use count per output, unlike the oscillator's
    // per-voice counts.
    for (int j = 0; j < kNoiseOutputs; ++j)
        RegisterModuleSource(board, 88 + j, noise.mPorts[kOrder[j]], WordsOf(noise.mActivity),
                             &noise.mOutputUse[kOrder[j]], false);
    RegisterInput(board, 148, noise.mLowPassInput);
    RegisterInput(board, 149, noise.mHighPassInput);
}

} // namespace Norvane::Processor::PatchRouting
