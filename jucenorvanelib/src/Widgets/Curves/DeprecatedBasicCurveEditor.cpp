#include "Widgets/Curves/DeprecatedBasicCurveEditor.h"

#include "DeclarativeUI/GuiBorder.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kDeprecatedPointImage = "bg-image";
constexpr const char* kDeprecatedPointHoverImage = "bg-image-hover";

} // namespace

// ---------------------------------------------------------------- point

DeprecatedBasicCurveEditor::DeprecatedBasicPoint::DeprecatedBasicPoint(const std::string& name,
                                                                       DeprecatedBasicCurveEditor& owner, int index)
    : SmartComponent(name), mOwner(owner), mIndex(index)
{
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedBasicPoint::mouseDown", [&] {
        mPressTopLeft = getPosition();
        mPressed = true;
        // The editor may remove this point: nothing of it is touched afterwards.
        mOwner.OnPointPressed(mIndex, e);
    });
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedBasicPoint::mouseDrag", [&] {
        SmartComponent::mouseDrag(e);
        if (!mPressed)
            return;
        const juce::Point<float> moved = e.position - e.mouseDownPosition;
        const int left = std::clamp(mPressTopLeft.x + static_cast<int>(std::lround(moved.x)), 0, mOwner.getWidth());
        const int top = std::clamp(mPressTopLeft.y + static_cast<int>(std::lround(moved.y)), 0, mOwner.getHeight());
        mOwner.OnPointDragged(mIndex, {left, top});
    });
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseUp(const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedBasicPoint::mouseUp", [&] {
        mPressed = false;
        repaint();
        mOwner.OnPointReleased(mIndex);
    });
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseEnter(const juce::MouseEvent& /*e*/)
{
    repaint();
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseExit(const juce::MouseEvent& /*e*/)
{
    repaint();
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::PaintBackground(juce::Graphics& g)
{
    const juce::Image hover = GetImage(kDeprecatedPointHoverImage);
    if (mPressed && hover.isValid())
    {
        g.drawImage(hover, getLocalBounds().toFloat());
        return;
    }
    SmartComponent::PaintBackground(g);
}

// ---------------------------------------------------------------- editor

DeprecatedBasicCurveEditor::DeprecatedBasicCurveEditor(const std::string& name, const Options& options)
    : SmartComponent(name), mOptions(options)
{
}

DeprecatedBasicCurveEditor::~DeprecatedBasicCurveEditor()
{
    DeleteAllPoints();
}

DeprecatedBasicCurveEditor::DeprecatedBasicPoint* DeprecatedBasicCurveEditor::GetPointAt(int index) const
{
    return index >= 0 && index < GetPointCount() ? mPoints[static_cast<std::size_t>(index)].get() : nullptr;
}

int DeprecatedBasicCurveEditor::PointSize() const
{
    return mReferenceHeight > 0 ? getHeight() * mBaseSize / mReferenceHeight : mBaseSize;
}

std::vector<CurveMaths::Pixel> DeprecatedBasicCurveEditor::Centres() const
{
    std::vector<CurveMaths::Pixel> centres;
    for (const auto& p : mPoints)
        centres.push_back({p->getX() + p->getWidth() / 2, p->getY() + p->getHeight() / 2});
    return centres;
}

void DeprecatedBasicCurveEditor::Renumber()
{
    for (int i = 0; i < GetPointCount(); ++i)
        mPoints[static_cast<std::size_t>(i)]->SetIndex(i);
}

void DeprecatedBasicCurveEditor::DeleteAllPoints()
{
    // Only the points: other children belong to whoever added them.
    for (auto& point : mPoints)
        removeChildComponent(point.get());
    mPoints.clear();
}

void DeprecatedBasicCurveEditor::AddPoint(float fx, float fy)
{
    const int count = GetPointCount();
    const int size = PointSize();
    auto point = std::make_unique<DeprecatedBasicPoint>(getName().toStdString() + std::to_string(count), *this, count);
    point->setBounds(static_cast<int>(static_cast<float>(getWidth() - size) * fx),
                     static_cast<int>(static_cast<float>(getHeight() - size) * fy), size, size);
    if (const std::string image = GetImagePath(kDeprecatedPointImage); !image.empty())
        point->SetImagePath(kDeprecatedPointImage, image);
    if (const std::string hover = GetImagePath(kDeprecatedPointHoverImage); !hover.empty())
        point->SetImagePath(kDeprecatedPointHoverImage, hover);
    addAndMakeVisible(point.get());
    const int left = point->getX();
    int at = 0;
    while (at < count && mPoints[static_cast<std::size_t>(at)]->getX() <= left)
        ++at;
    mPoints.insert(mPoints.begin() + at, std::move(point));
    Renumber();
}

void DeprecatedBasicCurveEditor::RemovePoint(int index)
{
    if (index <= 0 || index >= GetPointCount() - 1)
        return;
    std::unique_ptr<DeprecatedBasicPoint> gone = std::move(mPoints[static_cast<std::size_t>(index)]);
    mPoints.erase(mPoints.begin() + index);
    removeChildComponent(gone.get());
    Renumber();
    UpdatePaths();
}

void DeprecatedBasicCurveEditor::PlacePoint(int index, int left, int top)
{
    const int count = GetPointCount();
    if (index < 0 || index >= count)
        return;
    const int size = PointSize();
    const auto leftOf = [this](int i) { return mPoints[static_cast<std::size_t>(i)]->getX(); };
    int low = 0, high = getWidth() - size;
    if (index == 0)
        high = mOptions.mFirstXFixed ? 0 : leftOf(1);
    else if (index == count - 1)
        low = mOptions.mLastXFixed ? getWidth() - size : leftOf(index - 1);
    else
    {
        low = leftOf(index - 1);
        high = leftOf(index + 1);
    }
    left = std::min(std::max(left, low), high);
    top = std::min(std::max(top, 0), getHeight() - size);
    mPoints[static_cast<std::size_t>(index)]->setTopLeftPosition(left, top);
}

void DeprecatedBasicCurveEditor::PlaceAllPoints()
{
    for (int i = 0; i < GetPointCount(); ++i)
        PlacePoint(i, mPoints[static_cast<std::size_t>(i)]->getX(), mPoints[static_cast<std::size_t>(i)]->getY());
}

void DeprecatedBasicCurveEditor::ResetPoints()
{
    DeleteAllPoints();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    PlaceAllPoints();
    UpdatePaths();
}

void DeprecatedBasicCurveEditor::UpdatePaths()
{
    if (BreakpointCurve::Update(mPaths, Centres(), {getWidth(), getHeight(), mReferenceHeight, mOptions.mGapSize}))
        repaint();
}

void DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    mLastBounds = getBounds();
    const juce::Image image = GetImage(kDeprecatedPointImage);
    mBaseSize = image.isValid() ? image.getWidth() : kDefaultBaseSize;
    ResetPoints();
}

void DeprecatedBasicCurveEditor::PaintBackground(juce::Graphics& g)
{
    BreakpointCurve::Paint(g, mPaths, GetCurrentDrawable().GetForeground().GetColour(),
                           {getWidth(), getHeight(), mReferenceHeight, mOptions.mGapSize});
}

void DeprecatedBasicCurveEditor::LayoutChildren()
{
    if (mPoints.empty())
        return;
    const float scaled = mReferenceHeight > 0 ? static_cast<float>(mBaseSize) * static_cast<float>(getHeight())
                                                    / static_cast<float>(mReferenceHeight)
                                              : static_cast<float>(mBaseSize);
    int size = static_cast<int>(scaled);
    if (size % 2 != 0)
        ++size;
    for (auto& point : mPoints)
    {
        const int left = mLastBounds.getWidth() > 0 ? getWidth() * point->getX() / mLastBounds.getWidth() : point->getX();
        const int top = mLastBounds.getHeight() > 0 ? getHeight() * point->getY() / mLastBounds.getHeight() : point->getY();
        point->setBounds(left, top, size, size);
    }
    mLastBounds = getBounds();
    PlaceAllPoints();
    UpdatePaths();
}

bool DeprecatedBasicCurveEditor::IsRemoveClick(const juce::MouseEvent& e) const
{
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown() || e.mods.isPopupMenu();
}

bool DeprecatedBasicCurveEditor::IsAddClick(const juce::MouseEvent& e) const
{
    return e.mods.isLeftButtonDown() && !IsRemoveClick(e) && GetPointCount() >= 2 && GetPointCount() < mMaxPoints;
}

void DeprecatedBasicCurveEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DeprecatedBasicCurveEditor::mouseDown", [&] {
        SmartComponent::mouseDown(e);
        if (!IsAddClick(e))
            return;
        mChangedSinceLoad = true;
        const int w = mPoints.front()->getWidth();
        const float half = static_cast<float>(w) / 2.0f;
        const float travelX = static_cast<float>(std::max(1, getWidth() - w));
        const float travelY = static_cast<float>(std::max(1, getHeight() - w));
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
    if (!IsRemoveClick(e) || index >= GetPointCount())
        return;
    RemovePoint(index);
    UpdatePaths();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
