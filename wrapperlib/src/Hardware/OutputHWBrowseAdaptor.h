#pragma once

#include "MidiOut/HardwarePreset.h"
#include "PresetBrowser/Browse/IBrowseHardware.h"

#include <functional>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

class IHardwareSurface;
class IPresetController;

// The hardware output manager as the browser's browse tree reaches it. Holds no manager: each call
// asks for the current one, so that a controller switched or dropped is never reached through a
// stale pointer; without a manager every call does nothing. The announcements go to the plug-in's
// accessibility voice whatever the manager. Message thread.
class OutputHWBrowseAdaptor final : public JuceNorvaneLib::IBrowseHardware
{
public:
    // The manager of the moment; null while there is none.
    using CurrentManager = std::function<IHardwareSurface*()>;

    // The announcer outlives the adaptor.
    OutputHWBrowseAdaptor(CurrentManager currentManager, const IPresetController& announcer)
        : mCurrentManager(std::move(currentManager)), mAnnouncer(announcer)
    {
    }

    // The screen lines of a browsing state: the item, the category above it, the liked mark.
    static HardwareFilterInfo ToFilterInfo(const JuceNorvaneLib::BrowseDisplayInfo& info);

    void ShowCurrentPreset(bool flag) override;
    void SelectPart(int part) override;
    void RefreshParts() override;
    void RefreshBrowser() override;
    void ShowPreset(const JuceNorvaneLib::PresetDataId& id) override;
    void ShowBrowseDisplay(const JuceNorvaneLib::BrowseDisplayInfo& info) override;
    void PresetListShown() override;
    void RefreshFilterDisplay() override;
    void Announce(const std::string& text) override;
    bool IsThirdGenerationKeyboard() const override;
    void ShowLikedMode(bool on) override;

private:
    CurrentManager mCurrentManager;
    const IPresetController& mAnnouncer;
};

} // namespace Norvane::WrapperLib
