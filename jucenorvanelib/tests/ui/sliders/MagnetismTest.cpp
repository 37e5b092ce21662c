/*
 * Builds sliders from XML descriptions and checks how zones laid along the drag axis shape the
 * value that mouse input writes. A test calls BuildWithStore, finds a slider by its title, puts a
 * start value straight into mStore, sends a drag or wheel step and reads the parameter back from
 * the same store. Since a drag leaves its result there, the start value is written again before
 * the next step. Other tests look at the zone list itself, at tooltip text, or at the error left
 * in mStoreBuilder when a description is refused.
 */
#include "Widgets/Sliders/features/WithMagnetism.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "SlidersBuildFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

class MagnetismTest : public BuildFixture
{
protected:
    // Casting to a reference makes a slider without the magnet feature throw std::bad_cast here,
    // so the tests need no null check. The layout must have been built first.
    S::WithMagnetism& Magnet(const std::string& name) { return dynamic_cast<S::WithMagnetism&>(*Slider(name)); }
    // A drag of offset pixels (0.004 each) from a press at the centre.
    void DragBy(const std::string& name, float start, std::vector<float> offsets)
    {
        mStore.mParams[kSliderAmount].mValue = start;
        SliderDrag(*Slider(name), offsets);
    }
    // Reads the store and not the slider, so the expectations cover what the drag actually wrote
    // to the parameter.
    float Amount() { return mStore.mParams[kSliderAmount].mValue; }
};

// A magnet at 0.5 with the default extent 0.1: 0..0.5 a range, 0.5..0.6 the magnet, 0.6..1.1 a
// range to 1; the value sticks while the mouse crosses the magnet and leaves it at once when the
// drag starts on it.
TEST_F(MagnetismTest, AMagnetHoldsTheValueWhileTheMouseCrossesIt)
{
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="magnetic" param="Amount" x="0" y="0" w="60" h="60">)"
                               R"(<magnet-values norm-values="0.5"/></softknob>)"))
        << mStoreBuilder->GetLastError();
    EXPECT_EQ(Slider("k")->GetFeatureTypeName(), "magnetic");
    EXPECT_NE(dynamic_cast<S::SoftKnob*>(Slider("k")), nullptr);
    const auto& zones = Magnet("k").GetZones();
    // An ASSERT, because the lines below index into the list and would read past its end if there
    // were fewer zones.
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_FLOAT_EQ(zones[1].from, 0.5f);
    EXPECT_FLOAT_EQ(zones[1].to, 0.6f);
    // This flag is what lets a drag that begins at 0.5 move off at once; without it the first 0.1
    // of upward travel would be spent inside the magnet.
    EXPECT_TRUE(zones[1].skipAtDragStart);
    // The magnet adds its own extent to the axis, so the last range ends at 1 + 0.1 although the
    // value it yields still ends at 1.
    EXPECT_FLOAT_EQ(zones[2].to, 1.1f);
    struct Case
    {
        const char* what;
        float start;
        std::vector<float> offsets;
        float expected;
    };
    // Offsets are pixels, the result is a value. From 0.45, 25 pixels give 0.1 and reach axis
    // position 0.55, inside 0.5..0.6, so the value is 0.5. With 50 pixels the position is 0.65,
    // which lies 0.05 into the last range, so the value is 0.55: the magnet's extent has been
    // taken off.
    const std::vector<Case> cases{
        {"+0.1 from 0.45 lands in the magnet", 0.45f, {25.0f}, 0.5f},
        {"+0.2 from 0.45 crosses it", 0.45f, {50.0f}, 0.55f},
        {"a drag starting on the magnet leaves it upwards", 0.5f, {2.5f}, 0.51f},
        {"and downwards", 0.5f, {-2.5f}, 0.49f},
        {"past the axis end the slider clamps", 0.9f, {100.0f}, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DragBy("k", c.start, c.offsets);
        EXPECT_NEAR(Amount(), c.expected, 1e-4f);
    }
}

// Zones made by the description's control elements (a loop, a condition) count like written ones,
// on the element and on its style.
TEST_F(MagnetismTest, ZonesFromLoopsAndConditionsCountLikeWrittenOnes)
{
    // The loop's end is inclusive: V runs 1, 2, 3 and gives zones at 0.25, 0.5 and 0.75, the same
    // as those written out for "w".
    const std::string loop = R"(<for src="V" from="1" to="3"><zone val="V * 0.25" size="0.1"/></for>)";
    ASSERT_TRUE(BuildWithStore(
        R"(<softknob title="w" type="magnetic" param="Amount" x="0" y="0" w="60" h="60">)"
        R"(<zone val="0.25" size="0.1"/><zone val="0.5" size="0.1"/><zone val="0.75" size="0.1"/></softknob>)"
        R"(<softknob title="l" type="magnetic" param="Amount" x="0" y="0" w="60" h="60">)" + loop + "</softknob>"
        + R"(<softknob title="c" type="magnetic" param="Amount" x="0" y="0" w="60" h="60">)"
          R"(<if constant="1"><zone val="0.25" size="0.1"/><zone val="0.5" size="0.1"/></if>)"
          R"(<if constant="0"><zone val="0.6" size="0.1"/></if>)"
          R"(<zone val="0.75" size="0.1"/></softknob>)"
          R"(<softknob title="s" type="magnetic" param="Amount" predefined-style="Looped" x="0" y="0" w="60" h="60"/>)",
        R"(<predefined-styles><predefined-style title="Looped">)" + loop + "</predefined-style></predefined-styles>"))
        << mStoreBuilder->GetLastError();
    // Collects the axis bounds of each zone as pairs. The comparisons below are exact, so a
    // computed 0.25 has to give the same floats as a written one.
    const auto bounds = [&](const std::string& name) {
        std::vector<std::pair<float, float>> zones;
        for (const auto& z : Magnet(name).GetZones())
            zones.emplace_back(z.from, z.to);
        return zones;
    };
    // Fixes the reference count first; otherwise empty lists on all sliders would compare equal
    // and the test would pass without any zones.
    ASSERT_EQ(bounds("w").size(), 3u);
    EXPECT_EQ(bounds("l"), bounds("w")) << "from a loop";
    EXPECT_EQ(bounds("c"), bounds("w")) << "from a condition";
    EXPECT_EQ(bounds("s"), bounds("w")) << "from a loop in the style";
}

TEST_F(MagnetismTest, WheelStepsJumpBetweenZones)
{
    // The first zone is a range with values 0..0.3, the second holds the single value 0.8 over an
    // extent of 0.2. Values between 0.3 and 0.8 belong to no zone, so a step has to jump the gap.
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="b" type="magnetic" param="Amount" use-wheel="1" x="0" y="0" w="20" h="60">)"
                               R"(<zone val-from="0" val-to="0.3" from="0" to="0.3"/><zone val="0.8" size="0.2"/></softbar>)"))
        << mStoreBuilder->GetLastError();
    juce::MouseWheelDetails wheel{};
    int time = 1;
    // Sets the start value, sends one wheel event and returns the result, so the calls below do
    // not depend on each other's outcome. Each event gets a later time than the one before.
    const auto step = [&](float start, float dy) {
        mStore.mParams[kSliderAmount].mValue = start;
        wheel.deltaY = dy;
        Slider("b")->mouseWheelMove(SliderMouse(*Slider("b"), {10.0f, 30.0f}, {}, 1, juce::Time(++time)), wheel);
        return Amount();
    };
    EXPECT_FLOAT_EQ(step(0.3f, 1.0f), 0.8f);
    // Going down, the step enters the range at its near end, 0.3, and not at its start, 0.
    EXPECT_FLOAT_EQ(step(0.8f, -1.0f), 0.3f);
    EXPECT_FLOAT_EQ(step(0.8f, 1.0f), 0.8f) << "the end of the axis swallows the step";
    EXPECT_GT(step(0.1f, 0.2f), 0.1f) << "inside a range the ordinary step applies";
    // Counted over all four steps, including the one that changes nothing: each edit that was
    // begun must also have been ended.
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(MagnetismTest, ZoneTooltipsFillTheirPlaceholders)
{
    // For 0.31416 the placeholders give 3.1416 at one decimal, "3.1", and 31.416 at none, "31".
    // The unclosed "{nval" at the end is kept as plain text.
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="magnetic" param="Amount" x="0" y="0" w="60" h="60">)"
                               R"(<zone val-from="0" val-to="1" size="1" tooltip="Level {mval*10:1} dB {zval*100:0} {nval:99999} {nval"/>)"
                               R"(</softknob>)"
                               R"(<softknob title="bad" type="magnetic" param="Amount" x="0" y="0" w="60" h="60">)"
                               R"(<zone val-from="0" val-to="1" size="1" tooltip="{nval:x}"/></softknob>)"))
        << mStoreBuilder->GetLastError();
    EXPECT_FALSE(Slider("k")->mSliderTooltip) << "zone tooltips replace the standard entries";
    mStore.mParams[kSliderAmount].mValue = 0.31416f;
    std::vector<DUI::TooltipEntry> entries;
    Slider("k")->AddTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    // Refers into the entries vector, so it must not be used after entries.clear() below.
    const std::string& text = entries[0].mText;
    // The nearest float to 0.31416 lies slightly below it, so the long form starts with 0.31415.
    // Only this prefix is compared; the next line checks the rest by length.
    EXPECT_EQ(text.rfind("Level 3.1 dB 31 0.31415", 0), 0u) << text;
    EXPECT_EQ(text.size(), std::string("Level 3.1 dB 31 0.314159989356995 {nval").size()) << "precision kept to 15";
    entries.clear();
    Slider("bad")->AddTooltipEntries(entries);
    EXPECT_TRUE(entries.empty()) << "a precision that is no number adds no entry and throws nothing";
}

TEST_F(MagnetismTest, ZoneDescriptionsItRefuses)
{
    struct Case
    {
        const char* children;
        const char* error;
    };
    // The last row gives both value attributes and the sixth from the end of the list's magnet
    // rows gives neither; both get the same message, since exactly one is required.
    const std::vector<Case> cases{
        {"", "(k) WithMagnetism: need at least one <zone>."},
        {R"(<zone val="0.5" size="0.1"/><magnet-values norm-values="0.5"/>)",
         "(k) WithMagnetism: <zone> and <magnet-values> are exclusive."},
        {R"(<zone val="0.5"/>)", "(k) WithMagnetism: zones with val or mapped-val must have a size or from/to attributes"},
        {R"(<zone val-from="0" val-to="0.5" from="0.2" to="0.2"/>)",
         "(k) WithMagnetism: punctual zone can't have a val-from and a val-to"},
        {R"(<zone val="0.5" from="0.4" to="0.2"/>)", "(k) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'."},
        {R"(<zone val-from="0" val-to="0.5" skip-at-drag-start="1"/>)",
         "(k) WithMagnetism: skip-at-drag-start is only for zones with a single 'val'."},
        {R"(<magnet-values dead-zone-size="0.1"/>)", "(k) magnet-values: needs either norm-values or mapped-values attribute."},
        {R"(<magnet-values norm-values="0.2,1.5"/>)", "(k) magnet-values: value 1.5 is outside 0..1."},
        {R"(<magnet-values norm-values="0.5" mapped-values="0"/>)",
         "(k) magnet-values: needs either norm-values or mapped-values attribute."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.children);
        EXPECT_FALSE(BuildWithStore(std::string(R"(<softknob title="k" type="magnetic" param="Amount">)") + c.children
                                    + "</softknob>"));
        // Searches for the text instead of comparing the whole message, so anything the builder
        // puts around it does not matter.
        EXPECT_NE(mStoreBuilder->GetLastError().find(c.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

TEST_F(MagnetismTest, NormalisedDragsSpanTheWholeAxis)
{
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="magnetic" normalize-drag="1" param="Amount" x="0" y="0" w="60" h="60">)"
                               R"(<magnet-values norm-values="0.25,0.75" dead-zone-size="0.1"/></softknob>)"))
        << mStoreBuilder->GetLastError();
    const auto& zones = Magnet("k").GetZones();
    // Two magnets split the axis into range, magnet, range, magnet, range.
    ASSERT_EQ(zones.size(), 5u);
    EXPECT_NEAR(zones.back().to, 1.0f, 1e-6f);
    // The two extents of 0.1 stretch the axis to 1.2, and normalising divides each bound by that.
    // The first magnet thus starts at 0.25 / 1.2, about 0.208, and the last zone ends at 1.
    EXPECT_NEAR(zones[1].from, 0.25f / 1.2f, 1e-6f);
}

// Where a set holds a magnet and a discretisation, the one it names first decides a drag of the
// shown value: from 0.2, +0.15 lands in the magnet at 0.3 (0.3..0.4) and between the fifth-steps 0.25
// and 0.5. The discretisation decides only while its keys are held; the magnet then takes the rest.
TEST_F(MagnetismTest, TheFirstOfAMagnetAndADiscretisationDecidesTheDrag)
{
    // Goes into the store before the loop, because the modulation cases bind "Region" by name when
    // they are built.
    mStore.mParams[20] = UiTest::NamedParam("Region", 0.0f, 0.0f);
    mStore.mParams[20].mDataSize = 8;
    mStore.mParams[20].mData.assign(8, 0);
    const std::string modulated = R"(<multiple_params param="Amount" title="main"/>)"
                                  R"(<multiple_params param="Region" title="highlighted-region"/>)"
                                  R"(<multiple_params param="Level" title="mod-amount"/>)";
    struct Case
    {
        const char* type;
        const char* attributes;
        bool shiftHeld;
        float expected;
    };
    // The drag of 37.5 pixels reaches 0.35. Five steps mean the values 0, 0.25, 0.5, 0.75 and 1,
    // and 0.25 is the nearest. The order of words in the type string does not settle the winner:
    // "magneticdiscretized" gives 0.3, while the longer name with the same steps gives 0.25.
    const std::vector<Case> cases{
        {"magnetic", "", false, 0.3f},
        {"discretized", R"(steps="5")", false, 0.25f},
        {"magneticdiscretized", R"(steps="5")", false, 0.3f},
        {"magneticmodulationhighlightdiscretized", R"(steps="5")", false, 0.25f},
        {"magneticmodulationhighlightdiscretized", "", false, 0.3f},
        {"magneticmodulationhighlightdiscretized", R"(steps="5" apply-discretization-only-on="shift")", false, 0.3f},
        {"magneticmodulationhighlightdiscretized", R"(steps="5" apply-discretization-only-on="shift")", true, 0.25f},
        {"magneticmodulationhighlight", "", false, 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.attributes + (c.shiftHeld ? " shift" : ""));
        const bool withModulation = std::string(c.type).find("modulation") != std::string::npos;
        ASSERT_TRUE(BuildWithStore(std::string(R"(<softknob title="k" param="Amount" x="0" y="0" w="60" h="60" type=")")
                                   + c.type + "\" " + c.attributes + R"(><magnet-values norm-values="0.3"/>)"
                                   + (withModulation ? modulated : "") + "</softknob>"))
            << mStoreBuilder->GetLastError();
        // Needed in each pass, as the previous case's drag left its own result in the store.
        mStore.mParams[kSliderAmount].mValue = 0.2f;
        // The discretisation reads the keys held from the toolkit's state, not from the event.
        const juce::ModifierKeys before = juce::ModifierKeys::currentModifiers;
        if (c.shiftHeld)
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
        SliderDrag(*Slider("k"), {37.5f});
        // The modifier state is static and shared by the whole process. It is restored before the
        // check so that a held Shift cannot leak into later cases or tests.
        juce::ModifierKeys::currentModifiers = before;
        EXPECT_NEAR(Amount(), c.expected, 1e-4f);
    }
}

} // namespace
