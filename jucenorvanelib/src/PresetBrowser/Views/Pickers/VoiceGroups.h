#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers::VoiceGroups {

// The rules of the multi-part loader's voice groups, apart from any widget: voices of one group hold
// the same single preset; one group is current; only a group with an enabled voice can become it.

// What the rules read of one voice.
struct VoiceState
{
    std::string mPresetName;
    int mGroup = -1;
    bool mHasLabel = false;
    bool mHasSwitch = false;
    bool mSwitchOn = false;
};

// One entry per group number (as many as voices): the first voice of the group, and whether the
// group has a switch that is on. An empty record (group -1) is a number without voices.
struct GroupRecord
{
    int mGroup = -1;
    int mVoice = -1;
    bool mHasSwitch = false;
    bool mSwitchOn = false;

    bool IsEmpty() const { return mGroup < 0; }
    // Enabled: it has voices and no switch, or a switch that is on.
    bool IsEnabled() const { return !IsEmpty() && (!mHasSwitch || mSwitchOn); }
};

// The group of each voice after a preset load: all 0 for a single preset; for a multi preset voices
// with a group label share the group of the first voice of the same preset name, and a voice
// without a label has a group of its own.
std::vector<int> Renumber(const std::vector<VoiceState>& voices, bool multi);

std::vector<GroupRecord> BuildGroupList(const std::vector<VoiceState>& voices);

// The lowest group number without voices; -1 when every number has voices.
int LowestEmptyGroup(const std::vector<GroupRecord>& records);

// The group to make current when stepping from current (+1 next, -1 previous, 0 after a switch
// click); the current group again when no other is enabled but it has voices; none when neither.
std::optional<int> ChooseGroup(const std::vector<GroupRecord>& records, int current, int direction);

// name with the suffix " (<group>)" of a new group, replacing the suffix a suffixed name has.
std::string WithGroupSuffix(const std::string& name, bool suffixed, int group);

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers::VoiceGroups
