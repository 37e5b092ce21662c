// The ribbon on a real builder over a parameter store: the value of a drag from its press point,
// the spring back to 0.5 at the release as one gesture, the presses snapped to its ends, values
// kept within 0..1, the image shown and hidden by its timer, and its description's errors.

#include "Widgets/Curves/Ribbon.h"

#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace RibbonTests {

using Norvane::JuceNorvaneLib::Widgets::Ribbon;
using ListsMetersTest::MouseOn;

class RibbonTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    RibbonTest()
    {
        AddParam(1, "Bend", 0.5f);
        juce::MemoryBlock png;
        {
            // The stream is closed by this scope before png is read, because JUCE trims the block
            // to the bytes actually written when the stream is destroyed.
            juce::MemoryOutputStream out(png, false);
            juce::Image finger(juce::Image::ARGB, 20, 40, true);
            juce::Graphics(finger).fillAll(juce::Colours::orange);
            juce::PNGImageFormat().writeImageToStream(finger, out);
        }
        // Pointer and size are passed together because PNG data contains zero bytes, which would
        // cut a plain C string short.
        mFolder.Write("finger.png", std::string(static_cast<const char*>(png.getData()), png.getSize()));
    }
    // A strip of 201 pixels: g = 200.
    Ribbon* BuildRibbon(const std::string& width = "201")
    {
        if (!Build(R"(<ribbon title="R" param="Bend" image="finger.png" x="0" y="0" w=")" + width + R"(" h="20"/>)"))
            return nullptr;
        return Find<Ribbon>("R");
    }
    float Value() { return mStore.mParams[1].mValue; }
};

TEST_F(RibbonTest, ADragMovesTheValueFromThePressPointAndTheReleaseSpringsBackAsOneGesture)
{
    Ribbon* ribbon = BuildRibbon();
    ASSERT_NE(ribbon, nullptr) << LastError();
    ribbon->mouseDown(MouseOn(*ribbon, 100.0f, 10.0f));
    ribbon->mouseDrag(MouseOn(*ribbon, 150.0f, 10.0f));
    // The value is (x + g - press) / 2g, here 250 / 400 = 0.625. With no movement it is g / 2g =
    // 0.5, wherever the press was.
    EXPECT_FLOAT_EQ(Value(), (150.0f + 200.0f - 100.0f) / 400.0f);
    EXPECT_TRUE(ribbon->IsImageShown());
    ribbon->mouseUp(MouseOn(*ribbon, 150.0f, 10.0f));
    EXPECT_EQ(Value(), 0.5f);
    // Press, drag and the return to 0.5 share one gesture, so the end comes only after the centre
    // value is written.
    EXPECT_EQ(mStore.mBeginEdits, 1);
    EXPECT_EQ(mStore.mEndEdits, 1);
    EXPECT_TRUE(ribbon->IsHideTimerRunning());
    // The image is 20 pixels wide and is shifted by the press's share of the strip: 100 - 20 * 100
    // / 200 = 90. That keeps it inside the strip at both ends.
    EXPECT_EQ(ribbon->ImageLeft(), static_cast<int>(100.0f - 20.0f * 100.0f / 200.0f)) << "at the press point";
    ribbon->timerCallback();
    EXPECT_FALSE(ribbon->IsImageShown()) << "hidden once all is at rest";
}

TEST_F(RibbonTest, PressesNearTheEndsSnapToThemAndValuesStayWithinRange)
{
    Ribbon* ribbon = BuildRibbon();
    ASSERT_NE(ribbon, nullptr) << LastError();
    struct Case
    {
        float press, drag, value;
        int pressX;
    };
    // 2 % of 201 pixels snap to the ends; the whole width from the left end gives 1.
    for (const Case& c : std::vector<Case>{{3.0f, 200.0f, 1.0f, 0}, {198.0f, 0.0f, 0.0f, 201}, {50.0f, 50.0f, 0.5f, 50}})
    {
        SCOPED_TRACE(c.press);
        // Cleared for each case so that the range check at the end covers that case's writes
        // alone.
        mStore.mWrites.clear();
        ribbon->mouseDown(MouseOn(*ribbon, c.press, 10.0f));
        EXPECT_EQ(ribbon->GetPressX(), c.pressX);
        ribbon->mouseDrag(MouseOn(*ribbon, c.drag, 10.0f));
        EXPECT_FLOAT_EQ(Value(), c.value);
        ribbon->mouseUp(MouseOn(*ribbon, c.drag, 10.0f));
        for (const UiTest::Write& w : mStore.mWrites)
            EXPECT_TRUE(w.mValue >= 0.0f && w.mValue <= 1.0f) << w.mValue;
    }
}

TEST_F(RibbonTest, AValueFromOutsideShowsTheImageUntilItIsCentredAgainAndAHeldPressKeepsIt)
{
    Ribbon* ribbon = BuildRibbon();
    ASSERT_NE(ribbon, nullptr) << LastError();
    // Off centre by 0.0002, against 0.00005 further down: the tolerance for being at rest lies
    // between the two.
    mStore.mParams[1].mValue = 0.5002f;
    mStore.Announce(1);
    EXPECT_TRUE(ribbon->IsImageShown());
    // Called directly in place of a real timer tick, so the test depends on no waiting.
    ribbon->timerCallback();
    EXPECT_TRUE(ribbon->IsImageShown()) << "0.5002 is off centre";
    mStore.mParams[1].mValue = 0.50005f;
    mStore.Announce(1);
    EXPECT_TRUE(ribbon->IsHideTimerRunning());
    ribbon->timerCallback();
    EXPECT_FALSE(ribbon->IsImageShown()) << "0.50005 counts as centred";
    ribbon->mouseDown(MouseOn(*ribbon, 50.0f, 10.0f));
    ribbon->timerCallback();
    EXPECT_TRUE(ribbon->IsImageShown()) << "the timer does nothing while the button is held";
    // No mouseUp follows: hiding must both close the gesture and write the centre. The value was
    // 0.50005 before the press, so the exact 0.5 below shows that the spring back took place.
    ribbon->setVisible(false);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "hidden mid-press";
    EXPECT_EQ(Value(), 0.5f);
}

TEST_F(RibbonTest, AOnePixelStripIgnoresDragsAndBadDescriptionsAreRefused)
{
    // One pixel makes g = 0, and the drag formula would divide by 2g = 0, so the drag has to leave
    // the value alone.
    Ribbon* ribbon = BuildRibbon("1");
    ASSERT_NE(ribbon, nullptr) << LastError();
    ribbon->mouseDown(MouseOn(*ribbon, 0.0f, 10.0f));
    ribbon->mouseDrag(MouseOn(*ribbon, 5.0f, 10.0f));
    EXPECT_EQ(Value(), 0.5f);
    ribbon->mouseUp(MouseOn(*ribbon, 5.0f, 10.0f));
    // Two separate errors: here the image attribute is absent, below it names a file that the
    // folder does not hold.
    EXPECT_FALSE(Build(R"(<ribbon title="R" param="Bend" w="100" h="20"/>)"));
    EXPECT_NE(LastError().find("Attribute (image) required not defined"), std::string::npos) << LastError();
    EXPECT_FALSE(Build(R"(<ribbon title="R" param="Bend" image="nothing.png" w="100" h="20"/>)"));
    EXPECT_NE(LastError().find("Can't find image nothing.png for ribbon R"), std::string::npos) << LastError();
}

} // namespace RibbonTests
