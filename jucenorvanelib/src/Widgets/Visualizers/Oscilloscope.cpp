/*
 * Binds to a feedback stream named by a parameter, pulls its samples on a timer into mTrace, and
 * paints the resampled window with the sample rate and period above it. Two timers share the work:
 * mWaitTimer asks for the stream until one is bound, then the component's own timer runs Tick,
 * which drops used samples, reads, analyses and repaints. Pulling stops while the component is
 * hidden, or while a quiet stream's watch waits to call OnSoundStarted. mPullsWanted outlives both
 * pauses and lets pulling resume.
 */
#include "Widgets/Visualizers/Oscilloscope.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "Streams/FeedbackStream.h"
#include "Widgets/Visualizers/StreamSource.h"

#include <CException.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

std::chrono::nanoseconds SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

// Bases are initialised before members, so IViewControlled is given paramIds before the move into
// mParamIds empties it.
Oscilloscope::Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           std::vector<std::uint32_t> paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mParamIds(std::move(paramIds)),
      mClock(SteadyNow)
{
    // Checked before mParamIds[1] is read below; later code indexes entries 0 and 1 on the
    // strength of this.
    if (mParamIds.size() < 2)
        throw CException(name + ": an oscilloscope needs a stream parameter and a frequency parameter", __FILE__,
                         __LINE__);
    GetCurrentDrawable().SetTextColour(juce::Colour(0xFFAAAAAA));
    DeclarativeUI::IParameterController* frequencies = GetParameterController(static_cast<int>(mParamIds[1]));
    if (!frequencies->IsDataParameter())
        throw CException("[Oscilloscope] Paremeter used for frequencies data is not a data.",
                         "jucenorvanelib/src/widgets/Oscilloscope", 31);
    // The byte size fixes how many frequencies are kept: 64 bytes make 16 floats. All start at 0,
    // which UpdatePeriod ignores, so the period set elsewhere stands until real values arrive.
    mTrace.SetFrequencies(std::vector<float>(frequencies->GetDataValue().mSize / sizeof(float), 0.0f));
}

Oscilloscope::~Oscilloscope()
{
    // Both timers and the sound watch can call back into this object, so all three are ended
    // before its members go.
    mWaitTimer.stopTimer();
    stopTimer();
    StopWaitingForSound();
}

std::unique_ptr<Oscilloscope> Oscilloscope::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                   DeclarativeUI::SShared& shared, Drawing drawing)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    std::unique_ptr<Oscilloscope> scope;
    if (drawing == Drawing::OpenGL)
    {
        scope = std::make_unique<OpenGLOscilloscope>(name, parameters.mGenerator, parameters.mParamIds);
        // The flag makes Tick ask for an OpenGL repaint besides the ordinary one.
        scope->SetOpenGLRendered(true);
    }
    else
        scope = std::make_unique<Oscilloscope>(name, parameters.mGenerator, parameters.mParamIds);
    // Without the attribute the zoom stays 1. Text that strtof cannot read gives 0, which flattens
    // the software trace onto the middle line.
    if (const rapidxml::xml_attribute<>* zoom = element.first_attribute("zoom"))
        scope->mZoom = std::strtof(zoom->value(), nullptr);
    return scope;
}

void Oscilloscope::UpdateAfterChildrenLoading()
{
    // The stream may not exist yet, so it is asked for every kWaitMs. Until a frequency sounds,
    // the window is 0.02 s, or 882 samples at 44100 Hz.
    mWaitTimer.startTimer(kWaitMs);
    mTrace.SetPeriod(0.02f);
}

void Oscilloscope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // One value per pixel column, all reset to 0: the trace is flat after a layout until the next
    // resample.
    mTrace.SetColumnCount(getWidth());
}

void Oscilloscope::OnShowingChanged(bool showing)
{
    // Dropped in both directions: a hidden scope must not be woken, and a shown one goes back to
    // its timer instead of waiting.
    StopWaitingForSound();
    if (showing)
    {
        // Analyse skips resampling when silence follows silence; the force makes it draw once
        // after showing even then.
        mRefreshForced = true;
        mPacer.Reset();
        if (isTimerRunning() || mPullsWanted)
            startTimer(mPacer.Period());
        ResumeWaitForStream();
    }
    else
    {
        stopTimer();
        PauseWaitForStream();
    }
    SmartComponent::OnShowingChanged(showing);
}

// A scope nobody sees (its page hidden, the editor closed) stops asking for its stream too: a closed
// editor leaves nothing ticking. Its stream bound meanwhile is heard all the same; the question comes
// back when it shows without one.
void Oscilloscope::PauseWaitForStream()
{
    if (!mWaitTimer.isTimerRunning())
        return;
    mWaitTimer.stopTimer();
    // Set only when a running wait was stopped, so showing again does not start a wait that had
    // already ended.
    mWaitPaused = true;
}

void Oscilloscope::ResumeWaitForStream()
{
    if (mWaitPaused && mStream == nullptr)
        mWaitTimer.startTimer(kWaitMs);
    mWaitPaused = false;
}

void Oscilloscope::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId == mParamIds[0])
    {
        // The old wait and timer end before mStream is replaced, since the watch waited on came
        // from the old stream. mPullsWanted stays false if the lookup below finds nothing.
        stopTimer();
        StopWaitingForSound();
        mPullsWanted = false;
        const DeclarativeUI::IParameterController::DataView value =
            GetParameterController(static_cast<int>(paramId))->GetDataValue();
        mStream = FindFeedbackStream(GetGenerator(), value);
        if (mStream == nullptr)
            return;
        mPullsWanted = true;
        if (mStream->GetSampleRate() > 0.0f)
        {
            // The order matters: SetSampleRate only stores the rate, UpdatePeriod does nothing
            // without a sounding frequency, and Restart then recomputes the window at the new rate
            // in either case. A stream with no rate yet leaves the trace as it was.
            mTrace.SetSampleRate(mStream->GetSampleRate());
            mTrace.UpdatePeriod();
            mTrace.Restart();
        }
        // The first read then asks for the time since binding, not for the time since the clock's
        // epoch.
        mLastRead = mClock();
        mPacer.Reset();
        startTimer(mPacer.Period());
    }
    else if (paramId == mParamIds[1])
    {
        const DeclarativeUI::IParameterController::DataView value =
            GetParameterController(static_cast<int>(paramId))->GetDataValue();
        std::vector<float> frequencies = mTrace.GetFrequencies();
        // A value of another size than at creation fills what both hold.
        const std::size_t count = std::min(frequencies.size(), value.mData == nullptr ? 0 : value.mSize / sizeof(float));
        if (count > 0)
            std::memcpy(frequencies.data(), value.mData, count * sizeof(float));
        mTrace.SetFrequencies(std::move(frequencies));
        // Only marked here; the next showing Tick merges the periods, so several changes between
        // two ticks cost one merge and one restart.
        mPeriodPending = true;
    }
}

void Oscilloscope::WaitTimer::timerCallback()
{
    if (mOwner.mStream != nullptr)
    {
        stopTimer();
        return;
    }
    // Loaded on a page that does not show: it asks again once it shows.
    if (!mOwner.isShowing())
    {
        mOwner.PauseWaitForStream();
        return;
    }
    // Runs the same binding as a real change of parameter 0. If it finds a stream, the next
    // callback sees mStream set and stops this timer.
    mOwner.OnParamValueChanged(mOwner.mParamIds[0]);
}

void Oscilloscope::timerCallback()
{
    // A scope nobody sees (its page hidden, the editor closed) stops pulling until it shows.
    if (!isShowing())
    {
        // mPullsWanted is left set, which is how OnShowingChanged knows to start the timer again.
        stopTimer();
        return;
    }
    Tick(true);
}

void Oscilloscope::Read()
{
    // Turns elapsed time into a sample count: 20 ms at 44100 Hz asks for 882. If the clock has not
    // advanced, nothing is read and mLastRead stays.
    const std::chrono::nanoseconds now = mClock();
    const std::int64_t elapsed = (now - mLastRead).count();
    if (elapsed <= 0)
        return;
    mLastRead = now;
    // The stream holds no more than its capacity, however long the pause was.
    const double asked = static_cast<double>(elapsed) * 1e-9 * mTrace.GetSampleRate();
    const auto wanted = static_cast<std::size_t>(std::min(asked, static_cast<double>(mStream->GetCapacity())));
    // Set to the asked count first and corrected only when something came. With an empty stream,
    // DropConsumed and the next trigger search thus still move on by the elapsed time.
    mTrace.SetSamplesRead(static_cast<std::int64_t>(wanted));
    // Reserve lengthens the buffer by the full request and the stream writes straight into it;
    // Commit must follow to cut the part that was not filled, or its zeros would count as samples.
    const std::size_t read = mStream->Read(mTrace.Reserve(wanted), wanted);
    mTrace.Commit(read);
    if (read > 0)
        mTrace.SetSamplesRead(static_cast<std::int64_t>(read));
}

void Oscilloscope::Tick(bool showing)
{
    // Must come before Read, which overwrites the sample count of the previous tick that the drop
    // is computed from.
    mTrace.DropConsumed();
    // A hidden tick leaves the flag set, so the new period waits for the first visible one.
    if (mPeriodPending && showing)
    {
        mTrace.UpdatePeriod();
        mTrace.Restart();
        mPeriodPending = false;
    }
    // Looked up at every tick, never kept: the host's set-up call replaces the streams, and the one
    // kept from the last change could be gone before the new handle reaches this view.
    if (!mParamIds.empty())
        mStream = FindFeedbackStream(GetGenerator(),
                                     GetParameterController(static_cast<int>(mParamIds[0]))->GetDataValue());
    if (mStream != nullptr)
        Read();
    const bool changed = mTrace.Analyse(getWidth(), showing, mRefreshForced);
    if (changed)
    {
        repaint();
        if (IsOpenGLRendered())
            TriggerOpenGLRepaint();
        // Cleared only after a resample: a tick with too few samples does not use up the forced
        // refresh.
        mRefreshForced = false;
    }
    const int period = mPacer.Next(changed);
    // Once the wait is on, the timer is stopped, and the interval change below must not start it
    // again.
    if (mPacer.IsQuiet() && WaitForSound())
        return;
    // startTimer restarts the countdown, so it is called only for a different interval, and never
    // for a Tick driven without a running timer.
    if (isTimerRunning() && period != getTimerInterval())
        startTimer(period);
}

bool Oscilloscope::WaitForSound()
{
    SoundWatch* watch = mStream != nullptr ? mStream->GetSoundWatch() : nullptr;
    if (watch == nullptr || !watch->CanWake() || !isTimerRunning())
        return false;
    // The timer is stopped and mSoundWatch set before the call, so a wake-up arriving from within
    // WaitForSound would find both in place to undo.
    stopTimer();
    mSoundWatch = watch;
    watch->WaitForSound(*this);
    return true;
}

void Oscilloscope::StopWaitingForSound()
{
    if (mSoundWatch != nullptr)
        mSoundWatch->Forget(*this);
    mSoundWatch = nullptr;
}

void Oscilloscope::OnSoundStarted()
{
    // The wake-up ends the wait, so the pointer is cleared without calling Forget.
    mSoundWatch = nullptr;
    mPacer.Reset();
    // A scope nobody sees stops again at its first tick.
    if (mPullsWanted)
        startTimer(mPacer.Period());
}

void Oscilloscope::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    g.setColour(GetCurrentDrawable().GetTextPart().GetColour());
    g.drawText("Sample rate : " + std::to_string(mTrace.GetSampleRate()) + " Hz", 10, 10, 300, 30,
               juce::Justification::topLeft, true);
    g.drawText("Period : " + std::to_string(mTrace.GetPeriod()) + " s", 10, 40, 300, 30, juce::Justification::topLeft,
               true);
    const int w = getWidth();
    const std::vector<float>& values = mTrace.GetDisplayValues();
    if (w < 1 || values.empty())
        return;
    const auto middle = static_cast<float>(getHeight() / 2);
    juce::Path path;
    path.startNewSubPath(0.0f, middle);
    // Pixel y grows downwards, hence the negated middle: at height 200 and zoom 1, a value of 0.5
    // gives -50 and lands at y = 50. The size check covers a width that no longer matches the
    // stored columns.
    for (int i = 0; i <= w - 2 && i < static_cast<int>(values.size()); ++i)
        path.lineTo(static_cast<float>(i),
                    static_cast<float>(static_cast<int>(values[static_cast<std::size_t>(i)] * -middle * mZoom)) + middle);
    g.setColour(juce::Colour(0xFF21DD98));
    g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
