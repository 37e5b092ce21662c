#pragma once

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ISlider.h"
#include "Widgets/Timer.h"
#include "Widgets/Sliders/ISliderAttribute.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A value with its recent range, as feedback displays hand it to the views: the bounds and the
// mean of the recent samples, and how recent the two bounds are (1 newest .. 0 oldest).
struct FeedbackStats
{
    float mMin = 0.0f;
    float mMax = 0.0f;
    float mMean = 0.0f;
    float mMinRecency = 0.0f;
    float mMaxRecency = 0.0f;
};

// How a feature wants a value range drawn.
struct RangeLook
{
    bool mEndMarks = false;
    bool mHalo = false;
};

// A dragged value and whether the drag takes it as its new start.
struct DraggedValue
{
    float mValue = 0.0f;
    bool mRebase = false;
};

// The kinds of mouse event offered to a composition's features.
enum MouseEventKind : int
{
    kMousePress = 0,
    kMouseRelease = 1,
    kMouseDrag = 2,
    kMouseDoubleClick = 3,
    kMouseWheelDrag = 4,
    kMouseEnterExit = 5,
    kMouseMove = 6,
};

// The sliders' timers: a tick that is a callable, so that tests can run the tick themselves.
using SliderTimer = JuceNorvaneLib::Timer;

// The base of every composed slider: the binding to its parameters, the options of
// ISliderAttribute, and the conversion of presses, drags, wheel steps and double clicks into
// normalised parameter values. It draws nothing; views paint, and SliderComposer adds the feature
// mixins whose hooks the virtual operations below reach.
//
// Values crossing these operations are in slider space (what the slider shows): with "reverse" the
// parameter's value is 1 - the slider value. Every press that opens the host's edit gesture closes
// it, on release, when the slider is disabled or hidden mid-drag, when the press ends elsewhere and
// when the slider goes; a wheel step is one gesture of its own.
//
// Thread: the message thread only.
class ISlider : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public ISliderAttribute,
                public Widgets::ISlider
{
public:
    static constexpr float kNoSensitivity = 1000.0f;
    static constexpr float kNotHandled = -1.0f;

    ISlider(const std::string& name, const ISliderAttribute& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds);
    ~ISlider() override;

    // ---- showing values
    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetGhostValue(std::uint32_t paramId, float value) override;
    virtual std::string GetValueText(int paramId);
    void OnParamMappingChanged(std::size_t index, std::uint32_t paramId) override;
    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries) override;
    virtual void SetParamIdxToPaint(std::size_t index);

    // ---- what views draw for features
    virtual int GetViewMode() { return 0; }
    virtual juce::Rectangle<float> GetThumbBounds(float value, float thumbSize);
    virtual void PaintValueMarker(juce::Graphics&, juce::Colour, juce::Colour, bool /*symmetric*/, float /*value*/,
                                  float /*span*/)
    {
    }
    virtual void PaintValueRange(juce::Graphics&, juce::Colour, juce::Colour, const RangeLook&, float /*from*/,
                                 float /*to*/)
    {
    }
    virtual void PaintValueShape(juce::Graphics&, juce::Colour, juce::Colour, int /*paramId*/, float /*value*/) {}
    virtual void RepaintValue(float /*a*/, float /*b*/) { repaint(); }
    virtual void RepaintValueRange(float /*from*/, float /*to*/) { repaint(); }
    virtual void PaintValueShapeInRect(juce::Graphics& g, const FeedbackStats& stats, juce::Colour under,
                                       juce::Colour over, int paramId);

    // ---- hooks the composition answers
    virtual void SetSpecificAttributes(const rapidxml::xml_node<>* /*node*/, DeclarativeUI::SShared& /*shared*/) {}
    virtual bool HandleMouseEvent(int /*kind*/, const juce::MouseEvent&, int& /*paramId*/) { return false; }
    virtual bool GetWheelValue(const juce::MouseEvent&, const juce::MouseWheelDetails&, int& /*paramId*/)
    {
        return false;
    }
    virtual bool AllowFeatureMouseHandling() { return true; }
    // kNoSensitivity (either sign): no opinion.
    virtual float GetDragSensitivity(const juce::MouseEvent&, int /*paramId*/) { return kNoSensitivity; }
    virtual DraggedValue ComputeDraggedValue(int /*paramId*/, float base, float delta) { return {base + delta, false}; }
    // True while the pointer is over an element a feature draws in the view (the knob's claimed
    // ring, the bar's secondary zone): hover colours of the features' own handles stay off then.
    // The plain view answers whether the pointer is over the component itself.
    virtual bool IsHoverColourBlocked() const { return isMouseOver(false); }
    // Writes a slider-space value (clamped to 0..1; NaN writes nothing) to paramId, on its steps or
    // snapped to the mapping's precision; returns the slider-space value written.
    virtual float SetParamValue(int paramId, const MappingTools::PotardMappingHolder& mapping, bool useFinePrecision,
                                float value);
    virtual std::string_view GetViewTypeName() const { return "slider"; }
    virtual std::string_view GetFeatureTypeName() const { return ""; }

    // ---- helpers for views and features
    // The parameter the slider paints; -1 when it has none.
    int GetMainParamId() const;
    // The slider-space value of paramId (-1: the main one); 0 without a controller.
    float GetSliderValue(int paramId) const;
    // The mapping a write to paramId goes through: the slider's own for the painted parameter (with
    // the element's precisions) or when the element gave one, else the parameter's.
    const MappingTools::PotardMappingHolder& GetMappingOf(int paramId) const;
    float SetMainValue(float value);
    // Writes a slider-space value to paramId through its mapping as one host gesture of its own
    // (inside the press's gesture when one is open), for edits that come without a drag.
    float SetValueAsOneGesture(int paramId, float value);
    float SetValueThroughMapping(int paramId, bool allowOwnMapping, bool useFinePrecision, float value);
    // Puts a slider-space value (clamped to 0..1; NaN writes nothing) into the main parameter
    // without its change callback and without the slider's value signals: for a neighbour that
    // shows values of its own on the slider (a scale's weights), which is no edit of the slider.
    void SetValueWithoutNotification(float value);
    float GetDragOffset(const juce::MouseEvent& e) const;
    // The value of paramId as the slider shows it in numbers: for a parameter with steps the step
    // of the slider value plus "discrete-value-offset" (mIndex, and as mValue), otherwise the
    // parameter's value as its mapping shows it (mIndex 0). Zero without a controller.
    struct ValueAsNumber
    {
        int mIndex = 0;
        float mValue = 0.0f;
    };
    ValueAsNumber GetValueAsNumber(int paramId) const;
    std::string GetValueTextWithUnit(int paramId, bool useParameterText, bool withUnit, int decimals);
    // The number of steps of paramId (0 for a continuous parameter or none).
    int GetStepCount(int paramId) const;
    // The background colour the hover look sets itself ("hover-bg-color"); transparent when it
    // only inherits the normal look's.
    juce::Colour GetOwnHoverColour();
    // The height at load over the current height; 1 before the tree finished loading or at 0 size.
    float GetHeightRatio() const;

    // ---- state
    float GetHoverAmount() const { return mHoverAmount; }
    bool IsDragging() const { return mDragging; }
    int GetValueDisplayMode() const { return mValueDisplayMode; }
    void SetValueDisplayMode(int mode) { mValueDisplayMode = mode; }
    int GetHoverParamId() const { return mHoverParamId; }
    float GetGhostValue() const { return mGhostValue; }
    int GetHeightAtLoad() const { return mHeightAtLoad; }
    std::size_t GetParamIdxToPaint() const { return mParamIdxToPaint; }
    bool IsGestureOpen() const { return !mOpenGestures.empty(); }
    SliderTimer& GetResetTimer() { return mResetTimer; }
    SliderTimer& GetHoverTimer() { return mHoverTimer; }
    // Where the cursor was put back after the last unbounded drag (local coordinates), for the
    // tests: synthetic events never hide or move the real cursor.
    std::optional<juce::Point<int>> GetLastReleasePoint() const { return mLastReleasePoint; }

    // ---- toolkit
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void inputAttemptWhenModal() override;
    void enablementChanged() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // ---- widget
    bool RegisterSignalImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics&) override {}
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

    // ---- gestures steered from outside
    bool IsHorizontal() const override { return mDragDirection == kHorizontal; }
    bool IsReversed() const override { return mReverse; }
    void SetUnboundedDrag(bool on) override { mUnboundedDrag = on; }
    bool IsUnboundedDrag() const override { return mUnboundedDrag; }
    void SetDragIgnored(bool on) override { mDragIgnored = on; }
    bool IsDragIgnored() const override { return mDragIgnored; }
    juce::Component& GetSliderComponent() override { return *this; }
    DeclarativeUI::IViewControlled& GetSliderBinding() override { return *this; }

    // The controller of paramId (-1: the main one); null when the slider has none for it.
    DeclarativeUI::IParameterController* ControllerOf(int paramId) const;
    // Opens paramId's host gesture beside the press's own: it ends with them (release, disable,
    // capture loss, destruction), once. Features call it for the parameters a press also edits.
    void BeginGesture(int paramId);
    // The drag sensitivity of a press or drag event on paramId: the features' answer, else the
    // slider's own rules.
    float ComputeDragSensitivity(const juce::MouseEvent& e, int paramId);
    // The pointer's coordinate along the drag axis, on the screen.
    float ScreenCoordinate(const juce::MouseEvent& e) const;
    // A drag of paramId from value starts here: its host gesture opens (it ends with the press's
    // others) and the drag's reference is the pointer's place. Features that drag a parameter of
    // their own call it from their press hook.
    void StartDrag(const juce::MouseEvent& e, int paramId, float value);
    // Moves paramId's drag to the pointer at sensitivity s per pixel from current (restart: anew
    // from here), through the composition's ComputeDraggedValue; writes the value only with apply.
    // Gives the value reached.
    float MouseDrag(const juce::MouseEvent& e, int paramId, bool apply, bool restart, float current, float s);

protected:
    bool IsInputGuarded() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }
    // An Alt press while the debug window listens picks the slider for it and edits nothing. The
    // press decides for its drag, release and double click: Alt let go or pressed half way through
    // neither writes without a gesture nor skips the release of an edit.
    bool IsDebugPick(const juce::MouseEvent& e) const { return IsDebugListened() && e.mods.isAltDown(); }
    // Views that split themselves into zones name the parameter the pointer is over.
    void SetHoverParamId(int paramId) { mHoverParamId = paramId; }
    bool IsMidiLearnCapturing(int paramId) const;
    // Puts the cursor back after an unbounded drag (local point); the toolkit moves the real cursor
    // only when the source really dragged.
    virtual void PlaceCursorAfterDrag(const juce::MouseEvent& e, juce::Point<int> local);
    void EndOpenGestures();

private:
    void RegisterSlots();
    float AxisOf(juce::Point<float> p) const { return IsHorizontal() ? p.x : p.y; }
    float LocalCoordinate(const juce::MouseEvent& e) const;
    float FineRemainderOf(const MappingTools::PotardMappingHolder& mapping, float mapped) const;
    void RestartReset();
    void ResetTick();
    void HoverTick();
    void StartHover(bool fadeIn);
    juce::Point<int> ReleasePoint(const juce::MouseEvent& e) const;
    void ApplyWheel(const juce::MouseEvent& e, float delta);
    bool IsPaintedParam(int paramId) const;

    float mGuiOldValueNormalized = 0.0f;
    int mDragParamId = -1;
    float mDragSensitivity = 0.0f;
    float mScreenReference = 0.0f;
    float mLocalReference = 0.0f;
    bool mIncrementalDrag = false;
    float mWheelOffset = 0.0f;
    bool mOutOfRange = false;
    // A feature took the last drag step itself: the slider's own reference did not follow it.
    bool mStepTakenByFeature = false;
    float mSmoothWheelAccumulator = 0.0f;
    int mDragEventKind = kMouseDrag;
    float mGhostValue = -1.0f;
    float mFineRemainder = 0.0f;
    SliderTimer mResetTimer;
    int mResetDurationMs = 0;
    int mResetTicksLeft = 0;
    float mResetStartValue = 0.0f;
    SliderTimer mHoverTimer;
    bool mHoverFadingIn = false;
    float mHoverAmount = 0.0f;
    bool mDragging = false;
    bool mDebugPickPress = false;
    int mHeightAtLoad = 0;
    std::size_t mParamIdxToPaint = 0;
    float mLastPaintedValue = -1.0f;
    int mValueDisplayMode = 0;
    int mHoverParamId = -1;
    int mReleaseSnapRadius = 4;
    bool mDragIgnored = false;
    // The press picked the parameter for an assignment: its drag edits nothing.
    bool mPressPicks = false;
    juce::int64 mLastWheelEventTime = 0;
    // The parameters whose host gesture a press opened; each ends exactly once.
    std::vector<int> mOpenGestures;
    std::optional<juce::Point<int>> mLastReleasePoint;
    std::unique_ptr<boost::signals2::signal<void(double, double)>> mValueScaledChanged;
    std::unique_ptr<boost::signals2::signal<void(int)>> mMouseWheelMove;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
