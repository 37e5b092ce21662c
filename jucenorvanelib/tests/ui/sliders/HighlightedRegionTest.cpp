/*
 * Exercises the highlighted region, a lower and an upper bound kept as eight bytes in a data
 * parameter beside the slider's own value. The tests seed that parameter in the mock store, drive
 * the slider by feature calls or simulated mouse events, and then read the bytes back from the
 * store, so what they check is what was really written. With edit mode on and a region present, a
 * drag moves an end of the region; otherwise it moves the value. The last tests cover build
 * errors, painting on knob and bar, and the container that shares the region parameter.
 */
#include "Widgets/ListsMeters/HighlightContainer.h"
#include "Widgets/Sliders/features/WithHighlightedRegion.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "SlidersBuildFixture.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace SlidersTest;
using Region = S::WithHighlightedRegion::Region;

// These ids are the keys under which the fixture's constructor registers the parameters in the
// store; the XML refers to the same parameters by name. Two tests add a further one under 24, so
// that id has to stay free here.
constexpr std::uint32_t kRegionParam = 20;
constexpr std::uint32_t kTipOn = 21;
constexpr std::uint32_t kTipEdit = 22;
constexpr std::uint32_t kTipHover = 23;

// The param attribute names the store's parameter, while the title tells the slider which role it
// plays. The names must match those the fixture registers.
const std::string kTipParams = R"(<multiple_params param="Region" title="highlighted-region"/>)"
                               R"(<multiple_params param="TipOn" title="highlight-on"/>)"
                               R"(<multiple_params param="TipEdit" title="highlight-edit"/>)"
                               R"(<multiple_params param="TipHover" title="highlight-hover"/>)";

// Lays a region out as the parameter stores it: the lower bound in bytes 0 to 3, the upper in
// bytes 4 to 7, in the machine's own byte order. Stored() reads the same layout back, so the two
// have to change together.
std::vector<std::uint8_t> Bytes(Region r)
{
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &r.mLower, 4);
    std::memcpy(bytes.data() + 4, &r.mUpper, 4);
    return bytes;
}

// Adds the region parameter and the three tip switches to the store before a test builds anything,
// since the XML looks them up by name. The region starts out empty, with the tips shown and edit
// mode on, so a test only has to store a region to make its ends draggable.
class HighlightedRegionTest : public BuildFixture
{
protected:
    HighlightedRegionTest()
    {
        mStore.mParams[kRegionParam] = UiTest::NamedParam("Region", 0.0f, 0.0f);
        mStore.mParams[kRegionParam].mDataSize = 8;
        mStore.mParams[kRegionParam].mData = Bytes({});
        mStore.mParams[kTipOn] = UiTest::NamedParam("TipOn", 1.0f, 0.0f);
        mStore.mParams[kTipEdit] = UiTest::NamedParam("TipEdit", 1.0f, 0.0f);
        mStore.mParams[kTipHover] = UiTest::NamedParam("TipHover", 0.0f, 0.0f);
    }
    // Builds the knob "k" with the given child elements. extra goes inside the opening tag and
    // must be attributes; params goes between the tags and must be elements.
    S::ISlider& Build(const std::string& extra = "", const std::string& params = kTipParams)
    {
        EXPECT_TRUE(BuildWithStore(R"(<softknob title="k" type="highlight" param="Level" x="0" y="0" w="80" h="80" )"
                                   R"(bg-color="#ff202020" fg-color="#ff40a0ff" highlight-color="#ffffff00" )"
                                   + extra + ">" + params + "</softknob>"))
            << mStoreBuilder->GetLastError();
        return *Slider("k");
    }
    // The feature is a mixin beside the slider's own class, so it is reached by a dynamic_cast; on
    // a slider built without it the reference cast throws std::bad_cast.
    static S::WithHighlightedRegion& Feature(S::ISlider& s) { return dynamic_cast<S::WithHighlightedRegion&>(s); }
    // Replaces the bytes directly in the store's map and then announces the parameter. The
    // assignment alone notifies nobody, so the announcement has to follow it.
    void StoreRegion(Region r)
    {
        mStore.mParams[kRegionParam].mData = Bytes(r);
        mStore.Announce(kRegionParam);
    }
    Region Stored() const
    {
        Region r;
        std::memcpy(&r.mLower, mStore.mParams.at(kRegionParam).mData.data(), 4);
        std::memcpy(&r.mUpper, mStore.mParams.at(kRegionParam).mData.data() + 4, 4);
        return r;
    }
};

// The bounds come out of float additions and clamping, so they are compared within 1e-5 and not
// for equality.
void ExpectRegion(Region actual, Region expected, const std::string& label)
{
    EXPECT_NEAR(actual.mLower, expected.mLower, 1e-5f) << label;
    EXPECT_NEAR(actual.mUpper, expected.mUpper, 1e-5f) << label;
}

TEST_F(HighlightedRegionTest, ADefaultRegionStartsAtTheValueAndStaysInsideTheRange)
{
    struct Case
    {
        float value;
        Region expected;
    };
    // A new region is 0.25 wide and starts at the value: 0.4 gives 0.4 to 0.65. At 0.8 the upper
    // end would be 1.05 and is cut to 1. At 0.97 the cut would leave just 0.03, so the lower end
    // moves back to 0.95 to keep a width of 0.05.
    const Case cases[] = {{0.4f, {0.4f, 0.65f}}, {0.97f, {0.95f, 1.0f}}, {0.8f, {0.8f, 1.0f}}};
    for (const Case& c : cases)
    {
        S::ISlider& k = Build();
        mStore.SetFromHost(kSliderLevel, c.value);
        // The store outlives the slider, so the region of the previous case has to be emptied
        // first; StartHighlight would otherwise leave it as it is.
        StoreRegion({});
        Feature(k).StartHighlight();
        ExpectRegion(Stored(), c.expected, "value " + std::to_string(c.value));
        // A region that exists stays as it is.
        Feature(k).StartHighlight();
        ExpectRegion(Stored(), c.expected, "second start");
    }
}

TEST_F(HighlightedRegionTest, RemovingWritesTheEmptyRegionOnceAndTellsTheTips)
{
    S::ISlider& k = Build();
    std::vector<int> told;
    UiTest::SignalOf<void(int)>(k, "HasHighlight").connect([&](int has) { told.push_back(has); });
    EXPECT_EQ(Feature(k).GetRegionParamId(), kRegionParam);
    Feature(k).StartHighlight();
    // Drops the write made by StartHighlight, so that the count below covers the removals alone.
    mStore.mDataWrites.clear();
    Feature(k).RemoveHighlight();
    // The second removal finds the region empty already and must neither write nor signal: one
    // write, and one 0 after the 1 that the start sent.
    Feature(k).RemoveHighlight();
    ASSERT_EQ(mStore.mDataWrites.size(), 1u);
    EXPECT_EQ(mStore.mDataWrites[0].second, Bytes({}));
    EXPECT_EQ(told, (std::vector<int>{1, 0}));
}

// The narrowest region the drags leave is 0.05 wide. The end being dragged leads; when it comes
// closer than that, the other end is pushed along, and at the edge of the range both stop with the
// width intact.
TEST_F(HighlightedRegionTest, DraggingAnEndKeepsTheRegionAtLeastAFifthOfATenthWide)
{
    S::ISlider& k = Build();
    StoreRegion({0.3f, 0.5f});
    mStore.mParams[kSliderLevel].mValue = 0.4f;
    // 25 px down at 0.004 moves the upper end to 0.4.
    SliderDrag(k, {-25.0f});
    ExpectRegion(Stored(), {0.3f, 0.4f}, "upper end");
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderLevel].mValue, 0.4f) << "the value stays while the tip is edited";
    // Below the lower end: the lower end is pushed down, 0.05 apart.
    SliderDrag(k, {-50.0f});
    ExpectRegion(Stored(), {0.15f, 0.2f}, "pushed");
    // 100 px would take the upper end from 0.2 to -0.2. It stops at 0.05, because the lower end
    // cannot go below 0.
    SliderDrag(k, {-100.0f});
    ExpectRegion(Stored(), {0.0f, 0.05f}, "at the bottom");
    // Shift edits the lower end; up to the top pushes the upper end to 1.
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    SliderDrag(k, {300.0f}, shift);
    ExpectRegion(Stored(), {0.95f, 1.0f}, "lower end to the top");
    // Shift pressed mid-drag switches to the lower end, which moves on from its own value.
    StoreRegion({0.3f, 0.5f});
    const juce::Point<float> start(40.0f, 40.0f);
    // The drag is sent event by event here because the modifier has to change between two moves.
    // The positions are 25, 50 and 75 px above the press, so each move adds 25 px, or 0.1.
    k.mouseDown(SliderMouse(k, start, kSliderLeft));
    k.mouseDrag(SliderMouse(k, start - juce::Point<float>(0.0f, 25.0f), kSliderLeft, 1, {}, start));
    ExpectRegion(Stored(), {0.3f, 0.6f}, "the upper end first");
    k.mouseDrag(SliderMouse(k, start - juce::Point<float>(0.0f, 50.0f), shift, 1, {}, start));
    ExpectRegion(Stored(), {0.3f, 0.6f}, "the switch itself moves nothing");
    // The third move adds 0.1 to the lower end's own 0.3. Counting from the press instead would
    // add 0.3 and give 0.6.
    k.mouseDrag(SliderMouse(k, start - juce::Point<float>(0.0f, 75.0f), shift, 1, {}, start));
    k.mouseUp(SliderMouse(k, start - juce::Point<float>(0.0f, 75.0f), {}, 1, {}, start));
    ExpectRegion(Stored(), {0.4f, 0.6f}, "then the lower end, from where it was");
    // Switching ends in the middle of a drag must not leave an edit open: the store has seen as
    // many ends as begins.
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

// An end's drag is the slider's drag of the region parameter: one gesture from press to release,
// and the composition's discretisation applies to the end as to any dragged value.
TEST_F(HighlightedRegionTest, AnEndsDragIsOneGestureAndTakesTheCompositionsSteps)
{
    // The mod-amount parameter must be in the store before the build, as this composition's XML
    // names it.
    mStore.mParams[24] = UiTest::NamedParam("ModAmount", 0.5f, 0.5f);
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="modulationhighlightdiscretized" steps="5" param="Level" )"
                               R"(x="0" y="0" w="80" h="80">)"
                               + kTipParams + R"(<multiple_params param="ModAmount" title="mod-amount"/></softknob>)"))
        << mStoreBuilder->GetLastError();
    S::ISlider& k = *Slider("k");
    StoreRegion({0.3f, 0.5f});
    mStore.mParams[kSliderLevel].mValue = 0.4f;
    mStore.mGestures.clear();
    // 25 px down is 0.4, on the grid of fifths 0.5.
    SliderDrag(k, {-25.0f});
    ExpectRegion(Stored(), {0.3f, 0.5f}, "snapped back to the step");
    // 40 px down is 0.34, the step 0.25; the lower end makes way.
    SliderDrag(k, {-10.0f, -40.0f});
    ExpectRegion(Stored(), {0.2f, 0.25f}, "a step lower");
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderLevel].mValue, 0.4f);
    const std::vector<std::pair<std::uint32_t, bool>> oneEach{{kRegionParam, true}, {kRegionParam, false}};
    std::vector<std::pair<std::uint32_t, bool>> expected = oneEach;
    // Two drags were made, so the begin and end pair is expected twice. The pair is kept in a
    // vector of its own because a vector must not insert a range of its own elements.
    expected.insert(expected.end(), oneEach.begin(), oneEach.end());
    EXPECT_EQ(mStore.mGestures, expected) << "a gesture of the region parameter per drag";
}

// The magnets belong to the value: they take the drag axis from 0.7 to 0.8 for the slider's own
// parameter, which sticks at 0.7 in that stretch, and decline every other id. An end's drag is a
// drag of the region parameter, so the ends cross the magnet as if it were not there, one gesture
// each, while the value dragged in the same composition sticks.
TEST_F(HighlightedRegionTest, AnEndsDragIsNotHeldByTheValuesMagnets)
{
    mStore.mParams[24] = UiTest::NamedParam("ModAmount", 0.5f, 0.5f);
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="magneticmodulationhighlight" param="Level" )"
                               R"(x="0" y="0" w="80" h="80"><magnet-values norm-values="0.7"/>)"
                               + kTipParams + R"(<multiple_params param="ModAmount" title="mod-amount"/></softknob>)"))
        << mStoreBuilder->GetLastError();
    S::ISlider& k = *Slider("k");
    mStore.mParams[kSliderLevel].mValue = 0.4f;
    struct Case
    {
        const char* what;
        float pixels;
        float upper;
    };
    // 0.004 a pixel, from the upper end at 0.5.
    const Case cases[] = {{"short of the magnet", 25.0f, 0.6f},
                          {"into the magnet", 62.5f, 0.75f},
                          {"past the magnet", 100.0f, 0.9f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case starts from the same region, as the one before has moved the upper end.
        StoreRegion({0.3f, 0.5f});
        mStore.mGestures.clear();
        SliderDrag(k, {c.pixels});
        ExpectRegion(Stored(), {0.3f, c.upper}, c.what);
        EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kRegionParam, true}, {kRegionParam, false}}));
    }
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderLevel].mValue, 0.4f) << "the value stays while the ends move";

    // Edit mode off: the same drag into the magnet moves the value, which the magnet holds.
    mStore.SetFromHost(kTipEdit, 0.0f);
    mStore.mParams[kSliderLevel].mValue = 0.65f;
    // Without the magnet the value would reach 0.65 + 0.1 = 0.75. That lies in the stretch from
    // 0.7 to 0.8, so it sticks at 0.7.
    SliderDrag(k, {25.0f});
    EXPECT_NEAR(mStore.mParams[kSliderLevel].mValue, 0.7f, 1e-4f);
}

TEST_F(HighlightedRegionTest, WithoutEditModeOrARegionTheMouseMovesTheValue)
{
    S::ISlider& k = Build();
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    // Edit mode is on here, but an empty region has no end to take, so the drag falls through to
    // the value: 0.5 + 10 * 0.004 = 0.54.
    SliderDrag(k, {10.0f});
    EXPECT_NEAR(mStore.mParams[kSliderLevel].mValue, 0.54f, 1e-5f) << "no region stored";
    StoreRegion({0.3f, 0.5f});
    // Now a region exists and edit mode is off. The value goes on from 0.54 to 0.58.
    mStore.SetFromHost(kTipEdit, 0.0f);
    SliderDrag(k, {10.0f});
    EXPECT_NEAR(mStore.mParams[kSliderLevel].mValue, 0.58f, 1e-5f) << "edit off";
    ExpectRegion(Stored(), {0.3f, 0.5f}, "untouched");
    EXPECT_FALSE(Feature(k).IsHighlightEditable());
}

TEST_F(HighlightedRegionTest, ADoubleClickInEditModePlacesTheRegionAtTheValue)
{
    S::ISlider& k = Build();
    StoreRegion({0.1f, 0.2f});
    const juce::Point<float> c(40.0f, 40.0f);
    // Unlike StartHighlight, a double click replaces a region that exists. At 0.2 it is 0.25 wide,
    // 0.2 to 0.45. At 0.8 that width would pass 1, and the region becomes the last 0.05 of the
    // range, where StartHighlight gives 0.8 to 1.
    for (const auto& [value, expected] : std::vector<std::pair<float, Region>>{{0.8f, {0.95f, 1.0f}}, {0.2f, {0.2f, 0.45f}}})
    {
        mStore.SetFromHost(kSliderLevel, value);
        k.mouseDoubleClick(SliderMouse(k, c, kSliderLeft, 2));
        ExpectRegion(Stored(), expected, "double click at " + std::to_string(value));
        EXPECT_FLOAT_EQ(mStore.mParams[kSliderLevel].mValue, value) << "no reset to the default";
    }
}

TEST_F(HighlightedRegionTest, ARegionParameterMustBeEightBytesOfData)
{
    // The declared size and the bytes are shortened together, so the store stays consistent and
    // the build fails on the size alone.
    mStore.mParams[kRegionParam].mDataSize = 4;
    mStore.mParams[kRegionParam].mData.resize(4);
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="k" type="highlight" param="Level" x="0" y="0" w="80" h="80">)"
                                + kTipParams + "</softknob>"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("highlighted-region parameter must be a data of size 8"),
              std::string::npos)
        << mStoreBuilder->GetLastError();
    // With no highlighted-region element at all, the build fails on the missing parameter and
    // names the component.
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="k" type="highlight" param="Level" x="0" y="0" w="80" h="80"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("Can't find highlighted-region parameter for component k"),
              std::string::npos)
        << mStoreBuilder->GetLastError();
}

TEST_F(HighlightedRegionTest, TheKnobShowsTheRegionAlongItsRingAndHidesItWhenTipsAreOff)
{
    S::ISlider& k = Build();
    auto& knob = dynamic_cast<S::SoftKnob&>(k);
    // The value is put at 0, away from the region, so the yellow looked for below does not depend
    // on where the value stands.
    mStore.SetFromHost(kSliderLevel, 0.0f);
    StoreRegion({0.5f, 0.75f});
    // In the band inside the ring (the knob has no centre): from 0.38 to 0.58 of the ring radius.
    const float r = knob.RingRadius() * (0.98f - knob.GetRingThickness() * 1.25f);
    // Turns a value into the pixel on the circle of radius r at that value's angle. 0.62 falls
    // near the middle of the region; 0.3 and 0.9 fall on either side of it.
    const auto at = [&](float v) { return knob.PointAt(knob.AngleOf(v), r).roundToInt(); };
    const juce::Colour yellow(0xffffff00);
    juce::Image shot = UiTest::RenderSnapshot(k);
    EXPECT_EQ(shot.getPixelAt(at(0.62f).x, at(0.62f).y), yellow);
    EXPECT_NE(shot.getPixelAt(at(0.3f).x, at(0.3f).y), yellow);
    EXPECT_NE(shot.getPixelAt(at(0.9f).x, at(0.9f).y), yellow);
    // The region stays in the store; turning the tips off is enough to stop it being painted.
    mStore.SetFromHost(kTipOn, 0.0f);
    shot = UiTest::RenderSnapshot(k);
    EXPECT_NE(shot.getPixelAt(at(0.62f).x, at(0.62f).y), yellow);
}

TEST_F(HighlightedRegionTest, ABarShowsTheRegionAlongItsTrack)
{
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="b" type="highlight" param="Level" x="0" y="0" w="30" h="100" )"
                               R"(bg-color="#ff202020" fg-color="#ff40a0ff" highlight-color="#ffffff00">)"
                               + kTipParams + "</softbar>"))
        << mStoreBuilder->GetLastError();
    auto& bar = dynamic_cast<S::SoftBar&>(*Slider("b"));
    mStore.SetFromHost(kSliderLevel, 0.0f);
    // The bar is 100 px high with 1 at the top: 0.75 is at row 25, and 0.5 is at row 50, which
    // makes 49 the last row inside.
    StoreRegion({0.5f, 0.75f});
    // The outline of the track's part from 0.5 to 0.75: rows 25 and 49, columns 0 and 29.
    const juce::Image shot = UiTest::RenderSnapshot(bar);
    const juce::Colour yellow(0xffffff00);
    EXPECT_EQ(shot.getPixelAt(15, 25), yellow);
    EXPECT_EQ(shot.getPixelAt(15, 49), yellow);
    EXPECT_EQ(shot.getPixelAt(0, 37), yellow);
    EXPECT_NE(shot.getPixelAt(15, 37), yellow) << "inside, the track";
    EXPECT_NE(shot.getPixelAt(0, 75), yellow) << "outside the region";
}

TEST_F(HighlightedRegionTest, ATipContainerUsesTheKnobAsItsHighlightable)
{
    // The container and the knob inside it are given the same tip parameters, so both work on one
    // region in the store.
    ASSERT_TRUE(BuildWithStore(R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="100" h="100"/>)"
                               R"(<highlightcontainer title="k bg" highlight-method="knob" x="0" y="0" w="100" h="100">)"
                               + kTipParams
                               + R"(<softknob title="k" type="highlight" param="Level" x="10" y="10" w="80" h="80">)"
                               + kTipParams + "</softknob></highlightcontainer>"))
        << mStoreBuilder->GetLastError();
    auto* container = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::HighlightContainer*>(FindBuilt("k bg"));
    ASSERT_NE(container, nullptr);
    // Index 3 yields the region although its element comes first in kTipParams, so the container's
    // indices do not follow the order of the elements.
    EXPECT_EQ(container->GetParamIdFromIdx(3), kRegionParam);
}

} // namespace
