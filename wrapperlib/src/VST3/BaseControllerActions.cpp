// The parameter actions of a slot, built from the actions file of its instrument.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerSites.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerActionsSite.h"
#include "VST3/JucedUIBuilder.h"

#include "actions/ActionsBuildContext.h"
#include "actions/ActionsParameterControllerGenerator.h"
#include "actions/ParamActionsCreator.h"

#include "Params/ParamIdLookup.h"
#include "Resources.h"

namespace Norvane::WrapperLib {

IActionsController& BaseController::Actions()
{
    return mSites->mActionsSite;
}

void BaseController::CreateAndAddAllParamActions(const SlotData& slotData, const std::string& baseName)
{
    const std::uint32_t slot = slotData.mSlotIndex;
    if (slot >= kSlotCount)
        return;
    SlotState& state = mParams.SetOf(slotData.mLoadingSet).mSlots[slot];
    std::string path;
    if (slot != 0)
    {
        state.mActions.Clear();
        CSingleton<Resources>::GetInstance().GetFilePath(baseName + ParamActionsCreator::kFileSuffix, path, false,
                                                         true);
    }
    else
        path = mResources.ParamActionsXml();
    if (path.empty())
        return;

    ActionsParameterControllerGenerator generator(Actions());
    ActionsBuildContext context;
    context.mResourcesFolder = CSingleton<Resources>::GetInstance().GetResourcesFolder();
    context.mController = &Actions();
    context.mGenerator = &generator;
    context.mSlot = slot;
    context.mInstrumentId = state.mInstrumentId;
    // Names resolve in the instrument of the set being built, whichever set the calling thread
    // uses: a prepared part's rules name its incoming instrument's parameters.
    context.mParamNameToId = [this, slot, loading = slotData.mLoadingSet](const std::string& name) -> ParamId {
        const std::optional<ParamId> index = GetParamIdFromName(mParams.GetSlotInstrument(slot, loading), name);
        return index ? MakeSlotParamId(*index, slot) : kNoParamId;
    };
    // Throws, after logging, what the file's reading throws; the slot keeps what it had.
    SlotActions built = ParamActionsCreator::CreateAndAddAllParamActions(path, context);
    state.mActions = std::move(built);
    // A manager made while the interface exists is heard by its missing-sample popup, which lives on
    // the message thread: an asynchronous load's actions, built on the loader's thread, are heard
    // once their part goes live (SwapSlotSets).
    if (SamplesManager* samples = state.mActions.mSamplesManager.get(); samples != nullptr && IsMessageThread())
        if (JucedUIBuilder* builder = mMainEditor->GetBuilder())
            builder->RegisterWithSamplePopup(*samples, false);
}

} // namespace Norvane::WrapperLib
