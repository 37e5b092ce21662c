#pragma once

#include "Dialogs/IMessagePopup.h"
#include "Widgets/NTopLevelComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct ComponentRequest;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class BrowserCombobox;
}

namespace Norvane::JuceNorvaneLib::Dialogs {

// Asks for a name through an editable browser combobox (the child "BrowserComboboxMessagePopup
// Save Pack Selector", whatever the popup's title), "Ok" and "Cancel". "Ok" and Return pass the
// combobox's text as typed to the OK callback, or the default name when the text is empty, and
// close; Escape and "Cancel" close without it.
// 500 ms after Show the combobox's text field is put into editing and the popup takes the keyboard
// focus back, so that Return and Escape reach it.
//
// Thread: the message thread only.
class BrowserComboboxMessagePopup : public Widgets::NTopLevelComponent, public IMessagePopup, private juce::Timer
{
public:
    using OkCallback = std::function<void(const std::string&)>;

    static constexpr const char* kKindName = "BrowserComboboxMessagePopup";
    static constexpr const char* kComboboxName = "BrowserComboboxMessagePopup Save Pack Selector";
    static constexpr int kFocusDelayMs = 500;
    static constexpr int kMaxNameLength = 32;

    explicit BrowserComboboxMessagePopup(const std::string& name);
    ~BrowserComboboxMessagePopup() override;

    // The creator of "combobox-popup".
    static std::unique_ptr<BrowserComboboxMessagePopup> Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared);

    DeclarativeUI::SmartComponent* GetComponent() override { return this; }
    const DeclarativeUI::SmartComponent* GetComponent() const override { return this; }
    const std::string GetKindName() const override { return kKindName; }

    // Throws CException when the combobox is missing.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Show() override;
    void Hide() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;

    void SetOkCallback(OkCallback callback) { mOkCallback = std::move(callback); }
    // The name confirmed when the combobox's text is empty (empty until set).
    void SetDefaultName(std::string name) { mDefaultName = std::move(name); }
    Widgets::BrowserCombobox* GetCombobox() const { return mCombobox; }
    bool IsFocusTimerRunning() const { return isTimerRunning(); }
    // What the timer does when it fires; the tests call it instead of waiting.
    void FocusTextField();

private:
    void timerCallback() override;
    void Confirm();
    bool IsOwnTextField(const DeclarativeUI::SmartComponent* component) const;

    Widgets::BrowserCombobox* mCombobox = nullptr;
    OkCallback mOkCallback;
    std::string mDefaultName;
};

// The component table's creator of "combobox-popup".
std::unique_ptr<DeclarativeUI::SmartComponent> CreateBrowserComboboxMessagePopup(
    const DeclarativeUI::ComponentRequest& request);

} // namespace Norvane::JuceNorvaneLib::Dialogs
