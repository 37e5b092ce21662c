// The equaliser spectrum's control points: where they sit, which one the mouse is on, and the
// drags and double clicks that edit their bands.

#include "Widgets/Screens/EQSpectrum.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Places the control points, finds the one under the mouse and turns its drag into band parameter
// values. A press selects a point and opens a stroke; each drag converts the mouse position to a
// frequency and, in the force modes, a height, and writes them through that stroke until the
// release or hiding ends it. A double click opens its own stroke to restore defaults. mDragged
// lasts as long as the drag, while mSelected outlives it. Points are placed with y up from the
// bottom but mouse events have y down, so the code flips between the two.
constexpr float kEqSpectrumPointRadius = 20.0f;

// The order points are tried in, the first hit winning.
std::vector<int> EqSpectrumHitOrder(EQSpectrum::CurveType type)
{
    // The order matters only where points overlap: in simple-hp-lp the low-pass, point 1, is then
    // grabbed first. Feedback gets an empty list, so HitTest returns -1.
    switch (type)
    {
    case EQSpectrum::CurveType::ForceEq:
        return {0, 1, 2};
    case EQSpectrum::CurveType::ForceFilter:
        return {0, 1};
    case EQSpectrum::CurveType::SimpleHpLp:
        return {1, 0};
    default:
        return {};
    }
}

} // namespace

juce::Point<float> EQSpectrum::GetControlPointPosition(int point)
{
    const auto h = static_cast<float>(getHeight());
    const SpectrumAnalysis& axis = GetAnalysis();
    switch (mBinding.mType)
    {
    case CurveType::ForceEq:
    {
        // Each point owns three consecutive roles: frequency, gain, then curve or Q. The gain
        // spans the whole height: 0.25 at a height of 200 puts the centre 50 above the bottom.
        const std::uint32_t gain = Band(static_cast<std::size_t>(3 * point + 1));
        return {axis.XOfFrequency(RealValue(Band(static_cast<std::size_t>(3 * point)))),
                h * GetParameterController(static_cast<int>(gain))->GetValue()};
    }
    case CurveType::ForceFilter:
    {
        // Each point owns two roles, and resonance uses only the upper half: 0.5 at a height of
        // 200 gives 200 * 0.75 = 150 above the bottom. DragForceFilter inverts this formula, so
        // the two must change together.
        const std::uint32_t resonance = Band(static_cast<std::size_t>(2 * point + 1));
        return {axis.XOfFrequency(RealValue(Band(static_cast<std::size_t>(2 * point)))),
                h * (0.5f + 0.5f * GetParameterController(static_cast<int>(resonance))->GetValue())};
    }
    // Only the frequency moves these points, so their height is fixed. The padding added to x is
    // taken off again in Drag.
    case CurveType::SimpleHpLp:
        return {axis.XOfFrequency(RealValue(Band(static_cast<std::size_t>(point))))
                    + static_cast<float>(getWidth()) * GetLook().mPaddingRatio,
                0.8f * h};
    default:
        return {};
    }
}

int EQSpectrum::HitTest(juce::Point<int> at)
{
    const float r = kEqSpectrumPointRadius * GetScale();
    for (const int k : EqSpectrumHitOrder(mBinding.mType))
    {
        const juce::Point<float> p = GetControlPointPosition(k);
        const float dx = static_cast<float>(at.x) - p.x;
        const float dy = static_cast<float>(at.y) - (static_cast<float>(getHeight()) - p.y);
        // A position exactly on the circle misses: at scale 1, 12 across and 16 down give 400,
        // which is not below 20 * 20.
        if (dx * dx + dy * dy < r * r)
            return k;
    }
    return -1;
}

bool EQSpectrum::IsThirdParameterGesture(const juce::MouseEvent& e) const
{
    // Without the option, neither Ctrl nor the popup button changes what a drag or double click
    // does.
    return mOptions.mRightClickControl && (e.mods.isCtrlDown() || e.mods.isPopupMenu());
}

void EQSpectrum::mouseMove(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EQSpectrum mouseMove", [&] {
        mLastMouse = e.getPosition();
        if (GetPointCount() > 0)
            repaint();
    });
}

void EQSpectrum::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EQSpectrum mouseDown", [&] { Press(e.getPosition()); });
}

void EQSpectrum::Press(juce::Point<int> at)
{
    mLastMouse = at;
    // Closes any stroke left open by an earlier press before a new one can begin.
    mStroke.End();
    const int hit = HitTest(at);
    mDragged = hit;
    mDragOffset = {};
    if (hit >= 0)
    {
        mSelected = hit;
        const juce::Point<float> p = GetControlPointPosition(hit);
        // Keeping the distance from mouse to centre stops the point jumping when grabbed. Pressed
        // at x 108 on a point at 100, the offset is -8, so a drag to 150 aims at 142. The y part
        // is flipped first, so adding it to a mouse y gives the centre measured from the top.
        mDragOffset = {static_cast<int>(p.x) - at.x, (getHeight() - at.y) - static_cast<int>(p.y)};
        mStroke.Begin("Edit EQ Band");
    }
    // Also runs when the press missed, with the selection made earlier.
    if (mSelected >= 0 && mBinding.mEditedBandId != kNoParam)
    {
        // The three force-eq points map to 0, 0.5 and 1, the two filter points to 0 and 1.
        const float value = mBinding.mType == CurveType::ForceEq ? static_cast<float>(mSelected) / 2.0f
                                                                  : static_cast<float>(mSelected);
        if (GetParameterController(static_cast<int>(mBinding.mEditedBandId))->GetValue() != value)
            SetParamValueById(static_cast<int>(mBinding.mEditedBandId), false, value);
    }
    repaint();
}

void EQSpectrum::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EQSpectrum mouseDrag", [&] { Drag(e); });
}

void EQSpectrum::Drag(const juce::MouseEvent& e)
{
    // A press that missed leaves mDragged at -1, so moving on from it edits nothing.
    if ((IsDisabledInTree() && !GetReactToMouseWhenDisabled()) || mDragged < 0)
        return;
    mLastMouse = e.getPosition();
    const int targetX = mLastMouse.x + mDragOffset.x;
    const int w = getWidth();
    int column = 0;
    if (mBinding.mType == CurveType::SimpleHpLp)
    {
        const float r = GetLook().mPaddingRatio;
        const auto fw = static_cast<float>(w);
        // The range lies inside the padding, and the column counts from its left edge: a width of
        // 400 and a ratio of 0.25 allow x from 100 to 299, hence columns 0 to 199.
        column = static_cast<int>(std::min(std::max(static_cast<float>(targetX), r * fw), (1.0f - r) * fw - 1.0f) - r * fw);
    }
    else
        column = std::clamp(targetX, 0, std::max(w - 1, 0));
    const float hz = ColumnHz(column);
    switch (mBinding.mType)
    {
    case CurveType::ForceEq:
        DragForceEq(mDragged, hz, mLastMouse.y, IsThirdParameterGesture(e));
        break;
    case CurveType::ForceFilter:
        DragForceFilter(mDragged, hz, mLastMouse.y);
        break;
    case CurveType::SimpleHpLp:
        DragSimple(mDragged, hz);
        break;
    default:
        break;
    }
}

void EQSpectrum::Write(std::uint32_t id, float value)
{
    // Stops a missing role or a non-finite conversion result before it reaches a parameter.
    if (id == kNoParam || !std::isfinite(value))
        return;
    if (GetParameterController(static_cast<int>(id))->GetValue() == value)
        return;
    mStroke.Write(id, value);
    // Called directly so that the display reacts to its own edit at once.
    OnParamValueChanged(id);
}

void EQSpectrum::DragForceEq(int point, float hz, int my, bool thirdParameter)
{
    // The third parameter's gesture keeps its value: the band stays where it is.
    if (thirdParameter || getHeight() <= 0)
        return;
    const auto role = static_cast<std::size_t>(3 * point);
    Write(Band(role), NormalizedValue(Band(role), hz));
    // Beyond the component the gain would leave the parameter's range.
    const float gain = 1.0f - static_cast<float>(my + mDragOffset.y) / static_cast<float>(getHeight());
    Write(Band(role + 1), std::clamp(gain, 0.0f, 1.0f));
}

void EQSpectrum::DragForceFilter(int point, float hz, int my)
{
    const int half = getHeight() / 2;
    const auto role = static_cast<std::size_t>(2 * point);
    Write(Band(role), NormalizedValue(Band(role), hz));
    // A component less than two pixels high has no resonance axis.
    if (half <= 0)
        return;
    // Inverts the upper-half layout: at a height of 200, a centre 50 from the top gives 1 - 50 /
    // 100 = 0.5. Anywhere below the middle clamps to 0.
    const float resonance = 1.0f - static_cast<float>(my + mDragOffset.y) / static_cast<float>(half);
    Write(Band(role + 1), std::clamp(resonance, 0.0f, 1.0f));
}

// Each limit is the other band's current value: with the high-pass at 200 Hz, dragging the
// low-pass to 150 Hz writes 200 Hz.
void EQSpectrum::DragSimple(int point, float hz)
{
    // The low-pass never goes below the high-pass, nor the high-pass above the low-pass.
    if (point == 1)
        Write(Band(1), NormalizedValue(Band(1), std::max(hz, RealValue(Band(0)))));
    else
        Write(Band(0), NormalizedValue(Band(0), std::min(hz, RealValue(Band(1)))));
}

void EQSpectrum::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EQSpectrum mouseUp", [&] {
        mLastMouse = e.getPosition();
        // The selection is kept, so the point stays the selected one after the release.
        mDragged = -1;
        mStroke.End();
    });
}

void EQSpectrum::visibilityChanged()
{
    Spectrum::visibilityChanged();
    // A display hidden mid-drag never hears the release: its gestures end here.
    if (!isVisible())
    {
        mDragged = -1;
        mStroke.End();
    }
}

void EQSpectrum::Reset(std::uint32_t id)
{
    DeclarativeUI::IParameterController* c = GetParameterController(static_cast<int>(id));
    // A parameter without a default keeps its value.
    if (id != kNoParam && c->HasDefaultValue())
        Write(id, c->GetDefaultValue());
}

void EQSpectrum::ResetPoint(int point, bool thirdParameter)
{
    switch (mBinding.mType)
    {
    case CurveType::SimpleHpLp:
        Reset(Band(static_cast<std::size_t>(point)));
        break;
    case CurveType::ForceFilter:
        if (mOptions.mResetFrequency)
            Reset(Band(static_cast<std::size_t>(2 * point)));
        Reset(Band(static_cast<std::size_t>(2 * point + 1)));
        break;
    case CurveType::ForceEq:
        // This gesture resets the curve or Q alone and leaves frequency and gain untouched.
        if (thirdParameter)
        {
            Reset(Band(static_cast<std::size_t>(3 * point + 2)));
            break;
        }
        if (mOptions.mResetFrequency)
            Reset(Band(static_cast<std::size_t>(3 * point)));
        Reset(Band(static_cast<std::size_t>(3 * point + 1)));
        break;
    default:
        break;
    }
}

void EQSpectrum::mouseDoubleClick(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EQSpectrum mouseDoubleClick", [&] {
        const int hit = HitTest(e.getPosition());
        if (hit < 0)
            return;
        // One stroke encloses the whole reset, so frequency and gain or resonance change within
        // the same gesture.
        mStroke.Begin("Reset EQ Band");
        ResetPoint(hit, IsThirdParameterGesture(e));
        mStroke.End();
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
