#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Lets the user pick a file, several files or a folder ("file_navigator") and reports the choice
// through "FileChanged", "MultiFileChanged", "FolderChanged" and "FileChangedVoid"; the folder of the
// last choice goes to its data parameter (a 256-byte block), so that the next dialog opens there. The
// child named by "selector-name" opens the file dialog on a click; the slots open all three.
//
// The dialogs are the toolkit's own, opened without a modal loop: the choice arrives later through
// Apply*Choice (tests call those directly). A choice whose folder does not fit the block keeps the
// stored folder; several paths holding ";" (the separator of the joined list) are refused.
//
// Thread: the message thread only.
class FileNavigator : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::size_t kFolderBlockSize = 256;
    enum class Kind
    {
        File,
        Files,
        Folder,
    };
    struct Titles
    {
        std::string mFile = "Please select a file to load...";
        std::string mFiles = "Please select one or multiple files to load...";
        std::string mFolder = "Please select a folder to load...";
    };
    // What opens a dialog; the default shows the toolkit's own chooser. Tests replace it.
    using DialogOpener = std::function<void(Kind kind, const std::string& title, const juce::File& start,
                                            const std::string& patterns, std::function<void(std::vector<juce::File>)> done)>;

    FileNavigator(const std::string& name, const std::string& wildcard,
                  DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~FileNavigator() override;

    static std::unique_ptr<FileNavigator> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;

    void OpenBrowser(Kind kind, bool notify);
    // The end of a dialog: an empty choice is a cancel. True when the choice was accepted.
    bool ApplyChoice(Kind kind, const std::vector<juce::File>& chosen, bool notify);

    void SetDialogOpener(DialogOpener opener) { mOpener = std::move(opener); }
    void SetTitles(Titles titles) { mTitles = std::move(titles); }
    void SetSelectorName(std::string name) { mSelectorName = std::move(name); }
    void SetDefaultLocation(const juce::File& location) { mDefaultLocation = location; }
    void SetUseDefaultLocation(bool on) { mUseDefaultLocation = on; }
    juce::File StartLocation() const { return mUseDefaultLocation ? mDefaultLocation : mLastFolder; }
    const juce::File& GetLastFolder() const { return mLastFolder; }
    const std::string& GetLastChosenPath() const { return mLastChosenPath; }
    const std::string& GetPatterns() const { return mPatterns; }

private:
    void StoreFolder(const juce::File& chosen);

    DeclarativeUI::SmartComponent* mSelector = nullptr;
    std::string mSelectorName;
    Titles mTitles;
    juce::File mDefaultLocation;
    juce::File mLastFolder;
    std::string mPatterns;
    std::string mLastChosenPath;
    bool mUseDefaultLocation = false;
    DialogOpener mOpener;
    std::unique_ptr<juce::FileChooser> mChooser;
    boost::signals2::signal<void(const std::string&)>* mFileChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mMultiFileChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mFolderChanged = nullptr;
    boost::signals2::signal<void()>* mFileChangedVoid = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
