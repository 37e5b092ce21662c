/*
 * Checks how the constants of a description are read: the order they are evaluated in, the names
 * that are refused and the files they include. Most tests wrap a few elements in a description,
 * have a fresh loader read it from the scratch folder, then look at the default of a parameter
 * called Probe, at the loader's predefined info or at the logged error. Probe shows that a
 * constant can be used in an expression, not merely that it was stored. One test calls the include
 * loader directly, to watch its cache across two calls.
 */
#include "DescriptionTestSupport.h"

#include "xml/XmlTextDocument.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace DescriptionTestSupport;
using testing::HasSubstr;

namespace {

class DescriptionConstantsTest : public DescriptionTest
{
protected:
    // A description whose constants element holds the given elements and whose only own parameter
    // shows the value of an expression as its default.
    std::string WithConstants(const std::string& constants, const std::string& expression = "0")
    {
        // The constants are passed as the root's extra body, which Description places ahead of the
        // vst element, so they stand before the expression that uses them.
        return Description("<param name=\"Probe\" defaultvalnormeval=\"" + expression + "\"/>", "",
                           "<constants>" + constants + "</constants>");
    }
    // Needs a successful Read first, since it looks Probe up in the instrument's descriptors; the
    // callers assert Loaded before they use it.
    float ProbeDefault() const { return Param("Probe").mDefaultValue.GetFloat(); }
};

TEST_F(DescriptionConstantsTest, ConstantsUseEarlierOnesAndMayShareANameAcrossKinds)
{
    ASSERT_EQ(Read(WithConstants("<double name=\"a\" value=\"0.25\"/><double name=\"b\" value=\"a*3\"/>"
                                 "<string name=\"a\" value=\"text\"/>"
                                 "<double name=\"b\" value=\"9\" ignore-if-exists=\"1\"/>"
                                 "<double name=\"${c}\" value=\"0.5\"/>",
                                 "b")),
              Norvane::MultiThreadLoader::Loaded);
    // b is 0.25 * 3 = 0.75, taken from the a before it. A 9 here would mean that the second b had
    // replaced the first instead of being skipped.
    EXPECT_FLOAT_EQ(ProbeDefault(), 0.75f);
    const auto& info = mLoader->GetPredefinedInfo();
    EXPECT_EQ(info.mStringConstants.at("a"), "text");
    // The characters $, { and } are not among the reserved ones, so the name is kept exactly as
    // written.
    EXPECT_EQ(info.mArithmeticConstants.at("${c}"), 0.5);
}

TEST_F(DescriptionConstantsTest, Refusals)
{
    struct Case
    {
        std::string constants;
        std::string error;
    };
    // With ignore-if-exists="true" the second x is still refused; the flag is written as 1 where a
    // repeat is to be skipped. later*2 fails because later is defined only after it. Among strings
    // a name that contains another, or equals it, is a conflict, and the message puts the newer
    // name first: VOICE, then VOICES.
    const std::vector<Case> cases = {
        {"<double value=\"1\"/>", "Attribute (name) required not defined"},
        {"<double name=\"x\"/>", "Attribute (value) required not defined"},
        {"<double name=\"2pi\" value=\"1\"/>", "Constants can't begin with a '-' or a number: 2pi"},
        {"<string name=\"-x\" value=\"1\"/>", "Constants can't begin with a '-' or a number: -x"},
        {"<double name=\"\" value=\"1\"/>", "Constants can't begin with a '-' or a number: "},
        {"<double name=\"a+b\" value=\"1\"/>",
         "Invalid arithmetic constant name \"a+b\": contains reserved characters ( ()*/\\%+-<>=!&|)"},
        {"<double name=\"my var\" value=\"1\"/>",
         "Invalid arithmetic constant name \"my var\": contains reserved characters ( ()*/\\%+-<>=!&|)"},
        {"<double name=\"x\" value=\"1\"/><double name=\"x\" value=\"2\" ignore-if-exists=\"true\"/>",
         "Arithmetic constant \"x\" already exists !"},
        {"<double name=\"b\" value=\"later*2\"/><double name=\"later\" value=\"1\"/>", "Unknown constant: later"},
        {"<string name=\"VOICES\" value=\"1\"/><string name=\"VOICE\" value=\"2\"/>",
         "Conflict in constant names (one is a substring of the other): VOICE vs VOICES "},
        {"<string name=\"S\" value=\"1\"/><string name=\"S\" value=\"2\"/>",
         "Conflict in constant names (one is a substring of the other): S vs S "},
    };
    for (const Case& c : cases)
    {
        // Every case reads for the same instrument id, and the fixture clears the process-wide
        // registries only around a whole test, so without this the leftovers of one case could
        // meet the next.
        ResetRegistries();
        // Only the start is compared, which leaves room for text the loader adds after it.
        EXPECT_THAT(ReadError(WithConstants(c.constants)), testing::StartsWith(c.error)) << c.constants;
    }
    // Names the expression language cannot read are fine as texts.
    ResetRegistries();
    EXPECT_EQ(Read(WithConstants("<string name=\"a+b\" value=\"1\"/><string name=\"my var\" value=\"2\"/>")),
              Norvane::MultiThreadLoader::Loaded);
}

TEST_F(DescriptionConstantsTest, AnUnsupportedElementEndsTheConstantsOfAnIncludedFileOnly)
{
    // The unsupported int stands between two doubles: inner comes before it and must survive, lost
    // comes after it and must not.
    mFolder.Write("sub/more.xml", "<rootnode><constants><double name=\"inner\" value=\"0.5\"/><int name=\"n\" "
                                  "value=\"1\"/><double name=\"lost\" value=\"1\"/></constants></rootnode>");
    // after takes its value from inner, so a Probe of 0.5 proves two things: the included file's
    // constants reach the including one, and reading goes on there after the include.
    ASSERT_EQ(Read(WithConstants("<xmlfile filename=\"sub/more.xml\"/><double name=\"after\" value=\"inner\"/>",
                                 "after")),
              Norvane::MultiThreadLoader::Loaded);
    EXPECT_FLOAT_EQ(ProbeDefault(), 0.5f);
    EXPECT_FALSE(mLoader->GetPredefinedInfo().mArithmeticConstants.contains("lost"));
    // The unsupported element is only logged, with its tag and name; the reading as a whole still
    // ends as Loaded.
    EXPECT_TRUE(Logged("[ContentLoader::ParseConstants] [XML] Constants Node not supported in param xml: int title = n"));
}

TEST_F(DescriptionConstantsTest, IncludesResolveAgainstTheIncludingFileAndParseOnce)
{
    // desc.xml includes sub/more.xml, which includes ../other.xml (beside desc.xml), twice under two names.
    mFolder.Write("sub/more.xml", "<rootnode><constants><xmlfile filename=\"../other.xml\"/>"
                                  "<xmlfile filename=\"./../other.xml\"/></constants></rootnode>");
    // The flag lets this constant be met again through the second include without being refused as
    // a repeat.
    mFolder.Write("other.xml", "<rootnode><constants><double name=\"deep\" value=\"0.125\" ignore-if-exists=\"1\"/>"
                               "</constants></rootnode>");
    mFolder.Write("abs.xml", "<rootnode><constants><double name=\"abs\" value=\"0.25\"/></constants></rootnode>");
    // The leading slash of /abs.xml does not mean the root of the file system: the file is found
    // in the scratch folder, beside desc.xml.
    ASSERT_EQ(Read(WithConstants("<xmlfile filename=\"sub/more.xml\"/><xmlfile filename=\"/abs.xml\"/>", "deep+abs")),
              Norvane::MultiThreadLoader::Loaded);
    // 0.125 from the nested include plus 0.25 from abs.xml.
    EXPECT_FLOAT_EQ(ProbeDefault(), 0.375f);
    // The cache lives for one reading only.
    EXPECT_TRUE(mLoader->GetPredefinedInfo().mIncludedFiles.empty());
}

TEST_F(DescriptionConstantsTest, AFileIncludedUnderTwoNamesIsReadFromDiskOnce)
{
    // The second include finds the document parsed by the first, although the file has changed on
    // disk since: one reading reads each file once, under its canonical path.
    mFolder.Write("sub/a.xml", "<first/>");
    // The cache of parsed files is part of this object, so both calls below must be given the same
    // one.
    ContentLoader::SPredefinedInfo info;
    // desc.xml is never written in this test; its path only supplies the folder that the includes
    // start from.
    info.mCurrentFile = mFolder.File("desc.xml");
    const auto plain = ParseXmlText("<xmlfile filename=\"sub/a.xml\"/>", false);
    std::string canonical;
    XmlFileDocument& first = ContentLoader::LoadIncludedXmlFile(plain->GetRoot(), info, canonical);
    EXPECT_EQ(canonical, std::filesystem::canonical(mFolder.File("sub/a.xml")).string());

    mFolder.Write("sub/a.xml", "<second/>");
    const auto roundabout = ParseXmlText("<xmlfile filename=\"./sub/../sub/a.xml\"/>", false);
    std::string canonicalAgain;
    XmlFileDocument& again = ContentLoader::LoadIncludedXmlFile(roundabout->GetRoot(), info, canonicalAgain);
    // Comparing addresses shows that the second call returned the very document of the first, not
    // an equal copy, so the reference must stay valid across calls.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(canonicalAgain, canonical);
    EXPECT_STREQ(again.GetRoot()->name(), "first");
    EXPECT_EQ(info.mIncludedFiles.size(), 1u);
}

TEST_F(DescriptionConstantsTest, IncludeRefusals)
{
    mFolder.Write("empty.xml", "");
    mFolder.Write("bad.xml", "<rootnode><constants></rootnode>");
    // This parses without error but holds no element, so it gets past the parser and is refused
    // for its missing root.
    mFolder.Write("declaration.xml", "<?xml version=\"1.0\"?>");
    // The messages quote the full path of the file, which is known only at run time.
    const std::string folder = mFolder.Path().string();
    struct Case
    {
        std::string constants;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"<xmlfile/>", "Attribute (filename) required not defined"},
        {"<xmlfile filename=\"missing.xml\"/>", "xml file '" + folder + "/missing.xml' not found."},
        {"<xmlfile filename=\"empty.xml\"/>", "Failed to parse xml file '" + folder + "/empty.xml'"},
        {"<xmlfile filename=\"bad.xml\"/>", "Failed to parse file: " + folder + "/bad.xml"},
        {"<xmlfile filename=\"declaration.xml\"/>", "xml file '" + folder + "/declaration.xml' has no root node."},
    };
    for (const Case& c : cases)
    {
        ResetRegistries();
        EXPECT_THAT(ReadError(WithConstants(c.constants)), testing::StartsWith(c.error)) << c.constants;
    }
}

TEST_F(DescriptionConstantsTest, IncludeCyclesAreRefusedInsteadOfRecursingForever)
{
    // Constants that skip their repeats would otherwise let the cycle run until the stack overflows.
    mFolder.Write("a.xml", "<rootnode><constants><double name=\"a\" value=\"1\" ignore-if-exists=\"1\"/>"
                           "<xmlfile filename=\"b.xml\"/></constants></rootnode>");
    mFolder.Write("b.xml", "<rootnode><constants><xmlfile filename=\"a.xml\"/></constants></rootnode>");
    // The chain is desc.xml, a.xml, b.xml, a.xml: the error names the file that is reached a
    // second time while it is still being read.
    EXPECT_EQ(ReadError(WithConstants("<xmlfile filename=\"a.xml\"/>")),
              "Include cycle on file " + mFolder.File("a.xml"));

    // The main file including itself through a parameter include is a cycle too.
    ResetRegistries();
    // Read stores the text as desc.xml by default, and that name is what makes this include point
    // back at its own file.
    EXPECT_EQ(ReadError(Description("<xmlfile_parameters filename=\"desc.xml\"/>")),
              "Include cycle on file " + mFolder.File("desc.xml"));
}

} // namespace
