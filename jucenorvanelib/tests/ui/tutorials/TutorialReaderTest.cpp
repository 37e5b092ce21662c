/*
 * The tests write small tour files, run them through ListTutorialFiles and GetTutosAndParams, and
 * compare the resulting CatalogueReading with what the XML should yield. Files must be written
 * before Read is called, because it lists the folder at that moment. The reading also needs the
 * context of a finished build, which the fixture's constructor provides. The geometry tests at the
 * end need none of this and call FocusGeometry directly on plain rectangles.
 */
#include "ui/tutorials/TutorialsTestSupport.h"

#include "LogTestSupport.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/Tutorials/FocusGeometry.h"
#include "Widgets/Tutorials/TutorialReader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Norvane::JuceNorvaneLib::Widgets::Tutorials;
using TutorialsTest::Tour;

namespace {

class TutorialReaderTest : public TutorialsTest::TourFixture
{
protected:
    // The parameter is registered with id 7, the number the tests later expect in paramIds for the
    // name Cutoff. EXPECT is used because an ASSERT cannot return from a constructor, so a failed
    // build is reported while the test goes on.
    TutorialReaderTest()
    {
        AddParam(7, "Cutoff", 0.0f);
        EXPECT_TRUE(Build("<smartcomponent title=\"A\"/>")) << LastError();
    }

    // Each call lists the folder again into a fresh reading, so a test can rewrite its files and
    // call this repeatedly. The builder's context is shared by all calls within one test.
    CatalogueReading Read()
    {
        std::vector<TutorialFile> files;
        ListTutorialFiles(files, TourFolder().string());
        CatalogueReading reading;
        GetTutosAndParams(files, reading, mStoreBuilder->GetContext());
        return reading;
    }
};

constexpr const char* kGoodScreen = R"(<screen cond="next" title="T"/>)";

} // namespace

// One broken file (a description error the shared readers throw, or a reader error) costs only
// itself: the tours around it are still listed.
TEST_F(TutorialReaderTest, AFileWithAnErrorIsLeftOutAndTheOthersStillList)
{
    struct Case
    {
        const char* what;
        std::string body;
        // The line the reader logs, where it is its own.
        std::string logged = {};
    };
    // The tooltip pair shows that x and y alone do not place a tooltip: the second one has no w,
    // so it counts as unplaced like the first.
    const std::vector<Case> broken = {
        {"body without text", R"(<screen cond="next"><body style="body"/></screen>)"},
        {"non-boolean news flag", R"(<screen cond="next" is-news-tuto="maybe"/>)"},
        {"bad offset", R"(<screen cond="next"><zone x="1" y="1" w="2" h="2" parent="A" offset-y="z"/></screen>)"},
        {"unknown condition", R"(<screen cond="later"/>)", "Tutorials - The condition given is unknown: later 2_Broken"},
        {"no condition", R"(<screen title="x"/>)",
         "Tutorials - No condition has been given to go to the next step : x 2_Broken"},
        {"set before set", R"(<set/><set/><screen cond="next"/>)",
         "Tutorials - The node 'Set' isn't followed by a node 'Screen'"},
        {"tooltip without text", R"(<screen cond="next" title="x"><tooltip id="1"/></screen>)",
         "Tutorials - A tooltip is missing a mandatory argument for step x 2_Broken"},
        {"two unplaced tooltips of one zone",
         R"(<screen cond="next" title="x"><tooltip id="1" text="a"/><tooltip id="1" text="b" x="1" y="1"/></screen>)",
         "Tutorials - This tooltip already has empty coords x 2_Broken"},
        {"zone without h", R"(<screen cond="next" title="x"><zone x="1" y="1" w="2"/></screen>)",
         "Tutorials - A zone is missing a mandatory argument for step x 2_Broken"},
        {"unknown style", R"(<screen cond="next"><body style="huge" text="a"/></screen>)",
         "Tutorials - Style doesn't exists  : huge 2_Broken"},
        {"missing preset", R"(<screen cond="next" preset="nowhere/none.tpreset"/>)",
         "Tutorials - Preset not found  : nowhere/none.tpreset 2_Broken"},
        {"not XML", "<rootnode><screen", "Tutorials - Error parsing the XML document 2_Broken\n"},
    };
    for (const auto& c : broken)
    {
        // The folder outlives one pass of the loop, so it is emptied to keep a previous case's
        // files out of the count. WriteTour creates the directories again.
        std::filesystem::remove_all(TourFolder());
        WriteTour("1_First.xml", Tour(kGoodScreen));
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the body begins with a root node. Such a body is written as it stands; the others are
        // wrapped by Tour.
        WriteTour("2_Broken.xml", c.body.rfind("<rootnode", 0) == 0 ? c.body : Tour(c.body));
        WriteTour("sub/3_Last.xml", Tour(kGoodScreen));
        // A new recorder per case keeps an earlier case's line from satisfying this one. It is
        // declared before the capture that points to it, so it is destroyed after it.
        TestSupport::LogRecorder log;
        const TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &log);
        const CatalogueReading reading = Read();
        // Cases without a line of their own are checked only by what is listed.
        if (!c.logged.empty())
        {
            EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                                    [&](const std::string& line) { return line.find(c.logged) != std::string::npos; }))
                << c.what;
        }
        // The size is asserted before indexing; a failure here ends the whole test, so later cases
        // do not run.
        ASSERT_EQ(reading.tutorials.size(), 2u) << c.what;
        EXPECT_EQ(reading.tutorials[0].name, "1_First") << c.what;
        EXPECT_EQ(reading.tutorials[1].name, "3_Last") << c.what;
    }
}

TEST_F(TutorialReaderTest, ReadsStepsTextsZonesTooltipsAndActions)
{
    WriteTour("1_Tour.xml", Tour(R"(<category title="Patching"/>
        <set><multiple_params param="Cutoff" title="SetToMapped:0.5x"/><multiple_params param="Cutoff" title="plain"/>
             <signal dest="A" slot="SetText" value="a|b"/></set>
        <screen cond="next" title="First" text="Hello" components="A;B" is-news-tuto="1">
          <body style="header" text="Head"/><body style="image" path="pic.png"/><body style="tips" text="hidden" hide="1"/>
          <zone id="1" x="10" y="20" w="30" h="40"/><zone id="2" x="1" y="1" w="1" h="1" hide="-1"/>
          <zone x="3" y="4" w="5" h="6" parent="A" offset-y="-12"/><zone x="3" y="4" w="5" h="6" offset-y="9"/>
          <tooltip id="1" text="two\nlines"/><tooltip id="1" text="placed" x="5" y="6" w="70" hide="1"/>
        </screen>
        <screen cond="next" skip="1"/>
        <screen cond="next"/>
        <set><multiple_params param="Cutoff" title="Set:0.25"/></set>)"));
    WriteTour("2_Next.xml", Tour(kGoodScreen));
    const CatalogueReading reading = Read();
    // The names carry neither folder nor extension: sub/3_Last.xml would be listed as 3_Last, just
    // as these two go by their file stems.
    ASSERT_EQ(reading.tutorials.size(), 2u);
    const Tutorial& t = reading.tutorials[0];
    EXPECT_TRUE(reading.hasCategory);
    EXPECT_EQ(reading.newsTutoName, "1_Tour");
    EXPECT_EQ(t.category, "Patching");
    EXPECT_EQ(reading.tutorials[1].category, "Patching") << "a file without category takes the one before";
    // A set after the last screen leaves one more step holding its changes and an empty screen.
    ASSERT_EQ(t.steps.size(), 3u);
    ASSERT_EQ(t.steps[2].action.paramChanges.size(), 1u);
    EXPECT_FALSE(t.steps[2].action.paramChanges[0].mapped);
    EXPECT_FLOAT_EQ(t.steps[2].action.paramChanges[0].value, 0.25f);
    EXPECT_TRUE(t.steps[2].screen.texts.empty());
    const Step& s = t.steps[0];
    // The set holds two entries for Cutoff, but "plain" yields no change. Its id is still
    // recorded, so paramIds gets 7 three times: two from this set and one from the last, with
    // repeats kept.
    ASSERT_EQ(s.action.paramChanges.size(), 1u);
    EXPECT_TRUE(s.action.paramChanges[0].mapped);
    EXPECT_FLOAT_EQ(s.action.paramChanges[0].value, 0.5f);
    EXPECT_EQ(reading.paramIds, (std::vector<std::uint32_t>{7, 7, 7}));
    ASSERT_EQ(s.action.slotCalls.size(), 1u);
    EXPECT_EQ(s.action.slotCalls[0].value, "a|b");
    // Title, text and three bodies would make five; the body with hide="1" is dropped, leaving
    // four.
    ASSERT_EQ(s.screen.texts.size(), 4u);
    EXPECT_EQ(s.screen.texts[0].style, kStyleTitle);
    EXPECT_EQ(s.screen.texts[1].text, "Hello");
    EXPECT_EQ(s.screen.texts[2].style, kStyleHeader);
    EXPECT_EQ(s.screen.texts[3].style, kStyleImage);
    EXPECT_EQ(s.screen.components, "A;B");
    // Four zones are written and the one with hide="-1" is dropped, so the indices below skip it.
    ASSERT_EQ(s.screen.zones.size(), 3u);
    EXPECT_EQ(s.screen.zones[0].designBounds, juce::Rectangle<int>(10, 20, 30, 40));
    // The offset is read only against a parent.
    EXPECT_EQ(s.screen.zones[1].parentName, "A");
    EXPECT_EQ(s.screen.zones[1].offsetY, -12);
    EXPECT_EQ(s.screen.zones[1].id, "");
    EXPECT_EQ(s.screen.zones[2].parentName, "");
    EXPECT_EQ(s.screen.zones[2].offsetY, 0);
    const auto& tips = s.screen.tooltips.at("1");
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_TRUE(tips[0].emptyCoords);
    // Inside the raw string the file holds a backslash and an n; the reader turns them into a real
    // line break.
    EXPECT_EQ(tips[0].text, "two\nlines");
    // No h was given, so the height is 1. Unlike a body or a zone, a tooltip with hide="1" is
    // kept.
    EXPECT_EQ(tips[1].designBounds, juce::Rectangle<int>(5, 6, 70, 1));
    // A screen without a title takes the tour's name.
    EXPECT_EQ(t.steps[1].screen.title, "1_Tour");
}

TEST(TutorialGeometryTest, MarginKeepsTheOutlineInsideAndDropsEmptyRectangles)
{
    struct Case
    {
        juce::Rectangle<int> in;
        std::optional<juce::Rectangle<int>> out;
    };
    // The area is 100 by 100 and the margin 4. In the first case the left edge moves from 0 to 4
    // while the right stays at 50, giving width 46; in the third the right edge moves from 100 to
    // 96, giving width 6.
    const std::vector<Case> cases = {
        {{0, 0, 50, 50}, juce::Rectangle<int>(4, 4, 46, 46)},
        {{10, 10, 20, 20}, juce::Rectangle<int>(10, 10, 20, 20)},
        {{90, 10, 10, 10}, juce::Rectangle<int>(90, 10, 6, 10)},
        {{10, 10, 0, 20}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FocusGeometry::ApplyMargin(c.in, 100, 100), c.out) << c.in.toString();
}

TEST(TutorialGeometryTest, TouchingRectanglesShareOneOutlineAndTracingIsBounded)
{
    // The first two share the edge at x = 10 and form one group; the third touches neither.
    const std::vector<juce::Rectangle<int>> rects = {{0, 0, 10, 10}, {10, 0, 10, 20}, {50, 50, 5, 5}};
    const auto groups = FocusGeometry::GroupRectangles(rects);
    ASSERT_EQ(groups.size(), 2u);
    const auto corners = FocusGeometry::TraceOutline(groups[0]);
    ASSERT_TRUE(corners.has_value());
    // The outline of the L: its outer corners (the walk also keeps the point where the two top
    // edges meet), inside the union and not across its notch.
    juce::Path l;
    l.startNewSubPath(corners->front());
    for (const auto& p : *corners)
        l.lineTo(p);
    l.closeSubPath();
    EXPECT_EQ(l.getBounds(), juce::Rectangle<float>(0, 0, 20, 20));
    EXPECT_TRUE(l.contains(15.0f, 15.0f));
    EXPECT_TRUE(l.contains(5.0f, 5.0f));
    EXPECT_FALSE(l.contains(5.0f, 15.0f));
    // A ring of four rectangles around a hole: whatever the walk does, it ends, and the path
    // still covers every rectangle.
    const std::vector<juce::Rectangle<int>> ring = {{0, 0, 30, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}, {0, 20, 30, 10}};
    (void)FocusGeometry::TraceOutline(ring);
    const juce::Path path = FocusGeometry::BuildOutlinePath(ring, 5.0f);
    EXPECT_FALSE(path.isEmpty());
    // The ring spans 0 to 30, so this allows the outline to fall up to one pixel short on each
    // side.
    EXPECT_TRUE(path.getBounds().contains(juce::Rectangle<float>(1, 1, 28, 28)));
    for (const juce::Rectangle<int>& r : ring)
        EXPECT_TRUE(path.contains(r.toFloat().getCentre())) << r.toString();
}
