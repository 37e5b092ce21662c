#pragma once

#include <cstdint>

// Set-up tags, update message ids and the state codes the engine control relies on from the DSP
// modules. The meaning of each message lies with its module family.
namespace Norvane::Processor::ModuleMessages {

namespace SetupTag {
constexpr std::int64_t Envelope = 52;
constexpr std::int64_t Oscillator = 2;
constexpr std::int64_t Filter = 2;
constexpr std::int64_t Vca = 100;
constexpr std::int64_t Mixer = 116;
constexpr std::int64_t NoiseGenerator = 36;
constexpr std::int64_t EnvelopeFollower = 36;
constexpr std::int64_t SampleAndHold = 52;
constexpr std::int64_t Lfo = 5;
constexpr std::int64_t Sequencer = 18;
constexpr std::int64_t TriggerDelay = 128;
constexpr std::int64_t FormantFilter = 132;
constexpr std::int64_t RingModulator = 35;
constexpr std::int64_t BodeShifter = 35;
} // namespace SetupTag

namespace Envelope {
constexpr std::int64_t VoiceCount = 52;
constexpr std::int64_t StopVoice = 53;
constexpr std::int64_t Settings = 54;
constexpr std::int64_t InfiniteRelease = 55;
// Per-voice stage codes; 72 and 73 are resting stages, any other code is active.
constexpr std::int64_t StageRelease = 70;
constexpr std::int64_t StageEnded = 72;
constexpr std::int64_t StageIdle = 73;
} // namespace Envelope

namespace Oscillator {
constexpr std::int64_t Voice = 3;
constexpr std::int64_t LowRange = 5;
constexpr std::int64_t Drift = 6;
constexpr std::int64_t FmAmounts = 7;
constexpr std::int64_t PwmAmounts = 8;
constexpr std::int64_t FreeRunning = 9;
constexpr std::int64_t ResetValue = 10;
constexpr std::int64_t VoiceCount = 11;
constexpr std::int64_t SetMonophonic = 12;
constexpr std::int64_t ClearMonophonic = 13;
} // namespace Oscillator

namespace Filter {
constexpr std::int64_t VoiceCutoff = 3;
constexpr std::int64_t VoiceState = 4;
constexpr std::int64_t ModulationAmounts = 5;
constexpr std::int64_t VoiceCount = 6;
constexpr std::int64_t SetAllVoices = 9;
constexpr std::int64_t ClearAllVoices = 10;
constexpr std::int64_t Drift = 11;
} // namespace Filter

namespace Mixer {
constexpr std::int64_t VoiceCount = 116;
constexpr std::int64_t VoiceState = 118;
constexpr std::int64_t ChannelGain = 119;
constexpr std::int64_t ChannelAm = 120;
constexpr std::int64_t ChannelLink = 121;
constexpr std::int64_t SetMonophonic = 129;
constexpr std::int64_t ClearMonophonic = 130;
} // namespace Mixer

namespace Lfo {
constexpr std::int64_t Settings = 1;
constexpr std::int64_t VoiceState = 3;
constexpr std::int64_t VoiceCount = 5;
constexpr std::int64_t NoteOnRetrigger = 6;
} // namespace Lfo

namespace FormantFilter {
constexpr std::int64_t VoiceCount = 132;
constexpr std::int64_t VoiceState = 134;
constexpr std::int64_t Band = 135;
constexpr std::int64_t BandModulation = 136;
constexpr std::int64_t Vowel = 137;
} // namespace FormantFilter

namespace Sequencer {
constexpr std::int64_t Start = 16;
constexpr std::int64_t Stop = 17;
constexpr std::int64_t VoiceCount = 18;
constexpr std::int64_t Clock = 20;
constexpr std::int64_t Step = 21;
constexpr std::int64_t JumpToStep = 22;
constexpr std::int64_t SelectRow = 23;
} // namespace Sequencer

constexpr std::int64_t EnvelopeFollowerSettings = 39;
constexpr std::int64_t NoiseGeneratorFilters = 39;
constexpr std::int64_t SampleAndHoldSettings = 55;
constexpr std::int64_t FilterBankBand = 3;
constexpr std::int64_t ChorusSettings = 25;
constexpr std::int64_t PhaserSettings = 25;
constexpr std::int64_t DelaySettings = 22;

// The highest patch source number a claim accepts.
constexpr std::int64_t kLastPatchSource = 158;

} // namespace Norvane::Processor::ModuleMessages
