#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A rack row ("modulemanager"): one discrete parameter per position names the module panel (the
// widget's children, in order) that stands there, or the empty index. Each module stands in one
// position at most: placing it takes it from the position it had, which becomes empty, or, in a
// row without an empty value ("empty-index" -1), receives the module that was displaced. A module
// in no position is hidden. "ModuleChanged"(module, shown) tells listeners what is shown.
//
// The positions written to keep the row consistent are written without notification, each with its
// own parameter's value count.
//
// Thread: the message thread only.
class ModuleManager : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kNoEmptyIndex = -1;

    // Throws CException for fewer than two positions.
    ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& positionParamIds, int emptyIndex);

    static std::unique_ptr<ModuleManager> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    int GetEmptyIndex() const { return mEmptyIndex; }
    int GetModuleCount() const { return static_cast<int>(mModules.size()); }
    DeclarativeUI::SmartComponent* GetModule(int m) const;
    // The module index a position holds now.
    int IndexAt(int position);

private:
    void UpdateViewFromModel(std::uint32_t paramId);
    bool Names(int index) const { return index != mEmptyIndex && index >= 0 && index < GetModuleCount(); }
    bool IsPlaced(int module);
    void EmitModuleChanged(int module, bool shown);

    std::vector<std::uint32_t> mPositionParamIds;
    int mEmptyIndex;
    std::vector<DeclarativeUI::SmartComponent*> mModules;
    std::vector<int> mPreviousIndex;
    float mPositionWidth = 0.0f;
    boost::signals2::signal<void(int, int)>* mModuleChanged = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
