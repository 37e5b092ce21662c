// Showing the part of a multi preset that the editor edits: the part's view replaces the one in its
// slot when the part plays another instrument, with the instrument's splash image shown meanwhile.

#include "VST3/BaseController.h"
#include "EditorViews/MainEditor.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"
#include "VST3/EditorGui.h"

#include "CLog.h"
#include "CSingleton.h"

namespace Norvane::WrapperLib {

namespace {

// The splash must be on screen before the build holds the message thread. A plug-in may not run a
// loop of its own inside the host's, so the pending paint is done now instead; without a window
// (editor closed) there is nothing to paint.
void PaintNow(juce::Component& root)
{
    if (juce::ComponentPeer* peer = root.getPeer())
    {
        root.repaint();
        peer->performAnyPendingRepaintsNow();
    }
}

} // namespace

void BaseController::ShowPartView(std::uint32_t part)
{
    if ((part != 1 && part != 2) || mPresetManager == nullptr || mMainEditor->GetGui() == nullptr)
        return;
    const std::vector<JuceNorvaneLib::PresetDataId>& parts = mPresetManager->mCurrentPreset.mChildren;
    if (parts.size() < part || parts[part - 1].mInstrument == 0)
        return;
    JucedViewComp* root = mMainEditor->GetGui()->mRoot.get();
    if (root == nullptr)
        return;

    const std::int32_t instrument = parts[part - 1].mInstrument;
    const std::string name = JuceNorvaneLib::GetInstrumentName(instrument, true);
    EditorGui::SlotView& slotView = mMainEditor->GetGui()->mSlots[part];
    const bool changed = name != slotView.mInstrumentName;

    root->EmitCurrentSlotEdited(static_cast<int>(part));
    const std::string splash = mPresetManager->GetPresetBrowserController().GetInstrumentSplashName(instrument);

    bool failed = false;
    if (changed)
    {
        CloseSlotView(part, true);
        root->SetCurrentGuiVariation(splash);
        PaintNow(*root);
        if (mParams.GetSlotState(part).mInstrumentId != 0)
        {
            if (BuildSlotView(part, name, false))
            {
                slotView.mInstrumentName = name;
            }
            else
            {
                CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Building gui failed for " + name);
                CloseSlotView(part, true);
                failed = true;
            }
        }
    }

    root->EmitSlotLoaded();
    root->SetCurrentGuiVariation(std::string());
    if (failed)
        root->EmitCurrentGuiBuildInvalid();
}

} // namespace Norvane::WrapperLib
