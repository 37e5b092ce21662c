#include "Widgets/General/Cursor.h"

#include "GeneralWidgetsTestSupport.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GeneralWidgetsTest::MouseAt;
using Norvane::JuceNorvaneLib::Widgets::Cursor;

class CursorTest : public GeneralWidgetsTest::Fixture
{
protected:
    CursorTest()
    {
        mStore.mParams[7] = UiTest::NamedParam("Steps", 0.0f, 0.0f);
        mStore.mParams[7].mItems = {"0", "1", "2", "3", "4"};
        Rebuild();
    }
    std::unique_ptr<Cursor> MakeCursor(const std::string& attributes, int w = 100, int h = 100)
    {
        return Make<Cursor>(R"(<cursor param="Steps" )" + attributes + "/>", w, h);
    }
    void Drag(Cursor& cursor, juce::Point<float> to)
    {
        cursor.mouseDrag(MouseAt(cursor, to, {0, 0}));
    }
};

// A drag picks the nearest of the parameter's steps; each change of step is one edit of its own,
// and a drag that stays on the step writes nothing.
TEST_F(CursorTest, ADragPicksTheNearestStepAsOneEditPerChange)
{
    const auto cursor = MakeCursor(R"(horizontal="1")");
    struct Step
    {
        float x;
        float value;
    };
    const std::vector<Step> steps{{60.0f, 0.5f}, {62.0f, 0.5f}, {-500.0f, 0.0f}, {900.0f, 1.0f}, {12.0f, 0.0f}};
    std::vector<float> written;
    for (const Step& s : steps)
    {
        Drag(*cursor, {s.x, 10.0f});
        EXPECT_FLOAT_EQ(mStore.mParams[7].mValue, s.value) << s.x;
    }
    for (const UiTest::Write& w : mStore.mWrites)
        written.push_back(w.mValue);
    EXPECT_EQ(written, (std::vector<float>{0.5f, 0.0f, 1.0f, 0.0f}));
    ASSERT_EQ(mStore.mGestures.size(), 8u);
    for (std::size_t i = 0; i < mStore.mGestures.size(); ++i)
        EXPECT_EQ(mStore.mGestures[i].second, i % 2 == 0) << "begin, set, end for every step";
}

// Hidden or destroyed in the middle of a drag, the cursor ends the drag: its release may never come.
TEST_F(CursorTest, HidingTheCursorMidDragEndsTheDrag)
{
    const auto cursor = MakeCursor(R"(horizontal="1")");
    cursor->setVisible(true);
    cursor->mouseDown(MouseAt(*cursor, {50.0f, 10.0f}, {0, 0}));
    EXPECT_TRUE(cursor->IsDragging());
    cursor->setVisible(false);
    EXPECT_FALSE(cursor->IsDragging());
    cursor->setVisible(true);
    cursor->mouseDown(MouseAt(*cursor, {50.0f, 10.0f}, {0, 0}));
    cursor->mouseUp(MouseAt(*cursor, {50.0f, 10.0f}, {0, 0}));
    EXPECT_FALSE(cursor->IsDragging());
}

// The line sits on the value: at step 2 of 5 a horizontal cursor of 100 pixels draws from 47.5 to
// 52.5; a vertical one has 1 at the top margin, and clamping keeps the line inside the span.
TEST_F(CursorTest, TheLineAndTheOverlayFollowTheValue)
{
    const auto horizontal = MakeCursor(R"(horizontal="1")");
    mStore.SetFromHost(7, 0.5f);
    EXPECT_EQ(horizontal->GetCursorBounds(), juce::Rectangle<float>(47.5f, 0.0f, 5.0f, 100.0f));
    EXPECT_EQ(horizontal->GetOverlayBounds(), juce::Rectangle<float>(50.0f, 0.0f, 50.0f, 100.0f));

    const auto vertical = MakeCursor(R"(margin-top="10" margin-bottom="10")");
    mStore.SetFromHost(7, 1.0f);
    EXPECT_EQ(vertical->GetCursorBounds(), juce::Rectangle<float>(0.0f, 7.5f, 100.0f, 5.0f));
    mStore.SetFromHost(7, 0.0f);
    EXPECT_EQ(vertical->GetCursorBounds(), juce::Rectangle<float>(0.0f, 87.5f, 100.0f, 5.0f));
    EXPECT_EQ(vertical->GetOverlayBounds().getHeight(), 0.0f);

    const auto clamped = MakeCursor(R"(horizontal="1" selector-clamp-to-edges="1")");
    mStore.SetFromHost(7, 0.0f);
    EXPECT_EQ(clamped->GetCursorBounds().getX(), 0.0f);

    const auto shot = UiTest::RenderSnapshot(*horizontal);
    mStore.SetFromHost(7, 0.5f);
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*horizontal), 50, 50, juce::Colours::black));
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(*horizontal), 20, 50, juce::Colours::transparentBlack));
    EXPECT_FALSE(horizontal->hitTest(20, 50)) << "only the line takes the mouse";
    EXPECT_TRUE(horizontal->hitTest(49, 50));
    (void)shot;
}

TEST_F(CursorTest, MarginsAcrossTheDirectionAreRefused)
{
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { MakeCursor(R"(margin-left="2")"); })
                  .find("W: you cannot use margin-left or margin-right attr if cursor drag direction is vertical"),
              std::string::npos);
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { MakeCursor(R"(horizontal="1" margin-top="2")"); })
                  .find("W: you cannot use margin-top or margin-bottom attr if cursor drag direction is horizontal"),
              std::string::npos);
}

} // namespace
