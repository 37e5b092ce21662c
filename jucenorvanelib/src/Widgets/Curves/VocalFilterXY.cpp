/*
 * Maps a point dragged inside a disc to two parameters and paints it. mPoint holds fractions with
 * y downwards while the Y parameter grows upwards, so reads and writes flip it as 1 - y. A press
 * opens the gesture, drags write through it, and release, hiding or destruction ends it. Changes
 * from either side pass through OnParamValueChanged, which reads both parameters again.
 */
#include "Widgets/Curves/VocalFilterXY.h"

#include "CException.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

VocalFilterXY::VocalFilterXY(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             std::uint32_t x, std::uint32_t y)
    : SmartComponent(name), IViewControlled(generator, {x, y}, this), mX(x), mY(y), mGesture(*this)
{
    CreateSlot<void()>("initcurrentxy",
                       [this] { DeclarativeUI::GuiBorder::Run("VocalFilterXY::initcurrentxy", [&] { InitCurrentXY(); }); });
}

VocalFilterXY::~VocalFilterXY()
{
    // The gesture was given this object, so it ends while the object is still whole.
    mGesture.End();
}

std::unique_ptr<VocalFilterXY> VocalFilterXY::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    if (parameters.mParamIds.size() < 2)
        throw CException(name + ": a vocal filter needs an X and a Y parameter", "VocalFilterXY::Create", __LINE__);
    return std::make_unique<VocalFilterXY>(name, parameters.mGenerator, parameters.mParamIds[0],
                                           parameters.mParamIds[1]);
}

void VocalFilterXY::Read()
{
    // A value that is not finite falls back to the middle, which keeps NaN out of the painting
    // arithmetic.
    const auto value = [this](std::uint32_t id) {
        const float v = GetParameterController(static_cast<int>(id))->GetValue();
        return std::isfinite(v) ? v : 0.5f;
    };
    mPoint = {value(mX), 1.0f - value(mY)};
}

void VocalFilterXY::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    DeclarativeUI::GuiBorder::Run("VocalFilterXY::OnParamValueChanged", [&] {
        // Changes are skipped while the control is not showing; visibilityChanged and
        // LayoutChildren catch up by calling this again.
        if (!isShowing())
            return;
        Read();
        repaint();
    });
}

void VocalFilterXY::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VocalFilterXY::mouseDown", [&] {
        mPressed = true;
        mGesture.Begin("Move " + getName().toStdString());
        SmartComponent::mouseDown(e);
    });
}

void VocalFilterXY::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VocalFilterXY::mouseDrag", [&] {
        const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
        // Hiding clears mPressed, so a drag that still arrives afterwards writes nothing. The size
        // test protects the divisions below.
        if (!mPressed || w <= 0.0f || h <= 0.0f)
            return;
        juce::Point<float> p = e.getPosition().toFloat();
        const juce::Point<float> c(w * 0.5f, h * 0.5f);
        // The squared radius is the product of the half width and half height; in a 100 x 100
        // control it is 2500, a radius of 50.
        const float r2 = c.x * c.y;
        const juce::Point<float> d = p - c;
        const float d2 = d.x * d.x + d.y * d.y;
        // A pointer outside the disc is pulled back along its line to the centre. At (130, 50) in
        // a 100 x 100 control d is (80, 0), the factor sqrt(2500 / 6400) is 0.625, and the point
        // becomes (100, 50), stored as (1, 0.5).
        if (d2 > r2)
            p = c + d * std::sqrt(r2 / d2);
        mPoint = {p.x / w, p.y / h};
        mGesture.Write(mX, mPoint.x);
        mGesture.Write(mY, 1.0f - mPoint.y);
        // Reading back after the writes leaves mPoint at what the parameters hold, not at what the
        // mouse asked for.
        OnParamValueChanged(kNoParam);
        SmartComponent::mouseDrag(e);
    });
}

void VocalFilterXY::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VocalFilterXY::mouseUp", [&] {
        mPressed = false;
        mGesture.End();
        SmartComponent::mouseUp(e);
    });
}

void VocalFilterXY::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isShowing())
        OnParamValueChanged(kNoParam);
    if (!isVisible())
    {
        mPressed = false;
        mGesture.End();
    }
}

void VocalFilterXY::UpdateAfterChildrenLoading()
{
    // The height at load time is the scale's unit: loaded at 200 and later shown at 300, the
    // drawing grows by 1.5.
    mReferenceHeight = getHeight();
}

void VocalFilterXY::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    OnParamValueChanged(kNoParam);
}

void VocalFilterXY::ResetAllParamsToDefault(bool notify)
{
    IViewControlled::ResetAllParamsToDefault(notify);
    // Resetting the control resets the panel under it.
    for (juce::Component* child : getChildren())
        if (auto* controlled = dynamic_cast<DeclarativeUI::IViewControlled*>(child))
            controlled->ResetAllParamsToDefault(notify);
}

void VocalFilterXY::InitCurrentXY()
{
    // Exact comparison is intended: 0.5 has an exact float form and so does 1 - 0.5. Any other
    // position is left as it is, and so is a centred one during a preset load.
    if (mPoint != juce::Point<float>(0.5f, 0.5f) || (mLoading && mLoading()))
        return;
    mPoint = {0.6f, 0.6f};
    // The stored y of 0.6 points down, so the Y parameter gets 0.4.
    mGesture.Write(mX, 0.6f);
    mGesture.Write(mY, 0.4f);
    OnParamValueChanged(kNoParam);
}

void VocalFilterXY::PaintBackground(juce::Graphics& g)
{
    // Nothing is drawn before the reference height exists: the scale would be infinite.
    if (mReferenceHeight <= 0)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float s = h / static_cast<float>(mReferenceHeight);
    const juce::Colour colour = GetCurrentDrawable().GetForeground().GetColour();
    const float m = kMarkerSize * s;
    // The dot's top left corner travels over the size less the dot, so fractions 0 and 1 keep it
    // inside: with w 200 and m 24, x runs from 0 to 176.
    const juce::Point<float> p((w - m) * mPoint.x, (h - m) * mPoint.y);
    // 12 is half of kMarkerSize, which makes this the dot's centre; the circle's radius is its
    // distance from the middle. Both constants must change together.
    const juce::Point<float> marker = p + juce::Point<float>(12.0f * s, 12.0f * s);
    const juce::Point<float> c(static_cast<float>(getWidth() / 2), static_cast<float>(getHeight() / 2));
    const float d = c.getDistanceFrom(marker);
    g.setColour(colour);
    g.drawEllipse(c.x - d, c.y - d, 2.0f * d, 2.0f * d, 2.0f * s);
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x33)));
    g.fillEllipse(c.x - d, c.y - d, 2.0f * d, 2.0f * d);
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(0xcc)));
    g.fillEllipse(p.x, p.y, m, m);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
