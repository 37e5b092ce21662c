#include "Preset/PresetApplier.h"

#include "Preset/IPresetController.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetParamWrapper.h"

#include "CLog.h"

namespace Norvane::WrapperLib {

void PresetApplier::PrepareLoadUndo(unsigned slot)
{
    if (mController)
        mController->PrepareLoadUndo(slot);
}

void PresetApplier::CheckSignatureOf(const JuceNorvaneLib::PresetData& preset)
{
    const bool verified = mSignatureVerifier.Verify(preset);
    mSignatureFailed.store(!verified);
    if (!verified)
        NORVANE_LOG("preset", CLog::Warning, "Hardware preset not verified, preview mode: ", preset.mId.ToString());
    if (mController && mController->IsPreviewMode() == verified)
        mController->SetPreviewMode(!verified);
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
