#pragma once

#include "Hardware/IHardwarePresetDisplaySite.h"
#include "Params/ParamIds.h"

#include <atomic>
#include <cstdint>

namespace Norvane::WrapperLib {

// What the hardware controller shows of the instrument's preset and of what is played: the save
// LED follows the loaded preset's modified state (a controller on an open port is shown the current
// preset), and a value moved from a MIDI controller is read out on the screen of a controller whose
// definition asks for it, the editor's transient displays giving way. It reaches the instrument only
// through the site it is handed. Nothing leaves its calls: a failure is logged.
//
// Threads: RefreshPresetState, MarkPresetModified, ShowPresetState and ShowReadOut on any thread
// the preset manager or the MIDI mapping reports on; off the message thread each posts what it
// shows there through the site. The managers are reached on the message thread only.
class HardwarePresetDisplay final
{
public:
    // The site outlives the display.
    explicit HardwarePresetDisplay(IHardwarePresetDisplaySite& site);
    HardwarePresetDisplay(const HardwarePresetDisplay&) = delete;
    HardwarePresetDisplay& operator=(const HardwarePresetDisplay&) = delete;

    // A preset was loaded: its modified state, as the preset manager holds it, is shown.
    void RefreshPresetState(bool modified);
    // The loaded preset was edited: shown as modified.
    void MarkPresetModified();
    // The save LED shows the modified state last refreshed or marked.
    void ShowPresetState();
    // A parameter moved from a MIDI controller: its read-out on the hardware screen.
    void ShowReadOut(ParamId id, std::int32_t controller, bool applied, float value);

    bool IsPresetModified() const { return mPresetModified.load(); }

private:
    IHardwarePresetDisplaySite& mSite;
    // Set wherever the preset manager reports; shown on the message thread.
    std::atomic<bool> mPresetModified{false};
};

} // namespace Norvane::WrapperLib
