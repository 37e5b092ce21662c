/*
 * Lets the mouse draw on a curve of samples held in a parameter. A press opens an undo transaction
 * and a parameter edit, a drag runs the chosen tool, and the release stores the result and closes
 * both. Pencil and eraser write to the parameter while dragging; the shape tools fill
 * mPreviewBuffer, and the release copies the span between mX0 and mX1 into the curve. Equal mX0
 * and mX1 mean no preview span. A separate list of snapshots, its last one the current state,
 * serves the Undo and Redo slots.
 */
#include "Widgets/Curves/CurveEditor.h"

#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "Widgets/Curves/CurveMaths.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace CM = CurveMaths;

CurveEditor::CurveEditor(const std::string& name, const std::vector<std::uint32_t>& ids,
                         const std::vector<std::string>& titles, const Attributes& attributes,
                         DeclarativeUI::IParameterControllerGenerator* generator)
    : CurveSmallView(name, ids, titles, attributes.mColour, generator)
    , mGlowSize(attributes.mGlowSize)
    , mAlphaValue(attributes.mAlphaValue)
{
    CreateSlot<void(int)>("SetActive", [this](int tool) { SetTool(tool); });
    CreateSlot<void()>("Undo", [this] { Undo(); });
    CreateSlot<void()>("Redo", [this] { Redo(); });
}

// Destruction in the middle of a drag must still match BeginEdit with EndEdit.
CurveEditor::~CurveEditor()
{
    EndGesture();
}

std::unique_ptr<CurveEditor> CurveEditor::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const NodeAttributes a(node, shared);
    Attributes attributes;
    attributes.mColour = a.Colour("color").value_or(juce::Colours::white).getARGB();
    // An absent attribute keeps the default from Attributes, while text that is not a number reads
    // as 0.
    if (a.Has("glow-size"))
        attributes.mGlowSize = static_cast<float>(std::strtod(a.Text("glow-size").c_str(), nullptr));
    if (a.Has("alpha-value"))
        attributes.mAlphaValue = static_cast<float>(std::strtod(a.Text("alpha-value").c_str(), nullptr));
    return std::make_unique<CurveEditor>(name, parameters.mParamIds, parameters.mParamNames, attributes,
                                         parameters.mGenerator);
}

// A number outside the range is ignored and the current tool stays.
void CurveEditor::SetTool(int tool)
{
    if (tool >= kPencil && tool <= kCurvature)
        mTool = tool;
}

// Maps pixels to -1..1 on both axes, y upwards: in a 200 by 100 editor, (150, 25) becomes (0.5,
// 0.5). The clamp holds drags that leave the editor at its edge, and the minimum size of 1 avoids
// dividing by zero.
juce::Point<float> CurveEditor::Normalised(juce::Point<float> pixel) const
{
    const float w = static_cast<float>(std::max(1, getWidth())), h = static_cast<float>(std::max(1, getHeight()));
    return {std::clamp(2.0f * pixel.x / w - 1.0f, -1.0f, 1.0f), std::clamp(1.0f - 2.0f * pixel.y / h, -1.0f, 1.0f)};
}

void CurveEditor::UpdateAfterChildrenLoading()
{
    CurveSmallView::UpdateAfterChildrenLoading();
    mChildrenLoaded = true;
}

void CurveEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // A layout can come before loading has finished; the curve is read and drawn only after that.
    if (!mChildrenLoaded)
        return;
    ReadQuantization();
    UpdateRemanence();
    BuildEditorPaths();
}

// The id is ignored because everything is read again. Restore and mouseDrag call this directly
// with kNoParam, since they store without notification.
void CurveEditor::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    ReadQuantization();
    if (mRoles.mCurve != kNoParam)
        BuildEditorPaths();
    UpdateRemanence();
    // During a shape tool's drag the stored curve is unchanged, so PushUndoSnapshot finds it equal
    // to the last snapshot and drops it.
    if (!mStrokeInProgress && !mUndoRedoInProgress)
        PushUndoSnapshot();
    mUndoRedoInProgress = false;
    repaint();
}

// Draws the stored curve up to i0, the preview from i0 + 1 to i1 and the stored curve again after
// i1, while one fill path runs through all three. h carries the last height over, so each part
// starts where the one before it ended.
void CurveEditor::BuildEditorPaths()
{
    const int i0 = CM::PointIndex(mX0, mHalfSpan), i1 = CM::PointIndex(mX1, mHalfSpan);
    mCurvePath.clear();
    mFillPath.clear();
    mPreviewPath.clear();
    const std::vector<float> curve = ReadCurve();
    if (curve.empty())
        return;
    mPreviewBuffer.resize(static_cast<std::size_t>(mNbPoints), 0.0f);
    // Width 256 with 128 points gives steps of 2 pixels. The last sample is then at 254, and the
    // final fill line goes on to 256.
    const float xs = static_cast<float>(getWidth()) / static_cast<float>(mNbPoints);
    const float middle = static_cast<float>(getHeight() / 2);
    mCurvePath.startNewSubPath(0.0f, YOf(ShownValue(curve, 0)));
    mFillPath.startNewSubPath(0.0f, middle);
    float h = YOf(ShownValue(curve, 0));
    const auto both = [&](juce::Path& other, int j, float y) {
        other.lineTo(static_cast<float>(j) * xs, y);
        mFillPath.lineTo(static_cast<float>(j) * xs, y);
        h = y;
    };
    for (int j = 0; j <= std::min(i0, mNbPoints - 1); ++j)
        both(mCurvePath, j, YOf(ShownValue(curve, j)));
    mPreviewPath.startNewSubPath(static_cast<float>(i0) * xs, h);
    // The curvature tool fills the buffer without setting mPreviewActive, hence the second test.
    if ((mPreviewActive || mTool == kCurvature) && i0 < i1)
        for (int j = i0 + 1; j <= i1 && j < mNbPoints; ++j)
            both(mPreviewPath, j, YOf(ShownValue(mPreviewBuffer, j)));
    mCurvePath.startNewSubPath(static_cast<float>(i1) * xs, h);
    for (int j = i1 + 1; j < mNbPoints; ++j)
        both(mCurvePath, j, YOf(ShownValue(curve, j)));
    mFillPath.lineTo(static_cast<float>(getWidth()), middle);
}

// An unreadable curve, or one equal to the last snapshot, is not recorded. Beyond kMaxSnapshots
// the oldest state is dropped and can no longer be reached by Undo.
void CurveEditor::PushUndoSnapshot()
{
    std::vector<float> snapshot = ReadCurve();
    if (snapshot.empty() || (!mUndoHistory.empty() && mUndoHistory.back() == snapshot))
        return;
    mUndoHistory.push_back(std::move(snapshot));
    if (mUndoHistory.size() > kMaxSnapshots)
        mUndoHistory.pop_front();
    // A new state: what was undone before it cannot be redone any more.
    mRedoHistory.clear();
}

// The block points into the vector and its size is in bytes, so 128 floats of 4 bytes make 512.
// Callers make sure beforehand that there is a curve parameter.
void CurveEditor::Store(const std::vector<float>& curve, bool notify)
{
    const DataBlock block{curve.data(), static_cast<std::uint32_t>(curve.size() * sizeof(float))};
    SetParamDataById(static_cast<int>(mRoles.mCurve), &block, notify);
}

void CurveEditor::Restore(const std::vector<float>& snapshot)
{
    // Keeps OnParamValueChanged from recording the restored state as a new one, which could clear
    // the redo list.
    mUndoRedoInProgress = true;
    const ScopedUndoTransaction transaction(mUndo ? mUndo() : nullptr, "Curve Undo");
    Store(snapshot, false);
    OnParamValueChanged(kNoParam);
}

// With snapshots A, B, C, C moves to the redo list and B is stored. Two are needed because the
// last one is the state being left.
void CurveEditor::Undo()
{
    // The oldest snapshot is the state the editor started from.
    if (mUndoHistory.size() < 2 || !IsCurveParamDataValid())
        return;
    mRedoHistory.push_back(std::move(mUndoHistory.back()));
    mUndoHistory.pop_back();
    Restore(mUndoHistory.back());
}

void CurveEditor::Redo()
{
    if (mRedoHistory.empty() || !IsCurveParamDataValid())
        return;
    // Pushed directly, because PushUndoSnapshot would clear the redo states that remain.
    mUndoHistory.push_back(std::move(mRedoHistory.back()));
    mRedoHistory.pop_back();
    Restore(mUndoHistory.back());
}

// Hiding the editor during a drag ends the edit at once; a later mouseUp finds mGesture false and
// stores nothing.
void CurveEditor::visibilityChanged()
{
    CurveSmallView::visibilityChanged();
    if (!isVisible())
        EndGesture();
}

// Can be called at any time, as mGesture lets EndEdit run once for each BeginEdit. The edit ends
// while the transaction is still open. The reset stands outside the test because mouseDown creates
// the transaction before mGesture is set.
void CurveEditor::EndGesture()
{
    if (mGesture)
    {
        mGesture = false;
        mStrokeInProgress = false;
        GetParameterController(static_cast<int>(mRoles.mCurve))->EndEdit();
    }
    mTransaction.reset();
}

void CurveEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("CurveEditor::mouseDown", [&] {
        EndGesture();
        // The press point stays as the fixed end for the shape tools, while pencil and eraser move
        // mLastPoint along with the mouse.
        mLastPoint = mPressPoint = Normalised(e.position);
        if (mTool == kCurvature)
            mTool = kExponential;
        if (mRoles.mCurve == kNoParam)
            return;
        mTransaction = std::make_unique<ScopedUndoTransaction>(mUndo ? mUndo() : nullptr, "Draw Curve");
        GetParameterController(static_cast<int>(mRoles.mCurve))->BeginEdit();
        mGesture = true;
    });
}

void CurveEditor::RunTool(juce::Point<float> at, std::vector<float>& curve, int i0, int i1)
{
    switch (mTool)
    {
    case kPencil:
        // Empties the preview span, so BuildEditorPaths draws the stored curve throughout and
        // mouseUp copies nothing from the buffer.
        mX0 = mX1 = 0.0f;
        if (mLastPoint.x != at.x)
            CM::Pencil(curve, mLastPoint.x, mLastPoint.y, at.x, at.y, mHalfSpan);
        mLastPoint = at;
        Store(curve, false);
        // Holds snapshots back until the release, so a whole pencil stroke is undone in one step.
        mStrokeInProgress = true;
        break;
    case kLine:
        mPreviewActive = true;
        CM::Line(mPreviewBuffer, i0, i1, mX0, mY0, mX1, mY1, mHalfSpan);
        break;
    case kExponential:
        mPreviewActive = true;
        CM::Exponential(mPreviewBuffer, i0, i1, at.y, mCurvature);
        break;
    case kSine:
        mPreviewActive = true;
        CM::Sine(mPreviewBuffer, i0, i1, at.y);
        break;
    case kNoise:
        mPreviewActive = true;
        CM::Noise(mPreviewBuffer, curve, i0, i1, at.y, mNoiseState);
        break;
    case kSquare:
        mPreviewActive = true;
        CM::Square(mPreviewBuffer, i0, i1, at.y);
        break;
    case kEraser:
        mX0 = mX1 = 0.0f;
        if (mLastPoint.x != at.x)
        {
            // Ordered by x because the drag may run leftwards, then cut to the existing samples:
            // indices -1 to 3 clear samples 0 to 3.
            const int a = CM::PointIndex(std::min(mLastPoint.x, at.x), mHalfSpan);
            const int b = CM::PointIndex(std::max(mLastPoint.x, at.x), mHalfSpan);
            for (int i = std::max(0, a); i <= std::min(b, mNbPoints - 1); ++i)
                curve[static_cast<std::size_t>(i)] = 0.0f;
            Store(curve, false);
        }
        mLastPoint = at;
        break;
    case kCurvature:
        mX0 = mLastExpX0;
        mX1 = mLastExpX1;
        mCurvature = CM::CurvatureFor(at.y);
        CM::Exponential(mPreviewBuffer, CM::PointIndex(mX0, mHalfSpan), CM::PointIndex(mX1, mHalfSpan),
                        mReleasePoint.y, mCurvature);
        break;
    default:
        break;
    }
}

void CurveEditor::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("CurveEditor::mouseDrag", [&] {
        if (!mCanDraw || !mGesture)
            return;
        // Read again on each move, so a pencil or eraser step builds on what the earlier steps
        // stored.
        std::vector<float> curve = ReadCurve();
        if (curve.empty())
            return;
        mPreviewBuffer.resize(static_cast<std::size_t>(mNbPoints), 0.0f);
        const juce::Point<float> at = Normalised(e.position);
        juce::Point<float> from = mPressPoint, to = at;
        // Keeps mX0 at or left of mX1, with each y staying with its x: a press at 0.5 dragged to
        // -0.25 gives the span -0.25 to 0.5.
        if (to.x < from.x)
            std::swap(from, to);
        mX0 = from.x;
        mY0 = from.y;
        mX1 = to.x;
        mY1 = to.y;
        RunTool(at, curve, CM::PointIndex(mX0, mHalfSpan), CM::PointIndex(mX1, mHalfSpan));
        OnParamValueChanged(kNoParam);
    });
}

void CurveEditor::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("CurveEditor::mouseUp", [&] {
        // Left empty when the gesture has already ended or drawing is not possible; the release
        // then does no more than EndGesture.
        std::vector<float> curve = mGesture && mCanDraw ? ReadCurve() : std::vector<float>();
        if (!curve.empty())
        {
            mLastExpX0 = mX0;
            mLastExpX1 = mX1;
            mReleasePoint = Normalised(e.position);
            const int i0 = CM::PointIndex(mX0, mHalfSpan), i1 = CM::PointIndex(mX1, mHalfSpan);
            // Starts at i0 + 1 like the preview in BuildEditorPaths, so what was shown is what
            // gets stored: a span of 10 to 14 copies samples 11 to 14.
            for (int i = std::max(0, i0 + 1); i <= i1 && i < mNbPoints; ++i)
                curve[static_cast<std::size_t>(i)] = mPreviewBuffer[static_cast<std::size_t>(i)];
            // The tool stays kCurvature until the next press, when mouseDown turns it back into
            // kExponential, unless SetTool changes it first.
            if (mTool == kExponential)
                mTool = kCurvature;
            mX0 = mX1 = 0.0f;
            mPressPoint = {};
            mPreviewActive = false;
            Store(curve, false);
            // Reads the curve back from the parameter, so it must follow Store.
            PushUndoSnapshot();
            mStrokeInProgress = false;
            BuildEditorPaths();
            repaint();
        }
        EndGesture();
    });
}

void CurveEditor::PaintBackground(juce::Graphics& g)
{
    const float s = mLoadHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mLoadHeight) : 1.0f;
    if (!isEnabled())
    {
        // An alpha of 13 out of 255 is about 5 percent. A disabled editor shows no preview, glow
        // or remanence.
        const juce::Colour faint = mColour.withAlpha(static_cast<juce::uint8>(13));
        g.setColour(faint);
        g.strokePath(mCurvePath, juce::PathStrokeType(6.0f * s));
        g.fillPath(mFillPath);
        return;
    }
    auto& look = LookAndFeel::NLookAndFeel::GetInstance();
    const float glow = mGlowSize * 50.0f * s;
    look.StrokePathWithGlow(g, mCurvePath, mColour, 3.0f * s, glow);
    const float fill = 0.3f * mAlphaValue;
    // 76.5 is 0.3 of 255, so an alpha value of 0.5 gives 38.25, rounded to 38. The outer cases
    // keep the number within a byte.
    const int fillAlpha = fill <= 0.0f ? 0 : fill >= 1.0f ? 255 : static_cast<int>(std::nearbyint(mAlphaValue * 76.5f));
    g.setColour(mColour.withAlpha(static_cast<juce::uint8>(fillAlpha)));
    g.fillPath(mFillPath);
    // Painted after the curve and its fill so that the preview lies over them, with the remanence
    // on top.
    look.StrokePathWithGlow(g, mPreviewPath, mPreviewColour, 3.0f * s, glow);
    g.setColour(mBrightColour);
    g.fillPath(mRemanenceDots);
    look.StrokePathWithGlow(g, mRemanenceDots, mBrightColour, 3.0f * s, glow);
    StrokeRemanence(g, 6.0f * s);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
