/*
 * Turns attributes and XML into a composite of background, border, text and foreground parts, and
 * hands layout, links and painting on to them. Properties are optionals: a getter resolves the
 * value through the parent chain, while a setter writes only to this drawable, so an unset
 * property keeps following the parent. Sizes are stored unscaled and multiplied by a scale on
 * reading. Link the parent and the scale provider before InitFromXML, because its defaults for
 * corners and border look at inherited values and its font size is divided by the current scale.
 * Draw then paints from whatever the getters resolve to at that moment.
 */
#include "Graphics/NDrawable.h"

#include "Graphics/Gradient.h"
#include "Graphics/JustificationNotation.h"
#include "LookAndFeel/NFont.h"
#include "Utils/XMLUtils.h"

#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>

#include <limits>

namespace Norvane::JuceNorvaneLib::Graphics {

using DeclarativeUI::AttributesMap;
using DeclarativeUI::AttributeValue;

namespace {

// Builds the view from the stored length, since rapidxml can be told to leave names without a
// terminating zero.
bool StartsWith(const rapidxml::xml_attribute<>* attribute, std::string_view prefix)
{
    return std::string_view(attribute->name(), attribute->name_size()).starts_with(prefix);
}

// Whether the element or its style has an attribute whose name begins with prefix.
bool HasAttributeStartingWith(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                              std::string_view prefix)
{
    // Either node may be null and is then skipped. An empty prefix would match the first attribute
    // found.
    for (const rapidxml::xml_node<>* node : {element, style})
        if (node)
            for (const auto* attribute = node->first_attribute(); attribute; attribute = attribute->next_attribute())
                if (StartsWith(attribute, prefix))
                    return true;
    return false;
}

// One coordinate of a rectangle, by index: x, y, width, height.
float Coordinate(juce::Rectangle<float> r, int index)
{
    const float values[] = {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
    return values[index];
}

// Works on a copy and replaces one value: (0, 0, 100, 20) with index 2 and value 60 gives (0, 0,
// 60, 20). The index must be 0 to 3; it is not checked.
juce::Rectangle<float> WithCoordinate(juce::Rectangle<float> r, int index, float value)
{
    float values[] = {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
    values[index] = value;
    return {values[0], values[1], values[2], values[3]};
}

} // namespace

const AttributesMap& NDrawable::GetAttributesMap() const
{
    // Built once, on the first call, and shared by the drawables that use this map. The accessors
    // therefore capture no drawable and get the one to work on as an argument.
    static const AttributesMap map = [] {
        AttributesMap built("drawable");
        // The text part is added with an empty prefix, so its names share one space with the
        // composite's own entries below. Check both sets before adding a name.
        built.DefSubMap("bg-", &NDrawable::mBackground, FilledDrawable().GetAttributesMap())
            .DefSubMap("fg-", &NDrawable::mForeground, FilledDrawable().GetAttributesMap())
            .DefSubMap("", &NDrawable::mText, TextDrawable().GetAttributesMap())
            .DefSubMap("border-", &NDrawable::mBorder, StrokeDrawable().GetAttributesMap());

        built.Def<NDrawable>(
            "title", [](const NDrawable& d) { return AttributeValue::Reference(d.GetTitle()); },
            [](NDrawable& d, const std::string& title) { d.SetTitle(title); }, std::string(), AttributesMap::NoCopy);
        built.Def<NDrawable>(
            "border", [](const NDrawable& d) { return d.GetBorderOn(); },
            [](NDrawable& d, bool on) { d.WriteProperty(&NDrawable::mBorderOn, on); }, false);
        built.Def<NDrawable>(
            "border-style", [](const NDrawable& d) { return d.GetBorderSides(); },
            [](NDrawable& d, unsigned sides) { d.WriteProperty(&NDrawable::mBorderSides, Sides{sides}); }, 15u);
        built.Def<NDrawable>(
            "rounded-corners", [](const NDrawable& d) { return d.GetRoundedCorners(); },
            [](NDrawable& d, unsigned sides) { d.WriteProperty(&NDrawable::mRoundedCorners, Sides{sides}); }, 0u);
        // Text values go through the same GetSidesFromAttribute call, with the same last argument,
        // as in InitFromXML. Change both together, or an attribute set later would be read
        // differently from one in the XML.
        built.WithParser("rounded-corners",
                         AttributesMap::WrapParser([](const std::string& text, const std::string& name) {
                             return GetSidesFromAttribute(text, name, 2);
                         }));
        // The attribute carries the scaled size and the member the unscaled one. At a scale of 2,
        // setting 10 stores 5, and reading gives 5 * 2 = 10.
        built.Def<NDrawable>(
            "rounded-corners-size", [](const NDrawable& d) { return d.GetScaledCornerSize(); },
            [](NDrawable& d, float size) { d.WriteProperty(&NDrawable::mCornerSize, size / d.GetScaleFactor()); },
            0.0f);
        built.Def<NDrawable>(
            "border-offset", [](const NDrawable& d) { return d.GetScaledBorderOffset(); },
            [](NDrawable& d, float offset) {
                d.WriteProperty(&NDrawable::mBorderOffset, offset / d.GetScaleFactor());
            },
            0.0f);
        // Goes through the virtual GetText and SetText, so a subclass that overrides them also
        // sees changes made by attribute.
        built.Def<NDrawable>(
            "text", [](const NDrawable& d) { return d.GetText(); },
            [](NDrawable& d, std::string_view text) { d.SetText(text); }, std::string());
        built.Def<NDrawable>(
            "ellipsize", [](const NDrawable& d) { return d.mText.GetEllipsize(); },
            [](NDrawable& d, bool on) { d.mText.WriteEllipsize(on); }, false);
        const char* const coordinates[] = {"text-x", "text-y", "text-w", "text-h"};
        // The index is captured by value because the accessors outlive the loop. Setting one
        // coordinate takes the other three from the text's current drawing rectangle and stores
        // all four as sub-bounds, so a single text-x also fixes the position and size the text had
        // at that moment.
        for (int index = 0; index < 4; ++index)
            built.Def<NDrawable>(
                coordinates[index],
                [index](const NDrawable& d) { return Coordinate(d.mText.GetDrawingRectangle(), index); },
                [index](NDrawable& d, float value) {
                    d.mText.SetSubBounds(WithCoordinate(d.mText.GetDrawingRectangle(), index, value));
                },
                0.0f);
        built.Def<NDrawable>(
            "text-color", [](const NDrawable& d) { return d.mText.GetColour(); },
            [](NDrawable& d, juce::Colour colour) { d.SetTextColour(colour); }, juce::Colour(0xFF000000));
        // The setter takes the raw AttributeValue and forwards it to the text part's own accessor,
        // which leaves the conversion in one place.
        built.Def<NDrawable>(
            "text-justify", [](const NDrawable& d) { return d.mText.GetJustification(); },
            [](NDrawable& d, const AttributeValue& value) {
                d.mText.GetAttributesMap().GetAttributeAccessor("text-justify").setter(d.mText, value);
            },
            36);
        built.WithParser("text-justify", AttributesMap::WrapParser(&GetJustificationFromAttribute));
        built.Def<NDrawable>(
            "text-display", [](const NDrawable& d) { return d.GetTextDisplay(); },
            [](NDrawable& d, bool on) { d.WriteProperty(&NDrawable::mTextDisplay, on); }, true);
        built.Def<NDrawable>(
            "fitted-max-lines", [](const NDrawable& d) { return d.mText.GetFittedMaxLines(); },
            [](NDrawable& d, int lines) { d.mText.WriteFittedMaxLines(lines); }, 1000);
        built.Def<NDrawable>(
            "fitted-horizontal-squeeze", [](const NDrawable& d) { return d.mText.GetFittedMinScale(); },
            [](NDrawable& d, float scale) { d.mText.WriteFittedMinScale(scale); }, 0.0f);
        // Divides by the text part's scale factor, not the composite's, because the text part
        // scales the stored size again in GetScaledFontSize.
        built.Def<NDrawable>(
            "fontsize", [](const NDrawable& d) { return d.mText.GetScaledFontSize(); },
            [](NDrawable& d, float size) { d.mText.WriteFontSize(size / d.mText.GetScaleFactor()); }, 14.0f);
        // The name is looked up in NFont and applied without its height, so setting the font
        // leaves the value of fontsize alone.
        built.Def<NDrawable>(
            "font", [](const NDrawable& d) { return d.mText.GetFontName(); },
            [](NDrawable& d, const std::string& name) {
                d.SetFont(LookAndFeel::NFont::GetInstance().GetFont(name), false);
            },
            std::string("<Sans-Serif>"));
        built.Def<NDrawable>(
            "underline", [](const NDrawable& d) { return d.mText.GetUnderline(); },
            [](NDrawable& d, bool on) { d.mText.WriteUnderline(on); }, false);
        built.Def<NDrawable>(
            "uppercase", [](const NDrawable& d) { return d.mText.GetLetterCase() == TextDrawable::UpperCase; },
            [](NDrawable& d, bool on) { d.mText.WriteLetterCase(on ? TextDrawable::UpperCase : 0); }, false);
        return built;
    }();
    return map;
}

// The comparison uses the resolved font. When a parent already supplies an equal one nothing is
// written, and this drawable goes on following the parent's font. The height is handled
// separately, so it can be written even when the font itself is not.
void NDrawable::SetFont(const juce::Font& font, bool applyHeight)
{
    if (!(mText.GetFont() == font))
        mText.WriteFont(font);
    if (applyHeight)
        mText.WriteFontSize(font.getHeightInPoints() / mText.GetScaleFactor());
}

float NDrawable::GetScaledCornerSize() const
{
    return Resolve(&NDrawable::mCornerSize, 0.0f) * ScaleOf(&NDrawable::mCornerSize);
}

float NDrawable::GetScaledBorderOffset() const
{
    return Resolve(&NDrawable::mBorderOffset, 0.0f) * ScaleOf(&NDrawable::mBorderOffset);
}

void NDrawable::Draw(juce::Graphics& g)
{
    // NDrawable's own shape, not the virtual one: outlines of subclasses change clipping only.
    mBackground.FillPath(g, NDrawable::GetShapeIn(std::nullopt));
    // Both layer methods test their own switches and visibility, so they are called here without
    // conditions.
    PaintTextLayer(g);
    PaintBorderLayer(g);
    mForeground.FillPath(g, NDrawable::GetShapeIn(std::nullopt));
}

// The casts give the braced list one common pointer type. Parts receive the area through
// SetBounds, which leaves SetSubBounds free for a part's own placement, as the text-x group uses
// it.
void NDrawable::LayOutParts(juce::Rectangle<float> area)
{
    for (IDrawable* part : {static_cast<IDrawable*>(&mBackground), static_cast<IDrawable*>(&mBorder),
                            static_cast<IDrawable*>(&mText), static_cast<IDrawable*>(&mForeground)})
        part->SetBounds(area);
}

void NDrawable::SetBounds(juce::Rectangle<float> area)
{
    // The base call must come first: the drawing rectangle read on the next line has to reflect
    // the new bounds.
    IDrawable::SetBounds(area);
    LayOutParts(GetDrawingRectangle());
}

void NDrawable::SetSubBounds(juce::Rectangle<float> area)
{
    IDrawable::SetSubBounds(area);
    LayOutParts(area);
}

void NDrawable::SetParent(IDrawable* parent)
{
    IDrawable::SetParent(parent);
    // A null parent, or one that is not an NDrawable, gives a null composite, and the parts are
    // then unlinked from any earlier parent instead of keeping stale pointers.
    auto* composite = dynamic_cast<NDrawable*>(parent);
    mBackground.SetParent(composite ? &composite->mBackground : nullptr);
    mBorder.SetParent(composite ? &composite->mBorder : nullptr);
    mText.SetParent(composite ? &composite->mText : nullptr);
    mForeground.SetParent(composite ? &composite->mForeground : nullptr);
}

void NDrawable::SetScaleProvider(const IScaleProvider* provider)
{
    IDrawable::SetScaleProvider(provider);
    // Parts compute scaled values themselves, the border thickness for one, so each needs the
    // provider directly.
    for (IDrawable* part : {static_cast<IDrawable*>(&mBackground), static_cast<IDrawable*>(&mBorder),
                            static_cast<IDrawable*>(&mText), static_cast<IDrawable*>(&mForeground)})
        part->SetScaleProvider(provider);
}

void NDrawable::SetRepaintHandler(RepaintHandler* handler)
{
    IDrawable::SetRepaintHandler(handler);
    // Setters such as SetTextColour write straight to a part and bypass the composite's
    // WriteProperty, so the parts need the handler too.
    for (IDrawable* part : {static_cast<IDrawable*>(&mBackground), static_cast<IDrawable*>(&mBorder),
                            static_cast<IDrawable*>(&mText), static_cast<IDrawable*>(&mForeground)})
        part->SetRepaintHandler(handler);
}

void NDrawable::InitFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                            const DeclarativeUI::ISharedContext& context, const std::string& prefix,
                            bool readSubBounds)
{
    const auto& numbers = context.GetNumericConstants();
    // Returns an empty string both for a missing attribute and for one that resolves to nothing.
    // Callers treat the two alike and leave the property as it was.
    const auto text = [&](const char* name) {
        const auto* attribute = FindAttribute(element, style, prefix + name);
        return attribute ? ResolveText(context, TextOf(attribute)) : std::string();
    };
    const auto optionalFloat = [&](const char* name) {
        return XMLUtils::FindPrefixedAttributeValue<float>(name, prefix, element, style, numbers);
    };

    // A part is read only when an attribute with its prefix exists. With the prefix "hover-" the
    // background looks for names beginning "hover-bg-". Note that border-style and border-offset
    // also match "border-", though the composite reads them itself further down.
    if (HasAttributeStartingWith(element, style, prefix + "bg-"))
        mBackground.InitFromXML(element, style, context, prefix + "bg-", false);
    if (HasAttributeStartingWith(element, style, prefix + "border-"))
        mBorder.InitFromXML(element, style, context, prefix + "border-", false);
    // Tested without a dash so that the plain "text" attribute counts as well. The part gets the
    // bare prefix, since its names already contain "text", and it reads its own sub-bounds.
    if (HasAttributeStartingWith(element, style, prefix + "text"))
        mText.InitFromXML(element, style, context, prefix, true);
    if (HasAttributeStartingWith(element, style, prefix + "fg-"))
        mForeground.InitFromXML(element, style, context, prefix + "fg-", false);

    if (const std::string corners = text("rounded-corners"); !corners.empty())
        mRoundedCorners = GetSidesFromAttribute(corners, GetTitle(), 2);
    // Assigned whether or not the attribute exists, unlike the corner set above, which changes
    // only when text was found.
    mCornerSize = optionalFloat("rounded-corners-size");
    if (mCornerSize && *mCornerSize > 0)
    {
        // A positive size rounds all four corners unless a non-empty choice is in force.
        const NDrawable* chooser = FindSetter(&NDrawable::mRoundedCorners);
        // The chooser may be this drawable or a parent. A size of 8 with no corner set anywhere
        // gives 15; a parent's set of 4 stays in force and nothing is stored here. A set of 0 is
        // replaced by 15 even when it was stated on this element.
        if (!chooser || *chooser->mRoundedCorners == 0)
            mRoundedCorners = AllSides;
    }
    mBorderOffset = optionalFloat("border-offset");
    if (const std::string sides = text("border-style"); !sides.empty())
        mBorderSides = GetSidesFromAttribute(sides, GetTitle(), 3);
    mBorderOn = ReadOptionalBool(element, style, context, prefix + "border");
    // Must follow the reading of both the border part and the switch. The thickness is the
    // resolved one and may be inherited. !mBorderOn asks whether the switch is unset here, so a
    // stated false is kept.
    if (mBorder.GetScaledThickness() > 0 && !mBorderOn)
    {
        // A border thickness switches the border on unless this drawable itself says otherwise.
        const NDrawable* switcher = FindSetter(&NDrawable::mBorderOn);
        // If a parent has already switched the border on, the property stays unset and keeps
        // following that parent.
        if (!switcher || !*switcher->mBorderOn)
            mBorderOn = true;
    }
    mTextDisplay = ReadOptionalBool(element, style, context, prefix + "text-display");
    if (readSubBounds)
        InitSubBoundsFromXML(element, style, context, prefix);
    // The names below carry no prefix. A drawable read with one, such as a hover state, stops
    // here, or it would take the unprefixed values as its own.
    if (!prefix.empty())
        return;

    // Runs after the "bg-" attributes, so the unprefixed gradient is written to the background
    // last.
    if (Gradient::HasAttributes(element, style, ""))
    {
        Gradient gradient;
        gradient.InitFromXML(element, style, context, GetTitle(), "");
        mBackground.WriteGradient(std::move(gradient));
    }
    ReadUnprefixedTextAttributes(element, style, context);
}

void NDrawable::ReadUnprefixedTextAttributes(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                             const DeclarativeUI::ISharedContext& context)
{
    const auto& numbers = context.GetNumericConstants();
    const auto number = [&](const char* name) {
        return XMLUtils::FindPrefixedAttributeValue<float>(name, "", element, style, numbers);
    };
    if (const auto* font = FindAttribute(element, style, "font"))
        if (const std::string name = ResolveText(context, TextOf(font)); !name.empty())
            SetFont(LookAndFeel::NFont::GetInstance().GetFont(name), false);
    if (const auto size = number("fontsize"))
        mText.WriteFontSize(*size / mText.GetScaleFactor());
    if (const auto ellipsize = ReadOptionalBool(element, style, context, "ellipsize"))
        mText.WriteEllipsize(*ellipsize);
    // The layout mode has to be settled by now, which is why the text part is read first. In other
    // modes the two fitted attributes are ignored.
    if (mText.GetLayoutMode() == TextDrawable::Fitted)
    {
        // GetAttributeValue returns a plain int, so presence is tested separately; otherwise a
        // missing attribute would be written as a value and hide the parent's.
        if (FindAttribute(element, style, "fitted-max-lines"))
            mText.WriteFittedMaxLines(XMLUtils::GetAttributeValue<int>("fitted-max-lines", element, style, numbers, 0,
                                                                       std::numeric_limits<int>::max()));
        if (const auto squeeze = number("fitted-horizontal-squeeze"))
            mText.WriteFittedMinScale(*squeeze);
    }
    // Read as a number: 0 writes an explicit false, which overrides a parent's underline, while a
    // missing attribute writes nothing.
    if (const auto underline = number("underline"))
        mText.WriteUnderline(*underline != 0);
    if (const auto upperCase = number("uppercase"))
        mText.WriteLetterCase(*upperCase != 0 ? TextDrawable::UpperCase : TextDrawable::AsWritten);
    // Stored as given, without the division by the scale factor that fontsize gets.
    if (const auto spacing = number("text-spacing"))
        mText.WriteCharacterSpacing(*spacing);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
