/*
 * Ties the first-generation curve editor to velocity curve parameters in both directions.
 * Parameter changes go through RouteVelocityCurveChange, and the Follow methods move the points to
 * the values read. User edits and loaded curves first change the points; the curve is then read
 * back from their pixels and written whole by WriteCurveToParameters. Those writes belong between
 * mGesture's Begin and End, which make one action of them, so each path that begins a gesture must
 * also reach an End. A timer fades the markers drawn over the curve.
 */
#include "Widgets/Curves/DeprecatedVelocityCurveEditor.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Curves/BasicCurveEditor.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

DeprecatedVelocityCurveEditor::DeprecatedVelocityCurveEditor(const std::string& name, const Options& options,
                                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                                             const std::vector<std::uint32_t>& ids)
    : DeprecatedBasicCurveEditor(name, options)
    , IViewControlled(generator, ids, this)
    , mLayout(VelocityCurveLayout::FromIds(ids, "widgets/ostrelv1/DeprecatedVelocityCurveEditor"))
    , mGesture(*this)
{
    // The parameters limit how many points can be stored, and IsAddClick refuses a click once this
    // maximum is reached.
    SetMaxPoints(mLayout.MaxPoints());
}

DeprecatedVelocityCurveEditor::~DeprecatedVelocityCurveEditor()
{
    // The timer is stopped first so that no tick reaches an editor being destroyed; End then
    // closes a gesture left open, for example by a drag in progress.
    stopTimer();
    mGesture.End();
}

std::unique_ptr<DeprecatedVelocityCurveEditor> DeprecatedVelocityCurveEditor::Create(const rapidxml::xml_node<>& node,
                                                                                     const std::string& name,
                                                                                     DeclarativeUI::SShared& shared)
{
    // The layout is built once here and dropped, so ids that FromIds refuses are refused before
    // the options are read; the constructor builds the layout it keeps.
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    (void)VelocityCurveLayout::FromIds(parameters.mParamIds, "widgets/ostrelv1/DeprecatedVelocityCurveEditor");
    return std::make_unique<DeprecatedVelocityCurveEditor>(name, BasicCurveEditor::ReadOptions(node),
                                                           parameters.mGenerator, parameters.mParamIds);
}

float DeprecatedVelocityCurveEditor::Read(std::uint32_t id)
{
    return VelocityCurveLayout::ReadCoordinate(*this, id);
}

// Curve y grows upwards and pixels downwards, hence 1 - y. In an editor of 300 by 120 with points
// of 20, (0.5, 0.25) gives left 280 * 0.5 = 140 and top 100 * 0.75 = 75.
juce::Point<int> DeprecatedVelocityCurveEditor::TopLeftOf(float x, float y) const
{
    const int size = PointSize();
    return {static_cast<int>(static_cast<float>(getWidth() - size) * x),
            static_cast<int>(static_cast<float>(getHeight() - size) * (1.0f - y))};
}

// The inverse of TopLeftOf: left 140 of 280 reads as 0.5 and top 75 of 100 as 0.25. The values
// come from whole pixels, so their finest step is one pixel of travel. An editor with no free
// travel reads as 0.
std::vector<VelocityCurveFiles::Point> DeprecatedVelocityCurveEditor::GetCurvePoints() const
{
    const int size = PointSize();
    const float travelX = static_cast<float>(getWidth() - size), travelY = static_cast<float>(getHeight() - size);
    std::vector<VelocityCurveFiles::Point> points;
    for (int i = 0; i < GetPointCount(); ++i)
    {
        const juce::Point<int> at = GetPointAt(i)->getPosition();
        points.push_back({travelX > 0.0f ? static_cast<float>(at.x) / travelX : 0.0f,
                          travelY > 0.0f ? 1.0f - static_cast<float>(at.y) / travelY : 0.0f});
    }
    return points;
}

void DeprecatedVelocityCurveEditor::WriteCurveToParameters()
{
    const int max = mLayout.MaxPoints();
    const std::vector<VelocityCurveFiles::Point> points = GetCurvePoints();
    const int count = std::min(static_cast<int>(points.size()), max);
    // The count is stored as a fraction of the maximum: 3 points of 16 are written as 0.1875.
    // Parameters of points beyond the count keep their old values.
    mGesture.Write(mLayout.mCount, max > 0 ? static_cast<float>(count) / static_cast<float>(max) : 0.0f);
    for (int i = 0; i < count; ++i)
    {
        mGesture.Write(mLayout.X(i), std::clamp(points[static_cast<std::size_t>(i)].mX, 0.0f, 1.0f));
        mGesture.Write(mLayout.Y(i), std::clamp(points[static_cast<std::size_t>(i)].mY, 0.0f, 1.0f));
    }
}

bool DeprecatedVelocityCurveEditor::LoadPoints(const std::vector<VelocityCurveFiles::Point>& points)
{
    // Checked before anything is deleted, so a refused curve leaves the present one untouched.
    if (points.size() < 2 || static_cast<int>(points.size()) > mLayout.MaxPoints())
        return false;
    DeleteAllPoints();
    const int size = PointSize();
    const float travelX = static_cast<float>(std::max(1, getWidth() - size));
    const float travelY = static_cast<float>(std::max(1, getHeight() - size));
    for (const VelocityCurveFiles::Point& p : points)
    {
        // AddPoint measures fy from the top, so the point goes through TopLeftOf, which flips y,
        // and is then turned back into fractions of the travel.
        const juce::Point<int> at = TopLeftOf(p.mX, p.mY);
        AddPoint(static_cast<float>(at.x) / travelX, static_cast<float>(at.y) / travelY);
    }
    // The positions are settled before the write below, which reads them back from the points.
    PlaceAllPoints();
    UpdatePaths();
    // The sound follows the curve shown: one undo step for the whole curve.
    mGesture.Begin("Load Velocity Curve");
    WriteCurveToParameters();
    mGesture.End();
    return true;
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading();
    // The count comes first, because FollowPoint ignores a point that does not exist yet.
    FollowCount();
    for (int i = 0; i < GetPointCount(); ++i)
        FollowPoint(i);
}

void DeprecatedVelocityCurveEditor::FollowPoint(int point)
{
    if (point < 0 || point >= GetPointCount() || point >= mLayout.MaxPoints())
        return;
    const juce::Point<int> at = TopLeftOf(Read(mLayout.X(point)), Read(mLayout.Y(point)));
    // A value that lands on the same whole pixel needs no move and no new paths.
    if (at == GetPointAt(point)->getPosition())
        return;
    GetPointAt(point)->setTopLeftPosition(at);
    // The position was set without limits, so the points are now held in order and within the
    // editor.
    PlaceAllPoints();
    UpdatePaths();
}

void DeprecatedVelocityCurveEditor::FollowCount()
{
    const int n = mLayout.ReadCount(*this);
    // A count of 0 or 1 is no curve and is ignored; an equal count keeps the points where they
    // are.
    if (n <= 1 || n == GetPointCount())
        return;
    ResetPoints();
    // The reset leaves the two corner points, so counting starts at 2: for n = 4 two more are
    // added. They start in the bottom-right corner until FollowPoint gives them their place.
    for (int i = 2; i < n; ++i)
        AddPoint(1.0f, 1.0f);
    UpdatePaths();
}

void DeprecatedVelocityCurveEditor::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedVelocityCurveEditor::OnParamValueChanged", [&] {
        DeclarativeUI::IParameterController* c = GetParameterController(static_cast<int>(paramId));
        // The value passed is 0 when the parameter has no controller.
        RouteVelocityCurveChange(mLayout, mMarkers, paramId, c != nullptr ? c->GetValue() : 0.0f, *this);
    });
}

void DeprecatedVelocityCurveEditor::StartFading()
{
    startTimer(VelocityMarkers::kPeriodMs);
}

void DeprecatedVelocityCurveEditor::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("DeprecatedVelocityCurveEditor::timerCallback", [&] {
        // The repaint follows even when the timer stops, so the last state of the markers is also
        // drawn.
        if (!mMarkers.Tick())
            stopTimer();
        repaint();
    });
}

void DeprecatedVelocityCurveEditor::PaintBackground(juce::Graphics& g)
{
    DeprecatedBasicCurveEditor::PaintBackground(g);
    // Painted after the base class, so the markers lie over the curve.
    mMarkers.Paint(g, Centres(), getWidth(), getHeight(), PointSize());
}

void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedVelocityCurveEditor::mouseDown", [&] {
        // Asked before the base class adds the point, since the answer depends on the count: with
        // 15 points of 16 the click adds one, and asking afterwards would find the editor full and
        // skip the write.
        const bool edits = IsAddClick(e);
        DeprecatedBasicCurveEditor::mouseDown(e);
        // The new point does not take the press over: the click is an action of its own.
        if (edits)
        {
            mGesture.Begin("Add Point " + getName().toStdString());
            WriteCurveToParameters();
            mGesture.End();
        }
    });
}

void DeprecatedVelocityCurveEditor::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedVelocityCurveEditor::mouseUp", [&] {
        DeprecatedBasicCurveEditor::mouseUp(e);
        mGesture.End();
    });
}

void DeprecatedVelocityCurveEditor::visibilityChanged()
{
    DeprecatedBasicCurveEditor::visibilityChanged();
    // An editor hidden in the middle of a drag may not see the release, so the gesture is closed
    // here.
    if (!isVisible())
        mGesture.End();
}

void DeprecatedVelocityCurveEditor::OnPointDragged(int index, juce::Point<int> topLeft)
{
    // The base class moves the point first, so the limited position is written and not the one
    // asked for. The gesture was opened by OnPointPressed.
    DeprecatedBasicCurveEditor::OnPointDragged(index, topLeft);
    WriteCurveToParameters();
}

void DeprecatedVelocityCurveEditor::OnPointPressed(int index, const juce::MouseEvent& e)
{
    const bool removes = IsRemoveClick(e);
    mGesture.Begin((removes ? "Remove Point " : "Move Point ") + getName().toStdString());
    DeprecatedBasicCurveEditor::OnPointPressed(index, e);
    // A removal is complete at the press and ends its gesture at once, as the removed point cannot
    // report a release. A move stays open through the drags until OnPointReleased.
    if (removes)
    {
        WriteCurveToParameters();
        mGesture.End();
    }
}

void DeprecatedVelocityCurveEditor::OnPointReleased(int /*index*/)
{
    mGesture.End();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
