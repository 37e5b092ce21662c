/*
 * Turns a component's text about its centre on a timer and builds such a component from an XML
 * node. The angle lives in the text drawable, so each tick reads it back, adds a fixed step and
 * repaints. The timer runs only while the spinning flag is set and the component is visible;
 * hiding keeps both flag and angle, so showing resumes the turn.
 */
#include "Widgets/Spinner.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"

#include <CException.h>

#include <cmath>
#include <functional>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// 2 pi radians in 20 ms ticks: one turn per second, scaled by the period below.
constexpr double kTurnPerTick = 125.66370614359172;

// A period of 1 s gives 125.66 / 1000 = 0.1257 radians, so 50 ticks make a full turn.
float AngleStep(float periodSeconds)
{
    const float periodMs = periodSeconds * 1000.0f;
    return static_cast<float>(kTurnPerTick / static_cast<double>(periodMs));
}

} // namespace

Spinner::Spinner(const std::string& name, float periodSeconds) : SmartComponent(name)
{
    // A negative period passes and yields a negative step, which turns the text the other way.
    if (periodSeconds == 0.0f || !std::isfinite(periodSeconds))
        NORVANE_THROW("spinner " + name + ": the period must be a number other than 0");
    mAngleStep = AngleStep(periodSeconds);
    CreateSlot<void(int)>("SetSpinning", [this](int on) { SetSpinning(on != 0); });
}

Spinner::~Spinner()
{
    stopTimer();
}

std::unique_ptr<Spinner> Spinner::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const bool spinning = XMLUtils::GetBoolAttributeValue("spinning", &node, style, true, shared.mVariables);
    const auto* period = XMLUtils::FindAttributeOrStyle("period", &node, style);
    XMLUtils::CheckRequiredAttribute(period, "widgets/Spinner", __LINE__, "period");
    const double seconds = ArithmeticExpression(period->value()).Evaluate(shared.mVariables);
    auto spinner = std::make_unique<Spinner>(name, static_cast<float>(seconds));
    spinner->SetSpinning(spinning);
    return spinner;
}

void Spinner::SetRotation(float radians)
{
    Graphics::TextDrawable& text = GetTextPart();
    text.WriteRotation(radians);
    text.WriteRotationStyle(Graphics::TextDrawable::Rotation::AboutCentre);
}

void Spinner::SetSpinning(bool spinning)
{
    mSpinning = spinning;
    if (!spinning)
    {
        stopTimer();
        SetRotation(0.0f);
        return;
    }
    // A running timer is left alone, since starting it again would restart its current interval.
    // While invisible only the flag is stored, and visibilityChanged starts the timer later.
    if (isVisible() && !isTimerRunning())
        startTimer(kTickMs);
}

void Spinner::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (mSpinning && isShowing())
        startTimer(kTickMs);
    else
        stopTimer();
}

void Spinner::Step()
{
    const float turned = GetTextPart().GetRotation() + mAngleStep;
    // Wrapping keeps the angle small, so float precision holds over long runs: 6.2 + 0.1257
    // becomes about 0.0425. fmod keeps the sign, so negative steps wrap too.
    SetRotation(static_cast<float>(std::fmod(static_cast<double>(turned), kTwoPi)));
    repaint();
}

void Spinner::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("Spinner::timerCallback", [this] { Step(); });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
