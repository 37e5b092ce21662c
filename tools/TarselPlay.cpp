// Plays the engine library the way the plug-in hosts it and writes what it hears to a WAV file:
// the library is opened by path, a small patch is set through parameter names, and notes are sent
// through the per-block call in host blocks of an odd size, so the re-buffering is always at work.
// Its file and the bundle player's agree in notes and loudness, not sample for sample: DemoSong.h
// says why.
//
//   tarsel_play --engine <libtarselProcessor.so> [--out <file.wav>] [--seconds <s>] [--midi <file.mid>]
//               [--block <frames>]

#include "NorvaneProcessor/AudioFaults.h"
#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/PrePlugInHandler.h"
#include "NorvaneProcessor/ProcessDataWithBuffers.h"

#include "DynamicLibrary.h"

#include "DemoSong.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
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
};

struct NoteEvent
{
    std::int64_t sample;
    MidiWord word;
};

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
#ifdef TARSEL_DEFAULT_ENGINE
    options.engine = TARSEL_DEFAULT_ENGINE;
#endif
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--engine" && hasValue)
            options.engine = argv[++i];
        else if (arg == "--out" && hasValue)
            options.out = argv[++i];
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--midi" && hasValue)
            options.midi = argv[++i];
        else if (arg == "--block" && hasValue)
            options.block = std::atoi(argv[++i]);
        else
            return std::nullopt;
    }
    if (options.engine.empty() || options.seconds <= 0.0 || options.seconds > 600.0 || options.block < 1 ||
        options.block > 4096)
        return std::nullopt;
    return options;
}

std::vector<NoteEvent> DemoNotes(double seconds)
{
    std::vector<NoteEvent> notes;
    for (const Tools::DemoNote& n : Tools::DemoNotes(seconds, kSampleRate))
        notes.push_back({n.sample, MakeMidiWord(n.status, n.key, n.velocity)});
    return notes;
}

// Standard MIDI files, format 0 or 1: note-on, note-off and tempo; everything else is skipped.
std::optional<std::vector<NoteEvent>> ReadMidiFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t p = 0;
    const auto need = [&](std::size_t n) { return p + n <= bytes.size(); };
    const auto u32 = [&] {
        const std::uint32_t v = (bytes[p] << 24) | (bytes[p + 1] << 16) | (bytes[p + 2] << 8) | bytes[p + 3];
        p += 4;
        return v;
    };
    const auto u16 = [&] {
        const std::uint32_t v = (bytes[p] << 8) | bytes[p + 1];
        p += 2;
        return v;
    };
    if (!need(14) || std::string(bytes.begin(), bytes.begin() + 4) != "MThd")
        return std::nullopt;
    p = 4;
    const std::uint32_t headerLength = u32();
    u16(); // format
    const std::uint32_t tracks = u16();
    const std::uint32_t division = u16();
    if ((division & 0x8000) || division == 0)
        return std::nullopt; // time-code divisions are not played
    p = 8 + headerLength;

    struct TickEvent
    {
        std::uint64_t tick;
        int kind; // 0 note, 1 tempo
        std::uint32_t value;
    };
    std::vector<TickEvent> events;
    for (std::uint32_t t = 0; t < tracks && need(8); ++t)
    {
        if (std::string(bytes.begin() + std::ptrdiff_t(p), bytes.begin() + std::ptrdiff_t(p + 4)) != "MTrk")
            return std::nullopt;
        p += 4;
        const std::size_t end = std::min<std::size_t>(p + 4 + u32(), bytes.size());
        std::uint64_t tick = 0;
        std::uint8_t running = 0;
        while (p < end)
        {
            std::uint32_t delta = 0;
            for (int i = 0; i < 4 && p < end; ++i)
            {
                delta = (delta << 7) | (bytes[p] & 0x7F);
                if (!(bytes[p++] & 0x80))
                    break;
            }
            tick += delta;
            if (p >= end)
                break;
            std::uint8_t status = bytes[p];
            if (status & 0x80)
                ++p;
            else
                status = running;
            if (status == 0xFF || status == 0xF0 || status == 0xF7)
            {
                const std::uint8_t type = status == 0xFF && p < end ? bytes[p++] : 0;
                std::uint32_t length = 0;
                for (int i = 0; i < 4 && p < end; ++i)
                {
                    length = (length << 7) | (bytes[p] & 0x7F);
                    if (!(bytes[p++] & 0x80))
                        break;
                }
                if (type == 0x51 && length == 3 && p + 3 <= end)
                    events.push_back({tick, 1, std::uint32_t((bytes[p] << 16) | (bytes[p + 1] << 8) | bytes[p + 2])});
                p += length;
                continue;
            }
            running = status;
            const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (p + std::size_t(dataBytes) > end)
                break;
            const std::uint8_t d1 = bytes[p];
            const std::uint8_t d2 = dataBytes == 2 ? bytes[p + 1] : 0;
            p += std::size_t(dataBytes);
            if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80)
                events.push_back({tick, 0, MakeMidiWord(status, d1, d2)});
        }
        p = end;
    }
    std::stable_sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });

    std::vector<NoteEvent> notes;
    double microsPerQuarter = 500000.0;
    double seconds = 0.0;
    std::uint64_t lastTick = 0;
    for (const TickEvent& e : events)
    {
        seconds += double(e.tick - lastTick) * microsPerQuarter / 1e6 / division;
        lastTick = e.tick;
        if (e.kind == 1)
            microsPerQuarter = e.value;
        else
            notes.push_back({static_cast<std::int64_t>(seconds * kSampleRate), e.value});
    }
    return notes;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> parsed = ParseOptions(argc, argv);
    if (!parsed)
    {
        std::cerr << "usage: tarsel_play --engine <engine library> [--out <file.wav>] [--seconds <s>] "
                     "[--midi <file.mid>] [--block <frames, 1-4096>]\n";
        return 2;
    }
    const Options& options = *parsed;

    std::vector<NoteEvent> notes;
    if (!options.midi.empty())
    {
        auto read = ReadMidiFile(options.midi);
        if (!read)
        {
            std::cerr << "cannot read the MIDI file " << options.midi << "\n";
            return 1;
        }
        notes = std::move(*read);
    }
    else
        notes = DemoNotes(options.seconds);

    DynamicLibrary library;
    PlugInFactories factories = PlugInHandler::LoadLibrary(library, options.engine);
    if (!factories.mProcessor)
    {
        std::cerr << "cannot load the engine " << options.engine << "\n";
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

    SF_INFO format{};
    format.samplerate = static_cast<int>(kSampleRate);
    format.channels = 2;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(options.out.c_str(), SFM_WRITE, &format);
    if (!file)
    {
        std::cerr << "cannot write " << options.out << ": " << sf_strerror(nullptr) << "\n";
        return 1;
    }
    const sf_count_t written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(total));
    sf_close(file);
    if (written != total)
    {
        std::cerr << "short write to " << options.out << "\n";
        return 1;
    }
    float peak = 0.0f;
    for (float x : interleaved)
        peak = std::max(peak, std::fabs(x));
    std::cout << "wrote " << options.out << ": " << total << " frames at " << kSampleRate << " Hz, peak " << peak
              << "\n";
    return 0;
}
