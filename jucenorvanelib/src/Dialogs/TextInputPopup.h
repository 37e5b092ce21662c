#pragma once

#include "Dialogs/IMessagePopup.h"
#include "Widgets/NTopLevelComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {
class TextBox;
}

namespace Norvane::JuceNorvaneLib::Dialogs {

// Asks the user for a short name: a title, a one-line text field ("TextInputPopup Text Entry",
// whatever the popup's title), "Ok" and "Cancel". "Ok" passes the trimmed text to the OK
// callback, Return the text as typed; the popup closes when the callback returns true. Escape
// and "Cancel" close it without the OK callback. 500 ms after Show the field is put into editing,
// once the opening has settled.
//
// Thread: the message thread only.
class TextInputPopup : public Widgets::NTopLevelComponent, public IMessagePopup, private juce::Timer
{
public:
    using OkCallback = std::function<bool(const std::string&)>;
    using CancelCallback = std::function<void()>;

    static constexpr const char* kKindName = "TextInputPopup";
    static constexpr const char* kEntryName = "TextInputPopup Text Entry";
    static constexpr int kFocusDelayMs = 500;

    explicit TextInputPopup(const std::string& name);
    ~TextInputPopup() override;

    // The creator of "text-input-popup".
    static std::unique_ptr<TextInputPopup> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // Fills the popup for one question; the caller shows it next. A cancel callback set before
    // is cleared, so that "Cancel" only closes.
    void Open(const OkCallback& ok, const std::string& defaultText, const std::string& title,
              const std::string& iconGlyph, int maxLength);
    // An empty callback makes "Cancel" only close.
    void SetCancelCallback(const CancelCallback& callback);

    DeclarativeUI::SmartComponent* GetComponent() override { return this; }
    const DeclarativeUI::SmartComponent* GetComponent() const override { return this; }
    const std::string GetKindName() const override { return kKindName; }

    // Throws CException when the text entry is missing.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Show() override;
    void Hide() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentEscapeKey(DeclarativeUI::SmartComponent* component) override;

    Widgets::TextBox* GetTextEntry() const { return mTextEntry; }
    bool IsFocusTimerRunning() const { return isTimerRunning(); }
    // What the timer does when it fires; the tests call it instead of waiting.
    void FocusTextEntry();

private:
    void timerCallback() override;
    bool OkAction();

    Widgets::TextBox* mTextEntry = nullptr;
    OkCallback mOkCallback;
    CancelCallback mCancelCallback;
};

} // namespace Norvane::JuceNorvaneLib::Dialogs
