#include "Preset/PresetApplier.h"

#include "Preset/IPresetController.h"
#include "Preset/PresetBrowserController.h"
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

void PresetApplier::RecordOpened(const std::string& path)
{
    if (mBrowser)
        mBrowser->UpdateTimeLastOpen(path);
}

void PresetApplier::RecordLoaded(const JuceNorvaneLib::PresetData& preset)
{
    if (mBrowser)
        mBrowser->OnPresetLoaded(preset);
}

} // namespace Norvane::WrapperLib
