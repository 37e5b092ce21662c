/*
 * Maps a tab parameter, and optionally a second one, onto the visibility of up to four panels held
 * by position. Create decides whether the group is synced, builds it and adds the panels in the
 * order the description gives. OnParamValueChanged then sends the tab parameter to OnTabChanged
 * and the second to OnSyncChanged. The two handlers share mSecondState and mCurrentTab, so that
 * each can choose between the third and fourth panel with what the other last stored.
 */
#include "Actions/EnvelopeTabbedGroup.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "xml_tools.h"

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

// The source the description's faults name.
constexpr const char* kEnvelopeTabbedGroupSource = "jucenorvanelib/src/actions/EnvelopeTabbedGroup";

using DUI::SmartComponent;

namespace {

// Zero-based number of the tab that the second parameter divides; it is also the position of the
// first of its two panels.
constexpr int kSplitTab = 2;

} // namespace

EnvelopeTabbedGroup::EnvelopeTabbedGroup(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::uint32_t>& paramIds, bool synced)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mSynced(synced)
{
    const std::size_t expected = synced ? 2 : 1;
    if (paramIds.size() != expected)
        throw CException("[Envelope tabbed group] Wrong number of parameters, expected : " + std::to_string(expected)
                             + ", actual : " + std::to_string(paramIds.size()),
                         kEnvelopeTabbedGroupSource, __LINE__);
    mParamIds = paramIds;
}

std::unique_ptr<EnvelopeTabbedGroup> EnvelopeTabbedGroup::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name, DUI::SShared& shared)
{
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = attributes.mParamIds;
    if (ids.empty() && attributes.mParamId != DUI::SParameterAttribute::kNoParam)
        ids.push_back(attributes.mParamId);
    const auto* styleName = FindXmlAttribute(&node, "predefined-style");
    const rapidxml::xml_node<>* style = styleName != nullptr ? shared.GetStyle(styleName) : nullptr;
    const auto* syncedText = XMLUtils::FindAttributeOrStyle("synced-param", &node, style);
    // Leaving synced-param out of both the node and its style means synced, so such a description
    // has to supply two parameters.
    const bool synced = syncedText == nullptr
                        || ParseXmlBool({syncedText->value(), syncedText->value_size()}, "env_tabbed_group",
                                        "synced-param");
    auto group = std::make_unique<EnvelopeTabbedGroup>(name, attributes.mGenerator, ids, synced);
    for (const auto* child = node.first_node("envelope"); child != nullptr; child = child->next_sibling("envelope"))
    {
        XMLUtils::CheckRequiredAttribute(FindXmlAttribute(child, "component"), kEnvelopeTabbedGroupSource, __LINE__,
                                         "component", "envelope");
        const std::string panelName = XMLUtils::GetStringAttribute(shared, "component", child, nullptr, {});
        SmartComponent* panel = shared.mRootComponent != nullptr
                                    ? shared.mRootComponent->FindChild(panelName, true, 1)
                                    : nullptr;
        if (panel == nullptr)
            throw CException("[EnvTabbedGroup] Component " + panelName + " does not exist.", kEnvelopeTabbedGroupSource,
                             __LINE__);
        group->AddPanel(*panel);
    }
    return group;
}

void EnvelopeTabbedGroup::AddPanel(SmartComponent& panel)
{
    if (mPanels.size() >= kMaxPanels)
        return;
    mPanels.push_back(&panel);
    panel.AddListener(this);
}

// A description with fewer panels than tabs switches the panels it has.
void EnvelopeTabbedGroup::ShowIf(std::size_t panel, bool shown)
{
    if (panel < mPanels.size())
        mPanels[panel]->setVisible(shown);
}

void EnvelopeTabbedGroup::OnParamValueChanged(std::uint32_t paramId)
{
    DUI::GuiBorder::Run("env_tabbed_group", [&] {
        // The front id exists because the constructor refuses an empty list; mParamIds[1] is read
        // only when synced, where two ids are guaranteed.
        if (paramId == mParamIds.front())
            OnTabChanged(GetParameterController(static_cast<int>(paramId))->GetDiscreteIndex());
        else if (mSynced && paramId == mParamIds[1])
            OnSyncChanged(GetParameterController(static_cast<int>(paramId))->GetValue());
    });
}

void EnvelopeTabbedGroup::OnTabChanged(int tab)
{
    // Synced, the tabs are 0 to 2; a higher one leaves the panels and mCurrentTab as they were.
    if (mSynced && tab > kSplitTab)
        return;
    if (mSynced && tab == kSplitTab)
    {
        Hide(0);
        Hide(1);
        ShowIf(2, !mSecondState);
        ShowIf(3, mSecondState);
        // Tab 2 is recorded as 2 or 3, after the panel chosen at this moment.
        mCurrentTab = mSecondState ? 3 : 2;
        return;
    }
    // Synced, the loop also covers the fourth panel, so leaving the split tab for tab 0 hides
    // whichever of its two panels was showing.
    const std::size_t count = mSynced ? 4 : 3;
    for (std::size_t i = 0; i < count; ++i)
        ShowIf(i, static_cast<int>(i) == tab);
    mCurrentTab = tab;
}

void EnvelopeTabbedGroup::OnSyncChanged(float value)
{
    mSecondState = value >= 0.5f;
    // On tabs 0 and 1 the new state is only remembered for the next visit to the split tab; both
    // recorded forms of that tab, 2 and 3, pass this test.
    if (mCurrentTab < kSplitTab)
        return;
    ShowIf(2, !mSecondState);
    ShowIf(3, mSecondState);
}

void EnvelopeTabbedGroup::Refresh()
{
    // The sync value goes first so that the tab handler finds it stored: with 0.7 and tab 2,
    // mSecondState is true and the fourth panel shows.
    if (mSynced)
        OnParamValueChanged(mParamIds[1]);
    OnParamValueChanged(mParamIds.front());
}

void EnvelopeTabbedGroup::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    // A destroyed panel may not be shown again.
    mPanels.clear();
}

} // namespace Norvane::JuceNorvaneLib::Actions
