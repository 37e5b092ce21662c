/*
 * Runs a button whose texts, glyph, colours and effects follow an on/off state. Creation stores
 * the attributes for the on state, and UpdateAfterChildrenLoading then reads the off colours from
 * the drawable parts and fills in what was left unset. State changes pass through
 * ApplyToggleState, which rewrites the look, stores the state and then tells signals and
 * listeners. The mouse handlers decide when to switch and do it before the base class handles the
 * event. The hover look lives in a separate drawable, whose colours are worked out again when the
 * state changes.
 */
#include "Widgets/Button.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponentAH.h"
#include "Graphics/ComponentFXStack.h"
#include "LookAndFeel/NFont.h"
#include "LookAndFeel/NorvaneImageManager.h"

#include <CException.h>

#include <optional>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Image values are found through the image manager; "NO_IMAGE" stands as it is.
bool StoreImage(Button& button, const std::string& key, const std::string& value)
{
    if (value == "NO_IMAGE")
        return button.SetImagePath(key, value);
    const std::string path = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(value);
    return button.SetImagePath(key, path);
}

} // namespace

// A button that is not toggleable is momentary: mouseUp switches it off at the release instead of
// flipping it.
Button::Button(const std::string& name, bool toggleable) : ButtonBase(name), mToggleable(toggleable)
{
}

Button::~Button() = default;

std::unique_ptr<juce::AccessibilityHandler> Button::createAccessibilityHandler()
{
    return std::make_unique<DeclarativeUI::SmartComponentAH>(*this, juce::AccessibilityRole::button);
}

// The toggle attributes are read before the button exists because its constructor needs one of
// them. The icon follows, so its default look is written over what the toggle attributes set.
std::unique_ptr<Button> Button::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const ToggleAttributes toggle = GetToggleAttribute(element, shared);
    auto button = std::make_unique<Button>(name, toggle.mToggleable);
    button->SetToggleAttributes(toggle);
    ReadIconAndSwitch(*button, element, shared, "icon-button");
    return button;
}

void Button::ReadIconAndSwitch(Button& button, const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared,
                               const char* iconTag)
{
    // Built with the explicit length, since rapidxml does not promise a terminated name in every
    // parse mode.
    const std::string_view tag(element.name(), element.name_size());
    if (tag == iconTag || ReadButtonFlag(element, shared, "is-icon"))
        button.SetIconAttributes(GetIconAttribute(element, shared));
    if (ReadButtonFlag(element, shared, "switch"))
    {
        SwitchAttributes attributes;
        ReadSwitchAttributes(element, shared, attributes);
        button.SetSwitchAttributes(attributes);
    }
}

void Button::SetToggleAttributes(const ToggleAttributes& r)
{
    // Points into the attributes passed in, so the table is good only during this call.
    const std::pair<const std::string*, const char*> images[] = {
        {&r.mImageOn, "img-on"},           {&r.mImageOff, "img-off"},         {&r.mImageHoverOn, "img-hover-on"},
        {&r.mImageHoverOff, "img-hover-off"}, {&r.mImageDisable, "img-disable"},
    };
    // Empty values are skipped, so an image that is not given is no error; one that is given but
    // cannot be stored throws.
    for (const auto& [value, key] : images)
        if (!value->empty() && !StoreImage(*this, key, *value))
            NORVANE_THROW("Can't find image for button " + getName().toStdString());
    // Has to follow the loop, which stores the image the size is taken from.
    SetSizeFromImage("img-on");

    mTriggerOnMouseDown = r.mTriggerOnMouseDown;
    SetClickOnMouseDown(r.mTriggerOnMouseDown);
    mTextColoursInForce = true;
    // Only the on colour is known here. Index 0, the off colour, is read from the text by
    // UpdateAfterChildrenLoading.
    mTextColours[1] = r.mTextColourActive;
    GetTextPart().WriteColour(mTextColours[mToggleState ? 1 : 0]);
    ApplyHoverTextColour(mToggleState);
    mTextHoverColour = r.mTextHoverColour;
    mTextHoverActiveColour = r.mTextHoverActiveColour;

    mBackgroundColoursInForce = true;
    mBackgroundActiveColour = r.mBackgroundActiveColour;
    // An off button keeps the background it has, because UpdateAfterChildrenLoading will read that
    // as the off colour.
    if (mToggleState)
    {
        GetBackground().WriteColour(mBackgroundActiveColour);
        ApplyHoverBackground(true);
    }
    mBorderColoursInForce = true;
    mBorderActiveColour = r.mBorderActiveColour;
    ApplyBorderColours(mToggleState);
    mBorderHoverColour = r.mBorderHoverColour;
    mBorderHoverActiveColour = r.mBorderHoverActiveColour;

    mTextActive = r.mTextActive;
    if (mToggleState)
        SetText(mTextActive);
    mIconTextActive = r.mIconTextActive;
    mRightClickOnly = r.mRightClickOnly;
    mLeftClickOnly = r.mLeftClickOnly;
    mHoverActiveColour = r.mHoverActiveColour;
    mTextGlowActive = r.mTextGlowActive;
    GetTextPart().GetAttributesMap().GetAttributeAccessor("text-glow").setter(GetTextPart(), mToggleState);
    mHoverText = r.mHoverText;
    mEffectVisibility = r.mEffectVisibility;
}

void Button::SetIconAttributes(const IconAttributes& r)
{
    mHasIcon = r.mHasIcon;
    mIconText = r.mIconText;
    mIconFontName = r.mIconFontName;
    mIconFontSize = r.mIconFontSize;
    mIconBox = r.mIconBox;
    mIconMarginBefore = r.mIconMarginBefore;
    mIconMarginAfter = r.mIconMarginAfter;
    mTextMarginAfter = r.mTextMarginAfter;
    mVerticalIcon = r.mVerticalIcon;
    mTextBeforeIcon = r.mTextBeforeIcon;
    mIconMarginsRelative = r.mIconMarginsRelative;
    mAutoIconBox = r.mAutoIconBox;
    mIconRotation = r.mIconRotation;
    mIconFont = CSingleton<LookAndFeel::NFont>::GetInstance().GetFont(mIconFontName);
    // A size of zero or less means the text font's height: with no size given and a text font of
    // 14, the glyph is 14 high. The limits below keep the font height positive and bounded.
    const float height = mIconFontSize > 0.0f ? mIconFontSize : GetTextPart().GetFont().getHeight();
    mIconFont.setHeight(juce::jlimit(0.1f, 10000.0f, height));
    UpdateIconLayout();
    // The icon look; the element's own drawable attributes, applied afterwards, override it.
    GetAttributesMap().GetAttributeAccessor("rounded-corners").setter(*this, 15u);
    GetHoverDrawable().SetBackgroundColour(juce::Colour(0x44FFFFFFu));
    // Without a repaint on enter and exit, the hover background set above would not appear or
    // vanish with the pointer.
    SetRepaintsOnMouseActivity(true);
    GetBackground().WriteColour(juce::Colour(0xFF000000u));
    // The cast picks the overload that takes 0 to 255, where 0x80 is about half opaque.
    SetDisableOverlayColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x80)));
}

// Takes the colours now in the parts as those of the off state, so it must run after the element's
// attributes are applied. An on colour left unset becomes the off colour, and switching then
// changes nothing visible. It is meant to run once: a second pass would divide the icon's ratios
// again.
void Button::UpdateAfterChildrenLoading()
{
    mTextColours[0] = GetTextPart().GetColour();
    if (IsUnset(mTextColours[1]))
        mTextColours[1] = mTextColours[0];
    mBackgroundInactiveColour = GetBackground().GetColour();
    if (IsUnset(mBackgroundActiveColour))
        mBackgroundActiveColour = mBackgroundInactiveColour;
    mBorderInactiveColour = GetBorder().GetColour();
    if (IsUnset(mBorderActiveColour))
        mBorderActiveColour = mBorderInactiveColour;
    // Kept for enablementChanged, which puts it back after the disabled colour.
    mForegroundColour = GetForeground().GetColour();
    // A button without size keeps its pixel values until it has one.
    if (mHasIcon && getWidth() > 0 && getHeight() > 0)
    {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        // Pixels become ratios, the font size by the width. On a 100 by 50 button, size 20 becomes
        // 0.2, and a box of x 10, y 5, width 0, height 25 becomes 0.1, 0.1, 0.9, 0.5: a zero
        // extent reaches to the far edge.
        mIconFontSize = (mIconFontSize > 0.0f ? mIconFontSize : GetTextPart().GetFont().getHeight()) / w;
        mIconFontSizeRelative = true;
        if (!mAutoIconBox)
        {
            auto& [x, y, bw, bh] = mIconBox;
            x /= w;
            y /= h;
            bw = bw == 0.0f ? 1.0f - x : bw / w;
            bh = bh == 0.0f ? 1.0f - y : bh / h;
        }
    }
    UpdateIconLayout();
}

// Gives the receivers the starting state once everything is loaded, without any change of state.
void Button::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    EmitStatus();
}

// ---- state

void Button::SetToggleState(bool on)
{
    ApplyToggleState(on);
}

// Colours are written again even when the state stays the same, so a call with the current state
// refreshes the look. Texts, effects and the change notices need a real change: a second switch to
// on would store the active text as the inactive one.
void Button::ApplyToggleState(bool on)
{
    const bool changes = on != mToggleState;
    if (changes)
    {
        ApplyEffectVisibility(on);
        SwapTexts(on);
    }
    if (mTextColoursInForce)
        GetTextPart().WriteColour(mTextColours[on ? 1 : 0]);
    ApplyHoverTextColour(on);
    ApplyBorderColours(on);
    if (mBackgroundColoursInForce)
    {
        GetBackground().WriteColour(on ? mBackgroundActiveColour : mBackgroundInactiveColour);
        ApplyHoverBackground(on);
    }
    if (mTextGlowActive)
        GetTextPart().GetAttributesMap().GetAttributeAccessor("text-glow").setter(GetTextPart(), on);
    if (changes)
    {
        // Stored before anything is announced, so a receiver that asks for the state gets the new
        // one.
        mToggleState = on;
        Emit("ToggleStateChanged", mSignals.stateChanged, on ? 1 : 0);
        Emit("ToggleStateChangedInverted", mSignals.stateChangedInverted, on ? 0 : 1);
        if (on)
            Emit("ToggleOn", mSignals.toggleOn);
        else
            Emit("ToggleOff", mSignals.toggleOff);
        NotifyListeners(
            [this](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentToggleStateChanged(this); });
        repaint();
    }
    // Sent at each call, changed or not: setting an on button on again gives "ToggleStatus" 1 but
    // no "ToggleStateChanged". The value is read from mToggleState, so it stays right if a
    // receiver switched the button in the meantime.
    EmitStatus();
}

// Gives both states one colour and puts the text colour rule in force even if no toggle attributes
// did.
void Button::SetStateTextColours(juce::Colour colour)
{
    mTextColoursInForce = true;
    mTextColours = {colour, colour};
    ReapplyStateTextColours();
}

void Button::ReapplyStateTextColours()
{
    if (mTextColoursInForce)
        GetTextPart().WriteColour(mTextColours[mToggleState ? 1 : 0]);
    ApplyHoverTextColour(mToggleState);
}

void Button::EmitStatus()
{
    Emit("ToggleStatus", mSignals.status, mToggleState ? 1 : 0);
    Emit("ToggleStatusInverted", mSignals.statusInverted, mToggleState ? 0 : 1);
}

void Button::ApplyEffectVisibility(bool on)
{
    const Graphics::ComponentFXStack* effects = GetEffects();
    if (effects == nullptr)
        return;
    // Entry i belongs to effect i, first for off and second for on. The shorter list ends the
    // loop: with three effects and two entries, the third effect is left alone.
    for (std::size_t i = 0; i < mEffectVisibility.size() && i < effects->size(); ++i)
        ActivateEffect(i, on ? mEffectVisibility[i].second : mEffectVisibility[i].first);
}

// Called with the new state while mToggleState still holds the old one. Without an active glyph,
// the active text replaces the glyph of an icon button or the label of a plain one. With an active
// glyph, label and glyph are swapped independently.
void Button::SwapTexts(bool on)
{
    const auto swapLabel = [&] {
        if (on)
        {
            // Taken at the moment of switching on, so a label changed while the button was off is
            // the one that comes back.
            mTextInactive = GetText();
            SetText(mTextActive);
        }
        else
            SetText(mTextInactive);
    };
    bool glyphSwapped = false;
    if (mIconTextActive.empty())
    {
        if (mTextActive.empty())
            return;
        if (mHasIcon)
        {
            // The active text stands for the glyph when the button has an icon.
            if (on)
            {
                mTextInactive = mIconText;
                mIconText = mTextActive;
            }
            else
                mIconText = mTextInactive;
            glyphSwapped = true;
        }
        else
            swapLabel();
    }
    else
    {
        if (!mTextActive.empty())
            swapLabel();
        if (mHasIcon)
        {
            if (on)
            {
                mIconTextInactive = mIconText;
                mIconText = mIconTextActive;
            }
            else
                mIconText = mIconTextInactive;
            glyphSwapped = true;
        }
    }
    if (glyphSwapped)
    {
        // An empty glyph means no icon, and the layout has to follow because the new glyph can
        // differ in size from the old.
        mHasIcon = !mIconText.empty();
        UpdateIconLayout();
    }
}

// ---- colour rules

namespace {

// The hover colour of a part for state on, or nothing when it stays as it is.
std::optional<juce::Colour> HoverColourFor(bool on, bool enabled, juce::Colour hover, juce::Colour hoverActive,
                                           juce::Colour active, bool activeInForce)
{
    // An unset hover colour switches the whole rule off, even if an active hover colour is given.
    // After that, an enabled on button takes the active hover colour; any other on button takes
    // the active colour if that is in force. A disabled off button gets nothing.
    if (IsUnset(hover))
        return std::nullopt;
    if (enabled && on && !IsUnset(hoverActive))
        return hoverActive;
    if (on && activeInForce)
        return active;
    if (enabled)
        return hover;
    return std::nullopt;
}

} // namespace

void Button::ApplyHoverTextColour(bool on)
{
    if (const auto colour = HoverColourFor(on, !IsDisabledInTree(), mTextHoverColour, mTextHoverActiveColour,
                                           mTextColours[1], mTextColoursInForce))
        GetHoverDrawable().GetTextPart().WriteColour(*colour);
}

// Writes the button's own text, whereas ApplyHoverTextColour writes the hover drawable's. With no
// hover colour for the current state, the state's colour is used even while hovering.
void Button::ShowTextInHoverColour(bool hover)
{
    const juce::Colour hoverColour = mToggleState ? mTextHoverActiveColour : mTextHoverColour;
    if (hover && !IsUnset(hoverColour))
        GetTextPart().WriteColour(hoverColour);
    else if (mTextColoursInForce)
        GetTextPart().WriteColour(mTextColours[mToggleState ? 1 : 0]);
    repaint();
}

void Button::ApplyBorderColours(bool on)
{
    if (mBorderColoursInForce)
        GetBorder().WriteColour(on ? mBorderActiveColour : mBorderInactiveColour);
    if (const auto colour = HoverColourFor(on, !IsDisabledInTree(), mBorderHoverColour, mBorderHoverActiveColour,
                                           mBorderActiveColour, mBorderColoursInForce))
        GetHoverDrawable().GetBorder().WriteColour(*colour);
}

void Button::ApplyHoverBackground(bool on)
{
    if (!mBackgroundColoursInForce)
        return;
    // The original hover background is read once, before the first write below replaces it; later
    // reads would return a colour written here. It is read as late as this so that a default from
    // the icon look is included.
    if (!mHoverBackgroundCaptured)
    {
        const juce::Colour hover = GetHoverDrawable().GetBackground().GetColour();
        // A default-constructed colour counts as none given, which lets the code below remove the
        // hover background.
        mHoverBackgroundColour = hover.isTransparent() && hover == juce::Colour() ? kUnsetColour : hover;
        mHoverBackgroundCaptured = true;
    }
    // An on button without its own hover colour keeps its active background under the pointer
    // instead of the off state's hover colour.
    const juce::Colour colour =
        on ? (IsUnset(mHoverActiveColour) ? mBackgroundActiveColour : mHoverActiveColour) : mHoverBackgroundColour;
    if (IsUnset(colour))
    {
        GetHoverDrawable().GetBackground().ClearColour();
        // With no hover background to show, a repaint at each enter and exit would be wasted.
        SetRepaintsOnMouseActivity(false);
    }
    else
    {
        GetHoverDrawable().GetBackground().WriteColour(colour);
        SetRepaintsOnMouseActivity(true);
    }
}

// ---- mouse

bool Button::ChangeRuleHolds(const juce::MouseEvent& e) const
{
    const bool popup = IsPopupMenuClick(e);
    // With mRightClickOnly a left click fails and a popup click passes; mLeftClickOnly is the
    // reverse. With neither set both pass, with both set none does.
    return (popup || !mRightClickOnly) && (!popup || !mLeftClickOnly);
}

bool Button::IsReleaseOver(const juce::MouseEvent& e) const
{
    if (IsHovered())
        return true;
    // The event may come from another component, so its position is converted before it is tested
    // against the bounds. The const_cast is needed because JUCE takes a non-const component here.
    const juce::MouseEvent local = e.getEventRelativeTo(const_cast<Button*>(this));
    return getLocalBounds().contains(local.getPosition());
}

void Button::mouseDown(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    DeclarativeUI::GuiBorder::Run("Button::mouseDown", [&] {
        // Switched before the base class sees the press, so a click reported at the press already
        // finds the new state.
        if (mTriggerOnMouseDown && ChangeRuleHolds(e))
            SetToggleState(!mToggleState);
    });
    SmartComponent::mouseDown(e);
}

void Button::mouseUp(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    // A return inside the lambda leaves only the lambda; this flag is what keeps the base class
    // from handling the release as well.
    bool handled = false;
    DeclarativeUI::GuiBorder::Run("Button::mouseUp", [&] {
        // A momentary button goes off at the release wherever the pointer is.
        if (!mToggleable)
            SetToggleState(false);
        // A release away from the button cancels the click and leaves a toggleable button's state
        // alone. Touch releases are exempt and go on even outside the bounds.
        if (!IsReleaseOver(e) && !e.source.isTouch())
        {
            handled = true;
            return;
        }
        // A button switched at the press is not switched again, and a momentary one is already
        // off. The base class still gets the release in both cases.
        if (mTriggerOnMouseDown || !mToggleable)
            return;
        // Such releases serve the debug tools: the window's pick, the mover's Shift-drags.
        if ((IsDebugListened() && e.mods.isAltDown()) || (IsDebugSelected() && e.mods.isShiftDown()))
            return;
        if (ChangeRuleHolds(e))
            SetToggleState(!mToggleState);
    });
    if (!handled)
        SmartComponent::mouseUp(e);
}

void Button::mouseEnter(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Button::mouseEnter", [&] {
        if (!IsUnset(mToggleState ? mTextHoverActiveColour : mTextHoverColour))
        {
            // The colours are worked out anew at each entry because the hover rule depends on the
            // enablement, which may have changed since the last switch.
            if (mTextColoursInForce)
                GetTextPart().WriteColour(mTextColours[mToggleState ? 1 : 0]);
            ApplyHoverTextColour(mToggleState);
            repaint();
        }
        if (!IsUnset(mToggleState ? mBorderHoverActiveColour : mBorderHoverColour))
        {
            ApplyBorderColours(mToggleState);
            repaint();
        }
        if (HoverImageDiffers())
            repaint();
        if (!mHoverText.empty())
        {
            // Goes to the hover drawable only; the button's own text is not touched on entry.
            GetHoverDrawable().SetText(mHoverText);
            repaint();
        }
    });
    SmartComponent::mouseEnter(e);
}

void Button::mouseExit(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Button::mouseExit", [&] {
        // Plain means that neither hover colours nor a hover background changed anything while the
        // pointer was over the button, so leaving needs no repaint on their account.
        const bool plain = IsUnset(mToggleState ? mTextHoverActiveColour : mTextHoverColour)
                           && IsUnset(mToggleState ? mBorderHoverActiveColour : mBorderHoverColour)
                           && GetHoverDrawable().GetBackground().GetColour().isTransparent();
        if (!plain || HoverImageDiffers())
            repaint();
        if (!mHoverText.empty())
        {
            const std::string& text = mToggleState ? mTextActive : mTextInactive;
            // SwapTexts fills mTextInactive when the button is switched on. While it is still
            // empty, the text is left as it is instead of being erased.
            if (!text.empty())
                SetText(text);
            repaint();
        }
    });
    SmartComponent::mouseExit(e);
}

// Compares the paths and not the pictures, and only those of the off state, whatever the current
// state is. A missing or "NO_IMAGE" hover image counts as no difference.
bool Button::HoverImageDiffers() const
{
    const std::string hoverOff = GetImagePath("img-hover-off");
    if (hoverOff.empty() || hoverOff == "NO_IMAGE")
        return false;
    if (hoverOff != GetImagePath("img-off"))
        return true;
    return false;
}

void Button::enablementChanged()
{
    SmartComponent::enablementChanged();
    const bool disabled = IsDisabledInTree();
    const std::string key = StateImageKey(mToggleState, IsHovered(), disabled);
    // A valid image for the present state already shows the enablement, so the foreground colour
    // is changed only for a button without one.
    if (GetImage(key).isValid())
        return;
    GetForeground().WriteColour(disabled ? GetDisableOverlayColour() : mForegroundColour);
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
