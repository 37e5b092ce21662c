#include "ui/authoring/TutoEditorTestSupport.h"

#include "LogTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace TutoEditorTest;

namespace {

using Node = rapidxml::xml_node<>;

// Every zone element of the file, printed on one line, in document order.
std::vector<std::string> ZoneElements(const std::string& path)
{
    rapidxml::xml_document<> document;
    std::string text;
    std::vector<std::string> zones;
    if (!ParseXmlFile(path, document, text, true))
        return zones;
    const Node* root = FindXmlChildElement(&document, "rootnode");
    for (const Node* screen = root->first_node("screen"); screen; screen = screen->next_sibling("screen"))
        for (const Node* zone = screen->first_node("zone"); zone; zone = zone->next_sibling("zone"))
        {
            std::string line;
            PrintXmlNode(line, zone, XmlPrintNoIndenting, 0);
            zones.push_back(line);
        }
    return zones;
}

// What a tour shows and does, as the tour reader sees it.
std::string Describe(const Tuto::Tutorial& tutorial)
{
    std::string out = tutorial.name + " [" + tutorial.category + "]\n";
    for (const Tuto::Step& step : tutorial.steps)
    {
        out += "step " + step.screen.title + " preset=" + step.action.preset + " components=" + step.screen.components
               + "\n";
        for (const auto& change : step.action.paramChanges)
            out += "  set " + std::to_string(change.paramId) + "=" + std::to_string(change.value)
                   + (change.mapped ? " mapped" : "") + "\n";
        for (const auto& call : step.action.slotCalls)
            out += "  call " + call.dest + "." + call.slot + "(" + call.value + ")\n";
        for (const auto& text : step.screen.texts)
            out += "  text " + std::to_string(text.style) + " " + text.text + "\n";
        for (const auto& zone : step.screen.zones)
            out += "  zone " + zone.id + " " + zone.designBounds.toString().toStdString() + " parent=" + zone.parentName
                   + " offset=" + std::to_string(zone.offsetY) + "\n";
        for (const auto& [id, tips] : step.screen.tooltips)
            out += "  tooltips " + id + " x" + std::to_string(tips.size()) + "\n";
    }
    return out;
}

std::string DescribeCatalogue(const Tuto::CatalogueReading& reading)
{
    std::string out;
    for (const auto& tutorial : reading.tutorials)
        out += Describe(tutorial);
    return out;
}

class TutoEditorRoundTripTest : public EditorFixture, public ::testing::WithParamInterface<float>
{
};

} // namespace

// Load and save without an edit, three times over: the zones are written exactly as the author
// wrote them at every GUI scale (no creeping of one unit per session at 1.25 or 0.75), and from the
// first save on the whole file stays byte-identical.
TEST_P(TutoEditorRoundTripTest, UntouchedZonesAreWrittenAsTheyWereOverThreeSaves)
{
    BuildEditor(GetParam());
    const std::string path = WriteTourFile("Intro.xml", HandWrittenTour());
    const std::vector<std::string> original = ZoneElements(path);
    ASSERT_EQ(original.size(), 3u);

    std::string firstSave;
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        ASSERT_TRUE(mController->LoadTutoFromPath(path));
        ASSERT_EQ(mController->GetSteps().size(), 2u);
        const TE::SaveResult saved = mController->WriteComponentsAndListeners();
        ASSERT_TRUE(saved.ok) << saved.message;
        EXPECT_EQ(ZoneElements(path), original) << "cycle " << cycle;
        const std::string text = ReadFileToString(path);
        if (cycle == 0)
            firstSave = text;
        else
            EXPECT_EQ(text, firstSave) << "cycle " << cycle;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, TutoEditorRoundTripTest, ::testing::Values(0.75f, 1.0f, 1.25f));

// A save keeps what the editor does not edit: the tour reader reads the same catalogue from the
// saved file as from the hand-written one (parameter settings, category, other slots' signals with
// their values, hidden zones and texts that stay hidden, tooltips, presets), and the comment stays.
TEST_F(EditorFixture, ASavedTourReadsAsTheSameCatalogue)
{
    BuildEditor(1.25f);
    const std::string path = WriteTourFile("Intro.xml", HandWrittenTour());
    TestSupport::LogRecorder log;
    std::string before;
    {
        const TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &log);
        before = DescribeCatalogue(ReadCatalogue());
    }
    ASSERT_NE(before.find("call KnobB.SetValueFromString(3|4)"), std::string::npos) << (log.lines.empty() ? std::string() : log.lines.back());

    ASSERT_TRUE(mController->LoadTutoFromPath(path));
    ASSERT_TRUE(mController->WriteComponentsAndListeners().ok);

    EXPECT_EQ(DescribeCatalogue(ReadCatalogue()), before);
    const std::string saved = ReadFileToString(path);
    EXPECT_NE(saved.find("<!-- kept by the editor -->"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(<body text="Only for authors." style="tips" hide="1"/>)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(hide="1")"), std::string::npos);
}

// An edited zone is written at its pixel rectangle divided by the scale, rounded to nearest, and
// stays there in later sessions; the step's edits of names and switches land in the file.
TEST_F(EditorFixture, EditedStepsAreWrittenAndStayPut)
{
    BuildEditor(1.25f);
    const std::string path = WriteTourFile("Intro.xml", HandWrittenTour());
    ASSERT_TRUE(mController->LoadTutoFromPath(path));

    std::vector<TE::EditorZone> zones = mPicker->GetZones();
    ASSERT_EQ(zones.size(), 2u);
    zones[0].scaledBounds = {13, 26, 42, 60}; // 10.4, 20.8, 33.6, 48 in design units
    mPicker->SetZones(zones);
    TE::StepController* step = mController->GetCurrentStep();
    ASSERT_NE(step, nullptr);
    step->components = {"KnobA", "", "KnobB"};
    mController->SetComponentAction("Switch", TE::kSwitchOff);
    ASSERT_TRUE(mController->WriteComponentsAndListeners().ok);

    for (int cycle = 0; cycle < 2; ++cycle)
    {
        const std::string saved = ReadFileToString(path);
        EXPECT_NE(saved.find(R"(<zone x="10" y="21" w="34" h="48" id="1"/>)"), std::string::npos) << saved;
        EXPECT_NE(saved.find(R"(components="KnobA;KnobB")"), std::string::npos);
        EXPECT_NE(saved.find(R"(<signal dest="Switch" slot="SwitchOff" value="1"/>)"), std::string::npos);
        ASSERT_TRUE(mController->LoadTutoFromPath(path));
        ASSERT_TRUE(mController->WriteComponentsAndListeners().ok);
    }
}

// A write that fails (here: the process may not write files that large) is reported, and the tour
// file keeps its old content byte for byte.
TEST_F(EditorFixture, AFailedSaveIsReportedAndLeavesTheFileAsItWas)
{
    BuildEditor(1.0f);
    const std::string path = WriteTourFile("Intro.xml", HandWrittenTour());
    ASSERT_TRUE(mController->LoadTutoFromPath(path));
    mController->GetCurrentStep()->title = "Changed";
    mController->GetCurrentStep()->substeps.push_back({std::string(4096, 'x'), Tuto::kStyleBody, {}});

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const TE::SaveResult saved = mController->WriteComponentsAndListeners();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message.find("Cannot save the tutorial"), std::string::npos) << saved.message;
    EXPECT_EQ(ReadFileToString(path), HandWrittenTour());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(TourFolder()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Intro.xml"}) << "no temporary file is left behind";
}

// Reading: the older "focus" form, a text attribute turned into the first substep, unknown styles
// and other slots passed over without losing them, a bad number costing only its screen.
TEST_F(EditorFixture, ReadsTheStepsOfATourFile)
{
    BuildEditor(1.5f);
    const std::string path = WriteTourFile("Old.xml", TutorialsTest::Tour(R"(
        <screen cond="next" focus="A;;B" text="Hello"><zone x="10" y="20" w="30" h="40" parent="" offset-y="7"/></screen>
        <screen focus="C"><zone x="1" y="1" w="1" h="1" offset-y="7"/><body style="fancy" text="t"/></screen>
        <screen cond="next"><zone x="a" y="1" w="1" h="1"/></screen>
        <screen cond="" focus="D" title="Last"/>)"));
    ASSERT_TRUE(mController->LoadTutoFromPath(path));
    const auto& steps = mController->GetSteps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].listeners, (std::vector<std::string>{"A", "", "B"}));
    ASSERT_EQ(steps[0].substeps.size(), 1u);
    EXPECT_EQ(steps[0].substeps[0].text, "Hello");
    ASSERT_EQ(steps[0].zones.size(), 1u);
    EXPECT_EQ(steps[0].zones[0].scaledBounds, juce::Rectangle<int>(15, 30, 45, 60));
    EXPECT_EQ(steps[0].zones[0].offsetY, 7);
    EXPECT_EQ(steps[1].components, std::vector<std::string>{"C"});
    EXPECT_EQ(steps[1].zones[0].offsetY, 0);
    EXPECT_TRUE(steps[1].substeps.empty());
    EXPECT_EQ(steps[2].id, 3) << "the unreadable screen keeps its number";
    EXPECT_TRUE(steps[2].components.empty() && steps[2].listeners.empty());

    ASSERT_TRUE(mController->WriteComponentsAndListeners().ok);
    const std::string saved = ReadFileToString(path);
    EXPECT_EQ(saved.find("focus="), std::string::npos);
    EXPECT_NE(saved.find(R"(<body text="Hello" style="body"/>)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(<body style="fancy" text="t"/>)"), std::string::npos) << "a body it cannot show stays";
    EXPECT_NE(saved.find(R"(offset-y="7")"), std::string::npos);
}
