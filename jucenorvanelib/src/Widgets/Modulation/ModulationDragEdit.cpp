/*
 * Sends each parameter write either into the edit of the running drag or into a gesture of its
 * own. A global pointer to the current edit lets WriteModulationParam find it from any form. Begin
 * only marks the edit open; the first Write creates the undo transaction, the first Write to each
 * parameter begins its gesture, and End closes the gestures before the transaction.
 */
#include "Widgets/Modulation/ModulationDragEdit.h"

#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/EditGesture.h"
#include "Widgets/Modulation/IDragSource.h"

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {
ModulationDragEdit* gCurrentModulationDragEdit = nullptr;
}

ModulationDragEdit* CurrentModulationDragEdit()
{
    return gCurrentModulationDragEdit;
}

void SetCurrentModulationDragEdit(ModulationDragEdit* edit)
{
    gCurrentModulationDragEdit = edit;
}

void WriteModulationParam(DeclarativeUI::IViewControlled& binding, int id, float value, bool notify)
{
    if (ModulationDragEdit* edit = CurrentModulationDragEdit(); edit != nullptr && edit->IsOpen())
    {
        edit->Write(binding, static_cast<std::uint32_t>(id), value, notify);
        return;
    }
    DeclarativeUI::IParameterController* controller = binding.GetParameterController(id);
    EditGesture gesture(*controller);
    controller->SetValueFromGui(notify, value);
}

IDragSource* ModulationDragOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<IDragSource*>(details.sourceComponent.get());
}

ModulationDragEdit::ModulationDragEdit() = default;

ModulationDragEdit::~ModulationDragEdit()
{
    End();
}

void ModulationDragEdit::Begin(UndoGetter undo)
{
    // An edit still open is closed with its own undo step before the new getter replaces the old
    // one.
    End();
    mUndo = std::move(undo);
    mOpen = true;
}

void ModulationDragEdit::End()
{
    if (!mOpen)
        return;
    // Cleared first, so a write arriving while the gestures end becomes its own gesture and a
    // nested End returns at once.
    mOpen = false;
    // The gestures end inside the undo step, so the history sees their last values in it.
    for (const auto& [key, own] : mTouched)
        EndGesture(key, own.get());
    mTouched.clear();
    mTransaction.reset();
    // Another edit may have become the current one meanwhile, and must stay so.
    if (CurrentModulationDragEdit() == this)
        SetCurrentModulationDragEdit(nullptr);
}

void ModulationDragEdit::Write(DeclarativeUI::IViewControlled& binding, std::uint32_t id, float value, bool notify)
{
    DeclarativeUI::IParameterController* controller = binding.GetParameterController(static_cast<int>(id));
    if (!mOpen)
    {
        EditGesture gesture(*controller);
        controller->SetValueFromGui(notify, value);
        return;
    }
    if (!mTransaction)
        mTransaction = std::make_unique<ScopedUndoTransaction>(mUndo ? mUndo() : nullptr, "Assign modulation");
    // The same id on two bindings makes two keys, hence two gestures.
    const Key key{&binding, id};
    if (mTouched.find(key) == mTouched.end())
    {
        std::unique_ptr<DeclarativeUI::IParameterController> own;
        // Without a generator own stays null: the gesture begins on the binding's controller, and
        // the stored null tells EndGesture to look that controller up again.
        if (DeclarativeUI::IParameterControllerGenerator* generator = binding.GetGenerator())
            own = generator->CreateParameterController(id, binding.GetOwner(), nullptr);
        (own ? *own : *controller).BeginEdit();
        mTouched.emplace(key, std::move(own));
    }
    controller->SetValueFromGui(notify, value);
}

void ModulationDragEdit::EndGesture(const Key& key, DeclarativeUI::IParameterController* own)
{
    if (own != nullptr)
    {
        own->EndEdit();
        return;
    }
    DeclarativeUI::GuiBorder::Run("ModulationDragEdit end", [&] {
        key.first->GetParameterController(static_cast<int>(key.second))->EndEdit();
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
