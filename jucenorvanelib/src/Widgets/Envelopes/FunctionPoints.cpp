/*
 * Keeps a function's break points in value coordinates and derives from them the screen positions
 * of the points and of their handles. The edits that insert, erase or mirror points change the
 * list, renumber it through Relink, place the affected handles and finally settle whether the last
 * segment shows its handle. CurveValue gives the level both for drawing and for placing segment
 * handles, so the two coincide. SetScreenProperty moves nothing by itself: after a size change
 * PlaceAll has to follow. The list must stay sorted by value x, since insertion searches it by
 * halving.
 */
#include "Widgets/Envelopes/FunctionPoints.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

void ScreenProperty::SetScreenProperty(float width, float height, float margin)
{
    mWidth = width;
    mHeight = height;
    mMargin = margin;
}

FunctionPoints::FunctionPoints(DraggablePoint::Owner& pointOwner, BendableSegment::Owner& segmentOwner)
    : mPointOwner(pointOwner)
    , mSegmentOwner(segmentOwner)
{
}

void FunctionPoints::SetScreenProperty(float width, float height, float margin)
{
    ScreenProperty::SetScreenProperty(width, height, margin);
    // The snap distances follow the size: a usable area of 640 by 240 gives 10 pixels on both
    // axes.
    mSnapThresholdX = UsableWidth() / 64.0f;
    mSnapThresholdY = UsableHeight() / 24.0f;
}

float FunctionPoints::CurveValue(float x0, float y0, float x1, float y1, float x, float tension) const
{
    // A vertical segment has no slope to follow, and the divisions below would be by zero.
    if (x0 == x1)
        return y0;
    if (mSCurve)
    {
        static const float kK = 1.0f / (std::exp(1.5f) - 1.0f);
        const float m = mMaxTension > 0.0f ? mMaxTension : 1.0f;
        const float t = std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f);
        // The exponent grows from 1 at zero tension, a plain cosine, to m + 1 at the largest
        // tension; with m = 10 that is 11.
        const float p = m * kK * std::expm1(1.5f * std::abs(tension) / m) + 1.0f;
        // Positive tension holds the curve near its start level for longer. Negative tension
        // applies the same shape from the other end.
        if (tension >= 0.0f)
            return y0 + (y1 - y0) * (0.5f - 0.5f * std::cos(juce::MathConstants<float>::pi * std::pow(t, p)));
        return y0 + (y1 - y0) * (0.5f + 0.5f * std::cos(juce::MathConstants<float>::pi * std::pow(1.0f - t, p)));
    }
    // Zero has to be handled apart, as the exponential form would divide zero by zero.
    if (tension == 0.0f)
        return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    // A held segment keeps its start level and reaches its end level only at its end.
    if (tension >= kHoldTension)
        return x >= x1 ? y1 : y0;
    // The opposite hold takes the end level at once, from the segment's start.
    if (tension <= -kHoldTension)
        return y1;
    float y = 0.0f;
    // The ratio runs from 1 at x0 to 0 at x1, so both ends are met exactly. From 0 to 1 with
    // tension 2, the middle lies at about 0.27; with -2 the other branch gives about 0.73. expm1
    // keeps small tensions accurate.
    if (tension > 0.0f)
        y = y1 + (y0 - y1) * std::expm1(-tension * (x1 - x) / (x1 - x0)) / std::expm1(-tension);
    else
        y = y0 + (y1 - y0) * std::expm1(tension * (x - x0) / (x1 - x0)) / std::expm1(tension);
    return std::clamp(y, std::min(y0, y1), std::max(y0, y1));
}

juce::Point<float> FunctionPoints::ToScreen(float valueX, float valueY) const
{
    return {mMargin + UsableWidth() * valueX, mMargin + UsableHeight() * (1.0f - valueY)};
}

juce::Point<float> FunctionPoints::ToValue(float screenX, float screenY) const
{
    const float w = UsableWidth(), h = UsableHeight();
    // A component not laid out yet has no usable area: everything sits at the origin.
    const float x = w > 0.0f ? (screenX - mMargin) / w : 0.0f;
    const float y = h > 0.0f ? 1.0f - (screenY - mMargin) / h : 0.0f;
    // Positions dragged outside the usable area are brought back to the nearest valid value.
    return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

float FunctionPoints::Magnetise(float p, bool horizontal) const
{
    const float usable = horizontal ? UsableWidth() : UsableHeight();
    const unsigned n = horizontal ? mGridX : mGridY;
    if (usable <= 0.0f || n == 0)
        return p;
    const float step = usable / static_cast<float>(n);
    // Grid lines count from the margin. With margin 20, step 40 and threshold 10, 187 snaps to
    // 180, while 193 is 13 away and stays.
    const float g = std::round((p - mMargin) / step) * step + mMargin;
    return std::abs(g - p) <= (horizontal ? mSnapThresholdX : mSnapThresholdY) ? g : p;
}

int FunctionPoints::InsertPoint(float x, float y, bool beforeEqual, float tension)
{
    x = std::clamp(x, 0.0f, 1.0f);
    y = std::clamp(y, 0.0f, 1.0f);
    const auto at = beforeEqual
                        ? std::lower_bound(begin(), end(), x, [](const FunctionPoint& p, float v) { return p.mValueX < v; })
                        : std::upper_bound(begin(), end(), x, [](float v, const FunctionPoint& p) { return v < p.mValueX; });
    // Taken before the insertion, which can invalidate the iterator.
    const int index = static_cast<int>(at - begin());
    FunctionPoint point;
    point.mValueX = x;
    point.mValueY = y;
    const juce::Point<float> screen = ToScreen(x, y);
    point.mScreenX = screen.x;
    point.mScreenY = screen.y;
    const int size = static_cast<int>(static_cast<float>(mPointSize) * mDisplayScale);
    point.mPoint = std::make_unique<DraggablePoint>("Point", &mPointOwner, index, screen.toInt(), size);
    point.mPoint->setSize(size, size);
    point.mSegment = std::make_unique<BendableSegment>("Segment", mSegmentOwner, index);
    const int handle = static_cast<int>(static_cast<float>(mSegmentHandleSize) * mDisplayScale);
    point.mSegment->setSize(handle, handle);
    point.mSegment->SetBend(ClampTension(tension));
    point.mSegment->setVisible(true);
    // Uses the bend read back from the segment. With the range of 1000, a bend of 0 gives 0.5 and
    // 500 gives 0.75.
    point.mCurve = (FunctionPoint::kRange + point.mSegment->GetBend()) / (2.0f * FunctionPoint::kRange);
    insert(at, std::move(point));
    // The points behind the new one have moved up by one, so indices are renewed before handles
    // are placed.
    Relink();
    PlacePoint(index);
    ApplyLastSegmentRule();
    return index;
}

void FunctionPoints::ErasePoint(int i)
{
    if (i < 0 || i >= static_cast<int>(size()))
        return;
    erase(begin() + i);
    Relink();
    if (!empty())
    {
        // The segment before the gap now ends at a different point. The modulo wraps both ways:
        // erasing the first point updates the last segment, erasing the last one updates the
        // first.
        const int n = static_cast<int>(size());
        PlaceSegmentHandle((i - 1 + n) % n);
        PlaceSegmentHandle(i % n);
    }
    ApplyLastSegmentRule();
}

void FunctionPoints::Relink()
{
    for (std::size_t k = 0; k < size(); ++k)
    {
        FunctionPoint& p = (*this)[k];
        p.mIndex = static_cast<int>(k);
        // The handles report their index with every gesture; they must name the point they sit on.
        p.mPoint->SetIndex(p.mIndex);
        p.mSegment->SetIndex(p.mIndex);
    }
}

float FunctionPoints::NextScreenX(int i) const
{
    const int n = static_cast<int>(size());
    if (i + 1 < n)
        return (*this)[static_cast<std::size_t>(i + 1)].mScreenX;
    // Needs at least one point, because front() is read.
    return UsableWidth() + front().mScreenX;
}

float FunctionPoints::NextScreenY(int i) const
{
    const int n = static_cast<int>(size());
    return (*this)[static_cast<std::size_t>((i + 1) % n)].mScreenY;
}

// The value position is the source here; the screen position is overwritten from it. The preceding
// segment ends at this point, so its handle is placed again too.
void FunctionPoints::PlacePoint(int i)
{
    const int n = static_cast<int>(size());
    if (i < 0 || i >= n)
        return;
    FunctionPoint& p = (*this)[static_cast<std::size_t>(i)];
    const juce::Point<float> screen = ToScreen(p.mValueX, p.mValueY);
    p.mScreenX = screen.x;
    p.mScreenY = screen.y;
    const int w = p.mPoint->getWidth();
    p.mPoint->setTopLeftPosition(static_cast<int>(std::lround(screen.x)) - w / 2,
                                 static_cast<int>(std::lround(screen.y)) - w / 2);
    p.mPoint->SetRelativePosition({p.mValueX, 1.0f - p.mValueY});
    PlaceSegmentHandle((i - 1 + n) % n);
    PlaceSegmentHandle(i);
}

// A segment handle may first be placed against a neighbour's old position; placing that neighbour
// corrects it.
void FunctionPoints::PlaceAll()
{
    for (int i = 0; i < static_cast<int>(size()); ++i)
        PlacePoint(i);
}

void FunctionPoints::PlaceSegmentHandle(int i)
{
    const int n = static_cast<int>(size());
    if (i < 0 || i >= n)
        return;
    const FunctionPoint& p = (*this)[static_cast<std::size_t>(i)];
    const float x0 = p.mScreenX, y0 = p.mScreenY;
    const float x1 = NextScreenX(i), y1 = NextScreenY(i);
    float x = (x0 + x1) / 2.0f;
    // The handle sits on the curve at the segment's middle, or halfway up a vertical segment.
    const float y = x0 == x1 ? (y0 + y1) / 2.0f : CurveValue(x0, y0, x1, y1, x, ClampTension(p.Tension()));
    const float u = UsableWidth();
    if (x < mMargin)
        x += u;
    else if (x > std::ceil(mWidth - mMargin))
        x -= u;
    // A segment collapsed onto the left edge keeps its handle there, where rounding could have
    // sent it across to the right.
    if (std::abs(x0 - mMargin) <= 1.0f && std::abs(x1 - mMargin) <= 1.0f)
        x = mMargin;
    const float half = static_cast<float>(mSegmentHandleSize) / 2.0f * mDisplayScale;
    p.mSegment->setTopLeftPosition(static_cast<int>(x - half), static_cast<int>(y - half));
}

void FunctionPoints::ApplyLastSegmentRule()
{
    if (empty())
        return;
    // Shown again first, since the segment hidden last time may no longer be the last.
    for (auto& p : *this)
        p.mSegment->setVisible(true);
    if (mLooped && size() >= 2)
        return;
    back().mSegment->setVisible(false);
}

void FunctionPoints::MovePoint(int i, float x, float y, bool noSnap)
{
    const int n = static_cast<int>(size());
    if (i < 0 || i >= n)
        return;
    if (mSnap && !noSnap)
    {
        // Snapping comes before the limits, so a grid line cannot pull a point past its neighbour.
        x = Magnetise(x, true);
        y = Magnetise(y, false);
    }
    y = std::clamp(y, mMargin, std::max(mMargin, mHeight - mMargin));
    // The maximum keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    const float left = mMargin, right = std::max(mMargin, mWidth - mMargin);
    const auto screenX = [&](int k) { return (*this)[static_cast<std::size_t>(k)].mScreenX; };
    if (n == 1)
        x = std::clamp(x, left, right);
    else if (i == 0)
        x = mLooped ? std::clamp(x, left, std::max(left, screenX(1))) : left;
    else if (i == n - 1)
        x = mLooped ? std::clamp(x, std::min(screenX(i - 1), right), right) : right;
    else
        x = std::clamp(x, screenX(i - 1), std::max(screenX(i - 1), screenX(i + 1)));
    FunctionPoint& p = (*this)[static_cast<std::size_t>(i)];
    const juce::Point<float> value = ToValue(x, y);
    p.mValueX = value.x;
    p.mValueY = value.y;
    PlacePoint(i);
    // The value kept is the clamped one; the screen position follows it exactly.
}

void FunctionPoints::SortByX()
{
    // Points of equal x keep their order. Handles are renumbered but not moved.
    std::stable_sort(begin(), end(),
                     [](const FunctionPoint& a, const FunctionPoint& b) { return a.mValueX < b.mValueX; });
    Relink();
}

void FunctionPoints::MirrorHorizontally()
{
    const int n = static_cast<int>(size());
    if (n == 0)
        return;
    // Segment k of the mirrored list runs backwards over old segment n - 2 - k (the wrapping one
    // for the last): its tension is that one's, negated.
    std::vector<float> old(static_cast<std::size_t>(n));
    // The tensions are saved first because SetBend overwrites them while later points still need
    // them.
    for (int k = 0; k < n; ++k)
        old[static_cast<std::size_t>(k)] = (*this)[static_cast<std::size_t>(k)].Tension();
    for (auto& p : *this)
        p.mValueX = 1.0f - p.mValueX;
    std::reverse(begin(), end());
    for (int k = 0; k < n; ++k)
    {
        // With four points, segments 0, 1 and 2 take the old 2, 1 and 0, and the wrapping segment
        // 3 keeps its own.
        const int source = k + 1 < n ? n - 2 - k : n - 1;
        FunctionPoint& p = (*this)[static_cast<std::size_t>(k)];
        p.mSegment->SetBend(ClampTension(-old[static_cast<std::size_t>(source)]));
        p.mCurve = (FunctionPoint::kRange + p.mSegment->GetBend()) / (2.0f * FunctionPoint::kRange);
    }
    SortByX();
    PlaceAll();
    ApplyLastSegmentRule();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
