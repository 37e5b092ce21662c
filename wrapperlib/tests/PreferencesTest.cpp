/*
 * Writes, damages and reloads the XML preferences file and checks what Load and Save leave in the
 * containers, on disk and in the log. The fixture gives each test a scratch folder with an empty
 * tmp folder, where the file is expected beside the resources folder passed to SetPath. Load is
 * fed hand-written text, and Save is compared with the exact bytes and then read back. Further
 * tests place links, FIFOs and oversized files at the path, look for leftover temporary files and
 * let two copies of the settings share one file.
 */
#include "Params/Preferences.h"
#include "Params/SharedPreferenceStrings.h"

#include "UserFolder.h"
#include "XmlTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Norvane::WrapperLib;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using XmlTestSupport::LogCapture;
using XmlTestSupport::ReadFile;
using XmlTestSupport::ScratchFolder;
using XmlTestSupport::WriteFile;
using Bytes = Preferences::DataBytes;

namespace {

// Source-location lines carry "[<function>] " right before the message.
bool HasLineEndingWith(const LogCapture& log, const std::string& category, const std::string& tail)
{
    for (const auto& line : log.Lines())
    {
        // Captured lines keep their line break, so it belongs to the tail. The size check comes
        // before the subtraction, which would wrap around for a shorter line.
        const std::string end = tail + "\n";
        if (line.find("| " + category) != std::string::npos && line.size() >= end.size() &&
            line.compare(line.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

// For messages whose end varies, such as parser text or the name of a kept copy.
bool HasLineContaining(const LogCapture& log, const std::string& category, const std::string& text)
{
    for (const auto& line : log.Lines())
        if (line.find("| " + category) != std::string::npos && line.find(text) != std::string::npos)
            return true;
    return false;
}

// The same header and root serve as input for Load and as expected output of Save. A saved file
// has one more line break at its end, which the callers add.
std::string Root(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n" + entries + "</rootnode>\n";
}

class PreferencesFile : public testing::Test
{
protected:
    PreferencesFile()
    {
        // Save creates no folders, so tmp must exist beforehand. The resources folder is only
        // named, never made.
        folder.MakeFolder("tmp");
        prefs.SetPath(folder.Slash() + "resources/");
    }

    // Fills every container so that a load is seen to empty them.
    void FillWithStaleEntries()
    {
        prefs.mParams = {{"stale", 1.0f}};
        prefs.mDataParams = {{"stale", {1}}};
        prefs.mGuiValues = {{"stale", 1.0f}};
        prefs.mGuiStrings = {{"stale", "x"}};
    }

    // Must stay the first member: path is initialised from it, and members are built in the order
    // declared.
    ScratchFolder folder;
    Preferences prefs;
    std::string path = (folder.Path() / "tmp" / "plugin.pref.xml").string();
};

} // namespace

// Separators at the end are stripped, whether none, one, two or a backslash; then the last folder
// is swapped for tmp. So "/data/resources\" first becomes "/data/resources", and the file is
// /data/tmp/plugin.pref.xml.
TEST(PreferencesPath, FileLiesInTheTmpFolderBesideTheGivenOne)
{
    const struct
    {
        const char* folder;
        const char* file;
    } cases[] = {
        {"/Library/Norvane/Tarsel3/resources/", "/Library/Norvane/Tarsel3/tmp/plugin.pref.xml"},
        {"/Library/Norvane/Tarsel3/resources", "/Library/Norvane/Tarsel3/tmp/plugin.pref.xml"},
        {"/Library/Norvane/Tarsel3/resources//", "/Library/Norvane/Tarsel3/tmp/plugin.pref.xml"},
        {"/data/resources\\", "/data/tmp/plugin.pref.xml"},
    };
    for (const auto& [folder, file] : cases)
    {
        Preferences prefs;
        // Before SetPath there is no path at all, which Load treats as a missing file.
        EXPECT_TRUE(prefs.GetPath().empty());
        prefs.SetPath(folder);
        EXPECT_EQ(prefs.GetPath(), file) << folder;
    }
}

TEST_F(PreferencesFile, FixturesGiveResultContainersAndLogLine)
{
    struct Case
    {
        const char* title;
        std::optional<std::string> content; // none: no file at all
        // False does not mean empty containers: entries read before a missing attribute stay. Bad
        // data for one entry is logged but still counts as loaded.
        bool loaded;
        // A list, so duplicates stay in file order: "a" as 1 and then 2 gives two entries.
        std::vector<std::pair<std::string, float>> params;
        // Maps keep one entry for each name, and the last one read wins: "g" as 1 and then 2 gives
        // 2.
        std::map<std::string, float> gui;
        std::map<std::string, std::string> guiStrings;
        // Decoding goes by groups of four characters and stops at the first bad one. "AQIDBA*="
        // keeps the three bytes of "AQID" and drops the rest.
        std::vector<std::pair<std::string, Bytes>> data;
        std::string category;
        // A tail that ends in "(" is searched for anywhere in the line, because what follows the
        // bracket varies.
        std::string logTail; // the end of one line; empty: nothing logged
    };
    // Built at run time, since the scratch path is part of the message.
    const std::string badRead = "[XML] Error on parse preferences file " + path + " : ";
    const std::vector<Case> cases = {
        {"missing file", std::nullopt, false, {}, {}, {}, {}, "gui", "[Load]  xml pref file not found : " + path},
        {"zero-length file", "", false, {}, {}, {}, {}, "gui",
         "[Load]  Error on opening preferences XML file : " + path},
        {"other root", "<prefs><param name=\"a\" value=\"1\"/></prefs>", false, {}, {}, {}, {}, "gui",
         "[Load]  Error on opening preferences XML file : " + path},
        {"empty root", Root(""), true, {}, {}, {}, {}, "", ""},
        {"the four kinds",
         Root("<param name=\"Volume\" value=\"0.25\"/><gui name=\"Zoom\" value=\"1.5\"/>"
              "<guiStr name=\"MidiController\" value=\"Tonedeck 49\"/><param name=\"Blob\" data=\"AQID\"/>"),
         true, {{"Volume", 0.25f}}, {{"Zoom", 1.5f}}, {{"MidiController", "Tonedeck 49"}}, {{"Blob", {1, 2, 3}}}, "",
         ""},
        {"duplicates", Root("<param name=\"a\" value=\"1\"/><gui name=\"g\" value=\"1\"/><param name=\"a\" value=\"2\"/>"
                            "<gui name=\"g\" value=\"2\"/><guiStr name=\"s\" value=\"x\"/><guiStr name=\"s\" value=\"y\"/>"),
         true, {{"a", 1.0f}, {"a", 2.0f}}, {{"g", 2.0f}}, {{"s", "y"}}, {}, "", ""},
        {"other element read and ignored", Root("<window name=\"w\" value=\"3\"/><param name=\"a\" value=\"1\"/>"), true,
         {{"a", 1.0f}}, {}, {}, {}, "", ""},
        {"numbers by their leading digits", Root("<param name=\"a\" value=\"1.5abc\"/><param name=\"b\" value=\"abc\"/>"),
         true, {{"a", 1.5f}, {"b", 0.0f}}, {}, {}, {}, "", ""},
        {"data wins over value, whatever the element",
         Root("<gui name=\"g\" value=\"1\" data=\"AAE=\"/><anything name=\"e\" data=\"\"/>"), true, {}, {}, {},
         {{"g", {0, 1}}, {"e", {}}}, "", ""},
        {"other element without value stops the read",
         Root("<param name=\"a\" value=\"1\"/><window name=\"w\"/><param name=\"b\" value=\"2\"/>"), false,
         {{"a", 1.0f}}, {}, {}, {}, "gui", badRead + "Attribute (value) required not defined("},
        {"element without name stops the read", Root("<gui name=\"g\" value=\"1\"/><param value=\"2\"/>"), false, {},
         {{"g", 1.0f}}, {}, {}, "gui", badRead + "Attribute (name) required not defined("},
        {"bad data keeps the groups before the fault",
         Root("<param name=\"d\" data=\"AQIDBA*=\"/><param name=\"a\" value=\"1\"/>"), true, {{"a", 1.0f}}, {}, {},
         {{"d", {1, 2, 3}}}, "Preferences ", "[Load]  Error while reading preference (bad data for data pref d)"},
        {"data with a line break", Root("<param name=\"d\" data=\"AQID&#10;BAUG\"/>"), true, {}, {}, {},
         {{"d", {1, 2, 3}}}, "Preferences ", "[Load]  Error while reading preference (bad data for data pref d)"},
        {"data cut short", Root("<param name=\"d\" data=\"AQIDBAU\"/>"), true, {}, {}, {}, {{"d", {1, 2, 3}}},
         "Preferences ", "[Load]  Error while reading preference (bad data for data pref d)"},
        {"entities and nested elements",
         Root("<guiStr name=\"a&amp;b\" value=\"&lt;x&gt;&#10;&#xe9;\"><inner name=\"n\" value=\"1\"/></guiStr>"),
         true, {}, {}, {{"a&b", "<x>\n\xC3\xA9"}}, {}, "", ""},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // A fresh capture for each case, so lines from an earlier one cannot satisfy it. Bad data
        // is logged under the second category, whose name ends in a blank.
        LogCapture log({"gui", "Preferences "});
        // One fixture object serves all cases, so the previous file has to go or the missing-file
        // case would find it.
        std::filesystem::remove(path);
        if (c.content)
            WriteFile(path, *c.content);
        // Done before each load, so that the comparisons below show the old entries gone after
        // failed loads too.
        FillWithStaleEntries();

        EXPECT_EQ(prefs.Load(), c.loaded);
        EXPECT_EQ(prefs.mParams, c.params);
        EXPECT_EQ(prefs.mGuiValues, c.gui);
        EXPECT_EQ(prefs.mGuiStrings, c.guiStrings);
        EXPECT_EQ(prefs.mDataParams, c.data);
        // The empty test must come first, because back() may not be called on an empty string.
        if (c.logTail.empty())
            EXPECT_THAT(log.Lines(), IsEmpty());
        else if (c.logTail.back() == '(')
            EXPECT_TRUE(HasLineContaining(log, c.category, c.logTail)) << log.All();
        else
            EXPECT_TRUE(HasLineEndingWith(log, c.category, c.logTail)) << log.All();
    }
}

TEST_F(PreferencesFile, MalformedFileNamesTheParserError)
{
    LogCapture log({"gui"});
    // The root is closed while param is still open, so parsing fails before any element is taken
    // over.
    WriteFile(path, "<rootnode><param name=\"a\" value=\"1\"></rootnode>");
    EXPECT_FALSE(prefs.Load());
    EXPECT_TRUE(HasLineContaining(log, "gui",
                                  "[XML] Error on parse preferences file " + path + " : Failed to parse file: " + path))
        << log.All();
}

namespace {
// The files beside path that keep an unreadable copy of it.
std::vector<std::string> KeptAside(const std::string& path)
{
    // Collects by prefix alone: rfind with position 0 matches only at the start of the name. What
    // follows "corrupt-" is left open, so callers take the full name from here.
    std::vector<std::string> found;
    const std::string prefix = std::filesystem::path(path).filename().string() + ".corrupt-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    return found;
}
} // namespace

// Placed before a start: a link to another file, a FIFO, a file nested 70,000 levels deep and
// one far above the size cap. None may crash or hang the start or be lost to the next save.
TEST_F(PreferencesFile, AHostileFileIsRefusedTheDefaultsStandAndTheUsersBytesStay)
{
    // Its content is compared after each round; a save that wrote through the link would change
    // it.
    const std::string decoy = folder.File("account");
    WriteFile(decoy, "decoy");
    prefs.mParams = {{"a", 1.0f}};

    // Never read or written through, never waited on: the file stays as it is.
    for (const bool fifo : {false, true})
    {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link");
        LogCapture log({"gui"});
        // Removes the link itself and not its target, so the decoy survives into the FIFO round.
        std::filesystem::remove(path);
        if (fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink(decoy, path);
        // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would
        // hang here.
        EXPECT_FALSE(prefs.Load());
        EXPECT_TRUE(HasLineContaining(log, "gui", "Refused the preferences file " + path)) << log.All();
        // Filled again after the load, so that Save has something to write and its refusal is due
        // to the path alone.
        prefs.mParams = {{"a", 1.0f}};
        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(std::filesystem::is_symlink(path), !fifo);
        EXPECT_EQ(std::filesystem::is_fifo(path), fifo);
        EXPECT_EQ(ReadFile(decoy), "decoy");
        // Neither a link nor a FIFO is renamed as an unreadable copy; both stay where they were
        // put.
        EXPECT_TRUE(KeptAside(path).empty());
    }

    // Unreadable as settings: kept aside byte for byte, and the next save writes a fresh file.
    const std::size_t depth = 70000;
    // Every opened element is closed again, so the text is well formed and only its depth can
    // cause the refusal.
    std::string deep = "<rootnode>";
    for (std::size_t i = 0; i < depth; ++i)
        deep += "<a>";
    for (std::size_t i = 0; i < depth; ++i)
        deep += "</a>";
    deep += "</rootnode>";
    const std::string notXml = "<rootnode><param name=\"a\" value=\"1\"></rootnode>";
    // The same depth behind a declaration whose quote ends nowhere.
    const std::string hiddenDeep = "<!DOCTYPE x \">" + deep;
    for (const std::string& bytes : {deep, notXml, hiddenDeep})
    {
        LogCapture log({"gui"});
        std::filesystem::remove(path);
        // Clears the copies of the round before, as exactly one is expected below.
        for (const std::string& old : KeptAside(path))
            std::filesystem::remove(old);
        WriteFile(path, bytes);
        EXPECT_FALSE(prefs.Load());
        EXPECT_TRUE(prefs.mParams.empty());
        // Stops the test if there is no copy, since element 0 is used next.
        ASSERT_EQ(KeptAside(path).size(), 1u);
        EXPECT_EQ(ReadFile(KeptAside(path)[0]), bytes);
        EXPECT_TRUE(HasLineContaining(log, "gui", "was kept as " + KeptAside(path)[0])) << log.All();
        // With the bad file moved aside the path is free again: a save must succeed and its result
        // must load.
        prefs.mParams = {{"a", 1.0f}};
        ASSERT_TRUE(prefs.Save());
        ASSERT_TRUE(prefs.Load());
        EXPECT_EQ(prefs.mParams.size(), 1u);
    }

    // Far above the cap (sparse: no disk space used): refused without reading it, kept aside.
    std::filesystem::remove(path);
    for (const std::string& old : KeptAside(path))
        std::filesystem::remove(old);
    WriteFile(path, "<rootnode>");
    // Grows the file to 200 MiB, 209,715,200 bytes, without writing them.
    std::filesystem::resize_file(path, 200ull << 20);
    EXPECT_FALSE(prefs.Load());
    ASSERT_EQ(KeptAside(path).size(), 1u);
    // Comparing the sizes is enough and spares reading 200 MiB back.
    EXPECT_EQ(std::filesystem::file_size(KeptAside(path)[0]), 200ull << 20);
}

TEST_F(PreferencesFile, EmptyPathIsAMissingFile)
{
    LogCapture log({"gui"});
    // Has had no SetPath, unlike the fixture's object, so the message ends right after the colon.
    Preferences unset;
    EXPECT_FALSE(unset.Load());
    EXPECT_TRUE(HasLineEndingWith(log, "gui", "[Load]  xml pref file not found : "));
}

TEST_F(PreferencesFile, SavesFourRunsInTheirOrder)
{
    // Values are written with six decimals. 0.0000004 therefore becomes 0.000000 and comes back as
    // 0, a loss the reload below expects.
    prefs.mParams = {{"b", 0.5f}, {"a", -3.0f}, {"tiny", 0.0000004f}};
    // Put in as z, y but written as y, z: a map is saved in key order, while the parameter list
    // keeps its own order.
    prefs.mGuiValues = {{"z", 1.0f}, {"y", 2.25f}};
    // The text needs every kind of escaping. Because it holds double quotes the printer puts it in
    // single ones, and the line break and the accented letter become character references.
    prefs.mGuiStrings = {{"MidiController", "Tonedeck"}, {"Escaped", "a&b<\"c\">\n\xC3\xA9"}};
    prefs.SetDataParam("blob", "\x01\x02\x03\x04", 4);
    // A null pointer with length 0 is a valid entry. It is written with an empty data attribute
    // and survives the reload.
    prefs.SetDataParam("none", nullptr, 0);

    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(ReadFile(path), Root("\t<param name=\"b\" value=\"0.500000\"/>\n"
                                   "\t<param name=\"a\" value=\"-3.000000\"/>\n"
                                   "\t<param name=\"tiny\" value=\"0.000000\"/>\n"
                                   "\t<gui name=\"y\" value=\"2.250000\"/>\n"
                                   "\t<gui name=\"z\" value=\"1.000000\"/>\n"
                                   "\t<guiStr name=\"Escaped\" value='a&amp;b&lt;\"c\"&gt;&#10;&#xe9;'/>\n"
                                   "\t<guiStr name=\"MidiController\" value=\"Tonedeck\"/>\n"
                                   "\t<param name=\"blob\" data=\"AQIDBA==\"/>\n"
                                   "\t<param name=\"none\" data=\"\"/>\n") +
                                "\n");

    // Copied before the load, which replaces the containers it is compared with.
    const Preferences saved = prefs;
    ASSERT_TRUE(prefs.Load());
    // Spelled out instead of compared with the copy, because tiny has lost its value.
    EXPECT_THAT(prefs.mParams, ElementsAre(Pair("b", 0.5f), Pair("a", -3.0f), Pair("tiny", 0.0f)));
    EXPECT_EQ(prefs.mGuiValues, saved.mGuiValues);
    EXPECT_EQ(prefs.mGuiStrings, saved.mGuiStrings);
    EXPECT_EQ(prefs.mDataParams, saved.mDataParams);
}

TEST_F(PreferencesFile, FailedSavesLeaveTheFileAsItWas)
{
    LogCapture log({"gui"});
    prefs.mParams = {{"a", 1.0f}};
    // Puts a good file in place first, so the failed save below has something it could spoil.
    ASSERT_TRUE(prefs.Save());
    const std::string before = ReadFile(path);

    // Invalid UTF-8 is refused by the printer before anything is written.
    prefs.mGuiStrings = {{"bad", "\xC3"}};
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(HasLineContaining(log, "gui", "[XML] Error on write preferences file " + path + " : ")) << log.All();
    EXPECT_EQ(ReadFile(path), before);
    // Only the preferences file is left in the folder, so the refused save left no temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "tmp"), {}), 1);

    Preferences elsewhere;
    elsewhere.SetPath(folder.Slash() + "missing/resources");
    const std::string missing = folder.Slash() + "missing/tmp/plugin.pref.xml";
    EXPECT_EQ(elsewhere.GetPath(), missing);
    // Neither missing nor its tmp folder exists. Save must report that and must not create them,
    // as the last check confirms.
    EXPECT_FALSE(elsewhere.Save());
    EXPECT_TRUE(HasLineEndingWith(log, "gui", "[Save]  Failed to save preferences on file " + missing));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

// A save killed halfway leaves its temporary file beside the preferences, in a folder no scan
// visits: the next load removes it once its writer is gone, and nothing else.
TEST_F(PreferencesFile, ALoadRemovesTheTemporaryFilesOfKilledSavesOnly)
{
    prefs.mParams = {{"a", 1.0f}};
    ASSERT_TRUE(prefs.Save());
    // A process number that no longer runs: a child that ended.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and destructors, so the child neither runs test code nor
    // removes the scratch folder it shares with the parent.
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    // Reaping the child matters: until then it stays a zombie, and its process number would still
    // count as in use.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::filesystem::path tmp = folder.Path() / "tmp";
    // Named as a save of this program names it, by a process that is gone.
    const std::string killed = Norvane::TemporaryFileName("plugin.pref.xml");
    // Takes the name the program itself builds and swaps only the process number, so the test
    // follows if the rest of the pattern changes.
    const std::string dead = std::regex_replace(killed, std::regex("tmp-[0-9]+-"), "tmp-" + std::to_string(child) + "-");
    // This process's own number, so its writer counts as still running.
    const std::string running = ".plugin.pref.xml.tmp-" + std::to_string(::getpid()) + "-7";
    const std::string other = ".other.xml.tmp-" + std::to_string(child) + "-1";
    const std::string outside = (folder.Path() / "outside").string();
    WriteFile(outside, "my notes");
    // Carries the dead process number as well, so being a link is all that keeps it from removal.
    const std::string link = ".plugin.pref.xml.tmp-" + std::to_string(child) + "-2";
    for (const std::string& name : {dead, running, other})
        WriteFile((tmp / name).string(), "partial");
    std::filesystem::create_symlink(outside, tmp / link);

    EXPECT_TRUE(prefs.Load());
    EXPECT_FALSE(std::filesystem::exists(tmp / dead)) << dead;
    EXPECT_TRUE(std::filesystem::exists(tmp / running)) << "a save of this process may still be writing it";
    EXPECT_TRUE(std::filesystem::exists(tmp / other)) << "another file's, for whoever writes it";
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / link)) << "never a link";
    // The file the link points to is untouched too.
    EXPECT_EQ(ReadFile(outside), "my notes");
}

// Every close saves: a file that already holds the text is left as it is, any other is replaced.
TEST_F(PreferencesFile, OnlyAFileThatDiffersIsReplaced)
{
    // Tells a replaced file from one left alone even when the text is the same: a new file moved
    // into place has another inode number, while one rewritten in place keeps it.
    const auto inode = [this] {
        struct stat status
        {
        };
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        return status.st_ino;
    };
    const std::string one = Root("\t<param name=\"a\" value=\"1.000000\"/>\n") + "\n";
    const std::string two = Root("\t<param name=\"a\" value=\"2.000000\"/>\n") + "\n";
    prefs.mParams = {{"a", 1.0f}};
    ASSERT_TRUE(prefs.Save());
    ASSERT_EQ(ReadFile(path), one);

    struct Case
    {
        const char* what;
        float value;
        const char* fileBefore; // null: as the previous save left it
        bool replaced;
        // Refers to one or two above, which must outlive the table.
        const std::string& after;
    };
    const Case cases[] = {
        {"unchanged", 1.0f, nullptr, false, one},
        {"value changed", 2.0f, nullptr, true, two},
        {"file changed elsewhere", 2.0f, "<rootnode/>\n", true, two},
        {"file emptied", 2.0f, "", true, two},
    };
    // The order matters: each case starts from the file the one before left. The third repeats the
    // value 2, so only the change on disk can make Save replace the file.
    for (const Case& c : cases)
    {
        if (c.fileBefore != nullptr)
            std::ofstream(path, std::ios::trunc) << c.fileBefore;
        // Read after the outside change, so that only what Save does is measured.
        const ino_t before = inode();
        prefs.mParams = {{"a", c.value}};
        ASSERT_TRUE(prefs.Save()) << c.what;
        EXPECT_EQ(inode() != before, c.replaced) << c.what;
        EXPECT_EQ(ReadFile(path), c.after) << c.what;
    }
    // After all these saves no temporary file may remain beside the preferences.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "tmp"), {}), 1);
}

TEST(PreferencesEntries, SettersUpdateTheFirstEntryOrAppend)
{
    Preferences prefs;
    // Holds "a" twice on purpose. SetParam changes the first, from 1 to 9, and leaves the 3 alone;
    // the unknown "c" goes to the end.
    prefs.mParams = {{"a", 1.0f}, {"b", 2.0f}, {"a", 3.0f}};
    prefs.SetParam("a", 9.0f);
    prefs.SetParam("c", 4.0f);
    EXPECT_THAT(prefs.mParams, ElementsAre(Pair("a", 9.0f), Pair("b", 2.0f), Pair("a", 3.0f), Pair("c", 4.0f)));

    const std::uint8_t bytes[] = {7, 8, 9};
    prefs.SetDataParam("d", bytes, 3);
    // Replaces the whole entry, length included, so {7, 8, 9} becomes {7, 8}.
    prefs.SetDataParam("d", bytes, 2);
    // A null pointer with a length gives that many zero bytes; a length of 0 gives an empty entry
    // even with a valid pointer.
    prefs.SetDataParam("zeros", nullptr, 3);
    prefs.SetDataParam("empty", bytes, 0);
    const std::vector<std::pair<std::string, Bytes>> expected = {{"d", {7, 8}}, {"zeros", {0, 0, 0}}, {"empty", {}}};
    EXPECT_EQ(prefs.mDataParams, expected);

    prefs.mGuiStrings["MidiController"] = "Tonedeck";
    prefs.mGuiValues["Zoom"] = 1.5f;
    // The start values show that a failed lookup leaves the output alone.
    std::string text = "untouched";
    float value = -1.0f;
    // Texts and numbers are looked up apart: a name known as a number is not found as a text, nor
    // the other way round.
    EXPECT_FALSE(prefs.GetValue("Zoom", text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(prefs.GetValue("MidiController", text));
    EXPECT_EQ(text, "Tonedeck");
    EXPECT_FALSE(prefs.GetGuiValue("MidiController", value));
    EXPECT_EQ(value, -1.0f);
    EXPECT_TRUE(prefs.GetGuiValue("Zoom", value));
    EXPECT_EQ(value, 1.5f);
}

// Two instances' copies of one file: the one read earlier sees what the other saved since, and its
// own save keeps it; a text setting it holds itself stays its own.
TEST_F(PreferencesFile, AnEarlierCopyKeepsTheTextSettingsAnotherSaved)
{
    // The copy takes the path along, so both objects work on the same file from here on.
    Preferences earlier = prefs;
    std::string value = "untouched";
    EXPECT_FALSE(ReadSavedString(earlier, "Offer", value)) << "no file yet";
    AdoptSavedStrings(earlier);
    EXPECT_TRUE(earlier.mGuiStrings.empty());

    prefs.mGuiStrings = {{"Offer", "0"}, {"Skin", "dark"}};
    ASSERT_TRUE(prefs.Save());
    // Holds no "Offer" of its own, so the value read next can only come from the file.
    earlier.mGuiStrings = {{"Skin", "light"}};
    EXPECT_TRUE(ReadSavedString(earlier, "Offer", value));
    EXPECT_EQ(value, "0");
    // Adds the names this copy lacks and keeps those it has: "Offer" comes in as "0", while "Skin"
    // stays "light" against the "dark" on disk.
    AdoptSavedStrings(earlier);
    ASSERT_TRUE(earlier.Save());
    ASSERT_TRUE(prefs.Load());
    EXPECT_EQ(prefs.mGuiStrings, (std::map<std::string, std::string>{{"Offer", "0"}, {"Skin", "light"}}));

    std::ofstream(path, std::ios::trunc) << "<rootnode";
    // Back to one entry, so that anything taken from the broken file would raise the size above 1.
    earlier.mGuiStrings = {{"Skin", "light"}};
    AdoptSavedStrings(earlier);
    EXPECT_EQ(earlier.mGuiStrings.size(), 1u) << "a broken file adds nothing";
}
