#pragma once

#include "Widgets/Curves/ParamListGesture.h"
#include "Widgets/Visualizers/Spectrum.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// A colour moving from one value to another over a number of drawings, eased (index 1 is t^2).
struct ColourFade
{
    juce::Colour mFrom;
    juce::Colour mCurrent;
    juce::Colour mTo;
    int mSteps = 1;
    int mStep = -1;
    int mEasing = 0;

    bool IsRunning() const { return mStep != -1; }
    // One drawing: current from the progress, then the next step; a fade that has reached its
    // last step stops there.
    void Advance();
    // Sits at colour, stopped.
    void StopAt(juce::Colour colour);
    // Goes on from where it is towards colour (nothing starts when it already goes there).
    void Towards(juce::Colour colour);
};

// The spectrum display of an equaliser or filter: over the live spectrum of its streams it draws
// one or more response curves (computed from the band parameters, or sent by the engine one value
// per pixel column), fills between pairs of them, labels their dB axis, and shows the bands'
// control points that a drag moves (frequency and gain, or frequency and resonance).
//
// Thread: the message thread only; the curves are drawn by the toolkit, like the spectrum under
// them.
class EQSpectrum final : public Spectrum
{
public:
    enum class CurveType
    {
        Feedback = 0,
        ForceEq = 1,
        ForceFilter = 2,
        SimpleHpLp = 3,
    };

    // The parameters by role. Band ids in the order of the mode: force-eq the low shelf's
    // frequency, gain and curve, the bell's frequency, gain and Q, the high shelf's frequency, gain
    // and curve; force-filter the low-pass frequency and resonance, the high-pass frequency and
    // resonance; simple-hp-lp the high-pass then the low-pass frequency.
    struct Binding
    {
        CurveType mType = CurveType::ForceEq;
        std::vector<std::uint32_t> mStreamIds;
        std::vector<std::uint32_t> mFeedbackIds;
        std::uint32_t mWidthId = kNoParam;
        std::vector<std::uint32_t> mBandIds;
        std::uint32_t mEditedBandId = kNoParam;
    };

    struct Options
    {
        float mMinDb = -30.0f;
        float mMaxDb = 20.0f;
        juce::Colour mLegend{0xFFFFE4C4};
        juce::Colour mPoints{0xFFFFFFFF};
        juce::Colour mSelectedFill{0xFF555555};
        juce::Colour mSelectedBorder{0xFF555555};
        juce::Colour mFill{0xFFFFE4C4};
        // Per curve; a single entry for the computed modes.
        std::vector<juce::Colour> mCurveColours;
        std::vector<float> mCurveThicknesses;
        // Pairs of curves (from 0) filled between.
        std::vector<std::pair<std::size_t, std::size_t>> mFillPairs;
        int mFadeSteps = 1;
        bool mRightClickControl = false;
        bool mResetFrequency = true;
        bool mSimpleCircle = false;
    };

    struct Curve
    {
        std::vector<float> mValues;
        juce::Colour mColour;
        float mThickness = 0.0f;
        ColourFade mFade;
        bool mDisplayed = true;
        bool mHasData = true;
    };

    // Throws CException when a stream parameter is not a data parameter.
    EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, Binding binding,
               const Description& description, Options options);
    // Null for an unknown curve type (the builder then reports the node); throws CException,
    // its text beginning with the name, for an element that cannot make a display.
    static std::unique_ptr<EQSpectrum> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mStroke.SetUndoSystem(std::move(undo)); }

    void OnParamValueChanged(std::uint32_t paramId) override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    // The band display's selected point: its frequency in hertz; empty in the other modes.
    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries) override;
    void AddDescriptionTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries) override;

    // The timer's work after the spectrum's pull: the computed curve again when a band changed,
    // and the next frame of a running fade. Tests drive it as their clock.
    void Tick();

    CurveType GetCurveType() const { return mBinding.mType; }
    std::size_t GetCurveCount() const { return mCurves.size(); }
    const Curve& GetCurve(std::size_t index) const { return mCurves[index]; }
    const Options& GetOptions() const { return mOptions; }
    int GetPointCount() const;
    int GetSelectedPoint() const { return mSelected; }
    int GetDraggedPoint() const { return mDragged; }
    // A control point's centre in drawing coordinates (origin bottom left, y up).
    juce::Point<float> GetControlPointPosition(int point);
    // The point under a mouse position (component pixels, y down), -1 when none.
    int HitTest(juce::Point<int> at);
    // The simple-hp-lp band outline in drawing coordinates.
    std::vector<juce::Point<float>> GetBandOutline();
    // A parameter's value in its own units, and the normalised value of one.
    float RealValue(std::uint32_t id);
    float NormalizedValue(std::uint32_t id, float real);
    // The y (from the top) of each labelled dB value for a font height.
    std::vector<std::pair<int, float>> GetDbLabels(float fontHeight) const;

private:
    void timerCallback() override;
    std::uint32_t TooltipParam() const;
    void ComputeCurve();
    void ReadFeedback(std::size_t curve);
    void DisplayFilter(int curve, int visible);
    void FillBetween(const std::string& pair, int enable);
    void SetFillColour(juce::Colour colour);
    void SetCurveColour(juce::Colour colour, int curve);
    bool IsFading() const;
    bool HasPendingDrawing() const override { return mCurveDirty || IsFading(); }
    float ColumnHz(int column) const;
    std::uint32_t Band(std::size_t role) const;
    void Press(juce::Point<int> at);
    void Drag(const juce::MouseEvent& e);
    void DragForceEq(int point, float hz, int my, bool thirdParameter);
    void DragForceFilter(int point, float hz, int my);
    void DragSimple(int point, float hz);
    void Reset(std::uint32_t id);
    void ResetPoint(int point, bool thirdParameter);
    void Write(std::uint32_t id, float value);
    bool IsThirdParameterGesture(const juce::MouseEvent& e) const;
    void PaintCurves(juce::Graphics& g);
    void PaintFills(juce::Graphics& g);
    void PaintOutline(juce::Graphics& g);
    void PaintPoints(juce::Graphics& g);
    void PaintLegend(juce::Graphics& g);
    float YOfDb(float db) const;

    Binding mBinding;
    Options mOptions;
    std::vector<Curve> mCurves;
    ColourFade mFillFade;
    bool mCurveDirty = false;
    juce::Point<int> mLastMouse{-100, -100};
    juce::Point<int> mDragOffset;
    int mDragged = -1;
    int mSelected = -1;
    ParamListGesture mStroke{*this};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
