// Plays the built plug-in bundle the way a host does and writes what it hears to a WAV file: the
// bundle is scanned and the instrument created through its VST3 entry, the demo patch is set through
// the host's parameters found by name, and the notes go in as MIDI in host blocks of an odd size, so
// the plug-in's re-buffering is always at work. Its file and the engine-only player's agree in notes
// and loudness, not sample for sample: DemoSong.h says why.
//
//   tarsel_bundle_play [--bundle <Tarsel3.vst3>] [--out <file.wav>] [--seconds <s>] [--block <frames>]

#include "DemoSong.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 48000.0;

struct Options
{
    std::string bundle;
    std::string out = "Tarsel3-demo.wav";
    double seconds = 6.0;
    int block = 333;
};

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
#ifdef TARSEL_DEFAULT_BUNDLE
    options.bundle = TARSEL_DEFAULT_BUNDLE;
#endif
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--bundle" && hasValue)
            options.bundle = argv[++i];
        else if (arg == "--out" && hasValue)
            options.out = argv[++i];
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--block" && hasValue)
            options.block = std::atoi(argv[++i]);
        else
            return std::nullopt;
    }
    if (options.bundle.empty() || options.seconds <= 0.0 || options.seconds > 600.0 || options.block < 1 ||
        options.block > 4096)
        return std::nullopt;
    return options;
}

juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (parameter->getName(128) == name)
            return parameter;
    return nullptr;
}

bool WriteWav(const std::string& path, const std::vector<float>& interleaved, std::int64_t frames)
{
    SF_INFO format{};
    format.samplerate = static_cast<int>(kSampleRate);
    format.channels = 2;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &format);
    if (!file)
    {
        std::cerr << "cannot write " << path << ": " << sf_strerror(nullptr) << "\n";
        return false;
    }
    const sf_count_t written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    if (written != frames)
    {
        std::cerr << "short write to " << path << "\n";
        return false;
    }
    return true;
}

int Play(const Options& options)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, options.bundle);
    if (found.isEmpty())
    {
        std::cerr << "no instrument found in the bundle " << options.bundle << "\n";
        return 1;
    }
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(*found[0], kSampleRate, options.block, error);
    if (!instance)
    {
        std::cerr << "the bundle did not create its instrument: " << error << "\n";
        return 1;
    }

    const int frames = options.block;
    instance->prepareToPlay(kSampleRate, frames);
    for (const Norvane::Tools::DemoParameter& setting : Norvane::Tools::kDemoPatch)
    {
        juce::AudioProcessorParameter* parameter = FindParameter(*instance, setting.name);
        if (!parameter)
        {
            std::cerr << "the instrument has no parameter " << setting.name << "\n";
            return 1;
        }
        parameter->setValue(setting.value);
    }

    const int channels =
        std::max({instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels(), 2});
    juce::AudioBuffer<float> buffer(channels, frames);
    juce::MidiBuffer midi;

    const std::vector<Norvane::Tools::DemoNote> notes = Norvane::Tools::DemoNotes(options.seconds, kSampleRate);
    const auto total = static_cast<std::int64_t>(options.seconds * kSampleRate);
    std::vector<float> interleaved;
    interleaved.reserve(static_cast<std::size_t>(total) * 2);
    std::size_t nextNote = 0;
    for (std::int64_t start = 0; start < total; start += frames)
    {
        const auto length = static_cast<int>(std::min<std::int64_t>(frames, total - start));
        // The last block is as short as the file needs; the buffer is only ever given what it holds.
        buffer.setSize(channels, length, false, false, true);
        buffer.clear();
        midi.clear();
        for (; nextNote < notes.size() && notes[nextNote].sample < start + length; ++nextNote)
        {
            const Norvane::Tools::DemoNote& note = notes[nextNote];
            const auto offset = static_cast<int>(std::max<std::int64_t>(note.sample - start, 0));
            midi.addEvent(juce::MidiMessage(note.status, note.key, note.velocity), offset);
        }
        instance->processBlock(buffer, midi);
        for (int i = 0; i < length; ++i)
        {
            interleaved.push_back(buffer.getSample(0, i));
            interleaved.push_back(buffer.getSample(1, i));
        }
    }
    instance->releaseResources();
    instance.reset();

    if (!WriteWav(options.out, interleaved, total))
        return 1;
    float peak = 0.0f;
    for (float x : interleaved)
        peak = std::max(peak, std::fabs(x));
    std::cout << "wrote " << options.out << ": " << total << " frames at " << kSampleRate << " Hz, peak " << peak
              << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
    {
        std::cerr << "usage: tarsel_bundle_play [--bundle <Tarsel3.vst3>] [--out <file.wav>] [--seconds <s>] "
                     "[--block <frames, 1-4096>]\n";
        return 2;
    }
    // The host's toolkit runs for the whole play; the instrument is created and released inside it.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    return Play(*options);
}
