// What a slot holds when a preset names its instrument: the parameters of the part instrument read
// from its own description, its preferences folder, its actions and its engine processor.

#include "VST3/BaseController.h"

#include "EngineHosting/EngineExchange.h"
#include "Macros/MacroHosting.h"
#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "NorvaneProcessor/SlotBusyFlag.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/InstrumentTable.h"

#include "CLog.h"
#include "CSingleton.h"
#include "CTiming.h"
#include "MachineWideFolder.h"
#include "MultiThreadLoader.h"
#include "PerformanceManagerImpl.h"
#include "Resources.h"
#include "stlutils/PathUtils.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace Norvane::WrapperLib {

namespace {

std::string InstrumentNameOf(InstrumentId instrument)
{
    return instrument != 0 ? JuceNorvaneLib::GetInstrumentName(instrument, true) : std::string();
}

bool HasPreferenceParams(InstrumentId instrument)
{
    const ParameterDescriptors* descriptors = instrument != 0 ? FindParameterDescriptors(instrument) : nullptr;
    return descriptors != nullptr && !descriptors->GetPrefFileParams().empty();
}

// The folder the resource lookups start from is the caller's again when this goes out of scope.
class ResourcesFolderGuard
{
public:
    ResourcesFolderGuard()
        : mFolder(CSingleton<Resources>::GetInstance().GetResourcesFolder())
    {
    }
    ~ResourcesFolderGuard()
    {
        if (!mFolder.empty())
            CSingleton<Resources>::GetInstance().AddNewResourcesPath(mFolder);
    }
    ResourcesFolderGuard(const ResourcesFolderGuard&) = delete;
    ResourcesFolderGuard& operator=(const ResourcesFolderGuard&) = delete;

private:
    std::string mFolder;
};

} // namespace

void BaseController::SetSlotInstrument(std::uint32_t slot, InstrumentId instrument)
{
    if (slot >= kSlotCount)
        return;
    const bool prepared = mParams.GetActiveParamSet() == 1;
    SlotState& state = mParams.SetOf(prepared).mSlots[slot];
    const bool ready = mPlugInsManager && mPlugInsManager->GetSlotCount() > 0;
    const bool changed = instrument != mParams.Live().mSlots[slot].mInstrumentId;
    state.mProcessorChanged = ready || changed;
    // Slot 0 always plays the main instrument: a load only needs its parameters in the set it
    // fills (present already but for a first load), and its engine is prepared and exchanged by the
    // load itself (ExchangeEnginesForLoad), not put into the engine slot anew here.
    if (slot == 0)
    {
        mParams.CreateSlotParameters(SlotData{slot, instrument, prepared}, instrument);
        return;
    }
    SetPartInstrument(slot, instrument, prepared, changed);
}

void BaseController::SetPartInstrument(std::uint32_t slot, InstrumentId instrument, bool prepared, bool changed)
{
    SlotState& state = mParams.SetOf(prepared).mSlots[slot];
    state.mInstrumentChanged = changed;
    const std::string name = InstrumentNameOf(instrument);
    const std::int32_t processor =
        name.empty() ? -1 : CSingleton<ProcessorDescriptors>::GetInstance().FindByFullName(name).mProcessorId;
    bool preload = false;
    if (mPlugInsManager && state.mProcessorChanged && slot < mPlugInsManager->GetSlotCount())
    {
        const ProcessorInstance& engine = mPlugInsManager->GetActiveInstances()[slot];
        preload = !(engine.mProcessorId == processor && engine.mHandler);
    }
    if (name.empty())
        state.mActions.Clear();
    if (preload)
        PutPartProcessor(slot, -1, 0);

    const ResourcesFolderGuard resourcesFolder;
    const bool differs = state.mInstrumentId != instrument;
    const bool reload = differs || (!name.empty() && prepared);
    InstrumentId loaded = instrument;
    if (reload)
    {
        const JuceNorvaneLib::Performance::ScopedTimer timer(("Reload params " + name).c_str(),
                                                             mPerformanceRecorder.get(), CLog::Info);
        // The macros and the part's view are bound to the parameters about to be replaced. A part
        // prepared for a load keeps playing until it goes live (SwapSlotSets), and is let go there.
        if (!prepared)
            GetParamMappingMgr().ClearSlot(slot, false);
        // The part's settings kept in its preferences file go with its parameters: what the host
        // or a controller moved was not saved as it changed.
        if (!prepared && HasPreferenceParams(mParams.Live().mSlots[slot].mInstrumentId))
            mParams.SaveSlotPreferenceParams(slot);
        const InstrumentParamFile file = LoadInstrumentParamFile(instrument);
        loaded = file.mLoaded ? instrument : 0;
        if (!prepared)
            CloseSlotView(slot, false);
        // The live set is filled in place rather than swapped with the loading set, which belongs
        // to the loads; the preset manager keeps no mark of a lone part playing (nothing reads one).
        mParams.CreateSlotParameters(SlotData{slot, loaded, prepared}, loaded);
        FillPartMidiControllerTable(slot, prepared, loaded, name);
        if (!name.empty() && !file.mPath.empty())
            SetPartPreferencesFolder(slot, prepared, name, file.mPath);
    }
    // The macro manager's tables belong to the message thread: a part prepared on the loader's
    // thread gets its macro pages once it goes live (SwapSlotSets).
    if (changed && !prepared)
        mMacros->BuildPartPages(slot);
    if (!name.empty() && loaded != 0 && (prepared || differs))
    {
        try
        {
            CreateAndAddAllParamActions(SlotData{slot, loaded, prepared}, name);
        }
        catch (const std::exception& e)
        {
            // The reading logged the fault; the part plays without its actions.
            CSingleton<CLog>::GetInstance().Log("param", CLog::Error, "The actions of '", name,
                                                "' could not be created: ", e.what());
        }
    }

    if (preload)
    {
        const JuceNorvaneLib::Performance::ScopedTimer timer(("Preload engine " + name).c_str(),
                                                             mPerformanceRecorder.get(), CLog::Info);
        PutPartProcessor(slot, processor, reload ? loaded : instrument);
    }
    if (reload && loaded != 0)
    {
        state.mPreferences.Load();
        if (!prepared)
            ApplySlotPreferenceParams(slot);
    }
}

void BaseController::PutPartProcessor(std::uint32_t slot, std::int32_t processorId, InstrumentId instrument)
{
    ScopedSlotHold hold(mPlugInsManager->GetActiveBusyFlag(slot));
    const auto lock = mEngineExchange->LockEngineCache();
    mPlugInsManager->PutProcessorInstanceInSlot(mPlugInsManager->GetActiveInstances()[slot], processorId,
                                                instrument);
}

void BaseController::SetPartPreferencesFolder(std::uint32_t slot, bool prepared, const std::string& name,
                                              const std::string& paramFile)
{
    Preferences& preferences = mParams.SetOf(prepared).mSlots[slot].mPreferences;
    const MachineWideFolder machine = MachineWideFolder::OfThisProcess();
    // The installation's folder of the part, only where no other user could have put it.
    if (machine.CheckFolder(name) == FileRefusal::None)
    {
        preferences.SetFolder(machine.PathOf(name) + "/tmp");
        return;
    }
    std::error_code error;
    // An instrument that was never installed for the user keeps its settings beside its description.
    const std::string paramFolder = stlutils::GetParentFolder(paramFile);
    preferences.SetPath(paramFolder);
    const std::filesystem::path tmp = std::filesystem::path(stlutils::GetParentFolder(paramFolder)) / "tmp";
    if (!std::filesystem::exists(tmp, error))
        std::filesystem::create_directories(tmp, error);
}

InstrumentParamFile BaseController::LoadInstrumentParamFile(InstrumentId instrument)
{
    const std::string name = InstrumentNameOf(instrument);
    if (name.empty())
        return {};
    Resources& resources = CSingleton<Resources>::GetInstance();
    std::string path;
    if (!resources.GetFilePath(name + ".xml", path, false, true))
        return {};
    if (MultiThreadLoader::GetLoadStatus(path) == MultiThreadLoader::Loaded)
        return {true, path};

    // Includes of the description are found beside it; the lookups start from the caller's
    // folder again on every way out.
    const ResourcesFolderGuard resourcesFolder;
    resources.AddNewResourcesPath(stlutils::GetParentFolder(path));
    const std::unique_ptr<ContentLoader> loader = CreateContentLoader(instrument, false, mControllerNames);
    ParameterDescriptors* descriptors = nullptr;
    if (loader->LoadOnce(path, {}) == MultiThreadLoader::Loaded)
        descriptors = FindParameterDescriptors(instrument);
    if (descriptors == nullptr)
    {
        CSingleton<CLog>::GetInstance().Log("param", CLog::Error, "The parameter file '", path,
                                            "' has not been parsed correctly");
        return {false, path};
    }
    descriptors->ClearFlagOnAll(ParamFlags::MidiAssignable);
    return {true, path};
}

} // namespace Norvane::WrapperLib
