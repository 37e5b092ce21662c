/*
 * Draws a wireframe room whose faces are computed from the widget's size and two parameter values.
 * Creation reads the parameter ids and the colour from the node, the constructor checks the ids
 * and loads both values, and each later parameter change reloads them and asks for a repaint.
 * Painting derives the geometry afresh from the stored values.
 */
#include "Widgets/Screens/ReverbScreen.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/ReverbScreen";

// Runs inside the constructor's initialiser list, so the base gets only a checked list and the
// later mIds[0] and mIds[1] exist. Ids after the second are accepted and not looked at.
const std::vector<std::uint32_t>& TwoIds(const std::vector<std::uint32_t>& ids, const std::string& name)
{
    if (ids.size() < 2 || ids[0] == DeclarativeUI::IViewControlled::kNoParam
        || ids[1] == DeclarativeUI::IViewControlled::kNoParam)
        throw CException(name + ": a reverb screen needs its size and opacity parameters", kSource, __LINE__);
    return ids;
}

} // namespace

ReverbScreen::ReverbScreen(const std::string& name, juce::Colour colour,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, TwoIds(ids, name), this), mIds(ids), mColour(colour)
{
    // Loads both values, since the handler ignores which id it is given; the first paint then has
    // real values instead of the zeros.
    OnParamValueChanged(mIds[0]);
}

std::unique_ptr<ReverbScreen> ReverbScreen::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const NodeAttributes a(node, shared);
    const juce::Colour colour = a.Colour("color").value_or(juce::Colour(0xFF808080));
    return std::make_unique<ReverbScreen>(name, colour, parameters.mGenerator, parameters.mParamIds);
}

void ReverbScreen::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    mSize = GetParameterController(static_cast<int>(mIds[0]))->GetValue();
    mOpacity = GetParameterController(static_cast<int>(mIds[1]))->GetValue();
    repaint();
}

ReverbScreen::Room ReverbScreen::RoomFor(int w, int h, float size)
{
    // Size 0 still gives a room half as large as the widget, and size 1 fills it. For 200 x 100 at
    // size 1 the front is (0, 10, 180, 90) and the back (38, 0, 162, 81), so the back touches the
    // top right corner.
    const float s = size * 0.5f + 0.5f;
    const int bw = static_cast<int>(static_cast<float>(w) * s);
    const int bh = static_cast<int>(static_cast<float>(h) * s);
    const int dx = static_cast<int>(static_cast<float>(bw) * 0.1f);
    const int dy = static_cast<int>(static_cast<float>(bh) * 0.1f);
    const int ox = (w - bw) / 2;
    const int oy = (h - bh) / 2;
    const int a = bw - dx;
    const int b = bh - dy;
    return {{ox, oy + dy, a, b},
            {static_cast<int>(static_cast<float>(a) * 0.1f + static_cast<float>(dx + ox)), oy,
             static_cast<int>(static_cast<float>(a) * 0.9f), static_cast<int>(static_cast<float>(b) * 0.9f)}};
}

std::uint8_t ReverbScreen::FillAlphaFor(float opacity)
{
    const float half = opacity * 0.5f;
    // Written as a negation so that NaN also ends here, before the rounding.
    if (!(half > 0.0f))
        return 0;
    if (half >= 1.0f)
        return 255;
    // Opacity 1 gives 128, a half transparent fill; 255 needs an opacity of 2 or more.
    return static_cast<std::uint8_t>(std::lround(opacity * 127.5f));
}

void ReverbScreen::PaintBackground(juce::Graphics& g)
{
    const Room room = RoomFor(getWidth(), getHeight(), mSize);
    juce::Path path;
    path.addRectangle(room.front);
    path.addRectangle(room.back);
    const auto edge = [&path](juce::Point<int> from, juce::Point<int> to) {
        path.addLineSegment(juce::Line<float>(from.toFloat(), to.toFloat()), 0.5f);
    };
    edge(room.front.getTopLeft(), room.back.getTopLeft());
    edge(room.front.getTopRight(), room.back.getTopRight());
    edge(room.front.getBottomLeft(), room.back.getBottomLeft());
    edge(room.front.getBottomRight(), room.back.getBottomRight());
    g.setColour(mColour.withAlpha(FillAlphaFor(mOpacity)));
    g.fillPath(path);
    // The outline takes the plain colour, so it stays when the fill has faded to nothing.
    g.setColour(mColour);
    g.strokePath(path, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
