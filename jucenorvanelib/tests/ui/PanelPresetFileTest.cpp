/*
 * Checks the preset file helpers without any widget: listing a folder, turning values, paths and
 * binary data into text and back, and reading the XML that holds them. The listing tests work on a
 * temporary folder, while the document tests parse short strings through a shared helper and hand
 * over the root node. Much of the weight is on malformed input, which gives a neutral value, an
 * empty optional or a plain false, depending on the function.
 */
#include "Actions/PanelPresetFile.h"

#include "TempFolder.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Actions::PanelPresetFile;
using Strings = std::vector<std::string>;

TEST(PanelPresetFile, ListsTopLevelPresetsSortedWithDefaultFirstAndSubfoldersAfter)
{
    TestSupport::TempFolder folder;
    // Several entries are there to be left out: Lead.EXT because the extension is case-sensitive,
    // notes.txt for its type, and Keys/Deep/Hidden.ext because it lies two levels down.
    for (const char* file : {"Bass.ext", "Default.ext", "Arp.ext", "Lead.EXT", "notes.txt", "Pads/Warm.ext",
                             "Pads/Cold.ext", "Keys/Deep/Hidden.ext", "Aa/Zz.ext"})
        folder.Write(file, "x");
    // A directory whose name ends in the extension must not be taken for a preset.
    folder.MakeFolder("Folder.ext");

    struct Case
    {
        bool subfolders;
        bool defaultFirst;
        Strings expected;
    };
    // Subfolder entries follow all top-level ones instead of being merged by name: Aa/Zz comes
    // after Bass although it would sort before Arp.
    const Case cases[] = {
        {false, true, {"Default", "Arp", "Bass"}},
        {false, false, {"Arp", "Bass", "Default"}},
        {true, true, {"Default", "Arp", "Bass", "Aa/Zz", "Pads/Cold", "Pads/Warm"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelPresetFile::List(folder.Path(), "ext", c.subfolders, c.defaultFirst), c.expected)
            << c.subfolders << c.defaultFirst;
    EXPECT_TRUE(PanelPresetFile::List(folder.Path() / "missing", "ext", true, true).empty());
}

TEST(PanelPresetFile, EveryValueEncodingReadsBackWhatWasWritten)
{
    for (const float value : {0.0f, 0.5f, 1.0f, 0.123456f, 0.999999f})
    {
        // The text has six decimals, so the values tried here are ones that six decimals can
        // carry.
        const std::string text = PanelPresetFile::EncodeFloat(value);
        EXPECT_FLOAT_EQ(PanelPresetFile::DecodeFloat(text), value) << text;
    }
    EXPECT_EQ(PanelPresetFile::EncodeFloat(0.5f), "0.500000");
    // Reading stops at the first character that does not belong to the number; with no number at
    // the start the result is 0.
    EXPECT_EQ(PanelPresetFile::DecodeFloat("0.25abc"), 0.25f);
    EXPECT_EQ(PanelPresetFile::DecodeFloat("abc"), 0.0f);
    // A value is a decimal number: what is none reads as 0, never as a value no parameter can hold.
    for (const char* text : {"nan", "-nan", "inf", "-infinity", "1e60", "0x1p-1"})
        EXPECT_EQ(PanelPresetFile::DecodeFloat(text), 0.0f) << text;
    EXPECT_EQ(PanelPresetFile::DecodeFloat(" -0.5"), -0.5f);
    EXPECT_EQ(PanelPresetFile::DecodeFloat("2.5e-1"), 0.25f);

    const std::string base = "/samples/";
    EXPECT_EQ(PanelPresetFile::EncodePath("/samples/drums/kick.wav", base), "drums/kick.wav");
    EXPECT_EQ(PanelPresetFile::DecodePath("drums/kick.wav", base), "/samples/drums/kick.wav");
    EXPECT_EQ(PanelPresetFile::DecodePath("drums\\kick.wav", base), "/samples/drums/kick.wav");
    // A path outside the base folder, or any path when the base is empty, cannot be stored
    // relatively and becomes an empty text.
    EXPECT_EQ(PanelPresetFile::EncodePath("/elsewhere/kick.wav", base), "");
    EXPECT_EQ(PanelPresetFile::EncodePath("/samples/kick.wav", ""), "");
    EXPECT_EQ(PanelPresetFile::DecodePath("", base), "");
    // The limit applies to the whole result: base and name together would be 9 + 400 = 409 bytes.
    EXPECT_EQ(PanelPresetFile::DecodePath(std::string(400, 'a'), base).size(), PanelPresetFile::kMaxPathBytes);

    // These sizes cover all remainders of a division by three, and so each padding form, as well
    // as empty data.
    for (std::size_t size : {0u, 1u, 2u, 3u, 4u, 17u})
    {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 53 % 256);
        const std::string text = PanelPresetFile::EncodeData(bytes.data(), bytes.size());
        // Padding fills the last group of four: 17 bytes give 24 characters.
        EXPECT_EQ(text.size() % 4, 0u) << text;
        EXPECT_EQ(PanelPresetFile::DecodeData(text, size), bytes) << text;
    }
    EXPECT_EQ(PanelPresetFile::EncodeData("Man", 3), "TWFu");
    // The second argument fixes the size of the result: two decoded bytes are filled up with zeros
    // to four, and in the next check six are cut to two.
    EXPECT_EQ(PanelPresetFile::DecodeData("TWE=", 4), (std::vector<std::uint8_t>{'M', 'a', 0, 0}));
    EXPECT_EQ(PanelPresetFile::DecodeData("TWFuTWFu", 2), (std::vector<std::uint8_t>{'M', 'a'}));
    // In order: an incomplete group, a character outside the alphabet, too much padding, and a
    // lone character after a full group. Each rejects the whole text instead of returning the part
    // that could be decoded.
    for (const char* broken : {"TWF", "TW@u", "T===", "TWFuT"})
        EXPECT_FALSE(PanelPresetFile::DecodeData(broken, 4).has_value()) << broken;
}

// The root of a document parsed from text kept alive by the caller.
rapidxml::xml_node<>* Parse(std::string& text, rapidxml::xml_document<>& document)
{
    // rapidxml parses in place: it writes into the buffer and its nodes point there, so the text
    // must be modifiable and outlive the document.
    document.parse<0>(text.data());
    return FindXmlChildElement(&document, "rootnode");
}

TEST(PanelPresetFile, ADocumentIsValidOnlyWhenItsSizeMatchesItsParamNodes)
{
    struct Case
    {
        const char* body;
        bool valid;
    };
    // The declared count has to be present, numeric and equal to the number of param nodes. Zero
    // with no nodes is valid, but a missing size is not read as zero.
    const Case cases[] = {
        {"<size nb-params=\"2\"/><param value=\"1\"/><param value=\"2\"/>", true},
        {"<size nb-params=\"0\"/>", true},
        {"<param value=\"1\"/>", false},
        {"<size count=\"1\"/><param value=\"1\"/>", false},
        {"<size nb-params=\"3\"/><param value=\"1\"/><param value=\"2\"/>", false},
        {"<size nb-params=\"many\"/><param value=\"1\"/>", false},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("<rootnode>") + c.body + "</rootnode>";
        rapidxml::xml_document<> document;
        EXPECT_EQ(PanelPresetFile::IsPresetValid(*Parse(text, document)), c.valid) << c.body;
    }
}

TEST(PanelPresetFile, ParamNodesGiveTheirIdOrTheirPositionAndANodeWithoutValueStopsTheRead)
{
    std::string text = "<rootnode><param id=\"4\" value=\"a\"/><param value=\"b\"/><param id=\"-2\" value=\"c\"/>"
                       "<param id=\"x\" value=\"d\"/></rootnode>";
    rapidxml::xml_document<> document;
    const auto values = PanelPresetFile::ReadValues(*Parse(text, document));
    ASSERT_TRUE(values.has_value());
    std::vector<std::pair<std::int64_t, std::string>> read;
    for (const auto& v : *values)
        read.emplace_back(v.mIndex, v.mValue);
    // The second node has no id and takes its zero-based position, 1. An id that is not a number
    // gives 0, not the position 3, and a negative id is passed on as it stands, so indices need a
    // range check before use.
    EXPECT_EQ(read, (std::vector<std::pair<std::int64_t, std::string>>{{4, "a"}, {1, "b"}, {-2, "c"}, {0, "d"}}));

    std::string missing = "<rootnode><param id=\"0\" value=\"a\"/><param id=\"1\"/></rootnode>";
    rapidxml::xml_document<> other;
    // One node without a value discards the whole read, including the complete node before it.
    EXPECT_FALSE(PanelPresetFile::ReadValues(*Parse(missing, other)).has_value());
}

TEST(PanelPresetFile, OnlyAnExactFactoryFlagProtectsAPreset)
{
    struct Case
    {
        const char* body;
        bool factory;
    };
    // The flag is compared with exact case, and a missing flag or a missing protection node counts
    // as not factory.
    const Case cases[] = {
        {"<protection flag=\"Factory\"/>", true},  {"<protection flag=\"User\"/>", false},
        {"<protection flag=\"factory\"/>", false}, {"<protection/>", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("<rootnode>") + c.body + "</rootnode>";
        rapidxml::xml_document<> document;
        EXPECT_EQ(PanelPresetFile::IsFactory(*Parse(text, document)), c.factory) << c.body;
    }
}

} // namespace
