// The dialog flows of the MIDI configuration menu: naming a configuration, the overwrite and delete
// questions, import and export.

#include "Widgets/MidiLearn/NorvaneToolbarMidiConfig.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Dialogs/MessagePopup.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/TextBox.h"

#include <CLog.h>
#include <CSingleton.h>
#include "stlutils/StringUtils.h"

#include <filesystem>
#include <system_error>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

// The cut counts bytes, not characters. A name of 130 one-byte characters keeps its first 127,
// while a two-byte character that starts at the 127th byte is dropped whole, leaving 126.
std::string NorvaneToolbarMidiConfig::CutConfigName(const std::string& name)
{
    return std::string(stlutils::Utf8Prefix(name, MidiAssignmentConfig::kNameCapacity - 1));
}

// Needs mSavePopup set, as it is dereferenced without a check. Besides finding the children it
// records the title and hint texts that RestoreMidiSavePopupDefaultState writes back, so it has to
// run before anything changes those labels.
void NorvaneToolbarMidiConfig::BindSavePopup()
{
    mSaveNameEditor = mSavePopup->FindChild("Save MidiConfig Name Editor", true, 1);
    // A component of that name that is not a TextBox is dropped here, because OpenSavePopup casts
    // the member by reference and such a cast throws on another type.
    if (dynamic_cast<TextBox*>(mSaveNameEditor) == nullptr)
        mSaveNameEditor = nullptr;
    if (juce::TextEditor* editor = GetNameEditor())
        editor->addListener(this);
    // Only buttons are listened to: any other component of those names stays unbound.
    const auto findButton = [this](const char* name) -> DeclarativeUI::SmartComponent* {
        DeclarativeUI::SmartComponent* found = mSavePopup->FindChild(name, true, 1);
        return dynamic_cast<ButtonBase*>(found) != nullptr ? found : nullptr;
    };
    mSaveOkButton = findButton("MidiConfig Save Buttons Ok");
    mSaveCancelButton = findButton("MidiConfig Save Buttons Cancel");
    mSaveDiscardButton = findButton("MidiConfig Save Buttons Discard");
    for (DeclarativeUI::SmartComponent* button : {mSaveOkButton, mSaveCancelButton, mSaveDiscardButton})
        if (button != nullptr)
            button->AddListener(this);
    mSaveHintLabel = mSavePopup->FindChild("Save MidiConfig Name Label", true, 1);
    if (mSaveHintLabel != nullptr)
    {
        mSaveHintDefaultText = mSaveHintLabel->GetText();
        // A label without text of its own stays hidden until SaveCurrentConfig_Ok needs it for the
        // hint to enter a name.
        mSaveHintLabel->setVisible(!mSaveHintDefaultText.empty());
    }
    mSaveTitleLabel = mSavePopup->FindChild("MidiConfig_Save Title", false, 1);
    if (mSaveTitleLabel != nullptr)
        mSaveTitleDefaultText = mSaveTitleLabel->GetText();
}

void NorvaneToolbarMidiConfig::RestoreMidiSavePopupDefaultState()
{
    if (mSaveTitleLabel != nullptr)
        mSaveTitleLabel->SetText(mSaveTitleDefaultText);
    if (mSaveHintLabel != nullptr)
    {
        mSaveHintLabel->setVisible(!mSaveHintDefaultText.empty());
        mSaveHintLabel->SetText(mSaveHintDefaultText);
    }
    // The false argument makes JUCE change the text without sending a text-changed notification to
    // the editor's listeners.
    if (juce::TextEditor* editor = GetNameEditor())
        editor->setText({}, false);
    if (mSaveDiscardButton != nullptr)
        mSaveDiscardButton->setVisible(false);
}

void NorvaneToolbarMidiConfig::OpenSavePopup()
{
    if (mSavePopup == nullptr || GetNameEditor() == nullptr)
        return;
    // The restore empties the name editor, so it comes before the current configuration's name is
    // written into it; in the other order the popup would open with a blank name.
    RestoreMidiSavePopupDefaultState();
    mSavePopup->setVisible(true);
    // Passing false brings the popup forward without taking the keyboard focus, which is left to
    // the delayed start of editing.
    mSavePopup->toFront(false);
    dynamic_cast<TextBox&>(*mSaveNameEditor).SetTextBoxText(mManager.GetCurrentMidiConfigName());
    startTimer(kNameEditorTimer, kNameEditorOpenDelayMs);
}

void NorvaneToolbarMidiConfig::ResumeNameEditing()
{
    auto* box = dynamic_cast<TextBox*>(mSaveNameEditor);
    if (box == nullptr)
        return;
    box->SetEditing(true);
    // JUCE expects a component to be on screen when it grabs the focus, and the popup may have
    // been closed while the timer ran. Selecting the whole text lets the first typed character
    // replace the proposed name.
    if (box->isShowing())
    {
        box->GetEditor().grabKeyboardFocus();
        box->GetEditor().selectAll();
    }
}

void NorvaneToolbarMidiConfig::RefocusNameEditor()
{
    if (juce::TextEditor* editor = GetNameEditor(); editor != nullptr && editor->isShowing())
        editor->grabKeyboardFocus();
    // Starting a timer id that is already running restarts it, so repeated refusals leave one
    // pending callback, not several.
    startTimer(kNameEditorTimer, kNameEditorRetryDelayMs);
}

void NorvaneToolbarMidiConfig::HideSavePopup()
{
    if (juce::TextEditor* editor = GetNameEditor())
        editor->setText({}, false);
    if (mSavePopup != nullptr)
        mSavePopup->setVisible(false);
}

// Ends in one of three ways: an empty name shows the hint and keeps the popup open; a name no user
// configuration has, or a toolbar without a message popup, saves at once; a name in use asks first
// and leaves the saving to the Overwrite button.
void NorvaneToolbarMidiConfig::SaveCurrentConfig_Ok()
{
    juce::TextEditor* editor = GetNameEditor();
    if (editor == nullptr)
        return;
    // The name as it will be stored: comparing the uncut name would replace another
    // configuration that shares its first 127 bytes without asking.
    const std::string name = CutConfigName(editor->getText().trim().toStdString());
    // Trimming came first, so a name of nothing but spaces counts as empty too.
    if (name.empty())
    {
        if (mSaveHintLabel != nullptr)
        {
            mSaveHintLabel->setVisible(true);
            mSaveHintLabel->SetText(kEnterNameHint);
            mSaveHintLabel->repaint();
        }
        RefocusNameEditor();
        return;
    }
    // The false in the key selects user configurations, so sharing a name with a factory
    // configuration raises no question. Saving again under the current user configuration's own
    // name does raise it.
    if (!mManager.MidiConfigExists({name, false}) || mMessagePopup == nullptr)
    {
        HideSavePopup();
        SaveCurrentConfigAs(name);
        return;
    }
    mMessagePopup->Reset(Dialogs::MessageKind::Save);
    if (DeclarativeUI::SmartComponent* title = mMessagePopup->GetTitleComponent())
        title->SetText("Save Current Config As... ");
    mMessagePopup->SetMessage(kNameInUseMessage);
    // The answer arrives after this method has returned, when the toolbar may be gone; the
    // SafePointer then reads as null. The name is captured by value because HideSavePopup empties
    // the editor before the save.
    juce::Component::SafePointer<NorvaneToolbarMidiConfig> self(this);
    mMessagePopup->SetButton(0, "Overwrite", [self, name] {
        if (self != nullptr)
        {
            self->HideSavePopup();
            self->SaveCurrentConfigAs(name);
        }
        return true;
    }, true, true);
    // The save popup stays open for another name.
    mMessagePopup->SetButton(1, "Cancel", [self] {
        if (self != nullptr)
            self->RefocusNameEditor();
        return true;
    }, true, true);
    mMessagePopup->Show();
}

void NorvaneToolbarMidiConfig::SaveCurrentConfigAs(const std::string& rawName)
{
    // Cut again for callers that do not come through the popup. For a name already cut this
    // changes nothing.
    const std::string name = CutConfigName(rawName);
    if (name.empty())
        return;
    // The fallback name and the working copy are both read ahead of LoadAllMIDIConfigs, so they
    // hold the state from before the reload. The fallback name is written back after the switch to
    // the new name, which leaves it as it was before the save.
    const std::string fallback = mManager.GetCurrentFallbackMidiConfigName();
    MidiAssignmentConfig copy = mManager.GetCurrentMidiConfig(false);
    mManager.LoadAllMIDIConfigs(false);
    copy.SetName(name);
    copy.factory = false;
    copy.modified = false;
    mManager.SetMidiConfig({name, false}, copy, false);
    mManager.SetCurrentMidiConfigName({name, false});
    mManager.SetCurrentFallbackMidiConfigName(fallback);
    // The working configuration is a separate object from the local copy, so its modified flag
    // needs clearing as well; otherwise the name would still be shown with its "*".
    mManager.GetCurrentMidiConfig(false).modified = false;
    if (!mManager.SaveUserMIDIConfigs())
        Log().Log("gui", CLog::Error, "Cannot save MIDI configs");
    mManager.NotifyMidiConfigChanged();
    UpdateConfigNameDisplay();
}

void NorvaneToolbarMidiConfig::AskDeleteCurrentConfig()
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Delete);
    if (DeclarativeUI::SmartComponent* title = mMessagePopup->GetTitleComponent())
        title->SetText("Delete Current Config");
    mMessagePopup->SetMessage("Are you sure you want to delete this config?");
    juce::Component::SafePointer<NorvaneToolbarMidiConfig> self(this);
    // With the toolbar gone there is nothing left to delete and the handler just returns true.
    mMessagePopup->SetButton(0, "Ok", [self] { return self == nullptr || self->DeleteCurrentConfig(); }, true, true);
    mMessagePopup->SetButton(1, "Cancel", [] { return true; }, true, true);
    mMessagePopup->Show();
}

bool NorvaneToolbarMidiConfig::DeleteCurrentConfig()
{
    // The name is copied before the deletion because the default check below still needs it.
    const std::string name = mManager.GetCurrentMidiConfigName();
    mManager.DeleteMidiConfig({name, false});
    // A controller default that names the deleted configuration would point at nothing, so it is
    // replaced by an empty one before the configurations are written.
    if (DefaultName() == name)
        mManager.SetDefaultConfigForController(ControllerModel(), {});
    if (!mManager.SaveUserMIDIConfigs())
        Log().Log("gui", CLog::Error, "Cannot save MIDI configs");
    SelectMidiConfig({std::string(), false});
    return true;
}

std::string NorvaneToolbarMidiConfig::FilePattern() const
{
    // With the extension "midiconfig" the pattern is "*.midiconfig"; with an empty extension it
    // matches every file.
    return mFileExtension.empty() ? "*" : "*." + mFileExtension;
}

void NorvaneToolbarMidiConfig::ImportConfig()
{
    if (mChooser == nullptr)
        return;
    juce::Component::SafePointer<NorvaneToolbarMidiConfig> self(this);
    mChooser->ChooseFileToOpen("Import MIDI Configuration File ", FilePattern(), [self](const std::string& path) {
        // An empty path means that no file was chosen, and nothing is loaded.
        if (self != nullptr && !path.empty())
            self->ImportFrom(path);
    });
}

void NorvaneToolbarMidiConfig::ImportFrom(const std::string& path)
{
    mManager.LoadAllMIDIConfigs(false);
    std::string name;
    // The manager reports the name under which the configuration was imported, and that name is
    // selected, not one derived from the path. If the import fails or reports no name, the current
    // configuration stays selected.
    if (mManager.ImportMIDIConfigFromFile(path, name) && !name.empty())
        SelectMidiConfig({name, false});
}

void NorvaneToolbarMidiConfig::ExportCurrentConfig()
{
    if (mChooser == nullptr)
        return;
    const std::string base = mManager.GetCurrentMidiConfigName();
    // For a configuration called "Live" the chooser proposes "Live.midiconfig" in the folder of
    // the last successful export.
    const std::string file = mFileExtension.empty() ? base : base + "." + mFileExtension;
    juce::Component::SafePointer<NorvaneToolbarMidiConfig> self(this);
    mChooser->ChooseFileToSave("Export MIDI Configuration", mExportFolder.getChildFile(file).getFullPathName().toStdString(),
                               FilePattern(), [self](const std::string& path) {
                                   if (self != nullptr && !path.empty())
                                       self->ExportTo(path);
                               });
}

bool NorvaneToolbarMidiConfig::ExportTo(const std::string& path)
{
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    // For "Live.midiconfig" the data goes to "Live.midiconfig.tmp-export" in the same folder,
    // which keeps the rename within one file system. The stem "Live" is passed separately, since
    // the temporary file's own stem would be "Live.midiconfig".
    temporary += ".tmp-export";
    if (!mManager.ExportCurrentMIDIConfigOnFile(temporary.string(), target.stem().string()))
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        Log().Log("gui", CLog::Error, "Cannot export MIDI config to ", path);
        return false;
    }
    std::error_code error;
    // The overload with an error code reports failure without throwing, so the temporary file can
    // be removed and the failure logged below.
    std::filesystem::rename(temporary, target, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        Log().Log("gui", CLog::Error, "Cannot export MIDI config to ", path);
        return false;
    }
    // Reached only after a successful rename, so a failed export does not change the folder
    // proposed next time.
    mExportFolder = juce::File(target.parent_path().string());
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
