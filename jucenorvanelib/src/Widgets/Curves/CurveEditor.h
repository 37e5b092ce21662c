#pragma once

#include "Widgets/Curves/CurveSmallView.h"
#include "Widgets/IDrawableComponent.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
class ScopedUndoTransaction;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Widgets {

// The editable curve view ("curve-editor"): a drag draws into the curve data with the tool chosen
// through the slot "SetActive" (0 pencil, 1 line, 2 exponential, 3 sine, 4 noise, 5 square,
// 6 eraser, 7 curvature of the last exponential segment); range tools preview their segment and
// commit it at the release. "Undo" and "Redo" step through the editor's own snapshots of the curve.
//
// A drag is one host gesture on the curve (ended on release, when hidden and when destroyed) and
// one step of the host's undo history. The editor's history keeps at most kMaxSnapshots states
// and forgets what could be redone once a new state is recorded. Tool codes outside 0..7 are
// ignored.
//
// Thread: the message thread only.
class CurveEditor : public CurveSmallView, public DeclarativeUI::IDrawableComponent
{
public:
    enum Tool : int
    {
        kPencil = 0,
        kLine,
        kExponential,
        kSine,
        kNoise,
        kSquare,
        kEraser,
        kCurvature,
    };
    struct Attributes
    {
        std::uint32_t mColour = 0xFFFFFFFF;
        float mGlowSize = 1.0f;
        float mAlphaValue = 1.0f;
    };
    static constexpr std::size_t kMaxSnapshots = 100;
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    CurveEditor(const std::string& name, const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles,
                const Attributes& attributes, DeclarativeUI::IParameterControllerGenerator* generator);
    ~CurveEditor() override;

    static std::unique_ptr<CurveEditor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared);
    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void visibilityChanged() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    void SetTool(int tool);
    void Undo();
    void Redo();

    // The normalised point (-1..+1 both ways, +1 at the top) of a pixel position.
    juce::Point<float> Normalised(juce::Point<float> pixel) const;
    int GetTool() const { return mTool; }
    float GetCurvature() const { return mCurvature; }
    const std::vector<float>& GetPreview() const { return mPreviewBuffer; }
    std::size_t GetUndoDepth() const { return mUndoHistory.size(); }
    std::size_t GetRedoDepth() const { return mRedoHistory.size(); }
    bool IsDragging() const { return mGesture; }
    const juce::Path& GetPreviewPath() const { return mPreviewPath; }

private:
    void BuildEditorPaths();
    void PushUndoSnapshot();
    void Store(const std::vector<float>& curve, bool notify);
    void RunTool(juce::Point<float> at, std::vector<float>& curve, int i0, int i1);
    void EndGesture();
    void Restore(const std::vector<float>& snapshot);

    int mTool = kPencil;
    float mCurvature = 1.0f;
    juce::Colour mPreviewColour{0xFFFF00FF};
    bool mPreviewActive = false;
    bool mStrokeInProgress = false;
    bool mUndoRedoInProgress = false;
    juce::Point<float> mLastPoint;
    juce::Point<float> mPressPoint;
    float mX0 = 0.0f, mX1 = 0.0f, mY0 = 0.0f, mY1 = 0.0f;
    float mLastExpX0 = 0.0f, mLastExpX1 = 0.0f;
    juce::Point<float> mReleasePoint;
    std::int32_t mNoiseState = 0;
    std::vector<float> mPreviewBuffer;
    std::deque<std::vector<float>> mUndoHistory;
    std::deque<std::vector<float>> mRedoHistory;
    juce::Path mPreviewPath;
    juce::Path mFillPath;
    bool mChildrenLoaded = false;
    float mGlowSize = 1.0f;
    float mAlphaValue = 1.0f;
    bool mGesture = false;
    UndoSystemGetter mUndo;
    std::unique_ptr<ScopedUndoTransaction> mTransaction;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
