/*
 * Draws a black drop shadow behind a single wrapped child while painting the wrapper's own
 * background. Creation reads the options in pixels; once the children are loaded, the geometry is
 * divided by the wrapper's height and the shadower starts listening to the child. From then on the
 * child's showing and toggle notifications update a visibility flag that painting reads, and
 * radius and offsets are turned back into pixels for each paint.
 */
#include "Widgets/Shadower.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Graphics/ShadowEffect.h"
#include "Widgets/ButtonBase.h"

#include <CException.h>
#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>

#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();

} // namespace

Shadower::Shadower(const std::string& name, const ShadowerOptions& options)
    : SmartComponent(name), ISmartComponentListener(name), mOptions(options)
{
}

std::unique_ptr<Shadower> Shadower::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const ConstantsHashMap& constants = shared.GetNumericConstants();
    ShadowerOptions options;
    const auto readFloat = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeValue<float>(attribute, &element, style, constants, fallback, kLargestFloat);
    };
    options.radius = readFloat("radius", options.radius);
    options.offsetX = readFloat("off-x", options.offsetX);
    options.offsetY = readFloat("off-y", options.offsetY);
    options.alpha = readFloat("alpha", options.alpha);
    options.toggleMode = XMLUtils::GetAttributeValue<int>("toggle-mode", &element, style, constants, options.toggleMode,
                                                          std::numeric_limits<int>::max());
    // The element's own clip-shadow wins over the style's; with neither, the shadow is not
    // clipped.
    const rapidxml::xml_attribute<>* clip = element.first_attribute("clip-shadow");
    if (!clip && style)
        clip = style->first_attribute("clip-shadow");
    options.clipShadow = clip && ParseXmlBoolWithConstants(clip->value(), "clip-shadow", element.name(), constants);
    return std::make_unique<Shadower>(name, options);
}

void Shadower::UpdateAfterChildrenLoading()
{
    // A wrapper laid out without height keeps its design values: dividing by zero would leave the
    // shadow undefined.
    if (getHeight() > 0)
    {
        // At height 100 a radius of 4 becomes 0.04, which gives 8 once the wrapper is 200 high. A
        // second run would divide the fractions again.
        const float height = static_cast<float>(getHeight());
        mOptions.radius /= height;
        mOptions.offsetX /= height;
        mOptions.offsetY /= height;
        mRelative = true;
    }
    if (GetNumChildEntries() != 1)
        NORVANE_THROW("Shadower component " + getName().toStdString() + " must have only one child.");
    if (SmartComponent* child = GetWrapped())
    {
        child->AddListener(this);
        mShadowVisible = ShadowWanted(child);
    }
}

// Undoes the division by the height, because a shadower built from these options divides them
// again after its own child is loaded. Without this the copy's radius and offsets would shrink to
// almost nothing.
ShadowerOptions Shadower::GetOptionsForCopy() const
{
    ShadowerOptions options = mOptions;
    if (mRelative)
    {
        const float height = static_cast<float>(getHeight());
        options.radius *= height;
        options.offsetX *= height;
        options.offsetY *= height;
    }
    return options;
}

// Null unless there is exactly one child; callers take that as nothing to shade.
DeclarativeUI::SmartComponent* Shadower::GetWrapped() const
{
    return GetNumChildEntries() == 1 ? FindChild(GetLastChildName(), false, 1) : nullptr;
}

bool Shadower::ShadowWanted(const DeclarativeUI::SmartComponent* child) const
{
    if (child == nullptr || !child->isVisible())
        return false;
    const auto* button = dynamic_cast<const ButtonBase*>(child);
    if (button == nullptr || mOptions.toggleMode == 0)
        return true;
    // Mode 1 makes the left side true, so the button has to be off. Another non-zero mode makes it
    // false, so the button has to be on.
    return (mOptions.toggleMode == 1) == !button->GetToggleState();
}

void Shadower::onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* child, bool /*showing*/)
{
    const bool visible = ShadowWanted(child);
    if (visible == mShadowVisible)
        return;
    mShadowVisible = visible;
    RepaintPaintingBounds();
}

void Shadower::onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* child)
{
    // Repaints even when the flag keeps its value, unlike the showing handler.
    mShadowVisible = ShadowWanted(child);
    RepaintPaintingBounds();
}

juce::DropShadow Shadower::GetShadow() const
{
    const float height = static_cast<float>(getHeight());
    const float alpha = mOptions.alpha;
    // Clamped before the conversion, so the byte cannot wrap: 0.4 gives 102 and 1.5 gives 255.
    const juce::uint8 alphaByte = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : static_cast<juce::uint8>(std::lround(alpha * 255.0f));
    // A radius below one pixel is cut to 0 and then raised to 1, because juce::DropShadow expects
    // a positive radius.
    const int radius = static_cast<int>(mOptions.radius * height);
    return juce::DropShadow(juce::Colours::black.withAlpha(alphaByte), radius == 0 ? 1 : radius,
                            {static_cast<int>(mOptions.offsetX * height), static_cast<int>(mOptions.offsetY * height)});
}

void Shadower::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const SmartComponent* child = GetWrapped();
    if (!mShadowVisible || child == nullptr)
        return;
    if (mOptions.clipShadow)
    {
        // The exclusion must not outlast the shadow, or later painting with this context would
        // lose the child's area, so the clip state is saved here and restored after drawing.
        g.saveState();
        g.excludeClipRegion(child->getBounds());
    }
    Graphics::ShadowEffect::DrawForRectangle(GetShadow(), g, child->getBounds().toFloat(), false);
    if (mOptions.clipShadow)
        g.restoreState();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
