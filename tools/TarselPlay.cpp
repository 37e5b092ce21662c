// Plays the engine library the way the plug-in hosts it and writes what it hears to a WAV file:
// the library is opened by path, a small patch is set through parameter names, and notes are sent
// through the per-block call in host blocks of an odd size, so the re-buffering is always at work.
// Its file and the bundle player's agree in notes and loudness, not sample for sample: DemoSong.h
// says why.
//
//   tarsel_play --engine <libtarselProcessor.so> [--out <file.wav>] [--force] [--seconds <s>]
//               [--midi <file.mid>] [--block <frames>]
//
// --out replaces an earlier render; any other existing file only with --force, and never the MIDI
// file or the engine it plays.

#include "NorvaneProcessor/AudioFaults.h"
#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/PrePlugInHandler.h"
#include "NorvaneProcessor/ProcessDataWithBuffers.h"

#include "DynamicLibrary.h"

#include "DemoSong.h"
#include "OptionTable.h"
#include "RenderedWav.h"
#include "StandardMidiFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace Norvane;
using namespace Norvane::WrapperLib;
using namespace Norvane::Processor;

namespace {

constexpr float kSampleRate = 48000.0f;

struct Options
{
    std::string engine;
    std::string out = "Tarsel3-demo.wav";
    double seconds = 6.0;
    std::string midi;
    std::int32_t block = 100;
    bool force = false;
};

constexpr const char* kUsage =
    "usage: tarsel_play --engine <engine library> [--out <file.wav>] [--force] [--seconds <s, at most 600>] "
    "[--midi <file.mid>] [--block <frames, 1-4096>]\n";

struct NoteEvent
{
    std::int64_t sample;
    MidiWord word;
};

const Tools::OptionTable<Options>& OptionHandlers()
{
    using Handler = Tools::OptionHandler<Options>;
    static const Tools::OptionTable<Options> table{
        {"--engine", Handler{true, [](Options& o, const std::string& v) { o.engine = v; return std::string(); }}},
        {"--out", Handler{true, [](Options& o, const std::string& v) { o.out = v; return std::string(); }}},
        {"--force", Handler{false, [](Options& o, const std::string&) { o.force = true; return std::string(); }}},
        {"--seconds", Handler{true, [](Options& o, const std::string& v) { return Tools::ReadSeconds(v, o.seconds); }}},
        {"--midi", Handler{true, [](Options& o, const std::string& v) { o.midi = v; return std::string(); }}},
        {"--block", Handler{true, [](Options& o, const std::string& v) { return Tools::ReadBlock(v, o.block); }}},
    };
    return table;
}

std::vector<NoteEvent> DemoNotes(double seconds)
{
    std::vector<NoteEvent> notes;
    for (const Tools::DemoNote& n : Tools::DemoNotes(seconds, kSampleRate))
        notes.push_back({n.sample, MakeMidiWord(n.status, n.key, n.velocity)});
    return notes;
}

// The notes of a MIDI file, or why it is not played.
std::string ReadMidiFile(const std::string& path, std::vector<NoteEvent>& notes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::filesystem::exists(path, error) ? "it is not a file" : "no such file";
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Tools::MidiFileNotes read = Tools::ReadStandardMidiFile(bytes);
    for (const Tools::MidiFileNote& note : read.mNotes)
        notes.push_back({static_cast<std::int64_t>(note.mSeconds * kSampleRate),
                         MakeMidiWord(note.mStatus, note.mKey, note.mVelocity)});
    return read.mError;
}

// Why an engine library did not load, in the user's terms: the loader's own reason, or what the
// file lacks.
std::string EngineLoadFailure(const std::string& path, const DynamicLibrary& tried)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return "no such file";
    if (!std::filesystem::is_regular_file(path, error))
        return "it is not a file";
    DynamicLibrary probe;
    if (!probe.LoadLib(path.c_str(), false))
        return probe.GetLastError().empty() ? tried.GetLastError() : probe.GetLastError();
    if (probe.GetFunction("GetProcessorFactory", false) == nullptr)
        return "it has no GetProcessorFactory entry, so it is not an engine library (the plug-in module, perhaps: "
               "the engine is libtarselProcessor.so)";
    return "its factory could not be created";
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
#ifdef TARSEL_DEFAULT_ENGINE
    options.engine = TARSEL_DEFAULT_ENGINE;
#endif
    std::string refusal = Tools::ReadOptions(OptionHandlers(), argc, argv, options);
    if (refusal.empty() && options.engine.empty())
        refusal = "--engine names the engine library to play";
    if (refusal.empty())
        refusal = Tools::RefuseOutput(Tools::WavOutputRule(), {.mPath = options.out,
                                                               .mInputs = {options.midi, options.engine},
                                                               .mForce = options.force});
    if (!refusal.empty())
    {
        std::cerr << refusal << "\n" << kUsage;
        return 2;
    }

    std::vector<NoteEvent> notes;
    if (!options.midi.empty())
    {
        if (const std::string error = ReadMidiFile(options.midi, notes); !error.empty())
        {
            std::cerr << "cannot play the MIDI file " << options.midi << ": " << error << "\n";
            return 1;
        }
    }
    else
        notes = DemoNotes(options.seconds);

    DynamicLibrary library;
    PlugInFactories factories = PlugInHandler::LoadLibrary(library, options.engine);
    if (!factories.mProcessor)
    {
        std::cerr << "cannot load the engine " << options.engine << ": " << EngineLoadFailure(options.engine, library)
                  << "\n";
        return 1;
    }
    std::unique_ptr<PrePlugInHandler> preProcessor;
    std::unique_ptr<PlugInHandler> handler =
        PlugInHandler::CreateHandler(factories.mProcessor->mName, 1, factories, preProcessor, nullptr);
    if (!handler->Initialize(false))
    {
        std::cerr << "the engine did not initialise\n";
        return 1;
    }
    const Info_V6& info = handler->GetInfo();

    // The starting values go in at set-up, before the host's sample rate, as the plug-in's slot
    // connection hands them over. Sent as points of the first block instead, the re-buffering would
    // pass them again to the engine block after it, and re-applying the voice mode there releases a
    // note begun in the first host block.
    for (std::int32_t i = 0; i < info.mParameterNumber; ++i)
    {
        float value = 0.0f;
        if (handler->GetParameter(static_cast<std::uint32_t>(i), value) && !std::isnan(value))
            handler->SendParameterPacket({i, 0, value});
    }
    float rate = kSampleRate;
    if (!handler->SetUp(rate))
    {
        std::cerr << "the engine did not take the sample rate\n";
        return 1;
    }

    const std::int32_t frames = options.block;
    std::vector<std::vector<float>> outputs(static_cast<std::size_t>(std::max(info.mLayoutA, 2)),
                                            std::vector<float>(static_cast<std::size_t>(frames)));
    std::vector<float*> outputPointers;
    for (auto& channel : outputs)
        outputPointers.push_back(channel.data());
    ProcessDataWithBuffers record;
    NorvaneProcessData& data = record.Data();
    data.mOutputs = outputPointers.data();
    data.mOutputChannelCount = static_cast<std::uint32_t>(info.mLayoutA);
    data.mFeedbackChannels = handler->GetFeedbackChannels();
    data.mFeedbackChannelCount = info.mLayoutC;
    data.mHeader.mSampleRate = kSampleRate;
    data.mTransport.mSampleRate = kSampleRate;

    // The demo patch by name, as points of the first block: what a host's edits before playing become.
    std::vector<NorvaneParameterPoint> firstPoints;
    for (const auto& [name, value] : Tools::kDemoPatch)
    {
        const auto id = handler->FindParamId(name);
        if (!id)
        {
            std::cerr << "the engine has no parameter " << name << "\n";
            return 1;
        }
        firstPoints.push_back({static_cast<std::int32_t>(*id), 0, value});
    }

    const auto total = static_cast<std::int64_t>(options.seconds * kSampleRate);
    std::vector<float> interleaved;
    interleaved.reserve(static_cast<std::size_t>(total) * 2);
    std::size_t nextNote = 0;
    std::stable_sort(notes.begin(), notes.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.sample < b.sample; });
    for (std::int64_t start = 0; start < total; start += frames)
    {
        const auto length = static_cast<std::int32_t>(std::min<std::int64_t>(frames, total - start));
        record.ClearEvents();
        data.mFrameCount = length;
        if (start == 0)
            for (const NorvaneParameterPoint& point : firstPoints)
                record.AddParameterPoint(point);
        while (nextNote < notes.size() && notes[nextNote].sample < start + length)
        {
            const auto offset = static_cast<std::int32_t>(std::max<std::int64_t>(notes[nextNote].sample - start, 0));
            record.AddMidiEvent({notes[nextNote].word, offset, 3});
            ++nextNote;
        }
        const bool processed = handler->Process(data);
        // Offline, this thread may log: the lines the engine call left for a drain are written here.
        AudioFaults::Shared().LogPending();
        if (!processed)
        {
            std::cerr << "the engine refused a block\n";
            return 1;
        }
        for (std::int32_t i = 0; i < length; ++i)
        {
            interleaved.push_back(outputs[0][static_cast<std::size_t>(i)]);
            interleaved.push_back(outputs[1][static_cast<std::size_t>(i)]);
        }
    }

    if (const std::string error = Tools::WriteRenderedWav(options.out, interleaved, kSampleRate); !error.empty())
    {
        std::cerr << error << "\n";
        return 1;
    }
    const Tools::RenderReport report = Tools::ReportRender(options.out, interleaved, kSampleRate);
    std::cout << report.mWrote << "\n";
    if (!report.mWarning.empty())
        std::cerr << report.mWarning << "\n";
    return 0;
}
