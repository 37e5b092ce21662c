/*
 * Draws a five-band equaliser's summed response and turns mouse work on the band handles into
 * parameter values. Control runs in a loop: a handle's mouse event reaches an OnPoint handler,
 * which writes parameters and then calls OnParamValueChanged; that reads the bands back, places
 * the handles, recomputes the filters and resamples the curve for the next paint. The parameters
 * hold the values, while mBands, mCurve and mFill are caches of them. A press opens a stroke made
 * of an undo transaction and edit gestures; a release, a double click, the next press or the
 * destructor closes it.
 */
#include "Widgets/Screens/ParamEQ.h"

#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "LookAndFeel/NLookAndFeel.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/ParamEQEditor";
constexpr float kLeft = 0.0f;
constexpr float kTop = 1.0f;
constexpr float kRight = 1.0f;
constexpr float kBottom = 0.0f;

using ParamEQResponse::BandKind;

bool IsPopupDrag(const juce::MouseEvent& e)
{
    // JUCE counts a Ctrl-click as a popup click on macOS alone, so Ctrl is tested separately to
    // give the Q drag on the other platforms too.
    return e.mods.isPopupMenu() || e.mods.isCtrlDown();
}

// A band's handle: it hands its presses, drags and double clicks to the editor, which alone
// turns them into parameter values and places the handle again from those values.
class BandPoint final : public DraggablePoint
{
public:
    BandPoint(ParamEQ& owner, int band, juce::Colour colour)
        : DraggablePoint("Point " + std::to_string(band)), mOwner(owner), mBand(band), mColour(colour)
    {
    }

    void SetSelected(bool selected)
    {
        if (selected == mSelected)
            return;
        mSelected = selected;
        repaint();
    }
    bool IsSelected() const { return mSelected; }

    void PaintBackground(juce::Graphics& g) override
    {
        const juce::Rectangle<float> area = getLocalBounds().toFloat().reduced(1.0f);
        g.setColour(mColour.withAlpha(1.0f));
        g.fillEllipse(area);
        if (mSelected)
        {
            g.setColour(juce::Colours::white);
            g.drawEllipse(area, 1.5f);
        }
    }

    void mouseDown(const juce::MouseEvent& e) override
    {
        DeclarativeUI::GuiBorder::Run("ParamEQ point mouseDown", [&] {
            SetDragOrigin(getBounds().getCentre());
            // Measured in the editor's coordinates because the handle moves under the pointer
            // during a drag, which would shift a position measured in its own.
            mPressAt = e.getEventRelativeTo(&mOwner).getPosition();
            mOwner.OnPointPressed(mBand, e.getEventRelativeTo(&mOwner));
        });
    }

    void mouseDrag(const juce::MouseEvent& e) override
    {
        DeclarativeUI::GuiBorder::Run("ParamEQ point mouseDrag", [&] {
            const juce::MouseEvent inOwner = e.getEventRelativeTo(&mOwner);
            // Adds the pointer's travel to the centre held at the press, so grabbing a handle off
            // centre does not make it jump. With the centre at (100, 50), a press at (103, 52) and
            // the pointer now at (113, 52), the proposed centre is (110, 50).
            juce::Point<int> at = GetDragOrigin() + (inOwner.getPosition() - mPressAt);
            at.x = std::clamp(at.x, 0, mOwner.getWidth());
            at.y = std::clamp(at.y, 0, mOwner.getHeight());
            mOwner.OnPointDragged(mBand, at, inOwner);
        });
    }

    void mouseUp(const juce::MouseEvent&) override
    {
        DeclarativeUI::GuiBorder::Run("ParamEQ point mouseUp", [&] { mOwner.OnPointReleased(); });
    }

    void mouseDoubleClick(const juce::MouseEvent& e) override
    {
        DeclarativeUI::GuiBorder::Run("ParamEQ point mouseDoubleClick",
                                      [&] { mOwner.OnPointDoubleClicked(mBand, e.getEventRelativeTo(&mOwner)); });
    }

private:
    ParamEQ& mOwner;
    int mBand;
    juce::Colour mColour;
    bool mSelected = false;
    juce::Point<int> mPressAt;
};

// Hands the ids back unchanged so that the check can sit inside the base class initialiser, ahead
// of the IViewControlled constructor and of the editor's members.
const std::vector<std::uint32_t>& CheckedIds(const std::vector<std::uint32_t>& ids, const ParamEQ::Options& options,
                                             const std::string& name)
{
    if (ids.size() < static_cast<std::size_t>(ParamEQ::kMinParams))
        throw CException(name + ": a parametric equaliser needs 18 parameters (five bands), it has " +
                             std::to_string(ids.size()),
                         kSource, __LINE__);
    // The grid divides the axes by these counts.
    if (options.freqLines < 1)
        throw CException(name + ": mNumGridLines must be greater than 0. " + kSource, kSource, __LINE__);
    if (options.dbLines < 1)
        throw CException(name + ": dB-lines must be at least 1", kSource, __LINE__);
    if (options.pointSize < 1)
        throw CException(name + ": point-size must be at least 1", kSource, __LINE__);
    return ids;
}

} // namespace

ParamEQ::ParamEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& ids, const Options& options)
    : SmartComponent(name), IViewControlled(generator, CheckedIds(ids, options, name), this), mIds(ids),
      mOptions(options)
{
    // Listeners hear of a press on the editor at once, as of a pressed switch.
    SetClickOnMouseDown(true);
    // An optional nineteenth parameter holds the selected band; without it mSelectionId stays
    // kNoParam and SelectBand does nothing.
    if (mIds.size() > static_cast<std::size_t>(kMinParams))
        mSelectionId = mIds[kMinParams];
    for (int b = 0; b < kBands; ++b)
    {
        const auto& mapping = GetParameterController(static_cast<int>(FrequencyId(b)))->GetValueMapping();
        // A controller mapped to anything but 0..1 supplies the band's own frequency range. For a
        // plain 0..1 mapping band 0 gets 20 Hz to 20 kHz, while the other bands keep the default
        // Range.
        if (mapping.GetMin() != 0.0f || mapping.GetMax() != 1.0f)
            mRanges[static_cast<std::size_t>(b)] = {mapping.GetMin(), mapping.GetMax()};
        else if (b == 0)
            mRanges[0] = {20.0f, 20000.0f};
        auto point = std::make_unique<BandPoint>(*this, b, mOptions.colour);
        point->SetPointSize(static_cast<float>(mOptions.pointSize));
        point->setSize(mOptions.pointSize, mOptions.pointSize);
        addAndMakeVisible(*point);
        mPoints.push_back(std::move(point));
    }
    if (!mOptions.pinImage.empty())
        SetImagePath("pin-image", mOptions.pinImage);
    // Must come after the loop, since UpdateBand reaches every band's point. The widget has no
    // size yet, so the sampled curve comes out empty, and LayoutChildren repeats the call at
    // layout.
    OnParamValueChanged(kNoParam);
}

ParamEQ::~ParamEQ()
{
    // Covers a widget destroyed in mid-drag: the gestures and the transaction end while the base
    // class that gives access to the controllers is still alive.
    EndStroke();
}

std::unique_ptr<ParamEQ> ParamEQ::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const NodeAttributes a(node, shared);
    Options options;
    options.colour = a.Colour("color").value_or(options.colour);
    options.pointSize = a.Int("point-size", options.pointSize);
    options.dbLines = a.Int("dB-lines", options.dbLines);
    options.freqLines = a.Int("freq-lines", options.freqLines);
    options.drawGrid = a.IntegerSwitch("draw-grid", options.drawGrid);
    options.drawGlow = a.IntegerSwitch("draw-glow", options.drawGlow);
    options.invertedQ = a.IntegerSwitch("inverted-q", options.invertedQ);
    options.pinImage = a.Text("pin-image");
    auto eq = std::make_unique<ParamEQ>(name, parameters.mGenerator, parameters.mParamIds, options);
    if (!options.pinImage.empty() && !eq->GetImage("pin-image").isValid())
        throw CException("Can't find image " + options.pinImage + " for param-eq ", "GetParamEQAttribute", __LINE__);
    return eq;
}

std::uint32_t ParamEQ::FrequencyId(int band) const
{
    const int index = ParamEQResponse::IndexesOf(band, kBands).frequency;
    return index < 0 ? kNoParam : mIds[static_cast<std::size_t>(index)];
}

std::uint32_t ParamEQ::GainId(int band) const
{
    const int index = ParamEQResponse::IndexesOf(band, kBands).gain;
    return index < 0 ? kNoParam : mIds[static_cast<std::size_t>(index)];
}

std::uint32_t ParamEQ::QId(int band) const
{
    const int index = ParamEQResponse::IndexesOf(band, kBands).q;
    return index < 0 ? kNoParam : mIds[static_cast<std::size_t>(index)];
}

std::uint32_t ParamEQ::OnId(int band) const
{
    const int index = ParamEQResponse::IndexesOf(band, kBands).on;
    return index < 0 ? kNoParam : mIds[static_cast<std::size_t>(index)];
}

float ParamEQ::ValueOf(std::uint32_t id)
{
    return GetParameterController(static_cast<int>(id))->GetValue();
}

ParamEQResponse::Plot ParamEQ::Plot() const
{
    return {static_cast<float>(getWidth()), static_cast<float>(getHeight()), kLeft, kTop, kRight, kBottom,
            double(kMinHz), double(kMaxHz), kRatio, kMaxGainDb};
}

float ParamEQ::UsableWidth() const
{
    return static_cast<float>(getWidth()) - kLeft - kRight;
}

float ParamEQ::UsableHeight() const
{
    return static_cast<float>(getHeight()) - kTop - kBottom;
}

float ParamEQ::Scale() const
{
    // Before the reference height is known, or when it is none, lines keep their design width.
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

float ParamEQ::XForHz(double hz) const
{
    return Plot().XForHz(hz);
}

double ParamEQ::HzForX(double x) const
{
    return Plot().HzForX(x);
}

float ParamEQ::YForDb(double db) const
{
    return Plot().YForDb(db);
}

double ParamEQ::DisplayedDb(double hz) const
{
    return ParamEQResponse::DisplayedDb(mBands.data(), kBands, hz);
}

std::vector<int> ParamEQ::DbLineYs() const
{
    return Plot().DbLineYs(mOptions.dbLines);
}

DraggablePoint& ParamEQ::GetPoint(int band) const
{
    return *mPoints.at(static_cast<std::size_t>(band));
}

// Refreshes one band's cached state, handle and filter, but leaves the curve alone, so
// RebuildCurve has to run after the bands are updated.
void ParamEQ::UpdateBand(int band)
{
    ParamEQResponse::BandState& b = mBands[static_cast<std::size_t>(band)];
    b.frequency = ValueOf(FrequencyId(band));
    b.gain = ValueOf(GainId(band));
    if (KindOf(band) == BandKind::Peak)
        b.q = ValueOf(QId(band));
    const ParamEQResponse::Range range = mRanges[static_cast<std::size_t>(band)];
    const float hz = ParamEQResponse::BandHz(b.frequency, range);
    DraggablePoint& point = GetPoint(band);
    // The handle follows the raw gain value linearly, not the curve's decibels, so value 1 sits at
    // the top of the plot although it stands for 20 dB on a 30 dB axis. With a usable height of
    // 100, value 0.5 gives 50, then 51 with the top margin. OnPointDragged inverts this formula,
    // so the two must change together.
    const float y = (1.0f - b.gain) * UsableHeight();
    // Converting a NaN or an infinity to int is undefined, so a gain that yields one leaves the
    // handle where it was.
    if (std::isfinite(y))
        point.setCentrePosition(static_cast<int>(XForHz(hz)), static_cast<int>(y) + static_cast<int>(kTop));
    // Any value above 0 counts as on: 0.01 rounds up to 1, while 0 stays off.
    b.on = std::ceil(ValueOf(OnId(band))) > 0.0f;
    point.setVisible(b.on);
    const double filterQ = ParamEQResponse::FilterQ(ParamEQResponse::QFor(b.q, mOptions.invertedQ), kRatio);
    b.coefficients = ParamEQResponse::ComputeBand(KindOf(band), hz, ParamEQResponse::GainDbFor(b.gain), filterQ);
}

// Any id but the selection's refreshes all five bands, so kNoParam serves as a request to
// recompute everything.
void ParamEQ::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId != kNoParam && paramId == mSelectionId)
    {
        DeclarativeUI::IParameterController* c = GetParameterController(static_cast<int>(mSelectionId));
        // A continuous selection parameter spreads the five bands over 0..1, so 0.75 gives
        // lround(3.0), band 3. SelectBand drops an index outside 0..4.
        SelectBand(c->IsDiscrete() ? c->GetDiscreteIndex() : static_cast<int>(std::lround(c->GetValue() * 4.0f)));
        return;
    }
    for (int b = 0; b < kBands; ++b)
        UpdateBand(b);
    RebuildCurve();
    repaint();
}

void ParamEQ::RebuildCurve()
{
    // A gain value of exactly 0.5 is 0 dB, so when no band counted here departs from it the
    // response is flat and SampleCurve skips its smoothing.
    bool shaped = mBands[0].gain != 0.5f;
    for (std::size_t b = 1; b < kBands; ++b)
        shaped = shaped || (mBands[b].on && mBands[b].gain != 0.5f);
    const ParamEQResponse::Curve curve =
        ParamEQResponse::SampleCurve(Plot(), [this](double hz) { return DisplayedDb(hz); }, shaped);
    mXs = curve.xs;
    mYs = curve.ys;
    // The line starts from the unsmoothed response at 12 Hz, because the samples begin one column
    // further right.
    ParamEQResponse::CurvePaths(Plot(), DisplayedDb(kMinHz), curve, mCurve, mFill);
}

void ParamEQ::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int side = static_cast<int>(GetCurrentDrawable().GetScaleFactor() * static_cast<float>(mOptions.pointSize));
    for (auto& point : mPoints)
    {
        // setSize keeps the top left corner, which would shift the centre, so the centre is saved
        // and put back.
        const juce::Point<int> centre = point->getBounds().getCentre();
        point->setSize(side, side);
        point->setCentrePosition(centre);
    }
    OnParamValueChanged(kNoParam);
}

void ParamEQ::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
}

void ParamEQ::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (getWidth() <= 1 || getHeight() <= 1)
        return;
    const float s = Scale();
    const juce::Colour grid = juce::Colour((mOptions.colour.getARGB() & 0x00ffffffu) | 0x33000000u);
    const float uh = UsableHeight();
    const float xmax = XForHz(kMaxHz);
    const float dashes[] = {5.0f * s, 2.0f * s};
    const auto line = [&](juce::Line<float> l, bool solid) {
        if (solid || s == 1.0f)
            solid ? g.drawLine(l, 1.0f) : g.drawDashedLine(l, dashes, 2, 1.0f);
        else
            g.drawDashedLine(l, dashes, 2, s);
    };
    if (mOptions.drawGrid)
    {
        // The labels are measured and drawn in the widget's text font.
        const juce::Font font = GetCurrentDrawable().GetTextPart().GetFont();
        g.setFont(font);
        g.setColour(grid);
        const int h = getHeight();
        const int fh = static_cast<int>(font.getHeight());
        for (int u = 0; u <= mOptions.freqLines; ++u)
        {
            // Equal powers of the ratio give lines evenly spaced on the logarithmic axis. The last
            // step lands on 12 * 1666 = 19992 Hz, which would be labelled 19.9K, so the end label
            // is formatted from kMaxHz instead.
            const double f = kMinHz * std::pow(double(kRatio), double(u) / mOptions.freqLines);
            const float x = XForHz(f);
            const bool last = u == mOptions.freqLines;
            const std::string text = u == 0 ? ParamEQResponse::FormatGridValue(f) + "Hz"
                                     : last ? ParamEQResponse::FormatGridValue(kMaxHz)
                                            : ParamEQResponse::FormatGridValue(f);
            const float w = font.getStringWidthFloat(text);
            const float shift = u == 0 ? 0.0f : last ? 12.0f : 3.0f;
            if (u > 0 && !last)
                line({x, kTop, x, kTop + uh}, false);
            g.drawText(text, static_cast<int>(x - shift - w / 2.0f), h - fh,
                       static_cast<int>(w) + (last ? static_cast<int>(kRight) : 0), fh,
                       juce::Justification::centred, false);
        }
        const std::vector<int> ys = DbLineYs();
        // Leaves out the two outermost lines. With dbLines = 2 the entries stand for -30, -15, 0,
        // 15 and 30 dB; indexes 1 to 3 are drawn, and index 2, the 0 dB line, is solid.
        for (std::size_t i = 1; i + 1 < ys.size(); ++i)
        {
            const float y = static_cast<float>(ys[i]);
            line({kLeft, y, xmax - 1.0f, y}, static_cast<int>(i) == mOptions.dbLines);
        }
    }
    g.setColour(mOptions.colour);
    if (mOptions.drawGlow)
        LookAndFeel::NLookAndFeel::GetInstance().StrokePathWithGlow(g, mCurve, mOptions.colour, 3.0f * s, 30.0f * s);
    else
        g.strokePath(mCurve, juce::PathStrokeType(3.0f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    const int alpha = std::min(255, static_cast<int>(std::lround(mOptions.colour.getAlpha() * 0.2)));
    // The cast selects the withAlpha overload that takes 0..255; a float argument would be read as
    // 0..1. An opaque colour gives an alpha of 51.
    g.setColour(mOptions.colour.withAlpha(static_cast<juce::uint8>(alpha)));
    g.fillPath(mFill);
}

IUndoSystem* ParamEQ::Undo() const
{
    return mUndo ? mUndo() : nullptr;
}

// Ending a stroke left open first keeps two strokes from overlapping. The transaction opens before
// the gestures, so that EndStroke can close them in reverse order. A peak gets three gestures, a
// shelf two, as it has no Q.
void ParamEQ::BeginStroke(int band)
{
    EndStroke();
    mStroke = std::make_unique<ScopedUndoTransaction>(Undo(), "Edit EQ Band");
    for (const std::uint32_t id : {FrequencyId(band), GainId(band), QId(band)})
        if (id != kNoParam)
            mGestures.push_back(std::make_unique<EditGesture>(*GetParameterController(static_cast<int>(id))));
}

void ParamEQ::EndStroke()
{
    // The host's edits end before the undo step closes around them.
    mGestures.clear();
    mStroke.reset();
}

void ParamEQ::Write(std::uint32_t id, float value)
{
    if (ValueOf(id) != value)
        SetParamValueById(static_cast<int>(id), true, value);
}

// The selection comes before BeginStroke, so the parameter write it may cause falls outside the
// stroke's undo transaction.
void ParamEQ::OnPointPressed(int band, const juce::MouseEvent& e)
{
    SelectBand(band);
    mPressAt = e.getPosition();
    if (KindOf(band) == BandKind::Peak)
        mDragStartQ = mBands[static_cast<std::size_t>(band)].q;
    BeginStroke(band);
}

void ParamEQ::OnPointDragged(int band, juce::Point<int> position, const juce::MouseEvent& e)
{
    const float uh = UsableHeight();
    if (uh <= 0.0f || UsableWidth() <= 0.0f)
        return;
    if (IsPopupDrag(e))
    {
        if (KindOf(band) == BandKind::Peak)
        {
            // Q follows the travel since the press, applied to the Q held at the press, so
            // successive drag steps do not accumulate. With a usable height of 100, moving 25
            // pixels up gives a delta of -0.25 and raises a starting 0.5 to 0.75.
            const float delta = std::clamp(static_cast<float>(e.getPosition().y - mPressAt.y) / uh, -1.0f, 1.0f);
            Write(QId(band), std::clamp(mDragStartQ - delta, 0.0f, 1.0f));
        }
    }
    else
    {
        const auto hz = static_cast<float>(HzForX(position.x));
        Write(FrequencyId(band), ParamEQResponse::ValueForPointer(hz, mRanges[static_cast<std::size_t>(band)]));
        // Inverse of the handle placement in UpdateBand: with a usable height of 100, y = 51 gives
        // (1 - 51) / 100 + 1 = 0.5. The clamp matters in the top margin, where y = 0 would give
        // 1.01.
        Write(GainId(band), std::clamp((kTop - static_cast<float>(position.y)) / uh + 1.0f, 0.0f, 1.0f));
    }
    OnParamValueChanged(kNoParam);
}

void ParamEQ::OnPointReleased()
{
    EndStroke();
}

void ParamEQ::OnPointDoubleClicked(int band, const juce::MouseEvent& e)
{
    if (IsPopupDrag(e))
        return;
    EndStroke();
    const ScopedUndoTransaction transaction(Undo(), "Reset EQ Gain");
    // Declared after the transaction and so destroyed before it, which ends the edit inside the
    // undo step, the order EndStroke keeps as well.
    const EditGesture gesture(*GetParameterController(static_cast<int>(GainId(band))));
    Write(GainId(band), 0.5f);
    OnParamValueChanged(kNoParam);
}

void ParamEQ::SelectBand(int band)
{
    if (band < 0 || band >= kBands || mSelectionId == kNoParam)
        return;
    // The downcast holds because the constructor fills mPoints with BandPoint objects alone.
    // Clearing before setting also covers a press on the current band, which ends up selected
    // again.
    static_cast<BandPoint&>(GetPoint(mSelected)).SetSelected(false);
    mSelected = band;
    static_cast<BandPoint&>(GetPoint(band)).SetSelected(true);
    // Unchanged, the parameter is left alone: its change would select the band again.
    const float value = static_cast<float>(band) * 0.25f;
    if (ValueOf(mSelectionId) != value)
        SetParamValueById(static_cast<int>(mSelectionId), false, value);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
