#pragma once

#include "Dialogs/IMessagePopup.h"
#include "Widgets/NTopLevelComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {
class IStatusBar;
}

namespace Norvane::JuceNorvaneLib::Dialogs {

// Shows a progress bar ("<title> ProgressBar") with a "Cancel" button while a long task runs.
// The code that runs the task drives the bar, may set the cancel callback, reads the cancelled
// flag and shows and hides the popup; a task on another thread reaches it through the message
// thread.
//
// Thread: the message thread only.
class ProgressBarPopup : public Widgets::NTopLevelComponent, public IMessagePopup
{
public:
    static constexpr const char* kKindName = "ProgressBarPopup";

    explicit ProgressBarPopup(const std::string& name);
    ~ProgressBarPopup() override;

    // The creator of "progressbar-popup".
    static std::unique_ptr<ProgressBarPopup> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    DeclarativeUI::SmartComponent* GetComponent() override { return this; }
    const DeclarativeUI::SmartComponent* GetComponent() const override { return this; }
    const std::string GetKindName() const override { return kKindName; }

    // Throws CException when the progress bar is missing.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    Widgets::IStatusBar* GetProgressBar() const { return mProgressBar; }
    void SetCancelCallback(std::function<void()> callback) { mCancelCallback = std::move(callback); }
    // Set by "Cancel"; the popup never clears it.
    bool IsCancelled() const { return mCancelled; }
    void SetCancelled(bool cancelled) { mCancelled = cancelled; }

private:
    bool CancelAction();

    Widgets::IStatusBar* mProgressBar = nullptr;
    std::function<void()> mCancelCallback;
    bool mCancelled = false;
};

} // namespace Norvane::JuceNorvaneLib::Dialogs
