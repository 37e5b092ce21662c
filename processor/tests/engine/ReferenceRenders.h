#pragma once

// Reference renders of fixed patches and the tolerance a later engine is held to against them.
// The engine's output may change by what no one hears (a filter summed in another precision or
// order): every sample stays within -110 dBFS of the reference and the difference's RMS under
// -130 dBFS. Whole renders would weigh megabytes, so a reference keeps, per patch, two short
// windows of exact samples (where peak and RMS are checked as such) and, for every block of the
// whole render, one projection of its samples on a fixed pattern of signs. A projection differs by
// no more than the block's differences allow (at most sqrt(88) times their peak, and the squared
// projections of a render at most its squared differences), so a render within the tolerance always
// passes, and one that strays anywhere, in any block, moves the projections there. Between the
// windows a projection still lets a single sample stray to about -71 dBFS; there the test holds
// every sample to the same tolerance against the engine's plain models (RenderSamples with
// RenderPaths), whose windows in turn stay within the reference's.
//
// The patches: the factory bank's sounds (their stored values, kept with the references, through the
// engine's own defaults for everything else, and a chord with a phrase note), the heavy patch, its
// audible variant, the demo patch and the variety patches of every filter type, at the rates whose
// band-limited step tables differ.

#include "RenderPatches.h"

#include "DemoSong.h"
#include "ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::Processor::ReferenceRenders {

using RenderPatches::kBlock;

inline constexpr int kWindowFrames = 128;
inline constexpr int kSketchValues = 2 * kBlock; // a block's interleaved left and right samples
inline constexpr double kRenderSeconds = 0.4;
inline const double kPeakTolerance = std::pow(10.0, -110.0 / 20.0);
inline const double kRmsTolerance = std::pow(10.0, -130.0 / 20.0);

struct NoteEvent
{
    int mBlock;
    int mNote;
    bool mOn;
};

struct PatchValue
{
    std::string mName;
    float mValue;
};

// What the tolerance test compares: the windows' interleaved samples and one projection per block.
struct Capture
{
    std::vector<std::uint32_t> mWindowStarts; // frames
    std::vector<std::vector<float>> mWindows;
    std::vector<float> mSketch;
    double mPeak = 0.0;
    bool mFinite = true;
};

struct Reference
{
    std::string mName;
    float mRate = 0.0f;
    std::uint32_t mBlocks = 0;
    std::vector<PatchValue> mPatch; // the factory sounds' values; empty for the patches built in code
    Capture mCapture;
};

struct Case
{
    std::string mName;
    float mRate = 0.0f;
    std::function<std::unique_ptr<TarselProcessor>(float)> mPatch;
    std::vector<NoteEvent> mNotes;
    std::vector<PatchValue> mValues; // a factory sound's values
};

inline std::uint32_t Blocks(float rate)
{
    return static_cast<std::uint32_t>(kRenderSeconds * rate / kBlock);
}

// The first window a little after the notes start, the second after the phrase note and the
// releases of the factory script.
inline std::vector<std::uint32_t> WindowStarts(float rate)
{
    return {static_cast<std::uint32_t>(0.05 * rate), static_cast<std::uint32_t>(0.31 * rate)};
}

// The sign pattern of the projections: a fixed hash of the value's place in the render.
inline double SketchSign(std::uint64_t index)
{
    std::uint64_t z = index + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return (z >> 63) != 0 ? -1.0 : 1.0;
}

inline std::optional<std::int32_t> ParameterIndex(const std::string& name)
{
    for (std::int32_t i = 0; i < kParameterCount; ++i)
        if (name == ParameterName(i))
            return i;
    return std::nullopt;
}

// Every parameter at the engine's stored default.
inline std::unique_ptr<TarselProcessor> DefaultsProcessor(float sampleRate)
{
    auto processor = TarselProcessor::Create();
    processor->Initialize(nullptr);
    processor->SetSampleRate(&sampleRate);
    for (std::int32_t i = 0; i < kParameterCount; ++i)
    {
        float value = 0.0f;
        if (processor->GetParameter(i, &value))
            processor->SetParameter(i, value);
    }
    return processor;
}

// Null when a value names no parameter of the engine.
inline std::unique_ptr<TarselProcessor> PatchByName(float sampleRate, const std::vector<PatchValue>& values)
{
    auto processor = DefaultsProcessor(sampleRate);
    for (const PatchValue& value : values)
    {
        const std::optional<std::int32_t> index = ParameterIndex(value.mName);
        if (!index)
            return nullptr;
        processor->SetParameter(*index, value.mValue);
    }
    return processor;
}

// A chord, then a note over it while two of the chord's notes end.
inline std::vector<NoteEvent> FactoryNotes(float rate)
{
    const auto at = [rate](double seconds) { return static_cast<int>(seconds * rate / kBlock); };
    std::vector<NoteEvent> notes;
    for (const int note : {48, 55, 60, 64})
        notes.push_back({2, note, true});
    notes.push_back({at(0.2), 72, true});
    notes.push_back({at(0.25), 48, false});
    notes.push_back({at(0.25), 55, false});
    notes.push_back({at(0.36), 72, false});
    return notes;
}

inline std::vector<PatchValue> DemoValues()
{
    std::vector<PatchValue> values;
    for (const Tools::DemoParameter& p : Tools::kDemoPatch)
        values.push_back({p.name, p.value});
    return values;
}

inline std::vector<NoteEvent> DemoNotes(float rate)
{
    std::vector<NoteEvent> notes;
    for (const Tools::DemoNote& n : Tools::DemoNotes(kRenderSeconds, rate))
        notes.push_back({static_cast<int>(n.sample / kBlock), n.key, n.status == 0x90});
    return notes;
}

inline Case FactoryCase(const std::string& name, float rate, std::vector<PatchValue> values)
{
    Case c{name, rate, nullptr, FactoryNotes(rate), std::move(values)};
    c.mPatch = [values = c.mValues](float r) { return PatchByName(r, values); };
    return c;
}

// The patches built in code (the factory sounds come from their stored values).
inline std::vector<Case> CodeCases()
{
    using namespace RenderPatches;
    std::vector<Case> cases;
    using Patch = std::function<std::unique_ptr<TarselProcessor>(float)>;
    const auto add = [&cases](std::string name, float rate, Patch patch, std::vector<NoteEvent> notes = {}) {
        cases.push_back({std::move(name), rate, std::move(patch), std::move(notes), {}});
    };
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        add("heavy with chorus", rate, [](float r) { return HeavyPatch(r, true); });
        add("heavy with chorus, mixer channels audible", rate, [](float r) { return AudibleHeavyPatch(r, true); });
        add("demo", rate, [](float r) { return PatchByName(r, DemoValues()); }, DemoNotes(rate));
    }
    for (const float rate : {44100.0f, 96000.0f})
    {
        add("minimum", rate, MinimumPatch);
        add("heavy with phaser", rate, [](float r) { return HeavyPatch(r, false); });
        add("low-pass, band-pass, notch", rate, [](float r) { return VarietyPatch(r, {kLowPass, kBandPass, kNotch}); });
        add("high-pass and shelves", rate, [](float r) { return VarietyPatch(r, {kHighPass, kHighShelf, kLowShelf}); });
        add("bell and ladders", rate, [](float r) { return VarietyPatch(r, {kBell, kLadder, kCascadeHighPass}); });
        add("cascade bands", rate,
            [](float r) { return VarietyPatch(r, {kCascadeBandReject, kCascadeBandPass, kLowPass}); });
    }
    return cases;
}

inline std::string CaseKey(const std::string& name, float rate)
{
    return name + " at " + std::to_string(static_cast<int>(rate)) + " Hz";
}

// The capture of a render (interleaved left and right samples, whole blocks).
inline Capture CaptureOf(const std::vector<float>& samples, float rate)
{
    Capture capture;
    capture.mWindowStarts = WindowStarts(rate);
    for (const std::uint32_t start : capture.mWindowStarts)
    {
        const std::size_t from = std::min<std::size_t>(2 * std::size_t{start}, samples.size());
        const std::size_t to = std::min<std::size_t>(from + 2 * kWindowFrames, samples.size());
        capture.mWindows.emplace_back(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                      samples.begin() + static_cast<std::ptrdiff_t>(to));
    }
    for (const float s : samples)
    {
        capture.mFinite = capture.mFinite && std::isfinite(s);
        capture.mPeak = std::max(capture.mPeak, static_cast<double>(std::fabs(s)));
    }
    const double scale = 1.0 / std::sqrt(static_cast<double>(kSketchValues));
    for (std::size_t at = 0; at + kSketchValues <= samples.size(); at += kSketchValues)
    {
        double projection = 0.0;
        for (std::size_t i = at; i < at + kSketchValues; ++i)
            projection += SketchSign(i) * static_cast<double>(samples[i]);
        capture.mSketch.push_back(static_cast<float>(projection * scale));
    }
    return capture;
}

// Renders the case on the given paths, interleaved left and right samples; afterFirstBlock sees the
// engine once the notes of block 0 have sounded, afterLastBlock once the render is done. Empty when
// the patch could not be built.
inline std::vector<float> RenderSamples(const Case& c, const RenderPaths& paths,
                                        const std::function<void(const SynthEngine&)>& afterFirstBlock = nullptr,
                                        const std::function<void(const SynthEngine&)>& afterLastBlock = nullptr)
{
    auto processor = c.mPatch(c.mRate);
    if (!processor)
        return {};
    processor->Engine().SetRenderPaths(paths);
    const std::uint32_t blocks = Blocks(c.mRate);
    std::vector<float> samples;
    samples.reserve(std::size_t{blocks} * kSketchValues);
    std::vector<NoteEvent> notes = c.mNotes;
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.mBlock < b.mBlock; });
    std::size_t nextNote = 0;
    for (std::uint32_t b = 0; b < blocks; ++b)
    {
        for (; nextNote < notes.size() && notes[nextNote].mBlock <= static_cast<int>(b); ++nextNote)
        {
            const NoteEvent& e = notes[nextNote];
            const MidiWord word =
                MakeMidiWord(e.mOn ? 0x90 : 0x80, static_cast<std::uint8_t>(e.mNote), e.mOn ? 100 : 0);
            processor->ProcessMidiEvent(&word);
        }
        RenderPatches::RenderBlocks(*processor, 1, [&samples](float l, float r) {
            samples.push_back(l);
            samples.push_back(r);
        });
        if (b == 0 && afterFirstBlock)
            afterFirstBlock(processor->Engine());
    }
    if (afterLastBlock)
        afterLastBlock(processor->Engine());
    return samples;
}

// The capture of the case rendered as the engine ships; an empty capture when the patch could not
// be built.
inline Capture Render(const Case& c, const std::function<void(const SynthEngine&)>& afterFirstBlock = nullptr)
{
    const std::vector<float> samples = RenderSamples(c, RenderPaths{}, afterFirstBlock);
    if (samples.empty())
        return {};
    return CaptureOf(samples, c.mRate);
}

// How far a render is from its reference, in dBFS (the sketch's figures are the bounds its
// projections imply, which the true difference meets or exceeds).
struct Difference
{
    double mWindowPeakDb = -400.0;
    double mWindowRmsDb = -400.0;
    double mSketchBlockDb = -400.0; // the largest projection difference over sqrt(88)
    double mSketchRmsDb = -400.0;   // the projections' squared differences over the render's samples
    bool mComparable = true;        // same windows and blocks

    bool WithinTolerance() const
    {
        const double peak = 20.0 * std::log10(kPeakTolerance);
        const double rms = 20.0 * std::log10(kRmsTolerance);
        return mComparable && mWindowPeakDb < peak && mWindowRmsDb < rms && mSketchBlockDb < peak && mSketchRmsDb < rms;
    }
};

inline double Db(double value)
{
    return value > 0.0 ? 20.0 * std::log10(value) : -400.0;
}

// A difference's size; a NaN, which compares false both ways, counts as the largest there is.
inline double Size(double delta)
{
    return std::isnan(delta) ? HUGE_VAL : std::fabs(delta);
}

// How far two whole renders of one case are apart, sample by sample, in dBFS.
struct SampleDifference
{
    double mPeakDb = -400.0;
    double mRmsDb = -400.0;
    std::size_t mWorstSample = 0; // interleaved
    bool mComparable = true;      // the same length, and not empty

    bool WithinTolerance() const
    {
        return mComparable && mPeakDb < 20.0 * std::log10(kPeakTolerance) && mRmsDb < 20.0 * std::log10(kRmsTolerance);
    }
};

inline SampleDifference CompareSamples(const std::vector<float>& reference, const std::vector<float>& render)
{
    SampleDifference d;
    if (reference.size() != render.size() || reference.empty())
    {
        d.mComparable = false;
        return d;
    }
    double peak = 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i)
    {
        const double size = Size(static_cast<double>(render[i]) - reference[i]);
        if (size > peak)
        {
            peak = size;
            d.mWorstSample = i;
        }
        squares += size * size;
    }
    d.mPeakDb = Db(peak);
    d.mRmsDb = Db(std::sqrt(squares / static_cast<double>(reference.size())));
    return d;
}

inline Difference Compare(const Capture& reference, const Capture& render)
{
    Difference d;
    if (reference.mWindowStarts != render.mWindowStarts || reference.mSketch.size() != render.mSketch.size())
    {
        d.mComparable = false;
        return d;
    }
    double peak = 0.0;
    double squares = 0.0;
    std::size_t count = 0;
    for (std::size_t w = 0; w < reference.mWindows.size(); ++w)
    {
        if (reference.mWindows[w].size() != render.mWindows[w].size())
        {
            d.mComparable = false;
            return d;
        }
        for (std::size_t n = 0; n < reference.mWindows[w].size(); ++n)
        {
            const double delta = Size(static_cast<double>(render.mWindows[w][n]) - reference.mWindows[w][n]);
            peak = std::max(peak, delta);
            squares += delta * delta;
            ++count;
        }
    }
    d.mWindowPeakDb = Db(peak);
    d.mWindowRmsDb = Db(count > 0 ? std::sqrt(squares / static_cast<double>(count)) : 0.0);
    double largest = 0.0;
    double sketchSquares = 0.0;
    for (std::size_t b = 0; b < reference.mSketch.size(); ++b)
    {
        const double delta = Size(static_cast<double>(render.mSketch[b]) - reference.mSketch[b]);
        largest = std::max(largest, delta);
        sketchSquares += delta * delta;
    }
    const double values = static_cast<double>(reference.mSketch.size()) * kSketchValues;
    d.mSketchBlockDb = Db(largest / std::sqrt(static_cast<double>(kSketchValues)));
    d.mSketchRmsDb = Db(values > 0.0 ? std::sqrt(sketchSquares / values) : 0.0);
    return d;
}

// The file: "TarselRR" and a version, then the references one after another, all numbers
// little-endian (the engine's platforms all are).
class Writer
{
public:
    explicit Writer(std::ofstream& out) : mOut(out) {}
    template <typename T>
    void Value(T v)
    {
        mOut.write(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void Text(const std::string& s)
    {
        Value(static_cast<std::uint16_t>(s.size()));
        mOut.write(s.data(), static_cast<std::streamsize>(s.size()));
    }
    void Floats(const std::vector<float>& values)
    {
        Value(static_cast<std::uint32_t>(values.size()));
        mOut.write(reinterpret_cast<const char*>(values.data()),
                   static_cast<std::streamsize>(values.size() * sizeof(float)));
    }

private:
    std::ofstream& mOut;
};

class Reader
{
public:
    explicit Reader(std::vector<char> bytes) : mBytes(std::move(bytes)) {}
    bool Ok() const { return mOk; }
    bool AtEnd() const { return mAt == mBytes.size(); }
    template <typename T>
    T Value()
    {
        T v{};
        if (!Take(sizeof v))
            return v;
        std::memcpy(&v, mBytes.data() + mAt - sizeof v, sizeof v);
        return v;
    }
    std::string Text()
    {
        const auto size = Value<std::uint16_t>();
        if (!Take(size))
            return {};
        return std::string(mBytes.data() + mAt - size, size);
    }
    std::vector<float> Floats()
    {
        const auto count = Value<std::uint32_t>();
        std::vector<float> values;
        if (!Take(std::size_t{count} * sizeof(float)))
            return values;
        values.resize(count);
        std::memcpy(values.data(), mBytes.data() + mAt - count * sizeof(float), count * sizeof(float));
        return values;
    }

private:
    bool Take(std::size_t size)
    {
        if (!mOk || mBytes.size() - mAt < size)
        {
            mOk = false;
            return false;
        }
        mAt += size;
        return true;
    }
    std::vector<char> mBytes;
    std::size_t mAt = 0;
    bool mOk = true;
};

inline constexpr char kMagic[8] = {'T', 'a', 'r', 's', 'e', 'l', 'R', 'R'};
inline constexpr std::uint32_t kVersion = 1;

inline bool Save(const std::string& path, const std::vector<Reference>& references)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(kMagic, sizeof kMagic);
    Writer w(out);
    w.Value(kVersion);
    w.Value(static_cast<std::uint32_t>(references.size()));
    for (const Reference& r : references)
    {
        w.Text(r.mName);
        w.Value(r.mRate);
        w.Value(r.mBlocks);
        w.Value(static_cast<std::uint16_t>(r.mPatch.size()));
        for (const PatchValue& v : r.mPatch)
        {
            w.Text(v.mName);
            w.Value(v.mValue);
        }
        w.Value(static_cast<std::uint8_t>(r.mCapture.mWindows.size()));
        for (std::size_t i = 0; i < r.mCapture.mWindows.size(); ++i)
        {
            w.Value(r.mCapture.mWindowStarts[i]);
            w.Floats(r.mCapture.mWindows[i]);
        }
        w.Floats(r.mCapture.mSketch);
        w.Value(r.mCapture.mPeak);
    }
    return static_cast<bool>(out);
}

// Nothing when the file is missing or malformed.
inline std::optional<std::vector<Reference>> Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < sizeof kMagic || !std::equal(kMagic, kMagic + sizeof kMagic, bytes.begin()))
        return std::nullopt;
    bytes.erase(bytes.begin(), bytes.begin() + sizeof kMagic);
    Reader r(std::move(bytes));
    if (r.Value<std::uint32_t>() != kVersion)
        return std::nullopt;
    const auto count = r.Value<std::uint32_t>();
    if (count > 10000)
        return std::nullopt;
    std::vector<Reference> references(count);
    for (Reference& ref : references)
    {
        ref.mName = r.Text();
        ref.mRate = r.Value<float>();
        ref.mBlocks = r.Value<std::uint32_t>();
        ref.mPatch.resize(r.Value<std::uint16_t>());
        for (PatchValue& v : ref.mPatch)
        {
            v.mName = r.Text();
            v.mValue = r.Value<float>();
        }
        const auto windows = r.Value<std::uint8_t>();
        for (int i = 0; i < windows; ++i)
        {
            ref.mCapture.mWindowStarts.push_back(r.Value<std::uint32_t>());
            ref.mCapture.mWindows.push_back(r.Floats());
        }
        ref.mCapture.mSketch = r.Floats();
        ref.mCapture.mPeak = r.Value<double>();
        if (!r.Ok())
            return std::nullopt;
    }
    if (!r.AtEnd())
        return std::nullopt;
    return references;
}

} // namespace Norvane::Processor::ReferenceRenders
