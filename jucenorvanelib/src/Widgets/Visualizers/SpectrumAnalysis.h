#pragma once

#include <math/RealFFT.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class FeedbackStream;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// How a spectrum analyses its streams; the attributes of the same names set it.
struct SpectrumSettings
{
    // Largest and smallest window: beyond these a description would stall the interface (a
    // 2^20-point window at 192 kHz plans and transforms for seconds) or divide by zero.
    static constexpr std::size_t kMinWindow = 64;
    static constexpr std::size_t kMaxWindow = 65536;

    std::size_t mWindowSize = 16384;
    bool mWindowFollowsSampleRate = false;
    // Frames per window; 0 or less: not given.
    float mOverlapFactor = -1.0f;
    // Time between frames; below 0: not given.
    float mHopSizeMs = -1.0f;
    float mAveragingMs = 70.0f;
    float mMinFrequency = 1.0f;
    float mMaxFrequency = 22050.0f;
    bool mLogarithmic = true;
    // dB per octave around the centre frequency.
    float mTiltAmount = 0.0f;
    float mTiltCentre = 1000.0f;
};

// Turns the samples of one or more streams into one smoothed level in dB per display point: a
// Hann-windowed real FFT per frame, the largest bin magnitude within each display point's band,
// smoothed over the averaging time. 0 dB is a sine of amplitude 1; -300 dB stands for silence.
//
// Everything is sized by SetSampleRate and SetDisplayPointCount; Analyse allocates nothing.
// Thread: the message thread (the timer, the layout and the parameter callbacks).
class SpectrumAnalysis
{
public:
    static constexpr float kSilence = -300.0f;

    SpectrumAnalysis(std::size_t streamCount, const SpectrumSettings& settings);

    // Clears every level to silence and the smoothing to 0.
    void SetDisplayPointCount(std::size_t count);
    // Plans everything for the rate; a rate that is not above 0 changes nothing.
    void SetSampleRate(float rate);

    // Drains every stream (a null one is skipped) and analyses every complete frame; true when a
    // frame changed what is shown. Silence over levels already silent changes nothing, so a view
    // fed by a running but quiet engine does not repaint.
    bool Analyse(FeedbackStream* const* streams, std::size_t count);

    // Shown streams are analysed; hiding one freezes its levels, showing it again restarts its
    // smoothing from 0.
    void SetDisplayed(std::size_t stream, bool displayed);
    bool IsDisplayed(std::size_t stream) const { return stream < mStreams.size() && mStreams[stream].mDisplayed; }
    bool HasSignal(std::size_t stream) const { return stream < mStreams.size() && mStreams[stream].mHasSignal; }

    std::size_t GetStreamCount() const { return mStreams.size(); }
    const std::vector<float>& GetLevels(std::size_t stream) const { return mStreams[stream].mLevels; }
    std::size_t GetDisplayPointCount() const { return mPointCount; }
    const SpectrumSettings& GetSettings() const { return mSettings; }
    float GetSampleRate() const { return mSampleRate; }
    std::size_t GetFftLength() const { return mFftLength; }
    std::size_t GetHop() const { return mHop; }
    float GetSmoothing() const { return mSmoothing; }
    float GetBinWidth() const { return mBinWidth; }
    float GetMinFrequency() const { return mFmin; }
    float GetMaxFrequency() const { return mFmax; }
    // Nyquist less one bin width, rounded up: the highest frequency a band may reach.
    float GetTopFrequency() const { return mTop; }
    const std::vector<float>& GetDisplayFrequencies() const { return mFrequencies; }
    const std::vector<float>& GetBandEdges() const { return mEdges; }
    // The x of a frequency on the display's axis, display point j lying at x = j.
    float XOfFrequency(float frequency) const;

private:
    struct Stream
    {
        std::vector<float> mInput;
        std::vector<float> mOverlap;
        std::vector<float> mSmoothed;
        std::vector<float> mLevels;
        std::size_t mFilled = 0;
        bool mHasSignal = false;
        bool mDisplayed = true;
    };

    void PlanBands();
    bool AnalyseFrame(Stream& stream);
    void Transform(Stream& stream);
    void Decay(Stream& stream);
    void UpdateLevels(Stream& stream) const;

    SpectrumSettings mSettings;
    std::vector<Stream> mStreams;
    std::size_t mPointCount = 0;
    float mSampleRate = 0.0f;
    std::size_t mFftLength = 0;
    std::size_t mHop = 0;
    float mSmoothing = 0.0f;
    float mWindowGain = 1.0f;
    float mBinWidth = 0.0f;
    float mFmin = 1.0f;
    float mFmax = 1.0f;
    float mTop = 0.0f;
    RealFFT mFft;
    std::vector<float> mWindow;
    std::vector<float> mSpectrum;
    std::vector<float> mBins;
    std::vector<float> mFrequencies;
    std::vector<float> mEdges;
    std::vector<float> mTiltGains;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
