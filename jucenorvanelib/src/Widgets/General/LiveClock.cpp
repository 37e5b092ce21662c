/*
 * Draws a parameter as a clock hand with a fading trail. A parameter change puts its angle at the
 * front of mAngles and asks for a repaint; painting then turns neighbouring angles into slices.
 * Painting relies on angles falling from newest to oldest, an order that OnParamValueChanged
 * maintains for values within 0..1.
 */
#include "Widgets/General/LiveClock.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr float kTwoPi = 6.2831855f;
// Slices of nearly a whole turn are closed without the line to the centre.
constexpr float kWholeTurn = 6.2800436f;

juce::Colour Darker57(juce::Colour c)
{
    const auto channel = [](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * 0.71428573f); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha());
}

} // namespace

LiveClock::LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this)
{
}

std::unique_ptr<LiveClock> LiveClock::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    return std::make_unique<LiveClock>(name, parameters.mGenerator, parameters.mParamId);
}

const DeclarativeUI::AttributesMap& LiveClock::GetAttributesMap() const
{
    static const DeclarativeUI::AttributesMap map("liveclock", SmartComponent::GetAttributesMap());
    return map;
}

void LiveClock::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!HasController())
        return;
    mAngles.push_front(GetParameterController(kCurrent)->GetValue() * kTwoPi);
    if (mAngles.size() > kMaxAngles)
        mAngles.pop_back();
    // A smaller new angle is taken as passing twelve o'clock, so the older ones move back a turn
    // together and keep their spacing. Going from 0.9 to 0.1 gives 5.65 then 0.63; the older angle
    // becomes -0.63, and the slice sweeps a fifth of a turn clockwise instead of running
    // backwards.
    if (mAngles.size() >= 2 && mAngles[0] < mAngles[1])
        std::for_each(mAngles.begin() + 1, mAngles.end(), [](float& a) { a -= kTwoPi; });
    RepaintPaintingBounds();
}

juce::Point<float> LiveClock::PointAt(float angle) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float rx = 0.4f * w;
    const float ry = h / 2.0f - 0.1f * w;
    // Angle 0 is at the top and angles grow clockwise. At 100 by 100 both radii are 40, so angle 0
    // gives (50, 10) and a quarter turn gives (90, 50).
    return {w / 2.0f + rx * std::sin(angle), h / 2.0f - ry * std::cos(angle)};
}

void LiveClock::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    const juce::Colour face = GetBackground().GetColour();
    const juce::Colour hand = GetTextPart().GetColour();
    g.setColour(face);
    g.fillEllipse(0.0f, 0.0f, w, h);
    g.setColour(Darker57(face));
    g.drawLine(w / 2.0f, 1.0f, w / 2.0f, h / 2.0f, 0.11f * w);

    const std::size_t n = mAngles.size();
    // These radii must equal those in PointAt, or a slice's starting point would not meet its arc.
    const float rx = 0.4f * w;
    const float ry = h / 2.0f - 0.1f * w;
    for (std::size_t i = 1; i < n && !g.getClipBounds().isEmpty(); ++i)
    {
        const float older = mAngles[n - i];
        const float newer = mAngles[n - i - 1];
        juce::Path slice;
        slice.startNewSubPath(PointAt(older));
        slice.addCentredArc(centre.x, centre.y, rx, ry, 0.0f, older, newer);
        // A jump from 0 to 1 covers a full turn, beyond the limit, and fills the whole ellipse
        // without a seam to the centre.
        if (std::abs(older - newer) <= kWholeTurn)
            slice.lineTo(centre);
        slice.closeSubPath();
        // Slices run from oldest to newest, so newer ones paint over older ones. With 16 angles
        // and an opaque hand, the first slice gets alpha 16 and the last 239.
        const float alpha = static_cast<float>(hand.getAlpha()) * static_cast<float>(i) / static_cast<float>(n);
        g.setColour(hand.withAlpha(static_cast<juce::uint8>(std::min(255.0f, std::round(alpha)))));
        g.fillPath(slice);
    }
    if (n >= 1)
    {
        g.setColour(hand);
        const juce::Point<float> tip = PointAt(mAngles.front());
        g.drawLine(centre.x, centre.y, tip.x, tip.y, 0.11f * w);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
