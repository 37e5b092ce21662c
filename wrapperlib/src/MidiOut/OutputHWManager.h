#pragma once

#include "MidiOut/HardwarePreset.h"
#include "MidiOut/HardwareTimers.h"
#include "MidiOut/IHardwarePresetScreen.h"
#include "MidiOut/IHardwareSurface.h"
#include "MidiOut/IOutputHWHost.h"
#include "MidiOut/ITDE3BrowserHost.h"
#include "MidiOut/RememberedFilters.h"
#include "MidiOut/TDE3Browser.h"
#include "UserPresets/IPlaylistHardware.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

class MidiControllerBrowser;
class SysexComponent;
class SysexShared;
struct ControllerEvent;

struct OutputHWManagerOptions
{
    IOutputHWHost* mHost = nullptr;
    // The clock of the read-out, lock-out and deferred-load timers.
    HardwareTimersOptions mTimers;
    // The path of a resource file, nothing when absent; null: the plug-in's resource finder.
    std::function<std::optional<std::string>(const std::string& fileName)> mFindResource;
};

// Keeps the maker's hardware controller in step with the plug-in: its screen, its LEDs, and what
// its encoder and buttons do to presets, filters and parts. It never talks MIDI: it writes slot 0's
// reserved hardware parameters, and the output manager's actions carry those to the controller.
// Message thread only. No operation lets an exception out to its caller's callback: timers catch
// at their border, and the hardware commands are caught by the controller core.
//
// The controller-screen framework calls this manager, and names the same things, by its own
// vocabulary. Screen framework's name <-> manager's name:
//   component tree and its root browser
//     PostBuild                        <-> OnTreeBuilt
//     SetReady                         <-> SetBuilt
//     HandleEvent                      <-> HandleControllerEvent
//     SendMessage                      <-> SendSysex
//     ChangeState                      <-> MoveToState
//     ExitState / EnterState           <-> OnLeaveState / OnEnterState
//     CanUpdateShownPreset             <-> AcceptsPresetDisplay
//     ResetButtons                     <-> RefreshButtons
//     GetInstrumentIds                 <-> GetShownInstruments
//     EnterBrowsingPresetsState        <-> TDE3Browser::EnterBrowsingPresets
//     signal BrowserContentChanged     <-> presetShowing
//     signal PresetModifiedChanged     <-> presetModifiedChanged
//     signal FilterChanged             <-> filterShown
//   this manager (the framework's operations, each delegating where the behaviour is the same)
//     UpdateShownPreset                <-> ShowPreset
//     ShowLoadedPreset                 <-> RefreshPresetScreen
//     BrowsePresets                    <-> StepPreset
//     OnBrowseClick (short press)      <-> DefaultValidatePreset
//     BrowseFilter (relative)          <-> ShowFilterAt
//     OnFilterClick (short press)      <-> the browser's ValidateFilter, shown
//     LeaveFilters                     <-> SetFilterBrowsing(false)
//     GetPlaylistNames                 <-> GetPlaylistSongNames
//     PartShortcutPressed              <-> SetPartShortcuts
//     ResetControlledSlot              <-> ResetMacroAssign(0), then UpdatePartLEDState
//     IsMultiPreset                    <-> HasBothParts (of the preset shown)
//     GetShownPresetName               <-> GetPresetDisplayName (of the preset shown)
//     browsing flag                    <-> IsShownPresetDifferentFromLoaded
//     modified flag of the loaded one  <-> SetModifiedSnapshot
//     stored shown preset              <-> GetShownPreset
//     port lock state (int), encoder event value (float): the framework's forms are kept.
class OutputHWManager final : public ITDE3BrowserHost,
                              public JuceNorvaneLib::IPlaylistHardware,
                              public IHardwarePresetScreen,
                              public IHardwareSurface
{
public:
    // Timer ids.
    enum Timer
    {
        kReadOutOver = 0,
        kRepeatFirst = 1,
        kRepeat = 2,
        kTooltipRepeat = 3,
        kLikedOver = 5,
        kTDE3Send = 6,
        kLedRefresh = 7,
        kDeferredLoad = 8,
        kLockOut = 9,
        kClickLongPress = 10,
    };
    static constexpr int kReadOutMs = 2000;
    static constexpr int kSendIntervalMs = 33;
    static constexpr int kLockOutMs = 200;
    static constexpr int kDeferredLoadMs = 300;
    static constexpr int kLedRefreshMs = 100;
    static constexpr int kLongPressMs = 1000;
    static constexpr int kTooltipRepeatMs = 300;
    static constexpr std::size_t kMaxTDE3NameLength = 14;

    explicit OutputHWManager(OutputHWManagerOptions options);
    ~OutputHWManager() override;
    OutputHWManager(const OutputHWManager&) = delete;
    OutputHWManager& operator=(const OutputHWManager&) = delete;

    // ---- controller identification (by the name of the controller selected for output)
    bool IsTDE3() const override;
    bool IsPalmkeys3() const override;
    bool IsTonedeckMk3() const override;
    bool CanSelectFilteringMode() const;

    // ---- the screen
    // Writes "Hardware Display" (cut to its size); remembered text comes back after a read-out.
    void WriteScreenText(const std::string& text, bool remember) override;
    void SendTDE3Screen(const std::string& main, const std::string& header, const std::string& buttons);
    // A parameter a hardware control moved: its name and value on the screen for 2 s. applied
    // false: the control has not picked the parameter up yet ("*" after the value).
    void ShowParameterValue(ParamId paramId, std::int32_t controlNumber, bool altMessageType, bool applied,
                            float value) override;
    void ShowPreset(const HardwarePreset& preset, bool returnToBrowsing, bool forceLoaded);
    void RefreshPresetScreen(bool returnToBrowsing) override;
    void ShowFilter(const HardwareFilterInfo& info) override;
    void ShowFilterOnGenericScreen(const HardwareFilterInfo& info, bool bracketHeader, bool bracketLabel,
                                   std::uint8_t icon);
    void ShowSplitPoint(std::uint8_t note, bool on);
    void ShowSplitPointSetting();
    bool ShowLikedState(bool liked, const std::string& presetName);
    // The browser lists the liked presets alone (on) or not: a screen tree's browser is told
    // ("LikedModeChanged"); a controller without a tree shows no such mode.
    void SetLikedMode(bool on) override;
    void ShowTwoLineMessage(const std::string& line1, const std::string& line2, std::uint8_t code);
    void ShowPartRangeEditor(int field, bool editing);
    void ShowPartTranspose(int part, const std::string& valueText, bool isTranspose, int value) override;
    // The live playlist's position: only controllers whose definition asks for it (flag value 2)
    // take it, and their screen tree's browser hands it to its screens.
    bool CheckConnectedController() const override;
    void ShowPlaylistPosition(const JuceNorvaneLib::PlaylistPosition& position) override;

    // ---- hardware input
    void OnBrowseEncoder(int step, float value) override;
    void OnValidateButton(bool pressed) override;
    void OnScreenButton(int index, bool pressed) override;
    void DefaultValidatePreset(bool pressed);

    // ---- LEDs
    void UpdatePartLEDState() override;
    void UpdateCurrentPresetStateParam(bool pressed) override;
    void UpdateUndoRedoLED(bool isUndo, bool pressed) override;
    void RefreshUndoRedoLEDs();
    void SetPartShortcuts(int part, bool enabled);
    void UpdateOctaveTransposeLEDs();

    // ---- browsing, parts, soft connect
    void SendSoftConnect(bool active) override;
    void OnSoftConnect() override;
    void OnPartSelectionChanged() override;
    void SelectPartForBrowsing(int slot) override;
    // Left alone while the hardware's shift is held; OnShiftReleased makes a refresh held back then.
    void RefreshHardwareDisplay(bool force) override;
    void OnShiftReleased() override;
    void RemoveSlotOnCurrentPreset(int slot);
    void OnTerminate();

    // ---- what the controller-screen framework calls (its names: see the table above)
    // loaded: the preset is the loaded one; else it is compared with the loaded one.
    void UpdateShownPreset(const HardwarePreset& preset, bool returnToBrowsing, bool loaded) override;
    void ShowLoadedPreset(bool returnToBrowsing) { RefreshPresetScreen(returnToBrowsing); }
    // load: (re)starts the wait after which the preset shown is loaded.
    void BrowsePresets(int steps, bool load);
    // A release before the long press validates the preset shown.
    void OnBrowseClick(bool pressed);
    // relative: value is a step count; else the index of the entry to select.
    void BrowseFilter(std::int32_t value, bool relative, float amount);
    void OnFilterClick(bool pressed);
    // A back press on the filter list: true when it was taken over here.
    bool LeaveFilters() override;
    std::vector<std::string> GetPlaylistNames() const;
    void SetActivePlaylist(int index);
    // category: 0 types, 1 genres, 2 banks, 3 instruments; it becomes the open filter kind.
    void SetFilterCategory(int category);
    void SplitShortcutPressed(bool pressed);
    void PartShortcutPressed(int part, bool pressed);
    void SetInBrowser(bool inBrowser);
    bool IsInBrowser() const { return mInBrowser; }
    void ResetControlledSlot();
    bool IsMultiPreset() const;
    std::string GetShownPresetName() const;
    IOutputHWHost& GetHost() const { return mHost; }
    // The loaded preset; nothing without a preset manager.
    std::optional<HardwarePreset> GetCurrentPreset() const { return mHost.GetCurrentPreset(); }
    RememberedFilters& GetRememberedFilters() { return mRememberedFilters; }

    // ---- the controller-screen tree of the current controller
    // Builds the tree of "controllers/browser/<name>-generated.xml" (reload: again, from the file of
    // the tree in place). True when a tree with a browser is in place, or when there is no such
    // file (any earlier tree is then dropped); false when the description was refused.
    bool BuildSysexBrowser(const std::string& name, bool reload);
    // Called by the browser of a tree being built.
    void SetScreenComponent(MidiControllerBrowser* browser) { mScreenComponent = browser; }
    MidiControllerBrowser* GetScreenComponent() const { return mScreenComponent; }
    SysexComponent* GetRootComponent() const { return mRootComponent.get(); }
    SysexShared* GetSysexShared() const { return mSysexShared.get(); }
    // Offers a hardware event to the tree; true when a component took it. Exceptions of the
    // components are logged here: this is called from the hardware's commands.
    bool DispatchControllerEvent(const ControllerEvent& event) override;
    // The liked page (true) or the explore page of the preset browser.
    void SetLikedFilter(bool liked);
    // The part whose preset the hardware browses (the macro mapping's slot selection).
    void SelectHotswappedSlot(int slot);
    // Throws std::runtime_error while the preset manager has no browser.
    void RequireHardwareBrowser() const { RequireBrowser(); }
    bool HasHardwareBrowser() const { return Browser() != nullptr; }
    void LoadFirstResult();
    // What the preset browsing screen shows: the loaded preset's modified mark, the instruments of
    // the preset shown (second 0: none), and the second line.
    bool IsLoadedPresetModified() const { return mModifiedSnapshot; }
    std::pair<std::uint32_t, std::uint32_t> GetShownInstruments() const;
    std::string GetBrowsingText() const;
    std::string GetFallbackBrowsingText() const { return "Browse presets"; }

    // ---- ITDE3BrowserHost
    void ShowBrowsedPreset() override;
    void StepPreset(int step, bool deferredLoad) override;
    void ShowFilterAt(int step) override;
    void SetFilterBrowsing(bool enter) override;
    void LeaveFilterBrowsing() override;
    void ShowPartRanges() override;
    void ShowPartOctave(int part) override;
    void ShowPartMidiChannel(int part) override;
    void ShowRemovePartConfirmation() override;
    void ResetMacroPageAndPartLED() override;
    void RedrawShownPreset() override;
    void SetHardwareScreenButtonLEDState(int index, int state) override;
    void ToggleCurrentPresetLiked() override;
    void ValidateFilterDefault(bool pressed) override;
    void BrowseFilterDefault(int step, float value) override;
    int GetBrowsedPart() const override;
    bool IsPlaylistMode() const override;
    bool IsCurrentResultLiked() const override;
    bool HasBothParts() const override;
    int GetPartSelector() const override;
    void SelectSlotForPartEdit(int slot) override;
    void NotifyPartEditDone() override;
    void ChangePartRangeField(int field, int step) override;
    void ChangePartOctave(int part, int step) override;
    void ChangePartMidiChannel(int part, int step) override;
    void RemovePart(int part) override;
    int GetRangeField() const override { return mRangeField; }
    void SetRangeField(int field) override { mRangeField = field; }
    bool IsRangeEditing() const override { return mRangeEditing; }
    void SetRangeEditing(bool editing) override { mRangeEditing = editing; }

    // ---- state the tests and the controller core read
    TDE3Browser& GetBrowser() override { return mBrowser; }
    HardwareTimers& GetTimers() { return mTimers; }
    const std::string& GetRememberedScreenText() const { return mRememberedScreenText; }
    const std::string& GetParameterScreenText() const { return mParameterScreenText; }
    const HardwarePreset& GetShownPreset() const { return mShownPreset; }
    bool IsShownPresetDifferentFromLoaded() const { return mPresetDiffersFromLoaded; }
    void SetModifiedSnapshot(bool modified) override { mModifiedSnapshot = modified; }

private:
    void OnTimer(int id);
    void RepeatStep(bool repeat);
    // The name and value text of the read-out; false when the parameter is not one to show.
    bool ResolveReadOut(ParamId paramId, bool applied, float value);
    void RequestTooltipText(ParamId shown);
    // The engine's wording of the shown value, once it has answered the request.
    std::optional<std::string> TakeTooltipText();
    std::string ReadText(ParamId id) const;
    void SetParamName(std::string name);
    void BuildParameterScreen();
    void SendReadOut();
    bool SendsReadOutForControl() const;
    void BuildTDE3ParameterScreen();
    void BuildGenericParameterScreen();
    std::string ParameterValueText(const ParameterDescriptor& descriptor, float value) const;
    std::string GetPresetDisplayName(const HardwarePreset& preset) const;
    void ShowPresetOnTDE3(const HardwarePreset& preset, bool returnToBrowsing);
    void ShowPresetOnGenericScreen(const HardwarePreset& preset);
    // The song and the entry's text a preset screen shows while a playlist is played.
    struct PlaylistScreenTexts
    {
        std::string mSong;
        std::string mEntry;
    };
    PlaylistScreenTexts GetPlaylistScreenTexts(bool withSelection) const;
    void ShowPresetOnTree(MidiControllerBrowser& browser, const HardwarePreset& preset, bool returnToBrowsing,
                          bool forceLoaded);
    void WriteLedStates();
    void StartClick();
    // True when released before the long press.
    bool EndClick();

    std::optional<ParamId> Framework(std::int32_t index) const;
    std::optional<ParamId> Described(std::int32_t index) const;
    void WriteFloat(std::optional<ParamId> id, float value);
    float ReadFloat(std::optional<ParamId> id) const;
    std::size_t ItemCount(ParamId id) const;
    IHardwareBrowser* Browser() const;
    IHardwareBrowser& RequireBrowser() const;

    IOutputHWHost& mHost;
    HardwareTimers mTimers;
    std::string mRememberedScreenText;
    std::string mParameterScreenText;
    std::string mTDE3Main;
    std::string mTDE3Header;
    std::string mTDE3Buttons;
    std::string mParamName;
    std::string mParamValueText;
    std::int32_t mControlNumber = 0;
    bool mAltMessageType = false;
    ParamId mShownParamId = kNoParamId;
    // The parameter whose value the read-out shows: the moved one, or what its mapping drives.
    ParamId mReadOutParamId = kNoParamId;
    float mShownValue = 0.0f;
    // The pending request for the engine's wording of the value (kNoParamId: none), and which
    // request the engine's text is known to answer.
    ParamId mTooltipTextParamId = kNoParamId;
    ParamId mTooltipUpdateParamId = kNoParamId;
    std::int32_t mTooltipRequest = -1;
    std::int32_t mTooltipTextOwner = -1;
    std::string mTooltipTextAtRequest;
    bool mNameChanged = true;
    std::chrono::steady_clock::time_point mLastAnnouncement;
    HardwarePreset mShownPreset;
    bool mPresetDiffersFromLoaded = false;
    bool mTDE3SendPending = false;
    bool mLedRefreshPending = false;
    bool mFilterBrowsing = false;
    bool mModifiedSnapshot = false;
    // A refresh asked for while shift was held (forced or not), made when it is released.
    std::optional<bool> mHeldBackRefresh;
    std::string mPartHeaderText;
    int mShortcutPart = 0;
    bool mShortcutsEnabled = false;
    int mUndoLEDState = -1;
    int mRedoLEDState = -1;
    int mRangeField = 0;
    bool mRangeEditing = false;
    int mPartLEDState = 0;
    bool mLongPressFired = false;
    bool mInBrowser = false;
    RememberedFilters mRememberedFilters;
    std::function<std::optional<std::string>(const std::string&)> mFindResource;
    // The controller-screen tree: the context goes before the components (the destructor).
    std::unique_ptr<SysexComponent> mRootComponent;
    std::unique_ptr<SysexShared> mSysexShared;
    MidiControllerBrowser* mScreenComponent = nullptr;
    // Last so that the states it makes find everything above ready.
    TDE3Browser mBrowser;
};

} // namespace Norvane::WrapperLib
