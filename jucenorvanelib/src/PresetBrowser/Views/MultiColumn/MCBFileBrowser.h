#pragma once

// The multi-column browser over files ("MCBFileBrowser"): the content of the "Factory" and "User"
// folders under a root folder of the resources, plus the folders the user added, filtered by
// extension and ordered Factory first, User last, folders before files, then natural name order.
// A file-based editor saves through it ("SaveFile" carries the path to write; the browser then
// rebuilds and selects the new file); the user deletes files and adds or removes user folders.
//
// The user-folder list lives in the user's configuration folder (written through a temporary
// file and a rename), not in the read-only, shared resources; a list left in the resources by an
// earlier version is still read until the first change.
//
// Signals: "SaveFile" (text) and the base's. Slots: "Save", "SaveAs", "AddUserFolder" (text),
// "RemoveUserFolder" (text), "DeletePreSelected" and the base's.
// Thread: the message thread only.

#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"
#include "PresetBrowser/Views/MultiColumn/MCBFileTree.h"
#include "Samples/ISamplesManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Dialogs {
class TextInputPopup;
}

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

struct MCBFileBrowserSettings
{
    std::string mBasePath;
    std::string mRootFolder;
    std::string mUserFoldersFile;
    std::vector<std::string> mExtensions;
    std::vector<std::string> mIgnoredFolders;
    bool mTopLevelFoldersOnly = false;
    bool mCreateUserDirectory = false;
    // The base is the samples folder: the kind comes first ("Factory/<root>", "User/<root>").
    bool mUsesSampleFolder = false;
};

class MCBFileBrowser : public IMCBBrowser
{
public:
    MCBFileBrowser(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                   MCBBrowserOptions options, MCBFileBrowserSettings settings);
    ~MCBFileBrowser() override;
    // Throws CException for a missing "root-folder" and for "wildcards" together with "extensions".
    // samples: the instrument's samples manager, whose factory samples folder "uses-sample-folder"
    // browses (none: the resources folder, with a warning).
    static std::unique_ptr<MCBFileBrowser> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared,
                                                  const ISamplesManager* samples = nullptr);

    // Also takes the shared "TextInputPopup" (throws CException when missing or of another kind).
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    ItemInfo GetItemInfo(std::size_t column, std::int64_t row) const override;
    void DeleteItemWithConfirmation(MCBTreeNode* node) override;

    void Save();
    void SaveAs();
    // Returns whether the typed name was taken (the text-input popup's answer).
    bool SaveAsNamed(const std::string& name);
    void AddUserPath(const std::string& path);
    void RemoveUserPath(const std::string& path, bool rebuild);

    const std::vector<std::string>& GetUserFolders() const { return mUserFolders; }
    const std::filesystem::path& GetUserDirectory() const { return mUserDirectory; }
    std::filesystem::path GetUserFoldersFile() const;
    const MCBFileBrowserSettings& GetSettings() const { return mSettings; }

protected:
    std::unique_ptr<MCBTreeNode> CreateDataTree() override;
    MCBTreeNode* GetDefaultItem() override;
    bool DeleteItemData(MCBTreeNode& node) override;
    void SortTree() override;

private:
    void SaveImpl(const std::string& path);
    MCBTreeNode* FindNodeByPath(const std::string& path) const;
    bool SaveUserFolders();
    bool IsInsideShownFolders(const std::filesystem::path& path) const;
    void ShowMessage(std::int32_t kind, const std::string& title, const std::string& message,
                     std::function<void()> onOk, bool withCancel);

    MCBFileBrowserSettings mSettings;
    std::filesystem::path mUserDirectory;
    std::vector<std::string> mRootFolders;
    std::vector<std::string> mUserFolders;
    Dialogs::TextInputPopup* mTextInputPopup = nullptr;
    boost::signals2::signal<void(const std::string&)>* mSaveFileSignal = nullptr;
    bool mFellBack = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
