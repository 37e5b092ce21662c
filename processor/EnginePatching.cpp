// Patch cables: a cable parameter names the source that feeds an input; connecting claims the
// source for all 32 voices so that its producer runs, disconnecting gives the claims back.

#include "SynthEngine.h"

#include "DspCommon.h"

#include <algorithm>

namespace Norvane::Processor {

namespace {

namespace Routing = PatchRouting;

// These numbers repeat the input numbers that PlugBoard registers, and AfterCableChange sorts
// cables by them. Renumbering an input there means changing it here too.
constexpr std::int64_t kFirstSequencerCountedTrigger = 160;
constexpr std::int64_t kLastSequencerInput = 170;
constexpr std::int64_t kFirstFollowerInput = 171;
constexpr std::int64_t kLastFollowerInput = 178;
constexpr std::int64_t kFirstEnvelopeTrigger = 136;

bool IsInput(std::int64_t input)
{
    return input >= 0 && input < kPatchInputs;
}

// Stops at 0, because a negative count would still pass the tests for a count other than 0 and
// keep a module running.
void LowerBy(std::int64_t& count, std::int64_t by)
{
    count = std::max<std::int64_t>(count - by, 0);
}

// Bundles pointers to a module's own counters, not copies, so what the board does through them is
// seen by the module at once.
Routing::ActivityWords Words(std::int64_t& active, std::int64_t& clearPending, std::int64_t& consumers)
{
    return {&active, &clearPending, &consumers};
}

} // namespace

std::int64_t SynthEngine::SourceOfCableValue(float value)
{
    // Values from a host or a restored state may lie outside 0..1 or be no number at all: such a
    // value names no source rather than one past the routing table.
    if (!(value > 0.0f) || value > 1.0f)
        return -1;
    // The values are spread in steps of 1/159: 1/159 gives source 0, 10/159 gives source 9 and 1
    // gives source 158. Very small values round to -1, no source: 0.001 gives -0.841.
    return SaturatingRoundToInt(159.0 * static_cast<double>(value) - 1.0, -1, kPatchSources - 1);
}

// Gives each source and input its number and hands the board the addresses of the ports and
// counters behind it. SourceOfCableValue turns a parameter value into these source numbers, so
// renumbering a source makes existing values select another signal. The board keeps pointers into
// this engine's members, so they must stay where they are while it is used.
void SynthEngine::PlugBoard()
{
    Routing::Board& b = mBoard;
    Routing::Init(b);

    for (int o = 0; o < kEngineOscillators; ++o)
        Routing::PlugOscillator(b, mOscillators[static_cast<std::size_t>(o)], o);
    Routing::PlugNoiseGenerator(b, mNoise);

    for (int f = 0; f < kEngineFilters; ++f)
    {
        Filter& filter = mFilters[static_cast<std::size_t>(f)];
        // Filter 2 is source 47 and takes inputs 90 to 94. The envelopes start at source 49 and
        // the mixer at input 100, so these ranges have room for four filters.
        Routing::RegisterModuleSource(b, 45 + f, filter.mOutput.data(), Routing::WordsOf(filter.mActivity), nullptr,
                                      false);
        const std::int64_t in = 80 + 5 * f;
        Routing::RegisterInput(b, in + 0, filter.mFm1Input.data());
        Routing::RegisterInput(b, in + 1, filter.mFm2Input.data());
        Routing::RegisterInput(b, in + 2, filter.mFm3Input.data());
        Routing::RegisterInput(b, in + 3, filter.mModulationInput.data());
        Routing::RegisterInput(b, in + 4, filter.mAudioInput.data());
    }

    for (int e = 0; e < kEngineEnvelopes; ++e)
    {
        Envelope& envelope = mEnvelopes[static_cast<std::size_t>(e)];
        // The envelopes hold sources 49 to 56 and triggers 136 to 143 at most; the mixer's sources
        // and the trigger delay's inputs follow directly.
        Routing::RegisterModuleSource(b, 49 + e, envelope.mOut, Routing::WordsOf(envelope.mActivity), nullptr, false);
        Routing::RegisterInput(b, 136 + e, envelope.mTrigger);
    }

    // The mixer keeps its activity per channel; the consumers of a channel are counted here.
    for (int c = 0; c < kMixerChannels; ++c)
    {
        // Each channel has its own set of words, so a cable from one channel does not count as a
        // consumer of another.
        Routing::RegisterModuleSource(b, 57 + c, mMixer.mOut[c],
                                      Words(mMixer.mChannelActive[c], mMixer.mClearPending[c],
                                            mMixerChannelClaims[static_cast<std::size_t>(c)]),
                                      nullptr, false);
        Routing::RegisterInput(b, 100 + c, mMixer.mInput[c]);
        Routing::RegisterInput(b, 116 + c, mMixer.mAmIn[c]);
    }

    for (std::size_t a = 0; a < mVcas.size(); ++a)
    {
        Vca& vca = mVcas[a];
        const auto audio = static_cast<std::int64_t>(Routing::kAmplifier1Input + static_cast<std::int64_t>(a));
        Routing::RegisterInput(b, audio, vca.mAudioIn);
        Routing::Input& in = b.mInputs[audio];
        // An amplifier input carries more than a port: it also names the run words of its
        // amplifier and of the envelope with the same index. RenderOutputSection uses the same
        // pairing when it leaves out a chain whose envelope is inactive, so the two places must
        // agree.
        in.mAmplifier = Words(vca.mActive, vca.mClearPending, vca.mOutputConnections);
        in.mAmplifierConnections = &vca.mAudioConnections;
        in.mEnvelope = Routing::WordsOf(mEnvelopes[a].mActivity);
        in.mEnvelopeReferences = vca.mEnvIn;
        in.mEnvelopePorts = mEnvelopes[a].mOut;
        Routing::RegisterInput(b, 134 + static_cast<std::int64_t>(a), vca.mAmIn);
    }

    // Both outputs share one set of words, so a cable from either one counts for the whole module.
    const Routing::ActivityWords delayWords = Routing::WordsOf(mTriggerDelay.mActivity);
    Routing::RegisterModuleSource(b, 86, mTriggerDelay.mOut1, delayWords, nullptr, false);
    Routing::RegisterModuleSource(b, 87, mTriggerDelay.mOut2, delayWords, nullptr, false);
    Routing::RegisterInput(b, 144, mTriggerDelay.mIn1);
    Routing::RegisterInput(b, 145, mTriggerDelay.mIn2);

    for (int l = 0; l < 2; ++l)
    {
        Lfo& lfo = mLfos[static_cast<std::size_t>(l)];
        const Routing::ActivityWords words = Words(lfo.mActive, lfo.mClearPending, lfo.mConnections);
        // The first LFO has sources 94 to 98 and the second 99 to 103; their gate outputs sit
        // apart at 123 and 124.
        const std::int64_t first = 94 + 5 * l;
        // The outputs share the LFO's run words, but each has its own user count. AfterCableChange
        // adds up four of these counts to tell whether the shared core is needed.
        Routing::RegisterModuleSource(b, first + 0, lfo.mSineOut, words, &lfo.mSineUsers, false);
        Routing::RegisterModuleSource(b, first + 1, lfo.mRampOut, words, &lfo.mRampUsers, false);
        Routing::RegisterModuleSource(b, first + 2, lfo.mSquareOut, words, &lfo.mSquareUsers, false);
        Routing::RegisterModuleSource(b, first + 3, lfo.mTriangleOut, words, &lfo.mTriangleUsers, false);
        Routing::RegisterModuleSource(b, first + 4, lfo.mRandomOut, words, &lfo.mRandomUsers, false);
        Routing::RegisterModuleSource(b, 123 + l, lfo.mGateOut, words, &lfo.mGateUsers, false);
        Routing::RegisterInput(b, 150 + 3 * l, lfo.mFmIn);
        Routing::RegisterInput(b, 151 + 3 * l, lfo.mPwmIn);
        // The LFO takes its rate and width modulation from voices 0 and 1 alone.
        Routing::LimitInputVoices(b, 150 + 3 * l, Lfo::kModulationVoices);
        Routing::LimitInputVoices(b, 151 + 3 * l, Lfo::kModulationVoices);
        Routing::RegisterInput(b, 152 + 3 * l, lfo.mTriggerIn);
    }

    // The sequencer is one signal for every voice: each output is voice 0's port.
    const Routing::ActivityWords sequencerWords =
        Words(mSequencer.mActive, mSequencer.mClearPending, mSequencer.mConsumerCount);
    for (int k = 0; k < Sequencer::kPorts; ++k)
    {
        // The numbers from 117 on belong to the pads, so kPorts can be 13 at most.
        Routing::RegisterModuleSource(b, 104 + k, &mSequencer.mPorts[0][k], sequencerWords, nullptr, false);
        b.mSources[104 + k].mEngineWide = true;
    }
    Routing::RegisterInput(b, 156, mSequencer.mRateIn);
    // The trigger inputs start at 157, but AfterCableChange counts cables only from 160, which is
    // t = 3. The first three triggers do not enter mConnectedTriggers.
    for (int t = 0; t < Sequencer::TriggerCount; ++t)
        Routing::RegisterInput(b, 157 + t, mSequencer.mTriggerIn[t]);

    for (int f = 0; f < kEngineFollowers; ++f)
    {
        EnvelopeFollower& follower = mFollowers[static_cast<std::size_t>(f)];
        const Routing::ActivityWords words = Words(follower.mActive, follower.mClearPending, follower.mConnections);
        const std::int64_t first = 138 + 3 * f;
        Routing::RegisterModuleSource(b, first + 0, follower.mEnvOut, words, &follower.mAudioConnections, false);
        // The two gate outputs share one user count, so the follower cannot tell from it which of
        // them is read.
        Routing::RegisterModuleSource(b, first + 1, follower.mGateAbove, words, &follower.mGateConnections, false);
        Routing::RegisterModuleSource(b, first + 2, follower.mGateBelow, words, &follower.mGateConnections, false);
        // Audio inputs lie at even distances from kFirstFollowerInput and control inputs at odd
        // ones. AfterCableChange tells them apart by that remainder, so the order of the pair
        // matters.
        Routing::RegisterInput(b, kFirstFollowerInput + 2 * f, follower.mAudioIn);
        Routing::RegisterInput(b, kFirstFollowerInput + 2 * f + 1, follower.mControlIn);
    }

    for (int h = 0; h < 2; ++h)
    {
        SampleAndHold& sh = mSampleAndHolds[static_cast<std::size_t>(h)];
        Routing::RegisterModuleSource(b, 150 + h, sh.mOut, Routing::WordsOf(sh.mActivity), &sh.mOutputUsers, false);
        Routing::RegisterInput(b, 179 + 3 * h, sh.mSignalIn);
        Routing::RegisterInput(b, 180 + 3 * h, sh.mTriggerIn);
        Routing::RegisterInput(b, 181 + 3 * h, sh.mFmIn);
    }

    // The ring modulator runs while its output has users; it has no run word of its own.
    Routing::RegisterModuleSource(b, 152, mRing.mOut, Routing::ActivityWords{nullptr, nullptr, &mRing.mOutputUsers},
                                  nullptr, false);
    Routing::RegisterInput(b, 185, mRing.mAudioIn);
    Routing::RegisterInput(b, 186, mRing.mMultiplierIn);
    Routing::RegisterInput(b, 187, mRing.mFmIn);
    Routing::RegisterInput(b, 188, mRing.mDepthIn);

    Routing::RegisterModuleSource(b, 153, mFormant.mOutput.data(), Routing::WordsOf(mFormant.mActivity), nullptr,
                                  false);
    Routing::RegisterInput(b, 189, mFormant.mAudioInput.data());
    // Each group of band inputs has four numbers: 190 to 193, 194 to 197 and 198 to 201. A fifth
    // band would run into the next group and, in the last one, into the vowel input at 202.
    for (int band = 0; band < kFormantBands; ++band)
    {
        const auto k = static_cast<std::size_t>(band);
        Routing::RegisterInput(b, 190 + band, mFormant.mFmInput[k].data());
        Routing::RegisterInput(b, 194 + band, mFormant.mGainModInput[k].data());
        Routing::RegisterInput(b, 198 + band, mFormant.mResonanceModInput[k].data());
    }
    Routing::RegisterInput(b, 202, mFormant.mVowelModInput.data());

    // The consumers of the shifter are counted in the engine's mShifterClaims, so ResetBoard has
    // to clear that count along with the board. Each output has a user count of its own besides.
    const Routing::ActivityWords shifterWords = Words(mShifter.mActive, mShifter.mClearPending, mShifterClaims);
    Routing::RegisterModuleSource(b, 154, mShifter.mUpOut, shifterWords, &mShifter.mUpUsers, false);
    Routing::RegisterModuleSource(b, 155, mShifter.mDownOut, shifterWords, &mShifter.mDownUsers, false);
    Routing::RegisterModuleSource(b, 156, mShifter.mMixOut, shifterWords, &mShifter.mMixUsers, false);
    Routing::RegisterInput(b, 203, mShifter.mAudioIn);
    Routing::RegisterInput(b, 204, mShifter.mFm1In);
    Routing::RegisterInput(b, 205, mShifter.mFm2In);
    Routing::RegisterInput(b, 206, mShifter.mFm3In);

    // The engine core's own signals; their claim counts are mirrored into the signals after each cable.
    const auto family = [&](std::int64_t source, int f) {
        Routing::RegisterEngineSource(b, source, mFamilies[static_cast<std::size_t>(f)].mPorts.data(), false);
    };
    const auto single = [&](std::int64_t source, int s) {
        Routing::RegisterEngineSource(b, source, &mSingles[static_cast<std::size_t>(s)].mPort, true);
    };
    for (int k = 0; k < 4; ++k)
        family(73 + k, FamilyKeyboardFollow1 + k);
    // Only the first six gates are numbered in a row; the transport and decay gates have numbers
    // further up.
    for (int g = 0; g < 6; ++g)
        family(77 + g, FamilyFirstGate + g);
    single(83, SingleModWheel);
    family(84, FamilyVelocity);
    family(85, FamilyAftertouch);
    for (int p = 0; p < 4; ++p)
        single(117 + p, SinglePad1X + p);
    // Gate families are stored from FamilyFirstGate on in the order of the gate signals, so the
    // signal's index is the offset.
    family(121, static_cast<int>(FamilyFirstGate) + static_cast<int>(TransportGateSignal1));
    family(122, static_cast<int>(FamilyFirstGate) + static_cast<int>(TransportGateSignal2));
    family(134, static_cast<int>(FamilyFirstGate) + static_cast<int>(DecayGate1));
    family(135, static_cast<int>(FamilyFirstGate) + static_cast<int>(DecayGate2));
    single(136, SingleAudioInLeft);
    single(137, SingleAudioInRight);
    // RenderOutputSection fills these two signals, and only while their claim count is above 0.
    // The right output is number 158, the one a cable value of 1 selects.
    single(157, SingleOutputLeft);
    single(158, SingleOutputRight);
}

// Clears the board's cables and use counts, and the claims that the engine counts for the mixer
// and the shifter. What PlugBoard registered stays, so cables can be connected again without
// plugging the board anew. Counters inside the modules are not touched here.
void SynthEngine::ResetBoard()
{
    std::fill(std::begin(mBoard.mSourceOfInput), std::end(mBoard.mSourceOfInput), PatchRouting::kNoSource);
    std::fill(std::begin(mBoard.mCoreUseCount), std::end(mBoard.mCoreUseCount), 0);
    mBoard.mCoreConnections = 0;
    mMixerChannelClaims.fill(0);
    mShifterClaims = 0;
}

// Brings the counts outside the board into line with a cable just made or removed. It has to run
// after Routing::Connect or Routing::Disconnect, since it copies the board's new use counts. The
// source is passed in because, on removal, the engine's table no longer holds it.
void SynthEngine::AfterCableChange(std::int64_t input, std::int64_t source, bool connected)
{
    // Inputs whose module counts its own connections, beyond the references the board keeps.
    const std::int64_t voices = kMaxVoices;
    if (input >= kFirstSequencerCountedTrigger && input <= kLastSequencerInput)
    {
        // A cable counts once per voice: two counted trigger cables make 2 * kMaxVoices, and
        // removing one leaves kMaxVoices.
        if (connected)
            mSequencer.mConnectedTriggers += voices;
        else
            LowerBy(mSequencer.mConnectedTriggers, voices);
    }
    else if (input >= kFirstFollowerInput && input <= kLastFollowerInput)
    {
        // Input 174 is 3 past the first: 3 / 2 picks follower 1, and the remainder 1 marks its
        // control input.
        EnvelopeFollower& f = mFollowers[static_cast<std::size_t>((input - kFirstFollowerInput) / 2)];
        const bool audio = (input - kFirstFollowerInput) % 2 == 0;
        if (!audio)
        {
            if (connected)
                f.mControlConnections += voices;
            else
                LowerBy(f.mControlConnections, voices);
        }
        else if (connected)
        {
            // A follower whose audio input is patched runs, whoever reads it.
            f.mConnections += voices;
            // mConnections is also the consumer count given to the board in PlugBoard, so the
            // audio cable counts beside the readers of the outputs.
            f.mActive = 1;
            f.mClearPending = 1;
        }
        else
        {
            LowerBy(f.mConnections, voices);
            // Readers of the outputs share this count, so a follower that still has some keeps
            // running after its audio cable is gone.
            if (f.mConnections == 0)
                f.mActive = 0;
        }
    }

    // An envelope on one of the engine's gates visits only the voices whose gate was written.
    if (input >= kFirstEnvelopeTrigger && input < kFirstEnvelopeTrigger + kEngineEnvelopes)
    {
        // Stays null after a removal and for a source that is not an engine gate, so the envelope
        // never keeps the write word of a gate it has left.
        const std::uint32_t* writes = nullptr;
        const Routing::Source& from = mBoard.mSources[source];
        // The gate is recognised by the address of its ports, so this works for whatever source
        // number the gate was given.
        for (int g = 0; g < GateSignalCount && connected; ++g)
            if (from.mProducer == Routing::Producer::EngineCore && from.mPorts == GateFamily(g).mPorts.data())
                writes = &GateFamily(g).mGateWritesForBlock;
        Envelope::SetTriggerWrites(mEnvelopes[static_cast<std::size_t>(input - kFirstEnvelopeTrigger)], writes);
    }

    // The LFO steps its shared core while any of the outputs built on it is read.
    for (auto& lfo : mLfos)
        lfo.mCoreUsers = lfo.mRampUsers + lfo.mSquareUsers + lfo.mTriangleUsers + lfo.mGateUsers;

    // The engine core reads the claim counts on its own signals.
    const Routing::Source& src = mBoard.mSources[source];
    if (src.mProducer == Routing::Producer::EngineCore)
    {
        // RenderChain and RenderOutputSection test these copies, not the board. A stale 0 would
        // stop the decay detector or the copy of the mix while a cable still reads it.
        const std::int64_t count = mBoard.mCoreUseCount[source];
        for (auto& f : mFamilies)
            if (src.mPorts == f.mPorts.data())
                f.mClaimCount = count;
        for (auto& single : mSingles)
            if (src.mPorts == &single.mPort)
                single.mClaimCount = count;
    }
    // Copied after each change, for module sources too, so the total cannot fall behind the board.
    mEngineClaims = mBoard.mCoreConnections;
}

// Takes a source number held in a float, not the 0 to 1 value that SourceOfCableValue reads. A
// negative number, one past the table or no number at all unplugs the input.
void SynthEngine::ApplyPatchCable(std::int64_t input, float sourceValue)
{
    if (!(sourceValue >= 0.0f) || sourceValue >= static_cast<float>(kPatchSources))
    {
        DisconnectInput(input);
        return;
    }
    const std::int64_t source = SaturatingToInt(sourceValue, 0, kPatchSources - 1);
    // Setting the same cable again must not give up its claims and take them back, which could
    // stop a running producer in between. IsInput comes first because it guards the table index.
    if (IsInput(input) && source == mSourceOfInput[static_cast<std::size_t>(input)])
        return;
    // ConnectInput refuses an input that already has a source, so the old cable has to go first.
    DisconnectInput(input);
    ConnectInput(source, input);
}

int SynthEngine::ConnectInput(std::int64_t source, std::int64_t input)
{
    // Source numbers past the table would leave the bookkeeping table; they are no cable.
    if (!IsInput(input) || source < 0 || source >= kPatchSources || mSourceOfInput[static_cast<std::size_t>(input)] >= 0)
        return 0;
    // The tables are written only after the board accepts the cable. They therefore list only
    // cables that hold claims, and DisconnectInput gives back no more than was taken.
    if (!Routing::Connect(mBoard, source, input))
        return 0;
    mInputOfSource[static_cast<std::size_t>(source)] = input;
    mSourceOfInput[static_cast<std::size_t>(input)] = source;
    AfterCableChange(input, source, true);
    return 0;
}

void SynthEngine::DisconnectInput(std::int64_t input)
{
    if (!IsInput(input))
        return;
    // Kept in a local because the table entry is cleared before AfterCableChange needs the source.
    const std::int64_t source = mSourceOfInput[static_cast<std::size_t>(input)];
    // Counts change only for a recorded cable.
    if (source < 0)
        return;
    mSourceOfInput[static_cast<std::size_t>(input)] = -1;
    mInputOfSource[static_cast<std::size_t>(source)] = -1;
    Routing::Disconnect(mBoard, input);
    AfterCableChange(input, source, false);
}

} // namespace Norvane::Processor
