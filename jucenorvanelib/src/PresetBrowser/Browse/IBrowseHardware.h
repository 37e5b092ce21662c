#pragma once

#include "PresetBrowser/Browse/BrowseDisplayInfo.h"

#include <string>

namespace Norvane::JuceNorvaneLib {

class PresetDataId;

// The hardware controller's side of browsing, as the browser controller reaches it: the plug-in
// hands in an adaptor over its hardware output manager while a controller is connected.
//
// Threads: message thread only.
class IBrowseHardware
{
public:
    virtual ~IBrowseHardware() = default;

    virtual void ShowCurrentPreset(bool flag) = 0;
    virtual void SelectPart(int part) = 0;
    virtual void RefreshParts() = 0;
    virtual void RefreshBrowser() = 0;
    virtual void ShowPreset(const PresetDataId& id) = 0;
    virtual void ShowBrowseDisplay(const BrowseDisplayInfo& info) = 0;
    // A result list is now shown on the screen.
    virtual void PresetListShown() = 0;
    virtual void RefreshFilterDisplay() = 0;
    virtual void Announce(const std::string& text) = 0;
    // The mark of a liked preset on the screen.
    virtual std::string FavoriteMark() const { return "F "; }
    // The third-generation keyboard stays at the top of the tree when browsing restarts.
    virtual bool IsThirdGenerationKeyboard() const = 0;
    // The browser's results became, or stopped being, the liked presets alone.
    virtual void ShowLikedMode(bool on) = 0;
};

} // namespace Norvane::JuceNorvaneLib
