/*
 * Sends a change of the control parameter to SetLinkActive and other changes to ViewLinked.
 */
#include "Actions/ViewLinkedControlled.h"

#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"

namespace Norvane::JuceNorvaneLib::Actions {

void ViewLinkedControlled::OnParamValueChanged(std::uint32_t paramId)
{
    if (IsBusy())
        return;
    // The control is handled here because the base class drops changes while unlinked, and the
    // link could then never be switched on again.
    if (paramId != mControlParamId)
        return ViewLinked::OnParamValueChanged(paramId);
    if (IPresetManager* manager = GetPresetManager())
        if (IUndoSystem* undo = manager->GetUndoSystem())
            undo->SetLastTransactionFlag(false);
    SetLinkActive(GetParameterController(static_cast<int>(paramId))->GetValue() > 0.0f ? 1 : 0);
}

} // namespace Norvane::JuceNorvaneLib::Actions
