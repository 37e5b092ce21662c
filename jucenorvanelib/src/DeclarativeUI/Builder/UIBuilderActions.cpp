// Actions elements: the action tags (their creators come from the installed tables), registration
// of actions, and the connection elements.
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/ActionTable.h"
#include "DeclarativeUI/Builder/BuilderSteps.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/TagHash.h"
#include "Preset/IPresetManager.h"
#include "XMLUtils.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <limits>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string_view NameOf(const rapidxml::xml_node<>& node)
{
    return {node.name(), node.name_size()};
}

std::string_view ValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

bool ParseBool(std::string_view text, std::string_view element, std::string_view attribute)
{
    return ParseXmlBool(text, element, attribute);
}

} // namespace

bool UIBuilder::BuildActionsNode(const rapidxml::xml_node<>& node)
{
    mLayouts.clear();
    BuilderSteps::ProcessChildren(*this, node, {}, BuilderSteps::kMirrorLoopValues,
                                  [this](const rapidxml::xml_node<>& child) { BuildActionChild(child); });
    return true;
}

void UIBuilder::BuildActionChild(const rapidxml::xml_node<>& node)
{
    std::string tag(NameOf(node));
    if (tag == "actions")
    {
        BuildActionsNode(node);
        return;
    }
    if (mShared.mRecordUsedComponents)
        mShared.mUsedComponents.insert(tag);
    const std::int64_t start = NowMicros();
    if (mShared.mHost != SShared::Host::Editor && mInstrumentName == "Ostrel" && tag == "sliding_tabbed_group")
        tag = "tabbed_group";
    if (tag == "connect")
        BuildConnect(node);
    else if (tag == "multi_connect")
        BuildMultiConnect(node);
    else
    {
        const auto* titleAttribute = FindXmlAttribute(&node, "title");
        XMLUtils::CheckRequiredAttribute(titleAttribute, __FILE__, __LINE__, "title");
        const std::string title = ResolveName(ValueOf(*titleAttribute));
        Log().Log("gui", CLog::Notice, "[XML] Add actions " + tag + " (" + title + ")");
        const ActionEntry* entry = FindActionEntry(TagHash(tag));
        std::unique_ptr<ISmartComponentListener> action;
        if (entry == nullptr)
            action = BuildCustomAction(node, title);
        else if (entry->creator != nullptr)
            action = entry->creator(ActionRequest{node, title, *this});
        if (action == nullptr)
        {
            if (tag != "tuto_action" && tag != "accessibilitylayer")
                throw CException("Actions - Node not existing " + tag + " title = " + title, __FILE__, __LINE__);
        }
        else
            RegisterAction(std::move(action), title);
    }
    mActionBuildTimes[tag] += static_cast<std::int32_t>(NowMicros() - start);
}

void UIBuilder::RegisterAction(std::unique_ptr<ISmartComponentListener> action, const std::string& title)
{
    if (mShared.mComponents.contains(title))
        throw CException("Name already used for component " + title + ".", __FILE__, __LINE__);
    if (!mShared.mActions.emplace(title, action.get()).second)
        throw CException("ComponentListener " + title + " already found.", __FILE__, __LINE__);
    mOwnedActions.push_back(std::move(action));
}

// A connect element needs a source: without src and signal there is nothing to connect, and the
// element is refused by name rather than read through a null registry.
void UIBuilder::BuildConnect(const rapidxml::xml_node<>& node)
{
    const auto* src = FindXmlAttribute(&node, "src");
    const auto* signal = FindXmlAttribute(&node, "signal");
    if (mShared.mHost != SShared::Host::Editor && src != nullptr && IsHostOptionalComponent(ValueOf(*src)))
        return;
    const auto* slotAttribute = FindXmlAttribute(&node, "slot");
    const auto* destAttribute = FindXmlAttribute(&node, "dest");
    if (src == nullptr && signal == nullptr)
        throw CException("connect: no src and signal on the connection to slot "
                             + std::string(slotAttribute ? ValueOf(*slotAttribute) : std::string_view())
                             + " of " + std::string(destAttribute ? ValueOf(*destAttribute) : std::string_view()),
                         __FILE__, __LINE__);
    XMLUtils::CheckRequiredAttribute(src, __FILE__, __LINE__, "src", "connect");
    XMLUtils::CheckRequiredAttribute(signal, __FILE__, __LINE__, "signal", "connect");
    const std::string source = ResolveName(ValueOf(*src));
    const std::string signalName = ResolveName(ValueOf(*signal));
    XMLUtils::CheckRequiredAttribute(slotAttribute, __FILE__, __LINE__, "slot");
    XMLUtils::CheckRequiredAttribute(destAttribute, __FILE__, __LINE__, "dest");
    const std::string slot = ResolveName(ValueOf(*slotAttribute));
    const std::string dest = ResolveName(ValueOf(*destAttribute));
    const auto* subnameAttribute = FindXmlAttribute(&node, "subname");
    const bool subname = subnameAttribute != nullptr && ParseBool(ValueOf(*subnameAttribute), "connect", "subname");

    // A connection with an end on a page still to be made is made with that page.
    const juce::Component* waiting = PagesBuiltWhenShown::PageHolding(&mShared, source);
    if (waiting == nullptr && !subname && dest != "*")
        waiting = PagesBuiltWhenShown::PageHolding(&mShared, dest);
    if (waiting != nullptr && PagesBuiltWhenShown::BuildingDescription() != nullptr)
    {
        std::shared_ptr<const void> document = PagesBuiltWhenShown::BuildingDescription();
        PagesBuiltWhenShown::AfterBuilt(*waiting, [this, &node, document] {
            try
            {
                BuildConnect(node);
            }
            catch (const std::exception& e)
            {
                Log().Log("gui", CLog::Error, std::string("[XML] Connection not made: ") + e.what());
            }
        });
        return;
    }

    Signals& signals = *mShared.GetSignals(source);
    const auto fail = [&](const std::string& target) {
        throw CException("Cannot connect signal " + signalName + " from component  (" + source + ") to slot " + slot
                             + " for component (" + target + ")",
                         __FILE__, __LINE__);
    };
    if (!subname && dest != "*")
    {
        if (!SignalConnector(signals, *mShared.GetSlots(dest)).Connect(signalName, slot))
            fail(dest);
        return;
    }
    const auto matches = [&](const std::string& name) {
        return dest == "*" || dest.empty() || name.find(dest) != std::string::npos;
    };
    for (const auto& [name, component] : mShared.mComponents)
        if (component != nullptr && matches(name) && !SignalConnector(signals, *component).Connect(signalName, slot))
            fail(name);
    for (const auto& [title, action] : mShared.mActions)
    {
        auto* slots = dynamic_cast<Slots*>(action);
        if (slots != nullptr && matches(title) && slots->IsSlotRegistered(slot))
            SignalConnector(signals, *slots).Connect(signalName, slot);
    }
}

void UIBuilder::BuildMultiConnect(const rapidxml::xml_node<>& node)
{
    const auto* signalAttribute = FindXmlAttribute(&node, "signal");
    const auto* slotAttribute = FindXmlAttribute(&node, "slot");
    XMLUtils::CheckRequiredAttribute(signalAttribute, __FILE__, __LINE__, "signal");
    XMLUtils::CheckRequiredAttribute(slotAttribute, __FILE__, __LINE__, "slot");
    const std::string signalName = ResolveName(ValueOf(*signalAttribute));
    const std::string slot = ResolveName(ValueOf(*slotAttribute));
    const auto* selfAttribute = FindXmlAttribute(&node, "self_connection");
    const bool self = selfAttribute == nullptr || ParseBool(ValueOf(*selfAttribute), "multi_connect", "self_connection");

    std::vector<std::string> sources, destinations;
    for (auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = NameOf(*child);
        const auto* name = FindXmlAttribute(child, "name");
        if ((tag != "src" && tag != "dest") || name == nullptr)
            throw CException("[multi_connect] Unknown node " + std::string(tag) + ", or missing name attribute",
                             __FILE__, __LINE__);
        (tag == "src" ? sources : destinations).push_back(ResolveName(ValueOf(*name)));
    }
    if (sources.empty() || destinations.empty())
        throw CException("[multi_connect] Missing sources or destinations", __FILE__, __LINE__);
    for (const auto& s : sources)
        for (const auto& d : destinations)
        {
            if (!self && s == d)
                continue;
            Signals* signals = FindComponent(s);
            if (signals == nullptr)
                signals = dynamic_cast<Signals*>(FindAction(s));
            if (mShared.mHost != SShared::Host::Editor && IsHostOptionalComponent(s))
                return;
            if (signals == nullptr)
                throw CException("[multi_connect] Connector src (" + s + ") not found on component or listener",
                                 __FILE__, __LINE__);
            if (!SignalConnector(*signals, *mShared.GetSlots(d)).Connect(signalName, slot))
                throw CException("[multi_connect] Cannot connect signal " + signalName + " from component  (" + s
                                     + ") to slot " + slot + " for component (" + d + ")",
                                 __FILE__, __LINE__);
        }
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
