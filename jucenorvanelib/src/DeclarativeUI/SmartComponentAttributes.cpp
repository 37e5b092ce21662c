// The attribute map of every widget: the drawable's attributes, the same again for the hover and
// disabled looks, then the component's own.
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

constexpr juce::uint32 kNoColour = 0x00FFFFFFu;

} // namespace

const AttributesMap& SmartComponent::GetAttributesMap() const
{
    using SC = SmartComponent;
    static const AttributesMap map = [] {
        AttributesMap built("smartcomponent", NDrawable().NDrawable::GetAttributesMap());
        const AttributesMap& drawableMap = NDrawable().NDrawable::GetAttributesMap();
        built.DefSubMap("hover-", &SC::mHoverDrawable, drawableMap);
        built.DefSubMap("disable-", &SC::mDisableDrawable, drawableMap);
        built.Def<SC>(
            "title", [](const SC& c) { return AttributeValue::Reference(c.GetTitle()); },
            [](SC& c, const std::string& title) {
                c.SetTitle(title);
                c.setName(juce::String::fromUTF8(title.c_str()));
            },
            std::string(), AttributesMap::NoCopy);
        built.Def<SC>(
            "x", [](const SC& c) { return c.getX(); },
            [](SC& c, int x) { c.setBounds(x, c.getY(), c.getWidth(), c.getHeight()); }, 0);
        built.Def<SC>(
            "y", [](const SC& c) { return c.getY(); },
            [](SC& c, int y) { c.setBounds(c.getX(), y, c.getWidth(), c.getHeight()); }, 0);
        built.Def<SC>("w", [](const SC& c) { return c.getWidth(); }, [](SC& c, int w) { c.SetWidth(w); }, 0);
        built.Def<SC>("h", [](const SC& c) { return c.getHeight(); }, [](SC& c, int h) { c.SetHeight(h); }, 0);
        built.Def<SC>(
            "hover-color", [](const SC& c) { return c.GetHoverColour(); },
            [](SC& c, juce::Colour colour) { c.SetHoverColour(colour); }, juce::Colour(kNoColour));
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
        built.Def<SC>(
            "hide", [](const SC& c) { return !c.isVisible(); }, [](SC& c, bool hide) { c.CloseOrOpen(hide ? 1 : 0); },
            false);
        built.Def<SC>(
            "is-resizing", [](const SC& c) { return c.mLayoutMode != Fixed; },
            [](SC& c, bool on) { c.mLayoutMode = on ? Relative : Fixed; }, true);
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
        built.Def<SC>(
            "is-opaque", [](const SC& c) { return c.isOpaque(); }, [](SC& c, bool on) { c.setOpaque(on); }, false);
        built.Def<SC>(
            "juceRepaintOnMouseActivity", [](const SC& c) { return c.IsRepaintingOnMouseActivity(); },
            [](SC& c, bool on) { c.SetRepaintsOnMouseActivity(on); }, false);
        return built;
    }();
    return map;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
