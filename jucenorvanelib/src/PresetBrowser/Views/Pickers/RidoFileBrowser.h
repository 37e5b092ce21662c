#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "Widgets/ComboboxView.h"
#include "Widgets/ISaveAsPicker.h"

#include <rapidxml/rapidxml.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
namespace Dialogs {
class MessagePopup;
class TextInputPopup;
} // namespace Dialogs
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

// A small file picker drawn as a combo box ("rido_file_browser"): the name of the current file, and
// a menu of the files of its configured folders with "Save", "Save as...", "Delete" and "Open...".
// It never reads or writes a file's content: "SaveFile" hands the path to write to whoever the
// description connects, and the file becomes current once it exists.
//
// Paths from outside (the "SetFile" and "SetFilePath" slots, a chosen file) are contained: "SetFile"
// takes plain names only, and Save and Delete act only on a file lying directly in a writable
// folder entry, checked when the menu is built and again when the action runs.
//
// Thread: the message thread only; the file system is asked synchronously there.
class RidoFileBrowser : public Widgets::ComboboxView, public Widgets::ISaveAsPicker
{
public:
    enum class EntryKind : int
    {
        Folder = 0,
        Separator = 1,
        Save = 2,
        SaveAs = 3,
        Delete = 4,
        Open = 5,
    };
    struct Entry
    {
        EntryKind mKind = EntryKind::Folder;
        // A folder's full path; an action's menu text.
        std::string mText;
        // A Save-as entry's extension (lower case, with its dot).
        std::string mExtension;
        bool mReadOnly = false;
        bool mCreate = false;
        bool mHidden = false;
        // A folder that cannot be listed (a samples folder without a samples manager).
        bool mInvalid = false;
    };
    // One opening's menu: the toolkit menu and what each id does.
    struct Menu
    {
        juce::PopupMenu mMenu;
        std::vector<std::function<void()>> mActions;
    };

    static constexpr int kMaxNameLength = 32;

    // Throws CException for an invalid sub-node, a folder that is a file or is missing without
    // "create-if-doesnt-exist" and a Save-as entry without an extension. With "param" (or titled
    // "file-path"/"file-name" parameters) the bound kind is made. A folder marked "is-sample-path"
    // lies in samplesFolder, the samples manager's folder; without one (empty) it lists nothing.
    static std::unique_ptr<RidoFileBrowser> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared, const std::string& samplesFolder);

    RidoFileBrowser(const std::string& name, std::vector<Entry> entries, std::vector<std::string> extensions);
    ~RidoFileBrowser() override;

    // Throws CException when a Save-as entry lacks the text-input popup or a writable folder, or a
    // Delete entry lacks the message popup.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void mouseDown(const juce::MouseEvent& e) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void PaintMidiLearnOverlay(juce::Graphics&) override {}

    Menu BuildMenu();
    void SetCurrentFile(const std::string& path);
    virtual void SelectFile(const std::string& path);
    virtual void DisplayFileName(const std::string& name);
    // "prev", "next", or a plain file name (with its extension) looked up in the folders.
    void SetFile(const std::string& text);
    void RefreshKnownFiles();

    void OnSave();
    void OnSaveAs(const std::string& extension) override;
    // A Save as can ask for a name and has a writable folder to put the file in.
    bool CanSaveAs() const override;
    // The Save-as popup's check of a typed name; true closes the popup.
    bool SaveAsNamed(const std::string& name, const std::string& extension);
    void OnDelete();
    void OnOpen();

    // The writable folder entry that directly holds path, or null.
    const Entry* WritableFolderOf(const std::string& path) const;

    const std::string& GetCurrentFile() const { return mCurrentFile; }
    const std::set<std::string>& GetKnownFiles() const { return mKnownFiles; }
    const std::vector<Entry>& GetEntries() const { return mEntries; }
    void SetEmptySelectionText(std::string text) { mEmptySelectionText = std::move(text); }
    const std::string& GetEmptySelectionText() const { return mEmptySelectionText; }

private:
    void FillFilenames(const Entry& folder, Menu* menu);
    std::string SaveAsFolder() const;
    void EmitSaveAndSelect(const std::string& path);
    void ShowError(const std::string& message);

    std::vector<Entry> mEntries;
    std::vector<std::string> mExtensions;
    std::set<std::string> mKnownFiles;
    std::string mCurrentFile;
    std::string mEmptySelectionText;
    Dialogs::TextInputPopup* mTextInputPopup = nullptr;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    std::unique_ptr<juce::FileChooser> mChooser;
    boost::signals2::signal<void(const std::string&)>* mFileNameChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mFileNameWithExtensionChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mFilePathChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mSaveFile = nullptr;
};

// The file combo bound to data parameters: "file-path" holds the current file's full path (a preset
// or the host's state brings it back) and "file-name" the shown name; the browser follows them.
// A path longer than the parameter holds is refused rather than stored cut, which would name
// another file.
class RidoFileBrowserControlled : public RidoFileBrowser, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr std::size_t kPathRole = 0;
    static constexpr std::size_t kNameRole = 1;

    // Throws CException when a bound parameter is not a data parameter.
    RidoFileBrowserControlled(const std::string& name, std::vector<Entry> entries, std::vector<std::string> extensions,
                              DeclarativeUI::IParameterControllerGenerator* generator,
                              const DeclarativeUI::ParamAttributesWithExpectedNames& parameters);
    ~RidoFileBrowserControlled() override;

    void SelectFile(const std::string& path) override;
    void DisplayFileName(const std::string& name) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

private:
    bool Bound(std::size_t role) const { return GetParamIdFromIdx(static_cast<int>(role)) != kNoParam; }
    std::string ParamText(std::size_t role);
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
