/*
 * Holds what the sample browsers do apart from their lists: settings, shared signals, buttons,
 * error popups, and the import and removal of files. The concrete browser passes itself in as
 * component, listener and parameter binding, and supplies the reload, switch and choose steps
 * called from here. Imports go from a path to a checked target bank, then to a file copy, and
 * finally to selection and reload. The shown root and bank decide where a sample lands, while the
 * parameter's root and bank follow the loaded sample. FindMessagePopup has to run before errors
 * can be displayed.
 */
#include "SampleBrowser/Views/SampleBrowserPanel.h"

#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/UndoTransactionScope.h"
#include "Samples/ISamplesManager.h"
#include "SampleBrowser/Views/SampleBankFiles.h"

#include <CException.h>
#include <CLog.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

// The source text goes into the exception, so the error names the browser being built and not this
// helper.
std::string RequiredText(const Widgets::NodeAttributes& a, const char* attribute, const char* source)
{
    if (!a.Has(attribute))
        throw CException(std::string("Attribute (") + attribute + ") required not defined", source, __LINE__);
    return a.Text(attribute);
}

} // namespace

SampleBrowserPanel::Settings SampleBrowserPanel::ReadSettings(const Widgets::NodeAttributes& a,
                                                              ISamplesManager* manager, const char* source)
{
    Settings settings;
    // Without a manager the root stays empty here, and CheckBinding later rejects it with an
    // exception.
    settings.mRootFolder = manager != nullptr ? manager->GetFactorySamplesFolder() : std::string();
    settings.mDefaultBank = RequiredText(a, "default-bank", source);
    settings.mDefaultSample = RequiredText(a, "default-sample", source);
    settings.mDefaultUserBank = RequiredText(a, "default-user-bank", source);
    settings.mBankSubfolder = a.Text("bank-subfolder");
    return settings;
}

SampleBrowserPanel::SampleBrowserPanel(DeclarativeUI::SmartComponent& self,
                                       DeclarativeUI::ISmartComponentListener& listener,
                                       DeclarativeUI::IViewControlled& binding, const char* source,
                                       Settings settings)
    : mSource(source), mSettings(std::move(settings)), mSelf(self), mListener(listener), mBinding(binding),
      mClickWhere(std::string(source) + " click"), mMessageWhere(std::string(source) + " message")
{
}

// Throws unless the bound parameters fit the browser. A selector of -1 means there is no slot
// selector and skips the count check; otherwise a browser with 3 path parameters needs a selector
// with exactly 3 discrete values.
void SampleBrowserPanel::CheckBinding(std::int64_t slotSelector, const std::vector<std::uint32_t>& pathIds)
{
    if (slotSelector != -1 && mBinding.GetParameterController(static_cast<int>(slotSelector))->GetNbDiscreteValues() !=
                                  static_cast<int>(pathIds.size()))
        throw CException("SampleBrowser : Invalid correspondance between current slot discrete values and nb of "
                         "samples.",
                         mSource, __LINE__);
    for (const std::uint32_t id : pathIds)
        if (!mBinding.GetParameterController(static_cast<int>(id))->IsDataParameter())
            throw CException("SampleBrowser : Sample path param must be a data.", mSource, __LINE__);
    if (mSettings.mRootFolder.empty())
        throw CException("SampleBrowser : sample root folder not defined.", mSource, __LINE__);
}

// OnChildDeleted has already nulled the buttons that were destroyed earlier, so the listener is
// removed only from those still alive.
SampleBrowserPanel::~SampleBrowserPanel()
{
    for (DeclarativeUI::SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        if (button != nullptr)
            button->RemoveListener(&mListener);
}

// Carries its own leading slash so it can be appended straight to a bank folder: "Loops" gives
// "/Loops", and no subfolder gives an empty text instead of a trailing slash.
std::string SampleBrowserPanel::Sub() const
{
    return mSettings.mBankSubfolder.empty() ? std::string() : "/" + mSettings.mBankSubfolder;
}

// Returns false for a name it does not know, which lets the caller try its own signals. The tables
// hold pointers to members, not to one object's signals, so a single static copy serves all
// browsers.
bool SampleBrowserPanel::RegisterSharedSignal(const std::string& name)
{
    using TextSignal = boost::signals2::signal<void(const std::string&)>* SampleBrowserPanel::*;
    using VoidSignal = boost::signals2::signal<void()>* SampleBrowserPanel::*;
    static const std::unordered_map<std::string, TextSignal> texts{
        {"FileNameChanged", &SampleBrowserPanel::mFileNameChanged},
        {"RemovedSample", &SampleBrowserPanel::mRemovedSample},
        {"RemovedFolder", &SampleBrowserPanel::mRemovedFolder},
    };
    static const std::unordered_map<std::string, VoidSignal> voids{
        {"OpenFolderNavigator", &SampleBrowserPanel::mOpenFolderNavigator},
        {"OpenFileNavigator", &SampleBrowserPanel::mOpenFileNavigator},
    };
    if (const auto it = texts.find(name); it != texts.end())
        this->*(it->second) = mSelf.CreateSignal<void(const std::string&)>(name);
    else if (const auto v = voids.find(name); v != voids.end())
        this->*(v->second) = mSelf.CreateSignal<void()>(name);
    else if (name == "SwitchedToFactoryBankList")
        mSwitchedToFactoryBankList = mSelf.CreateSignal<void(int)>(name);
    else
        return false;
    return true;
}

void SampleBrowserPanel::ListenToButtons()
{
    for (DeclarativeUI::SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        if (button != nullptr)
            button->AddListener(&mListener);
}

// Throws if the context is not the builder's shared state or if the component found under this
// name is not a MessagePopup, since either case leaves the pointer null.
void SampleBrowserPanel::FindMessagePopup(const DeclarativeUI::ISharedContext& context)
{
    const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
    mMessagePopup = shared == nullptr ? nullptr
                                      : dynamic_cast<Dialogs::MessagePopup*>(
                                            DeclarativeUI::GetRequiredComponent(*shared, "MessagePopup", "", ""));
    if (mMessagePopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
}

void SampleBrowserPanel::OnChildClicked(DeclarativeUI::SmartComponent* component)
{
    DeclarativeUI::GuiBorder::Run(mClickWhere.c_str(), [&] {
        // Optional buttons that were not found are null too, so a null component would otherwise
        // match one of them and could hide the browser.
        if (component == nullptr)
            return;
        if (component == mCloseButton)
            Hide();
        else if (component == mImportFolderButton)
            DeclarativeUI::SignalSlotOwner::Emit(mSource, mOpenFolderNavigator);
        else if (component == mImportSampleButton)
            DeclarativeUI::SignalSlotOwner::Emit(mSource, mOpenFileNavigator);
    });
}

// Clears the pointer to a dying button so that neither later clicks nor the destructor touch it.
void SampleBrowserPanel::OnChildDeleted(DeclarativeUI::SmartComponent* component)
{
    for (DeclarativeUI::SmartComponent** button : {&mCloseButton, &mImportFolderButton, &mImportSampleButton})
        if (*button == component)
            *button = nullptr;
}

// Receives the reloads posted with postMessage, such as the one from ForgetRemovedBank. Messages
// of other types are ignored.
void SampleBrowserPanel::handleMessage(const juce::Message& message)
{
    DeclarativeUI::GuiBorder::Run(mMessageWhere.c_str(), [&] {
        const auto* reload = dynamic_cast<const ReloadMessage*>(&message);
        if (reload == nullptr)
            return;
        if (reload->mKind == ReloadMessage::kSamples)
            ReloadSamples();
        else if (reload->mKind == ReloadMessage::kBanks)
            ReloadBanks();
    });
}

void SampleBrowserPanel::HideSelf()
{
    mSelf.setWantsKeyboardFocus(false);
    mSelf.setVisible(false);
}

void SampleBrowserPanel::WritePath(std::uint32_t id, const std::string& text, const std::string& what)
{
    if (id == DeclarativeUI::IViewControlled::kNoParam)
        return;
    // The scope opens before the edit and closes after EndEdit, so the whole write falls into one
    // undo step. Merging is off, which keeps two quick choices in a row as two separate steps.
    const UndoTransactionScope step(mUndo ? mUndo() : nullptr,
                                    {.mName = what + " " + SampleStem(text), .mAllowMerge = false});
    DeclarativeUI::IParameterController* controller = mBinding.GetParameterController(static_cast<int>(id));
    controller->BeginEdit();
    mBinding.SetParamDataFromString(static_cast<int>(id), text, true);
    controller->EndEdit();
}

// Does nothing until FindMessagePopup has succeeded. Reset comes first because the popup is shared
// and may still hold the content of an earlier message.
void SampleBrowserPanel::ShowFileError(const std::string& title, const std::string& message)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Error);
    if (DeclarativeUI::SmartComponent* titleText = mMessagePopup->GetTitleComponent())
        titleText->SetText(title);
    mMessagePopup->SetMessage(message);
    mMessagePopup->SetButton(0, "Ok", [] { return true; }, true, true);
    mMessagePopup->Show();
}

void SampleBrowserPanel::ShowLoadingError(const std::string& reason)
{
    // An empty reason gives "Failed to load sample."; "file not found" gives "Failed to load
    // sample: file not found".
    ShowFileError("Loading failed", "Failed to load sample" + (reason.empty() ? std::string(".") : ": " + reason));
}

// ---- files: every path comes from outside (slots fed by file choosers, rows, parameters), so
// each write or removal first proves where it lands

bool SampleBrowserPanel::IsWritableBank(const std::string& folder) const
{
    // User banks are always accepted, factory banks only in the sound-design mode.
    const auto kindFolder = [this](bool factory) { return mSettings.mRootFolder + "/" + KindRoot(factory); };
    return IsBankIn(folder, kindFolder(false)) || (mSoundDesignMode && IsBankIn(folder, kindFolder(true)));
}

void SampleBrowserPanel::ImportSample(const std::string& path, bool refresh, bool select)
{
    const fs::path source(path);
    // Into a factory bank only for the sound designers: the user's copies go to their own bank.
    if (!mSoundDesignMode && mShownRoot == KindRoot(true))
        SwitchToBankList(false, mSettings.mDefaultUserBank);
    // Must be built after the possible switch above, because it reads the shown root and bank.
    // With root "/S" and the user bank "Drums" shown, it is "/S/User/Drums".
    const std::string dir = mSettings.mRootFolder + "/" + mShownRoot + "/" + mShownBank;
    if (!IsWritableBank(dir))
    {
        NORVANE_LOG("sample", CLog::Error, "Cannot import ", path, " into ", dir, ": not a bank of the user.");
        ShowFileError("Import failed", "Samples can only be imported into your own banks.");
        return;
    }
    const ImportResult copy = ImportSampleFile(source, dir);
    if (!copy.mError.empty())
        ShowFileError("Import failed", "The sample " + source.filename().string() + " could not be imported: " +
                                           copy.mError);
    else if (select)
        ChooseImported(copy.mTarget.string());
    if (refresh)
        ReloadSamples();
}

void SampleBrowserPanel::ImportFolder(const std::string& path, bool refresh)
{
    const ImportResult result = ImportSampleFolder(path, mSettings.mRootFolder + "/" + KindRoot(false),
                                                   [this](const fs::path& file) { return HasSampleExtension(file.string()); });
    // A missing target or an error ends the import with the shown bank unchanged. Single files
    // that failed are only counted and reported below, and the new bank is still opened.
    if (result.mTarget.empty() || !result.mError.empty())
    {
        ShowFileError("Import failed", path + " could not be imported: " + result.mError);
        return;
    }
    if (result.mFailedFiles > 0)
        ShowFileError("Import failed", std::to_string(result.mFailedFiles) + " samples of " + path +
                                           " could not be imported.");
    // The bank name is taken from the folder actually created, not from the source path.
    SwitchToBankList(false, result.mTarget.filename().string());
    if (refresh)
        ReloadAll();
}

// Takes paths separated by semicolons. "a.wav;b.wav" gives the piece 0 to 5, then continues at 6
// and takes the rest, since substr cuts an overlong count at the end of the text. Each import runs
// without a refresh, and one ReloadAll at the end covers them all.
void SampleBrowserPanel::AddMultipleSamples(const std::string& list)
{
    for (std::size_t start = 0;;)
    {
        const std::size_t end = list.find(';', start);
        const std::string piece = list.substr(start, end - start);
        std::error_code error;
        // The overload with an error code does not throw for a missing path; such a piece is
        // neither a folder nor a regular file and is skipped.
        const fs::file_status status = fs::status(piece, error);
        if (fs::is_directory(status))
            AddFolder(piece, false);
        else if (fs::is_regular_file(status) && HasSampleExtension(piece))
            ImportSample(piece, false, end == std::string::npos);
        // Only the last piece may become the chosen sample, so a long list does not load every
        // file in turn.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    ReloadAll();
}

// Returns the removed folder's path, or an empty text if the name was refused or the folder was
// not removed. The name is checked before it becomes part of a path, so that it cannot lead out of
// the user root.
std::string SampleBrowserPanel::RemoveUserBank(const std::string& bank)
{
    if (!IsPlainBankName(bank))
    {
        NORVANE_LOG("sample", CLog::Warning, "Bank not removed, not a bank name: ", bank);
        return {};
    }
    const fs::path dir = NormalSamplePath(mSettings.mRootFolder + "/" + KindRoot(false) + "/" + bank);
    return RemoveBankFolder(dir) ? dir.string() : std::string();
}

void SampleBrowserPanel::ForgetRemovedBank(const std::string& bank, const std::string& folder,
                                           std::string& paramSample)
{
    // The root is compared as well as the name, because a factory bank may bear the same name as
    // the removed user bank. When the loaded sample's bank is gone, the state falls back to the
    // default factory bank with no sample name.
    if (bank == mParamBank && mParamRoot == KindRoot(false))
    {
        mParamRoot = KindRoot(true);
        mParamBank = mSettings.mDefaultBank;
        paramSample.clear();
    }
    // Posted instead of called, so the bank list is rebuilt only after the current call has
    // returned.
    postMessage(new ReloadMessage(ReloadMessage::kBanks));
    DeclarativeUI::SignalSlotOwner::Emit(mSource, mRemovedFolder, folder);
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
