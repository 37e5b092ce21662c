#include "VST3/BaseController.h"

#include "MidiMapping/MidiMapping.h"
#include "VST3/EditorParamControllerGenerator.h"
#include "VST3/JucedUIBuilder.h"

namespace Norvane::WrapperLib {

EditorParamServices BaseController::EditorParams()
{
    return {Core(), mParams, *mMidi, GetParamMappingMgr()};
}

EditorBuildServices BaseController::EditorBuild()
{
    return {EditorParams(), GetParamMappingMgr(), mHistory, mStreamRegistry};
}

} // namespace Norvane::WrapperLib
