#pragma once

#include "MidiOut/Controllers/SysexComponent.h"

#include <string_view>

namespace Norvane::WrapperLib {

class MidiControllerBrowser;
class OutputHWManager;

// A full page of the controller's screen. Each kind computes its content from the browser and
// its own state (UpdateScreenContent) and shows it in DisplayImpl. Message thread only.
class SysexScreen : public SysexComponent
{
public:
    // Throws CException when the manager has no browser yet (a screen outside a browser).
    SysexScreen(std::string_view name, const OutputHWManager& manager);
    ~SysexScreen() override;

    virtual void UpdateScreenContent(bool display) = 0;

protected:
    MidiControllerBrowser& GetBrowser() const { return mBrowser; }

private:
    MidiControllerBrowser& mBrowser;
};

} // namespace Norvane::WrapperLib
