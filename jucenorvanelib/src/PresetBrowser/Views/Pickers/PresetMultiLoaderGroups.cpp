// The voice groups of the multi-part loader: numbering, the current group, the group menu, moving a
// voice into a group, loading into a group and renaming a group's preset.
#include "PresetBrowser/Views/Pickers/PresetMultiLoaderComponent.h"

#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Preset/UndoTransactionScope.h"
#include "PresetBrowser/Views/Pickers/PresetLoaderComponent.h"
#include "Widgets/Button.h"

#include <optional>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

namespace {

// Emit calls in this file pass this name as the source of the signal.
constexpr const char* kVoiceGroupsSource = "PresetMultiLoaderComponent";

void LogVoiceGroups(CLog::Level level, const std::string& text)
{
    CSingleton<CLog>::GetInstance().Log("gui", level, text);
}

// Whether the undo history records a step now (it records nothing while it runs one).
IUndoSystem* RecordingUndo(IPresetManager& manager)
{
    IUndoSystem* undo = manager.GetUndoSystem();
    // Null tells the caller to make its edit without recording it. The redo of an assignment and
    // both directions of a rename run through AssignGroupId and SetSingleName again, and this null
    // while busy keeps those runs from adding steps of their own.
    return undo != nullptr && !undo->IsBusy() ? undo : nullptr;
}

} // namespace

// Takes a snapshot of the voices for the VoiceGroups functions, one entry per voice in the order
// of mVoices. It doesn't follow later changes, so code that alters mGroup must know whether it
// wants the state from before or after.
std::vector<VoiceGroups::VoiceState> PresetMultiLoaderComponent::VoiceStates() const
{
    std::vector<VoiceGroups::VoiceState> states;
    states.reserve(mVoices.size());
    for (const VoiceEntry& voice : mVoices)
    {
        // The cast gives null both for a voice without a switch and for a switch that is no
        // Button. Either way the entry says the voice has no switch, and its toggle state is false
        // without being read.
        const auto* toggle = dynamic_cast<const Widgets::Button*>(voice.mSwitch);
        states.push_back({voice.mPreset.mName, voice.mGroup, voice.mGroupLabel != nullptr, toggle != nullptr,
                          toggle != nullptr && toggle->GetToggleState()});
    }
    return states;
}

void PresetMultiLoaderComponent::ShowGroupNumber(VoiceEntry& voice)
{
    if (voice.mGroupLabel == nullptr)
        return;
    // Groups count from 0 inside and from 1 on screen: group 2 shows "3", and a voice still at -1
    // shows "0".
    voice.mGroupLabel->SetText(std::to_string(voice.mGroup + 1));
    voice.mGroupLabel->repaint();
}

// Works out the group of each voice afresh and makes the first voice's group current. It emits
// nothing, so listeners learn of the new current group only through SendSingleStateChanged.
void PresetMultiLoaderComponent::RenumberGroups()
{
    // Without voices the current group stays at -1 instead of keeping a number from an earlier
    // list.
    mCurrentGroup = -1;
    // The new numbers are worked out from one snapshot before any voice is changed, so old and new
    // numbers never mix.
    const std::vector<int> groups = VoiceGroups::Renumber(VoiceStates(), ShowsMulti());
    for (VoiceEntry& voice : mVoices)
    {
        voice.mGroup = groups[static_cast<std::size_t>(voice.mIndex)];
        ShowGroupNumber(voice);
    }
    if (!mVoices.empty())
        mCurrentGroup = mVoices.front().mGroup;
}

void PresetMultiLoaderComponent::SendSingleStateChanged()
{
    LogVoiceGroups(CLog::Notice, "PresetMultiLoaderComponent : send single state changed ");
    const bool multi = ShowsMulti();
    for (const VoiceEntry& voice : mVoices)
    {
        // With voices in groups 0, 0, 1 and group 1 current, a multi sends (0, 0), (1, 0), (2, 1).
        // When no multi is shown, voice 0 alone is active, whatever the groups are.
        const bool active = multi ? voice.mGroup == mCurrentGroup : voice.mIndex == 0;
        Emit(kVoiceGroupsSource, mChildrenStateChanged, voice.mIndex, active ? 1 : 0);
    }
    // The voices of a group share one preset, so the first match speaks for the group and ends the
    // method. If no voice is in the current group, neither name nor id is sent.
    for (const VoiceEntry& voice : mVoices)
        if (voice.mGroup == mCurrentGroup)
        {
            // The mark is added to the emitted text only; the stored preset name stays without it.
            Emit(kVoiceGroupsSource, mGroupPresetName, voice.mPreset.mName + Mark());
            Emit(kVoiceGroupsSource, mGroupId, std::to_string(voice.mGroup + 1));
            return;
        }
}

void PresetMultiLoaderComponent::SelectGroup(int direction)
{
    const std::vector<VoiceGroups::GroupRecord> records = VoiceGroups::BuildGroupList(VoiceStates());
    if (direction == 0)
    {
        // The current group can be -1, so the range is tested before it is used as an index. The
        // result only decides whether the notice is logged; the choice itself is left to
        // ChooseGroup.
        const bool enabled = mCurrentGroup >= 0 && static_cast<std::size_t>(mCurrentGroup) < records.size()
                             && records[static_cast<std::size_t>(mCurrentGroup)].IsEnabled();
        if (!enabled)
            LogVoiceGroups(CLog::Notice, "PresetMultiLoaderComponent : No enabled voice with current group id - we "
                                         "have to change the active one's");
    }
    const std::optional<int> chosen = VoiceGroups::ChooseGroup(records, mCurrentGroup, direction);
    if (!chosen)
    {
        LogVoiceGroups(CLog::Notice, "PresetMultiLoaderComponent : No free group - dont change the active one's");
        return;
    }
    mCurrentGroup = *chosen;
    SendSingleStateChanged();
}

// ---- the group menu ----

juce::PopupMenu PresetMultiLoaderComponent::BuildGroupMenu(int /*voice*/) const
{
    const std::vector<VoiceGroups::GroupRecord> records = VoiceGroups::BuildGroupList(VoiceStates());
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    // Item ids are the group number plus 1, which OnGroupMenuChoice takes off again: "G3" has id 3
    // and stands for group 2. Empty groups are skipped before mVoice is used as an index.
    for (const VoiceGroups::GroupRecord& record : records)
        if (!record.IsEmpty())
            menu.addItem(record.mGroup + 1, "G" + std::to_string(record.mGroup + 1) + ": "
                                                + mVoices[static_cast<std::size_t>(record.mVoice)].mPreset.mName);
    menu.addSeparator();
    // With every group number taken the item still shows, under an id past the groups: choosing it
    // assigns nothing (the toolkit takes no item id 0).
    const int empty = VoiceGroups::LowestEmptyGroup(records);
    menu.addItem(empty >= 0 ? empty + 1 : GetVoiceCount() + 1, "Create New group");
    return menu;
}

void PresetMultiLoaderComponent::ShowGroupMenu(int voice)
{
    if (!IsVoice(voice))
        return;
    juce::Component* label = mVoices[static_cast<std::size_t>(voice)].mGroupLabel;
    // The call returns before the user has chosen, so the answer arrives later through the
    // callback.
    BuildGroupMenu(voice).showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(label),
        [safe = juce::Component::SafePointer<PresetMultiLoaderComponent>(this), voice](int chosen) {
            // The component may have been deleted while the menu was open; the answer is then
            // dropped.
            if (auto* self = safe.getComponent())
                DeclarativeUI::GuiBorder::Run("PresetMultiLoaderComponent group menu",
                                              [&] { self->OnGroupMenuChoice(voice, chosen); });
        });
}

void PresetMultiLoaderComponent::OnGroupMenuChoice(int voice, int chosen)
{
    // A dismissed menu (0) names no group: nothing changes and no step is recorded.
    AssignGroupId(voice, chosen - 1);
}

// ---- assignment ----

void PresetMultiLoaderComponent::AssignGroupId(int voice, int group)
{
    if (!IsVoice(voice))
        return;
    // Declared outside the block below so that the transaction stays open until the method
    // returns. The parameter writes of ApplyGroupAssignment then fall into the same step as the
    // lambdas.
    std::optional<UndoTransactionScope> step;
    IUndoSystem* undo = RecordingUndo(mManager);
    // This has to be a copy: ApplyGroupAssignment overwrites the entry, while the undo lambda
    // needs the old group, preset and suffix flag.
    const VoiceEntry before = mVoices[static_cast<std::size_t>(voice)];
    // A group out of range gets no step, since ApplyGroupAssignment would change nothing for it.
    if (undo != nullptr && group >= 0 && group < GetVoiceCount())
    {
        const std::string name = "Assign Voice " + std::to_string(voice + 1) + " to Group : "
                                 + std::to_string(before.mGroup + 1) + " --> " + std::to_string(group + 1);
        step.emplace(undo, UndoTransactionScope::Options{name});
        // Undone, the voice gets back its group and the preset it held: assigning it to its old
        // group again would give it another group's preset (or a suffixed name) when that group has
        // been left empty. Its sound comes back with the parameter writes of the same step.
        const auto safe = juce::Component::SafePointer<PresetMultiLoaderComponent>(this);
        // The first lambda redoes the assignment, the second undoes it. Both hold a safe pointer
        // because the history can outlive this component, and both return true even when it is
        // gone.
        undo->AddLambdaChange(
            [safe, voice, group] {
                if (auto* self = safe.getComponent())
                    self->AssignGroupId(voice, group);
                return true;
            },
            [safe, voice, group = before.mGroup, preset = before.mPreset, suffixed = before.mSuffixed] {
                if (auto* self = safe.getComponent())
                    self->RestoreVoice(voice, group, preset, suffixed);
                return true;
            },
            name);
    }
    ApplyGroupAssignment(voice, group);
}

// Moves the voice without recording anything itself. A target that already has voices hands over
// its preset and sound; an empty one leaves the voice its sound and at most changes the preset's
// name.
void PresetMultiLoaderComponent::ApplyGroupAssignment(int voice, int group)
{
    // The records must be built before mGroup changes. Afterwards the target would contain the
    // moved voice itself, and an empty group could no longer be told from an occupied one.
    const std::vector<VoiceGroups::GroupRecord> records = VoiceGroups::BuildGroupList(VoiceStates());
    if (group < 0 || static_cast<std::size_t>(group) >= records.size())
        return;
    const VoiceGroups::GroupRecord target = records[static_cast<std::size_t>(group)];
    LogVoiceGroups(CLog::Notice, "Assign Voice to group " + std::to_string(target.mGroup) + " not yet assigned");
    VoiceEntry& moved = mVoices[static_cast<std::size_t>(voice)];
    moved.mGroup = group;
    ShowGroupNumber(moved);
    if (!target.IsEmpty())
    {
        // Joining a group: the voice takes the group's preset and the sound of its first voice.
        const VoiceEntry& first = mVoices[static_cast<std::size_t>(target.mVoice)];
        LogVoiceGroups(CLog::Notice, "Copy voice " + std::to_string(first.mIndex) + " to " + std::to_string(voice)
                                         + " onto group " + std::to_string(group));
        moved.mLoader->DisplayPreset(first.mPreset, false);
        moved.mPreset = first.mPreset;
        WriteVoices();
        SendSingleStateChanged();
        // The gesture encloses just the parameter copy and ends when the method returns.
        const PartEditGesture gesture(mModel, "Assign Voice " + std::to_string(voice + 1));
        mModel.CopyPartParameters(first.mIndex, voice);
        return;
    }
    // A new group keeps a name of its own when another group holds a preset of the same name.
    const bool clash = std::any_of(mVoices.begin(), mVoices.end(), [&](const VoiceEntry& other) {
        return other.mGroup != group && other.mPreset.mName == moved.mPreset.mName;
    });
    if (!clash)
        return;
    // The flag is passed along with the name so that a name suffixed by an earlier move can be
    // told from a plain one; the two have to change together.
    moved.mPreset.mName = VoiceGroups::WithGroupSuffix(moved.mPreset.mName, moved.mSuffixed, group);
    moved.mSuffixed = true;
    LogVoiceGroups(CLog::Notice, "Update Preset Name on voice " + std::to_string(voice) + " to " + moved.mPreset.mName);
    moved.mLoader->DisplayPreset(moved.mPreset, false);
    WriteVoices();
}

void PresetMultiLoaderComponent::RestoreVoice(int voice, int group, const PresetDataId& preset, bool suffixed)
{
    // The index was captured when the step was recorded, so it is checked against the present
    // voices before use.
    if (!IsVoice(voice))
        return;
    VoiceEntry& restored = mVoices[static_cast<std::size_t>(voice)];
    restored.mGroup = group;
    restored.mPreset = preset;
    restored.mSuffixed = suffixed;
    ShowGroupNumber(restored);
    restored.mLoader->DisplayPreset(preset, false);
    WriteVoices();
    SendSingleStateChanged();
}

// ---- loading into a group ----

void PresetMultiLoaderComponent::LoadChosenPresetIntoGroup(const std::string& loaderName)
{
    const auto found = std::find_if(mVoices.begin(), mVoices.end(), [&](const VoiceEntry& voice) {
        return voice.mLoader->getName().toStdString() == loaderName;
    });
    // An unknown loader name, or a loader that has no menu, is ignored.
    if (found == mVoices.end() || found->mLoader->GetPopupMenu() == nullptr)
        return;
    const PresetPopupMenu& menu = *found->mLoader->GetPopupMenu();
    const PresetDataId preset = menu.GetSelectedPreset();
    const int part = menu.GetSelectedPart();
    // Mode 1 with part -1 means a whole multi, which doesn't fit into one part. A multi with one
    // of its parts selected passes and loads that part.
    if (preset.mMode == 1 && part == -1)
    {
        LogVoiceGroups(CLog::Error, "Cannot copy a complete multi into a part of a multi");
        return;
    }
    LoadIntoGroup(found->mGroup, preset, part);
}

void PresetMultiLoaderComponent::LoadIntoGroup(int group, const PresetDataId& preset, int part)
{
    const std::string name = "Group " + std::to_string(group + 1) + " Load : " + preset.mName;
    {
        // The inner block ends the gesture first and then the step, both before the voices are
        // written and the signals are sent. With groups 0, 1, 1, loading into group 1 changes
        // parts 1 and 2 within this one step.
        const UndoTransactionScope step(mManager.GetUndoSystem(), {name});
        const PartEditGesture gesture(mModel, name);
        for (VoiceEntry& voice : mVoices)
            if (voice.mGroup == group)
            {
                mModel.LoadPresetIntoPart(preset, part, voice.mIndex);
                voice.mLoader->DisplayPreset(preset, false);
                voice.mPreset = preset;
            }
    }
    WriteVoices();
    SendSingleStateChanged();
}

// ---- renaming ----

void PresetMultiLoaderComponent::SetSingleName(const std::string& name, int voice)
{
    if (!IsVoice(voice))
        return;
    // One rename of the group is one undo step, however many voices it renames.
    std::optional<UndoTransactionScope> step;
    const std::string old = GetVoicePreset(voice).mName;
    IUndoSystem* undo = RecordingUndo(mManager);
    // Renaming to the same name records no step, though ApplySingleName still runs and refreshes
    // the display.
    if (undo != nullptr && old != name)
    {
        const std::string stepName = "Single " + std::to_string(voice + 1) + " rename : " + old + " --> " + name;
        step.emplace(undo, UndoTransactionScope::Options{stepName});
        // One lambda serves both directions, with the new name for redo and the old one for undo.
        // It captures the voice, not the group, so it renames whichever group the voice is in when
        // it runs.
        const auto rename = [safe = juce::Component::SafePointer<PresetMultiLoaderComponent>(this),
                             voice](const std::string& to) {
            if (auto* self = safe.getComponent())
                self->SetSingleName(to, voice);
            return true;
        };
        undo->AddLambdaChange([rename, name] { return rename(name); }, [rename, old] { return rename(old); }, stepName);
    }
    ApplySingleName(name, voice);
}

void PresetMultiLoaderComponent::ApplySingleName(const std::string& name, int voice)
{
    // The index is not checked here; SetSingleName has done so.
    const int group = mVoices[static_cast<std::size_t>(voice)].mGroup;
    for (const VoiceEntry& member : mVoices)
        if (member.mGroup == group)
            (void)mModel.RenamePart(member.mIndex, name);
    // The list is read once, after all the renames, and the voices take their presets from it.
    // They therefore show what the model reports, even where RenamePart did not take the name.
    const std::vector<PresetDataId> parts = mModel.GetShownParts();
    // A voice beyond the end of the model's list keeps the preset it had.
    for (VoiceEntry& member : mVoices)
        if (member.mGroup == group && static_cast<std::size_t>(member.mIndex) < parts.size())
        {
            member.mPreset = parts[static_cast<std::size_t>(member.mIndex)];
            member.mLoader->DisplayPreset(member.mPreset, false);
            member.mLoader->RefreshModifiedMark();
        }
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
