/*
 * Switches between two panels, and their optional preset views, by the on/off parameter of the
 * selected envelope. The position in mParamIds gives a parameter its role: the first selects the
 * envelope, and the rest are the envelope switches. Create reads the ids and the count, the
 * constructor checks that they fit, and the child nodes supply the views. OnParamValueChanged
 * decides what a change means and ShowPanels applies it; onAllGUILoaded sends the first parameter
 * down the same path for the initial state.
 */
#include "Actions/MsegPanelManager.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;

namespace {

// The envelope count is a count: leading blanks are skipped and the digits read up to the first
// other character, so a sign reads as no digits (0); a count too large for an int saturates and
// fails the parameter-count check.
int ReadEnvelopeCount(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'
                               || text[i] == '\v' || text[i] == '\f'))
        ++i;
    long long count = 0;
    // Capping at each digit keeps count within the int range, so the multiplication by 10 cannot
    // overflow a long long however long the text is. For example, "12x" gives 12 and "-3" gives 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        count = std::min<long long>(count * 10 + (text[i] - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(count);
}

} // namespace

std::unique_ptr<MsegPanelManager> MsegPanelManager::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const auto attributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = attributes.mParamIds;
    // A single parameter is used only when the list is empty. Without nb-envs the count is 0, and
    // then exactly one id is required.
    if (ids.empty() && attributes.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        ids.push_back(attributes.mParamId);
    const auto* nbEnvs = XMLUtils::FindAttributeOrStyle("nb-envs", &node, shared.GetStyleOf(&node));
    const int count = nbEnvs != nullptr ? ReadEnvelopeCount({nbEnvs->value(), nbEnvs->value_size()}) : 0;
    auto manager = std::make_unique<MsegPanelManager>(name, attributes.mGenerator, ids, count);
    // The order of the children matters: the first panel is shown when the switch is off, the
    // second when it is on, and presets follow the same rule. Elements with other tags are
    // ignored.
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string_view tag(child->name(), child->name_size());
        if (tag != "panel" && tag != "presets")
            continue;
        const auto* componentName = FindXmlAttribute(child, "name");
        XMLUtils::CheckRequiredAttribute(componentName, __FILE__, __LINE__, "name", tag);
        const std::string found(componentName->value(), componentName->value_size());
        // The views are searched below the root component by the literal attribute text, so they
        // must exist before this action is created. A missing root is reported like an unknown
        // name.
        SmartComponent* component =
            shared.mRootComponent != nullptr ? shared.mRootComponent->FindChild(found, true, 1) : nullptr;
        if (component == nullptr)
            throw CException("[Mseg Panel Manager] Component " + found + " does not exist.", __FILE__, __LINE__);
        if (tag == "panel")
            manager->AddPanel(*component);
        else
            manager->AddPresets(*component);
    }
    return manager;
}

MsegPanelManager::MsegPanelManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& paramIds, int nbEnvs)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mNbEnvs(nbEnvs)
{
    // One id for the selection plus one for each envelope: 3 envelopes need 4 ids. The sum is done
    // in long long because a saturated count plus 1 would overflow an int.
    if (static_cast<long long>(paramIds.size()) != static_cast<long long>(nbEnvs) + 1)
        throw CException("[Envelope Panel Manager] Wrong number of parameters, expected : "
                             + std::to_string(static_cast<long long>(nbEnvs) + 1)
                             + ", actual : " + std::to_string(paramIds.size()),
                         "jucenorvanelib/src/actions/MsegPanelManager", __LINE__);
    mParamIds = paramIds;
}

// The position is the meaning: ShowPanels treats index 0 as the off view and index 1 as the on
// view. The panel is not owned; listening to it tells the manager when the pointer becomes
// invalid.
void MsegPanelManager::AddPanel(SmartComponent& panel)
{
    if (mPanels.size() >= 2)
        throw CException("[Envelope Panel Manager] Trying to have more than 2 panels.", __FILE__, __LINE__);
    mPanels.push_back(&panel);
    panel.AddListener(this);
}

void MsegPanelManager::AddPresets(SmartComponent& presets)
{
    if (mPresets.size() >= 2)
        throw CException("[Envelope Panel Manager] Trying to have more than 2 presets.", __FILE__, __LINE__);
    mPresets.push_back(&presets);
    presets.AddListener(this);
}

// Takes ids {10, 11, 12, 13} for 3 envelopes. When 10 changes to choice 2, mSelectedEnv becomes 1
// and the value of 12 decides. A later change of 12 has k 2, equal to mSelectedEnv + 1, and is
// followed; a change of 11 has k 1 and is ignored. Ids outside the list are ignored too.
void MsegPanelManager::OnParamValueChanged(std::uint32_t paramId)
{
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), paramId);
    if (found == mParamIds.end())
        return;
    const auto k = static_cast<int>(found - mParamIds.begin());
    DeclarativeUI::GuiBorder::Run("msegpanelmanager", [&] {
        std::uint32_t evaluated = paramId;
        if (k == 0)
        {
            const int choice = GetParameterController(static_cast<int>(paramId))->GetDiscreteIndex();
            // A choice past the envelopes has no switch to follow.
            if (choice < 0 || choice >= static_cast<int>(mParamIds.size()))
                return;
            // Choice 0 stores -1, which matches none of the switches, and the selecting
            // parameter's own value is then evaluated.
            mSelectedEnv = choice - 1;
            evaluated = mParamIds[static_cast<std::size_t>(choice)];
        }
        else if (k > mNbEnvs || k != mSelectedEnv + 1)
            return;
        // Tested after the selection is stored, so mSelectedEnv stays current even while there are
        // not two panels to switch.
        if (mPanels.size() != 2)
            return;
        ShowPanels(GetParameterController(static_cast<int>(evaluated))->GetValue() > 0.0f);
    });
}

// Needs both panels, which the caller checks. Presets are optional: a single one belongs to the
// off state and is hidden when the switch is on, with nothing in its place.
void MsegPanelManager::ShowPanels(bool on)
{
    mPanels[0]->setVisible(!on);
    if (!mPresets.empty())
        mPresets[0]->setVisible(!on);
    mPanels[1]->setVisible(on);
    if (mPresets.size() == 2)
        mPresets[1]->setVisible(on);
    mSwitchState = on ? 1 : 0;
}

void MsegPanelManager::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    // Nothing destroyed may be shown or hidden again.
    mPanels.clear();
    // The lists are emptied whichever component was deleted, so the surviving views keep their
    // last visibility and later parameter changes end at the panel count test.
    mPresets.clear();
}

void MsegPanelManager::onAllGUILoaded()
{
    // The first parameter is the selecting one, so this sets mSelectedEnv as well as the visible
    // panel.
    if (!mParamIds.empty())
        OnParamValueChanged(mParamIds.front());
}

} // namespace Norvane::JuceNorvaneLib
