/*
 * Shows a drop-down of files from configured folders and offers to save, delete or open them.
 * Create reads the folders and actions from XML; a click builds a fresh menu whose ids index a
 * list of actions. A picked file goes through SelectFile to SetCurrentFile, which stores
 * mCurrentFile, emits the three file signals and updates the text. Files are written by the
 * receiver of the SaveFile signal, not here, and Save and Delete first ask WritableFolderOf. The
 * controlled variant sends path and name through bound parameters, and its change callback
 * completes the selection.
 */
#include "PresetBrowser/Views/Pickers/RidoFileBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/PresetTaxonomy.h"
#include "Resources.h"
#include "xml_tools.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "RidoFileBrowser";

void LogError(const std::string& text)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, text);
}

// Puts exactly one '/' between "a" and "b" and adds none if either side brings its own. It joins
// plain text, so a value that starts with '/' still lands below base, whereas the '/' operator of
// fs::path would let it replace base.
std::string Join(const std::string& base, const std::string& value)
{
    if (base.empty() || value.empty())
        return base + value;
    if (base.back() == '/' || value.front() == '/')
        return base + value;
    return base + "/" + value;
}

// Cuts at the last dot: "/x/Pad.v2.wav" gives "Pad.v2". Unlike fs::path::stem, a name whose only
// dot comes first, such as ".abc", gives an empty text.
std::string Stem(const std::string& path)
{
    const std::string last = fs::path(path).filename().string();
    const std::size_t dot = last.rfind('.');
    return dot == std::string::npos ? last : last.substr(0, dot);
}

// A name typed or handed over by a slot: one path element, no climbing.
bool IsPlainName(const std::string& name)
{
    // The zero character is excluded because system calls would end the path there and so reach a
    // different file than the text names.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos;
}

// Compares what the paths refer to, not their spelling, so links and extra slashes do not matter.
// An error, such as a missing folder, counts as "not the same", which makes callers refuse.
bool SameDirectory(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
}

std::vector<std::string> Extensions(const std::string& list)
{
    std::vector<std::string> extensions;
    std::string piece;
    // Runs one step past the end so that the last piece is stored without a closing ';'. The test
    // of at has to stay ahead of list[at].
    for (std::size_t at = 0; at <= list.size(); ++at)
    {
        if (at == list.size() || list[at] == ';')
        {
            if (!piece.empty())
                extensions.push_back(DeclarativeUI::GetLowerCaseExtension(piece));
            piece.clear();
        }
        else
            piece += list[at];
    }
    return extensions;
}

RidoFileBrowser::Entry Action(RidoFileBrowser::EntryKind kind, std::string text)
{
    RidoFileBrowser::Entry entry;
    entry.mKind = kind;
    entry.mText = std::move(text);
    return entry;
}

// A shared component that may be missing: null then.
DeclarativeUI::SmartComponent* FindShared(const DeclarativeUI::SShared& shared, const char* name)
{
    try
    {
        return DeclarativeUI::GetRequiredComponent(shared, name, "", "");
    }
    catch (const CException&)
    {
        return nullptr;
    }
}

} // namespace

// Entries keep the order of the child nodes, which is also the order of the menu and of the search
// in SetFile. A faulty description throws here, before a browser exists.
std::unique_ptr<RidoFileBrowser> RidoFileBrowser::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         const std::string& samplesFolder)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const std::vector<std::string> extensions =
        Extensions(XMLUtils::GetAttributeOrDefault("extension", &node, style, ""));
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    std::vector<Entry> entries;
    // Constants are resolved in an attribute that is present; the fallback is taken as it stands.
    auto text = [&](const rapidxml::xml_node<>& child, const char* attribute, const std::string& fallback) {
        const rapidxml::xml_attribute<>* found = child.first_attribute(attribute);
        return found == nullptr ? fallback : shared.ResolveConstants(XmlValueOf(*found));
    };
    auto flag = [&](const rapidxml::xml_node<>& child, const char* attribute) {
        return XMLUtils::GetBoolAttributeValue(attribute, &child, nullptr, false, shared.GetNumericConstants());
    };
    DeclarativeUI::ProcessChildNodes(node, shared, "", [&](const rapidxml::xml_node<>& child) {
        const std::string tag(XmlNameOf(child));
        Entry entry;
        if (tag == "folder")
        {
            const rapidxml::xml_attribute<>* path = child.first_attribute("path");
            if (path == nullptr)
                throw CException("Attribute (path) required not defined", kSource, __LINE__);
            entry.mReadOnly = flag(child, "is-read-only");
            entry.mCreate = flag(child, "create-if-doesnt-exist");
            entry.mHidden = flag(child, "dont-show-in-list");
            const bool samplePath = flag(child, "is-sample-path");
            if (samplePath && samplesFolder.empty())
            {
                // No samples manager here: a samples folder cannot be found, and is never guessed
                // (relative to the host's working folder) nor created.
                entry.mInvalid = true;
                entry.mCreate = false;
                entry.mText = shared.ResolveConstants(XmlValueOf(*path));
                LogError("[RidoFileBroswer] no samples folder for the sample path " + entry.mText);
                entries.push_back(entry);
                // Leaves the lambda for this child only. The invalid entry stays in the list, and
                // the code that reads, searches or saves skips it.
                return;
            }
            // Ordinary paths are relative to the resources folder, sample paths to the samples
            // folder.
            entry.mText = Join(samplePath ? samplesFolder : resources, shared.ResolveConstants(XmlValueOf(*path)));
            std::error_code error;
            const fs::file_status status = fs::status(entry.mText, error);
            if (fs::exists(status) && !fs::is_directory(status))
                throw CException("RidoFileBrowser : folder path " + entry.mText + " is not a directory.", kSource,
                                 __LINE__);
            // A missing folder marked for creation is accepted but not made yet; that happens when
            // the menu is opened or a file is saved under a new name.
            if (!fs::exists(status) && !entry.mCreate)
                throw CException("RidoFileBrowser : folder path " + entry.mText +
                                     " doesn't exist. Add create-if-doesnt-exist=\"1\" to this node to force creating "
                                     "the folder at runtime.",
                                 kSource, __LINE__);
        }
        else if (tag == "separator")
            entry.mKind = EntryKind::Separator;
        else if (tag == "save")
            entry = Action(EntryKind::Save, text(child, "text", "Save"));
        else if (tag == "delete")
            entry = Action(EntryKind::Delete, text(child, "text", "Delete"));
        else if (tag == "open")
            entry = Action(EntryKind::Open, text(child, "text", "Open..."));
        else if (tag == "save_as")
        {
            entry = Action(EntryKind::SaveAs, text(child, "text", "Save as..."));
            // With exactly one extension for the whole browser the new file can only get that one.
            // With none or several the choice would be open, so the node has to name its own.
            if (extensions.size() == 1)
                entry.mExtension = extensions.front();
            else
            {
                const rapidxml::xml_attribute<>* extension = child.first_attribute("extension");
                if (extension == nullptr)
                    throw CException("Attribute (extension) required not defined", kSource, __LINE__);
                entry.mExtension = DeclarativeUI::GetLowerCaseExtension(XmlValueOf(*extension));
            }
        }
        else if (tag == "multiple_params")
            return;
        else
            throw CException("RidoFileBrowser : invalid sub-node " + tag, kSource, __LINE__);
        entries.push_back(entry);
    });
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), {"file-path", "file-name"}};
    DeclarativeUI::SParameterAttribute& read = parameters.mAttributes;
    // A single "param" is the file path.
    if (read.mParamIds.empty() && read.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
    {
        // Moves the single id into the list, where it takes the first position and so the first
        // expected name, "file-path". The list is also what decides below whether the browser is
        // bound.
        read.mParamIds = {read.mParamId};
        read.mParamNames.clear();
    }
    const bool bound = !read.mParamIds.empty();
    std::unique_ptr<RidoFileBrowser> browser;
    if (bound)
        browser = std::make_unique<RidoFileBrowserControlled>(name, std::move(entries), extensions,
                                                              parameters.mAttributes.mGenerator, parameters);
    else
        browser = std::make_unique<RidoFileBrowser>(name, std::move(entries), extensions);
    browser->SetEmptySelectionText(XMLUtils::GetAttributeOrDefault("empty-selection-text", &node, style, ""));
    browser->SetUpDropDown(node, shared);
    return browser;
}

RidoFileBrowser::RidoFileBrowser(const std::string& name, std::vector<Entry> entries,
                                 std::vector<std::string> extensions)
    : ComboboxView(name), mEntries(std::move(entries)), mExtensions(std::move(extensions))
{
}

RidoFileBrowser::~RidoFileBrowser() = default;

bool RidoFileBrowser::RegisterSignalImpl(const std::string& name)
{
    using Signal = boost::signals2::signal<void(const std::string&)>*;
    // The four signals of this class share one signature, so the name only has to pick the member
    // that receives the new signal. Other names go to the base class.
    Signal* slot = name == "FileNameChanged"                ? &mFileNameChanged
                   : name == "FileNameWithExtensionChanged" ? &mFileNameWithExtensionChanged
                   : name == "FilePathChanged"              ? &mFilePathChanged
                   : name == "SaveFile"                     ? &mSaveFile
                                                            : nullptr;
    if (slot == nullptr)
        return ComboboxView::RegisterSignalImpl(name);
    *slot = CreateSignal<void(const std::string&)>(name);
    return true;
}

bool RidoFileBrowser::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetFile")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) { SetFile(text); });
    else if (name == "SetFilePath")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& path) {
            // A path that does not exist is ignored. An existing one becomes current even outside
            // the configured folders; Save and Delete are then missing from the menu, because
            // WritableFolderOf finds no folder for it.
            std::error_code error;
            if (fs::exists(path, error))
                SetCurrentFile(path);
        });
    else if (name == "ResetFileName")
        CreateSlot<void()>(name, [this] {
            // Clears the names and the shown text but leaves mCurrentFile alone and emits no path
            // change, so "next" still steps on from the same file.
            Emit(kSource, mFileNameWithExtensionChanged, std::string());
            Emit(kSource, mFileNameChanged, std::string());
            DisplayFileName({});
        });
    else
        return ComboboxView::RegisterSlotImpl(name);
    return true;
}

// The popups are looked up here because they are components of their own and need not exist while
// this one is being created.
void RidoFileBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    ComboboxView::InitAfterAllGUILoaded(context);
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    auto has = [&](EntryKind kind) {
        return std::any_of(mEntries.begin(), mEntries.end(), [kind](const Entry& e) { return e.mKind == kind; });
    };
    // Found even without a Save-as entry of its own: a neighbour's menu may offer this browser's save.
    mTextInputPopup = dynamic_cast<Dialogs::TextInputPopup*>(FindShared(shared, "TextInputPopup"));
    if (has(EntryKind::SaveAs))
    {
        if (mTextInputPopup == nullptr)
            throw CException("Mandatory component TextInputPopup not found", kSource, __LINE__);
        if (SaveAsFolder().empty())
            throw CException("[RidoFileBrowser] You're adding a SaveAs option but all folders are read only.",
                             kSource, __LINE__);
    }
    // Only Delete cannot do without this popup. Lacking it, a save under an existing name is
    // refused and errors go to the log.
    mMessagePopup = dynamic_cast<Dialogs::MessagePopup*>(FindShared(shared, "MessagePopup"));
    if (mMessagePopup == nullptr && has(EntryKind::Delete))
        throw CException("Mandatory component MessagePopup not found", kSource, __LINE__);
    RefreshKnownFiles();
}

// Adds the folder's matching files to mKnownFiles and, if a menu is given, one item per file.
// Sub-folders are not entered.
void RidoFileBrowser::FillFilenames(const Entry& folder, Menu* menu)
{
    std::error_code error;
    if (folder.mInvalid || !fs::is_directory(folder.mText, error))
        return;
    std::vector<std::string> paths;
    // The error_code forms keep an unreadable folder from throwing; the loop ends at the first
    // error, and the files found until then are still used.
    for (fs::directory_iterator it(folder.mText, error), end; !error && it != end; it.increment(error))
    {
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || it->path().filename() == ".DS_Store")
            continue;
        const std::string path = it->path().string();
        // An empty extension list lets files of any kind through.
        if (!mExtensions.empty()
            && std::find(mExtensions.begin(), mExtensions.end(), DeclarativeUI::GetLowerCaseExtension(path))
                   == mExtensions.end())
            continue;
        paths.push_back(path);
    }
    if (error)
        LogError("[RidoFileBroswer] Trying to read in an invalid path " + folder.mText);
    // A directory is read in no particular order, so the paths are sorted. Files with the stem
    // "Default" come first: Bass, Default, Alpha become Default, Alpha, Bass. Two files of equal
    // stem, which differ in extension, are ordered by path, which keeps the comparison consistent.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        const std::string stemA = Stem(a);
        const std::string stemB = Stem(b);
        if (stemA != stemB)
        {
            if (stemA == "Default")
                return true;
            if (stemB == "Default")
                return false;
        }
        return a < b;
    });
    for (const std::string& path : paths)
    {
        mKnownFiles.insert(path);
        if (menu == nullptr)
            continue;
        // The action is stored before the item is added, so the item's id is the new size,
        // starting at 1; 0 is what JUCE reports for a dismissed menu.
        menu->mActions.push_back([this, path] { SelectFile(path); });
        menu->mMenu.addItem(static_cast<int>(menu->mActions.size()), juce::String::fromUTF8(Stem(path).c_str()));
    }
}

void RidoFileBrowser::RefreshKnownFiles()
{
    mKnownFiles.clear();
    for (const Entry& entry : mEntries)
        if (entry.mKind == EntryKind::Folder)
            FillFilenames(entry, nullptr);
}

// Gives the writable folder that directly holds the file, or null. Save and Delete depend on this
// answer, so whatever is unclear has to end in null. The pointer refers into mEntries.
const RidoFileBrowser::Entry* RidoFileBrowser::WritableFolderOf(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    std::error_code error;
    // symlink_status looks at the link itself, so a link is refused here even though it may be
    // listed: otherwise a file placed elsewhere could be overwritten through it.
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
        return nullptr;
    const fs::path parent = fs::path(path).parent_path();
    for (const Entry& entry : mEntries)
        if (entry.mKind == EntryKind::Folder && !entry.mReadOnly && !entry.mInvalid && SameDirectory(parent, entry.mText))
            return &entry;
    return nullptr;
}

// Built anew for each click, so that the items match the files on disk and the current file at
// that moment.
RidoFileBrowser::Menu RidoFileBrowser::BuildMenu()
{
    Menu menu;
    mKnownFiles.clear();
    auto add = [&menu](const std::string& text, std::function<void()> action) {
        menu.mActions.push_back(std::move(action));
        menu.mMenu.addItem(static_cast<int>(menu.mActions.size()), juce::String::fromUTF8(text.c_str()));
    };
    for (const Entry& entry : mEntries)
        switch (entry.mKind)
        {
        case EntryKind::Folder:
        {
            // Hidden folders give no items and their files are not in mKnownFiles after this;
            // RefreshKnownFiles brings them back before "prev" and "next" step.
            if (entry.mHidden)
                break;
            std::error_code error;
            if (!entry.mInvalid && !fs::exists(entry.mText, error) && entry.mCreate)
                fs::create_directories(entry.mText, error);
            // Checked again after the attempt to create it, because create_directories reports a
            // failure only through error and the folder may have vanished since Create.
            if (entry.mInvalid || !fs::is_directory(entry.mText, error))
            {
                LogError("[RidoFileBroswer] Trying to read in an invalid path " + entry.mText);
                break;
            }
            FillFilenames(entry, &menu);
            break;
        }
        case EntryKind::Separator:
            menu.mMenu.addSeparator();
            break;
        case EntryKind::Save:
            // Offered only for a file that may be changed. OnSave and OnDelete ask again, since
            // the menu can stay open while the file changes.
            if (WritableFolderOf(mCurrentFile) != nullptr)
                add(entry.mText, [this] { OnSave(); });
            break;
        case EntryKind::SaveAs:
            add(entry.mText, [this, extension = entry.mExtension] { OnSaveAs(extension); });
            break;
        case EntryKind::Delete:
            if (WritableFolderOf(mCurrentFile) != nullptr)
                add(entry.mText, [this] { OnDelete(); });
            break;
        case EntryKind::Open:
            add(entry.mText, [this] { OnOpen(); });
            break;
        }
    return menu;
}

void RidoFileBrowser::mouseDown(const juce::MouseEvent& e)
{
    if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
        return;
    // The menu is answered after this method has returned, so the actions are shared with the
    // callback to keep them alive until then.
    auto menu = std::make_shared<Menu>(BuildMenu());
    menu->mMenu.setLookAndFeel(&getLookAndFeel());
    menu->mMenu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                              [safe = juce::Component::SafePointer<RidoFileBrowser>(this), menu](int chosen) {
                                  // The actions hold a plain this, so the browser must be known to
                                  // exist before one of them runs.
                                  if (safe.getComponent() == nullptr || chosen <= 0
                                      || static_cast<std::size_t>(chosen) > menu->mActions.size())
                                      return;
                                  DeclarativeUI::GuiBorder::Run(kSource, [&] { menu->mActions[chosen - 1](); });
                              });
    ComboboxView::mouseExit(e);
}

// The member is set before the signals go out, so that a receiver that leads back here finds the
// new file. For "/a/Pad.v2.wav" they carry the path, "Pad.v2.wav" and "Pad.v2"; an empty path
// sends three empty texts and shows the empty-selection text.
void RidoFileBrowser::SetCurrentFile(const std::string& path)
{
    mCurrentFile = path;
    Emit(kSource, mFilePathChanged, path);
    Emit(kSource, mFileNameWithExtensionChanged, fs::path(path).filename().string());
    Emit(kSource, mFileNameChanged, Stem(path));
    DisplayFileName(Stem(path));
}

// The step the controlled variant overrides: picks from the menu, SetFile, the chooser and a
// finished save come through here, so that a bound path parameter can be written first.
void RidoFileBrowser::SelectFile(const std::string& path)
{
    SetCurrentFile(path);
}

void RidoFileBrowser::DisplayFileName(const std::string& name)
{
    SetDisplayedText(name.empty() ? mEmptySelectionText : name);
}

void RidoFileBrowser::SetFile(const std::string& text)
{
    if (text == "prev" || text == "next")
    {
        // Files may have come or gone since the last read, and a menu built meanwhile has left out
        // the hidden folders.
        RefreshKnownFiles();
        if (mKnownFiles.size() < 2)
            return;
        // Steps wrap around: among a, b and c, "next" after c gives a and "prev" before a gives c.
        // If the current file is not among them, "next" starts at the first and "prev" at the
        // last.
        auto found = mKnownFiles.find(mCurrentFile);
        if (text == "next")
            found = found == mKnownFiles.end() || std::next(found) == mKnownFiles.end() ? mKnownFiles.begin()
                                                                                        : std::next(found);
        else
            found = found == mKnownFiles.end() || found == mKnownFiles.begin() ? std::prev(mKnownFiles.end())
                                                                               : std::prev(found);
        SelectFile(*found);
        return;
    }
    // A name that would climb out of the folders (or name a sub-folder's file) is refused.
    if (!IsPlainName(text))
    {
        LogError("[RidoFileBrowser] SetFile refuses the name " + text);
        return;
    }
    // The first folder that holds the name wins, hidden ones included. The text has to carry its
    // extension, as it is compared with the whole file name; if no folder has it, the selection
    // stays.
    for (const Entry& entry : mEntries)
    {
        if (entry.mKind != EntryKind::Folder || entry.mInvalid)
            continue;
        const std::string path = Join(entry.mText, text);
        std::error_code error;
        if (fs::exists(path, error))
            return SelectFile(path);
    }
}

// The last writable folder wins when there are several; an empty text means there is none.
std::string RidoFileBrowser::SaveAsFolder() const
{
    std::string folder;
    for (const Entry& entry : mEntries)
        if (entry.mKind == EntryKind::Folder && !entry.mReadOnly && !entry.mInvalid)
            folder = entry.mText;
    return folder;
}

// Expects the receiver to have written the file by the time Emit returns, since the check follows
// at once.
void RidoFileBrowser::EmitSaveAndSelect(const std::string& path)
{
    Emit(kSource, mSaveFile, path);
    std::error_code error;
    // The receiver writes the file; one that did not leaves the current file as it was.
    if (fs::is_regular_file(path, error))
        SelectFile(path);
    else
        ShowError("The file could not be saved.");
}

void RidoFileBrowser::OnSave()
{
    // Checked again now: the current file may have changed since the menu was built.
    if (WritableFolderOf(mCurrentFile) == nullptr)
        return LogError("[RidoFileBrowser] Save refused outside the writable folders: " + mCurrentFile);
    // The path stays the same, so there is nothing to select afterwards.
    Emit(kSource, mSaveFile, mCurrentFile);
}

void RidoFileBrowser::OnSaveAs(const std::string& extension)
{
    if (mTextInputPopup == nullptr)
        return;
    mTextInputPopup->Open(
        [safe = juce::Component::SafePointer<RidoFileBrowser>(this), extension](const std::string& name) {
            // The popup may outlive the browser; with nobody left to save for, the name is simply
            // taken as dealt with.
            auto* browser = safe.getComponent();
            return browser == nullptr || browser->SaveAsNamed(name, extension);
        },
        mCurrentFile.empty() ? std::string() : Stem(mCurrentFile), "Save As", "", kMaxNameLength);
    mTextInputPopup->Show();
}

// Tells whether a save under a new name can be offered. It is false until InitAfterAllGUILoaded
// has looked up the input popup.
bool RidoFileBrowser::CanSaveAs() const
{
    return mTextInputPopup != nullptr && !SaveAsFolder().empty();
}

// False means the save was turned down: a bad name, no writable folder, or an existing file with
// no popup to ask. True means that it was passed to the receiver or that the question about
// replacing is on screen, so true does not promise a written file.
bool RidoFileBrowser::SaveAsNamed(const std::string& name, const std::string& extension)
{
    if (name.empty() || !IsPlainName(name) || CheckNameValidity(name) != 0)
        return false;
    const std::string folder = SaveAsFolder();
    if (folder.empty())
        return false;
    // The extension is appended as it is, so it has to bring its own dot. The name was checked for
    // '/' before, which keeps the path directly inside the folder.
    const std::string path = Join(folder, name + extension);
    std::error_code error;
    // A save offered elsewhere (a neighbour's menu) may come before this menu ever made the folder;
    // a missing folder got past the description only with create-if-doesnt-exist.
    if (!fs::exists(folder, error))
        fs::create_directories(folder, error);
    if (!fs::exists(path, error))
    {
        EmitSaveAndSelect(path);
        return true;
    }
    // Without a popup to ask, an existing file is never replaced.
    if (mMessagePopup == nullptr)
    {
        LogError("[RidoFileBrowser] Save as refused: " + path + " exists and nobody can be asked");
        return false;
    }
    mMessagePopup->Reset(Dialogs::MessageKind::Save);
    if (auto* title = mMessagePopup->GetTitleComponent())
        title->SetText("Save As");
    mMessagePopup->SetMessage("File '" + name + "' already exists. Do you want to replace it?");
    mMessagePopup->SetButton(
        0, "Ok",
        [safe = juce::Component::SafePointer<RidoFileBrowser>(this), path] {
            // The answer comes later, when the browser may be gone. The path was fixed when the
            // question was asked, so a change of selection in between does not redirect the save.
            if (auto* browser = safe.getComponent())
                browser->EmitSaveAndSelect(path);
            return true;
        },
        true, true);
    mMessagePopup->SetButton(1, "Cancel", [] { return true; }, true, true);
    mMessagePopup->Show();
    return true;
}

void RidoFileBrowser::OnDelete()
{
    if (mMessagePopup == nullptr || WritableFolderOf(mCurrentFile) == nullptr)
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Delete);
    mMessagePopup->SetMessage("Are you sure you want to remove this file?");
    // The file shown when the question was asked is the one removed, and only while it still lies
    // directly in a writable folder.
    mMessagePopup->SetButton(
        0, "Ok",
        [safe = juce::Component::SafePointer<RidoFileBrowser>(this), path = mCurrentFile] {
            auto* browser = safe.getComponent();
            if (browser == nullptr)
                return true;
            std::error_code error;
            // The order matters: remove runs only if the file still passes the folder check at the
            // time of the answer.
            if (browser->WritableFolderOf(path) == nullptr || !fs::remove(path, error))
                LogError("Failed to remove file" + path + "Error code:" + error.message());
            browser->SetCurrentFile({});
            return true;
        },
        true, true);
    mMessagePopup->SetButton(1, "Cancel", [] { return true; }, true, true);
    mMessagePopup->Show();
}

void RidoFileBrowser::OnOpen()
{
    // Extensions ".a" and ".b" give the pattern "*.a;*.b". Without extensions it stays empty,
    // which JUCE takes as all files.
    juce::String pattern;
    for (const std::string& extension : mExtensions)
        pattern += (pattern.isEmpty() ? "*" : ";*") + juce::String::fromUTF8(extension.c_str());
    // Held as a member because a juce::FileChooser has to live until its asynchronous answer
    // arrives.
    mChooser = std::make_unique<juce::FileChooser>("Find a file", juce::File(), pattern);
    mChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe = juce::Component::SafePointer<RidoFileBrowser>(this)](const juce::FileChooser& chooser) {
                              auto* browser = safe.getComponent();
                              const juce::File chosen = chooser.getResult();
                              // An empty juce::File is the answer of a cancelled chooser. A chosen
                              // file may lie outside the configured folders and is selected all
                              // the same.
                              if (browser != nullptr && chosen != juce::File())
                                  DeclarativeUI::GuiBorder::Run(kSource, [&] {
                                      browser->SelectFile(chosen.getFullPathName().toStdString());
                                  });
                          });
}

void RidoFileBrowser::ShowError(const std::string& message)
{
    // Without a popup the message still reaches the log.
    if (mMessagePopup == nullptr)
        return LogError("[RidoFileBrowser] " + message);
    mMessagePopup->Reset(Dialogs::MessageKind::Error);
    mMessagePopup->SetMessage(message);
    mMessagePopup->SetButton(0, "Ok", [] { return true; }, true, true);
    mMessagePopup->Show();
}

RidoFileBrowserControlled::RidoFileBrowserControlled(const std::string& name, std::vector<Entry> entries,
                                                     std::vector<std::string> extensions,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     const DeclarativeUI::ParamAttributesWithExpectedNames& parameters)
    : RidoFileBrowser(name, std::move(entries), std::move(extensions)),
      IViewControlledWithParamList(generator, parameters)
{
    // Path and name are read and written as bytes of text, which an ordinary value parameter
    // cannot hold, so a wrong binding is refused at construction.
    if (Bound(kPathRole) && !GetParameterControllerAt(kPathRole)->IsDataParameter())
        throw CException("RidoFileBrowser : file path param must be a data.", kSource, __LINE__);
    if (Bound(kNameRole) && !GetParameterControllerAt(kNameRole)->IsDataParameter())
        throw CException("RidoFileBrowser : file name param must be a data.", kSource, __LINE__);
}

RidoFileBrowserControlled::~RidoFileBrowserControlled() = default;

// The text ends at the first zero byte or, if there is none, at the end of the block: a block of 8
// bytes holding "ab" and zeros gives "ab". The role has to be bound, which the callers check.
std::string RidoFileBrowserControlled::ParamText(std::size_t role)
{
    const DeclarativeUI::IParameterController::DataView data = GetParameterControllerAt(role)->GetDataValue();
    const char* bytes = static_cast<const char*>(data.mData);
    if (bytes == nullptr)
        return {};
    return std::string(bytes, std::find(bytes, bytes + data.mSize, '\0'));
}

void RidoFileBrowserControlled::SelectFile(const std::string& path)
{
    if (!Bound(kPathRole))
        return RidoFileBrowser::SelectFile(path);
    const int id = static_cast<int>(GetParamIdFromIdx(static_cast<int>(kPathRole)));
    // The >= keeps one byte for the closing zero: a parameter of 16 bytes takes a path of at most
    // 15. A longer one is refused whole, since a cut path would name another file.
    if (path.size() >= GetParameterControllerAt(kPathRole)->GetDataSize())
        return LogError("[RidoFileBrowser] the path does not fit its parameter: " + path);
    // The file becomes current when the parameter reports its change.
    SetParamDataFromString(id, path, true);
}

void RidoFileBrowserControlled::DisplayFileName(const std::string& name)
{
    if (!Bound(kNameRole))
        return RidoFileBrowser::DisplayFileName(name);
    // With a bound name the text goes to the parameter first and is shown once its change is
    // reported.
    SetParamDataFromString(static_cast<int>(GetParamIdFromIdx(static_cast<int>(kNameRole))), name, true);
}

// Completes what SelectFile and DisplayFileName began. A new path calls SetCurrentFile, which
// emits the signals and reaches DisplayFileName; that writes the name parameter, if bound, and its
// change shows the text. SelectFile would be wrong here, as it would write the path parameter
// again.
void RidoFileBrowserControlled::OnParamValueChanged(std::uint32_t paramId)
{
    if (Bound(kPathRole) && paramId == GetParamIdFromIdx(static_cast<int>(kPathRole)))
        SetCurrentFile(ParamText(kPathRole));
    else if (Bound(kNameRole) && paramId == GetParamIdFromIdx(static_cast<int>(kNameRole)))
    {
        const std::string text = ParamText(kNameRole);
        // Sets the text directly, because DisplayFileName would write the same parameter once
        // more.
        SetDisplayedText(text.empty() ? GetEmptySelectionText() : text);
    }
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
