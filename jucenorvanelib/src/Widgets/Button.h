#pragma once

#include "Widgets/ButtonAttributes.h"
#include "Widgets/ButtonBase.h"

#include <boost/signals2/signal.hpp>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The image-and-text button of the description ("button", "icon-button"): a two-state or
// momentary button that shows one of five images, or its drawables' colours, and swaps its label,
// icon glyph, colours and effect visibility with its state. It can draw an icon glyph beside or
// above its label and a "switch" knob that slides between two sides.
//
// Colours holding transparent white (kUnsetColour) count as not given.
//
// Thread: the message thread only; signals call their slots synchronously there.
class Button : public ButtonBase
{
public:
    Button(const std::string& name, bool toggleable);
    ~Button() override;

    // The creator of "button" and "icon-button"; throws CException for a bad description.
    static std::unique_ptr<Button> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                          DeclarativeUI::SShared& shared);
    // The icon and switch parts of a description shared by every button kind: icon mode when the
    // tag is exactly iconTag or "is-icon" is true, the switch when "switch" is true.
    static void ReadIconAndSwitch(Button& button, const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared,
                                  const char* iconTag);

    void SetToggleAttributes(const ToggleAttributes& attributes);
    void SetIconAttributes(const IconAttributes& attributes);
    void SetSwitchAttributes(const SwitchAttributes& attributes) { mSwitch = attributes; }
    // The label's (and an icon's or a vector image's) colour in both states, as the description's
    // inactive and active text colours give it.
    void SetStateTextColours(juce::Colour colour);
    void UpdateIconLayout();

    bool GetToggleState() const override { return mToggleState; }
    // Every change of state goes through here (slots, mouse, other widgets), so that derived
    // buttons see each one.
    void SetToggleState(bool on) override;

    // The image of the state: the disabled one while disabled, the hover one while hovered.
    virtual juce::Image GetImageForState(bool state) const;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintDisabledOverlay(juce::Graphics& g) override;
    void LayoutChildren() override;
    // A momentary button held down shows its normal look, not its hover look.
    Graphics::NDrawable& GetCurrentDrawable() override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

    // Read-outs for the look and for wrappers.
    bool IsToggleable() const { return mToggleable; }
    bool TriggersOnMouseDown() const { return mTriggerOnMouseDown; }
    bool HasIcon() const { return mHasIcon; }
    const std::string& GetIconText() const { return mIconText; }
    const std::array<float, 4>& GetIconBox() const { return mIconBox; }
    const SwitchAttributes& GetSwitch() const { return mSwitch; }
    // The rectangle the switch knob takes in the current state.
    juce::Rectangle<float> GetSwitchKnobBounds() const;

protected:
    // The widget's handler with the button role.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // Button's own change of state, without what a derived button adds to SetToggleState.
    void ApplyToggleState(bool on);
    void ApplyBorderColours(bool on);
    // Right button or Ctrl: the toolkit's own test is the right button only on this platform.
    static bool IsPopupMenuClick(const juce::MouseEvent& e) { return e.mods.isRightButtonDown() || e.mods.isCtrlDown(); }
    // Whether a press or release of this kind may change the state (click restrictions).
    bool ChangeRuleHolds(const juce::MouseEvent& e) const;
    // Over the button for a release: hovered, or the event lies inside it.
    bool IsReleaseOver(const juce::MouseEvent& e) const;
    bool IsInputIgnored() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }
    // The image of the state's own attribute, hover and enablement aside (the alpha hit test and
    // the MIDI-learn overlay take its shape).
    juce::Image GetPlainStateImage() const;
    // Paints the label in the hover text colour (something dragged over the button, which the
    // toolkit does not count as hovering) or back in its normal colour.
    void ShowTextInHoverColour(bool hover);
    // Draws image stretched over the bounds, its alpha mask filled with the current colour.
    void FillImageShape(juce::Graphics& g, const juce::Image& image) const;
    // The label's colour and the fill of a state, as the element gave them.
    juce::Colour GetStateTextColour(bool on) const { return mTextColours[on ? 1 : 0]; }
    juce::Colour GetStateBackgroundColour(bool on) const { return on ? mBackgroundActiveColour : mBackgroundInactiveColour; }
    // Writes the current state's text colours to the label and its hover look again.
    void ReapplyStateTextColours();
    // The icon glyph and the switch knob, for buttons that paint their own face.
    void PaintIcon(juce::Graphics& g);
    void PaintSwitch(juce::Graphics& g);

private:
    struct NamedSignals
    {
        boost::signals2::signal<void(int)>* stateChanged = nullptr;
        boost::signals2::signal<void(int)>* stateChangedInverted = nullptr;
        boost::signals2::signal<void()>* toggleOn = nullptr;
        boost::signals2::signal<void()>* toggleOff = nullptr;
        boost::signals2::signal<void(int)>* status = nullptr;
        boost::signals2::signal<void(int)>* statusInverted = nullptr;
    };

    void ApplyHoverTextColour(bool on);
    void ApplyHoverBackground(bool on);
    void SwapTexts(bool on);
    void ApplyEffectVisibility(bool on);
    void EmitStatus();
    bool HoverImageDiffers() const;
    std::string StateImageKey(bool state, bool hovered, bool disabled) const;
    void PaintStateImage(juce::Graphics& g);
    void PaintSvgForState(juce::Graphics& g);
    juce::Colour IconColour() const;

    bool mToggleable;
    bool mToggleState = false;
    bool mTriggerOnMouseDown = false;
    bool mRightClickOnly = false;
    bool mLeftClickOnly = false;
    bool mTextColoursInForce = false;
    std::array<juce::Colour, 2> mTextColours{kUnsetColour, kUnsetColour};
    juce::Colour mTextHoverColour = kUnsetColour;
    juce::Colour mTextHoverActiveColour = kUnsetColour;
    bool mBackgroundColoursInForce = false;
    bool mBorderColoursInForce = false;
    juce::Colour mBackgroundActiveColour = kUnsetColour;
    juce::Colour mBackgroundInactiveColour = juce::Colours::transparentBlack;
    juce::Colour mForegroundColour = juce::Colours::transparentBlack;
    juce::Colour mBorderActiveColour = kUnsetColour;
    juce::Colour mBorderInactiveColour = juce::Colours::transparentBlack;
    juce::Colour mBorderHoverColour = kUnsetColour;
    juce::Colour mBorderHoverActiveColour = kUnsetColour;
    juce::Colour mHoverBackgroundColour = kUnsetColour;
    bool mHoverBackgroundCaptured = false;
    juce::Colour mHoverActiveColour = kUnsetColour;
    std::string mTextActive;
    std::string mTextInactive;
    std::string mIconTextActive;
    std::string mIconTextInactive;
    std::string mHoverText;
    bool mTextGlowActive = false;
    bool mHasIcon = false;
    std::string mIconText;
    std::string mIconFontName;
    juce::Font mIconFont;
    float mIconFontSize = 0.0f;
    std::array<float, 4> mIconBox{};
    float mIconMarginBefore = -1.0f;
    float mIconMarginAfter = -1.0f;
    float mTextMarginAfter = 0.0f;
    bool mVerticalIcon = false;
    bool mTextBeforeIcon = false;
    bool mIconMarginsRelative = true;
    bool mAutoIconBox = true;
    float mIconRotation = 0.0f;
    bool mIconFontFollowsWidth = true;
    // The icon font size is a fraction of the width once the button knows its size.
    bool mIconFontSizeRelative = false;
    SwitchAttributes mSwitch;
    std::vector<std::pair<bool, bool>> mEffectVisibility;
    NamedSignals mSignals;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
