#pragma once

#include "Authoring/TutorialEditor/TutoEditorFiles.h"
#include "Dialogs/NorvaneDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::TutoEditor {

class TutoEditorController;

// The operations on whole tours: New, Duplicate, Load, Delete, Export, Export All (ZIP), Run,
// Parse (through the outside converter) and, in debug mode, Migration. Menus and folder choosers
// are asynchronous; every failure is shown in the toolbar's status line, never thrown.
//
// Thread: the message thread only.
class TutoEditorToolbar : public juce::Component
{
public:
    enum Mode
    {
        kNormal = 0,
        kNaming = 1,
        kConfirmDelete = 2,
    };
    enum MenuId
    {
        kNew = 1,
        kDuplicate = 2,
        kDelete = 3,
        kExport = 4,
        kExportAll = 5,
        kRun = 6,
        kParse = 7,
        kFirstLoad = 8,
    };

    struct Setup
    {
        // Where new tours are created and the converter's output is judged.
        std::string tutorialsFolder;
        // <program-data>/Norvane/parse_tuto and the resources' tour folder the converter writes.
        std::string converterFolder;
        std::string converterOutput;
        // The views to hide while the toolbar asks for a name or a confirmation.
        std::function<void(bool)> showStepViews;
    };

    TutoEditorToolbar(TutoEditorController& controller, Setup setup);
    ~TutoEditorToolbar() override;

    void SetMode(int mode);
    int GetMode() const { return mMode; }
    // What the menu's item does; the menu calls it when it closes.
    void HandleMenu(int id);
    // The second "Save" (naming), "Yes" (delete) and "Cancel"/"No".
    void ConfirmInput();
    void Cancel();
    void Migrate();
    void ExportInto(bool all, const std::string& folder);

    juce::TextEditor& GetInputEditor() { return mInput; }
    juce::String GetStatus() const { return mStatus.getText(); }
    juce::String GetNameLabel() const { return mName.getText(); }
    TutorialParse& GetParse() { return mParse; }
    // The Google Docs dialog of the last "Parse Google Docs"; null before.
    Dialogs::NorvaneDialog* GetParseDialog() const { return mParseDialog.get(); }
    juce::Button& GetMigrationButton() { return mMigration; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void ShowMenu();
    void NameNewTour();
    void DeleteTour();
    void OpenParseDialog();
    // "Parse" in the dialog: false keeps the dialog open. It always is: a run that starts closes it
    // only once it has succeeded; a refusal or a failed run says why in it.
    bool ParseTutorials(Dialogs::NorvaneDialog& dialog);
    void ChooseExportFolder(bool all);
    void ShowStatus(const std::string& text);
    void Guarded(const char* where, const std::function<void()>& work);

    TutoEditorController& mController;
    Setup mSetup;
    juce::TextButton mMenu{"Menu"};
    juce::TextButton mMigration{"Migration"};
    juce::Label mName;
    juce::TextButton mSave{"Save"};
    juce::Label mPrompt;
    juce::TextEditor mInput;
    juce::TextButton mConfirm{"Save"};
    juce::TextButton mCancel{"Cancel"};
    juce::Label mStatus;
    std::unique_ptr<juce::FileChooser> mChooser;
    TutorialParse mParse;
    std::unique_ptr<Dialogs::NorvaneDialog> mParseDialog;
    int mMode = kNormal;
    bool mDuplicate = false;
};

} // namespace Norvane::JuceNorvaneLib::TutoEditor
