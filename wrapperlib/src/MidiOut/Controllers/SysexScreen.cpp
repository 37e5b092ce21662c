/*
 * Gives screen pages their browser reference and three named slots that display or recompute them.
 * The browser is looked up before the slots are registered, so a page without one is never
 * constructed.
 */
#include "MidiOut/Controllers/SysexScreen.h"

#include "MidiOut/Controllers/MidiControllerBrowser.h"
#include "MidiOut/OutputHWManager.h"

#include "Signals/SignatureTraits.h"

#include "CException.h"

#include <functional>

namespace Norvane::WrapperLib {

namespace {

MidiControllerBrowser& RequireBrowser(const OutputHWManager& manager)
{
    MidiControllerBrowser* browser = manager.GetScreenComponent();
    if (browser == nullptr)
        throw CException("[SYXML] Controller browser not initialized ", "SysexScreen", __LINE__);
    return *browser;
}

} // namespace

SysexScreen::SysexScreen(std::string_view name, const OutputHWManager& manager)
    : SysexComponent(name), mBrowser(RequireBrowser(manager))
{
    using JuceNorvaneLib::DeclarativeUI::SignatureOf;
    using Void = std::function<void()>;
    RegisterSlot("DisplayScreen", SignatureOf<void()>, Void([this] { Display(true); }));
    RegisterSlot("UpdateScreenContent", SignatureOf<void()>, Void([this] { UpdateScreenContent(false); }));
    RegisterSlot("UpdateScreenContentAndDisplay", SignatureOf<void()>, Void([this] { UpdateScreenContent(true); }));
}

SysexScreen::~SysexScreen()
{
    // The slots capture this, and two of them call a pure virtual method whose override is already
    // gone here, so incoming connections must end now.
    DisconnectIncoming();
}

} // namespace Norvane::WrapperLib
