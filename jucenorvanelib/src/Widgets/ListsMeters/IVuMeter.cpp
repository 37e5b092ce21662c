/*
 * Turns a parameter value into a bar position and animates the bar and an optional peak cursor
 * towards it. SetAttributes fixes the mapping and the times, counted in ticks, and resized starts
 * the timer if anything needs to fall. OnParamValueChanged then only stores the target, and Tick
 * moves mLevel and mPeak, tells the subclass and the signal, and repaints where the subclass asks
 * for it. When no timer runs, the parameter change calls Tick itself.
 */
#include "Widgets/ListsMeters/IVuMeter.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// One straight piece of the level scale: above this amplitude (and decibel level) the position is
// slope x log10(a) + offset, i.e. slope / 20 per dB.
struct ScalePiece
{
    float amplitudeAbove;
    double dbAbove;
    float slope;
    float offset;
};

constexpr std::array<ScalePiece, 6> kScale = {{{0.1f, -20.0, 0.5f, 1.0f},
                                               {0.031622775f, -30.0, 0.4f, 0.9f},
                                               {0.01f, -40.0, 0.3f, 0.75f},
                                               {0.0031622776f, -50.0, 0.15f, 0.45f},
                                               {0.001f, -60.0, 0.05f, 0.2f},
                                               {0.00031622776f, -70.0, 0.1f, 0.35f}}};

int TicksOf(double milliseconds)
{
    // 0.025 is 1 / kTickMs, so both have to change together. 400 ms give 10 ticks; the cast
    // truncates, so anything under 40 ms gives 0, which means no gradual fall.
    return static_cast<int>(milliseconds * 0.025);
}

} // namespace

float PpmPosition(float amplitude)
{
    // Zero and tiny amplitudes match no row and return 0, so log10 is not reached with them.
    // Example: 0.05 matches the second row, 0.4 x -1.301 + 0.9 = 0.38.
    for (const ScalePiece& piece : kScale)
        if (amplitude > piece.amplitudeAbove)
            return piece.slope * std::log10(amplitude) + piece.offset;
    return 0.0f;
}

float PpmPositionOfDb(double db)
{
    for (const ScalePiece& piece : kScale)
        if (db > piece.dbAbove)
            return static_cast<float>(piece.slope / 20.0 * db + piece.offset);
    return 0.0f;
}

IVuMeter::IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this)
{
}

IVuMeter::~IVuMeter()
{
    stopTimer();
}

void IVuMeter::SetAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    if (a.Has("horizontal"))
        mVertical = !a.Bool("horizontal", false);
    mReleaseTicks = TicksOf(a.Number("release-time", 400.0));
    // Without its own time the peak falls as fast as the bar.
    mPeakReleaseTicks = a.Has("peak-release-time") ? TicksOf(a.Number("peak-release-time", 0.0)) : mReleaseTicks;
    mPeakHoldTicks = TicksOf(a.Number("peak-hold-time", 400.0));
    mPeakCursorSize = a.Int("peak-cursor-size", 0);
    mInfinitePeak = a.Bool("infinite-peak", false);
    mPeakColour = a.Colour("peak-color");
    mInvert = a.Bool("invert", false);
    const std::string mapping = a.Text("vu-mapping", "ppm");
    if (mapping == "ppm")
        mMapping = Ppm;
    else if (mapping == "param")
        mMapping = Param;
    else
        throw CException("vu-mappingargument for component " + getName().toStdString()
                             + "is not a valid vu-meter mapping.",
                         "widgets/IVuMeter", 194);
    // The cursor needs both a hold time and a size; as the size defaults to 0, no peak is shown
    // unless "peak-cursor-size" is given.
    mShowPeak = mPeakHoldTicks > 0 && mPeakCursorSize > 0;
}

float IVuMeter::DbToPosition(double db)
{
    // Without a controller there is no value mapping to ask, so the fixed scale serves for the
    // Param mapping too.
    if (mMapping == Ppm || !HasController())
        return PpmPositionOfDb(db);
    const auto& holder = GetParameterController(kCurrent)->GetValueMapping();
    return std::clamp(holder.PlainToNormalized(static_cast<float>(db)), 0.0f, 1.0f);
}

void IVuMeter::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!HasController())
        return;
    mTarget = MapValue(GetParameterController(kCurrent)->GetValue());
    if (!isTimerRunning())
        Tick();
}

void IVuMeter::Tick()
{
    const float old = mLevel;
    // Each tick falls by one part in mReleaseTicks of the full bar but not below the target: with
    // 10 ticks, 0.8 falls to 0.75 if that is the target, not to 0.7. A level above 1 drops to 1 at
    // most on its first falling tick.
    if (mLevel > mTarget && mReleaseTicks > 0)
        mLevel = std::min(std::max(mLevel - 1.0f / static_cast<float>(mReleaseTicks), mTarget), 1.0f);
    else
        mLevel = mTarget;
    OnLevelChanged(mLevel);
    Emit("IVuMeter::Tick", GetParamValueChangedSignal(), static_cast<double>(mLevel));
    if (isShowing() && NeedsRepaint(false, old, mLevel))
        repaint();
    if (!mShowPeak)
        return;
    const float oldPeak = mPeak;
    // An equal level also restarts the hold. With 10 hold ticks the peak stays for ten lower ticks
    // and falls on the eleventh; an infinite peak skips both countdown and fall.
    if (mTarget >= mPeak)
    {
        mPeak = mTarget;
        mPeakCountdown = mPeakHoldTicks;
    }
    else if (mInfinitePeak)
    {
    }
    else if (mPeakCountdown > 0)
        --mPeakCountdown;
    else if (mPeakReleaseTicks > 0)
        mPeak = std::min(std::max(mPeak - 1.0f / static_cast<float>(mPeakReleaseTicks), mTarget), 1.0f);
    else
        mPeak = mTarget;
    OnPeakChanged(mPeak);
    if (isShowing() && NeedsRepaint(true, oldPeak, mPeak))
        repaint();
}

void IVuMeter::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("IVuMeter::timerCallback", [this] { Tick(); });
}

void IVuMeter::resized()
{
    SmartComponent::resized();
    const int length = BarLength();
    // A zero length would divide by zero; the previous fraction is kept until the component has a
    // size.
    if (length > 0)
        mPeakCursorFraction = static_cast<float>(mPeakCursorSize) / static_cast<float>(length);
    // Relies on SetAttributes having run, as the tick counts start at 0. If nothing falls
    // gradually and no peak is shown, the timer stays off.
    if ((mReleaseTicks > 0 || mShowPeak) && !isTimerRunning())
        startTimer(kTickMs);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
