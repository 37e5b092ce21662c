// The settings menu's import and export: exchange archives of the current preset or of a bank,
// and imports of archives and presets, each through an asynchronous file dialog.

#include "PresetBrowser/Views/BrowserToolbarPreset.h"

#include "DeclarativeUI/SignalSlotOwner.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetExchange.h"
#include "Preset/PresetImportJob.h"
#include "Preset/ProductInstrument.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/PlaylistController.h"
#include "Widgets/NTopLevelComponent.h"
#include "Widgets/TextBox.h"
#include "PresetFolderNames.h"

#include <CLog.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

using MenuEntry = BrowserToolbarPreset::MenuEntry;

// Exchange archives and presets carry no fixed extension unless the description names one;
// playlist archives do.
constexpr const char* kExchangePattern = "*";

// Whether the file ends in the playlist model's archive extension.
bool IsPlaylistArchive(const juce::File& file, IPresetManager* presetManager)
{
    const PresetBrowserController* browser = FindBrowser(presetManager);
    if (browser == nullptr)
        return false;
    return file.getFileExtension().equalsIgnoreCase(juce::String(browser->GetLivePlaylist().GetPlaylistFileExtension()));
}

// What the import dialog offers: playlist archives, then the preset files of the browser's
// wildcard (built from the description's exchange and backup extensions), or any file when the
// description names no exchange extension; system-exclusive dumps where the product can convert them.
std::string ToolbarImportPatterns(const BrowserToolbarPreset::Options& options, const std::string& playlistExtension,
                                  const std::string& presetWildcard, bool sysexDumps)
{
    std::string patterns = "*" + playlistExtension;
    if (!presetWildcard.empty())
        patterns += ";" + presetWildcard;
    if (options.mExtension.empty())
        patterns += ";*";
    return sysexDumps ? patterns + ";*.syx" : patterns;
}

bool IsHostKind(std::int32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

// A proposed export file: a name read from a preset file may hold a path separator, which would
// otherwise send the proposal into a folder of its own (or out of the remembered one).
juce::File ProposedExportFile(const juce::File& folder, const std::string& name)
{
    return folder.getChildFile(juce::File::createLegalFileName(juce::String::fromUTF8(name.c_str())));
}

// The heading of the note on the bank presets an export left out because their files could not be read.
std::string SkippedPresetsHeading(std::size_t count)
{
    return "The bank was exported without " + std::to_string(count) + (count == 1 ? " preset" : " presets") +
           " whose file could not be read:";
}

} // namespace

std::string BrowserToolbarPreset::MakeExportTimeStamp(juce::Time time)
{
    return time.formatted("%Y%m%d_%Hh%M").toStdString();
}

std::string BrowserToolbarPreset::ExportInstrumentName(const PresetData& preset)
{
    const PresetDataId& id = preset.mId;
    std::int64_t instrument = id.mInstrument;
    const bool bothParts = id.mMode == 1 && (id.mInstrument == 1 || id.mInstrument == 60) && id.mInstrumentPart1 != 0 &&
                           id.mInstrumentPart2 != 0;
    if (IsHostKind(id.mInstrument) && !bothParts)
        instrument = id.mInstrumentPart1 != 0   ? id.mInstrumentPart1
                     : id.mInstrumentPart2 != 0 ? id.mInstrumentPart2
                     : preset.mChildren.size() >= 2 ? preset.mChildren.front().mInstrument
                                                    : 0;
    return instrument >= kInstrumentCount ? std::string() : GetInstrumentName(instrument, false);
}

std::vector<std::string> BrowserToolbarPreset::ExportableBanks() const
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return {};
    const int kind = mPresetManager->IsSoundDesignModeEnabled() ? 2 : 1;
    return browser->GetBankNamesWithPresets(kind, 2, ThisInstrumentId);
}

void BrowserToolbarPreset::AddExchangeEntries(std::vector<MenuEntry>& entries) const
{
    const bool allowed = mPresetManager != nullptr && !mPresetManager->IsPreviewMode();
    entries.push_back({kImport, "Import...", allowed, false, {}});
    entries.push_back({kExportPreset, "Export Preset...", allowed, false, "Export"});
    // Offered without a bank to export too (empty then), and off while the preset is only previewed.
    entries.push_back({kSubMenuId, "Export Bank", allowed, false, "Export"});
    const std::vector<std::string> banks = ExportableBanks();
    for (std::size_t i = 0; i < banks.size(); ++i)
        entries.push_back({kFirstExportBankId + static_cast<int>(i), banks[i], allowed, false, "Export/Export Bank"});
}

void BrowserToolbarPreset::ShowWaiting(const std::string& title, const std::string& message, bool closable)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Info);
    if (DeclarativeUI::SmartComponent* titleText = mMessagePopup->GetTitleComponent())
        titleText->SetText(title);
    mMessagePopup->SetMessage(message);
    // The button stays hidden: the dialog's answer closes the note, or a closable one the user.
    mMessagePopup->SetButton(0, "Please wait", {}, false, closable);
    mMessagePopup->Show();
}

void BrowserToolbarPreset::HoldWaitOpen()
{
    if (mMessagePopup == nullptr || mClosingBeforeWait)
        return;
    using Widgets::NTopLevelComponent;
    mClosingBeforeWait = static_cast<std::uint8_t>(
        mMessagePopup->GetOptions() & (NTopLevelComponent::kCloseOnClick | NTopLevelComponent::kCloseOnEscape));
    mMessagePopup->SetOption(NTopLevelComponent::kCloseOnClick, false);
    mMessagePopup->SetOption(NTopLevelComponent::kCloseOnEscape, false);
}

void BrowserToolbarPreset::ReleaseWaitHold()
{
    if (mMessagePopup == nullptr || !mClosingBeforeWait)
        return;
    using Widgets::NTopLevelComponent;
    for (const NTopLevelComponent::Option option : {NTopLevelComponent::kCloseOnClick, NTopLevelComponent::kCloseOnEscape})
        mMessagePopup->SetOption(option, (*mClosingBeforeWait & option) != 0);
    mClosingBeforeWait.reset();
}

void BrowserToolbarPreset::ShowExchangeError(std::int32_t kind, const std::string& message)
{
    ReleaseWaitHold();
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset(kind);
    // A warning (an import that left entries out) is no error; every other note of the exchange is.
    if (DeclarativeUI::SmartComponent* title = mMessagePopup->GetTitleComponent())
        title->SetText(kind == Dialogs::MessageKind::Warning ? "Warning" : "Error");
    mMessagePopup->SetMessage(message);
    mMessagePopup->Show();
}

void BrowserToolbarPreset::ShowBankExportSkipped(const std::vector<std::string>& names)
{
    ReleaseWaitHold();
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Warning);
    if (DeclarativeUI::SmartComponent* title = mMessagePopup->GetTitleComponent())
        title->SetText("Export Bank");
    // The details box scrolls through any number of names; without it the message names the first few.
    const std::string heading = SkippedPresetsHeading(names.size());
    if (Widgets::TextBox* details = mMessagePopup->GetDetails())
    {
        mMessagePopup->SetMessage(heading);
        details->SetTextBoxText(NameLines(names, names.size()));
        details->OpenComponent();
    }
    else
        mMessagePopup->SetMessage(heading + "\n" + NameLines(names, kRefusedNamesInMessage));
    mMessagePopup->Show();
}

void BrowserToolbarPreset::HideMessage()
{
    ReleaseWaitHold();
    if (mMessagePopup != nullptr)
        mMessagePopup->Hide();
}

void BrowserToolbarPreset::ExportPreset()
{
    if (mPresetManager == nullptr || mPresetManager->IsPreviewMode())
        return;
    RequireBrowser();
    // The edited state, as the user hears it now.
    PresetData preset = mPresetManager->GetCurrentEditedPresetData();
    const std::string name =
        ExportInstrumentName(preset) + "_Preset_" + preset.mId.mName + "_" + MakeExportTimeStamp(juce::Time::getCurrentTime());
    const std::string title = "Export Preset " +
                              std::string(preset.mId.mIsFactory ? FactoryFolderName : UserFolderName) + "/" +
                              preset.mId.mBank + "/" + preset.mId.mName;
    ShowWaiting("Export Preset", "Exporting , please wait . . .", false);
    if (!mChooser)
        mChooser = Dialogs::MakeToolkitFileChooser();
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    mChooser->ChooseFileToSave(title, ProposedExportFile(mExchangeFolder, name).getFullPathName().toStdString(),
                               kExchangePattern, [safe, preset](const std::string& path) {
                                   BrowserToolbarPreset* self = safe.getComponent();
                                   if (self == nullptr)
                                       return;
                                   RunUserAction("BrowserToolbarPreset export preset", self, [&] {
                                       if (path.empty())
                                           return self->HideMessage();
                                       self->mExchangeFolder = juce::File(path).getParentDirectory();
                                       const ExportResult result = self->mPresetManager->Export(path, {preset});
                                       if (result.mOk)
                                           return self->HideMessage();
                                       self->ShowExchangeError(Dialogs::MessageKind::Error,
                                                               result.mMessage.empty()
                                                                   ? "An error occured while exporting the preset(s)."
                                                                   : result.mMessage);
                                   });
                               });
}

void BrowserToolbarPreset::ExportBank(const std::string& bank)
{
    if (mPresetManager == nullptr || mPresetManager->IsPreviewMode())
        return;
    const std::string name = GetInstrumentName(ThisInstrumentId, true) + "_Bank_" + bank + "_" +
                             MakeExportTimeStamp(juce::Time::getCurrentTime());
    const std::string title =
        "Export Bank " +
        std::string(mPresetManager->mCurrentPreset.mId.mIsFactory ? FactoryFolderName : UserFolderName) + "/" + bank;
    ShowWaiting("Export Bank", "Exporting, please wait . . .", true);
    RequireBrowser();
    if (!mChooser)
        mChooser = Dialogs::MakeToolkitFileChooser();
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    mChooser->ChooseFileToSave(
        title, ProposedExportFile(mExchangeFolder, name).getFullPathName().toStdString(), kExchangePattern,
        [safe, bank](const std::string& path) {
            BrowserToolbarPreset* self = safe.getComponent();
            if (self == nullptr)
                return;
            RunUserAction("BrowserToolbarPreset export bank", self, [&] {
                if (path.empty())
                    return self->HideMessage();
                PresetBrowserController& browser = self->RequireBrowser();
                PresetBrowserController::PresetQueryFilter filter;
                filter.mBank = bank;
                filter.mBankKind = self->mPresetManager->IsSoundDesignModeEnabled() ? 2 : 1;
                filter.mInstrument = ThisInstrumentId;
                filter.mUseBrowserInstruments = false;
                // Presets whose file cannot be read stay out of the archive, and the user hears which.
                std::vector<PresetData> presets;
                std::vector<std::string> skipped;
                for (const PresetDataId& id : browser.GetPresetsByTypesAndPacks(filter))
                {
                    PresetData preset;
                    if (PresetData::ReadPresetFile(browser.GetPresetTargetPath(id), preset, 0))
                        presets.push_back(std::move(preset));
                    else
                        skipped.push_back(id.mName);
                }
                self->mExchangeFolder = juce::File(path).getParentDirectory();
                const ExportResult result = self->mPresetManager->Export(path, std::move(presets));
                if (result.mOk && skipped.empty())
                    return self->HideMessage();
                if (result.mOk)
                    return self->ShowBankExportSkipped(skipped);
                self->ShowExchangeError(Dialogs::MessageKind::Error,
                                        result.mMessage.empty() ? "An error occured while exporting the bank."
                                                                : result.mMessage);
            });
        });
}

void BrowserToolbarPreset::ImportFiles(std::vector<std::string> paths)
{
    if (paths.empty())
        return;
    if (mPresetManager == nullptr || mPresetManager->IsPreviewMode())
        return ShowExchangeError(Dialogs::MessageKind::Info, "Presets cannot be imported while a preset is previewed.");
    RequireBrowser().SetPresetFileExtensions(mOptions.mExtension, mOptions.mBackupExtension);
    ShowWaiting("Info", "Importing, please wait . . .", false);
    HoldWaitOpen();
    ImportFrom(std::move(paths), 0, true);
}

void BrowserToolbarPreset::Import()
{
    PresetBrowserController& browser = RequireBrowser();
    const std::string playlistExtension = browser.GetLivePlaylist().GetPlaylistFileExtension();
    browser.SetPresetFileExtensions(mOptions.mExtension, mOptions.mBackupExtension);
    ShowWaiting("Info", "Importing, please wait . . .", false);
    HoldWaitOpen();
    if (!mChooser)
        mChooser = Dialogs::MakeToolkitFileChooser();
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    const Dialogs::IFileChooser::OpenRequest request{
        "Import", mExchangeFolder.getFullPathName().toStdString(),
        ToolbarImportPatterns(mOptions, playlistExtension, browser.GetPresetFileWildcard(),
                              mPresetManager->HasSysexConverter()),
        mPresetManager->IsSoundDesignModeEnabled()};
    mChooser->ChooseFilesToOpen(request, [safe](const std::vector<std::string>& paths) {
        BrowserToolbarPreset* self = safe.getComponent();
        if (self == nullptr)
            return;
        RunUserAction("BrowserToolbarPreset import", self, [&] {
            if (paths.empty())
                return self->HideMessage();
            self->ImportFrom(paths, 0, true);
        });
    });
}

void BrowserToolbarPreset::ImportFrom(std::vector<std::string> paths, std::size_t next, bool allOk)
{
    if (next == 0)
        mListAfterImport = false;
    for (; next < paths.size(); ++next)
    {
        const juce::File file(paths[next]);
        const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
        const auto then = [safe, paths, next, allOk](bool ok) {
            if (BrowserToolbarPreset* self = safe.getComponent())
                RunUserAction("BrowserToolbarPreset import", self, [&] { self->ImportFrom(paths, next + 1, allOk && ok); });
        };
        if (!IsPlaylistArchive(file, mPresetManager))
        {
            // An archive goes on when its presets are in; a refused file at once.
            if (ImportFile(paths[next], then))
                return;
            allOk = false;
            continue;
        }
        // A playlist exchange archive goes to the playlists, unpacked on a worker: the files picked
        // after it wait for it, and the success shows once every file is in.
        mExchangeFolder = file.getParentDirectory();
        DeclarativeUI::SignalSlotOwner::Emit("BrowserToolbarPreset import", mImportProgress, -1.0);
        mListAfterImport = true;
        ImportPlaylistArchive(paths[next], then);
        return;
    }
    FinishImport(allOk);
}

void BrowserToolbarPreset::ImportPlaylistArchive(const std::string& path, std::function<void(bool)> done)
{
    PresetBrowserController& browser = RequireBrowser();
    if (!mPlaylistImporter)
        mPlaylistImporter = std::make_unique<PlaylistController>(browser);
    const std::string failedText = "An error occured while importing " + path;
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    // An import that left entries out says which, and that note stays on screen as a failure does.
    const auto finish = [safe, failedText, done](bool ok, const std::string& error, const std::string& leftOut) {
        BrowserToolbarPreset* self = safe.getComponent();
        if (self == nullptr)
            return;
        RunUserAction("BrowserToolbarPreset playlist archive", self, [&] {
            if (ok)
            {
                self->RefreshPlaylistsPanel();
                if (!leftOut.empty())
                    self->ShowExchangeError(Dialogs::MessageKind::Warning, leftOut);
                return;
            }
            NORVANE_LOG("playlist", CLog::Error, failedText, " : ", error);
            // The reason is the user's to read (a limit passed, an index that did not take it),
            // as the console tells it.
            self->ShowExchangeError(Dialogs::MessageKind::Error, error.empty() ? failedText : failedText + ". " + error);
        });
        done(ok && leftOut.empty());
    };
    std::string error;
    if (!mPlaylistImporter->Import(
            path,
            [finish](const PlaylistController::ImportResult& result) {
                const std::string leftOut = PlaylistController::DescribeLeftOut(result.mLeftOut);
                finish(result.mOk, result.mError,
                       leftOut.empty() ? leftOut : "The playlist " + result.mName + " was imported. " + leftOut);
            },
            error))
        finish(false, error, {});
}

void BrowserToolbarPreset::FinishImport(bool allOk)
{
    const bool list = std::exchange(mListAfterImport, false);
    if (!list || !allOk || mMessagePopup == nullptr)
        return EndImport(allOk);
    // The list shows what came in, its rows read beside the message thread; the import ends once they are shown.
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    RequireBrowser().RefilterBesideMessageThread([safe] {
        if (BrowserToolbarPreset* self = safe.getComponent())
            RunUserAction("BrowserToolbarPreset import", self, [self] { self->EndImport(true); });
    });
}

void BrowserToolbarPreset::EndImport(bool allOk)
{
    EmitSignal("ImportEnded");
    ReleaseWaitHold();
    if (!allOk || mMessagePopup == nullptr)
        return; // the last failure stays on screen
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    mMessagePopup->Reset(Dialogs::MessageKind::Info);
    mMessagePopup->SetMessage("Presets imported successfully.");
    mMessagePopup->SetButton(0, "Ok", [safe] {
        if (BrowserToolbarPreset* toolbar = safe.getComponent())
            toolbar->EmitSignal("ImportSuccessful");
        return true;
    }, true, true);
    mMessagePopup->Show();
}

bool BrowserToolbarPreset::ImportFile(const std::string& path, std::function<void(bool)> done)
{
    const juce::File file(path);
    mExchangeFolder = file.getParentDirectory();
    if (file.hasFileExtension("syx"))
    {
        // The converted presets are written beside the dump; a product without a converter
        // converts nothing.
        if (mPresetManager == nullptr || !file.existsAsFile() ||
            mPresetManager->ConvertSysexFile(path, file.getParentDirectory().getFullPathName().toStdString()).empty())
        {
            ShowExchangeError(Dialogs::MessageKind::Info, "The Sysex file could not be converted.");
            return false;
        }
        mListAfterImport = true;
        if (done)
            done(true);
        return true;
    }
    if (!mOptions.mBackupExtension.empty() && file.getFileExtension().substring(1).equalsIgnoreCase(
                                                  juce::String::fromUTF8(mOptions.mBackupExtension.c_str())))
        return ImportBackupFile(path);
    RequireBrowser();
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    const auto progress = [safe](std::size_t saved, std::size_t total) {
        BrowserToolbarPreset* self = safe.getComponent();
        if (self == nullptr)
            return;
        if (total > 0)
            DeclarativeUI::SignalSlotOwner::Emit("BrowserToolbarPreset import", self->mImportProgress,
                                                 static_cast<double>(saved) / static_cast<double>(total));
        if (total > PresetImportJob::kPresetsPerPart)
            self->ShowWaiting("Info",
                              "Importing, please wait . . . " + std::to_string(saved) + " / " + std::to_string(total),
                              false);
    };
    const auto finished = [safe, path, done](ImportSaving& result) {
        // Told once: at the end of FinishArchiveImport, which may come after the list shows what came in, or as a
        // failure when it did not run through.
        auto once = std::make_shared<std::function<void(bool)>>(done);
        const auto tell = [once](bool ok) {
            if (const std::function<void(bool)> told = std::exchange(*once, nullptr))
                told(ok);
        };
        BrowserToolbarPreset* self = safe.getComponent();
        if (self == nullptr ||
            !RunUserAction("BrowserToolbarPreset archive import", self, [&] { self->FinishArchiveImport(path, result, tell); }))
            tell(false);
    };
    // The previous import has ended (files are imported one after the other): its worker is done. This may run inside
    // its end (the next file of a pick) and it frees what it read in later messages: it is kept until it has.
    std::erase_if(mRetiredImports, [](const std::unique_ptr<PresetImportJob>& job) { return job->IsReleased(); });
    if (mArchiveImport != nullptr && mArchiveImport->IsFinished())
        mRetiredImports.push_back(std::move(mArchiveImport));
    mArchiveImport.reset();
    // Its presets are counted once the file is read.
    DeclarativeUI::SignalSlotOwner::Emit("BrowserToolbarPreset import", mImportProgress, -1.0);
    mArchiveImport = std::make_unique<PresetImportJob>(*mPresetManager, path, progress, finished);
    return true;
}

void BrowserToolbarPreset::FinishArchiveImport(const std::string& path, ImportSaving& result,
                                               std::function<void(bool)> done)
{
    const std::string failedText = "An error occured while importing " + path;
    const ImportReport& report = result.mReport;
    // An archive read whole that holds no preset refused nothing: there is nothing to show or load.
    if (report.mHeldNoPreset)
    {
        NORVANE_LOG("preset", CLog::Notice, path, " holds no preset: nothing imported");
        return done(true);
    }
    // A file it reads nothing from (no archive at all), or whose presets were all refused, is no
    // success either; an archive that was read names the presets it refused.
    if (!report.ImportedAny())
    {
        NORVANE_LOG("preset", CLog::Error, failedText, " : ", report.Describe());
        if (report.mError.empty() && !report.mRefused.empty())
            ShowRefusedPresets(path, report.mRefused);
        else
            ShowExchangeError(Dialogs::MessageKind::Info, failedText);
        return done(false);
    }
    std::vector<const PresetData*> imported;
    for (std::size_t i = 0; i < result.mNext && i < result.mPresets.size(); ++i)
        imported.push_back(&result.mPresets[i]);
    PresetBrowserController& browser = RequireBrowser();
    // The import's last part listed what came in; the list is filtered again only for what this
    // end changes, once.
    bool filterAgain = false;
    if (mOptions.mUpdateFiltersAfterImport)
    {
        // The browser shows what came in: its banks chosen.
        std::vector<std::string> banks;
        for (const PresetData* preset : imported)
            if (std::find(banks.begin(), banks.end(), preset->mId.mBank) == banks.end())
                banks.push_back(preset->mId.mBank);
        const std::set<std::string> chosen(banks.begin(), banks.end());
        filterAgain = chosen != browser.GetBanksFilter().GetSelection();
        browser.GetBanksFilter().SetSelectedItems(banks, false);
        // The page's description shows the first of them by its name and image.
        if (auto* page = dynamic_cast<PresetBrowser*>(browser.GetAttachedPage()); page != nullptr && !banks.empty())
            page->TellBank(banks.front());
    }
    // What follows the list's rows: the one preset that came in loaded (or the reason it is not), the presets refused
    // named, and the import's next file.
    std::optional<std::string> load;
    bool ok = true;
    if (imported.size() == 1)
    {
        // A fresh instance has loaded none of its sounds yet (its current preset names no
        // instrument): it plays this instrument all the same, so the preset that came in plays.
        std::int32_t current = mPresetManager->mCurrentPreset.mId.mInstrument;
        if (current == 0)
            current = GetProductInstrumentId();
        ok = current == imported.front()->mId.mInstrument || current == TimbrehallId;
        if (ok)
        {
            load = browser.GetPresetTargetPath(imported.front()->mId);
            // The list marks the preset loaded.
            filterAgain = true;
        }
    }
    const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
    auto afterRows = [safe, path, failedText, load, ok, refused = report.mRefused, done] {
        BrowserToolbarPreset* self = safe.getComponent();
        if (self == nullptr)
            return done(false);
        bool told = false;
        RunUserAction("BrowserToolbarPreset archive import", self, [&] {
            if (!ok)
                self->ShowExchangeError(Dialogs::MessageKind::Info, failedText);
            else if (load)
                self->RequireBrowser().LoadPresetFromPath(false, 0, *load, 0);
            if (ok && !refused.empty())
                self->ShowRefusedPresets(path, refused);
            told = true;
            done(ok && refused.empty());
        });
        if (!told)
            done(false);
    };
    // Read beside the message thread: a filter over the whole index holds it for tens of milliseconds.
    if (filterAgain)
        return browser.RefilterBesideMessageThread(std::move(afterRows));
    afterRows();
}

void BrowserToolbarPreset::ShowRefusedPresets(const std::string& path, const std::vector<std::string>& refused)
{
    ReleaseWaitHold();
    if (mMessagePopup != nullptr)
    {
        mMessagePopup->Reset(Dialogs::MessageKind::Error);
        const std::string heading = "An error occured while importing " + path + ". List of preset in error :";
        // The details box scrolls through any number of names; the message grows with its text, so
        // a popup without the box names the first few and counts the others.
        if (Widgets::TextBox* details = mMessagePopup->GetDetails())
        {
            mMessagePopup->SetMessage(heading);
            details->SetTextBoxText(NameLines(refused));
            details->OpenComponent();
        }
        else
            mMessagePopup->SetMessage(heading + "\n" + NameLines(refused, kRefusedNamesInMessage));
        // The presets that came in are there all the same: Ok tells the description so.
        const juce::Component::SafePointer<BrowserToolbarPreset> safe(this);
        mMessagePopup->SetButton(0, "Ok", [safe] {
            if (BrowserToolbarPreset* toolbar = safe.getComponent())
                toolbar->EmitSignal("ImportSuccessful");
            return true;
        }, true, true);
        mMessagePopup->Show();
    }
}

bool BrowserToolbarPreset::ImportBackupFile(const std::string& path)
{
    // The wait note would otherwise stay on screen with no way to close it.
    ShowExchangeError(Dialogs::MessageKind::Info, "This file type cannot be imported: " + path);
    return false;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
