/*
 * Edits a curve through draggable square points whose pixel centres are the working coordinates. A
 * press on free space adds a point and hands the gesture to it, while the points report their own
 * presses and drags through OnPointPressed and OnPointDragged. Moves pass through PlacePoint,
 * which applies the limits, and then UpdatePaths. mDragged holds the index of the point added by
 * the current press, or -1, and has to follow each insertion or removal.
 */
#include "Widgets/Curves/BasicCurveEditor.h"

#include "DeclarativeUI/GuiBorder.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

bool BasicCurveFlag(const rapidxml::xml_node<>& node, const char* name)
{
    // A missing attribute or any number other than 1 counts as off.
    const rapidxml::xml_attribute<>* a = node.first_attribute(name);
    return a != nullptr && std::atoi(a->value()) == 1;
}

juce::Point<int> CentreOfPoint(const DraggablePoint& p)
{
    // Points are given equal width and height here, so half the width serves both axes.
    return {p.getX() + p.getWidth() / 2, p.getY() + p.getWidth() / 2};
}

} // namespace

BasicCurveEditor::BasicCurveEditor(const std::string& name, const Options& options)
    : BreakpointCurveEditorBase(name, options, kDefaultBaseSize)
{
}

BasicCurveEditor::~BasicCurveEditor()
{
    DeleteAllPoints();
}

BasicCurveEditor::Options BasicCurveEditor::ReadOptions(const rapidxml::xml_node<>& node)
{
    Options options;
    options.mFirstXFixed = BasicCurveFlag(node, "firstxaxisfixed");
    options.mLastXFixed = BasicCurveFlag(node, "lastxaxisfixed");
    if (const rapidxml::xml_attribute<>* gap = node.first_attribute("gap-size"))
        options.mGapSize = std::atoi(gap->value());
    return options;
}

std::unique_ptr<BasicCurveEditor> BasicCurveEditor::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& /*shared*/)
{
    return std::make_unique<BasicCurveEditor>(name, ReadOptions(node));
}

juce::Point<int> BasicCurveEditor::CentreOf(int index) const
{
    const DraggablePoint* p = GetPointAt(index);
    // A missing point reads as (0, 0), which looks the same as a real point in the top left
    // corner.
    return p == nullptr ? juce::Point<int>() : CentreOfPoint(*p);
}

std::vector<CurveMaths::Pixel> BasicCurveEditor::Centres() const
{
    std::vector<CurveMaths::Pixel> centres;
    for (int i = 0; i < GetPointCount(); ++i)
        centres.push_back({CentreOf(i).x, CentreOf(i).y});
    return centres;
}

// Moves a point without applying limits; callers clamp first if they need it. The position is also
// kept as a fraction of the editor, so x 50 in a width of 200 is stored as 0.25. With no area the
// division is skipped and the old fraction stays.
void BasicCurveEditor::CentrePoint(DraggablePoint& point, int x, int y)
{
    if (getWidth() > 0 && getHeight() > 0)
        point.SetRelativePosition({static_cast<float>(x) / static_cast<float>(getWidth()),
                                   static_cast<float>(y) / static_cast<float>(getHeight())});
    // The box hangs around its centre: a 10 pixel point centred on 50 gets its left edge at 45.
    const float half = 0.5f * static_cast<float>(point.getWidth());
    point.setTopLeftPosition(static_cast<int>(static_cast<float>(x) - half), static_cast<int>(static_cast<float>(y) - half));
}

void BasicCurveEditor::DeleteAllPoints()
{
    BreakpointCurveEditorBase::DeleteAllPoints();
    // The points are gone, so a remembered index would refer to nothing, or to a point added
    // later.
    mDragged = -1;
}

// Places the new point exactly where asked, without the range limits; mouseDown calls
// PlaceAllPoints afterwards for that. InsertPoint takes ownership and returns the index, which
// depends on x and need not be the last.
int BasicCurveEditor::AddPoint(float x, float y)
{
    const int count = GetPointCount();
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(count), this, count,
                                                  juce::Point<int>(static_cast<int>(x), static_cast<int>(y)),
                                                  DraggablePoint::kDefaultBoxSize);
    const int size = PointSize();
    point->setSize(size, size);
    if (getWidth() > 0 && getHeight() > 0)
        point->SetRelativePosition({x / static_cast<float>(getWidth()), y / static_cast<float>(getHeight())});
    point->setTopLeftPosition(static_cast<int>(x - 0.5f * static_cast<float>(size)),
                              static_cast<int>(y - 0.5f * static_cast<float>(size)));
    TakePointImages(*point);
    return InsertPoint(std::move(point), static_cast<int>(x), [](const DraggablePoint& p) { return CentreOfPoint(p).x; });
}

void BasicCurveEditor::RemovePoint(int index)
{
    if (!RemoveInnerPoint(index))
        return;
    // Keeps mDragged on the same point: removing index 2 while 4 is dragged makes it 3, and
    // removing the dragged point itself ends the drag.
    if (mDragged == index)
        mDragged = -1;
    else if (mDragged > index)
        --mDragged;
    UpdatePaths();
}

void BasicCurveEditor::PlacePoint(int index, int x, int y)
{
    const int count = GetPointCount();
    if (index < 0 || index >= count)
        return;
    // The allowed x range is worked out from the present centres, so it has to be asked for again
    // on every move.
    const auto [low, high] = HorizontalRange(index, getWidth(), [this](int i) { return CentreOf(i).x; });
    // The high limit wins when the limits cross.
    x = std::min(std::max(x, low), high);
    y = std::min(std::max(y, 0), getHeight());
    CentrePoint(*GetPointAt(index), x, y);
}

void BasicCurveEditor::PlaceAllPoints()
{
    // Goes in index order, so the range of a later point is computed with the earlier ones already
    // corrected.
    for (int i = 0; i < GetPointCount(); ++i)
        PlacePoint(i, CentreOf(i).x, CentreOf(i).y);
}

void BasicCurveEditor::ScalePoint(DraggablePoint& point, int /*index*/, int size, juce::Rectangle<int> lastBounds)
{
    // Scales by new size over old: going from 200 to 300 pixels wide moves a centre from 100 to
    // 150. An empty old size gives factor 1, which avoids a division by zero.
    const float sx = lastBounds.getWidth() > 0 ? static_cast<float>(getWidth()) / static_cast<float>(lastBounds.getWidth())
                                               : 1.0f;
    const float sy = lastBounds.getHeight() > 0
                         ? static_cast<float>(getHeight()) / static_cast<float>(lastBounds.getHeight()) : 1.0f;
    // The centre must be read before setSize, since it is derived from the width.
    const juce::Point<int> c = CentreOfPoint(point);
    point.setSize(size, size);
    CentrePoint(point, static_cast<int>(static_cast<float>(c.x) * sx), static_cast<int>(static_cast<float>(c.y) * sy));
}

bool BasicCurveEditor::IsAddClick(const juce::MouseEvent& e) const
{
    // A Ctrl-click is a removal: it never adds a point that its own press would take away again.
    return e.mods.isLeftButtonDown() && !e.mods.isCtrlDown() && !e.mods.isPopupMenu() && GetPointCount() >= 2
           && GetPointCount() < GetMaxPoints();
}

void BasicCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BasicCurveEditor::mouseDown", [&] {
        SmartComponent::mouseDown(e);
        if (!IsAddClick(e))
            return;
        SetChangedSinceLoad(true);
        mDragged = AddPoint(static_cast<float>(e.getPosition().x), static_cast<float>(e.getPosition().y));
        // The pointer is fetched before PlaceAllPoints, which only moves points and so leaves it
        // valid. Placing comes first so that the event is converted against the point's final
        // position.
        DraggablePoint* point = GetPointAt(mDragged);
        PlaceAllPoints();
        if (point != nullptr)
            point->mouseDown(e.getEventRelativeTo(point));
        UpdatePaths();
    });
}

void BasicCurveEditor::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BasicCurveEditor::mouseDrag", [&] {
        SmartComponent::mouseDrag(e);
        // JUCE sends the drags of a press to the component that received it, here the editor, so
        // they are passed on to the added point.
        if (DraggablePoint* point = GetPointAt(mDragged))
            point->mouseDrag(e.getEventRelativeTo(point));
    });
}

void BasicCurveEditor::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BasicCurveEditor::mouseUp", [&] {
        SmartComponent::mouseUp(e);
        mDragged = -1;
    });
}

void BasicCurveEditor::OnPointDragged(DraggablePoint& /*point*/, int index, juce::Point<int> centre,
                                      const juce::MouseEvent& /*e*/)
{
    PlacePoint(index, centre.x, centre.y);
    UpdatePaths();
}

void BasicCurveEditor::OnPointPressed(DraggablePoint& /*point*/, int index, juce::Point<int> /*centre*/,
                                      const juce::MouseEvent& e)
{
    // The index is checked against the count because the reporting point may no longer match the
    // list.
    if (!IsRemoveClick(e) || index >= GetPointCount())
        return;
    RemovePoint(index);
    // Runs even when RemovePoint refused the index and returned without refreshing the paths.
    UpdatePaths();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
