/*
 * Adds two things to an envelope editor: moving all levels towards random targets by an adjustable
 * amount, and mouse tools that draw shapes into grid columns or delete a range of points.
 * Parameter changes set the state: one takes a snapshot of the levels, one blends from it, and one
 * selects the drawing tool. In the mouse handlers the right button selects a range, whose points
 * are removed on release, while the left button goes to DrawColumn or to the underlying editor,
 * depending on the tool. Whatever is not handled here passes to Editor.
 */
#include "Widgets/Envelopes/MsegRegenDrawingFeature.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/IconFont.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"
#include "Widgets/Envelopes/GlyphCursor.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Without the icon font a pen stroke for drawing and a dashed band for selecting stand in.
juce::Image CursorImage(juce::Colour colour, bool drawing)
{
    if (const auto font = LookAndFeel::NFont::GetInstance().TryGetFont(LookAndFeel::IconFont::kFile))
        return GlyphCursor::Picture(*font,
                                    drawing ? LookAndFeel::IconFont::kDrawingCursorGlyph
                                            : LookAndFeel::IconFont::kSelectionCursorGlyph,
                                    colour);
    // The image starts out transparent, so only the strokes drawn below show in the cursor.
    juce::Image image(juce::Image::ARGB, GlyphCursor::kSide, GlyphCursor::kSide, true);
    juce::Graphics g(image);
    g.setColour(colour);
    if (drawing)
        g.drawLine(2.0f, 28.0f, 26.0f, 4.0f, 3.0f);
    else
    {
        const float dashes[] = {3.0f, 3.0f};
        g.drawDashedLine({2.0f, 6.0f, 28.0f, 6.0f}, dashes, 2, 1.5f);
        g.drawDashedLine({2.0f, 28.0f, 28.0f, 28.0f}, dashes, 2, 1.5f);
    }
    return image;
}

} // namespace

template <class Editor>
MsegRegenDrawingFeature<Editor>::MsegRegenDrawingFeature(const std::string& name,
                                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                                         const std::vector<std::uint32_t>& paramIds,
                                                         IPresetManager* presets)
    : Editor(name, generator, paramIds, presets)
{
}

template <class Editor>
std::unique_ptr<MsegRegenDrawingFeature<Editor>> MsegRegenDrawingFeature<Editor>::Create(
    const rapidxml::xml_node<>& node, const std::string& name, DeclarativeUI::SShared& shared, IPresetManager* presets)
{
    const DeclarativeUI::SParameterAttribute params = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    auto editor = std::make_unique<MsegRegenDrawingFeature>(name, shared.mControllerGenerator, params.mParamIds, presets);
    editor->InitFromNode(node, shared);
    return editor;
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::InitFromNode(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    Editor::InitFromNode(node, shared);
    const auto& ids = this->GetParamIds();
    for (std::size_t position = 0; position < ids.size(); ++position)
    {
        if (ids[position] == DeclarativeUI::IViewControlled::kNoParam)
            continue;
        const std::string& name = this->GetParameterControllerAt(position)->GetName();
        // Roles are kept as positions in the id list; IdOfRole turns them back into ids. Two names
        // must match exactly, while the amount is found by substring.
        if (name == "Regen On")
            mRegenOnIndex = static_cast<int>(position);
        else if (name.find("Regen Amount") != std::string::npos)
            mRegenAmountIndex = static_cast<int>(position);
        else if (name == "Drawing Tool")
            mDrawingToolIndex = static_cast<int>(position);
    }
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("cursor-color", &node, shared.GetStyleOf(&node)))
        mCursorColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    this->AddEnvelopeListener(this);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::UpdateAfterChildrenLoading()
{
    Editor::UpdateAfterChildrenLoading();
    // The images use the colour read in InitFromNode, so they cannot be made before it.
    // RestoreCursor comes last, to put the new cursor to use if a tool is already selected.
    mDrawingCursorImage = CursorImage(mCursorColour, true);
    mSelectionCursorImage = CursorImage(mCursorColour, false);
    mDrawingCursor = GlyphCursor::Cursor(mDrawingCursorImage);
    mSelectionCursor = GlyphCursor::Cursor(mSelectionCursorImage);
    RestoreCursor();
}

template <class Editor>
std::uint32_t MsegRegenDrawingFeature<Editor>::IdOfRole(int position) const
{
    const auto& ids = this->GetParamIds();
    return position >= 0 && position < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(position)]
                                                                     : DeclarativeUI::IViewControlled::kNoParam;
}

// Takes the snapshot that ApplyAmount blends from: the current levels as starts and a random
// target for each. Because the starts stay fixed while the amount moves, going back to 0 restores
// the levels found here.
template <class Editor>
void MsegRegenDrawingFeature<Editor>::StartRegeneration()
{
    const int n = this->GetActiveCount();
    mStarts.assign(static_cast<std::size_t>(n), 0.0f);
    mTargets.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        mStarts[static_cast<std::size_t>(i)] = this->GetStoredLevel(i);
        // In a linked envelope the last point follows the first, so it gets no random target of
        // its own.
        if (this->IsLinked() && i == n - 1 && n > 1)
            mTargets[static_cast<std::size_t>(i)] = mStarts[0];
        else
            mTargets[static_cast<std::size_t>(i)] =
                (mStarts[static_cast<std::size_t>(i)] - 1.0f) + static_cast<float>(mRandom()) * 4.656612873e-10f;
    }
}

// Blends each level linearly from start to target and limits it to 0..1. A start of 0.6 and a
// target of 0.2 at amount 0.5 give 0.4; a target of -0.3 at amount 1 gives 0.
template <class Editor>
void MsegRegenDrawingFeature<Editor>::ApplyAmount(float amount)
{
    // Points may have been added or removed since the snapshot; those beyond its size keep their
    // levels.
    const int n = std::min(this->GetActiveCount(), static_cast<int>(mStarts.size()));
    for (int i = 0; i < n; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        float value = std::max(std::min(mStarts[k] + (mTargets[k] - mStarts[k]) * amount, 1.0f), 0.0f);
        // The loop runs upwards, so the first point has already been updated when the last one
        // copies it.
        if (this->IsLinked() && i == n - 1 && n > 1)
            value = this->GetStoredLevel(0);
        this->Level(i) = value;
        this->PushPointToParams(i);
    }
    this->PlacePointsFrom(0);
    for (int s = 0; s + 1 < this->GetActiveCount(); ++s)
        this->UpdateSegmentHandle(s);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::OnParamValueChanged(std::uint32_t paramId)
{
    const auto value = [&] { return this->GetParameterController(static_cast<int>(paramId))->GetValue(); };
    // The index test matters because IdOfRole returns kNoParam for an absent role, which could
    // equal the incoming id. While the editor is hidden, this change goes to the base class
    // instead.
    if (mRegenOnIndex >= 0 && paramId == IdOfRole(mRegenOnIndex) && this->isVisible())
    {
        const bool on = value() > 0.5f;
        // Only the step from off to on takes a snapshot. A repeated "on" must not, or the blended
        // levels would become the new starts.
        if (on && !mRegenOn)
            StartRegeneration();
        mRegenOn = on;
    }
    else if (mRegenAmountIndex >= 0 && paramId == IdOfRole(mRegenAmountIndex) && mRegenOn && this->isVisible())
    {
        const float amount = value();
        if (amount != mLastAmount)
            ApplyAmount(amount);
        mLastAmount = amount;
    }
    else if (mDrawingToolIndex >= 0 && paramId == IdOfRole(mDrawingToolIndex))
    {
        mDrawingTool = this->GetParameterController(static_cast<int>(paramId))->GetDiscreteIndex();
        RestoreCursor();
    }
    else
        Editor::OnParamValueChanged(paramId);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::RestoreCursor()
{
    this->setMouseCursor(mDrawingTool != 0 ? mDrawingCursor : juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("MsegRegenDrawingFeature::mouseDown", [&] {
        // The width starts at 0, so a click without a drag removes nothing in mouseUp.
        mSelection = {static_cast<int>(std::lround(e.mouseDownPosition.x)), 0, 0, this->getHeight()};
        if (e.mods.isRightButtonDown())
        {
            this->setMouseCursor(mSelectionCursor);
            return;
        }
        Editor::mouseDown(e);
        if (mDrawingTool != 0)
            DrawColumn(e);
    });
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("MsegRegenDrawingFeature::mouseDrag", [&] {
        if (e.mods.isRightButtonDown())
        {
            const int down = static_cast<int>(std::lround(e.mouseDownPosition.x));
            // Taking the smaller x lets the drag go either way: pressed at 120 and dragged to 80,
            // the selection starts at 80 and is 40 wide.
            mSelection = {std::min(down, static_cast<int>(e.position.x)), 0,
                          static_cast<int>(std::lround(std::abs(e.position.x - e.mouseDownPosition.x))),
                          this->getHeight()};
            this->repaint();
        }
        else if (mDrawingTool != 0)
            DrawColumn(e);
        else
            Editor::mouseDrag(e);
    });
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("MsegRegenDrawingFeature::mouseUp", [&] {
        if (mSelection.getWidth() >= 1)
        {
            std::vector<int> covered;
            // Starts at 1, so the first point is never removed. Points exactly on either edge of
            // the selection count as covered.
            for (int i = 1; i < this->GetActiveCount(); ++i)
                if (const int x = this->PointCentre(i).x; x >= mSelection.getX() && x <= mSelection.getRight())
                    covered.push_back(i);
            // From the highest index down, so that the lower ones keep their numbers.
            for (auto it = covered.rbegin(); it != covered.rend(); ++it)
                this->RemovePoint(*it, true);
            mSelection = {};
            this->repaint();
        }
        else
            Editor::mouseUp(e);
        // Makes the next stroke prepare its column afresh, even if it is the same column.
        mCurrentColumn = -1;
        RestoreCursor();
    });
}

// Gives the pixel height of the curve between points i and i + 1 at x, so point i + 1 must exist.
// A missing segment counts as a straight one with tension 0.
template <class Editor>
float MsegRegenDrawingFeature<Editor>::CurveAt(int i, float x) const
{
    const juce::Point<int> a = this->PointCentre(i), b = this->PointCentre(i + 1);
    const auto* segment = this->GetSegment(i);
    return EnvelopeCurve::ShapeY(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                                 static_cast<float>(b.y), segment != nullptr ? segment->GetTension() : 0.0f, x);
}

// Shapes the grid column under the mouse with up to four points: the outer two hold the curve's
// height at the column's edges, the inner two form the drawn shape. Points are gathered, removed
// or added only when the mouse enters another column; further movement in the same column just
// moves the inner pair.
template <class Editor>
void MsegRegenDrawingFeature<Editor>::DrawColumn(const juce::MouseEvent& e)
{
    const int n = this->GetSnapGridX();
    const int w = this->getWidth(), h = this->getHeight();
    // The stroke shapes grid columns: without a grid there is none.
    if (n < 1 || w <= 0)
        return;
    // In an editor 400 wide with 8 columns, x = 130 gives 2.6 and so column 2, from 100 to 150.
    // Clamping keeps a drag beyond the edges in the first or last column.
    const int c = std::clamp(static_cast<int>(std::floor(e.position.x * static_cast<float>(n) / static_cast<float>(w))),
                             0, n - 1);
    const float columnWidth = static_cast<float>(w) / static_cast<float>(n);
    const int left = static_cast<int>(static_cast<float>(c) * columnWidth);
    const int right = static_cast<int>(static_cast<float>(c + 1) * columnWidth);
    if (c != mCurrentColumn)
    {
        mCurrentColumn = c;
        mColumnPoints.clear();
        // Points slightly outside the column count as part of it, with a margin that grows with
        // the scale.
        const int m = static_cast<int>(4.0f * this->GetScale());
        int leftSegment = -1;
        float yLeft = 0.0f, yRight = 0.0f;
        const int count = this->GetActiveCount();
        for (int i = 0; i < count; ++i)
        {
            const int x = this->PointCentre(i).x;
            if (x >= left - m && x <= right + m)
                mColumnPoints.push_back(i);
            if (i + 1 < count)
            {
                const int next = this->PointCentre(i + 1).x;
                // The edge heights are read before any point changes, because the edits below
                // alter the curve they come from.
                if (x < left - m && left - m <= next)
                {
                    leftSegment = i;
                    yLeft = CurveAt(i, static_cast<float>(left));
                }
                if (x <= right + m && right + m < next)
                    yRight = CurveAt(i, static_cast<float>(right));
            }
        }
        while (mColumnPoints.size() > 4)
        {
            // Removes the last but one, which keeps the outer points. Of 3, 4, 5, 6, 7, point 6
            // goes and the old 7 becomes 6; dropping the last entry leaves 3, 4, 5, 6, which is
            // right again.
            this->RemovePoint(mColumnPoints[mColumnPoints.size() - 2], true);
            mColumnPoints.pop_back();
        }
        // Near the maximum point count fewer than four may be available, hence the size tests
        // further down.
        const int missing = std::min(this->GetMaxPoints() - this->GetActiveCount(),
                                     4 - static_cast<int>(mColumnPoints.size()));
        for (int k = 0; k < missing; ++k)
        {
            if (this->AddPoint(left, 0, true, 0.5f, 0.5f) < 0)
                break;
            // New points are numbered on from the last one gathered. In an empty column they
            // follow the segment that crosses its left edge: with leftSegment at 2 they become 3,
            // 4, 5 and 6.
            mColumnPoints.push_back(mColumnPoints.empty() ? leftSegment + 1 : mColumnPoints.back() + 1);
        }
        if (mColumnPoints.empty())
            return;
        // The first column has no curve to its left, so its outer point starts at the bottom,
        // since y grows downwards.
        this->MovePoint(left, c == 0 ? h : static_cast<int>(yLeft), mColumnPoints.front(), true, false);
        if (c != n - 1 && mColumnPoints.size() >= 4)
            this->MovePoint(right, static_cast<int>(yRight), mColumnPoints.back(), true, false);
    }
    // The shape needs entries 1 and 2 of the list.
    if (mColumnPoints.size() < 3)
        return;
    const int y = static_cast<int>(e.position.y);
    const bool flat = mDrawingTool == 1, rising = mDrawingTool == 2, falling = mDrawingTool == 3;
    // With a height of 200 and the mouse at y = 80, tool 1 puts both inner points at 80, tool 2
    // rises from 200 to 80 and tool 3 falls from 80 to 200.
    this->MovePoint(left, flat || falling ? y : h, mColumnPoints[1], true, false);
    this->MovePoint(right, flat || rising ? y : h, mColumnPoints[2], true, false);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::PaintDebugOverlay(juce::Graphics& g)
{
    Editor::PaintDebugOverlay(g);
    if (mSelection.getWidth() > 0)
    {
        // The cast selects the overload with alpha from 0 to 255; 0x26 is 38, about 15 percent.
        g.setColour(mCursorColour.withAlpha(static_cast<juce::uint8>(0x26)));
        g.fillRect(mSelection);
    }
}

// The member templates are defined in this source file, so other code can link only against the
// editors instantiated here. A further base editor needs its own line.
template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

} // namespace Norvane::JuceNorvaneLib::Widgets
