/*
 * Runs MidiConfigManager against real files: factory, user, controller definition and exported
 * files, as well as state texts, are parsed, saved and read again. MidiFolders provides the
 * folders, and LogCapture, created before the call it watches, collects the messages that tell why
 * an input was refused. LoadAllMIDIConfigs covers the factory and user files in one call, while
 * LoadMIDIConfigs and LoadFallbackMIDIConfigs take one path. Ranges are fractions in the files but
 * whole steps in memory, so expected texts hold rounded values such as 0.503937.
 */
#include "MidiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace MidiTestSupport;
using XmlTestSupport::LogCapture;
using XmlTestSupport::ReadFile;

namespace {

// Shared factory content. The first configuration is called Default and says factory="0", yet
// loading it as the factory file must list it as the factory configuration Generic.
const char* const kFactoryBody = R"(<midiconfig name="Default" factory="0">
<assignment controller="7" paramid="100" channel="0" takeover="hook"/>
<assignment controller="74" paramid="101" channel="0" min="0.5" max="2" isrelative="1"/>
</midiconfig>
<midiconfig name="Tonedeck"><assignment controller="10" paramid="102" channel="1"/></midiconfig>
)";

bool Contains(const LogCapture& log, const std::string& text)
{
    return log.All().find(text) != std::string::npos;
}

} // namespace

TEST(MidiConfigFiles, FactoryFileRenamesDefaultAndAddsEmpty)
{
    MidiFolders folders;
    folders.WriteFactory(kFactoryBody);
    TestMidiManager manager;
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    // Empty is added after the file's own configurations, although the file does not contain it.
    EXPECT_EQ(manager.GetMidiConfigNames(true), (std::vector<std::string>{"Generic", "Tonedeck", "Empty"}));
    const MidiAssignmentConfig& generic = manager.GetMidiConfig({"Generic", true});
    EXPECT_EQ(generic.FindCC(7, 0)->takeoverMode, kTakeoverHook);
    // 0.5 * 127 = 63.5 rounds to 64, and the max of 2 is clamped to 1, which gives 127.
    EXPECT_EQ(generic.FindCC(74, 0)->min, 64);
    EXPECT_EQ(generic.FindCC(74, 0)->max, 127);
    EXPECT_EQ(generic.FindCC(74, 0)->isRelative, 1);
    EXPECT_TRUE(manager.GetMidiConfig({"Empty", true}).readonly);
}

TEST(MidiConfigFiles, FactoryFileWithAnUnknownLayoutFailsAfterTheEarlierOnes)
{
    MidiFolders folders;
    // Reading stops at Palmkeys mkII: Generic before it stays in the list, and Tonedeck after it
    // is not added.
    const std::string path = folders.WriteFactory(
        "<midiconfig name=\"Generic\"/>\n<midiconfig name=\"Palmkeys mkII\"/>\n<midiconfig name=\"Tonedeck\"/>\n");
    TestMidiManager manager;
    LogCapture log({"midi"});
    EXPECT_FALSE(manager.LoadMIDIConfigs(path, true));
    EXPECT_EQ(manager.GetMidiConfigNames(true), (std::vector<std::string>{"Generic"}));
    EXPECT_TRUE(Contains(log, "The factory midi config Palmkeys mkII is not recognized as one of the expected layout"));
    EXPECT_TRUE(Contains(log, "Failed to load factory MIDI Config on file " + path));
}

TEST(MidiConfigFiles, UserFileSelectsItsDefaultAndCannotReplaceEmpty)
{
    MidiFolders folders;
    folders.WriteFactory(kFactoryBody);
    // The default is named before the configuration it refers to, so the name has to be kept until
    // Live has been read.
    folders.WriteUser(R"(<defaultmidiconfig name="Live" factory="false"/>
<midiconfig name="Empty"><assignment controller="1" paramid="5" channel="0"/></midiconfig>
<midiconfig name="Live"><assignment controller="2" paramid="6" channel="0"/></midiconfig>
)");
    TestMidiManager manager;
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    // The user's Empty would bring in controller 1; it is dropped, so that Empty goes on meaning
    // no assignments.
    EXPECT_TRUE(manager.GetMidiConfig({"Empty", true}).ccAssignments.empty());
    EXPECT_FALSE(manager.MidiConfigExists({"Empty", false}));
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Live");
    EXPECT_EQ(manager.GetDefaultMidiConfigName(), "Live");
    EXPECT_EQ(manager.GetAssignment(2, 0, true).paramId, 6);
}

// One file holds an assignment for each check, and a refused assignment does not stop the rest
// from being read. Entries are skipped for giving both param and paramid, an unresolved name, an
// unknown takeover mode, both a controller and an RPN, or a number or channel out of range.
TEST(MidiConfigFiles, AssignmentAttributesAreReadWithTheirChecks)
{
    MidiFolders folders;
    const std::string path = folders.WriteNamed("user.xml", R"(<midiconfig name="Checks">
<assignment controller="1" paramid="1" param="x" channel="0"/>
<assignment controller="2" param="Cutoff" channel="0"/>
<assignment controller="3" param="Nothing" channel="0"/>
<assignment controller="4" paramid="4" channel="0" takeover="sometimes"/>
<assignment controller="5" rpn="5" paramid="5" channel="0"/>
<assignment controller="32" paramid="32" channel="0"/>
<assignment controller="121" paramid="121" channel="0"/>
<assignment rpn="9" nrpn="300" paramid="9" channel="2" min="-0.5" max="0.25" editable="1"/>
<assignment rpn="16384" paramid="10" channel="0"/>
<assignment controller="130" paramid="11" channel="0"/>
<assignment controller="6" paramid="12" channel="16"/>
<assignment paramid="13" channel="0"/>
<assignment controller="7" paramid="14" channel="0" ignore="1" onlyifchanged="true" non-exclusive-param-assignment="1"/>
<assignment controller="8" paramid="99999999999" channel="0" min="nan"/>
</midiconfig>
)");
    TestMidiManager manager;
    // Cutoff resolves to 77; 0xFFFFFFFF is the answer the loader takes as an unknown name.
    const ParamNameResolver resolver = [](const std::string& name) { return name == "Cutoff" ? 77u : 0xFFFFFFFFu; };
    LogCapture log({"midi"});
    ASSERT_TRUE(manager.LoadMIDIConfigs(path, true, resolver, false));
    // With these arguments the configuration lands in the fallback list, so it is read from there.
    const MidiAssignmentConfig& config = manager.GetFallbackMidiConfigs().at(0);
    EXPECT_FALSE(config.GetCCAssignment(1, 0).found);
    EXPECT_EQ(config.GetCCAssignment(2, 0).paramId, 77);
    EXPECT_FALSE(config.GetCCAssignment(3, 0).found);
    EXPECT_FALSE(config.GetCCAssignment(4, 0).found);
    EXPECT_FALSE(config.GetCCAssignment(5, 0).found);
    EXPECT_EQ(config.GetCCAssignment(32, 0).paramId, 32); // kept, with its warning
    EXPECT_EQ(config.GetCCAssignment(121, 0).paramId, 121);
    // The list is handed out const, hence the cast; the entry is only read.
    const MidiRPNAssignment* nrpn = const_cast<MidiAssignmentConfig&>(config).FindRPN(300, 2, true);
    ASSERT_NE(nrpn, nullptr);
    // -0.5 is clamped to 0. NRPN ranges use 14-bit steps: 0.25 * 16383 = 4095.75 rounds to 4096.
    EXPECT_EQ(nrpn->min, 0);
    EXPECT_EQ(nrpn->max, 4096);
    EXPECT_TRUE(nrpn->editable);
    // The element gives both rpn 9 and nrpn 300, and the nrpn wins. RPN 16384, one past the 14-bit
    // limit, adds nothing either.
    EXPECT_TRUE(config.rpnAssignments.empty());
    const MidiAssignment flags = config.GetCCAssignment(7, 0);
    EXPECT_TRUE(flags.ignore && flags.onlyIfChanged);
    EXPECT_TRUE(config.FindCC(7, 0)->nonExclusive);
    // 99999999999 does not fit in 32 bits and is held at the largest value; a min of nan becomes
    // 0.
    EXPECT_EQ(config.GetCCAssignment(8, 0).paramId, 2147483647);
    EXPECT_EQ(config.GetCCAssignment(8, 0).min, 0.0f);
    // Nothing landed on another channel's entries.
    EXPECT_EQ(config.ccAssignments.size(), 5u);

    // Controller -1 in the last text comes from the assignment with paramid 13, which names
    // neither a controller nor an RPN or NRPN.
    for (const char* text :
         {"[GetMidiConfigsFromXmlDocument]  Can't have both 'param' and 'paramid' attributes.",
          "Can't load param name Nothing", " Unknown takeover mode : sometimes",
          " Error : We cannot have CC and RPN/NRPN assigned to the same param",
          " Error : CC 32 is used internally for playlist/song selection. Please use another CC",
          " Error : CC >= 120 are used internally for VST3 Program Changes. Please use another CC.",
          " Error : RPN/NRPN 16384 on channel 0 is out of range", " Error : controller 130 on channel 0 is out of range",
          " Error : controller 6 on channel 16 is out of range", " Error : controller -1 on channel 0 is out of range"})
        EXPECT_TRUE(Contains(log, text)) << text;

    // Without a resolver names cannot be used.
    TestMidiManager plain;
    // A missing resolver costs the assignments that use a name; the file as a whole still loads.
    ASSERT_TRUE(plain.LoadMIDIConfigs(path, false));
    EXPECT_TRUE(Contains(log, "Can't use a param name in that context. Please use paramid instead."));
    EXPECT_FALSE(plain.GetMidiConfig({"Checks", false}).GetCCAssignment(2, 0).found);
}

// Follows a learned assignment from a factory configuration to the user file and back.
// SetMIDICCAssigned works on a user copy of Generic, StoreCurrentMidiConfig puts that copy in the
// list, and SaveUserMIDIConfigs writes the list. Without the store step the file would lack the
// change.
TEST(MidiConfigFiles, UserConfigurationsRoundTripThroughTheUserFile)
{
    MidiFolders folders;
    folders.WriteFactory(kFactoryBody);
    TestMidiManager manager;
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    manager.SelectConfigForController("Generic MIDI Controller");
    manager.SetMIDICCAssigned(200, 20, 3, false, false);
    // Kept as steps 64 and 95, since 0.75 * 127 = 95.25, and written below as 64 / 127 = 0.503937
    // and 95 / 127 = 0.748031.
    manager.SetMIDICCRange(20, 3, false, 0.5f, 0.75f);
    manager.SetMIDICCRelative(true, 20, 3, false);
    manager.GetCurrentMidiConfig(false).AddRPNAssignment(5, 0, false, 300, false); // never written in user form
    // The factory file gives controller 7 the hook mode, which the user form does not carry.
    // Clearing it lets the reloaded table equal the working one.
    manager.SetTakeoverModeForController(kTakeoverNone, 7); // takeover comes only from hand-made files
    manager.StoreCurrentMidiConfig(false);
    ASSERT_TRUE(manager.SaveUserMIDIConfigs());

    const std::string text = ReadFile(MidiConfigManager::GetUserMidiConfigPath());
    EXPECT_NE(text.find("<rootnode version=\"2\">"), std::string::npos);
    EXPECT_NE(text.find("<defaultmidiconfig deprecated=\"1\" name=\"\" factory=\"0\"/>"), std::string::npos);
    EXPECT_NE(text.find("<midiconfig name=\"Generic\" factory=\"0\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<assignment controller=\"20\" paramid=\"200\" isrelative=\"1\" min=\"0.503937\" "
                        "max=\"0.748031\" channel=\"3\"/>"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("rpn"), std::string::npos);
    EXPECT_EQ(text.find("Tonedeck"), std::string::npos); // factory configurations stay in the factory file
    // The file leaves no temporary sibling behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.File(folders.UserTmp())),
                            std::filesystem::directory_iterator()),
              2);

    TestMidiManager reloaded;
    ASSERT_TRUE(reloaded.LoadAllMIDIConfigs(true));
    const MidiAssignmentConfig& saved = reloaded.GetMidiConfig({"Generic", false});
    const MidiAssignmentConfig& working = manager.GetCurrentMidiConfig(false);
    // 0.503937 * 127 rounds to 64 again, so the steps survive the text form exactly.
    EXPECT_TRUE(saved.HasSameControllerTable(working));
}

// The controller form stores only what a user may change. Pad has one fixed assignment and two
// editable slots without a parameter; the slots are filled, saved, and then laid over a freshly
// loaded definition.
TEST(MidiConfigFiles, ControllerFormKeepsEditableSlotsAndUpdatesTheDefinitions)
{
    MidiFolders folders;
    const std::string definitions = folders.WriteNamed("Resources/controllers/controllers.prefmidi.xml", R"(
<defaultmidiconfig name="Pad"/>
<midiconfig name="Pad" readonly="1">
<assignment controller="1" paramid="10" channel="0"/>
<assignment controller="2" paramid="-1" channel="0" editable="1"/>
<assignment nrpn="40" paramid="-1" channel="0" editable="1"/>
</midiconfig>
)");
    TestMidiManager manager;
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(definitions, {}, false));
    EXPECT_EQ(manager.GetCurrentFallbackMidiConfigName(), "Pad");
    // The fourth argument picks the fallback configuration, where the controller definitions are
    // held.
    manager.SetMIDICCAssigned(11, 2, 0, true, false);
    manager.GetCurrentMidiConfig(true).FindRPN(40, 0, true)->paramId = 12;
    // If the first save fails, the user folder is created and the save is tried once more; when
    // the first succeeds, the right-hand side is not evaluated.
    ASSERT_TRUE(manager.SaveMIDIConfigs(MidiConfigManager::GetUserControllerMidiConfigPath(), true) ||
                (std::filesystem::create_directories(folders.File(folders.UserTmp())) &&
                 manager.SaveMIDIConfigs(MidiConfigManager::GetUserControllerMidiConfigPath(), true)));
    const std::string text = ReadFile(MidiConfigManager::GetUserControllerMidiConfigPath());
    EXPECT_NE(text.find("<assignment controller=\"2\" paramid=\"11\" channel=\"0\" editable=\"1\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<assignment nrpn=\"40\" paramid=\"12\" channel=\"0\" editable=\"1\"/>"), std::string::npos);
    // Controller 1 is not editable, so its value is left to the definition file.
    EXPECT_EQ(text.find("controller=\"1\""), std::string::npos);

    // A fresh start: definitions first, then the user's values for the editable slots.
    TestMidiManager fresh;
    ASSERT_TRUE(fresh.LoadFallbackMIDIConfigs(definitions, {}, false));
    // The last argument, true, merges the file into the Pad already loaded, which is why the order
    // of these two calls matters.
    ASSERT_TRUE(fresh.LoadFallbackMIDIConfigs(MidiConfigManager::GetUserControllerMidiConfigPath(), {}, true));
    EXPECT_EQ(fresh.GetAssignment(2, 0, true).paramId, 11);
    EXPECT_EQ(fresh.GetAssignment(1, 0, true).paramId, 10);
    EXPECT_EQ(fresh.GetCurrentMidiConfig(true).FindRPN(40, 0, true)->paramId, 12);
}

TEST(MidiConfigFiles, IncludedFilesStayInTheirFolder)
{
    MidiFolders folders;
    folders.WriteNamed("defs/more.xml", "<midiconfig name=\"More\"/>\n");
    folders.WriteNamed("secret.xml", "<midiconfig name=\"Secret\"/>\n");
    const std::string main = folders.WriteNamed(
        "defs/main.xml", "<include controllers=\"more.xml\"/>\n<include controllers=\"../secret.xml\"/>\n"
                         "<include controllers=\"missing.xml\"/>\n");
    TestMidiManager manager;
    LogCapture log({"midi"});
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(main, {}, false));
    EXPECT_TRUE(manager.FallbackMidiConfigExists("More"));
    EXPECT_FALSE(manager.FallbackMidiConfigExists("Secret"));
    EXPECT_TRUE(Contains(log, " Error : included file must be in the folder of " + main + " : ../secret.xml"));

    // An include element without its controllers attribute refuses the whole file, unlike an
    // include that cannot be followed.
    const std::string noName = folders.WriteNamed("defs/bad.xml", "<include/>\n<midiconfig name=\"X\"/>\n");
    LogCapture errors({"description", "midi"});
    EXPECT_FALSE(manager.LoadFallbackMIDIConfigs(noName, {}, false));
    EXPECT_TRUE(Contains(errors, "[XML] Error on parse midi config file " + noName +
                                     " : Attribute (controllers) required not defined"));
    EXPECT_TRUE(Contains(errors, "Failed to load controller MIDI Config on file " + noName));
}

// Files and state texts the loader must refuse as a whole, leaving what is in force alone.
TEST(MidiConfigFiles, MalformedHostileAndOversizedInputIsRefused)
{
    MidiFolders folders;
    // Here the default follows the configuration it names; the earlier user file has them the
    // other way round, and both select Live.
    folders.WriteUser("<midiconfig name=\"Live\"><assignment controller=\"2\" paramid=\"6\" channel=\"0\"/></midiconfig>\n"
                      "<defaultmidiconfig name=\"Live\"/>\n");
    TestMidiManager manager;
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    // The full text of the current configuration, compared after each refusal to show that nothing
    // of the refused input got in.
    const std::string before = manager.GetCurrentMidiConfigAsXml();

    // 100000 open elements without closing tags: the reader has to stop at 32 levels and say so,
    // long before it meets the missing ends.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // The filler alone is as long as the limit, so the text around it takes the file past it.
    const std::string big = "<!--" + std::string(MidiConfigManager::kMaxConfigFileBytes, 'x') + "-->";
    std::string crowded = "<midiconfig name=\"Live\">";
    // The loop includes the limit itself and makes 8193 elements, one too many. They all name
    // controller 3, so the table would hold a single entry; it is the elements read that are
    // counted.
    for (std::size_t i = 0; i <= MidiConfigManager::kMaxAssignmentsPerConfig; ++i)
        crowded += "<assignment controller=\"3\" paramid=\"1\" channel=\"0\"/>";
    crowded += "</midiconfig>";
    struct Case
    {
        const char* name;
        std::string content;
        std::string message;
        // False leaves out the import check. Only the bad default uses it, where the wrong
        // attribute sits outside any midiconfig element.
        bool importRefused = true;
    };
    const std::vector<Case> cases = {
        {"malformed", "<rootnode><midiconfig name=\"Live\"></rootnode>", "Failed to parse file: "},
        {"deep", MidiFolders::Document(deep), "elements nested deeper than 32 levels"},
        {"oversized", MidiFolders::Document(big), "File too large: "},
        {"crowded", MidiFolders::Document(crowded), "midiconfig Live holds more than 8192 assignments"},
        {"bad onlyifchanged",
         MidiFolders::Document("<midiconfig name=\"Live\"><assignment controller=\"3\" paramid=\"1\" channel=\"0\" "
                               "onlyifchanged=\"yes\"/></midiconfig>"),
         "Invalid argument for attribute onlyifchanged in node assignment: required one of 0, false, 1, true "
         "instead of : yes"},
        {"bad default factory", MidiFolders::Document("<defaultmidiconfig name=\"Empty\" factory=\"2\"/>"),
         "Invalid argument for attribute factory", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folders.Write(std::string("hostile/") + c.name + ".xml", c.content);
        LogCapture log({"description", "midi"});
        EXPECT_FALSE(manager.LoadMIDIConfigs(path, false));
        EXPECT_TRUE(Contains(log, "[XML] Error on parse midi config file " + path + " : ")) << log.All();
        EXPECT_TRUE(Contains(log, c.message)) << log.All();
        // A refused import must leave the caller's string as it was.
        std::string imported = "unchanged";
        if (c.importRefused)
        {
            EXPECT_FALSE(manager.ImportMIDIConfigFromFile(path, imported));
            EXPECT_EQ(imported, "unchanged");
        }
        // The same text as a plug-in state.
        EXPECT_FALSE(manager.SetCurrentMidiConfigFromXml(c.content));
        EXPECT_EQ(manager.GetCurrentMidiConfigAsXml(), before);
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Live");
        EXPECT_EQ(manager.GetAssignment(2, 0, true).paramId, 6);
    }

    LogCapture log({"midi"});
    // Paths that give no document with the expected root, a folder among them, end in the same
    // opening error.
    for (const std::string& path : {folders.File("absent.xml"), folders.Write("empty.xml"),
                                    folders.Write("noroot.xml", "<other/>"), folders.MakeFolder("afolder.xml")})
    {
        EXPECT_FALSE(manager.LoadMIDIConfigs(path, false));
        EXPECT_TRUE(Contains(log, "[LoadMIDIConfigs]  Error on opening XML file : filename_plug_prefmidi = " + path));
        std::string name;
        EXPECT_FALSE(manager.ImportMIDIConfigFromFile(path, name));
    }
    // An empty text and a root without a configuration are both refused, and the current
    // configuration stays.
    EXPECT_FALSE(manager.SetCurrentMidiConfigFromXml(""));
    EXPECT_FALSE(manager.SetCurrentMidiConfigFromXml("<rootnode/>"));
    EXPECT_EQ(manager.GetCurrentMidiConfigAsXml(), before);
}

TEST(MidiConfigFiles, ImportFindsAFreeUserNameAndExportWritesOneConfiguration)
{
    MidiFolders folders;
    TestMidiManager manager;
    // Takes both names in the user list, so that the import has to look further.
    for (const char* name : {"Live", "Live_1"})
    {
        MidiAssignmentConfig config;
        config.SetName(name);
        manager.SetMidiConfig({name, false}, config, false);
    }
    const std::string single = folders.WriteNamed(
        "single.xml", "<midiconfig name=\"Live\" factory=\"1\"><assignment controller=\"4\" paramid=\"8\" "
                      "channel=\"5\"/></midiconfig>\n");
    std::string name;
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(single, name));
    // The suffix goes on the last name tried: Live is taken, Live_1 is taken, Live_1_1 is free.
    EXPECT_EQ(name, "Live_1_1");
    // An imported configuration becomes a user one, even though its element says factory="1".
    EXPECT_FALSE(manager.GetMidiConfig({"Live_1_1", false}).factory);
    EXPECT_EQ(manager.GetMidiConfigNames(false), (std::vector<std::string>{"Live", "Live_1", "Live_1_1"}));

    const std::string triple =
        folders.WriteNamed("triple.xml", "<midiconfig name=\"A\"/><midiconfig name=\"B\"/><midiconfig name=\"C\"/>");
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(triple, name));
    // With three configurations in the file no single name is reported, and the Live_1_1 left from
    // the previous import is cleared.
    EXPECT_TRUE(name.empty());

    manager.SetCurrentMidiConfigName({"Live_1_1", false});
    const std::string exported = folders.File("exported.xml");
    // Stage is the name written to the file; the assignment, controller 4 on channel 5, comes from
    // Live_1_1, selected just before.
    ASSERT_TRUE(manager.ExportCurrentMIDIConfigOnFile(exported, "Stage"));
    const std::string text = ReadFile(exported);
    EXPECT_NE(text.find("<midiconfig name=\"Stage\" factory=\"0\">"), std::string::npos) << text;
    // An export has a plain rootnode, without the version attribute of the saved user file.
    EXPECT_NE(text.find("<rootnode>"), std::string::npos) << text;
    TestMidiManager other;
    ASSERT_TRUE(other.ImportMIDIConfigFromFile(exported, name));
    EXPECT_EQ(name, "Stage");
    EXPECT_EQ(other.GetMidiConfig({"Stage", false}).GetCCAssignment(4, 5).paramId, 8);

    LogCapture log({"midi"});
    // Export does not create missing folders; it logs the path and returns false.
    EXPECT_FALSE(manager.ExportCurrentMIDIConfigOnFile(folders.File("no/such/folder/x.xml"), "X"));
    EXPECT_TRUE(Contains(log, " Failed to save midi config pref on file " + folders.File("no/such/folder/x.xml")));
}

TEST(MidiConfigFiles, StateTextRoundTripsTheCurrentConfiguration)
{
    TestMidiManager manager;
    // The parameter id comes first here: controller 64 on channel 15 drives parameter 3.
    manager.SetMIDICCAssigned(3, 64, 15, false, false);
    manager.SetMIDICCRange(64, 15, false, 0.25f, 0.5f);
    const std::string state = manager.GetCurrentMidiConfigAsXml();
    EXPECT_NE(state.find("<rootnode>"), std::string::npos) << state;

    TestMidiManager restored;
    ASSERT_TRUE(restored.SetCurrentMidiConfigFromXml(state));
    const MidiAssignment answer = restored.GetAssignment(64, 15, true);
    EXPECT_EQ(answer.paramId, 3);
    EXPECT_NEAR(answer.min, 32 / 127.0f, 1e-6f);
    EXPECT_NEAR(answer.max, 64 / 127.0f, 1e-6f);
    // Writing the restored configuration gives the same text, so repeated saving and restoring
    // does not let the rounded ranges drift.
    EXPECT_EQ(restored.GetCurrentMidiConfigAsXml(), state);
}

TEST(MidiConfigFiles, FactoryFileInTheResourcesUserFilesInTheUsersFolder)
{
    MidiFolders folders;
    // The factory and user files share one file name and are told apart by folder alone.
    EXPECT_EQ(MidiConfigManager::GetFactoryMidiConfigPath(), folders.File("Resources") + "/plugin.prefmidi.xml");
    EXPECT_EQ(MidiConfigManager::GetUserMidiConfigPath(), folders.File(folders.UserTmp()) + "/plugin.prefmidi.xml");
    EXPECT_EQ(MidiConfigManager::GetUserControllerMidiConfigPath(),
              folders.File(folders.UserTmp()) + "/controllers.prefmidi.xml");
}

TEST(MidiConfigFiles, ShippedFactoryConfigurationLoads)
{
    MidiFolders folders;
    // The path is built by joining string literals, so TARSEL_RESOURCES_FOLDER must be a quoted
    // literal. copy_file throws when the source is missing, which fails the test here.
    std::filesystem::copy_file(TARSEL_RESOURCES_FOLDER "/plugin.prefmidi.xml", folders.File("Resources/plugin.prefmidi.xml"));
    TestMidiManager manager;
    LogCapture log({"midi", "description"});
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true)) << log.All();
    EXPECT_TRUE(manager.MidiConfigExists({"Generic", true}));
    EXPECT_TRUE(manager.MidiConfigExists({"Empty", true}));
    // A skipped assignment does not fail the load, so the log is searched as well.
    EXPECT_EQ(log.All().find("Error"), std::string::npos) << log.All();
    manager.SelectConfigForController("Generic MIDI Controller");
    EXPECT_EQ(manager.GetAssignment(74, 0, true).paramId, 263); // filter 1 cutoff in the description's host order
}
