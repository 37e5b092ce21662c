/*
 * Keeps a curve as child components whose pixel positions are the curve's data. A point passes its
 * presses, drags and releases to the editor by index; the editor then removes or moves the point,
 * holds it between its neighbours and rebuilds the paths. A click on the editor itself adds a
 * point. AddPoint takes fractions of the free travel, while dragging and PlacePoint work in
 * top-left pixels, and y grows downwards in both.
 */
#include "Widgets/Curves/DeprecatedBasicCurveEditor.h"

#include "DeclarativeUI/GuiBorder.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

// ---------------------------------------------------------------- point

DeprecatedBasicCurveEditorPoint::DeprecatedBasicCurveEditorPoint(const std::string& name,
                                                                 DeprecatedBasicCurveEditor& owner, int index)
    : SmartComponent(name), mOwner(owner), mIndex(index)
{
}

void DeprecatedBasicCurveEditorPoint::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedBasicPoint::mouseDown", [&] {
        // The start position is kept so that a drag is worked out from the whole movement since
        // the press, without adding up rounding errors from one event to the next.
        mPressTopLeft = getPosition();
        mPressed = true;
        // The editor may remove this point: nothing of it is touched afterwards.
        mOwner.OnPointPressed(mIndex, e);
    });
}

void DeprecatedBasicCurveEditorPoint::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedBasicPoint::mouseDrag", [&] {
        SmartComponent::mouseDrag(e);
        if (!mPressed)
            return;
        // JUCE gives both positions relative to the point where it now stands, so their difference
        // remains the pointer's whole movement even though the point moves along.
        const juce::Point<float> moved = e.position - e.mouseDownPosition;
        // Pressed at left 50 and moved by 12.6 pixels, the point asks for 50 + 13 = 63. This limit
        // is the editor's full size; PlacePoint narrows it by the point's size and its neighbours.
        const int left = std::clamp(mPressTopLeft.x + static_cast<int>(std::lround(moved.x)), 0, mOwner.getWidth());
        const int top = std::clamp(mPressTopLeft.y + static_cast<int>(std::lround(moved.y)), 0, mOwner.getHeight());
        mOwner.OnPointDragged(mIndex, {left, top});
    });
}

void DeprecatedBasicCurveEditorPoint::mouseUp(const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedBasicPoint::mouseUp", [&] {
        // Cleared before the repaint, since PaintBackground chooses the pressed image by this
        // flag.
        mPressed = false;
        repaint();
        mOwner.OnPointReleased(mIndex);
    });
}

void DeprecatedBasicCurveEditorPoint::mouseEnter(const juce::MouseEvent& /*e*/)
{
    repaint();
}

void DeprecatedBasicCurveEditorPoint::mouseExit(const juce::MouseEvent& /*e*/)
{
    repaint();
}

void DeprecatedBasicCurveEditorPoint::PaintBackground(juce::Graphics& g)
{
    const juce::Image hover = GetImage(DeprecatedBasicCurveEditor::kPointHoverImage);
    // Without a valid hover image a pressed point is drawn like any other.
    if (mPressed && hover.isValid())
    {
        g.drawImage(hover, getLocalBounds().toFloat());
        return;
    }
    SmartComponent::PaintBackground(g);
}

// ---------------------------------------------------------------- editor

DeprecatedBasicCurveEditor::DeprecatedBasicCurveEditor(const std::string& name, const Options& options)
    : BreakpointCurveEditorBase(name, options, kDefaultBaseSize)
{
}

DeprecatedBasicCurveEditor::~DeprecatedBasicCurveEditor()
{
    // The points hold a reference to this editor, so they are deleted while it still exists as
    // this class.
    DeleteAllPoints();
}

std::vector<CurveMaths::Pixel> DeprecatedBasicCurveEditor::Centres() const
{
    std::vector<CurveMaths::Pixel> centres;
    for (int i = 0; i < GetPointCount(); ++i)
    {
        const DeprecatedBasicPoint& p = *GetPointAt(i);
        // Halves are whole pixels: a point at x 10 with width 15 has its centre at 17.
        centres.push_back({p.getX() + p.getWidth() / 2, p.getY() + p.getHeight() / 2});
    }
    return centres;
}

int DeprecatedBasicCurveEditor::AddPoint(float fx, float fy)
{
    const int count = GetPointCount();
    const int size = PointSize();
    auto point = std::make_unique<DeprecatedBasicPoint>(getName().toStdString() + std::to_string(count), *this, count);
    // The cast drops the fraction: with a width of 300, a size of 20 and fx 0.5, the left edge is
    // 280 * 0.5 = 140.
    point->setBounds(static_cast<int>(static_cast<float>(getWidth() - size) * fx),
                     static_cast<int>(static_cast<float>(getHeight() - size) * fy), size, size);
    TakePointImages(*point);
    // Read before the call below: the order in which arguments are evaluated is not fixed, so
    // point could already be moved from.
    const int left = point->getX();
    return InsertPoint(std::move(point), left, [](const DeprecatedBasicPoint& p) { return p.getX(); });
}

void DeprecatedBasicCurveEditor::RemovePoint(int index)
{
    if (RemoveInnerPoint(index))
        UpdatePaths();
}

void DeprecatedBasicCurveEditor::PlacePoint(int index, int left, int top)
{
    const int count = GetPointCount();
    if (index < 0 || index >= count)
        return;
    const int size = PointSize();
    const auto [low, high] = HorizontalRange(index, getWidth() - size, [this](int i) { return GetPointAt(i)->getX(); });
    // The upper limit is applied last and wins if the limits cross, a case std::clamp does not
    // allow. An editor 30 high with points of 40 gives a top of -10.
    left = std::min(std::max(left, low), high);
    top = std::min(std::max(top, 0), getHeight() - size);
    GetPointAt(index)->setTopLeftPosition(left, top);
}

void DeprecatedBasicCurveEditor::PlaceAllPoints()
{
    // Goes from left to right, so a point is held against a left neighbour that has already been
    // placed.
    for (int i = 0; i < GetPointCount(); ++i)
        PlacePoint(i, GetPointAt(i)->getX(), GetPointAt(i)->getY());
}

void DeprecatedBasicCurveEditor::ScalePoint(DeprecatedBasicPoint& point, int /*index*/, int size,
                                            juce::Rectangle<int> lastBounds)
{
    // Multiplying first keeps the whole-number division accurate: at 50 in a width of 200, a point
    // goes to 300 * 50 / 200 = 75 in a width of 300. An empty earlier size leaves the position
    // alone instead of dividing by zero.
    const int left = lastBounds.getWidth() > 0 ? getWidth() * point.getX() / lastBounds.getWidth() : point.getX();
    const int top = lastBounds.getHeight() > 0 ? getHeight() * point.getY() / lastBounds.getHeight() : point.getY();
    point.setBounds(left, top, size, size);
}

bool DeprecatedBasicCurveEditor::IsAddClick(const juce::MouseEvent& e) const
{
    // The new point never takes the press over, so a Ctrl-click on empty space adds like any left
    // click: only a press on a point removes one.
    return e.mods.isLeftButtonDown() && GetPointCount() >= 2 && GetPointCount() < GetMaxPoints();
}

void DeprecatedBasicCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedBasicCurveEditor::mouseDown", [&] {
        SmartComponent::mouseDown(e);
        // Passing this test also guarantees at least two points, which GetPointAt(0) below relies
        // on.
        if (!IsAddClick(e))
            return;
        SetChangedSinceLoad(true);
        const int w = GetPointAt(0)->getWidth();
        const float half = static_cast<float>(w) / 2.0f;
        const float travelX = static_cast<float>(std::max(1, getWidth() - w));
        const float travelY = static_cast<float>(std::max(1, getHeight() - w));
        // Taking off half a point centres it on the pointer: at x 150, with a width of 300 and
        // points of 20, (150 - 10) / 280 = 0.5, which AddPoint turns into left 140. Close to an
        // edge the fraction falls outside 0..1, and PlaceAllPoints brings the point back.
        AddPoint((static_cast<float>(e.getPosition().x) - half) / travelX,
                 (static_cast<float>(e.getPosition().y) - half) / travelY);
        PlaceAllPoints();
        UpdatePaths();
    });
}

void DeprecatedBasicCurveEditor::OnPointDragged(int index, juce::Point<int> topLeft)
{
    PlacePoint(index, topLeft.x, topLeft.y);
    UpdatePaths();
}

void DeprecatedBasicCurveEditor::OnPointPressed(int index, const juce::MouseEvent& e)
{
    // A press that does not remove changes nothing here; the drag that may follow does the moving.
    if (!IsRemoveClick(e) || index >= GetPointCount())
        return;
    RemovePoint(index);
    UpdatePaths();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
