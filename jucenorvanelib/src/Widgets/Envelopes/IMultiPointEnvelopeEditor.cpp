/*
 * Runs an envelope of points joined by bendable segments, held twice: as values in stores sized to
 * the capacity, and as child components whose number follows the active count. RebuildPoints and
 * SetActivePointCount read the values in through getters such as GetPointX. Mouse gestures reach
 * AddPoint, RemovePoint and MovePoint, which change the stores, place the components, notify
 * listeners and, on commit, push the values back out. Stores and components share their indices,
 * so an edit must keep both in step. SetCapacity has to run before any points are built.
 */
#include "Widgets/Envelopes/IMultiPointEnvelopeEditor.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/Envelopes/RandomnessMarker.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/IMultiPointEnvelopeEditor";
// Just the size passed at construction; AppendPoint replaces it with the scaled size straight
// away.
constexpr int kPointBox = 26;

} // namespace

IMultiPointEnvelopeEditor::IMultiPointEnvelopeEditor(const std::string& name)
    : SmartComponent(name)
{
    // Created here because placing a point fires the signal without checking that it exists.
    mPointMoved = CreateSignal<void(int)>("PointMoved");
}

IMultiPointEnvelopeEditor::~IMultiPointEnvelopeEditor()
{
    RemoveAllComponents();
}

// Children are detached before their owners are cleared, so the editor does not hold on to
// destroyed components. The stores and mActiveCount are left as they are.
void IMultiPointEnvelopeEditor::RemoveAllComponents()
{
    for (auto& point : mPointComponents)
        removeChildComponent(point.get());
    for (auto& marker : mMarkers)
        removeChildComponent(marker.get());
    for (auto& segment : mSegments)
        removeChildComponent(segment.get());
    mMarkers.clear();
    mSegments.clear();
    mPointComponents.clear();
}

// Reads the attributes, checks the point limits and only then sizes the stores, so a bad
// description throws before any capacity is set from it.
void IMultiPointEnvelopeEditor::InitFromXML(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    ReadPointAttributes(node, shared);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const std::string name = getName().toStdString();
    const auto* colour = XMLUtils::FindAttributeOrStyle("segment-color", &node, style);
    XMLUtils::CheckRequiredAttribute(colour, kSource, __LINE__, "segment-color", name);
    mSegmentColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    const auto* bipolarColour = XMLUtils::FindAttributeOrStyle("bipolar-line-color", &node, style);
    // Falls back to the segment colour, which therefore has to be read first.
    mBipolarLineColour =
        bipolarColour != nullptr ? LookAndFeel::NColour::ParseColourAttribute(bipolarColour, shared) : mSegmentColour;
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeValue<float>(attribute, &node, style, shared.mVariables, fallback,
                                                  std::numeric_limits<float>::max());
    };
    const auto flag = [&](const char* attribute, bool fallback) {
        return XMLUtils::GetBoolAttributeValue(attribute, &node, style, fallback, shared.mVariables);
    };
    mSegmentThickness = number("segment-thickness", 3.0f);
    mAlphaMultiplier = number("alpha-multiplier", 1.0f);
    mFillAlpha *= mAlphaMultiplier;
    mMaxPoints = XMLUtils::GetRequiredAttributeValue<int>("max-points", &node, style, shared.mVariables,
                                                          std::numeric_limits<int>::max(), name);
    mMinPoints = XMLUtils::GetAttributeValue<int>("min-points", &node, style, shared.mVariables, 2,
                                                  std::numeric_limits<int>::max());
    // Fewer than two slots leave no segment to bend, and a minimum past the capacity could never be met.
    if (mMaxPoints < 2 || mMinPoints < 1 || mMinPoints > mMaxPoints)
        throw CException(name + ": max-points must be at least 2 and min-points between 1 and max-points", kSource,
                         __LINE__);
    mMaxTension = number("max-tension", 10.0f);
    mConstrainedLastPoint = flag("constrained-last-point", true);
    mDrawAlpha = flag("draw-alpha", true);
    // Has an effect only together with draw-alpha.
    mPrettyAlpha = mDrawAlpha && flag("pretty-alpha", false);
    mDrawGlow = flag("draw-glow", true);
    mFillBottom = flag("fill-bottom", true);
    mBipolar = flag("bipolar", false);
    if (const auto* scale = XMLUtils::FindAttributeOrStyle("widgets-scale", &node, style))
        mWidgetsScale = std::strtof(scale->value(), nullptr);
    mSetValueOnMouseUp = flag("set-value-on-mouse-up", false);
    // The attribute is phrased as a negative, the member as a positive: without-level set to true
    // clears mHasLevel.
    mHasLevel = !flag("without-level", false);
    mUsingRates = flag("using-rates", false);
    mInvertedRates = flag("inverted-rates", false);
    mXRelative = flag("x-relative", false);
    mForceRelativeMove = flag("force-relative-move", false);
    SetCapacity(mMaxPoints);
}

// Resets the stored values to zero, so points have to be read in again afterwards. A capacity of 8
// gives 8 slots per point value and 7 curves, one between each two neighbours.
void IMultiPointEnvelopeEditor::SetCapacity(int maxPoints)
{
    mMaxPoints = std::max(2, maxPoints);
    const auto points = static_cast<std::size_t>(mMaxPoints);
    for (auto* store : {&mX, &mLevel, &mRandomX, &mRandomY})
        store->assign(points, 0.0f);
    mCurves.assign(points - 1, 0.0f);
    mPointComponents.reserve(points);
}

// The result is cut to whole pixels: scale 1.5 with a widgets scale of 0.5 gives 48.
int IMultiPointEnvelopeEditor::GetPointSize() const
{
    return static_cast<int>(64.0f * GetScaleFactor() * mWidgetsScale);
}

juce::Point<int> IMultiPointEnvelopeEditor::GetHandleSize() const
{
    return {static_cast<int>(26.0f * GetScaleFactor() * mWidgetsScale),
            static_cast<int>(38.0f * GetScaleFactor() * mWidgetsScale)};
}

// Uses half the width for y as well, just as CentreOn does, so this returns exactly the position a
// point was centred on, even with an odd size.
juce::Point<int> IMultiPointEnvelopeEditor::PointCentre(int i) const
{
    const auto& point = *mPointComponents[static_cast<std::size_t>(i)];
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2};
}

int IMultiPointEnvelopeEditor::PointTop(int i) const
{
    return i >= 0 && i < static_cast<int>(mPointComponents.size()) ? mPointComponents[static_cast<std::size_t>(i)]->getY()
                                                                    : 0;
}

DraggablePoint* IMultiPointEnvelopeEditor::GetPointComponentAt(int i) const
{
    return i >= 0 && i < static_cast<int>(mPointComponents.size()) ? mPointComponents[static_cast<std::size_t>(i)].get()
                                                                    : nullptr;
}

// The first point never scrolls: it stays at the left edge.
DraggablePoint* IMultiPointEnvelopeEditor::GetPoint(int index)
{
    return index >= 1 ? GetPointComponentAt(index) : nullptr;
}

IMultiPointEnvelopeEditor::BendableSegment* IMultiPointEnvelopeEditor::GetSegment(int s) const
{
    return s >= 0 && s < static_cast<int>(mSegments.size()) ? mSegments[static_cast<std::size_t>(s)].get() : nullptr;
}

void IMultiPointEnvelopeEditor::CentreOn(juce::Component& c, juce::Point<int> at)
{
    c.setTopLeftPosition(at.x - c.getWidth() / 2, at.y - c.getWidth() / 2);
}

// Adds the component at the end of the list, and a marker with it when randomness is shown.
// Callers append in index order, which keeps the list positions equal to the indices.
void IMultiPointEnvelopeEditor::AppendPoint(int index, juce::Point<int> at)
{
    auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(index), this, index, at, kPointBox);
    const int size = GetPointSize();
    point->setSize(size, size);
    // Centred again because the size has changed since construction.
    CentreOn(*point, at);
    addAndMakeVisible(*point);
    mPointComponents.push_back(std::move(point));
    if (!mShowRandom)
        return;
    auto marker = std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(index), index);
    marker->setSize(getWidth() / 4, getHeight() / 2);
    marker->SetColour(mSegmentColour);
    marker->SetDotSize(size);
    marker->setCentrePosition(at);
    addAndMakeVisible(*marker);
    mMarkers.push_back(std::move(marker));
}

// Segment s joins points s and s + 1, so there is one segment fewer than points.
void IMultiPointEnvelopeEditor::AppendSegment(int index)
{
    std::unique_ptr<BendableSegment> segment(CreateSegment("Segment " + std::to_string(index), index));
    // CreateSegment hands over a raw pointer, owned from here on.
    const juce::Point<int> size = GetHandleSize();
    segment->setSize(size.x, size.y);
    // A new handle starts at zero tension; the absolute values keep the limits in order if
    // max-tension is negative.
    segment->SetTension(std::clamp(0.0f, -std::abs(mMaxTension), std::abs(mMaxTension)));
    addAndMakeVisible(*segment);
    // Points stay on top of the handles.
    segment->toBack();
    mSegments.push_back(std::move(segment));
}

IMultiPointEnvelopeEditor::BendableSegment* IMultiPointEnvelopeEditor::CreateSegment(const std::string& name, int i)
{
    return new BendableSegment(name, *this, i);
}

// Without shown randomness there are no markers, and the call does nothing. The index must not be
// negative.
void IMultiPointEnvelopeEditor::SetMarker(int i)
{
    if (!mShowRandom || i >= static_cast<int>(mMarkers.size()))
        return;
    auto& marker = *mMarkers[static_cast<std::size_t>(i)];
    marker.setCentrePosition(PointCentre(i));
    marker.SetAmounts(mRandomX[static_cast<std::size_t>(i)], mRandomY[static_cast<std::size_t>(i)]);
    marker.repaint();
}

// Discards the components and builds them anew from the values the getters report, filling the
// stores on the way. Needed when the whole envelope changes; SetActivePointCount handles a mere
// change of number.
void IMultiPointEnvelopeEditor::RebuildPoints(bool pushLastPoint)
{
    // More components than store slots would write past the stores.
    mActiveCount = std::clamp(std::max(GetActivePointCount(), mMinPoints), 0, mMaxPoints);
    RemoveAllComponents();
    for (int i = 0; i < mActiveCount; ++i)
    {
        Level(i) = GetPointY(i);
        // A constrained last point is held at the right edge whatever its stored value says.
        X(i) = mConstrainedLastPoint && IsLast(i) ? 1.0f : GetPointX(i);
        mRandomX[static_cast<std::size_t>(i)] = GetRandomX(i);
        mRandomY[static_cast<std::size_t>(i)] = GetRandomY(i);
        // Half the height is provisional; PlacePointsFrom below sets the real position.
        AppendPoint(i, {static_cast<int>(X(i) * static_cast<float>(getWidth())), getHeight() / 2});
    }
    for (int s = 0; s + 1 < mActiveCount; ++s)
    {
        AppendSegment(s);
        Curve(s) = GetSegmentCurve(s);
    }
    // Writes back the x that was forced to 1.0 above, if the caller wants it kept.
    if (pushLastPoint && mConstrainedLastPoint && mActiveCount > 0)
        PushPointToParams(mActiveCount - 1);
    SelectPoint(0);
    PlacePointsFrom(0);
    // Handles follow in a second pass, once the points at both ends are placed.
    for (int s = 0; s + 1 < mActiveCount; ++s)
        UpdateSegmentHandle(s);
}

// Grows or shrinks the envelope one point at a time and then reads the values in again. Nothing is
// committed, because the values come from the getters to begin with.
void IMultiPointEnvelopeEditor::SetActivePointCount(int n)
{
    // The inner minimum keeps the lower limit from exceeding the upper one, should the capacity
    // have been set below mMinPoints.
    n = std::clamp(n, std::min(mMinPoints, mMaxPoints), mMaxPoints);
    if (n == mActiveCount)
        return;
    // Levels map onto the height less a margin at top and bottom. With height 200 and margin 10,
    // level 0.25 lies at 0.75 * 180 + 10 = 145.
    const int m = LevelMargin();
    const float h = static_cast<float>(getHeight() - 2 * m), w = static_cast<float>(getWidth());
    const int old = mActiveCount;
    if (n > old)
    {
        // The segment leading from the old last point to the first new one; with no points yet
        // there is none, and 0.5 stands in.
        float previous = old == 0 ? 0.5f : GetSegmentCurve(old - 1);
        for (int i = old; i < n; ++i)
        {
            const float next = InCurves(i) ? GetSegmentCurve(i) : 0.5f;
            AddPoint(static_cast<int>(GetPointX(i) * w), static_cast<int>((1.0f - GetPointY(i)) * h) + m, false,
                     previous, next);
            previous = next;
        }
    }
    else
    {
        // The last point survives; the ones before it go.
        for (int j = old - 2; j >= 0 && mActiveCount > n; --j)
            RemovePoint(j, false);
    }
    // Adding and removing shift the stores and adjust relative positions, so the reported values
    // are copied in once more and have the last word.
    for (int j = 0; j < mActiveCount; ++j)
    {
        X(j) = GetPointX(j);
        Level(j) = GetPointY(j);
        mRandomX[static_cast<std::size_t>(j)] = GetRandomX(j);
        mRandomY[static_cast<std::size_t>(j)] = GetRandomY(j);
        CentreOn(*mPointComponents[static_cast<std::size_t>(j)],
                 {static_cast<int>(X(j) * w), static_cast<int>((1.0f - Level(j)) * h) + m});
        if (InCurves(j))
            Curve(j) = GetSegmentCurve(j);
    }
    PlacePointsFrom(0);
    for (int s = 0; s + 1 < mActiveCount; ++s)
        UpdateSegmentHandle(s);
}

// Opens a gap at from, after mActiveCount has been raised. It runs from the top down so that a
// slot is copied before it is overwritten.
void IMultiPointEnvelopeEditor::ShiftStoresUp(int from)
{
    for (int j = mActiveCount - 1; j > from; --j)
    {
        X(j) = X(j - 1);
        Level(j) = Level(j - 1);
        mRandomX[static_cast<std::size_t>(j)] = mRandomX[static_cast<std::size_t>(j - 1)];
        mRandomY[static_cast<std::size_t>(j)] = mRandomY[static_cast<std::size_t>(j - 1)];
        // Curves lag one behind the points. With 4 points and from = 1, curve 2 takes curve 1 and
        // curve 1 takes curve 0; AddPoint then sets the two beside the new point.
        if (j >= 2)
            Curve(j - 1) = mHasTension ? Curve(j - 2) : 0.5f;
    }
}

// Closes the gap at over and expects mActiveCount still to include the removed point. The removed
// point's outgoing curve is dropped, so the merged segment keeps the curve of the one before it.
void IMultiPointEnvelopeEditor::ShiftStoresDown(int over)
{
    for (int j = over; j <= mActiveCount - 2; ++j)
    {
        X(j) = X(j + 1);
        Level(j) = Level(j + 1);
        mRandomX[static_cast<std::size_t>(j)] = mRandomX[static_cast<std::size_t>(j + 1)];
        mRandomY[static_cast<std::size_t>(j)] = mRandomY[static_cast<std::size_t>(j + 1)];
    }
    for (int j = over; j <= mActiveCount - 3; ++j)
        Curve(j) = Curve(j + 1);
}

// Inserts in order of x and returns the new index, or -1 when the capacity is used up. A point at
// the same x as others goes behind them.
int IMultiPointEnvelopeEditor::AddPoint(int x, int y, bool commit, float curveBefore, float curveAfter)
{
    if (mActiveCount >= mMaxPoints)
        return -1;
    // Without levels the points sit on the middle line, wherever the mouse was.
    if (!mHasLevel)
        y = getHeight() / 2;
    int k = mActiveCount;
    for (int j = 0; j < mActiveCount; ++j)
        if (PointCentre(j).x > x)
        {
            k = j;
            break;
        }
    ++mActiveCount;
    // The component is appended at the end even if the point belongs in the middle. Only the
    // values are shifted, and the placement below gives the components from k - 1 on their new
    // positions.
    AppendPoint(mActiveCount - 1, {x, y});
    if (mActiveCount >= 2)
        AppendSegment(mActiveCount - 2);
    ShiftStoresUp(k);
    X(k) = ScreenXToValue(x, k - 1);
    Level(k) = std::clamp(ScreenYToValue(y), 0.0f, 1.0f);
    mRandomX[static_cast<std::size_t>(k)] = 0.0f;
    mRandomY[static_cast<std::size_t>(k)] = 0.0f;
    // In relative mode the new point splits the distance to its successor, so later points stay
    // put: 0.5 split at 0.2 leaves 0.3. Rates count as one minus the distance, so 0.5 split at 0.8
    // leaves 0.7.
    if (mXRelative && !IsLast(k))
        X(k + 1) = mUsingRates ? std::clamp(1.0f - X(k) + X(k + 1), 0.0f, 1.0f) : X(k + 1) - X(k);
    if (k >= 1 && InCurves(k - 1))
        Curve(k - 1) = curveBefore;
    if (InCurves(k))
        Curve(k) = curveAfter;
    // Listeners learn of the new index before PlacePointsFrom reports positions under it.
    for (EnvelopeListener* listener : mListeners)
        listener->PointInserted(k);
    PlacePointsFrom(std::max(k - 1, 0));
    for (int s = std::max(k - 1, 0); s + 1 < mActiveCount; ++s)
        UpdateSegmentHandle(s);
    if (commit)
        CommitAddedPoint(k);
    return k;
}

// Does nothing when the minimum count is reached, the last point is protected or a listener
// refuses. These checks come first, so a refusal leaves the envelope untouched.
void IMultiPointEnvelopeEditor::RemovePoint(int i, bool commit)
{
    if (mActiveCount <= mMinPoints || i < 0 || i >= mActiveCount)
        return;
    if (IsLast(i) && (mConstrainedLastPoint || !CanRemoveLastPoint()))
        return;
    bool agreed = true;
    // The call stands before the &&, so later listeners are still asked after one has refused.
    for (EnvelopeListener* listener : mListeners)
        agreed = listener->PointRemoving(i) && agreed;
    if (!agreed)
        return;
    // Undoes the split made by AddPoint: 0.2 and 0.3 join to 0.5, rates 0.8 and 0.7 to 0.5. It has
    // to precede the shift, which overwrites X(i).
    if (mXRelative && !IsLast(i))
        X(i + 1) = mUsingRates ? std::clamp(X(i + 1) - 1.0f + X(i), 0.0f, 1.0f) : X(i + 1) + X(i);
    ShiftStoresDown(i);
    // The last component goes, not the one at i, since the values have already moved down to the
    // remaining ones.
    removeChildComponent(mPointComponents.back().get());
    if (!mSegments.empty())
        removeChildComponent(mSegments.back().get());
    if (mShowRandom && !mMarkers.empty())
        removeChildComponent(mMarkers.back().get());
    // Lowered only after the shift, which still counts the old number of points.
    --mActiveCount;
    mPointComponents.pop_back();
    if (!mSegments.empty())
        mSegments.pop_back();
    if (mShowRandom && !mMarkers.empty())
        mMarkers.pop_back();
    PlacePointsFrom(std::max(i - 1, 0));
    for (int s = std::max(i - 1, 0); s + 1 < mActiveCount; ++s)
        UpdateSegmentHandle(s);
    // Removing the first point passes -1, which SelectPoint ignores.
    SelectPoint(i - 1);
    if (commit)
        CommitRemovedPoint(i);
}

// Limits x to the room between the neighbours. The first point is fixed at 0 and a constrained
// last one at the full width.
int IMultiPointEnvelopeEditor::ClampPointX(int i, int x, bool carrying)
{
    if (i < 1)
        return 0;
    const int w = getWidth();
    int upper = w;
    if (i >= mActiveCount - 1)
    {
        if (mConstrainedLastPoint)
            return w;
    }
    else if (carrying)
    {
        // When later points move along, the room is what the last one has left. A point at 100
        // with the last at 300 in a width of 400 may go to 200. With absolute positions the width
        // is the limit, unless the last point already stands at the right edge.
        const int last = PointCentre(mActiveCount - 1).x;
        if (mXRelative)
            upper = PointCentre(i).x + w - last;
        else if (last >= w)
            upper = PointCentre(i + 1).x;
    }
    else
    {
        upper = PointCentre(i + 1).x;
    }
    // The upper limit is tested first and so wins if the two limits ever cross.
    if (x >= upper)
        return upper;
    return std::max(x, PointCentre(i - 1).x);
}

// Moves one point and, when carrying, those after it. Neighbours altered along the way are pushed
// at once, even without commit; commit governs just the final push of point i.
void IMultiPointEnvelopeEditor::MovePoint(int x, int y, int i, bool commit, bool carryFollowing)
{
    if (i < 0 || i >= mActiveCount)
        return;
    const bool carrying = mForceRelativeMove || carryFollowing;
    // The wider limit applies only in the modes where later points really follow, matching the
    // branches below.
    const bool clampFlag = carrying && (mXRelative || (!mUsingRates && !mConstrainedLastPoint));
    x = ClampPointX(i, x, clampFlag);
    const float old = X(i);
    const float v = ScreenXToValue(x, i - 1);
    // An absolute position may not fall below its predecessor's, even by rounding.
    X(i) = !mUsingRates && i > 0 && !mXRelative ? std::max(v, X(i - 1)) : v;
    const float delta = v - old;
    // The successor's distance gives up what this one gained, so later points stay where they are:
    // 0.2 moved to 0.3 turns a following 0.4 into 0.3.
    if (!carrying && mXRelative && !IsLast(i))
    {
        X(i + 1) -= delta;
        PushPointToParams(i + 1);
    }
    y = ClampPointY(i, y);
    Level(i) = mHasLevel ? std::clamp(ScreenYToValue(y), 0.0f, 1.0f) : 0.5f;
    PlacePoint(i);
    EmitPointMoved(i);
    if (carrying && mXRelative)
    {
        // The later distances are unchanged, so placing the points again is enough to carry them
        // along.
        PlacePointsFrom(i);
        for (int s = i; s + 1 < mActiveCount; ++s)
            UpdateSegmentHandle(s);
        for (int j = i; j < mActiveCount; ++j)
            EmitPointMoved(j);
    }
    else if (carrying && !mUsingRates && i > 0 && !mConstrainedLastPoint && PointCentre(i - 1).x < PointCentre(i).x)
    {
        // Absolute positions are shifted one by one, capped at 1 and kept in order: with a shift
        // of 0.3, points at 0.6 and 0.8 go to 0.9 and 1.0. They stay behind when the moved point
        // rests against its left neighbour.
        for (int j = i + 1; j < mActiveCount; ++j)
        {
            X(j) = std::max(std::min(X(j) + delta, 1.0f), X(j - 1));
            PushPointToParams(j);
            EmitPointMoved(j);
        }
        PlacePointsFrom(i);
        for (int s = i; s + 1 < mActiveCount; ++s)
            UpdateSegmentHandle(s);
    }
    if (commit)
        PushPointToParams(i);
}

// Puts one component where its stored values say, then tells the signal, the listeners and the
// marker, and renews the envelope path.
void IMultiPointEnvelopeEditor::PlacePoint(int i)
{
    if (i < 0 || i >= mActiveCount)
        return;
    const int y = ValueToScreenY(i);
    const int x = i == 0 ? 0 : (IsLast(i) && mConstrainedLastPoint ? getWidth() : ValueToScreenX(i));
    auto& point = *mPointComponents[static_cast<std::size_t>(i)];
    // Before layout there is no size to divide by, and the relative position keeps its old value.
    if (getWidth() > 0 && getHeight() > 0)
        point.SetRelativePosition({static_cast<float>(x) / static_cast<float>(getWidth()),
                                   static_cast<float>(y) / static_cast<float>(getHeight())});
    CentreOn(point, {x, y});
    (*mPointMoved)(i);
    for (EnvelopeListener* listener : mListeners)
        listener->PointPlaced(point, i);
    SetMarker(i);
    UpdateEnvelopePath();
}

void IMultiPointEnvelopeEditor::PlacePointsFrom(int i)
{
    for (int j = std::max(i, 0); j < mActiveCount; ++j)
        PlacePoint(j);
}

// PlacePoint fires the same signal, so subscribers must cope with hearing of one move more than
// once.
void IMultiPointEnvelopeEditor::EmitPointMoved(int i)
{
    (*mPointMoved)(i);
}

// Begins with the curve before point i, since that segment ends at the changed point. For i = 2 of
// 4 points it pushes curve 1, then point, curve and randomness of 2, then point and randomness of
// 3, which has no curve after it.
void IMultiPointEnvelopeEditor::PushPointsFrom(int i)
{
    if (i > 0)
        PushSegmentCurve(i - 1);
    for (int j = std::max(i, 0); j < mActiveCount - 1; ++j)
    {
        PushPointToParams(j);
        PushSegmentCurve(j);
        PushRandom(j);
    }
    if (mActiveCount > 0)
    {
        PushPointToParams(mActiveCount - 1);
        PushRandom(mActiveCount - 1);
    }
}

void IMultiPointEnvelopeEditor::CommitAddedPoint(int i)
{
    // The hook runs first, then the count goes out, and the values from i on follow once the new
    // count is known.
    OnPointAdded(i);
    PushActivePointCount();
    PushPointsFrom(i);
}

void IMultiPointEnvelopeEditor::CommitRemovedPoint(int i)
{
    // Same order as for an added point; i now names the point that moved into the gap, if there is
    // one.
    OnPointRemoved(i);
    PushActivePointCount();
    PushPointsFrom(i);
}

// An index out of range leaves the current selection alone, which callers rely on.
void IMultiPointEnvelopeEditor::SelectPoint(int i)
{
    if (i < 0 || i >= mActiveCount)
        return;
    // After a removal the old selection may lie past the end, and then there is no highlight to
    // clear.
    if (mSelected >= 0 && mSelected < mActiveCount)
    {
        mPointComponents[static_cast<std::size_t>(mSelected)]->SetHighlighted(false);
        if (mShowRandom && mSelected < static_cast<int>(mMarkers.size()))
            mMarkers[static_cast<std::size_t>(mSelected)]->SetHighlighted(false);
    }
    mSelected = i;
    mPointComponents[static_cast<std::size_t>(i)]->SetHighlighted(true);
    if (mShowRandom && i < static_cast<int>(mMarkers.size()))
        mMarkers[static_cast<std::size_t>(i)]->SetHighlighted(true);
    repaint();
}

// Takes the curve from the handle's tension, the reverse of placing a handle by its curve.
void IMultiPointEnvelopeEditor::UpdateSegmentCurve(int i)
{
    if (auto* segment = GetSegment(i); segment != nullptr && InCurves(i))
        Curve(i) = EnvelopeCurve::CurveOfTension(segment->GetTension(), mMaxTension);
}

void IMultiPointEnvelopeEditor::SetBipolar(bool bipolar)
{
    if (std::exchange(mBipolar, bipolar) != bipolar)
        UpdateEnvelopePath();
}

void IMultiPointEnvelopeEditor::AddEnvelopeListener(EnvelopeListener* listener)
{
    // Null and repeated entries are ignored, so a listener is notified once per event.
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void IMultiPointEnvelopeEditor::SetDisplayScale(float scale)
{
    if (scale == mDisplayScale)
        return;
    mDisplayScale = scale;
    for (int s = 0; s + 1 < mActiveCount; ++s)
        UpdateSegmentHandle(s);
    UpdateEnvelopePath();
}

void IMultiPointEnvelopeEditor::SetEditable(bool editable)
{
    mEditable = editable;
    for (auto& point : mPointComponents)
        point->setEnabled(editable);
    for (auto& segment : mSegments)
        segment->setEnabled(editable);
    for (auto& marker : mMarkers)
        marker->setEnabled(editable);
}

// Records the height at load as the design height and builds the points without pushing anything
// back.
void IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading()
{
    mDesignHeight = getHeight();
    RebuildPoints(false);
}

// Sizes are set before positions, because CentreOn works from a component's current width.
void IMultiPointEnvelopeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int size = GetPointSize();
    const juce::Point<int> handle = GetHandleSize();
    for (auto& point : mPointComponents)
        point->setSize(size, size);
    for (auto& segment : mSegments)
        segment->setSize(handle.x, handle.y);
    for (auto& marker : mMarkers)
    {
        marker->setSize(getWidth() / 4, getHeight() / 2);
        marker->SetDotSize(size);
        marker->repaint();
    }
    PlacePointsFrom(0);
    for (int s = 0; s + 1 < mActiveCount; ++s)
        UpdateSegmentHandle(s);
}

// ---------------------------------------------------------------- mouse

void IMultiPointEnvelopeEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IMultiPointEnvelopeEditor::mouseDown", [&] {
        if (Blocked())
            return;
        SmartComponent::mouseDown(e);
        // A new point needs an editable envelope, the left button and a free slot.
        if (!mEditable || !e.mods.isLeftButtonDown() || mActiveCount >= mMaxPoints)
            return;
        const juce::Point<int> at = e.position.toInt();
        // The new point splits a segment: the part before it keeps that segment's curve, the part
        // after it starts at 0.5.
        float curveBefore = 0.5f;
        for (int j = 0; j < mActiveCount; ++j)
            if (PointCentre(j).x > at.x)
            {
                if (j > 0 && InCurves(j - 1))
                    curveBefore = Curve(j - 1);
                break;
            }
        const int k = AddPoint(at.x, at.y, true, curveBefore, 0.5f);
        // A failed insertion stores -1, which makes the drag and release handlers pass over the
        // gesture.
        mGrabbed = k;
        if (k < 0)
            return;
        SelectPoint(k);
        // The same gesture drags the new point.
        auto& point = *mPointComponents[static_cast<std::size_t>(k)];
        point.mouseDown(e.getEventRelativeTo(&point));
    });
}

void IMultiPointEnvelopeEditor::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IMultiPointEnvelopeEditor::mouseDrag", [&] {
        if (Blocked())
            return;
        SmartComponent::mouseDrag(e);
        // Checked on each drag, as the number of points can change while the button is held.
        if (mGrabbed >= 0 && mGrabbed < mActiveCount)
        {
            auto& point = *mPointComponents[static_cast<std::size_t>(mGrabbed)];
            point.mouseDrag(e.getEventRelativeTo(&point));
        }
    });
}

void IMultiPointEnvelopeEditor::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IMultiPointEnvelopeEditor::mouseUp", [&] {
        if (Blocked())
            return;
        SmartComponent::mouseUp(e);
        if (mGrabbed >= 0 && mGrabbed < mActiveCount)
        {
            auto& point = *mPointComponents[static_cast<std::size_t>(mGrabbed)];
            point.mouseUp(e.getEventRelativeTo(&point));
        }
        // Cleared even if the point is gone, so the next gesture starts afresh.
        mGrabbed = -1;
    });
}

void IMultiPointEnvelopeEditor::OnPointPressed(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& e)
{
    // Makes the pressed point the one that stays selected when the mouse leaves it.
    mRestoreSelection = i;
    // Deletion is only noted here and carried out on release, since removing the point now would
    // pull the component from under its own gesture. The first point is exempt.
    if (i > 0 && i < mActiveCount && (e.mods.isCtrlDown() || e.mods.isRightButtonDown()))
        mDeletePending = true;
}

void IMultiPointEnvelopeEditor::OnPointDragged(DraggablePoint&, int i, juce::Point<int> position,
                                               const juce::MouseEvent& e)
{
    // Shift carries the following points along. With mSetValueOnMouseUp the point's own value
    // waits for the release.
    MovePoint(position.x, position.y, i, !mSetValueOnMouseUp, e.mods.isShiftDown());
    // Read back after the move, so it holds the limited position and not the mouse's.
    mDraggedX = ValueToScreenX(i);
    mDraggedIndex = i;
    mLastDrag = std::make_unique<juce::MouseEvent>(e);
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentMouseDrag(this, e); });
}

void IMultiPointEnvelopeEditor::OnPointReleased(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& e)
{
    // Pushed before a pending deletion, while i still names this point.
    if (mSetValueOnMouseUp)
        PushPointToParams(i);
    // The mark is cleared even if RemovePoint declines, so it cannot carry over to a later
    // release.
    if (std::exchange(mDeletePending, false))
        RemovePoint(i, true);
    mDraggedIndex = -1;
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentMouseUp(this, e); });
}

void IMultiPointEnvelopeEditor::OnPointEntered(DraggablePoint&, int i, const juce::MouseEvent&)
{
    // Hovering selects a point for the time being; OnPointExited returns to the selection kept
    // here unless a press has replaced it.
    mRestoreSelection = mSelected;
    SelectPoint(i);
}

void IMultiPointEnvelopeEditor::OnPointExited(DraggablePoint&, int, const juce::MouseEvent&)
{
    SelectPoint(mRestoreSelection);
}

void IMultiPointEnvelopeEditor::OnPointDoubleClicked(DraggablePoint&, int i, const juce::MouseEvent&)
{
    if (i < 0 || i >= mActiveCount)
        return;
    // Resets the level to the zero line: the middle when bipolar or without levels, the bottom
    // otherwise.
    Level(i) = mBipolar || !mHasLevel ? 0.5f : 0.0f;
    PushPointToParams(i);
    PlacePoint(i);
    EmitPointMoved(i);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
