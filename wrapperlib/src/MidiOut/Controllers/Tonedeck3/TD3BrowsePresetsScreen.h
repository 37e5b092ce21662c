#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3Screen2L.h"

#include <boost/signals2/connection.hpp>

#include <string_view>

namespace Norvane::WrapperLib {

class OutputHWManager;

// The screen shown while presets are browsed from the keyboard: the shown preset's name ("*" while
// the loaded one is shown modified), its instruments' icons, and the browsing text or the
// split-point prompt. The encoder moves the browser's selection; its release loads the selection
// after the manager's short wait (or, on a hot-swap slot screen, validates it). Message thread only.
class TD3BrowsePresetsScreen final : public TD3Screen2L
{
public:
    static constexpr const char* kSplitPrompt = "PRESS A KEY TO SET SPLIT POINT";

    TD3BrowsePresetsScreen(std::string_view name, OutputHWManager& manager);
    ~TD3BrowsePresetsScreen() override;

    void UpdateScreenContent(bool display) override;
    bool HandleControllerEvent(const ControllerEvent& event) override;
    void SetIsHotswapSlot(bool hotswap) { mIsHotswapSlot = hotswap; }

    void UpdatePresetName();
    void UpdateContent();

private:
    OutputHWManager& mManager;
    bool mIsHotswapSlot = false;
    boost::signals2::scoped_connection mShowingConnection;
    boost::signals2::scoped_connection mModifiedConnection;
};

} // namespace Norvane::WrapperLib
