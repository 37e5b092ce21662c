/*
 * Keeps the lists of normal and fallback MIDI configurations, one editable working copy for each
 * kind, and the takeover state that decides when a hardware controller may drive a parameter.
 * Selecting a configuration copies a list entry into its working copy; edits change that copy, and
 * StoreCurrentMidiConfig writes it back to the list. GetAssignment does not look at the working
 * copies but at a table that PublishLookupTable builds from both, so an edit takes effect there
 * only after a publish. Methods that tell listeners publish first, so a callback that looks up an
 * assignment meets the new state.
 */
#include "Midi/MidiConfigManager.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Norvane::JuceNorvaneLib {

// The position in this array is the model index that GetControllerIndexFromName returns and
// SelectConfigForController uses to read mDefaultConfigByController. Reordering the names would
// attach remembered choices to other models. Entry 0 also serves names that match nothing.
const std::array<const char*, MidiConfigManager::kNbControllerModels> MidiConfigManager::kControllerModelNames = {
    "Generic MIDI Controller", "Generic 9 Knobs", "Generic 9 Knobs + 9 Faders", "Sparrowbox",
    "Ironvoice VST",           "Tonedeck mk3",    "Tonedeck mkII",              "Tonedeck",
    "Tonedeck Quenby mk3",     "Tonedeck Quenby", "Palmkeys 3",                 "Palmkeys mkII",
    "Palmkeys",                "Pebblepad",       "Factory",                    "Forgeline",
};

// Indexed by the result of GetLayoutIndexFromControllerName, so the order must agree with the 0, 1
// and 2 returned there.
const std::array<const char*, 3> MidiConfigManager::kFactoryLayoutNames = {"Generic", "Palmkeys 3", "Tonedeck"};

namespace {

CLog& Logger()
{
    return CSingleton<CLog>::GetInstance();
}

// Copies what selecting a configuration takes over from a list entry.
void CopyConfig(MidiAssignmentConfig& target, const MidiAssignmentConfig& source)
{
    target = source;
}

} // namespace

MidiConfigManager::MidiConfigManager()
{
    mListeners.max_load_factor(1.0f);
    ResetTakeoverStates();
    // Gives GetAssignment a table to read before any configuration has been selected.
    PublishLookupTable();
}

MidiConfigManager::~MidiConfigManager() = default;

template <class Call>
void MidiConfigManager::ForEachListener(Call&& call)
{
    // A listener may unregister itself (or another) while it is told.
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    // The membership test skips a pointer that an earlier callback has removed, as its object may
    // be gone by then. A listener added during the round is first told in the next one.
    for (IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            call(*listener);
}

void MidiConfigManager::AddListener(IListener* listener)
{
    // Null is dropped here because ForEachListener dereferences its entries without a check.
    if (listener)
        mListeners.insert(listener);
}

void MidiConfigManager::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

// ---- Lists

std::int32_t MidiConfigManager::FindMidiConfigInList(const MidiConfigKey& key,
                                                     const std::vector<MidiAssignmentConfig>& list) const
{
    // Both the factory flag and the name must match, so a factory and a user configuration may
    // share a name and still be told apart. With duplicates the first entry wins.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].factory == key.factory && list[i].HasName(key.name))
            return static_cast<std::int32_t>(i);
    return -1;
}

bool MidiConfigManager::MidiConfigExistsInList(const MidiConfigKey& key,
                                               const std::vector<MidiAssignmentConfig>& list) const
{
    return FindMidiConfigInList(key, list) != -1;
}

void MidiConfigManager::SetMidiConfigInList(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                            std::vector<MidiAssignmentConfig>& list)
{
    // Cleared on the caller's object before the copy, so the caller's configuration and the stored
    // one both end up unmodified. The key serves only for the search: an appended entry keeps the
    // name and factory flag that config carries, and these must agree with the key for later
    // lookups to find it.
    config.modified = false;
    const std::int32_t index = FindMidiConfigInList(key, list);
    if (index == -1)
        list.push_back(config);
    else
        CopyConfig(list[static_cast<std::size_t>(index)], config);
}

// Merges config into the stored entry instead of replacing it. Only controllers and parameter
// numbers that the stored entry already holds are touched; those found in config alone are not
// added. For an unknown key it returns -1 and leaves config, including its modified flag, as it
// was.
std::int32_t MidiConfigManager::UpdateMidiConfigInList(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                                       std::vector<MidiAssignmentConfig>& list)
{
    const std::int32_t index = FindMidiConfigInList(key, list);
    if (index == -1)
        return -1;
    config.modified = false;
    MidiAssignmentConfig& stored = list[static_cast<std::size_t>(index)];
    for (auto& [ccIndex, entry] : stored.ccAssignments)
    {
        // Locked entries keep their stored assignment whatever config says.
        if (!entry.editable)
            continue;
        const auto theirs = config.ccAssignments.find(ccIndex);
        // A controller that config lacks counts as unassigned there, so the stored one goes back
        // to no parameter and the full 0 to 127 range.
        if (theirs == config.ccAssignments.end())
        {
            entry.paramId = -1;
            entry.min = 0;
            entry.max = 127;
            entry.isRelative = 0;
            entry.ignore = false;
            continue;
        }
        // takeoverMode, nonExclusive and editable are not taken over; the stored entry keeps its
        // own.
        entry.paramId = theirs->second.paramId;
        entry.min = theirs->second.min;
        entry.max = theirs->second.max;
        // Reduced to 0 or 1: an incoming value of 2, for example, is stored as 0.
        entry.isRelative = theirs->second.isRelative == 1 ? 1 : 0;
        entry.ignore = theirs->second.ignore;
    }
    // Differs from the controller loop above: a number that config lacks keeps its stored
    // assignment instead of being cleared.
    const auto updateRPN = [](MidiAssignmentConfig::RPNTable& ours, const MidiAssignmentConfig::RPNTable& theirs) {
        for (auto& [rpnIndex, entry] : ours)
        {
            const auto found = theirs.find(rpnIndex);
            if (!entry.editable || found == theirs.end())
                continue;
            entry.paramId = found->second.paramId;
            entry.min = found->second.min;
            entry.max = found->second.max;
        }
    };
    updateRPN(stored.nrpnAssignments, config.nrpnAssignments);
    updateRPN(stored.rpnAssignments, config.rpnAssignments);
    return index;
}

const MidiAssignmentConfig& MidiConfigManager::GetMidiConfigInList(const MidiConfigKey& key,
                                                                   const std::vector<MidiAssignmentConfig>& list) const
{
    const std::int32_t index = FindMidiConfigInList(key, list);
    // An unknown key gives a reference to mEmptyConfig, so callers need no null check. A found
    // entry is a reference into the vector and holds only until the list grows or loses entries.
    return index == -1 ? mEmptyConfig : list[static_cast<std::size_t>(index)];
}

// ---- Configurations and selection

void MidiConfigManager::SetMidiConfig(const MidiConfigKey& key, MidiAssignmentConfig& config, bool fallback)
{
    // Changes the list entry only. A working copy loaded from that entry earlier keeps its
    // contents until the configuration is selected again.
    SetMidiConfigInList(key, config, ChooseList(fallback));
}

void MidiConfigManager::UpdateMidiConfig(const MidiConfigKey& key, MidiAssignmentConfig& config, bool fallback)
{
    UpdateMidiConfigInList(key, config, ChooseList(fallback));
}

bool MidiConfigManager::MidiConfigExists(const MidiConfigKey& key) const
{
    return MidiConfigExistsInList(key, mConfigs);
}

const MidiAssignmentConfig& MidiConfigManager::GetMidiConfig(const MidiConfigKey& key) const
{
    return GetMidiConfigInList(key, mConfigs);
}

std::vector<std::string> MidiConfigManager::GetMidiConfigNames(bool factory) const
{
    std::vector<std::string> names;
    for (const MidiAssignmentConfig& config : mConfigs)
        if (config.factory == factory)
            names.emplace_back(config.GetName());
    return names;
}

std::uint32_t MidiConfigManager::GetMidiConfigCount() const
{
    return static_cast<std::uint32_t>(mConfigs.size());
}

MidiAssignmentConfig& MidiConfigManager::GetCurrentMidiConfig(bool fallback)
{
    // Hands out the working copy itself, not the list entry. Whoever changes it must call
    // PublishLookupTable for GetAssignment to see the change, and MarkMidiConfigModified for
    // StoreCurrentMidiConfig to save it.
    return fallback ? mFallbackConfig : mCurrentConfig;
}

std::string MidiConfigManager::GetCurrentMidiConfigName() const
{
    return mCurrentConfigName;
}

std::string MidiConfigManager::GetCurrentFallbackMidiConfigName() const
{
    return mCurrentFallbackConfigName;
}

bool MidiConfigManager::FallbackMidiConfigExists(const std::string& name) const
{
    // Fallback configurations are searched for with the factory flag set, here and wherever one is
    // selected or stored, so an entry without that flag would not be found.
    return MidiConfigExistsInList({name, true}, mFallbackConfigs);
}

void MidiConfigManager::DeleteMidiConfig(const MidiConfigKey& key)
{
    const std::int32_t index = FindMidiConfigInList(key, mConfigs);
    if (index != -1)
    {
        // Erased before the reselection below, which may fall back to the front entry of the list
        // and must not pick the configuration being deleted.
        mConfigs.erase(mConfigs.begin() + index);
        if (key.name == mCurrentConfigName)
            SetCurrentMidiConfigName({"Empty", true});
    }
    // Remembered choices are looked up as user configurations, so deleting a factory one leaves
    // them alone. An emptied slot makes SelectConfigForController use the factory layout for that
    // model again.
    if (!key.factory)
    {
        const auto remembered = std::find(mDefaultConfigByController.begin(), mDefaultConfigByController.end(), key.name);
        if (remembered != mDefaultConfigByController.end())
            remembered->clear();
    }
}

void MidiConfigManager::SetCurrentMidiConfigName(const MidiConfigKey& key)
{
    // Selecting the same name again reloads the configuration but keeps the controllers that have
    // already caught their parameters.
    if (key.name != mCurrentConfigName)
        ResetTakeoverStates();
    mCurrentConfigName = key.name;
    Logger().Log("midi", CLog::Notice, "SetCurrentMidiConfigName ", key.name);
    // Replaces the working copy, so edits that should survive must go through
    // StoreCurrentMidiConfig first. If the key is unknown, the first list entry supplies the
    // contents while the requested name stays recorded; with an empty list the working copy stays
    // as it is. Listeners are not told here; SelectConfigForController does that itself.
    const std::int32_t index = FindMidiConfigInList(key, mConfigs);
    if (index != -1)
        CopyConfig(mCurrentConfig, mConfigs[static_cast<std::size_t>(index)]);
    else if (!mConfigs.empty())
        CopyConfig(mCurrentConfig, mConfigs.front());
    PublishLookupTable();
}

void MidiConfigManager::SetCurrentFallbackMidiConfigName(const std::string& name)
{
    bool changed = false;
    if (name != mCurrentFallbackConfigName)
    {
        ResetTakeoverStates();
        // The outgoing working copy goes back to its list entry under the old name, so this has to
        // run before mCurrentFallbackConfigName is overwritten below.
        const std::int32_t old = FindMidiConfigInList({mCurrentFallbackConfigName, true}, mFallbackConfigs);
        if (old != -1)
            CopyConfig(mFallbackConfigs[static_cast<std::size_t>(old)], mFallbackConfig);
        changed = true;
    }
    Logger().Log("midi", CLog::Notice, "SetCurrentFallbackMidiConfigName ", name);
    const std::int32_t index = FindMidiConfigInList({name, true}, mFallbackConfigs);
    // Unlike the normal selection, an unknown name does not borrow another entry: the name is
    // cleared and the empty configuration loaded, which makes GetAssignment skip the fallback.
    if (index == -1)
    {
        mCurrentFallbackConfigName.clear();
        CopyConfig(mFallbackConfig, mEmptyConfig);
    }
    else
    {
        mCurrentFallbackConfigName = name;
        CopyConfig(mFallbackConfig, mFallbackConfigs[static_cast<std::size_t>(index)]);
    }
    PublishLookupTable();
    // Comes after the publish so that listeners find the new table. Reselecting the same name
    // reloads the list entry but tells nobody.
    if (changed)
        ForEachListener([](IListener& listener) { listener.FallbackConfigLoaded(); });
}

void MidiConfigManager::MarkMidiConfigModified(bool fallback)
{
    // A fallback is edited in place under its own name; only a normal factory configuration is
    // split off into a user one.
    if (fallback)
    {
        mFallbackConfig.modified = true;
        return;
    }
    // The first edit of a factory configuration turns the working copy into a user configuration,
    // leaving the factory list entry untouched. The new user entry reaches the list only with
    // StoreCurrentMidiConfig.
    if (!mCurrentConfig.modified && mCurrentConfig.factory)
    {
        std::string candidate = mCurrentConfigName;
        // The factory name itself is tried first, since only user configurations count as taken.
        // With user entries "Tonedeck" and "Tonedeck_1" present, editing the factory "Tonedeck"
        // gives "Tonedeck_2". The suffix is added to the unchanged mCurrentConfigName, so suffixes
        // do not pile up.
        for (int i = 1; i < 100 && MidiConfigExistsInList({candidate, false}, mConfigs); ++i)
            candidate = mCurrentConfigName + "_" + std::to_string(i);
        mCurrentConfigName = candidate;
        mCurrentConfig.SetName(candidate);
        mCurrentConfig.factory = false;
        PublishLookupTable();
    }
    mCurrentConfig.modified = true;
}

void MidiConfigManager::StoreCurrentMidiConfig(bool fallback)
{
    MidiAssignmentConfig& working = GetCurrentMidiConfig(fallback);
    if (!working.modified)
        return;
    // The normal key can assume a user configuration because MarkMidiConfigModified clears the
    // factory flag before it sets modified.
    const MidiConfigKey key = fallback ? MidiConfigKey{mCurrentFallbackConfigName, true}
                                       : MidiConfigKey{mCurrentConfigName, false};
    std::vector<MidiAssignmentConfig>& list = ChooseList(fallback);
    // Cleared before the copy so that the list entry is stored as unmodified too.
    working.modified = false;
    const std::int32_t index = FindMidiConfigInList(key, list);
    if (index != -1)
        CopyConfig(list[static_cast<std::size_t>(index)], working);
    else
    {
        // Also the usual path for the first store after MarkMidiConfigModified has split a copy
        // off a factory configuration, as that copy is not in the list yet.
        list.push_back(working);
        Logger().Log("midi", CLog::Warning, "Cannot find current midi config in list. A new one will be created.");
    }
}

void MidiConfigManager::SelectConfigForController(const std::string& controllerName)
{
    // The layout comes from a partial name match, the model from an exact one. "Tonedeck Quenby"
    // gives model 9 and layout 2: a user configuration remembered in slot 9 wins, otherwise the
    // factory "Tonedeck" layout is selected.
    const std::int32_t layout = GetLayoutIndexFromControllerName(controllerName);
    const std::int32_t model = GetControllerIndexFromName(controllerName);
    const std::string& chosen = mDefaultConfigByController[static_cast<std::size_t>(model)];
    if (!chosen.empty())
        SetCurrentMidiConfigName({chosen, false});
    else
        SetCurrentMidiConfigName({kFactoryLayoutNames[static_cast<std::size_t>(layout)], true});
    NotifyMidiConfigChanged();
}

std::int32_t MidiConfigManager::GetControllerIndexFromName(const std::string& name)
{
    for (std::size_t i = 0; i < kControllerModelNames.size(); ++i)
        if (name == kControllerModelNames[i])
            return static_cast<std::int32_t>(i);
    // An empty name quietly gets model 0, while any other unmatched name is logged. The caller
    // cannot tell either from a real "Generic MIDI Controller", and shares its remembered
    // configuration.
    if (!name.empty())
        Logger().Log("midi", CLog::Error, "Unknown midi controller name required ", name);
    return 0;
}

std::int32_t MidiConfigManager::GetLayoutIndexFromControllerName(const std::string& name)
{
    if (name.find("Generic") != std::string::npos)
        return 0;
    // The "3" is part of the test, so "Palmkeys mkII" and plain "Palmkeys" end at the generic
    // layout 0. Every name containing "Tonedeck" shares layout 2.
    if (name.find("Palmkeys 3") != std::string::npos)
        return 1;
    if (name.find("Tonedeck") != std::string::npos)
        return 2;
    return 0;
}

bool MidiConfigManager::IsGenericControllerName(const std::string& name)
{
    return name == "Generic 9 Knobs" || name == "Generic 9 Knobs + 9 Faders" || name == "Generic MIDI Controller";
}

// ---- Entry edits

void MidiConfigManager::SetMIDICCRelative(bool relative, std::int32_t controller, std::int32_t channel,
                                          bool fallback)
{
    if (MidiCCAssignment* entry = GetCurrentMidiConfig(fallback).FindCC(controller, channel))
        entry->isRelative = relative ? 1 : 0;
    MarkMidiConfigModified(fallback);
    // MarkMidiConfigModified publishes only when it splits off a factory configuration, so the
    // edit needs a publish of its own before listeners hear of it.
    PublishLookupTable();
    ForEachListener([&](IListener& listener) { listener.OnMidiAssignmentRelativeChanged(controller, fallback); });
}

void MidiConfigManager::SetMIDICCRange(std::int32_t controller, std::int32_t channel, bool fallback, float min,
                                       float max)
{
    GetCurrentMidiConfig(fallback).SetCCRange(controller, channel, min, max);
    MarkMidiConfigModified(fallback);
    PublishLookupTable();
    ForEachListener(
        [&](IListener& listener) { listener.OnMidiAssignmentRangeChanged(controller, channel, fallback, min, max); });
}

bool MidiConfigManager::SetMIDICCEditable(bool editable, std::int32_t controller, std::int32_t channel,
                                          bool fallback)
{
    MidiCCAssignment* entry = GetCurrentMidiConfig(fallback).FindCC(controller, channel);
    if (!entry)
        return false;
    // Changing this flag does not mark the configuration modified, publish or notify. On its own
    // it therefore neither splits off a factory configuration nor causes a store. The same holds
    // for the other editable and nonExclusive setters below.
    entry->editable = editable;
    return true;
}

void MidiConfigManager::SetRPNEditable(bool editable, std::int32_t number, std::int32_t channel, bool isNRPN,
                                       bool fallback)
{
    if (MidiRPNAssignment* entry = GetCurrentMidiConfig(fallback).FindRPN(number, channel, isNRPN))
        entry->editable = editable;
}

void MidiConfigManager::SetMIDICCNonExclusive(bool flag, std::int32_t controller, std::int32_t channel,
                                              bool fallback)
{
    if (MidiCCAssignment* entry = GetCurrentMidiConfig(fallback).FindCC(controller, channel))
        entry->nonExclusive = flag;
}

void MidiConfigManager::SetRPNNonExclusive(bool flag, std::int32_t number, std::int32_t channel, bool isNRPN,
                                           bool fallback)
{
    if (MidiRPNAssignment* entry = GetCurrentMidiConfig(fallback).FindRPN(number, channel, isNRPN))
        entry->nonExclusive = flag;
}

bool MidiConfigManager::SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                          bool fallback, bool /*notifyHost*/)
{
    Logger().Log("midi", CLog::Info, "MidiConfigManager::SetMIDICCAssigned [CC ", controller, ",Ch", channel, "]");
    MidiAssignmentConfig& working = GetCurrentMidiConfig(fallback);
    // Three cases follow: a controller in range is assigned to paramId, -1 removes the parameter's
    // assignments on whatever channel they are, and any other number is refused with false.
    if (controller >= 0 && controller < MidiAssignmentConfig::kNbControllersPerChannel)
    {
        // A channel outside 0..15 would land on another channel's controller.
        if (MidiAssignmentConfig::GetControllerIndex(controller, channel) < 0)
            return false;
        working.AddCCAssignment(controller, channel, paramId, false, false);
        MarkMidiConfigModified(fallback);
        // The controller now drives another parameter, so what it had caught before no longer
        // applies and it has to catch the new one.
        ResetTakeoverState(controller, channel);
        PublishLookupTable();
        NotifyMidiAssignmentChanged(paramId, controller, channel, fallback, 0.0f, 1.0f);
        return true;
    }
    if (controller != -1)
    {
        // Refused whatever the log settings: the caller hears of it through the answer.
        Logger().Log("internal", CLog::Error, "assert fail  => false\nat file : ", Detail::SourceFileName(__FILE__),
                     ':', __LINE__, "\nSetMIDICCAssigned: out of range controller ", controller);
        return false;
    }

    // Collected before the loop, because RemoveCCAssignment changes the configuration being
    // searched. The answer is false if the parameter had no controller at all. Pairs that the
    // second query also returns stay assigned, and the answer is true even if that covers all of
    // them.
    const auto all = working.GetAssignedControllers(paramId, false);
    if (all.empty())
        return false;
    const auto shared = working.GetAssignedControllers(paramId, true);
    for (const auto& [c, h] : all)
    {
        if (std::find(shared.begin(), shared.end(), std::make_pair(c, h)) != shared.end())
            continue;
        working.RemoveCCAssignment(c, h);
        MarkMidiConfigModified(fallback);
        ResetTakeoverState(c, h);
        PublishLookupTable();
        // A paramId of -1 tells listeners that this controller and channel are now free.
        NotifyMidiAssignmentChanged(-1, c, h, fallback);
    }
    return true;
}

void MidiConfigManager::SetTakeoverModeForController(std::int32_t mode, std::int32_t controller)
{
    // Channels whose mode really changes are gathered first, so that one publish covers them all
    // and each OnTakeoverModeChanged call runs with the finished table. Only the normal working
    // copy is changed, not the fallback.
    std::vector<std::int32_t> changed;
    for (std::int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        if (MidiCCAssignment* entry = mCurrentConfig.FindCC(controller, channel); entry && entry->takeoverMode != mode)
        {
            entry->takeoverMode = mode;
            changed.push_back(channel);
        }
    PublishLookupTable();
    for (const std::int32_t channel : changed)
        OnTakeoverModeChanged(controller, channel);
}

void MidiConfigManager::NotifyMidiConfigChanged()
{
    PublishLookupTable();
    ForEachListener([](IListener& listener) { listener.OnMidiConfigChanged(); });
}

void MidiConfigManager::NotifyMidiAssignmentChanged(std::int32_t paramId, std::int32_t controller,
                                                    std::int32_t channel, bool fallback, float min, float max)
{
    ForEachListener([&](IListener& listener) {
        listener.OnMidiAssignmentChanged(paramId, controller, channel, fallback, min, max);
    });
}

void MidiConfigManager::NotifyLearnTargetChanged(std::int32_t paramId, bool flag)
{
    ForEachListener([&](IListener& listener) { listener.OnLearnTargetChanged(paramId, flag); });
}

// ---- Audio-thread lookup

void MidiConfigManager::PublishLookupTable()
{
    // A new table is allocated and completely filled before it is handed over, so the one in use
    // is not altered under a reader. The allocation is a reason to keep this call off the audio
    // thread.
    auto table = std::make_unique<MidiLookupTable>();
    MidiLookupTable::Fill(table->current, mCurrentConfig);
    MidiLookupTable::Fill(table->fallback, mFallbackConfig);
    table->currentNameEmpty = mCurrentConfig.IsNameEmpty();
    table->fallbackNameEmpty = mFallbackConfig.IsNameEmpty();
    // A fallback with either of these names gives way to a named current configuration in
    // GetAssignment, unless it is readonly.
    table->fallbackYields = mFallbackConfig.HasName("Generic 9 Knobs + 9 Faders") || mFallbackConfig.HasName("Default");
    table->fallbackReadonly = mFallbackConfig.readonly;
    mLookup.Publish(std::move(table));
}

MidiAssignment MidiConfigManager::GetAssignment(std::int32_t controller, std::int32_t channel,
                                                bool useFallback) const
{
    if (controller < 0 || controller >= MidiAssignmentConfig::kNbControllersPerChannel || channel < 0 ||
        channel >= MidiAssignmentConfig::kNbChannels)
        return {};
    // Controllers of one channel lie side by side: controller 7 on channel 2 is at 7 + 2 *
    // kNbControllersPerChannel. The range check above is needed because controller and channel are
    // checked separately; a wrong pair could otherwise still give a valid index.
    const auto index = static_cast<std::size_t>(controller + channel * MidiAssignmentConfig::kNbControllersPerChannel);
    // One reader serves the whole lookup, so the current and fallback entries come from the same
    // publish.
    const MidiLookupPublisher::Reader table(mLookup);
    const MidiLookupTable::Entry& inCurrent = table->current[index];
    const bool assignedInCurrent = inCurrent.present && inCurrent.paramId != -1;

    // The fallback is passed over when the current configuration has priority and assigns this
    // controller. Otherwise a named fallback that knows the controller answers, and its ignore
    // flag turns the answer into "not found". A yielding fallback facing a named current
    // configuration answers only if it is readonly.
    if (useFallback && !(IsCurrentConfigFirst() && assignedInCurrent))
    {
        MidiAssignment answer = MidiLookupTable::ToAssignment(table->fallback[index]);
        bool fromFallback = false;
        if (answer.found && !table->fallbackNameEmpty)
        {
            if (table->fallbackYields && !table->currentNameEmpty)
                fromFallback = table->fallbackReadonly;
            else
            {
                if (answer.ignore)
                    answer.found = false;
                return answer;
            }
        }
        else if (!answer.found && !table->fallbackNameEmpty)
            fromFallback = table->fallbackReadonly;
        // Also reached when a readonly fallback lacks the controller: the "not found" is then
        // final and the current configuration is not asked.
        if (fromFallback)
            return answer;
    }

    MidiAssignment answer = MidiLookupTable::ToAssignment(inCurrent);
    // Only answers from the current configuration inherit the global mode; those from the fallback
    // return above with their own.
    if (answer.takeoverMode == kTakeoverNone)
        answer.takeoverMode = GetGlobalTakeoverMode();
    return answer;
}

std::int32_t MidiConfigManager::TakeoverIndex(std::int32_t controller, std::int32_t channel) const
{
    return MidiAssignmentConfig::GetControllerIndex(controller, channel);
}

// Decides whether a controller movement may change a parameter. True means paramValue holds the
// value to apply; false means it is unchanged and the movement was at most remembered. Both values
// are compared directly, so they must share the 0 to 1 scale.
bool MidiConfigManager::ApplyTakeover(std::int32_t set, std::int32_t controller, std::int32_t channel,
                                      std::int32_t mode, float& paramValue, float controllerValue)
{
    // Global may only name none, hook or scale; a stray value ends the loop as "any other mode".
    for (int guard = 0; mode == kTakeoverGlobal && guard < 4; ++guard)
        mode = GetGlobalTakeoverMode();

    const float x = controllerValue;
    if (mode == kTakeoverLegacyRelative)
    {
        // Uses no stored state, hence its place before the index checks. Values below 64 land
        // above the centre of 64/127 and values over 64 below it: 1 gives 65/127, 63 gives 1.0, 65
        // gives 63/127 and 127 gives 1/127. The clamp keeps x = 1.0, which would be 128, at 127.
        const int v = std::clamp(static_cast<int>(x * 128.0f), 0, 127);
        if (v < 64)
            paramValue = static_cast<float>(v + 64) / 127.0f;
        else if (v == 64)
            paramValue = 64.0f / 127.0f;
        else
            paramValue = static_cast<float>(128 - v) / 127.0f;
        return true;
    }

    if (set < 0 || set >= kNbTakeoverSets)
        return false;
    const std::int32_t index = TakeoverIndex(controller, channel);
    if (index < 0)
        return false;
    TakeoverState& state = mTakeoverStates[static_cast<std::size_t>(set)][static_cast<std::size_t>(index)];

    const float saved = paramValue;
    float p = paramValue;
    // Both last values become x, so the next call can tell whether the parameter is still where
    // the controller put it.
    const auto follow = [&] {
        paramValue = x;
        state.lastParamValue.store(x, std::memory_order_relaxed);
        state.lastMidiValue.store(x, std::memory_order_relaxed);
        return true;
    };
    // Remembers where the controller stands without moving the parameter, which gives the next
    // call a direction to compare with.
    const auto record = [&] {
        state.lastParamValue.store(p, std::memory_order_relaxed);
        state.lastMidiValue.store(x, std::memory_order_relaxed);
        paramValue = saved;
        return false;
    };
    const auto catchUp = [&] {
        state.caught.store(1, std::memory_order_relaxed);
        return follow();
    };

    // The comparison is exact: the caller has to pass back the very value it received, or the
    // controller loses its hold and must catch the parameter again.
    if (state.caught.load(std::memory_order_relaxed) == 1 &&
        p != state.lastParamValue.load(std::memory_order_relaxed))
    {
        // The parameter moved another way since the controller last drove it.
        state.caught.store(0, std::memory_order_relaxed);
        // -1 lies outside the 0 to 1 range and stands for "no position known"; the hook and scale
        // branches test for it with last < 0.
        state.lastMidiValue.store(-1.0f, std::memory_order_relaxed);
        state.lastParamValue.store(-1.0f, std::memory_order_relaxed);
    }
    if (mode == kTakeoverNone || mode == kTakeoverKnob || state.caught.load(std::memory_order_relaxed) == 1)
        return follow();
    if (mode != kTakeoverHook && mode != kTakeoverScale)
        return record();
    // Close enough to take over without an audible search: with the parameter at 0.500, a
    // controller at 0.507 catches it, and the jump is at most 1/128.
    if (std::fabs(x - p) <= 1.0f / 128.0f)
        return catchUp();
    const float last = state.lastMidiValue.load(std::memory_order_relaxed);
    // A repeated value shows no direction of movement, and for scaling it would make d zero.
    if (x == last)
        return record();

    if (mode == kTakeoverHook)
    {
        // The product is positive while the controller stays on one side of the parameter. With p
        // = 0.5 and last = 0.3, x = 0.4 gives 0.02 and waits, while x = 0.6 gives -0.02: the
        // parameter was crossed and is caught. The first known position can only be recorded.
        if (last < 0.0f || (last - p) * (x - p) > 0.0f)
            return record();
        return catchUp();
    }

    if (last < 0.0f)
        return record();
    // Both rooms are the distances left in the direction of movement, for the parameter and for
    // the controller after its move. Their ratio makes the two approach the end together.
    const float d = x - last;
    const float room = d > 0.0f ? 1.0f - p : p;
    const float midiRoom = d > 0.0f ? 1.0f - x : x;
    // The controller stands at the end it moved towards: the parameter meets it there. Left where
    // it was, it could not be moved further that way, and a host that passes on only some of a
    // quick sweep's values would leave it short of the end for good.
    if (midiRoom == 0.0f)
        return catchUp();
    // With p = 0.2, last = 0.5 and x = 0.6, the rooms are 0.8 and 0.4, so the step is 0.2 and the
    // parameter goes to 0.4. With p = 0.8 the room is only 0.2, the step shrinks to 0.04 and the
    // result is 0.84. The minimum of 1/64 applies only when the parameter has more room than the
    // controller.
    const float step = room > midiRoom ? std::copysign(std::max(room * std::fabs(d) / midiRoom, 1.0f / 64.0f), d)
                                       : d * 0.8f * room / midiRoom;
    const float newP = std::clamp(p + step, 0.0f, 1.0f);
    p = newP;
    // Positive while the parameter is still on its old side of the controller. From p = 0.55, last
    // = 0.5 and x = 0.6 the step would reach 0.6625, past the controller, so catchUp sets 0.6 and
    // direct control begins.
    if ((x - newP) * (x - saved) > 0.0f)
    {
        paramValue = newP;
        state.lastParamValue.store(newP, std::memory_order_relaxed);
        state.lastMidiValue.store(x, std::memory_order_relaxed);
        return true;
    }
    return catchUp();
}

void MidiConfigManager::ResetTakeoverStates()
{
    for (auto& set : mTakeoverStates)
        for (TakeoverState& state : set)
            state.Reset();
}

void MidiConfigManager::ResetTakeoverState(std::int32_t controller, std::int32_t channel)
{
    const std::int32_t index = TakeoverIndex(controller, channel);
    if (index < 0)
        return;
    // Cleared in each takeover set, as the assignment change that leads here is not tied to one of
    // them.
    for (auto& set : mTakeoverStates)
        set[static_cast<std::size_t>(index)].Reset();
}

void MidiConfigManager::UpdateTakeoverForTransport(bool playingOrOffline)
{
    if (!playingOrOffline)
    {
        // Re-arms the reset, so the next start of playback or offline rendering clears the
        // takeover states once.
        mTakeoverResetDone.store(false, std::memory_order_relaxed);
        return;
    }
    // Without this early return, repeated calls during playback would keep releasing controllers
    // that have already caught their parameters.
    if (mTakeoverResetDone.load(std::memory_order_relaxed))
        return;
    ResetTakeoverStates();
    mTakeoverResetDone.store(true, std::memory_order_relaxed);
}

} // namespace Norvane::JuceNorvaneLib
