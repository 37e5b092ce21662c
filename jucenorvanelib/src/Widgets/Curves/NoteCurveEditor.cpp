/*
 * Edits a curve over the MIDI notes, kept as one data block, and flashes a marker when an
 * indicator parameter reports a value. ConsumeGuiData decodes the block into mCurve, which
 * GetPointX, GetPointY and GetSegmentCurve present in the base class's terms. Edits go the other
 * way: the Push methods end in WriteBlocks, which packs the points and, if sending is on, also
 * writes the per-note table. mGesture groups these writes into undo steps, opened before the base
 * handles a press and closed after the release. Markers live apart in mHeights and mCounters,
 * which the timer counts down.
 */
#include "Widgets/Curves/NoteCurveEditor.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kNoteCurveSource = "widgets/NoteCurveEditor";

// The straight curve from the bottom-left to the top-right corner, shown when the block is unusable.
NoteCurveData::Curve DefaultNoteCurve()
{
    NoteCurveData::Curve curve;
    curve.mCount = 2;
    curve.mX[1] = 1.0f;
    // y counts downwards in the block, so 1 is the bottom; the first x and the second y keep their
    // initial 0.
    curve.mY[0] = 1.0f;
    return curve;
}

} // namespace

// Leaves the default curve in place; the block is first read by InitFromXML, which Create calls
// right after construction.
NoteCurveEditor::NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids)
    : IMultiPointEnvelopeEditor(name)
    , IViewControlled(generator, ids, this)
    , mIds(ids)
    , mCurve(DefaultNoteCurve())
    , mGesture(*this)
{
    // Makes WriteBlockData put the last point on the right edge, whatever its stored x.
    mConstrainedLastPoint = true;
    mBipolar = true;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

NoteCurveEditor::~NoteCurveEditor()
{
    // Stopped first, so that no tick runs into an object being taken apart.
    stopTimer();
    mGesture.End();
}

std::unique_ptr<NoteCurveEditor> NoteCurveEditor::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    // The list is checked before any controller is made: a short one is never read past its end.
    if (parameters.mParamIds.size() < kGuiData + 1)
        throw CException("Note curve editor - Wrong number of parameters", kNoteCurveSource, __LINE__);
    // If InitFromXML throws, the unique_ptr destroys the half-configured editor.
    auto editor = std::make_unique<NoteCurveEditor>(name, parameters.mGenerator, parameters.mParamIds);
    editor->InitFromXML(node, shared);
    return editor;
}

void NoteCurveEditor::InitFromXML(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    // The block holds at most 32 points: that is the editor's capacity unless the element asks for fewer.
    rapidxml::memory_pool<> pool;
    // The default goes into a private copy, because the element itself is const. The copy lives as
    // long as pool, until this method returns. The literals can be passed directly, since rapidxml
    // stores pointers and does not copy the text.
    rapidxml::xml_node<>* own = pool.clone_node(&node);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    if (XMLUtils::FindAttributeOrStyle("max-points", &node, style) == nullptr)
        own->append_attribute(pool.allocate_attribute("max-points", "32"));
    const bool bipolarGiven = XMLUtils::FindAttributeOrStyle("bipolar", &node, style) != nullptr;
    IMultiPointEnvelopeEditor::InitFromXML(*own, shared);
    // An element asking for more than 32 points is cut to what the block can hold.
    SetCapacity(std::min(mMaxPoints, NoteCurveData::kMaxPoints));
    // The base's InitFromXML has run in between, so the constructor's setting is put back unless
    // the element or its style chose a value.
    if (!bipolarGiven)
        mBipolar = true;
    // The result is cut to a whole number before the test: 0.5 becomes 0 and turns sending off, 1
    // turns it on.
    if (const auto* send = XMLUtils::FindAttributeOrStyle("send-to-processor", &node, style))
        mSendToProcessor = static_cast<int>(ArithmeticExpression(send->value()).Evaluate(shared.mVariables)) > 0;
    // Checked again now that sending is known, because WriteBlockData indexes mIds[kNoteTable]
    // with no test of its own.
    if (mIds.size() < static_cast<std::size_t>(mSendToProcessor ? kNoteTable + 1 : kGuiData + 1))
        throw CException("Note curve editor - Wrong number of parameters", kNoteCurveSource, __LINE__);
    // With false, nothing is written back while the editor is still being set up.
    ConsumeGuiData(false);
}

// Decodes the block into mCurve without rebuilding the points; OnParamValueChanged does that
// itself afterwards. A block of the wrong size is logged and shown as the default curve but not
// overwritten, since corrupted stays false for it. A count of 40 sets corrupted, loads as 32 and
// is written back if check is true.
void NoteCurveEditor::ConsumeGuiData(bool check)
{
    DeclarativeUI::IParameterController* c = GetParameterControllerAt(kGuiData);
    const DeclarativeUI::IParameterController::DataView data =
        c != nullptr ? c->GetDataValue() : DeclarativeUI::IParameterController::DataView{};
    bool corrupted = false;
    const std::optional<NoteCurveData::Curve> curve =
        NoteCurveData::Read(static_cast<const std::uint8_t*>(data.mData), data.mSize, &corrupted);
    if (!curve.has_value() || corrupted)
        LogError("preset", "widgets/NoteCurveEditor: Note curve editor : corrupted preset data");
    mCurve = curve.value_or(DefaultNoteCurve());
    if (check && corrupted && c != nullptr)
    {
        // The block keeps the corrected count, so the engine and the next save agree with the screen.
        const std::array<std::uint8_t, NoteCurveData::kGuiBlockSize> fixed = NoteCurveData::Write(mCurve);
        const DataBlock block{fixed.data(), static_cast<std::uint32_t>(fixed.size())};
        SetParamDataById(static_cast<int>(mIds[kGuiData]), &block, false);
    }
}

float NoteCurveEditor::GetPointX(int i)
{
    // Bounded by the array and not by mCount: an index past the count returns whatever the block
    // holds there.
    return i >= 0 && i < NoteCurveData::kMaxPoints ? mCurve.mX[static_cast<std::size_t>(i)] : 0.0f;
}

// The block's y grows downwards; the base's level upwards.
float NoteCurveEditor::GetPointY(int i)
{
    return i >= 0 && i < NoteCurveData::kMaxPoints ? 1.0f - mCurve.mY[static_cast<std::size_t>(i)] : 0.0f;
}

float NoteCurveEditor::GetSegmentCurve(int i)
{
    if (i < 0 || i >= NoteCurveData::kMaxPoints - 1)
        return 0.5f;
    // WriteBlocks reverses this with TensionOfCurve; both need the same mMaxTension for a bend to
    // survive loading and saving.
    return EnvelopeCurve::CurveOfTension(mCurve.mTension[static_cast<std::size_t>(i)], mMaxTension);
}

float NoteCurveEditor::ScreenXToValue(int x, int /*previous*/)
{
    // Unlike the vertical scale, this one spans the full width with no margin for the point size.
    return getWidth() > 0 ? std::clamp(static_cast<float>(x) / static_cast<float>(getWidth()), 0.0f, 1.0f) : 0.0f;
}

// A point's centre travels from m / 2 to height - m / 2. With height 210 and point size 10, y = 5
// is level 1, y = 105 is 0.5 and y = 205 is 0. The result is not clamped: y = 0 gives 1.025.
float NoteCurveEditor::ScreenYToValue(int y)
{
    const int m = GetPointSize();
    const int span = getHeight() - m;
    return span <= 0 ? 0.0f : 1.0f - static_cast<float>(y - m / 2) / static_cast<float>(span);
}

int NoteCurveEditor::ValueToScreenX(int i)
{
    return static_cast<int>(static_cast<float>(getWidth()) * GetStoredX(i));
}

// Inverse of ScreenYToValue: with height 210 and point size 10, level 0.5 gives 200 * 0.5 + 5 =
// 105.
int NoteCurveEditor::ValueToScreenY(int i)
{
    const int m = GetPointSize();
    return static_cast<int>(static_cast<float>(getHeight() - m) * (1.0f - GetStoredLevel(i)) + static_cast<float>(m / 2));
}

// Packs the stored points into a fresh block. Entries past the active count stay zero, so equal
// curves give equal bytes and the comparison with mLastBlock holds.
void NoteCurveEditor::WriteBlocks()
{
    NoteCurveData::Curve curve;
    curve.mCount = std::clamp(GetActiveCount(), 2, NoteCurveData::kMaxPoints);
    for (int i = 0; i < std::min(GetActiveCount(), NoteCurveData::kMaxPoints); ++i)
    {
        curve.mX[static_cast<std::size_t>(i)] = GetStoredX(i);
        curve.mY[static_cast<std::size_t>(i)] = 1.0f - GetStoredLevel(i);
        // There is one segment fewer than points: with three points, tensions 0 and 1 are filled.
        if (i + 1 < GetActiveCount() && i < NoteCurveData::kMaxPoints - 1)
            curve.mTension[static_cast<std::size_t>(i)] = EnvelopeCurve::TensionOfCurve(GetStoredCurve(i), mMaxTension);
    }
    const std::array<std::uint8_t, NoteCurveData::kGuiBlockSize> block = NoteCurveData::Write(curve);
    // An edit pushes point by point: the blocks go out once per change.
    if (block == mLastBlock && mGesture.IsOpen())
        return;
    mLastBlock = block;
    mCurve = curve;
    // An edit outside a press (a double-click) still writes both blocks as one undo step.
    const bool single = !mGesture.IsOpen();
    if (single)
        mGesture.Begin("Edit " + getName().toStdString());
    WriteBlockData(block);
    if (single)
        mGesture.End();
}

void NoteCurveEditor::WriteBlockData(const std::array<std::uint8_t, NoteCurveData::kGuiBlockSize>& block)
{
    mGesture.WriteData(mIds[kGuiData], block.data(), static_cast<std::uint32_t>(block.size()));
    // The table needs at least one segment to sample, so with fewer than two points it is left as
    // it was.
    if (!mSendToProcessor || GetActiveCount() < 2)
        return;
    std::vector<NoteCurveData::Point> centres;
    std::vector<float> tensions;
    for (int i = 0; i < GetActiveCount(); ++i)
    {
        // Where the point goes for its stored values (as the base places it), even before it moved there.
        const bool right = i == GetActiveCount() - 1 && mConstrainedLastPoint;
        const int x = i == 0 ? 0 : right ? getWidth() : ValueToScreenX(i);
        centres.push_back({static_cast<float>(x), static_cast<float>(ValueToScreenY(i))});
        if (i + 1 < GetActiveCount())
            tensions.push_back(EnvelopeCurve::TensionOfCurve(GetStoredCurve(i), mMaxTension));
    }
    const std::array<float, NoteCurveData::kNotes> table =
        NoteCurveData::NoteTable(centres, tensions, getWidth(), getHeight());
    // Sent as raw floats, 128 * 4 = 512 bytes.
    mGesture.WriteData(mIds[kNoteTable], table.data(), static_cast<std::uint32_t>(sizeof(table)));
}

// The block holds the whole curve, so one moved point rewrites it entirely and the index is not
// needed.
void NoteCurveEditor::PushPointToParams(int /*i*/)
{
    WriteBlocks();
}

void NoteCurveEditor::PushActivePointCount()
{
    WriteBlocks();
}

// Takes the bend from the segment's handle into the stored curve, then writes. With no such
// segment, or an index outside the curves, the stored value stays and WriteBlocks still runs.
void NoteCurveEditor::PushSegmentCurve(int i)
{
    // The handle's tension is the bend; a round trip through it alone must not count as a change.
    if (const BendableSegment* segment = GetSegment(i); segment != nullptr && InCurves(i))
        if (const float curve = EnvelopeCurve::CurveOfTension(segment->GetTension(), mMaxTension);
            std::abs(curve - Curve(i)) > 1e-5f)
            Curve(i) = curve;
    WriteBlocks();
}

// WriteBlocks finds the gesture open while the bend is dragged, so the whole drag becomes one undo
// step.
void NoteCurveEditor::OnSegmentGestureBegan(int /*s*/)
{
    mGesture.Begin("Bend " + getName().toStdString());
}

void NoteCurveEditor::OnSegmentGestureEnded(int /*s*/)
{
    mGesture.End();
}

void NoteCurveEditor::OnPointPressed(DraggablePoint& point, int i, juce::Point<int> position, const juce::MouseEvent& e)
{
    // mouseDown may already have opened "Add Point"; a press passed on to the new point then stays
    // in that step.
    if (!mGesture.IsOpen())
        mGesture.Begin("Move Point " + getName().toStdString());
    IMultiPointEnvelopeEditor::OnPointPressed(point, i, position, e);
}

void NoteCurveEditor::OnPointReleased(DraggablePoint& point, int i, juce::Point<int> position,
                                      const juce::MouseEvent& e)
{
    // The base goes first, so that anything it still pushes at the release falls inside the
    // gesture.
    IMultiPointEnvelopeEditor::OnPointReleased(point, i, position, e);
    mGesture.End();
}

void NoteCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("NoteCurveEditor::mouseDown", [&] {
        if (e.mods.isLeftButtonDown())
            mGesture.Begin("Add Point " + getName().toStdString());
        // The press that adds a point drags it: the action ends at the release.
        IMultiPointEnvelopeEditor::mouseDown(e);
    });
}

void NoteCurveEditor::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("NoteCurveEditor::mouseUp", [&] {
        IMultiPointEnvelopeEditor::mouseUp(e);
        // Runs for whichever button was released, including one whose press opened nothing.
        mGesture.End();
    });
}

void NoteCurveEditor::visibilityChanged()
{
    IMultiPointEnvelopeEditor::visibilityChanged();
    // A hidden editor may miss the release, so a gesture left open is closed here.
    if (!isVisible())
        mGesture.End();
}

void NoteCurveEditor::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("NoteCurveEditor::OnParamValueChanged", [&] {
        if (paramId == mIds[kGuiData])
        {
            ConsumeGuiData(true);
            RebuildPoints(false);
            return;
        }
        // The table is this editor's own output, so a change to it needs no redraw. The size is
        // tested first because a list without a table is accepted when sending is off.
        if (mIds.size() > kNoteTable && paramId == mIds[kNoteTable])
            return;
        const auto it = std::find(mIds.begin(), mIds.begin() + kIndicators, paramId);
        if (it == mIds.begin() + kIndicators)
            return;
        const float v = GetParameterController(static_cast<int>(paramId))->GetValue();
        // Zero starts no marker and does not cut short one that is fading.
        if (v == 0.0f || !std::isfinite(v))
            return;
        // The place in the list is the note number at which PaintMarkers draws.
        const auto n = static_cast<std::size_t>(it - mIds.begin());
        mHeights[n] = static_cast<int>(std::trunc(std::min(v, 1.0f))) * getHeight();
        mCounters[n] = kMarkerTicks;
        // Starting a running timer again would reset its countdown, and a dense run of notes could
        // then hold back the fading.
        if (!isTimerRunning())
            startTimer(kMarkerPeriodMs);
        repaint();
    });
}

void NoteCurveEditor::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("NoteCurveEditor::timerCallback", [&] {
        bool any = false;
        for (int& c : mCounters)
        {
            if (c < kMarkerTicks + 1)
                c = std::max(c - 1, 0);
            any = any || c > 0;
        }
        if (!any)
            stopTimer();
        // Also requested after the timer stops, to wipe the markers that have just reached 0.
        repaint();
    });
}

void NoteCurveEditor::PaintGrid(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const juce::Colour c = GetSegmentColour();
    // Half the segment colour's alpha, 255 giving 128. The cast picks the 0..255 overload of
    // withAlpha; the float one expects 0..1.
    g.setColour(c.withAlpha(static_cast<juce::uint8>(std::min(255, static_cast<int>(std::lround(c.getAlpha() / 2.0))))));
    const float dashes[] = {2.0f, 2.0f};
    for (int t = 12; t <= 120; t += 12)
    {
        // Notes 0 to 127 span the width and the lines fall on the Cs: at width 254, note 60 sits
        // at x = 120.
        const float x = std::floor(w * static_cast<float>(t) / 127.0f);
        g.drawDashedLine(juce::Line<float>(x, 0.0f, x, h), dashes, 2, 1.0f);
    }
    juce::Font font = GetCurrentDrawable().GetTextPart().GetFont();
    font.setHeight(0.05f * h);
    g.setFont(font);
    g.setColour(GetCurrentDrawable().GetTextPart().GetColour());
    const int side = static_cast<int>(0.083f * h), top = static_cast<int>(0.87f * h);
    for (int octave = -2; octave <= 8; ++octave)
    {
        // C-2 is note 0, so octave 3 gives 12 * 5 = 60, the same column as its grid line.
        const float grid = octave == -2 ? 0.0f : std::floor(w * static_cast<float>(12 * (octave + 2)) / 127.0f);
        const int left = static_cast<int>(0.01f * w + grid);
        g.drawText("C" + juce::String(octave), left, top, side, side, juce::Justification::bottomLeft, false);
    }
}

void NoteCurveEditor::PaintMarkers(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Colour c = GetSegmentColour();
    for (int n = 0; n < kIndicators; ++n)
    {
        const int counter = mCounters[static_cast<std::size_t>(n)];
        if (counter < 1)
            continue;
        const int centre = static_cast<int>(static_cast<float>(w) * static_cast<float>(n) / 127.0f);
        const float top = static_cast<float>(h - mHeights[static_cast<std::size_t>(n)]) + 0.5f;
        for (int x = centre - 4; x <= centre + 4; ++x)
        {
            // Opacity is k squared and grows from the centre column outwards: at counter 10 the
            // centre has k = 0.5 and opacity 0.25, the outer columns 0.9 and 0.81. It falls as the
            // counter does.
            const float k = static_cast<float>(counter) * 0.01f * static_cast<float>(std::abs(x - centre) + 5);
            const juce::Colour colour = c.withAlpha(std::clamp(k * k, 0.0f, 1.0f));
            // Solid from the marker's height down; above it the colour fades out towards the top
            // edge. A height of 0 puts top at h + 0.5, which skips the solid part and leaves the
            // fade over the whole column.
            if (top < static_cast<float>(h))
            {
                g.setColour(colour);
                g.fillRect(static_cast<float>(x), top, 1.0f, static_cast<float>(h) - top);
            }
            if (top > 0.0f)
            {
                g.setGradientFill(juce::ColourGradient(colour, 0.0f, top, colour.withAlpha(0.0f), 0.0f, 0.0f, false));
                g.fillRect(static_cast<float>(x), 0.0f, 1.0f, std::min(top, static_cast<float>(h)));
            }
        }
    }
}

void NoteCurveEditor::PaintBackground(juce::Graphics& g)
{
    // Later layers cover earlier ones: the curve lies over the markers, and those over the grid.
    SmartComponent::PaintBackground(g);
    PaintGrid(g);
    PaintMarkers(g);
    PaintEnvelope(g);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
