#pragma once

#include "NorvaneProcessor/FeedbackStream.h"
#include "NorvaneProcessor/StreamRegistry.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class SoundWatch;
}

namespace Norvane::WrapperLib {

class IEngineStreams;
class IEngineStreamSite;

// Binds the stream parameters of the instrument's slots: a parameter whose description names one
// of its slot's streams (the engine's own, then, for slot 0, the taps of the instrument's output)
// carries, as its value, the stream registry's handle of that stream, never its address. A handle
// found in a value written anywhere else (a state, a copy, a console command) finds nothing once
// the stream has gone; an address would be read after its memory was freed. It also keeps slot
// 0's held-note frequency parameters up to date. It reaches the instrument only through the site
// it is handed; the engine's streams (null without an engine) and the output taps come with the
// calls that read them, from the parts that hold them.
//
// Threads: as each call says. Bind, Unbind, Rebind and ForgetBoundStreams share the bound list
// and the output taps without a lock: their callers never run them at once.
class EngineStreamBinder
{
public:
    struct Setup
    {
        // The instrument's slots, slot 0 first.
        std::uint32_t mSlotCount = 1;
        // Rung by the engine streams made anew when sound comes; outlives them. Null: none.
        JuceNorvaneLib::SoundWatch* mSoundWatch = nullptr;
        // The taps of the instrument's output slot 0's stream parameters may name: kNoStream each
        // until the first set-up hands their handles.
        std::size_t mOutputTapCount = 0;
    };

    // The site and the registry outlive the binder.
    EngineStreamBinder(IEngineStreamSite& site, StreamRegistry& registry, const Setup& setup);
    EngineStreamBinder(const EngineStreamBinder&) = delete;
    EngineStreamBinder& operator=(const EngineStreamBinder&) = delete;

    // Message thread, no audio running: the instrument's stream parameters in the slot take the
    // handles of their streams (a parameter bound again names only its new stream), slot 0's past
    // the engine's those of the output taps the last set-up handed. Nothing without an engine or
    // for instrument 0. Throws CException for two parameters naming the same stream.
    void Bind(InstrumentId instrument, std::uint32_t slot, IEngineStreams* engine);
    // Message thread, no audio running: the slot's engine streams leave the registry and the
    // parameters that named them name none.
    void Unbind(InstrumentId instrument, std::uint32_t slot);
    // Set-up thread, no audio running: the output taps' handles the set-up made kept for the
    // bindings from now on; then, with an engine, every engine stream made anew for the rate
    // (200 ms deep) and bound again. False, logged, for a description whose stream parameters clash.
    bool Rebind(float rate, std::span<const StreamRegistry::Handle> outputTaps, IEngineStreams* engine);
    // Any thread but the audio one. Streams replaced by the set-up call: their displays may be
    // reading them on the message thread until they look their stream up again, so they are freed
    // there, after the messages already posted (the new handles among them); at once when this is
    // the message thread or there is none.
    void Retire(std::vector<std::unique_ptr<FeedbackStream>> streams);
    // Message thread, at terminate: every bound engine stream leaves the registry, so the handles
    // the stream parameters hold find nothing from now on.
    void ForgetBoundStreams();

    // Any thread but the audio one: the stream a stream parameter's value names; null when it
    // names none.
    FeedbackStream* FindBoundStream(const ParamValue& value) const;

    // Message thread: writes the frequencies of the notes sounding on any slot (lowest first) into
    // slot 0's held-note frequency parameters, each only when it changed: what an engine says it
    // plays, else the equal-tempered pitches (A4 = 440 Hz) of the slot's sounding keys. Nothing
    // without an engine.
    void PublishHeldNoteFrequencies(IEngineStreams* engine);

private:
    std::vector<float> CollectHeldNoteFrequencies(const IEngineStreams& engine) const;
    // None past the last tap.
    std::optional<StreamRegistry::Handle> FindOutputTap(std::size_t tap) const;

    IEngineStreamSite& mSite;
    StreamRegistry& mRegistry;
    Setup mSetup;
    // The engine streams bound to stream parameters: parameter id to the registry's handle.
    std::map<ParamId, StreamRegistry::Handle> mBoundStreams;
    std::vector<StreamRegistry::Handle> mOutputTaps;
};

} // namespace Norvane::WrapperLib
