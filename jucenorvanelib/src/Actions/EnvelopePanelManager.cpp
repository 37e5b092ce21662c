/*
 * Switches which of three registered panels is visible, from two levels of parameters. Create
 * reads the parameter ids and resolves the named panels against the root component, and AddPanel
 * keeps them as pointers in the order given, so a panel's position is its number. A parameter
 * change enters at OnParamValueChanged, which either moves the selection to another envelope or,
 * for the selected envelope, goes straight to ShowPanel. Refresh replays the selector's change to
 * bring the view up to date, so the panels have to be registered before it runs.
 */
#include "Actions/EnvelopePanelManager.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

// The source the description's faults name.
constexpr const char* kEnvelopePanelManagerSource = "jucenorvanelib/src/actions/EnvelopePanelManager";

using DUI::SmartComponent;

EnvelopePanelManager::EnvelopePanelManager(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                           const std::vector<std::uint32_t>& paramIds, int nbEnv)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mNbEnv(nbEnv)
{
    // With nbEnv 3 the list must hold 4 ids, the selector and three envelopes. The sum is made in
    // long long so that the largest int cannot overflow.
    if (static_cast<long long>(paramIds.size()) != static_cast<long long>(nbEnv) + 1)
        throw CException("[Envelope Panel Manager] Wrong number of parameters, expected : "
                             + std::to_string(static_cast<long long>(nbEnv) + 1)
                             + ", actual : " + std::to_string(paramIds.size()),
                         kEnvelopePanelManagerSource, __LINE__);
    mParamIds = paramIds;
}

std::unique_ptr<EnvelopePanelManager> EnvelopePanelManager::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name, DUI::SShared& shared)
{
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = attributes.mParamIds;
    // A single parameter arrives in mParamId instead of the list, so it is turned into a list of
    // one.
    if (ids.empty() && attributes.mParamId != DUI::SParameterAttribute::kNoParam)
        ids.push_back(attributes.mParamId);
    // An absent nb-env counts as 0, which the constructor accepts only with exactly one id.
    const auto* nbEnv = FindXmlAttribute(&node, "nb-env");
    auto manager = std::make_unique<EnvelopePanelManager>(name, attributes.mGenerator, ids,
                                                          nbEnv != nullptr ? std::atoi(nbEnv->value()) : 0);
    for (const auto* child = node.first_node("panel"); child != nullptr; child = child->next_sibling("panel"))
    {
        const auto* panelName = FindXmlAttribute(child, "name");
        XMLUtils::CheckRequiredAttribute(panelName, kEnvelopePanelManagerSource, __LINE__, "name", "panel");
        const std::string found(panelName->value(), panelName->value_size());
        SmartComponent* panel = shared.mRootComponent != nullptr ? shared.mRootComponent->FindChild(found, true, 1)
                                                                 : nullptr;
        if (panel == nullptr)
            throw CException("[Env Panel Manager] Component " + found + " does not exist.",
                             kEnvelopePanelManagerSource, __LINE__);
        manager->AddPanel(*panel);
    }
    return manager;
}

void EnvelopePanelManager::AddPanel(SmartComponent& panel)
{
    if (mPanels.size() >= kMaxPanels)
        throw CException("[Envelope Panel Manager] Trying to have more than 3 panels.", kEnvelopePanelManagerSource,
                         __LINE__);
    mPanels.push_back(&panel);
    // Listening lets onSmartComponentDeleted drop the pointer before a later ShowPanel would use
    // it.
    panel.AddListener(this);
}

void EnvelopePanelManager::OnParamValueChanged(std::uint32_t paramId)
{
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), paramId);
    if (found == mParamIds.end())
        return;
    // Position in the list: 0 is the selector, k is envelope k - 1.
    const auto k = static_cast<int>(found - mParamIds.begin());
    DUI::GuiBorder::Run("envelopepanelmanager", [&] {
        if (k != 0)
        {
            // Only the selected envelope's parameter chooses the panel.
            if (k == mCurrentEnvelope + 1)
                ShowPanel(paramId);
            return;
        }
        const int choice = GetParameterController(static_cast<int>(paramId))->GetDiscreteIndex();
        // A selector with more items than envelopes has no parameter to follow past the last.
        if (choice < 0 || choice >= static_cast<int>(mParamIds.size()))
        {
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "[Envelope Panel Manager] ", GetListenerName(),
                                                ": no envelope for selector item ", choice);
            return;
        }
        // With the selector on item 2, mCurrentEnvelope becomes 1 and the parameter at position 2
        // is followed; item 0 gives -1, which matches no envelope position above.
        mCurrentEnvelope = choice - 1;
        ShowPanel(mParamIds[static_cast<std::size_t>(choice)]);
    });
}

void EnvelopePanelManager::ShowPanel(std::uint32_t envelopeParam)
{
    const int shown = GetParameterController(static_cast<int>(envelopeParam))->GetDiscreteIndex();
    // Until exactly three panels are registered nothing changes, mCurrentPanel included.
    if (mPanels.size() != kMaxPanels)
        return;
    // One pass shows the chosen panel and hides the others; an index outside 0 to 2 hides all
    // three.
    for (std::size_t i = 0; i < mPanels.size(); ++i)
        mPanels[i]->setVisible(static_cast<int>(i) == shown);
    mCurrentPanel = shown;
}

void EnvelopePanelManager::Refresh()
{
    if (!mParamIds.empty())
        OnParamValueChanged(mParamIds.front());
}

void EnvelopePanelManager::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    // A destroyed panel may not be shown again; with fewer than three nothing is switched.
    mPanels.clear();
}

} // namespace Norvane::JuceNorvaneLib::Actions
