/*
 * Turns the attributes of a UI node into a browser over files on disk and keeps its selection in
 * step with the bound parameters. Create reads the attributes into the settings, and the
 * constructor derives the root folders from them. CreateDataTree combines both with the user's
 * folder list and hands them to BuildFileTree. GetDefaultItem then maps the parameters, or the
 * configured default, to a node of that tree, and records in mFellBack when it had to settle for
 * the first file. OnParamValueChanged reads that flag right after the call, so the two must stay
 * paired.
 */
#include "PresetBrowser/Views/MultiColumn/MCBFileBrowser.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/PresetContent.h"
#include "PresetBrowser/Views/MultiColumn/MCBDescriptionFiles.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "PresetFolderNames.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <Resources.h>
#include <stlutils/PlatformFolders.h>

#include <system_error>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace fs = std::filesystem;

namespace {

// Searches depth first in tree order: a child is tested before its own children, and these before
// its next sibling. The starting node itself is not tested, so a search from the root cannot
// return the root. Gives null when nothing matches.
MCBTreeNode* FindFirst(MCBTreeNode& from, const std::function<bool(const MCBTreeNode&)>& predicate)
{
    for (std::size_t i = 0; i < from.GetChildCount(); ++i)
    {
        MCBTreeNode* child = from.GetChild(i);
        if (predicate(*child))
            return child;
        if (MCBTreeNode* found = FindFirst(*child, predicate))
            return found;
    }
    return nullptr;
}

} // namespace

// Both structs are moved in the initialiser list, so the body has to read them through
// GetOptions() and mSettings; the parameters themselves are already emptied there.
MCBFileBrowser::MCBFileBrowser(const std::string& name,
                               const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                               MCBBrowserOptions options, MCBFileBrowserSettings settings)
    : IMCBBrowser(name, parameters, std::move(options)), mSettings(std::move(settings))
{
    // Files pass, and folders pass when they have children, so a folder in which the scan accepted
    // nothing is filtered out.
    SetNodeFilter([](const MCBTreeNode& node) { return node.IsLeaf() || node.HasChildren(); });
    if (GetOptions().mUsesFactoryUserPath)
    {
        mRootFolders.clear();
        // The kind goes on the side the folder layout needs. With a root folder "Kits", the
        // samples layout gives "Factory/Kits" and "User/Kits", the resources layout "Kits/Factory"
        // and "Kits/User". CreateDataTree, IsInsideShownFolders and DeleteItemData all append
        // these entries to the base path.
        for (const std::string_view kind : PresetRootKinds)
            mRootFolders.push_back(mSettings.mUsesSampleFolder
                                       ? std::string(kind) + "/" + mSettings.mRootFolder
                                       : mSettings.mRootFolder + "/" + std::string(kind));
    }
    else
        mRootFolders = {mSettings.mRootFolder};
    if (mSettings.mCreateUserDirectory && GetOptions().mUsesFactoryUserPath)
    {
        // Either way the folder "User" inside the user root folder.
        mUserDirectory = mSettings.mUsesSampleFolder
                             ? fs::path(mSettings.mBasePath) / UserFolderName /
                                   (mSettings.mRootFolder + "/" + std::string(UserFolderName))
                             : fs::path(mSettings.mBasePath) /
                                   (mSettings.mRootFolder + "/" + std::string(UserFolderName)) / UserFolderName;
        if (!fs::create_directories(mUserDirectory))
            NORVANE_LOG("init", CLog::Debug, "Could not create folder. Path is : \"", mUserDirectory.string(), "\"");
    }
}

MCBFileBrowser::~MCBFileBrowser() = default;

// Reads the node into settings before anything is built, so a bad attribute throws without leaving
// a half-made browser. The base path ends in "/" in each branch, which GetDefaultItem relies on
// when it appends the default item as plain text.
std::unique_ptr<MCBFileBrowser> MCBFileBrowser::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared,
                                                       const ISamplesManager* samples)
{
    const Widgets::NodeAttributes a(node, shared);
    MCBFileBrowserSettings settings;
    settings.mBasePath = CSingleton<Resources>::GetInstance().GetResourcesFolder() + "/";
    settings.mUsesSampleFolder = a.Bool("uses-sample-folder", false);
    if (settings.mUsesSampleFolder && samples != nullptr)
        settings.mBasePath = samples->GetFactorySamplesFolder() + "/";
    else if (settings.mUsesSampleFolder)
    {
        // An instrument without samples has no samples folder: its resources stand in, laid out as
        // a description for the resources folder would be.
        NORVANE_LOG("gui", CLog::Warning, name,
                    ": uses-sample-folder without a samples manager; browsing the resources folder");
        // The flag has to follow the base path. Left set, it would make the constructor put the
        // kind before the root folder, the samples layout, under a resources base.
        settings.mUsesSampleFolder = false;
    }
    settings.mUserFoldersFile = a.Text("user-folders-file");
    if (!a.Has("root-folder"))
        throw CException("Mandatory attribute root-folder not found for component : " + name, "MCBFileBrowser",
                         __LINE__);
    settings.mRootFolder = a.Text("root-folder");
    // A present but empty "extensions" does not count here and leaves the list empty unless
    // "wildcards" supplies it.
    if (a.Has("extensions") && !a.Text("extensions").empty())
        settings.mExtensions = SplitFields(a.Text("extensions"));
    else if (a.Has("wildcards"))
    {
        NORVANE_LOG("gui", CLog::Warning, name,
                    " MCBFileBrowser uses legacy attribute \"wildcards\", should be ported to \"extensions\" and "
                    "format should be adapted.");
        // The legacy form carries a star that extension matching does not know: "*.wav" is stored
        // as ".wav". A piece that does not begin with a star is dropped.
        for (const std::string& piece : SplitFields(a.Text("wildcards")))
            if (piece.starts_with("*"))
                settings.mExtensions.push_back(piece.substr(1));
    }
    // Tests presence, not content: an empty "extensions" next to "wildcards" throws as well.
    if (a.Has("wildcards") && a.Has("extensions"))
        throw CException("[MCBFileBrowser] cannot use both attributes 'wildcards' and 'extensions' together, prefer "
                         "using attribute extensions",
                         "MCBFileBrowser", __LINE__);
    settings.mIgnoredFolders = SplitFields(a.Text("ignore-folder"));
    // The word "all" counts only as the first entry. It stays in the ignored list too, so a folder
    // with exactly that name is skipped by the name check.
    settings.mTopLevelFoldersOnly = !settings.mIgnoredFolders.empty() && settings.mIgnoredFolders.front() == "all";
    settings.mCreateUserDirectory = a.Bool("create-user-directory", false);
    return std::make_unique<MCBFileBrowser>(name, ReadParameters(node, name, shared), MCBBrowserOptions::Read(a),
                                            std::move(settings));
}

// The base runs first, then the popup is looked up by name. The pointer is borrowed from the
// shared components and stays null until this has run; SaveAs returns quietly while it is null.
void MCBFileBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    IMCBBrowser::InitAfterAllGUILoaded(context);
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    mTextInputPopup = &DeclarativeUI::GetRequiredComponentAs<Dialogs::TextInputPopup>(shared, "TextInputPopup");
}

// Keeps the pointer of the one signal this class adds, because SaveImpl emits through it. Other
// names are left to the base, whose result tells whether the name is known.
bool MCBFileBrowser::RegisterSignalImpl(const std::string& name)
{
    if (name == "SaveFile")
    {
        mSaveFileSignal = CreateSignal<void(const std::string&)>(name);
        return true;
    }
    return IMCBBrowser::RegisterSignalImpl(name);
}

bool MCBFileBrowser::RegisterSlotImpl(const std::string& name)
{
    if (name == "Save" || name == "SaveAs" || name == "DeletePreSelected")
    {
        // The name is captured by value because the slot outlives this call and its reference
        // parameter. One lambda serves the names of this branch and picks the action when it is
        // triggered.
        CreateSlot<void()>(name, [this, name] {
            if (name == "Save")
                Save();
            else if (name == "SaveAs")
                SaveAs();
        });
        return true;
    }
    if (name == "AddUserFolder" || name == "RemoveUserFolder")
    {
        CreateSlot<void(const std::string&)>(name, [this, name](const std::string& path) {
            if (name == "AddUserFolder")
                AddUserPath(path);
            else
                RemoveUserPath(path, true);
        });
        return true;
    }
    return IMCBBrowser::RegisterSlotImpl(name);
}

// An empty result means that no list file is configured, and SaveUserFolders then reports failure.
// With "kits.json" configured the list is <config>/Norvane/UserFolders/kits.json; without a
// configuration folder it falls back to the base path.
fs::path MCBFileBrowser::GetUserFoldersFile() const
{
    if (mSettings.mUserFoldersFile.empty())
        return {};
    const std::string config = stlutils::Platform::UserConfigHomeFolder();
    if (config.empty())
        return fs::path(mSettings.mBasePath) / mSettings.mUserFoldersFile;
    return fs::path(config) / "Norvane" / "UserFolders" / mSettings.mUserFoldersFile;
}

// Rereads the user folders from disk on each call and replaces mUserFolders. A change made only in
// memory is therefore lost here, which is why AddUserPath and RemoveUserPath write the list before
// they rebuild. Returns null when BuildFileTree finds no base folder and there are no user
// folders.
std::unique_ptr<MCBTreeNode> MCBFileBrowser::CreateDataTree()
{
    mUserFolders.clear();
    if (!mSettings.mUserFoldersFile.empty())
    {
        const fs::path file = GetUserFoldersFile();
        std::error_code error;
        // A list an earlier version kept beside the resources is read until the first change.
        const fs::path legacy = fs::path(mSettings.mBasePath) / mSettings.mUserFoldersFile;
        // Existence decides, not content: once the per-user file exists, even with an empty list,
        // the one beside the resources is no longer consulted. That way folders the user removed
        // do not return.
        mUserFolders = ReadUserFolderList(fs::exists(file, error) ? file : legacy);
    }
    FileTreeOptions options;
    options.mBasePath = mSettings.mBasePath;
    options.mRootFolders = mRootFolders;
    options.mUserFolders = mUserFolders;
    options.mExtensions = mSettings.mExtensions;
    options.mIgnoredFolders = mSettings.mIgnoredFolders;
    options.mTopLevelFoldersOnly = mSettings.mTopLevelFoldersOnly;
    std::unique_ptr<MCBFileBrowserTreeNode> root = BuildFileTree(options);
    if (root == nullptr)
        return nullptr;
    return root;
}

void MCBFileBrowser::SortTree()
{
    if (GetRoot() != nullptr)
        SortFileTree(*GetRoot());
}

// Chooses by the first source that applies: the selected-item parameter (a path), then the
// selected-item-name parameter (a display name), then the configured default item, then the first
// file. A bound path parameter ends the search in its own branch, so the name parameter is not
// consulted after it. Null when there is no tree, and possibly when the tree has no file.
MCBTreeNode* MCBFileBrowser::GetDefaultItem()
{
    MCBTreeNode* root = GetRoot();
    if (root == nullptr)
        return nullptr;
    const auto fallback = [this, root] {
        mFellBack = true;
        return root->FirstLeaf();
    };
    mFellBack = false;
    if (RoleId(kSelectedItem) != kNoParam)
    {
        std::string text = ParamText(kSelectedItem);
        if (text.empty())
        {
            // An empty path means nothing is selected. A configured dummy entry represents that
            // state, so it goes before the default item; the result is null if the tree holds no
            // dummy.
            if (!GetOptions().mDummyItem.empty())
                return FindFirst(*root, [](const MCBTreeNode& node) { return node.mIsDummy; });
            if (GetOptions().mDefaultItem.empty())
                return fallback();
            text = mSettings.mBasePath + GetOptions().mDefaultItem;
        }
        if (MCBTreeNode* found =
                FindFirst(*root, [&text](const MCBTreeNode& node) { return SameFilePath(node.GetPath(false), text); }))
            return found;
        return fallback();
    }
    if (RoleId(kSelectedItemName) != kNoParam)
    {
        const std::string name = ParamText(kSelectedItemName);
        // Only files are compared, by display name, so without folder and extension. When two
        // folders hold a file of the same name, the first in tree order is taken.
        MCBTreeNode* found = FindFirst(
            *root, [&name](const MCBTreeNode& node) { return node.IsLeaf() && node.GetDisplayName() == name; });
        return found != nullptr ? found : root->FirstLeaf();
    }
    if (!GetOptions().mDefaultItem.empty())
    {
        const std::string text = mSettings.mBasePath + GetOptions().mDefaultItem;
        if (MCBTreeNode* found =
                FindFirst(*root, [&text](const MCBTreeNode& node) { return SameFilePath(node.GetPath(false), text); }))
            return found;
    }
    return fallback();
}

void MCBFileBrowser::OnParamValueChanged(std::uint32_t paramId)
{
    // Reacts only to the path parameter, and only from outside: while the browser itself is
    // writing parameters the selection is already under way, and reacting would start it again.
    if (paramId != kNoParam && paramId == RoleId(kSelectedItem) && GetRoot() != nullptr && !IsWritingParameters())
    {
        const std::string text = ParamText(kSelectedItem);
        // Our own write after a selection comes back here: nothing to show again.
        if (GetCurrentNode() == nullptr || !SameFilePath(GetCurrentNode()->GetPath(false), text))
        {
            MCBTreeNode* item = GetDefaultItem();
            if (item != nullptr)
                SelectNode(item, false, false);
            // The parameter names a file the tree does not have, so the first file was selected in
            // its place. These signals come after SelectNode so that the last texts listeners
            // receive describe the missing file: for "/old/Kick.wav" the name becomes "Kick" and
            // path, parent and first column become empty.
            if (item != nullptr && item->GetParent() != nullptr && mFellBack)
            {
                EmitSignal("ItemPathChanged", "");
                EmitSignal("ItemNameChanged",
                           IsLegacyActivated() || text.empty() ? std::string() : fs::path(text).stem().string());
                EmitSignal("ParentItemNameChanged", "");
                EmitSignal("FirstColumnItemNameChanged", "");
            }
        }
    }
    IMCBBrowser::OnParamValueChanged(paramId);
}

// Compares normalised path text without touching the disk, so it finds what the tree holds, which
// may be a folder as well as a file.
MCBTreeNode* MCBFileBrowser::FindNodeByPath(const std::string& path) const
{
    if (GetRoot() == nullptr)
        return nullptr;
    return FindFirst(*GetRoot(), [&path](const MCBTreeNode& node) { return SameFilePath(node.GetPath(false), path); });
}

IMCBBrowser::ItemInfo MCBFileBrowser::GetItemInfo(std::size_t column, std::int64_t row) const
{
    ItemInfo info = IMCBBrowser::GetItemInfo(column, row);
    // Nodes inside a user folder carry mIsUserFolder too, so the column tells the added folder
    // itself (column 0, removable from the list) from its content (not removable). Other nodes are
    // removable unless they are factory content, and factory content is when sound design mode is
    // on.
    if (const auto* node = dynamic_cast<const MCBFileBrowserTreeNode*>(GetNodeAt(column, row)))
        info.mRemovable = node->mIsUserFolder ? column == 0 : (DetectSoundDesignModes().mEnabled || !node->mIsFactory);
    return info;
}

// True for paths strictly below a root folder or a user folder; the folder itself does not count.
// Save uses it as its condition for writing over a file, so user folders are included, unlike in
// DeleteItemData.
bool MCBFileBrowser::IsInsideShownFolders(const fs::path& path) const
{
    for (const std::string& root : mRootFolders)
        if (IsInsideFolder(path, fs::path(mSettings.mBasePath) / root))
            return true;
    for (const std::string& folder : mUserFolders)
        if (IsInsideFolder(path, folder))
            return true;
    return false;
}

void MCBFileBrowser::ShowMessage(std::int32_t kind, const std::string& title, const std::string& message,
                                 std::function<void()> onOk, bool withCancel)
{
    Dialogs::MessagePopup* popup = GetMessagePopup();
    // Without a popup nobody can answer, so the text goes to the log and onOk is not run: a
    // replace or remove that needs confirmation simply does not happen.
    if (popup == nullptr)
    {
        NORVANE_LOG("gui", CLog::Error, getName().toStdString(), ": ", message);
        return;
    }
    Views::Question question;
    question.mKind = kind;
    question.mTitle = title;
    question.mMessage = message;
    question.mOnOk = std::move(onOk);
    Views::Ask(*popup, question);
    if (!withCancel)
        popup->SetButton(1, "", [] { return true; }, false, true);
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
