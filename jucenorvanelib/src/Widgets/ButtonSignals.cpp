// The named signals and slots a button offers to the description's connections.
#include "Widgets/Button.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Hexadecimal ARGB as std::stoul reads it (blanks, "0x", digits up to the first other character,
// the low 32 bits); text without a leading hexadecimal digit, or one too large, is the unset marker.
juce::Colour ParseSlotColour(const std::string& text)
{
    // std::stoul reports text with no digits as std::invalid_argument and a number too large as
    // std::out_of_range. Both derive from std::logic_error, so the one handler covers them and a
    // slot never throws because of a malformed colour.
    try
    {
        // All eight digits matter: "ff102030" is opaque, while "102030" leaves the alpha byte at 0
        // and gives a fully transparent colour. "#102030" starts with a character that is no digit
        // and ends in the handler.
        return juce::Colour(static_cast<juce::uint32>(std::stoul(text, nullptr, 16)));
    }
    catch (const std::logic_error&)
    {
        return kUnsetColour;
    }
}

} // namespace

// Finds the name in one of two tables, split by signature, creates the signal and stores its
// address in the matching member of mSignals. True means the name is one of the button's own,
// whether or not a signal was created by this call.
bool Button::RegisterSignalImpl(const std::string& name)
{
    using IntSignal = boost::signals2::signal<void(int)>*;
    using VoidSignal = boost::signals2::signal<void()>*;
    // The tables hold pointers to members, not to the signals of one button, so a single static
    // copy serves all buttons.
    static const std::unordered_map<std::string, IntSignal NamedSignals::*> intSignals = {
        {"ToggleStateChanged", &NamedSignals::stateChanged},
        {"ToggleStateChangedInverted", &NamedSignals::stateChangedInverted},
        {"ToggleStatus", &NamedSignals::status},
        {"ToggleStatusInverted", &NamedSignals::statusInverted},
    };
    static const std::unordered_map<std::string, VoidSignal NamedSignals::*> voidSignals = {
        {"ToggleOn", &NamedSignals::toggleOn},
        {"ToggleOff", &NamedSignals::toggleOff},
    };
    // A second request keeps the registered signal: connections made to it stay valid.
    if (const auto it = intSignals.find(name); it != intSignals.end())
    {
        // A null result leaves the member as it was; overwriting it would lose the signal stored
        // earlier.
        if (auto* signal = CreateSignal<void(int)>(name))
            mSignals.*(it->second) = signal;
        return true;
    }
    if (const auto it = voidSignals.find(name); it != voidSignals.end())
    {
        if (auto* signal = CreateSignal<void()>(name))
            mSignals.*(it->second) = signal;
        return true;
    }
    // Names in neither table are left to the base class, whose answer is returned.
    return SmartComponent::RegisterSignalImpl(name);
}

// Builds a table from slot name to a creator function, then runs only the creator that matches.
// The slots it creates are kept and called later; the table itself lives for this call only.
bool Button::RegisterSlotImpl(const std::string& name)
{
    using VoidSlot = std::function<void()>;
    using IntSlot = std::function<void(int)>;
    using DoubleSlot = std::function<void(double)>;
    using TextSlot = std::function<void(const std::string&)>;
    // Slots copy this pointer, since they run after this function has returned; a slot that
    // captured a local by reference would dangle. The pointer does not own the button, so no slot
    // may run once the button is destroyed.
    Button* self = this;
    // Slots that only switch the state leave the repaint to the change itself.
    const auto state = [&](auto&& body) { CreateSlot<void()>(name, VoidSlot(body)); };
    // The body runs before the repaint request, so that the next paint sees the stored value.
    const auto text = [&](auto&& body) {
        CreateSlot<void(const std::string&)>(name, TextSlot([self, body](const std::string& t) {
                                                 body(t);
                                                 self->repaint();
                                             }));
    };
    // Colour slots are text slots with a parser in front, so they repaint too. Their body receives
    // the unset marker for malformed text and has to cope with it.
    const auto colour = [&](auto&& body) { text([body](const std::string& t) { body(ParseSlotColour(t)); }); };
    // Not static, unlike the signal tables: the creators refer to this call's name and helpers,
    // and the slots to this button. In the middle-based slot 0.5 still means off and 0.51 means
    // on; the negated comparison also turns NaN into on.
    const std::unordered_map<std::string, std::function<void()>> catalogue = {
        {"SwitchOn", [&] { state([self] { self->SetToggleState(true); }); }},
        {"SwitchOff", [&] { state([self] { self->SetToggleState(false); }); }},
        {"InverseToggleState", [&] { state([self] { self->SetToggleState(!self->mToggleState); }); }},
        {"ChangeToggleState",
         [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->SetToggleState(v != 0); })); }},
        {"ChangeToggleStateReversed",
         [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->SetToggleState(v == 0); })); }},
        {"ChangeToggleStateBasedOnMiddle",
         [&] { CreateSlot<void(double)>(name, DoubleSlot([self](double v) { self->SetToggleState(!(v <= 0.5)); })); }},
        {"SetSwitchColor", [&] { colour([self](juce::Colour c) { self->mSwitch.mColour = c; }); }},
        {"SetTextInactive",
         [&] {
             text([self](const std::string& t) {
                 // Stored in either state, but shown at once only while the button is off.
                 self->mTextInactive = t;
                 if (!self->mToggleState)
                     self->SetText(t);
             });
         }},
        {"SetTextActive",
         [&] {
             text([self](const std::string& t) {
                 // The mirror case: shown at once only while the button is on.
                 self->mTextActive = t;
                 if (self->mToggleState)
                     self->SetText(t);
             });
         }},
        {"SetTextColorInactive",
         [&] {
             colour([self](juce::Colour c) {
                 self->mTextColoursInForce = true;
                 self->mTextColours[0] = c;
                 // Index 0 is the off colour and 1 the on colour. The colour of the present state
                 // is written whichever one changed: with the button on, a new inactive colour is
                 // only stored and the active one is written again.
                 self->GetTextPart().WriteColour(self->mTextColours[self->mToggleState ? 1 : 0]);
                 self->ApplyHoverTextColour(self->mToggleState);
             });
         }},
        {"SetTextColorActive",
         [&] {
             colour([self](juce::Colour c) {
                 self->mTextColoursInForce = true;
                 self->mTextColours[1] = c;
                 self->GetTextPart().WriteColour(self->mTextColours[self->mToggleState ? 1 : 0]);
                 self->ApplyHoverTextColour(self->mToggleState);
             });
         }},
        {"SetTextColorHover", [&] { colour([self](juce::Colour c) { self->mTextHoverColour = c; }); }},
        {"SetBackgroundColorInactive",
         [&] {
             colour([self](juce::Colour c) {
                 self->mBackgroundColoursInForce = true;
                 // While the button is on, the new colour is only stored and the visible
                 // background stays as it is.
                 self->mBackgroundInactiveColour = c;
                 if (!self->mToggleState)
                     self->GetBackground().WriteColour(c);
             });
         }},
        {"SetBackgroundColorActive",
         [&] {
             colour([self](juce::Colour c) {
                 self->mBackgroundColoursInForce = true;
                 self->mBackgroundActiveColour = c;
                 if (self->mToggleState)
                 {
                     self->GetBackground().WriteColour(c);
                     // The hover background is applied again after the active colour has been
                     // written; the inactive slot has no such step.
                     self->ApplyHoverBackground(true);
                 }
             });
         }},
        {"SetBackgroundColorHover",
         [&] {
             colour([self](juce::Colour c) {
                 // Text such as "none" arrives here as the unset marker: it removes the hover
                 // background and stops the repaints on mouse activity, while a real colour does
                 // the opposite of both.
                 if (IsUnset(c))
                 {
                     self->GetHoverDrawable().GetBackground().ClearColour();
                     self->SetRepaintsOnMouseActivity(false);
                 }
                 else
                 {
                     self->GetHoverDrawable().GetBackground().WriteColour(c);
                     self->SetRepaintsOnMouseActivity(true);
                 }
                 self->mHoverBackgroundColour = c;
             });
         }},
        {"SetBorderColorInactive",
         [&] {
             colour([self](juce::Colour c) {
                 self->mBorderColoursInForce = true;
                 self->mBorderInactiveColour = c;
                 // Called without a test of the state, because the state is an argument; the
                 // stored colour has to be in place before the call.
                 self->ApplyBorderColours(self->mToggleState);
             });
         }},
        {"SetBorderColorActive",
         [&] {
             colour([self](juce::Colour c) {
                 self->mBorderColoursInForce = true;
                 self->mBorderActiveColour = c;
                 self->ApplyBorderColours(self->mToggleState);
             });
         }},
        {"SetIconText",
         [&] {
             text([self](const std::string& t) {
                 self->mIconText = t;
                 // An empty text takes the icon away. The layout is updated in that case too, and
                 // after the flag has changed.
                 self->mHasIcon = !t.empty();
                 self->UpdateIconLayout();
             });
         }},
        {"DisplayHoverImage",
         [&] {
             CreateSlot<void(int)>(name, IntSlot([self](int v) {
                                       // Zero and negative values release the forced hover. This
                                       // slot bypasses the text helper, so it asks for its repaint
                                       // itself.
                                       self->SetForcedHover(v > 0);
                                       self->repaint();
                                   }));
         }},
    };
    if (const auto it = catalogue.find(name); it != catalogue.end())
    {
        // The creator uses name and the helpers by reference, so it must run here, before they go
        // out of scope.
        it->second();
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
