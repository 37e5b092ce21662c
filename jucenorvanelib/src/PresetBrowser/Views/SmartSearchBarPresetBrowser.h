#pragma once

#include "Dialogs/PopupsHelper.h"
#include "Widgets/TextBox.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The preset browser's search bar ("smartsearchbarpresetbrowser"), an always editable text box.
// Typing only restarts a pause: the text is handed on once typing has paused for kSettleMs, so a
// word typed at any speed costs one query, not one per keystroke. Return hands the text on at once
// and asks for the first result's load; Escape clears the search.
//
// Thread: the message thread only.
class SmartSearchBarPresetBrowser : public Widgets::TextBox, public Dialogs::PopupsHelper, private juce::Timer
{
public:
    static constexpr int kSettleMs = 400;

    struct Handlers
    {
        // The text after a pause (or Return); never called twice in a row with the same text.
        std::function<void(const std::string&)> mSettled;
        // Return: after mSettled.
        std::function<void()> mValidated;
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
    bool IsSettlePending() const { return isTimerRunning(); }
    // The text last handed on.
    const std::string& GetSettledText() const { return mSettledText; }

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;

private:
    void timerCallback() override;
    void HandOn(const std::string& text);

    Handlers mHandlers;
    std::string mSettledText;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
