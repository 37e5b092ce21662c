#include "PresetBrowser/Views/BrowserToolbarPreset.h"

#include "Preset/PresetImportJob.h"

#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/SignalSlotOwner.h"
#include "DeclarativeUI/Builder/BuilderConstants.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/ProductUrl.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/PresetFileChecks.h"
#include "PresetBrowser/Views/AuthoringRequests.h"
#include "PresetBrowser/Views/Pickers/PresetPopupMenu.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/PlaylistController.h"
#include "SharedConstants.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/NTopLevelComponent.h"

#include <CException.h>
#include <CLog.h>

#include <filesystem>

#include "Preset/InstrumentTable.h"

#include <xml_tools.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <set>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

using MenuEntry = BrowserToolbarPreset::MenuEntry;

MenuEntry Item(int id, std::string text, bool enabled = true, bool ticked = false, std::string subMenu = {})
{
    return {id, std::move(text), enabled, ticked, std::move(subMenu)};
}

MenuEntry Separator()
{
    return Item(0, {});
}

// A separator at the top level, as the toolkit's menu adds one: none first or after another.
void AddSeparator(std::vector<MenuEntry>& entries)
{
    if (!entries.empty() && !(entries.back().mId == 0 && entries.back().mSubMenu.empty()))
        entries.push_back(Separator());
}

// The entries of one menu level: its own items, and each sub-menu ("A" below the top, "A/B" below
// "A") built the same way where its first entry comes.
juce::PopupMenu BuildMenuLevel(const std::vector<MenuEntry>& entries, const std::string& level)
{
    juce::PopupMenu menu;
    std::vector<std::string> made;
    const std::string prefix = level.empty() ? std::string() : level + "/";
    for (const MenuEntry& entry : entries)
    {
        if (entry.mSubMenu == level && entry.mId == BrowserToolbarPreset::kSubMenuId)
        {
            const std::string path = prefix + entry.mText;
            if (std::find(made.begin(), made.end(), path) != made.end())
                continue;
            made.push_back(path);
            menu.addSubMenu(juce::String::fromUTF8(entry.mText.c_str()), BuildMenuLevel(entries, path), entry.mEnabled);
            continue;
        }
        if (entry.mSubMenu == level)
        {
            if (entry.mId == 0)
                menu.addSeparator();
            else
                menu.addItem(entry.mId, juce::String::fromUTF8(entry.mText.c_str()), entry.mEnabled, entry.mTicked,
                             entry.mIcon);
            continue;
        }
        if (entry.mSubMenu.size() <= prefix.size() || entry.mSubMenu.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string piece = entry.mSubMenu.substr(prefix.size(), entry.mSubMenu.find('/', prefix.size()) - prefix.size());
        const std::string path = prefix + piece;
        if (std::find(made.begin(), made.end(), path) != made.end())
            continue;
        made.push_back(path);
        menu.addSubMenu(juce::String::fromUTF8(piece.c_str()), BuildMenuLevel(entries, path));
    }
    return menu;
}

} // namespace

BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager)
    : BrowserToolbarPreset(name, presetManager, Options())
{
}

BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager, Options options)
    : SmartComponent(name), ISmartComponentListener(name), mPresetManager(presetManager), mOptions(std::move(options))
{
    if (mPresetManager != nullptr)
    {
        mPopupMenu = std::make_unique<Pickers::PresetPopupMenu>(*mPresetManager, Pickers::PresetPopupMenu::kAll, true);
        mPopupMenu->SetShownCharacteristics(mOptions.mPopupShowSubtype, mOptions.mPopupShownCharacteristics,
                                            mOptions.mPopupPreserveTypeOrder);
        mPopupMenu->SetSubtypeTypes(mOptions.mPopupSubtypeTypes);
    }
    CreateSignalsAndSlots();
    mClickHandlers = {
        {kPrevious, [this] { LoadPreviousPreset(); }},
        {kNext, [this] { LoadNextPreset(); }},
        {kFavorite, [this] {
             if (PresetBrowserController* browser = FindBrowser(mPresetManager))
                 browser->ToggleCurrentPresetFavorite();
             UpdateDisplay();
             // The browser page's liked view lists the change.
             if (mPresetManager != nullptr)
                 mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
         }},
        {kList, [this] { ShowMenu(kList, PresetListEntries(), [this](int id) { ChoosePreset(id); }); }},
        {kSettings, [this] { OpenSettingsMenu(); }},
        {kPresetButton, [this] { OpenPresetList(); }},
        {kInfo, [this] { OpenPresetInfoMenu(); }},
    };
}

BrowserToolbarPreset::~BrowserToolbarPreset()
{
    mArchiveImport.reset();
    mRetiredImports.clear();
    mPlaylistImporter.reset();
    mSoundDesignWindow.reset();
    stopTimer(kStepLoadTimer);
    if (juce::Component* label = mWatchedLabel.getComponent())
        label->removeComponentListener(this);
    for (SmartComponent* child : mBoundChildren)
        child->RemoveListener(this);
    if (mListening)
        mPresetManager->mListeners.erase(this);
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->ForgetToolbarBrowser(this);
}

void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    ScanPresetBackgrounds();
    // A toolbar that cannot show, step or save the preset is a broken description.
    if (!IsMandatoryButtonsDefined())
        throw CException(kMissingButtonError, "jucenorvanelib/src/PresetBrowser/BrowserToolbarPreset", __LINE__);
}

bool BrowserToolbarPreset::IsMandatoryButtonsDefined() const
{
    // The preset's name shows on the preset button or, in this instrument's toolbar, on its label.
    if (dynamic_cast<Widgets::ButtonBase*>(FindChild(kPresetButton, true, 1)) == nullptr &&
        FindChild(kNameLabel, true, 1) == nullptr)
    {
        NORVANE_LOG("internal", CLog::Error, kMissingButtonText, getName().toStdString(), " lacks ", kPresetButton);
        return false;
    }
    // A child of the right name that is no button could never be pressed.
    for (const char* child : {kPrevious, kNext, kSettings, kFavorite})
        if (dynamic_cast<Widgets::ButtonBase*>(FindToolbarChild(child)) == nullptr)
        {
            NORVANE_LOG("internal", CLog::Error, kMissingButtonText, getName().toStdString(), " lacks ", child);
            return false;
        }
    return true;
}

namespace {

// The children that descriptions written before named otherwise: {current name, former name}.
constexpr std::pair<const char*, const char*> kFormerChildNames[] = {
    {BrowserToolbarPreset::kFavorite, BrowserToolbarPreset::kFormerFavorite},
    {BrowserToolbarPreset::kSettings, BrowserToolbarPreset::kFormerSettings},
};

} // namespace

const char* BrowserToolbarPreset::CurrentChildName(const std::string& name)
{
    for (const auto& [current, former] : kFormerChildNames)
        if (name == former)
            return current;
    return nullptr;
}

DeclarativeUI::SmartComponent* BrowserToolbarPreset::FindToolbarChild(const std::string& name) const
{
    if (SmartComponent* child = FindChild(name, true, 1))
        return child;
    for (const auto& [current, former] : kFormerChildNames)
        if (name == current)
            return FindChild(former, true, 1);
    return nullptr;
}

void BrowserToolbarPreset::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    if (const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context))
    {
        if (const auto found = shared->mComponents.find(kPresetInfoBackground); found != shared->mComponents.end())
            mPresetInfoBackground = found->second;
        // The main toolbar saves through the save dialog (Save As, and Save of a preset the user
        // may not overwrite); a part's toolbar hands its presets to the main one.
        if (mOptions.mPartSlot == 0)
            DeclarativeUI::GetRequiredComponentAs<PresetSavePopup>(*shared, kSavePopupName, kSavePopupRequester);
    }
    for (const auto& [childName, handler] : mClickHandlers)
        if (SmartComponent* child = FindToolbarChild(childName))
        {
            child->AddListener(this);
            mBoundChildren.push_back(child);
        }
    if (mPresetManager != nullptr && !mListening)
    {
        mPresetManager->mListeners.insert(this);
        mListening = true;
    }
    if (SmartComponent* label = FindNameDisplay(); label != nullptr && mWatchedLabel == nullptr)
    {
        label->addComponentListener(this);
        mWatchedLabel = label;
    }
    // The loader tells how a load it ran on its thread ended; a toolbar gone by then hears nothing.
    if (mPresetManager != nullptr && mPresetManager->mPresetLoader != nullptr)
        mPresetManager->mPresetLoader->SetStatusListener(
            [safe = juce::Component::SafePointer<BrowserToolbarPreset>(this)](int status) {
                if (BrowserToolbarPreset* toolbar = safe.getComponent())
                    RunUserAction("BrowserToolbarPreset load status", nullptr,
                                  [&] { toolbar->OnPresetLoadStatus(status); });
            });
    BindBrowser();
    UpdateBanner();
    UpdateDisplay();
    ShowDatabaseEngineMissing();
    if (mIsStandalone != nullptr)
        DeclarativeUI::SignalSlotOwner::Emit("BrowserToolbarPreset IsStandalone", mIsStandalone,
                                             mPresetManager != nullptr && mPresetManager->IsStandalone() ? 1 : 0);
    mToolbarPopupContainer = nullptr;
    if (const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context))
        if (const auto found = shared->mComponents.find(kToolbarPopupContainer); found != shared->mComponents.end())
            mToolbarPopupContainer = dynamic_cast<Widgets::NTopLevelComponent*>(found->second);
}

PresetBrowserController& BrowserToolbarPreset::RequireBrowser() const
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowserError);
    return *browser;
}

void BrowserToolbarPreset::BindBrowser()
{
    // A part's toolbar hands its choices to the main browser: the browser's toolbar (its hardware
    // save, its liked heart) stays the main one.
    if (mOptions.mPartSlot != 0)
        return;
    // The editor still builds without a browser: one whose database another instance holds starts
    // about two seconds later, and the toolbar binds itself when the manager tells of it. Only the log
    // hears of it: an error popup over the editor would stand for a state that mends itself, and an
    // entry used before the browser comes still says why it cannot browse.
    RunUserAction("BrowserToolbarPreset browser", nullptr, [&] { RequireBrowser().SetToolbarBrowser(this); });
}

void BrowserToolbarPreset::ShowDatabaseEngineMissing()
{
    // Without its database engine the browser lists and saves nothing: the install is damaged.
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (!isVisible() || mMessagePopup == nullptr || browser == nullptr || browser->GetModel().GetDatabase().IsLoaded())
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Error);
    mMessagePopup->SetMessage(kCorruptedFilesText);
    mMessagePopup->Show();
}

void BrowserToolbarPreset::OnShowingChanged(bool showing)
{
    if (showing)
        UpdateDisplay();
    SmartComponent::OnShowingChanged(showing);
}

void BrowserToolbarPreset::componentMovedOrResized(juce::Component&, bool, bool resized)
{
    if (resized)
        UpdateDisplay();
}

void BrowserToolbarPreset::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr)
        Click(component->getName().toStdString());
}

void BrowserToolbarPreset::Click(const std::string& child)
{
    const char* current = CurrentChildName(child);
    const auto found = mClickHandlers.find(current != nullptr ? std::string(current) : child);
    if (found != mClickHandlers.end())
        RunUserAction("BrowserToolbarPreset click", this, found->second);
}

void BrowserToolbarPreset::OnPresetManagerChanged()
{
    RunUserAction("BrowserToolbarPreset preset manager changed", nullptr, [&] {
        // A browser made since the toolbar was built has no toolbar yet.
        if (PresetBrowserController* browser = FindBrowser(mPresetManager);
            browser != nullptr && mListening && mOptions.mPartSlot == 0 && browser->GetToolbarBrowser() == nullptr)
            browser->SetToolbarBrowser(this);
        UpdateDisplay();
    });
}

void BrowserToolbarPreset::ShowCurrentPresetLiked(bool liked)
{
    if (auto* heart = dynamic_cast<Widgets::ButtonBase*>(FindToolbarChild(kFavorite)))
        if (heart->GetToggleState() != liked)
            heart->SetToggleState(liked);
}

void BrowserToolbarPreset::OnPresetLoaded()
{
    RunUserAction("BrowserToolbarPreset preset loaded", nullptr, [&] {
        UpdateDisplay();
        TellLoadedName();
        DeclarativeUI::SignalSlotOwner::Emit("BrowserToolbarPreset IsPreviewMode", mIsPreviewMode,
                                             mPresetManager != nullptr && mPresetManager->IsPreviewMode() ? 1 : 0);
        EmitSignal("StopLoadPreset");
        const bool multi = mPresetManager != nullptr && ShownPreset().mMode == 1;
        EmitSignal(multi ? "LoadPresetMulti" : "LoadPreset");
        EmitSignal("LoadAnyPreset");
        EmitPresetName();
        DeclarativeUI::SignalSlotOwner::Emit("BrowserToolbarPreset IsPlaylistPreset", mIsPlaylistPreset,
                                             IsCurrentPresetPlaylistPreset() ? 1 : 0);
        SetPreviousNextToggles(false);
        if (mPresetManager != nullptr)
            UpdatePresetInfoBackground(mPresetManager->mCurrentPreset.mId);
    });
}

void BrowserToolbarPreset::timerCallback(int timerId)
{
    if (timerId == kStepLoadTimer)
        RunUserAction("BrowserToolbarPreset step load", this, [&] { FlushStepLoad(); });
}

void BrowserToolbarPreset::LoadNextPreset()
{
    Step(1);
}

void BrowserToolbarPreset::LoadPreviousPreset()
{
    Step(-1);
}

void BrowserToolbarPreset::Step(int direction)
{
    // Stepping while the save dialog is open would save another preset than the one it shows. A
    // dialog inside a popup container shows with the container.
    if (const PresetSavePopup* dialog = FindInEditor<PresetSavePopup>(); dialog != nullptr)
    {
        const auto* container = dialog->findParentComponentOfClass<Widgets::NTopLevelComponent>();
        if (dialog->isVisible() || (container != nullptr && container->isVisible()))
            return;
    }
    NORVANE_LOG("preset", CLog::Notice, direction < 0 ? "Load Previous Preset - val:" : "Load Next Preset - val:", 1);
    PresetBrowserController& browser = RequireBrowser();
    mPresetManager->OnPresetBrowsed(direction);
    if (direction < 0 ? PreviousPresetHook() : NextPresetHook())
        return;
    // A playlist being played is walked entry by entry, and its entries load themselves.
    if (browser.IsPlaylistMode())
    {
        if (direction < 0)
            browser.LoadPreviousPreset(true);
        else
            browser.LoadNextPreset(true);
        return;
    }
    // While a hardware controller browses, previous and next walk its categories.
    if (browser.IsHardwareBrowsing())
    {
        if (direction < 0)
            browser.LoadPreviousPreset(false);
        else
            browser.LoadNextPreset(false);
        return;
    }
    browser.GetPresetAtOffset(direction);
    // An empty result selects nothing: no name is shown and no load is waited for.
    if (browser.GetResultRows().empty() || browser.GetPendingRow() < 0)
        return;
    ShowSelectedPreset();
}

void BrowserToolbarPreset::ShowSelectedPreset()
{
    PresetBrowserController& browser = RequireBrowser();
    const int row = browser.GetPendingRow();
    const std::vector<PresetResultRow>& rows = browser.GetResultRows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return;
    // A preset that cannot be loaded is not shown as the next one: its load would never come.
    const PresetResultRow& selected = rows[static_cast<std::size_t>(row)];
    if (!browser.IsPresetPathSelectable(selected.mPath))
        return;
    mSelectedPath = selected.mPath;
    browser.PresetPathSelectedHook(mSelectedPath);
    NORVANE_LOG("preset", CLog::Notice, "PreviousNextReloadTimer Selected : ", selected.mId.mBank, ",",
                selected.mId.mName);
    ShowNameOnLabel(selected.mId.mName, {});
    TellSelectedName(selected.mId);
    stopTimer(kStepLoadTimer);
    startTimer(kStepLoadTimer, std::max(0, mOptions.mPresetLoadDelayMs));
}

bool BrowserToolbarPreset::FlushStepLoad()
{
    if (!isTimerRunning(kStepLoadTimer))
        return false;
    // Stopped first: a load that cannot run is told once, not at every tick.
    stopTimer(kStepLoadTimer);
    PresetBrowserController* browser = &RequireBrowser();
    {
        // The details' background changes with the preset stepped to, before it has loaded.
        const int row = browser->GetPendingRow();
        if (const std::vector<PresetResultRow>& rows = browser->GetResultRows();
            row >= 0 && static_cast<std::size_t>(row) < rows.size())
            UpdatePresetInfoBackground(rows[static_cast<std::size_t>(row)].mId);
        TellLoadStartsUnlessBrowserDoes(*browser);
        browser->LoadPreset();
    }
    return true;
}

void BrowserToolbarPreset::UpdateDisplay()
{
    if (mPresetManager == nullptr)
        return;
    const PresetDataId& id = ShownPreset();
    const std::string mark = mPresetManager->mModified ? std::string(ModifiedMark) : std::string();
    std::string shown = id.mName + mark;
    const SmartComponent* label = FindNameDisplay();
    const int width = label != nullptr ? label->getWidth() : -1;
    if (shown != mShownName || width != mShownWidth)
    {
        mShownName = std::move(shown);
        mShownWidth = width;
        ShowNameOnLabel(id.mName, mark);
    }
    // The heart likes the current preset as a whole, whichever part this toolbar names.
    const bool liked = mPresetManager->mCurrentPreset.mId.mIsFavorite;
    if (auto* heart = dynamic_cast<Widgets::ButtonBase*>(FindToolbarChild(kFavorite)))
        if (heart->GetToggleState() != liked)
            heart->SetToggleState(liked);
}

std::vector<MenuEntry> BrowserToolbarPreset::PresetListEntries() const
{
    std::vector<MenuEntry> entries;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return entries;
    const std::set<std::string>& bankSelection = browser->GetBanksFilter().GetSelection();
    const std::set<std::string>& typeSelection = browser->GetTypesFilter().GetSelection();
    entries.push_back(Item(kAllId, "ALL", true, bankSelection.empty() && typeSelection.empty()));
    entries.push_back(Separator());
    const std::vector<std::string> banks = browser->GetBankNamesWithPresets(2, 2, ThisInstrumentId);
    for (std::size_t i = 0; i < banks.size(); ++i)
        entries.push_back(Item(kFirstBankId + static_cast<int>(i), banks[i], true,
                               bankSelection.size() == 1 && bankSelection.count(banks[i]) != 0, "Banks"));
    const std::vector<std::string> types = browser->GetTypeNames(2, {}, 2, ThisInstrumentId);
    for (std::size_t i = 0; i < types.size(); ++i)
        entries.push_back(Item(kFirstTypeId + static_cast<int>(i), types[i], true,
                               typeSelection.size() == 1 && typeSelection.count(types[i]) != 0, "Types"));
    const std::vector<PresetResultRow>& rows = browser->GetResultRows();
    if (!rows.empty())
        entries.push_back(Separator());
    for (std::size_t row = 0; row < rows.size(); ++row)
        entries.push_back(Item(kFirstPresetId + static_cast<int>(row), rows[row].mId.mName, true,
                               static_cast<int>(row) == browser->GetCurrentRow()));
    return entries;
}

std::vector<MenuEntry> BrowserToolbarPreset::SettingsEntries() const
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    std::vector<MenuEntry> entries;
    // A new preset starts from the browser's template, where it has one.
    if (browser != nullptr && !NewPresetTemplate().empty())
        entries = {Item(kNewPreset, "New Preset"), Separator()};
    if (mOptions.mEnableSave)
    {
        // The save, opening-preset and exchange entries are one group under one line.
        AddSaveEntries(entries);
        AddSaveAsOpeningEntry(entries);
        AddExchangeEntries(entries);
        entries.push_back(Separator());
    }
    AddResolutionEntries(entries);
    AddSkinEntries(entries);
    // Offered where the description enabled audio settings (the stand-alone application's).
    if (mAudioSettingsEnabled)
        entries.push_back(Item(kAudioMidiSettings, "Audio Midi Settings"));
    entries.push_back(Separator());
    entries.push_back(Item(kTutorials, "Tutorials"));
    // Offered whether or not the product has the addresses: without one an entry does nothing.
    entries.push_back(Item(kSubMenuId, kHelpText));
    entries.push_back(Item(kUserManual, "User Manual", true, false, kHelpText));
    entries.push_back(Item(kFaq, "FAQ", true, false, kHelpText));
    entries.push_back(Item(kAbout, "About"));
    AddSeparator(entries);
    AddModeEntries(entries);
    // The line after "About" parts it from the in-house entries; with none it closes nothing.
    if (entries.back().mId == 0 && entries.back().mSubMenu.empty())
        entries.pop_back();
    return entries;
}

void BrowserToolbarPreset::OpenSettingsMenu()
{
    std::vector<MenuEntry> entries = SettingsEntries();
    // The button stays pressed while its menu is open.
    const auto pressed = [this](bool on) {
        if (auto* button = dynamic_cast<Widgets::ButtonBase*>(FindToolbarChild(kSettings)))
            button->SetToggleState(on);
    };
    pressed(true);
    ShowMenu(
        kSettings, std::move(entries),
        [this, pressed](int id) {
            pressed(false);
            ChooseSetting(id);
        },
        {.mAtLeastAnchorWidth = true});
}

bool BrowserToolbarPreset::IsSaveAllowed() const
{
    // A preset whose signature failed is only heard: nothing of it is written anywhere.
    return mPresetManager != nullptr && !mPresetManager->IsPreviewMode();
}

bool BrowserToolbarPreset::IsSaveAsAllowed() const
{
    // Several selected rows are no single preset to save under a new name.
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    return FindResultList() == nullptr || browser == nullptr || browser->CanSaveAs();
}

void BrowserToolbarPreset::AddSaveEntries(std::vector<MenuEntry>& entries) const
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    const bool allowed = IsSaveAllowed();
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignModeEnabled();
    // A preset the user may not overwrite (a factory one) offers Save As only; Save As needs the
    // editor's save dialog to ask for the name.
    entries.push_back(Item(kSave, soundDesign ? kSaveSoundDesignText : "Save Preset",
                           allowed && browser != nullptr && browser->CanSavePreset()));
    entries.push_back(Item(kSaveAs, "Save Preset As...",
                           allowed && IsSaveAsAllowed() && FindInEditor<PresetSavePopup>() != nullptr));
}

void BrowserToolbarPreset::AddSaveAsOpeningEntry(std::vector<MenuEntry>& entries) const
{
    // The stand-alone application and a host that keeps its own state open with that state, not
    // with an opening preset.
    const bool stateKeepingHost =
        mUIBuilder != nullptr && mUIBuilder->GetContext().mHost == DeclarativeUI::SShared::Host::StateKeepingHost;
    if (mPresetManager == nullptr || mPresetManager->IsStandalone() || stateKeepingHost)
        return;
    entries.push_back(Item(kSaveAsOpening, "Save as Opening Preset", IsSaveAllowed() && IsSaveAsAllowed()));
}

bool BrowserToolbarPreset::HasZoomShortcuts() const
{
    // Inside a plug-in host the zoom keys may be the host's; the stand-alone window and an
    // application hosting the editor leave them to the editor.
    const bool hosted =
        mUIBuilder != nullptr && mUIBuilder->GetContext().mHost == DeclarativeUI::SShared::Host::HostApplication;
    return hosted || (mPresetManager != nullptr && mPresetManager->IsStandalone());
}

void BrowserToolbarPreset::AddResolutionEntries(std::vector<MenuEntry>& entries) const
{
    const bool shortcuts = HasZoomShortcuts();
    // A step is offered where it acts: not below the smallest size, nor above the largest that fits
    // the screen. A description that takes the step itself (its signal connected) decides alone.
    const auto acts = [&](const char* signal, bool (DeclarativeUI::UIBuilder::*has)() const) {
        if (const auto* connected = mVoidSignals.at(signal); connected != nullptr && !connected->empty())
            return true;
        return mUIBuilder != nullptr && (mUIBuilder->*has)();
    };
    const bool smaller = acts("ZoomOut", &DeclarativeUI::UIBuilder::HasPreviousResolution);
    const bool larger = acts("ZoomIn", &DeclarativeUI::UIBuilder::HasNextResolution);
    entries.push_back(Item(kZoomOut, std::string("Zoom Out") + (shortcuts ? kZoomOutShortcutText : ""), smaller, false,
                           kResizeWindowText));
    entries.push_back(Item(kZoomIn, std::string("Zoom In") + (shortcuts ? kZoomInShortcutText : ""), larger, false,
                           kResizeWindowText));
    if (mUIBuilder == nullptr)
        return;
    const DeclarativeUI::SShared& context = mUIBuilder->GetContext();
    const std::size_t count = std::min<std::size_t>(context.mResolutions.size(), kFirstSkinId - kFirstResolutionId);
    // A size larger than the screen the editor is on is shown but not offered.
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(Item(kFirstResolutionId + static_cast<int>(i), context.mResolutions[i].mName,
                               mUIBuilder->FitsScreen(context.mResolutions[i]),
                               context.mResolutions[i].mName == context.mCurrentResolution, kResizeWindowText));
}

void BrowserToolbarPreset::AddSkinEntries(std::vector<MenuEntry>& entries) const
{
    // One skin is no choice: the menu offers no theme then.
    if (mUIBuilder == nullptr || mUIBuilder->GetContext().mSkins.size() < 2)
        return;
    const DeclarativeUI::SShared& context = mUIBuilder->GetContext();
    const std::size_t count = std::min<std::size_t>(context.mSkins.size(), kFirstExportBankId - kFirstSkinId);
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(Item(kFirstSkinId + static_cast<int>(i), context.mSkins[i].mDisplayName, true,
                               context.mSkins[i].mName == context.mCurrentSkin, kThemeText));
}

void BrowserToolbarPreset::ChooseSkin(std::size_t index)
{
    if (mUIBuilder == nullptr || index >= mUIBuilder->GetContext().mSkins.size())
        return;
    // The current skin changes nothing; another one rebuilds the editor in it.
    mUIBuilder->SetSkin(mUIBuilder->GetContext().mSkins[index].mName, true);
}

void BrowserToolbarPreset::ZoomIn()
{
    if (const auto* signal = mVoidSignals.at("ZoomIn"); signal != nullptr && !signal->empty())
        return EmitSignal("ZoomIn");
    if (mUIBuilder != nullptr)
        mUIBuilder->SelectNextResolution();
}

void BrowserToolbarPreset::ZoomOut()
{
    if (const auto* signal = mVoidSignals.at("ZoomOut"); signal != nullptr && !signal->empty())
        return EmitSignal("ZoomOut");
    if (mUIBuilder != nullptr)
        mUIBuilder->SelectPreviousResolution();
}

void BrowserToolbarPreset::ChooseResolution(std::size_t index)
{
    // The size the menu showed at that place, if the builder still has it.
    if (mUIBuilder != nullptr && index < mUIBuilder->GetContext().mResolutions.size()
        && mUIBuilder->FitsScreen(mUIBuilder->GetContext().mResolutions[index]))
        mUIBuilder->SetResolution(mUIBuilder->GetContext().mResolutions[index].mName);
}

// The in-house entries, read afresh at every opening: the marker files may change meanwhile.
void BrowserToolbarPreset::AddModeEntries(std::vector<MenuEntry>& entries) const
{
    if (mPresetManager == nullptr)
        return;
    const bool soundDesign = mPresetManager->IsSoundDesignModeEnabled();
    if (mPresetManager->IsSoundDesignModeAvailable())
    {
        AddSeparator(entries);
        entries.push_back(Item(kSoundDesignerMode, kSoundDesignerModeText, true, soundDesign));
    }
    if (soundDesign || mPresetManager->IsValidatorModeEnabled())
        entries.push_back(Item(kOpenSoundDesignWindow, kOpenSoundDesignWindowText));
    const DeclarativeUI::UIBuilder* builder = EditorBuilder();
    if (builder == nullptr)
        return;
    if (builder->IsModeActive("tutoeditor"))
        entries.push_back(Item(kOpenTutoEditorWindow, kOpenTutoEditorWindowText));
    if (builder->IsModeActive("nks2"))
        entries.push_back(Item(kNks2Viewer, kNks2ViewerText));
    if (builder->IsModeActive("debug"))
        entries.push_back(Item(kOpenDebugWindow, kOpenDebugWindowText));
}

void BrowserToolbarPreset::ChoosePreset(int id)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (id <= 0 || browser == nullptr)
        return;
    if (id >= kFirstPresetId)
    {
        browser->SelectPresetAt(id - kFirstPresetId);
        return;
    }
    // The entry's name, as the menu showed it.
    std::string name;
    for (const MenuEntry& entry : PresetListEntries())
        if (entry.mId == id)
            name = entry.mText;
    if (id != kAllId && name.empty())
        return;
    const bool bank = id >= kFirstBankId && id < kFirstTypeId;
    const bool type = id >= kFirstTypeId;
    browser->GetBanksFilter().SetSelectedItems(bank ? std::vector<std::string>{name} : std::vector<std::string>{},
                                               false);
    browser->GetTypesFilter().SetSelectedItems(type ? std::vector<std::string>{name} : std::vector<std::string>{},
                                               false);
    browser->filterPresetList(true, true);
    // The browser page lists the new result when it hears of the change.
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
}

void BrowserToolbarPreset::OpenProductPage(const std::string& key) const
{
    if (const std::optional<std::string> url = GetProductUrl(mPresetManager, ThisInstrumentId, key))
        juce::URL(juce::String::fromUTF8(url->c_str())).launchInDefaultBrowser();
}

void BrowserToolbarPreset::ChooseSetting(int id)
{
    static const std::map<int, void (BrowserToolbarPreset::*)()> kHandlers = {
        {kSave, &BrowserToolbarPreset::RequestSave},
        {kSaveAs, &BrowserToolbarPreset::OpenSaveDialog},
        {kSaveAsOpening, &BrowserToolbarPreset::AskToSaveOpeningPreset},
        {kAbout, &BrowserToolbarPreset::OpenAboutPanel},
        {kSoundDesignerMode, &BrowserToolbarPreset::ToggleSoundDesignerMode},
        {kOpenSoundDesignWindow, &BrowserToolbarPreset::OpenSoundDesignWindow},
        {kOpenDebugWindow, &BrowserToolbarPreset::OpenDebugWindow},
        {kOpenTutoEditorWindow, &BrowserToolbarPreset::OpenTutoEditorWindow},
        {kZoomIn, &BrowserToolbarPreset::ZoomIn},
        {kZoomOut, &BrowserToolbarPreset::ZoomOut},
    };
    if (const auto found = kHandlers.find(id); found != kHandlers.end())
        (this->*found->second)();
    else if (id == kTutorials)
        EmitSignal("TutoClicked");
    else if (id == kUserManual || id == kFaq)
        OpenProductPage(std::string(id == kUserManual ? ResourcesUrlKey : FaqUrlKey));
    else if (id == kNks2Viewer && mPresetManager != nullptr)
        mPresetManager->ShowNksDescription();
    else if (id == kAudioMidiSettings)
        EmitSignal("OpenAudioSettings");
    else if (id == kNewPreset)
        NewPreset();
    else if (id == kDiscoverSimilarPresets)
        EmitSignal("DiscoverSimilarPresets");
    else if (id == kImport)
        Import();
    else if (id == kExportPreset)
        ExportPreset();
    else if (id >= kFirstResolutionId && id < kFirstSkinId)
        ChooseResolution(static_cast<std::size_t>(id - kFirstResolutionId));
    else if (id >= kFirstSkinId && id < kFirstExportBankId)
        ChooseSkin(static_cast<std::size_t>(id - kFirstSkinId));
    else if (id >= kFirstExportBankId)
    {
        // The bank the menu showed at that place.
        const std::vector<std::string> banks = ExportableBanks();
        if (const auto index = static_cast<std::size_t>(id - kFirstExportBankId); index < banks.size())
            ExportBank(banks[index]);
    }
}

std::string BrowserToolbarPreset::NewPresetTemplate() const
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    const std::string path = browser != nullptr ? browser->GetNewPresetTemplatePath() : std::string();
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error) ? path : std::string();
}

void BrowserToolbarPreset::NewPreset()
{
    // The template is read when chosen: a file gone since the menu was built loads nothing.
    const std::string path = NewPresetTemplate();
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || NewPresetHook() || path.empty())
        return;
    // No SetCurrentPresetFavorite(false) after it: that would unlike the user's copy of the
    // template in the presets folder, and the template file itself is loaded with its own flag.
    browser->LoadPresetFromPath(false, 0, path, 3);
}

void BrowserToolbarPreset::OpenAboutPanel()
{
    EmitSignal("OpenAbout");
    if (SmartComponent* root = dynamic_cast<SmartComponent*>(getTopLevelComponent()))
        if (SmartComponent* about = root->FindChild("AboutPanel", true, 1))
            about->OpenComponent();
}

void BrowserToolbarPreset::ToggleSoundDesignerMode()
{
    if (mPresetManager == nullptr)
        return;
    mPresetManager->SetSoundDesignModeEnabled(!mPresetManager->IsSoundDesignModeEnabled());
    // Factory content becomes editable or not: the editor is built again to show it.
    if (DeclarativeUI::BaseView* view = FindInEditor<DeclarativeUI::BaseView>();
        view != nullptr && view->GetBuilder() != nullptr && view->GetRootView() != nullptr)
        view->RequestRebuild();
}

void BrowserToolbarPreset::OpenSoundDesignWindow()
{
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    mSoundDesignWindow.reset();
    const AuthoringRequests& authoring = GetAuthoringRequests();
    if (!authoring.mOpenSoundDesigner)
        return;
    // Deleted once its close click has returned: the callback runs inside the window.
    mSoundDesignWindow = authoring.mOpenSoundDesigner(
        mPresetManager, display->userArea,
        [safe = juce::Component::SafePointer<BrowserToolbarPreset>(this)](juce::DocumentWindow* window) {
            window->setVisible(false);
            juce::MessageManager::callAsync([safe, window] {
                if (safe != nullptr && safe->mSoundDesignWindow.get() == window)
                    safe->mSoundDesignWindow.reset();
            });
        });
}

void BrowserToolbarPreset::OpenDebugWindow()
{
    if (DeclarativeUI::UIBuilder* builder = EditorBuilder())
        builder->OpenDebugWindow(false);
}

void BrowserToolbarPreset::OpenTutoEditorWindow()
{
    const AuthoringRequests& authoring = GetAuthoringRequests();
    if (DeclarativeUI::UIBuilder* builder = EditorBuilder(); builder != nullptr && authoring.mOpenTourEditor)
        authoring.mOpenTourEditor(*builder, mPresetManager, *getTopLevelComponent());
}

DeclarativeUI::UIBuilder* BrowserToolbarPreset::EditorBuilder() const
{
    const DeclarativeUI::BaseView* view = FindInEditor<DeclarativeUI::BaseView>();
    return view != nullptr ? view->GetBuilder() : nullptr;
}

void BrowserToolbarPreset::RefreshPlaylistsPanel()
{
    if (PlaylistsMenu* playlists = FindInEditor<PlaylistsMenu>())
        playlists->Refresh();
}

template <class T>
T* BrowserToolbarPreset::FindInEditor() const
{
    std::vector<juce::Component*> pending{getTopLevelComponent()};
    while (!pending.empty())
    {
        juce::Component* component = pending.back();
        pending.pop_back();
        if (auto* found = dynamic_cast<T*>(component))
            return found;
        for (juce::Component* child : component->getChildren())
            pending.push_back(child);
    }
    return nullptr;
}

void BrowserToolbarPreset::OpenSaveDialog()
{
    if (mPresetManager == nullptr)
        return;
    PresetSavePopup* dialog = FindInEditor<PresetSavePopup>();
    if (dialog == nullptr)
        return;
    dialog->Prepare(mPresetManager->GetCurrentEditedPresetData(), this);
}

void BrowserToolbarPreset::AdoptSavedPreset(PresetData preset, const PresetDataId& saved)
{
    if (mPresetManager == nullptr)
        return;
    preset.mId = saved;
    mPresetManager->SetCurrentPreset(preset, mPresetManager->GetPresetSavePath(saved), 0);
    UpdateDisplay();
    EmitSignal("SaveDone");
}

void BrowserToolbarPreset::AskToSaveOpeningPreset()
{
    if (mPresetManager == nullptr || mMessagePopup == nullptr)
        return;
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    // Asked as a save: the popup shows the save icon over the question.
    Ask(*mMessagePopup, {Dialogs::MessageKind::Save, kOpeningTitle, kOpeningQuestion, "Overwrite",
                         [safe] {
                             BrowserToolbarPreset* toolbar = safe.getComponent();
                             if (toolbar == nullptr)
                                 return;
                             RunUserAction("BrowserToolbarPreset opening preset", toolbar, [&] {
                                 const std::string path = GetDefaultPresetPath("");
                                 if (path.empty()
                                     || !PresetData::WritePresetFile(
                                         path, toolbar->mPresetManager->GetCurrentEditedPresetData()))
                                     throw std::runtime_error("The opening preset could not be written.");
                             });
                         },
                         {}});
}

void BrowserToolbarPreset::SaveCurrentPreset()
{
    if (mPresetManager == nullptr)
        return;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
    {
        OpenSaveDialog();
        return;
    }
    // A part's toolbar saves the part it serves, where the current preset has parts; the browser
    // says which part that is and judges that part's own identity. A preset the user may not
    // overwrite (a factory one), or one without a name or a bank, is saved as a new one.
    const PresetBrowserController::SaveCheck plain = browser->GetSaveCheck(static_cast<int>(mOptions.mPartSlot));
    if (plain.mSaveAs)
    {
        OpenSaveDialog();
        return;
    }
    if (plain.mPart > 0)
    {
        SaveCurrentPart(*browser, plain.mId, plain.mPart);
        return;
    }
    const SaveCheckResult check = mPresetManager->CheckCanSave(mPresetManager->mCurrentPreset.mId);
    if (!check.ok)
    {
        OpenMessagePopup(check.title, check.message, false);
        return;
    }
    const PresetData edited = mPresetManager->GetCurrentEditedPresetData();
    // The toolbar's Save writes the edit over the preset it was loaded from.
    const SaveResult saved = mPresetManager->SavePresetFileAndUpdatePresetList(edited, 0, false, true, TakenName::Replace);
    if (!saved.mOk)
    {
        NORVANE_LOG("preset", CLog::Error, "could not save preset ... ", edited.mId.ToString());
        OpenMessagePopup("Error", mPresetManager->DescribeSaveFailure(edited.mId, saved), false);
    }
    UpdateDisplay();
    if (saved.mOk)
        EmitSignal("SaveDone");
}

void BrowserToolbarPreset::SaveCurrentPart(PresetBrowserController& browser, const PresetDataId& part, int index)
{
    const SaveCheckResult check = mPresetManager->CheckCanSave(part);
    if (!check.ok)
    {
        OpenMessagePopup(check.title, check.message, false);
        return;
    }
    const bool saved = browser.SavePresetInPart(part, index);
    if (!saved)
    {
        NORVANE_LOG("preset", CLog::Error, "could not save part ", index, " ... ", part.ToString());
        OpenMessagePopup("Error", mPresetManager->DescribeSaveFailure(part), false);
    }
    UpdateDisplay();
    if (saved)
        EmitSignal("SaveDone");
}

void BrowserToolbarPreset::ShowMenu(const std::string& child, std::vector<MenuEntry> entries,
                                    std::function<void(int)> choose, MenuPlacement placement)
{
    MenuRequest request{std::move(entries), FindToolbarChild(child), 0, placement.mMaximumColumns};
    if (placement.mAtLeastAnchorWidth && request.mAnchor != nullptr)
        request.mMinimumWidth = request.mAnchor->getWidth();
    auto answer = [safe = juce::Component::SafePointer<BrowserToolbarPreset>(this), choose = std::move(choose)](int id) {
        if (auto* toolbar = safe.getComponent())
            RunUserAction("BrowserToolbarPreset menu", toolbar, [&] { choose(id); });
    };
    if (mMenuPresenter)
    {
        mMenuPresenter(request, std::move(answer));
        return;
    }
    juce::PopupMenu::Options options;
    if (request.mAnchor != nullptr)
        options = options.withTargetComponent(request.mAnchor);
    if (request.mMinimumWidth > 0)
        options = options.withMinimumWidth(request.mMinimumWidth);
    if (request.mMaximumColumns > 0)
        options = options.withMaximumNumColumns(request.mMaximumColumns);
    MakeToolkitMenu(request.mEntries).showMenuAsync(options, std::move(answer));
}

juce::PopupMenu BrowserToolbarPreset::MakeToolkitMenu(const std::vector<MenuEntry>& entries)
{
    return BuildMenuLevel(entries, {});
}

juce::Component* BrowserToolbarPreset::FindResultList() const
{
    return FindInEditor<PresetBrowserResultList>();
}

std::vector<std::string> BrowserToolbarPreset::SelectedResultPaths() const
{
    const PresetBrowserResultList* list = FindInEditor<PresetBrowserResultList>();
    return list != nullptr ? list->SelectedPaths() : std::vector<std::string>{};
}

void BrowserToolbarPreset::SearchInBrowser(const std::string& text)
{
    // A browser that knows no presets yet (its database still filling) keeps the page as it is.
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || browser->GetPresetCount() <= 0)
        return;
    if (PresetBrowser* page = FindInEditor<PresetBrowser>())
        page->Search(text);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
