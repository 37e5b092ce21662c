/*
 * Ties a progress bar and a "Cancel" button to a popup. Create makes the popup and loads it from
 * XML; UpdateAfterChildrenLoading finds the bar and installs the button, whose action is
 * CancelAction. Clicks are handed on to OnButtonClicked.
 */
#include "Dialogs/ProgressBarPopup.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/IStatusBar.h"
#include "Widgets/PopupButtonCallbacks.h"

#include <CException.h>

namespace Norvane::JuceNorvaneLib::Dialogs {

ProgressBarPopup::ProgressBarPopup(const std::string& name) : NTopLevelComponent(name, kDarkeningParent)
{
}

ProgressBarPopup::~ProgressBarPopup() = default;

std::unique_ptr<ProgressBarPopup> ProgressBarPopup::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    auto popup = std::make_unique<ProgressBarPopup>(name);
    popup->InitFromXML(node, name, shared);
    return popup;
}

void ProgressBarPopup::UpdateAfterChildrenLoading()
{
    NTopLevelComponent::UpdateAfterChildrenLoading();
    FindChildren();
    // The bar's name starts with the popup's own: a popup named "Load" needs a child named "Load
    // ProgressBar".
    mProgressBar = dynamic_cast<Widgets::IStatusBar*>(FindChild(getName().toStdString() + " ProgressBar", true));
    if (mProgressBar == nullptr)
        throw CException("Missing mandatory ProgressBar in ProgressBarPopup", "ProgressBarPopup", 37);
    SetButton(0, "Cancel", [this] { return CancelAction(); }, true, false);
}

bool ProgressBarPopup::CancelAction()
{
    // The copy keeps the running function alive if the callback itself calls SetCancelCallback and
    // so replaces the member.
    const std::function<void()> callback = mCancelCallback;
    return Widgets::PopupButtonCallbacks::ProgressCancel(mCancelled, callback, [this] { Hide(); });
}

void ProgressBarPopup::LayoutChildren()
{
    if (IsResizing())
        return;
    NTopLevelComponent::LayoutChildren();
    TakeChromeHeight();
}

void ProgressBarPopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("ProgressBarPopup::onSmartComponentClicked", [&] { OnButtonClicked(component); });
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
