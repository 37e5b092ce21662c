/*
 * Tests a row of slider caps, one to a parameter, by calling the drawer's mouse handlers directly
 * and reading the outcome from the fixture's parameter store. Make builds a 400 x 100 drawer from
 * markup and gives it two callbacks into the test object, one for the undo counter and one for the
 * modifier keys held at the moment. A pointer position turns into a cap and a value, which then
 * show in the stored values, the gesture list, the undo counter and the bounds of the caps.
 */
#include "VisualizersTestSupport.h"

#include "Widgets/Visualizers/VarloWaveDrawer.h"
#include "ui/CountingUndo.h"
#include "ui/GeneralWidgetsTestSupport.h"
#include "ui/ImageTestSupport.h"

#include <gtest/gtest.h>

namespace {

using GeneralWidgetsTest::MouseAt;
using Norvane::JuceNorvaneLib::Widgets::VarloWaveDrawer;

class VarloWaveDrawerTest : public VisualizersTest::VisualizerFixture
{
protected:
    VarloWaveDrawerTest()
    {
        // W1 to W4 start at value 0 with 0.5 as their default. The two differ so that a reset can
        // be told from a cap that was never touched.
        for (std::uint32_t id = 1; id <= 4; ++id)
            mStore.mParams[id] = UiTest::NamedParam("W" + std::to_string(id), 0.0f, 0.5f);
        // Four caps of 20 x 10 pixels, each its own colour.
        mStrip = mFolder.Write("caps.nstr", ImageTest::Strip({ImageTest::Png(20, 10, juce::Colours::red),
                                                                        ImageTest::Png(20, 10, juce::Colours::green),
                                                                        ImageTest::Png(20, 10, juce::Colours::blue),
                                                                        ImageTest::Png(20, 10, juce::Colours::yellow)}));
    }
    // The number of parameters and the cap count are given apart, so that a test can make them
    // disagree. The count is text because it may also be no number at all, such as "abc".
    VarloWaveDrawer* Make(int params, const std::string& count = "4")
    {
        std::string list;
        for (int i = 1; i <= params; ++i)
            list += R"(<multiple_params param="W)" + std::to_string(i) + R"("/>)";
        const bool built = Build(R"(<varlo-wavedrawer title="d" x="0" y="0" w="400" h="100" image=")" + mStrip +
                                 R"(" nb-sliders=")" + count + R"(">)" + list + "</varlo-wavedrawer>");
        // EXPECT rather than ASSERT, since a fatal GoogleTest check can't be used in a function
        // that returns a value. After a failed build the result may be null, which is why the
        // tests check the pointer first.
        EXPECT_TRUE(built) << LastError();
        VarloWaveDrawer* drawer = Find<VarloWaveDrawer>("d");
        if (drawer != nullptr)
        {
            // Both callbacks look at the fixture when they are called, so a test can change mMods
            // in the middle of a stroke.
            drawer->SetUndoSystem([this] { return &mUndo; });
            drawer->SetModifiersSource([this] { return mMods; });
        }
        return drawer;
    }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }

    std::string mStrip;
    juce::ModifierKeys mMods;
    UiTest::CountingUndo mUndo;
};

TEST_F(VarloWaveDrawerTest, CapsSitAtTheirValuesInPerspective)
{
    VarloWaveDrawer* d = Make(4);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->IsBuilt());
    EXPECT_FALSE(d->IsDisplayOnly());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->GetBaseX(i), 98 * i);
    // Value 0: the bottom, and 1.5 % further right (294 × 1.015, truncated); value 1: the top.
    EXPECT_EQ(d->GetCap(3)->getBounds(), juce::Rectangle<int>(298, 90, 20, 10));
    mStore.SetFromHost(4, 1.0f);
    // A cap 10 high travels over the remaining 90 pixels: value 0 puts its top at 90, value 0.5 at
    // 45 and value 1 at 0.
    EXPECT_EQ(d->GetCap(3)->getBounds(), juce::Rectangle<int>(294, 0, 20, 10));
    EXPECT_EQ(d->GetCap(3)->getName(), "dSlider4");
    // Pointer heights count over the full 100 pixels, not the 90 a cap travels: y 50 gives 1 - 50
    // / 100 = 0.5. Positions above or below the drawer are held to 1 and 0.
    for (const auto& [y, v] : std::vector<std::pair<float, float>>{{0, 1}, {-5, 1}, {50, 0.5f}, {100, 0}, {150, 0}})
        EXPECT_FLOAT_EQ(d->ValueAt(y), v) << y;
    EXPECT_EQ(d->NearestCap(49, 0), 0) << "half-way: the left one";
    EXPECT_EQ(d->NearestCap(50, 0), 1);
}

// One sweep sets every cap it passes to the pointer's height: one undo step, the row's gestures
// from press to release, every write inside them.
TEST_F(VarloWaveDrawerTest, ASweepReshapesTheRowAsOneGestureAndOneUndoStep)
{
    VarloWaveDrawer* d = Make(4);
    ASSERT_NE(d, nullptr);
    d->mouseDown(MouseAt(*d, {0, 25}));
    d->mouseDrag(MouseAt(*d, {98, 50}));
    d->mouseDrag(MouseAt(*d, {196, 75}));
    EXPECT_TRUE(mUndo.mOpen);
    d->mouseUp(MouseAt(*d, {196, 75}));
    EXPECT_FLOAT_EQ(Value(1), 0.75f);
    EXPECT_FLOAT_EQ(Value(2), 0.5f);
    EXPECT_FLOAT_EQ(Value(3), 0.25f);
    EXPECT_FLOAT_EQ(Value(4), 0.0f);
    EXPECT_EQ(mUndo.mClosed, 1);
    // Four begins, then four ends. W4 has its pair as well, though the sweep stops before its cap
    // and its value stays 0.
    ASSERT_EQ(mStore.mGestures.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(mStore.mGestures[i].second);
        EXPECT_FALSE(mStore.mGestures[4 + i].second);
    }
    EXPECT_EQ(d->GetCap(1)->getY(), 45) << "the caps follow their parameters";
}

// Hidden mid-stroke, itself or the view holding it, the drawer ends the row's gestures and the
// stroke's undo step.
TEST_F(VarloWaveDrawerTest, HiddenMidStrokeTheDrawerEndsItsGesturesAndUndoStep)
{
    for (const bool itself : {true, false})
    {
        SCOPED_TRACE(itself ? "the drawer hidden" : "its view hidden");
        VarloWaveDrawer* d = Make(4);
        ASSERT_NE(d, nullptr);
        // The store and the undo counter live through both rounds, so the gestures are cleared
        // here and the closed steps are counted from where the last round left them.
        mStore.mGestures.clear();
        const int steps = mUndo.mClosed;
        d->mouseDown(MouseAt(*d, {0, 25}));
        d->mouseDrag(MouseAt(*d, {98, 50}));
        ASSERT_TRUE(mUndo.mOpen);
        // No mouseUp follows on either path, so hiding alone has to close the stroke.
        if (itself)
            d->setVisible(false);
        else
            d->OnShowingChanged(false);
        EXPECT_FALSE(mUndo.mOpen);
        EXPECT_EQ(mUndo.mClosed, steps + 1);
        ASSERT_EQ(mStore.mGestures.size(), 8u);
        EXPECT_FALSE(mStore.mGestures.back().second);
    }
}

TEST_F(VarloWaveDrawerTest, CommandKeepsTheFirstCapAndDoubleClicksReset)
{
    VarloWaveDrawer* d = Make(4);
    ASSERT_NE(d, nullptr);
    mMods = juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    // Command held at the press ties the stroke to cap 0: the drag ends over cap 3, yet y 50
    // writes 0.5 to W1 and W4 keeps its 0.
    d->mouseDown(MouseAt(*d, {0, 0}));
    d->mouseDrag(MouseAt(*d, {294, 50}));
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
    EXPECT_FLOAT_EQ(Value(4), 0.0f);
    EXPECT_EQ(d->GetLockedSlider(), 0);
    // Releasing the key frees the stroke without a new press: the same x now writes 1 - 25 / 100 =
    // 0.75 to W4.
    mMods = {};
    d->mouseDrag(MouseAt(*d, {294, 25}));
    EXPECT_FLOAT_EQ(Value(4), 0.75f);
    EXPECT_EQ(d->GetLockedSlider(), -1);
    d->mouseUp(MouseAt(*d, {294, 25}));

    d->mouseDoubleClick(MouseAt(*d, {294, 0}));
    EXPECT_FLOAT_EQ(Value(4), 0.5f);
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
    // W1 and W2 leave their default while the pointer stays over cap 3, so the shift double click
    // has to reach the whole row, in a single undo step.
    mStore.SetFromHost(1, 0.9f);
    mStore.SetFromHost(2, 0.9f);
    mMods = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    const int steps = mUndo.mClosed;
    d->mouseDoubleClick(MouseAt(*d, {294, 0}));
    for (std::uint32_t id = 1; id <= 4; ++id)
        EXPECT_FLOAT_EQ(Value(id), 0.5f) << id;
    EXPECT_EQ(mUndo.mClosed, steps + 1);
}

TEST_F(VarloWaveDrawerTest, ACountOtherThanTheParametersOnlyShowsTheRow)
{
    // With three caps for two parameters the row builds but takes no input, and its caps rest at
    // 0.5 (90 x 0.5 = 45) instead of the parameters' 0.
    VarloWaveDrawer* d = Make(2, "3");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsDisplayOnly());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d->GetCap(i)->getY(), 45) << "mid height";
    d->mouseDown(MouseAt(*d, {0, 0}));
    d->mouseUp(MouseAt(*d, {0, 0}));
    EXPECT_TRUE(mStore.mWrites.empty());
    // A count that isn't a number reads as 0: the drawer builds without caps, whereas a negative
    // count makes the build fail.
    d = Make(2, "abc");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetSliderCount(), 0);
    EXPECT_TRUE(d->IsDisplayOnly());
    EXPECT_EQ(d->GetCap(0), nullptr);
}

TEST_F(VarloWaveDrawerTest, CreationRefusesMissingAttributesAndFrames)
{
    EXPECT_FALSE(Build(R"(<varlo-wavedrawer title="d" w="40" h="10" nb-sliders="1" param="W1"/>)"));
    EXPECT_NE(LastError().find("Attribute (image) required not defined"), std::string::npos) << LastError();
    EXPECT_FALSE(Build(R"(<varlo-wavedrawer title="d" w="40" h="10" image="x" param="W1"/>)"));
    EXPECT_NE(LastError().find("Attribute (nb-sliders) required not defined"), std::string::npos) << LastError();
    EXPECT_FALSE(Build(R"(<varlo-wavedrawer title="d" w="40" h="10" image="x" nb-sliders="-3" param="W1"/>)"));
    // The strip holds four frames, so the fifth cap finds none. The message counts frames from 1,
    // hence [5].
    EXPECT_FALSE(Build(R"(<varlo-wavedrawer title="d" w="40" h="10" image=")" + mStrip +
                       R"(" nb-sliders="5"><multiple_params param="W1"/></varlo-wavedrawer>)"));
    EXPECT_NE(LastError().find("Can't find image " + mStrip + "[5] for varlo-wavedrawer d"), std::string::npos)
        << LastError();
}

} // namespace
