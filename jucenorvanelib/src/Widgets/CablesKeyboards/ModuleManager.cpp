#include "Widgets/CablesKeyboards/ModuleManager.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/CablesKeyboards/BoundParamIds.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/ModuleManager";

} // namespace

ModuleManager::ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& positionParamIds, int emptyIndex)
    : SmartComponent(name)
    , IViewControlled(generator, positionParamIds, this)
    , mPositionParamIds(positionParamIds)
    , mEmptyIndex(emptyIndex)
    , mPreviousIndex(positionParamIds.size(), emptyIndex)
{
    if (positionParamIds.size() < 2)
        throw CException("Module Manager - This component must contain at least two modules", kSource, __LINE__);
    mModuleChanged = CreateSignal<void(int, int)>("ModuleChanged");
}

std::unique_ptr<ModuleManager> ModuleManager::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_attribute<>* empty = node.first_attribute("empty-index");
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    return std::make_unique<ModuleManager>(name, parameters.mGenerator, BoundParamIds(parameters),
                                           empty == nullptr ? 0 : std::atoi(empty->value()));
}

DeclarativeUI::SmartComponent* ModuleManager::GetModule(int m) const
{
    return m >= 0 && m < GetModuleCount() ? mModules[static_cast<std::size_t>(m)] : nullptr;
}

int ModuleManager::IndexAt(int position)
{
    const std::uint32_t id = mPositionParamIds.at(static_cast<std::size_t>(position));
    return GetParameterController(static_cast<int>(id))->GetDiscreteIndex();
}

bool ModuleManager::IsPlaced(int module)
{
    for (std::size_t p = 0; p < mPositionParamIds.size(); ++p)
        if (IndexAt(static_cast<int>(p)) == module)
            return true;
    return false;
}

void ModuleManager::EmitModuleChanged(int module, bool shown)
{
    (*mModuleChanged)(module, shown ? 1 : 0);
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    mModules.clear();
    for (juce::Component* component : getChildren())
        if (auto* child = dynamic_cast<SmartComponent*>(component); child != nullptr && GetChildLayout(*child))
            mModules.push_back(child);
    // Only once the order is taken: bringing a child on top reorders the children.
    for (SmartComponent* module : mModules)
        module->setAlwaysOnTop(true);
    // Known before the first pass, so that the modules stand in their positions from the start.
    mPositionWidth = 1.0f / static_cast<float>(mPositionParamIds.size());
    for (const std::uint32_t id : mPositionParamIds)
        UpdateViewFromModel(id);
    for (int m = 0; m < GetModuleCount(); ++m)
        if (!IsPlaced(m))
        {
            mModules[static_cast<std::size_t>(m)]->setVisible(false);
            EmitModuleChanged(m, false);
        }
}

void ModuleManager::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext&)
{
    for (int m = 0; m < GetModuleCount(); ++m)
        EmitModuleChanged(m, IsPlaced(m) && m != mEmptyIndex);
}

void ModuleManager::OnParamValueChanged(std::uint32_t paramId)
{
    UpdateViewFromModel(paramId);
}

void ModuleManager::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto found = std::find(mPositionParamIds.begin(), mPositionParamIds.end(), paramId);
    const int p = found == mPositionParamIds.end() ? -1 : static_cast<int>(found - mPositionParamIds.begin());
    const int a = p < 0 ? -1 : IndexAt(p);
    if (p < 0 || !(Names(a) || a == mEmptyIndex))
    {
        CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error, "ModuleManager:", __LINE__,
                                            " [UpdateViewFromModel] Module Manager - Incorrect index value");
        return;
    }
    const int prev = mPreviousIndex[static_cast<std::size_t>(p)];
    mPreviousIndex[static_cast<std::size_t>(p)] = a;
    if (a != mEmptyIndex && a != prev)
        for (int q = 0; q < static_cast<int>(mPositionParamIds.size()); ++q)
        {
            if (q == p || IndexAt(q) != a)
                continue;
            // The module leaves the position it stood in: that one becomes empty, or takes the
            // module displaced here when the row has no empty value.
            const int into = mEmptyIndex == kNoEmptyIndex ? prev : mEmptyIndex;
            if (into < 0)
                continue;
            SetParamDiscreteIndex(static_cast<int>(mPositionParamIds[static_cast<std::size_t>(q)]), into, false);
            mPreviousIndex[static_cast<std::size_t>(q)] = into;
        }
    if (a != prev && Names(prev) && !IsPlaced(prev))
    {
        mModules[static_cast<std::size_t>(prev)]->setVisible(false);
        EmitModuleChanged(prev, false);
    }
    for (int i = 0; i < static_cast<int>(mPositionParamIds.size()); ++i)
    {
        const int m = IndexAt(i);
        if (!Names(m))
            continue;
        SmartComponent& module = *mModules[static_cast<std::size_t>(m)];
        module.setTopLeftPosition(static_cast<int>(static_cast<float>(i) * mPositionWidth * static_cast<float>(getWidth())),
                                  module.getY());
        module.UpdateChildRelativeBounds();
        module.setVisible(true);
        EmitModuleChanged(m, true);
    }
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
