#pragma once

#include "Authoring/SoundDesign/ExportPresetList.h"
#include "Authoring/SoundDesign/UtilityOperation.h"
#include "Authoring/SoundDesign/Views/TypeaheadPopupMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// What the typeahead field asks of the sound-design mode; every member may be left empty.
struct TypeaheadContext
{
    // Set once the utilities tab's check found one instrument for all presets of the list.
    std::function<bool()> mSameInstrument;
    // The parameter names of the loaded instruments for a slot filter (0 every slot in use).
    std::function<std::vector<std::string>(int slot)> mParameterNames;
    std::function<void(UtilityLevel, const std::string&)> mSetStatus;
    // Whether the application is in front; under X11 without a window manager the toolkit's own
    // answer may stay false, which would close the popup at every watch.
    std::function<bool()> mIsForeground;
    // After a task: the list the tools work on, the file of the loaded preset, and its loader.
    std::function<std::vector<ListedPreset>()> mPresetsToProcess;
    std::function<std::string()> mLoadedPresetPath;
    std::function<void(const std::string&)> mLoadPreset;
};

// The parameter-name field of the utilities tab: a one-line editor whose popup lists the loaded
// instruments' parameter names that contain the typed text. Message thread only.
class TypeaheadEditor : public juce::Component,
                        public juce::TextEditor::Listener,
                        public juce::KeyListener,
                        public juce::Timer
{
public:
    static constexpr int kWatchPeriodMs = 200;
    static constexpr int kUtilitiesTab = 1;
    static constexpr const char* kRetrievingParameters = "Retrieving parameters";

    TypeaheadEditor(TypeaheadContext context, std::string notReadyMessage, const juce::String& hint,
                    juce::Colour hintColour);
    ~TypeaheadEditor() override;

    void SetParameterSlot(int slot) { mParameterSlot = slot; }
    // Refilters the suggestions by the text and shows, moves or closes the popup.
    void ShowMenu();
    void ClosePopup();

    // The observer side: after a task on the utilities tab, the first preset of the list is loaded
    // (unless it is the loaded one) so that the names offered are those of its instrument.
    void TaskFinished(int currentTab);
    void PackSelectionChanged() {}

    juce::TextEditor& GetTextEditor() { return mTextEditor; }
    std::string GetText() const { return mTextEditor.getText().toStdString(); }
    TypeaheadPopupMenu* GetPopup() const { return mPopup.get(); }
    const std::vector<std::string>& GetMatches() const { return mMatches; }

    void mouseDown(const juce::MouseEvent& event) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    void textEditorTextChanged(juce::TextEditor&) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Component::keyPressed;
    void timerCallback() override;

private:
    template <typename Work>
    void Guarded(const char* what, Work&& work);
    void FetchSuggestions();
    void CreatePopup();
    void PlacePopup();
    void TakeSuggestion(const std::string& text);
    bool HoldsFocus(const juce::Component* focused) const;
    void SetStatus(UtilityLevel level, const std::string& text) const;

    TypeaheadContext mContext;
    std::vector<std::string> mMatches;
    std::unique_ptr<TypeaheadPopupMenu> mPopup;
    std::vector<std::string> mSuggestions;
    juce::TextEditor mTextEditor;
    std::string mNotReadyMessage;
    int mParameterSlot = 1;
    bool mGlobalMouseListener = false;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
