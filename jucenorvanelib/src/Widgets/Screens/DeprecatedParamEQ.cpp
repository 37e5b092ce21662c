/*
 * Turns a flat list of parameter ids into four equaliser bands, samples their joint response for
 * drawing and turns mouse positions back into parameter values. OnParamValueChanged has
 * UpdateBands read the controllers into mBands and then samples the curve from these cached
 * states; a drag goes through Apply and Write to the parameters and back into the same refresh.
 * GetPlot is the shared mapping between pixels, hertz and gain, so markers, curve and pointer
 * agree. A press has to come first, since mouseDown picks the band and opens the edit that mouseUp
 * or hiding the widget closes.
 */
#include "Widgets/Screens/DeprecatedParamEQ.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kDeprecatedEqSource = "widgets/DeprecatedParamEQ";

using DeprecatedEqBandKind = ParamEQResponse::BandKind;

// Hands the ids back unchanged so that the check can run inside the constructor's initialiser
// list, before the base class receives them.
const std::vector<std::uint32_t>& CheckedDeprecatedEqIds(const std::vector<std::uint32_t>& ids,
                                                         const DeprecatedParamEQ::Options& o, const std::string& name)
{
    const auto refuse = [&](const std::string& text) { throw CException(name + text, kDeprecatedEqSource, __LINE__); };
    if (ids.size() < static_cast<std::size_t>(DeprecatedParamEQ::kParams))
        refuse(": a four-band equaliser needs 14 parameters, it has " + std::to_string(ids.size()));
    // The grid divides by these, the axis by the log of the ratio of its ends.
    if (o.dbLines < 1)
        refuse(": dB-lines must be at least 1");
    if (o.freqLines < 0)
        refuse(": freq-lines must not be negative");
    if (o.pointSize < 1)
        refuse(": point-size must be at least 1");
    // The division is between integers, so the ratio is rounded down first: 16 to 30 Hz gives 1
    // and is refused, 16 to 32 Hz gives 2 and passes.
    if (o.minHz <= 0 || o.maxHz / o.minHz < 2)
        refuse(": max-freq must be at least twice min-freq, and min-freq above 0");
    return ids;
}

} // namespace

DeprecatedParamEQ::DeprecatedParamEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids, const Options& options)
    : SmartComponent(name), IViewControlled(generator, CheckedDeprecatedEqIds(ids, options, name), this), mIds(ids),
      mOptions(options)
{
    // Listeners hear of a press on the editor at once, as of a pressed switch.
    SetClickOnMouseDown(true);
    if (!mOptions.pinImage.empty())
        SetImagePath("pin-image", mOptions.pinImage);
    // Fills the bands and the curve once, so that the getters have real values before the first
    // layout; LayoutChildren repeats this for the actual size.
    OnParamValueChanged(kNoParam);
}

std::unique_ptr<DeprecatedParamEQ> DeprecatedParamEQ::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const NodeAttributes a(node, shared);
    Options o;
    o.colour = a.Colour("color").value_or(o.colour);
    o.pointSize = a.Int("point-size", o.pointSize);
    // One end alone would be paired with the default of the other, so the description must give
    // both or neither.
    if (a.Has("min-freq") != a.Has("max-freq"))
        throw CException("One of the attributes (freq-min or freq-max) is not defined", kDeprecatedEqSource, __LINE__);
    o.minHz = a.Int("min-freq", o.minHz);
    o.maxHz = a.Int("max-freq", o.maxHz);
    o.dbLines = a.Int("dB-lines", o.dbLines);
    o.freqLines = a.Int("freq-lines", o.freqLines);
    o.drawGrid = a.IntegerSwitch("draw-grid", o.drawGrid);
    o.drawGlow = a.IntegerSwitch("draw-glow", o.drawGlow);
    o.pinImage = a.Text("pin-image");
    // The attributes count from 1, so band 0 reads min1 and max1. A bound that is absent is passed
    // on as -1.
    for (int b = 0; b < kBands; ++b)
        o.ranges[static_cast<std::size_t>(b)] = {static_cast<float>(a.Int("min" + std::to_string(b + 1), -1)),
                                                 static_cast<float>(a.Int("max" + std::to_string(b + 1), -1))};
    auto eq = std::make_unique<DeprecatedParamEQ>(name, parameters.mGenerator, parameters.mParamIds, o);
    // This check has to follow construction, because the constructor registers the image path that
    // GetImage looks up.
    if (!o.pinImage.empty() && !eq->GetImage("pin-image").isValid())
        throw CException("Can't find image " + o.pinImage + " for param-eq ", "GetParamEQAttribute", __LINE__);
    return eq;
}

std::uint32_t DeprecatedParamEQ::FrequencyId(int band) const
{
    // The index is a place in mIds, and a negative one means that the band has no such parameter.
    // The three lookups below work the same way.
    const int index = ParamEQResponse::IndexesOf(band, kBands).frequency;
    return index < 0 ? kNoParam : mIds[static_cast<std::size_t>(index)];
}

std::uint32_t DeprecatedParamEQ::GainId(int band) const
{
    const int index = ParamEQResponse::IndexesOf(band, kBands).gain;
    return index < 0 ? kNoParam : mIds[static_cast<std::size_t>(index)];
}

std::uint32_t DeprecatedParamEQ::QId(int band) const
{
    const int index = ParamEQResponse::IndexesOf(band, kBands).q;
    return index < 0 ? kNoParam : mIds[static_cast<std::size_t>(index)];
}

std::uint32_t DeprecatedParamEQ::OnId(int band) const
{
    const int index = ParamEQResponse::IndexesOf(band, kBands).on;
    return index < 0 ? kNoParam : mIds[static_cast<std::size_t>(index)];
}

// The id must name a real parameter, not kNoParam. That is why UpdateBands and Apply ask for a Q
// only when the band is a peak.
float DeprecatedParamEQ::ValueOf(std::uint32_t id)
{
    return GetParameterController(static_cast<int>(id))->GetValue();
}

ParamEQResponse::Plot DeprecatedParamEQ::GetPlot() const
{
    // The four grid-dependent values are the room kept around the plot; without a grid they shrink
    // to 0 or 1 pixel. The ratio is an integer division, 20000 / 12 = 1666 by default, and
    // UpdateBands computes it the same way so that filters and axis match.
    const bool grid = mOptions.drawGrid;
    return {static_cast<float>(getWidth()),
            static_cast<float>(getHeight()),
            grid ? 35.0f : 0.0f,
            grid ? static_cast<float>(mOptions.pointSize / 2) : 1.0f,
            grid ? static_cast<float>(mOptions.pointSize) : 1.0f,
            grid ? 14.0f : 0.0f,
            double(mOptions.minHz),
            double(mOptions.maxHz),
            mOptions.maxHz / mOptions.minHz,
            kMaxGainDb};
}

// Works from the coefficients UpdateBands left in mBands, so a parameter change shows here only
// after that has run.
double DeprecatedParamEQ::DisplayedDb(double hz) const
{
    return ParamEQResponse::DisplayedDb(mBands.data(), kBands, hz);
}

float DeprecatedParamEQ::BandX(int band) const
{
    const auto b = static_cast<std::size_t>(band);
    return GetPlot().XForHz(ParamEQResponse::BandHz(mBands[b].frequency, mOptions.ranges[b]));
}

juce::Point<int> DeprecatedParamEQ::MarkerCentre(int band) const
{
    const ParamEQResponse::Plot plot = GetPlot();
    // Pixel rows grow downwards, hence 1 - gain. With a usable height of 200 and a top of 5, a
    // gain of 0.75 lies at 0.25 * 200 + 5 = 55. Apply holds the inverse of this formula, and the
    // two must change together.
    const float y = (1.0f - mBands[static_cast<std::size_t>(band)].gain) * plot.UsableHeight();
    return {static_cast<int>(BandX(band)), static_cast<int>(y) + static_cast<int>(plot.top)};
}

void DeprecatedParamEQ::UpdateBands()
{
    const int ratio = mOptions.maxHz / mOptions.minHz;
    for (int band = 0; band < kBands; ++band)
    {
        ParamEQResponse::BandState& b = mBands[static_cast<std::size_t>(band)];
        b.frequency = ValueOf(FrequencyId(band));
        b.gain = ValueOf(GainId(band));
        // A shelf reads no Q parameter and keeps the q its state started with, which still goes
        // through FilterQ below.
        if (KindOf(band) == DeprecatedEqBandKind::Peak)
            b.q = ValueOf(QId(band));
        // Rounding up makes a value above 0 count as on: 0.2 becomes 1, while 0 stays off.
        b.on = std::ceil(ValueOf(OnId(band))) > 0.0f;
        const float hz = ParamEQResponse::BandHz(b.frequency, mOptions.ranges[static_cast<std::size_t>(band)]);
        const double filterQ = ParamEQResponse::FilterQ(ParamEQResponse::QFor(b.q, false), ratio);
        b.coefficients = ParamEQResponse::ComputeBand(KindOf(band), hz, ParamEQResponse::GainDbFor(b.gain), filterQ);
    }
}

void DeprecatedParamEQ::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    // Must run first: the curve below is sampled through DisplayedDb, which reads the coefficients
    // this call computes. The changed id is ignored and the whole set of bands is read again.
    UpdateBands();
    bool shaped = mBands[0].gain != 0.5f;
    for (std::size_t b = 1; b < kBands; ++b)
        shaped = shaped || (mBands[b].on && mBands[b].gain != 0.5f);
    const ParamEQResponse::Plot plot = GetPlot();
    mCurve = ParamEQResponse::SampleCurve(plot, [this](double hz) { return DisplayedDb(hz); }, shaped);
    ParamEQResponse::CurvePaths(plot, DisplayedDb(plot.minHz), mCurve, mLine, mFill);
    repaint();
}

void DeprecatedParamEQ::LayoutChildren()
{
    // The curve is stored in pixels of the current size, so a new layout has to sample it again.
    OnParamValueChanged(kNoParam);
}

void DeprecatedParamEQ::UpdateAfterChildrenLoading()
{
    // The height at loading time is the base for later scaling: pins, their hit radius and the
    // line width grow with the current height divided by this one.
    mReferenceHeight = getHeight();
    const juce::Image pin = GetImage("pin-image");
    mPinHeight = pin.isValid() ? pin.getHeight() : 0;
}

int DeprecatedParamEQ::HitTest(juce::Point<int> at) const
{
    // Larger than the squared distances expected in a widget; if no enabled band comes closer,
    // chosen stays -1. The comparison below is strict, so of two markers at the same distance the
    // lower band wins.
    int best = 100000;
    int chosen = -1;
    for (int b = 0; b < kBands; ++b)
    {
        const juce::Point<int> c = MarkerCentre(b);
        const int d2 = (c.x - at.x) * (c.x - at.x) + (c.y - at.y) * (c.y - at.y);
        if (mBands[static_cast<std::size_t>(b)].on && d2 < best)
        {
            best = d2;
            chosen = b;
        }
    }
    if (chosen < 0)
        return -1;
    // Without a pin the limit applies to the squared distance: a point size of 10 gives 30, so a
    // press up to about 5.5 pixels from the centre still takes the marker.
    if (mPinHeight <= 0 || mReferenceHeight <= 0)
        return best > 3 * mOptions.pointSize ? -1 : chosen;
    // Half the height at which PaintMarkers draws the pin. A 30 pixel pin in a widget loaded at
    // 100 and now 200 high is drawn 60 high, so the radius is 200 * 0.5 * 30 / 100 = 30.
    const double radius = getHeight() * 0.5 * mPinHeight / mReferenceHeight;
    return best > static_cast<int>(radius * radius) ? -1 : chosen;
}

void DeprecatedParamEQ::Write(std::uint32_t id, float value)
{
    // A value equal to the current one is not sent, so a press or drag that changes nothing adds
    // no write to the edit.
    if (ValueOf(id) != value)
        mStroke.Write(id, value);
}

void DeprecatedParamEQ::Apply(const juce::MouseEvent& e)
{
    const ParamEQResponse::Plot plot = GetPlot();
    const float uh = plot.UsableHeight();
    // Both sizes must be positive: uh is a divisor below, and the pointer has no frequency on a
    // plot without width.
    if (mDragged < 0 || uh <= 0.0f || plot.UsableWidth() <= 0.0f)
        return;
    const auto band = static_cast<std::size_t>(mDragged);
    if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
    {
        if (KindOf(mDragged) == DeprecatedEqBandKind::Peak)
        {
            // Q follows the distance from the press, not from the last event, so rounding does not
            // add up during a drag. With uh = 200, 50 pixels down is a delta of 0.25, and a start
            // Q of 0.6 becomes 0.35.
            const float delta = std::clamp(std::round(static_cast<float>(e.getPosition().y - mPressY)) / uh, -1.0f, 1.0f);
            Write(QId(mDragged), std::clamp(mDragStartQ - delta, 0.0f, 1.0f));
        }
    }
    else
    {
        const auto hz = static_cast<float>(plot.HzForX(e.getPosition().x));
        Write(FrequencyId(mDragged),
              std::clamp(ParamEQResponse::ValueForPointer(hz, mOptions.ranges[band]), 0.0f, 1.0f));
        // The inverse of MarkerCentre: with top 5 and uh 200, a pointer at y = 55 gives (5 - 55) /
        // 200 + 1 = 0.75. A pointer outside the plot is held at 0 or 1.
        Write(GainId(mDragged), std::clamp((plot.top - static_cast<float>(e.getPosition().y)) / uh + 1.0f, 0.0f, 1.0f));
    }
    // Refreshes the picture at once from the values just written, whether or not a parameter
    // notification follows.
    OnParamValueChanged(kNoParam);
}

void DeprecatedParamEQ::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedParamEQ mouseDown", [&] {
        if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
            return;
        // Closes an edit that is still open, for example when no release arrived, before a new one
        // can begin.
        mStroke.End();
        mDragged = HitTest(e.getPosition());
        if (mDragged >= 0)
        {
            // The press position and Q must be stored before Apply, which measures Q changes from
            // them. A Ctrl press therefore starts with a delta of 0 and leaves Q as it is, while a
            // plain press moves the band to the pointer at once.
            mPressY = e.getPosition().y;
            mDragStartQ = mBands[static_cast<std::size_t>(mDragged)].q;
            mStroke.Begin("Edit EQ Band");
            Apply(e);
        }
        SmartComponent::mouseDown(e);
    });
}

void DeprecatedParamEQ::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedParamEQ mouseDrag", [&] {
        if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
            return;
        Apply(e);
        SmartComponent::mouseDrag(e);
    });
}

void DeprecatedParamEQ::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedParamEQ mouseUp", [&] {
        // The host's edits end on every release, even one on a widget disabled mid-drag.
        mDragged = -1;
        mStroke.End();
        if (!IsDisabledInTree() || GetReactToMouseWhenDisabled())
            SmartComponent::mouseUp(e);
    });
}

void DeprecatedParamEQ::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // A widget hidden in mid-drag may get no release, so the drag and its edit end here as well.
    if (!isVisible())
    {
        mDragged = -1;
        mStroke.End();
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
