// The port lock state reaches the browser and the lock parameter. The calls that wait for the
// editor are the editor views' (EditorViews/EditorViews.h).

#include "VST3/BaseController.h"
#include "VST3/BaseControllerSites.h"
#include "VST3/BaseControllerHardwareSite.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerOutputMidiSite.h"

#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kMidiControllerLock = 67;

} // namespace

void BaseController::OutputMidiSite::ReportMidiPortLockState(int state)
{
    // The browser hears of every state; only the three known ones move the lock parameter.
    if (mOwner.mPresetHosting->Manager() != nullptr && mOwner.mPresetHosting->Manager()->mPresetBrowserController != nullptr)
        mOwner.mPresetHosting->Manager()->mPresetBrowserController->SetMidiPortLockState(state);
    if (state < 0 || state > 2)
        return;
    if (const std::optional<ParamId> lock = mOwner.mParams.GetReservedStateParamId(kMidiControllerLock, 0))
    {
        ParamValue locked(state == 2 ? 1.0f : 0.0f);
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *lock, locked);
    }
}

void BaseController::HardwareSite::ReportMidiPortLockState(int state)
{
    mOwner.mSites->mOutputMidiSite.ReportMidiPortLockState(state);
}

} // namespace Norvane::WrapperLib
