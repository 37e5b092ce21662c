#pragma once

#include "Description/AttributesHolder.h"
#include "Description/ISharedContext.h"
#include "Graphics/IScaleProvider.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Norvane::JuceNorvaneLib::Graphics {

// The base of every drawing description: what to paint inside a rectangle, read from the
// attributes of an element, exposed as named attributes and painted with a juce::Graphics.
//
// Every property is optional. An unset property is taken from the parent drawable, and so on up
// the chain, then from the property's fixed default: a hover look repeats only what differs from
// the normal look. Message thread only.
class IDrawable : public DeclarativeUI::AttributesHolder
{
public:
    // Told when an attribute setter changed a property; the owning component repaints.
    class RepaintHandler
    {
    public:
        virtual ~RepaintHandler() = default;
        virtual void DrawableChanged(IDrawable& drawable) = 0;
    };

    ~IDrawable() override = default;

    virtual void Draw(juce::Graphics& g) = 0;
    // Reads the properties from prefixed attributes of element (then of style, which may be null);
    // whatever the element does not mention becomes unset. Errors are Norvane::CException.
    virtual void InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                             const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                             bool readSubBounds) = 0;
    // Reads prefix + "x", "y", "w", "h" as the drawing rectangle inside the bounds.
    virtual void InitSubBoundsFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                      const DeclarativeUI::ISharedContext& context, const std::string& prefix);
    // The outer area; a drawing rectangle kept while no bounds were known is converted now.
    virtual void SetBounds(juce::Rectangle<float> area);
    // The drawing rectangle, stored relative to the first bounds up the chain, or kept as given
    // (pending) while those have no area.
    virtual void SetSubBounds(juce::Rectangle<float> area);
    virtual void SetParent(IDrawable* parent) { mParent = parent; }
    virtual IDrawable* GetParent() const { return mParent; }
    virtual void SetScaleProvider(const IScaleProvider* provider) { mScaleProvider = provider; }
    virtual void SetRepaintHandler(RepaintHandler* handler) { mRepaintHandler = handler; }

    const std::string& GetTitle() const { return mTitle; }
    void SetTitle(std::string title) { mTitle = std::move(title); }

    // The rectangle Draw paints in, from the origin of the space the bounds' size is given in.
    juce::Rectangle<float> GetDrawingRectangle() const;
    // The horizontal scale of the first scale provider from this drawable up; 1 when none.
    float GetScaleFactor() const;
    // The first scale provider from this drawable up; null when none.
    const IScaleProvider* FindScaleProvider() const;

protected:
    IDrawable() = default;
    IDrawable(const IDrawable&) = default;
    IDrawable& operator=(const IDrawable&) = default;

    // The first drawable of class D from this one up the chain that sets the property, or null.
    template <class D, class T>
    const D* FindSetter(std::optional<T> D::*property) const
    {
        for (const IDrawable* drawable = this; drawable; drawable = drawable->GetParent())
        {
            const D* typed = dynamic_cast<const D*>(drawable);
            if (!typed)
                return nullptr;
            if ((typed->*property).has_value())
                return typed;
        }
        return nullptr;
    }

    // The property's value from the chain, or the fixed default.
    template <class D, class T>
    T Resolve(std::optional<T> D::*property, const T& fallback) const
    {
        const D* setter = FindSetter(property);
        return setter ? *(setter->*property) : fallback;
    }

    // The scale factor of a property: from the drawable that sets it, or from the chain's last
    // drawable when none does.
    template <class D, class T>
    float ScaleOf(std::optional<T> D::*property) const
    {
        if (const D* setter = FindSetter(property))
            return setter->GetScaleFactor();
        const IDrawable* last = this;
        while (last->GetParent())
            last = last->GetParent();
        return last->GetScaleFactor();
    }

    // The attribute setters' write: nothing when this drawable already holds an equal value;
    // otherwise store, mark set and tell the first repaint handler up the chain.
    template <class D, class T>
    void WriteProperty(std::optional<T> D::*property, T value)
    {
        std::optional<T>& own = static_cast<D&>(*this).*property;
        if (own.has_value() && SameValue(*own, value))
            return;
        own = std::move(value);
        NotifyChanged();
    }

    void NotifyChanged();

    // Floats are equal unless one is less than the other; everything else compares exactly.
    template <class T>
    static bool SameValue(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
            return !(a < b) && !(b < a);
        else
            return a == b;
    }

    // The attribute of element, else of style (either may be null), or null.
    static const rapidxml::xml_attribute<>* FindAttribute(const rapidxml::xml_node<>* element,
                                                          const rapidxml::xml_node<>* style, const std::string& name);
    static std::string_view TextOf(const rapidxml::xml_attribute<>* attribute);
    // The text with the context's string constants substituted as its syntax asks.
    static std::string ResolveText(const DeclarativeUI::ISharedContext& context, std::string_view text);

    // A boolean attribute (element, then style) read with constant references; empty when absent.
    static std::optional<bool> ReadOptionalBool(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                                const DeclarativeUI::ISharedContext& context,
                                                const std::string& name);

private:
    const std::optional<juce::Rectangle<float>>& FirstBounds() const;

    IDrawable* mParent = nullptr;
    RepaintHandler* mRepaintHandler = nullptr;
    const IScaleProvider* mScaleProvider = nullptr;
    std::string mTitle;
    std::optional<juce::Rectangle<float>> mBounds;
    std::optional<juce::Rectangle<float>> mRelativeSubBounds;
    std::optional<juce::Rectangle<float>> mPendingSubBounds;
};

} // namespace Norvane::JuceNorvaneLib::Graphics
