// The scale picker on a real builder over a parameter store: twelve note buttons and twelve weight
// bars as its children, the built-in scales a selector chooses, the user's scale as a note mask,
// and a slider value shown without being an edit.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/CountingUndo.h"
#include "ui/SmartComponentTestSupport.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/Sequencers/Scales.h"
#include "Widgets/Sliders/views/SoftBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using ListsMetersTest::MouseOn;

// Ids stay clear of each other: the weight of note j has id kWeight + j, so the twelve of them
// take 10 to 21.
constexpr std::uint32_t kUser = 1;
constexpr std::uint32_t kPreset = 2;
constexpr std::uint32_t kWeight = 10;
// The index is the note's bit in the scale mask as well as its button's place, so the order must
// stay chromatic from C.
constexpr std::array<const char*, 12> kNames = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The item count makes the parameter discrete: item i of count sits at the normalized value i /
// (count - 1).
std::vector<std::string> Numbers(int count)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

class ScalesTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    ScalesTest()
    {
        // One item for each mask of twelve bits: 2^12 = 4096, so mask m is the value m / 4095.
        AddParam(kUser, "U", 0.0f, Numbers(4096));
        // Three items put the choices at 0, 0.5 and 1. The last one stands for the user's own
        // scale rather than a built-in one.
        AddParam(kPreset, "P", 0.0f, {"Major", "Blues", "Custom"});
        // Six items put the weight steps 0 to 5 at multiples of 0.2.
        for (std::uint32_t j = 0; j < 12; ++j)
            AddParam(kWeight + j, "W" + std::to_string(j), 0.0f, Numbers(6));
    }
    // Buttons 20 px apart; bars under them when weights is set, some of them reversed.
    Scales* BuildScales(const std::string& attributes, bool preset = true, int bars = 0, bool reversed = false)
    {
        // The picker finds its buttons by title, its own title "keys" plus an underscore and the
        // note name, so these strings must match both the element built below and Key().
        std::string children;
        for (int k = 0; k < 12; ++k)
            children += R"(<button title="keys_)" + std::string(kNames[static_cast<std::size_t>(k)]) + R"(" x=")"
                        + std::to_string(k * 20) + R"(" y="0" w="18" h="40"/>)";
        // A count other than 0 or 12 is only useful for the refusal case. Bar j is bound to
        // parameter W0 to W11 by its number.
        for (int j = 0; j < bars; ++j)
            children += R"(<softbar title="w)" + std::to_string(j) + R"(" param="W)" + std::to_string(j) + R"(" x=")"
                        + std::to_string(j * 20) + R"(" y="50" w="18" h="60")" + (reversed ? R"( reverse="1")" : "")
                        + "/>";
        // Leaving the selector out gives a picker that shows the user's mask directly.
        const std::string params = std::string(R"(<multiple_params title="user-scale-data" param="U"/>)")
                                   + (preset ? R"(<multiple_params title="scale-preset" param="P"/>)" : "");
        // A refused description ends here with null, and the reason is then read from LastError().
        if (!Build(R"(<scales title="keys" x="0" y="0" w="240" h="120" )" + attributes + ">" + params + children
                   + "</scales>"))
            return nullptr;
        auto* scales = Find<Scales>("keys");
        // The undo system is attached after the build, so it must be in place before a test sends
        // the first edit it wants counted.
        if (scales != nullptr)
            scales->SetUndoSystem([this] { return &mUndo; });
        return scales;
    }
    // Dereferences the lookup unchecked: call it only after a build that succeeded.
    ButtonBase& Key(int k) { return *Find<ButtonBase>("keys_" + std::string(kNames[static_cast<std::size_t>(k)])); }
    std::uint32_t Shown()
    {
        // Bit k is set when button k is on. Major (C D E F G A B) reads 1 + 4 + 16 + 32 + 128 +
        // 512 + 2048 = 2741.
        std::uint32_t mask = 0;
        for (int k = 0; k < 12; ++k)
            mask |= Key(k).GetToggleState() ? 1u << k : 0u;
        return mask;
    }
    void Press(ButtonBase& b)
    {
        b.mouseDown(MouseOn(b));
        b.mouseUp(MouseOn(b));
    }
    // Hands out the stored value itself. Assigning through it changes the store without announcing
    // anything, unlike SetFromHost.
    float& Value(std::uint32_t id) { return mStore.mParams[id].mValue; }

    UiTest::CountingUndo mUndo;
};

TEST_F(ScalesTest, DescriptionsThatCannotMakeAScalePickerAreRefused)
{
    // prepare spoils the store before the build, and error is a part of the message the refusal
    // must leave.
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        std::string attributes;
        int bars;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a user scale of 128 values", [this] { mStore.mParams[kUser].mItems = Numbers(128); }, "", 0,
         "[Scales] : ScaleData parameter has not a valid size."},
        {"a scale the table lacks", [] {}, R"(scales-to-use="Major,Ionian")", 0, "[Scales] : Scale Ionian does not exist"},
        {"six weight bars", [] {}, "", 6, "[Scales] : if using weights, 12 weight sliders must be defined"},
        {"weights of five values", [this] { mStore.mParams[kWeight + 3].mItems = Numbers(5); }, "", 12,
         "[Scales] : weights sliders must use a discrete parameter with 6 values"},
    };
    for (const Case& c : cases)
    {
        // The item counts are checked during the build, so the store has to be changed first.
        c.prepare();
        EXPECT_EQ(BuildScales(c.attributes, true, c.bars), nullptr) << c.what;
        EXPECT_NE(LastError().find(c.error), std::string::npos) << c.what << ": " << LastError();
        // Both parameters that a case may spoil are restored each time; otherwise the next case
        // would be refused for the previous one's reason.
        mStore.mParams[kUser].mItems = Numbers(4096);
        mStore.mParams[kWeight + 3].mItems = Numbers(6);
    }
    // Only the C button is given, so the lookup gets past the first note and stops at the second.
    EXPECT_FALSE(Build(R"(<scales title="keys"><multiple_params title="user-scale-data" param="U"/>
                          <button title="keys_C"/></scales>)"));
    EXPECT_NE(LastError().find("[Scales] : component keys_C# is not a button."), std::string::npos) << LastError();
    // The same fixture with nothing spoilt must build, which shows that the refusals came from the
    // cases. "Custom" is left out of the names because it is the user's slot.
    Scales* scales = BuildScales("");
    ASSERT_NE(scales, nullptr) << LastError();
    EXPECT_EQ(scales->GetScaleNames(), (std::vector<std::string>{"Major", "Blues"})) << "the selector's names";
}

TEST_F(ScalesTest, ASelectedScaleShowsItsNotesAndWeightsWithoutEditingThem)
{
    Scales* scales = BuildScales(R"(scales-to-use="Major,Dorian")", true, 12);
    ASSERT_NE(scales, nullptr) << LastError();
    // Drops what the build wrote, so that the count of twelve below covers the selection alone.
    mStore.mWrites.clear();
    // The value is 0 already: the host's report is enough to show the scale, with no change of
    // value needed.
    mStore.SetFromHost(kPreset, 0.0f);
    EXPECT_EQ(Shown(), 2741u);
    // Weights run from 1 to 6 and the bars from 0 to 1, so a weight w is shown at (w - 1) / 5: 6
    // gives 1.0, 3 gives 0.4 and 1 gives 0.
    const std::array<int, 12> major = {6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3};
    for (std::uint32_t j = 0; j < 12; ++j)
        EXPECT_NEAR(Value(kWeight + j), (major[j] - 1) * 0.2f, 1e-6f) << j;
    // Shown on the bars as values, not as the user's edits: no read-back, no gesture.
    ASSERT_EQ(mStore.mWrites.size(), 12u);
    for (const UiTest::Write& w : mStore.mWrites)
        EXPECT_FALSE(w.mNotify);
    EXPECT_EQ(mStore.mBeginEdits, 0);
    // The middle of three items is index 1. Its text is "Blues", yet the second name of
    // scales-to-use is shown: the index decides. Dorian is 1 + 4 + 8 + 32 + 128 + 512 + 1024 =
    // 1709.
    mStore.SetFromHost(kPreset, 0.5f);
    EXPECT_EQ(Shown(), 1709u) << "Dorian";
    // The user's scale: C stays on even when the mask clears it.
    mStore.SetFromHost(kUser, 2740.0f / 4095.0f);
    // The mask 2740 is Major without bit 0. It arrived while a built-in scale was selected and is
    // shown once the last item is chosen, with bit 0 added back.
    mStore.SetFromHost(kPreset, 1.0f);
    EXPECT_EQ(Shown(), 2741u);
}

TEST_F(ScalesTest, TouchingABuiltInScaleTakesItOverAsTheUsersInOneUndoStep)
{
    Scales* scales = BuildScales("", true, 12);
    ASSERT_NE(scales, nullptr) << LastError();
    mStore.SetFromHost(kPreset, 0.0f);
    // Forgets the gestures so far, so that those counted below belong to the press.
    mStore.mGestures.clear();
    // C# is bit 1 and off in Major, so the press adds 2 to the mask: 2741 becomes 2743.
    Press(Key(1));
    EXPECT_FLOAT_EQ(Value(kPreset), 1.0f) << "Custom";
    EXPECT_FLOAT_EQ(Value(kUser), (2741.0f + 2.0f) / 4095.0f);
    EXPECT_EQ(Shown(), 2743u);
    // The weights shown become the user's: Major's, as bar steps.
    const std::array<std::uint8_t, 12> steps = {5, 0, 2, 0, 3, 1, 0, 3, 0, 1, 0, 2};
    EXPECT_EQ(scales->GetCustomWeights(), steps);
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Scale"});
    EXPECT_FALSE(mUndo.mOpen);
    // insert() reports false in second for an id already there, which catches a parameter whose
    // gesture is opened twice within the one edit.
    std::set<std::uint32_t> begun;
    for (const auto& [id, begin] : mStore.mGestures)
        if (begin && !begun.insert(id).second)
            ADD_FAILURE() << "a second gesture on " << id;
    // The weight parameters are absent: taking over the weights opens no gesture on them.
    EXPECT_EQ(begun, (std::set<std::uint32_t>{kPreset, kUser}));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(ScalesTest, WithoutASelectorADragPaintsTheKeysLikeTheFirst)
{
    Scales* scales = BuildScales("", false, 12, true);
    ASSERT_NE(scales, nullptr) << LastError();
    // Mask 1 is C alone, the state the drag starts from.
    mStore.SetFromHost(kUser, 1.0f / 4095.0f);
    ASSERT_EQ(Shown(), 1u);
    mStore.mWrites.clear();
    ButtonBase& c = Key(0);
    const juce::Time now = juce::Time::getCurrentTime();
    // The press position is on C and x is relative to C, which sits at 0. 45 and 50 both fall on
    // D, 85 on E and 105 on F, so the second event must not switch D back off.
    for (const float x : {45.0f, 50.0f, 85.0f, 105.0f})
        scales->onSmartComponentMouseDrag(&c, juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, 10.0f},
                                                               {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {5.0f, 10.0f},
                                                               now, 1, false));
    // The release ends the drag; the undo count is read only after it.
    scales->onSmartComponentMouseUp(&c, MouseOn(c));
    EXPECT_EQ(Shown(), 1u | 4u | 16u | 32u) << "C D E F";
    EXPECT_EQ(mStore.mWrites.size(), 3u) << "one write a key that changed";
    EXPECT_EQ(mUndo.mNames.size(), 1u);
    // A reversed bar at 0.6 is weight step 2 (at 0.6 unreversed it would be 3).
    mStore.mParams[kWeight + 4].mValue = 0.6f;
    // The value was set without an announcement, so it is the drag event on the bar that makes the
    // picker read it: 1 - 0.6 = 0.4, times 5 is step 2.
    auto* bar = Find("w4");
    scales->onSmartComponentMouseDrag(bar, MouseOn(*bar));
    EXPECT_EQ(scales->GetCustomWeights()[4], 2);
}

// The slider base's quiet write: the parameter takes the value (reversed with the slider), the
// slider's own value signals stay silent, nothing reads it back, and no number writes nothing.
TEST_F(ScalesTest, ASliderShowsAValueWithoutTakingItAsAnEdit)
{
    ASSERT_NE(BuildScales("", false, 12, true), nullptr) << LastError();
    auto* bar = Find<Sliders::SoftBar>("w2");
    ASSERT_NE(bar, nullptr);
    int signalled = 0;
    // Counts a signal that a normal change of the slider would emit.
    UiTest::SignalOf<void(double)>(*bar, "ParameterValueChanged").connect([&](double) { ++signalled; });
    mStore.mWrites.clear();
    bar->SetValueWithoutNotification(0.8f);
    bar->SetValueWithoutNotification(std::nanf(""));
    bar->SetValueWithoutNotification(3.0f);
    // Three calls but two writes: the one that is not a number was dropped.
    ASSERT_EQ(mStore.mWrites.size(), 2u);
    // The subtraction is repeated here because 1.0f - 0.8f and 0.2f are different floats.
    EXPECT_EQ(mStore.mWrites[0], (UiTest::Write{kWeight + 2, 1.0f - 0.8f, false}));
    EXPECT_EQ(mStore.mWrites[1], (UiTest::Write{kWeight + 2, 0.0f, false})) << "held to 0..1, then reversed";
    EXPECT_EQ(signalled, 0);
    EXPECT_EQ(mStore.mBeginEdits, 0);
}

} // namespace
