#pragma once

#include "EngineLogUser.h"
#include "ILegacyProcessor.h"
#include "OutputReadouts.h"
#include "SynthEngine.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Norvane::Processor {

// One complete engine instance as the host sees it. The host serialises every call on one
// processor; the processor takes no lock and never allocates after creation. The operations the
// host calls from its audio thread (IProcessor.h says which: the block's parameter, MIDI, process
// and output calls) also never wait and do no file input or output.
class TarselProcessor final : public ILegacyProcessor<0, 2, 44>
{
public:
    static constexpr std::int32_t kParameterCount = 874;
    static constexpr std::int32_t kBlockLength = 44;
    static constexpr std::int32_t kInterfaceVersion = 9;
    static constexpr std::size_t kStateFieldCount = 850;
    static constexpr float kDefaultSampleRate = 44100.0f;

    // Null when the engine could not be set up: a processor without its buffers must never render.
    static std::unique_ptr<TarselProcessor> Create();

    TarselProcessor(); // use Create
    ~TarselProcessor() override;

    const Info* GetInfo() override;
    bool SetSampleRate(const float* sampleRate) override;
    bool SetState(const void* data, std::int32_t size) override;
    bool GetState(void* data, std::int32_t* size) override;
    bool GetParameter(std::int32_t index, float* value) override;
    bool SetParameter(std::int32_t index, float value) override;
    bool GetDataParameter(std::int32_t index, void* data, std::int32_t* size) override;
    bool SetDataParameter(std::int32_t index, const void* data, std::int32_t* size) override;
    bool GetParameterName(std::int32_t index, ParameterNameRecord* record) override;
    bool GetParameterNameAndId(std::int32_t index, std::int32_t* id, ParameterNameRecord* record) override;
    std::int32_t GetNbParameters() override;
    bool ProcessMidiEvent(const MidiWord* word) override;
    bool OnInitialize() override;
    bool GetOutputValues(ParameterChange** records, std::int32_t* count) override;
    bool GetDataParameterChanges(DataParameterChange** records, std::int32_t* count) override;
    bool GetNotifications(void** buffer, std::int32_t* count) override;
    bool ProcessV6(NorvaneProcessData* data) override;
    bool IsAsyncLoading() override;
    void ReservedSlot37() override;
    bool Process(NorvaneProcessData* data) override;

    void Render(float** inputs, float** outputs, std::int32_t frameCount, const NorvaneTransport* transport) override;
    void Reset() override;
    void LoadInitPatch() override;
    void GetStateBlock(float** data, std::int32_t* size) override;
    void ApplyAllParameters() override;
    void NoteOnOff(std::int32_t note, std::int32_t velocity, std::int32_t channel) override;
    void PolyPressure(std::int32_t note, std::int32_t value) override;
    void TransportStart() override;
    void TransportStop() override;
    void ValueToText(std::int32_t index, float value) override;

    float GetSampleRate() const { return mSampleRate; }
    bool IsReady() const { return mReady; }
    SynthEngine& Engine() { return mEngine; }
    EngineCommandRecord& CommandRecord() { return mCommand; }
    double StoredTempo() const { return mTempo; }
    bool TransportRunning() const { return mTransportRunning != 0; }

private:
    // Non-zero when a module could not get its buffers.
    int SetUpEngine();
    void FinishCreation();
    // Tempo and transport edges of one block.
    void FollowTransport(const NorvaneTransport& transport);
    void SendTransportGates(std::int64_t first, std::int64_t second);

    // Parameter application: each handler stores its value and rebuilds its family's commands from
    // the stored values of the whole family.
    void Store(std::int32_t index, float value);
    float Stored(std::int32_t index) const;
    void Send(EngineCommand command);
    void ApplyParameter(std::int32_t index, float value, float raw);
    bool ApplyEnvelopeOrAmplifier(std::int32_t index, float value);
    bool ApplyEngineControl(std::int32_t index, float value, float raw);
    bool ApplyOscillatorOrVoice(std::int32_t index, float value, float raw);
    bool ApplyFilterFamily(std::int32_t index, float value);
    bool ApplyModulationSource(std::int32_t index, float value, float raw);
    bool ApplyEffect(std::int32_t index, float value);
    void SendEnvelope(int envelope);
    void SendAmplifierLevel(int amplifier);
    void SendOscillator(int oscillator);
    void SendFilter(int filter);
    void SendFilterBank();
    void SendMixerChannel(int channel);
    void SendLfo(int lfo);
    void SendSequencerClock();
    void SendSequencerStep(int step);
    void SendDelays();
    void SendVoiceDetune();
    void PressSequencerButton(std::int32_t index, float raw);
    void RefreshReadouts();
    void WriteBackFormantBands();

    // First member: the logger must stay alive until everything below that may log is gone.
    EngineLogUser mLogUser;
    SynthEngine mEngine;
    EngineCommandRecord mCommand;
    std::unique_ptr<Info_V6> mInfo;
    float mSampleRate = kDefaultSampleRate;
    bool mReady = false;
    std::uint8_t mRenderDisabled = 0;
    // The value each oscillator driver last had (NaN: none yet). A driver moves its three
    // oscillators when its value changes; the same value arriving again with a whole state (a
    // preset, a restored project) must leave the oscillators' own values alone.
    std::array<float, kParameterCount> mDriverValues = NoDriverValues();
    static std::array<float, kParameterCount> NoDriverValues();
    // The voice mode last sent to the engine; -1 after a reset, so that the next one is sent.
    std::int64_t mAppliedVoiceMode = -1;
    // The voices' detune and whether it spread them, as last sent; none after a reset. The same two
    // again are not sent: the engine would only set the voices' offsets and drift to what they hold.
    bool mVoiceDetuneSent = false;
    float mSentVoiceDetune = 0.0f;
    bool mSentVoicesSpread = false;
    std::array<float, kStateFieldCount> mStateBlock{};
    std::int64_t mRenderInProgress = 0;
    double mTempo = 120.0;
    std::int64_t mTransportRunning = 0;

    // Beside the state block, never saved.
    OutputReadoutCache mReadoutCache;
    SequencerButtonLatches mButtonLatches;
    // The engine always renders a whole block; the host's buffers may be shorter, so the block is
    // rendered here and only the frames the host asked for are copied.
    std::array<std::array<float, kBlockLength>, 2> mBlockInputs{};
    std::array<std::array<float, kBlockLength>, 2> mBlockOutputs{};
};

} // namespace Norvane::Processor
