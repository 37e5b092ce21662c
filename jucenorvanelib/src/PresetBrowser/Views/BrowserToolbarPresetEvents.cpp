// The preset toolbar's signals and slots, what it does when the preset manager or the loader
// reports, its keys and the nested preset menu of its preset button.

#include "PresetBrowser/Views/BrowserToolbarPreset.h"

#include "DeclarativeUI/SignalSlotOwner.h"
#include "Dialogs/MessagePopup.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/Pickers/PresetPopupMenu.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/NTopLevelComponent.h"

#include <CLog.h>

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// The drop target joins a drop's paths by ";" and refuses a drop of several paths one of which
// holds it: a path that holds ";" and names a file came alone.
std::vector<std::string> SplitDroppedPaths(const std::string& joined)
{
    std::error_code error;
    if (std::filesystem::exists(joined, error))
        return {joined};
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start <= joined.size())
    {
        const std::size_t end = std::min(joined.find(';', start), joined.size());
        if (end > start)
            paths.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

// The message a load that could not read its preset shows: the file may come from a newer version.
std::string ToolbarVersionMessage()
{
    return "This preset can't be opened in this version of " + GetInstrumentName(ThisInstrumentId, false) +
           ".\nPlease update to the latest version.";
}

// Whether the first count bytes of text end between two characters: the byte after them does not
// continue a character's sequence.
bool ToolbarCutsBetweenCharacters(const std::string& text, std::size_t count)
{
    return count == 0 || count >= text.size() || (static_cast<unsigned char>(text[count]) & 0xC0u) != 0x80u;
}

// Whole pixels, rounded up, as the label's text needs them.
int ToolbarTextWidth(const juce::Font& font, const std::string& text)
{
    return static_cast<int>(
        std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())))));
}

} // namespace

std::string BrowserToolbarPreset::FitNameToWidth(const std::string& name, const std::string& mark,
                                                 const juce::Font& font, int width)
{
    if (name.empty())
        return {};
    if (ToolbarTextWidth(font, name + mark) <= width)
        return name + mark;
    if (name.size() == 1)
        return name;
    // A cut inside a character would show a broken one: only the starts that end between two
    // characters are tried, longest first.
    std::string candidate;
    for (std::size_t count = name.size() - 1; count-- > 0;)
    {
        if (!ToolbarCutsBetweenCharacters(name, count))
            continue;
        candidate = name.substr(0, count) + "..." + mark;
        if (ToolbarTextWidth(font, candidate) <= width)
            break;
    }
    return candidate;
}

void BrowserToolbarPreset::ShowNameOnLabel(const std::string& name, const std::string& mark)
{
    SmartComponent* label = FindNameDisplay();
    if (label == nullptr)
        return;
    label->SetText(FitNameToWidth(name, mark, label->GetTextPart().GetFont(), label->getWidth()));
    NameTitleReceiver(*label).setTitle(juce::String::fromUTF8(name.c_str()));
}

juce::Component& BrowserToolbarPreset::NameTitleReceiver(DeclarativeUI::SmartComponent& label)
{
    // Assistive technology passes over a disabled name: the toolbar speaks for it then, unless the
    // name still reacts while disabled.
    if (label.IsDisabledInTree() && !label.GetReactToMouseWhenDisabled())
        return *this;
    return label;
}

DeclarativeUI::SmartComponent* BrowserToolbarPreset::FindNameDisplay() const
{
    // The name label where the toolbar has one; else the preset button carries the name.
    if (SmartComponent* label = FindChild(kNameLabel, true, 1))
        return label;
    return dynamic_cast<Widgets::ButtonBase*>(FindChild(kPresetButton, true, 1));
}

void BrowserToolbarPreset::TellSelectedName(const PresetDataId& preset)
{
    SmartComponent* label = FindNameDisplay();
    if (label == nullptr)
        return;
    juce::Component& receiver = NameTitleReceiver(*label);
    if (receiver.getAccessibilityHandler() == nullptr)
        return;
    // A screen reader reads a focused name again when its title changes; elsewhere the step
    // would pass unheard, so it is announced (while the plug-in's accessibility mode is on).
    if (receiver.hasKeyboardFocus(false))
        NoticeTitleChange(receiver);
    else if (mPresetManager != nullptr)
        mPresetManager->AnnounceForAccessibility(preset.mName);
    mAnnounced = preset;
}

void BrowserToolbarPreset::TellLoadedName()
{
    SmartComponent* label = FindNameDisplay();
    if (label == nullptr)
        return;
    juce::Component& receiver = NameTitleReceiver(*label);
    if (receiver.getAccessibilityHandler() == nullptr)
        return;
    // The step that led to this load told the name already: it is not read twice. The wait ends
    // with any load: another preset (the step's was refused or overtaken, even by one of the same
    // name in another bank) is told.
    const std::optional<PresetDataId> told = std::exchange(mAnnounced, std::nullopt);
    if (told && mPresetManager != nullptr && IsSamePreset(*told, mPresetManager->mCurrentPreset.mId))
        return;
    NoticeTitleChange(receiver);
}

bool BrowserToolbarPreset::IsSamePreset(const PresetDataId& a, const PresetDataId& b)
{
    return a.mName == b.mName && a.mBank == b.mBank && a.mIsFactory == b.mIsFactory;
}

void BrowserToolbarPreset::NoticeTitleChange(juce::Component& component) const
{
    if (mTitleNotice)
        return mTitleNotice(component);
    if (juce::AccessibilityHandler* handler = component.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

void BrowserToolbarPreset::CreateSignalsAndSlots()
{
    for (const char* name : kVoidSignals)
        mVoidSignals[name] = CreateSignal<void()>(name);
    CreateSignal<void(int)>("CustomItemClicked");
    mIsPlaylistPreset = CreateSignal<void(int)>("IsPlaylistPreset");
    mIsPreviewMode = CreateSignal<void(int)>("IsPreviewMode");
    mSave = CreateSignal<void(int)>("Save");
    mImportProgress = CreateSignal<void(double)>("ImportProgress");
    mIsStandalone = CreateSignal<void(int)>("IsStandalone");
    mPresetNameChanged = CreateSignal<void(const std::string&)>("ChangeCurrentPresetName");
    mMultiPresetNameChanged = CreateSignal<void(const std::string&)>("ChangeCurrentPresetMultiName");

    // Every slot runs behind the guard of a user action: a failure shows, it never leaves the call.
    const auto guarded = [this](const char* where, std::function<void()> work) {
        return [this, where, work = std::move(work)] { RunUserAction(where, this, work); };
    };
    CreateSlot<void(int)>("SetAudioSettingsEnabled", [this](int enabled) { mAudioSettingsEnabled = enabled > 0; });
    CreateSlot<void()>("ResultListChanged", [] {});
    CreateSlot<void(const std::string&)>("ImportFiles", [this](const std::string& joined) {
        RunUserAction("BrowserToolbarPreset ImportFiles", this, [&] { ImportFiles(SplitDroppedPaths(joined)); });
    });
    CreateSlot<void()>("Save", guarded("BrowserToolbarPreset Save", [this] { SaveCurrentPreset(); }));
    CreateSlot<void()>("SaveAs", guarded("BrowserToolbarPreset SaveAs", [this] { OpenSaveDialog(); }));
    CreateSlot<void()>("OpenSettingsMenu",
                       guarded("BrowserToolbarPreset OpenSettingsMenu", [this] { OpenSettingsMenu(); }));
    CreateSlot<void()>("PresetInfoMenuClicked",
                       guarded("BrowserToolbarPreset PresetInfoMenuClicked", [this] { OpenPresetInfoMenu(); }));
    CreateSlot<void()>("FocusToolbar", guarded("BrowserToolbarPreset FocusToolbar", [this] { FocusToolbar(); }));
    CreateSlot<void()>("ConvertSingleToMulti", guarded("BrowserToolbarPreset ConvertSingleToMulti", [this] {
                           if (mPresetManager != nullptr)
                               mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(true);
                       }));
    CreateSlot<void()>("ConvertSingleToMultiWithoutDuplicatingChild",
                       guarded("BrowserToolbarPreset ConvertSingleToMultiWithoutDuplicatingChild", [this] {
                           if (mPresetManager != nullptr)
                               mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(false);
                       }));
    CreateSlot<void()>("ConvertMultiToSingle", guarded("BrowserToolbarPreset ConvertMultiToSingle", [this] {
                           if (mPresetManager != nullptr)
                               mPresetManager->ConvertCurrentEditedPresetFromMultiToSingle();
                       }));
    CreateSlot<void(int)>("LoadPreviousOrNextPreset", [this](int next) {
        RunUserAction("BrowserToolbarPreset LoadPreviousOrNextPreset", this, [&] {
            if (next != 0)
                LoadNextPreset();
            else
                LoadPreviousPreset();
        });
    });
    CreateSlot<void(const std::string&, int)>("NewPresetToLoad", [this](const std::string& path, int chosenPart) {
        int part = chosenPart;
        RunUserAction("BrowserToolbarPreset NewPresetToLoad", this, [&] {
            if (path.empty())
                return;
            // A part's own toolbar hands what was chosen on it to the main browser, for its part.
            if (part == 0 && mOptions.mPartSlot != 0)
            {
                NORVANE_LOG("preset", CLog::Notice, "NewPresetToLoad: preset chosen on the toolbar of part ",
                            mOptions.mPartSlot, ", handed to the main browser");
                part = static_cast<int>(mOptions.mPartSlot);
            }
            if (part != 0)
            {
                PresetBrowserController& browser = RequireBrowser();
                EmitSignal("StartLoadPreset");
                if (browser.RequestPartLoad(path, part))
                    return;
                // A browser that loads whole presets only (or a part the preset does not hold).
                NORVANE_LOG("preset", CLog::Notice, "NewPresetToLoad: part ", part, " is loaded as the whole preset");
                browser.LoadPresetFromPath(true, 0, path, 3);
                return;
            }
            StartLoad(path);
        });
    });
}

void BrowserToolbarPreset::EmitSignal(const std::string& name) const
{
    if (const auto found = mVoidSignals.find(name); found != mVoidSignals.end())
        DeclarativeUI::SignalSlotOwner::Emit("BrowserToolbarPreset signal", found->second);
}

void BrowserToolbarPreset::StartLoad(const std::string& path)
{
    PresetBrowserController* browser = &RequireBrowser();
    TellLoadStartsUnlessBrowserDoes(*browser);
    browser->LoadPresetFromPath(true, 0, path, 3);
}

void BrowserToolbarPreset::TellLoadStartsUnlessBrowserDoes(const PresetBrowserController& browser)
{
    // The browser tells the toolbar bound to it of every whole preset's load it asks for; another
    // toolbar (a part's) tells the loads it starts itself.
    if (browser.GetToolbarBrowser() != static_cast<const IBrowserToolbar*>(this))
        EmitSignal("StartLoadPreset");
}

void BrowserToolbarPreset::OnPresetLoadRequested()
{
    RunUserAction("BrowserToolbarPreset load requested", nullptr, [&] { EmitSignal("StartLoadPreset"); });
}

void BrowserToolbarPreset::SetPreviousNextToggles(bool on)
{
    for (const char* child : {kPrevious, kNext})
        if (auto* button = dynamic_cast<Widgets::ButtonBase*>(FindChild(child, true, 1)))
            if (button->GetToggleState() != on)
                button->SetToggleState(on);
}

void BrowserToolbarPreset::OnPresetLoadStatus(int status)
{
    if (status == kLoadPrepared)
    {
        SetPreviousNextToggles(false);
        return;
    }
    // The load is over: whatever waits for its end stops waiting, the next load's name too.
    mAnnounced.reset();
    EmitSignal("StopLoadPreset");
    NORVANE_LOG("preset", CLog::Error, "The preset could not be loaded, status ", status);
    // A hidden toolbar (another slot's) stays silent.
    if (!isVisible() || mMessagePopup == nullptr)
        return;
    const std::string message = status == kLoadFileMissing   ? std::string(kMissingText)
                                : status == kLoadNotLoadable ? ToolbarVersionMessage()
                                                             : std::string();
    if (message.empty())
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Error);
    if (SmartComponent* title = mMessagePopup->GetTitleComponent())
        title->SetText("Error");
    mMessagePopup->SetMessage(message);
    mMessagePopup->Show();
}

void BrowserToolbarPreset::OnPresetLoadingEnded()
{
    RunUserAction("BrowserToolbarPreset all loaded", nullptr, [&] { EmitSignal("PresetLoadedAllDone"); });
}

void BrowserToolbarPreset::OnFocusedPresetChanged(const PresetDataId&, int, int)
{
    RunUserAction("BrowserToolbarPreset name changed", nullptr, [&] {
        // A load under way tells of its preset once it is applied; until then the current preset
        // is the one it replaces, whose name would flash on the label.
        if (mPresetManager != nullptr && mPresetManager->mPresetLoader != nullptr &&
            mPresetManager->mPresetLoader->IsLoadInProgress())
            return;
        const std::string before = mShownName;
        UpdateDisplay();
        // Renaming to the same text tells nobody.
        if (mShownName != before)
            EmitPresetName();
    });
}

void BrowserToolbarPreset::OnPresetModifiedChanged()
{
    RunUserAction("BrowserToolbarPreset modified", nullptr, [&] {
        if (mPresetManager == nullptr)
            return;
        // Shown at once. mShownName stays what the name signals last heard: the edit's own
        // notification (a load or a rename) tells them, once.
        ShowNameOnLabel(ShownPreset().mName,
                        mPresetManager->mModified ? std::string(ModifiedMark) : std::string());
    });
}

const PresetDataId& BrowserToolbarPreset::ShownPreset() const
{
    const PresetData& current = mPresetManager->mCurrentPreset;
    const std::uint32_t slot = mOptions.mPartSlot;
    if (slot == 0 || slot > current.mChildren.size())
        return current.mId;
    return current.mChildren[slot - 1];
}

void BrowserToolbarPreset::EmitPresetName()
{
    if (mPresetManager == nullptr)
        return;
    const PresetDataId& id = ShownPreset();
    const std::string text = id.mName + (mPresetManager->mModified ? std::string(ModifiedMark) : std::string());
    DeclarativeUI::SignalSlotOwner::Emit("BrowserToolbarPreset name", id.mMode != 0 ? mMultiPresetNameChanged
                                                                                   : mPresetNameChanged,
                                         text);
}

bool BrowserToolbarPreset::IsCurrentPresetPlaylistPreset() const
{
    return mPresetManager != nullptr && ShownPreset().mPlaylistPreset != 0;
}

void BrowserToolbarPreset::UpdateBanner()
{
    if (SmartComponent* banner = FindChild(kBanner, true, 1))
        banner->SetText(GetInstrumentName(ThisInstrumentId, false));
}

bool BrowserToolbarPreset::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    const bool command = modifiers.isCommandDown() && !modifiers.isAltDown();
    bool used = false;
    RunUserAction("BrowserToolbarPreset key", this, [&] {
        const juce::juce_wchar character = key.getTextCharacter();
        if (command && (character == 'l' || character == 'L' || key.getKeyCode() == 'L'))
        {
            Click(kFavorite);
            used = true;
        }
        else if (key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey)
        {
            if (key.getKeyCode() == juce::KeyPress::upKey)
                LoadPreviousPreset();
            else
                LoadNextPreset();
            used = true;
        }
        else if (command && key.getKeyCode() >= '1' && key.getKeyCode() <= '9')
        {
            // The tags act on the result list's selection.
            if (juce::Component* list = FindResultList())
                list->keyPressed(key);
            used = true;
        }
    });
    return used || juce::Component::keyPressed(key);
}

void BrowserToolbarPreset::RequestSave()
{
    // A description that does not take the request over leaves the save to the toolbar.
    if (mSave == nullptr || mSave->empty())
        return SaveCurrentPreset();
    DeclarativeUI::SignalSlotOwner::Emit("BrowserToolbarPreset Save", mSave, 1);
}

void BrowserToolbarPreset::RunSaveCommand(bool saveAs)
{
    if (saveAs)
        OpenSaveDialog();
    else
        RequestSave();
}

void BrowserToolbarPreset::PopupSaveOk(const PresetData& preset, const PresetDataId& saved)
{
    AdoptSavedPreset(preset, saved);
}

void BrowserToolbarPreset::PopupSaveClosed()
{
    SetPreviousNextToggles(false);
}

void BrowserToolbarPreset::OpenPresetList()
{
    if (mPopupMenu == nullptr || FindChild(kPresetButton, true, 1) == nullptr)
        return;
    // A description with its own container of the toolbar's popups shows that instead of the menu.
    if (mToolbarPopupContainer != nullptr)
        return mToolbarPopupContainer->Show();
    RequireBrowser();
    mPopupMenu->SetSelectedPreset(mPresetManager->mCurrentPreset.mId);
    auto* button = dynamic_cast<Widgets::ButtonBase*>(FindChild(kPresetButton, true, 1));
    if (button != nullptr)
        button->SetToggleState(true);
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    mPopupMenu->ShowAsync(Pickers::PresetPopupMenu::kAllPacks, FindChild(kPresetButton, true, 1), [safe](int chosen) {
        if (BrowserToolbarPreset* toolbar = safe.getComponent())
            RunUserAction("BrowserToolbarPreset preset menu", toolbar, [&] { toolbar->ChoosePopupPreset(chosen); });
    });
}

void BrowserToolbarPreset::FocusToolbar()
{
    // The library button, or the first of its parents that takes the keyboard.
    for (juce::Component* target = FindChild(kLibrary, true, 1); target != nullptr; target = target->getParentComponent())
        if (target->getWantsKeyboardFocus())
            return target->grabKeyboardFocus();
}

void BrowserToolbarPreset::ClosePresetPopup()
{
    if (mToolbarPopupContainer != nullptr)
        mToolbarPopupContainer->Hide();
}

void BrowserToolbarPreset::ChoosePopupPreset(int result)
{
    if (auto* button = dynamic_cast<Widgets::ButtonBase*>(FindChild(kPresetButton, true, 1)))
        button->SetToggleState(false);
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (result <= 0 || browser == nullptr || mPopupMenu == nullptr)
        return;
    const PresetDataId chosen = mPopupMenu->GetSelectedPreset();
    const std::string path = browser->GetPresetTargetPath(chosen);
    if (path.empty())
        return;
    // A preset the result lists is only selected there; another one clears the filters first.
    const auto listedAt = [&] {
        const std::vector<PresetResultRow>& rows = browser->GetResultRows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const PresetResultRow& r) { return r.mPath == path; });
        return row == rows.end() ? -1 : static_cast<int>(row - rows.begin());
    };
    if (listedAt() < 0)
    {
        browser->ClearFilters(true);
        EmitSignal("PresetSelectedInToolbar");
        mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
        // Past the menu's "All Presets" the user chose by type (where the menu offers types, not
        // characteristic groups there): the browser then lists that type.
        if (result > mPopupMenu->GetAllPresetsMark() && mPopupMenu->GetCharacteristicGroups().empty())
            FilterByChosenType(*browser, chosen);
    }
    // Listed: shown at once and loaded after the reload delay, as a step is.
    if (const int row = listedAt(); row >= 0)
    {
        browser->GetModel().mPendingRow = row;
        ShowSelectedPreset();
        if (isTimerRunning(kStepLoadTimer))
            return;
        browser->GetModel().mPendingRow = -1;
    }
    ShowNameOnLabel(chosen.mName, {});
    StartLoad(path);
}

void BrowserToolbarPreset::FilterByChosenType(Browser::PresetBrowserController& browser, const PresetDataId& chosen)
{
    browser.GetTypesFilter().SetSelectedItems({chosen.mType}, false);
    const bool subtypeShown =
        mOptions.mPopupShowSubtype || std::find(mOptions.mPopupSubtypeTypes.begin(), mOptions.mPopupSubtypeTypes.end(),
                                                chosen.mType) != mOptions.mPopupSubtypeTypes.end();
    if (subtypeShown && !chosen.mSubtype.empty())
        browser.GetSubtypesFilter().SetSelectedItems({chosen.mSubtype}, false);
    browser.GetActiveFilters().Refresh();
    browser.filterPresetList(true, true);
}

void BrowserToolbarPreset::ScanPresetBackgrounds()
{
    mBackgroundPattern = std::string(kBrowserPictureFolder) + LookAndFeel::kImageSizeConstant + "/preset_bg/";
    const auto folders = [](const std::filesystem::path& folder, const auto& each) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (std::error_code kind; it->is_directory(kind))
                each(it->path());
    };
    folders(ResolveSharedPicture(mBackgroundPattern), [&](const std::filesystem::path& type) {
        int count = 0;
        folders(type, [&](const std::filesystem::path&) { ++count; });
        mBackgroundVariants.try_emplace(type.filename().string(), count);
    });
}

void BrowserToolbarPreset::UpdatePresetInfoBackground(const PresetDataId& preset)
{
    SmartComponent* background = mPresetInfoBackground.getComponent();
    if (background == nullptr)
        return;
    // Only a type that names a folder found there goes into the path: a type read from a preset
    // file never leads outside the pictures.
    std::string folder = "Default/";
    if (const auto found = mBackgroundVariants.find(preset.mType);
        found != mBackgroundVariants.end() && found->second > 0)
        folder = preset.mType + "/"
                 + std::to_string(std::hash<std::string>{}(preset.mName) % static_cast<std::size_t>(found->second) + 1)
                 + "/";
    const std::string path = ResolveSharedPicture(mBackgroundPattern + folder + kPresetInfoPicture);
    if (background->SetImagePath("bg-image", path))
        background->SetImagePath("bg-image-hover", path);
    background->RepaintPaintingBounds();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
