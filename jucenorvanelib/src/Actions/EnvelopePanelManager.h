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

// Shows one of three panels shared by several envelopes ("envelopepanelmanager"): a selector
// parameter chooses the envelope, and that envelope's discrete parameter chooses the panel. The
// parameter list is the selector, then one parameter per envelope; a selector on its first item
// designates itself.
//
// Thread: the message thread only.
class EnvelopePanelManager : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::size_t kMaxPanels = 3;

    // Throws CException for a parameter count that is not nbEnv + 1.
    EnvelopePanelManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::uint32_t>& paramIds, int nbEnv);

    // Throws CException for a wrong parameter count, an unknown panel or a fourth panel.
    static std::unique_ptr<EnvelopePanelManager> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    // Throws CException beyond three panels.
    void AddPanel(DeclarativeUI::SmartComponent& panel);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void Refresh();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override { Refresh(); }

    int GetEnvelopeCount() const { return mNbEnv; }
    int GetCurrentEnvelope() const { return mCurrentEnvelope; }
    int GetCurrentPanel() const { return mCurrentPanel; }

private:
    void ShowPanel(std::uint32_t envelopeParam);

    int mNbEnv;
    int mCurrentEnvelope = 0;
    int mCurrentPanel = 0;
    std::vector<DeclarativeUI::SmartComponent*> mPanels;
    std::vector<std::uint32_t> mParamIds;
};

} // namespace Norvane::JuceNorvaneLib::Actions
