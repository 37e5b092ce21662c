#include "Graphics/IDrawable.h"

#include "Utils/XMLUtils.h"

#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

const std::optional<juce::Rectangle<float>> kNoRectangle;

} // namespace

const std::optional<juce::Rectangle<float>>& IDrawable::FirstBounds() const
{
    for (const IDrawable* drawable = this; drawable; drawable = drawable->mParent)
        if (drawable->mBounds)
            return drawable->mBounds;
    return kNoRectangle;
}

void IDrawable::SetBounds(juce::Rectangle<float> area)
{
    mBounds = area;
    if (mPendingSubBounds)
    {
        const juce::Rectangle<float> pending = *mPendingSubBounds;
        SetSubBounds({pending.getX(), pending.getY(), pending.getWidth() > 0 ? pending.getWidth() : area.getWidth(),
                      pending.getHeight() > 0 ? pending.getHeight() : area.getHeight()});
    }
}

void IDrawable::SetSubBounds(juce::Rectangle<float> area)
{
    const juce::Rectangle<float> bounds = FirstBounds().value_or(juce::Rectangle<float>());
    if (bounds.getWidth() > 0 && bounds.getHeight() > 0)
    {
        mRelativeSubBounds = juce::Rectangle<float>(area.getX() / bounds.getWidth(), area.getY() / bounds.getHeight(),
                                                    area.getWidth() / bounds.getWidth(),
                                                    area.getHeight() / bounds.getHeight());
        mPendingSubBounds.reset();
    }
    else
    {
        mPendingSubBounds = area;
        mRelativeSubBounds.reset();
    }
}

juce::Rectangle<float> IDrawable::GetDrawingRectangle() const
{
    if (mPendingSubBounds)
        return *mPendingSubBounds;
    const juce::Rectangle<float> bounds = FirstBounds().value_or(juce::Rectangle<float>());
    juce::Rectangle<float> relative(0, 0, 1, 1);
    for (const IDrawable* drawable = this; drawable; drawable = drawable->mParent)
        if (drawable->mRelativeSubBounds)
        {
            relative = *drawable->mRelativeSubBounds;
            break;
        }
    return {relative.getX() * bounds.getWidth(), relative.getY() * bounds.getHeight(),
            relative.getWidth() * bounds.getWidth(), relative.getHeight() * bounds.getHeight()};
}

float IDrawable::GetScaleFactor() const
{
    for (const IDrawable* drawable = this; drawable; drawable = drawable->mParent)
        if (drawable->mScaleProvider)
            return drawable->mScaleProvider->GetHorizontalScale();
    return 1.0f;
}

void IDrawable::NotifyChanged()
{
    for (IDrawable* drawable = this; drawable; drawable = drawable->mParent)
        if (drawable->mRepaintHandler)
        {
            drawable->mRepaintHandler->DrawableChanged(*this);
            return;
        }
}

void IDrawable::InitSubBoundsFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                     const DeclarativeUI::ISharedContext& context, const std::string& prefix)
{
    const auto& numbers = context.GetNumericConstants();
    const std::optional<float> x = XMLUtils::FindPrefixedAttributeValue<float>("x", prefix, element, style, numbers);
    const std::optional<float> y = XMLUtils::FindPrefixedAttributeValue<float>("y", prefix, element, style, numbers);
    const std::optional<float> w = XMLUtils::FindPrefixedAttributeValue<float>("w", prefix, element, style, numbers);
    const std::optional<float> h = XMLUtils::FindPrefixedAttributeValue<float>("h", prefix, element, style, numbers);
    if (!x && !y && !w && !h)
        return;
    const juce::Rectangle<float> bounds = FirstBounds().value_or(juce::Rectangle<float>());
    const float left = x.value_or(0.0f);
    const float top = y.value_or(0.0f);
    SetSubBounds({left, top, w.value_or(bounds.getWidth() - left), h.value_or(bounds.getHeight() - top)});
}

std::optional<bool> IDrawable::ReadOptionalBool(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                                const DeclarativeUI::ISharedContext& context, const std::string& name)
{
    XMLUtils::FoundAttribute found = XMLUtils::FindAttribute(element, name);
    if (!found)
        found = XMLUtils::FindAttribute(style, name);
    if (!found)
        return std::nullopt;
    return ParseXmlBoolWithConstants(
        std::string_view(found.attribute->value(), found.attribute->value_size()), name,
        element ? std::string_view(element->name(), element->name_size()) : std::string_view(),
        context.GetNumericConstants());
}

} // namespace Norvane::JuceNorvaneLib::Graphics
