// The named signals and slots a SmartComponent creates on first request.
#include "DeclarativeUI/SmartComponent.h"

#include "CLog.h"
#include "DeclarativeUI/AttributesMap.h"

#include <cctype>
#include <functional>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The colour slots' text: base-16 digits read as 0xAARRGGBB; unreadable text gives 0x00FFFFFF.
juce::Colour ParseHexColour(const std::string& text)
{
    try
    {
        // Reading stops at the first character that is not a hex digit, so "12zz" gives 0x12,
        // while text starting with "#" throws and ends in the fallback. Six digits leave the alpha
        // at zero: "FF0000" is a fully transparent red.
        return juce::Colour(static_cast<juce::uint32>(std::stoul(text, nullptr, 16)));
    }
    catch (const std::exception&)
    {
        return juce::Colour(0x00FFFFFFu);
    }
}

} // namespace

// "SetHoverColor" -> "hover-color"; a run of capitals stays one word.
std::string CamelCaseToAttributeName(std::string s)
{
    const auto isCapital = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (s.empty())
        return s;
    // Letters are lowered in place, so whether the previous one was a capital has to be remembered
    // separately.
    bool previous = isCapital(s[0]);
    if (previous)
        s[0] = static_cast<char>(s[0] - 'A' + 'a');
    for (std::size_t i = 1; i < s.size(); ++i)
    {
        const bool capital = isCapital(s[i]);
        if (capital)
        {
            s[i] = static_cast<char>(s[i] - 'A' + 'a');
            const bool last = i + 1 == s.size();
            if (!(previous && (last || isCapital(s[i + 1]))))
            {
                s.insert(i, 1, '-');
                // Steps over the hyphen just inserted, so that the loop goes on after the letter
                // and does not treat it twice.
                ++i;
            }
        }
        previous = capital;
    }
    return s;
}

// Creates the signal of that name and returns true, or passes an unknown name to the registration
// listener and returns its answer. Without a listener an unknown name gives false.
bool SmartComponent::RegisterSignalImpl(const std::string& name)
{
    using Creator = std::function<void(SmartComponent&)>;
    // Builds a creator for a signal that the base class emits itself. The signal's signature is
    // deduced from the type of the handle in NamedSignals, so the table below cannot disagree with
    // it, and the new signal is stored in that handle.
    const auto make = [](auto NamedSignals::*member, const char* signalName) -> Creator {
        return [member, signalName](SmartComponent& c) {
            using Signal = std::remove_pointer_t<std::remove_reference_t<decltype(c.mSignals.*member)>>;
            using F = typename Signal::signature_type;
            c.mSignals.*member = c.CreateSignal<F>(signalName);
        };
    };
    // Built once and shared by all components. That works because no creator captures a component;
    // each receives the one to act on as its argument.
    static const std::unordered_map<std::string, Creator> catalogue = {
        // Offered by every widget so that descriptions may wire them; only derived widgets emit
        // them, so the base keeps no handle of its own.
        {"ComponentChanged", [](SmartComponent& c) { c.CreateSignal<void(const std::string&)>("ComponentChanged"); }},
        {"NewTooltipMessage", [](SmartComponent& c) { c.CreateSignal<void(const std::string&)>("NewTooltipMessage"); }},
        {"MouseDown", make(&NamedSignals::mouseDown, "MouseDown")},
        {"MouseDownVoid", make(&NamedSignals::mouseDownVoid, "MouseDownVoid")},
        {"MouseUpVoid", make(&NamedSignals::mouseUpVoid, "MouseUpVoid")},
        {"MouseClick", make(&NamedSignals::mouseClick, "MouseClick")},
        {"MouseDoubleClickVoid", make(&NamedSignals::mouseDoubleClickVoid, "MouseDoubleClickVoid")},
        {"MouseHover", make(&NamedSignals::mouseHover, "MouseHover")},
        {"IsVisible", make(&NamedSignals::isVisible, "IsVisible")},
        {"IsNotVisible", make(&NamedSignals::isNotVisible, "IsNotVisible")},
        {"VisibilityChanged", make(&NamedSignals::visibilityChanged, "VisibilityChanged")},
        {"SwitchToVisible", make(&NamedSignals::switchToVisible, "SwitchToVisible")},
        {"SwitchToNotVisible", make(&NamedSignals::switchToNotVisible, "SwitchToNotVisible")},
        {"IsShown", make(&NamedSignals::isShown, "IsShown")},
        {"EnablementChanged", make(&NamedSignals::enablementChanged, "EnablementChanged")},
        {"HeightChanged", make(&NamedSignals::heightChanged, "HeightChanged")},
        {"WidthChanged", make(&NamedSignals::widthChanged, "WidthChanged")},
        {"ComponentDraggedY", make(&NamedSignals::componentDraggedY, "ComponentDraggedY")},
        {"TextChanged", make(&NamedSignals::textChanged, "TextChanged")},
        {"TextChangedVoid", make(&NamedSignals::textChangedVoid, "TextChangedVoid")},
    };
    const auto it = catalogue.find(name);
    if (it == catalogue.end())
        return mRegistrationListener != nullptr && mRegistrationListener->onSmartComponentSignalRegistered(this, name);
    it->second(*this);
    return true;
}

// Tries the sources in a fixed order: the built-in slots, the effect slots, the registration
// listener, and last the slots made from attributes. The first that accepts the name wins, so a
// built-in slot such as SetText hides an attribute slot of the same name.
bool SmartComponent::RegisterSlotImpl(const std::string& name)
{
    using VoidSlot = std::function<void()>;
    using IntSlot = std::function<void(int)>;
    using TextSlot = std::function<void(const std::string&)>;
    SmartComponent* self = this;
    // Built anew for each request, since its entries refer to this call's name and self. The slots
    // themselves outlive the call, so they must copy self and hold no reference to a local. They
    // use the raw pointer and may not run once the component is gone.
    const std::unordered_map<std::string, std::function<void()>> catalogue = {
        {"SimulateMouseClick",
         [&] {
             CreateSlot<void()>(name, VoidSlot([self] {
                                    // One event serves both press and release, so the two handlers
                                    // see the same position and modifiers.
                                    const auto e = self->MakeSyntheticMouseEvent();
                                    self->mouseDown(e);
                                    self->mouseUp(e);
                                }));
         }},
        {"SimulateMouseDown",
         [&] { CreateSlot<void()>(name, VoidSlot([self] { self->mouseDown(self->MakeSyntheticMouseEvent()); })); }},
        {"SimulateMouseUp",
         [&] { CreateSlot<void()>(name, VoidSlot([self] { self->mouseUp(self->MakeSyntheticMouseEvent()); })); }},
        {"SimulateMouseHover",
         [&] {
             // A value above 0 enters, and 0 or less leaves. The forced flag changes after the
             // handler has run, and the repaint comes last so that it sees the new flag.
             CreateSlot<void(int)>(name, IntSlot([self](int value) {
                                       const auto e = self->MakeSyntheticMouseEvent();
                                       if (value > 0)
                                           self->mouseEnter(e);
                                       else
                                           self->mouseExit(e);
                                       self->mForcedHover = value > 0;
                                       self->RepaintOnMouseActivity();
                                   }));
         }},
        {"SetText",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) { self->SetText(t); }));
         }},
        {"OpenComponentVoid", [&] { CreateSlot<void()>(name, VoidSlot([self] { self->OpenComponent(); })); }},
        {"CloseComponentVoid", [&] { CreateSlot<void()>(name, VoidSlot([self] { self->CloseComponent(); })); }},
        {"OpenOrClose", [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->OpenOrClose(v); })); }},
        {"CloseOrOpen", [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->CloseOrOpen(v); })); }},
        {"SetHeight", [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->SetHeight(v); })); }},
        {"SetWidth", [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->SetWidth(v); })); }},
        {"SetEnabled", [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->setEnabled(v > 0); })); }},
        {"SetDisabled", [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->setEnabled(v <= 0); })); }},
        {"SetAlpha",
         [&] {
             // The factor is 1/255, so the slot takes 0 to 255: 255 gives 1.0 and 128 about 0.5.
             CreateSlot<void(int)>(
                 name, IntSlot([self](int v) { self->SetAlpha(false, static_cast<float>(v) * 0.003921569f); }));
         }},
        {"SetImage",
         [&] {
             // Found as the image manager finds any image, a strip by its files' common name too.
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      // Empty text leaves the present image in place,
                                                      // whereas the background slots below take it as a
                                                      // request to remove theirs.
                                                      if (!t.empty())
                                                          self->LoadImage("image", t);
                                                  }));
         }},
        {"SetBackgroundImage",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      // Empty text removes the picture. SetOrRemoveImage
                                                      // asks for no repaint, so the slot does it.
                                                      self->SetOrRemoveImage("bg-image", t);
                                                      self->RepaintPaintingBounds();
                                                  }));
         }},
        {"SetBackgroundImageHover",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      self->SetOrRemoveImage("bg-image-hover", t);
                                                      self->RepaintPaintingBounds();
                                                  }));
         }},
        {"SetBackgroundAndHoverImages",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      // Empty text removes both pictures. Otherwise the
                                                      // hover picture is set only after SetImagePath has
                                                      // returned true for the normal one, so a refused
                                                      // path leaves the hover picture as it was.
                                                      if (t.empty())
                                                      {
                                                          self->SetOrRemoveImage("bg-image", t);
                                                          self->SetOrRemoveImage("bg-image-hover", t);
                                                      }
                                                      else if (self->SetImagePath("bg-image", t))
                                                          self->SetImagePath("bg-image-hover", t);
                                                  }));
         }},
        {"UpdateOnColorChanged", [&] { CreateSlot<void()>(name, VoidSlot([self] { self->UpdateOnColorChanged(); })); }},
        {"SetTextUpperCase",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      std::string upper = t;
                                                      // Works byte by byte. The cast to unsigned char is
                                                      // required, because std::toupper is undefined for
                                                      // negative values and bytes of UTF-8 text can be
                                                      // negative as char.
                                                      for (char& ch : upper)
                                                          ch = static_cast<char>(
                                                              std::toupper(static_cast<unsigned char>(ch)));
                                                      self->SetText(upper);
                                                  }));
         }},
        {"SetTextColor",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      // Unreadable text is not ignored: it sets the
                                                      // transparent colour that ParseHexColour falls back
                                                      // to.
                                                      self->SetTextColour(ParseHexColour(t));
                                                      self->RepaintPaintingBounds();
                                                  }));
         }},
        {"SetTextDisableColor",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      // Changes the disabled look alone; the normal text
                                                      // colour stays.
                                                      self->mDisableDrawable.SetTextColour(ParseHexColour(t));
                                                      self->RepaintPaintingBounds();
                                                  }));
         }},
        {"SetBorderColor",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      // Needs no repaint of its own, since
                                                      // WriteNormalAttribute asks for one.
                                                      self->WriteNormalAttribute("border-color", ParseHexColour(t));
                                                  }));
         }},
        {"SetForegroundColor",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      self->GetForeground().WriteColour(ParseHexColour(t));
                                                      self->RepaintPaintingBounds();
                                                  }));
         }},
        {"DisplayBorder",
         [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->WriteNormalAttribute("border", v > 0); })); }},
        {"SetUnderlined",
         [&] {
             CreateSlot<void(int)>(name, IntSlot([self](int v) { self->WriteNormalAttribute("underline", v > 0); }));
         }},
        {"OpenComponent",
         [&] {
             // The text is ignored. The slot does the same as OpenComponentVoid, but has a
             // signature that signals carrying text can be connected to.
             CreateSlot<void(const std::string&)>(name,
                                                  TextSlot([self](const std::string&) { self->OpenComponent(); }));
         }},
        {"CloseComponent",
         [&] {
             CreateSlot<void(const std::string&)>(name,
                                                  TextSlot([self](const std::string&) { self->CloseComponent(); }));
         }},
        {"OpenOrCloseVoid",
         [&] { CreateSlot<void()>(name, VoidSlot([self] { self->CloseOrOpen(self->isVisible() ? 1 : 0); })); }},
        {"SetEnabledVoid", [&] { CreateSlot<void()>(name, VoidSlot([self] { self->setEnabled(true); })); }},
        {"SetDisabledVoid", [&] { CreateSlot<void()>(name, VoidSlot([self] { self->setEnabled(false); })); }},
        {"SetInterceptMouseClick",
         [&] {
             // Sets the component and its children together, so 0 lets clicks through both. The
             // next two slots leave the children clickable whatever the value.
             CreateSlot<void(int)>(name, IntSlot([self](int v) { self->setInterceptsMouseClicks(v > 0, v > 0); }));
         }},
        {"SetInterceptMouseClickAllowClickOnChildren",
         [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->setInterceptsMouseClicks(v > 0, true); })); }},
        {"SetNotInterceptMouseClickAllowClickOnChildren",
         [&] {
             // The inverse switch: exactly 0 makes the component take clicks, and other values,
             // negative ones included, let them pass.
             CreateSlot<void(int)>(name, IntSlot([self](int v) { self->setInterceptsMouseClicks(v == 0, true); }));
         }},
        {"TooltipDisplayOnlyParamName",
         [&] { CreateSlot<void(int)>(name, IntSlot([self](int v) { self->mDisplayOnlyParamName = v > 0; })); }},
        {"SetBackgroundColor",
         [&] {
             CreateSlot<void(const std::string&)>(name, TextSlot([self](const std::string& t) {
                                                      self->GetBackground().WriteColour(ParseHexColour(t));
                                                      self->repaint();
                                                  }));
         }},
    };
    if (const auto it = catalogue.find(name); it != catalogue.end())
    {
        // The creator runs here, while the locals it refers to still exist.
        it->second();
        return true;
    }
    if (RegisterEffectSlot(name))
        return true;
    // A name the binding takes (a parameter slot) never becomes an attribute slot.
    if (mRegistrationListener != nullptr && mRegistrationListener->onSmartComponentSlotRegistered(this, name))
        return true;
    // Last resort: a name starting with "Set" may still match an attribute of this component.
    return RegisterSetAttributeSlot(name);
}

// Accepts "ActivateComponentFX_" followed by the number of an effect in the stack, counting from
// 1. An effect appended later gets its slot when its own name is requested.
bool SmartComponent::RegisterEffectSlot(const std::string& name)
{
    // One slot per effect of the stack as it is at the first request of the name.
    if (mEffects == nullptr)
        return false;
    static constexpr std::string_view kPrefix = "ActivateComponentFX_";
    for (std::size_t k = 1; k <= mEffects->size(); ++k)
    {
        // The number must be written just as std::to_string writes it, so "ActivateComponentFX_01"
        // is refused. The length test demands at least one character after the prefix.
        if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0
            || name.substr(kPrefix.size()) != std::to_string(k))
            continue;
        SmartComponent* self = this;
        // Names count from 1 and the stack from 0, so "ActivateComponentFX_2" switches index 1.
        // The slot keeps the position and not the effect: after the stack is replaced it acts on
        // whatever stands there, and ActivateEffect ignores a position that no longer exists.
        CreateSlot<void(int)>(name, std::function<void(int)>([self, k](int v) { self->ActivateEffect(k - 1, v > 0); }));
        return true;
    }
    return false;
}

// Erasing the entry, rather than storing an empty path, is what lets GetCurrentBackgroundImageKey
// fall back from the hover picture to the normal one. Repainting is left to the caller.
void SmartComponent::SetOrRemoveImage(const std::string& key, const std::string& path)
{
    if (path.empty())
        mImages.erase(key);
    else
        SetImagePath(key, path);
}

// Writes to the drawable's attribute table by qualified name, so a component's own table is
// bypassed. The accessor is used without a test, so the attribute must be one that NDrawable has.
void SmartComponent::WriteNormalAttribute(const char* attribute, const AttributeValue& value)
{
    // Through the drawable's own setter, which notifies only on a change; the component repaints
    // either way.
    NDrawable::GetAttributesMap().GetAttributeAccessor(attribute).setter(*this, value);
    RepaintPaintingBounds();
}

// Serves the slots that receive the attribute's name with each call. The lookup therefore happens
// at call time, and an unknown or read-only attribute is logged and the value dropped. The slot
// name is used just for these messages.
void SmartComponent::SetAttributeByName(const std::string& slot, const std::string& attribute,
                                        const AttributeValue& value)
{
    const AttributesMap::Attribute* entry = GetAttributesMap().Find(attribute);
    if (entry == nullptr)
    {
        Log().Log("gui", CLog::Error, "Slot ", slot, ": attribute '", attribute, "' not found in component ",
                  GetTitle());
        return;
    }
    if ((entry->flags & AttributesMap::ReadOnly) != 0)
    {
        Log().Log("gui", CLog::Error, "Slot ", slot, ": attribute '", attribute, "' is read only in component ",
                  GetTitle());
        return;
    }
    // The value goes in with the type the slot gave it; the attribute's declared type is not
    // compared here.
    entry->setter(*this, value);
}

// Makes either one of the general slots, which take an attribute name and a value, or a slot bound
// to the single attribute its name spells. Returns false, with no slot created, if neither fits.
bool SmartComponent::RegisterSetAttributeSlot(const std::string& name)
{
    SmartComponent* self = this;
    // The general names come first because they also start with "Set": further down,
    // "SetAttributeInt" would be read as an attribute called "attribute-int".
    if (name == "SetAttributeInt")
    {
        CreateSlot<void(const std::string&, int)>(
            name, std::function<void(const std::string&, int)>([self, name](const std::string& a, int v) {
                // The name is captured by copy, since the slot is called long after this
                // function's argument is gone. Which attribute is meant is not checked until then.
                self->SetAttributeByName(name, a, AttributeValue(static_cast<std::int64_t>(v)));
            }));
        return true;
    }
    if (name == "SetAttributeDouble")
    {
        CreateSlot<void(const std::string&, double)>(
            name, std::function<void(const std::string&, double)>([self, name](const std::string& a, double v) {
                self->SetAttributeByName(name, a, AttributeValue(v));
            }));
        return true;
    }
    if (name == "SetAttributeStr" || name == "SetAttributeColor")
    {
        // The two slots share a signature and differ in one point: the colour variant parses the
        // text before handing it on. The flag is settled now, so the slot does not compare names
        // at each call.
        const bool colour = name == "SetAttributeColor";
        CreateSlot<void(const std::string&, const std::string&)>(
            name, std::function<void(const std::string&, const std::string&)>(
                      [self, name, colour](const std::string& a, const std::string& v) {
                          self->SetAttributeByName(
                              name, a, colour ? AttributeValue(ParseHexColour(v)) : AttributeValue::Reference(v));
                      }));
        return true;
    }
    // Requires at least one character after "Set"; the bare word is refused.
    if (name.size() < 4 || name.compare(0, 3, "Set") != 0)
        return false;
    // "SetHoverColor" loses its prefix and becomes "hover-color", the form in which attributes are
    // looked up.
    const std::string attribute = CamelCaseToAttributeName(name.substr(3));
    const AttributesMap::Attribute* entry = GetAttributesMap().Find(attribute);
    const std::string& title = GetTitle();
    // Unlike in the general slots, a wrong name shows up at registration: it is logged and the
    // request fails, so no slot exists to be called.
    if (entry == nullptr)
    {
        Log().Log("gui", CLog::Warning, "Slot ", name, ": attribute '", attribute, "' not found in component '", title,
                  "'");
        return false;
    }
    if ((entry->flags & AttributesMap::ReadOnly) != 0)
    {
        Log().Log("gui", CLog::Error, "Slot ", name, ": attribute '", attribute, "' is read only in component '", title,
                  "'");
        return false;
    }
    // The setter is copied out of the entry, so calls go straight to it without another lookup or
    // another read-only test.
    const AttributesMap::Setter setter = entry->setter;
    AttributesHolder& holder = *this;
    // The attribute's type decides the slot's signature, and with it which signals can be
    // connected: whole numbers and switches take int, Double takes double, and strings and colours
    // take text.
    switch (entry->type)
    {
    case AttributeType::Bool:
    case AttributeType::Int:
    case AttributeType::Unsigned:
        // The int is passed on unchanged, for Bool as well. There is no test for values above 0 as
        // in the built-in slots, so what a negative number means is up to the setter.
        CreateSlot<void(int)>(name, std::function<void(int)>([setter, &holder](int v) {
                                  setter(holder, AttributeValue(static_cast<std::int64_t>(v)));
                              }));
        return true;
    case AttributeType::Double:
        CreateSlot<void(double)>(
            name, std::function<void(double)>([setter, &holder](double v) { setter(holder, AttributeValue(v)); }));
        return true;
    case AttributeType::String:
        CreateSlot<void(const std::string&)>(
            name, std::function<void(const std::string&)>(
                      [setter, &holder](const std::string& v) { setter(holder, AttributeValue::Reference(v)); }));
        return true;
    case AttributeType::Colour:
        // Colours arrive as hex text and are parsed at each call, with the same fallback as in the
        // built-in colour slots.
        CreateSlot<void(const std::string&)>(
            name, std::function<void(const std::string&)>(
                      [setter, &holder](const std::string& v) { setter(holder, AttributeValue(ParseHexColour(v))); }));
        return true;
    }
    // Reached for an attribute type without a case above; such an attribute gets no slot.
    return false;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
