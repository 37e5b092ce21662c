#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/EditGesture.h"
#include "Widgets/Screens/LfoShapeCurve.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <variant>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
class ScopedUndoTransaction;
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Widgets {

namespace TracerDrawing {
class ShaderClock;
}

// One cycle of a low-frequency oscillator ("lfoscreen"): the wave morphing along a list of waves,
// bent by a symmetry, shifted by a phase, softened by a smoothing amount, bipolar or unipolar, with
// the running phase and value the engine reports drawn over it and an optional fade-in ramp. A drag
// edits the two "edit" parameters, vertically the shape and horizontally the symmetry, 600 pixels
// for the whole range: one host gesture on each parameter a drag edits, and one undo step.
//
// Parameters take roles by their titles (the role names below); a title that is no role is
// ignored. The curve is geometry (one value per pixel column), drawn by the OpenGL pass through the
// function tracer program, or by the toolkit when the view has no OpenGL pass (snapshots, panels
// that paint over the pass).
//
// Thread: the message thread, except RenderOpenGLWithinParentContext, which the view's render
// thread calls with the message manager locked.
class LfoShapeScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Role : std::size_t
    {
        kShape = 0,
        kSymmetry,
        kShapeEdit,
        kSymmetryEdit,
        kUnipolar,
        kPhase,
        kSetting,
        kSmooth,
        kKeyTrack,
        kFade,
        kPhaseFeedback,
        kValueFeedback,
        kRoleCount
    };
    enum class FeedbackType : int { SmoothScanner = 0, HardScanner = 1, VerticalBar = 2, Point = 3 };
    static constexpr float kDragPixels = 600.0f;
    // A drag moves this far along one axis before it decides which parameter it edits.
    static constexpr int kHorizontalDecision = 15;
    static constexpr int kVerticalDecision = 16;

    struct Options
    {
        std::vector<LfoShape::Wave> waves{LfoShape::Wave::Sine, LfoShape::Wave::Triangle, LfoShape::Wave::Square,
                                          LfoShape::Wave::SampleAndHold};
        bool unipolar = false;
        bool drawGlow = true;
        bool drawSampleAndHold = true;
        float lineThickness = 1.0f;
        juce::Colour fadeColour{0xffffffff};
        std::optional<juce::Colour> feedbackColour; // the drawable's foreground when not given
        float feedbackWidth = -1.0f;                // negative: a quarter of the width
        float feedbackPointSize = 0.05f;            // a share of the height
        FeedbackType feedbackType = FeedbackType::Point;
        // Drawn by the toolkit even in an OpenGL view, for a panel whose painting covers the pass.
        bool openGL = true;
    };

    // Throws CException for more than twelve parameters, a wave name that is none of the six, an
    // empty wave list and an unknown feedback type.
    static std::unique_ptr<LfoShapeScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    // Throws CException for more than twelve parameters.
    static DeclarativeUI::SParameterAttribute ReadParameters(const rapidxml::xml_node<>& node, const std::string& name,
                                                            DeclarativeUI::SShared& shared);
    static Options ReadOptions(const rapidxml::xml_node<>& node, const std::string& name,
                               DeclarativeUI::SShared& shared);
    // The role of each title, -1 for a title that is no role.
    static int RoleOfTitle(const std::string& title);

    LfoShapeScreen(const std::string& name, const DeclarativeUI::SParameterAttribute& parameters, Options options);
    ~LfoShapeScreen() override;

    // Where a drag's edits gather into one undo step; none: the host's gestures alone.
    using UndoSystemGetter = std::function<IUndoSystem*()>;
    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }

    // The shown cycle in -1..+1, one value per column, recomputed when something it shows changed.
    const std::vector<float>& GetCurve();
    // The curve's points, y upwards from the bottom edge.
    std::vector<juce::Point<float>> GetCurvePoints();
    float GetCurveOffset() const { return mCurveOffset; }
    float GetCurveAmplitude() const { return mCurveAmplitude; }
    float GetZeroLineY();
    const LfoShape::CurveInputs& GetCurveInputs() const { return mInputs; }
    float GetSampleAndHoldWeight()
    {
        GetCurve();
        return mSampleAndHoldWeight;
    }
    bool IsUnipolar() const { return mUnipolar; }
    bool IsFadeCurveShown() const { return mFadeCurveShown; }
    float GetFade() const { return mFade; }
    int GetSetting() const { return mSetting; }
    // The feedback point (y upwards), when the engine reports a phase and the type draws a point.
    std::optional<juce::Point<float>> GetFeedbackPoint();
    std::uint32_t RoleId(std::size_t role) const { return mRoleIds[role]; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGLWithinParentContext() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    // The zero line's thickness in pixels: "line-thickness" is taken at the drawable scale the
    // screen was built at and follows that scale from there.
    float GetZeroLineThickness() const { return mOptions.lineThickness * GetScale(); }

    // What one frame of the curve shader draws with (pixels, seconds), and the uniforms made of
    // it and of the screen's settings, handed to set in the order the shader takes them. Called
    // on the OpenGL render thread, for every chunk of the curve.
    struct CurveShaderFrame
    {
        float time = 0.0f;
        float thickness = 0.0f;
        float glowSize = 0.0f;
        juce::Colour line;
        float feedbackWidth = 0.0f;
        float feedbackX = 0.0f;
        float marginBottom = 0.0f;
    };
    using ShaderUniformValue = std::variant<int, float, juce::Colour>;
    void ForEachCurveUniform(const CurveShaderFrame& frame,
                             const std::function<void(const char*, const ShaderUniformValue&)>& set) const;

protected:
    bool RegisterSlotImpl(const std::string& name) override;
    // The symmetry a value of the Symmetry parameter shows: its normalised value here.
    virtual float SymmetryOf(DeclarativeUI::IParameterController& controller);

private:
    void OnDisplayedParamChanged(std::size_t role, DeclarativeUI::IParameterController& controller);
    void OnSettingChanged(DeclarativeUI::IParameterController& controller);
    float LiveValueOf(std::size_t role, bool live);
    float SmoothTimeOf(float smooth);
    void ShowFadeCurve(bool shown);
    void PlaceCurve();
    void Rebuild();
    void Refresh();
    juce::Colour LineColour();
    float CursorPosition() const;
    void EndStroke();
    bool DrawsWithOpenGL() const;
    bool IsMouseBlocked() const;

    Options mOptions;
    std::array<std::uint32_t, kRoleCount> mRoleIds{};
    bool mUnipolar = false;
    LfoShape::CurveInputs mInputs;
    float mSmooth = 0.0f;
    float mFade = 0.0f;
    int mSetting = 0;
    float mPhaseFeedback = 0.0f;
    float mValueFeedback = 0.0f;
    bool mFadeCurveShown = false;
    bool mThicknessAtBuildScale = false;
    LfoShape::WaveTables mTables;
    std::vector<float> mCurve;
    float mSampleAndHoldWeight = 0.0f;
    float mCurveOffset = 0.0f;
    float mCurveAmplitude = 1.0f;
    bool mCurveDirty = true;
    std::vector<juce::Point<float>> mVertices;

    juce::Point<int> mLastMousePos;
    bool mDragging = false;
    bool mHorizontalDrag = false;
    bool mVerticalDrag = false;
    UndoSystemGetter mUndo;
    std::unique_ptr<ScopedUndoTransaction> mStroke;
    std::vector<std::pair<std::uint32_t, std::unique_ptr<EditGesture>>> mGestures;
    std::unique_ptr<TracerDrawing::ShaderClock> mShaderClock;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
