/*
 * Turns the clicks of the tour editor's command strip into calls on the controller and on the tour
 * file operations, and reports the outcome in a status line. The strip is in one of three modes,
 * normal, naming a tour or confirming a deletion, and the Confirm button acts according to the
 * current one. The menu, the folder chooser and the converter answer later, through callbacks that
 * hold a safe pointer to the toolbar and do nothing once it is gone. Work that touches files saves
 * the open tour first where it needs the file on disk to match the editor.
 */
#include "Authoring/TutorialEditor/TutoEditorToolbar.h"

#include "Authoring/TutorialEditor/TutoEditorController.h"
#include "CLog.h"
#include "Widgets/Tutorials/TutorialAction.h"
#include "xml_tools.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::TutoEditor {

TutoEditorToolbar::TutoEditorToolbar(TutoEditorController& controller, Setup setup)
    : mController(controller), mSetup(std::move(setup))
{
    mMenu.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008B));
    mMigration.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008B8B));
    mSave.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
    mName.setJustificationType(juce::Justification::centred);
    // addChildComponent leaves the visibility alone, so a component stays hidden until it is shown
    // explicitly. The order also sets what is in front: Migration comes after the name because
    // their bounds overlap.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&mMenu, &mName, &mMigration, &mSave, &mPrompt,
                                                                       &mInput, &mConfirm, &mCancel, &mStatus})
        addChildComponent(c);
    mMigration.setVisible(mController.IsDebugMode());
    mStatus.setVisible(true);
    mMenu.onClick = [this] { Guarded("Menu", [this] { ShowMenu(); }); };
    mSave.onClick = [this] {
        Guarded("Save", [this] {
            const SaveResult saved = mController.WriteComponentsAndListeners();
            ShowStatus(saved.ok ? "Saved" : saved.message);
        });
    };
    mConfirm.onClick = [this] { Guarded("Confirm", [this] { ConfirmInput(); }); };
    mCancel.onClick = [this] { Guarded("Cancel", [this] { Cancel(); }); };
    mMigration.onClick = [this] { Guarded("Migration", [this] { Migrate(); }); };
    // The owner's views are not built yet while the toolbar is: they are told from the first
    // change of mode on.
    auto showViews = std::move(mSetup.showStepViews);
    mSetup.showStepViews = nullptr;
    SetMode(kNormal);
    mSetup.showStepViews = std::move(showViews);
    // Has to follow SetMode(kNormal), which has just made the Save button visible.
    mSave.setVisible(false);
}

TutoEditorToolbar::~TutoEditorToolbar() = default;

// RunGuarded returns an empty text when work ran through, so a status that work set itself stays;
// only an exception replaces it.
void TutoEditorToolbar::Guarded(const char* where, const std::function<void()>& work)
{
    if (const std::string error = RunGuarded(where, work); !error.empty())
        ShowStatus(error);
}

void TutoEditorToolbar::ShowStatus(const std::string& text)
{
    mStatus.setText(text, juce::dontSendNotification);
}

// The one place that switches between the two button rows. Outside kNormal, one prompt and one
// pair of buttons serve both questions and only their texts differ. In kNormal these texts are set
// too, but on hidden components.
void TutoEditorToolbar::SetMode(int mode)
{
    mMode = mode;
    const bool normal = mode == kNormal;
    mMenu.setVisible(normal);
    mName.setVisible(normal);
    mSave.setVisible(normal);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&mPrompt, &mInput, &mConfirm, &mCancel})
        c->setVisible(!normal);
    mPrompt.setText(mode == kNaming ? "Define the tutorial title:" : "Delete the current tutorial ?",
                    juce::dontSendNotification);
    // Must come after the loop, which shows the input in both question modes; confirming a
    // deletion needs no text.
    mInput.setVisible(mode == kNaming);
    mConfirm.setButtonText(mode == kNaming ? "Save" : "Yes");
    mCancel.setButtonText(mode == kConfirmDelete ? "No" : "Cancel");
    if (mSetup.showStepViews)
        mSetup.showStepViews(normal);
    resized();
}

// Tours get the ids from kFirstLoad up in catalogue order, so the third name has kFirstLoad + 2,
// and HandleMenu subtracts kFirstLoad to get back to the index. Fixed commands must therefore keep
// ids outside that range. The menu is asynchronous: this method returns before the author has
// chosen.
void TutoEditorToolbar::ShowMenu()
{
    juce::PopupMenu load;
    if (auto* action = mController.GetTutoAction())
    {
        const auto names = action->GetTutoNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            load.addItem(kFirstLoad + static_cast<int>(i), names[i]);
    }
    juce::PopupMenu menu;
    menu.addItem(kNew, "New");
    menu.addItem(kDuplicate, "Duplicate");
    menu.addSubMenu("Load", load);
    menu.addSeparator();
    menu.addItem(kParse, "Parse Google Docs");
    menu.addSeparator();
    menu.addItem(kDelete, "Delete");
    menu.addItem(kExport, "Export");
    menu.addItem(kExportAll, "Export All");
    menu.addSeparator();
    menu.addItem(kRun, "Run Tuto");
    juce::Component::SafePointer<TutoEditorToolbar> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&mMenu).withMinimumWidth(mMenu.getWidth()),
                       [self](int id) {
                           if (self != nullptr)
                               self->Guarded("Menu", [&] { self->HandleMenu(id); });
                       });
}

void TutoEditorToolbar::HandleMenu(int id)
{
    switch (id)
    {
        // JUCE answers 0 when the menu is dismissed without a choice.
        case 0: return;
        case kNew:
        case kDuplicate:
            mMigration.setVisible(false);
            // Both commands ask for a name the same way; this flag tells NameNewTour later which
            // one was chosen.
            mDuplicate = id == kDuplicate;
            mInput.clear();
            SetMode(kNaming);
            return;
        case kDelete:
            if (mController.IsTutoOpen())
                SetMode(kConfirmDelete);
            return;
        case kExport:
        case kExportAll: ChooseExportFolder(id == kExportAll); return;
        case kRun:
            if (!mController.RunTuto())
                ShowStatus("The tutorial cannot run: save it and refresh the catalogue first");
            return;
        case kParse: OpenParseDialog(); return;
        default: break;
    }
    auto* action = mController.GetTutoAction();
    // The names are read again here, as the menu kept only ids. With two names left, kFirstLoad +
    // 2 gives index 2, which is out of range and is logged instead of loaded. Without a tour
    // action the list is empty, so no index passes.
    const auto names = action != nullptr ? action->GetTutoNames() : std::vector<std::string>();
    const int index = id - kFirstLoad;
    if (index < 0 || index >= static_cast<int>(names.size()))
    {
        CSingleton<CLog>::GetInstance().Log("TutoEditor", CLog::Error,
                                            "[ButtonClicked] id " + std::to_string(index) + " not found");
        return;
    }
    if (mController.LoadTutoFromName(names[static_cast<std::size_t>(index)]))
        mName.setText(names[static_cast<std::size_t>(index)], juce::dontSendNotification);
    mSave.setVisible(true);
    mMigration.setVisible(false);
}

void TutoEditorToolbar::ConfirmInput()
{
    if (mMode == kNaming)
        NameNewTour();
    else if (mMode == kConfirmDelete)
        DeleteTour();
}

void TutoEditorToolbar::Cancel()
{
    mDuplicate = false;
    SetMode(kNormal);
}

// Each failure returns while still in naming mode and with mDuplicate kept, so the author can
// correct the name and confirm again. Duplicating with no tour open starts from the template, like
// New.
void TutoEditorToolbar::NameNewTour()
{
    const std::string name = mInput.getText().toStdString();
    std::string content = NewTutorialTemplate();
    if (mDuplicate && mController.IsTutoOpen())
    {
        // The copy is read from the file, so the open tour is written first; otherwise the
        // duplicate would lack the unsaved edits.
        const SaveResult saved = mController.WriteComponentsAndListeners();
        if (!saved.ok)
        {
            ShowStatus(saved.message);
            return;
        }
        content = ReadFileToString(mController.GetTutoPath());
    }
    const FileResult made = CreateTutorialFile(mSetup.tutorialsFolder, name, content);
    if (!made.ok)
    {
        ShowStatus(made.message);
        return;
    }
    // Loading the new tour below replaces the open one in the controller, so its edits are written
    // before that.
    if (mController.IsTutoOpen())
        mController.WriteComponentsAndListeners();
    if (auto* action = mController.GetTutoAction())
        action->RefreshTutorials();
    // On success the message is the path of the file just created, not a text for the author.
    mController.LoadTutoFromPath(made.message);
    mName.setText(name, juce::dontSendNotification);
    ShowStatus("Created " + made.message);
    mDuplicate = false;
    SetMode(kNormal);
}

void TutoEditorToolbar::DeleteTour()
{
    std::error_code error;
    const std::string path = mController.GetTutoPath();
    // remove returns false without an error when the file is already gone, and that counts as
    // deleted. Only a real error stops here, and the tour then stays open in the controller. An
    // empty path skips the removal.
    if (!path.empty() && !fs::remove(path, error) && error)
    {
        ShowStatus("Cannot delete " + path + " : " + error.message());
        SetMode(kNormal);
        return;
    }
    mController.ClearTutorial();
    mController.NotifyObservers();
    if (auto* action = mController.GetTutoAction())
        action->RefreshTutorials();
    mName.setText({}, juce::dontSendNotification);
    ShowStatus("Deleted " + path);
    SetMode(kNormal);
}

void TutoEditorToolbar::OpenParseDialog()
{
    // Destroys the previous dialog before the next one is built; the assignment alone would have
    // both alive for a moment.
    mParseDialog.reset();
    mParseDialog = std::make_unique<Dialogs::NorvaneDialog>("TEST", 500, 150, this, true);
    mParseDialog->mWindowTitle = "Parse Tutorials from Google Docs";
    mParseDialog->SetDescription("WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence "
                                 "deleting zones and linked presets. A backup will be created in the tutorial root "
                                 "folder.");
    mParseDialog->AddTextField(
        "tuto_id", "Tuto ID", "Tuto ID", 75, 150, [](Dialogs::NorvaneDialog&) { return true; }, true);
    mParseDialog->AddButton("Parse", [this](Dialogs::NorvaneDialog& dialog) {
        // Stays false when ParseTutorials throws, so an exception gives the same answer as a
        // normal start.
        bool close = false;
        Guarded("Parse", [&] { close = ParseTutorials(dialog); });
        return close;
    });
    mParseDialog->Show();
}

// Start returns at once and the converter's result comes through the callback. A refused request
// never reaches the callback, so the returned message is shown in the dialog and the status line.
// The answer is false in both cases, as the dialog is still needed for the result.
bool TutoEditorToolbar::ParseTutorials(Dialogs::NorvaneDialog& dialog)
{
    dialog.StoreFieldValues();
    TutorialParse::Request request;
    request.tutoId = dialog.GetAttributeValue("tuto_id");
    request.converterFolder = mSetup.converterFolder;
    request.outputFolder = mSetup.converterOutput;
    request.tutorialsFolder = mSetup.tutorialsFolder;
    request.stamp = MakeTimeStamp();
    juce::Component::SafePointer<TutoEditorToolbar> self(this);
    const FileResult started = mParse.Start(request, [self](const FileResult& result) {
        if (self == nullptr)
            return;
        self->Guarded("Parse", [&] {
            self->ShowStatus(result.message);
            // Looks the dialog up again instead of capturing the reference: by the time the
            // converter ends, the author may have opened another one. A failure leaves it shown
            // with the reason.
            if (Dialogs::NorvaneDialog* shown = self->mParseDialog.get())
            {
                if (result.ok)
                    shown->Hide();
                else
                    shown->SetDescription(result.message);
            }
            if (!result.ok)
                return;
            self->mController.WriteComponentsAndListeners();
            if (auto* action = self->mController.GetTutoAction())
                action->RefreshTutorials();
        });
    });
    dialog.SetDescription(started.message);
    ShowStatus(started.message);
    return false;
}

void TutoEditorToolbar::ChooseExportFolder(bool all)
{
    // Kept in a member because launchAsync returns immediately and the chooser has to live until
    // its callback has run.
    mChooser = std::make_unique<juce::FileChooser>(all ? "Export all tutorials into: " : "Export current tutorial into: ",
                                                   juce::File(), "*");
    juce::Component::SafePointer<TutoEditorToolbar> self(this);
    mChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [self, all](const juce::FileChooser& chooser) {
                              // An empty file is the result of a cancelled chooser.
                              if (self == nullptr || chooser.getResult() == juce::File())
                                  return;
                              const std::string folder = chooser.getResult().getFullPathName().toStdString();
                              self->Guarded("Export", [&] { self->ExportInto(all, folder); });
                          });
}

// Both exports copy tour files from disk, so the open tour is written first and a failed write
// stops the export rather than delivering an outdated file.
void TutoEditorToolbar::ExportInto(bool all, const std::string& folder)
{
    if (mController.IsTutoOpen())
        if (const SaveResult saved = mController.WriteComponentsAndListeners(); !saved.ok)
        {
            ShowStatus(saved.message);
            return;
        }
    FileResult result;
    if (!all)
    {
        if (!mController.IsTutoOpen())
        {
            ShowStatus("No tutorial to export");
            return;
        }
        // Named after its own file: the catalogue may list it elsewhere, or not at all yet.
        const fs::path path(mController.GetTutoPath());
        // The stem drops the extension because ExportTutorial adds it: Intro.xml is passed as
        // Intro and written as Intro.xml.
        result = ExportTutorial(path.string(), folder, path.stem().string());
    }
    else
    {
        std::vector<ExportedTour> tours;
        if (auto* action = mController.GetTutoAction())
            for (const auto& tutorial : action->GetTutorials())
                tours.push_back({tutorial.name, tutorial.path});
        result = ExportAllTutorials(tours, mController.GetTutorialsPresetsFolder(), folder, MakeTimeStamp());
    }
    ShowStatus(result.ok ? "Exported " + result.message : result.message);
}

// Works on a copy of the catalogue's list, and one failure does not stop the rest. If 2 of 10
// tours fail, the other 8 are migrated and the status counts 2 left unchanged. The button is
// hidden at the end, and nothing here shows it again.
void TutoEditorToolbar::Migrate()
{
    std::vector<Widgets::Tutorials::Tutorial> tutorials;
    if (auto* action = mController.GetTutoAction())
        tutorials = action->GetTutorials();
    int failed = 0;
    for (const auto& tutorial : tutorials)
        if (!MigrateTutorialFile(mController, tutorial.path, tutorial.name).ok)
            ++failed;
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Info, "MigrationEnd migration of all tuto");
    ShowStatus(failed == 0 ? "Migration done" : std::to_string(failed) + " tutorials left unchanged (see the log)");
    mMigration.setVisible(false);
}

void TutoEditorToolbar::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272D));
}

// Both rows share the same strip, since SetMode shows one at a time. At 500 by 50, b is 100: Menu
// takes 0 to 100, the name 100 to 400 and Save 400 to 500, while the questions use 0 to 200 for
// the prompt and 100 each for the input, Confirm and Cancel.
void TutoEditorToolbar::resized()
{
    const int w = getWidth();
    const int h = std::min(30, getHeight());
    const int b = w / 5;
    mMenu.setBounds(0, 0, b, h);
    mMigration.setBounds(b + 5, 0, b, h);
    mName.setBounds(b, 0, w - 2 * b, h);
    mSave.setBounds(w - b, 0, b, h);
    mPrompt.setBounds(0, 0, b * 2, h);
    mInput.setBounds(b * 2, 0, b, h);
    mConfirm.setBounds(b * 3, 0, b, h);
    mCancel.setBounds(b * 4, 0, b, h);
    // The status line gets what is left under the row: 20 pixels at height 50, none at 30 or less.
    mStatus.setBounds(0, h, w, getHeight() - h);
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
