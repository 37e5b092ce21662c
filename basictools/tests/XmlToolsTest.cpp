/*
 * Exercises the XML helpers from disk to tree and back: files are read and parsed, nodes and
 * attributes are checked, documents are built or copied, and saves must either replace the target
 * or leave it alone. A missing file or root gives an empty, false or null result, while malformed
 * content throws, and CException texts are mostly compared through ThrownMessage without their
 * source position. rapidxml parses in place, so a text buffer must stay unchanged for as long as
 * the document pointing into it is used.
 */
#include "XmlTestSupport.h"

#include "UserFolder.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <csignal>
#include <stdexcept>

#include <sys/resource.h>
#include <utf8.h>

using namespace XmlTestSupport;

namespace {

// A new fixture object is made for each test, so each starts with its own folder. The tests that
// count directory entries at their end rely on this.
class XmlToolsTest : public ::testing::Test
{
protected:
    ScratchFolder mFolder;
};

const char* const Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

} // namespace

// ---- Reading and parsing

TEST_F(XmlToolsTest, ReadFileToStringReturnsExactBytesOrNothing)
{
    // The explicit length keeps the zero byte. The "\r\n" must come back unconverted, and 0xFF,
    // which no valid UTF-8 contains, shows that reading does not check the encoding.
    const std::string content("a\0b\r\n\xff", 6);
    WriteFile(mFolder.File("bin"), content);
    EXPECT_EQ(ReadFileToString(mFolder.File("bin")), content);
    EXPECT_EQ(ReadFileToString(mFolder.File("missing")), "");
    EXPECT_EQ(ReadFileToString(mFolder.Path().string()), "");
    // A FIFO in place of a description (the editor's, say) is refused, not waited on for ever;
    // so is a device, and a file above the cap is never read into memory.
    const std::string fifo = mFolder.File("Tarsel3_gui.xml");
    // Opening a FIFO for reading normally blocks until a writer appears. None does here, so a
    // reader that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadFileToString(fifo), "");
    // This device never reports an end of file, so reading until the end would not stop.
    EXPECT_EQ(ReadFileToString("/dev/zero"), "");
    const std::string giant = mFolder.File("giant.xml");
    WriteFile(giant, "<rootnode/>");
    // Extends the file with zero bytes to one byte above the cap, without the test having to build
    // that much content in memory.
    std::filesystem::resize_file(giant, Norvane::kDefaultFileSizeCap + 1);
    EXPECT_EQ(ReadFileToString(giant), "");
}

TEST_F(XmlToolsTest, LoadXmlRootNodeFindsRootnodeAfterDeclarationAndMark)
{
    const std::string path = mFolder.File("a.xml");
    // The mark's three bytes come before the declaration, and "other" comes before "rootnode", so
    // the root has to be found by name and not taken as the first element.
    WriteFile(path, "\xEF\xBB\xBF" + std::string(Declaration) + "<other/><rootnode version=\"1.2.3\"><x/></rootnode>");
    for (bool full : {false, true})
    {
        rapidxml::xml_document<> document;
        std::string text;
        // The returned node's name and values point into text, which therefore has to live as long
        // as root is used.
        rapidxml::xml_node<>* root = LoadXmlRootNode(path, document, text, full);
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->name(), "rootnode");
        EXPECT_EQ(GetXmlAttributeString(root, "version"), "1.2.3");
        // The declaration is kept as a node only in full mode.
        EXPECT_EQ(document.first_node()->type(), full ? rapidxml::node_declaration : rapidxml::node_element);
    }
}

TEST_F(XmlToolsTest, FilesWithoutRootnodeOrContentGiveNoRoot)
{
    const std::string declarationOnly = mFolder.File("decl.xml");
    WriteFile(declarationOnly, Declaration);
    const std::string empty = mFolder.File("empty.xml");
    WriteFile(empty, "");

    rapidxml::xml_document<> document;
    std::string text = "stale";
    // A declaration alone parses without error but holds no element, so there is no root to
    // return.
    EXPECT_EQ(LoadXmlRootNode(declarationOnly, document, text, false), nullptr);
    EXPECT_FALSE(ParseXmlFile(empty, document, text, false));
    // The buffer is emptied even though nothing was parsed, so no earlier content is left for the
    // caller to mistake for this file's.
    EXPECT_EQ(text, "");
    EXPECT_FALSE(ParseXmlFile(mFolder.File("missing.xml"), document, text, true));
    EXPECT_EQ(LoadXmlRootNode(mFolder.File("missing.xml"), document, text, true), nullptr);
}

TEST_F(XmlToolsTest, FullModeChecksClosingTagsDefaultModeDoesNot)
{
    const std::string path = mFolder.File("mismatch.xml");
    // The inner element is opened as "a" and closed as "b", while the outer tags match.
    WriteFile(path, "<rootnode><a></b></rootnode>");
    rapidxml::xml_document<> lenient;
    std::string text;
    EXPECT_NE(LoadXmlRootNode(path, lenient, text, false), nullptr);
    rapidxml::xml_document<> strict;
    // The parser has already read past the name "b" when it compares it with "a", so the excerpt
    // holds just the ">". This load also replaces text, so the lenient document must not be read
    // from here on.
    EXPECT_EQ(ThrownMessage([&] { LoadXmlRootNode(path, strict, text, true); }),
              "Failed to parse file: " + path + "\nwith message: \"invalid closing tag name\"\nat location: >");
}

TEST_F(XmlToolsTest, ParseErrorExcerptStopsAtTagEndLineEndOrHundredCharacters)
{
    struct Case
    {
        std::string content;
        std::string parserMessage;
        std::string excerpt;
    };
    // Longer than the 100 characters an excerpt may have, so the limit and not the line end has to
    // stop it.
    const std::string longLine(150, 'x');
    const Case cases[] = {
        // The excerpt runs to and includes the '>' of a tag that follows on the same line.
        {"<rootnode/>junk <c/> tail\n", "expected <", "junk <c/>"},
        // No '>' on the line: exactly 100 characters.
        {"<rootnode/>" + longLine + "\n", "expected <", longLine.substr(0, 100)},
        // Stops before the line feed.
        {"text\nmore", "expected <", "text"},
        // At the end of the text the excerpt is empty.
        {"<rootnode>", "unexpected end of data", ""},
    };
    for (const Case& c : cases)
    {
        const std::string path = mFolder.File("bad.xml");
        // The same file is rewritten for each case; opening it for output drops the previous
        // content.
        WriteFile(path, c.content);
        rapidxml::xml_document<> document;
        std::string text;
        EXPECT_EQ(ThrownMessage([&] { ParseXmlFile(path, document, text, false); }),
                  "Failed to parse file: " + path + "\nwith message: \"" + c.parserMessage +
                      "\"\nat location: " + c.excerpt)
            << c.content;
    }
}

// ---- Checking and reading nodes and attributes

TEST(XmlChecksTest, RequireXmlNodeReportsCallerPositionAndContext)
{
    rapidxml::xml_node<> node(rapidxml::node_element);
    EXPECT_NO_THROW(RequireXmlNode(&node, "caller.cpp", 1, "rootnode", ""));
    // Caught by hand because ThrownMessage strips the "(caller.cpp:42)" that this check is about.
    try
    {
        RequireXmlNode(nullptr, "caller.cpp", 42, "rootnode", "");
        FAIL();
    }
    catch (const Norvane::CException& e)
    {
        EXPECT_STREQ(e.what(), "Node (rootnode) required not defined (caller.cpp:42)");
    }
    // A non-empty context goes in front with a colon. The blank at the end remains because
    // MessageOf cuts at the last "(", which opens the position and not "(action)".
    EXPECT_EQ(ThrownMessage([] { RequireXmlNode(nullptr, "f", 1, "action", "actions"); }),
              "actions: Node (action) required not defined ");
}

TEST(XmlChecksTest, ParseXmlBoolAcceptsExactlyFourSpellings)
{
    EXPECT_FALSE(ParseXmlBool("0", "node", "attr"));
    EXPECT_FALSE(ParseXmlBool("false", "node", "attr"));
    EXPECT_TRUE(ParseXmlBool("1", "node", "attr"));
    EXPECT_TRUE(ParseXmlBool("true", "node", "attr"));
    // The match is exact, so other case and surrounding blanks are refused. For the empty string
    // the message simply ends after the colon and blank.
    for (const char* bad : {"TRUE", "yes", " 1", "", "1 "})
        EXPECT_EQ(ThrownMessage([&] { ParseXmlBool(bad, "knob", "visible"); }),
                  std::string("Invalid argument for attribute visible in node knob: required one of 0, false, 1, "
                              "true instead of : ") +
                      bad);
}

TEST(XmlChecksTest, AttributeReadersReportMissingAttributes)
{
    std::string text = "<e flag=\"true\" bad=\"2\" name=\"n\"/>";
    rapidxml::xml_document<> document;
    // The parser writes terminators and decoded characters into the buffer, so text has to be a
    // modifiable string that outlives the document.
    document.parse<0>(text.data());
    const rapidxml::xml_node<>* e = document.first_node();

    EXPECT_TRUE(GetXmlBoolAttribute(FindXmlAttribute(e, "flag"), "flag"));
    // The lookup returns null for an absent attribute, and the reader turns that into an exception
    // instead of a default value.
    EXPECT_EQ(ThrownMessage([&] { GetXmlBoolAttribute(FindXmlAttribute(e, "missing"), "missing"); }),
              "Attribute empty for node missing");
    // The reader is given a single name and uses it for both the attribute and the node in the
    // message.
    EXPECT_EQ(ThrownMessage([&] { GetXmlBoolAttribute(FindXmlAttribute(e, "bad"), "bad"); }),
              "Invalid argument for attribute bad in node bad: required one of 0, false, 1, true instead of : 2");

    EXPECT_EQ(GetXmlAttributeString(e, "name"), "n");
    // The whole name has to match; "nam" does not find "name".
    EXPECT_EQ(ThrownMessage([&] { GetXmlAttributeString(e, "nam"); }), "Attribute (nam) required not defined");
}

TEST(XmlChecksTest, ReadXmlVersion)
{
    struct Case
    {
        const char* attributes;
        int major, minor, patch;
        const char* error;
    };
    const Case cases[] = {
        {"version=\"3.5.1\"", 3, 5, 1, nullptr},
        {"version=\"1.2.3.4\"", 1, 2, 3, nullptr},
        {"version=\" 7.08.9x\"", 7, 8, 9, nullptr},
        {"version=\"3.5\"", 0, 0, 0, "Version without 2 . : 3.5"},
        {"version=\"3\"", 0, 0, 0, "Version without . : 3"},
        {"other=\"1.2.3\"", 0, 0, 0, "Attribute (version) required not defined"},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("<e ") + c.attributes + "/>";
        rapidxml::xml_document<> document;
        document.parse<0>(text.data());
        int major = 0, minor = 0, patch = 0;
        if (c.error)
            EXPECT_EQ(ThrownMessage([&] { ReadXmlVersion(document.first_node(), major, minor, patch); }), c.error);
        else
        {
            EXPECT_TRUE(ReadXmlVersion(document.first_node(), major, minor, patch));
            // The outer parentheses are needed because the preprocessor would otherwise split the
            // macro arguments at the commas inside the braces.
            EXPECT_EQ((std::array{major, minor, patch}), (std::array{c.major, c.minor, c.patch})) << c.attributes;
        }
    }
    std::string text = "<e version=\"1.x.3\"/>";
    rapidxml::xml_document<> document;
    document.parse<0>(text.data());
    int major = 0, minor = 0, patch = 0;
    // A part that is not a number at all surfaces as std::invalid_argument and not as CException,
    // so ThrownMessage would not catch it.
    EXPECT_THROW(ReadXmlVersion(document.first_node(), major, minor, patch), std::invalid_argument);
}

TEST(XmlChecksTest, GetPredefinedStyleName)
{
    // A node named "predefined-style" is the definition itself and answers with its title,
    // ignoring its own attribute "no". Other nodes answer with the attribute, and an absent
    // attribute or a null node gives an empty string.
    std::string text = "<r><predefined-style title=\"big\" predefined-style=\"no\"/><knob predefined-style=\"big\"/>"
                       "<knob/></r>";
    rapidxml::xml_document<> document;
    document.parse<0>(text.data());
    const rapidxml::xml_node<>* style = document.first_node()->first_node();
    EXPECT_EQ(GetPredefinedStyleName(style), "big");
    EXPECT_EQ(GetPredefinedStyleName(style->next_sibling()), "big");
    EXPECT_EQ(GetPredefinedStyleName(style->next_sibling()->next_sibling()), "");
    EXPECT_EQ(GetPredefinedStyleName(nullptr), "");
}

// ---- Building, copying and saving

TEST_F(XmlToolsTest, NewDocumentSavesAsDeclarationAndEmptyRootnode)
{
    EXPECT_EQ(CreateXmlDocument(nullptr), nullptr);
    EXPECT_FALSE(SaveXmlFile(mFolder.File("none.xml"), nullptr));

    rapidxml::xml_document<> document;
    rapidxml::xml_node<>* root = CreateXmlDocument(&document);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name(), "rootnode");
    const std::string path = mFolder.File("new.xml");
    ASSERT_TRUE(SaveXmlFile(path, &document));
    // The first line feed ends the root element's line and the second is added for the document
    // node.
    EXPECT_EQ(ReadFile(path), std::string(Declaration) + "<rootnode/>\n\n");
}

TEST_F(XmlToolsTest, BuiltNamesAndValuesOutliveCallerStrings)
{
    rapidxml::xml_document<> document;
    rapidxml::xml_node<>* root = CreateXmlDocument(&document);
    {
        std::string name = "preset";
        std::string attribute = "name";
        std::string value = "Lead & <Bass>";
        rapidxml::xml_node<>* node = AddXmlNode(&document, name, root);
        AddXmlAttribute(&document, node, attribute, value);
        // rapidxml nodes store pointers, so the helpers have to copy the text into the document.
        // Overwriting the strings while they still exist makes a kept pointer show up as "#"
        // characters, without depending on what freed memory holds.
        name.assign(name.size(), '#');
        value.assign(value.size(), '#');
    }
    const std::string path = mFolder.File("built.xml");
    ASSERT_TRUE(SaveXmlFile(path, &document));
    EXPECT_EQ(ReadFile(path),
              std::string(Declaration) + "<rootnode>\n\t<preset name=\"Lead &amp; &lt;Bass&gt;\"/>\n</rootnode>\n\n");

    // Saved files read back to the same structure.
    rapidxml::xml_document<> reread;
    std::string text;
    const rapidxml::xml_node<>* root2 = LoadXmlRootNode(path, reread, text, false);
    ASSERT_NE(root2, nullptr);
    // Reading back undoes the escaping, so the value equals what was passed in, not the "&amp;"
    // form in the file.
    EXPECT_EQ(GetXmlAttributeString(FindXmlChildElement(root2, "preset"), "name"), "Lead & <Bass>");
}

TEST(XmlBuildTest, CopyXmlNodeCopiesAttributesAndSubtreeAcrossDocuments)
{
    // Full mode is needed here: by default the parser drops comments, and the copy would have none
    // to keep.
    auto source = ParseXmlText("<slider a=\"1\" b=\"2\"><knob c=\"3\"><!--keep--><label>text</label></knob>"
                               "</slider>",
                               true);
    rapidxml::xml_document<> target;
    rapidxml::xml_node<>* root = CreateXmlDocument(&target);
    rapidxml::xml_node<>* copy = CopyXmlNode(&target, "copied", root, source->GetRoot());
    // Frees the source before the copy is printed, so a name or value still pointing into it would
    // be dangling.
    source.reset();

    // The new name applies to the top node alone; everything below keeps its names.
    EXPECT_EQ(PrintXmlToString(copy), "<copied a=\"1\" b=\"2\">\n"
                                      "\t<knob c=\"3\">\n"
                                      "\t\t<!--keep-->\n"
                                      "\t\t<label>text</label>\n"
                                      "\t</knob>\n"
                                      "</copied>\n");
    EXPECT_EQ(root->first_node(), copy);
}

// ---- The all-or-nothing save

TEST_F(XmlToolsTest, SaveReplacesTargetKeepsItsPermissionsAndNeverWritesThroughALink)
{
    rapidxml::xml_document<> document;
    CreateXmlDocument(&document);
    const std::string expected = std::string(Declaration) + "<rootnode/>\n\n";

    const std::string path = mFolder.File("settings.xml");
    // Longer than the new content, so writing over it without truncating would leave a tail
    // behind.
    WriteFile(path, "old content that is longer than the new one .................................");
    // Mode 0640. A replacement file created with default permissions would normally differ, so
    // equality shows that the mode was carried over from the old target.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    ASSERT_TRUE(SaveXmlFile(path, &document));
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);

    const std::string link = mFolder.File("link.xml");
    const std::string real = mFolder.File("real.xml");
    WriteFile(real, "old");
    std::filesystem::create_symlink(real, link);
    // A link could point anywhere (another user's file, the system's): the program's own files are
    // never written through one.
    EXPECT_FALSE(SaveXmlFile(link, &document));
    // The refused save must leave the link in place as well as the file behind it.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "old");
    // A target the user chose by its path: the link itself is replaced, what it pointed to stays.
    ASSERT_TRUE(WriteFileReplacing(link, "exported", {.linkAtTarget = LinkAtTarget::Replace}));
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(link), "exported");
    // The folder now holds settings.xml, link.xml and real.xml, so a leftover temporary file would
    // raise the count below to four.
    EXPECT_EQ(ReadFile(real), "old");

    // Nothing but the files themselves is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.Path()), {}), 3);
}

TEST_F(XmlToolsTest, FailedSaveLeavesTargetUnchangedAndReportsFalse)
{
    rapidxml::xml_document<> document;
    rapidxml::xml_node<>* root = CreateXmlDocument(&document);
    // The 4096 characters exceed the 1024-byte limit set below, so the write is certain to be cut
    // short.
    AddXmlAttribute(&document, root, "text", std::string(4096, 'v'));

    const std::string path = mFolder.File("target.xml");
    const std::string original = "<rootnode keep=\"1\"/>\n";
    WriteFile(path, original);

    // A write that fails part way (as on a full disk): the file size limit cuts it short.
    {
        struct rlimit saved
        {
        };
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write call fails and the save can report it.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved;
        // Lowers the soft limit alone, since a process without privileges could not raise a
        // lowered hard limit again.
        limited.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The result is kept and checked later because the limit covers the whole process,
        // including test output sent to a file; limit and handler are restored first.
        const bool saved_ok = SaveXmlFile(path, &document);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved_ok);
    }
    EXPECT_EQ(ReadFile(path), original);

    // A folder that does not exist and a target that is a folder.
    EXPECT_FALSE(SaveXmlFile(mFolder.File("no/such/folder.xml"), &document));
    // The target is an existing folder, which a file cannot replace.
    EXPECT_FALSE(WriteFileReplacing(mFolder.Path().string(), "x"));

    // Invalid UTF-8 makes the printer throw before anything is written.
    AddXmlAttribute(&document, root, "cut", "\xC3");
    // A lone lead byte throws instead of giving false, so callers of the save have to expect both.
    // The attribute stays in the document, which can no longer be printed, so this step comes
    // last.
    EXPECT_THROW(SaveXmlFile(path, &document), utf8::not_enough_room);
    EXPECT_EQ(ReadFile(path), original);

    // One entry means that just target.xml is left: the write cut short above must also have
    // removed its partial file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.Path()), {}), 1);
}
