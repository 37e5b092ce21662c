/*
 * Turns one parameter change into writes to the rest of the list, and builds such links from XML.
 * A change enters at OnParamValueChanged, which drops it while the link is off, suspended or busy
 * or a preset is loading; otherwise Propagate decides for each member whether to write.
 * SetLinkActive feeds the members through the same path by way of Synchronise, so those guards
 * hold there too, while its resets write directly. CreateVL constructs first and applies the
 * attributes afterwards, in an order that matters.
 */
#include "Actions/ViewLinked.h"

#include "Actions/ViewLinkedControlled.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Preset/IPresetManager.h"
#include "xml_tools.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

// Null means the attribute is absent, which lets callers tell a default from an empty value. The
// text belongs to the XML document and is read as a C string, so it must be zero-terminated, as
// rapidxml leaves it unless told not to.
const char* RawAttribute(const rapidxml::xml_node<>& node, std::string_view name)
{
    const auto* attribute = FindXmlAttribute(&node, name);
    return attribute == nullptr ? nullptr : attribute->value();
}

// An absent mode counts as "notified"; an empty or unknown one throws.
ViewLinked::SynchronousMode GetSynchronousModeFromXml(const rapidxml::xml_node<>& node)
{
    const char* mode = RawAttribute(node, "mode");
    if (mode == nullptr || std::string_view(mode) == "notified")
        return ViewLinked::SynchronousMode::Notified;
    if (std::string_view(mode) == "increasing")
        return ViewLinked::SynchronousMode::Increasing;
    if (std::string_view(mode) == "discrete-increasing")
        return ViewLinked::SynchronousMode::DiscreteIncreasing;
    throw CException("Unknown mode " + std::string(mode) + " for ViewLinked", "GetSynchronousModeFromXml", 179);
}

// Only an absent attribute gives kNone. There is no word for it, so "none" would throw.
std::int32_t ReadAffinity(const char* text)
{
    if (text == nullptr)
        return ViewLinked::kNone;
    const std::string_view word(text);
    if (word == "min")
        return ViewLinked::kMin;
    if (word == "max")
        return ViewLinked::kMax;
    if (word == "reset")
        return ViewLinked::kReset;
    throw CException("Unknown affinity " + std::string(word) + " for ViewLinked", "CreateVL", 215);
}

} // namespace

// The flags in mResetOnUnlink run parallel to paramIds, one per position. Each parameter starts
// out notified, and "Parameter_NotifyIdx" can change that later.
ViewLinked::ViewLinked(const std::string& name, IPresetManager* presetManager,
                       DUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds,
                       SynchronousMode mode)
    : ISmartComponentListener(name),
      IViewControlled(generator, paramIds, nullptr),
      mLinkList(paramIds),
      mResetOnUnlink(paramIds.size(), false),
      mPresetManager(presetManager),
      mMode(mode)
{
    RegisterSignal("IsLinkedAlready", DUI::SignatureOf<void(int)>, &mIsLinkedAlready);
    using IntInt = std::function<void(int, int)>;
    // Does nothing until the creator has turned the condition on, and then listens to
    // mConditionIndex alone. Any non-zero value suspends propagation, 0 resumes it.
    RegisterSlot("CheckLink", DUI::SignatureOf<void(int, int)>, IntInt([this](int index, int value) {
                     if (mIgnoreUpdatesCondition && index == mConditionIndex)
                         mIgnoreUpdatesNow = value != 0;
                 }));
    RegisterSlot("Parameter_NotifyIdx", DUI::SignatureOf<void(int, int)>,
                 IntInt([this](int index, int value) { SetParamNotified(index, value); }));
    RegisterSlot("ToggleLinkedViewActive", DUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int value) { SetLinkActive(value); }));
    for (std::size_t i = 0; i < paramIds.size(); ++i)
        SetParamNotified(static_cast<int>(i), 1);
}

ViewLinked::~ViewLinked()
{
    // The slots capture this and use its members, so they are disconnected while those members
    // still exist; base class destructors run only after they are gone.
    DisconnectIncoming();
}

float ViewLinked::ValueOf(std::uint32_t id)
{
    return GetParameterController(static_cast<int>(id))->GetValue();
}

void ViewLinked::OnParamValueChanged(std::uint32_t paramId)
{
    if (!mActive || (mIgnoreUpdatesCondition && mIgnoreUpdatesNow) || mBusy
        || (mPresetManager != nullptr && mPresetManager->IsLoadingPreset()))
        return;
    // Cleared however the propagation ends.
    const juce::ScopedValueSetter<bool> busy(mBusy, true);
    const int position = GetParamIdxFromId(paramId);
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Info, "Update view for param ", paramId, ", (idx:", position,
                                        ") on component ", GetListenerName());
    // A parameter whose notification is off never drives the others, whatever the mode.
    if (position >= 0 && IsNotified(static_cast<std::size_t>(position)))
        Propagate(paramId, position);
}

// Expects mBusy to be set by the caller, so that a write made here cannot start a second
// propagation. The source is read once, before the first write, and all targets are compared with
// that reading. List position decides the direction: members after the source may only be raised,
// members before it only lowered, except in notified mode, where position plays no part.
void ViewLinked::Propagate(std::uint32_t paramId, int position)
{
    const float value = ValueOf(paramId);
    const DUI::IParameterController* source = GetParameterController(static_cast<int>(paramId));
    const int sourceIndex = source->GetDiscreteIndex();
    for (std::size_t i = 0; i < mLinkList.size(); ++i)
    {
        const auto index = static_cast<int>(i);
        const std::uint32_t id = GetParamIdFromIdx(index);
        if (id == kNoParam || index == position)
            continue;
        DUI::IParameterController* target = GetParameterController(static_cast<int>(id));
        const float current = target->GetValue();
        const bool after = index > position;
        switch (mMode)
        {
        case SynchronousMode::Notified:
            // Targets with notification off are left alone here. The two increasing modes do not
            // ask, since skipping a member would break the order.
            if (IsNotified(i) && current != value)
                SetParamValueById(static_cast<int>(id), true, value);
            break;
        case SynchronousMode::Increasing:
            // With 0.2, 0.5, 0.7 and the second moved to 0.8, the third is raised to 0.8 and the
            // first stays. Moved to 0.1 instead, it lowers the first to 0.1 and the third stays.
            if (after ? !(current >= value) : current > value)
                SetParamValueById(static_cast<int>(id), true, value);
            break;
        case SynchronousMode::DiscreteIncreasing:
        {
            // The index is scaled by the target's own count, as the lists may differ in length:
            // source index 6 against a count of 4 gives 1.5 and is clamped to 1. A count of 0
            // gives 0 instead of a division by zero.
            const int count = target->GetNbDiscreteValues();
            const float discrete =
                count > 0 ? std::clamp(static_cast<float>(sourceIndex) / static_cast<float>(count), 0.0f, 1.0f) : 0.0f;
            const int currentIndex = target->GetDiscreteIndex();
            // Compares item indices, not values, because equal values can mean different items
            // when the counts differ.
            if (after ? currentIndex < sourceIndex : currentIndex > sourceIndex)
                SetParamValueById(static_cast<int>(id), true, discrete);
            break;
        }
        }
    }
}

// A switch is whatever changes the linked flag. A negative value unlinks as 0 does (the affinity
// and "IsLinkedAlready" follow, so listeners learn of it) but keeps the parameters that 0 would
// reset; on an unlinked view it changes nothing.
void ViewLinked::SetLinkActive(int value)
{
    const bool linked = value > 0;
    if (linked == mActive)
        return;
    // Set before anything is written. When unlinking, the resets below then cannot spread to the
    // other members; when linking, Synchronise needs the flag on, or its propagation would be
    // dropped.
    mActive = linked;
    if (value == 0)
        for (std::size_t i = 0; i < mResetOnUnlink.size(); ++i)
            if (mResetOnUnlink[i])
            {
                const std::uint32_t id = GetParamIdFromIdx(static_cast<int>(i));
                SetParamValueById(static_cast<int>(id), false,
                                  GetParameterController(static_cast<int>(id))->GetDefaultValue());
            }
    // Runs after both kinds of switch, but once unlinked only the reset affinity still writes.
    Synchronise();
    if (mIgnoreUpdatesCondition)
        mIsLinkedAlready(mConditionIndex);
}

// Replays the members as if each had just changed, in affinity order. In notified mode the first
// one replayed wins: 0.7, 0.2, 0.5 with kMin replays 0.2 first, all take 0.2, and the later
// replays find nothing to write.
void ViewLinked::Synchronise()
{
    if (mAffinity == kReset)
    {
        for (const std::uint32_t id : mLinkList)
            SetParamValueById(static_cast<int>(id), true, GetParameterController(static_cast<int>(id))->GetDefaultValue());
        return;
    }
    // The order is fixed from values taken beforehand, since the replays change them. With kNone
    // neither sort applies and list order stands; stable sorting also keeps list order among equal
    // values.
    std::vector<std::pair<std::uint32_t, float>> order;
    for (const std::uint32_t id : mLinkList)
        order.emplace_back(id, ValueOf(id));
    if (mAffinity == kMin)
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    else if (mAffinity == kMax)
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [id, value] : order)
        OnParamValueChanged(id);
}

template <class T>
std::unique_ptr<T> CreateVL(const rapidxml::xml_node<>& node, const std::string& name, IPresetManager* presetManager,
                            DUI::SShared& shared)
{
    constexpr bool controlled = std::is_same_v<T, ViewLinkedControlled>;
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = attributes.mParamIds;
    if constexpr (controlled)
    {
        // The control parameter must exist and must not be the first linked one as well.
        if ((!ids.empty() && ids.front() == attributes.mParamId) || attributes.mParamId == DUI::SParameterAttribute::kNoParam)
            throw CException("ViewLinkedControlled requires a paramId", __FILE__, __LINE__);
        // Appended last, so the positions of the linked parameters stay the same when it is erased
        // from mLinkList at the end.
        ids.push_back(attributes.mParamId);
    }
    const ViewLinked::SynchronousMode mode = GetSynchronousModeFromXml(node);
    const char* startUnlinked = RawAttribute(node, "start-as-unlinked");
    const bool unlinked = startUnlinked != nullptr && ParseXmlBool(startUnlinked, "view_linked", "start-as-unlinked");

    auto action = std::make_unique<T>(name, presetManager, ids.empty() ? nullptr : attributes.mGenerator, ids, mode);
    // Must come before the affinity, the resets and the control id are set. Starting unlinked then
    // only clears the flag and writes no parameter; with the affinity already at kReset it would
    // put the whole list back to defaults. Starting linked is no switch, as mActive is true from
    // construction.
    action->SetLinkActive(unlinked ? 0 : 1);
    action->mAffinity = ReadAffinity(RawAttribute(node, "link-affinity"));
    // A controlled link still has its control parameter in mLinkList here, so that one has to be
    // discrete too.
    if (mode == ViewLinked::SynchronousMode::DiscreteIncreasing)
        for (const std::uint32_t id : action->mLinkList)
            if (!action->GetParameterController(static_cast<int>(id))->IsDiscrete())
                throw CException("Trying to use the discrete inscreasing mode with non discrete parameters", "CreateVL",
                                 223);
    if (const char* resets = RawAttribute(node, "rst-on-unlink"))
    {
        // Positions are separated by semicolons: "0;2" flags the first and third parameter. A
        // trailing semicolon adds nothing, because the loop ends once the rest is empty.
        std::string_view rest(resets);
        while (!rest.empty())
        {
            const std::size_t cut = rest.find(';');
            const std::string piece(rest.substr(0, cut));
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
            const int position = std::atoi(piece.c_str());
            // A negative position would index before the flags.
            if (position < 0)
                throw CException("[ViewLinked] Resettable idx must not be negative.", __FILE__, __LINE__);
            if (static_cast<std::size_t>(position) >= ids.size())
                throw CException("[ViewLinked] Resettable idx bigger than param list size.", "CreateVL", 238);
            action->mResetOnUnlink[static_cast<std::size_t>(position)] = true;
        }
    }
    if (const char* condition = RawAttribute(node, "ignore-updates-condition"))
    {
        action->mIgnoreUpdatesCondition = std::atoi(condition) == 1;
        const char* index = RawAttribute(node, "idx");
        if (index == nullptr)
            throw CException("[ViewLinked] " + name + " have ignore-updates-condition attribute set to 1 but no idx is set. ",
                             "CreateVL", 255);
        action->mConditionIndex = std::atoi(index);
    }
    if constexpr (controlled)
    {
        // From here on a change of this id switches the link instead of propagating. Taking it out
        // of mLinkList keeps Propagate and Synchronise from writing it.
        action->mControlParamId = attributes.mParamId;
        std::erase(action->mLinkList, attributes.mParamId);
    }
    return action;
}

// The template body is visible only here while the headers declare these instantiations extern, so
// another T needs its own line or it will not link.
template std::unique_ptr<ViewLinked> CreateVL<ViewLinked>(const rapidxml::xml_node<>&, const std::string&,
                                                          IPresetManager*, DUI::SShared&);
template std::unique_ptr<ViewLinkedControlled> CreateVL<ViewLinkedControlled>(const rapidxml::xml_node<>&,
                                                                              const std::string&, IPresetManager*,
                                                                              DUI::SShared&);

} // namespace Norvane::JuceNorvaneLib::Actions
