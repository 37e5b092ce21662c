/*
 * Covers the ways a document is loaded, from a text, from a file and through the reader on top,
 * and above all how each reports failure. Malformed markup throws in all three. A missing or empty
 * file is no error for the file loader, which returns false or null, while the reader stays closed
 * and logs why. The file tests write their inputs into a scratch folder first and then load them
 * by path.
 */
#include "XmlTestSupport.h"

#include "XMLReader.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace XmlTestSupport;

TEST(XmlTextDocumentTest, RootIsFirstNodeAfterTheDeclaration)
{
    struct Case
    {
        const char* text;
        bool full;
        const char* rootName; // null: no root
    };
    // The flag decides whether comments become nodes. Without it the first row passes over the
    // comment to "a"; with it the third row gets the comment as root, whose name is empty. A
    // declaration is never the root, so a text holding nothing else has none.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><!--c--><a/><b/>", false, "a"},
        {"<?xml version=\"1.0\"?><a/><b/>", true, "a"},
        {"<!--c--><a/>", true, ""}, // the comment itself
        {"<?xml version=\"1.0\"?>", true, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases)
    {
        auto document = ParseXmlText(c.text, c.full);
        if (!c.rootName)
            EXPECT_EQ(document->GetRoot(), nullptr) << c.text;
        else
        {
            ASSERT_NE(document->GetRoot(), nullptr) << c.text;
            EXPECT_STREQ(document->GetRoot()->name(), c.rootName) << c.text;
        }
    }
    // A text has no path, so the message says "<string>" in its place. The location is empty
    // because the parser ran out of input there.
    EXPECT_EQ(ThrownMessage([] { ParseXmlText("<a>", false); }),
              "Failed to parse file: <string>\nwith message: \"unexpected end of data\"\nat location: ");
}

TEST(XmlFileDocumentTest, BothLoadEntryPoints)
{
    ScratchFolder folder;
    const std::string good = folder.File("good.xml");
    WriteFile(good, "<rootnode a=\"1\"/>");
    const std::string empty = folder.File("empty.xml");
    WriteFile(empty, "");
    const std::string bad = folder.File("bad.xml");
    WriteFile(bad, "<rootnode");

    std::unique_ptr<XmlFileDocument> slot;
    ASSERT_TRUE(XmlFileDocument::Load(good, slot, false));
    ASSERT_NE(slot, nullptr);
    // Kept to show by address that the failed loads below neither replace nor clear the document
    // already in the slot.
    const XmlFileDocument* loaded = slot.get();
    EXPECT_EQ(GetXmlAttributeString(slot->GetRoot(), "a"), "1");

    // Nothing to read leaves the slot as it was; so does a parse error.
    EXPECT_FALSE(XmlFileDocument::Load(empty, slot, false));
    EXPECT_FALSE(XmlFileDocument::Load(folder.File("missing.xml"), slot, true));
    EXPECT_THROW(XmlFileDocument::Load(bad, slot, false), Norvane::CException);
    EXPECT_EQ(slot.get(), loaded);

    // This overload returns the document itself, so null stands for the false of the other one;
    // malformed input still throws.
    EXPECT_EQ(XmlFileDocument::Load(empty, 0), nullptr);
    auto owned = XmlFileDocument::Load(good, 0);
    ASSERT_NE(owned, nullptr);
    EXPECT_STREQ(owned->GetRoot()->name(), "rootnode");
    EXPECT_EQ(ThrownMessage([&] { XmlFileDocument::Load(bad, 1); }),
              "Failed to parse file: " + bad + "\nwith message: \"expected >\"\nat location: ");
}

TEST(XMLReaderTest, OpensFilesWithRootnodeAndLogsTheOthers)
{
    ScratchFolder folder;
    const std::string good = folder.File("good.xml");
    WriteFile(good, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode><child/></rootnode>\n");
    const std::string declarationOnly = folder.File("decl.xml");
    WriteFile(declarationOnly, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    const std::string missing = folder.File("missing.xml");

    // Must exist before the first reader, or its lines would be missed. Lines add up over the
    // whole test, so each later case checks the next count and index.
    LogCapture capture({"gui"});
    Norvane::XMLReader reader(good);
    EXPECT_TRUE(reader.IsOpened());
    ASSERT_NE(reader.GetRoot(), nullptr);
    EXPECT_NE(FindXmlChildElement(reader.GetRoot(), "child"), nullptr);
    EXPECT_TRUE(capture.Lines().empty());

    Norvane::XMLReader notFound(missing);
    EXPECT_FALSE(notFound.IsOpened());
    EXPECT_EQ(notFound.GetRoot(), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("XMLReader.cpp:"), std::string::npos);
    EXPECT_NE(capture.Lines()[0].find(" [XMLReader]  File not found : " + missing), std::string::npos);

    // The file is well-formed and not empty but has no root element, which gives a different log
    // line than a missing file.
    Norvane::XMLReader noRoot(declarationOnly);
    EXPECT_FALSE(noRoot.IsOpened());
    EXPECT_EQ(noRoot.GetRoot(), nullptr);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_NE(capture.Lines()[1].find(" [XMLReader]  Error on opening XML file : " + declarationOnly),
              std::string::npos);

    // A FIFO is there, not missing: the line says what it is (and it is never waited on).
    const std::string fifo = folder.File("presets.featured.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Norvane::XMLReader notRegular(fifo);
    EXPECT_FALSE(notRegular.IsOpened());
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_NE(capture.Lines()[2].find(" [XMLReader]  File refused : " + fifo + " is not a regular file"),
              std::string::npos)
        << capture.Lines()[2];

    // Unlike the three cases above, a file that cannot be parsed is not turned into a closed
    // reader: the exception leaves the constructor, so callers must be ready to catch it.
    const std::string bad = folder.File("bad.xml");
    WriteFile(bad, "<rootnode><a></rootnode>");
    EXPECT_THROW(Norvane::XMLReader{bad}, Norvane::CException);
}
