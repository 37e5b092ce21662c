/*
 * Turns a screen-description tag into a new component through a table of small factory functions.
 * CreateSysexComponent looks the tag up and runs the matching function, which constructs the kind
 * and, where it has settings of its own, lets it read them from the element. The result is not in
 * the tree yet: SysexUIBuilder then attaches it, applies the common text, colour and visibility,
 * and registers its name. Nothing is kept between calls except the constant table.
 */
#include "MidiOut/Controllers/SysexComponentTable.h"

#include "MidiOut/Controllers/SysexButton.h"
#include "MidiOut/Controllers/SysexShared.h"
#include "MidiOut/Controllers/Tonedeck3/TD3BrowseFiltersScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3BrowsePresetsScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Browser.h"
#include "MidiOut/Controllers/Tonedeck3/TD3EditPresetScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3KeyboardSettingsScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3MoreMenu.h"
#include "MidiOut/Controllers/Tonedeck3/TD3PlaylistView.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Popup.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Screen2L.h"
#include "MidiOut/Controllers/Tonedeck3/TD3SysexButton.h"
#include "MidiOut/Controllers/Tonedeck3/TD3SysexButtonControlled.h"
#include "MidiOut/OutputHWManager.h"

#include "math/ArithmeticExpression.h"

#include <functional>
#include <unordered_map>

namespace Norvane::WrapperLib {

namespace {

using Element = rapidxml::xml_node<>;
using Creator = std::function<std::unique_ptr<SysexComponent>(const std::string&, const Element&, SysexShared&)>;

// The element is not read here: text, color and hide are common to the kinds and are applied by
// the builder after creation.
std::unique_ptr<SysexComponent> Plain(const std::string& title, const Element&, SysexShared&)
{
    return std::make_unique<SysexComponent>(title);
}

std::unique_ptr<SysexComponent> Browser(const std::string& title, const Element&, SysexShared& shared)
{
    return std::make_unique<TD3Browser>(title, shared.GetManager());
}

std::unique_ptr<SysexComponent> Button(const std::string& title, const Element& element, SysexShared& shared)
{
    // Held by its concrete type so that SetAttributes can be called; the return converts it to the
    // base pointer. If reading throws, the button is freed and the tree has not been touched.
    auto button = std::make_unique<TD3SysexButton>(title);
    button->SetAttributes(element, shared);
    return button;
}

// Back is a momentary action whatever the description says.
std::unique_ptr<SysexComponent> BackButton(const std::string& title, const Element& element, SysexShared& shared)
{
    auto button = std::make_unique<TD3BackButton>(title);
    button->SetAttributes(element, shared);
    // Has to follow SetAttributes: in the other order, a value read from the element could replace
    // it.
    button->SetMonostable(true);
    return button;
}

std::unique_ptr<SysexComponent> Screen2L(const std::string& title, const Element& element, SysexShared& shared)
{
    // A kind derived from SysexScreen throws from its constructor when the manager has no browser;
    // the exception passes through CreateSysexComponent and ends the build.
    auto screen = std::make_unique<TD3Screen2L>(title, shared.GetManager());
    screen->ReadAttributes(element, shared);
    return screen;
}

std::unique_ptr<SysexComponent> BrowsePresets(const std::string& title, const Element& element, SysexShared& shared)
{
    auto screen = std::make_unique<TD3BrowsePresetsScreen>(title, shared.GetManager());
    screen->ReadAttributes(element, shared);
    // Without the attribute the screen keeps its own setting. The value is passed with its length,
    // because rapidxml strings need not be null-terminated, and with the variables, so that it may
    // refer to a constant.
    if (const rapidxml::xml_attribute<>* hotswap = element.first_attribute("is-hotswap-slot"))
        screen->SetIsHotswapSlot(ParseXmlBoolWithConstants({hotswap->value(), hotswap->value_size()},
                                                           "is-hotswap-slot", "td3_browse_presets",
                                                           shared.mVariables));
    return screen;
}

std::unique_ptr<SysexComponent> BrowseFilters(const std::string& title, const Element&, SysexShared& shared)
{
    return std::make_unique<TD3BrowseFiltersScreen>(title, shared.GetManager());
}

std::unique_ptr<SysexComponent> ButtonControlled(const std::string& title, const Element& element,
                                                 SysexShared& shared)
{
    // The kind's own Create receives the element, so no separate attribute call follows here. A
    // null from it would reach the builder as an unrecognised tag.
    return TD3SysexButtonControlled::Create(element, title, shared.GetManager().GetHost(), shared);
}

// The keyboard settings page leaves the back button to the browser's history.
std::unique_ptr<SysexComponent> KeyboardSettings(const std::string& title, const Element& element,
                                                 SysexShared& shared)
{
    auto screen = std::make_unique<TD3KeyboardSettingsScreen>(title, shared.GetManager());
    screen->SetBackReturnsToBrowser(false);
    screen->ReadAttributes(element, shared);
    return screen;
}

std::unique_ptr<SysexComponent> EditPreset(const std::string& title, const Element& element, SysexShared& shared)
{
    auto screen = std::make_unique<TD3EditPresetScreen>(title, shared.GetManager());
    screen->ReadAttributes(element, shared);
    return screen;
}

std::unique_ptr<SysexComponent> PlaylistView(const std::string& title, const Element&, SysexShared& shared)
{
    return std::make_unique<TD3PlaylistView>(title, shared.GetManager());
}

std::unique_ptr<SysexComponent> MoreMenu(const std::string& title, const Element&, SysexShared& shared)
{
    return std::make_unique<TD3MoreMenu>(title, shared.GetManager(), false);
}

std::unique_ptr<SysexComponent> Popup(const std::string& title, const Element& element, SysexShared& shared)
{
    auto popup = std::make_unique<TD3Popup>(title, shared.GetManager());
    popup->ReadAttributes(element, shared);
    return popup;
}

// Built on the first call and then shared. The keys are views of string literals, which live as
// long as the program; a key made from a temporary string would dangle. A new kind needs a
// function above and a row here.
const std::unordered_map<std::string_view, Creator>& Creators()
{
    static const std::unordered_map<std::string_view, Creator> kCreators = {
        {"syxcomponent", Plain},
        {"td3_browser", Browser},
        {"td3_button", Button},
        {"td3_back_button", BackButton},
        {"td3_screen2l", Screen2L},
        {"td3_browse_presets", BrowsePresets},
        {"td3_browse_filters", BrowseFilters},
        {"td3_buttoncontrolled", ButtonControlled},
        {"td3_keyboard_settings", KeyboardSettings},
        {"td3_edit_preset", EditPreset},
        {"td3_playlist_view", PlaylistView},
        {"td3_more_menu", MoreMenu},
        {"td3_popup", Popup},
    };
    return kCreators;
}

} // namespace

std::unique_ptr<SysexComponent> CreateSysexComponent(std::string_view tag, const std::string& title,
                                                     const Element& element, SysexShared& shared)
{
    // The whole tag must match, case included: "td3_popup" is found, "TD3_Popup" is not. An
    // unknown tag is no error at this level; the builder turns the null into an exception that
    // names the tag.
    const auto found = Creators().find(tag);
    if (found == Creators().end())
        return nullptr;
    return found->second(title, element, shared);
}

} // namespace Norvane::WrapperLib
