#pragma once

namespace Norvane::WrapperLib {

// What the third-generation controller's screen states ask of the hardware state manager (and,
// through it, of the controller core and the preset browser). Message thread.
class ITDE3BrowserHost
{
public:
    virtual ~ITDE3BrowserHost() = default;

    // ---- screens and browsing
    virtual void ShowBrowsedPreset() = 0;
    // step −1 or +1 through the results; deferred: loaded once the encoder rests.
    virtual void StepPreset(int step, bool deferredLoad) = 0;
    // The filter entry `step` entries away from the selected one.
    virtual void ShowFilterAt(int step) = 0;
    virtual void SetFilterBrowsing(bool enter) = 0;
    virtual void LeaveFilterBrowsing() = 0;
    virtual void ShowPartRanges() = 0;
    virtual void ShowPartOctave(int part) = 0;
    virtual void ShowPartMidiChannel(int part) = 0;
    virtual void ShowRemovePartConfirmation() = 0;
    virtual void ResetMacroPageAndPartLED() = 0;
    // Redraws the preset last shown, taking the loaded preset's modified flag afresh.
    virtual void RedrawShownPreset() = 0;
    virtual void SetHardwareScreenButtonLEDState(int index, int state) = 0;

    // ---- the controller's defaults
    virtual void ToggleCurrentPresetLiked() = 0;
    virtual void ValidateFilterDefault(bool pressed) = 0;
    virtual void BrowseFilterDefault(int step, float value) = 0;

    // ---- what the buttons show
    virtual int GetBrowsedPart() const = 0;
    virtual bool IsPlaylistMode() const = 0;
    virtual bool IsCurrentResultLiked() const = 0;
    // The loaded preset has both its parts set (a two-part preset).
    virtual bool HasBothParts() const = 0;
    // 0 live, 1 part 1, 2 part 2.
    virtual int GetPartSelector() const = 0;

    // ---- parts
    // Selects the slot's macro page as from the hardware and runs the browser's part-edit hook.
    virtual void SelectSlotForPartEdit(int slot) = 0;
    virtual void NotifyPartEditDone() = 0;
    virtual void ChangePartRangeField(int field, int step) = 0;
    virtual void ChangePartOctave(int part, int step) = 0;
    virtual void ChangePartMidiChannel(int part, int step) = 0;
    virtual void RemovePart(int part) = 0;

    // ---- the part range editor's selection
    virtual int GetRangeField() const = 0;
    virtual void SetRangeField(int field) = 0;
    virtual bool IsRangeEditing() const = 0;
    virtual void SetRangeEditing(bool editing) = 0;
};

} // namespace Norvane::WrapperLib
