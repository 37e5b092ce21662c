#pragma once

#include "Widgets/TextBox.h"

#include <boost/signals2/signal.hpp>
#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The one-line search field ("smartsearchbar"): an always editable text box that announces its
// text only once typing has paused for the refresh delay ("refresh-delay", 400 ms), so a word typed
// at any speed is one search. It knows nothing of presets: the description connects its signals.
// It takes at most 32 of the name characters, and Return reaches the text, not a click.
//
// Signals: "SearchChanged" and "SearchChangedString" (the text) once the pause has passed, "IsEmpty"
// (1 when the text is empty) at each change. Slot "ClearSearchBar" empties the field and announces
// the empty text after the pause, also when it was empty already. Escape announces the text again.
// Derived bars hook the pause's end (OnRefreshTimer, before the signals) and the end of a
// Return's pause plus 5 ms (OnReturnTimer, after any refresh the Return caused).
//
// Thread: the message thread only (its timers are message-thread timers).
class SmartSearchBar : public Widgets::TextBox, public juce::MultiTimer, public juce::KeyListener
{
public:
    static constexpr int kRefreshTimer = 0;
    static constexpr int kReturnTimer = 1;
    static constexpr std::int32_t kDefaultRefreshDelayMs = 400;
    static constexpr int kMaxLength = 32;

    SmartSearchBar(const std::string& name, const STextBoxAttribute& record);
    ~SmartSearchBar() override;
    // Throws the text box's reading errors and the integer reader's for a "refresh-delay" too big.
    static std::unique_ptr<SmartSearchBar> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    // The record the creators of the bar and of its kinds build it with.
    static STextBoxAttribute ReadRecord(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    static std::int32_t ReadRefreshDelay(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    void SetRefreshDelay(std::int32_t milliseconds) { mRefreshDelay = milliseconds; }
    std::int32_t GetRefreshDelay() const { return mRefreshDelay; }
    bool IsRefreshPending() const { return isTimerRunning(kRefreshTimer); }
    void ClearSearchBar();

    // Each change of the committed text (and Escape) restarts the pause and says whether it is empty.
    void NotifyTextChanged() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void timerCallback(int timerId) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originator) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool RegisterSlotImpl(const std::string& name) override;

protected:
    // The end of the pause, before "SearchChanged".
    virtual void OnRefreshTimer() {}
    virtual void OnReturnTimer() {}
    // The end of the pause now: the hook and the signals.
    void RunRefresh();
    // The pause starts again from now.
    void RestartRefresh();
    void StopRefresh() { stopTimer(kRefreshTimer); }

private:
    std::int32_t mRefreshDelay = kDefaultRefreshDelayMs;
    boost::signals2::signal<void()>* mSearchChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mSearchChangedString = nullptr;
    boost::signals2::signal<void(int)>* mIsEmpty = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
