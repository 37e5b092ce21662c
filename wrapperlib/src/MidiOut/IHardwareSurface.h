#pragma once

#include "MidiOut/HardwarePreset.h"

#include <string>

namespace Norvane::WrapperLib {

class TDE3Browser;
struct ControllerEvent;

// The hardware controller as its commands drive it: what its screen shows, its LEDs, the input the
// commands hand on (the browse encoder, the validate, screen and back buttons, the shift's
// release), the part it browses or edits, the soft connect, the kind of controller, and the
// third-generation keyboard's browsing state machine. The hardware output manager answers it.
//
// Threads: the message thread.
class IHardwareSurface
{
public:
    // ---- the screen
    // Writes "Hardware Display" (cut to its size); remembered text comes back after a read-out.
    virtual void WriteScreenText(const std::string& text, bool remember) = 0;
    virtual void ShowPartTranspose(int part, const std::string& valueText, bool isTranspose, int value) = 0;
    virtual void ShowPartMidiChannel(int part) = 0;
    virtual void ShowPartRanges() = 0;
    // The range field being edited.
    virtual int GetRangeField() const = 0;
    virtual void ShowFilter(const HardwareFilterInfo& info) = 0;
    // loaded: the preset is the loaded one; else it is compared with the loaded one.
    virtual void UpdateShownPreset(const HardwarePreset& preset, bool returnToBrowsing, bool loaded) = 0;
    virtual void RefreshPresetScreen(bool returnToBrowsing) = 0;
    virtual void ShowBrowsedPreset() = 0;
    // The browser lists the liked presets alone (on) or not.
    virtual void SetLikedMode(bool on) = 0;
    // Left alone while the hardware's shift is held; OnShiftReleased makes a refresh held back then.
    virtual void RefreshHardwareDisplay(bool force) = 0;

    // ---- the LEDs
    virtual void UpdatePartLEDState() = 0;
    virtual void UpdateCurrentPresetStateParam(bool pressed) = 0;
    virtual void UpdateUndoRedoLED(bool isUndo, bool pressed) = 0;

    // ---- the input handed on
    virtual void OnBrowseEncoder(int step, float value) = 0;
    virtual void OnValidateButton(bool pressed) = 0;
    virtual void OnScreenButton(int index, bool pressed) = 0;
    virtual void OnShiftReleased() = 0;
    // A back press on the filter list: true when it was taken over here.
    virtual bool LeaveFilters() = 0;
    virtual bool DispatchControllerEvent(const ControllerEvent& event) = 0;

    // ---- the parts and the soft connect
    virtual void SelectPartForBrowsing(int slot) = 0;
    virtual void OnPartSelectionChanged() = 0;
    // The part a preset is being browsed for (1 or 2); 0 while the whole preset is browsed.
    virtual int GetBrowsedPart() const = 0;
    virtual void SendSoftConnect(bool active) = 0;
    virtual void OnSoftConnect() = 0;

    // ---- the controller
    virtual bool IsTDE3() const = 0;
    virtual bool IsTonedeckMk3() const = 0;
    virtual TDE3Browser& GetBrowser() = 0;

protected:
    ~IHardwareSurface() = default;
};

} // namespace Norvane::WrapperLib
