/*
 * Paints progress as a stroked arc around the centre of the component. Create reads the two
 * required sizes and hands them to CreateStatusBarKind, and each paint reads the amount afresh
 * through mSource.
 */
#include "Widgets/CircularStatusBar.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/StatusBarControlled.h"

#include <XMLUtils.h>

#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

CircularStatusBar::CircularStatusBar(const std::string& name, float radius, float thickness)
    : IPollingStatusBar(name), mRadius(radius), mThickness(thickness)
{
}

std::unique_ptr<DeclarativeUI::SmartComponent> CircularStatusBar::Create(const rapidxml::xml_node<>& node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const float maximum = std::numeric_limits<float>::max();
    const float radius =
        XMLUtils::GetRequiredAttributeValue<float>("radius", &node, style, shared.mVariables, maximum, name);
    const float thickness =
        XMLUtils::GetRequiredAttributeValue<float>("thickness", &node, style, shared.mVariables, maximum, name);
    return CreateStatusBarKind<CircularStatusBar>(node, name, shared, name, radius, thickness);
}

void CircularStatusBar::PaintBackground(juce::Graphics& g)
{
    // The base background is painted in every state. Without a source, or while not running,
    // nothing is added to it.
    IStatusBar::PaintBackground(g);
    if (mSource == nullptr || !mRunning)
        return;
    const double value = *mSource;
    if (!IsDeterminate(value))
    {
        PaintTextLayer(g);
        return;
    }
    // Both sizes are kept unscaled and multiplied at each paint, so a change of scale needs no
    // update of the fields.
    const float scale = GetScale();
    const float radius = mRadius * scale;
    const auto centre = getLocalBounds().toFloat().getCentre();
    juce::Path arc;
    // JUCE measures these angles clockwise from twelve o'clock, in radians. A value of 0.25 gives
    // a quarter turn, ending at three o'clock. The last argument starts a new sub-path, so no line
    // is drawn from the centre.
    arc.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, 0.0f,
                      static_cast<float>(value * juce::MathConstants<double>::twoPi), true);
    g.setColour(GetBarColour());
    // The stroke is centred on the radius: radius 20 with thickness 4 covers 18 to 22. Butt ends
    // keep the arc from reaching past the angle it stands for.
    g.strokePath(arc, juce::PathStrokeType(mThickness * scale, juce::PathStrokeType::mitered,
                                           juce::PathStrokeType::butt));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
