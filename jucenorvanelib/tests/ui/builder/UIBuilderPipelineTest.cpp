#include "UIBuilderTestSupport.h"

#include "DeclarativeUI/Builder/ITooltipManagers.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentOver.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Preset/PresetBrowserController.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace UIBuilderTest;

class UIBuilderPipelineTest : public BuilderFixture
{
};

// Descriptions the builder must refuse, each with what the error must say. The error names the
// element concerned and the build answers false.
struct RefusedCase
{
    const char* what;
    std::string description;
    std::string expected;
};

TEST_F(UIBuilderPipelineTest, RefusedDescriptionsReportWhy)
{
    const std::vector<RefusedCase> cases = {
        {"not well-formed", "<rootnode><components></rootnode>", "Failed to parse file"},
        {"no root element", "<?xml version=\"1.0\"?>", "rootnode"},
        {"no components element", "<rootnode syntax_version=\"2\"/>", "components"},
        {"tag case matters, depth in the text",
         Description("<smartcomponent title=\"a\"><smartcomponent title=\"b\"><Knob title=\"k\"/></smartcomponent>"
                     "</smartcomponent>"),
         "[XML]         (2) Node not existing Knob title = k"},
        {"a tag no widget answers to", Description("<playlistbuttonunknown title=\"b\"/>"),
         "[XML] (0) Node not existing playlistbuttonunknown title = b"},
        {"missing title", Description("<label x=\"1\"/>"),
         "label: Attribute (title) required not defined. Parent: root"},
        {"two components of one name", Description("<label title=\"a\"/><smartcomponent title=\"a\"/>"),
         "Component a already found."},
        {"empty generic type", Description("<component title=\"c\" component=\"\"/>"),
         "Use of generic component tag <component/> but \" component\" attribute is left empty."},
        {"unknown action tag", Description("", "<Layout title=\"l\"/>"), "Actions - Node not existing Layout title = l"},
        {"connect without a source", Description("<label title=\"a\"/>", "<connect slot=\"SetWidth(3)\" dest=\"a\"/>"),
         "connect: no src and signal on the connection to slot SetWidth(3) of a"},
        {"connect with a source and no signal",
         Description("<label title=\"a\"/>", "<connect src=\"a\" slot=\"SetWidth(3)\" dest=\"a\"/>"),
         "connect: can't have attribute src without attribute signal."},
        {"connect with a signal and no source",
         Description("<label title=\"a\"/>", "<connect signal=\"MouseDownVoid\" slot=\"SetWidth(3)\" dest=\"a\"/>"),
         "connect: can't have attribute signal without attribute src."},
        {"connect whose source is empty",
         Description("<label title=\"a\"/>",
                     "<connect src=\"\" signal=\"MouseDownVoid\" slot=\"SetWidth(3)\" dest=\"a\"/>"),
         "connect: can't have attribute signal without attribute src."},
        {"connect to an unknown name",
         Description("<label title=\"a\"/>",
                     "<connect src=\"a\" signal=\"MouseDownVoid\" slot=\"SetWidth(3)\" dest=\"nobody\"/>"),
         "'nobody' not found in components and actions."},
        {"connect that the slot refuses",
         Description("<label title=\"a\"/>", "<connect src=\"a\" signal=\"MouseDownVoid\" slot=\"NoSuchSlot\" dest=\"a\"/>"),
         "Cannot connect signal MouseDownVoid from component  (a) to slot NoSuchSlot for component (a)"},
        {"multi_connect with a stray child",
         Description("<label title=\"a\"/>",
                     "<multi_connect signal=\"MouseDownVoid\" slot=\"SetWidth(3)\"><source name=\"a\"/></multi_connect>"),
         "[multi_connect] Unknown node source, or missing name attribute"},
        {"multi_connect without destinations",
         Description("<label title=\"a\"/>",
                     "<multi_connect signal=\"MouseDownVoid\" slot=\"SetWidth(3)\"><src name=\"a\"/></multi_connect>"),
         "[multi_connect] Missing sources or destinations"},
        {"xml-file component with children",
         Description("<xmlfile_component title=\"x\" filename=\"part.xml\"><label title=\"c\"/></xmlfile_component>"),
         "XML File component x Should not have children"},
        {"xml-file component naming no file",
         Description("<xmlfile_component title=\"x\" filename=\"gui_xml/absent.xml\"/>"),
         "template-xml-file: File gui_xml/absent.xml not found"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Build(c.description));
        EXPECT_EQ(mBuilder->GetLastError().rfind("[XML] Error on parse file Test_gui.xml : ", 0), 0u)
            << mBuilder->GetLastError();
        EXPECT_NE(mBuilder->GetLastError().find(c.expected), std::string::npos) << mBuilder->GetLastError();
        EXPECT_TRUE(mBuilder->GetCurrentFile().empty());
    }
}

TEST_F(UIBuilderPipelineTest, MissingFileBuildsNothingAndAGoodBuildClearsTheError)
{
    const std::string missing = (mFolder.Path() / "absent_gui.xml").string();
    mBuilder = std::make_unique<PlainBuilder>(mRoot.get());
    EXPECT_FALSE(mBuilder->BuildUI(missing, "", "", false, nullptr));
    EXPECT_EQ(mBuilder->GetLastError(), "[XML] File not existing " + missing);
    EXPECT_EQ(mRoot->getNumChildComponents(), 0);

    // A FIFO in place of the description (opening it would wait for a writer for ever) and a
    // description nested far deeper than any: refused at once, nothing is built.
    const std::string fifo = (mFolder.Path() / "Tarsel3_gui.xml").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(mBuilder->BuildUI(fifo, "", "", false, nullptr));
    EXPECT_EQ(mBuilder->GetLastError(), "[XML] File refused: " + fifo + " is not a regular file");
    std::string deep = "<rootnode>";
    for (int i = 0; i < 100000; ++i)
        deep += "<container>";
    const std::string deepFile = mFolder.Write("Deep_gui.xml", deep);
    EXPECT_FALSE(mBuilder->BuildUI(deepFile, "", "", false, nullptr));
    EXPECT_NE(mBuilder->GetLastError().find("nested deeper than 256 levels"), std::string::npos)
        << mBuilder->GetLastError();
    EXPECT_EQ(mRoot->getNumChildComponents(), 0);

    // The same builder, now with a description that builds: the earlier failure is not reported.
    const std::string good = mFolder.Write("Good_gui.xml", Description("<label title=\"a\"/>"));
    EXPECT_TRUE(mBuilder->BuildUI(good, "", "", false, nullptr));
    EXPECT_EQ(mBuilder->GetLastError(), "");
}

// The description's look and feel is read into the editor's one look and feel before the widgets
// are made, so the tree draws with its colours; a faulty element fails the build with its reason.
TEST_F(UIBuilderPipelineTest, TheLookAndFeelElementReachesTheTreesLookAndFeel)
{
    using Norvane::JuceNorvaneLib::LookAndFeel::NLookAndFeel;
    const std::string colours = R"(<lookandfeel><colour name="combobox-text" value="#102030"/>)"
                                R"(<colour name="scrollbar-thumb" value="#0A0B0C"/></lookandfeel>)";
    ASSERT_TRUE(Build(Description("<label title=\"a\"/>", "", colours))) << mBuilder->GetLastError();
    EXPECT_EQ(&mRoot->getLookAndFeel(), &NLookAndFeel::GetInstance());
    ASSERT_NE(Find("a"), nullptr);
    EXPECT_EQ(Find("a")->findColour(juce::ComboBox::textColourId).getARGB(), 0xFF102030u);
    EXPECT_EQ(Find("a")->findColour(juce::ScrollBar::thumbColourId).getARGB(), 0xFF0A0B0Cu);

    const std::string faulty = R"(<lookandfeel><color name="popupmenu-bg" value="red"/></lookandfeel>)";
    EXPECT_FALSE(Build(Description("<label title=\"b\"/>", "", faulty)));
    EXPECT_NE(mBuilder->GetLastError().find("[XML] Invalid Node in LookAndFeel: color"), std::string::npos)
        << mBuilder->GetLastError();
    EXPECT_EQ(Find("b"), nullptr);

    // The next tests start from the look and feel's defaults.
    mRoot->setLookAndFeel(nullptr);
    NLookAndFeel::DestroyInstance();
}

// The look and feel is one for the whole editor: the editor's build sets it, from its own
// description and from the files its constants and resolutions include; a part's interface built
// for a slot view (another host kind) leaves it as it was.
TEST_F(UIBuilderPipelineTest, OnlyTheEditorsBuildSetsTheLookAndFeelFromItsFilesAndTheirIncludes)
{
    using Norvane::JuceNorvaneLib::LookAndFeel::NLookAndFeel;
    const auto textColour = [] {
        return NLookAndFeel::GetInstance().findColour(juce::ComboBox::textColourId).getARGB();
    };
    constexpr std::uint32_t kDescribed = 0xFF102030u;
    const std::string colour = R"(<lookandfeel><colour name="combobox-text" value="#102030"/></lookandfeel>)";
    mFolder.Write("gui_xml/colours.xml", "<rootnode syntax_version=\"2\">" + colour + "</rootnode>");
    struct Case
    {
        const char* what;
        SShared::Host host;
        std::string extra;
        bool set;
    };
    const std::vector<Case> cases = {
        {"a slot view's own element", SShared::Host::HostApplication, colour, false},
        {"a slot view's included file", SShared::Host::HostApplication,
         R"(<constants><xmlfile filename="gui_xml/colours.xml"/></constants>)", false},
        {"the editor's file included by its constants", SShared::Host::Editor,
         R"(<constants><xmlfile filename="gui_xml/colours.xml"/></constants>)", true},
        {"the editor's file included by its resolutions", SShared::Host::Editor,
         R"(<resolutions><xmlfile filename="gui_xml/colours.xml"/></resolutions>)", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mHost = c.host;
        const std::uint32_t before = textColour();
        ASSERT_NE(before, kDescribed);
        ASSERT_TRUE(Build(Description("<label title=\"a\"/>", "", c.extra))) << mBuilder->GetLastError();
        EXPECT_EQ(textColour(), c.set ? kDescribed : before);
        // The next case, and the next tests, start from the look and feel's defaults.
        mRoot->setLookAndFeel(nullptr);
        NLookAndFeel::DestroyInstance();
    }
}

// A description without shared components keeps none of the previous build's: the tooltip
// managers the context offered the widgets go with the objects they named. The second build runs
// on the same builder, whose table still names the first build's widgets (the editor makes a fresh
// builder for a fresh tree): they stay in place, since the build's late initialisation calls every
// widget the table names, and a deleted one would be called after its end.
TEST_F(UIBuilderPipelineTest, ARebuildWithoutSharedComponentsReleasesThePreviousOnes)
{
    const std::string with = mFolder.Write(
        "with.xml", Description("<label title=\"a\"/>", "", "<sharedcomponents><text_tooltip/></sharedcomponents>"));
    const std::string without = mFolder.Write("without.xml", Description("<label title=\"b\"/>"));
    mBuilder = std::make_unique<PlainBuilder>(mRoot.get(), mHost);
    ASSERT_TRUE(mBuilder->BuildUI(with, "", "", false, nullptr)) << mBuilder->GetLastError();
    EXPECT_NE(mBuilder->GetContext().mTooltipManagers, nullptr);
    ASSERT_TRUE(mBuilder->BuildUI(without, "", "", false, nullptr)) << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->GetContext().mTooltipManagers, nullptr);
}

// SOUND_DESIGN_MODE is a variable of every description's expressions: 1 while the preset manager is
// in sound-design mode, 0 otherwise and without a preset manager.
TEST_F(UIBuilderPipelineTest, TheSoundDesignModeVariableFollowsThePresetManager)
{
    class Presets final : public Norvane::JuceNorvaneLib::IPresetManager
    {
    public:
        Presets() : IPresetManager(nullptr) {}
        bool IsSoundDesignModeEnabled() override { return mSoundDesign; }
        bool mSoundDesign = false;
    };
    const std::string components = "<label title=\"a\" w=\"10 + SOUND_DESIGN_MODE * 5\"/>";
    ASSERT_TRUE(Build(Description(components))) << mBuilder->GetLastError();
    EXPECT_EQ(Find("a")->getWidth(), 10);

    Presets presets;
    UiTest::ParamStore store;
    std::unique_ptr<PresetBuilder> builder;
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on);
        presets.mSoundDesign = on;
        ASSERT_TRUE(BuildWithPresets(builder, presets, store, components)) << builder->GetLastError();
        ASSERT_NE(builder->FindComponent("a"), nullptr);
        EXPECT_EQ(builder->FindComponent("a")->getWidth(), on ? 15 : 10);
    }
}

// The editor's descriptions count the browser's instruments: INSTRUMENTS_NB is one more than it lists
// and VARIATIONS_NB the entries their variations show (instrument 22 is listed once however often it
// is named; instruments 2, 20 and 60 make four entries with the empty choice).
TEST_F(UIBuilderPipelineTest, TheInstrumentCountsFollowTheBrowsersInstruments)
{
    class Presets final : public Norvane::JuceNorvaneLib::IPresetManager
    {
    public:
        Presets() : IPresetManager(nullptr) {}
    };
    class Browser final : public Norvane::JuceNorvaneLib::PresetBrowserController
    {
    public:
        explicit Browser(std::vector<std::string> instruments) : mInstruments(std::move(instruments)) {}
        std::vector<std::string> GetInstrumentKeys() const override { return mInstruments; }
        std::vector<std::string> mInstruments;
    };
    struct Case
    {
        std::vector<std::string> instruments;
        int width; // INSTRUMENTS_NB * 10 + VARIATIONS_NB
    };
    const std::vector<Case> cases{{{"22", "22"}, 32}, {{"2", "20", "60"}, 44}, {{}, 11}};
    const std::string components = "<label title=\"a\" w=\"INSTRUMENTS_NB * 10 + VARIATIONS_NB\"/>";
    Presets presets;
    UiTest::ParamStore store;
    std::unique_ptr<PresetBuilder> builder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        presets.mPresetBrowserController = std::make_unique<Browser>(c.instruments);
        ASSERT_TRUE(BuildWithPresets(builder, presets, store, components)) << builder->GetLastError();
        ASSERT_NE(builder->FindComponent("a"), nullptr);
        EXPECT_EQ(builder->FindComponent("a")->getWidth(), c.width);
    }
    builder.reset();
}

TEST_F(UIBuilderPipelineTest, BuildsTheTreeWithItsClassesNamesAndPlaces)
{
    ASSERT_TRUE(Build(Description("<smartcomponent title=\"panel\" x=\"10\" y=\"20\" w=\"300\" h=\"200\">"
                                  "  <label title=\"first\" x=\"3\" y=\"0\" w=\"10\" h=\"5\"/>"
                                  "  <label title=\"second\" x=\"PXE\" y=\"PYE\" w=\"PXC\" h=\"PW-290\"/>"
                                  "  <graphics/><point/>"
                                  "  <components><smartcomponentover title=\"over\" w=\"1\" h=\"1\"/></components>"
                                  "</smartcomponent>"
                                  "<component title=\"generic\" w=\"1\" h=\"1\"/>"
                                  "<component title=\"group\" component=\"smartcomponentmousegroup\" w=\"1\" h=\"1\"/>")))
        << mBuilder->GetLastError();
    SmartComponent* panel = Find("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParentComponent(), mRoot.get());
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(10, 20, 300, 200));
    // The second label is placed by the first one's end and centre and by its parent's width.
    EXPECT_EQ(Find("second")->getBounds(), juce::Rectangle<int>(13, 5, 8, 10));
    EXPECT_EQ(Find("over")->getParentComponent(), panel);
    EXPECT_NE(dynamic_cast<SmartComponentOver*>(Find("over")), nullptr);
    EXPECT_EQ(typeid(*Find("generic")), typeid(SmartComponent));
    EXPECT_NE(dynamic_cast<SmartComponentMouseGroup*>(Find("group")), nullptr);
    // The root view, the panel, its three children and the two generic elements.
    EXPECT_EQ(mBuilder->GetContext().mComponents.size(), 7u);
    EXPECT_EQ(Find("View Component"), mRoot.get());
}

TEST_F(UIBuilderPipelineTest, ConnectionsDriveSlotsWithAdapterArguments)
{
    ASSERT_TRUE(Build(Description("<smartcomponent title=\"Btn\" w=\"10\" h=\"10\"/>"
                                  "<smartcomponent title=\"KnobA\" w=\"10\" h=\"10\"/>"
                                  "<smartcomponent title=\"MyKnob\" w=\"10\" h=\"10\"/>"
                                  "<smartcomponent title=\"Other\" w=\"10\" h=\"10\"/>",
                                  "<connect src=\"Btn\" signal=\"MouseDownVoid\" slot=\"SetWidth(40)\" dest=\"Other\"/>"
                                  "<connect src=\"Btn\" signal=\"MouseDownVoid\" slot=\"SetHeight(30)\" dest=\"Knob\""
                                  " subname=\"true\"/>"
                                  "<multi_connect signal=\"MouseUpVoid\" slot=\"SetWidth(7)\" self_connection=\"false\">"
                                  "<src name=\"KnobA\"/><dest name=\"KnobA\"/><dest name=\"MyKnob\"/></multi_connect>")))
        << mBuilder->GetLastError();
    SmartComponent* button = Find("Btn");
    const auto click = button->MakeSyntheticMouseEvent();
    button->mouseDown(click);
    button->mouseUp(click);
    EXPECT_EQ(Find("Other")->getWidth(), 40);
    EXPECT_EQ(Find("KnobA")->getHeight(), 30);
    EXPECT_EQ(Find("MyKnob")->getHeight(), 30);
    EXPECT_EQ(Find("Other")->getHeight(), 10);

    SmartComponent* knob = Find("KnobA");
    knob->mouseDown(knob->MakeSyntheticMouseEvent());
    knob->mouseUp(knob->MakeSyntheticMouseEvent());
    EXPECT_EQ(Find("MyKnob")->getWidth(), 7);
    EXPECT_EQ(knob->getWidth(), 10) << "the pair of equal names is skipped";
}

TEST_F(UIBuilderPipelineTest, UsedComponentsAreRecordedInByteOrder)
{
    const std::string path = mFolder.Write("Rec_gui.xml", Description("<smartcomponent title=\"s\"><label title=\"l\"/>"
                                                                       "<point/></smartcomponent><Knob title=\"k\"/>"));
    mBuilder = std::make_unique<PlainBuilder>(mRoot.get());
    mBuilder->GetContext().mRecordUsedComponents = true;
    EXPECT_FALSE(mBuilder->BuildUI(path, "", "", false, nullptr));
    std::ifstream in(mFolder.Path() / "usedcomponents_Rec_gui.csv");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Knob,label,point,smartcomponent,");
}

TEST_F(UIBuilderPipelineTest, IncludedFilesBuildIntoTheirParentAndMustShareTheSyntaxVersion)
{
    mFolder.Write("gui_xml/part.xml", "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"20\" h=\"20\">"
                                      "<label title=\"inner\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>"
                                      "</components></rootnode>");
    mFolder.Write("gui_xml/flat.xml", "<rootnode syntax_version=\"2\"><components><label title=\"flat\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>"
                                      "</components></rootnode>");
    ASSERT_TRUE(Build(Description("<smartcomponent title=\"host\" w=\"100\" h=\"100\">"
                                  "<xmlfile_component title=\"part\" filename=\"gui_xml/part.xml\"/>"
                                  "<xmlfile_component title=\"ignored\" filename=\"gui_xml/flat.xml\"/>"
                                  "</smartcomponent>")))
        << mBuilder->GetLastError();
    EXPECT_EQ(Find("inner")->getParentComponent(), Find("part"));
    EXPECT_EQ(Find("flat")->getParentComponent(), Find("host"));
    EXPECT_EQ(Find("ignored"), nullptr);

    mFolder.Write("gui_xml/old.xml", "<rootnode syntax_version=\"1\"><components/></rootnode>");
    EXPECT_FALSE(Build(Description("<xmlfile_component title=\"old\" filename=\"gui_xml/old.xml\"/>")));
    EXPECT_NE(mBuilder->GetLastError().find("The file has an incompatible syntax version.\n  Test_gui.xml uses version "
                                            "2.\n  gui_xml/old.xml uses version 1.\n"),
              std::string::npos)
        << mBuilder->GetLastError();
}

TEST_F(UIBuilderPipelineTest, FilesIncludingThemselvesAreRefusedByName)
{
    mFolder.Write("gui_xml/loop.xml", "<rootnode syntax_version=\"2\"><components>"
                                      "<xmlfile_component title=\"again\" filename=\"gui_xml/loop.xml\"/>"
                                      "</components></rootnode>");
    EXPECT_FALSE(Build(Description("<xmlfile_component title=\"first\" filename=\"gui_xml/loop.xml\"/>")));
    EXPECT_NE(mBuilder->GetLastError().find("loop.xml"), std::string::npos) << mBuilder->GetLastError();

    // The root description included from itself.
    EXPECT_FALSE(Build(Description("<xmlfile_component title=\"self\" filename=\"Test_gui.xml\"/>")));
    EXPECT_NE(mBuilder->GetLastError().find("Test_gui.xml"), std::string::npos) << mBuilder->GetLastError();
}

TEST_F(UIBuilderPipelineTest, HostsOtherThanTheEditorSkipTheirOptionalParts)
{
    mHost = SShared::Host::HostApplication;
    ASSERT_TRUE(Build(Description("<xmlfile_component title=\"macros\" filename=\"gui_xml/gui-macro-generated.xml\"/>"
                                  "<label title=\"a\"/>",
                                  "<connect src=\"Tutorial\" signal=\"MouseDownVoid\" slot=\"SetWidth(1)\" dest=\"a\"/>")))
        << mBuilder->GetLastError();
    // The file is never read; its title stands in the parent's table only.
    EXPECT_NE(mRoot->FindChild("macros", false, 1), nullptr);
}

// Ten rebuilds, each with a fresh builder over the same root view: the same tree every time, no
// name declared twice, no error left over.
TEST_F(UIBuilderPipelineTest, RebuildsWithFreshBuildersKeepTheTree)
{
    const std::string description =
        Description("<smartcomponent title=\"panel\"><label title=\"a\"/><label title=\"b\"/></smartcomponent>"
                    "<smartcomponent title=\"Btn\"/>",
                    "<connect src=\"Btn\" signal=\"MouseDownVoid\" slot=\"SetWidth(4)\" dest=\"a\"/>");
    const std::string path = mFolder.Write("Rebuild_gui.xml", description);
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(BuildFile(path)) << mBuilder->GetLastError();
        EXPECT_EQ(mBuilder->GetLastError(), "");
        EXPECT_EQ(mBuilder->GetContext().mComponents.size(), 5u);
        EXPECT_EQ(mRoot->getNumChildComponents(), 2);
    }
    SmartComponent* button = Find("Btn");
    button->mouseDown(button->MakeSyntheticMouseEvent());
    EXPECT_EQ(Find("a")->getWidth(), 4);
}

} // namespace

namespace {

// The build report's component and action times are measured, not made up: together they lie
// within the time the whole build took.
TEST_F(UIBuilderPipelineTest, ReportedBuildTimesLieWithinTheBuild)
{
    std::string components;
    for (int i = 0; i < 200; ++i)
        components += "<label title=\"l" + std::to_string(i) + "\"/>";
    const std::string path = mFolder.Write("Times_gui.xml", Description(components, "<connect src=\"l0\" "
                                                                                    "signal=\"MouseDownVoid\" "
                                                                                    "slot=\"SetWidth(3)\" dest=\"l1\"/>"));
    mBuilder = std::make_unique<PlainBuilder>(mRoot.get());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(mBuilder->BuildUI(path, "", "", false, nullptr)) << mBuilder->GetLastError();
    const auto wall =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(mBuilder->GetComponentsAndActionsTime(), 0);
    EXPECT_LE(mBuilder->GetComponentsAndActionsTime(), wall);
    EXPECT_EQ(mBuilder->GetComponentBuildTimes().count("label"), 1u);
    EXPECT_EQ(mBuilder->GetActionBuildTimes().count("connect"), 1u);
}

// Making a builder has the image manager choose its shared picture folder, so that the
// description's widgets can name shared pictures by "__SHARED__".
TEST_F(UIBuilderPipelineTest, ANewBuilderLetsTheDescriptionNameSharedPictures)
{
    using Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager;
    CSingleton<NorvaneImageManager>::DestroyInstance();
    auto& images = NorvaneImageManager::GetInstance();
    ASSERT_EQ(images.SubstituteConstants("__SHARED__/p.png"), "__SHARED__/p.png");
    const PlainBuilder builder(mRoot.get());
    EXPECT_FALSE(images.GetSharedPath().empty());
    EXPECT_EQ(images.SubstituteConstants("__SHARED__/p.png"), images.GetSharedPath() + "/p.png");
}

// The timing report gives the image manager's load time in milliseconds, as it has accumulated.
TEST_F(UIBuilderPipelineTest, TheTimingReportGivesTheImagesLoadTime)
{
    using Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager;
    // A picture large enough that reading it takes more than a millisecond.
    juce::Image picture(juce::Image::RGB, 2000, 2000, false);
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(0xFF000000u | (x * 7919u + y * 104729u))));
    juce::MemoryBlock png;
    {
        juce::MemoryOutputStream out(png, false);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
    }
    mFolder.Write("report_picture.png", std::string(static_cast<const char*>(png.getData()), png.getSize()));
    auto& images = NorvaneImageManager::GetInstance();
    ASSERT_TRUE(images.LoadImage("report_picture.png").isValid());
    ASSERT_GE(images.GetTotalLoadTime(), 1000);

    XmlTestSupport::LogCapture log({"timing"});
    ASSERT_TRUE(Build(Description("<label title=\"a\"/>"))) << mBuilder->GetLastError();
    const std::string expected =
        "[IMAGES] BuildUI Loading time : " + std::to_string(images.GetTotalLoadTime() / 1000) + " ms.";
    EXPECT_NE(log.All().find(expected), std::string::npos) << log.All();
}

} // namespace
