#pragma once

#include "Authoring/SoundDesign/ExportPresetList.h"
#include "Authoring/SoundDesign/ImportBank.h"
#include "Authoring/SoundDesign/UtilityOperation.h"
#include "Authoring/SoundDesign/Views/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

class IParameterDescriber;

// An operation body run by the sound-design mode's task runner with its stop and progress.
using UtilityTask = std::function<UtilityStatus(const UtilityControl&)>;
// Hands a task to the runner; false when it refused (another task runs).
using StartUtilityTask = std::function<bool(UtilityTask)>;

// A file or folder question of the tab, answered later with the chosen path (empty: dismissed).
struct FileQuestion
{
    std::string mTitle;
    juce::File mInitial;
    std::string mPattern = "*";
    bool mSave = false;
    bool mFolder = false;
};
using AskForFile = std::function<void(const FileQuestion&, std::function<void(std::string)>)>;
// A choice among texts, answered later with the chosen one (empty: dismissed).
using AskForChoice = std::function<void(const std::vector<std::string>&, juce::Component& near,
                                        std::function<void(std::string)>)>;

// What the export tab reads and starts; each reader is asked on the message thread at the click.
struct ExportTabContext
{
    // The presets the tools work on (the chosen pack, the result list or its selection) with the
    // pack name and the resolved export folder.
    std::function<PresetListExportInput()> mPresetList;
    // The files of the presets selected in the browser's result list; none when there is no list
    // to select in (unset: none). Throws when the browser cannot be asked.
    std::function<std::optional<std::vector<std::string>>()> mSelectedPresetPaths;
    // The spelling findings of the last validation.
    std::function<std::vector<std::string>()> mSpellIssues;
    // The stored export folder (empty: none) and its change.
    std::function<std::string()> mStoredExportFolder;
    std::function<void(const std::string&)> mSetExportFolder;
    IPresetManager* mPresetManager = nullptr;
    std::shared_ptr<IParameterDescriber> mDescriber;
    std::string mPresetsRoot;
    SampleCheck mSampleCheck = SkipSampleCheck;
    // Dialogs: the toolkit's asynchronous ones unless given.
    AskForFile mAskForFile;
    AskForChoice mAskForChoice;
};

// The "Export" tab of the sound-design window: the list, comment, artist and spelling exports,
// the bank and comment imports, the dump and comparison of the selected presets, and the export
// folder. Message thread only; nothing here waits for a dialog.
class TabExport : public juce::Component, public juce::Button::Listener
{
public:
    TabExport(ExportTabContext context, StartUtilityTask startTask);
    ~TabExport() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    juce::TextButton& GetButton(const std::string& caption);
    const juce::Label& GetExportFolderLabel() const { return mExportFolderLabel; }
    const juce::Label& GetSelectionLabel() const { return mSelectionLabel; }

private:
    using Action = void (TabExport::*)();
    struct ButtonEntry
    {
        std::unique_ptr<juce::TextButton> mButton;
        Action mAction;
    };

    void AddButton(const std::string& caption, Action action);
    void Start(UtilityTask task);
    void AskForFile(FileQuestion question, std::function<void(std::string)> answered);
    std::string ExportFolder() const;

    void ExportCsv();
    void ExportCommentsClicked();
    void ExportArtistsClicked();
    void SpellIssuesClicked();
    void ImportFactoryClicked();
    void ImportDefaultClicked();
    void ImportCommentsClicked();
    void ExportParamsClicked();
    void ExportDiffClicked();
    void ExportDump(bool diff);
    void SelectFolderClicked();

    ExportTabContext mContext;
    StartUtilityTask mStartTask;
    // The mode's look for every button and label; declared before them, so it outlives them.
    SDLookAndFeel mTabLookAndFeel;
    std::vector<ButtonEntry> mButtons;
    juce::Label mSelectionLabel;
    juce::Label mExportFolderLabel;
    std::unique_ptr<juce::FileChooser> mFileChooser;
    juce::Colour mBackgroundColour{0xFF27272D};
    juce::Component::SafePointer<TabExport> mSelf{this};
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
