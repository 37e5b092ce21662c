#include "ui/authoring/TutoEditorTestSupport.h"

#include "Authoring/TutorialEditor/TutoEditorFiles.h"
#include "Authoring/TutorialEditor/TutoEditorToolbar.h"
#include "ForeignEntry.h"
#include "LogTestSupport.h"
#include "TempFolder.h"
#include "UserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace TutoEditorTest;
namespace fs = std::filesystem;

namespace {

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        pclose(pipe);
    }
    return out;
}

std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The editor is an in-house tool: it opens only where its marker file exists.
TEST(TutoEditorMode, OpensOnlyWithItsMarkerFile)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.Path().string();
    EXPECT_EQ(TE::TutoEditorMarkerPath(root), root + "/Norvane/tutoeditormode.txt");
    EXPECT_FALSE(TE::IsTutoEditorModeActive(root));
    folder.Write("Norvane/tooltipmode.txt", "1");
    EXPECT_FALSE(TE::IsTutoEditorModeActive(root)) << "another mode's marker does not open it";
    folder.Write("Norvane/tutoeditormode.txt", "");
    EXPECT_TRUE(TE::IsTutoEditorModeActive(root)) << "the marker's content is not read";
}

// New tours: the template is written exactly; empty names, names with characters outside the
// shared set and existing names are refused without touching a file.
TEST(TutoEditorFiles, NewToursAreCreatedFromTheTemplateUnderAcceptedNamesOnly)
{
    TestSupport::TempFolder folder;
    const std::string tours = folder.Path().string();
    folder.Write("Intro.xml", "<rootnode/>");
    EXPECT_EQ(TE::NewTutorialTemplate().size(), 75u);

    struct Case
    {
        std::string name;
        std::string refusal;
    };
    for (const Case& c : std::vector<Case>{{"", "The tutorial name is empty."},
                                           {"Bad!", "Wrong character in tutorial name !"},
                                           {"a/b", "Wrong character in tutorial name !"},
                                           {"..", "Wrong character in tutorial name !"},
                                           {"Intro", "Name already exists, save under another name."}})
    {
        const TE::FileResult result = TE::CreateTutorialFile(tours, c.name, TE::NewTutorialTemplate());
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.message, c.refusal) << c.name;
    }
    EXPECT_EQ(NamesIn(tours), std::vector<std::string>{"Intro.xml"});
    EXPECT_EQ(ReadFileToString(tours + "/Intro.xml"), "<rootnode/>");

    const TE::FileResult made = TE::CreateTutorialFile(tours, "Intro2 (v2)", TE::NewTutorialTemplate());
    ASSERT_TRUE(made.ok) << made.message;
    EXPECT_EQ(ReadFileToString(tours + "/Intro2 (v2).xml"), TE::NewTutorialTemplate());

    // A tour another instance makes under the name after it was found free stays theirs.
    const Norvane::ScopedBeforeNoReplaceMoveForTesting other([&](const std::string& name) {
        if (name == "Taken.xml" && !fs::exists(tours + "/Taken.xml"))
            std::ofstream(tours + "/Taken.xml") << "<theirs/>";
    });
    const TE::FileResult taken = TE::CreateTutorialFile(tours, "Taken", TE::NewTutorialTemplate());
    EXPECT_FALSE(taken.ok);
    EXPECT_EQ(taken.message, "Name already exists, save under another name.");
    EXPECT_EQ(ReadFileToString(tours + "/Taken.xml"), "<theirs/>");
    EXPECT_EQ(NamesIn(tours), (std::vector<std::string>{"Intro.xml", "Intro2 (v2).xml", "Taken.xml"}));
}

// Moves replace their target; across file systems they copy, then remove the source; a failed
// move keeps the source and says why.
TEST(TutoEditorFiles, MovesReplaceTheTargetAndFallBackToCopyAcrossFileSystems)
{
    TestSupport::TempFolder folder;
    const std::string source = folder.Write("a.xml", "new");
    const std::string target = folder.Write("b.xml", "old");
    ASSERT_TRUE(TE::MoveFileOver(source, target).ok);
    EXPECT_EQ(ReadFileToString(target), "new");
    EXPECT_FALSE(fs::exists(source));

    const TE::FileResult missing = TE::MoveFileOver(source, target);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("Cannot move"), std::string::npos);
    EXPECT_EQ(ReadFileToString(target), "new");

    std::error_code error;
    const fs::path other = fs::path("/dev/shm") / ("tutoeditor-" + std::to_string(::getpid()));
    if (!fs::create_directories(other, error) || error)
        GTEST_SKIP() << "no second file system to move across";
    const TE::FileResult across = TE::MoveFileOver(target, (other / "b.xml").string());
    EXPECT_TRUE(across.ok) << across.message;
    EXPECT_EQ(ReadFileToString((other / "b.xml").string()), "new");
    EXPECT_FALSE(fs::exists(target));
    fs::remove_all(other, error);
}

// Export All: one file per tour under its name, the tours' presets, and a real ZIP archive beside
// the folder whose entries start at the folder's content.
TEST(TutoEditorFiles, ExportAllWritesTheFolderAndAZipWithoutLeadingFolder)
{
    TestSupport::TempFolder folder;
    const std::string first = folder.Write("tours/1_Intro.xml", "<rootnode><screen cond=\"next\"/></rootnode>");
    const std::string second = folder.Write("tours/sub/2_Filters.xml", "<rootnode/>");
    folder.Write("presets/Tarsel3/Tutorials/Start.tpreset", "preset bytes");
    const std::string out = folder.Path().string() + "/out";
    fs::create_directories(out);

    const TE::FileResult result = TE::ExportAllTutorials({{"Intro", first}, {"Filters", second}},
                                                         folder.Path().string() + "/presets/Tarsel3/Tutorials", out,
                                                         "05-March_14-03-07");
    ASSERT_TRUE(result.ok) << result.message;
    const fs::path exported = fs::path(out) / "export_tutorials_05-March_14-03-07";
    EXPECT_EQ(result.message, exported.string() + ".zip");
    EXPECT_EQ(NamesIn(exported), (std::vector<std::string>{"Filters.xml", "Intro.xml", "presets"}));
    EXPECT_EQ(ReadFileToString((exported / "presets" / "Start.tpreset").string()), "preset bytes");

    const std::string test = RunCommand("unzip -t '" + result.message + "'");
    EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
    const std::string listing = RunCommand("unzip -Z1 '" + result.message + "'");
    EXPECT_NE(listing.find("Intro.xml\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("presets/Start.tpreset\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("export_tutorials"), std::string::npos) << listing;
}

namespace {

class TutoEditorMigrationTest : public EditorFixture
{
};

} // namespace

// Migration gives position-chosen parents to the zones of every step and rewrites exactly those
// zone elements; a tour whose steps cannot be found in the text stays byte for byte as it was.
TEST_F(TutoEditorMigrationTest, RewritesZonesByStepAndLeavesUnmatchableFilesAlone)
{
    BuildEditor(1.0f);
    const std::string good = WriteTourFile("Good.xml", TutorialsTest::Tour(R"(
<screen cond="next" title="A"><zone x="10" y="100" w="30" h="40" id="1"/><zone x="1" y="2" w="3" h="4" parent="KnobA" offset-y="2"/></screen>
<screen cond="next" title="B"><zone x="20" y="5" w="30" h="10" id="2"/></screen>)"));
    const TE::FileResult migrated = TE::MigrateTutorialFile(*mController, good, "Good");
    ASSERT_TRUE(migrated.ok) << migrated.message;
    const std::string text = ReadFileToString(good);
    EXPECT_NE(text.find(R"(<zone x="10" y="100" w="30" h="40" id="1" parent="Main Viewport" offset-y="60" />)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(<zone x="1" y="2" w="3" h="4" parent="KnobA" offset-y="2"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<zone x="20" y="5" w="30" h="10" id="2" parent="Toolbar_Container" offset-y="5" />)"),
              std::string::npos)
        << text;

    // The first step closes itself: there is no "</screen>" after which the second step's zones
    // could be looked for.
    const std::string broken = TutorialsTest::Tour(R"(
<screen cond="next" title="A"/>
<screen cond="next" title="B"><zone x="20" y="5" w="30" h="10" id="2"/></screen>)");
    const std::string path = WriteTourFile("Broken.xml", broken);
    EXPECT_FALSE(TE::MigrateTutorialFile(*mController, path, "Broken").ok);
    EXPECT_EQ(ReadFileToString(path), broken);
}

// The migration tells in the tours' category which tour it starts on (by its name), which file
// reads empty and which is no tour; both are left as they are. With nothing to migrate it still
// says it is done.
TEST_F(TutoEditorMigrationTest, TellsWhichTourItMigratesAndWhichFileItLeaves)
{
    BuildEditor(1.0f);
    struct Case
    {
        const char* file;
        const char* text;
        const char* line;
        bool endsWithPath;
        bool migrated;
    };
    const Case cases[] = {
        {"Good.xml", R"(<rootnode><screen cond="next" title="A"/></rootnode>)", "MigrationStart migrating tuto: The tour",
         false, true},
        {"Empty.xml", "", "MigrationCan not read tuto file: ", true, false},
        {"Other.xml", "<other/>", "[LoadTutoFromPath] Failed to load tutorial", true, false},
    };
    const auto logged = [](const TestSupport::LogRecorder& recorder, const std::string& text) {
        return std::any_of(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
            return line.find("| gui ") != std::string::npos && line.find(text) != std::string::npos;
        });
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = WriteTourFile(c.file, c.text);
        TestSupport::LogRecorder recorder;
        TE::FileResult result;
        {
            TestSupport::ScopedLogCapture capture({{"gui", CLog::Info}}, &recorder);
            result = TE::MigrateTutorialFile(*mController, path, "The tour");
        }
        EXPECT_EQ(result.ok, c.migrated) << result.message;
        EXPECT_TRUE(logged(recorder, std::string(c.line) + (c.endsWithPath ? path : std::string())));
        EXPECT_EQ(ReadFileToString(path), c.text);
    }

    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture capture({{"gui", CLog::Info}}, &recorder);
        TE::TutoEditorToolbar toolbar(*mController, {});
        toolbar.Migrate();
    }
    EXPECT_TRUE(logged(recorder, "MigrationEnd migration of all tuto")) << "no tour action: nothing to migrate";
}

namespace {

// A converter folder holding a script that records its arguments, one a line, and then does what
// the test asks.
class TutoEditorParseTest : public ::testing::Test
{
protected:
    void WriteConverter(const std::string& behaviour)
    {
        mConverter = mFolder.Path() / "Norvane" / "parse_tuto";
        fs::create_directories(mConverter);
        const fs::path script = mConverter / "parse_tuto";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << (mFolder.Path() / "argv.txt").string() << "'\n"
                              << behaviour << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    TE::TutorialParse::Request MakeRequest(const std::string& id)
    {
        TE::TutorialParse::Request request;
        request.tutoId = id;
        request.converterFolder = mConverter.string();
        // As the editor gives it, without the final "/" the converter is told of.
        request.outputFolder = mTours.string();
        request.tutorialsFolder = mTours.string();
        request.stamp = "05-March_14-03-07";
        return request;
    }

    // Polls until the run reports, with a deadline far beyond what a busy machine needs.
    std::optional<TE::FileResult> RunToEnd(TE::TutorialParse& parse, const TE::TutorialParse::Request& request)
    {
        std::optional<TE::FileResult> outcome;
        const TE::FileResult started = parse.Start(request, [&](const TE::FileResult& r) { outcome = r; });
        EXPECT_TRUE(started.ok) << started.message;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!outcome && std::chrono::steady_clock::now() < deadline)
        {
            parse.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return outcome;
    }

    TestSupport::TempFolder mFolder;
    fs::path mConverter;
    fs::path mTours = mFolder.Path() / "resources" / "gui_xml" / "tutorials";
};

} // namespace

// The converter gets its six arguments exactly (an identifier with blanks and quotes stays one
// argument, the output folder ends in "/"); a run that writes tours keeps them and the old tours wait
// in the backup folder.
TEST_F(TutoEditorParseTest, TheConverterGetsItsArgumentsAsTheyAre)
{
    WriteConverter("echo '<rootnode/>' > \"$4/New.xml\"");
    mFolder.Write("resources/gui_xml/tutorials/Old.xml", "<rootnode/>");
    TE::TutorialParse parse;
    const std::string id = "doc 1 \"quoted\" 'x' $HOME;ls";
    const auto outcome = RunToEnd(parse, MakeRequest(id));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->ok) << outcome->message;
    EXPECT_EQ(outcome->message, "Tutorials successfully parsed");
    EXPECT_EQ(ReadFileToString((mFolder.Path() / "argv.txt").string()),
              "-id\n" + id + "\n-o\n" + mTours.string() + "/\n-token\n" + (mConverter / "token.json").string() + "\n");
    EXPECT_EQ(NamesIn(mTours), std::vector<std::string>{"New.xml"});
    EXPECT_EQ(NamesIn(mFolder.Path() / "resources" / "gui_xml" / "tutorials_backup_05-March_14-03-07"),
              std::vector<std::string>{"Old.xml"});
}

// A converter that fails, writes nothing, or never ends gives the old tours back.
TEST_F(TutoEditorParseTest, AFailedRunRestoresTheTours)
{
    struct Case
    {
        const char* behaviour;
        const char* message;
        std::int64_t timeoutMs;
    };
    for (const Case& c : {Case{"echo '<x/>' > \"$4/Half.xml\"; exit 3", "exit code 3", 60000},
                          Case{"exit 0", "no file were generated", 60000},
                          Case{"exec sleep 600", "did not finish in time", 0}})
    {
        WriteConverter(c.behaviour);
        mFolder.Write("resources/gui_xml/tutorials/Old.xml", "<rootnode>old</rootnode>");
        mFolder.Write("resources/gui_xml/tutorials/notes.txt", "notes");
        TE::TutorialParse parse;
        auto request = MakeRequest("id");
        request.timeoutMs = c.timeoutMs;
        const auto outcome = RunToEnd(parse, request);
        ASSERT_TRUE(outcome.has_value()) << c.behaviour;
        EXPECT_FALSE(outcome->ok);
        EXPECT_NE(outcome->message.find(c.message), std::string::npos) << outcome->message;
        EXPECT_EQ(NamesIn(mTours), (std::vector<std::string>{"Old.xml", "notes.txt"})) << c.behaviour;
        EXPECT_EQ(ReadFileToString((mTours / "Old.xml").string()), "<rootnode>old</rootnode>");
    }
}

// The converter runs as the user: one that another user could have put there or changed (the program or its folder
// writable by others, the program another user's) is not started, and nothing moves.
TEST_F(TutoEditorParseTest, AConverterAnotherUserCouldHaveChangedIsNotStarted)
{
    struct Case
    {
        const char* what;
        const char* reason;
        bool foreign;
        std::function<void(const fs::path& program)> change;
    };
    const std::vector<Case> cases = {
        {"the program writable by its group", "may be written by other users", false,
         [](const fs::path& program) { fs::permissions(program, fs::perms::group_write, fs::perm_options::add); }},
        {"its folder open to all", "may be written by other users", false,
         [](const fs::path& program) { ::chmod(program.parent_path().c_str(), 01777); }},
        {"the program another user's", "belongs to another user", true, [](const fs::path&) {}},
        // Last: the folder stays a link to the moved one for the cases after it.
        {"the machine-wide folder a link", "is a symbolic link", false,
         [](const fs::path& program) {
             const fs::path machineWide = program.parent_path().parent_path();
             fs::rename(machineWide, machineWide.string() + "-elsewhere");
             fs::create_directory_symlink(machineWide.filename().string() + "-elsewhere", machineWide);
         }},
    };
    for (const Case& c : cases)
        for (const TestSupport::ForeignBy way : TestSupport::ForeignWays(c.foreign, c.what))
        {
            SCOPED_TRACE(c.what + TestSupport::Describe(way));
            WriteConverter("echo '<rootnode/>' > \"$4/New.xml\"");
            mFolder.Write("resources/gui_xml/tutorials/Old.xml", "<rootnode/>");
            const fs::path program = mConverter / "parse_tuto";
            c.change(program);
            std::optional<TestSupport::ForeignEntry> foreign;
            if (c.foreign)
                foreign.emplace(program.string(), way);
            TE::TutorialParse parse;
            const TE::FileResult started = parse.Start(MakeRequest("id"), {});
            EXPECT_FALSE(started.ok);
            EXPECT_TRUE(started.message.starts_with("The parser is not started: ")) << started.message;
            EXPECT_NE(started.message.find(c.reason), std::string::npos) << started.message;
            EXPECT_FALSE(parse.IsRunning());
            EXPECT_EQ(NamesIn(mTours), std::vector<std::string>{"Old.xml"});
            EXPECT_FALSE(fs::exists(mFolder.Path() / "argv.txt"));
            foreign.reset();
            fs::remove_all(mConverter);
        }
}

// Refusals before anything moves: no identifier, no converter.
TEST_F(TutoEditorParseTest, RefusesWithoutIdentifierOrConverter)
{
    TE::TutorialParse parse;
    auto request = MakeRequest("");
    request.converterFolder = (mFolder.Path() / "missing").string();
    EXPECT_EQ(parse.Start(request, {}).message, "Error parsing the tutorial (internal).");
    request.tutoId = "id";
    EXPECT_EQ(parse.Start(request, {}).message, "The parser hasn't been found in : " + request.converterFolder + "/");
    EXPECT_FALSE(parse.IsRunning());
}
