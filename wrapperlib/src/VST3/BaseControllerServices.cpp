// Services for views and tools that are not parameter edits: the parameter-names file, the NKS
// description text, host parameter facts, the current preset and the mono switches.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerNKSParameterSource.h"

#include "NorvaneProcessor/ContentLoader.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"
#include "stlutils/PlatformFolders.h"
#include "NKS/NKSDescriptionMenu.h"
#include "NKS/NKSParameterDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kStateMono = 9;
constexpr std::int32_t kStateMonoInput = 10;
constexpr std::int32_t kStateMonoOutput = 11;
constexpr std::int32_t kDesktopFolder = 3;

std::string DesktopFolder()
{
    std::string folder;
    stlutils::GetSpecialFolder(kDesktopFolder, folder);
    return folder;
}

} // namespace

const char* GetFileNameFromPath(const char* path, const char* separators, std::size_t count)
{
    if (count == 0)
        return path;
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        for (std::size_t i = 0; i < count; ++i)
            if (*p == separators[i])
                name = p + 1;
    return name;
}

bool BaseController::WriteParamNames(const std::string& path, std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return false;
    const InstrumentId instrument = mParams.GetSlotInstrument(slot, false);
    std::string target = path;
    if (target.empty())
        target = DesktopFolder() + "/" + JuceNorvaneLib::GetInstrumentName(instrument, true) + "_ParamNames.xml";
    return FindParameterDescriptors(instrument) && DumpParameterDescriptors(target, instrument);
}

bool BaseController::GetHostParamInfo(ParamId id, bool& isList, std::uint32_t& listSize, std::string& name) const
{
    const VstParam* parameter = mParams.FindHostParameter(id);
    if (!parameter)
        return false;
    isList = parameter->IsDiscrete();
    listSize = parameter->GetValueCount();
    name = parameter->GetName();
    return true;
}

void BaseController::ShowNksDescription()
{
    // A description that could not be written is shown as an empty menu: the check found nothing.
    juce::PopupMenu menu = mNksDescription->WriteDescription()
                               ? nks::MakeNksDescriptionMenu(mNksDescription->GetPerformanceParameters(),
                                                             mNksDescription->GetGroups())
                               : juce::PopupMenu();
    // Shown without a nested event loop: nothing waits for the choice, which is not used.
    menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition());
}

std::string BaseController::NKSParameterSource::GetDescriptionPath() const
{
    return DesktopFolder() + "/" + JuceNorvaneLib::GetInstrumentName(mOwner.mParams.GetSlotInstrument(0, false), false) +
           "_NKS2.txt";
}

JuceNorvaneLib::PresetData BaseController::GetCurrentPresetData() const
{
    return mPresetManager ? mPresetManager->mCurrentPreset : JuceNorvaneLib::PresetData{};
}

bool BaseController::SetMonoInputOutput(bool monoInput, bool monoOutput)
{
    const auto set = [this](std::int32_t index, float value) {
        const std::optional<ParamId> id = mParams.GetReservedStateParamId(index, 0);
        if (id)
        {
            ParamValue v(value);
            mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), *id, v);
        }
        return id.has_value();
    };
    const bool hasMono = set(kStateMono, monoInput && monoOutput ? 1.0f : 0.0f);
    const bool hasInput = set(kStateMonoInput, monoInput ? 1.0f : 0.0f);
    const bool hasOutput = set(kStateMonoOutput, monoOutput ? 1.0f : 0.0f);
    return hasInput || hasOutput ? true : hasMono;
}

} // namespace Norvane::WrapperLib

namespace Norvane::WrapperLib {

bool BaseController::IsProductKindPassThrough() const
{
    return JuceNorvaneLib::IsEffectInstrument(kMainInstrument);
}

std::unique_ptr<ContentLoader> BaseController::CreateContentLoader(InstrumentId instrument, bool mainInstrument,
                                                                   std::vector<std::string> constructionList) const
{
    return std::make_unique<ContentLoader>(instrument, mainInstrument, std::move(constructionList));
}

const ParameterDescriptors& BaseController::GetPluginParameterDescriptors() const
{
    return GetParameterDescriptors(kMainInstrument);
}

const ParameterDescriptors& BaseController::GetCurrentParameterDescriptors() const
{
    return GetParameterDescriptors(mParams.Live().mSlots[0].mInstrumentId);
}

void BaseController::RefreshBrowserFilters()
{
    if (!mPresetManager)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    mPresetManager->GetPresetBrowserController().UpdateSmartFilledControllers(true);
}

} // namespace Norvane::WrapperLib
