#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "Preset/PresetData.h"
#include "Preset/PresetSaveAsHelper.h"
#include "Preset/TakenName.h"
#include "PresetBrowser/Views/ISavePopupListener.h"
#include "PresetFolderNames.h"

#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace Widgets {
class BrowserCombobox;
class TextBox;
} // namespace Widgets
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The save dialog of the preset browser ("preset-save-popup"), hidden until a save asks for it.
// Its children are named after it: "<title> Name", "<title> Author", "<title> Comment" (text
// boxes), "<title> Bank" (a text box or a browser combobox of banks), "<title> Type" (a browser
// combobox of types: the subtype, and behind it the type), "<title> Ok", "<title> Cancel" and
// "<title> Title" are required; "<title> Artist" (a text box) and "<title> Styles",
// "<title> Genres", "<title> Characteristics" (characteristic lists) are optional. The longer names " Save Preset Name Editor", " Save Author Name Editor", " Save Artist
// Name Editor", " Save Pack Selector" (a text box or a browser combobox of banks), " Save Type
// Selector", " Save Comment Name Editor", " Save Viewer Characteristics <set>", " Save Buttons Ok",
// " Save Buttons Cancel" and " Toolbar_Save Title" are taken too. What a dialog has no child for
// is saved as the prepared preset holds it: without the artist field its artist, without a set's
// list that set's characteristics. Ok (or Return in a field) saves the prepared preset
// under the fields' trimmed texts into that user bank (the factory bank in sound-design mode),
// unless the preset manager refuses the identity or its name breaks the naming rules of the pack
// validation, or a preset of the bank already has the name in other letter case (the file would
// collide where letter case does not count). A factory preset of the same bank and name, and an
// existing preset, each ask first whether to go on; in sound-design mode the bank may be the
// factory's, the question names the kind of the preset replaced, and an edited user preset saved
// over a factory one is asked about as such. "editable-characteristics" (default on) says
// whether the lists may take new names (off: no " + " to type one into). Cancel, Escape and a save
// that went through close it; so does a question it asks, which shows it again when answered no.
// The listener it was prepared with hears each save and each closing.
//
// Thread: the message thread only.
class PresetSavePopup : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::ISmartComponentListener,
                        public Dialogs::PopupsHelper,
                        public PresetSaveAsHelper,
                        private juce::Timer
{
public:
    static constexpr const char* kDefaultBank = UserFolderName.data();
    static constexpr const char* kCaseTitle = "Overwriting (Case-Sensitive)";
    static constexpr const char* kCaseMessage = "You are trying to update to an existing preset.\nOperation not permitted.";
    static constexpr const char* kOverwriteMessage =
        "The preset you chose already exists. Are you sure you want to overwrite it ? This operation cannot be "
        "reverted.";
    static constexpr const char* kFactoryOverwriteMessage =
        "A factory preset of this bank has the same name. Your preset will be listed in its place. Are you sure "
        "you want to save it ?";
    // In sound-design mode, over the factory preset of the same bank and name.
    static constexpr const char* kUserOverFactoryMessage =
        "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and BANK name. "
        "This will erase the FACTORY preset. Are you sure you want to overwrite it ? This operation cannot be "
        "reverted.";
    // Logged (with the identity the fields describe) when the user keeps a preset from being replaced.
    static constexpr const char* kCancelledLog = "save action canceled by the user to not overwrite another preset ";
    // The delay after Prepare before the name takes the keyboard again.
    static constexpr int kFocusNameDelayMs = 500;
    static constexpr const char* kNameCharactersMessage =
        "A preset name may only hold letters, digits, blanks and the characters . _ - ( ) { } [ ] & '";
    static constexpr int kNameLength = 32;
    // The longest name a preset of that instrument takes (MaxPresetNameLength).
    static int NameLengthOf(std::int32_t instrument);
    static constexpr int kBankLength = 24;
    static constexpr int kAuthorLength = 21;
    static constexpr int kCommentLength = 250;
    static constexpr int kTypeLength = 20;
    // The type of a subtype the instrument's table does not know.
    static constexpr const char* kCustomType = "Custom";

    struct Options
    {
        // The characteristic lists may take names no preset carries yet.
        bool mEditableCharacteristics = true;
    };

    PresetSavePopup(const std::string& name, IPresetManager* presetManager);
    PresetSavePopup(const std::string& name, IPresetManager* presetManager, const Options& options);
    ~PresetSavePopup() override;

    // Throws CException "Missing mandatory components in PresetSavePopup".
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentEditFinished(DeclarativeUI::SmartComponent* component, bool validated) override;
    bool AreCharacteristicsEditable() const { return mOptions.mEditableCharacteristics; }

    // Fills the fields for one save of preset and shows the dialog; listener (may be null) hears
    // how it goes, until a later Prepare names another. part is 0 for a whole preset, N for the
    // N-th part of a multi-part preset.
    void Prepare(const PresetData& preset, ISavePopupListener* listener = nullptr, int part = 0);
    // Escape closes the dialog as Cancel does.
    bool keyPressed(const juce::KeyPress& key) override;
    // The dialog's title: a part names itself ("Save As (Part 2)"), a multi preset of the preset
    // library its instrument; a part without a label keeps the plain "Save As".
    static std::string SaveTitle(const PresetDataId& id, int part);
    // The Ok button: true when the preset was saved (a question or a refusal leaves it unsaved).
    bool TrySave();
    // The preset the fields describe, before the save's own rules (time, factory flags) apply.
    PresetData BuildPresetFromFields() const;

    // The prepared preset stamped for the save (time, factory flags), under the fields' values.
    PresetDataId PreparePresetToSave() override;
    bool StopOnInvalidName(const PresetDataId& presetId) override;
    bool StopOnProtectedPreset(const PresetDataId& presetId) override;
    bool StopOnFactoryOverwrite(const PresetDataId& presetId) override;
    bool StopOnExistingPreset(const PresetDataId& presetId) override;
    // A file of the target bank whose name differs from the preset's only in letter case (or a bank
    // folder whose name does): such a save would overwrite another preset where case is ignored.
    static bool CollidesInLetterCase(const std::string& targetPath);
    // The question before an existing preset is replaced; in sound-design mode it names the kind
    // of the preset replaced (" (FACTORY)" or " (USER)").
    static std::string OverwriteMessage(bool soundDesign, bool factory);
    // The name field's delayed editing, after Prepare: it takes the keyboard and its whole text
    // is selected (a test runs it instead of waiting for the timer). A press of the pointer inside
    // the dialog before then gives it up: the musician chose the field to type in, and the keys
    // typed there must not go to the name.
    void timerCallback() override;
    bool IsFocusingName() const { return isTimerRunning(); }
    // Removes leading and trailing blanks (ASCII white space only).
    static std::string Trim(const std::string& text);

    // The children by role, each found under either of its names.
    enum class Role
    {
        Name,
        Author,
        Artist,
        Bank,
        Type,
        Comment,
        Styles,
        Genres,
        Characteristics,
        Cancel,
        Ok,
        Title,
    };
    DeclarativeUI::SmartComponent* FindRole(Role role) const;

private:
    // Hears a press anywhere in the dialog, its fields included.
    struct PressWatch : juce::MouseListener
    {
        explicit PressWatch(PresetSavePopup& popup) : mPopup(popup) {}
        void mouseDown(const juce::MouseEvent&) override { mPopup.stopTimer(); }
        PresetSavePopup& mPopup;
    };
    PressWatch mPressWatch{*this};

    // taken: Replace once the user confirmed an overwrite, else Refuse (a name taken meanwhile, by
    // another instance too, asks the question then).
    bool Save(const PresetData& preset, TakenName taken);
    void FillCharacteristics(const PresetDataId& preset);
    void TakeFields(PresetDataId& preset) const;
    void TakeTypeFromSelector(PresetDataId& preset) const;
    void TakeCharacteristicsFromLists(PresetDataId& preset) const;
    bool Save(const PresetDataId& id, TakenName taken = TakenName::Refuse);
    // Hides the dialog under a question; Ok runs then, Cancel shows the dialog again.
    void AskThenContinue(const std::string& message, std::function<void(PresetSavePopup&)> then);
    // No at a question: the dialog comes back with its entries.
    void CancelledSave();
    // Every way the dialog goes away: the listener hears it.
    void Hide();
    // The text box of a field (a combobox's own text box); null without one.
    Widgets::TextBox* Field(Role role) const;
    std::string FieldText(Role role) const;
    Widgets::BrowserCombobox* TypeSelector() const;

    Options mOptions;
    PresetData mPrepared;
    juce::WeakReference<ISavePopupListener> mListener;
    std::vector<DeclarativeUI::SmartComponent*> mListened;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
