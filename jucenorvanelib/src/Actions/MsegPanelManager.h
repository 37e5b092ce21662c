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

namespace Norvane::JuceNorvaneLib {

// Shows one of two panels of the multi-segment envelope editor: a selector parameter tells which
// envelope is edited, and that envelope's switch parameter chooses the first panel (off) or the
// second (on), each with its optional preset component.
//
// Thread: the message thread only.
class MsegPanelManager : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    // Throws CException for a parameter count that is not "nb-envs" + 1, an unknown component or
    // more than two panels or presets.
    static std::unique_ptr<MsegPanelManager> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // paramIds: the selector, then one switch per envelope. Throws CException when their count is
    // not nbEnvs + 1.
    MsegPanelManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& paramIds, int nbEnvs);

    // At most two of each; throws CException beyond.
    void AddPanel(DeclarativeUI::SmartComponent& panel);
    void AddPresets(DeclarativeUI::SmartComponent& presets);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;

    int GetSwitchState() const { return mSwitchState; }

private:
    void ShowPanels(bool on);

    int mSwitchState = 0;
    int mSelectedEnv = 0;
    int mNbEnvs;
    std::vector<DeclarativeUI::SmartComponent*> mPanels;
    std::vector<DeclarativeUI::SmartComponent*> mPresets;
    std::vector<std::uint32_t> mParamIds;
};

} // namespace Norvane::JuceNorvaneLib
