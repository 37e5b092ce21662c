// The port lock state reaches the browser; the rule of the lock parameter is
// OutputMidi/PortLockReport.h. The calls that wait for the editor are the editor views'
// (EditorViews/EditorViews.h).

#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"
#include "VST3/BaseControllerOutputMidiSite.h"

namespace Norvane::WrapperLib {

void BaseController::OutputMidiSite::ShowMidiPortLockState(int state)
{
    mOwner.mPresetHosting->ShowMidiPortLockState(state);
}

} // namespace Norvane::WrapperLib
