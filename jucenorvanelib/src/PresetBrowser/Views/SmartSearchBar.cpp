/*
 * Turns typing into delayed search announcements with two timers that share one delay. A text
 * change reports at once whether the field is empty and restarts the refresh timer; when that runs
 * out, the hook for derived bars runs, followed by the two search signals. Return starts a second,
 * slightly longer timer with a hook of its own. Both timers are stopped in their callback, since a
 * JUCE timer otherwise keeps repeating.
 */
#include "PresetBrowser/Views/SmartSearchBar.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"

#include <SharedConstants.h>
#include <XMLUtils.h>

#include <limits>

namespace Norvane::JuceNorvaneLib::Browser::Views {

SmartSearchBar::SmartSearchBar(const std::string& name, const STextBoxAttribute& record) : TextBox(name, record)
{
    mSearchChanged = CreateSignal<void()>("SearchChanged");
    mSearchChangedString = CreateSignal<void(const std::string&)>("SearchChangedString");
    mIsEmpty = CreateSignal<void(int)>("IsEmpty");
    // Keys typed in the inner editor reach this listener before the editor handles them.
    GetEditor().addKeyListener(this);
    SetAllowedCharacters(kMaxLength, std::string(AllowedNameCharacters));
    // Return is the search's, not a click on the bar.
    SetReturnKeyClicks(false);
}

SmartSearchBar::~SmartSearchBar()
{
    stopTimer(kRefreshTimer);
    stopTimer(kReturnTimer);
    // The editor keeps a plain pointer to this listener, so it has to be taken off before the bar
    // is gone.
    GetEditor().removeKeyListener(this);
}

Widgets::TextBox::STextBoxAttribute SmartSearchBar::ReadRecord(const rapidxml::xml_node<>& node,
                                                               DeclarativeUI::SShared& shared)
{
    STextBoxAttribute record = GetTextBoxAttribute(node, shared);
    // The bar stays editable whatever the description says.
    record.mEditable = true;
    return record;
}

std::int32_t SmartSearchBar::ReadRefreshDelay(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    return XMLUtils::GetAttributeValue<int>("refresh-delay", &node, shared.GetStyleOf(&node),
                                            shared.GetNumericConstants(), kDefaultRefreshDelayMs,
                                            std::numeric_limits<int>::max());
}

std::unique_ptr<SmartSearchBar> SmartSearchBar::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const STextBoxAttribute record = ReadRecord(node, shared);
    const std::int32_t delay = ReadRefreshDelay(node, shared);
    auto bar = std::make_unique<SmartSearchBar>(name, record);
    bar->SetRefreshDelay(delay);
    return bar;
}

void SmartSearchBar::NotifyTextChanged()
{
    // Each change postpones the announcement to one pause after the last one.
    RestartRefresh();
    Emit("SmartSearchBar IsEmpty", mIsEmpty, GetText().empty() ? 1 : 0);
}

// With a delay of 400 ms, changes at 0, 150 and 300 ms give one announcement at about 700 ms. A
// delay of 0 still goes through the timer, so the signals never fire inside the call that changed
// the text.
void SmartSearchBar::RestartRefresh()
{
    stopTimer(kRefreshTimer);
    startTimer(kRefreshTimer, mRefreshDelay);
}

// At the default delay this timer ends after 405 ms, and a refresh started by the base call after
// 400.
void SmartSearchBar::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // Started first: a refresh the Return causes ends before it.
    startTimer(kReturnTimer, mRefreshDelay + 5);
    TextBox::textEditorReturnKeyPressed(editor);
}

void SmartSearchBar::ClearSearchBar()
{
    SetTextBoxText({});
    // Sent here directly, as is the restart below, so that clearing an already empty field is
    // announced too.
    Emit("SmartSearchBar IsEmpty", mIsEmpty, 1);
    RestartRefresh();
}

void SmartSearchBar::RunRefresh()
{
    // Stopped before the hook, so a hook or slot that restarts the pause keeps its new countdown.
    stopTimer(kRefreshTimer);
    OnRefreshTimer();
    Emit("SmartSearchBar SearchChanged", mSearchChanged);
    // The text is read last, so a change made by the hook or by a "SearchChanged" slot is in the
    // string sent.
    Emit("SmartSearchBar SearchChangedString", mSearchChangedString, GetText());
}

void SmartSearchBar::timerCallback(int timerId)
{
    DeclarativeUI::GuiBorder::Run("SmartSearchBar timer", [&] {
        if (timerId == kRefreshTimer)
            RunRefresh();
        else if (timerId == kReturnTimer)
        {
            stopTimer(kReturnTimer);
            OnReturnTimer();
        }
    });
}

// Returning true keeps the key from the editor; false lets it through to be typed.
bool SmartSearchBar::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    return keyPressed(key);
}

bool SmartSearchBar::keyPressed(const juce::KeyPress& key)
{
    // Goes straight to SmartComponent, passing over any key handling of TextBox.
    return SmartComponent::keyPressed(key);
}

// True tells that the slot was created; other names are left to the text box.
bool SmartSearchBar::RegisterSlotImpl(const std::string& name)
{
    if (name != "ClearSearchBar")
        return TextBox::RegisterSlotImpl(name);
    CreateSlot<void()>(name, [this] {
        DeclarativeUI::GuiBorder::Run("SmartSearchBar ClearSearchBar", [&] { ClearSearchBar(); });
    });
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
