/*
 * Checks the bar-and-beat ruler in its plain, parameter-controlled and syncable kinds. Most tests
 * build a ruler from a markup string through one fixture helper, then zoom it, render it or move
 * host parameters and read the result back from its getters. The markup names parameters by title
 * while host changes go by numeric id, and the fixture's store ties the two together. Step levels
 * and labels are checked as static functions without a ruler, and bad descriptions are built
 * directly so their error text can be read.
 */
#include "VisualizersTestSupport.h"

#include "Widgets/Visualizers/SyncedTimeRuler.h"

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::Widgets::SyncableTimeRuler;
using Norvane::JuceNorvaneLib::Widgets::SyncedTimeRuler;
using Norvane::JuceNorvaneLib::Widgets::SyncedTimeRulerControlled;

constexpr std::uint32_t kResolution = 1;
constexpr std::uint32_t kSync = 2;
constexpr std::uint32_t kOther = 3;

// The constructor fills the parameter store before any test body runs, so markup that names a
// parameter finds it at build time.
class SyncedTimeRulerTest : public VisualizersTest::VisualizerFixture
{
protected:
    SyncedTimeRulerTest()
    {
        UiTest::StoredParam resolution = UiTest::NamedParam("Resolution", 0.0f, 0.0f);
        // The order matters: a host value of index / 6 selects one of these seven items, so 4/6
        // picks "1/8" and 0 picks "1/32".
        resolution.mItems = {"1/32", "1/24", "1/16", "1/12", "1/8", "1/6", "1/4"};
        mStore.mParams[kResolution] = resolution;
        UiTest::StoredParam sync = UiTest::NamedParam("Sync", 0.0f, 0.0f);
        sync.mItems = {"off", "on"};
        mStore.mParams[kSync] = sync;
        mStore.mParams[kOther] = UiTest::NamedParam("Other", 0.0f, 0.0f);
    }

    // A ruler in a window of width w that clips it.
    template <class T>
    T* Built(const std::string& attributes, int w = 400)
    {
        const std::string width = std::to_string(w);
        // The ruler's tag is left open here. The attributes must therefore end it themselves, with
        // "/>" or with ">", children and a closing tag. A failed build is only recorded and the
        // test runs on, which is why callers check the returned pointer.
        EXPECT_TRUE(Build("<smartcomponent title=\"window\" x=\"0\" y=\"0\" w=\"" + width +
                          "\" h=\"30\"><syncedtimeruler title=\"r\" x=\"0\" y=\"0\" w=\"" + width +
                          "\" h=\"30\" ruler_height=\"20\" text-fontsize=\"10\" " + attributes + "</smartcomponent>"))
            << LastError();
        return Find<T>("r");
    }
};

TEST_F(SyncedTimeRulerTest, StepsHaveTheirLevelAndTheirLabel)
{
    struct Case
    {
        int mResolution;
        int mStep;
        int mLevel;
        const char* mLabel;
    };
    // The resolution is the number of steps in a bar and a quarter of it is a beat. At 16, step 17
    // is one step into the second bar's first beat, hence "2.1.2". At 24 a beat has 6 steps: step
    // 8 is 2 past beat two and reads "1.2.2", while step 3 falls on the finest level and has no
    // label. At 6 a beat is not a whole number of steps, so only bars are labelled.
    for (const Case c : {Case{4, 0, 0, "1"}, Case{4, 3, 1, "1.4"}, Case{6, 7, 1, ""}, Case{6, 6, 0, "2"},
                         Case{8, 1, 2, ""}, Case{8, 2, 1, "1.2"}, Case{16, 1, 3, "1.1.2"}, Case{16, 4, 1, "1.2"},
                         Case{16, 17, 3, "2.1.2"}, Case{12, 2, 3, "1.1.3"}, Case{32, 2, 3, "1.1.2"},
                         Case{32, 1, 4, ""}, Case{24, 3, 4, ""}, Case{24, 6, 1, "1.2"}, Case{24, 8, 3, "1.2.2"}})
    {
        SCOPED_TRACE(std::to_string(c.mResolution) + " step " + std::to_string(c.mStep));
        EXPECT_EQ(SyncedTimeRuler::StepLevel(c.mResolution, c.mStep), c.mLevel);
        EXPECT_EQ(SyncedTimeRuler::StepLabel(c.mResolution, c.mStep), c.mLabel);
    }
    // 5 is not among the resolutions the creator accepts; the label is then empty.
    EXPECT_EQ(SyncedTimeRuler::StepLabel(5, 3), "");
}

TEST_F(SyncedTimeRulerTest, BeatLinesAppearOnceTheZoomedWidthHoldsThem)
{
    auto* ruler = Built<SyncedTimeRuler>(R"(resolution="16" length="64"/>)", 400);
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(typeid(*ruler), typeid(SyncedTimeRuler));
    EXPECT_FLOAT_EQ(ruler->GetMaxTime(), 64.0f);
    EXPECT_EQ(ruler->GetMaxZoom(), 64);
    // 16 beats of 30 px in 0.7 of the width: from 686 px on.
    for (const auto& [zoom, beats] : {std::pair{1.7125f, false}, std::pair{1.715f, true}})
    {
        // On a 400 px window these zooms give 685 and 686 px, one pixel either side of the
        // threshold.
        ruler->ResetZoomTo(zoom);
        SCOPED_TRACE(ruler->getWidth());
        EXPECT_TRUE(ruler->GetTickLevels()[0]);
        EXPECT_EQ(ruler->GetTickLevels()[1], beats);
    }
    // Relies on the loop's last zoom still being in place.
    EXPECT_EQ(ruler->getWidth(), 686);
    // Zoomed far in, every level fits.
    ruler->ResetZoomTo(64.0f);
    // 64 × 400 px over 64 steps leaves 400 px for each step.
    EXPECT_TRUE(ruler->GetTickLevels()[3]);
    EXPECT_TRUE(ruler->GetLabelLevels()[3]);
    // Bar numbers that do not fit: no level carries labels (every fourth bar still keeps its number).
    auto* narrow = Built<SyncedTimeRuler>(R"(resolution="4" length="4000" bg-color="ff000000" fg-color="ffffffff"/>)", 200);
    // 4000 steps at 4 a bar are 1000 bars in 200 px, a fifth of a pixel each.
    EXPECT_FALSE(narrow->GetLabelLevels()[0]);
    EXPECT_FALSE(narrow->GetTickLevels()[1]);
}

// A label stands 10 pixels of the display right of its line: 20 of the component's at render scale 2.
TEST_F(SyncedTimeRulerTest, LabelsStandTenDisplayPixelsRightOfTheirLines)
{
    auto* ruler = Built<SyncedTimeRuler>(
        R"(resolution="4" length="16" bg-color="ff000000" marker-text-color="ffff0000" marker-line-color="ff00ff00"/>)");
    ASSERT_NE(ruler, nullptr);
    ASSERT_TRUE(ruler->GetLabelLevels()[0]);
    // The first red column of the top half of the band: the first bar's "1", its line at x = 0.
    const auto firstLabelColumn = [&] {
        // Text is red, lines green and the background black, so a strong red with little green can
        // only be a label. Scanning column by column makes the first hit the leftmost one; -1
        // means no label was drawn and fails the range check below.
        const juce::Image image = UiTest::RenderSnapshot(*ruler);
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < 10; ++y)
                if (const juce::Colour c = image.getPixelAt(x, y); c.getRed() > 100 && c.getGreen() < 60)
                    return x;
        return -1;
    };
    const auto columnAt = [&](float scale) {
        mRoot->GetRenderContext().mRenderScale = scale;
        const int column = firstLabelColumn();
        // Put back to 1 so that each measurement starts from the same scale.
        mRoot->GetRenderContext().mRenderScale = 1.0f;
        return column;
    };
    const int plain = columnAt(1.0f);
    EXPECT_GE(plain, 10);
    EXPECT_LE(plain, 12) << "the glyph's own margin at most";
    // The same glyph further right by the scaled part of the offset, truncated as the box is.
    for (const auto& [scale, further] : {std::pair{2.0f, 10}, std::pair{1.5f, 5}, std::pair{3.0f, 20}})
        EXPECT_EQ(columnAt(scale) - plain, further) << scale;
}

TEST_F(SyncedTimeRulerTest, TheBoundKindsFollowTheirParameters)
{
    auto* controlled = Built<SyncedTimeRulerControlled>(R"(param="Resolution" length="64" max-synced-zoom="5"/>)");
    ASSERT_NE(controlled, nullptr);
    EXPECT_EQ(controlled->GetResolution(), 32);
    EXPECT_FLOAT_EQ(controlled->GetMaxTime(), 64.0f);
    EXPECT_EQ(controlled->GetMaxZoom(), 5) << "until the first change";
    // The span stays two bars: 64 steps at 32 become 16 at 8 and 8 at 4. Index 0 is the starting
    // value, so it comes last, where it is a real change.
    for (const auto& [index, resolution, time] : {std::tuple{4, 8, 16.0f}, std::tuple{6, 4, 8.0f}, std::tuple{0, 32, 64.0f}})
    {
        mStore.SetFromHost(kResolution, static_cast<float>(index) / 6.0f);
        EXPECT_EQ(controlled->GetResolution(), resolution);
        EXPECT_FLOAT_EQ(controlled->GetMaxTime(), time);
        EXPECT_EQ(controlled->GetMaxZoom(), 32);
    }

    // This ruler has children, so the string closes the element with its own end tag.
    auto* syncable = Built<SyncableTimeRuler>(R"(resolution="16" length="64">
        <multiple_params param="Sync"/><multiple_params param="Other"/></syncedtimeruler>)");
    ASSERT_NE(syncable, nullptr);
    EXPECT_FALSE(syncable->IsSynced());
    mStore.SetFromHost(kOther, 1.0f);
    EXPECT_FALSE(syncable->IsSynced()) << "only the first parameter switches";
    mStore.SetFromHost(kSync, 1.0f);
    EXPECT_TRUE(syncable->IsSynced());
    mStore.SetFromHost(kSync, 0.0f);
    EXPECT_FALSE(syncable->IsSynced());
}

TEST_F(SyncedTimeRulerTest, TheCreatorRefusesRulersItCannotCount)
{
    // Each case breaks one attribute and leaves the others valid, so the message can only come
    // from that one. The expected text is a fragment, matched anywhere in the error.
    for (const auto& [attributes, error] : std::vector<std::pair<std::string, std::string>>{
             {R"(length="64" resolution="16")", "Time Ruler - undefined ruler height"},
             {R"(ruler_height="10" resolution="16")", "Synced Time Ruler - undefined length"},
             {R"(ruler_height="10" length="64")", "Synced Time Ruler - undefined resolution"},
             {R"(ruler_height="10" length="64" resolution="3")", "resolution is 4, 6, 8, 12, 16, 24 or 32, not 3"},
             {R"(ruler_height="10" length="64" resolution="0")", "not 0"},
             {R"(ruler_height="10" length="-1" resolution="16")", "length must lie within"},
             {R"(ruler_height="10" length="2000000" resolution="16")", "length must lie within"},
         })
    {
        SCOPED_TRACE(attributes);
        EXPECT_FALSE(Build("<syncedtimeruler title=\"r\" x=\"0\" y=\"0\" w=\"400\" h=\"20\" " + attributes + "/>"));
        EXPECT_NE(LastError().find(error), std::string::npos) << LastError();
    }
}

} // namespace
