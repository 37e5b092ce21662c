/*
 * Checks how ControllerDefinitions turns a controllers XML file into definitions, and what is left
 * when it refuses one. Nearly every test writes its own file through FileFixture, loads it with
 * the callbacks from Options and reads the result back from the same ControllerDefinitions object.
 * Refused files go through LoadError, which turns the thrown CException into text the test can
 * search. ParseControllerNames is static and needs no load; it is checked apart because it follows
 * includes by other rules than LoadFile. The last test loads a resource file instead, with ids
 * made up from the reserved name tables.
 */
#include "MidiOut/ControllerDefinitions.h"

#include "CException.h"
#include "LogTestSupport.h"
#include "TempFolder.h"
#include "ParamModel/ReservedIdTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using Norvane::CException;
using Norvane::WrapperLib::ControllerDefinition;
using Norvane::WrapperLib::ControllerDefinitions;
using Norvane::WrapperLib::ControllerParamInfo;
using Norvane::WrapperLib::ControllersFileOptions;
using Norvane::WrapperLib::MidiMessageType;

namespace {

// Three parameters: a continuous one, a discrete one with named values, a discrete one without.
ControllersFileOptions Options()
{
    // Static, so the capture-less lambda below can use the map and it still exists after Options
    // has returned.
    static const std::map<std::string, std::uint32_t> ids = {{"Cutoff", 10}, {"Mode", 12}, {"Switch", 13}};
    ControllersFileOptions options;
    // A name outside the map gives 0xFFFFFFFF, not 0: "Mode" gives 12, "Volume" would give
    // 4294967295.
    options.mNameToId = [](const std::string& name) {
        const auto it = ids.find(name);
        return it == ids.end() ? 0xFFFFFFFFu : it->second;
    };
    // The last number tells the two discrete parameters apart: 3 for the one with named values, 0
    // for the one without. Every other id, known or not, gets the default-constructed info, so the
    // optional is never empty here.
    options.mParamInfo = [](std::uint32_t id) -> std::optional<ControllerParamInfo> {
        if (id == 12)
            return ControllerParamInfo{true, 3, 3};
        if (id == 13)
            return ControllerParamInfo{true, 2, 0};
        return ControllerParamInfo{};
    };
    return options;
}

struct FileFixture
{
    TestSupport::TempFolder folder;

    // Adds the XML declaration and the root node, so a body is just the root's children and may
    // hold several elements side by side. A test that needs a file without this frame has to call
    // folder.Write itself.
    std::string Write(const std::string& name, const std::string& body)
    {
        return folder.Write(name, "<?xml version=\"1.0\"?>\n<rootnode>\n" + body + "\n</rootnode>\n");
    }
    // A main file with a default controller "A" and the given controller elements.
    std::string Main(const std::string& controllers)
    {
        return Write("main.xml", "<defaultcontroller name=\"A\"/>\n" + controllers);
    }
};

// Gives the text of the CException, or "loaded" when nothing was thrown. The bool from LoadFile is
// dropped, so "loaded" also covers a load that returned false. An exception of another type is not
// caught and fails the test.
std::string LoadError(ControllerDefinitions& definitions, const std::string& path)
{
    try
    {
        definitions.LoadFile(path, Options());
    }
    catch (const CException& error)
    {
        return error.what();
    }
    return "loaded";
}

} // namespace

TEST(ControllerDefinitions, ReadsControllersPortsAndOptions)
{
    FileFixture files;
    // Repeating midiname and inputname in one element is not well-formed XML, so a strictly
    // conforming parser would refuse this file. The loader has to accept it and keep both values
    // in the order written.
    const std::string path = files.Main(R"(
<controller name="A" midiname="PortA" midiname="PortB" inputname="InA" inputname="InB" substr="1"
            patchid_setvalues="0x22" patchid_global="041" openoutput="0" synth="true" sleep_between_messages="false"
            midiforward="parts">
  <device midiname="Both"/>
  <device inputname="I" outputname="O"/>
</controller>
<controller name="B" midiname="X"/>
<controller name="A" midiname="Second"/>)");
    ControllerDefinitions definitions;
    ASSERT_TRUE(definitions.LoadFile(path, Options()));
    const ControllerDefinition& a = definitions.FindController("A");
    // The names of the controller node come first, then those of the devices in file order. A
    // device with midiname adds it to both lists ("Both"), while the other device adds "O" to the
    // outputs and "I" to the inputs.
    EXPECT_EQ(a.mOutputNames, (std::vector<std::string>{"PortA", "PortB", "Both", "O"}));
    EXPECT_EQ(a.mInputNames, (std::vector<std::string>{"InA", "InB", "Both", "I"}));
    EXPECT_EQ(a.mSubstr, 1u);
    EXPECT_EQ(a.mPatchIdSetValues, 0x22);
    // The text "041" is read by its prefix as octal, 4 * 8 + 1 = 33, just as "0x22" is read as
    // hexadecimal 34. A plain decimal reading would give 41.
    EXPECT_EQ(a.mPatchIdGlobal, 041) << "octal";
    EXPECT_FALSE(a.mOpenOutput);
    EXPECT_TRUE(a.mSynth);
    EXPECT_FALSE(a.mSleepBetweenMessages);
    // The word "parts" is stored as 2, yet the digit "2" is not accepted in the file, as the
    // refusal cases show.
    EXPECT_EQ(a.mMidiForward, 2);
    const ControllerDefinition& b = definitions.FindController("B");
    EXPECT_EQ(b.mInputNames, (std::vector<std::string>{"X"})) << "inputs copy the midinames";
    EXPECT_TRUE(b.mOpenOutput);
    EXPECT_TRUE(b.mSleepBetweenMessages);
    EXPECT_EQ(definitions.GetControllers().size(), 3u) << "a name may occur twice; lookups take the first";
    // Looking up an unknown name does not throw: it gives a definition with no name and no ports,
    // in which mOpenOutput still has its default of true.
    const ControllerDefinition& unknown = definitions.FindController("C");
    EXPECT_TRUE(unknown.mName.empty());
    EXPECT_TRUE(unknown.mOutputNames.empty());
    EXPECT_TRUE(unknown.mOpenOutput);
    // An empty preference falls back to the default controller named in the file.
    EXPECT_EQ(definitions.GetNameToSelect(""), "A");
    EXPECT_EQ(definitions.GetNameToSelect("B"), "B") << "the user's preference wins";
}

TEST(ControllerDefinitions, RefusesMalformedControllersWithTheirTexts)
{
    struct Case
    {
        std::string mBody;
        std::string mExpected;
    };
    // Errors found while a controller is being read carry the file and the controller's name. The
    // cases without this prefix spell out their own text, since those messages do not name the
    // controller.
    const std::string p = "main.xml: A : ";
    // Each expected text is only a part of the message, so it may stop early. In the
    // patchid_global case 0x80 is 128, one past the limit of 127. In the last case the controller
    // is valid, but the include without its attribute still fails the whole load.
    const std::vector<Case> cases = {
        {R"(<controller name="A" outputname="O"/>)", p + "outputname is not supported on the main <controller> node."},
        {R"(<controller name="A" midiname="A" midiname="B" inputname="X"/>)",
         p + "there must be as much midi input names as output names."},
        {R"(<controller name="A"><device midiname="M" inputname="I"/></controller>)",
         p + "In device nodes, you must give both outputname and inputname, or just midiname by itself."},
        {R"(<controller name="A"><device outputname="O"/></controller>)", p + "In device nodes, you must give both"},
        {R"(<controller name="A"><device/></controller>)", p + "In device nodes, you must give both"},
        {R"(<controller name="A"><device outputname="" inputname="I"/></controller>)",
         p + "output name required in device node."},
        {R"(<controller name="A"><device midiname="M" midiname="N"/></controller>)",
         p + "device node can have only 1 input name and 1 output name."},
        {R"(<controller name="A"/>)", p + "You must give at least 1 output name"},
        {R"(<controller name="A" midiname="M" midiforward="2"/>)",
         "main.xml: midiforward: expected (0/1/all/parts), got '2'."},
        {R"(<controller name="A" midiname="M" synth="yes"/>)",
         "Invalid argument for attribute synth in node synth: required one of 0, false, 1, true instead of : yes"},
        {R"(<controller midiname="M"/>)", "Attribute (name) required not defined"},
        {R"(<controller name="A" midiname="M" patchid_global="0x80"/>)",
         p + "patchid_global 0x80: its low byte must lie between 0 and 127."},
        {R"(<controller name="A" midiname="M" patchid_setvalues="abc"/>)", "main.xml: stoi"},
        {R"(<include/><controller name="A" midiname="M"/>)", "Attribute (controllers) required not defined"},
    };
    for (const Case& c : cases)
    {
        FileFixture files;
        const std::string path = files.Main(c.mBody);
        // A new object for each case, so that controllers left by an earlier case cannot influence
        // the check for emptiness below.
        ControllerDefinitions definitions;
        const std::string error = LoadError(definitions, path);
        EXPECT_NE(error.find(c.mExpected), std::string::npos) << c.mBody << "\n  gave: " << error;
        EXPECT_TRUE(definitions.GetControllers().empty()) << "a failed load leaves nothing half-built: " << c.mBody;
    }
}

// The value "z" is no number, so the load fails inside the parsing. Two lines are expected in a
// fixed order: first the parse error, then the error on opening the file.
TEST(ControllerDefinitions, FailedLoadIsLoggedAndNamesWhatFailed)
{
    FileFixture files;
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"midi", CLog::Info}}, &recorder);
    ControllerDefinitions definitions;
    EXPECT_NE(LoadError(definitions, files.Main("<controller name=\"A\" midiname=\"M\" patchid_global=\"z\"/>")), "loaded");
    // Stops the test here if lines are absent, because the checks below index the first two.
    ASSERT_GE(recorder.lines.size(), 2u);
    EXPECT_NE(recorder.lines[0].find("Error when parsing xml file: "), std::string::npos);
    EXPECT_NE(recorder.lines[1].find(" Error on opening XML file : "), std::string::npos);

    // Uses Write instead of Main, because Main puts a defaultcontroller in front of whatever it is
    // given.
    EXPECT_NE(LoadError(definitions, files.Write("nodefault.xml", "<controller name=\"A\" midiname=\"M\"/>")).find(
                  "Node (defaultcontroller) required not defined "),
              std::string::npos);
    // A file that does not exist is reported by the return value, not by an exception; a throw
    // would escape this direct call and fail the test.
    EXPECT_FALSE(definitions.LoadFile(files.folder.Slash() + "missing.xml", Options()));
}

TEST(ControllerDefinitions, StandaloneOptions)
{
    FileFixture files;
    ControllerDefinitions definitions;
    // The open-inputs setting stands on the default controller and the open-outputs setting on the
    // standalone node, so the result has to merge the two. The stray commas in midiinputs check
    // that empty entries are dropped: ",In 1,,In 2," yields two names, with their inner spaces
    // kept.
    ASSERT_TRUE(definitions.LoadFile(
        files.Write("s1.xml", R"(<defaultcontroller name="A" standaloneopenallinputs="1"/>
<standalone openalloutputs="1" midiinputs=",In 1,,In 2," excludedmidioutputs="Out"/>
<controller name="A" midiname="M"/>)"),
        Options()));
    const auto& config = definitions.GetStandaloneConfig();
    EXPECT_TRUE(config.mOpenAllInputs) << "kept from the default controller";
    EXPECT_TRUE(config.mOpenAllOutputs);
    EXPECT_TRUE(config.mEnableMidiOutput) << "all outputs turn output on";
    EXPECT_EQ(config.mMidiInputs, (std::vector<std::string>{"In 1", "In 2"}));
    EXPECT_EQ(config.mExcludedMidiOutputs, (std::vector<std::string>{"Out"}));

    // A root without controllers loads nothing and leaves the previous settings alone.
    EXPECT_FALSE(definitions.LoadFile(files.Write("s2.xml", R"(<defaultcontroller name="A"/><standalone/>)"),
                                      Options()));
    EXPECT_TRUE(definitions.GetStandaloneConfig().mOpenAllOutputs);

    // The first case sets openallinputs to "0" and is refused all the same: it is the presence of
    // both attributes that conflicts, not their values. In the last case "2" is not an accepted
    // boolean.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"(<standalone openallports="1" openallinputs="0"/>)",
         "<standalone> node : Can't use both openallports and (openallinputs or openalloutputs)"},
        {R"(<standalone openalloutputs="1" enablemidioutput="0"/>)",
         "<standalone> node : openalloutputs=\"1\" and enablemidioutput=\"0\" are incompatible."},
        {R"(<standalone openallports="2"/>)", "in node standalone"},
    };
    for (const auto& [standalone, expected] : refused)
    {
        const std::string error =
            LoadError(definitions, files.Main(standalone + "<controller name=\"A\" midiname=\"M\"/>"));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(ControllerDefinitions, IncludesProductFileAndDefaultName)
{
    FileFixture files;
    // This file carries a second include and a default name of its own. LoadFile uses neither,
    // whereas ParseControllerNames uses both, which is the difference this test pins down.
    files.Write("inc.xml", R"(<controller name="A" midiname="FromInclude"/><controller name="C" midiname="C"/>
<include controllers="nested.xml"/><defaultcontroller name="Ignored"/>)");
    files.Write("nested.xml", R"(<controller name="N" midiname="N"/>)");
    const std::string product = files.Write("product.xml", R"(<controller name="P" midiname="P"/>)");
    const std::string path = files.Write("main.xml", R"(<defaultcontroller name="Default"/>
<controller name="A" midiname="Main"/><include controllers="inc.xml"/><include controllers="empty.xml"/>)");
    // Written past the fixture's Write to get a file of zero bytes, without even a root node.
    // Including it adds nothing and does not fail the load.
    files.folder.Write("empty.xml", "");

    ControllersFileOptions options = Options();
    options.mProductFilePath = product;
    ControllerDefinitions definitions;
    ASSERT_TRUE(definitions.LoadFile(path, options));
    std::vector<std::string> names;
    for (const ControllerDefinition& d : definitions.GetControllers())
        names.push_back(d.mName);
    // In order: "A" from the main file, "A" and "C" from inc.xml, "P" from the product file, then
    // the empty "Default". "N" is absent because it is only reachable through the nested include.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A", "C", "P", "Default"}))
        << "includes do not nest; an unknown default gets an empty definition at the end";
    // Lookups take the first match and the main file's controllers come before the included ones,
    // so the main file overrides an include that uses the same name.
    EXPECT_EQ(definitions.FindController("A").mOutputNames.front(), "Main");
    EXPECT_TRUE(definitions.FindController("Default").mOutputNames.empty());
    EXPECT_TRUE(definitions.FindController("Default").mOpenOutput);

    // Within a file the default name is listed before the controllers, so "Ignored" precedes "C"
    // although it is written after it. The "A" of inc.xml is dropped as a repeat.
    EXPECT_EQ(ControllerDefinitions::ParseControllerNames(path, true, product),
              (std::vector<std::string>{"Default", "A", "Ignored", "C", "N", "P"}))
        << "the names listing follows nested includes, takes their default names and drops repeats";
}

// The file includes itself, so the listing must remember where it has been or it would never end.
// The second visit may add no names either.
TEST(ControllerDefinitions, NamesListingSurvivesAnIncludeCycle)
{
    FileFixture files;
    const std::string path =
        files.Write("loop.xml", R"(<defaultcontroller name="A"/><controller name="A" midiname="M"/>
<include controllers="loop.xml"/>)");
    // The default and the controller both name "A"; the main file's own names are not deduplicated.
    EXPECT_EQ(ControllerDefinitions::ParseControllerNames(path, true), (std::vector<std::string>{"A", "A"}));
}

// The file the instrument ships: every parameter it names is one of the framework's reserved
// parameters, and the "MIDI Controller" list holds the maker's controller models.
TEST(ControllerDefinitions, AuthoredFileLoadsWithTheReservedParameters)
{
    using Norvane::WrapperLib::ReservedIdTables;
    std::map<std::string, std::uint32_t, std::less<>> ids;
    const auto add = [&ids](const auto& names) {
        // The next id is 1000 plus the number of names so far. emplace leaves an existing name
        // alone and the size then stays the same, so a name found in two tables keeps its first id
        // and the ids remain distinct and consecutive.
        for (const std::string_view name : names)
            ids.emplace(std::string(name), static_cast<std::uint32_t>(ids.size() + 1000));
    };
    add(ReservedIdTables::kStateNames);
    add(ReservedIdTables::kVstNames);
    add(ReservedIdTables::kInternalNames);
    add(ReservedIdTables::kMidiControllerNames);
    ControllersFileOptions options;
    // Captures ids by reference, which holds because the map is declared before the options and
    // the definitions and so outlives both.
    options.mNameToId = [&ids](const std::string& name) {
        const auto it = ids.find(name);
        return it == ids.end() ? 0xFFFFFFFFu : it->second;
    };
    const std::string path = std::string(TARSEL_RESOURCES_FOLDER) + "/controllers/controllers.prefmidi.xml";
    ControllerDefinitions definitions;
    ASSERT_TRUE(definitions.LoadFile(path, options));
    EXPECT_EQ(definitions.GetDefaultControllerName(), "Generic MIDI Controller");
    const ControllerDefinition& quenby = definitions.FindController("Tonedeck Quenby mk3");
    // The actions are keyed by parameter id, so the name is first translated through the same map
    // the load used. Both calls to at throw when the entry is absent, which fails the test instead
    // of inserting a default.
    EXPECT_EQ(quenby.mParamActions.at(ids.at("Hardware Display")).mType, MidiMessageType::Lcd);
    EXPECT_EQ(quenby.mInitActions.size(), 2u);
    EXPECT_EQ(quenby.mCloseActions.size(), 1u);

    const std::vector<std::string> names = ControllerDefinitions::ParseControllerNames(path, true);
    for (const char* model : {"Generic MIDI Controller", "Tonedeck mk3", "Tonedeck mkII", "Tonedeck",
                              "Tonedeck Quenby mk3", "Tonedeck Quenby", "Palmkeys 3", "Palmkeys mkII", "Palmkeys",
                              "Pebblepad"})
        EXPECT_NE(std::find(names.begin(), names.end(), model), names.end()) << model;
}
