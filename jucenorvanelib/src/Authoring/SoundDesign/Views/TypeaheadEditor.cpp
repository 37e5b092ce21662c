/*
 * Runs a text field whose suggestion list floats in a desktop window of its own. A mouse press
 * fetches the names through the context, typing only filters the names already held, and ShowMenu
 * then creates, moves, fills or closes the popup. Since the popup lies outside the field's
 * component tree, a timer, a global mouse listener and focus tests decide when it goes away. A
 * chosen row is written back to the field, and the popup is handed over for deletion a little
 * later.
 */
#include "Authoring/SoundDesign/Views/TypeaheadEditor.h"

#include "Authoring/SoundDesign/TypeaheadSuggestions.h"
#include "CLog.h"

#include <algorithm>
#include <exception>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

TypeaheadEditor::TypeaheadEditor(TypeaheadContext context, std::string notReadyMessage, const juce::String& hint,
                                 juce::Colour hintColour)
    : mContext(std::move(context)), mNotReadyMessage(std::move(notReadyMessage))
{
    addAndMakeVisible(mTextEditor);
    mTextEditor.addListener(this);
    // The second argument includes the editor's nested children, so a press on the text area
    // itself reaches mouseDown too.
    mTextEditor.addMouseListener(this, true);
    mTextEditor.addKeyListener(this);
    mTextEditor.setTextToShowWhenEmpty(hint, hintColour);
}

TypeaheadEditor::~TypeaheadEditor()
{
    // The popup goes first: its callback and key listener list point at this object, as the
    // desktop's global mouse list may.
    ClosePopup();
    mTextEditor.removeKeyListener(this);
    mTextEditor.removeMouseListener(this);
    mTextEditor.removeListener(this);
}

// Logs an exception and swallows it, so the caller sees no failure: keyPressed returns whatever
// its captured flag held when the work stopped.
template <typename Work>
void TypeaheadEditor::Guarded(const char* what, Work&& work)
{
    try
    {
        work();
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("gui", CLog::Error, "Typeahead editor: ", what, " failed: ", error.what());
    }
    catch (...)
    {
        NORVANE_LOG("gui", CLog::Error, "Typeahead editor: ", what, " failed");
    }
}

void TypeaheadEditor::SetStatus(UtilityLevel level, const std::string& text) const
{
    if (mContext.mSetStatus)
        mContext.mSetStatus(level, text);
}

void TypeaheadEditor::FetchSuggestions()
{
    // An empty mSameInstrument counts as a check that has not passed. The popup is not opened
    // then; the hint waits in mSuggestions for the next filtering.
    if (mContext.mSameInstrument && mContext.mSameInstrument())
    {
        SetStatus(UtilityLevel::Working, kRetrievingParameters);
        mSuggestions = mContext.mParameterNames ? mContext.mParameterNames(mParameterSlot) : std::vector<std::string>{};
        ShowMenu();
        return;
    }
    // Each click before the check adds the hint once more: the list says what is missing.
    mSuggestions.push_back(mNotReadyMessage);
    SetStatus(UtilityLevel::Error, mNotReadyMessage);
}

void TypeaheadEditor::mouseDown(const juce::MouseEvent& event)
{
    Guarded("mouse", [&] {
        FetchSuggestions();
        // While the global listener is registered, presses on other components arrive here as
        // well. The test comes after the fetch, so it also closes a popup the fetch has just
        // opened.
        if (event.eventComponent == nullptr || !isParentOf(event.eventComponent))
            ClosePopup();
    });
}

void TypeaheadEditor::ShowMenu()
{
    mMatches = FilterSuggestions(mSuggestions, mTextEditor.getText().toStdString());
    if (mMatches.empty())
    {
        ClosePopup();
        return;
    }
    if (!mPopup)
        CreatePopup();
    // Needs an existing popup and the fresh mMatches, whose count sets the height.
    PlacePopup();
    mPopup->SetItems(mMatches);
}

void TypeaheadEditor::CreatePopup()
{
    mPopup = std::make_unique<TypeaheadPopupMenu>();
    mPopup->mIgnoredItem = mNotReadyMessage;
    mPopup->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mPopup->setVisible(true);
    mPopup->mOnSelect = [this](const std::string& text) { TakeSuggestion(text); };
    mPopup->addKeyListener(this);
    // The flag outlives a popup dropped by focusLost or TakeSuggestion, so a new popup does not
    // register the listener twice.
    if (!mGlobalMouseListener)
        juce::Desktop::getInstance().addGlobalMouseListener(this);
    mGlobalMouseListener = true;
    startTimer(kWatchPeriodMs);
}

void TypeaheadEditor::PlacePopup()
{
    const juce::Point<int> origin = localPointToGlobal(juce::Point<int>());
    const int rows = std::min(static_cast<int>(mMatches.size()), TypeaheadPopupMenu::kMaxVisibleRows);
    // A field 200 wide gets a popup 500 wide; with rows 22 high, 3 matches make it 66 high and 40
    // matches 330, the limit of 15 rows.
    mPopup->setBounds(origin.x, origin.y + getHeight(), static_cast<int>(getWidth() * 2.5),
                      mPopup->GetListBox().getRowHeight() * rows);
}

void TypeaheadEditor::TakeSuggestion(const std::string& text)
{
    // Without a notification, or the new text would run ShowMenu and refill the list just chosen
    // from.
    mTextEditor.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    // Deleted after the list's callback has returned: the popup is still on the stack here.
    if (mPopup)
        juce::MessageManager::callAsync([popup = std::shared_ptr<TypeaheadPopupMenu>(mPopup.release())] {});
}

void TypeaheadEditor::ClosePopup()
{
    mPopup.reset();
    stopTimer();
    if (mGlobalMouseListener)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    mGlobalMouseListener = false;
}

bool TypeaheadEditor::HoldsFocus(const juce::Component* focused) const
{
    if (focused == nullptr)
        return false;
    if (focused == this || isParentOf(focused))
        return true;
    return mPopup && (focused == mPopup.get() || mPopup->isParentOf(focused));
}

void TypeaheadEditor::timerCallback()
{
    Guarded("watch", [&] {
        const bool foreground = mContext.mIsForeground ? mContext.mIsForeground()
                                                       : juce::Process::isForegroundProcess();
        if (!foreground)
            ClosePopup();
        if (!HoldsFocus(juce::Component::getCurrentlyFocusedComponent()))
            ClosePopup();
    });
}

void TypeaheadEditor::focusLost(FocusChangeType)
{
    Guarded("focus", [&] {
        const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        // Focus that moves into the popup, as after the Down key, keeps it open. Otherwise only
        // the popup goes here; the next watch that finds the focus elsewhere stops the timer and
        // removes the mouse listener.
        if (mPopup && focused != mPopup.get() && !(focused && mPopup->isParentOf(focused)))
            mPopup.reset();
    });
}

void TypeaheadEditor::resized()
{
    mTextEditor.setBounds(getLocalBounds());
}

void TypeaheadEditor::textEditorTextChanged(juce::TextEditor&)
{
    Guarded("text", [&] { ShowMenu(); });
}

bool TypeaheadEditor::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    bool used = false;
    Guarded("key", [&] {
        if (origin == &mTextEditor)
        {
            const bool plainDown = key.getKeyCode() == juce::KeyPress::downKey &&
                                   !key.getModifiers().isAnyModifierKeyDown();
            if (!plainDown)
                return;
            // A plain Down is used up even with no popup open, so the text editor does not act on
            // it.
            used = true;
            if (!mPopup)
                return;
            mPopup->toFront(true);
            mPopup->GetListBox().grabKeyboardFocus();
            mPopup->GetListBox().selectRow(0);
            return;
        }
        if (mPopup && origin == mPopup.get())
        {
            // A key that reaches the popup itself goes back to the text: the editor takes the
            // focus and is given the same key, so typing can go on from the list.
            mTextEditor.toFront(true);
            mTextEditor.grabKeyboardFocus();
            used = mTextEditor.keyPressed(key);
        }
    });
    return used;
}

void TypeaheadEditor::TaskFinished(int currentTab)
{
    Guarded("task end", [&] {
        if (currentTab != kUtilitiesTab || !mContext.mSameInstrument || !mContext.mSameInstrument())
            return;
        if (!mContext.mPresetsToProcess || !mContext.mLoadPreset)
            return;
        // The first preset can stand for the whole list because mSameInstrument has just confirmed
        // a single instrument.
        const std::vector<ListedPreset> presets = mContext.mPresetsToProcess();
        if (presets.empty() || presets.front().mPath.empty())
            return;
        // The loaded preset may hold unsaved edits: it is replaced only by another file.
        const std::string& path = presets.front().mPath;
        if (mContext.mLoadedPresetPath && mContext.mLoadedPresetPath() == path)
            return;
        mContext.mLoadPreset(path);
    });
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
