/*
 * Turns look codes into a text colour and a circle colour for one marker, and animates a short
 * blink between them. UpdateStatus, SetMode and the mouse handlers go through ApplyLook and
 * ApplyPair, which set the drawn colours and also remember them as the current pair. BlinkStep
 * writes only the drawn colours, so the remembered pair is what a finished blink returns to.
 * mStatus, mMode and mShowOnCopy together decide when the icon is shown or hidden. The timer is
 * not started here, and the blinking flag must be set before its first tick, or that tick stops
 * it.
 */
#include "Widgets/CopyIcon.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"

#include <math/ArithmeticExpression.h>

#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr int kBlinkCycles = 3;

// Scales red, green and blue down and truncates, so 200 becomes 153; alpha is kept, so a
// transparent circle stays transparent.
juce::Colour Darkened(juce::Colour c)
{
    const auto channel = [](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * 0.7692308f); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha());
}

} // namespace

CopyIcon::CopyIcon(const std::string& name, std::uint64_t index, bool hover, bool showOnCopy)
    : SmartComponent(name), mIndex(index), mHover(hover), mShowOnCopy(showOnCopy)
{
    CreateSlot<void(int, int)>("UpdateStatus", [this](int i, int status) { UpdateStatus(i, status); });
}

std::unique_ptr<CopyIcon> CopyIcon::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    // An attribute missing on the element is looked up in its style; a colour found in neither is
    // a default juce::Colour, which is transparent black.
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto find = [&](const char* attribute) { return XMLUtils::FindAttributeOrStyle(attribute, &node, style); };
    const auto colour = [&](const char* attribute) {
        const auto* found = find(attribute);
        return found != nullptr ? LookAndFeel::NColour::ParseColourAttribute(found, shared) : juce::Colour();
    };
    // Only the number 1 switches these on ("yes" and "2" leave them off).
    const auto one = [&](const char* attribute) {
        const auto* found = find(attribute);
        return found != nullptr && std::atoi(found->value()) == 1;
    };
    Colours colours{colour("default-color"), colour("selected-color"), colour("active-color"),
                    colour("default-circle-color"), colour("active-circle-color")};
    const bool hover = one("hover");
    const bool showOnCopy = one("show-on-copy");
    std::uint64_t index = 1;
    // The number may be an expression over the description's variables; without the attribute the
    // icon stands for item 1.
    if (const auto* found = find("index"))
        index = static_cast<std::uint64_t>(ArithmeticExpression(found->value()).Evaluate(shared.mVariables));
    auto icon = std::make_unique<CopyIcon>(name, index, hover, showOnCopy);
    icon->SetColours(colours);
    icon->SetScStyle(XMLUtils::GetBoolAttributeValue("sc-style", &node, style, false, shared.mVariables));
    icon->SetTooltips(XMLUtils::GetStringAttribute(shared, "tooltip-copy", &node, style, ""),
                      XMLUtils::GetStringAttribute(shared, "tooltip-paste", &node, style, ""));
    return icon;
}

// Stores the palette only. The drawn and remembered colours keep their old values until the next
// ApplyLook.
void CopyIcon::SetColours(const Colours& colours)
{
    mColours = colours;
    mSelectedCircle = Darkened(colours.activeCircle);
    mActiveCircle = mSelectedCircle;
}

void CopyIcon::SetTooltips(const std::string& copy, const std::string& paste)
{
    // One missing text rejects both, which leaves the earlier pair in place. SetMode relies on
    // this: an empty copy or paste text means that no pair was given.
    if (copy.empty() || paste.empty())
        return;
    mTooltipCopy = copy;
    mTooltipPaste = paste;
    SetTooltipText(copy);
}

// Falls back to a fully transparent white when the hover look has no colour of its own, so
// hovering then makes the circle disappear.
juce::Colour CopyIcon::HoverCircle()
{
    const Graphics::FilledDrawable& hover = GetHoverDrawable().GetBackground();
    return hover.HasOwnColour() ? hover.GetColour() : juce::Colour(0x00FFFFFF);
}

void CopyIcon::SetTooltipText(const std::string& text)
{
    GetAttributesMap().GetAttributeAccessor("tooltip").setter(*this, DeclarativeUI::AttributeValue(text));
}

std::string CopyIcon::GetTooltipText() const
{
    return std::string(static_cast<std::string_view>(GetAttributesMap().GetAttributeAccessor("tooltip").getter(*this)));
}

void CopyIcon::ApplyPair(juce::Colour text, juce::Colour circle, bool repaintNow)
{
    SetTextColour(text);
    SetBackgroundColour(circle);
    mCurrentTextColour = text;
    mCurrentCircleColour = circle;
    if (repaintNow)
        repaint();
}

// Picks the pair for a look code without changing mStatus, which lets the mouse handlers reapply
// the present look. A code outside 0 to 3 makes both colours transparent.
void CopyIcon::ApplyLook(std::int32_t status, bool repaintNow)
{
    switch (status)
    {
    case 0: ApplyPair(mColours.text, mColours.circle, repaintNow); break;
    case 1: ApplyPair(mColours.selected, mSelectedCircle, repaintNow); break;
    case 2:
        ApplyPair(mColours.text, mHover ? (HoverCircle()) : mColours.circle,
                  repaintNow);
        break;
    case kActiveStatus: ApplyPair(mColours.active, mActiveCircle, repaintNow); break;
    default: ApplyPair(juce::Colour(), juce::Colour(), repaintNow); break;
    }
}

void CopyIcon::UpdateStatus(int index, int status)
{
    // The slot counts items from 0 and mIndex from 1, so index 2 addresses the icon whose mIndex
    // is 3.
    if (mIndex != static_cast<std::uint64_t>(index) + 1)
        return;
    if (mShowOnCopy)
    {
        // A show-on-copy icon appears when it becomes active; a repeated active code falls through
        // and just reapplies the look.
        if (status == kActiveStatus && mStatus != kActiveStatus)
        {
            setVisible(true);
            mStatus = kActiveStatus;
            ApplyLook(kActiveStatus, true);
            return;
        }
        // Needs the previous mStatus, so it must run before the assignment below. In paste mode
        // the icon stays visible when it stops being active.
        if (mMode != 1 && status != kActiveStatus && mStatus == kActiveStatus)
            setVisible(false);
    }
    mStatus = status;
    ApplyLook(status, true);
}

void CopyIcon::SetMode(std::int32_t mode)
{
    // Without a tooltip pair neither branch runs and only mMode changes; the look is then not
    // reset to normal.
    if (mode == 0 && !mTooltipCopy.empty())
    {
        // mMode and mStatus still hold the values from before the switch here, so the hiding test
        // has to come before both are overwritten.
        if (mShowOnCopy && mMode != 1 && mStatus == kActiveStatus)
            setVisible(false);
        mStatus = 0;
        ApplyLook(0, true);
        SetTooltipText(mTooltipCopy);
    }
    else if (mode == 1 && !mTooltipPaste.empty())
        SetTooltipText(mStatus == kActiveStatus ? "Cancel Copy/Paste" : mTooltipPaste);
    mMode = mode;
}

void CopyIcon::BlinkStep()
{
    if (!mBlinking)
    {
        stopTimer();
        return;
    }
    // Progress rises by 0.04 a step and reaches 1 at tick 25, so ticks 0 to 25 make one cycle of
    // 26 steps and three cycles take 78.
    float p = static_cast<float>(mTick) * 0.04f;
    ++mTick;
    if (p >= 1.0f)
    {
        mTick = 0;
        ++mCycles;
        p = 1.0f;
    }
    // An active icon already shows the active pair, and blending from it would change nothing, so
    // it starts from the selected colours. SetColours makes both circles equal, so only its text
    // colour moves.
    const bool active = mStatus == kActiveStatus;
    const juce::Colour textFrom = active ? mColours.selected : mCurrentTextColour;
    const juce::Colour circleFrom = active ? mSelectedCircle : mCurrentCircleColour;
    // Bypasses ApplyPair on purpose of state: storing a blended colour as current would lose the
    // pair restored at the end and shift the start of each following step.
    SetTextColour(textFrom.interpolatedWith(mColours.active, p));
    SetBackgroundColour(circleFrom.interpolatedWith(mActiveCircle, p));
    // mTick is already 0 at this point, so clearing mCycles lets a later timer start run a full
    // blink again.
    if (mCycles >= kBlinkCycles)
    {
        stopTimer();
        mCycles = 0;
        SetTextColour(mCurrentTextColour);
        SetBackgroundColour(mCurrentCircleColour);
        // A show-on-copy icon that was visible just for the blink goes away again, unless it is
        // active or in paste mode.
        if (mShowOnCopy && mStatus != kActiveStatus && mMode != 1)
            setVisible(false);
    }
    repaint();
}

void CopyIcon::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("CopyIcon::timerCallback", [this] { BlinkStep(); });
}

void CopyIcon::mouseEnter(const juce::MouseEvent& e)
{
    if (mHover)
    {
        // The look is applied first because it sets the circle too; the hover colour must come
        // after it. Set directly, it does not enter mCurrentCircleColour.
        ApplyLook(mStatus, false);
        SetBackgroundColour(HoverCircle());
    }
    SmartComponent::mouseEnter(e);
}

void CopyIcon::mouseExit(const juce::MouseEvent& e)
{
    if (mHover)
        ApplyLook(mStatus, false);
    SmartComponent::mouseExit(e);
}

void CopyIcon::PaintBackground(juce::Graphics& g)
{
    if (mScStyle)
    {
        SmartComponent::PaintBackground(g);
        return;
    }
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Draws a centred ellipse over three quarters of each side: at 40 by 40 pixels it starts at 5
    // and is 30 wide. The text comes last so that the circle does not cover it.
    g.setColour(GetBackground().GetColour());
    g.fillEllipse(w * 0.125f, h * 0.125f, w * 0.75f, h * 0.75f);
    PaintTextLayer(g);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
