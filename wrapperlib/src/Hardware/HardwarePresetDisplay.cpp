#include "Hardware/HardwarePresetDisplay.h"

#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/IControllerReadOut.h"
#include "MidiOut/IHardwarePresetScreen.h"

#include "CLog.h"
#include "CSingleton.h"

#include <exception>
#include <string>

namespace Norvane::WrapperLib {

namespace {

CLog& HardwarePresetDisplayLog()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

HardwarePresetDisplay::HardwarePresetDisplay(IHardwarePresetDisplaySite& site) : mSite(site) {}

void HardwarePresetDisplay::RefreshPresetState(bool modified)
{
    mPresetModified = modified;
    ShowPresetState();
}

void HardwarePresetDisplay::MarkPresetModified()
{
    mPresetModified = true;
    ShowPresetState();
}

void HardwarePresetDisplay::ShowPresetState()
{
    IHardwarePresetScreen* hardware = mSite.GetHardwareScreen();
    if (hardware == nullptr)
        return;
    // The preset manager also reports on the host's thread (a first load in initialize), while the
    // message thread may be choosing the controller the screen belongs to.
    if (mSite.PostPresetStateToMessageThread())
        return;
    // Called from the preset manager's notifications: nothing leaves here.
    try
    {
        hardware->SetModifiedSnapshot(mPresetModified.load());
        hardware->UpdateCurrentPresetStateParam(false);
        // A controller on an open port shows the current preset: the browser's changes to it (a
        // like from the editor) reach that screen from now on. Without one nothing is bound, and
        // the browser stays as an editor alone uses it.
        if (const IControllerReadOut* output = mSite.GetControllerReadOut(); output != nullptr && output->HasOpenPort())
            mSite.BindBrowseHardware();
    }
    catch (const std::exception& e)
    {
        HardwarePresetDisplayLog().Log("controllers", CLog::Error,
                                       "The hardware save LED could not follow the preset: ", e.what());
    }
}

void HardwarePresetDisplay::ShowReadOut(ParamId id, std::int32_t controller, bool applied, float value)
{
    IHardwarePresetScreen* hardware = mSite.GetHardwareScreen();
    const IControllerReadOut* output = mSite.GetControllerReadOut();
    if (hardware == nullptr || output == nullptr)
        return;
    // A host may hand over controller values on its own thread; the screen is the message thread's,
    // and the read-out goes after the value it shows, which is posted there too.
    if (mSite.PostReadOutToMessageThread(id, controller, applied, value))
        return;
    try
    {
        const std::string& name = output->GetCurrentControllerName();
        if (name.empty() || (output->FindController(name).mFlags & ControllerFlags::DisplayValues) == 0)
            return;
        // The hardware screen now shows what is played: the editor's transient displays give way.
        mSite.HideTransientDisplays();
        hardware->ShowParameterValue(id, controller, false, applied, value);
    }
    catch (const std::exception& e)
    {
        HardwarePresetDisplayLog().Log("controllers", CLog::Error, "Hardware read-out of param ", id,
                                       " failed: ", e.what());
    }
}

} // namespace Norvane::WrapperLib
