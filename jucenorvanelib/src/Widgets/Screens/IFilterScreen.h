#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/EditGesture.h"
#include "Widgets/Screens/AxisLockedDrag.h"

#include <math/mapping/PotardMappingHolder.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct NorvaneContext;
class SShared;
}
namespace Norvane::JuceNorvaneLib::Graphics::OpenGLGraphicalUtility {
class GaussianBlur;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The base of the filter-response screens: the magnitude (or phase) response of one filter over a
// logarithmic frequency axis, computed from the filter's own parameters, redrawn when they change,
// and edited by dragging (horizontally the cutoff control, vertically the resonance control).
//
// The curve is kept as geometry (frequencies, values, points over 2 x width by height with y
// upwards) so that it can be checked without a display; the OpenGL pass and the software painting
// (snapshots, views without OpenGL) both draw that geometry.
//
// Roles 0..3 are "Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont"; a screen's own roles follow.
//
// Thread: the message thread, except RenderOpenGLWithinParentContext, which the view's render thread
// calls with the message manager locked.
class IFilterScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Role : std::size_t { kCutoff = 0, kCutoffCont = 1, kResonance = 2, kResonanceCont = 3, kFirstOwnRole = 4 };
    static constexpr float kDragPerPixel = AxisLockedDrag::kValuePerPixel;

    // parameters: the element's parameters and the screen's own role names (the base's four are put
    // in front). Throws CException for a parameter whose title is no role of the screen.
    IFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters);
    ~IFilterScreen() override;

    // The attributes every screen shares; creators call it last. Throws CException for a frequency
    // range that cannot make a logarithmic axis.
    void ReadCommonAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    // ---- geometry, recomputed lazily ----
    const std::vector<float>& GetFrequencies() const { return mFrequencies; }
    // The response at every grid frequency (dB, or radians in phase mode), recomputed when needed.
    const std::vector<float>& GetResponse();
    // One point per grid frequency: x the grid index, y over 0..height upwards (just outside the
    // area for values beyond the axis).
    const std::vector<juce::Point<float>>& GetCurvePoints();
    float GetCutoff() const { return mCutoff; }
    float GetResonance() const { return mResonance; }
    float GetAxisMin() const { return AxisHolder().GetMin(); }
    float GetAxisMax() const { return AxisHolder().GetMax(); }
    bool IsPhaseMode() const { return mPhaseMode; }
    juce::Colour GetFillColour();
    // "SetAlphaColor": a hexadecimal ARGB text (leading blanks and a 0x allowed); no number, or
    // one too large to read, unsets the colour (the fill takes the line's).
    void SetAlphaColor(const std::string& text);
    static std::uint32_t ParseAlphaColour(const std::string& text);
    // The curve's line in the OpenGL pass: the line thickness times the context's rendering scale;
    // the glow's source is three times as wide.
    float CurveStripWidth(const DeclarativeUI::NorvaneContext* context) const;
    float GlowStripWidth(const DeclarativeUI::NorvaneContext* context) const;
    // The widths of the edge shadows: the left and right bands, then the bottom and top ones.
    static juce::Point<float> ShadowBands(const DeclarativeUI::NorvaneContext* context);
    // The glow's blur.
    static constexpr float kGlowSigma = 8.0f;
    const Graphics::OpenGLGraphicalUtility::GaussianBlur* GetGlowBlur() const { return mGlow.get(); }

    std::uint32_t RoleId(std::size_t role) const { return role < mRoleIds.size() ? mRoleIds[role] : kNoParam; }

    // ---- SmartComponent ----
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGLWithinParentContext() override;
    void LayoutChildren() override;
    void OpenGLContextClosing() override;
    bool RegisterSlotImpl(const std::string& name) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

protected:
    // Writes one value per frequency into out (already sized and zeroed).
    virtual void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) = 0;
    // A parameter of the screen's own roles changed; sets dirty when the curve must be recomputed.
    virtual void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) = 0;
    virtual std::uint32_t HorizontalDragParamId() const { return RoleId(kCutoffCont); }
    virtual std::uint32_t VerticalDragParamId() const { return RoleId(kResonanceCont); }

    float NormalizedValueOf(std::uint32_t id);
    // The mapping of the first bound role of the two (a copy), linear 0..1 when neither is bound.
    MappingTools::PotardMappingHolder MappingOfRole(std::size_t preferred, std::size_t fallback);
    // Stores value into member when it differs, and marks the curve dirty then.
    template <class T>
    static void Store(T& member, T value, bool& dirty)
    {
        if (member != value)
        {
            member = value;
            dirty = true;
        }
    }
    int StepIndexOf(std::uint32_t id);
    void MarkDirty() { mRecompute = true; }
    void RequestRefit()
    {
        if (mAdaptiveAxis)
            mRefit = true;
    }
    void SetPhaseMode(bool on) { mPhaseMode = on; }
    // For a screen whose range follows its mode: the decibel axis, and no fitting of its top.
    void SetDecibelRange(float min, float max);
    void SetAdaptiveAxis(bool on) { mAdaptiveAxis = on; }
    const MappingTools::PotardMappingHolder& ResonanceHolder() const { return mResonanceHolder; }

private:
    // parameters with the base's roles already in front.
    IFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters, int);
    const MappingTools::PotardMappingHolder& AxisHolder() const { return mPhaseMode ? mPhaseAxis : mDecibelAxis; }
    void Recompute();
    void RecomputeIfNeeded();
    void Drag(juce::Point<int> position);
    void WriteDrag(std::uint32_t id, float delta);
    void EndDrag();
    void EndGestures();
    void DrawGlow(const std::vector<juce::Point<float>>& points, juce::Colour colour, float width, float height);
    // The view draws with OpenGL now (otherwise the toolkit's painting shows the curve).
    bool HasOpenGLPass() const;
    juce::Colour LineColour();
    juce::Colour ZeroLineColour();

    std::vector<std::uint32_t> mRoleIds;
    bool mRecompute = false;
    std::vector<float> mFrequencies;
    std::vector<float> mResponse;
    std::vector<juce::Point<float>> mPoints;
    float mCutoff = 1.0f;
    MappingTools::PotardMappingHolder mCutoffHolder;
    float mResonance = 1.0f;
    MappingTools::PotardMappingHolder mResonanceHolder;
    std::uint32_t mAlphaColour = 0x00FFFFFF;
    MappingTools::PotardMappingHolder mDecibelAxis;
    MappingTools::PotardMappingHolder mPhaseAxis;
    bool mAdaptiveAxis = false;
    float mAdaptiveTopFloor = 60.0f;
    bool mRefit = true;
    bool mPhaseMode = false;
    float mFreqMin = 20.0f;
    float mFreqMax = 20000.0f;
    float mLogMin = 1.30103f;
    float mLogSpan = 3.0f;
    AxisLockedDrag mDrag;
    bool mDragging = false;
    bool mDrawShadows = false;
    bool mDrawGlow = false;
    float mLineThickness = 4.0f;
    float mPrettyAlpha = 0.4f;
    // The blur of the glow ("draw-glow"): its frame buffers live while the OpenGL context does.
    std::unique_ptr<Graphics::OpenGLGraphicalUtility::GaussianBlur> mGlow;
    // One host gesture per parameter a drag edits, ended on release (and if the screen goes mid-drag).
    std::vector<std::pair<std::uint32_t, std::unique_ptr<EditGesture>>> mGestures;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
