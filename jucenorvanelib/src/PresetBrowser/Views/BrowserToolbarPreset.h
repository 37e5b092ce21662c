#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/FileChooser.h"
#include "Dialogs/PopupsHelper.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/IBrowserToolbar.h"
#include "PresetBrowser/Views/ISavePopupListener.h"
#include "PresetFolderNames.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace juce {
class Font;
class PopupMenu;
}

namespace Norvane::JuceNorvaneLib {
class PlaylistController;
class PresetImportJob;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class UIBuilder;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class NTopLevelComponent;
}

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {
class PresetPopupMenu;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// What the toolbar's element sets besides its children: whether the simple toolbar's menu offers
// "Delete current", and the part of a multi-part preset the toolbar serves (0: the whole preset,
// n: its child n - 1).
// How a toolbar menu is placed under its button.
struct ToolbarMenuPlacement
{
    bool mAtLeastAnchorWidth = false;
    int mMaximumColumns = 0;
};

// The preset toolbar over the engine's panels ("browser_toolbar_preset"). Its children, found by
// name: "Toolbar_Preset_Name" shows the current preset's name, with " *" once it is edited (cut
// with "..." to its width); "Toolbar_Preset_Previous" and "Toolbar_Preset_Next" load the
// neighbouring preset of the browser's result (a burst of clicks loads once, at its end);
// "Toolbar_Preset_Favorite" likes or unlikes the current preset (its toggle state shows it);
// "Toolbar_Preset_List" opens the menu of the result's presets; "Toolbar_Preset_Preset" the
// nested menu of every preset by bank and type; "Toolbar_Settings_Button" the settings menu (Save
// Preset, Save Preset As..., Save as Opening Preset outside the stand-alone application, Resize
// Window, Theme where the builder has a second skin, Audio Midi Settings once the description
// enabled them, About, then the in-house modes the maker's marker files switch on: the
// sound-designer mode, its window, the tour editor, the NKS description and the debug window; the
// last three only in an editor with a builder); "Toolbar_Preset_Info" the current preset's menu
// (save, delete, tags, playlists, the browser's extra entries); "Toolbar_banner" shows the
// instrument's name; "Toolbar_Preset_Lib" (optional) is kept for the description. Descriptions
// written before may still name the favourite button "Toolbar_Preset_Heart" and the settings
// button "Toolbar_Preset_Settings". Without a name label the preset button shows the name.
// The mandatory children: the preset's name (the name label or the preset button), previous,
// next, settings and favourite, each but the label a button; a toolbar built without one of them
// is refused (CException "Missing at least one mandatory button"). Save As opens the editor's
// preset-save-popup. Menus open without a nested event loop: the chosen entry runs when the menu
// closes, if the toolbar still exists.
//
// Signals and slots for the description: see kVoidSignals and the constructor. A load that fails
// on the loader's thread is told here (the loader's status) and shown in the message popup.
//
// Thread: the message thread only.
class BrowserToolbarPreset : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public Dialogs::PopupsHelper,
                             public IPresetManager::IListener,
                             public IBrowserToolbar,
                             public ISavePopupListener,
                             private juce::ComponentListener,
                             private juce::MultiTimer
{
public:
    static constexpr const char* kNameLabel = "Toolbar_Preset_Name";
    static constexpr const char* kPrevious = "Toolbar_Preset_Previous";
    static constexpr const char* kNext = "Toolbar_Preset_Next";
    static constexpr const char* kFavorite = "Toolbar_Preset_Favorite";
    static constexpr const char* kList = "Toolbar_Preset_List";
    static constexpr const char* kSettings = "Toolbar_Settings_Button";
    static constexpr const char* kLibrary = "Toolbar_Preset_Lib";
    // The names descriptions written before gave the favourite and settings buttons.
    static constexpr const char* kFormerFavorite = "Toolbar_Preset_Heart";
    static constexpr const char* kFormerSettings = "Toolbar_Preset_Settings";
    static constexpr const char* kPresetButton = "Toolbar_Preset_Preset";
    static constexpr const char* kInfo = "Toolbar_Preset_Info";
    static constexpr const char* kBanner = "Toolbar_banner";
    // The shared component that shows the picture of the preset's type behind the preset's details.
    static constexpr const char* kPresetInfoBackground = "preset info viewer image background";
    static constexpr const char* kPresetInfoPicture = "PRESET-INFO.png";
    // The loader's statuses (the plug-in's loader reports them from its thread).
    static constexpr int kLoadPrepared = 0;
    static constexpr int kLoadFileMissing = 1;
    static constexpr int kLoadNotLoadable = 2;
    static constexpr const char* kMissingText = "The preset can't be found.";
    static constexpr const char* kMissingButtonText = "Missing mandatory button in toolbar. ";
    static constexpr const char* kMissingButtonError = "Missing at least one mandatory button";
    // The main toolbar's save dialog, required of its description.
    static constexpr const char* kSavePopupName = "PresetSavePopup";
    static constexpr const char* kSavePopupRequester = "(in BrowserToolbarPreset)";
    static constexpr const char* kNoBrowserError = "The preset Browser Controller hasn't been created yet";
    // Shown when the browser's database engine could not be loaded.
    static constexpr const char* kCorruptedFilesText = "Some critical files are corrupted. Please reinstall your plugin.";
    // The shared container of the toolbar's popups.
    static constexpr const char* kToolbarPopupContainer = "PresetToolbarPopup Container";
    // The signals without arguments the toolbar emits (registered by the constructor, in this order).
    static constexpr const char* kVoidSignals[] = {
        "LoadAnyPreset",     "LoadPreset",    "LoadPresetMulti", "StartLoadPresetMulti", "StopLoadPresetMulti",
        "StartLoadPreset",   "StopLoadPreset", "OpenAbout",      "ImportSuccessful",     "SaveDone",
        "TutoClicked",       "ZoomIn",        "ZoomOut",         "PresetLoadedAllDone",  "DeletePreset",
        "DeletePlaylistPreset", "CreateNewPlaylist", "PresetSelectedInToolbar", "OpenAudioSettings",
        "DiscoverSimilarPresets", "ImportEnded"};
    // Previous and next step the shown preset at once and load once the clicks pause this long, so
    // that a burst of clicks loads one preset, not every one on the way.
    static constexpr int kStepLoadMs = 10;
    static constexpr int kStepLoadTimer = 1;
    // The refused presets the import's message names when the popup has no details box.
    static constexpr std::size_t kRefusedNamesInMessage = 10;
    // What the element's attributes set.
    struct Options
    {
        // The exchange files the import offers besides playlist archives ("extension"), and the
        // backup files it recognises ("backup-extension"); without the dot.
        std::string mExtension;
        std::string mBackupExtension;
        // Read by toolbars that delete from their own list ("inline-delete"), and the part of a
        // multi-part preset the toolbar serves (0: the whole preset).
        bool mInlineDelete = false;
        std::uint32_t mPartSlot = 0;
        // The settings menu's save, import and export entries.
        bool mEnableSave = true;
        // An import chooses the imported banks in the browser's bank filter.
        bool mUpdateFiltersAfterImport = true;
        // The preset menu's "Add To Playlist" (the description's IS_USING_PLAYLISTS).
        bool mUsePlaylists = true;
        // Previous and next load once the clicks pause this long.
        int mPresetLoadDelayMs = kStepLoadMs;
        // The nested preset menu ("Toolbar_Preset_Preset"): subtypes under the types (all, or
        // those listed), the types' own order, the characteristic groups it lists.
        bool mPopupShowSubtype = false;
        std::vector<std::string> mPopupSubtypeTypes;
        bool mPopupPreserveTypeOrder = true;
        std::string mPopupShownCharacteristics;
        // The instruments' picture folder ("instruments-img-path"), for toolbars that show them.
        std::optional<std::string> mInstrumentsImagePath;
    };

    // One entry of a menu: id 0 is a separator; an entry with a sub-menu name goes into that
    // sub-menu (made where its first entry comes). An entry of id kSubMenuId declares the sub-menu
    // mText of its level at its place, enabled or not: it is there even while it holds nothing.
    struct MenuEntry
    {
        MenuEntry() = default;
        MenuEntry(int id, std::string text, bool enabled = true, bool ticked = false, std::string subMenu = {},
                  juce::Image icon = {})
            : mId(id), mText(std::move(text)), mEnabled(enabled), mTicked(ticked), mSubMenu(std::move(subMenu)),
              mIcon(std::move(icon))
        {
        }
        int mId = 0;
        std::string mText;
        bool mEnabled = true;
        bool mTicked = false;
        std::string mSubMenu;
        // Drawn before the text where it is valid (a tag's colour).
        juce::Image mIcon;
    };
    static constexpr int kSubMenuId = -1;
    // The preset list menu's ids: "ALL", then the banks, the types and the result's presets.
    static constexpr int kAllId = 1;
    static constexpr int kFirstBankId = 1000;
    static constexpr int kFirstTypeId = 100000;
    static constexpr int kFirstPresetId = 200000;
    enum SettingsItem : int
    {
        kSave = 1,
        kSaveAs = 2,
        kSaveAsOpening = 3,
        kAbout = 4,
        kSoundDesignerMode = 5,
        kOpenSoundDesignWindow = 6,
        kOpenDebugWindow = 7,
        kOpenTutoEditorWindow = 8,
        kTutorials = 19,
        kImport = 20,
        kExportPreset = 21,
        kDeletePreset = 22,
        kNewPlaylist = 23,
        kZoomOut = 24,
        kZoomIn = 25,
        kAudioMidiSettings = 26,
        kNewPreset = 27,
        kDiscoverSimilarPresets = 28,
        kNks2Viewer = 29,
        kUserManual = 30,
        kFaq = 31,
        // "Resize Window" entries: this id and up, one per resolution of the editor's builder.
        kFirstResolutionId = 500,
        // "Theme" entries: this id and up, one per skin of the editor's builder.
        kFirstSkinId = 900,
        // Tag entries of the preset menu: this id and up, one per tag in the order of TagEntries.
        kFirstTagId = 2000,
        // "Add To Playlist" entries: this id and up, one per playlist of PlaylistNames.
        kFirstPlaylistId = 3000,
        // The browser's extra entries of the preset menu (GetExtraPresetMenu): this id and up,
        // below the last.
        kFirstExtraId = 90000,
        kLastExtraId = 99000,
        // "Export Bank" entries: this id and up, one per bank in the order of ExportableBanks.
        kFirstExportBankId = 1000,
    };
    static constexpr const char* kSoundDesignerModeText = "Sound Designer Mode ";
    static constexpr const char* kOpenSoundDesignWindowText = "Open Sound Design Window ";
    static constexpr const char* kOpenDebugWindowText = "Open Debug Window ";
    static constexpr const char* kOpenTutoEditorWindowText = "Open Tuto Editor Window ";
    static constexpr const char* kNks2ViewerText = "NKS2 Viewer ";
    static constexpr const char* kHelpText = "Help";
    static constexpr const char* kOpeningTitle = "Default Preset";
    static constexpr const char* kOpeningQuestion = "Are you sure you want to change the opening preset?";
    static constexpr const char* kSaveSoundDesignText = "Save (SD)";
    static constexpr const char* kResizeWindowText = "Resize Window";
    static constexpr const char* kThemeText = "Theme";
    // The zoom keys the editor answers (Command with - or +, and Command is Ctrl on this
    // platform), named after the zoom entries where the editor gets them.
    static constexpr const char* kZoomOutShortcutText = " (Ctrl -)";
    static constexpr const char* kZoomInShortcutText = " (Ctrl +)";

    // A menu as it goes on screen: anchored to a child, at least as wide as it when asked, the
    // columns capped (0: the toolkit's choice).
    struct MenuRequest
    {
        std::vector<MenuEntry> mEntries;
        juce::Component* mAnchor = nullptr;
        int mMinimumWidth = 0;
        int mMaximumColumns = 0;
    };
    // Shows a menu and answers the chosen id later (0: dismissed). The toolkit's asynchronous menu
    // unless a test puts its own in place; an answer that comes after the toolbar is gone is dropped.
    using MenuPresenter = std::function<void(const MenuRequest& request, std::function<void(int)> answer)>;

    BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager);
    BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager, Options options);
    ~BrowserToolbarPreset() override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    // Shown again, the name and the heart are brought up to date.
    void OnShowingChanged(bool showing) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    // Ctrl+L likes or unlikes, Up and Down step, Ctrl+1..9 tag the result list's selection.
    bool keyPressed(const juce::KeyPress& key) override;
    void OnPresetManagerChanged() override;
    void OnPresetLoaded() override;
    // Every part of a multi preset is in: "PresetLoadedAllDone".
    void OnPresetLoadingEnded() override;
    // A part was edited or renamed: the name shows it and the name signals tell it. Passed over
    // while the loader holds a request it has not applied: the load's own notice follows.
    void OnFocusedPresetChanged(const PresetDataId& id, int slot, int childIndex) override;
    // The edited mark follows the preset manager's modified flag as it changes: nothing polls it.
    void OnPresetModifiedChanged() override;
    // The heart follows a like or unlike of the current preset made elsewhere (the browser tells
    // the toolbar bound to it: the toolbar binds itself once built).
    void ShowCurrentPresetLiked(bool liked) override;
    // Save (RequestSave) or Save As... (the save dialog), as the settings menu's entries run them.
    void RunSaveCommand(bool saveAs) override;
    // "StartLoadPreset" for every whole preset's load the browser asks for, whoever chose it (the
    // list, a step, a playlist): the loader's own status comes once the load is in, too late.
    void OnPresetLoadRequested() override;

    const Options& GetOptions() const { return mOptions; }
    // The builder of the interface the toolbar is part of, for the sizes "Resize Window" offers;
    // null: only the zoom entries (which then step nothing unless the description listens).
    void SetUIBuilder(DeclarativeUI::UIBuilder* builder) { mUIBuilder = builder; }
    Pickers::PresetPopupMenu* GetPresetPopupMenu() const { return mPopupMenu.get(); }
    // The loader's report on a load it ran on its thread: a preset that could not be found or
    // read is shown in the message popup (while the toolbar is visible) and ends the load.
    void OnPresetLoadStatus(int status);
    // The preset the toolbar shows: the current preset; on a part's toolbar the part it serves
    // while the current preset holds that part, else the whole preset. A manager is required.
    const PresetDataId& ShownPreset() const;
    // "ChangeCurrentPresetName" (or "...MultiName" for a multi preset) with the shown name.
    void EmitPresetName();
    // Whether the shown preset is a playlist's copy.
    bool IsCurrentPresetPlaylistPreset() const;
    void UpdateBanner();
    // Whether the mandatory children (the name, previous, next, settings, favourite) are there;
    // logs kMissingButtonText when one is not.
    bool IsMandatoryButtonsDefined() const;
    // A child by its name, or by the name descriptions written before gave it.
    DeclarativeUI::SmartComponent* FindToolbarChild(const std::string& name) const;
    // The name a child of a description written before goes by now (null: the name is current).
    static const char* CurrentChildName(const std::string& name);
    // Set by the slot "SetAudioSettingsEnabled": the settings menu offers "Audio Midi Settings".
    bool IsAudioSettingsEnabled() const { return mAudioSettingsEnabled; }
    // "Save" with 1; when nothing in the description listens, the toolbar saves itself.
    void RequestSave();
    // The save dialog saved the preset as saved: it becomes the one played, and "SaveDone".
    void PopupSaveOk(const PresetData& preset, const PresetDataId& saved) override;
    // The save dialog went: previous and next are released.
    void PopupSaveClosed() override;
    // Told the element's instruments' picture folder; this toolbar shows no instrument pictures.
    virtual void SetInstrumentsImagePath(const std::string& /*path*/) {}
    // Previous and next (the buttons, the arrow keys, the slot "LoadPreviousOrNextPreset"): the
    // preset manager hears of the step, then a derived toolbar may step itself; otherwise the
    // browser's neighbouring preset is shown and loaded after the reload delay. Nothing while the
    // save dialog shows; throws kNoBrowserError without a browser.
    void LoadNextPreset();
    void LoadPreviousPreset();
    // Asked before stepping: true when a derived toolbar stepped itself.
    virtual bool NextPresetHook() { return false; }
    virtual bool PreviousPresetHook() { return false; }
    // Asked before "New Preset" loads the browser's template: true when a derived toolbar made the
    // new preset itself.
    virtual bool NewPresetHook() { return false; }
    // Whether the preset menu offers "Discover Similar Presets" (whose choice emits
    // "DiscoverSimilarPresets"); this toolbar knows of no similar presets.
    virtual bool HasSimilarPresets() const { return false; }
    // A backup file picked for import; this toolbar cannot restore one (false, its message shown).
    virtual bool ImportBackupFile(const std::string& path);
    // The browser page searches for text (nothing while the browser knows no presets).
    void SearchInBrowser(const std::string& text);
    // Shows the browser's pending preset as the one stepped to and loads it after the delay; a
    // preset the browser may not select is neither shown nor loaded. The name is told to
    // assistive technology (a title change while the name has the focus, else an announcement),
    // and the load that follows does not tell it again. Throws kNoBrowserError without a browser.
    void ShowSelectedPreset();
    // The file of the preset previous or next stepped to last (empty before the first step).
    const std::string& GetSelectedPath() const { return mSelectedPath; }
    // Tells assistive technology that a component's title changed; the accessibility handler's
    // event unless a test puts its own in place.
    using TitleNotice = std::function<void(juce::Component& component)>;
    void SetTitleNotice(TitleNotice notice) { mTitleNotice = std::move(notice); }
    // The background of the preset's details: one of the pictures of its type's folder under
    // "preset_bg" ("<type>/<k>/PRESET-INFO.png", k chosen by the name, the same for the same name),
    // "Default/PRESET-INFO.png" for a type without one. Nothing without the shared component; a
    // missing picture leaves the one shown.
    void UpdatePresetInfoBackground(const PresetDataId& preset);
    // The menu of one preset the info child opens (for the current preset): save, delete, the
    // tags (ticked when a target preset holds one), "Add To Playlist", then the browser's extra
    // entries. Choices act on the preset the menu was built for, whatever is current by then.
    std::vector<MenuEntry> PresetInfoEntries(const PresetDataId& preset) const;
    void ChoosePresetInfo(int id, const PresetDataId& preset);
    // The files a tag or playlist entry acts on: the result list's selection when it holds
    // several rows, else the preset's own file.
    std::vector<std::string> GetTargetPresetPaths(const PresetDataId& preset) const;
    // The nested preset menu's answer (an index of its entries; 0: dismissed). A preset the
    // result does not list clears the filters ("PresetSelectedInToolbar"), and one chosen past
    // "All Presets" lists its type (and subtype where the menu shows subtypes). A listed preset is
    // shown and loaded after the reload delay, any other loaded at once.
    void ChoosePopupPreset(int result);
    // The "FocusToolbar" slot: the keyboard to the library button, or to the first of its
    // parents that takes it; nothing without the button.
    void FocusToolbar();

    // The current preset's name with its edited mark, as the name signals tell it (the label may
    // show it shortened).
    std::string GetShownName() const { return mShownName; }
    // What the name label shows of a name and its mark in that font and width: the whole when it
    // fits; else the longest start of at most all but the last two bytes, cut between characters,
    // followed by "..." and the mark that fits ("..." and the mark when none does). A name of one
    // byte that does not fit is shown as it is, without the mark; an empty one shows nothing.
    static std::string FitNameToWidth(const std::string& name, const std::string& mark, const juce::Font& font,
                                      int width);
    // The preset list menu: "ALL" (no bank or type filter), the "Banks" and "Types" sub-menus
    // (each choice filters the browser by that bank or type alone), then the result's presets, the
    // current one ticked.
    std::vector<MenuEntry> PresetListEntries() const;
    std::vector<MenuEntry> SettingsEntries() const;
    // The click of the preset button ("Toolbar_Preset_Preset"): the nested preset menu here, the
    // filter menu of the simple toolbar. A description with a "PresetToolbarPopup Container" gets
    // that container shown instead of the menu; nothing without the preset button.
    virtual void OpenPresetList();
    // The settings button's menu (SettingsEntries), at least as wide as the button, which shows
    // pressed while the menu is open.
    void OpenSettingsMenu();
    // Hides the toolbar popups' container again (nothing without one).
    void ClosePresetPopup();
    void SetMenuPresenter(MenuPresenter presenter) { mMenuPresenter = std::move(presenter); }
    // The toolkit's menu of those entries, as the toolbar shows it without a presenter.
    static juce::PopupMenu MakeToolkitMenu(const std::vector<MenuEntry>& entries);
    // What a chosen entry does (the menus' answer, or a test's); 0 is a dismissed menu.
    void ChoosePreset(int id);
    void ChooseSetting(int id);
    // Opens the product page stored under key (see GetProductUrl) in the web browser; nothing without one.
    void OpenProductPage(const std::string& key) const;
    // Runs the named child's click.
    void Click(const std::string& child);
    void UpdateDisplay();
    // Loads the preset previous and next stepped to now, as the end of the pause does; false when
    // no load was waiting.
    bool FlushStepLoad();
    // The shared "PresetToolbarPopup Container" when the description has one of that kind; null otherwise.
    Widgets::NTopLevelComponent* GetToolbarPopupContainer() const { return mToolbarPopupContainer; }
    // The sound-design window opened from the settings menu (null: none open).
    juce::DocumentWindow* GetSoundDesignWindow() const { return mSoundDesignWindow.get(); }

    // ---- exchange archives (BrowserToolbarPresetExchange.cpp)
    // The current preset, or a whole bank, into an archive the user names; archives, banks or presets
    // from files the user picks (several in sound-design mode). Each waits for its file dialog, shows
    // what it does in the message popup and answers there.
    void ExportPreset();
    void ExportBank(const std::string& bank);
    void Import();
    // Files dropped on the page: the same import as Import's once its dialog has answered (each
    // file checked and refused or imported as a picked one), refused as a whole while a preset is
    // only previewed, where the import is not offered. Slot "ImportFiles" takes the drop target's
    // paths joined by ";" ("MultipleFilesDropped").
    void ImportFiles(std::vector<std::string> paths);
    // One picked file. False when it is refused at once (its error is shown); otherwise it is
    // read on a worker and saved a part at a time while the waiting note counts the presets, and
    // done hears later (message thread) whether anything of it was imported. A system-exclusive
    // dump goes to the preset manager's converter, which writes its presets beside it; done hears
    // of a converted one at once.
    bool ImportFile(const std::string& path, std::function<void(bool)> done);
    // The banks "Export Bank" offers: user banks, all banks in sound-design mode.
    std::vector<std::string> ExportableBanks() const;
    // The dialogs; the toolkit's unless a test puts its own in place.
    void SetFileChooser(std::unique_ptr<Dialogs::IFileChooser> chooser) { mChooser = std::move(chooser); }
    // Where the next dialog starts: the folder of the last file chosen, the documents at first.
    const juce::File& GetExchangeFolder() const { return mExchangeFolder; }
    // "%Y%m%d_%Hh%M" of the local time.
    static std::string MakeExportTimeStamp(juce::Time time);
    // The instrument an exported preset is named after: a host preset names the instrument it holds.
    static std::string ExportInstrumentName(const PresetData& preset);

protected:
    using MenuPlacement = ToolbarMenuPlacement;
    // Shows the entries under the named child; choose runs with the answer while the toolbar lives.
    void ShowMenu(const std::string& child, std::vector<MenuEntry> entries, std::function<void(int)> choose,
                  MenuPlacement placement = {});
    IPresetManager* GetPresetManager() const { return mPresetManager; }

private:
    void timerCallback(int timerId) override;
    // The name label resized: the name is fitted to its new width.
    void componentMovedOrResized(juce::Component& component, bool moved, bool resized) override;
    void CreateSignalsAndSlots();
    // The browser behind the preset manager; throws std::runtime_error kNoBrowserError without one.
    Browser::PresetBrowserController& RequireBrowser() const;
    // The main toolbar becomes its browser's toolbar; without a browser it says so (logged, and
    // shown in the message popup) and the editor still builds.
    void BindBrowser();
    // The message popup says the install is damaged while the browser's database engine is missing.
    void ShowDatabaseEngineMissing();
    void EmitSignal(const std::string& name) const;
    // Loads the preset at path on the loader ("StartLoadPreset" first).
    void StartLoad(const std::string& path);
    // "StartLoadPreset" for a load this toolbar starts, unless the browser tells it itself.
    void TellLoadStartsUnlessBrowserDoes(const PresetBrowserController& browser);
    void OpenPresetInfoMenu();
    void AddTagEntries(std::vector<MenuEntry>& entries, const PresetDataId& preset) const;
    void AddPlaylistEntries(std::vector<MenuEntry>& entries, const PresetDataId& preset) const;
    // The browser's extra entries under their title, when one of them can be chosen.
    void AddExtraEntries(std::vector<MenuEntry>& entries) const;
    // Asks, then deletes exactly that preset's file (unless the description takes the delete over).
    void DeletePresetAsked(const PresetDataId& preset);
    void SetPreviousNextToggles(bool on);
    // Counts the picture folders of each type under the current size's "preset_bg" (once per type:
    // a type counted stays).
    void ScanPresetBackgrounds();
    // Where the preset's name shows: the name label, or the preset button of a toolbar without one.
    DeclarativeUI::SmartComponent* FindNameDisplay() const;
    // The name label (or the preset button) shows name and mark fitted to its width, and names the
    // whole for assistive technology.
    void ShowNameOnLabel(const std::string& name, const std::string& mark);
    // What carries the name's accessibility title: the name itself, or the toolbar while the name
    // is disabled (itself or through a parent) and does not react when disabled.
    juce::Component& NameTitleReceiver(DeclarativeUI::SmartComponent& label);
    // The stepped-to preset's name for assistive technology (see ShowSelectedPreset).
    void TellSelectedName(const PresetDataId& preset);
    // The loaded name's title change, unless the step to that very preset told it already.
    void TellLoadedName();
    // The same preset file of the instrument's presets: the same name, bank, and factory or user.
    static bool IsSamePreset(const PresetDataId& a, const PresetDataId& b);
    void NoticeTitleChange(juce::Component& component) const;
    void Step(int direction);
    // The result list of the editor's browser page; null without one.
    juce::Component* FindResultList() const;
    // The selection of that list as files, empty without a list.
    std::vector<std::string> SelectedResultPaths() const;
    // The toolbar's Save: judged by the browser for the part this toolbar serves (GetSaveCheck);
    // a preset this user may not overwrite, or one without a name or a bank, goes to the dialog.
    void SaveCurrentPreset();
    // The plain save of one part of the current preset under that part's identity.
    void SaveCurrentPart(Browser::PresetBrowserController& browser, const PresetDataId& part, int index);
    void OpenSaveDialog();
    // The preset saved as becomes the one played: the name shows it, and the next Save writes it,
    // not the preset it came from.
    void AdoptSavedPreset(PresetData preset, const PresetDataId& saved);
    void AskToSaveOpeningPreset();
    void OpenAboutPanel();
    // The browser's new-preset template when its file is there, else empty.
    std::string NewPresetTemplate() const;
    void NewPreset();
    void AddModeEntries(std::vector<MenuEntry>& entries) const;
    // Nothing is saved while the preset is only previewed (its signature failed).
    bool IsSaveAllowed() const;
    // Save As and the opening preset want one preset: not several selected rows.
    bool IsSaveAsAllowed() const;
    // "Save Preset" (or "Save (SD)") and "Save Preset As...".
    void AddSaveEntries(std::vector<MenuEntry>& entries) const;
    // "Save as Opening Preset", except in the stand-alone application and in a host that opens
    // the interface from its own state.
    void AddSaveAsOpeningEntry(std::vector<MenuEntry>& entries) const;
    // Whether the zoom entries name their keys: in the stand-alone application and in an
    // application hosting the editor.
    bool HasZoomShortcuts() const;
    void AddExchangeEntries(std::vector<MenuEntry>& entries) const;
    // "Resize Window": "Zoom Out", "Zoom In", then the builder's sizes, the current one ticked.
    void AddResolutionEntries(std::vector<MenuEntry>& entries) const;
    // "ZoomIn" / "ZoomOut"; when the description does not listen, the builder takes the next size up
    // or down itself.
    void ZoomIn();
    void ZoomOut();
    void ChooseResolution(std::size_t index);
    // "Theme": the builder's skins, the current one ticked; none while there is only one.
    void AddSkinEntries(std::vector<MenuEntry>& entries) const;
    void ChooseSkin(std::size_t index);
    // The shared popup as a wait note (title, message, a hidden button), or an error.
    void ShowWaiting(const std::string& title, const std::string& message, bool closable);
    void ShowExchangeError(std::int32_t kind, const std::string& message);
    // The browser's type filter (and subtype filter where the preset menu shows subtypes) set to
    // a preset chosen by type, and the list refiltered.
    void FilterByChosenType(Browser::PresetBrowserController& browser, const PresetDataId& chosen);
    // A bank export that wrote its archive without the named presets, whose files could not be read.
    void ShowBankExportSkipped(const std::vector<std::string>& names);
    void HideMessage();
    // While an import runs its wait note cannot be closed by Escape or a click outside it; the
    // popup's own closing options come back with the import's next message (or when it hides).
    void HoldWaitOpen();
    void ReleaseWaitHold();
    // Imports paths[next] and the files after it, one at a time, then says how it went.
    void ImportFrom(std::vector<std::string> paths, std::size_t next, bool allOk);
    // The list refreshed where a file changed it without listing it anew (its rows read beside the message thread),
    // then EndImport.
    void FinishImport(bool allOk);
    // "ImportEnded", and the success shown when every file came in.
    void EndImport(bool allOk);
    // The end of an archive's import: the banks shown, a single preset loaded, refusals told; done hears whether
    // the archive came in whole, once the list shows what came in (its rows read beside the message thread).
    void FinishArchiveImport(const std::string& path, ImportSaving& result, std::function<void(bool)> done);
    // The presets an archive's import refused, one a line, after "List of preset in error :"; its
    // Ok emits "ImportSuccessful" (some presets may have come in). The import listed them already.
    void ShowRefusedPresets(const std::string& path, const std::vector<std::string>& refused);
    // done hears whether the archive's playlist is in place (on the message thread, later).
    void ImportPlaylistArchive(const std::string& path, std::function<void(bool)> done);
    void RefreshPlaylistsPanel();
    void ToggleSoundDesignerMode();
    // Replaces an open window by a new one on the main display (the authoring tools open it, see
    // AuthoringRequests).
    void OpenSoundDesignWindow();
    void OpenDebugWindow();
    // Opens the tour editor once; while one is open the entry does nothing.
    void OpenTutoEditorWindow();
    // The builder of the editor this toolbar is part of; null outside an editor.
    DeclarativeUI::UIBuilder* EditorBuilder() const;
    // The first component of that class in the editor's tree; null when there is none.
    template <class T>
    T* FindInEditor() const;

    IPresetManager* mPresetManager;
    Options mOptions;
    DeclarativeUI::UIBuilder* mUIBuilder = nullptr;
    // "<picture folder>__SIZE__/preset_bg/", and the number of pictures of each type found there.
    std::string mBackgroundPattern;
    std::map<std::string, int> mBackgroundVariants;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPresetInfoBackground;
    Widgets::NTopLevelComponent* mToolbarPopupContainer = nullptr;
    std::unique_ptr<Pickers::PresetPopupMenu> mPopupMenu;
    std::map<std::string, boost::signals2::signal<void()>*> mVoidSignals;
    boost::signals2::signal<void(int)>* mSave = nullptr;
    // The share of an import's presets saved so far (-1 while its file is read), each part.
    boost::signals2::signal<void(double)>* mImportProgress = nullptr;
    boost::signals2::signal<void(int)>* mIsPlaylistPreset = nullptr;
    boost::signals2::signal<void(int)>* mIsPreviewMode = nullptr;
    boost::signals2::signal<void(int)>* mIsStandalone = nullptr;
    boost::signals2::signal<void(const std::string&)>* mPresetNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mMultiPresetNameChanged = nullptr;
    MenuPresenter mMenuPresenter;
    std::map<std::string, std::function<void()>> mClickHandlers;
    std::vector<DeclarativeUI::SmartComponent*> mBoundChildren;
    std::string mShownName;
    // The label width mShownName was fitted to: a resized label is fitted again.
    int mShownWidth = -1;
    // The name label whose size the toolbar follows.
    juce::Component::SafePointer<juce::Component> mWatchedLabel;
    bool mListening = false;
    bool mAudioSettingsEnabled = false;
    std::string mSelectedPath;
    // The preset a step told: the load of that preset does not tell it again. Any other load (one
    // of the same name from another bank too), or a failed one, ends the wait, so a step whose load
    // never comes silences no later load.
    std::optional<PresetDataId> mAnnounced;
    TitleNotice mTitleNotice;
    std::unique_ptr<juce::DocumentWindow> mSoundDesignWindow;
    std::unique_ptr<Dialogs::IFileChooser> mChooser;
    // The playlist archives' importer; its worker ends with the toolbar.
    std::unique_ptr<PlaylistController> mPlaylistImporter;
    // The last archive import; its worker ends with the toolbar.
    std::unique_ptr<PresetImportJob> mArchiveImport;
    // Earlier archive imports that ended and still free what they read, a part at a time; they go at the next import
    // once they have, or with the toolbar.
    std::vector<std::unique_ptr<PresetImportJob>> mRetiredImports;
    // A file of the import changed what the list shows without listing it anew (a playlist's archive, a dump):
    // FinishImport lists once. A preset archive's last part lists it itself, over the whole index.
    bool mListAfterImport = false;
    juce::File mExchangeFolder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // The message popup's closing options an import's wait note took away (none while no wait holds).
    std::optional<std::uint8_t> mClosingBeforeWait;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
