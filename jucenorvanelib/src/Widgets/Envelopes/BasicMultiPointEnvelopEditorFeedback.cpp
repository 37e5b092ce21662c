// The multi-segment editor's side of the parameters: following their changes, the selection and
// its edited time and level, the status of stacked editors, the grid and the playback marker.

#include "Widgets/Envelopes/BasicMultiPointEnvelopEditor.h"

#include "DeclarativeUI/IParameterController.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

// With clicks off for itself and its children, this handle lets a press through to whatever lies
// beneath it, so a bend drag cannot start here.
BasicMultiPointEnvelopEditor::NotBendableSegment::NotBendableSegment(const std::string& name,
                                                                     IMultiPointEnvelopeEditor& editor, int index)
    : BendableSegment(name, editor, index)
{
    setInterceptsMouseClicks(false, false);
}

// Copies the selected point's stored time out to the edited-time parameter. The selection can lie
// past the active points after their number shrinks, and nothing is written then.
void BasicMultiPointEnvelopEditor::PushEditedX()
{
    if (Bound(kEditedX) && GetSelectedPoint() < GetActiveCount())
        WriteAt(mRoles[kEditedX], X(GetSelectedPoint()));
}

void BasicMultiPointEnvelopEditor::PushEditedY()
{
    if (Bound(kEditedY) && GetSelectedPoint() < GetActiveCount())
        WriteAt(mRoles[kEditedY], Level(GetSelectedPoint()));
}

void BasicMultiPointEnvelopEditor::PushSelectedPoint()
{
    if (!Bound(kSelected))
        return;
    // The parameter is normalised over its discrete values: with 16 of them, point 3 is written as
    // 3 / 15 = 0.2. A parameter with one value or none gets 0, which avoids dividing by zero.
    const int n = GetParameterControllerAt(static_cast<std::size_t>(mRoles[kSelected]))->GetNbDiscreteValues();
    const float v = n <= 1 ? 0.0f : static_cast<float>(GetSelectedPoint()) / static_cast<float>(n - 1);
    if (v != ValueAt(mRoles[kSelected]))
        WriteAt(mRoles[kSelected], v);
    // Listeners hear of the selection even when the parameter already held this value and was not
    // written.
    if (auto* changed = GetDiscreteParamValueChangedSignal())
        (*changed)(GetSelectedPoint());
}

void BasicMultiPointEnvelopEditor::SelectPoint(int i, bool writeBack)
{
    // The base class takes the new selection first, because the pushes below read it back through
    // GetSelectedPoint.
    IMultiPointEnvelopeEditor::SelectPoint(i);
    (*mFirstSelected)(0);
    (*mLastSelected)(0);
    // Both flags were just cleared, so at most one is raised. With a single active point the first
    // test wins and only the "first" flag goes up.
    if (i == 0)
        (*mFirstSelected)(1);
    else if (i == GetActiveCount() - 1)
        (*mLastSelected)(1);
    // Callers reacting to the selection parameter itself pass false, so the value they just
    // received is not written again.
    if (writeBack)
        PushSelectedPoint();
    // An editor that is not on screen leaves the edited time and level parameters alone.
    if (isShowing())
    {
        PushEditedX();
        PushEditedY();
    }
}

void BasicMultiPointEnvelopEditor::FollowEditedX(float v)
{
    const int s = GetSelectedPoint(), active = GetActiveCount();
    if (!isShowing() || s >= active)
        return;
    // The fixed ends override whatever was asked for: the first point stays at 0 and a constrained
    // last point at 1. Other points are held between their neighbours, unless times are relative
    // and given as rates, where a neighbour's time is no limit.
    if (s == 0)
        v = 0.0f;
    else if (mConstrainedLastPoint && s == active - 1)
        v = 1.0f;
    else if (!(mXRelative && mUsingRates))
    {
        // The last active point has no right neighbour, so its upper limit is 1. With neighbours
        // at 0.2 and 0.5, a request for 0.7 ends at 0.5.
        const float lo = X(s - 1), hi = s < active - 1 ? X(s + 1) : 1.0f;
        if (v < lo || v > hi)
        {
            // The edited parameter is set back to the point's time before the change.
            PushEditedX();
            v = v < lo ? lo : hi;
        }
    }
    X(s) = v;
    PlacePoint(s);
    EmitPointMoved(s);
    WriteAt(TimePosition(s), X(s));
    if (mXRelative && mUsingRates)
        PlacePointsFrom(s);
}

// Applies a change of the edited level to the selected point, then passes it on to that point's
// own level parameter where the editor has one.
void BasicMultiPointEnvelopEditor::FollowEditedY(float v)
{
    const int s = GetSelectedPoint(), active = GetActiveCount();
    if (!isShowing() || s >= active)
        return;
    // When the envelope must end at zero, the end points ignore the request. Zero is 0.5 in a
    // bipolar editor, the middle of the range, and 0 otherwise.
    if (mEndsAtZero && (s == 0 || s == active - 1))
        v = mBipolar ? 0.5f : 0.0f;
    Level(s) = v;
    PlacePoint(s);
    EmitPointMoved(s);
    if (mHasLevel)
        WriteAt(LevelPosition(s), Level(s));
}

void BasicMultiPointEnvelopEditor::FollowPointParam(int position, bool applying)
{
    // With levels, the parameters alternate time and level for each point: position 7 is the level
    // of point 3. Without levels the position is the point's index.
    const bool level = mHasLevel && position % 2 == 1;
    const int s = mHasLevel ? position / 2 : position;
    const int active = GetActiveCount();
    if (s >= active)
        return;
    // Time and level are both read again, whichever of the two changed.
    X(s) = ValueAt(TimePosition(s));
    Level(s) = GetPointY(s);
    // Only inner points with absolute times are corrected, and only against the point before: if
    // that one is at 0.4, an incoming 0.3 becomes 0.4 and is written back.
    if (!applying && !mXRelative && !mUsingRates && mConstrainedLastPoint && s > 0 && s < active - 1
        && X(s) < X(s - 1))
    {
        X(s) = X(s - 1);
        WriteAt(TimePosition(s), X(s));
    }
    // Testing for a non-zero level first means the 0 written here causes no further write when it
    // is reported back.
    if (!applying && mHasLevel && mLastLevelAtZero && s == active - 1 && Level(s) != 0.0f)
    {
        Level(s) = 0.0f;
        WriteAt(LevelPosition(s), 0.0f);
    }
    // Linked ends share one level, so a change at either end is copied to the other.
    if (mLinked && level && (s == 0 || s == active - 1))
        CopyLevel(s, s == 0 ? active - 1 : 0);
    PlacePoint(s);
    EmitPointMoved(s);
    if (mXRelative || mUsingRates)
        PlacePointsFrom(s);
    // The selected point's new value is mirrored into the edited parameter. The comparisons stop
    // an echo: FollowEditedX and FollowEditedY write the point's parameter, whose change can lead
    // back here.
    if (!mUpdatingParamBlock && !applying && s == GetSelectedPoint())
    {
        if (!level && Bound(kEditedX) && X(s) != ValueAt(mRoles[kEditedX]))
            PushEditedX();
        if (level && Bound(kEditedY) && Level(s) != ValueAt(mRoles[kEditedY]))
            PushEditedY();
    }
    repaint();
}

// Repaints where the marker was and where it is now. The caller must fetch the old bounds before
// changing the phase or position, or the old marker stays on screen.
void BasicMultiPointEnvelopEditor::RepaintMarker(const juce::Rectangle<float>& old)
{
    for (const juce::Rectangle<float>& area : {old, GetFeedbackMarkerBounds()})
    {
        const juce::Rectangle<int> covered = area.getSmallestIntegerContainer().getIntersection(getLocalBounds());
        if (!covered.isEmpty())
            repaint(covered);
    }
}

void BasicMultiPointEnvelopEditor::OnParamMappingChanged(std::size_t index, std::uint32_t paramId)
{
    if (index < mIds.size())
        mIds[index] = paramId;
}

void BasicMultiPointEnvelopEditor::OnParamValueChanged(std::uint32_t paramId)
{
    const int position = GetParamIdxFromId(paramId);
    if (position < 0)
        return;
    // A role matches only when it is bound. Roles are tested before the position ranges of curves,
    // points and random amounts further down.
    const auto is = [&](Role role) { return Bound(role) && mRoles[role] == position; };
    // While the controller applies a preset or a state its values arrive one by one: the editor then
    // neither follows the selection and edited parameters nor corrects a point against a neighbour
    // that has not arrived yet, which would write a time the preset does not hold.
    const bool applying = GetParameterController(-1)->IsControllerBusy();
    if (is(kCount))
    {
        SetActivePointCount(GetActivePointCount());
        repaint();
    }
    else if (is(kSelected))
    {
        if (applying)
            return;
        const int k = GetParameterControllerAt(static_cast<std::size_t>(position))->GetDiscreteIndex();
        if (k >= 0 && k < GetActiveCount())
        {
            // The value came from the parameter, so the selection is taken over without writing it
            // back.
            SelectPoint(k, false);
            SetRestoreSelection(k);
        }
        else
        {
            // A selection past the active points is set back to the current one.
            SelectPoint(std::max(k, 1) - 1, false);
            SetRestoreSelection(std::max(k, 1) - 1);
            PushSelectedPoint();
        }
    }
    else if (is(kEditedX))
    {
        if (!applying)
            FollowEditedX(ValueAt(position));
    }
    else if (is(kEditedY))
    {
        if (!applying)
            FollowEditedY(ValueAt(position));
    }
    else if (is(kPhase) || is(kPosition))
    {
        const juce::Rectangle<float> old = GetFeedbackMarkerBounds();
        // A negative index is raised to 0, the phase that shows no marker; cast directly to
        // unsigned it would become a huge phase.
        if (is(kPhase))
            mFeedbackPhase = static_cast<std::uint64_t>(
                std::max(0, GetParameterControllerAt(static_cast<std::size_t>(position))->GetDiscreteIndex()));
        else
            mFeedbackPosition = ValueAt(position);
        RepaintMarker(old);
    }
    else if (is(kBipolar))
        SetBipolar(ValueAt(position) > 0.0f);
    else if (is(kLink))
    {
        // mInvertLink swaps the meaning of the parameter: with it set, a value above 0 means
        // unlinked.
        const bool now = (ValueAt(position) > 0.0f) != mInvertLink;
        // Only the switch from unlinked to linked aligns the ends, with the first point's level
        // and random level going to the last. mLinked is therefore updated after this block.
        if (const int last = GetActiveCount() - 1; now && !mLinked && last >= 0)
        {
            if (RandomY(last) != RandomY(0))
            {
                RandomY(last) = RandomY(0);
                PushRandom(last);
            }
            CopyLevel(0, last);
        }
        mLinked = now;
    }
    else if (is(kSnap))
    {
        mSnapping = ValueAt(position) > 0.0f;
        repaint();
    }
    else if (is(kScale))
        SetDisplayScale(2.0f * ValueAt(position) - 1.0f);
    else if (const int s = position - 2 * mMaxPoints; mHasTension && s >= 0 && s < mMaxPoints - 1)
    {
        // Curve parameters start after two positions per possible point: with a maximum of 16
        // points, position 34 belongs to segment 2, and 15 segments take positions 32 to 46.
        if (GetSegment(s) == nullptr)
            return;
        Curve(s) = ValueAt(position);
        // The limits use the magnitude because std::clamp needs its lower bound not to exceed the
        // upper one, which a negative mMaxTension would break.
        GetSegment(s)->SetTension(std::clamp(EnvelopeCurve::TensionOfCurve(Curve(s), mMaxTension),
                                             -std::abs(mMaxTension), std::abs(mMaxTension)));
        UpdateSegmentHandle(s);
        UpdateEnvelopePath();
    }
    else if (position < (mHasLevel ? 2 : 1) * mMaxPoints)
        FollowPointParam(position, applying);
    else if (const auto entry = std::find(mRandomPositions.begin(), mRandomPositions.end(), position);
             entry != mRandomPositions.end())
        FollowRandomParam(static_cast<int>(entry - mRandomPositions.begin()));
}

void BasicMultiPointEnvelopEditor::FollowRandomParam(int entry)
{
    // Random amounts follow the same layout as the points: with levels, even entries are times and
    // odd ones levels, two per point.
    const int s = mHasLevel ? entry / 2 : entry;
    const int active = GetActiveCount();
    if (s >= active)
        return;
    RandomX(s) = GetRandomX(s);
    RandomY(s) = GetRandomY(s);
    const bool level = mHasLevel && entry % 2 == 1;
    if (!level && (s == 0 || (mConstrainedLastPoint && s == active - 1)))
    {
        // The end points keep their times.
        RandomX(s) = 0.0f;
        PushRandom(s);
    }
    if (level && mLinked && (s == 0 || s == active - 1))
    {
        const int other = s == 0 ? active - 1 : 0;
        // The other end is written only when it differs; otherwise the two linked parameters would
        // keep answering each other.
        if (RandomY(other) != RandomY(s))
        {
            RandomY(other) = RandomY(s);
            PushRandom(other);
            PlacePoint(other);
        }
    }
    PlacePoint(s);
}

// Sets how this editor looks and behaves among the others stacked with it. Only status 3 can be
// edited and glows; status 0 goes to the back and is drawn without its fill.
void BasicMultiPointEnvelopEditor::SetStatus(int status)
{
    mStatus = status;
    if (status != 0)
        toFront(false);
    else
        toBack();
    SetEditable(status == 3);
    mDrawAlpha = status != 0;
    mDrawGlow = status == 3;
    switch (status)
    {
        case 0: mSegmentColour = mHighlightColour.withAlpha(static_cast<juce::uint8>(0x33)); break;
        case 1:
            mSegmentColour = mDisplayColour;
            mFillAlpha = 0.2f * mAlphaMultiplier;
            break;
        case 2:
            mSegmentColour = mHighlightColour;
            mFillAlpha = 0.2f * mAlphaMultiplier;
            break;
        case 3:
            mSegmentColour = mEditColour;
            mFillAlpha = 0.1f * mAlphaMultiplier;
            break;
        default: break;
    }
    // In any status but 3, clicks pass through this editor and its children to what lies below.
    setInterceptsMouseClicks(status == 3, status == 3);
    repaint();
}

void BasicMultiPointEnvelopEditor::SendLastPointPosition()
{
    if ((mStatus != 2 && mStatus != 3) || !isVisible() || getWidth() <= 0 || GetActiveCount() < 1)
        return;
    // The right edge of the last point's component is sent as a fraction of the width: a 10 px
    // handle at x = 290 in a 400 px editor gives 0.75. The checks above rule out a zero width and
    // a missing last point.
    const DraggablePoint* last = GetPointComponentAt(GetActiveCount() - 1);
    (*mLastPosition)(static_cast<double>(static_cast<float>(last->getX() + last->getWidth())
                                         / static_cast<float>(getWidth())));
}

juce::Rectangle<float> BasicMultiPointEnvelopEditor::GetFeedbackMarkerBounds() const
{
    const int active = GetActiveCount();
    // Phases count segments from 1: phase k runs from point k - 1 to point k. With 4 active
    // points, phases 1 to 3 have a marker, and any other gives an empty rectangle.
    if (mFeedbackPhase == 0 || mFeedbackPhase >= static_cast<std::uint64_t>(active))
        return {};
    const int k = static_cast<int>(mFeedbackPhase);
    const juce::Point<int> a = PointCentre(k - 1), b = PointCentre(k);
    const float xa = static_cast<float>(a.x), xb = static_cast<float>(b.x);
    const float ya = DisplayY(static_cast<float>(a.y)), yb = DisplayY(static_cast<float>(b.y));
    const float x = xa + mFeedbackPosition * (xb - xa);
    float y = EnvelopeCurve::ShapeY(xa, ya, xb, yb, GetSegment(k - 1)->GetTension(), x);
    // At the exact ends the point's own y replaces the computed one. A vertical segment, where xa
    // equals xb, takes the level of its end.
    if (xa == xb || x == xb)
        y = yb;
    else if (x == xa)
        y = ya;
    const float v = static_cast<float>(GetPointComponentAt(0)->getHeight());
    if (mFeedbackAsLine)
        return {x - 0.2f * v, y, 1.0f, static_cast<float>(getHeight())};
    // The dot scales with the point handles: a 10 px handle gives a 4 px dot centred on the curve.
    return {x - 0.2f * v, y - 0.2f * v, 0.4f * v, 0.4f * v};
}

void BasicMultiPointEnvelopEditor::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const int w = getWidth(), h = getHeight();
    if (mDisplayGrid)
    {
        const juce::Colour c = GetBackground().GetColour();
        const float f = mSnapping ? mGridAlpha * mGridSnapFactor : mGridAlpha;
        const float a0 = std::min(255.0f, std::round(f * static_cast<float>(c.getAlpha())));
        const auto lines = [&](int n, bool vertical) {
            for (int i = 1; i <= n; ++i)
            {
                // Every fourth line gets its own strength to mark the quarters, except one that is
                // also the last line.
                const float m = i % 4 == 0 && i != n ? mGridQuarterFactor : 1.0f;
                g.setColour(c.withAlpha(static_cast<juce::uint8>(std::min(255.0f, std::round(m * a0)))));
                if (vertical)
                    g.fillRect(i * w / n, 0, 1, h);
                else
                    g.fillRect(0, i * h / n, w, 1);
            }
        };
        if (mSnapGridX > 0 && h > 0)
            lines(mSnapGridX, true);
        if (mSnapGridY > 0 && w > 0)
            lines(mSnapGridY, false);
    }
    // The order sets the layers: grid at the bottom, then the envelope, then the playback marker
    // on top.
    PaintEnvelope(g);
    if (mFeedbackPhase > 0 && mFeedbackPhase < static_cast<std::uint64_t>(GetActiveCount()))
    {
        g.setColour(mSegmentColour.withAlpha(static_cast<juce::uint8>(mDrawGlow ? 0xFF : 0x66)));
        const juce::Rectangle<float> r = GetFeedbackMarkerBounds();
        if (mFeedbackAsLine)
            g.fillRect(r);
        else
            g.fillEllipse(r);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
