#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/CablesKeyboards/ModuleSlotSelector.h"
#include "Widgets/CablesKeyboards/ModuleTray.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class ITooltipManagers;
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
// With "selector-h" each position has a strip of that height on top naming its module
// ("module-names", "|"-separated in child order); a click on it lists the modules ("menu-order",
// their indices "_"-separated, in child order otherwise). Choosing one is the user's own change of
// the rack: one step of the history and one host gesture per position it moves, and a module it
// takes out of the rack loses its connections (the enclosing cable manager unplugs them, never
// while the controller is busy loading). Presets, states, automation and undo move the panels and
// unplug nothing.
//
// With "tray-h" a strip of that height runs along the top of the row (the position strips then
// stand under it) and holds the modules out of the rack (ModuleTray): each with a plug for every
// connection with a jack in it, so that no connection of the patch is out of sight even when both
// its modules are out of the rack. A click on one lists the positions it can take.
//
// Thread: the message thread only.
class ModuleManager : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      private juce::AsyncUpdater
{
public:
    static constexpr int kNoEmptyIndex = -1;

    struct Selectors
    {
        // The strip's height; 0: no strips.
        int mHeight = 0;
        std::vector<std::string> mNames;
        std::vector<int> mMenuOrder;
        ModuleSlotSelector::Look mLook;
        // The tray's height; 0: no tray.
        int mTrayHeight = 0;
        ModuleTray::Look mTrayLook;
    };

    // Throws CException for fewer than two positions.
    ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& positionParamIds, int emptyIndex);

    static std::unique_ptr<ModuleManager> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared, IPresetManager* presets = nullptr);
    ~ModuleManager() override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void LayoutChildren() override;

    // Throws CException for names that are not one per module or an order naming no module.
    void SetSelectors(Selectors selectors);
    // The user's choice of module m for a position (see above); nothing for a module that is there
    // already or an index that names no module.
    void ChooseModule(int position, int module);
    // A position's menu as it would be shown (ids: module + 1; the current one ticked), and what a
    // chosen id does.
    juce::PopupMenu BuildSlotMenu(int position);
    void ApplySlotChoice(int position, int id);
    ModuleSlotSelector* GetSelector(int position) const;
    ModuleTray* GetTray() const { return mTray.get(); }
    // The chips of the modules out of the rack, with their connections as the cable manager above
    // the row holds them now (the tray follows by itself, soon after each change).
    void RefreshTray();
    // The menu of a module out of the rack (ids: position + 1), and what a chosen id does.
    juce::PopupMenu BuildTrayMenu(int module);
    void ApplyTrayChoice(int module, int id);
    // Rings, in the tray, the module out of the rack that holds the component.
    void PointOut(const juce::Component& component);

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
    void ShowSlotMenu(int position);
    void ShowTrayMenu(int module);
    void handleAsyncUpdate() override;
    std::vector<int> MenuOrder() const;
    void RefreshSelectors();
    std::string ModuleName(int module) const;

    std::vector<std::uint32_t> mPositionParamIds;
    int mEmptyIndex;
    std::vector<DeclarativeUI::SmartComponent*> mModules;
    std::vector<int> mPreviousIndex;
    float mPositionWidth = 0.0f;
    boost::signals2::signal<void(int, int)>* mModuleChanged = nullptr;
    Selectors mSelectorSettings;
    std::vector<std::unique_ptr<ModuleSlotSelector>> mSelectors;
    std::unique_ptr<ModuleTray> mTray;
    boost::signals2::scoped_connection mCablesWatch;
    DeclarativeUI::ITooltipManagers* mTooltips = nullptr;
    IPresetManager* mPresets = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
