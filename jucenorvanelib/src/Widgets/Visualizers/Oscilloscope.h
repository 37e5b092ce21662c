#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Visualizers/OscilloscopeTrace.h"
#include "Streams/SoundWatch.h"
#include "Widgets/PullPacer.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class FeedbackStream;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The software oscilloscope ("oscilloscope"): a triggered, still picture of a stream the
// instrument sends back, one period of the sound wide. Parameter 0 names the stream, parameter 1
// (a data parameter of floats) the frequencies of the sound, from which the period comes.
// A 20 ms timer reads as many values as the time since the last read stands for.
//
// Thread: the message thread; the audio thread only writes the stream.
class Oscilloscope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled,
                     protected juce::Timer,
                     private SoundWatch::IListener
{
public:
    using Clock = std::function<std::chrono::nanoseconds()>;
    static constexpr int kPullMs = 20;
    static constexpr int kWaitMs = 100;

    // Throws CException when parameter 1 is not a data parameter.
    Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 std::vector<std::uint32_t> paramIds);
    ~Oscilloscope() override;

    enum class Drawing
    {
        Software,
        OpenGL,
    };

    // Throws CException for fewer than two parameters or a frequency parameter without data.
    static std::unique_ptr<Oscilloscope> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                DeclarativeUI::SShared& shared, Drawing drawing);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OnShowingChanged(bool showing) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

    // One tick of the timer; showing stands for the component's showing on screen (tests drive
    // both as their clock). The pull period is paced by PullPacer: seldom while nothing changes.
    void Tick(bool showing);
    int GetPullPeriodMs() const { return getTimerInterval(); }
    // Tests give the time; by default the steady clock.
    void SetClock(Clock clock) { mClock = std::move(clock); }
    void SetZoom(float zoom) { mZoom = zoom; }

    const OscilloscopeTrace& GetTrace() const { return mTrace; }
    FeedbackStream* GetStream() const { return mStream; }
    float GetZoom() const { return mZoom; }
    bool IsPulling() const { return isTimerRunning(); }
    bool IsWaitingForStream() const { return mWaitTimer.isTimerRunning(); }
    // Quiet, with a stream whose watch can wake it: it pulls again when sound comes.
    bool IsWaitingForSound() const { return mSoundWatch != nullptr; }

protected:
    void timerCallback() override;

private:
    struct WaitTimer : juce::Timer
    {
        explicit WaitTimer(Oscilloscope& owner) : mOwner(owner) {}
        void timerCallback() override;
        Oscilloscope& mOwner;
    };

    void Read();
    // Stops pulling until sound comes, when the stream's watch can say so; false otherwise.
    bool WaitForSound();
    void StopWaitingForSound();
    void OnSoundStarted() override;
    void PauseWaitForStream();
    void ResumeWaitForStream();

    std::vector<std::uint32_t> mParamIds;
    OscilloscopeTrace mTrace;
    PullPacer mPacer{kPullMs};
    float mZoom = 1.0f;
    bool mRefreshForced = false;
    bool mPeriodPending = false;
    // Its stream is bound: it pulls whenever it shows.
    bool mPullsWanted = false;
    FeedbackStream* mStream = nullptr;
    // The watch it waits on for sound, while it waits.
    SoundWatch* mSoundWatch = nullptr;
    Clock mClock;
    std::chrono::nanoseconds mLastRead{0};
    WaitTimer mWaitTimer{*this};
    // The wait for the stream stopped while the scope did not show, to go on when it shows.
    bool mWaitPaused = false;
};

// The oscilloscope drawn with OpenGL ("opengl_oscilloscope"): the trace between translucent
// bands and its running envelope, inside the parent's OpenGL context.
class OpenGLOscilloscope : public Oscilloscope
{
public:
    // The eight polylines of one frame, in pixels with y up: the trace, the lines 10 % above and
    // below it, the two edges of its stroke, the upper and lower envelopes and their middle.
    struct Bands
    {
        enum Line { Trace, Above, Below, Edge1, Edge2, Upper, Lower, Middle, Count };
        std::array<std::vector<juce::Point<float>>, Count> mLines;
    };

    using Oscilloscope::Oscilloscope;

    // Widths below 15 have no envelope step and draw the trace only.
    static Bands BuildBands(const std::vector<float>& values, float zoom, int width, int height, float renderScale);

    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGLWithinParentContext() override;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
