#include "MidiOut/Controllers/Tonedeck3/TD3BrowsePresetsScreen.h"

#include "MidiOut/Controllers/MidiControllerBrowser.h"
#include "MidiOut/OutputHWManager.h"

#include "Signals/SignatureTraits.h"

#include <functional>

namespace Norvane::WrapperLib {

TD3BrowsePresetsScreen::TD3BrowsePresetsScreen(std::string_view name, OutputHWManager& manager)
    : TD3Screen2L(name, manager), mManager(manager)
{
    mShowingConnection = GetBrowser().mPresetShowing.connect([this] {
        UpdateContent();
        Display(false);
    });
    mModifiedConnection = GetBrowser().mPresetModifiedChanged.connect([this] {
        UpdatePresetName();
        Display(false);
    });
    using JuceNorvaneLib::DeclarativeUI::SignatureOf;
    RegisterSlot("SetSelectedIcon", SignatureOf<void(int)>, std::function<void(int)>([this](int icon) {
                     mSelectedIcon = static_cast<std::uint32_t>(icon) <= 2 ? static_cast<std::uint16_t>(icon) : 0;
                     Display(false);
                 }));
}

TD3BrowsePresetsScreen::~TD3BrowsePresetsScreen()
{
    DisconnectIncoming();
}

void TD3BrowsePresetsScreen::UpdateScreenContent(bool display)
{
    UpdateContent();
    if (display)
        Display(false);
}

void TD3BrowsePresetsScreen::UpdatePresetName()
{
    std::string name = mManager.GetShownPresetName();
    if (!mManager.IsShownPresetDifferentFromLoaded() && mManager.IsLoadedPresetModified())
        name += "*";
    mLine1.mText = FirstLine(name);
}

void TD3BrowsePresetsScreen::UpdateContent()
{
    UpdatePresetName();
    const auto [first, second] = mManager.GetShownInstruments();
    mLeftIcon = TD3Format::InstrumentIcon(first);
    mRightIcon = TD3Format::InstrumentIcon(second);
    if (mIsHotswapSlot && !mRightIcon)
        mRightIcon = mLeftIcon;
    if (mIsHotswapSlot)
        return;
    if (mSplitShortcutShown)
        mLine2.mText = kSplitPrompt;
    else
    {
        const std::string text = mManager.GetBrowsingText();
        mLine2.mText = FirstLine(text.empty() ? mManager.GetFallbackBrowsingText() : text);
    }
}

bool TD3BrowsePresetsScreen::HandleControllerEvent(const ControllerEvent& event)
{
    if (event.mKind == ControllerEvent::kEncoder)
    {
        mManager.BrowsePresets(event.mIndex, false);
        return true;
    }
    if (event.mKind != ControllerEvent::kEncoderClick)
        return false;
    if (!event.mPressed)
    {
        if (mIsHotswapSlot)
            mManager.OnBrowseClick(false);
        else
            mManager.BrowsePresets(0, true);
    }
    return true;
}

} // namespace Norvane::WrapperLib
