/*
 * Keeps the points on screen and the curve parameters in step, in both directions. User edits go
 * through the base class first, then WriteCurveToParameters copies all the points out inside the
 * open ParamListGesture. Parameter changes come in through OnParamValueChanged, which routes them
 * with the layout and the markers. Points are held as pixel centres, so each direction converts
 * with the current width and height.
 */
#include "Widgets/Curves/VelocityCurveEditor.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

VelocityCurveEditor::VelocityCurveEditor(const std::string& name, const Options& options,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::uint32_t>& ids)
    : BasicCurveEditor(name, options)
    , IViewControlled(generator, ids, this)
    , mLayout(VelocityCurveLayout::FromIds(ids, "VelocityCurveEditor"))
    , mGesture(*this)
{
    // Caps the points at the number of pairs, so that each point has parameters to be kept in.
    SetMaxPoints(mLayout.MaxPoints());
}

VelocityCurveEditor::~VelocityCurveEditor()
{
    stopTimer();
    // Ends the action while the editor and its base classes are still whole.
    mGesture.End();
}

std::unique_ptr<VelocityCurveEditor> VelocityCurveEditor::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    // Checked before any controller is made.
    (void)VelocityCurveLayout::FromIds(parameters.mParamIds, "VelocityCurveEditor::Create");
    return std::make_unique<VelocityCurveEditor>(name, ReadOptions(node), parameters.mGenerator,
                                                 parameters.mParamIds);
}

float VelocityCurveEditor::Read(std::uint32_t id)
{
    return VelocityCurveLayout::ReadCoordinate(*this, id);
}

// Call it with an action open: otherwise each Write opens and closes an action of its own, seven
// for a curve of three points.
void VelocityCurveEditor::WriteCurveToParameters()
{
    const int max = mLayout.MaxPoints();
    const int count = std::min(GetPointCount(), max);
    // The count is stored as a fraction of the maximum: 4 points out of 16 pairs give 0.25. Pairs
    // past the count are not written and keep their old values.
    mGesture.Write(mLayout.mCount, max > 0 ? static_cast<float>(count) / static_cast<float>(max) : 0.0f);
    for (int i = 0; i < count; ++i)
    {
        const juce::Point<int> c = CentreOf(i);
        mGesture.Write(mLayout.X(i), CurveMaths::VelocityX(c.x, getWidth()));
        mGesture.Write(mLayout.Y(i), CurveMaths::VelocityY(c.y, getHeight()));
    }
}

void VelocityCurveEditor::UpdateAfterChildrenLoading()
{
    BasicCurveEditor::UpdateAfterChildrenLoading();
    // The count comes first so that the points exist before they are placed. The loop is still
    // needed, because FollowCount leaves the points alone when the number already matches.
    FollowCount();
    for (int i = 0; i < GetPointCount(); ++i)
        FollowPoint(i);
}

void VelocityCurveEditor::FollowPoint(int point)
{
    if (point < 0 || point >= GetPointCount() || point >= mLayout.MaxPoints())
        return;
    // The first and last points are pinned to the left and right edges whatever their x parameters
    // hold. In a 200 by 100 editor, an inner point at (0.25, 0.75) lands on pixel (50, 25), as y
    // grows upwards.
    const float x = point == 0 ? 0.0f : point == GetPointCount() - 1 ? 1.0f : Read(mLayout.X(point));
    const float y = Read(mLayout.Y(point));
    const juce::Point<int> centre(static_cast<int>(static_cast<float>(getWidth()) * x),
                                  static_cast<int>(static_cast<float>(getHeight()) * (1.0f - y)));
    // An unchanged pixel centre needs no new paths; this also stops small value changes that round
    // to the same pixel.
    if (centre == CentreOf(point))
        return;
    CentrePoint(*GetPointAt(point), centre.x, centre.y);
    UpdatePaths();
}

void VelocityCurveEditor::FollowCount()
{
    const int n = mLayout.ReadCount(*this);
    // A count of 0 or 1 cannot form a curve, so the points shown stay. An equal count needs no
    // rebuild.
    if (n <= 1 || n == GetPointCount())
        return;
    DeleteAllPoints();
    for (int j = 0; j < n; ++j)
        AddPoint(static_cast<float>(static_cast<int>(static_cast<float>(getWidth()) * Read(mLayout.X(j)))),
                 static_cast<float>(static_cast<int>(static_cast<float>(getHeight()) * (1.0f - Read(mLayout.Y(j))))));
    PlaceAllPoints();
    UpdatePaths();
}

void VelocityCurveEditor::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("VelocityCurveEditor::OnParamValueChanged", [&] {
        DeclarativeUI::IParameterController* c = GetParameterController(static_cast<int>(paramId));
        RouteVelocityCurveChange(mLayout, mMarkers, paramId, c != nullptr ? c->GetValue() : 0.0f, *this);
    });
}

void VelocityCurveEditor::StartFading()
{
    startTimer(VelocityMarkers::kPeriodMs);
}

void VelocityCurveEditor::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("VelocityCurveEditor::timerCallback", [&] {
        // The repaint follows even on the last tick, so the final state of the markers is drawn
        // after the timer stops.
        if (!mMarkers.Tick())
            stopTimer();
        repaint();
    });
}

void VelocityCurveEditor::PaintBackground(juce::Graphics& g)
{
    BasicCurveEditor::PaintBackground(g);
    // Scales the point size with the height, multiplying first to limit integer truncation: height
    // 150, base size 10 and reference height 300 give 5. A reference height of 0 or less uses the
    // base size unscaled.
    const int a = GetReferenceHeight() > 0 ? getHeight() * GetPointBaseSize() / GetReferenceHeight() : GetPointBaseSize();
    mMarkers.Paint(g, Centres(), getWidth(), getHeight(), a);
}

void VelocityCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VelocityCurveEditor::mouseDown", [&] {
        const bool edits = e.mods.isLeftButtonDown() && !IsRemoveClick(e);
        // Begun before the base class handles the press, so that a point pressed during that call
        // finds the action open and keeps its name.
        if (edits)
            mGesture.Begin("Add Point " + getName().toStdString());
        BasicCurveEditor::mouseDown(e);
        if (edits)
            WriteCurveToParameters();
    });
}

void VelocityCurveEditor::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VelocityCurveEditor::mouseUp", [&] {
        BasicCurveEditor::mouseUp(e);
        // Ended after the base class, so anything written during the release still belongs to the
        // action.
        mGesture.End();
    });
}

void VelocityCurveEditor::visibilityChanged()
{
    BasicCurveEditor::visibilityChanged();
    // Hiding in mid-drag may mean no release arrives, which would leave the undo step and host
    // gestures open.
    if (!isVisible())
        mGesture.End();
}

void VelocityCurveEditor::OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                                         const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VelocityCurveEditor::OnPointDragged", [&] {
        BasicCurveEditor::OnPointDragged(point, index, centre, e);
        WriteCurveToParameters();
    });
}

void VelocityCurveEditor::OnPointPressed(DraggablePoint& point, int index, juce::Point<int> centre,
                                         const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VelocityCurveEditor::OnPointPressed", [&] {
        // A press on a point begins the action its drag or removal continues; the press that
        // added the point already began it.
        if (!mGesture.IsOpen())
            mGesture.Begin((IsRemoveClick(e) ? "Remove Point " : "Move Point ") + getName().toStdString());
        // Read before the base class acts on the press. A removal is complete at once, so it is
        // written and closed here, while a move stays open for its drag.
        const bool removes = IsRemoveClick(e);
        BasicCurveEditor::OnPointPressed(point, index, centre, e);
        if (removes)
        {
            WriteCurveToParameters();
            mGesture.End();
        }
    });
}

void VelocityCurveEditor::OnPointReleased(DraggablePoint& /*point*/, int /*index*/, juce::Point<int> /*centre*/,
                                          const juce::MouseEvent& /*e*/)
{
    mGesture.End();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
