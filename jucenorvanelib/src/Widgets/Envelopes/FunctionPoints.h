#pragma once

#include "Widgets/DraggablePoint.h"
#include "Widgets/Envelopes/BendableSegment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The usable area of a function editor: the component size less a margin on every side, so that a
// point handle centred on the border stays inside the component.
struct ScreenProperty
{
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mMargin = 0.0f;

    virtual ~ScreenProperty() = default;
    virtual void SetScreenProperty(float width, float height, float margin);
    float UsableWidth() const { return mWidth - 2.0f * mMargin; }
    float UsableHeight() const { return mHeight - 2.0f * mMargin; }
};

// One break point of a function: its handle, the handle of the segment that starts at it, its
// value position (0..1, y up) and screen position (component pixels). Moved, never copied.
struct FunctionPoint
{
    static constexpr float kRange = 1000.0f;

    std::unique_ptr<DraggablePoint> mPoint;
    std::unique_ptr<BendableSegment> mSegment;
    int mIndex = 0;
    float mScreenX = 0.0f, mScreenY = 0.0f;
    float mValueX = 0.0f, mValueY = 0.0f;
    // (tension + range) / (2 range); 0.5 is straight.
    float mCurve = 0.5f;

    float Tension() const { return mSegment != nullptr ? mSegment->GetBend() : 0.0f; }
};

// The break points of one function, sorted by value x, with the geometry that ties value and screen
// positions: screen x = margin + usable width * value x, screen y = margin + usable height * (1 -
// value y). A periodic ("looped") function joins its last point to the first across the right edge;
// otherwise the first point is pinned to the left edge and the last to the right edge.
//
// Thread: the message thread only.
class FunctionPoints : public ScreenProperty, public std::vector<FunctionPoint>
{
public:
    static constexpr float kHoldTension = 1000.0f;

    FunctionPoints(DraggablePoint::Owner& pointOwner, BendableSegment::Owner& segmentOwner);

    void SetScreenProperty(float width, float height, float margin) override;

    // The level of a segment from (x0, y0) to (x1, y1) at x, bent by tension (already limited).
    float CurveValue(float x0, float y0, float x1, float y1, float x, float tension) const;
    juce::Point<float> ToScreen(float valueX, float valueY) const;
    juce::Point<float> ToValue(float screenX, float screenY) const;
    // p caught by the nearest grid line of the axis when within the axis' snap threshold.
    float Magnetise(float p, bool horizontal) const;

    // Inserts a point (value coordinates) after the points of equal x (before them with
    // beforeEqual); returns its index. The caller colours, parents and commits.
    int InsertPoint(float x, float y, bool beforeEqual, float tension);
    // Removes point i (its handles destroyed) and re-links the rest.
    void ErasePoint(int i);
    // Moves point i towards (screen) x, y within its neighbours; the first and last stay pinned
    // to the edges unless looped.
    void MovePoint(int i, float x, float y, bool noSnap);
    // Places the handle of point i from its value position and the segment handles around it.
    void PlacePoint(int i);
    void PlaceSegmentHandle(int i);
    void PlaceAll();
    // Indices, next pointers and handle indices after a structural change.
    void Relink();
    // Only a periodic function with two or more points shows a handle on its wrapping segment.
    void ApplyLastSegmentRule();
    void MirrorHorizontally();
    void SortByX();
    float ClampTension(float tension) const { return std::clamp(tension, -mMaxTension, mMaxTension); }
    // The screen x of point i's successor, the first point shifted right by the usable width for
    // the last one.
    float NextScreenX(int i) const;
    float NextScreenY(int i) const;

    int mPointSize = 40;
    int mSegmentHandleSize = 30;
    float mDisplayScale = 1.0f;
    bool mLooped = true;
    bool mSnap = false;
    float mSnapThresholdX = 10.0f, mSnapThresholdY = 10.0f;
    unsigned mGridX = 16, mGridY = 1;
    bool mSCurve = false;
    float mMaxTension = 1000.0f;

private:
    DraggablePoint::Owner& mPointOwner;
    BendableSegment::Owner& mSegmentOwner;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
