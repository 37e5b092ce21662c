// Reading look-and-feel descriptions: elements, refusals, included files and copies.
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/BaseLookAndFeel.h"
#include "LookAndFeel/LookAndFeelColourTable.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "LookAndFeelTestSupport.h"
#include "XmlSnippet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::LookAndFeel {
namespace {

using ::testing::StartsWith;
using Testing::XmlSnippet;

// An exception's text is its message followed by "(<location>:<line>)".
std::string Located(const std::string& message)
{
    // The bracket closes the match: with StartsWith, a message that merely begins with the
    // expected text and then goes on is rejected.
    return message + "(";
}

// Gives each test a folder of its own for description files and a context in which they are read.
// The block fonts come from the base fixture, so they are in place before any look and feel is
// made and are still there when the test body has ended.
class LookAndFeelReadingTest : public Testing::LookAndFeelFixture
{
protected:
    LookAndFeelReadingTest()
    {
        mContext.SetSyntaxVersion(2);
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folders, which matters because the destructor removes the folder with all
        // it holds.
        mFolder = std::filesystem::temp_directory_path()
                  / ("laf-reading-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(mFolder);
        // Lets descriptions write ${DIR}/name.xml for a file in this folder, although its path is
        // known only at run time.
        mContext.mConstants["DIR"] = mFolder.string();
    }
    ~LookAndFeelReadingTest() override { std::filesystem::remove_all(mFolder); }

    // A description file holding the given children of its first "lookandfeel" element.
    std::string WriteIncluded(const std::string& name, const std::string& lookAndFeelChildren)
    {
        const std::filesystem::path path = mFolder / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read as soon as the path is returned.
        std::ofstream(path) << "<rootnode><lookandfeel>" << lookAndFeelChildren << "</lookandfeel></rootnode>";
        return path.string();
    }

    // Reads into the caller's object, so successive calls add to the same settings. A refusal
    // passes through as a CException, which leaves the expectation on the result for readings that
    // come to their end.
    void Read(BaseLookAndFeel& lookAndFeel, const std::string& children)
    {
        const XmlSnippet snippet("<lookandfeel>" + children + "</lookandfeel>");
        EXPECT_TRUE(lookAndFeel.InitFromXML(snippet.Node(), mContext));
    }

    DeclarativeUI::SShared mContext;
    std::filesystem::path mFolder;
};

TEST_F(LookAndFeelReadingTest, ElementsSetOnlyWhatTheyName)
{
    struct Case
    {
        const char* children;
        const char* constant;
        float expected;
    };
    // A number is taken from the start of the text: leading blanks are skipped, a trailing unit is
    // ignored ("28px" gives 28) and text that starts with no digit gives 0 rather than an error.
    // When a name occurs twice the last value wins. The empty description and the toggle button
    // row show defaults left as they were; that button's attribute and child are accepted without
    // effect on the constant.
    const std::vector<Case> cases = {
        {"", "popupmenu-item-height", 32.0f},
        {R"(<constants name="popupmenu-item-height" value="28px"/>)", "popupmenu-item-height", 28.0f},
        {R"(<constants name="popupmenu-item-height" value="px28"/>)", "popupmenu-item-height", 0.0f},
        {R"(<constants name="combo-txt-padding" value="  3.5"/>)", "combo-txt-padding", 3.5f},
        {R"(<constants name="combo-roundedcorner" value="1"/><constants name="combo-roundedcorner" value="9"/>)",
         "combo-roundedcorner", 9.0f},
        {R"(<user_togglebutton on="1"><child/></user_togglebutton>)", "scrollbar-thumbindent", 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.children);
        // A new object for each case, so that no value set by an earlier row can pass for a
        // default.
        BaseLookAndFeel lookAndFeel("widget");
        Read(lookAndFeel, c.children);
        EXPECT_FLOAT_EQ(lookAndFeel.GetConstant(c.constant), c.expected);
    }

    BaseLookAndFeel lookAndFeel("widget");
    Read(lookAndFeel, R"(<user_togglebutton/><string name="popupmenu-tick-icon" value="x"/>)");
    EXPECT_FALSE(lookAndFeel.UsesJuceToggleButton());
    EXPECT_EQ(lookAndFeel.GetString("popupmenu-tick-icon"), "x");
    // A null node counts as a successful reading of nothing.
    EXPECT_TRUE(lookAndFeel.InitFromXML(nullptr, mContext));
    EXPECT_FALSE(lookAndFeel.UsesJuceToggleButton()) << "nothing is reset by a later reading";
}

TEST_F(LookAndFeelReadingTest, ColoursReachTheirToolkitIds)
{
    BaseLookAndFeel lookAndFeel("widget");
    mContext.mColourConstants["ACCENT"] = juce::Colour(0xFF102030);
    Read(lookAndFeel, R"(<colour name="combobox-text" value="ACCENT"/><colour name="scrollbar-thumb" value="#0A0B0C"/>)");
    // One described name drives three toolkit ids, so the text, the button and the arrow of a
    // combo box share a colour. The value may be a named constant of the context or a hex literal;
    // six digits give an opaque colour.
    for (const int id : {juce::ComboBox::textColourId, juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId})
        EXPECT_EQ(lookAndFeel.findColour(id).getARGB(), 0xFF102030u) << std::hex << id;
    EXPECT_EQ(lookAndFeel.findColour(juce::ScrollBar::thumbColourId).getARGB(), 0xFF0A0B0Cu);
}

TEST_F(LookAndFeelReadingTest, RefusedElementsNameTheFault)
{
    struct Case
    {
        const char* children;
        const char* message;
        // The operation the error names as its place; null where it names the source file.
        const char* function = nullptr;
    };
    // Constants and strings are separate sets of keys: combo-roundedcorner exists as a constant,
    // yet is refused in a string element. Names must match a key that already exists, and a
    // missing attribute is reported by the attribute's name, as with file in place of filename.
    const std::vector<Case> cases = {
        {"<color name=\"popupmenu-bg\" value=\"red\"/>", "[XML] Invalid Node in LookAndFeel: color"},
        {R"(<constants name="popupmenu-height" value="3"/>)",
         "Attribute popupmenu-height not initialized on lookandfeel CTOR", "InitFromXML"},
        {R"(<string name="combo-roundedcorner" value="3"/>)",
         "Attribute combo-roundedcorner not initialized on lookandfeel <string>", "InitFromXML"},
        {R"(<colour name="window-bg" value="red"/>)",
         "Colour window-bg is not a part of the colors available for look'n'feel customization.", "operator()"},
        {R"(<constants value="3"/>)", "Attribute (name) required not defined"},
        {R"(<string name="popupmenu-tick-icon"/>)", "Attribute (value) required not defined"},
        {R"(<xmlfile file="a.xml"/>)", "Attribute (filename) required not defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.children);
        BaseLookAndFeel lookAndFeel("widget");
        // What comes before the fault stays read.
        const std::string children = std::string(R"(<constants name="combo-txt-padding" value="7"/>)") + c.children;
        try
        {
            Read(lookAndFeel, children);
            // Reached only when no exception came. It records the failure without leaving the
            // test, so the checks after the handler still run for this case.
            ADD_FAILURE() << "accepted";
        }
        catch (const CException& error)
        {
            EXPECT_THAT(error.what(), StartsWith(Located(c.message)));
            if (c.function)
            {
                EXPECT_THAT(error.what(), StartsWith(Located(c.message) + c.function + ":"));
            }
        }
        EXPECT_FLOAT_EQ(lookAndFeel.GetConstant("combo-txt-padding"), 7.0f);
        // For the constants case this is the very name that was refused, so the failed attempt
        // must not have inserted it on the way.
        EXPECT_THROW(lookAndFeel.GetConstant("popupmenu-height"), std::out_of_range) << "no key is ever created";
    }
}

TEST_F(LookAndFeelReadingTest, IncludedFilesContributeTheirFirstLookAndFeel)
{
    // Written by hand because WriteIncluded makes a single lookandfeel element, and two are needed
    // to show that the first one (11) is used and the second (12) ignored.
    const std::filesystem::path twice = mFolder / "twice.xml";
    std::ofstream(twice) << R"(<rootnode><lookandfeel><constants name="combo-roundedcorner" value="11"/></lookandfeel>)"
                         << R"(<lookandfeel><constants name="combo-roundedcorner" value="12"/></lookandfeel></rootnode>)";
    WriteIncluded("inner.xml", R"(<constants name="combo-txt-padding" value="4"/>)");
    // The nested include shows that ${DIR} is also expanded inside an included file, and the
    // constant after it that the outer file is read on once the inner one is done.
    WriteIncluded("outer.xml", R"(<xmlfile filename="${DIR}/inner.xml"/><constants name="combo-two-triangles" value="1"/>)");

    BaseLookAndFeel lookAndFeel("widget");
    // The missing file comes first on purpose: it is passed over without an error, and the two
    // includes behind it still take effect.
    Read(lookAndFeel, R"(<xmlfile filename="${DIR}/missing.xml"/><xmlfile filename="${DIR}/twice.xml"/>)"
                      R"(<xmlfile filename="${DIR}/outer.xml"/>)");
    EXPECT_FLOAT_EQ(lookAndFeel.GetConstant("combo-roundedcorner"), 11.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.GetConstant("combo-txt-padding"), 4.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.GetConstant("combo-two-triangles"), 1.0f);

    // The same file twice in a row is no cycle.
    Read(lookAndFeel, R"(<xmlfile filename="${DIR}/inner.xml"/><xmlfile filename="${DIR}/inner.xml"/>)");
}

TEST_F(LookAndFeelReadingTest, IncludeCyclesAreRefusedNamingTheFile)
{
    const std::string self = WriteIncluded("self.xml", R"(<xmlfile filename="${DIR}/self.xml"/>)");
    const std::string first = WriteIncluded("first.xml", R"(<xmlfile filename="${DIR}/second.xml"/>)");
    // The detour through "/./" spells the path of first.xml differently. Compared as plain text,
    // the loop would go unnoticed until second.xml came round again, and the error would name that
    // file instead of first.xml.
    WriteIncluded("second.xml", R"(<constants name="combo-txt-padding" value="6"/><xmlfile filename="${DIR}/./first.xml"/>)");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"self.xml", self},
        {"first.xml", first},
    };
    for (const auto& [file, named] : cases)
    {
        SCOPED_TRACE(file);
        BaseLookAndFeel lookAndFeel("widget");
        try
        {
            Read(lookAndFeel, "<xmlfile filename=\"${DIR}/" + file + "\"/>");
            ADD_FAILURE() << "cycle accepted";
        }
        catch (const CException& error)
        {
            EXPECT_THAT(error.what(), StartsWith(Located("Look and feel file " + named + " includes itself")));
        }
        // The reader is usable again: its include stack unwound with the error.
        WriteIncluded("plain.xml", R"(<constants name="combo-roundedcorner" value="8"/>)");
        // Uses the same object that has just thrown. A new one would not show whether state was
        // left over from the failed reading.
        Read(lookAndFeel, R"(<xmlfile filename="${DIR}/plain.xml"/>)");
        EXPECT_FLOAT_EQ(lookAndFeel.GetConstant("combo-roundedcorner"), 8.0f);
    }
}

TEST_F(LookAndFeelReadingTest, IncludedFileWithoutRootIsRefused)
{
    const std::filesystem::path bare = mFolder / "bare.xml";
    // Well-formed, but the lookandfeel element is itself the root, where an included file needs a
    // rootnode around it.
    std::ofstream(bare) << "<lookandfeel/>";
    BaseLookAndFeel lookAndFeel("widget");
    try
    {
        Read(lookAndFeel, R"(<xmlfile filename="${DIR}/bare.xml"/>)");
        ADD_FAILURE() << "accepted";
    }
    catch (const CException& error)
    {
        EXPECT_THAT(error.what(), StartsWith(Located("Node (rootnode in file " + bare.string() + ") required not defined ")));
    }
}

TEST_F(LookAndFeelReadingTest, CopiesTakeColoursAndSettings)
{
    juce::LookAndFeel_V4 plain;
    // Two conspicuous values make the comparison below meaningful: a look and feel that kept only
    // the toolkit's own defaults would differ in them.
    plain.setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xFF010101));
    plain.setColour(juce::TextEditor::shadowColourId, juce::Colour(0xFF020202));
    BaseLookAndFeel fromPlain("copy", plain);
    for (const int id : LookAndFeelColourIdList)
        EXPECT_EQ(fromPlain.findColour(id), plain.findColour(id)) << std::hex << id;
    // A plain toolkit look and feel has no such constants to give, so the copy starts with the
    // built-in ones.
    EXPECT_FLOAT_EQ(fromPlain.GetConstant("popupmenu-item-height"), 32.0f);

    BaseLookAndFeel original("original");
    // Each setting differs from its default, for instance a thumb indent of 3 against 2, so a copy
    // that merely started afresh would be noticed.
    Read(original, R"(<user_togglebutton/><constants name="scrollbar-thumbindent" value="3"/>)"
                   R"(<string name="popupmenu-submenu-icon" value=">"/>)");
    original.setColour(PopupMenuSeparatorColourId, juce::Colour(0xFF030303));
    BaseLookAndFeel copy("copy", original);
    EXPECT_FALSE(copy.UsesJuceToggleButton());
    EXPECT_FLOAT_EQ(copy.GetConstant("scrollbar-thumbindent"), 3.0f);
    EXPECT_EQ(copy.GetString("popupmenu-submenu-icon"), ">");
    EXPECT_EQ(copy.GetName(), "copy");
    EXPECT_NE(copy.findColour(PopupMenuSeparatorColourId).getARGB(), 0xFF030303u) << "the separator is not copied";
}

// ---- The process-wide look and feel

class TestEditorLookAndFeel : public NLookAndFeel
{
public:
    // A subclass can live in a local scope, which lets a test watch what the end of the look and
    // feel does without going through the process-wide instance.
    TestEditorLookAndFeel() : NLookAndFeel("editor") {}
};

TEST_F(LookAndFeelReadingTest, NamedColoursFollowTheDescription)
{
    {
        TestEditorLookAndFeel lookAndFeel;
        const juce::Colour comboBefore = lookAndFeel.findColour(juce::ComboBox::backgroundColourId);
        // window-bg is accepted here although BaseLookAndFeel refuses it: this class also stores
        // named colours in NColour, whether or not a toolkit id belongs to them.
        Read(lookAndFeel, R"(<colour name="window-bg" value="#112233"/><colour name="combobox-text" value="#445566"/>)");
        EXPECT_EQ(NColour::GetInstance().GetColour("window-bg").getARGB(), 0xFF112233u);
        for (const int id : {juce::ComboBox::textColourId, juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId})
            EXPECT_EQ(lookAndFeel.findColour(id).getARGB(), 0xFF445566u) << std::hex << id;
        // Untouched names of the table take NColour's built-in values.
        EXPECT_NE(lookAndFeel.findColour(juce::ComboBox::backgroundColourId), comboBefore);
        EXPECT_EQ(lookAndFeel.findColour(juce::ComboBox::backgroundColourId),
                  NColour::GetInstance().GetColour("combobox-bg"));

        const juce::Colour popupBefore = lookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId);
        try
        {
            // The first element is valid and the second is refused, which separates the two
            // stages: NColour takes each colour as it is read, the toolkit ids are set after the
            // last element.
            Read(lookAndFeel, R"(<colour name="combobox-bg" value="#778899"/><colour name="popupmenu-highlight" value="red"/>)");
            ADD_FAILURE() << "accepted";
        }
        catch (const CException& error)
        {
            EXPECT_THAT(error.what(), StartsWith(Located("Colour popupmenu-highlight not defined.")));
        }
        EXPECT_EQ(NColour::GetInstance().GetColour("combobox-bg").getARGB(), 0xFF778899u);
        EXPECT_NE(lookAndFeel.findColour(juce::ComboBox::backgroundColourId).getARGB(), 0xFF778899u)
            << "the toolkit ids follow only a description read to its end";
        EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId), popupBefore);
    }
    // Checked after the inner scope has closed, since the release happens in the look and feel's
    // destructor. The fixture's fonts are still alive to count it.
    EXPECT_EQ(mFonts.mReleases, 1) << "the font registry is released with the look and feel";
    EXPECT_EQ(NColour::GetInstance().GetColour("window-bg").getARGB(), 0xFF27272Du) << "built-in value back";
    // NColour is process-wide, so it is destroyed here to keep this test's instance from reaching
    // the next one.
    NColour::DestroyInstance();
}

TEST_F(LookAndFeelReadingTest, ProcessWideInstanceReleasesTheRegistries)
{
    NLookAndFeel& lookAndFeel = NLookAndFeel::GetInstance();
    EXPECT_TRUE(lookAndFeel.GetName().empty());
    Read(lookAndFeel, R"(<colour name="flintel-blue" value="#010203"/>)");
    EXPECT_EQ(NColour::GetInstance().GetColour("flintel-blue").getARGB(), 0xFF010203u);
    // Ends the instance while the fixture's toolkit and fonts still exist. The colour check that
    // follows asks NColour again and finds the built-in value, so the described one does not
    // outlast the look and feel.
    NLookAndFeel::DestroyInstance();
    EXPECT_EQ(NColour::GetInstance().GetColour("flintel-blue").getARGB(), 0xFF008FF7u);
    NColour::DestroyInstance();
}

} // namespace
} // namespace Norvane::JuceNorvaneLib::LookAndFeel
