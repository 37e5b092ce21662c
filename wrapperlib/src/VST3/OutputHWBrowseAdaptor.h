#pragma once

#include "MidiOut/HardwarePreset.h"
#include "PresetBrowser/Browse/IBrowseHardware.h"

namespace Norvane::WrapperLib {

class BaseController;

// The hardware output manager as the browser's browse tree reaches it. Holds no manager: each call
// asks the controller for its current one, so that a controller switched or dropped is never
// reached through a stale pointer; without a manager every call does nothing. Message thread.
class OutputHWBrowseAdaptor final : public JuceNorvaneLib::IBrowseHardware
{
public:
    explicit OutputHWBrowseAdaptor(BaseController& controller) : mController(controller) {}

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
    BaseController& mController;
};

} // namespace Norvane::WrapperLib
