// The run-time attributes of a button ("button" map): attribute slots, templates and the widget
// editor read and write them; the description is read by the creator instead.
#include "Widgets/Button.h"

#include "DeclarativeUI/AttributesMap.h"
#include "LookAndFeel/NFont.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// Builds the map on the first call from any button and returns that one object afterwards. The
// accessors take the button as an argument, so they work on whichever button they are given, not
// on the one that happened to trigger the building.
const DeclarativeUI::AttributesMap& Button::GetAttributesMap() const
{
    using Map = DeclarativeUI::AttributesMap;
    // The base map is a static of its own: the qualified call does not depend on this object.
    static const Map map = [this] {
        Map built("button", SmartComponent::GetAttributesMap());
        for (const char* key : {"img-on", "img-off", "img-disable", "img-hover-on", "img-hover-off"})
        {
            // The name becomes a string that both accessors copy. They live as long as the static
            // map, so they must not refer to this loop's variables.
            const std::string name = key;
            built.Def<Button>(
                name, [name](const Button& b) { return b.GetImagePath(name); },
                [name](Button& b, const std::string& path) { b.SetImagePath(name, path); }, std::string(), Map::Image);
        }
        // The attribute is the inverse of the stored flag: setting it to true clears mToggleable,
        // and the getter negates again so that a read returns what was written.
        built.Def<Button>(
            "monostable", [](const Button& b) { return !b.mToggleable; },
            [](Button& b, bool on) { b.mToggleable = !on; }, false);
        built.Def<Button>(
            "istrigonmousedown", [](const Button& b) { return b.mTriggerOnMouseDown; },
            [](Button& b, bool on) {
                // The button's own flag and the click setting are changed together; updating one
                // alone would leave the two disagreeing about when a click happens.
                b.mTriggerOnMouseDown = on;
                b.SetClickOnMouseDown(on);
            },
            false);
        built.Def<Button>(
            "right-click-only", [](const Button& b) { return b.mRightClickOnly; },
            [](Button& b, bool on) { b.mRightClickOnly = on; }, false);
        built.Def<Button>(
            "left-click-only", [](const Button& b) { return b.mLeftClickOnly; },
            [](Button& b, bool on) { b.mLeftClickOnly = on; }, false);
        built.Def<Button>(
            "text-color-active", [](const Button& b) { return b.mTextColours[1]; },
            [](Button& b, juce::Colour c) {
                // Slot 1 is the colour of the on state. What is written to the label is the colour
                // of the state the button is in now, so editing this while the button is off
                // stores the new colour and writes the off colour from slot 0 again.
                b.mTextColours[1] = c;
                b.mTextColoursInForce = true;
                b.GetTextPart().WriteColour(b.mTextColours[b.mToggleState ? 1 : 0]);
                b.ApplyHoverTextColour(b.mToggleState);
            },
            kUnsetColour);
        built.Def<Button>(
            "text-active", [](const Button& b) { return b.mTextActive; },
            [](Button& b, const std::string& t) {
                b.mTextActive = t;
                // The label changes at once only if the button is on; otherwise the text is just
                // stored.
                if (b.mToggleState)
                    b.SetText(t);
            },
            std::string());
        // Registers a colour that is simply stored, with no refresh of the button. The outer
        // lambda refers to the map under construction and is used only here, while the accessors
        // copy the member pointer and so stay valid after this function returns.
        const auto colourField = [&built](const char* name, juce::Colour Button::*field) {
            built.Def<Button>(
                name, [field](const Button& b) { return b.*field; }, [field](Button& b, juce::Colour c) { b.*field = c; },
                kUnsetColour);
        };
        colourField("text-color-hover", &Button::mTextHoverColour);
        colourField("text-color-hover-active", &Button::mTextHoverActiveColour);
        built.Def<Button>(
            "bg-active-color", [](const Button& b) { return b.mBackgroundActiveColour; },
            [](Button& b, juce::Colour c) {
                b.mBackgroundActiveColour = c;
                // The flag is raised even while the button is off, so the stored colour already
                // counts as in force; the visible background is touched only in the on state.
                b.mBackgroundColoursInForce = true;
                if (b.mToggleState)
                {
                    b.GetBackground().WriteColour(c);
                    b.ApplyHoverBackground(true);
                }
            },
            kUnsetColour);
        colourField("border-hover-color", &Button::mBorderHoverColour);
        built.Def<Button>(
            "border-active-color", [](const Button& b) { return b.mBorderActiveColour; },
            [](Button& b, juce::Colour c) {
                b.mBorderActiveColour = c;
                b.mBorderColoursInForce = true;
                // Borders are reapplied for the current state whichever one it is, unlike the
                // background above, which is left alone while the button is off.
                b.ApplyBorderColours(b.mToggleState);
            },
            kUnsetColour);
        colourField("border-hover-active-color", &Button::mBorderHoverActiveColour);
        colourField("hover-active-color", &Button::mHoverActiveColour);
        built.Def<Button>(
            "hover-text", [](const Button& b) { return b.mHoverText; },
            [](Button& b, const std::string& t) { b.mHoverText = t; }, std::string());
        built.Def<Button>(
            "is-icon", [](const Button& b) { return b.mHasIcon; }, [](Button& b, bool on) { b.mHasIcon = on; }, false);
        built.Def<Button>(
            "icon-text", [](const Button& b) { return b.mIconText; },
            [](Button& b, const std::string& t) {
                b.mIconText = t;
                // The icon flag follows the text: a non-empty text turns the icon on and an empty
                // one turns it off, replacing whatever "is-icon" set before. Layout comes last
                // because it reads both the flag and the text.
                b.mHasIcon = !t.empty();
                b.UpdateIconLayout();
            },
            std::string());
        built.Def<Button>(
            "icon-text-active", [](const Button& b) { return b.mIconTextActive; },
            [](Button& b, const std::string& t) { b.mIconTextActive = t; }, std::string());
        built.Def<Button>(
            "icon-font", [](const Button& b) { return b.mIconFontName; },
            [](Button& b, const std::string& name) {
                b.mIconFontName = name;
                // The font fetched by name brings its own height, so the current height is saved
                // first and put back afterwards. The layout is then redone because the glyph's
                // width depends on the font.
                const float height = b.mIconFont.getHeight();
                b.mIconFont = CSingleton<LookAndFeel::NFont>::GetInstance().GetFont(name);
                b.mIconFont.setHeight(height);
                b.UpdateIconLayout();
            },
            std::string());
        built.Def<Button>(
            "icon-fontsize",
            [](const Button& b) {
                // Reads give pixels although the size may be stored as a fraction of the width:
                // 0.25 on a button 80 wide reads as 20.
                return b.getWidth() > 0 && b.mIconFontSizeRelative ? static_cast<float>(b.getWidth()) * b.mIconFontSize
                                                                   : b.mIconFontSize;
            },
            [](Button& b, float size) {
                // The size is stored as a fraction once the button has a width, 20 on a width of
                // 80 becoming 0.25, which lets the icon grow with the button. Without a width the
                // pixels are kept as they are and the flag says so, which also avoids a division
                // by zero.
                b.mIconFontSize = b.getWidth() > 0 ? size / static_cast<float>(b.getWidth()) : size;
                b.mIconFontSizeRelative = b.getWidth() > 0;
                b.UpdateIconLayout();
            },
            14.0f);
        // Registers an icon margin that is read and written in pixels but kept as a fraction of
        // the width once converted: 8 on a button 100 wide is 0.08. The getter passes -1 through
        // unscaled, since it stands for a margin left to the layout.
        const auto margin = [&built](const char* name, float Button::*field) {
            built.Def<Button>(
                name,
                [field](const Button& b) {
                    const float value = b.*field;
                    return b.mIconMarginsRelative && b.getWidth() > 0 && value != -1.0f
                               ? value * static_cast<float>(b.getWidth())
                               : value;
                },
                [field](Button& b, float value) {
                    if (b.mIconMarginsRelative && b.getWidth() > 0)
                        b.*field = value / static_cast<float>(b.getWidth());
                    else
                    {
                        // Pixels are stored here and marked as not yet relative; UpdateIconLayout
                        // divides them by the width when it next runs with an icon and a width.
                        b.*field = value;
                        b.mIconMarginsRelative = false;
                    }
                    b.UpdateIconLayout();
                },
                -1.0f);
        };
        margin("icon-margin-before", &Button::mIconMarginBefore);
        margin("icon-margin-after", &Button::mIconMarginAfter);
        // Registers a flag that decides where icon and label go, so each write recomputes the
        // layout.
        const auto layoutFlag = [&built](const char* name, bool Button::*field) {
            built.Def<Button>(
                name, [field](const Button& b) { return b.*field; },
                [field](Button& b, bool on) {
                    b.*field = on;
                    b.UpdateIconLayout();
                },
                false);
        };
        layoutFlag("vertical-icon", &Button::mVerticalIcon);
        layoutFlag("text-before-icon", &Button::mTextBeforeIcon);
        built.Def<Button>(
            "switch-inactive-color", [](const Button& b) { return b.mSwitch.mInactiveColour; },
            [](Button& b, juce::Colour c) { b.mSwitch.mInactiveColour = c; }, kUnsetColour);
        // The thickness is kept unscaled: PaintSwitch multiplies it by the scale when stroking,
        // and draws no border at 0, the default.
        built.Def<Button>(
            "switch-border-thickness", [](const Button& b) { return b.mSwitch.mBorderThickness; },
            [](Button& b, float t) { b.mSwitch.mBorderThickness = t; }, 0.0f);
        built.Def<Button>(
            "switch-border-color", [](const Button& b) { return b.mSwitch.mBorderColour; },
            [](Button& b, juce::Colour c) { b.mSwitch.mBorderColour = c; }, kUnsetColour);
        return built;
    }();
    return map;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
