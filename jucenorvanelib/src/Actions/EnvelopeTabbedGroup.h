#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Actions {

// A tab switcher over envelope panels ("env_tabbed_group"): a tab parameter shows one of three
// panels. Synced, a second two-state parameter splits the third tab into two panels (the fourth
// panel while the sync value is at least 0.5), so four panels in all.
//
// Thread: the message thread only.
class EnvelopeTabbedGroup : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::size_t kMaxPanels = 4;

    // paramIds: the tab parameter, then (synced) the sync parameter. Throws CException when their
    // count is not 2 (synced) or 1.
    EnvelopeTabbedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::uint32_t>& paramIds, bool synced);

    // Throws CException for a wrong parameter count, an unknown panel or a "synced-param" that is
    // no boolean.
    static std::unique_ptr<EnvelopeTabbedGroup> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    // Panels past the fourth are ignored.
    void AddPanel(DeclarativeUI::SmartComponent& panel);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void Refresh();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override { Refresh(); }

    bool IsSynced() const { return mSynced; }
    int GetCurrentTab() const { return mCurrentTab; }
    bool IsSecondState() const { return mSecondState; }
    std::size_t GetPanelCount() const { return mPanels.size(); }

private:
    void ShowIf(std::size_t panel, bool shown);
    void Hide(std::size_t panel) { ShowIf(panel, false); }
    void OnTabChanged(int tab);
    void OnSyncChanged(float value);

    std::vector<std::uint32_t> mParamIds;
    std::vector<DeclarativeUI::SmartComponent*> mPanels;
    int mCurrentTab = 0;
    bool mSecondState = false;
    bool mSynced;
};

} // namespace Norvane::JuceNorvaneLib::Actions
