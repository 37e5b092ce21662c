/*
 * Turns an "ibutton" element into a button: the element's type picks a maker from a table, the
 * button is built and bound to its parameter, and its attributes are handed on to be read later.
 * The composer calls IButton's operation first and then the hooks its features have, which are
 * found at compile time. Features reach their button through GetButton and keep their own
 * drawables, indexed by the button's current look. Values going to the parameter and states coming
 * from it pass through optional feature hooks before IButton decides.
 */
#include "Widgets/Buttons/ButtonCreator.h"

// The creator with the compositions it makes and their features, in one unit: the composer's
// members are instantiated here for the four button types.

#include "DeclarativeUI/AttributeValue.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Graphics/SidesNotation.h"
#include "Widgets/Buttons/ButtonCompositions.h"
#include "Widgets/Buttons/IButton.h"
#include "Widgets/Buttons/features/WithIcon.h"
#include "Widgets/Buttons/features/WithMouseOverGroup.h"
#include "Widgets/Buttons/features/WithParamIncrement.h"
#include "Widgets/Buttons/features/WithToggleSwitch.h"
#include "DeclarativeUI/TagHash.h"

#include <CException.h>
#include <XMLUtils.h>
#include <stlutils/StringUtils.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>
#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

// ---------------------------------------------------------------- ButtonCompositions

template <class Tag, class... Features>
ButtonComposer<Tag, Features...>::ButtonComposer(const std::string& name,
                                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                                 const std::vector<std::uint32_t>& paramIds)
    : IButton(name, generator, paramIds), Features()...
{
}

// Bases are destroyed in reverse order, so the features, including any listener they own, go while
// the IButton part still exists.
template <class Tag, class... Features>
ButtonComposer<Tag, Features...>::~ButtonComposer() = default;

// The fold over the comma operator visits the features from left to right. A hook is found by its
// name and parameters alone: one whose signature does not fit fails the requires test and is
// skipped with no compile error, so a changed signature must be changed here as well.
template <class Tag, class... Features>
void ButtonComposer<Tag, Features...>::SetAttributes(const rapidxml::xml_node<>& element, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    IButton::SetAttributes(element, name, shared);
    (
        [&] {
            if constexpr (requires(Features& f) { f.SetAttributes(element, name, shared); })
                static_cast<Features&>(*this).SetAttributes(element, name, shared);
        }(),
        ...);
}

// Features draw into the same graphics context after the button's background and so appear on top
// of it.
template <class Tag, class... Features>
void ButtonComposer<Tag, Features...>::PaintBackground(juce::Graphics& g)
{
    IButton::PaintBackground(g);
    (
        [&] {
            if constexpr (requires(Features& f) { f.PaintFeature(g); })
                static_cast<Features&>(*this).PaintFeature(g);
        }(),
        ...);
}

// IButton brings itself up to date first, because a feature may read the button's current drawable
// here, as the icon does to copy the text colour.
template <class Tag, class... Features>
void ButtonComposer<Tag, Features...>::UpdateBeforePaint()
{
    IButton::UpdateBeforePaint();
    (
        [&] {
            if constexpr (requires(Features& f) { f.PrePaintFeature(); })
                static_cast<Features&>(*this).PrePaintFeature();
        }(),
        ...);
}

// The features lay out their own drawables once IButton has placed its children.
template <class Tag, class... Features>
void ButtonComposer<Tag, Features...>::LayoutChildren()
{
    IButton::LayoutChildren();
    (
        [&] {
            if constexpr (requires(Features& f) { f.LayoutFeature(); })
                static_cast<Features&>(*this).LayoutFeature();
        }(),
        ...);
}

template <class Tag, class... Features>
const DeclarativeUI::AttributesMap& ButtonComposer<Tag, Features...>::GetAttributesMap() const
{
    // One map per composition, built on the first call and shared by all its buttons. The call to
    // IButton's map is qualified on purpose: a virtual call would come back to this function while
    // the static is still being initialised.
    static const DeclarativeUI::AttributesMap map = [this] {
        // The composed buttons answer to the same schema name as the plain one.
        DeclarativeUI::AttributesMap built("ibutton", IButton::GetAttributesMap());
        built.DefConstant("type", DeclarativeUI::AttributeValue(std::string(Tag::kName)));
        (
            [&] {
                if constexpr (requires(DeclarativeUI::AttributesMap& m) { Features::AddAttributesToMap(m); })
                    Features::AddAttributesToMap(built);
            }(),
            ...);
        return built;
    }();
    return map;
}

// Asks the features in order and stops asking once one has given a value.
template <class Tag, class... Features>
float ButtonComposer<Tag, Features...>::GetValueForState(bool on) const
{
    std::optional<float> value;
    (
        [&] {
            if constexpr (requires(const Features& f) { f.ValueForState(on); })
                if (!value)
                    value = static_cast<const Features&>(*this).ValueForState(on);
        }(),
        ...);
    // The test is for presence, not for the number: a feature that yields 0.0 has decided, and
    // only an empty optional falls through to IButton.
    return value ? *value : IButton::GetValueForState(on);
}

// Works like GetValueForState. A hook may return a plain bool, which always counts as an answer,
// false included.
template <class Tag, class... Features>
bool ButtonComposer<Tag, Features...>::GetStateFromParam(std::uint32_t paramId)
{
    std::optional<bool> state;
    (
        [&] {
            if constexpr (requires(Features& f) { f.StateFromParam(paramId); })
                if (!state)
                    state = static_cast<Features&>(*this).StateFromParam(paramId);
        }(),
        ...);
    return state ? *state : IButton::GetStateFromParam(paramId);
}

// These must stay below the member definitions: an explicit instantiation only covers members
// defined before it.
template class ButtonComposer<MouseGroupButton, WithMouseOverGroup>;
template class ButtonComposer<ToggleSwitch, WithToggleSwitch>;
template class ButtonComposer<IconButton, WithIcon>;
template class ButtonComposer<IncrementButton, WithParamIncrement>;


// ---------------------------------------------------------------- WithMouseOverGroup

WithMouseOverGroup::MouseOverListener::MouseOverListener(IButton& button) : MouseEnterGroup(button), mButton(&button)
{
}

void WithMouseOverGroup::MouseOverListener::GroupMouseEnter(const juce::MouseEvent& /*e*/)
{
    // The forced hover repaints when the button repaints on mouse activity.
    DeclarativeUI::GuiBorder::Run("WithMouseOverGroup::GroupMouseEnter", [this] { mButton->SetForcedHover(true); });
}

void WithMouseOverGroup::MouseOverListener::GroupMouseExit(const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("WithMouseOverGroup::GroupMouseExit", [this] { mButton->SetForcedHover(false); });
}

// Reads no attributes; the hook is just the point at which the listener is attached, so a button
// whose attributes have not been set does not react to its group.
void WithMouseOverGroup::SetAttributes(const rapidxml::xml_node<>& /*element*/, const std::string& /*name*/,
                                       DeclarativeUI::SShared& /*shared*/)
{
    // The old listener goes first: two listeners would each force and clear the hover.
    mListener.reset();
    mListener = std::make_unique<MouseOverListener>(GetButton());
}


// ---------------------------------------------------------------- WithToggleSwitch

namespace {

// The position in this list is cast to Thumb and also indexes kThumbMembers, so the three orders
// must agree.
constexpr const char* kThumbPrefixes[] = {"switch-",        "switch-hover-",        "switch-disable-",
                                          "switch-active-", "switch-hover-active-", "switch-disable-active-"};

} // namespace

WithToggleSwitch::WithToggleSwitch()
{
    // No shadow until the element asks for one.
    mShadow.enabled = false;
}

// Links the thumbs, reads their looks, the shadow and the two positions, then places the thumbs.
// Placing comes last because it measures the drawing rectangles that the earlier steps set up.
void WithToggleSwitch::SetAttributes(const rapidxml::xml_node<>& element, const std::string& /*name*/,
                                     DeclarativeUI::SShared& shared)
{
    IButton& button = GetButton();
    Graphics::NDrawable& base = GetThumb(Base);
    base.SetRepaintHandler(&button);
    // The parents form a chain: the hover and disabled looks of the active state hang on Active,
    // and Active hangs on Base along with the plain looks. Placing Base and Active is therefore
    // enough for all the looks.
    for (Thumb t : {Hover, Disable, Active})
        GetThumb(t).SetParent(&base);
    for (Thumb t : {HoverActive, DisableActive})
        GetThumb(t).SetParent(&GetThumb(Active));
    base.SetBounds(button.getLocalBounds().toFloat());
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    // Only the base thumb has a geometry of its own; the variants take their parent's.
    for (std::size_t t = 0; t < kLooks; ++t)
        GetThumb(static_cast<Thumb>(t)).InitFromXML(&element, style, shared, kThumbPrefixes[t], t == Base);
    Graphics::ShadowEffect::InitFromXML(mShadow, &element, nullptr, shared, "switch-drop-");
    const std::string tag = element.name();
    // A side is overwritten only when its attribute has text, so a missing attribute keeps the
    // value the member already has.
    for (const auto& [attribute, side] : {std::pair{"switch-pos", &mSwitchPos},
                                          std::pair{"switch-active-pos", &mSwitchActivePos}})
        if (const std::string text = XMLUtils::GetStringAttribute(shared, attribute, &element, style, "");
            !text.empty())
            *side = Graphics::GetSidesFromAttribute(text, tag, 1);
    PlaceThumb(base, mSwitchPos);
    PlaceThumb(GetThumb(Active), mSwitchActivePos);
}

// Puts the thumb at one end of the button with the same margin on both axes. In a 60 by 30 button
// a 24 by 24 thumb leaves fx = 36 and fy = 6, so m = min(18, 3) = 3: side 4 gives (3, 3) and side
// 8 gives (33, 3).
void WithToggleSwitch::PlaceThumb(Graphics::NDrawable& thumb, Graphics::Sides side)
{
    const IButton& button = GetButton();
    const juce::Rectangle<float> own = thumb.GetDrawingRectangle();
    const float w = own.getWidth();
    const float h = own.getHeight();
    const float fx = static_cast<float>(button.getWidth()) - w;
    const float fy = static_cast<float>(button.getHeight()) - h;
    // Half of the smaller gap centres the thumb across the narrow axis, and the same distance is
    // then kept from the end of the long one. A thumb larger than the button makes it negative,
    // and the thumb overhangs.
    const float m = std::min(fx / 2.0f, fy / 2.0f);
    juce::Point<float> at;
    switch (side)
    {
    case 1:
    case 4:
        at = {m, m};
        break;
    // In a 30 by 60 button with the same thumb, fy is 36 and m is 3, so the thumb sits at (3, 33),
    // the bottom end.
    case 2:
        at = {m, fy - m};
        break;
    case 8:
        at = {fx - m, m};
        break;
    // Any other value, such as a combination of sides, leaves the point at its default of (0, 0).
    default:
        break;
    }
    thumb.SetSubBounds({at.x, at.y, w, h});
}

void WithToggleSwitch::LayoutFeature()
{
    // The thumbs are not on the button's chain: without the button's scale provider they would be
    // drawn, and their shadow cast, at scale 1 whatever the interface's size.
    Graphics::NDrawable& base = GetThumb(Base);
    // A provider already found is kept; only a base thumb without one borrows the button's.
    if (base.FindScaleProvider() == nullptr)
        base.SetScaleProvider(GetButton().FindScaleProvider());
    // Repeated at each layout, so that the base thumb follows the button's size.
    base.SetBounds(GetButton().getLocalBounds().toFloat());
}

Graphics::NDrawable& WithToggleSwitch::GetCurrentThumb()
{
    return GetThumb(CurrentLook(GetButton()));
}

// Draws the shadow first and the thumb over it, both for the look that fits the button's present
// state.
void WithToggleSwitch::PaintFeature(juce::Graphics& g)
{
    Graphics::NDrawable& thumb = GetCurrentThumb();
    const float scale = thumb.GetScaleFactor();
    // The scaled radius is cut to a whole number, so a radius of 3 at scale 0.3 becomes 0. The
    // test below then skips the shadow, as juce::DropShadow expects a radius above zero.
    const int radius = static_cast<int>(mShadow.radius * scale);
    if (mShadow.enabled && !mShadow.colour.isTransparent() && radius > 0)
    {
        const juce::Path path = Graphics::OpenGLGraphicalUtility::MakeShapePath(thumb.GetShapeRecord());
        if (!path.isEmpty())
        {
            // The offset is scaled like the radius and cut toward zero: 3 at scale 1.5 becomes 4.
            const juce::Point<int> offset(static_cast<int>(static_cast<float>(mShadow.offset.x) * scale),
                                          static_cast<int>(static_cast<float>(mShadow.offset.y) * scale));
            Graphics::ShadowEffect::DrawForPath(juce::DropShadow(mShadow.colour, radius, offset), g, path,
                                                mShadow.inner);
        }
    }
    thumb.Draw(g);
}

void WithToggleSwitch::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    // The map is used after the temporary drawable is gone, so this relies on GetAttributesMap
    // returning a map that does not live inside the object.
    const DeclarativeUI::AttributesMap& drawableMap = Graphics::NDrawable().NDrawable::GetAttributesMap();
    for (std::size_t t = 0; t < kLooks; ++t)
        map.DefSubMap(kThumbPrefixes[t], kThumbMembers[t], drawableMap);
    for (const auto& entry : {std::pair{"switch-pos", &WithToggleSwitch::mSwitchPos},
                              std::pair{"switch-active-pos", &WithToggleSwitch::mSwitchActivePos}})
    {
        // Plain variables, not a structured binding: not every compiler lets a lambda capture one.
        const char* attribute = entry.first;
        const auto side = entry.second;
        // One pair of accessors serves both positions through the member pointer. The defaults are
        // 4 at rest and 8 when active, which PlaceThumb turns into the left and right ends of a
        // wide button.
        map.Def<WithToggleSwitch>(
            attribute, [side](const WithToggleSwitch& f) { return static_cast<int>(f.*side); },
            [side](WithToggleSwitch& f, int value) { f.*side = static_cast<Graphics::Sides>(value); },
            static_cast<int>(side == &WithToggleSwitch::mSwitchPos ? 4 : 8));
    }
}


// ---------------------------------------------------------------- WithIcon

namespace {

// Same rule as for the thumbs: the position is cast to Icon and indexes kIconMembers, so the
// orders must match.
constexpr const char* kIconPrefixes[] = {"icon-",        "icon-hover-",        "icon-disable-",
                                         "icon-active-", "icon-hover-active-", "icon-disable-active-"};

} // namespace

void WithIcon::SetAttributes(const rapidxml::xml_node<>& element, const std::string& /*name*/,
                             DeclarativeUI::SShared& shared)
{
    IButton& button = GetButton();
    // The icon takes the button's font and text settings where it sets none.
    GetIcon(Base).SetParent(&button.GetTextPart());
    // The same chain as the thumbs have, but with the button's text part above Base.
    for (Icon i : {Hover, Disable, Active})
        GetIcon(i).SetParent(&GetIcon(Base));
    for (Icon i : {HoverActive, DisableActive})
        GetIcon(i).SetParent(&GetIcon(Active));
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    // The last argument is true for each icon, whereas of the thumbs only the base one gets it:
    // every icon look may have a geometry of its own.
    for (std::size_t i = 0; i < kLooks; ++i)
        GetIcon(static_cast<Icon>(i)).InitFromXML(&element, style, shared, kIconPrefixes[i], true);
    const auto& constants = shared.GetNumericConstants();
    // The member's present value is passed as the fallback, so a missing attribute changes
    // nothing.
    mLinkedTextColors =
        XMLUtils::GetBoolAttributeValue("icon-linked-text-colors", &element, style, mLinkedTextColors, constants);
    if (const std::string side = XMLUtils::GetStringAttribute(shared, "icon-auto-position", &element, style, "");
        !side.empty())
    {
        // The sides are bits, 1 top, 2 bottom, 4 left and 8 right, so all four together make 15,
        // the value refused below. A missing attribute leaves the position alone.
        mAutoPosition = Graphics::GetSidesFromAttribute(side, "", 1);
        if (mAutoPosition == 15)
            throw CException("[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', 'l' "
                             "or 'r'.",
                             "SetAttributes", 101);
    }
    mAutoPositionPadding =
        XMLUtils::GetAttributeValue<float>("icon-auto-position-padding", &element, style, constants,
                                           mAutoPositionPadding, std::numeric_limits<float>::max());
}

Graphics::TextDrawable& WithIcon::GetCurrentIcon()
{
    return GetIcon(CurrentLook(GetButton()));
}

// Runs before each paint because the drawable and the icon depend on the button's current look,
// and the text may have changed since the last one. With an automatic position of 0 the icon keeps
// its own geometry.
void WithIcon::PrePaintFeature()
{
    IButton& button = GetButton();
    Graphics::TextDrawable& text = button.GetCurrentDrawable().GetTextPart();
    Graphics::TextDrawable& icon = GetCurrentIcon();
    // The write changes nothing (and repaints nothing) when the icon already wears the colour.
    if (mLinkedTextColors)
        icon.WriteColour(text.GetColour());
    if (mAutoPosition != 0)
        LayOut(text, icon);
}

// Treats icon and text as one block with a gap between them and centres it in the button. With a
// button 100 wide, an icon of 20, a text of 50 and a gap of 10, the total is 80 and the margin 10:
// position 4 puts the icon at 10 and the text at 40, position 8 the text at 10 and the icon at 70.
void WithIcon::LayOut(Graphics::TextDrawable& text, Graphics::TextDrawable& icon)
{
    const IButton& button = GetButton();
    const float W = static_cast<float>(button.getWidth());
    const float H = static_cast<float>(button.getHeight());
    const juce::Rectangle<float> whole(0.0f, 0.0f, W, H);
    GetIcon(Base).SetBounds(whole);
    // Both get the whole button before they are measured, so the measurement does not start from
    // the areas that the previous paint assigned.
    text.SetSubBounds(whole);
    icon.SetSubBounds(whole);
    const juce::Rectangle<float> t = text.GetTextBounds(text.GetDisplayText(), false);
    const juce::Rectangle<float> i = icon.GetTextBounds(icon.GetDisplayText(), false);
    // A negative padding counts as no gap, so it cannot pull the text over the icon.
    const float gap = std::max(button.GetScale() * mAutoPositionPadding, 0.0f);
    const bool vertical = mAutoPosition == 1 || mAutoPosition == 2;
    const float total = vertical ? i.getHeight() + t.getHeight() + gap : i.getWidth() + t.getWidth() + gap;
    // A block too large for the button gets no margin. The icon keeps its size and the text is
    // cut: in the same example a text of 90 makes the total 120, and position 4 leaves it 100 - 30
    // = 70.
    const float margin = std::max(((vertical ? H : W) - total) * 0.5f, 0.0f);
    // The measured bounds are the starting values, and they stay in use for a position that
    // matches no case.
    juce::Rectangle<float> iconArea = i;
    juce::Rectangle<float> textArea = t;
    switch (mAutoPosition)
    {
    // For top and bottom both areas span the full width, and only their heights and vertical
    // offsets are computed; left and right do the same with the axes exchanged.
    case 1:
        iconArea = {0.0f, margin, W, i.getHeight()};
        textArea = {0.0f, margin + i.getHeight() + gap, W, std::min(H - (margin + i.getHeight() + gap), t.getHeight())};
        break;
    case 2:
        iconArea = {0.0f, H - i.getHeight() - margin, W, i.getHeight()};
        textArea = {0.0f, margin, W, std::min(H - i.getHeight() - 2.0f * margin, t.getHeight())};
        break;
    case 4:
        iconArea = {margin, 0.0f, i.getWidth(), H};
        textArea = {margin + i.getWidth() + gap, 0.0f, std::min(W - (margin + i.getWidth() + gap), t.getWidth()), H};
        break;
    case 8:
        iconArea = {W - i.getWidth() - margin, 0.0f, i.getWidth(), H};
        textArea = {margin, 0.0f, std::min(W - i.getWidth() - 2.0f * margin, t.getWidth()), H};
        break;
    default:
        break;
    }
    text.SetSubBounds(textArea);
    icon.SetSubBounds(iconArea);
}

// Only draws: the colour and the place of the icon were settled in PrePaintFeature.
void WithIcon::PaintFeature(juce::Graphics& g)
{
    GetCurrentIcon().Draw(g);
}

void WithIcon::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    // As with the thumbs, the map has to outlive the temporary it is asked from.
    const DeclarativeUI::AttributesMap& textMap = Graphics::TextDrawable().Graphics::TextDrawable::GetAttributesMap();
    for (std::size_t i = 0; i < kLooks; ++i)
        map.DefSubMap(kIconPrefixes[i], kIconMembers[i], textMap);
    map.DefReadWrite("icon-linked-text-colors", &WithIcon::mLinkedTextColors, true);
    map.Def<WithIcon>(
        "icon-auto-position", [](const WithIcon& f) { return static_cast<int>(f.mAutoPosition); },
        [](WithIcon& f, int value) { f.mAutoPosition = static_cast<Graphics::Sides>(value); }, 4);
    map.DefReadWrite("icon-auto-position-padding", &WithIcon::mAutoPositionPadding, 10.0f);
}


// ---------------------------------------------------------------- WithParamIncrement

namespace {

constexpr const char* kIncrementSource = "widgets/buttons/features/WithParamIncrement";

// Returns the size of the list when nothing is allowed, which is no valid index; StepIndex calls
// this only after finding an allowed entry.
int FirstAllowedIndex(const std::vector<std::uint8_t>& allowed)
{
    const auto it = std::find(allowed.begin(), allowed.end(), 1);
    return static_cast<int>(it - allowed.begin());
}

// Searches from the back: for {1, 1, 0} the iterator stops one step in, two entries remain up to
// rend, and the result is index 1. With nothing allowed it returns -1, so the same precondition
// holds.
int LastAllowedIndex(const std::vector<std::uint8_t>& allowed)
{
    const auto it = std::find(allowed.rbegin(), allowed.rend(), 1);
    return static_cast<int>(allowed.rend() - it) - 1;
}

} // namespace

// Accepts only a button bound to a discrete parameter, then reads the step, the wrapping and the
// skipped values into the members that ValueForState hands to StepIndex.
void WithParamIncrement::SetAttributes(const rapidxml::xml_node<>& element, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    IButton& button = GetButton();
    // This always throws, so the code after a call may rely on the condition it checked: the
    // controller is dereferenced right after the test that there is one.
    const auto fail = [&](const std::string& what, int line) {
        throw CException("[WithParamIncrement] " + name + what, kIncrementSource, line);
    };
    if (!button.HasController())
        fail(" doesn't control any parameter.", 18);
    if (!button.GetParameterController(IButton::kCurrent)->IsDiscrete())
        fail(" doesn't control a discrete parameter.", 20);
    // Both edges go through the value hook: one of them steps, the other holds the value.
    button.SetMonostable(true);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    // At least 1, because the increment is reduced modulo this count below.
    const int count = std::max(1, button.GetParamNbDiscreteValues(IButton::kCurrent));
    const int increment = XMLUtils::GetAttributeValue<int>("increment", &element, style, shared.GetNumericConstants(),
                                                           mIncrement, std::numeric_limits<int>::max());
    // The remainder keeps its sign, so negative steps still go backwards: with 5 values, 7 becomes
    // 2 and -1 stays -1. A step equal to the count becomes 0.
    mIncrement = increment % count;
    mWrap = XMLUtils::GetBoolAttributeValue("wrap", &element, style, mWrap, shared.GetNumericConstants());
    const std::string skipList = XMLUtils::GetStringAttribute(shared, "skip-values", &element, style, "");
    // Without a list the table of allowed values is not touched. While it is empty its size
    // differs from the count, and StepIndex then allows every value.
    if (skipList.empty())
        return;
    const std::vector<std::string> skipped = stlutils::SplitAtCommas(skipList);
    // One entry per discrete value, 1 for allowed and 0 for skipped; entries added here start as
    // allowed.
    mAllowed.resize(static_cast<std::size_t>(count), 1);
    for (const std::string& text : skipped)
    {
        // Each entry may be an expression, and fractions are cut: 2.7 skips index 2. The negative
        // case is tested first, because converting a negative double to an unsigned integer is
        // undefined.
        const double value = XMLUtils::EvaluateExpression(shared, text);
        // A negative value reads as a huge index and is refused below, as any index past the end.
        const auto index = value < 0.0 ? std::numeric_limits<std::uint64_t>::max()
                                       : static_cast<std::uint64_t>(std::trunc(value));
        if (index >= mAllowed.size())
            fail(": invalid skipped value " + std::to_string(index) + ". Parameter only has "
                     + std::to_string(mAllowed.size()) + " discrete values.",
                 33);
        mAllowed[static_cast<std::size_t>(index)] = 0;
    }
    // With nothing left to land on, no step could be made, so such a list is an error in the
    // description.
    if (std::find(mAllowed.begin(), mAllowed.end(), 1) == mAllowed.end())
        fail(": all its values are skipped, wtf bro ?", 38);
}

// Makes the step, then walks on one by one in the same direction until it meets an allowed index.
// With {1, 0, 1, 1, 0} and an increment of 1, index 0 first reaches 1 and moves on to 2; index 3
// reaches 4 and wraps to 0, or stays at 3 without wrapping.
int WithParamIncrement::StepIndex(int index, int count, const StepRule& rule)
{
    // Guards the remainders below against a count of zero.
    if (count < 1)
        return 0;
    // The table counts only when it has one entry per value; otherwise it is ignored, which also
    // keeps the indexing below in range.
    const std::vector<std::uint8_t>* allowed =
        rule.allowed != nullptr && rule.allowed->size() == static_cast<std::size_t>(count) ? rule.allowed : nullptr;
    const bool anyAllowed = allowed == nullptr || std::find(allowed->begin(), allowed->end(), 1) != allowed->end();
    // Without wrapping, the limits are the outermost allowed values, so clamping can never end on
    // a skipped one at either end.
    const int lo = allowed != nullptr && anyAllowed ? FirstAllowedIndex(*allowed) : 0;
    const int hi = allowed != nullptr && anyAllowed ? LastAllowedIndex(*allowed) : count - 1;
    // An increment stored through the schema is used unreduced: reduce it here, so that the
    // wrapped index never goes negative.
    const int increment = rule.increment % count;
    const int c = index + increment;
    // Adding the count keeps the operand positive: from index 0 with -1 and 5 values, (-1 + 5) % 5
    // is 4. From index 4 with +1 it is 10 % 5, or 0.
    int j = rule.wrap ? (c + count) % count : std::clamp(c, lo, hi);
    if (allowed == nullptr || !anyAllowed || (*allowed)[static_cast<std::size_t>(j)] == 1)
        return j;
    // The search moves by single steps whatever the size of the increment, and an increment of 0
    // searches backwards.
    const int d = increment > 0 ? 1 : -1;
    // Limiting the tries to the count means the walk visits each index at most once and always
    // ends.
    for (int tries = 0; tries < count && (*allowed)[static_cast<std::size_t>(j)] == 0; ++tries)
    {
        const int k = rule.wrap ? (j + d + count) % count : std::clamp(j + d, lo, hi);
        // A clamped move at a limit goes nowhere, and further tries would not either.
        if (k == j)
            break;
        j = k;
    }
    return j;
}

// Called for both edges of a click and returns a normalized value in each case, so IButton's own
// on and off values are never used for this button.
std::optional<float> WithParamIncrement::ValueForState(bool on) const
{
    IButton& button = const_cast<IButton&>(GetButton());
    DeclarativeUI::IParameterController* controller = button.GetParameterController(IButton::kCurrent);
    const float current = controller->GetValue();
    // Only the edge on which the button triggers makes a step. The other returns the present
    // value, otherwise one click would step twice.
    if (button.TriggersOnMouseDown() != on)
        return current;
    const int count = button.GetParamNbDiscreteValues(IButton::kCurrent);
    // Maps the normalized value to an index by equal slices: with 5 values, 0.5 gives 2. A value
    // of 1.0 would give 5 and is clamped to 4.
    const int index = count < 1 ? 0 : std::clamp(static_cast<int>(current * static_cast<float>(count)), 0, count - 1);
    const int next = StepIndex(index, count, {mIncrement, mWrap, &mAllowed});
    // Indices are spread from 0 to 1 over count - 1 intervals, so index 3 of 5 becomes 0.75, and
    // 0.75 * 5 = 3.75 reads back as 3. A single value would divide by zero and gives 0.
    return count - 1 == 0 ? 0.0f : static_cast<float>(next) / static_cast<float>(count - 1);
}

// Answers with the state the button already has, so a change of the parameter does not switch it
// on or off; the value says which step is current, not whether the button is down.
bool WithParamIncrement::StateFromParam(std::uint32_t /*paramId*/) const
{
    return GetButton().GetToggleState();
}

void WithParamIncrement::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    // The skipped values have no entry here: they are read from the element in SetAttributes only.
    map.DefReadWrite("increment", &WithParamIncrement::mIncrement, 1);
    map.DefReadWrite("wrap", &WithParamIncrement::mWrap, true);
}


// ---------------------------------------------------------------- creator

namespace {

using Generator = DeclarativeUI::IParameterControllerGenerator;
using Maker = std::function<std::unique_ptr<IButton>(const std::string&, Generator*, const std::vector<std::uint32_t>&)>;

// Pairs a type name with a function that builds that class. The function captures nothing and
// returns the button as an IButton, so one table can hold all the classes.
template <class Button>
std::pair<std::string, Maker> ButtonTypeEntry(std::string type)
{
    return {std::move(type), [](const std::string& name, Generator* generator, const std::vector<std::uint32_t>& ids) {
                return std::unique_ptr<IButton>(std::make_unique<Button>(name, generator, ids));
            }};
}

// The button types, compared whole and with exact case in this order; the empty type is the plain
// button.
const std::vector<std::pair<std::string, Maker>>& ButtonTypes()
{
    // Static, so the addresses of its entries stay valid: CreateButton keeps a pointer to the
    // maker it found.
    static const std::vector<std::pair<std::string, Maker>> types{
        ButtonTypeEntry<IButton>(""),
        ButtonTypeEntry<MouseGroupComposition>(MouseGroupButton::kName),
        ButtonTypeEntry<ToggleSwitchComposition>(ToggleSwitch::kName),
        ButtonTypeEntry<IconComposition>(IconButton::kName),
        ButtonTypeEntry<IncrementComposition>(IncrementButton::kName),
    };
    return types;
}

} // namespace

// Picks the maker, reads the parameter binding, builds the button and applies the binding. It does
// not call SetAttributes, so the features' own attributes are still unread when the button is
// returned; CreateButtonWidget passes the node on for them.
std::unique_ptr<IButton> CreateButton(const rapidxml::xml_node<>& element, const std::string& name,
                                      DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const std::string type = XMLUtils::GetStringAttribute(shared, "type", &element, style, "");
    const Maker* maker = nullptr;
    // The binding is a reference into the static table, so the stored address outlives the loop.
    // No two entries share a name, which is why the loop needs no early exit.
    for (const auto& [typeName, make] : ButtonTypes())
        if (typeName == type)
            maker = &make;
    // An unknown type stops here, before a button exists; the maker is dereferenced below without
    // another test.
    if (maker == nullptr)
        NORVANE_THROW("IButton: Button unknown type='" + type + "'");
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    // Without a parameter the maker gets both a null generator and an empty id list, and the
    // binding steps further down are skipped.
    const bool bound = parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam;
    std::unique_ptr<IButton> button = (*maker)(name, bound ? parameters.mGenerator : nullptr,
                                               bound ? std::vector<std::uint32_t>{parameters.mParamId}
                                                     : std::vector<std::uint32_t>{});
    if (bound)
    {
        DeclarativeUI::IViewControlled::SetParamIdsFromAttributes(&element, name, shared, parameters, button.get(),
                                                                  false);
        // The parameter tooltips read these from the binding; 2 leaves the button's own choice.
        if (parameters.mTooltipPopup != 2)
            button->SetTooltipPopup(parameters.mTooltipPopup == 1);
        button->SetTooltipDescription(parameters.mTooltipDescription);
        // The learn marking asks the controller whether its parameter can be learnt at all.
        if (DeclarativeUI::MidiAssignable* assignable = button->GetMidiAssignable(0))
            assignable->RefreshAssignment(button->GetParameterControllerAt(0));
    }
    // A button of type "icon" is recorded twice, as "IButton" and as "IButton_icon"; the plain
    // button only as "IButton".
    if (shared.mRecordUsedComponents)
    {
        shared.mUsedComponents.insert("IButton");
        if (!type.empty())
            shared.mUsedComponents.insert("IButton_" + type);
    }
    return button;
}

// Adds what depends on the builder: the MIDI learn manager and the reading of the attributes.
// Either the manager or the assignable may be null, and the learn marking is then left out.
std::unique_ptr<DeclarativeUI::SmartComponent> CreateButtonWidget(const DeclarativeUI::ComponentRequest& request)
{
    DeclarativeUI::SShared& shared = request.builder.GetContext();
    std::unique_ptr<IButton> button = CreateButton(request.node, request.name, shared);
    // The editor's learn manager marks the bound parameter while MIDI learn is on.
    if (IMidiAssignmentManager* manager = request.builder.GetMidiAssignmentManager(); manager != nullptr)
        if (DeclarativeUI::MidiAssignable* assignable = button->GetMidiAssignable(0))
            assignable->Init(manager, button.get(), button->GetParameterControllerAt(0));
    button->DeferAttributes(request.node, request.name, shared);
    return button;
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static storage is required, because the returned span only points at the array and does not
    // own it.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("ibutton"), CreateButtonWidget}, // IButton
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
