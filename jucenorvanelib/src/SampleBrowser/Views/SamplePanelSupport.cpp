/*
 * Writes a sample path into a parameter as one undoable edit, and shows a failure in the message
 * popup.
 */
#include "SampleBrowser/Views/SamplePanelSupport.h"

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/UndoTransactionScope.h"
#include "SampleBrowser/Views/SampleBankFiles.h"

namespace Norvane::JuceNorvaneLib::SampleBrowser {

void WriteSamplePathParam(DeclarativeUI::IViewControlled& binding, std::uint32_t id, const std::string& text,
                          const std::function<IUndoSystem*()>& undo, const std::string& what)
{
    if (id == DeclarativeUI::IViewControlled::kNoParam)
        return;
    // The scope is a named object so that it lasts until the function returns and encloses the
    // whole edit. It gets null when undo is empty or returns null. Merging is off, so two paths
    // written in a row stay two steps.
    const UndoTransactionScope step(undo ? undo() : nullptr,
                                    {.mName = what + " " + SampleStem(text), .mAllowMerge = false});
    // The controller is used unchecked: id must name a parameter that has one.
    DeclarativeUI::IParameterController* controller = binding.GetParameterController(static_cast<int>(id));
    controller->BeginEdit();
    binding.SetParamDataFromString(static_cast<int>(id), text, true);
    controller->EndEdit();
}

void ShowSampleError(Dialogs::MessagePopup* popup, const std::string& title, const std::string& message)
{
    if (popup == nullptr)
        return;
    popup->Reset(Dialogs::MessageKind::Error);
    // The title is optional; the message still appears without it.
    if (DeclarativeUI::SmartComponent* titleText = popup->GetTitleComponent())
        titleText->SetText(title);
    popup->SetMessage(message);
    popup->SetButton(0, "Ok", [] { return true; }, true, true);
    popup->Show();
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
