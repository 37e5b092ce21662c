/*
 * Joins a single-line search field to the preset browser: an edit waits for a pause, then the text
 * goes to the owner's handler and the suggestion dialog opens or closes below the bar. Return cuts
 * the wait short or, with a suggestion selected, applies that instead. Keys arrive from the text
 * editor, the bar itself and the dialog, and share helpers for the dialog, the filter chips and
 * Delete. The text last handed on is remembered, so an unchanged search is not passed on twice.
 * Dialog and chips are looked up once the whole GUI is loaded, and both pointers stay null until
 * then.
 */
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"

#include "DeclarativeUI/Builder/UIBuilderUtils.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ActiveFiltersComponent.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/SearchResultComponent.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <CException.h>
#include <CLog.h>

#include <set>

namespace Norvane::JuceNorvaneLib::Browser::Views {

SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser(const std::string& name, const STextBoxAttribute& record)
    : SmartSearchBar(name, record)
{
    mFilterValidatedVoid = CreateSignal<void()>("FilterValidatedVoid");
    mFilterValidated = CreateSignal<void(int)>("FilterValidated");
    mDeleteKeyPressed = CreateSignal<void()>("DeleteKeyPressed");
    // Tab out of the text leaves the keyboard on the bar, where Return goes back into the text.
    setWantsKeyboardFocus(true);
}

SmartSearchBarPresetBrowser::~SmartSearchBarPresetBrowser()
{
    // The pending pause is stopped first, so that it cannot end on a half-destroyed bar.
    StopRefresh();
    // The dialog may outlive this bar and may have been given another owner since; that owner must
    // stay.
    if (mDialog != nullptr && mDialog->GetOwner() == this)
        mDialog->SetOwner(nullptr);
}

std::unique_ptr<SmartSearchBarPresetBrowser> SmartSearchBarPresetBrowser::Create(const rapidxml::xml_node<>& node,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared& shared)
{
    STextBoxAttribute record = ReadRecord(node, shared);
    record.mMultiLine = false;
    // Edits have to reach the bar as they are typed, since the pause is counted from them.
    record.mImmediateTextUpdate = true;
    const std::int32_t delay = ReadRefreshDelay(node, shared);
    auto bar = std::make_unique<SmartSearchBarPresetBrowser>(name, record);
    bar->SetRefreshDelay(delay);
    return bar;
}

void SmartSearchBarPresetBrowser::textEditorTextChanged(juce::TextEditor& editor)
{
    SmartSearchBar::textEditorTextChanged(editor);
    // A pause is started here if the base call left none pending, so that the suggestions still
    // follow an edit the base had no reason to act on.
    if (!IsRefreshPending())
        RestartRefresh();
}

void SmartSearchBarPresetBrowser::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    SmartSearchBar::textEditorReturnKeyPressed(editor);
    RunUserAction("SmartSearchBarPresetBrowser return", this, [&] {
        if (mDialog != nullptr && mDialog->IsShown())
        {
            if (const SearchResultComponent* chosen = mDialog->GetSelectedItem())
            {
                // The filter is copied into a temporary that lives until the call returns:
                // ApplySuggestion clears the selection and closes the dialog before it toggles the
                // filter, so it must not depend on the chosen row.
                ApplySuggestion(SearchFilters::ActiveFilter(chosen->GetFilter()));
                return;
            }
            mDialog->Close();
        }
        // The text goes out before the validation, so that whoever loads the first result works
        // with the current search. With nothing pending this does nothing, and the validation
        // still follows.
        SettleNow();
        EmitValidated();
        if (mHandlers.mValidated)
            mHandlers.mValidated();
    });
}

void SmartSearchBarPresetBrowser::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // Escape in a search field empties it: the base's "back to the last value" would keep the text.
    RunUserAction("SmartSearchBarPresetBrowser escape", this, [&] {
        if (mDialog != nullptr)
            mDialog->Close();
        // Set without a change notification, so that this does not come back through
        // textEditorTextChanged; the commit below applies the empty text instead.
        GetEditor().setText({}, false);
        CommitEditorText();
        SetEditing(false);
        // Handed on now: no pause for an emptied search.
        StopRefresh();
        // Does nothing when the empty text was already the last one handed on.
        HandOn({});
    });
}

void SmartSearchBarPresetBrowser::textEditorFocusLost(juce::TextEditor& editor)
{
    TextBox::textEditorFocusLost(editor);
    RunUserAction("SmartSearchBarPresetBrowser focus lost", this, [&] {
        if (mDialog == nullptr || !mDialog->IsShown())
            return;
        const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        // Focus on the dialog or anything inside it keeps the dialog open, otherwise walking from
        // the text into the suggestions would close them.
        if (focused == nullptr || (focused != mDialog.getComponent() && !mDialog->isParentOf(focused)))
            mDialog->Close();
    });
}

void SmartSearchBarPresetBrowser::OnClickedOutside(const juce::MouseEvent& e)
{
    // Compared in screen coordinates, because the click may come from a component with another
    // origin than the dialog's.
    if (mDialog != nullptr && mDialog->IsShown() && !mDialog->getScreenBounds().contains(e.getScreenPosition()))
        mDialog->Close();
}

void SmartSearchBarPresetBrowser::focusGained(FocusChangeType cause)
{
    RunUserAction("SmartSearchBarPresetBrowser focus gained", this, [&] {
        if (mDialog != nullptr && mDialog->IsShown())
            mDialog->Close();
        // The texts are made at each focus gain, as the filters may have changed since the last
        // one, and before the base call, which may pass the keyboard on to the text.
        SetAccessibilityTexts("Preset Searchbar : " + DescribeActiveFilters(), "", "", false);
        UpdateAccessibilityTitle();
    });
    TextBox::focusGained(cause);
}

void SmartSearchBarPresetBrowser::focusLost(FocusChangeType cause)
{
    RunUserAction("SmartSearchBarPresetBrowser focus lost to its text", this, [&] {
        // JUCE has already switched to the newly focused component when it reports the loss, so
        // this tells a move into the bar's own text from one to anywhere else.
        if (juce::Component::getCurrentlyFocusedComponent() == &GetEditor())
            RefreshSuggestions();
    });
    TextBox::focusLost(cause);
}

bool SmartSearchBarPresetBrowser::SettleNow()
{
    if (!IsRefreshPending())
        return false;
    RunRefresh();
    return true;
}

void SmartSearchBarPresetBrowser::OnRefreshTimer()
{
    RunUserAction("SmartSearchBarPresetBrowser pause", this, [&] {
        // The owner gets the text before the suggestions are refreshed. HandOn may skip an
        // unchanged text; the suggestions are refreshed all the same.
        HandOn(GetEditor().getText().toStdString());
        RefreshSuggestions();
    });
}

void SmartSearchBarPresetBrowser::RefreshSuggestions()
{
    if (mDialog == nullptr)
        return;
    const std::string text = GetEditor().getText().toStdString();
    juce::Component* parent = mDialog->getParentComponent();
    if (text.empty() || parent == nullptr)
    {
        mDialog->Close();
        return;
    }
    // The dialog is placed in its parent's coordinates, so the bar's lower left corner is
    // converted to them. A bar 30 high at (20, 10) directly in that parent gives (20, 40).
    const juce::Point<int> corner = parent->getLocalPoint(this, juce::Point<int>(0, getHeight()));
    mDialog->ShowResults(text, corner.x, corner.y, getWidth());
}

void SmartSearchBarPresetBrowser::ApplySuggestion(const SearchFilters::ActiveFilter& filter)
{
    if (mDialog != nullptr)
    {
        mDialog->ClearSelection();
        mDialog->RefreshItemColours();
        mDialog->Close();
    }
    // The search empties with the chosen filter: the filter's own query then lists its presets
    // under no search text, and the emptied bar asks for nothing more. The description hears the
    // emptied text at once ("IsEmpty" 1, then the search signals), as after a pause.
    GetEditor().setText({}, false);
    ClearSearchBar();
    // Makes the empty text count as handed on already. After a search for "bas", the refresh below
    // would otherwise find "" different from "bas" and call mSettled, costing a query beside the
    // filter's own.
    mSettledText.clear();
    if (filter.mBrowser != nullptr)
        filter.mBrowser->SetSearchText({});
    RunRefresh();
    EmitValidated();
    // Toggled after the browser's search text is emptied, so that the filter's query does not run
    // under the old text. The mFilterApplied handler comes last and finds that query already
    // started.
    filter.Toggle();
    if (mHandlers.mFilterApplied)
        mHandlers.mFilterApplied();
}

void SmartSearchBarPresetBrowser::EmitValidated()
{
    // The 0 straight after the 1 puts the value back to rest, so that the next validation is again
    // a change from 0 to 1.
    DeclarativeUI::SignalSlotOwner::Emit("SmartSearchBarPresetBrowser FilterValidated", mFilterValidated, 1);
    DeclarativeUI::SignalSlotOwner::Emit("SmartSearchBarPresetBrowser FilterValidated", mFilterValidated, 0);
    DeclarativeUI::SignalSlotOwner::Emit("SmartSearchBarPresetBrowser FilterValidatedVoid", mFilterValidatedVoid);
}

bool SmartSearchBarPresetBrowser::HandleDeleteKey(const juce::KeyPress& key)
{
    // Key codes are compared without their modifiers, so Shift+Delete counts too. The handler for
    // keys typed in the text does not call this, as Delete edits the text there.
    if (key.getKeyCode() != juce::KeyPress::deleteKey && key.getKeyCode() != juce::KeyPress::backspaceKey)
        return false;
    DeclarativeUI::SignalSlotOwner::Emit("SmartSearchBarPresetBrowser DeleteKeyPressed", mDeleteKeyPressed);
    return true;
}

std::string SmartSearchBarPresetBrowser::DescribeActiveFilters() const
{
    // The set sorts the names and merges equal ones across categories: "Bass" chosen in two
    // categories and "Pads" in one count as 2. Without a dialog or browser it stays empty, which
    // reads as no active filters.
    std::set<std::string> names;
    if (PresetBrowserController* browser = mDialog != nullptr ? mDialog->GetBrowser() : nullptr)
        for (std::uint64_t category = 0; category < SearchFilters::kCategoryCount; ++category)
            for (const std::string& name :
                 SearchFilters::ChosenValues(static_cast<SearchFilters::FiltersCategories>(category), *browser))
                names.insert(name);
    if (names.empty())
        return "Currently no active filters.";
    std::string text = "Currently " + std::to_string(names.size()) + " Active filters : ";
    for (const std::string& name : names)
        text += name + ", ";
    return text;
}

void SmartSearchBarPresetBrowser::UpdateAccessibilityTitle()
{
    const std::string text = GetEditor().getText().toStdString();
    const std::string hint =
        text.empty() ? " Type in to search presets then press Enter to apply filter, use arrow keys to select filters "
                       "or tab to exit the editor. "
                     : " Press Enter to filter by current name : " + text +
                           ", type in to change it, use arrow keys to select filters or tab to exit the editor. ";
    // The search text is UTF-8 here, which a plain juce::String constructor would not decode.
    GetEditor().setTitle(juce::String::fromUTF8(("Search editor, " + DescribeActiveFilters() + hint).c_str()));
}

void SmartSearchBarPresetBrowser::TakeBackFocus()
{
    // JUCE expects a component to be showing when it grabs the keyboard.
    if (GetEditor().isShowing())
        GetEditor().grabKeyboardFocus();
}

void SmartSearchBarPresetBrowser::TakeFocusFromText()
{
    if (!isShowing())
        return;
    // The bar keeps the keyboard itself, where the arrows walk the chips and Return goes back into
    // the text: taking it as a text box would hand it straight back to the text.
    const bool editOnFocus = GetEditOnFocus();
    SetEditOnFocus(false);
    grabKeyboardFocus();
    // Restored after the grab, because focusGained runs inside it and has to see the setting
    // switched off.
    SetEditOnFocus(editOnFocus);
}

bool SmartSearchBarPresetBrowser::HandleDialogKeys(const juce::KeyPress& key)
{
    // Keys with a modifier are declined, so that shortcuts and selecting with Shift keep working
    // in the text.
    if (mDialog == nullptr || key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    // Escape is taken while the suggestions are open. A first Escape closes them; the next one
    // finds them closed, is declined here and reaches the editor, which empties the search.
    if (code == juce::KeyPress::escapeKey && mDialog->IsShown())
    {
        mDialog->Close();
        BeginEditing();
        return true;
    }
    // Up is consumed even with no suggestions shown, so it does not move the caret.
    if (code == juce::KeyPress::upKey)
        return true;
    if (code == juce::KeyPress::downKey)
    {
        if (mDialog->IsShown())
            mDialog->SelectNextRow();
        else if (GetEditor().hasKeyboardFocus(false))
            Announce("No filter found");
        return true;
    }
    return false;
}

void SmartSearchBarPresetBrowser::Announce(const std::string& text) const
{
    if (mHandlers.mAnnounce)
        mHandlers.mAnnounce(text);
}

bool SmartSearchBarPresetBrowser::MoveIntoActiveFilters(bool next)
{
    if (mActiveFilters == nullptr || mActiveFilters->GetChips().empty())
    {
        // Nothing to walk into: a screen reader user is told so rather than left guessing.
        Announce("No active filter");
        return false;
    }
    // A chip that has the focus already means one step from it; otherwise the walk enters at an
    // end of the row.
    if (mActiveFilters->GetFocusedChip())
        mActiveFilters->MoveFocus(next);
    else
        mActiveFilters->FocusEdgeItem(next);
    if (mActiveFilters->isShowing())
        mActiveFilters->grabKeyboardFocus();
    return true;
}

bool SmartSearchBarPresetBrowser::HasKeyTargets() const
{
    // Each link may be missing, and the cast also rejects a page of another type. The key handlers
    // ask this first, so a missing part means one log entry for each key.
    PresetBrowserController* browser = mDialog != nullptr ? mDialog->GetBrowser() : nullptr;
    const auto* page = browser != nullptr ? dynamic_cast<const PresetBrowser*>(browser->GetAttachedPage()) : nullptr;
    if (page != nullptr && page->GetResultList() != nullptr)
        return true;
    NORVANE_LOG("gui", CLog::Error, "Missing components in SmartSearchBarPresetBrowser::keyPressed.");
    return false;
}

bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (!HasKeyTargets())
        return false;
    bool used = false;
    RunUserAction("SmartSearchBarPresetBrowser editor key", this, [&] {
        const juce::TextEditor& editor = GetEditor();
        const int caret = editor.getCaretPosition();
        // Comparing with a bare key code matches the key without modifiers, so Shift+Tab is not
        // taken here.
        if (key == juce::KeyPress::tabKey)
        {
            TakeFocusFromText();
            used = true;
            return;
        }
        const bool plain = !key.getModifiers().isAnyModifierKeyDown();
        // At either end of the text the arrow goes on into the chips; the caret still moves.
        if (plain && key.getKeyCode() == juce::KeyPress::leftKey && caret == 0)
            MoveIntoActiveFilters(false);
        else if (plain && key.getKeyCode() == juce::KeyPress::rightKey && caret >= editor.getTotalNumChars() - 1)
            MoveIntoActiveFilters(true);
        // Moving into the chips does not mark the key as used, so Left and Right still reach the
        // editor. For "bass" Right leaves the text from caret 3 or 4; in an empty text both arrows
        // do.
        used = HandleDialogKeys(key);
    });
    return used;
}

bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key)
{
    if (!HasKeyTargets())
        return false;
    bool used = false;
    RunUserAction("SmartSearchBarPresetBrowser key", this, [&] {
        if (key == juce::KeyPress::returnKey)
        {
            // Return on the bar itself (after Tab) goes back into the text; it validates nothing.
            BeginEditing();
            used = true;
            return;
        }
        const bool plain = !key.getModifiers().isAnyModifierKeyDown();
        if (plain && (key.getKeyCode() == juce::KeyPress::leftKey || key.getKeyCode() == juce::KeyPress::rightKey))
        {
            MoveIntoActiveFilters(key.getKeyCode() == juce::KeyPress::rightKey);
            // Used even without chips: the announcement has answered the key, and the base must
            // not act on it as well.
            used = true;
            return;
        }
        used = HandleDeleteKey(key) || HandleDialogKeys(key);
    });
    // The base sees what nothing above has used.
    return used || SmartSearchBar::keyPressed(key);
}

bool SmartSearchBarPresetBrowser::OnDialogKey(const juce::KeyPress& key)
{
    if (!HasKeyTargets())
        return false;
    bool used = false;
    RunUserAction("SmartSearchBarPresetBrowser dialog key", this, [&] {
        if (HandleDeleteKey(key) || HandleDialogKeys(key))
        {
            used = true;
            return;
        }
        // Typing on while a suggestion has the focus goes on in the text.
        const juce::juce_wchar character = key.getTextCharacter();
        // Characters below the space are control codes such as Return and Tab, and a key without
        // text gives 0; neither belongs in the search. Command shortcuts are left out as well.
        if (character >= ' ' && !key.getModifiers().isCommandDown())
        {
            BeginEditing();
            TakeBackFocus();
            // Also drops a selection, which the insertion would replace: "bas" and a typed "s"
            // give "bass", not "s".
            GetEditor().moveCaretToEnd();
            GetEditor().insertTextAtCaret(juce::String::charToString(character));
            used = true;
        }
    });
    return used;
}

void SmartSearchBarPresetBrowser::mouseDown(const juce::MouseEvent& e)
{
    // A click on the bar brings back suggestions closed earlier, without waiting for an edit.
    RunUserAction("SmartSearchBarPresetBrowser click", this, [&] { RefreshSuggestions(); });
    TextBox::mouseDown(e);
}

void SmartSearchBarPresetBrowser::ForgetSearch()
{
    // Emptied as the clear slot empties it, so that what shows an empty field hears it (the
    // clear button goes), but without the search that slot starts after its pause.
    ClearSearchBar();
    // Stopped after the clearing, since the clearing may itself start a pause.
    StopRefresh();
    mSettledText.clear();
    RefreshSuggestions();
}

void SmartSearchBarPresetBrowser::HandOn(const std::string& text)
{
    // The remembered text starts out empty, so an empty field is not handed on at the start.
    // Typing "bass", deleting the last letter and typing it again within one pause hands on
    // nothing new.
    if (text == mSettledText)
        return;
    // Stored before the handler runs, so that a handler reading GetSettledText gets the new text
    // and a nested call with the same text ends above.
    mSettledText = text;
    if (mHandlers.mSettled)
        mHandlers.mSettled(text);
}

void SmartSearchBarPresetBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartSearchBar::InitAfterAllGUILoaded(context);
    InitPopups(context);
    const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
    if (shared == nullptr)
        return;
    // The first chips component found is taken. Without one the pointer stays null and an arrow
    // into the chips just announces that there is no active filter.
    for (const auto& [name, component] : shared->mComponents)
        if (auto* chips = dynamic_cast<ActiveFiltersComponent*>(component))
        {
            mActiveFilters = chips;
            break;
        }
    // Without its suggestions the bar could neither suggest nor walk the filters: a broken description.
    mDialog = &DeclarativeUI::GetRequiredComponentAs<SearchResultDialog>(*shared, SearchResultDialog::kName);
    // From here on the dialog sends its keys and the chosen suggestion back to this bar.
    mDialog->SetOwner(this);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
