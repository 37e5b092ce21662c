#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/DraggablePoint.h"
#include "Widgets/Envelopes/BendableSegment.h"
#include "Widgets/Envelopes/TracerDrawing.h"
#include "Widgets/IMouseBoundsScrollComp.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The picture of one envelope generator ("adsrenvelope"): a curve from a start point through
// delay, attack, decay, sustain and release, whose five handles set the envelope's times and
// levels. Parameters are bound by role title ("attack", "decay", "sustain", "release" required;
// "delay", the three curves, "peak", "initialPeak", "releaseLevel", the engine's phase feedback,
// "edited_point", "amplitudeStart" optional). Point k sits at the sum of the segment widths before
// it; each time segment takes at most (width - sustain width) / N, N = 4 with a delay, 3 without.
//
// Several envelopes stack in one panel; only the one in status 3 shows and takes its handles.
// A drag is one host gesture per written parameter and one undo step, which end at the release
// whatever happened meanwhile (the widget hidden or destroyed mid-drag).
//
// Thread: the message thread only.
class ADSREnvelope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlledWithParamList,
                     public DraggablePoint::Owner,
                     public BendableSegment::Owner,
                     public IMouseBoundsScrollComp
{
public:
    enum Role
    {
        kAttack,
        kDecay,
        kSustain,
        kRelease,
        kDelay,
        kAttackCurve,
        kDecayCurve,
        kReleaseCurve,
        kPeak,
        kInitialPeak,
        kReleaseLevel,
        kCurrentPhase,
        kPhasePosition,
        kEditedPoint,
        kAmplitudeStart,
        kFeedbackValue,
        kRoles
    };
    static constexpr int kPoints = 5;
    static const std::vector<std::string>& RoleNames();

    enum class SustainStyle
    {
        None = 0,
        Image = 1,
        Line = 2
    };

    struct Look
    {
        SustainStyle mSustainStyle = SustainStyle::None;
        float mSustainSize = 0.0f;
        bool mUsingRates = false;
        bool mLinearTime = true;
        bool mShiftDragEnable = false;
        bool mDrawGlow = true;
        bool mFillBelow = true;
        bool mPrettyAlpha = false;
        bool mBipolar = false;
        float mLineThickness = 4.0f;
        float mPrettyAlphaAmount = 0.3f;
        juce::Colour mDefaultColour{0x4C6551D0};
        juce::Colour mHighlightColour{0x0000A8FF};
        float mFakeDecayReleaseCurve = 0.0f;
        float mFakeReleaseCurve = 0.0f;
        juce::Colour mGridColour{0x00FFFFFF};
        int mHorizontalGrid = 1;
        int mVerticalGrid = 1;
        float mFeedbackPointSize = 25.6f;
        // The scanner's band: its colour and width (negative: a quarter of the widget's width).
        juce::Colour mFeedbackColour{0xFFFFFFFF};
        float mFeedbackWidth = -1.0f;
        float mPointSize = 64.0f;
        // 0 smooth scanner, 1 hard scanner, 2 vertical bar, 3 none (software painting).
        int mFeedbackType = 3;
        int mIndex = -1;
        // Bend handles on the attack, decay and release curves whose curve role is bound.
        bool mAllowCurveEdition = false;
        // Unset (transparent white): the point colour.
        juce::Colour mSegmentColour{0x00FFFFFF};
    };

    // Throws CException for a missing required role, both feedback roles bound, or a phase
    // feedback parameter that is not discrete.
    ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const DeclarativeUI::ParamAttributesWithExpectedNames& parameters, const Look& look,
                 IPresetManager* presets);
    ~ADSREnvelope() override;

    static std::unique_ptr<ADSREnvelope> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared, IPresetManager* presets);

    // y(k) of an exponential segment from (x0, y0) to (x1, y1) with curve c, at every pixel column
    // k = 1..trunc(x1 - x0); straight (just the end point) when c is 0 or the segment has no width.
    static std::vector<juce::Point<float>> SampleSegment(juce::Point<float> from, juce::Point<float> to, float c);

    const Look& GetLook() const { return mLook; }
    int GetStatus() const { return mStatus; }
    void SetStatus(int status);
    bool IsBound(int role) const { return mIds[static_cast<std::size_t>(role)] != kNoParam; }
    bool HasDelay() const { return mHasDelay; }
    bool HasStartLevel() const { return mHasStartLevel; }
    int SegmentCount() const { return mHasDelay ? 4 : 3; }
    float GetRolePosition(int role) const { return mPositions[static_cast<std::size_t>(role)]; }
    float GetSustainWidth() const { return mSustainWidth; }
    DraggablePoint& Point(int k) { return *mPoints[static_cast<std::size_t>(k)]; }
    juce::Point<int> PointCentre(int k) const;
    // The curve of the segment ending on point j (2 attack, 3 decay, 4 release; 1 is straight).
    float CurveOf(int j) const;
    // The feedback marker's position in the widget, if the phase shows one.
    std::optional<juce::Point<float>> MarkerPosition() const;
    // The path of the curve as drawn, from point 0.
    juce::Path CurvePath() const;
    // The curve as the OpenGL pass strokes it: the path's vertices, y upwards, shifted right by
    // half the line width.
    std::vector<juce::Point<float>> LineStripVertices() const;
    // The width (widget units) of the scanner's band the OpenGL pass draws.
    float FeedbackBandWidth() const;
    // With a scanning feedback (the render thread, message manager locked): background, grid and
    // the curve through the function tracer program, the play position passed to it.
    void RenderOpenGLWithinParentContext() override;

    void OnParamValueChanged(std::uint32_t paramId) override;
    // "adsrenvelope": the component's entries and "index", "sustain-style", "sustain-size",
    // "using-rates", "linear-time", "default-color", "hl-color", "draw-glow", "shift-drag-enable".
    // A changed value repaints (and re-places the points when it moves them); "index" only stores.
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;

    void OnPointPressed(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointReleased(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    float GetLastPointPosition() const override;

    // The bend handle of segment i (0 attack, 1 decay, 2 release); null without one.
    BendableSegment* GetSegment(int i) const;
    int GetSegmentLevelY(int index) override;
    // Writes the handle's bend into its curve parameter (the value argument is the handle's own).
    void SetSegmentBend(int index, float bend) override;
    // Puts the handle on the middle of its drawn curve.
    void UpdateSegmentPosition(int index) override;
    float GetMaxTension() override;
    void OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int> position,
                          const juce::MouseEvent& e) override;
    void OnSegmentPressed(BendableSegment& segment, int index, juce::Point<int> position,
                          const juce::MouseEvent& e) override;
    void OnSegmentReleased(BendableSegment& segment, int index, juce::Point<int> position,
                           const juce::MouseEvent& e) override;

    int GetDraggedPointPosition() const override { return mDragReferenceX; }
    int GetDraggedPointIndex() const override { return mDraggedIndex; }
    const juce::MouseEvent* GetLastDragEvent() const override { return mLastDrag.get(); }
    DraggablePoint* GetPoint(int index) override;

private:
    // Stores a look value written through the attribute map; a change repaints, and one that
    // moves the points (sustain, time reading) lays them out again.
    template <class T>
    void SetLookValue(T Look::*member, T value, bool movesPoints);
    float TimeInUnits(int role, float normalised);
    float TimeFraction(int role, float fraction);
    bool UpdateRolePosition(int role);
    void PlaceRolePosition(int role, bool noCascade);
    void PlaceX(int point, float x);
    void PlaceY(int point, float level);
    void Set(int role, float value, bool notify);
    void BeginGestures(int index);
    void BeginSegmentGesture(int i);
    void CreateSegments();
    void PlaceSegments();
    // A handle that freed the pointer gives it back (hidden, disabled, status changed).
    void ReleaseSegmentPointers();
    void EndGestures();
    void EmitLastPointPosition();
    juce::Colour CurveColour() const;
    void PaintGrid(juce::Graphics& g) const;
    void PaintCurve(juce::Graphics& g, const juce::Path& path) const;

    Look mLook;
    IPresetManager* mPresets;
    std::vector<std::uint32_t> mIds;
    int mStatus = 3;
    int mLoadHeight = 1;
    float mPressReferenceX = 0.0f;
    std::array<float, kRoles> mPositions{};
    std::array<std::unique_ptr<DraggablePoint>, kPoints> mPoints;
    std::array<std::unique_ptr<BendableSegment>, 3> mSegments;
    bool mHasDelay = false;
    bool mHasStartLevel = false;
    float mSustainWidth = 0.0f;
    boost::signals2::signal<void(double)>* mLastPosition = nullptr;
    int mDragReferenceX = 0;
    int mDraggedIndex = -1;
    std::unique_ptr<juce::MouseEvent> mLastDrag;
    std::vector<int> mGestureRoles;
    std::optional<UndoTransactionScope> mGestureStep;
    TracerDrawing::ShaderClock mShaderClock;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
