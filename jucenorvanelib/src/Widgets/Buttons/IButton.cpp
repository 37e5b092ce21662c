/*
 * Implements a two-state button that can be bound to a parameter, with separate drawables, images
 * and effect switches for its on state. A build reads the XML attributes first, values before
 * images and images before effects, and then takes its state from the parameter. From there mouse
 * clicks, slots and parameter changes all meet in SetToggleState, which writes the parameter when
 * the change did not come from it, switches the effects, emits the signals, tells the listeners
 * and repaints. Painting and hit testing read the same toggle state to pick a drawable or an image
 * key, with the normal look as the fallback where the on state has no image of its own.
 */
#include "Widgets/Buttons/IButton.h"

#include "Widgets/Buttons/ButtonFeature.h"

#include "DeclarativeUI/AttributeValue.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/EditGesture.h"

#include <CException.h>
#include <XMLUtils.h>
#include <xml_tools.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

namespace {

// How far a continuous parameter may lie from the active value and still mean it: a value back
// from the host as a double and then a float again can differ by an ulp or so.
constexpr float kActiveTolerance = 1e-6f;

// Scans row by row and stops at the first pixel with any alpha, so a fully transparent image costs
// a complete pass. PaintLearnShape tests the image for validity before it calls this, since the
// pixels are read directly.
bool ButtonImageHasVisiblePixel(const juce::Image& image)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour(x, y).getAlpha() != 0)
                return true;
    return false;
}

bool IsPopupMenuClick(const juce::MouseEvent& e)
{
    // The toolkit's own test is the right button only on this platform.
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

} // namespace

IButton::IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& paramIds)
    : ButtonBase(name), IViewControlled(generator, paramIds, this)
{
    // The on-state drawables form a chain: the button is the parent of the active one, which in
    // turn is the parent of its hover and disabled variants. The chain has to stand before
    // SetAttributes initialises these drawables from the XML.
    mActiveDrawable.SetParent(this);
    mHoverActiveDrawable.SetParent(&mActiveDrawable);
    mDisableActiveDrawable.SetParent(&mActiveDrawable);
}

IButton::~IButton() = default;

// The order of the steps matters. ReadValues must precede the closing OnParamValueChanged, which
// compares the parameter with the active value, and ReadImages must precede the alpha test, which
// asks HasImage. Without a controller the values are not read and the closing call returns at
// once, leaving the toggle state as it was.
void IButton::SetAttributes(const rapidxml::xml_node<>& element, const std::string& name,
                            DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    // An absent "monostable" keeps the value the button already has, while an absent
    // "trig-on-mouse-down" sets its flag to false.
    if (const auto* monostable = XMLUtils::FindAttributeOrStyle("monostable", &element, style))
        mMonostable = ParseXmlBool(monostable->value(), name, "monostable");
    const auto* press = XMLUtils::FindAttributeOrStyle("trig-on-mouse-down", &element, style);
    mTriggerOnMouseDown = press != nullptr && ParseXmlBool(press->value(), name, "trig-on-mouse-down");
    if (HasController())
        ReadValues(element, style, name, shared);
    // A drawable is initialised when at least one attribute with its prefix is on the element or
    // its style; otherwise it is left as constructed.
    for (const auto& [prefix, drawable] : {std::pair{"active-", &mActiveDrawable},
                                           std::pair{"hover-active-", &mHoverActiveDrawable},
                                           std::pair{"disable-active-", &mDisableActiveDrawable}})
        if (XMLUtils::HasAttributeWithPrefix(prefix, &element, style))
            drawable->InitFromXML(&element, style, shared, prefix, false);
    ReadImages(element, style, name, shared);
    // Without an active image there is nothing to test the alpha of in the on state.
    if (!GetIgnoreAlpha() && !HasImage("active-bg-image"))
        GetAttributesMap().GetAttributeAccessor("alpha-hit-test").setter(*this, DeclarativeUI::AttributeValue(false));
    // Must come before the state is taken from the parameter: a change of state runs
    // UpdateBeforePaint, which overwrites the enabled flags that are recorded here as the
    // off-state configuration.
    ReadEffectSwitches(element, style, name, shared);
    // The parameter may have been set before the button knew its values.
    OnParamValueChanged(kNoParam);
}

void IButton::DeferAttributes(const rapidxml::xml_node<>& element, const std::string& name,
                              DeclarativeUI::SShared& shared)
{
    // Keeps the addresses of the element and the shared data, so both must stay alive until
    // SetWidgetAttributes has run.
    mPending = {&element, name, &shared};
}

void IButton::SetWidgetAttributes()
{
    // Nothing was deferred, or the deferred attributes have already been applied.
    if (mPending.element == nullptr)
        return;
    // The pending record is emptied before it is used, so the attributes are applied once even if
    // SetAttributes throws or this method is called again.
    const PendingAttributes pending = std::exchange(mPending, {});
    SetAttributes(*pending.element, pending.name, *pending.shared);
}

// Works out the two normalised parameter values that stand for on and off. Needs a controller,
// which the caller checks. "invert" leaves both values as written; GetValueForState and
// GetStateFromParam apply it.
void IButton::ReadValues(const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style,
                         const std::string& name, DeclarativeUI::SShared& shared)
{
    if (const auto* invert = XMLUtils::FindAttributeOrStyle("invert", &element, style))
        mInvert = ParseXmlBool(invert->value(), name, "invert");
    const auto& constants = shared.GetNumericConstants();
    if (GetParameterController(kCurrent)->IsDiscrete())
    {
        // Indices are divided by the number of steps between values, not by the number of values.
        // With 5 values there are 4 steps: the defaults 4 and 0 give 1.0 and 0.0, and an active
        // index of 2 gives 2 / 4 = 0.5.
        const int steps = GetParamNbDiscreteValues(kCurrent) - 1;
        const auto index = [&](const char* attribute, int fallback) {
            return XMLUtils::GetAttributeValue<int>(attribute, &element, style, constants, fallback,
                                                    std::numeric_limits<int>::max());
        };
        const int active = index("active-discrete-value", steps);
        const int inactive = index("inactive-discrete-value", 0);
        // A parameter with one value or none has no steps, so the division is avoided and both
        // values become 0, which the equality test below then rejects with an exception.
        mActiveValue = steps <= 0 ? 0.0f : static_cast<float>(active) / static_cast<float>(steps);
        mInactiveValue = steps <= 0 ? 0.0f : static_cast<float>(inactive) / static_cast<float>(steps);
    }
    else
    {
        const float most = std::numeric_limits<float>::max();
        mActiveValue = XMLUtils::GetAttributeValue<float>("active-value", &element, style, constants, mActiveValue, most);
        mInactiveValue =
            XMLUtils::GetAttributeValue<float>("inactive-value", &element, style, constants, mInactiveValue, most);
    }
    // Equal values would make on and off indistinguishable when the state is read back from the
    // parameter.
    if (mActiveValue == mInactiveValue)
        NORVANE_THROW("[IButton] " + name + ": active-value and inactive-value cannot be the same.");
}

void IButton::ReadImages(const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style,
                         const std::string& name, DeclarativeUI::SShared& shared)
{
    for (const char* key : {"active-bg-image", "disable-active-bg-image", "hover-active-bg-image"})
    {
        // An empty path means that the attribute is not given, which is allowed; a path that is
        // given but cannot be set stops the build with an exception.
        const std::string path = XMLUtils::GetStringAttribute(shared, key, &element, style, "");
        if (!path.empty() && !SetImagePath(key, path))
            NORVANE_THROW("Can't find image " + path + " for component " + name);
    }
    KeepNormalImageKeys();
}

namespace {

// The keys the component's own painting chooses its image among.
constexpr const char* kButtonNormalImageKeys[] = {"bg-image", "bg-image-hover", "disable-bg-image"};

} // namespace

// "NO_IMAGE" is a registered key without a picture, which KeepNormalImageKeys writes as a filler,
// so it counts as no image just like an empty path.
bool IButton::HasImage(const std::string& key) const
{
    const std::string path = GetImagePath(key);
    return !path.empty() && path != "NO_IMAGE";
}

// Does nothing for a button without an on-state image, and fills only empty keys, so repeated
// calls change nothing. With "bg-image" set to a.png and no others, the hover and disabled keys
// become a.png as well; with "bg-image" empty too, it becomes "NO_IMAGE" along with every other
// empty key.
void IButton::KeepNormalImageKeys()
{
    if (!HasImage("active-bg-image") && !HasImage("hover-active-bg-image") && !HasImage("disable-active-bg-image"))
        return;
    // The paint of an active image lends it to the normal keys and gives them back afterwards,
    // which needs each key registered: a missing hover or disabled image is the normal one, as
    // the component's rule falls back to it.
    const std::string normal = GetImagePath("bg-image").empty() ? std::string("NO_IMAGE") : GetImagePath("bg-image");
    for (const char* key : kButtonNormalImageKeys)
        if (GetImagePath(key).empty())
            SetImagePath(key, normal);
}

void IButton::ReadEffectSwitches(const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style,
                                 const std::string& /*name*/, DeclarativeUI::SShared& shared)
{
    // Both lists are rebuilt from scratch and run parallel to the effect stack, one flag per
    // effect. Without a stack they stay empty.
    mInactiveFx.clear();
    mActiveFx.clear();
    const Graphics::ComponentFXStack* effects = GetEffects();
    if (effects == nullptr)
        return;
    for (std::size_t k = 0; k < effects->size(); ++k)
    {
        const bool configured = (*effects)[k]->IsEnabled();
        mInactiveFx.push_back(configured);
        // Attribute numbers start at 1, so the effect at index 0 reads "active-fx1-on". Where the
        // attribute is missing, the effect keeps its off-state setting in the on state too.
        const std::string attribute = "active-fx" + std::to_string(k + 1) + "-on";
        mActiveFx.push_back(
            XMLUtils::GetBoolAttributeValue(attribute, &element, style, configured, shared.GetNumericConstants()));
    }
}

void IButton::SetMonostable(bool on)
{
    if (mMonostable == on)
        return;
    mMonostable = on;
    repaint();
}

float IButton::GetValueForState(bool on) const
{
    // Picks the active value when the state and the inversion differ. Not inverted, on gives the
    // active value; inverted, on gives the inactive value and off the active one.
    // GetStateFromParam is the reverse mapping, so the two must change together.
    return on == mInvert ? mInactiveValue : mActiveValue;
}

// Only the active value is compared: whatever else the parameter holds, including values between
// the two, reads as not active. The inversion is applied last, so for an inverted button such
// values read as on.
bool IButton::GetStateFromParam(std::uint32_t paramId)
{
    DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId));
    const float value = controller->GetValue();
    bool active = std::fabs(value - mActiveValue) <= kActiveTolerance;
    if (controller->IsDiscrete())
    {
        // Discrete parameters are compared by index, so rounding in the stored float does not
        // matter as long as both values fall on the same step; this replaces the tolerance test
        // above.
        const int count = controller->GetNbDiscreteValues();
        active = DeclarativeUI::DiscreteIndexOf(value, count) == DeclarativeUI::DiscreteIndexOf(mActiveValue, count);
    }
    return active != mInvert;
}

void IButton::OnParamValueChanged(std::uint32_t paramId)
{
    if (!HasController())
        return;
    // -1 asks for the current parameter; a bound id of its own is read as it is.
    const std::uint32_t id = GetParamIdxFromId(paramId) >= 0 ? paramId : GetParamIdFromIdx(0);
    // While the flag is set, SetToggleState skips WriteState, so a value that came from the
    // parameter is not written back to it. Signals and listeners still fire if the state changed.
    mUpdatingFromParam = true;
    SetToggleState(GetStateFromParam(id));
    mUpdatingFromParam = false;
}

// Expects a controller; SetToggleState checks for one before it calls this.
void IButton::WriteState(bool on)
{
    DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    const float value = GetValueForState(on);
    // A state whose value the parameter already holds (the press of a step button) is no edit:
    // the host's undo history gets no empty step.
    if (controller->GetValue() == value)
        return;
    // One edit for the host per change: its undo history gets one step for a click.
    const EditGesture gesture(*controller);
    SetNotifiedParamsValue(true, value);
}

// The single way in for state changes. Setting the state it already has does nothing: no write, no
// signal, no repaint.
void IButton::SetToggleState(bool on)
{
    if (on == mToggleState)
        return;
    // Stored before the parameter is written and before anyone is told, so a call that comes back
    // in with the same state ends at the test above, and the handlers that read the button see the
    // new state.
    mToggleState = on;
    if (HasController() && !mUpdatingFromParam)
        WriteState(on);
    // Switched now, not at the paint: the effects drawn behind the button come before that hook.
    UpdateBeforePaint();
    EmitState();
    NotifyListeners([this](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentToggleStateChanged(this); });
    RepaintPaintingBounds();
}

// Emits the general signal with 1 or 0 first, then the one for the specific state.
// InitAfterAllGUILoaded calls it as well, so receivers can get the current state without a change
// having happened.
void IButton::EmitState()
{
    Emit("IButton::ToggleStateChanged", mSignals.stateChanged, mToggleState ? 1 : 0);
    if (mToggleState)
        Emit("IButton::ToggledOn", mSignals.toggledOn);
    else
        Emit("IButton::ToggledOff", mSignals.toggledOff);
}

// A press is first offered to the controller's assignment selection. If that takes it, neither the
// state nor the base class sees the press, and mClickConsumed makes mouseUp skip the matching
// release.
void IButton::mouseDown(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    DeclarativeUI::GuiBorder::Run("IButton::mouseDown", [&] {
        // Assigned on each press that is not ignored, so a consumed click does not block the next
        // one.
        mClickConsumed = HasController() && GetParameterController(kCurrent)->SelectForAssignment(IsPopupMenuClick(e), false);
        if (mClickConsumed)
            return;
        // A monostable button is on while held, so it takes precedence over "trig-on-mouse-down";
        // mouseUp switches it off again.
        if (mMonostable)
            SetToggleState(true);
        else if (mTriggerOnMouseDown)
            SetToggleState(!mToggleState);
    });
    if (!mClickConsumed)
        ButtonBase::mouseDown(e);
}

// Completes what mouseDown began: a monostable button goes off, a normal one toggles here, and one
// triggered on the press keeps the state it got then.
void IButton::mouseUp(const juce::MouseEvent& e)
{
    if (IsInputIgnored() || mClickConsumed)
        return;
    DeclarativeUI::GuiBorder::Run("IButton::mouseUp", [&] {
        if (mMonostable)
            SetToggleState(false);
        else if (!mTriggerOnMouseDown)
            SetToggleState(!mToggleState);
    });
    ButtonBase::mouseUp(e);
}

void IButton::mouseEnter(const juce::MouseEvent& e)
{
    if (!IsInputIgnored())
        ButtonBase::mouseEnter(e);
}

void IButton::mouseExit(const juce::MouseEvent& e)
{
    if (!IsInputIgnored())
        ButtonBase::mouseExit(e);
}

// Returns true for a name it knows, even when CreateSignal gives back no new signal; names it does
// not know go to the base class.
bool IButton::RegisterSignalImpl(const std::string& name)
{
    if (name == "ToggleStateChanged")
    {
        if (auto* signal = CreateSignal<void(int)>(name))
            mSignals.stateChanged = signal;
        return true;
    }
    using VoidSignal = boost::signals2::signal<void()>* NamedSignals::*;
    // The table is shared by all buttons, so it holds pointers to members rather than addresses of
    // one button's signals.
    static const std::unordered_map<std::string, VoidSignal> voidSignals = {
        {"ToggledOn", &NamedSignals::toggledOn},
        {"ToggledOff", &NamedSignals::toggledOff},
    };
    if (const auto it = voidSignals.find(name); it != voidSignals.end())
    {
        // A second request keeps the registered signal: connections made to it stay valid.
        if (auto* signal = CreateSignal<void()>(name))
            mSignals.*(it->second) = signal;
        return true;
    }
    return ButtonBase::RegisterSignalImpl(name);
}

bool IButton::RegisterSlotImpl(const std::string& name)
{
    // The slots capture the button by plain pointer, so they must not be called after it is
    // destroyed.
    IButton* self = this;
    if (name == "SetToggleState")
    {
        // Any positive number switches on; zero and negative numbers switch off.
        CreateSlot<void(int)>(name, std::function<void(int)>([self](int v) { self->SetToggleState(v > 0); }));
        return true;
    }
    if (name == "SwitchOn" || name == "SwitchOff")
    {
        const bool on = name == "SwitchOn";
        CreateSlot<void()>(name, std::function<void()>([self, on] { self->SetToggleState(on); }));
        return true;
    }
    return ButtonBase::RegisterSlotImpl(name);
}

void IButton::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    // Widgets connected to the signals learn the state the build ended with.
    EmitState();
}

Graphics::NDrawable& IButton::GetCurrentDrawable()
{
    // In the off state the choice is left to the base class. In the on state disabled is tested
    // before hovered, so a disabled button under the mouse shows its disabled look.
    if (!mToggleState)
        return ButtonBase::GetCurrentDrawable();
    if (IsDisabledInTree())
        return mDisableActiveDrawable;
    if (IsHovered())
        return mHoverActiveDrawable;
    return mActiveDrawable;
}

// Each on-state key is returned only if it has an image. A disabled button without a disabled
// on-state image therefore falls on to the later candidates, and a button with no on-state image
// ends at the base class's own choice.
std::string IButton::GetStateBackgroundImageKey() const
{
    if (mToggleState)
    {
        if (IsDisabledInTree() && HasImage("disable-active-bg-image"))
            return "disable-active-bg-image";
        if (IsHovered() && HasImage("hover-active-bg-image"))
            return "hover-active-bg-image";
        if (HasImage("active-bg-image"))
            return "active-bg-image";
    }
    return GetCurrentBackgroundImageKey();
}

// Covers both states and can leave the hover look out, which hitTest uses so that the clickable
// area does not change with the mouse being over it. The button itself is the drawable of the
// plain off state.
Graphics::NDrawable& IButton::GetStateDrawable(bool withHover)
{
    const bool disabled = IsDisabledInTree();
    const bool hovered = withHover && IsHovered();
    if (mToggleState)
        return disabled ? mDisableActiveDrawable : hovered ? mHoverActiveDrawable : mActiveDrawable;
    return disabled ? GetDisableDrawable() : hovered ? GetHoverDrawable() : static_cast<Graphics::NDrawable&>(*this);
}

// Applies the recorded flags of the current state to the effect stack. SetToggleState calls it
// directly on a change.
void IButton::UpdateBeforePaint()
{
    const Graphics::ComponentFXStack* effects = GetEffects();
    if (effects == nullptr)
        return;
    const std::vector<bool>& flags = mToggleState ? mActiveFx : mInactiveFx;
    // Bounded by the shorter of the two, since the stack may differ in size from the flags read at
    // build time.
    for (std::size_t k = 0; k < std::min(effects->size(), flags.size()); ++k)
    {
        Graphics::IComponentFX& effect = *(*effects)[k];
        // An effect that goes from disabled to enabled drops its cached image first, as that image
        // may date from before it was switched off.
        if (flags[k] && !effect.IsEnabled())
            effect.ReleaseCachedImage();
        effect.SetEnabled(flags[k]);
    }
}

bool IButton::hitTest(int x, int y)
{
    bool self = true;
    bool children = true;
    getInterceptsMouseClicks(self, children);
    // The button takes no clicks itself, so the toolkit's default test decides whether a child
    // does.
    if (!self)
        return juce::Component::hitTest(x, y);
    // Also keeps the scaling below from dividing by zero.
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;
    // With alpha ignored, the whole rectangle takes the mouse.
    if (GetIgnoreAlpha())
        return true;
    const bool disabled = IsDisabledInTree();
    std::string key = mToggleState ? (disabled ? "disable-active-bg-image" : "active-bg-image")
                                   : (disabled ? "disable-bg-image" : "bg-image");
    // A state without its own image is tested against the normal one.
    if (!HasImage(key))
        key = "bg-image";
    if (const juce::Image image = GetImage(key); image.isValid())
    {
        // Maps the point from button to image pixels, because the image is stretched over the
        // button. On a button 100 wide with an image 200 wide, x = 30 reads column 60.
        const float px = static_cast<float>(x) * static_cast<float>(image.getWidth()) / static_cast<float>(getWidth());
        const float py = static_cast<float>(y) * static_cast<float>(image.getHeight()) / static_cast<float>(getHeight());
        const juce::Colour pixel = image.getPixelAt(static_cast<int>(px), static_cast<int>(py));
        return pixel.getFloatAlpha() >= GetAlphaHitTestThreshold();
    }
    // Without an image the background colour decides: a fully transparent one lets the mouse
    // through.
    return GetStateDrawable(false).GetBackground().GetColour().getAlpha() != 0;
}

void IButton::LayoutChildren()
{
    ButtonBase::LayoutChildren();
    const juce::Rectangle<float> area = GetDrawingRectangle();
    // The on-state drawables share one rectangle with each other, so switching between them moves
    // nothing.
    for (Graphics::NDrawable* d : {&mActiveDrawable, &mHoverActiveDrawable, &mDisableActiveDrawable})
        d->SetBounds(area);
}

// The order sets what lies on top: the state's background first, then the MIDI-learn tint, then
// the disabled overlay.
void IButton::PaintBackground(juce::Graphics& g)
{
    PaintWithStateImage(g);
    // The MIDI-learn tint takes the outline of the button.
    if (!IsInputIgnored() && HasController())
        PaintMidiAssignOverlay(g, [this](juce::Graphics& overlay) { PaintLearnShape(overlay); });
    PaintDisabledOverlay(g);
}

void IButton::PaintWithStateImage(juce::Graphics& g)
{
    const std::string key = GetStateBackgroundImageKey();
    // The base class would choose the same key by itself, so no swap is needed.
    if (key == GetCurrentBackgroundImageKey())
    {
        ButtonBase::PaintBackground(g);
        return;
    }
    // The component paints the image of its own rule: for this paint each of its keys names the
    // state's image (an active image may have come through the schema since the build).
    KeepNormalImageKeys();
    std::vector<std::string> normal;
    // Copied before the keys are overwritten. The key is an on-state one here, since the off state
    // returned above.
    const std::string path = GetImagePath(key);
    for (const char* k : kButtonNormalImageKeys)
    {
        normal.push_back(GetImagePath(k));
        SetImagePath(k, path);
    }
    ButtonBase::PaintBackground(g);
    // Puts the saved paths back in the order they were taken, so that hitTest and the next paint
    // find the real normal images.
    for (std::size_t k = 0; k < normal.size(); ++k)
        SetImagePath(kButtonNormalImageKeys[k], normal[k]);
}

void IButton::PaintLearnShape(juce::Graphics& g)
{
    // An image button is tinted where its image is, any other in its outline.
    const juce::Image image = GetImage(GetStateBackgroundImageKey());
    if (image.isValid() && ButtonImageHasVisiblePixel(image))
    {
        // The last argument makes the image act as a mask filled with the current colour, so the
        // tint follows its alpha. It is stretched to the button's bounds, the same mapping hitTest
        // uses.
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
        return;
    }
    g.fillPath(GetOuterShape());
}

const DeclarativeUI::AttributesMap& IButton::GetAttributesMap() const
{
    // Built once, on the first call, and shared by every button afterwards. The captured button
    // serves only to reach the base map; the accessors receive their button as an argument and
    // must not hold on to that first one.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("ibutton", ButtonBase::GetAttributesMap());
        const DeclarativeUI::AttributesMap& drawableMap = Graphics::NDrawable().NDrawable::GetAttributesMap();
        built.DefSubMap("active-", &IButton::mActiveDrawable, drawableMap);
        built.DefSubMap("hover-active-", &IButton::mHoverActiveDrawable, drawableMap);
        built.DefSubMap("disable-active-", &IButton::mDisableActiveDrawable, drawableMap);
        for (const char* key : {"active-bg-image", "hover-active-bg-image", "disable-active-bg-image"})
        {
            // Each accessor takes its own copy of the key, as it outlives the loop.
            const std::string image = key;
            built.Def<IButton>(
                image, [image](const IButton& b) { return b.GetImagePath(image); },
                [image](IButton& b, const std::string& path) { b.SetImagePath(image, path); }, std::string(),
                DeclarativeUI::AttributesMap::Image);
        }
        built.Def<IButton>(
            "trig-on-mouse-down", [](const IButton& b) { return b.mTriggerOnMouseDown; },
            [](IButton& b, bool on) { b.mTriggerOnMouseDown = on; }, false);
        // Goes through SetMonostable so that a change repaints the button, whereas the press
        // trigger above is a plain write.
        built.Def<IButton>(
            "monostable", [](const IButton& b) { return b.mMonostable; }, [](IButton& b, bool on) { b.SetMonostable(on); },
            false);
        return built;
    }();
    return map;
}

// Sorts state and visual state into one index for a feature's drawable set: an on button that is
// both disabled and hovered gives DisableActive, an off one that is merely hovered gives Hover.
Look CurrentLook(const IButton& button)
{
    const bool on = button.GetToggleState();
    if (button.IsDisabledInTree())
        return on ? DisableActive : Disable;
    if (button.IsHovered())
        return on ? HoverActive : Hover;
    return on ? Active : Base;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
