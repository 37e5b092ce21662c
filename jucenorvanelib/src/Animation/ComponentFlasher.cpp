/*
 * Builds a flasher from an XML element and runs it as a small state machine on a juce::Timer. A
 * start goes through StartPhases, which picks the first phase, then paints the first frame and
 * starts the timer. On a tick Advance moves mPhase and mStep, BlendAmount turns them into a
 * strength, and the flashing entries are repainted from their base colour. One mPhase and one
 * mStep serve all entries, so starting any flash restarts the timing for the whole flasher. The
 * base colour has to be read after an earlier flash was undone, which fixes the order of calls in
 * both start methods.
 */
#include "Animation/ComponentFlasher.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "LookAndFeel/NColour.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <functional>
#include <limits>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SignatureOf;
using DeclarativeUI::SmartComponent;

// The components named by the child elements are looked up at once, so they must already be in
// shared.mComponents when this runs. The flasher's own colour is complete before the first
// AddComponent, because entries without a colour copy it there.
std::unique_ptr<ComponentFlasher> ComponentFlasher::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const auto* style = shared.GetStyleOf(&node);
    const auto number = [&](const char* attribute, double defaultValue) {
        return XMLUtils::GetAttributeValue<double>(attribute, &node, style, shared.mVariables, defaultValue,
                                                   std::numeric_limits<double>::max());
    };
    ComponentFlasherAttributes attributes = ComponentFlasherAttributes::FromTimes(
        number("refresh-rate", 20.0), number("fade-in", 0.0), number("hold", 0.0), number("fade-out", 1000.0));
    // The alpha of the given colour becomes the strength of the blend and the colour itself is
    // made opaque. For example 80FF0000 gives opaque red with a strength of 128 / 255, about 0.5.
    // Left in the colour, the alpha would also make the component itself more transparent during
    // the flash.
    if (const auto* colour = FindXmlAttribute(&node, "flash-color"))
    {
        const juce::Colour parsed = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
        attributes.mFlashAlpha = static_cast<float>(parsed.getAlpha()) / 255.0f;
        attributes.mFlashColour = parsed.withAlpha(static_cast<juce::uint8>(0xFF));
    }
    attributes.mRefreshCompColorOnFlash =
        XMLUtils::GetBoolAttributeValue("refresh-comp-color-on-flash", &node, style, true, shared.mVariables);
    auto flasher = std::make_unique<ComponentFlasher>(name, attributes);
    for (const auto* child = node.first_node("smartcomponent"); child != nullptr;
         child = child->next_sibling("smartcomponent"))
    {
        const auto* title = FindXmlAttribute(child, "title");
        XMLUtils::CheckRequiredAttribute(title, __FILE__, __LINE__, "title");
        const std::string componentName = shared.ResolveConstants(std::string_view(title->value(), title->value_size()));
        const auto found = shared.mComponents.find(componentName);
        if (found == shared.mComponents.end() || found->second == nullptr)
            throw CException("[ComponentFlasher] Unknown component " + componentName, __FILE__, __LINE__);
        SmartComponent& component = *found->second;
        const auto* type = FindXmlAttribute(child, "flash-type");
        XMLUtils::CheckRequiredAttribute(type, __FILE__, __LINE__, "flash-type");
        const std::string attribute(type->value(), type->value_size());
        const auto* entry = component.GetAttributesMap().Find(attribute);
        if (entry == nullptr)
            throw CException("[ComponentFlasher] Unknown flash-type in component-flasher " + name + ": " + attribute,
                             __FILE__, __LINE__);
        // Checked once here because the flash later reads the attribute as a colour and writes it
        // back on its ticks.
        if (entry->type != DeclarativeUI::AttributeType::Colour
            || (entry->flags & DeclarativeUI::AttributesMap::ReadOnly) != 0)
            throw CException("[ComponentFlasher] Attribute " + attribute + " for SmartComponent "
                                 + component.GetTitle() + " is not a color or is read only",
                             __FILE__, __LINE__);
        const auto* colour = FindXmlAttribute(child, "flash-color");
        // An explicit colour whose ARGB value equals kUseFlasherColour cannot be told apart from a
        // missing one and also takes the flasher's colour.
        flasher->AddComponent(&component, attribute,
                              colour != nullptr ? LookAndFeel::NColour::ParseColourAttribute(colour, shared)
                                                : juce::Colour(kUseFlasherColour));
    }
    return flasher;
}

ComponentFlasher::ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes)
    : ISmartComponentListener(name), ComponentFlasherAttributes(attributes)
{
    RegisterSlot("FinishFlash", SignatureOf<void()>, std::function<void()>([this] { FinishFlash(); }));
    RegisterSlot("FlashComponents", SignatureOf<void()>, std::function<void()>([this] { FlashComponents(); }));
    // The integer only makes the signature fit signals that carry a value; it does not influence
    // the flash.
    RegisterSlot("FlashComponentsInt", SignatureOf<void(int)>, std::function<void(int)>([this](int) { FlashComponents(); }));
}

ComponentFlasher::~ComponentFlasher()
{
    // The timer and the slots both lead back into this object, so both are cut off before the
    // entries are destroyed.
    stopTimer();
    DisconnectIncoming();
}

juce::Colour ComponentFlasher::ColourOf(SmartComponent& component, const std::string& attribute)
{
    return component.GetAttributesMap().GetAttributeAccessor(attribute).getter(component);
}

void ComponentFlasher::SetComponentColour(const std::string& attribute, SmartComponent& component, juce::Colour colour)
{
    component.GetAttributesMap().GetAttributeAccessor(attribute).setter(component, DeclarativeUI::AttributeValue(colour));
    component.repaint();
}

// There is one entry per component: adding the same component again replaces its attribute and
// colours. The flasher's colour is copied into the entry, so a later change of mFlashColour does
// not reach it.
void ComponentFlasher::AddComponent(SmartComponent* component, const std::string& attribute, juce::Colour colour)
{
    if (component == nullptr)
        return;
    Entry entry;
    entry.mAttribute = attribute;
    if (colour.getARGB() == kUseFlasherColour)
    {
        entry.mFlashColour = mFlashColour;
        entry.mFlashAlpha = mFlashAlpha;
    }
    else
    {
        entry.mFlashAlpha = static_cast<float>(colour.getAlpha()) / 255.0f;
        entry.mFlashColour = colour.withAlpha(static_cast<juce::uint8>(0xFF));
    }
    // This base colour stays in use for FlashComponents when mRefreshCompColorOnFlash is off;
    // otherwise it is read anew at each start.
    entry.mBaseColour = entry.mLastColour = ColourOf(*component, attribute);
    mEntries[component] = entry;
    component->AddListener(this);
}

// Fade-in counts mStep up and fade-out counts it down, so one ratio serves both. With 20 fade-out
// steps, step 10 and a strength of 0.8 the result is 0.4. Phase 0 is entered only with a non-zero
// mFadeInSteps, and FromTimes gives at least one fade-out step, which keeps the divisors above
// zero.
float ComponentFlasher::BlendAmount(const Entry& entry) const
{
    if (mPhase == 0)
        return entry.mFlashAlpha * static_cast<float>(mStep) / static_cast<float>(mFadeInSteps);
    if (mPhase == 2)
        return entry.mFlashAlpha * static_cast<float>(mStep) / static_cast<float>(mFadeOutSteps);
    return entry.mFlashAlpha;
}

juce::Colour ComponentFlasher::Blended(const Entry& entry) const
{
    return entry.mBaseColour.interpolatedWith(entry.mFlashColour, BlendAmount(entry));
}

void ComponentFlasher::RestoreFlashing()
{
    for (auto& [component, entry] : mEntries)
        if (entry.mIsFlashing)
            SetComponentColour(entry.mAttribute, *component, entry.mBaseColour);
}

// Puts the flashing components back on their base colours before the caller reads them. Without
// that, a flash started during another would take a half-blended colour as its base and the
// component would never return to its own.
void ComponentFlasher::StartPhases()
{
    stopTimer();
    mStep = 0;
    RestoreFlashing();
    if (mFadeInSteps != 0)
        mPhase = 0;
    else if (mHoldSteps != 0)
        mPhase = 1;
    else
    {
        // With neither fade-in nor hold the flash starts at full strength: mStep equals
        // mFadeOutSteps, so the first frame has a ratio of 1.
        mPhase = 2;
        mStep = static_cast<std::int32_t>(mFadeOutSteps);
    }
}

void ComponentFlasher::FlashComponents()
{
    StartPhases();
    for (auto& [component, entry] : mEntries)
    {
        if (mRefreshCompColorOnFlash)
            entry.mBaseColour = ColourOf(*component, entry.mAttribute);
        entry.mLastColour = Blended(entry);
        entry.mIsFlashing = true;
        SetComponentColour(entry.mAttribute, *component, entry.mLastColour);
    }
    // A rate of 20 gives a 50 ms interval. The division needs mRefreshRate to be at least 1, which
    // FromTimes ensures.
    startTimer(1000 / mRefreshRate);
}

// Restarts the shared phases for one component and always reads its current colour as the base.
// Others that were flashing have just been put back on their base; where that differs from their
// mLastColour, the next tick releases them.
void ComponentFlasher::FlashComponent(SmartComponent* component)
{
    const auto found = mEntries.find(component);
    if (found == mEntries.end())
        return;
    StartPhases();
    Entry& entry = found->second;
    entry.mBaseColour = ColourOf(*component, entry.mAttribute);
    entry.mLastColour = Blended(entry);
    entry.mIsFlashing = true;
    SetComponentColour(entry.mAttribute, *component, entry.mLastColour);
    startTimer(1000 / mRefreshRate);
}

void ComponentFlasher::FinishFlash()
{
    stopTimer();
    mStep = 0;
    RestoreFlashing();
}

bool ComponentFlasher::EnterFadeOut()
{
    mPhase = 2;
    mStep = static_cast<std::int32_t>(mFadeOutSteps);
    if (mFadeOutSteps == 0)
    {
        stopTimer();
        return false;
    }
    // Full strength was already on screen in the phase before, so the fade starts one step down:
    // with 20 steps the first frame is 19 / 20.
    mStep = static_cast<std::int32_t>(mFadeOutSteps) - 1;
    return true;
}

// Moves on by one tick. With 2 fade-in, 1 hold and 2 fade-out steps at strength 1, the start
// paints 0 and the ticks paint 0.5, 1, 1, 0.5 and 0; one more tick stops the timer and paints
// nothing.
bool ComponentFlasher::Advance()
{
    const auto step = static_cast<std::uint32_t>(mStep);
    if (mPhase == 0)
    {
        if (step < mFadeInSteps)
        {
            ++mStep;
            return true;
        }
        mPhase = 1;
        mStep = 0;
        if (mHoldSteps != 0)
        {
            // The tick that leaves the fade-in already counts as the first hold step.
            mStep = 1;
            return true;
        }
        return EnterFadeOut();
    }
    if (mPhase == 1)
    {
        if (step >= mHoldSteps)
            return EnterFadeOut();
        ++mStep;
        return true;
    }
    if (mStep == 0)
    {
        stopTimer();
        return false;
    }
    --mStep;
    return true;
}

void ComponentFlasher::timerCallback()
{
    if (!Advance())
        return;
    for (auto& [component, entry] : mEntries)
    {
        if (!entry.mIsFlashing)
            continue;
        // A colour other than the one painted last was set from outside. The entry is dropped from
        // the flash without a write, and RestoreFlashing will not overwrite it either, since it
        // skips entries that are not flashing.
        if (ColourOf(*component, entry.mAttribute) != entry.mLastColour)
        {
            entry.mIsFlashing = false;
            continue;
        }
        entry.mLastColour = Blended(entry);
        SetComponentColour(entry.mAttribute, *component, entry.mLastColour);
        // The last frame has a strength of 0 and so is the base colour itself. Clearing the flag
        // here means the next start does not write an outdated base colour over later changes.
        if (mPhase == 2 && mStep == 0)
            entry.mIsFlashing = false;
    }
}

void ComponentFlasher::onSmartComponentDeleted(SmartComponent* component)
{
    // Entries are keyed by raw pointer, so the component has to leave the map before another tick
    // or start could use it.
    mEntries.erase(component);
}

} // namespace Norvane::JuceNorvaneLib
