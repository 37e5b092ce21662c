// Actions elements: the action tags (their creators come from the installed tables), registration
// of actions, and the connection elements.
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/ActionTable.h"
#include "DeclarativeUI/Builder/BuilderSteps.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "Description/AttributeUtils.h"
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
#include <functional>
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
    // The view points into the parsed document and takes its length from name_size, so it needs no
    // terminating zero but must not outlive the document.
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

// The element argument is a prefix put before the message, such as "[multi_connect] ". The
// function never returns, so callers need no exit after it.
[[noreturn]] void ThrowCannotConnect(const std::string& signal, const std::string& source, const std::string& slot,
                                     const std::string& target, const std::string& element = "")
{
    throw CException(element + "Cannot connect signal " + signal + " from component  (" + source + ") to slot " + slot
                         + " for component (" + target + ")",
                     __FILE__, __LINE__);
}

// A connection made right after the page is made; one that fails then is logged (the build it
// belonged to is over).
void ConnectAfterBuilt(const juce::Component& page, std::function<void()> connect)
{
    // The callback owns the moved function until the page is made. Whatever that function holds by
    // reference or pointer must still exist then.
    PagesBuiltWhenShown::AfterBuilt(page, [connect = std::move(connect)] {
        try
        {
            connect();
        }
        catch (const std::exception& e)
        {
            Log().Log("gui", CLog::Error, std::string("[XML] Connection not made: ") + e.what());
        }
    });
}

// A connect element whose dest names every component ("*") or a part of their names (subname).
struct MatchingConnection
{
    std::string mSource;
    std::string mSignal;
    std::string mSlot;
    // A pattern, not an exact name: "*" or an empty text matches every name, otherwise a
    // case-sensitive part of the name is enough, so "knob" matches "big_knob1".
    std::string mDest;

    bool Matches(const std::string& name) const
    {
        return mDest == "*" || mDest.empty() || name.find(mDest) != std::string::npos;
    }
};

// Connects the components whose names match, every one built so far or, given a page, those made
// with it (none of them connected before: the page had no widgets).
void ConnectMatching(SShared& shared, const MatchingConnection& connection, const juce::Component* page = nullptr)
{
    Signals& signals = *shared.GetSignals(connection.mSource);
    for (const auto& [name, component] : shared.mComponents)
    {
        // isParentOf holds at any depth below the page but not for the page itself, so the page is
        // left out of its own late pass.
        if (component == nullptr || !connection.Matches(name) || (page != nullptr && !page->isParentOf(component)))
            continue;
        // The first component that refuses the slot ends the loop with an exception; connections
        // made before it in the same pass stay.
        if (!SignalConnector(signals, *component).Connect(connection.mSignal, connection.mSlot))
            ThrowCannotConnect(connection.mSignal, connection.mSource, connection.mSlot, name);
    }
}

// One source and one destination of a multi_connect element.
struct PairConnection
{
    std::string mSource;
    std::string mDest;
    std::string mSignal;
    std::string mSlot;
};

// Made now, or, when an end is on a page still to be made, right after that page is made (and the
// other end's, should it wait too).
void ConnectPair(UIBuilder& builder, const PairConnection& connection)
{
    SShared& shared = builder.GetContext();
    // The source is looked up first and the destination only if the source does not wait. With the
    // source on page A and the destination on page B, the first call waits for A, the second, run
    // once A is made, waits for B, and the third connects.
    const juce::Component* waiting = PagesBuiltWhenShown::PageHolding(&shared, connection.mSource);
    if (waiting == nullptr)
        waiting = PagesBuiltWhenShown::PageHolding(&shared, connection.mDest);
    if (waiting != nullptr)
    {
        // The names are copied because the caller's PairConnection is a temporary. The builder is
        // held by reference and must outlive the wait.
        ConnectAfterBuilt(*waiting, [&builder, connection] { ConnectPair(builder, connection); });
        return;
    }
    Signals* signals = builder.FindComponent(connection.mSource);
    // A component takes precedence over an action of the same name. The cast gives null both for
    // an unknown action and for one that emits no signals, and both cases are refused below.
    if (signals == nullptr)
        signals = dynamic_cast<Signals*>(builder.FindAction(connection.mSource));
    if (signals == nullptr)
        throw CException("[multi_connect] Connector src (" + connection.mSource + ") not found on component or listener",
                         __FILE__, __LINE__);
    if (!SignalConnector(*signals, *shared.GetSlots(connection.mDest)).Connect(connection.mSignal, connection.mSlot))
        ThrowCannotConnect(connection.mSignal, connection.mSource, connection.mSlot, connection.mDest,
                           "[multi_connect] ");
}

} // namespace

bool UIBuilder::BuildActionsNode(const rapidxml::xml_node<>& node)
{
    // Cleared on every entry, nested actions elements included, since BuildActionChild comes back
    // here for them.
    mLayouts.clear();
    BuilderSteps::ProcessChildren(*this, node, {}, BuilderSteps::kMirrorLoopValues,
                                  [this](const rapidxml::xml_node<>& child) { BuildActionChild(child); });
    // There is no false result: a child that cannot be built leaves as an exception.
    return true;
}

void UIBuilder::BuildActionChild(const rapidxml::xml_node<>& node)
{
    std::string tag(NameOf(node));
    if (tag == "actions")
    {
        // A nested actions element is only a container: it returns before the recording and timing
        // below, which its children go through one by one.
        BuildActionsNode(node);
        return;
    }
    // Recorded before the replacement below, so the set holds the tag as written in the
    // description, while the creator lookup and the build time use the replaced one.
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
        // Only elements that create an action need a title; the two connection elements above are
        // handled without one.
        const auto* titleAttribute = FindXmlAttribute(&node, "title");
        XMLUtils::CheckRequiredAttribute(titleAttribute, __FILE__, __LINE__, "title");
        const std::string title = ResolveName(ValueOf(*titleAttribute));
        Log().Log("gui", CLog::Notice, "[XML] Add actions " + tag + " (" + title + ")");
        const ActionEntry* entry = FindActionEntry(TagHash(tag));
        std::unique_ptr<ISmartComponentListener> action;
        // BuildCustomAction is asked only for tags the table lacks. A table entry with a null
        // creator leaves the action null and falls to the check below.
        if (entry == nullptr)
            action = BuildCustomAction(node, title);
        else if (entry->creator != nullptr)
            action = entry->creator(ActionRequest{node, title, *this});
        if (action == nullptr)
        {
            // These two tags may come out without an action and are passed over; for any other tag
            // a null action stops the build.
            if (tag != "tuto_action" && tag != "accessibilitylayer")
                throw CException("Actions - Node not existing " + tag + " title = " + title, __FILE__, __LINE__);
        }
        else
            RegisterAction(std::move(action), title);
    }
    // Adds up over all elements of the same tag. An element that throws does not reach this line
    // and adds nothing.
    mActionBuildTimes[tag] += static_cast<std::int32_t>(NowMicros() - start);
}

void UIBuilder::RegisterAction(std::unique_ptr<ISmartComponentListener> action, const std::string& title)
{
    // Components and actions share one set of names, since connections look an end up by name
    // among both.
    if (mShared.mComponents.contains(title))
        throw CException("Name already used for component " + title + ".", __FILE__, __LINE__);
    // The map keeps a plain pointer for lookup and mOwnedActions keeps the object alive. On a
    // duplicate title the earlier entry stays and the new action is destroyed with the parameter.
    if (!mShared.mActions.emplace(title, action.get()).second)
        throw CException("ComponentListener " + title + " already found.", __FILE__, __LINE__);
    mOwnedActions.push_back(std::move(action));
}

// A connect element needs a source: without src and signal there is nothing to connect, and the
// element is refused by name rather than read through a null registry.
void UIBuilder::BuildConnect(const rapidxml::xml_node<>& node)
{
    const auto* src = FindXmlAttribute(&node, "src");
    // Compared with src as written, before any name is resolved. Outside the editor such a
    // connection is dropped silently, before its other attributes are checked.
    if (mShared.mHost != SShared::Host::Editor && src != nullptr && IsHostOptionalComponent(ValueOf(*src)))
        return;
    const auto* slotAttribute = FindXmlAttribute(&node, "slot");
    // Slot and dest are fetched early so that the error about a missing source can name them. They
    // may still be null there, and are required only after it.
    const auto* destAttribute = FindXmlAttribute(&node, "dest");
    // Half a source (one of the two, or one empty once resolved) is refused by the attribute it
    // lacks, as every connector element is.
    std::string source;
    std::string signalName;
    if (!XMLUtils::ReadConnectorSourceNames(mShared, node, signalName, source))
        throw CException("connect: no src and signal on the connection to slot "
                             + std::string(slotAttribute ? ValueOf(*slotAttribute) : std::string_view())
                             + " of " + std::string(destAttribute ? ValueOf(*destAttribute) : std::string_view()),
                         __FILE__, __LINE__);
    XMLUtils::CheckRequiredAttribute(slotAttribute, __FILE__, __LINE__, "slot");
    XMLUtils::CheckRequiredAttribute(destAttribute, __FILE__, __LINE__, "dest");
    const std::string slot = ResolveName(ValueOf(*slotAttribute));
    const std::string dest = ResolveName(ValueOf(*destAttribute));
    const auto* subnameAttribute = FindXmlAttribute(&node, "subname");
    const bool subname = subnameAttribute != nullptr && ParseBool(ValueOf(*subnameAttribute), "connect", "subname");

    // A connection with an end on a page still to be made is made with that page.
    const juce::Component* waiting = PagesBuiltWhenShown::PageHolding(&mShared, source);
    // With subname or "*" the dest is a pattern rather than a name, so no single page can be
    // looked up for it; the waiting pages are handled at the end instead.
    if (waiting == nullptr && !subname && dest != "*")
        waiting = PagesBuiltWhenShown::PageHolding(&mShared, dest);
    if (waiting != nullptr && PagesBuiltWhenShown::BuildingDescription() != nullptr)
    {
        // The node belongs to this document. The copy held by the callback is what keeps the node
        // reference valid until the page is made.
        std::shared_ptr<const void> document = PagesBuiltWhenShown::BuildingDescription();
        // The whole element is read again at that time, so its names are resolved and its ends
        // looked up afresh.
        ConnectAfterBuilt(*waiting, [this, &node, document] { BuildConnect(node); });
        return;
    }

    if (!subname && dest != "*")
    {
        Signals& signals = *mShared.GetSignals(source);
        if (!SignalConnector(signals, *mShared.GetSlots(dest)).Connect(signalName, slot))
            ThrowCannotConnect(signalName, source, slot, dest);
        return;
    }
    // Every matching component, as a build of every page would have them: those of a page still to
    // be made get the connection with it.
    const MatchingConnection connection{source, signalName, slot, dest};
    // Covers the components that exist now; a matching one without the slot raises an error.
    ConnectMatching(mShared, connection);
    Signals& signals = *mShared.GetSignals(source);
    for (const auto& [title, action] : mShared.mActions)
    {
        auto* slots = dynamic_cast<Slots*>(action);
        // Unlike components, actions are filtered: one that has no slots, or not this slot, is
        // skipped without an error, so a broad pattern can span actions of different kinds.
        if (slots != nullptr && connection.Matches(title) && slots->IsSlotRegistered(slot))
            SignalConnector(signals, *slots).Connect(signalName, slot);
    }
    // One callback per waiting page, each limited to the components inside that page, so those
    // connected above are not connected a second time.
    for (const juce::Component* page : PagesBuiltWhenShown::WaitingPagesOf(&mShared))
        ConnectAfterBuilt(*page, [shared = &mShared, connection, page] { ConnectMatching(*shared, connection, page); });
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
    // Without the attribute, self connections are allowed.
    const bool self = selfAttribute == nullptr || ParseBool(ValueOf(*selfAttribute), "multi_connect", "self_connection");

    std::vector<std::string> sources, destinations;
    for (auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comment nodes between the elements are skipped, so that they are not refused as
        // unknown tags.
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
    // Every source is paired with every destination. Sources a, b and destinations a, c give a-a,
    // a-c, b-a and b-c; with self_connection off, a-a is left out.
    for (const auto& s : sources)
        for (const auto& d : destinations)
        {
            if (!self && s == d)
                continue;
            if (mShared.mHost != SShared::Host::Editor && IsHostOptionalComponent(s))
                return;
            // Each pair is connected or deferred on its own, so one pair waiting for a page does
            // not hold back the others.
            ConnectPair(*this, PairConnection{s, d, signalName, slot});
        }
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
