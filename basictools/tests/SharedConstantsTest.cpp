#include "MainBundle.h"
#include "SharedConstants.h"

#include <gtest/gtest.h>

#include <string>

TEST(SharedConstants, NameCharacterSets)
{
    EXPECT_EQ(AllowedNameCharacters.size(), 74u);
    EXPECT_EQ(AllowedNameCharacters.substr(62), "._- (){}[]&'");
    EXPECT_NE(AllowedNameCharacters.find(' '), std::string_view::npos);

    EXPECT_EQ(ExtraTextCharacters.size(), 13u);
    EXPECT_EQ(ExtraTextCharacters, std::string_view("+,;:!?=<>#/\\\""));

    for (char c : ExtraTextCharacters)
        EXPECT_EQ(AllowedNameCharacters.find(c), std::string_view::npos) << c;
}

TEST(SharedConstants, MidiNoteNames)
{
    ASSERT_EQ(MidiNoteNames.size(), 128u);
    struct Case
    {
        std::size_t note;
        std::string_view name;
    };
    for (const Case& c : {Case{0, "C-2"}, Case{1, "C#-2"}, Case{11, "B-2"}, Case{12, "C-1"}, Case{24, "C0"},
                          Case{60, "C3"}, Case{61, "C#3"}, Case{69, "A3"}, Case{127, "G8"}})
        EXPECT_EQ(MidiNoteNames[c.note], c.name) << c.note;
}

TEST(MainBundle, NameIsTheExecutableFileName)
{
    EXPECT_EQ(GetMainBundleName(), "basictools_tests");
}
