/*
 * Keeps a set of nodes, each a discrete parameter plus its components, sorted into groups, and
 * tells the rest of the interface how the groups are filled. Create builds the nodes from XML and
 * the constructor subscribes to their components and publishes the signals and slots. A click only
 * writes the node's parameter; borders, GroupChanged and the group counts follow in
 * OnParamValueChanged, which handles the parameter's change. A node's group is not stored but read
 * from its parameter each time, while the current group, the edit mode and the counts are state
 * shared by the slots.
 */
#include "Actions/GroupDispatcher.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

// The source the description's faults name.
constexpr const char* kSource = "jucenorvanelib/src/actions/GroupDispatcher";

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

std::unique_ptr<GroupDispatcher> GroupDispatcher::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DUI::SShared& shared)
{
    // ids and entries grow together, one element per node, in document order. That order matters
    // later: a node's position is the index GroupChanged sends and RefreshGroup takes.
    std::vector<std::uint32_t> ids;
    std::vector<Entry> entries;
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element || XmlNameOf(*child) != "node")
            continue;
        // The node's name is used only in the error texts below.
        const std::string nodeName = XMLUtils::GetStringAttribute(shared, "name", child, nullptr, "");
        std::uint32_t id = DUI::IViewControlled::kNoParam;
        // The parameter is looked up only when the node has a "param" attribute or some child;
        // otherwise the id stays kNoParam and the node is refused below.
        if (child->first_attribute("param") != nullptr || child->first_node() != nullptr)
            id = DUI::ReadParametersAttributes(child, name, shared, "param").mParamId;
        if (id == DUI::IViewControlled::kNoParam)
            throw CException("[Group Dispatcher] " + name + " : The node " + nodeName + " does not have a parameter ",
                             kSource, __LINE__);
        // A node without components is accepted: its parameter still counts towards its group,
        // with nothing to click or draw.
        Entry entry{id, {}};
        for (const auto* component = child->first_node("component"); component != nullptr;
             component = component->next_sibling("component"))
        {
            const std::string componentName = XMLUtils::GetStringAttribute(shared, "name", component, nullptr, "");
            // Components are found by name, so they must have been built and entered in the shared
            // map before this element is read.
            const auto found = shared.mComponents.find(componentName);
            if (found == shared.mComponents.end() || found->second == nullptr)
                throw CException("[Group Dispatcher] " + name + " : Child component " + componentName + " of node " +
                                     nodeName + " does not exist.",
                                 kSource, __LINE__);
            entry.mComponents.push_back(found->second);
        }
        ids.push_back(id);
        entries.push_back(std::move(entry));
    }
    return std::make_unique<GroupDispatcher>(name, shared.mControllerGenerator, std::move(ids), std::move(entries));
}

GroupDispatcher::GroupDispatcher(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                 std::vector<std::uint32_t> paramIds, std::vector<Entry> entries)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mEntries(std::move(entries))
{
    // Subscribing brings in the clicks, and also the deletion notices that keep the raw pointers
    // in mEntries valid.
    for (const Entry& entry : mEntries)
        for (DUI::SmartComponent* component : entry.mComponents)
            component->AddListener(this);
    RegisterSignal("GroupChanged", DUI::SignatureOf<void(int, int)>, &mGroupChanged);
    RegisterSignal("SelectGroup", DUI::SignatureOf<void(int)>, &mSelectGroup);
    RegisterSignal("GroupIsNonEmpty", DUI::SignatureOf<void(int)>, &mGroupIsNonEmpty);
    RegisterSignal("GroupIsEmpty", DUI::SignatureOf<void(int)>, &mGroupIsEmpty);
    RegisterSlot("CurrentGroupNumberChanged", DUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int n) { CurrentGroupNumberChanged(n); }));
    // The group is read when the slot is called, not when it is registered, so this clears
    // whichever group is current at that moment.
    RegisterSlot("ClearGroup", DUI::SignatureOf<void()>, std::function<void()>([this] { ClearGroup(mCurrentGroup); }));
    RegisterSlot("ClearGroupInt", DUI::SignatureOf<void(int)>, std::function<void(int)>([this](int g) { ClearGroup(g); }));
    RegisterSlot("EditModeChanged", DUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int m) { EditModeChanged(m); }));
    RegisterSlot("RefreshGroup", DUI::SignatureOf<void(int)>, std::function<void(int)>([this](int i) { RefreshGroup(i); }));
    RegisterSlot("RefreshEmptyness", DUI::SignatureOf<void()>, std::function<void()>([this] { RefreshEmptiness(); }));
}

GroupDispatcher::~GroupDispatcher() = default;

// Runs the body of a handler and turns a std::exception into a log line, so it does not spread to
// whoever sent the event. The steps after the throwing one are skipped and earlier ones are not
// undone. Because of noexcept, an exception of another type ends the program. The template is
// defined in this source file, so it can only be used here.
template <class Work>
void GroupDispatcher::Guarded(const char* where, Work&& work) noexcept
{
    try
    {
        work();
    }
    catch (const std::exception& e)
    {
        Log().Log("gui", CLog::Error, GetListenerName(), " [", where, "] ", e.what());
    }
}

// The result is not range-checked; code that uses it as an array index must test IsGroup first.
int GroupDispatcher::GroupOf(const Entry& entry)
{
    return GetParameterController(static_cast<int>(entry.mParamId))->GetDiscreteIndex();
}

// The group must be 0 to 4, since it indexes kGroupColours; OnParamValueChanged checks this before
// calling. Only group 0 depends on the edit mode, being drawn white while editing and grey
// otherwise.
void GroupDispatcher::ShowGroup(DUI::SmartComponent& component, int group) const
{
    auto& border = component.GetBorder();
    const auto& dash = border.GetAttributesMap().GetAttributeAccessor("dash-length");
    if (group != 0)
    {
        border.WriteColour(juce::Colour(kGroupColours[static_cast<std::size_t>(group)]));
        dash.setter(border, DUI::AttributeValue(kGroupedDash));
    }
    else
    {
        border.WriteColour(juce::Colour(mEditMode ? kUngroupedEditColour : kUngroupedColour));
        dash.setter(border, DUI::AttributeValue(kUngroupedDash));
    }
    component.repaint();
}

void GroupDispatcher::onSmartComponentClicked(DUI::SmartComponent* component, const juce::MouseEvent&)
{
    Guarded("onSmartComponentClicked", [&] {
        // The component is matched by name and the first node holding that name wins, so names
        // need to be unique across the nodes.
        const std::string name = component->getName().toStdString();
        const auto entry = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) {
            return std::any_of(e.mComponents.begin(), e.mComponents.end(),
                               [&](const DUI::SmartComponent* c) { return c->getName().toStdString() == name; });
        });
        if (entry == mEntries.end())
            return;
        DUI::IParameterController* controller = GetParameterController(static_cast<int>(entry->mParamId));
        const int count = controller->GetNbDiscreteValues();
        // A click toggles: a node already in the current group goes back to 0, another one moves
        // into it. The parameter takes a normalised value, so group 2 of 5 values is written as 2
        // / 4 = 0.5. Requiring more than one value avoids a division by zero.
        float target = 0.0f;
        if (controller->GetDiscreteIndex() != mCurrentGroup && count > 1)
            target = static_cast<float>(mCurrentGroup) / static_cast<float>(count - 1);
        SetParamValueById(static_cast<int>(entry->mParamId), true, target);
    });
}

// Only the pointer is dropped. The entry stays even when it has no components left, so the indexes
// of the other nodes do not shift and the parameter is still counted.
void GroupDispatcher::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    for (Entry& entry : mEntries)
        std::erase(entry.mComponents, component);
}

void GroupDispatcher::OnParamValueChanged(std::uint32_t paramId)
{
    Guarded("OnParamValueChanged", [&] {
        const auto entry = std::find_if(mEntries.begin(), mEntries.end(),
                                        [paramId](const Entry& e) { return e.mParamId == paramId; });
        if (entry == mEntries.end())
            return;
        const int group = GroupOf(*entry);
        // A value outside the five groups is the description's fault (a list of more items): it is
        // logged and shown nowhere, never thrown. This runs in the parameter's change notification,
        // which would stop there for the listeners after this one; and no counter may count it.
        if (!IsGroup(group))
        {
            Log().Log("gui", CLog::Error, GetListenerName(), ": group ", group, " of parameter ", paramId,
                      " is outside 0 to 4");
            return;
        }
        for (DUI::SmartComponent* component : entry->mComponents)
            ShowGroup(*component, group);
        // The first argument is the node's position in mEntries, not its parameter id: the third
        // node moving to group 4 sends (2, 4). The borders are updated before this signal, and the
        // counts after it.
        mGroupChanged(static_cast<int>(entry - mEntries.begin()), group);
        Refresh();
    });
}

// Brings every component in line with the edit mode. Group values are only compared with 0 here,
// never used as an index, so one out of range does no harm.
void GroupDispatcher::ApplyLook()
{
    for (Entry& entry : mEntries)
    {
        const int group = GroupOf(entry);
        for (DUI::SmartComponent* component : entry.mComponents)
        {
            component->setEnabled(mEditMode);
            // In edit mode the component takes every click on it, its children none.
            component->setInterceptsMouseClicks(mEditMode, !mEditMode);
            auto& border = component->GetBorder();
            const auto& dash = border.GetAttributesMap().GetAttributeAccessor("dash-length");
            // Every component first gets the grouped dash, which is replaced below for ungrouped
            // ones. No colour is written for a grouped component, so it keeps the one ShowGroup
            // gave it.
            dash.setter(border, DUI::AttributeValue(kGroupedDash));
            if (group == 0)
            {
                border.WriteColour(juce::Colour(mEditMode ? kUngroupedEditColour : kUngroupedColour));
                dash.setter(border, DUI::AttributeValue(kUngroupedDash));
            }
            component->repaint();
        }
    }
}

void GroupDispatcher::CurrentGroupNumberChanged(int group)
{
    Guarded("CurrentGroupNumberChanged", [&] {
        mCurrentGroup = group;
        ApplyLook();
    });
}

void GroupDispatcher::EditModeChanged(int mode)
{
    Guarded("EditModeChanged", [&] {
        mEditMode = mode != 0;
        // Leaving edit mode updates the components at once. Entering it only sets the flag;
        // enabling them and redirecting their clicks waits for the next CurrentGroupNumberChanged.
        if (mode == 0)
            ApplyLook();
    });
}

void GroupDispatcher::ClearGroup(int group)
{
    Guarded("ClearGroup", [&] {
        if (!IsGroup(group))
        {
            Log().Log("gui", CLog::Error, GetListenerName(), ": cannot clear group ", group);
            return;
        }
        // Group membership is read from the parameters, so emptying a group means writing 0 to
        // each one in it. If a write throws, the counter and both signals below are skipped.
        for (const Entry& entry : mEntries)
            if (GroupOf(entry) == group)
                SetParamValueById(static_cast<int>(entry.mParamId), true, 0.0f);
        mCounters[static_cast<std::size_t>(group)] = 0;
        mGroupIsEmpty(group);
        // This asks listeners to select group 0. mCurrentGroup itself changes only when
        // CurrentGroupNumberChanged is called.
        mSelectGroup(0);
    });
}

// Sends a node's group again without any change to it; an index outside the list is ignored
// without a log line.
void GroupDispatcher::RefreshGroup(int index)
{
    Guarded("RefreshGroup", [&] {
        if (index < 0 || static_cast<std::size_t>(index) >= mEntries.size())
            return;
        mGroupChanged(index, GroupOf(mEntries[static_cast<std::size_t>(index)]));
    });
}

void GroupDispatcher::RefreshEmptiness()
{
    // The slot needs its own guard, whereas OnParamValueChanged calls Refresh from inside the
    // guard it already has.
    Guarded("RefreshEmptyness", [&] { Refresh(); });
}

void GroupDispatcher::Refresh()
{
    std::array<int, kGroupCount> counters = mCounters;
    std::fill(counters.begin() + 1, counters.end(), 0);
    for (const Entry& entry : mEntries)
    {
        const int group = GroupOf(entry);
        // Logged, not thrown (as above): the counts are made on a copy, so the ones shown stay
        // those of the last refresh that found every value in range.
        if (!IsGroup(group))
        {
            Log().Log("gui", CLog::Error, GetListenerName(), ": group ", group, " of parameter ", entry.mParamId,
                      " is outside 0 to 4");
            return;
        }
        ++counters[static_cast<std::size_t>(group)];
    }
    // The counts are stored before any signal goes out. Groups 1 to 4 are then each reported in
    // order, changed or not: nodes in groups 1, 1, 3 and 0 give non-empty for 1 and 3 and empty
    // for 2 and 4.
    mCounters = counters;
    for (int group = 1; group < kGroupCount; ++group)
    {
        if (mCounters[static_cast<std::size_t>(group)] > 0)
            mGroupIsNonEmpty(group);
        else
            mGroupIsEmpty(group);
    }
}

} // namespace Norvane::JuceNorvaneLib::Actions
