#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/IUndoSystem.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class EditGesture;

// Sample start, sample end, loop start and loop end over a sample view ("samplemarker"), each a
// normalised position held by a parameter, dragged by its line or its triangular handle and kept
// in order with a minimum gap; moving the sample markers pushes the loop markers along. It also
// shows a tune line and the play position, follows the view's zoom ("NewZoom") and asks the view
// to zoom onto the sample ("SendOptimalZoom" emits "OptimalZoom"). A drag or a reset is one host
// gesture per parameter it writes and one undo step. Drawn in the parent's OpenGL pass, and by
// the toolkit where the view has none (snapshots).
//
// Thread: the message thread; the render thread only reads the frame while it holds the message
// manager's lock.
class SampleMarker : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum MarkerIndex : int { kSampleStart = 0, kSampleEnd = 1, kLoopStart = 2, kLoopEnd = 3, kNone = 4 };
    // The parameter roles, by the names the element lists them under.
    enum Role : int { kLoopActive = 4, kTunePosition = 5, kFeedback = 6, kRoleCount = 7 };
    static const std::array<const char*, kRoleCount> kRoleNames;

    struct Options
    {
        int minLoopWidthSamples = 0;
        float minLoopWidthMs = 1.0f;
        float markerHeightRatio = 0.15f;
        juce::Colour sampleColour{0xffffffff};
        juce::Colour loopColour{0xffffffff};
        // 0x00FFFFFF: derived from the marker's colour.
        juce::Colour hoverColour{0x00ffffff};
        // 0x00FFFFFF: no fill.
        juce::Colour loopFillColour{0x00ffffff};
        bool fillOutsideMarkers = true;
        bool hideLoopMarkersWhenInactive = false;
        bool preserveLoopSize = false;
        bool withBottomLine = false;
        // 0 "half", 1 "full".
        int loopMarkersShape = 0;
    };
    using Triangle = std::array<juce::Point<float>, 3>;
    // One piece of a frame, in component pixels: a rectangle, or a triangle when isTriangle.
    struct Piece
    {
        juce::Colour colour;
        juce::Rectangle<float> rect;
        Triangle triangle{};
        bool isTriangle = false;
    };
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    // roleNames: the name of each listed parameter (titles as the element gives them).
    SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roleNames,
                 const Options& options);
    ~SampleMarker() override;

    // Throws CException without parameters and for both minimum loop widths given.
    static std::unique_ptr<SampleMarker> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared);
    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Hidden mid-drag (itself or what holds it), the marker ends the drag's gestures and undo step:
    // the release that would end them may never reach it.
    void visibilityChanged() override;
    void OnShowingChanged(bool showing) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void LayoutChildren() override;
    void RenderOpenGLWithinParentContext() override;
    void PaintBackground(juce::Graphics& g) override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

    void OnParamValueChanged(std::uint32_t paramId) override;
    // A position written from outside, kept within the constraints and written back when they
    // changed it (or always with force).
    void ApplyMarkerValue(std::uint32_t paramId, bool force, float value);
    int FindMarkerAt(float x, float y) const;

    float PositionToX(float p) const;
    float XToPosition(float x) const;
    float GetPosition(int marker) const { return mPositions[static_cast<std::size_t>(marker)]; }
    const std::vector<Triangle>& GetHandle(int marker) const { return mHandles[static_cast<std::size_t>(marker)]; }
    int GetHover() const { return mHover; }
    float GetMinimumGap() const { return mMinimumGap; }
    bool IsLoopActive() const { return mLoopActive; }
    bool AreLoopMarkersHidden() const { return mOptions.hideLoopMarkersWhenInactive && !mLoopActive; }
    const Options& GetOptions() const { return mOptions; }
    // The pieces one frame draws, in order, with lines of the given width (frame is reused, so
    // that a render pass allocates nothing once it has grown).
    void BuildFrame(float lineWidth, std::vector<Piece>& frame);
    juce::Colour HoverColourOf(juce::Colour own) const;

    juce::Colour GetSampleMarkerColour() const { return mOptions.sampleColour; }
    void SetSampleMarkerColour(juce::Colour c);
    juce::Colour GetLoopMarkerColour() const { return mOptions.loopColour; }
    void SetLoopMarkerColour(juce::Colour c);
    juce::Colour GetMarkerHoverColour() const { return mOptions.hoverColour; }
    void SetMarkerHoverColour(juce::Colour c);
    juce::Colour GetLoopFillColour() const { return mOptions.loopFillColour; }
    void SetLoopFillColour(juce::Colour c);

protected:
    virtual void GetHorizontalMargin(float& margin) const { margin = 0.0f; }
    virtual float ClampPosition(float p) const { return std::clamp(p, 0.0f, 1.0f); }
    virtual void UpdateMarkerShapes();
    virtual void OnZoomChanged() {}

private:
    void RegisterSignalsAndSlots();
    void UpdateMarkerShape(int marker);
    void Redraw();
    bool IsBound(int role) const { return mRoles[static_cast<std::size_t>(role)] >= 0; }
    std::uint32_t RoleId(int role) const;
    float RoleValue(int role);
    int RoleOfIndex(int index) const;
    // Writes a role's parameter; inside a user edit as part of its gesture and undo step.
    void WriteRole(int role, float value, bool notify);
    void Push(int marker, float value);
    void StoreAndWrite(int marker, float value);
    void DragTo(float p);
    void BeginUserEdit();
    void EndUserEdit();
    float LineWidth() const;

    Options mOptions;
    std::array<float, 4> mPositions{0.0f, 1.0f, 0.0f, 1.0f};
    std::array<juce::Colour, 4> mColours;
    std::array<std::vector<Triangle>, 4> mHandles;
    std::array<int, kRoleCount> mRoles;
    int mHover = kNone;
    float mTunePosition = 0.5f;
    float mPlayPosition = 0.0f;
    float mAreaLeft = 0.0f;
    float mAreaWidth = 0.0f;
    float mZoomStart = 0.0f;
    float mZoomLength = 1.0f;
    float mMinimumGap = 0.0f;
    float mPreservedLoopSize = 0.0f;
    bool mLoopActive = false;
    bool mLock = false;
    bool mConstraintsOff = false;
    bool mPendingLoopReset = false;
    boost::signals2::signal<void(double, double)> mOptimalZoom;

    UndoSystemGetter mUndo;
    struct UserEdit;
    std::unique_ptr<UserEdit> mEdit;
    std::vector<Piece> mFrame;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
