/*
 * Turns a button's XML element into the plain attribute structs that the button widgets consume.
 * Each public reader wraps the element in a short-lived ElementReader, which looks an attribute up
 * on the element or its style and converts it, handing back a fallback when it is absent. The
 * struct defaults therefore decide what a sparse description means. Forbidden attribute
 * combinations throw instead of being settled silently, and several reads depend on order because
 * later attributes override or default to earlier ones.
 */
#include "Widgets/ButtonAttributes.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Graphics/SidesNotation.h"
#include "LookAndFeel/NColour.h"

#include <CException.h>
#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>
#include <xml_tools.h>

#include <limits>
#include <numbers>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Stands for "no practical upper limit" in Float; only icon-rotation passes a real maximum.
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// The element, its style and the shared context, with the readers every button attribute uses.
class ElementReader
{
public:
    ElementReader(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared)
        : mElement(element), mShared(shared), mStyle(shared.GetStyleOf(&element))
    {
    }

    // Null when neither the element nor its style has the attribute; the other readers test for
    // this before touching the value.
    const rapidxml::xml_attribute<>* Find(const char* name) const
    {
        return XMLUtils::FindAttributeOrStyle(name, &mElement, mStyle);
    }
    bool Has(const char* name) const { return Find(name) != nullptr; }
    std::string Tag() const { return std::string(mElement.name(), mElement.name_size()); }

    // A missing attribute gives an empty string, so a caller that must keep a non-empty default
    // has to check Has first.
    std::string Resolved(const char* name) const { return XMLUtils::GetStringAttribute(mShared, name, &mElement, mStyle, ""); }
    // The text exactly as written, with no constants replaced; empty when absent.
    std::string Raw(const char* name) const
    {
        const auto* attribute = Find(name);
        return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
    }
    // Only a present attribute is parsed. No constants are passed here, so an attribute that may
    // name one needs BoolWithConstants.
    bool Bool(const char* name, bool fallback) const
    {
        const auto* attribute = Find(name);
        return attribute ? ParseXmlBool(attribute->value(), Tag(), name) : fallback;
    }
    bool BoolWithConstants(const char* name, bool fallback) const
    {
        const auto* attribute = Find(name);
        return attribute ? ParseXmlBoolWithConstants(attribute->value(), name, Tag(), mShared.GetNumericConstants())
                         : fallback;
    }
    float Float(const char* name, float fallback, float maximum = kLargestFloat) const
    {
        return XMLUtils::GetAttributeValue<float>(name, &mElement, mStyle, mShared.GetNumericConstants(), fallback,
                                                  maximum);
    }
    // Absent: the colour stays as it is (unset). Transparent white cannot be asked for.
    void Colour(const char* name, juce::Colour& out) const
    {
        const auto* attribute = Find(name);
        if (attribute == nullptr)
            return;
        const juce::Colour colour = LookAndFeel::NColour::ParseColourAttribute(attribute, mShared);
        // Only the exact value 0x00FFFFFF is refused, since it would later read as "not given";
        // transparent black passes. The check comes before the assignment, so out is unchanged
        // when this throws.
        if (IsUnset(colour))
            NORVANE_THROW(std::string("Cannot use transparentwhite colour for attribute ") + name + " on component "
                          + Tag() + " as it is the default value");
        out = colour;
    }
    int Sides(const char* name, int fallback) const
    {
        const auto* attribute = Find(name);
        if (attribute == nullptr)
            return fallback;
        const std::string element = mShared.ResolveConstants(Raw("title"));
        return static_cast<int>(Graphics::GetSidesFromAttribute(attribute->value(), element, 2));
    }

private:
    // The element and the shared context are held by reference, so a reader must stay local to the
    // call that received them.
    const rapidxml::xml_node<>& mElement;
    DeclarativeUI::SShared& mShared;
    const rapidxml::xml_node<>* mStyle;
};

// Goes from general to specific, and each later attribute overwrites the earlier ones. With
// img-path "knob" the on images are knobOn.png and knobHoverOn.png; adding img-on "a.png" replaces
// both, and img-hover-on can then change the hover one alone.
void ReadImages(const ElementReader& in, ToggleAttributes& r)
{
    if (in.Has("img-path"))
    {
        const std::string prefix = in.Resolved("img-path");
        // An empty infix makes the hover names equal the plain ones, so the hover fields are still
        // filled.
        const std::string hover = in.Bool("no-hover-img", false) ? "" : "Hover";
        r.mImageOn = prefix + "On.png";
        r.mImageOff = prefix + "Off.png";
        r.mImageHoverOn = prefix + hover + "On.png";
        r.mImageHoverOff = prefix + hover + "Off.png";
    }
    if (in.Has("img-on"))
        r.mImageOn = r.mImageHoverOn = in.Resolved("img-on");
    if (in.Has("img-off"))
        r.mImageOff = r.mImageHoverOff = in.Resolved("img-off");
    // img-path derives no disabled image, so this attribute is its only source.
    if (in.Has("img-disable"))
        r.mImageDisable = in.Resolved("img-disable");
    if (in.Has("img-hover-off"))
        r.mImageHoverOff = in.Resolved("img-hover-off");
    if (in.Has("img-hover-on"))
        r.mImageHoverOn = in.Resolved("img-hover-on");
}

// Reads fx1, fx2 and so on, stopping at the first missing or empty one: with fx1 and fx3 but no
// fx2, only fx1 counts. Entry n-1 of the vector belongs to effect n.
void ReadEffectVisibility(const ElementReader& in, ToggleAttributes& r)
{
    for (int n = 1;; ++n)
    {
        const std::string fx = "fx" + std::to_string(n);
        if (in.Resolved(fx.c_str()).empty())
            break;
        const bool both = in.BoolWithConstants((fx + "-on").c_str(), true);
        // The fallbacks chain: "-on" feeds the off state, which feeds the on state. With only
        // fx1-on-state-off="false" the pair is (false, false); adding fx1-on-state-on="true" makes
        // it (false, true).
        const bool off = in.BoolWithConstants((fx + "-on-state-off").c_str(), both);
        const bool on = in.BoolWithConstants((fx + "-on-state-on").c_str(), off);
        r.mEffectVisibility.emplace_back(off, on);
    }
}

} // namespace

bool ReadButtonFlag(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared, const char* name)
{
    return ElementReader(element, shared).BoolWithConstants(name, false);
}

ToggleAttributes GetToggleAttribute(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared)
{
    const ElementReader in(element, shared);
    ToggleAttributes r;
    ReadImages(in, r);
    // A monostable button triggers on the press by default. This must run before istrigonmousedown
    // is read, which takes the value set here as its fallback: monostable="true" with
    // istrigonmousedown="false" triggers on release.
    if (in.Has("monostable"))
    {
        const bool monostable = in.Bool("monostable", false);
        r.mToggleable = !monostable;
        if (monostable)
            r.mTriggerOnMouseDown = true;
    }
    r.mRightClickOnly = in.Bool("right-click-only", false);
    r.mLeftClickOnly = in.Bool("left-click-only", false);
    if (r.mRightClickOnly && r.mLeftClickOnly)
        NORVANE_THROW("Does not support both left-click-only and right-click-only used together.");
    r.mTriggerOnMouseDown = in.Bool("istrigonmousedown", r.mTriggerOnMouseDown);
    r.mTextActive = in.Resolved("text-active");
    r.mIconTextActive = in.Raw("icon-text-active");
    r.mTextGlowActive = in.Bool("text-glow-active", false);
    // Absent colours keep the unset marker, which lets the button tell "not given" from a chosen
    // colour.
    in.Colour("text-color-active", r.mTextColourActive);
    in.Colour("text-color-hover", r.mTextHoverColour);
    in.Colour("text-color-hover-active", r.mTextHoverActiveColour);
    r.mHoverText = in.Resolved("hover-text");
    in.Colour("bg-active-color", r.mBackgroundActiveColour);
    in.Colour("border-active-color", r.mBorderActiveColour);
    in.Colour("border-hover-color", r.mBorderHoverColour);
    in.Colour("border-hover-active-color", r.mBorderHoverActiveColour);
    in.Colour("hover-active-color", r.mHoverActiveColour);
    ReadEffectVisibility(in, r);
    return r;
}

IconAttributes GetIconAttribute(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared)
{
    const ElementReader in(element, shared);
    IconAttributes r;
    r.mHasIcon = true;
    // Without this test a missing attribute would replace the default font name with an empty
    // string.
    if (in.Has("icon-font"))
        r.mIconFontName = in.Resolved("icon-font");
    r.mIconFontSize = in.Float("icon-fontsize", 0.0f);
    r.mIconText = in.Resolved("icon-text");
    // One of the four is enough to switch automatic placement off, and the others become 0:
    // icon-x="10" alone gives the box {10, 0, 0, 0}.
    const bool explicitBox = in.Has("icon-x") || in.Has("icon-y") || in.Has("icon-w") || in.Has("icon-h");
    if (explicitBox)
    {
        // Presence alone conflicts, whatever the value: even vertical-icon="false" throws beside
        // icon-x.
        if (in.Has("icon-margin") || in.Has("icon-margin-before") || in.Has("icon-margin-after")
            || in.Has("vertical-icon") || in.Has("text-before-icon"))
            NORVANE_THROW(in.Tag()
                          + ": icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon.");
        r.mAutoIconBox = false;
        r.mIconBox = {in.Float("icon-x", 0.0f), in.Float("icon-y", 0.0f), in.Float("icon-w", 0.0f),
                      in.Float("icon-h", 0.0f)};
    }
    else
    {
        if (in.Has("icon-margin"))
        {
            if (in.Has("icon-margin-before") || in.Has("icon-margin-after"))
                NORVANE_THROW(in.Tag() + ": Can't set icon-margin if icon-margin-before or icon-margin-after is set.");
            r.mIconMarginBefore = r.mIconMarginAfter = in.Float("icon-margin", 0.0f);
            r.mIconMarginsRelative = false;
        }
        else
        {
            // Either margin alone ends relative margins for both sides, while the side left out
            // stays at -1: icon-margin-before="5" gives 5 and -1.
            if (in.Has("icon-margin-before"))
            {
                r.mIconMarginBefore = in.Float("icon-margin-before", -1.0f);
                r.mIconMarginsRelative = false;
            }
            if (in.Has("icon-margin-after"))
            {
                r.mIconMarginAfter = in.Float("icon-margin-after", -1.0f);
                r.mIconMarginsRelative = false;
            }
            r.mTextMarginAfter = in.Float("text-margin-after", 0.0f);
        }
        r.mVerticalIcon = in.Bool("vertical-icon", false);
        r.mTextBeforeIcon = in.Bool("text-before-icon", false);
    }
    // Written in degrees, stored in radians: 90 becomes about 1.571.
    r.mIconRotation = in.Float("icon-rotation", 0.0f, 360.0f) * std::numbers::pi_v<float> / 180.0f;
    return r;
}

// Fills the caller's struct in place, so a throw midway leaves it partly written with mEnabled
// already true.
void ReadSwitchAttributes(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared, SwitchAttributes& s)
{
    const ElementReader in(element, shared);
    s.mEnabled = true;
    s.mWidth = in.Float("switch-w", 0.0f);
    s.mHeight = in.Float("switch-h", 0.0f);
    in.Colour("switch-color", s.mColour);
    if (in.Has("switch-inactive-color"))
    {
        in.Colour("switch-inactive-color", s.mInactiveColour);
        // Colour throws for the unset value, so a true flag guarantees a real inactive colour.
        s.mHasInactiveColour = true;
    }
    // The current field value is the fallback, so a default struct keeps 4 (left) for off and 8
    // (right) for on.
    s.mPositionOff = in.Sides("switch-position", s.mPositionOff);
    s.mPositionOn = in.Sides("switch-position-active", s.mPositionOn);
    s.mShadowRadius = in.Float("switch-shadow-radius", 0.0f);
    // Offsets and colour are read only for a positive radius; otherwise they keep their defaults
    // and a bad shadow colour goes unreported. The border colour below follows the same pattern
    // with its thickness.
    if (s.mShadowRadius > 0.0f)
    {
        s.mShadowX = in.Float("switch-shadow-x", 0.0f);
        s.mShadowY = in.Float("switch-shadow-y", 0.0f);
        in.Colour("switch-shadow-color", s.mShadowColour);
    }
    s.mBorderThickness = in.Float("switch-border-thickness", 0.0f);
    if (s.mBorderThickness > 0.0f)
        in.Colour("switch-border-color", s.mBorderColour);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
