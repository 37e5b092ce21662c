#include "Widgets/Curves/BasicCurveEditor.h"

#include "DeclarativeUI/GuiBorder.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kPointImage = "bg-image";
constexpr const char* kPointHoverImage = "bg-image-hover";

bool BasicCurveFlag(const rapidxml::xml_node<>& node, const char* name)
{
    const rapidxml::xml_attribute<>* a = node.first_attribute(name);
    return a != nullptr && std::atoi(a->value()) == 1;
}

} // namespace

BasicCurveEditor::BasicCurveEditor(const std::string& name, const Options& options)
    : SmartComponent(name), mOptions(options)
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

DraggablePoint* BasicCurveEditor::GetPointAt(int index) const
{
    return index >= 0 && index < GetPointCount() ? mPoints[static_cast<std::size_t>(index)].get() : nullptr;
}

juce::Point<int> BasicCurveEditor::CentreOf(int index) const
{
    const DraggablePoint* p = GetPointAt(index);
    return p == nullptr ? juce::Point<int>() : juce::Point<int>(p->getX() + p->getWidth() / 2, p->getY() + p->getWidth() / 2);
}

std::vector<CurveMaths::Pixel> BasicCurveEditor::Centres() const
{
    std::vector<CurveMaths::Pixel> centres;
    for (int i = 0; i < GetPointCount(); ++i)
        centres.push_back({CentreOf(i).x, CentreOf(i).y});
    return centres;
}

BreakpointCurve::Geometry BasicCurveEditor::CurveGeometry() const
{
    return {getWidth(), getHeight(), mReferenceHeight, mOptions.mGapSize};
}

int BasicCurveEditor::PointSize() const
{
    return mReferenceHeight > 0 ? mBaseSize * getHeight() / mReferenceHeight : mBaseSize;
}

void BasicCurveEditor::CentrePoint(DraggablePoint& point, int x, int y)
{
    if (getWidth() > 0 && getHeight() > 0)
        point.SetRelativePosition({static_cast<float>(x) / static_cast<float>(getWidth()),
                                   static_cast<float>(y) / static_cast<float>(getHeight())});
    const float half = 0.5f * static_cast<float>(point.getWidth());
    point.setTopLeftPosition(static_cast<int>(static_cast<float>(x) - half), static_cast<int>(static_cast<float>(y) - half));
}

void BasicCurveEditor::Renumber()
{
    for (int i = 0; i < GetPointCount(); ++i)
        mPoints[static_cast<std::size_t>(i)]->SetIndex(i);
}

void BasicCurveEditor::DeleteAllPoints()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
    mPoints.clear();
    mDragged = -1;
}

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
    if (const std::string image = GetImagePath(kPointImage); !image.empty())
        point->SetImagePath(kPointImage, image);
    if (const std::string hover = GetImagePath(kPointHoverImage); !hover.empty())
        point->SetImagePath(kPointHoverImage, hover);
    addAndMakeVisible(point.get());
    const int limit = static_cast<int>(x);
    int at = 0;
    while (at < count && CentreOf(at).x <= limit)
        ++at;
    mPoints.insert(mPoints.begin() + at, std::move(point));
    Renumber();
    return at;
}

void BasicCurveEditor::RemovePoint(int index)
{
    if (index <= 0 || index >= GetPointCount() - 1)
        return;
    std::unique_ptr<DraggablePoint> gone = std::move(mPoints[static_cast<std::size_t>(index)]);
    mPoints.erase(mPoints.begin() + index);
    removeChildComponent(gone.get());
    if (mDragged == index)
        mDragged = -1;
    else if (mDragged > index)
        --mDragged;
    Renumber();
    UpdatePaths();
}

void BasicCurveEditor::PlacePoint(int index, int x, int y)
{
    const int count = GetPointCount();
    if (index < 0 || index >= count)
        return;
    int low = 0, high = getWidth();
    if (index == 0)
        high = mOptions.mFirstXFixed ? 0 : CentreOf(1).x;
    else if (index == count - 1)
        low = mOptions.mLastXFixed ? getWidth() : CentreOf(index - 1).x;
    else
    {
        low = CentreOf(index - 1).x;
        high = CentreOf(index + 1).x;
    }
    // The high limit wins when the limits cross.
    x = std::min(std::max(x, low), high);
    y = std::min(std::max(y, 0), getHeight());
    CentrePoint(*mPoints[static_cast<std::size_t>(index)], x, y);
}

void BasicCurveEditor::PlaceAllPoints()
{
    for (int i = 0; i < GetPointCount(); ++i)
        PlacePoint(i, CentreOf(i).x, CentreOf(i).y);
}

void BasicCurveEditor::ResetPoints()
{
    DeleteAllPoints();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    PlaceAllPoints();
    UpdatePaths();
}

void BasicCurveEditor::UpdatePaths()
{
    if (BreakpointCurve::Update(mPaths, Centres(), CurveGeometry()))
        repaint();
}

void BasicCurveEditor::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    mLastBounds = getBounds();
    const juce::Image image = GetImage(kPointImage);
    mBaseSize = image.isValid() ? image.getWidth() : kDefaultBaseSize;
    ResetPoints();
}

void BasicCurveEditor::PaintBackground(juce::Graphics& g)
{
    BreakpointCurve::Paint(g, mPaths, GetCurrentDrawable().GetForeground().GetColour(), CurveGeometry());
}

void BasicCurveEditor::LayoutChildren()
{
    if (mPoints.empty())
        return;
    const float scaled = mReferenceHeight > 0 ? static_cast<float>(mBaseSize) * static_cast<float>(getHeight())
                                                    / static_cast<float>(mReferenceHeight)
                                              : static_cast<float>(mBaseSize);
    int size = static_cast<int>(scaled);
    if (size % 2 != 0)
        ++size;
    const float sx = mLastBounds.getWidth() > 0
                         ? static_cast<float>(getWidth()) / static_cast<float>(mLastBounds.getWidth()) : 1.0f;
    const float sy = mLastBounds.getHeight() > 0
                         ? static_cast<float>(getHeight()) / static_cast<float>(mLastBounds.getHeight()) : 1.0f;
    for (int i = 0; i < GetPointCount(); ++i)
    {
        const juce::Point<int> c = CentreOf(i);
        DraggablePoint& point = *mPoints[static_cast<std::size_t>(i)];
        point.setSize(size, size);
        CentrePoint(point, static_cast<int>(static_cast<float>(c.x) * sx), static_cast<int>(static_cast<float>(c.y) * sy));
    }
    mLastBounds = getBounds();
    PlaceAllPoints();
    UpdatePaths();
}

bool BasicCurveEditor::IsAddClick(const juce::MouseEvent& e) const
{
    // A Ctrl-click is a removal: it never adds a point that its own press would take away again.
    return e.mods.isLeftButtonDown() && !e.mods.isCtrlDown() && !e.mods.isPopupMenu() && GetPointCount() >= 2
           && GetPointCount() < mMaxPoints;
}

bool BasicCurveEditor::IsRemoveClick(const juce::MouseEvent& e) const
{
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown() || e.mods.isPopupMenu();
}

void BasicCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("BasicCurveEditor::mouseDown", [&] {
        SmartComponent::mouseDown(e);
        if (!IsAddClick(e))
            return;
        mChangedSinceLoad = true;
        mDragged = AddPoint(static_cast<float>(e.getPosition().x), static_cast<float>(e.getPosition().y));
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
    if (!IsRemoveClick(e) || index >= GetPointCount())
        return;
    RemovePoint(index);
    UpdatePaths();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
