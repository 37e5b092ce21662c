// The test module's instrument: the single-object effect with an instrument's busses that
// records what the host does with it, and a report function the harness reads directly.

#include "VST3/AudioModuleCreator.h"
#include "VST3/ModuleEntryState.h"
#include "VST3/SingleComponentEffect.h"

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The level the harness instrument writes into every output sample.
constexpr float kOutputLevel = 0.25f;

// One journal gathers what each effect in the module does. Counts and text add up across instances
// and are not reset, so a reader sees totals since the module was loaded.
struct Journal
{
    std::mutex mutex;
    std::string events;
    // Raised in the constructor and lowered in the destructor: back at 0 once each effect made has
    // been destroyed.
    int liveEffects = 0;
    int processedBlocks = 0;
    int notesReceived = 0;

    // Each event ends with a comma, the last one too: "create" then "initialize" reads
    // "create,initialize,". Takes the mutex itself, so a caller must not already hold it.
    void Add(const char* event)
    {
        std::lock_guard lock(mutex);
        events += event;
        events += ',';
    }
};

Journal& GetJournal()
{
    // Made on first use and independent of any effect, so the record outlives the effects it
    // describes.
    static Journal journal;
    return journal;
}

class HarnessEffect : public Norvane::WrapperLib::SingleComponentEffect
{
public:
    HarnessEffect()
    {
        Journal& journal = GetJournal();
        journal.Add("create");
        // Locked only after Add has returned: std::mutex is not recursive, and taking it earlier
        // would deadlock there.
        std::lock_guard lock(journal.mutex);
        ++journal.liveEffects;
    }

    ~HarnessEffect() override
    {
        Journal& journal = GetJournal();
        journal.Add("destroy");
        std::lock_guard lock(journal.mutex);
        --journal.liveEffects;
    }

    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        // Recorded before the base class runs, so a failed initialize shows in the journal as
        // well.
        GetJournal().Add("initialize");
        const tresult result = SingleComponentEffect::initialize(context);
        if (result == kResultOk)
        {
            AddAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
            AddEventInput(STR16("MIDI In"), 16);
        }
        return result;
    }

    tresult PLUGIN_API terminate() override
    {
        GetJournal().Add("terminate");
        return SingleComponentEffect::terminate();
    }

    tresult PLUGIN_API process(ProcessData& data) override
    {
        // A block without outputs or samples writes nothing here but is still counted below.
        for (int32 bus = 0; bus < data.numOutputs; ++bus)
        {
            AudioBusBuffers& buffers = data.outputs[bus];
            for (int32 channel = 0; channel < buffers.numChannels; ++channel)
                std::fill_n(buffers.channelBuffers32[channel], data.numSamples, kOutputLevel);
        }
        // Counted in a local first, so the journal's lock is not held while the host's event list
        // is read.
        int notes = 0;
        if (data.inputEvents != nullptr)
        {
            Event event{};
            for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
                if (data.inputEvents->getEvent(i, event) == kResultOk && event.type == Event::kNoteOnEvent)
                    ++notes;
        }
        Journal& journal = GetJournal();
        // Both totals change under one lock, so a report cannot see a block without its notes.
        std::lock_guard lock(journal.mutex);
        ++journal.processedBlocks;
        journal.notesReceived += notes;
        return kResultOk;
    }
};

} // namespace

namespace Norvane::WrapperLib {

FUnknown* CreateAudioModule(void* /*context*/)
{
    auto* effect = new HarnessEffect();
    return static_cast<IEditController*>(effect);
}

} // namespace Norvane::WrapperLib

// What the harness reads back, even after the host has closed the module (the harness keeps it
// loaded with a reference of its own).
extern "C" __attribute__((visibility("default"))) void TarselHarnessReport(int* moduleEntries, int* liveEffects,
                                                                            int* processedBlocks, int* notesReceived,
                                                                            char* events, int eventsSize)
{
    *moduleEntries = Norvane::WrapperLib::ModuleEntryState::EntryCount();
    Journal& journal = GetJournal();
    std::lock_guard lock(journal.mutex);
    *liveEffects = journal.liveEffects;
    *processedBlocks = journal.processedBlocks;
    *notesReceived = journal.notesReceived;
    // With a size of 0 or less the text is left untouched; the counts above are still given.
    if (eventsSize > 0)
    {
        // One byte is kept for the terminator: a size of 8 cuts "create,initialize," to "create,".
        const std::size_t n = std::min(journal.events.size(), static_cast<std::size_t>(eventsSize - 1));
        std::memcpy(events, journal.events.data(), n);
        events[n] = '\0';
    }
}
