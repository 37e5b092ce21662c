// The attribute map of every widget: the drawable's attributes, the same again for the hover and
// disabled looks, then the component's own.
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// Transparent white: alpha 0 with every colour channel at FF. It is the declared default of the
// colour attributes below that mean "no colour". SetHoverColour compares against the same number,
// so the two must stay equal or the default would be taken for a real hover colour.
constexpr juce::uint32 kNoColour = 0x00FFFFFFu;

} // namespace

// The repaint-on-change write of plain members.
template <class T>
void SmartComponent::Store(SmartComponent& c, T& member, const T& value)
{
    // An equal value ends here, so applying the same attributes again costs no repaint. The
    // comparison is exact, for floats too.
    if (member == value)
        return;
    member = value;
    c.RepaintPaintingBounds();
}

void SmartComponent::DefImages(AttributesMap& map)
{
    // Each key serves twice, as the attribute's name and as the key handed to GetImagePath and
    // SetImagePath, so a new image needs just another entry here.
    for (const char* key : {"bg-image", "bg-image-hover", "disable-bg-image"})
    {
        // The lambdas outlive this loop inside a map that lives as long as the program, so each
        // one captures its own copy of the name.
        const std::string name = key;
        map.Def<SmartComponent>(
            name, [name](const SmartComponent& c) { return c.GetImagePath(name); },
            [name](SmartComponent& c, const std::string& path) { c.SetImagePath(name, path); }, std::string(),
            AttributesMap::Image);
    }
}

// Ties attribute names to int members of FlexItemSettings through member pointers, so one getter
// and setter pair serves every row. The setters just store the number; they start neither a layout
// nor a repaint.
void SmartComponent::DefFlexItem(AttributesMap& map)
{
    using Field = int FlexItemSettings::*;
    const std::pair<const char*, Field> fields[] = {
        {"flex", &FlexItemSettings::flex},
        {"flex-order", &FlexItemSettings::order},
        {"flex-margin-left", &FlexItemSettings::marginLeft},
        {"flex-margin-right", &FlexItemSettings::marginRight},
        {"flex-margin-top", &FlexItemSettings::marginTop},
        {"flex-margin-bottom", &FlexItemSettings::marginBottom},
        {"min-width", &FlexItemSettings::minWidth},
        {"max-width", &FlexItemSettings::maxWidth},
        {"min-height", &FlexItemSettings::minHeight},
        {"max-height", &FlexItemSettings::maxHeight},
        {"align-self", &FlexItemSettings::alignSelf},
    };
    // Gives -1 for "flex", "max-width" and "max-height" and 0 for the rest, so "max-width" starts
    // at -1 and "min-width" at 0. The string_view compares characters, not pointers.
    const auto declaredDefault = [](std::string_view name) {
        return name == "flex" || name == "max-width" || name == "max-height" ? -1 : 0;
    };
    // The member pointer is copied out of the binding: clang 14 cannot capture a structured binding.
    for (const auto& entry : fields)
    {
        const auto field = entry.second;
        map.Def<SmartComponent>(
            entry.first, [field](const SmartComponent& c) { return c.mFlexItem.*field; },
            [field](SmartComponent& c, int v) { c.mFlexItem.*field = v; }, declaredDefault(entry.first));
    }
    // Stands outside the table because that holds int members and this one is a bool.
    map.Def<SmartComponent>(
        "force-scale-resize", [](const SmartComponent& c) { return c.mFlexItem.forceScaleResize; },
        [](SmartComponent& c, bool on) { c.mFlexItem.forceScaleResize = on; }, true);
}

// The map is built on the first call and then shared by all components. Its getters and setters
// receive the component as an argument, so nothing in it may depend on the instance that happened
// to ask first.
const AttributesMap& SmartComponent::GetAttributesMap() const
{
    using SC = SmartComponent;
    static const AttributesMap map = [] {
        AttributesMap built("smartcomponent", NDrawable().NDrawable::GetAttributesMap());
        // The reference is used after the temporary drawable is gone, which holds as long as the
        // drawable's map is not stored inside the object.
        const AttributesMap& drawableMap = NDrawable().NDrawable::GetAttributesMap();
        // The member pointer leads from a component to its hover drawable, so one drawable map can
        // serve a second look without a second set of accessors. The next line does the same for
        // the disabled look.
        built.DefSubMap("hover-", &SC::mHoverDrawable, drawableMap);
        built.DefSubMap("disable-", &SC::mDisableDrawable, drawableMap);
        built.Def<SC>(
            "title", [](const SC& c) { return AttributeValue::Reference(c.GetTitle()); },
            [](SC& c, const std::string& title) {
                c.SetTitle(title);
                // The toolkit's component name follows the title, because DescribeForLog names a
                // parent by getName().
                c.setName(juce::String::fromUTF8(title.c_str()));
            },
            std::string(), AttributesMap::NoCopy);
        // JUCE sets bounds as a whole, so the other three values are read back and passed on
        // unchanged.
        built.Def<SC>(
            "x", [](const SC& c) { return c.getX(); },
            [](SC& c, int x) { c.setBounds(x, c.getY(), c.getWidth(), c.getHeight()); }, 0);
        built.Def<SC>(
            "y", [](const SC& c) { return c.getY(); },
            [](SC& c, int y) { c.setBounds(c.getX(), y, c.getWidth(), c.getHeight()); }, 0);
        built.Def<SC>("w", [](const SC& c) { return c.getWidth(); }, [](SC& c, int w) { c.SetWidth(w); }, 0);
        built.Def<SC>("h", [](const SC& c) { return c.getHeight(); }, [](SC& c, int h) { c.SetHeight(h); }, 0);
        // The setter does more than store a colour: SetHoverColour also switches repainting on
        // mouse activity on or off.
        built.Def<SC>(
            "hover-color", [](const SC& c) { return c.GetHoverColour(); },
            [](SC& c, juce::Colour colour) { c.SetHoverColour(colour); }, juce::Colour(kNoColour));
        // Reads and writes differ in reach. The getter is true when any ancestor is disabled,
        // while the setter changes this component's own flag. Writing false under a disabled
        // parent therefore still reads back true.
        built.Def<SC>(
            "disable", [](const SC& c) { return c.IsDisabledInTree(); },
            [](SC& c, bool disabled) { c.setEnabled(!disabled); }, false);
        built.Def<SC>(
            "tooltip", [](const SC& c) { return AttributeValue::Reference(c.mTooltip); },
            [](SC& c, const std::string& text) {
                if (c.mTooltip != text)
                {
                    c.mTooltip = text;
                    c.repaint();
                }
            },
            std::string());
        built.Def<SC>(
            "react-to-mouse-when-disabled", [](const SC& c) { return c.mReactToMouseWhenDisabled; },
            [](SC& c, bool on) { c.mReactToMouseWhenDisabled = on; }, false);
        built.Def<SC>(
            "bg-disable-color", [](const SC& c) { return c.mDisableDrawable.GetBackground().GetColour(); },
            [](SC& c, juce::Colour colour) { c.mDisableDrawable.GetBackground().WriteColour(colour); },
            juce::Colour(kNoColour));
        built.Def<SC>(
            "text-disable-color", [](const SC& c) { return c.mDisableDrawable.GetTextPart().GetColour(); },
            [](SC& c, juce::Colour colour) { c.mDisableDrawable.SetTextColour(colour); }, juce::Colour(kNoColour));
        built.Def<SC>(
            "url", [](const SC& c) { return AttributeValue::Reference(c.mUrl); },
            [](SC& c, const std::string& url) { c.SetUrl(url); }, std::string());
        built.Def<SC>(
            "tooltip-delay-ms", [](const SC& c) { return c.mTooltipDelayMs; },
            [](SC& c, int ms) { c.mTooltipDelayMs = ms; }, 350);
        built.Def<SC>(
            "check-bounds", [](const SC& c) { return c.mCheckBounds; }, [](SC& c, bool on) { c.mCheckBounds = on; },
            true);
        built.Def<SC>(
            "should-save-bounds", [](const SC& c) { return c.ShouldSaveBounds(); },
            [](SC& c, bool on) { c.SetShouldSaveBounds(on); }, true);
        // JUCE keeps two flags, one for the component and one for its children, and sets them
        // together. The children's flag is read first and handed back: from (true, false), writing
        // false gives (false, false). "allow-click-on-children" does the reverse.
        built.Def<SC>(
            "intercept-mouse",
            [](const SC& c) {
                bool self = false, children = false;
                c.getInterceptsMouseClicks(self, children);
                return self;
            },
            [](SC& c, bool on) {
                bool self = false, children = false;
                c.getInterceptsMouseClicks(self, children);
                c.setInterceptsMouseClicks(on, children);
            },
            true);
        // The value is turned into the int that CloseOrOpen expects: hide = true passes 1, which
        // closes, and false passes 0, which opens.
        built.Def<SC>(
            "hide", [](const SC& c) { return !c.isVisible(); }, [](SC& c, bool hide) { c.CloseOrOpen(hide ? 1 : 0); },
            false);
        // Every mode except Fixed reads as true, but writing true always selects Relative. Written
        // after "using-scale", it replaces UsingScale, so the order of these attributes matters.
        built.Def<SC>(
            "is-resizing", [](const SC& c) { return c.mLayoutMode != Fixed; },
            [](SC& c, bool on) { c.mLayoutMode = on ? Relative : Fixed; }, true);
        // Writing false leaves the mode as it is; another mode has to be chosen to get out of this
        // one. It shares a single field with "using-desktop-scale", so the last one switched on
        // wins.
        built.Def<SC>(
            "using-scale", [](const SC& c) { return c.mLayoutMode == UsingScale; },
            [](SC& c, bool on) {
                if (on)
                    c.mLayoutMode = UsingScale;
            },
            false);
        built.Def<SC>(
            "using-desktop-scale", [](const SC& c) { return c.mLayoutMode == UsingDesktopScale; },
            [](SC& c, bool on) {
                if (on)
                    c.mLayoutMode = UsingDesktopScale;
            },
            false);
        built.Def<SC>(
            "save-buffer-to-image", [](const SC& c) { return c.mBufferedToImage; },
            [](SC& c, bool on) { c.SetBufferedToImage(on); }, false);
        // An opaque JUCE component promises to fill its whole area, since what lies behind it may
        // not be painted.
        built.Def<SC>(
            "is-opaque", [](const SC& c) { return c.isOpaque(); }, [](SC& c, bool on) { c.setOpaque(on); }, false);
        // "hover-color" writes the same flag. If this is set to false and a real hover colour
        // follows, repainting is on again.
        built.Def<SC>(
            "juceRepaintOnMouseActivity", [](const SC& c) { return c.IsRepaintingOnMouseActivity(); },
            [](SC& c, bool on) { c.SetRepaintsOnMouseActivity(on); }, false);
        DefImages(built);
        built.Def<SC>(
            "bg-image-margin-x", [](const SC& c) { return c.mBgImageMarginX; },
            [](SC& c, float v) { Store(c, c.mBgImageMarginX, v); }, 0.0);
        built.Def<SC>(
            "bg-image-margin-y", [](const SC& c) { return c.mBgImageMarginY; },
            [](SC& c, float v) { Store(c, c.mBgImageMarginY, v); }, 0.0);
        built.Def<SC>(
            "bg-image-corners", [](const SC& c) { return c.mBgImageCorners; },
            [](SC& c, bool v) { Store(c, c.mBgImageCorners, v); }, false);
        built.Def<SC>(
            "border-disable-color", [](const SC& c) { return c.mDisableDrawable.GetBorder().GetColour(); },
            [](SC& c, juce::Colour colour) {
                // The stroke's own colour setter: store when different, then ask for a repaint.
                auto& stroke = c.mDisableDrawable.GetBorder();
                // The accessor is looked up by name in the stroke's own map, so this line depends
                // on the stroke defining "color".
                stroke.GetAttributesMap().GetAttributeAccessor("color").setter(stroke, colour);
            },
            juce::Colour(kNoColour));
        // Stored the other way round: true here means mIgnoreAlpha is false.
        built.Def<SC>(
            "alpha-hit-test", [](const SC& c) { return !c.mIgnoreAlpha; }, [](SC& c, bool on) { c.mIgnoreAlpha = !on; },
            true);
        built.Def<SC>(
            "alpha-hit-test-threshold", [](const SC& c) { return c.mAlphaHitTestThreshold; },
            [](SC& c, float v) { Store(c, c.mAlphaHitTestThreshold, v); }, 64.0f / 255.0f);
        built.Def<SC>(
            "allow-click-on-children",
            [](const SC& c) {
                bool self = false, children = false;
                c.getInterceptsMouseClicks(self, children);
                return children;
            },
            [](SC& c, bool on) {
                bool self = false, children = false;
                c.getInterceptsMouseClicks(self, children);
                c.setInterceptsMouseClicks(self, on);
            },
            false);
        // Switching this on switches "fit-width-to-text" off, and the reverse, so when both are
        // written as true the later one stays.
        built.Def<SC>(
            "fit-height-to-text", [](const SC& c) { return c.mFitHeightToText; },
            [](SC& c, bool on) { c.SetFitHeightToText(on); }, false);
        built.Def<SC>(
            "fit-width-to-text", [](const SC& c) { return c.mFitWidthToText; },
            [](SC& c, bool on) { c.SetFitWidthToText(on); }, false);
        // The fitting methods add this amount twice, so 4 makes the component 8 larger. A new
        // value asks for a repaint but does not fit again by itself.
        built.Def<SC>(
            "padding-for-fit-to-text", [](const SC& c) { return c.mPaddingForFitToText; },
            [](SC& c, int v) { Store(c, c.mPaddingForFitToText, v); }, 0);
        DefFlexItem(built);
        built.Def<SC>(
            "bring-to-front-on-click", [](const SC& c) { return c.isBroughtToFrontOnMouseClick(); },
            [](SC& c, bool on) { c.setBroughtToFrontOnMouseClick(on); }, false);
        return built;
    }();
    return map;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
