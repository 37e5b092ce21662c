/*
 * Builds the rows of a menu and runs the one clicked. Each row's payload is a function that either
 * puts the browser into a state or hands it a slot for hotswapping. ResetListState builds the rows
 * from its isMulti argument; it runs at construction, from UpdateScreenContent, when the screen is
 * shown and from the SetIsMulti slot while visible.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3MoreMenu.h"

#include "MidiOut/Controllers/Tonedeck3/TD3Browser.h"
#include "MidiOut/OutputHWManager.h"

#include "CLog.h"

#include <array>
#include <string>

namespace Norvane::WrapperLib {

namespace {

// Bytes outside a-z stay as they are (UTF-8 included).
std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Null for a browser of another type; the row then does nothing but still reports the click as
// handled.
TD3Browser* AsTD3(MidiControllerBrowser& browser)
{
    return dynamic_cast<TD3Browser*>(&browser);
}

} // namespace

TD3MoreMenu::TD3MoreMenu(std::string_view name, const OutputHWManager& manager, bool isMulti)
    : TD3ListView<std::function<bool()>>(name, "Edit preset", manager), mIsMulti(isMulti)
{
    using JuceNorvaneLib::DeclarativeUI::SignatureOf;
    RegisterSlot("SetIsMulti", SignatureOf<void(int)>, std::function<void(int)>([this](int value) {
                     // Ignored while hidden: the shown handler below asks the manager again, so
                     // the rows are right when the page appears.
                     if (!IsEffectivelyVisible())
                         return;
                     mIsMulti = value > 0;
                     ResetListState(mIsMulti);
                 }));
    mContentChanged = GetBrowser().mPresetShowing.connect([this] {
        if (IsEffectivelyVisible())
            UpdateTitle();
    });
    mShownConnection = ShownSignal().connect([this] {
        mIsMulti = GetBrowser().GetManager().HasBothParts();
        ResetListState(mIsMulti);
    });
    ResetListState(mIsMulti);
}

TD3MoreMenu::~TD3MoreMenu()
{
    DisconnectIncoming();
}

void TD3MoreMenu::UpdateScreenContent(bool /*display*/)
{
    ResetListState(mIsMulti);
}

void TD3MoreMenu::UpdateTitle()
{
    const std::optional<HardwarePreset> current = GetBrowser().GetManager().GetCurrentPreset();
    SetTitle(AsciiUpper(current ? current->mName : std::string()));
    Display(false);
}

void TD3MoreMenu::ResetListState(bool isMulti)
{
    UpdateTitle();
    // Off while the rows go in, or each AddItem within the window would send the whole window
    // again.
    SetRefreshEnabled(false);
    ClearItems();
    const auto enter = [this](TD3Browser::State state) {
        // The returned function copies this and state, so it stays valid after enter itself is
        // gone.
        return [this, state] {
            if (TD3Browser* browser = AsTD3(GetBrowser()))
                browser->EnterState(state);
            return true;
        };
    };
    const auto hotswap = [this](int slot) {
        return [this, slot] {
            GetBrowser().SetHotswappedSlot(slot);
            return true;
        };
    };
    AddItem({"EDIT PRESET", enter(TD3Browser::EditPreset), std::nullopt});
    if (isMulti)
    {
        AddItem({"REPLACE PARTS", hotswap(1), std::nullopt});
        AddItem({"REMOVE PART 2", enter(TD3Browser::RemovingPart2), std::nullopt});
    }
    else
        AddItem({"ADD PART 2", hotswap(2), std::nullopt});
    AddItem({"KEYBOARD SETTINGS", enter(TD3Browser::KeyboardSettings), std::nullopt});
    SetRefreshEnabled(true);
    // The constructor calls this too, so the screen may not be built yet.
    if (IsBuilt())
        Display(false);
}

bool TD3MoreMenu::OnItemClicked(std::size_t index)
{
    if (index >= GetModel().mRows.size())
        return false;
    NORVANE_LOG("controllers", CLog::Debug, "Selected element ", index, " => ", GetModel().mRows[index].mLabel);
    return DataAt(index)();
}

} // namespace Norvane::WrapperLib
