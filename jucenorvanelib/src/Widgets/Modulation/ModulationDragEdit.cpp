#include "Widgets/Modulation/ModulationDragEdit.h"

#include "Actions/ScopedUndoTransaction.h"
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
    End();
    mUndo = std::move(undo);
    mOpen = true;
}

void ModulationDragEdit::End()
{
    if (!mOpen)
        return;
    mOpen = false;
    // The gestures end inside the undo step, so the history sees their last values in it.
    for (const Touched& t : mTouched)
        t.mBinding->GetParameterController(static_cast<int>(t.mId))->EndEdit();
    mTouched.clear();
    mTransaction.reset();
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
        mTransaction = std::make_unique<Actions::ScopedUndoTransaction>(mUndo ? mUndo() : nullptr, "Assign modulation");
    if (mTouched.insert({&binding, id}).second)
        controller->BeginEdit();
    controller->SetValueFromGui(notify, value);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
