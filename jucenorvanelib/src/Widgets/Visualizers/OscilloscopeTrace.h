#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// What an oscilloscope does with the samples it reads: finds a trigger crossing and resamples one
// display window, one period of the sound (merged from the frequencies it is told), into one value
// per pixel column, so that a periodic signal stands still on the screen.
//
// Thread: the message thread (the oscilloscope's timer).
class OscilloscopeTrace
{
public:
    // Longest window shown, in seconds.
    static constexpr float kMaxPeriod = 0.08f;

    // Keeps the rate, the buffer and the window for a rate that is not above 0.
    void SetSampleRate(float rate);
    float GetSampleRate() const { return mSampleRate; }
    // The frequencies of the sound shown (Hz); entries of 0 or below are not sounding.
    void SetFrequencies(std::vector<float> frequencies) { mFrequencies = std::move(frequencies); }
    const std::vector<float>& GetFrequencies() const { return mFrequencies; }
    void SetPeriod(float seconds);
    // Merges the periods of the frequencies into one window that all of them repeat in (within
    // 5 %), at most kMaxPeriod; nothing changes without a sounding frequency.
    void UpdatePeriod();
    // Starts afresh: an empty buffer, the search from its start.
    void Restart();

    // Drops what the previous analysis consumed.
    void DropConsumed();
    // Appends samples read from the stream; values that are not finite enter as 0.
    void Append(const float* samples, std::size_t count);
    // The space for count more samples at the end of the buffer; Commit keeps the first read ones.
    float* Reserve(std::size_t count);
    void Commit(std::size_t read);
    // The values taken from the stream at this tick (what the elapsed time asked for when none came).
    void SetSamplesRead(std::int64_t count) { mSamplesRead = count; }

    // One analysis over the buffer for width columns; showing false only notes silence. True when
    // the display values were resampled.
    bool Analyse(int width, bool showing, bool forceRefresh);

    float GetPeriod() const { return mPeriod; }
    int GetWindowLength() const { return mWindowLength; }
    double GetTriggerPosition() const { return mTriggerPosition; }
    float GetTriggerLevel() const { return mTriggerLevel; }
    std::size_t GetBuffered() const { return mBuffer.size(); }
    std::size_t GetMinimumBuffered() const { return mMinimumBuffered; }
    bool WasSilent() const { return mAllSilent; }
    const std::vector<float>& GetDisplayValues() const { return mDisplay; }
    void SetColumnCount(int width);

private:
    float Sample(std::int64_t index) const;
    void FindTrigger();
    void Resample(int width);
    void LimitBuffer();

    float mSampleRate = 44100.0f;
    float mPeriod = 0.0f;
    int mWindowLength = 0;
    std::size_t mMinimumBuffered = 0;
    std::vector<float> mFrequencies;
    std::vector<float> mBuffer;
    std::vector<float> mDisplay;
    double mTriggerPosition = 0.0;
    float mTriggerLevel = 0.0f;
    std::uint64_t mSearchStart = 0;
    std::int64_t mSamplesRead = 0;
    std::size_t mReservedAt = 0;
    bool mConsumed = false;
    bool mAllSilent = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
