#include "Slots/SlotActionsBuilder.h"

#include "ParamModel/IParamReads.h"
#include "ParamModel/ISlotActionsStore.h"
#include "ParamModel/ParamSet.h"
#include "Params/ParamIdLookup.h"
#include "Slots/ISlotActionsSite.h"
#include "actions/ActionsBuildContext.h"
#include "actions/ActionsParameterControllerGenerator.h"
#include "actions/ParamActionsCreator.h"
#include "actions/SamplesManager.h"

#include "CSingleton.h"
#include "Resources.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

void SlotActionsBuilder::Build(const SlotData& slotData, const std::string& instrumentName)
{
    const std::uint32_t slot = slotData.mSlotIndex;
    if (slot >= IParamReads::kSlotCount)
        return;
    const IParamReads& params = mSite.ParamReads();
    SlotActions& actions = mSite.ActionsStore().ActionsOf(slot, slotData.mLoadingSet);
    std::string path;
    if (slot != 0)
    {
        actions.Clear();
        CSingleton<Resources>::GetInstance().GetFilePath(instrumentName + ParamActionsCreator::kFileSuffix, path,
                                                         false, true);
    }
    else
        path = mSite.MainActionsFile();
    if (path.empty())
        return;

    IActionsController& controller = mSite.ActionsController();
    ActionsParameterControllerGenerator generator(controller);
    ActionsBuildContext context;
    context.mResourcesFolder = CSingleton<Resources>::GetInstance().GetResourcesFolder();
    context.mController = &controller;
    context.mGenerator = &generator;
    context.mSlot = slot;
    context.mInstrumentId = params.GetSlotState(slot, slotData.mLoadingSet).mInstrumentId;
    // Names resolve in the instrument of the set being built, whichever set the calling thread
    // uses: a prepared part's rules name its incoming instrument's parameters.
    context.mParamNameToId = [&params, slot, loading = slotData.mLoadingSet](const std::string& name) -> ParamId {
        const std::optional<ParamId> index = GetParamIdFromName(params.GetSlotState(slot, loading).mInstrumentId, name);
        return index ? MakeSlotParamId(*index, slot) : kNoParamId;
    };
    // Throws, after logging, what the file's reading throws; the slot keeps what it had.
    SlotActions built = ParamActionsCreator::CreateAndAddAllParamActions(path, context);
    actions = std::move(built);
    // A manager made while the interface exists is heard by its missing-sample popup, which lives on
    // the message thread: an asynchronous load's actions, built on the loader's thread, are heard
    // once their part goes live (SwapSlotSets).
    if (SamplesManager* samples = actions.mSamplesManager.get(); samples != nullptr && mSite.IsMessageThread())
        mSite.HearSamplesInEditor(*samples);
}

} // namespace Norvane::WrapperLib
