/*
 * Resolves a drawable's geometry, scale and change notices through its chain of parents, and reads
 * attributes for its subclasses. The drawing rectangle is kept as fractions of the first bounds up
 * the chain, so it follows later size changes. While those bounds have no area it waits in
 * absolute units until SetBounds converts it. Parents are plain pointers walked on each query, so
 * they must outlive their children or be detached first.
 */
#include "Graphics/IDrawable.h"

#include "Utils/XMLUtils.h"

#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {

// FirstBounds returns a reference, so its empty answer needs an object that outlives the call.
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
    // Stored first, because SetSubBounds looks the bounds up again through FirstBounds.
    mBounds = area;
    if (mPendingSubBounds)
    {
        const juce::Rectangle<float> pending = *mPendingSubBounds;
        // A pending width or height of zero or less becomes the whole area's: (10, 0, 0, 20) in a
        // 200 by 100 area turns into (10, 0, 200, 20).
        SetSubBounds({pending.getX(), pending.getY(), pending.getWidth() > 0 ? pending.getWidth() : area.getWidth(),
                      pending.getHeight() > 0 ? pending.getHeight() : area.getHeight()});
    }
}

void IDrawable::SetSubBounds(juce::Rectangle<float> area)
{
    const juce::Rectangle<float> bounds = FirstBounds().value_or(juce::Rectangle<float>());
    if (bounds.getWidth() > 0 && bounds.getHeight() > 0)
    {
        // Only the size of the bounds counts, not their position: (20, 10, 100, 50) in 200 by 100
        // is stored as (0.1, 0.1, 0.5, 0.5).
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
    // Only this drawable's own pending rectangle is used, not a parent's.
    if (mPendingSubBounds)
        return *mPendingSubBounds;
    const juce::Rectangle<float> bounds = FirstBounds().value_or(juce::Rectangle<float>());
    juce::Rectangle<float> relative(0, 0, 1, 1);
    // The nearest relative rectangle wins, and may belong to another drawable than the bounds do;
    // with none, the whole area is used.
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
    const IScaleProvider* provider = FindScaleProvider();
    return provider != nullptr ? provider->GetHorizontalScale() : 1.0f;
}

const IScaleProvider* IDrawable::FindScaleProvider() const
{
    for (const IDrawable* drawable = this; drawable; drawable = drawable->mParent)
        if (drawable->mScaleProvider)
            return drawable->mScaleProvider;
    return nullptr;
}

void IDrawable::NotifyChanged()
{
    for (IDrawable* drawable = this; drawable; drawable = drawable->mParent)
        if (drawable->mRepaintHandler)
        {
            // The handler may belong to a parent, yet it is given the drawable that changed.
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
    // With none of the four present, an earlier drawing rectangle stays as it was.
    if (!x && !y && !w && !h)
        return;
    const juce::Rectangle<float> bounds = FirstBounds().value_or(juce::Rectangle<float>());
    const float left = x.value_or(0.0f);
    const float top = y.value_or(0.0f);
    // A missing size reaches to the far edge: x 30 in bounds 200 wide gives width 170. With
    // neither x nor w and no known bounds, the width is 0 and stays pending until SetBounds fills
    // it in.
    SetSubBounds({left, top, w.value_or(bounds.getWidth() - left), h.value_or(bounds.getHeight() - top)});
}

const rapidxml::xml_attribute<>* IDrawable::FindAttribute(const rapidxml::xml_node<>* element,
                                                          const rapidxml::xml_node<>* style, const std::string& name)
{
    if (XMLUtils::FoundAttribute found = XMLUtils::FindAttribute(element, name))
        return found.attribute;
    return XMLUtils::FindAttribute(style, name).attribute;
}

std::string_view IDrawable::TextOf(const rapidxml::xml_attribute<>* attribute)
{
    // The size is passed because rapidxml can leave values unterminated; the view lasts only as
    // long as the document's text.
    return {attribute->value(), attribute->value_size()};
}

std::string IDrawable::ResolveText(const DeclarativeUI::ISharedContext& context, std::string_view text)
{
    if (context.UsesConstantReferences())
        return stlutils::ExpandConstants(text, context.GetStringConstants());
    return XMLUtils::ResolveStringConstants(text, context.GetStringConstants());
}

std::optional<bool> IDrawable::ReadOptionalBool(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                                const DeclarativeUI::ISharedContext& context, const std::string& name)
{
    const rapidxml::xml_attribute<>* found = FindAttribute(element, style, name);
    if (!found)
        return std::nullopt;
    // element can be null when the style alone holds the attribute; the element name passed is
    // then empty.
    return ParseXmlBoolWithConstants(
        TextOf(found), name,
        element ? std::string_view(element->name(), element->name_size()) : std::string_view(),
        context.GetNumericConstants());
}

} // namespace Norvane::JuceNorvaneLib::Graphics
