/*
 * Draws a quadratic curve from four parameter values and lets the mouse move its three handles.
 * Refresh copies the controllers' values into mValues; painting and hit testing work from that
 * copy. A press picks a handle through NearestHandle and opens mGesture; press and drag then turn
 * pixels into values with ToValue, write them with Set, and call Refresh and repaint so that the
 * picture follows. Release closes the gesture on mouse up or when the component is hidden. A
 * reported parameter change arrives in OnParamValueChanged and takes the same Refresh and repaint.
 */
#include "Widgets/Curves/ModulationCurve.h"

#include "CException.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Index into mIds and mValues, in the order of the "param" list. These are not the Handle numbers:
// the control handle covers two roles, while the start and end handles have a level alone.
enum ModulationCurveRole : int
{
    kStartLevel = 0,
    kControlX = 1,
    kControlLevel = 2,
    kEndLevel = 3,
};

} // namespace

ModulationCurve::ModulationCurve(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::array<std::uint32_t, 4>& ids, const Colours& colours)
    : SmartComponent(name)
    , IViewControlled(generator, {ids.begin(), ids.end()}, this)
    , mIds(ids)
    , mColours(colours)
    , mGesture(*this)
{
    // A handle moves at the press, so listeners hear of the click there too, as a slider's do.
    SetClickOnMouseDown(true);
    // Fills mValues now, so the first paint does not show the zeros it starts with.
    Refresh();
}

ModulationCurve::~ModulationCurve()
{
    // Closes a grab that is still open while the rest of this object is intact.
    mGesture.End();
}

std::unique_ptr<ModulationCurve> ModulationCurve::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    if (parameters.mParamIds.size() < 4)
        throw CException(name + ": a modulation curve needs four parameters (start level, control position, control "
                                "level, end level)",
                         "ModulationCurve::Create", __LINE__);
    const NodeAttributes a(node, shared);
    Colours colours;
    a.ReadColour("line-color", colours.mLine);
    a.ReadColour("arrow-color", colours.mArrow);
    a.ReadColour("background-color", colours.mBackground);
    // The size check above makes index 3 valid; ids past the fourth are ignored.
    const std::array<std::uint32_t, 4> ids = {parameters.mParamIds[0], parameters.mParamIds[1],
                                              parameters.mParamIds[2], parameters.mParamIds[3]};
    return std::make_unique<ModulationCurve>(name, parameters.mGenerator, ids, colours);
}

juce::Point<int> ModulationCurve::ToScreen(juce::Point<float> v) const
{
    // Adding 0.5 rounds to the nearest pixel. At width 221, x = 0 gives 0.055 * 220 / 1.1 = 11 and
    // x = 1 gives 211. The level is subtracted from kYMax because pixels grow downwards.
    const float w = static_cast<float>(getWidth() - 1), h = static_cast<float>(getHeight() - 1);
    return {static_cast<int>((v.x - kXMin) * w / kXRange + 0.5f), static_cast<int>((kYMax - v.y) * h / kYRange + 0.5f)};
}

juce::Point<float> ModulationCurve::ToValue(juce::Point<int> p) const
{
    // At least 1, so that a component without a size does not divide by zero.
    const float w = static_cast<float>(std::max(1, getWidth())), h = static_cast<float>(std::max(1, getHeight()));
    return {kXMin + static_cast<float>(p.x) * kXRange / w, kYMax - static_cast<float>(p.y) * kYRange / h};
}

juce::Point<float> ModulationCurve::HandlePosition(int handle) const
{
    switch (handle)
    {
    case kStart: return {0.0f, Value(kStartLevel)};
    case kControl: return {Value(kControlX), Value(kControlLevel)};
    // Start and end sit at fixed horizontal positions, so a drag changes just their level. Any
    // number other than kStart and kControl, kNone included, ends up here.
    default: return {1.0f, Value(kEndLevel)};
    }
}

// Compares squared distances in value space, so a wide component has a wide grab area in pixels.
// On a tie the handle tested first wins. A distance of 0.1 gives 0.01 and grabs; 0.15 gives
// 0.0225, over the limit of 0.02, and returns kNone.
int ModulationCurve::NearestHandle(juce::Point<float> at) const
{
    int best = kNone;
    float nearest = 0.0f;
    for (const int handle : {kStart, kControl, kEnd})
    {
        const juce::Point<float> d = HandlePosition(handle) - at;
        const float squared = d.x * d.x + d.y * d.y;
        if (best == kNone || squared < nearest)
        {
            best = handle;
            nearest = squared;
        }
    }
    return nearest > kGrabRadiusSquared ? kNone : best;
}

void ModulationCurve::Refresh()
{
    for (std::size_t role = 0; role < mIds.size(); ++role)
    {
        DeclarativeUI::IParameterController* c =
            mIds[role] == kNoParam ? nullptr : GetParameterController(static_cast<int>(mIds[role]));
        const float v = c != nullptr ? c->GetValue() : 0.0f;
        // A non-finite value would reach the cast to int in ToScreen, which is undefined for it,
        // so 0 is stored instead.
        mValues[role] = std::isfinite(v) ? v : 0.0f;
    }
}

// Writes within the gesture the caller has opened and leaves mValues alone, which is why callers
// run Refresh afterwards.
void ModulationCurve::Set(int role, float value)
{
    const std::uint32_t id = mIds[static_cast<std::size_t>(role)];
    if (id != kNoParam)
        mGesture.Write(id, std::clamp(value, 0.0f, 1.0f));
}

void ModulationCurve::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ModulationCurve::mouseDown", [&] {
        if (Blocked())
            return;
        const juce::Point<float> at = ToValue(e.getPosition());
        mSelected = NearestHandle(at);
        if (mSelected != kNone)
        {
            mGesture.Begin("Move " + getName().toStdString());
            // Kept unclamped, so the handle stays with a pointer that began outside 0..1: a press
            // at level 1.05 writes 1, and a drag to 0.95 gives 1.05 + (0.95 - 1.05) = 0.95.
            mHandleAtDown = {mSelected == kStart ? 0.0f : mSelected == kEnd ? 1.0f : at.x, at.y};
            mDown = at;
            // The handle jumps to the pointer, within the values a parameter can hold.
            if (mSelected == kControl)
                Set(kControlX, at.x);
            Set(mSelected == kStart ? kStartLevel : mSelected == kEnd ? kEndLevel : kControlLevel, at.y);
            Refresh();
            repaint();
        }
        SmartComponent::mouseDown(e);
    });
}

void ModulationCurve::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ModulationCurve::mouseDrag", [&] {
        if (Blocked())
            return;
        if (mSelected != kNone && mGesture.IsOpen())
        {
            const juce::Point<float> at = ToValue(e.getPosition());
            const float level = mHandleAtDown.y + (at.y - mDown.y);
            if (mSelected == kControl)
                Set(kControlX, mHandleAtDown.x + (at.x - mDown.x));
            Set(mSelected == kStart ? kStartLevel : mSelected == kEnd ? kEndLevel : kControlLevel, level);
            Refresh();
            repaint();
        }
        SmartComponent::mouseDrag(e);
    });
}

// Clears the selection before closing the gesture. It also runs when nothing was grabbed, since
// mouseUp and hiding call it without a test.
void ModulationCurve::Release()
{
    mDown = {};
    mSelected = kNone;
    mGesture.End();
}

void ModulationCurve::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ModulationCurve::mouseUp", [&] {
        // A grab always ends at the release, even when the curve was disabled meanwhile.
        Release();
        if (!Blocked())
            SmartComponent::mouseUp(e);
    });
}

void ModulationCurve::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
        Release();
}

// The id does not matter, because Refresh reads all four roles again.
void ModulationCurve::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    DeclarativeUI::GuiBorder::Run("ModulationCurve::OnParamValueChanged", [&] {
        Refresh();
        repaint();
    });
}

void ModulationCurve::PaintBackground(juce::Graphics& g)
{
    // Strokes, arrow heads and dots scale with the height alone: at 200 pixels the curve is 2 wide
    // and a dot 8 across.
    const float h = static_cast<float>(getHeight());
    g.setColour(mColours.mBackground);
    g.fillRect(getLocalBounds());
    const auto at = [this](float x, float y) { return ToScreen({x, y}).toFloat(); };
    g.setColour(mColours.mArrow);
    g.drawArrow({at(0.0f, 0.0f), at(0.0f, 1.0f)}, 0.01f * h, 0.04f * h, 0.08f * h);
    g.drawArrow({at(0.0f, 0.5f), at(1.0f, 0.5f)}, 0.01f * h, 0.04f * h, 0.08f * h);
    g.setColour(mColours.mLine);
    for (const int handle : {kStart, kEnd, kControl})
    {
        const juce::Point<float> c = ToScreen(HandlePosition(handle)).toFloat();
        g.fillEllipse(c.x - 0.02f * h, c.y - 0.02f * h, 0.04f * h, 0.04f * h);
    }
    juce::Path curve;
    curve.startNewSubPath(ToScreen(HandlePosition(kStart)).toFloat());
    // The control point pulls the curve without, in general, lying on it: with both ends at 0 and
    // the control at (0.5, 1), the curve peaks at 0.5.
    curve.quadraticTo(ToScreen(HandlePosition(kControl)).toFloat(), ToScreen(HandlePosition(kEnd)).toFloat());
    g.strokePath(curve, juce::PathStrokeType(0.01f * h, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
