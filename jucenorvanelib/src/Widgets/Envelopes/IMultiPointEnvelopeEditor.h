#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/DraggablePoint.h"
#include "Widgets/IMouseBoundsScrollComp.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class RandomnessMarker;

// The shape of one envelope segment between two screen points: with tension t and the fraction
// s = (x - x0) / (x1 - x0), y = y0 + (y1 - y0) (e^(t s) - 1) / (e^t - 1); positive tension holds
// near the start level and joins the end late, |t| >= 1000 is a step.
namespace EnvelopeCurve {
constexpr float kStepTension = 1000.0f;
// Curve 0..1 (0.5 straight) to tension +-maxTension and back; a curve of 0 for maxTension 0.
float TensionOfCurve(float curve, float maxTension);
float CurveOfTension(float tension, float maxTension);
// y at x, limited to the range between y0 and y1.
float ShapeY(float x0, float y0, float x1, float y1, float tension, float x);
} // namespace EnvelopeCurve

// The base of the multi-point (multi-segment) envelope editors: a row of draggable points joined
// by bendable segments, added by clicking the background, removed by a Ctrl- or right-click on a
// point (on release), moved and bent by dragging, drawn as a glowing outline with a translucent
// fill. The base holds the geometry and the editing; where the envelope lives is the subclass's
// business, through the model contract below (values in, edits out).
//
// Times and levels are 0..1 (level 1 at the top); a segment's curve is 0..1 (0.5 straight), its
// tension (2 curve - 1) max tension. Component i always shows index i of the stores: inserting
// or removing shifts the stores, the last component is the one added or destroyed.
//
// Thread: the message thread only.
class IMultiPointEnvelopeEditor : public DeclarativeUI::SmartComponent,
                                  public DraggablePoint::Owner,
                                  public IMouseBoundsScrollComp
{
public:
    class BendableSegment;

    class EnvelopeListener
    {
    public:
        virtual ~EnvelopeListener() = default;
        virtual void PointInserted(int index) = 0;
        // The removal goes ahead only when every listener agrees.
        virtual bool PointRemoving(int index) = 0;
        virtual void PointPlaced(const juce::Component& point, int index) = 0;
    };

    explicit IMultiPointEnvelopeEditor(const std::string& name);
    ~IMultiPointEnvelopeEditor() override;

    // ---- the model (subclasses) ----
    virtual int GetActivePointCount() = 0;
    virtual float GetPointX(int i) = 0;
    virtual float GetPointY(int i) = 0;
    virtual float GetSegmentCurve(int i) = 0;
    virtual float GetRandomX(int /*i*/) { return 0.0f; }
    virtual float GetRandomY(int /*i*/) { return 0.0f; }
    // previous: the index of the point before (relative modes).
    virtual float ScreenXToValue(int x, int previous) = 0;
    virtual float ScreenYToValue(int y) = 0;
    virtual int ValueToScreenX(int i) = 0;
    virtual int ValueToScreenY(int i) = 0;
    virtual void PushPointToParams(int i) = 0;
    virtual void PushActivePointCount() = 0;
    // Curve i from its handle's tension (as UpdateSegmentCurve), written to the model.
    virtual void PushSegmentCurve(int i) = 0;
    virtual void PushRandom(int /*i*/) {}
    virtual void OnPointAdded(int /*i*/) {}
    virtual void OnPointRemoved(int /*i*/) {}
    virtual void CommitAddedPoint(int i);
    virtual void CommitRemovedPoint(int i);
    virtual bool CanRemoveLastPoint() { return false; }
    // A bend handle's drag begins and ends (its release, or the handle going mid-drag).
    virtual void OnSegmentGestureBegan(int /*s*/) {}
    virtual void OnSegmentGestureEnded(int /*s*/) {}

    // ---- DraggablePoint::Owner ----
    void OnPointDragged(DraggablePoint& point, int i, juce::Point<int> position, const juce::MouseEvent& e) override;
    void OnPointPressed(DraggablePoint& point, int i, juce::Point<int> position, const juce::MouseEvent& e) override;
    void OnPointReleased(DraggablePoint& point, int i, juce::Point<int> position, const juce::MouseEvent& e) override;
    void OnPointEntered(DraggablePoint& point, int i, const juce::MouseEvent& e) override;
    void OnPointExited(DraggablePoint& point, int i, const juce::MouseEvent& e) override;
    void OnPointDoubleClicked(DraggablePoint& point, int i, const juce::MouseEvent& e) override;

    // ---- IMouseBoundsScrollComp ----
    int GetDraggedPointPosition() const override { return mDraggedX; }
    int GetDraggedPointIndex() const override { return mDraggedIndex; }
    const juce::MouseEvent* GetLastDragEvent() const override { return mLastDrag.get(); }
    DraggablePoint* GetPoint(int index) override;

    // ---- editing ----
    // The index of the new point, -1 when full.
    virtual int AddPoint(int x, int y, bool commit, float curveBefore, float curveAfter);
    virtual void RemovePoint(int i, bool commit);
    virtual void MovePoint(int x, int y, int i, bool commit, bool carryFollowing);
    // Recreates every component from the model.
    virtual void RebuildPoints(bool pushLastPoint);
    virtual void SetBipolar(bool bipolar);
    // Reads the shared attributes ("segment-color" and "max-points" required). Throws CException.
    virtual void InitFromXML(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // The drawable's own reader stays callable beside it.
    using Graphics::NDrawable::InitFromXML;
    // Follows a new count from the model.
    virtual void SetActivePointCount(int n);
    virtual void SelectPoint(int i);
    virtual BendableSegment* CreateSegment(const std::string& name, int i);
    virtual int ClampPointX(int i, int x, bool carrying);
    virtual int ClampPointY(int /*i*/, int y) { return y; }
    virtual void UpdateSegmentCurve(int i);
    virtual void PlacePoint(int i);
    virtual void UpdateEnvelopePath();
    virtual void EmitPointMoved(int i);
    virtual void PushPointsFrom(int i);

    void AddEnvelopeListener(EnvelopeListener* listener);
    void UpdateSegmentHandle(int s);
    void PlacePointsFrom(int i);
    void SetDisplayScale(float scale);
    void SetEditable(bool editable);
    void PaintEnvelope(juce::Graphics& g);

    // ---- state, as the stores hold it ----
    int GetActiveCount() const { return mActiveCount; }
    int GetMaxPoints() const { return mMaxPoints; }
    float GetMaxTension() const { return mMaxTension; }
    float GetStoredX(int i) const { return mX[static_cast<std::size_t>(i)]; }
    float GetStoredLevel(int i) const { return mLevel[static_cast<std::size_t>(i)]; }
    float GetStoredCurve(int i) const { return mCurves[static_cast<std::size_t>(i)]; }
    int GetSelectedPoint() const { return mSelected; }
    juce::Point<int> PointCentre(int i) const;
    // Point component i, the first included; null past the active points.
    DraggablePoint* GetPointComponentAt(int i) const;
    // The top of point component i; 0 for a point that does not exist.
    int PointTop(int i) const;
    BendableSegment* GetSegment(int s) const;
    int GetPointSize() const;
    juce::Point<int> GetHandleSize() const;
    // The drawn y of a screen level after the display scale.
    float DisplayY(float y) const;
    const juce::Path& GetEnvelopePath() const { return mPath; }
    int GetPathRebuilds() const { return mPathRebuilds; }
    juce::Colour GetSegmentColour() const { return mSegmentColour; }
    bool PushesOnMouseUp() const { return mSetValueOnMouseUp; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

protected:
    // Sizes the stores for maxPoints points (at least 2), as "max-points" does.
    void SetCapacity(int maxPoints);
    float& X(int i) { return mX[static_cast<std::size_t>(i)]; }
    float& Level(int i) { return mLevel[static_cast<std::size_t>(i)]; }
    float& Curve(int i) { return mCurves[static_cast<std::size_t>(i)]; }
    float& RandomX(int i) { return mRandomX[static_cast<std::size_t>(i)]; }
    float& RandomY(int i) { return mRandomY[static_cast<std::size_t>(i)]; }
    bool IsLast(int i) const { return i == mActiveCount - 1; }
    bool InCurves(int i) const { return i >= 0 && i < static_cast<int>(mCurves.size()); }
    int LevelMargin() const { return GetPointSize() / 2; }
    bool Blocked() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }
    // The point highlighted again when the pointer leaves a hovered point.
    void SetRestoreSelection(int i) { mRestoreSelection = i; }

    float mMaxTension = 10.0f;
    int mDesignHeight = 0;
    int mMinPoints = 2;
    int mMaxPoints = 2;
    float mSegmentThickness = 3.0f;
    float mWidgetsScale = 1.0f;
    bool mFillBottom = true;
    bool mShowRandom = false;
    bool mDeletePending = false;
    bool mConstrainedLastPoint = true;
    bool mUsingRates = false;
    bool mInvertedRates = false;
    float mDisplayScale = 1.0f;
    juce::Colour mSegmentColour;
    juce::Colour mBipolarLineColour;
    float mFillAlpha = 0.3f;
    float mAlphaMultiplier = 1.0f;
    bool mDrawGlow = true;
    bool mDrawAlpha = true;
    bool mPrettyAlpha = false;
    bool mEditable = true;
    bool mBipolar = false;
    bool mXRelative = false;
    bool mForceRelativeMove = false;
    bool mSetValueOnMouseUp = false;
    bool mHasTension = true;
    bool mHasLevel = true;

private:
    void AppendPoint(int index, juce::Point<int> at);
    void AppendSegment(int index);
    void CentreOn(juce::Component& c, juce::Point<int> at);
    void SetMarker(int i);
    void ShiftStoresUp(int from);
    void ShiftStoresDown(int over);
    void RemoveAllComponents();
    juce::Path BuildPath() const;

    std::vector<EnvelopeListener*> mListeners;
    std::vector<float> mX, mLevel, mRandomX, mRandomY, mCurves;
    std::vector<std::unique_ptr<DraggablePoint>> mPointComponents;
    std::vector<std::unique_ptr<RandomnessMarker>> mMarkers;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
    int mActiveCount = 0;
    int mGrabbed = -1;
    int mSelected = 0;
    int mRestoreSelection = 0;
    juce::Path mPath;
    int mPathRebuilds = 0;
    int mDraggedX = 0;
    int mDraggedIndex = -1;
    std::unique_ptr<juce::MouseEvent> mLastDrag;
    boost::signals2::signal<void(int)>* mPointMoved = nullptr;
};

// The handle at the middle of a segment of a multi-point editor: dragged up or down it bends the
// segment (the pointer hidden and unbounded meanwhile, put back on the handle at the release),
// double-clicked it straightens it and pushes the straight curve at once.
class IMultiPointEnvelopeEditor::BendableSegment : public DeclarativeUI::SmartComponent
{
public:
    BendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor, int index);
    ~BendableSegment() override;

    float GetTension() const { return mTension; }
    void SetTension(float tension) { mTension = tension; }
    int GetIndex() const { return mIndex; }
    bool IsPointerFreed() const { return mPointerFreed; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void PaintBackground(juce::Graphics& g) override;

private:
    void ReleasePointer();

    IMultiPointEnvelopeEditor& mEditor;
    int mIndex;
    float mTension = 0.0f;
    float mLastOffset = 0.0f;
    bool mPointerFreed = false;
    bool mDragging = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
