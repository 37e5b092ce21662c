// The NKS host's key lights on their own, over a site of the test's own instead of the plug-in
// object: which keys get which colour for each keyboard setting that changed, -1 refreshing them
// all, and nothing sent for a parameter that shapes no light.

#include "NKS/INKSKeyLightsSite.h"
#include "NKS/NKSKeyLights.h"
#include "Params/ParamIds.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NKSKeyLightsTesting {

using namespace Norvane::WrapperLib;

// Indexes of the reserved state table the lights read.
constexpr std::size_t kNoteColour1 = 1;
constexpr std::size_t kFirstPlayableNote = 17;
constexpr std::size_t kSplitMode = 21;
constexpr std::size_t kSplitPoint = 22;
constexpr std::size_t kBassOnOff = 23;
constexpr std::size_t kGreyKeys = 24;
constexpr std::size_t kLowerSplit = 25;
constexpr std::size_t kUpperSplit = 26;
constexpr std::size_t kMidiMode = 27;

// Colour codes of the host's keyboard.
constexpr std::uint8_t kZone = 1;
constexpr std::uint8_t kUpper = 6;
constexpr std::uint8_t kLower = 10;
constexpr std::uint8_t kPlain = 16;
constexpr std::uint8_t kOff = 17;

using KeyColour = std::pair<std::uint8_t, std::uint8_t>;

// An instrument of reserved parameters and values set by each case; every colour sent written down.
class RecordingKeyLightsSite final : public INKSKeyLightsSite
{
public:
    ParamId ReservedStateId(std::size_t index) const override
    {
        const auto found = mReserved.find(index);
        return found == mReserved.end() ? kNoParamId : found->second;
    }
    float FloatValueOf(ParamId id) const override
    {
        const auto found = mValues.find(id);
        return found == mValues.end() ? 0.0f : found->second;
    }
    bool HasItems(ParamId id) const override { return mItemIndexes.contains(id); }
    std::int32_t ItemIndexOf(ParamId id, float) const override { return mItemIndexes.at(id); }
    void SendKeyColour(std::uint8_t key, std::uint8_t colour) override { mSent.emplace_back(key, colour); }

    // The reserved parameter at this index, with its value.
    void Reserve(std::size_t index, ParamId id, float value)
    {
        mReserved[index] = id;
        mValues[id] = value;
    }

    std::map<std::size_t, ParamId> mReserved;
    std::map<ParamId, float> mValues;
    std::map<ParamId, std::int32_t> mItemIndexes;
    std::vector<KeyColour> mSent;
};

// A run of keys, first to last inclusive, in one colour, in the order the host receives them.
struct KeyRun
{
    std::int32_t first;
    std::int32_t last;
    std::uint8_t colour;
};

std::vector<KeyColour> Expand(const std::vector<KeyRun>& runs)
{
    std::vector<KeyColour> sent;
    for (const KeyRun& run : runs)
        for (std::int32_t key = run.first; key <= run.last; ++key)
            sent.emplace_back(static_cast<std::uint8_t>(key), run.colour);
    return sent;
}

struct LightsCase
{
    std::string name;
    std::vector<std::pair<std::size_t, float>> reserved; // index, value; the id is 1000 + index
    std::int32_t changed;                                 // the parameter that changed, -1 for all
    std::vector<KeyRun> expected;
};

constexpr ParamId IdAt(std::size_t index) { return static_cast<ParamId>(1000 + index); }

TEST(NKSKeyLightsTest, EachKeyboardSettingSendsItsKeysColours)
{
    const std::vector<LightsCase> cases = {
        {"a refresh without keyboard settings gives every key the plain colour", {}, -1, {{0, 127, kPlain}}},
        {"a parameter that shapes no light sends nothing", {}, 4242, {}},
        {"a refresh with the split off is plain", {{kSplitMode, 0.0f}, {kSplitPoint, 0.5f}}, -1, {{0, 127, kPlain}}},
        {"a split point splits the keyboard, the split key sent in both colours",
         {{kSplitMode, 1.0f}, {kSplitPoint, 0.5f}},
         static_cast<std::int32_t>(IdAt(kSplitPoint)),
         {{0, 64, kZone}, {64, 127, kUpper}}},
        {"a split at the top leaves no upper zone",
         {{kSplitMode, 1.0f}, {kSplitPoint, 1.0f}},
         static_cast<std::int32_t>(IdAt(kSplitMode)),
         {{0, 127, kZone}}},
        {"the bass on shows its zone up to C3",
         {{kBassOnOff, 1.0f}, {kGreyKeys, 0.0f}},
         static_cast<std::int32_t>(IdAt(kBassOnOff)),
         {{0, 20, kOff}, {21, 47, kZone}, {48, 108, kUpper}, {109, 127, kOff}}},
        {"the grey keys move the bass zone's top to C4",
         {{kBassOnOff, 1.0f}, {kGreyKeys, 1.0f}},
         static_cast<std::int32_t>(IdAt(kGreyKeys)),
         {{0, 20, kOff}, {21, 59, kZone}, {60, 108, kUpper}, {109, 127, kOff}}},
        {"the bass off shows the piano's range plain",
         {{kBassOnOff, 0.0f}},
         static_cast<std::int32_t>(IdAt(kBassOnOff)),
         {{0, 20, kOff}, {21, 108, kPlain}, {109, 127, kOff}}},
        {"the MIDI mode of lower notes only",
         {{kMidiMode, 0.5f}, {kLowerSplit, 0.0f}, {kUpperSplit, 0.0f}},
         static_cast<std::int32_t>(IdAt(kMidiMode)),
         {{0, 127, kOff}, {36, 48, kLower}}},
        {"the MIDI mode of three zones follows the lower and upper splits",
         {{kMidiMode, 0.25f}, {kLowerSplit, 0.375f}, {kUpperSplit, 0.5f}},
         static_cast<std::int32_t>(IdAt(kUpperSplit)),
         {{0, 127, kOff}, {36, 46, kLower}, {47, 63, kZone}, {64, 84, kUpper}}},
        {"a split of another MIDI mode sends nothing",
         {{kMidiMode, 0.0f}, {kLowerSplit, 0.5f}, {kUpperSplit, 0.5f}},
         static_cast<std::int32_t>(IdAt(kLowerSplit)),
         {}},
    };
    for (const LightsCase& lightsCase : cases)
    {
        SCOPED_TRACE(lightsCase.name);
        RecordingKeyLightsSite site;
        for (const auto& reserved : lightsCase.reserved)
            site.Reserve(reserved.first, IdAt(reserved.first), reserved.second);
        NKSKeyLights lights(site);
        lights.Update(lightsCase.changed);
        EXPECT_EQ(site.mSent, Expand(lightsCase.expected));
    }
}

// A note's colour parameter lights its own key only, its value clamped to a colour code; the
// first playable note, with its items, turns the keys below it off and stops there.
TEST(NKSKeyLightsTest, NoteColourAndPlayableRangeLightTheirKeys)
{
    RecordingKeyLightsSite site;
    site.Reserve(kNoteColour1, 2000, 0.0f);
    site.mValues[2005] = 3.0f;
    site.mValues[2127] = 300.0f;
    NKSKeyLights lights(site);

    lights.Update(2005);
    lights.Update(2127);
    lights.Update(2128); // past the 128 note colours: shapes no light
    EXPECT_EQ(site.mSent, (std::vector<KeyColour>{{5, 3}, {127, 255}}));

    site.mSent.clear();
    site.Reserve(kFirstPlayableNote, 3000, 0.4f);
    lights.Update(3000);
    EXPECT_TRUE(site.mSent.empty()) << "a first playable note without items is no range";

    site.mItemIndexes[3000] = 3;
    lights.Update(-1);
    EXPECT_EQ(site.mSent, Expand({{0, 2, kOff}}));
}

} // namespace NKSKeyLightsTesting
