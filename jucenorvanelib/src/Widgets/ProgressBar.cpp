/*
 * Paints a horizontal bar whose filled span comes from a polled value, or from the clock while
 * that value is indeterminate. Create reads the flags from the description, paint decides whether
 * anything is drawn at all, and PaintBackground fills the span BarSpan computes and then draws the
 * text over it.
 */
#include "Widgets/ProgressBar.h"

#include "Widgets/StatusBarControlled.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr std::int64_t kSweepMicroseconds = 2000000;
// Over one 2000 ms sweep t runs from 0 to almost 1.4. The segment is 0.4 of the width long, so it
// needs the extra 0.4 to leave at the right before the sweep starts again.
constexpr double kSweepPerMillisecond = 0.0007;

} // namespace

ProgressBar::ProgressBar(const std::string& name)
    : IPollingStatusBar(name), mClock([] { return juce::Time::getHighResolutionTicks() * 1000000
                                                  / juce::Time::getHighResolutionTicksPerSecond(); })
{
}

std::unique_ptr<DeclarativeUI::SmartComponent> ProgressBar::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    auto bar = CreateStatusBarKind<ProgressBar>(node, name, shared, name);
    auto* progressBar = dynamic_cast<ProgressBar*>(bar.get());
    progressBar->SetFullHide(ReadNodeBool(node, name, shared, "full-hide", false));
    progressBar->SetConcatenate(ReadNodeBool(node, name, shared, "concatenate-percent-and-status", false));
    return bar;
}

juce::Range<float> ProgressBar::BarSpan(double value, float width) const
{
    // A known amount fills from the left: 0.25 over a width of 200 gives 0 to 50, and a value
    // above 1 stops at the full width.
    if (IsDeterminate(value))
        return {0.0f, std::min(static_cast<float>(value) * width, width)};
    const std::int64_t milliseconds = (mClock() % kSweepMicroseconds) / 1000;
    // At 1000 ms t is 0.7, so a width of 100 gives the segment 30 to 70. Near both ends the clamps
    // shorten it: at 200 ms it is 0 to 14.
    const float t = static_cast<float>(static_cast<double>(milliseconds) * kSweepPerMillisecond);
    return {std::max(0.0f, (t - 0.4f) * width), std::min(t * width, width)};
}

void ProgressBar::paint(juce::Graphics& g)
{
    if (mFullHide && !mRunning)
        return;
    IPollingStatusBar::paint(g);
}

void ProgressBar::PaintBackground(juce::Graphics& g)
{
    IStatusBar::PaintBackground(g);
    if (mSource != nullptr && mRunning)
    {
        const float width = static_cast<float>(getWidth());
        const juce::Range<float> span = BarSpan(*mSource, width);
        // The state is restored at the end of this block, so the rounded clip applies to the fill
        // and not to the text layer.
        juce::Graphics::ScopedSaveState state(g);
        if (const Graphics::Sides corners = GetRoundedCorners(); corners != 0)
        {
            // A corner is rounded when either side meeting there is set: a value of 1 (top) rounds
            // both upper corners.
            const bool top = (corners & 1) != 0, bottom = (corners & 2) != 0;
            const bool left = (corners & 4) != 0, right = (corners & 8) != 0;
            juce::Path clip;
            const float size = GetScaledCornerSize();
            clip.addRoundedRectangle(0.0f, 0.0f, width, static_cast<float>(getHeight()), size, size, top || left,
                                     top || right, bottom || left, bottom || right);
            g.reduceClipRegion(clip);
        }
        g.setColour(GetBarColour());
        g.fillRect(span.getStart(), 0.0f, span.getLength(), static_cast<float>(getHeight()));
    }
    PaintTextLayer(g);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
