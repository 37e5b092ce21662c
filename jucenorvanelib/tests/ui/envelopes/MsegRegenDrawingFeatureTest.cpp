// The regenerating and drawing aids of the multi-segment editors: regeneration from a snapshot
// towards seeded random targets, rubber-band deletion with the right button, and the drawing
// tool reshaping one grid column.

#include "Widgets/Envelopes/MsegRegenDrawingFeature.h"

#include "LookAndFeel/IconFont.h"
#include "ui/ShippedFonts.h"
#include "ui/envelopes/EnvelopesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace RegenDrawingTest {

using Norvane::JuceNorvaneLib::Widgets::BasicMultiPointEnvelopEditor;
using Norvane::JuceNorvaneLib::Widgets::LoopableMultipointEnvelopEditor;
using Norvane::JuceNorvaneLib::Widgets::MsegRegenDrawingFeature;
using Regen = MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;

// Eight points of capacity, four active at x 0, 100, 200, 300 of a 400 px editor (the last one
// free), levels 0.2, 0.8, 0.5, 0.3; then the count, the switches and a grid of 4 columns.
class MsegRegenDrawingFeatureTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    MsegRegenDrawingFeatureTest()
    {
        const float levels[] = {0.2f, 0.8f, 0.5f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 8; ++i)
        {
            AddParam(static_cast<std::uint32_t>(1 + 2 * i), "T" + std::to_string(i), i < 4 ? 0.25f * i : 0.75f);
            AddParam(static_cast<std::uint32_t>(2 + 2 * i), "L" + std::to_string(i), levels[i]);
            mNames.push_back("T" + std::to_string(i));
            mNames.push_back("L" + std::to_string(i));
        }
        for (int i = 0; i < 7; ++i)
        {
            AddParam(static_cast<std::uint32_t>(20 + i), "C" + std::to_string(i), 0.5f);
            mNames.push_back("C" + std::to_string(i));
        }
        AddParam(30, "EnvelopLastActivePointIndex", 3.0f / 7.0f, {"1", "2", "3", "4", "5", "6", "7", "8"});
        AddParam(31, "Regen On", 0.0f);
        AddParam(32, "Env Regen Amount", 0.0f);
        AddParam(33, "Drawing Tool", 0.0f, {"off", "flat", "rising", "falling"});
        AddParam(34, "Env Snap To Grid", 0.0f);
        AddParam(35, "Env LinkFirstAndLast", 0.0f);
        for (const char* name : {"EnvelopLastActivePointIndex", "Regen On", "Env Regen Amount", "Drawing Tool",
                                 "Env Snap To Grid", "Env LinkFirstAndLast"})
            mNames.emplace_back(name);
    }
    bool BuildRegen(const std::string& tag = "regen-drawing_multisegment", const std::string& title = "R",
                    const std::string& extra = "")
    {
        std::string params;
        for (const std::string& name : mNames)
            params += R"(<multiple_params param=")" + name + R"("/>)";
        return Build("<" + tag + R"( title=")" + title + R"(" x="0" y="0" w="400" h="200" segment-color="ff4fc3f7" )"
                     + R"(widgets-scale="0.25" max-points="8" constrained-last-point="0" grid-size="4" )" + extra
                     + ">" + params
                     + "</" + tag + ">");
    }
    Regen& Editor() const { return *Find<Regen>("R"); }
    float Level(int i) { return mStore.mParams[static_cast<std::uint32_t>(2 + 2 * i)].mValue; }

    std::vector<std::string> mNames;
};

TEST_F(MsegRegenDrawingFeatureTest, BothTagsBuildTheFeatureOverTheirEditor)
{
    ASSERT_TRUE(BuildRegen()) << LastError();
    EXPECT_NE(Find<Regen>("R"), nullptr);
    ASSERT_TRUE(BuildRegen("regen-drawing_loopablemultisegment", "L")) << LastError();
    EXPECT_NE(Find<MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>>("L"), nullptr);
}

// The targets are the snapshot offset by MT19937 (seed 5489) outputs scaled to -1..1; amount 0
// gives the snapshot back, 1 the targets within 0..1.
TEST_F(MsegRegenDrawingFeatureTest, RegenerationMorphsFromTheSnapshotTowardsSeededTargets)
{
    ASSERT_TRUE(BuildRegen()) << LastError();
    mStore.SetFromHost(31, 1.0f);
    ASSERT_TRUE(Editor().IsRegenerating());
    std::mt19937 reference;
    const float starts[] = {0.2f, 0.8f, 0.5f, 0.3f};
    ASSERT_EQ(Editor().GetTargets().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Editor().GetTargets()[static_cast<std::size_t>(i)],
                    starts[i] - 1.0 + static_cast<double>(reference()) / 2147483648.0, 1e-5);
    const std::vector<float> targets = Editor().GetTargets();
    mStore.SetFromHost(31, 1.0f);
    EXPECT_EQ(Editor().GetTargets(), targets) << "on again: no second snapshot";
    mStore.SetFromHost(32, 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Level(i), std::clamp(targets[static_cast<std::size_t>(i)], 0.0f, 1.0f), 1e-6f);
    mStore.SetFromHost(32, 0.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Level(i), std::clamp(starts[i] + (targets[static_cast<std::size_t>(i)] - starts[i]) * 0.5f, 0.0f, 1.0f),
                    1e-6f);
    mStore.SetFromHost(32, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Level(i), starts[i], 1e-6f) << "the snapshot";
    // With linked ends the last point follows the first.
    mStore.SetFromHost(31, 0.0f);
    mStore.SetFromHost(35, 1.0f);
    mStore.SetFromHost(31, 1.0f);
    mStore.SetFromHost(32, 0.7f);
    EXPECT_EQ(Level(3), Level(0));
}

TEST_F(MsegRegenDrawingFeatureTest, ARightButtonBandDeletesThePointsItCoversButTheFirst)
{
    ASSERT_TRUE(BuildRegen()) << LastError();
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    Editor().mouseDown(EnvelopesTest::DragEvent(Editor(), {150, 50}, {150, 50}, right));
    Editor().mouseUp(EnvelopesTest::DragEvent(Editor(), {150, 50}, {150, 50}, {}));
    EXPECT_EQ(Editor().GetActiveCount(), 4) << "a click without movement deletes nothing";
    Editor().mouseDown(EnvelopesTest::DragEvent(Editor(), {250, 50}, {250, 50}, right));
    Editor().mouseDrag(EnvelopesTest::DragEvent(Editor(), {250, 50}, {-10, 50}, right));
    EXPECT_EQ(Editor().GetSelection(), juce::Rectangle<int>(-10, 0, 260, 200));
    Editor().mouseUp(EnvelopesTest::DragEvent(Editor(), {250, 50}, {-10, 50}, {}));
    EXPECT_EQ(Editor().GetActiveCount(), 2) << "points 1 and 2 go, point 0 stays";
    EXPECT_TRUE(Editor().GetSelection().isEmpty());
}

// Column 1 of 4 spans x 100..200: its first point goes to the left edge on the outline, the
// second and third to the mouse height for a flat step, the fourth to the right edge.
TEST_F(MsegRegenDrawingFeatureTest, TheDrawingToolReshapesTheColumnUnderTheMouse)
{
    ASSERT_TRUE(BuildRegen()) << LastError();
    mStore.SetFromHost(33, 1.0f / 4.0f);
    ASSERT_EQ(Editor().GetDrawingTool(), 1);
    Editor().mouseDown(EnvelopesTest::DragEvent(Editor(), {150, 60}, {150, 60}));
    Editor().mouseDrag(EnvelopesTest::DragEvent(Editor(), {150, 60}, {160, 60}));
    const int count = Editor().GetActiveCount();
    EXPECT_LE(count, 8);
    int inColumn = 0;
    for (int i = 0; i < count; ++i)
        inColumn += Editor().PointCentre(i).x >= 96 && Editor().PointCentre(i).x <= 204 ? 1 : 0;
    EXPECT_EQ(inColumn, 4) << "four points make the column";
    // The two inner points of the column hold the mouse height.
    int atMouse = 0;
    for (int i = 0; i < count; ++i)
        atMouse += std::abs(Editor().PointCentre(i).y - 60) <= 1 ? 1 : 0;
    EXPECT_GE(atMouse, 2);
    Editor().mouseUp(EnvelopesTest::DragEvent(Editor(), {150, 60}, {160, 60}, {}));
}

// The two cursors are the icon font's glyphs, the pen (U+E9FE) for the drawing tool and the band
// (U+E9F1) for the selection, on 30 x 30 pictures in the cursor colour: inked only inside each
// glyph's box as the font sets it at the full height from x -5 on the bottom row.
TEST_F(MsegRegenDrawingFeatureTest, TheCursorsAreTheIconFontsGlyphsInTheCursorColour)
{
    namespace LF = Norvane::JuceNorvaneLib::LookAndFeel;
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    ASSERT_TRUE(BuildRegen("regen-drawing_multisegment", "R", R"(cursor-color="ffff8000")")) << LastError();
    const auto font = Norvane::JuceNorvaneLib::Testing::ShippedFonts::Registry().TryGetFont(LF::IconFont::kFile);
    ASSERT_TRUE(font.has_value());
    const std::pair<const juce::Image*, juce::juce_wchar> cursors[] = {
        {&Editor().GetDrawingCursorImage(), LF::IconFont::kDrawingCursorGlyph},
        {&Editor().GetSelectionCursorImage(), LF::IconFont::kSelectionCursorGlyph}};
    for (const auto& [image, glyph] : cursors)
    {
        SCOPED_TRACE(static_cast<int>(glyph));
        ASSERT_EQ(image->getWidth(), 30);
        ASSERT_EQ(image->getHeight(), 30);
        juce::GlyphArrangement placed;
        placed.addLineOfText(font->withHeight(30.0f), juce::String::charToString(glyph), -5.0f, 30.0f);
        const juce::Rectangle<int> box = placed.getBoundingBox(0, -1, true).getSmallestIntegerContainer().expanded(1);
        ASSERT_FALSE(box.isEmpty()) << "the font has the glyph";
        int inked = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
            {
                const juce::Colour pixel = image->getPixelAt(x, y);
                if (pixel.getAlpha() == 0)
                    continue;
                ++inked;
                EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
                if (pixel.getAlpha() == 255)
                {
                    EXPECT_EQ(pixel, juce::Colour(0xffff8000u)) << x << "," << y;
                }
            }
        EXPECT_GT(inked, 20);
    }
    bool differ = false;
    for (int y = 0; y < 30 && !differ; ++y)
        for (int x = 0; x < 30 && !differ; ++x)
            differ = cursors[0].first->getPixelAt(x, y) != cursors[1].first->getPixelAt(x, y);
    EXPECT_TRUE(differ) << "two glyphs, two pictures";
}

} // namespace RegenDrawingTest
