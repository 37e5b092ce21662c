// Visualizers: the audio thread's write into a display stream, the spectrum's analysis of one
// 60 fps frame of audio, and reading a 90 s file for the waveform view.
#include "AudioFile/SoundFile.h"
#include "Streams/FeedbackStream.h"
#include "Widgets/Visualizers/FeedbackTracerHistory.h"
#include "Widgets/Visualizers/SpectrumAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::FeedbackStream;
using Norvane::JuceNorvaneLib::SoundFile;
using Norvane::JuceNorvaneLib::Widgets::SpectrumAnalysis;
using Norvane::JuceNorvaneLib::Widgets::SpectrumSettings;

std::vector<float> Tone(std::size_t count)
{
    std::vector<float> v(count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = static_cast<float>(0.5 * std::sin(0.0654 * static_cast<double>(i)));
    return v;
}

// One host block of 512 samples into the stream, the display draining it in between.
void BM_FeedbackStreamWriteBlock(benchmark::State& state)
{
    FeedbackStream stream(9601, 48000.0f);
    const std::vector<float> block = Tone(512);
    std::vector<float> drain(512);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(stream.Write(block.data(), block.size()));
        state.PauseTiming();
        stream.Read(drain.data(), drain.size());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FeedbackStreamWriteBlock);

// What a spectrum of 400 points does per 60 fps frame at 48 kHz: 800 new samples, a 16384-point
// frame every 8192 of them (the time per iteration over 16.7 ms is the share of one core).
void BM_SpectrumAnalysisPerFrame(benchmark::State& state)
{
    SpectrumAnalysis analysis(1, SpectrumSettings{});
    analysis.SetDisplayPointCount(400);
    analysis.SetSampleRate(48000.0f);
    FeedbackStream stream(9601, 48000.0f);
    FeedbackStream* streams[] = {&stream};
    const std::vector<float> tone = Tone(800);
    for (auto _ : state)
    {
        stream.Write(tone.data(), tone.size());
        benchmark::DoNotOptimize(analysis.Analyse(streams, 1));
    }
}
BENCHMARK(BM_SpectrumAnalysisPerFrame);

// Reading 90 s of 44.1 kHz stereo 16-bit audio for the waveform view (the first paint waits on it).
void BM_WaveformFileRead90s(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "tarsel-bench-90s.wav").string();
    {
        const std::uint32_t frames = 90 * 44100;
        const std::uint32_t bytes = frames * 4;
        std::ofstream out(path, std::ios::binary);
        const auto put = [&out](std::uint32_t v, int n) {
            for (int b = 0; b < n; ++b)
                out.put(static_cast<char>((v >> (8 * b)) & 0xFF));
        };
        out << "RIFF";
        put(36 + bytes, 4);
        out << "WAVEfmt ";
        put(16, 4), put(1, 2), put(2, 2), put(44100, 4), put(44100 * 4, 4), put(4, 2), put(16, 2);
        out << "data";
        put(bytes, 4);
        for (std::uint32_t i = 0; i < frames; ++i)
        {
            const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(12000.0 * std::sin(0.06 * i)));
            put(v, 2), put(v, 2);
        }
    }
    std::vector<float> left;
    std::vector<float> right;
    for (auto _ : state)
    {
        SoundFile file;
        if (!file.Open(path) || !file.ReadChannels(left, right, 0))
            state.SkipWithError("the file was not read");
        benchmark::DoNotOptimize(left.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WaveformFileRead90s)->Unit(benchmark::kMillisecond);

// The feedback tracer's intake of one block of 512 values into a full history of 4096: the runs
// appended at the back and as many samples dropped at the front.
void BM_FeedbackTracerIntake(benchmark::State& state)
{
    Norvane::JuceNorvaneLib::Widgets::FeedbackTracerHistory history(4096);
    std::vector<float> block(512);
    double phase = 0.0;
    const auto fill = [&] {
        for (float& v : block)
        {
            v = static_cast<float>(0.5 + 0.4 * std::sin(phase));
            phase += 0.01;
        }
    };
    for (int i = 0; i < 8; ++i)
    {
        fill();
        history.Append(block.data(), block.size());
    }
    for (auto _ : state)
    {
        fill();
        benchmark::DoNotOptimize(history.Append(block.data(), block.size()));
    }
}
BENCHMARK(BM_FeedbackTracerIntake);

} // namespace
