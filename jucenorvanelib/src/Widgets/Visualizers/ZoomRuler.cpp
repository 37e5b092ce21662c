/*
 * Keeps a window of the range 0..1 in mZoomStart and mZoomEnd and draws the matching part of
 * 0..mMaxValue as a ruler. Dragging sideways moves the window and dragging up or down resizes it;
 * the result goes out through ZoomChanged as length and start, and the NewZoom slot takes the same
 * pair in. For painting, the label width is measured first, since Ticks chooses its steps and
 * labels from it.
 */
#include "Widgets/Visualizers/ZoomRuler.h"

#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

ZoomRuler::ZoomRuler(const std::string& name) : SmartComponent(name)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    RegisterSignal("ZoomChanged", DeclarativeUI::SignatureOf<void(double, double)>, &mZoomChanged);
    RegisterSlot("ResetZoom", DeclarativeUI::SignatureOf<void()>, std::function<void()>([this] { ResetZoom(); }));
    RegisterSlot("NewZoom", DeclarativeUI::SignatureOf<void(double, double)>,
                 std::function<void(double, double)>([this](double length, double start) { SetZoom(length, start); }));
    RegisterSlot("SetMaxValue", DeclarativeUI::SignatureOf<void(double)>,
                 std::function<void(double)>([this](double v) { SetMaxValue(static_cast<float>(v)); }));
    RegisterSlot("SetMaxValueInt", DeclarativeUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int v) { SetMaxValue(static_cast<float>(v)); }));
}

std::unique_ptr<ZoomRuler> ZoomRuler::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    auto ruler = std::make_unique<ZoomRuler>(name);
    ruler->mMaxValue = static_cast<float>(a.Number("max-value", 10.0));
    const double factor = a.Number("max-zoom-factor", 512.0);
    if (!std::isfinite(factor))
        throw CException("attribute max-zoom-factor too big: " + std::to_string(factor) + " (max " +
                             std::to_string(std::numeric_limits<double>::max()) + ")",
                         "jucenorvanelib/src/Utils/XMLUtils", __LINE__);
    // The default 512 lets the window shrink to 1/512 of the range; zero or a negative factor
    // gives 1, which allows no zooming in.
    ruler->mMinimumZoomWidth = factor > 0.0 ? 1.0 / factor : 1.0;
    ruler->mDisplayMouse = a.Bool("display-mouse", false);
    return ruler;
}

void ZoomRuler::Announce(double length, double start)
{
    mZoomChanged(length, start);
    repaint();
}

void ZoomRuler::ResetZoom()
{
    mZoomStart = 0.0;
    mZoomEnd = 1.0;
    Announce(1.0, 0.0);
}

// Does not emit ZoomChanged, unlike the drag and the reset, so two rulers connected to each other
// do not echo the change back and forth.
void ZoomRuler::SetZoom(double length, double start)
{
    mZoomStart = start;
    mZoomEnd = start + length;
    repaint();
}

void ZoomRuler::SetMaxValue(float value)
{
    mMaxValue = value;
    repaint();
}

void ZoomRuler::UpdateAfterChildrenLoading()
{
    ResetZoom();
}

void ZoomRuler::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    Announce(static_cast<float>(mZoomEnd - mZoomStart), static_cast<float>(mZoomStart));
}

void ZoomRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    repaint();
}

void ZoomRuler::mouseDown(const juce::MouseEvent& e)
{
    const int x = juce::roundToInt(e.position.x);
    const int y = juce::roundToInt(e.position.y);
    // The pressed point as a fraction of the width, kept for the whole drag: zooming turns around
    // it.
    mAnchor = getWidth() > 0 ? static_cast<double>(x) / getWidth() : 0.0;
    mLastX = x;
    mLastY = y;
    if (!mDisplayMouse)
        e.source.enableUnboundedMouseMovement(true, false);
}

void ZoomRuler::mouseDrag(const juce::MouseEvent& e)
{
    const int x = e.getPosition().x;
    const int y = e.getPosition().y;
    const int back = mLastX - x;
    const int dy = y - mLastY;
    mLastX = x;
    mLastY = y;
    const double w = std::max(getWidth(), 1);
    if (std::abs(back) > std::abs(dy))
    {
        // A 400 pixel wide ruler showing 0.25 to 0.75, dragged 80 pixels left, moves by 80 * 0.5 /
        // 400 = 0.1 to 0.35..0.85. The two limits below act on the shift, not on the ends, so the
        // window keeps its length at the borders.
        double shift = back * (mZoomEnd - mZoomStart) / w;
        shift = std::min(shift, 1.0 - mZoomEnd);
        shift = std::max(shift, -mZoomStart);
        mZoomStart += shift;
        mZoomEnd += shift;
    }
    else
    {
        const double f = 1.0 + dy * 0.01;
        // One event of 100 pixels or more upwards would give a zero or negative divisor; that move
        // is dropped.
        if (f <= 0.0)
            return;
        const double m = (mZoomEnd - mZoomStart) * mAnchor;
        const double c = mZoomStart + m;
        const double r = mZoomEnd - c;
        // Both sides shrink in the same ratio, so the pressed value c stays where it is: 0..1
        // pressed at 0.25 with f = 2 becomes 0.125..0.625, and c = 0.25 is still a quarter of the
        // way along. The minimum is shared out by the same fraction, so left and right together
        // are at least mMinimumZoomWidth.
        const double left = std::max(mAnchor * mMinimumZoomWidth, m / f);
        const double right = std::max((1.0 - mAnchor) * mMinimumZoomWidth, r / f);
        mZoomStart = c - left > 0.0 ? c - left : 0.0;
        mZoomEnd = c + right < 1.0 ? c + right : 1.0;
    }
    Announce(static_cast<float>(mZoomEnd - mZoomStart), static_cast<float>(mZoomStart));
}

void ZoomRuler::mouseUp(const juce::MouseEvent& e)
{
    if (!mDisplayMouse)
        SmartComponent::EndHiddenCursorDrag(e, {}, false);
}

void ZoomRuler::mouseDoubleClick(const juce::MouseEvent& /*e*/)
{
    ResetZoom();
}

std::pair<float, float> ZoomRuler::Steps(int labelWidth) const
{
    const auto p = static_cast<float>(getWidth() / ((mZoomEnd - mZoomStart) * mMaxValue));
    return ChooseGraduationSteps(DefaultGraduationSteps(), p, labelWidth);
}

std::vector<ZoomRuler::Tick> ZoomRuler::Ticks(int labelWidth) const
{
    std::vector<Tick> ticks;
    if (mMaxValue == 0.0f || mZoomEnd == mZoomStart)
        return ticks;
    const auto p = static_cast<float>(getWidth() / ((mZoomEnd - mZoomStart) * mMaxValue));
    const auto [s, l] = Steps(labelWidth);
    const auto first = static_cast<float>(mZoomStart * mMaxValue);
    const auto last = static_cast<float>(mZoomEnd * mMaxValue);
    // Begins at a multiple of the long step at or before the window, so ticks stay on the same
    // values while it moves.
    const float start = std::floor(first / l) * l;
    // With no step wide enough (a huge range) one tick a unit would be millions: one a pixel at most.
    const std::size_t most = static_cast<std::size_t>(std::max(getWidth(), 0)) + 1;
    for (std::size_t k = 0; ticks.size() < most && k < 4 * most + 64; ++k)
    {
        // Multiplied from k and not added up, so rounding errors do not grow along the ruler.
        const float v = start + static_cast<float>(k) * s;
        if (v > last)
            break;
        if (v < first)
            continue;
        const bool labelled = s * p >= static_cast<float>(labelWidth) || std::fmod(v, l) == 0.0f;
        ticks.push_back({static_cast<int>((v - first) * p), labelled, labelled ? GraduationText(v) : std::string()});
    }
    return ticks;
}

void ZoomRuler::PaintBackground(juce::Graphics& g)
{
    const int h = getHeight();
    g.fillAll(GetCurrentDrawable().GetBackground().GetColour());
    if (mMaxValue == 0.0f || mZoomEnd == mZoomStart)
        return;
    const juce::Font font = GetTextPart().GetFont();
    g.setFont(font);
    // to_string writes six decimals, so a maximum of 10 is measured as the nine characters
    // 10.250000.
    const int labelWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(std::to_string(mMaxValue + 0.25f))));
    const juce::Colour colour = GetCurrentDrawable().GetForeground().GetColour();
    DrawGraduation(g, Ticks(labelWidth), labelWidth, h, colour, colour);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
