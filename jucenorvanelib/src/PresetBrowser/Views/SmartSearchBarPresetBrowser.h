#pragma once

#include "Dialogs/PopupsHelper.h"
#include "PresetBrowser/Views/SearchResultDialog.h"
#include "PresetBrowser/Views/SmartSearchBar.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

class ActiveFiltersComponent;

// The preset browser's search bar ("smartsearchbarpresetbrowser"), the plain search bar's pause
// driving the browser: the text is handed on once typing has paused (kSettleMs unless
// "refresh-delay" says otherwise), so a word typed at any speed costs one query, not one per
// keystroke. Return hands the text on at once and asks for the first result's load; Escape clears
// the search.
//
// With the editor's "SearchResultDialog" (a search-result-dialog), each pause also shows the
// dialog's suggestions under the bar: Down walks into them, Return or a click on one adds it to
// its filter (taking it out when chosen already) and empties the search instead of loading a
// preset, Escape closes them. Keys typed while a suggestion has the focus come back here.
// Left with the caret at the start, or Right at (or one before) the end, moves the keyboard into
// the editor's active-filter chips ("activefilterscomponent"), where Return removes one.
// Signals: "FilterValidated" (1 then 0) and "FilterValidatedVoid" after each Return and each chosen
// suggestion, "DeleteKeyPressed" for Delete or Backspace outside the text. A screen reader hears
// the active filters and what Return does with the text.
//
// Thread: the message thread only.
class SmartSearchBarPresetBrowser : public SmartSearchBar, public Dialogs::PopupsHelper, public ISearchResultOwner
{
public:
    static constexpr int kSettleMs = kDefaultRefreshDelayMs;

    struct Handlers
    {
        // The text after a pause (or Return); never called twice in a row with the same text.
        std::function<void(const std::string&)> mSettled;
        // Return: after mSettled.
        std::function<void()> mValidated;
        // A suggestion was added to (or taken out of) its filter and the search emptied; the
        // browser has run its query already.
        std::function<void()> mFilterApplied;
        // Speaks a short text to the screen reader (the owner knows whether one is in use).
        std::function<void(const std::string&)> mAnnounce;
    };

    SmartSearchBarPresetBrowser(const std::string& name, const STextBoxAttribute& record);
    ~SmartSearchBarPresetBrowser() override;
    // Throws the text box's reading errors.
    static std::unique_ptr<SmartSearchBarPresetBrowser> Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared);

    void SetHandlers(Handlers handlers) { mHandlers = std::move(handlers); }
    // Hands on a pending text now, as the end of the pause does; false when nothing was pending.
    bool SettleNow();
    bool IsSettlePending() const { return IsRefreshPending(); }
    // The text last handed on.
    const std::string& GetSettledText() const { return mSettledText; }
    // Empties the field after the browser's search was cleared elsewhere ("IsEmpty" 1): nothing is handed on,
    // and the next text typed is handed on even when it is the one handed on before.
    void ForgetSearch();

    // Any change in the text restarts the pause, also one that leaves the applied text as it was
    // (the suggestions follow what the text shows).
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    // A click elsewhere than the text or the suggestions closes them.
    void textEditorFocusLost(juce::TextEditor& editor) override;
    // Throws CException when "SearchResultDialog" is missing or not a search-result-dialog.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The bar taking the keyboard closes the suggestions; its text taking it from the bar shows
    // them again, under the bar where it is now.
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    SearchResultDialog* GetResultDialog() const { return mDialog.getComponent(); }
    // "Currently 2 Active filters : Bass, Pads, " (each chosen filter value once, sorted), or
    // "Currently no active filters.".
    std::string DescribeActiveFilters() const;
    void UpdateAccessibilityTitle() override;
    // Shows the suggestions of the text (under the bar), or closes them for an empty text.
    void RefreshSuggestions();
    bool OnDialogKey(const juce::KeyPress& key) override;
    void ApplySuggestion(const SearchFilters::ActiveFilter& filter) override;
    void TakeBackFocus() override;

    // The keys of the bar's own editor, seen before the editor's.
    bool keyPressed(const juce::KeyPress& key, juce::Component* originator) override;

protected:
    // The pause's end: the text is handed on and its suggestions shown.
    void OnRefreshTimer() override;
    // A click outside the bar and its suggestions closes them, even where it takes no keyboard
    // focus away from the text (a label, the page's background).
    void OnClickedOutside(const juce::MouseEvent& e) override;

private:
    // Tab in the text: the keyboard leaves the text for the bar itself.
    void TakeFocusFromText();
    // The browser, the suggestions and the browser page's result list that the keys act on; when
    // one is missing the log says so and the key is left to others.
    bool HasKeyTargets() const;
    bool HandleDialogKeys(const juce::KeyPress& key);
    // Delete or Backspace while the text is not being edited.
    bool HandleDeleteKey(const juce::KeyPress& key);
    void EmitValidated();
    // One step through the active-filter chips (the first or last from outside); false without chips.
    bool MoveIntoActiveFilters(bool next);
    // Through the owner's handler; nothing without one.
    void Announce(const std::string& text) const;
    void HandOn(const std::string& text);

    Handlers mHandlers;
    std::string mSettledText;
    // Either may go first when the editor's tree is taken down.
    juce::Component::SafePointer<SearchResultDialog> mDialog;
    juce::Component::SafePointer<ActiveFiltersComponent> mActiveFilters;
    boost::signals2::signal<void(int)>* mFilterValidated = nullptr;
    boost::signals2::signal<void()>* mFilterValidatedVoid = nullptr;
    boost::signals2::signal<void()>* mDeleteKeyPressed = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
