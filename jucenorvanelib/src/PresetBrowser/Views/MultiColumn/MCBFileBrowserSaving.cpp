// The file browser's saving, deleting and user folders.

#include "PresetBrowser/Views/MultiColumn/MCBFileBrowser.h"

#include "Dialogs/IMessagePopup.h"
#include "Dialogs/TextInputPopup.h"

#include <CLog.h>

#include <algorithm>
#include <system_error>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUserFolderError =
    "Hard drives cannot be added as a user folder.\nOnly folders containing audio files can be added.";

// The name becomes one path component below the user directory. Refusing separators, "." and ".."
// keeps it from pointing at another folder. The empty test must come first, since front() and
// back() need at least one character.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return false;
    return name.front() != ' ' && name.front() != '.' && name.back() != ' ' && name.back() != '.';
}

} // namespace

// Writes over the file of the current node; a folder or an empty selection is ignored, as there is
// no file to write to.
void MCBFileBrowser::Save()
{
    MCBTreeNode* current = GetCurrentNode();
    if (current == nullptr || !current->IsLeaf())
        return;
    // The current entry may come from a stored parameter: only a file of the shown folders is
    // written over.
    const std::string path = current->GetPath(false);
    if (!IsInsideShownFolders(path))
    {
        NORVANE_LOG("filesystem", CLog::Error, getName().toStdString(), ": refused to save outside its folders: ", path);
        return;
    }
    SaveImpl(path);
}

// Needs the user directory, which the constructor sets only when "create-user-directory" is on and
// the browser uses the factory and user folders. The name typed in the popup goes to SaveAsNamed,
// whose answer is passed back to the popup.
void MCBFileBrowser::SaveAs()
{
    if (mUserDirectory.empty())
    {
        NORVANE_LOG("init", CLog::Debug, "User folder is none. Can't save file.");
        return;
    }
    if (mTextInputPopup == nullptr)
        return;
    const std::string shown = GetCurrentNode() != nullptr ? std::string(GetCurrentNode()->GetDisplayName()) : "";
    // The popup is shared and can still be open after this browser is destroyed. The safe pointer
    // becomes null then, and the callback answers false instead of calling into a dead object.
    juce::Component::SafePointer<MCBFileBrowser> self(this);
    mTextInputPopup->Open([self](const std::string& name) { return self != nullptr && self->SaveAsNamed(name); },
                          shown, "Save As", "", 32);
    mTextInputPopup->Show();
}

// False means the name is unusable. True means it was taken over, even if the file is not written
// yet because the replace question is still open.
bool MCBFileBrowser::SaveAsNamed(const std::string& name)
{
    if (!IsPlainName(name))
        return false;
    // The first configured extension decides the type of a new file: with ".wav" and ".aif"
    // configured, "Kick" becomes "Kick.wav". The name is taken as typed, so an extension in it is
    // kept and followed by the configured one.
    const std::string fileName = name + (mSettings.mExtensions.empty() ? std::string() : mSettings.mExtensions.front());
    const fs::path path = mUserDirectory / fileName;
    std::error_code error;
    // Looks at the entry itself rather than at a link's target, so a link whose target is gone
    // also counts as existing and leads to the question instead of a silent save.
    if (fs::exists(fs::symlink_status(path, error)))
    {
        juce::Component::SafePointer<MCBFileBrowser> self(this);
        ShowMessage(Dialogs::MessageKind::Save, "",
                    "File '" + name + "' already exists. Do you want to replace it?",
                    [self, path] {
                        if (self != nullptr)
                            self->SaveImpl(path.string());
                    },
                    true);
        return true;
    }
    SaveImpl(path.string());
    EmitSignal("ItemNameChanged", name);
    return true;
}

// Shared end of Save and SaveAs. The order matters: name parameter, signal, rebuild, selection.
void MCBFileBrowser::SaveImpl(const std::string& path)
{
    // With only the name parameter bound, GetDefaultItem finds its entry by that name. Setting it
    // first makes the fallback further down look for the saved name rather than the previous one.
    if (RoleId(kSelectedItem) == kNoParam && RoleId(kSelectedItemName) != kNoParam)
        SetParamDataFromString(static_cast<int>(RoleId(kSelectedItemName)), fs::path(path).stem().string(), false);
    // The browser does not write the file itself; the signal's listeners do, during this call.
    // Only afterwards can the rebuild find the new file on disk.
    Emit("MCBFileBrowser", mSaveFileSignal, path);
    try
    {
        BuildTree();
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("filesystem", CLog::Error, "Folder ", e.what(), "SaveImpl");
    }
    // The saved file is what the user works on now; without it (nothing was written) the
    // entry the parameters name.
    MCBTreeNode* saved = FindNodeByPath(path);
    if (saved == nullptr)
        saved = GetRoot() != nullptr ? GetDefaultItem() : nullptr;
    if (saved != nullptr)
        SelectNode(saved, false, false);
}

// Adds a folder in its canonical form, so links and ".." are resolved before the checks. A folder
// already listed returns quietly; each refusal throws and ends in the one catch below, which logs
// the cause and shows the general message. fs::canonical itself throws for a path that does not
// exist.
void MCBFileBrowser::AddUserPath(const std::string& path)
{
    try
    {
        const fs::path canonical = fs::canonical(path);
        for (const std::string& folder : mUserFolders)
            if (SameFilePath(folder, canonical))
                return;
        if (const std::string reason = RefusedUserFolderReason(canonical); !reason.empty())
            throw std::runtime_error(reason + " cannot be a user folder");
        if (!fs::is_directory(canonical))
            throw std::runtime_error("not a folder");
        // The list is written before the rebuild because CreateDataTree reads it back from disk.
        // If writing fails the entry is taken out again, so memory does not claim a folder that
        // the file lacks.
        mUserFolders.push_back(canonical.string());
        if (!SaveUserFolders())
        {
            mUserFolders.pop_back();
            throw std::runtime_error("the user folder list could not be written");
        }
        BuildTree();
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("filesystem", CLog::Error, "Tried to add unsupported user path to MCB : ", getName().toStdString(),
                    ". Error path is : ", path, " (", e.what(), ")");
        ShowMessage(Dialogs::MessageKind::Save, "User Folder Error", kUserFolderError, {}, false);
    }
}

// Takes a folder off the list and leaves the disk folder alone. DeleteItemData passes false for
// rebuild, since it is still working on a node of the present tree.
void MCBFileBrowser::RemoveUserPath(const std::string& path, bool rebuild)
{
    try
    {
        // A folder gone from the disk can still be taken off the list by its stored text.
        std::error_code error;
        const fs::path canonical = fs::exists(path, error) ? fs::canonical(path) : fs::path(path);
        const auto it = std::find_if(mUserFolders.begin(), mUserFolders.end(),
                                     [&canonical](const std::string& folder) { return SameFilePath(folder, canonical); });
        if (it != mUserFolders.end())
            mUserFolders.erase(it);
        SaveUserFolders();
        if (rebuild)
            BuildTree();
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("filesystem", CLog::Error, "Tried to delete unsupported user path to MCB : ",
                    getName().toStdString(), ". Error path is : ", path, " (", e.what(), ")");
    }
}

// Writes the whole list, not a difference. False also when no list file is configured, which makes
// AddUserPath undo its addition.
bool MCBFileBrowser::SaveUserFolders()
{
    const fs::path file = GetUserFoldersFile();
    if (file.empty())
        return false;
    if (!WriteUserFolderList(file, mUserFolders))
    {
        NORVANE_LOG("gui", CLog::Error, "Could not open user folder list JSON file ", mSettings.mUserFoldersFile,
                    " for saving");
        return false;
    }
    return true;
}

// Splits by kind of node: anything not in a user folder goes to the base's confirmation, a user
// folder in the first column is offered for removal from the list, and nodes deeper inside one are
// ignored.
void MCBFileBrowser::DeleteItemWithConfirmation(MCBTreeNode* node)
{
    if (node == nullptr)
        return;
    const auto* fileNode = dynamic_cast<const MCBFileBrowserTreeNode*>(node);
    if (fileNode == nullptr || !fileNode->mIsUserFolder)
    {
        IMCBBrowser::DeleteItemWithConfirmation(node);
        return;
    }
    if (node->GetDepth() != 0)
        return; // the content of a user folder is the user's own library: never deleted here
    const std::string path = node->GetPath(false);
    // The tree can be older than the list, so the folder must still be listed before the question
    // is asked.
    if (std::none_of(mUserFolders.begin(), mUserFolders.end(),
                     [&path](const std::string& folder) { return SameFilePath(folder, path); }))
        return;
    // The callback keeps the path text and not the node: the tree may be rebuilt, and the node
    // destroyed, before the user answers.
    juce::Component::SafePointer<MCBFileBrowser> self(this);
    ShowMessage(Dialogs::MessageKind::Delete, "Remove Folder",
                "Are you sure you want to remove this folder (it will not be deleted from the disk) ?",
                [self, path] {
                    if (self != nullptr)
                        self->RemoveUserPath(path, true);
                },
                true);
}

bool MCBFileBrowser::DeleteItemData(MCBTreeNode& node)
{
    const std::string path = node.GetPath(false);
    // A listed folder in the first column only loses its list entry. This has to come before the
    // disk removal below, which would otherwise be reached with the user's own folder.
    if (node.GetDepth() == 0 && !node.IsLeaf() &&
        std::any_of(mUserFolders.begin(), mUserFolders.end(),
                    [&path](const std::string& folder) { return SameFilePath(folder, path); }))
    {
        RemoveUserPath(path, false);
        return true;
    }
    const auto* fileNode = dynamic_cast<const MCBFileBrowserTreeNode*>(&node);
    // Only files of the browser's own root folders are deleted, never a user folder's content,
    // never anything outside (the tree may be older than the disk).
    bool inside = false;
    // Only mRootFolders are checked here, not mUserFolders, so a path below a user folder does not
    // qualify by that folder. IsInsideFolder resolves links, so the place on disk counts rather
    // than the spelling.
    for (const std::string& root : mRootFolders)
        inside = inside || IsInsideFolder(path, fs::path(GetSettings().mBasePath) / root);
    if ((fileNode != nullptr && fileNode->mIsUserFolder) || !inside)
    {
        NORVANE_LOG("MCBFileBrowser", CLog::Error, "Failed to remove file", path, "Error code:", "outside the browser's folders");
        return false;
    }
    std::error_code error;
    // Does not descend: a folder that still has content stays, error is set and the result is
    // false.
    const bool removed = fs::remove(path, error); // a file, an empty folder or a link itself
    if (!removed)
        NORVANE_LOG("MCBFileBrowser", CLog::Error, "Failed to remove file", path, "Error code:",
                    error ? error.message() : "no such file");
    return removed;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
