#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"

#include "PresetBrowser/Views/ViewGuard.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser(const std::string& name, const STextBoxAttribute& record)
    : TextBox(name, record)
{
}

SmartSearchBarPresetBrowser::~SmartSearchBarPresetBrowser()
{
    stopTimer();
}

std::unique_ptr<SmartSearchBarPresetBrowser> SmartSearchBarPresetBrowser::Create(const rapidxml::xml_node<>& node,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared& shared)
{
    STextBoxAttribute record = GetTextBoxAttribute(node, shared);
    record.mEditable = true;
    record.mMultiLine = false;
    record.mImmediateTextUpdate = true;
    return std::make_unique<SmartSearchBarPresetBrowser>(name, record);
}

void SmartSearchBarPresetBrowser::textEditorTextChanged(juce::TextEditor& editor)
{
    TextBox::textEditorTextChanged(editor);
    startTimer(kSettleMs);
}

void SmartSearchBarPresetBrowser::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    TextBox::textEditorReturnKeyPressed(editor);
    RunUserAction("SmartSearchBarPresetBrowser return", this, [&] {
        SettleNow();
        if (mHandlers.mValidated)
            mHandlers.mValidated();
    });
}

void SmartSearchBarPresetBrowser::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // Escape in a search field empties it: the base's "back to the last value" would keep the text.
    RunUserAction("SmartSearchBarPresetBrowser escape", this, [&] {
        stopTimer();
        GetEditor().setText({}, false);
        CommitEditorText();
        SetEditing(false);
        HandOn({});
    });
}

bool SmartSearchBarPresetBrowser::SettleNow()
{
    if (!isTimerRunning())
        return false;
    stopTimer();
    HandOn(GetEditor().getText().toStdString());
    return true;
}

void SmartSearchBarPresetBrowser::timerCallback()
{
    RunUserAction("SmartSearchBarPresetBrowser pause", this, [&] { SettleNow(); });
}

void SmartSearchBarPresetBrowser::HandOn(const std::string& text)
{
    if (text == mSettledText)
        return;
    mSettledText = text;
    if (mHandlers.mSettled)
        mHandlers.mSettled(text);
}

void SmartSearchBarPresetBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    TextBox::InitAfterAllGUILoaded(context);
    InitPopups(context);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
