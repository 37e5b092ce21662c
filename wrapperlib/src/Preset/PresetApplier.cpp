#include "Preset/PresetApplier.h"

#include "Preset/IPresetController.h"
#include "Preset/PresetParamWrapper.h"

namespace Norvane::WrapperLib {

void PresetApplier::PrepareLoadUndo(unsigned slot)
{
    if (mController)
        mController->PrepareLoadUndo(slot);
}

bool PresetApplier::IsPreviewMode()
{
    return mController && mController->IsPreviewMode();
}

void PresetApplier::ExchangeEngines(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request)
{
    if (mController)
        mController->ExchangeEnginesForLoad(PresetParamWrapper::SlotsTakingPart(preset, request.mSlot));
}

} // namespace Norvane::WrapperLib
