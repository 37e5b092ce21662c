#pragma once

#include "Hardware/IHardwareSite.h"
#include "OutputMidi/HardwareOutputs.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class PresetData;
}

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::WrapperLib {

class OutputHWBrowseAdaptor;
struct SampleExportDescription;
struct SampleTransferRecord;

// What the hardware controller's encoder and buttons do to the instrument: the parts' octave,
// transposition and settings stepped within their lists, the preset browser walked, filtered and
// loaded from, the like and part buttons' long presses, the save, undo, redo and screen buttons and
// the controller's soft connect, the screen and the screen reader told; and
// a preset prepared for its transfer to one of the maker's devices. It reaches the instrument only
// through the site it is handed. Those commands that need the preset browser throw
// std::runtime_error while the preset manager has none, and do nothing without a preset manager.
//
// Threads: the message thread only; changes made elsewhere reach here posted. SetOutputs comes on
// the thread the hosting makes and lets go of the managers on (the host's while it initializes or
// terminates the instrument).
class HardwareCommands final
{
public:
    // The site outlives the commands.
    explicit HardwareCommands(IHardwareSite& site);
    ~HardwareCommands();
    HardwareCommands(const HardwareCommands&) = delete;
    HardwareCommands& operator=(const HardwareCommands&) = delete;

    // What the commands drive of the current controller, handed by the hosting of its managers as
    // they come and go and as another controller is chosen; none until then.
    void SetOutputs(HardwareOutputs outputs) { mOutputs = std::move(outputs); }

    // ---- The parts
    // A hardware encoder turned on the parameter by whole steps and a fraction of one: it steps as
    // a learnt encoder does, through the MIDI mapping's encoders.
    void StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction);
    // Steps a part setting of the reserved state table by whole items, held within its item list;
    // false when the instrument has no such setting.
    bool StepPartSetting(std::int32_t reservedIndex, std::int32_t steps);
    // Steps the octave (transposition false) or the transposition of part 1 or 2 by whole steps.
    void StepPartTransposition(std::int32_t part, std::int32_t steps, bool transposition);
    // Steps the edited setting of part 1 or 2 by items, held within its item list.
    void StepPartDiscreteParam(std::int32_t part, std::int32_t steps);
    // Steps the part range setting selected on the hardware's range editor (0 part 1 start, 1 part 1
    // stop, 2 part 2 start, 3 part 2 stop).
    void StepHardwareSelectorParam(std::int32_t steps);
    // The hardware controller has part 1 or 2 (slot 1 or 2) in hand: its octave and transposition
    // buttons act on that part, and a change made meanwhile is transferred to it.
    void SetSlotHardwareFocus(std::uint32_t slot, bool focused);
    bool IsPartSelected(std::uint32_t slot) const { return slot < mPartSelected.size() && mPartSelected[slot]; }

    // ---- Browsing
    void BrowseFiltersFromHardware(std::int32_t steps, float fraction, bool flag);
    // The result list follows the hardware's browsing while the browser is not shown.
    void RefreshHiddenBrowser();
    void ValidateFilterFromHardware(bool pressed);
    void BrowsePresetsFromHardware(std::int32_t steps, float fraction);
    // A release before the long press loads the browsed preset; the long press took the press.
    void ValidatePresetFromHardware(bool pressed);
    // The long press of a hardware validate button: the like toggle, and the release does nothing.
    void OnHardwareLongPress();
    bool IsHardwareLongPressed() const { return mHardwareLongPress; }
    // The controller's port closes: a press cut short by it likes nothing later, and a long press
    // already taken does not swallow the next controller's first release.
    void OnControllerClosing();
    // Whether the hardware's shift button is held (the browsing commands read it). The browser
    // holds it (its validation releases it); false without a browser.
    bool IsHardwareShiftHeld() const;
    // The browsing capabilities of the current controller's definition, copied into the browser.
    void CopyControllerFlagsToBrowser();
    // The browser of the preset manager, bound to the hardware manager as its browse tree reaches it
    // while a hardware manager runs (and unbound without one); null without a browser.
    JuceNorvaneLib::Browser::PresetBrowserController* BindBrowseHardware();

    // ---- The reserved parameters of the commands; true when the change ends there (the common
    // tail of the internal commands is skipped)
    // The browsing, held-key, undo and part transposition commands.
    bool HandleHardwareBrowsingCommand(ParamId id, const ParamValue& value, std::int32_t origin);
    // The filter, filter-category and part-button commands.
    bool HandleFilterAndPartCommand(ParamId id, const ParamValue& value, std::int32_t origin);
    // The short press of the hardware part button: the next part page (main, part 1, part 2).
    void CyclePartControl();
    // The part button held for a second.
    void OnPartButtonLongPress();
    bool IsPartButtonLongPressed() const { return mPartButtonLongPress; }
    bool IsActiveFilterPresetHeld() const { return mActiveFilterPreset; }
    bool IsActiveFilterCategoryHeld() const { return mActiveFilterCategory; }
    // A multi preset of the preset-library host with both parts present.
    bool IsTwoPartMode() const;

    // ---- The controller's own controls, arriving as reserved parameters
    // The save, undo, redo, back and screen buttons, the soft connect and the port's lock, and the
    // part page shown; nothing without a hardware manager, for a ghost value or for no parameter.
    // What the hardware asks for is logged, never thrown past here.
    void HandleHardwareCommand(ParamId id, const ParamValue& value, std::int32_t origin);
    // The hardware's save button: the current preset, when edited and the user's to overwrite, is
    // saved by the editor's toolbar (nothing while the editor is closed).
    void SaveFromHardware();

    // ---- The screen reader
    // Spoken while the accessibility switch is on.
    void AnnounceForAccessibility(const std::string& text) const;
    // Where announcements go instead of the system's screen reader (none: the screen reader).
    using Announcer = std::function<void(const std::string&)>;
    void SetAnnouncer(Announcer announcer) { mAnnouncer = std::move(announcer); }

    // ---- Preset transfer to the hardware
    // Converts the preset to the current version when asked, then collects the samples it carries.
    // Failures leave the record as it was.
    void PrepareToSendToHardware(JuceNorvaneLib::PresetData& preset, SampleTransferRecord& record, bool convert);
    // The sample folders and files of an instrument are not listed for a sample browser here: the
    // instrument's description declares no samples manager, so every such list would be empty, and
    // neither the preset manager nor the browser asks for one.
    bool GetSampleExportDescription(InstrumentId instrument, SampleExportDescription& description) const;

private:
    using Browser = JuceNorvaneLib::Browser::PresetBrowserController;
    // Throws while the preset manager has no browser; null for a browser the hardware cannot drive.
    Browser* StartHardwareBrowser();
    // A validate button's press starts the long-press timer and its release stops it: the browser
    // for a release the long press did not take, null otherwise (and without a browser).
    Browser* TakeValidateRelease(bool pressed);
    // A press of filter button filter (0 is "Off": nothing): without a snapshot, or with store
    // (Shift held), the button keeps the active filters (none empties it); with one, its filters
    // take the place of those in force, in their order, and the results are refreshed.
    void PressFilterSnapshotButton(Browser& browser, int filter, bool store);

    IHardwareSite& mSite;
    HardwareOutputs mOutputs;
    // Slot 0 and the two parts, set while the hardware controller has the part selected.
    std::array<bool, 3> mPartSelected{};
    bool mHardwareLongPress = false;
    std::string mBrowsingAnnouncementPrefix;
    Announcer mAnnouncer;
    // The part button keeps its own long-press mark: a long press of it must not swallow the next
    // release of a validate button.
    bool mPartButtonLongPress = false;
    bool mActiveFilterPreset = false;
    bool mActiveFilterCategory = false;
    // The filter buttons' snapshots of the browser's active filters, by button (1 to 9), each as
    // (filter kind, value) in the order the values were chosen; kept for the session.
    std::map<int, std::vector<std::pair<int, std::string>>> mFilterSnapshots;
    // The hardware manager as the browser's browse tree reaches it; bound at each hardware use and
    // each time a controller on an open port is shown the current preset, so that a change the
    // editor makes to that preset (its liked mark) reaches the screen too.
    std::shared_ptr<OutputHWBrowseAdaptor> mBrowseHardwareAdaptor;
};

} // namespace Norvane::WrapperLib
