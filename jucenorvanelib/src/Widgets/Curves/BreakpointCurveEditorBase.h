#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Curves/BreakpointCurve.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// What both generations of the breakpoint curve editor do alike, over their own point class
// (PointT, a component with SetIndex): the ordered chain of points, whose index is their position;
// the points' size from the width of the "bg-image" at the height the editor had when its
// children were loaded, kept even as the editor is resized; the curve drawn from the points'
// centres; and the click that removes a point. How a point is added, placed and dragged is each
// generation's own.
//
// Thread: the message thread only.
template <class PointT>
class BreakpointCurveEditorBase : public DeclarativeUI::SmartComponent
{
public:
    using Options = BreakpointCurve::EditorOptions;
    static constexpr int kMaxPoints = 32;
    static constexpr const char* kPointImage = "bg-image";
    static constexpr const char* kPointHoverImage = "bg-image-hover";

    int GetPointCount() const { return static_cast<int>(mPoints.size()); }
    int GetMaxPoints() const { return mMaxPoints; }
    PointT* GetPointAt(int index) const
    {
        return index >= 0 && index < GetPointCount() ? mPoints[static_cast<std::size_t>(index)].get() : nullptr;
    }
    virtual std::vector<CurveMaths::Pixel> Centres() const = 0;
    const BreakpointCurve::Paths& GetPaths() const { return mPaths; }
    int GetReferenceHeight() const { return mReferenceHeight; }
    int GetPointBaseSize() const { return mBaseSize; }
    // The side of a point at the current height.
    int PointSize() const { return mReferenceHeight > 0 ? mBaseSize * getHeight() / mReferenceHeight : mBaseSize; }
    bool HasChangedSinceLoad() const { return mChangedSinceLoad; }
    void SetChangedSinceLoad(bool changed) { mChangedSinceLoad = changed; }

    // A point at (x, y) (each generation says in what terms), inserted by its position; its index.
    virtual int AddPoint(float x, float y) = 0;
    // Two points, added at (0, 1) and (1, 0) in the terms of the generation's AddPoint, then placed.
    virtual void ResetPoints()
    {
        DeleteAllPoints();
        AddPoint(0.0f, 1.0f);
        AddPoint(1.0f, 0.0f);
        PlaceAllPoints();
        UpdatePaths();
    }
    virtual void UpdatePaths()
    {
        if (BreakpointCurve::Update(mPaths, Centres(), CurveGeometry()))
            repaint();
    }

    void UpdateAfterChildrenLoading() override
    {
        mReferenceHeight = getHeight();
        mLastBounds = getBounds();
        const juce::Image image = GetImage(kPointImage);
        mBaseSize = image.isValid() ? image.getWidth() : mDefaultBaseSize;
        ResetPoints();
    }
    void PaintBackground(juce::Graphics& g) override
    {
        BreakpointCurve::Paint(g, mPaths, GetCurrentDrawable().GetForeground().GetColour(), CurveGeometry());
    }
    // The points take the size for the new height and keep their place in proportion to the
    // editor's last bounds, then are placed.
    void LayoutChildren() override
    {
        if (mPoints.empty())
            return;
        const float scaled = mReferenceHeight > 0 ? static_cast<float>(mBaseSize) * static_cast<float>(getHeight())
                                                        / static_cast<float>(mReferenceHeight)
                                                  : static_cast<float>(mBaseSize);
        int size = static_cast<int>(scaled);
        if (size % 2 != 0)
            ++size;
        for (int i = 0; i < GetPointCount(); ++i)
            ScalePoint(*mPoints[static_cast<std::size_t>(i)], i, size, mLastBounds);
        mLastBounds = getBounds();
        PlaceAllPoints();
        UpdatePaths();
    }

protected:
    BreakpointCurveEditorBase(const std::string& name, const Options& options, int defaultBaseSize)
        : SmartComponent(name), mOptions(options), mBaseSize(defaultBaseSize), mDefaultBaseSize(defaultBaseSize)
    {
    }

    const Options& GetOptions() const { return mOptions; }
    void SetMaxPoints(int maxPoints) { mMaxPoints = maxPoints; }
    BreakpointCurve::Geometry CurveGeometry() const
    {
        return {getWidth(), getHeight(), mReferenceHeight, mOptions.mGapSize};
    }
    // Gives the point the editor's point images, when it has them.
    void TakePointImages(PointT& point) const
    {
        if (const std::string image = GetImagePath(kPointImage); !image.empty())
            point.SetImagePath(kPointImage, image);
        if (const std::string hover = GetImagePath(kPointHoverImage); !hover.empty())
            point.SetImagePath(kPointHoverImage, hover);
    }
    // Shows the point and puts it in the chain before the first point whose key (the coordinate the
    // generation orders its points by) is above limit; its index.
    template <class Key>
    int InsertPoint(std::unique_ptr<PointT> point, int limit, Key key)
    {
        addAndMakeVisible(point.get());
        int at = 0;
        while (at < GetPointCount() && key(*mPoints[static_cast<std::size_t>(at)]) <= limit)
            ++at;
        mPoints.insert(mPoints.begin() + at, std::move(point));
        Renumber();
        return at;
    }
    // Takes an inner point off the editor; the ends stay (false for them and for no point).
    bool RemoveInnerPoint(int index)
    {
        if (index <= 0 || index >= GetPointCount() - 1)
            return false;
        std::unique_ptr<PointT> gone = std::move(mPoints[static_cast<std::size_t>(index)]);
        mPoints.erase(mPoints.begin() + index);
        removeChildComponent(gone.get());
        Renumber();
        return true;
    }
    // The horizontal range, low then high, that point index (a valid one) may be placed in: between its
    // neighbours' coordinates (x(i), in the generation's own terms), the ends from 0 or up to right, or
    // held at 0 and at right when the options fix them.
    template <class X>
    std::pair<int, int> HorizontalRange(int index, int right, X x) const
    {
        if (index == 0)
            return {0, mOptions.mFirstXFixed ? 0 : x(1)};
        if (index == GetPointCount() - 1)
            return {mOptions.mLastXFixed ? right : x(index - 1), right};
        return {x(index - 1), x(index + 1)};
    }
    // Each point kept between its neighbours and within the editor.
    virtual void PlaceAllPoints() = 0;
    // Only the points: other children belong to whoever added them.
    virtual void DeleteAllPoints()
    {
        for (auto& point : mPoints)
            removeChildComponent(point.get());
        mPoints.clear();
    }
    // Sizes point index (side size) and moves it in proportion from the editor's last bounds.
    virtual void ScalePoint(PointT& point, int index, int size, juce::Rectangle<int> lastBounds) = 0;
    static bool IsRemoveClick(const juce::MouseEvent& e)
    {
        return e.mods.isCtrlDown() || e.mods.isRightButtonDown() || e.mods.isPopupMenu();
    }

private:
    void Renumber()
    {
        for (int i = 0; i < GetPointCount(); ++i)
            mPoints[static_cast<std::size_t>(i)]->SetIndex(i);
    }

    Options mOptions;
    int mMaxPoints = kMaxPoints;
    int mReferenceHeight = 0;
    int mBaseSize;
    int mDefaultBaseSize;
    juce::Rectangle<int> mLastBounds;
    bool mChangedSinceLoad = true;
    BreakpointCurve::Paths mPaths;
    std::deque<std::unique_ptr<PointT>> mPoints;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
