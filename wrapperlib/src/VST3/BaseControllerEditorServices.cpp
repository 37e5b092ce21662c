/*
 * Bundles what the editor needs from the plug-in object. EditorBuild() starts from EditorParams(),
 * so building and parameter binding share the same core, parameter sets and macro manager.
 */
#include "Macros/MacroHosting.h"
#include "VST3/BaseController.h"

#include "MidiMapping/MidiMapping.h"
#include "Processing/AudioProcessing.h"
#include "EditorHost/EditorParamControllerGenerator.h"
#include "EditorHost/JucedUIBuilder.h"

namespace Norvane::WrapperLib {

EditorParamServices BaseController::EditorParams()
{
    return {Core(), mParams, *mMidi, mMacros->Manager()};
}

EditorBuildServices BaseController::EditorBuild()
{
    return {EditorParams(), mMacros->Manager(), mHistory, mAudioCall->GetStreamRegistry()};
}

} // namespace Norvane::WrapperLib
