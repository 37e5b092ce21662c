/*
 * Pins the values of shared constants and name tables that other code, description files and
 * users' files rely on. Expected values are written out again by hand or put together from smaller
 * constants, so a changed constant fails here instead of at a reader. Tables are checked for size
 * as well as content, with ASSERT where an index or iterator is used afterwards, because a wrong
 * size must end the test before the access. The tests share no state and can run in any order.
 */
#include "MainBundle.h"
#include "PresetFolderNames.h"
#include "PresetLoaderNames.h"
#include "PresetMetadataKeys.h"
#include "ReservedFileNames.h"
#include "SharedConstants.h"
#include "TutorialNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

TEST(SharedConstants, NameCharacterSets)
{
    EXPECT_EQ(AllowedNameCharacters.size(), 74u);
    // The twelve characters after the first 62 make up the 74. Their order is pinned too, as the
    // tail is compared as one string, and the blank is among them.
    EXPECT_EQ(AllowedNameCharacters.substr(62), "._- (){}[]&'");
    EXPECT_NE(AllowedNameCharacters.find(' '), std::string_view::npos);

    EXPECT_EQ(ExtraTextCharacters.size(), 13u);
    EXPECT_EQ(ExtraTextCharacters, std::string_view("+,;:!?=<>#/\\\""));

    // The two sets must stay disjoint, so a character moved into the name set has to leave the
    // extra set, and both sizes above change with it.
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
    // A note's number is 12 times its octave plus 2, plus its step from C. C3 is 12 * (3 + 2) =
    // 60, A3 is nine steps higher at 69, and the last, G8, is 12 * 10 + 7 = 127. Black keys are
    // named as sharps, as in "C#3".
    for (const Case& c : {Case{0, "C-2"}, Case{1, "C#-2"}, Case{11, "B-2"}, Case{12, "C-1"}, Case{24, "C0"},
                          Case{60, "C3"}, Case{61, "C#3"}, Case{69, "A3"}, Case{127, "G8"}})
        EXPECT_EQ(MidiNoteNames[c.note], c.name) << c.note;
}

// Users' preset, tag and playlist files on disk are found and read through these bytes: a constant
// that changes here loses them. The table is written out by hand on purpose.
TEST(SharedConstants, NamesThatFilesOnDiskRelyOn)
{
    struct Case
    {
        std::string_view constant;
        std::string_view expected;
    };
    // Each constant has a row of its own even where two share a text, such as JsonKeyPath and
    // LegacyPathAttr, since one could change without the other. Comparison is exact, so case
    // counts: LegacyPlaylistWord is "Playlist" but LegacyPlaylistNode is "playlist". A new
    // constant that ends up in files needs a row here.
    const Case cases[] = {
        {FactoryFolderName, "Factory"},
        {UserFolderName, "User"},
        {FactoryEditFolderName, "FactoryEdit"},
        {SharedFolderName, "Shared"},
        {TagsFolderName, "Tags"},
        {PlaylistsFolderName, "Playlists"},
        {TempFolderName, "tmp"},
        {JsonKeyVersion, "version"},
        {JsonKeyName, "name"},
        {JsonKeyDisplayName, "display_name"},
        {JsonKeyPath, "path"},
        {JsonKeyIdx, "idx"},
        {JsonKeyUuid, "uuid"},
        {JsonKeyColor, "color"},
        {JsonKeyShowInMenu, "show_in_menu"},
        {JsonKeyDateAdded, "date_added"},
        {JsonKeyInstrument, "instrument"},
        {JsonKeyPresets, "presets"},
        {JsonKeySongs, "songs"},
        {LegacyProjectsFolderName, "projects"},
        {LegacyProjectInfoFileName, "project_info.xml"},
        {LegacyConcertFileName, "plugin.concert.xml"},
        {LegacyPlaylistWord, "Playlist"},
        {PlaylistExtension, ".nplst"},
        {LegacyProjectExtension, ".thconcert"},
        {LegacyPlaylistBackupName, "PlaylistBackup.zip"},
        {LegacyProjectsBackupName, "ProjectsBackup.zip"},
        {LegacyPlaylistNode, "playlist"},
        {LegacyPresetNode, "preset"},
        {LegacyPathAttr, "path"},
        {LegacyNameAttr, "name"},
        {LegacyNotesAttr, "notes"},
        {SampleFileWildcard, "*.wav"},
        {FolderExplorerPathFileName, "folder_explorer_path.xml"},
        {BankImagePathComponent, "__Bank_Image"},
        {MetaKeyTags, "Tags"},
        {MetaKeyPlaylistPreset, "PlaylistPreset"},
        {MetaKeyInstrumentPart1, "InstrumentPart1"},
        {MetaKeyInstrumentPart2, "InstrumentPart2"},
        {MetaKeyInstVersionPart1, "InstVersionPart1"},
        {MetaKeyInstVersionPart2, "InstVersionPart2"},
        {MetaKeyVariationPart1, "InstrumentPart1VariationIdx"},
        {MetaKeyVariationPart2, "InstrumentPart2VariationIdx"},
        {MetaKeyHostVersionFirst, "TimbrehallVersionFirst"},
        {MetaKeyHostVersionLast, "TimbrehallVersionLast"},
        {MetaKeyOriginalPackName, "OriginalPackName"},
        {MetaKeyOriginalPresetName, "OriginalPresetName"},
        {MetaKeyOriginalFactory, "OriginalFactory"},
        {MetaKeyArtist, "Artist"},
        {MetaKeyType, "Type"},
        {MetaKeySubtype, "Subtype"},
        {MetaKeyCharacteristics, "Characteristics"},
        {MetaKeyHardwareVersion, "HardwareVersion"},
        {MetaKeyIsInitPreset, "IsInitPreset"},
        {MetaKeySampleDuration, "SampleDuration"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.constant, c.expected);
    // The three separators are single characters. Joining them into one string checks all of them
    // and shows which is which: comma after a name, bar after a value, semicolon after an entry.
    EXPECT_EQ(
        std::string({CharacteristicsNameSeparator, CharacteristicsValueSeparator, CharacteristicsEntryTerminator}),
        ",|;");
    ASSERT_EQ(PresetRootKinds.size(), 2u);
    EXPECT_EQ(PresetRootKinds[0], "Factory");
    EXPECT_EQ(PresetRootKinds[1], "User");
    EXPECT_EQ(ModifiedMark, "*");
}

TEST(SharedConstants, ReservedFileNamesAreWholeCapitalisedNames)
{
    const auto& reserved = ReservedFileNames();
    // The four device names CON, PRN, AUX and NUL, with COM1 to COM9 and LPT1 to LPT9, make 4 + 9
    // + 9 = 22.
    EXPECT_EQ(reserved.size(), 22u);
    for (const char* name : {"CON", "PRN", "AUX", "NUL", "COM1", "COM9", "LPT1", "LPT9"})
        EXPECT_EQ(reserved.count(name), 1u) << name;
    // The lookup is exact: readers capitalise first, and a longer name is not reserved.
    for (const char* name : {"con", "Con", "COM10", "LPT0", "CON1", "COM"})
        EXPECT_EQ(reserved.count(name), 0u) << name;
}

TEST(SharedConstants, ShadowAttributeNamesAreComposedFromTheirParts)
{
    const std::string shadow(ShadowAttr);
    // These checks fix how the names relate, not the text of ShadowAttr itself. The prefixes are
    // joined to it with nothing between, so any separator has to be part of the prefix. The dual
    // effect is the inner one with "dual-" in front, and the options add their ending to the
    // effect's full name.
    EXPECT_EQ(ShadowColorAttr, shadow + "-color");
    EXPECT_EQ(ShadowRadiusAttr, shadow + "-radius");
    EXPECT_EQ(ShadowOffsetAttr, shadow + "-offset");
    EXPECT_EQ(DropShadowFx, std::string(DropPrefix) + shadow);
    EXPECT_EQ(InnerShadowFx, std::string(InnerPrefix) + shadow);
    EXPECT_EQ(DualInnerShadowFx, "dual-" + std::string(InnerPrefix) + shadow);
    EXPECT_EQ(DropShadowApproxAttr, std::string(DropShadowFx) + "-allow-approximation");
    EXPECT_EQ(InnerShadowApproxAttr, std::string(InnerShadowFx) + "-allow-approximation");
    EXPECT_EQ(DualInnerShadowApproxAttr, std::string(DualInnerShadowFx) + "-allow-approximation");
    EXPECT_EQ(InnerShadowOverChildrenAttr, std::string(InnerShadowFx) + "-over-children");
    EXPECT_EQ(DualInnerShadowOverChildrenAttr, std::string(DualInnerShadowFx) + "-over-children");
    EXPECT_EQ(UseCacheAttr, "use-cache");
    EXPECT_EQ(OnValue, "on");
}

// The browsers' description files name these nodes, and a browser's bound parameters are addressed
// by position: the order is what a description relies on.
TEST(SharedConstants, BrowserAndPreviewNames)
{
    EXPECT_EQ(MCBRootNodeName, "##ROOT");
    EXPECT_EQ(MCBLegacyNodeName, "##LEGACY");
    const std::array<std::string_view, 5> bound = {"selected-item", "pre-selected-item", "selected-item-name",
                                                   "pre-selected-item-name", "legacy-activated"};
    EXPECT_EQ(MCBBoundParameterNames, bound);
    // The message element is completed by its text attribute and closing: it ends with a blank.
    EXPECT_EQ(PreviewMessageElement.back(), ' ');
    // The attribute is a complete text="..." pair built around PreviewNoWidgetText, so a change of
    // the message has to show in both constants. It fits straight between the message element,
    // with its closing blank, and PreviewElementEnd.
    EXPECT_EQ(PreviewNoWidgetAttr, "text=\"" + std::string(PreviewNoWidgetText) + "\"");
    EXPECT_EQ(PreviewElementEnd, "/>");
    EXPECT_TRUE(PreviewOpen.starts_with("<components "));
    EXPECT_TRUE(PreviewClose.ends_with("</components>"));
}

TEST(SharedConstants, PresetLoaderModes)
{
    struct Case
    {
        std::string_view text;
        std::int32_t mode;
    };
    ASSERT_EQ(PresetLoaderModes.size(), 3u);
    for (const Case& c : {Case{"single", 0}, Case{"multi", 1}, Case{"all", 2}})
    {
        const auto it = std::find_if(PresetLoaderModes.begin(), PresetLoaderModes.end(),
                                     [&](const auto& entry) { return entry.first == c.text; });
        // ASSERT, because the next line dereferences the iterator, and a missing text would leave
        // it at the end of the table. Entries are found by text, so their order in the table is
        // free.
        ASSERT_NE(it, PresetLoaderModes.end()) << c.text;
        EXPECT_EQ(it->second, c.mode) << c.text;
    }
    EXPECT_EQ(PresetLoaderDefaultMode, 2);
}

TEST(SharedConstants, TutorialTextStylesAndSwitchStatesAgreeInEveryForm)
{
    ASSERT_EQ(TutorialTextStyles.size(), 11u);
    EXPECT_EQ(TutorialTextStyles[0], "title");
    EXPECT_EQ(TutorialTextStyles[3], "header2");
    EXPECT_EQ(TutorialTextStyles[10], "above-header");
    const auto& names = TutorialTextStyleNames();
    const auto& numbers = TutorialTextStyleNumbers();
    const auto& menu = TutorialTextStyleMenuNumbers();
    ASSERT_EQ(names.size(), 11u);
    ASSERT_EQ(numbers.size(), 11u);
    ASSERT_EQ(menu.size(), 11u);
    // The list and the three maps have to agree for every style: the position gives the name, the
    // name gives the position back, and the menu number equals it. A style inserted in the middle
    // shifts all later numbers.
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ(names.at(i), TutorialTextStyles[static_cast<std::size_t>(i)]);
        EXPECT_EQ(numbers.at(names.at(i)), i);
        EXPECT_EQ(menu.at(i), i);
    }
    EXPECT_EQ(numbers.count("Title"), 0u);
    EXPECT_EQ(numbers.at("above-header"), 10);

    EXPECT_EQ(TutorialSwitchStateNames().at(1), "SwitchOn");
    EXPECT_EQ(TutorialSwitchStateNames().at(2), "SwitchOff");
    // Switch states count from 1, so 0 has no name, and at(0) would throw.
    EXPECT_EQ(TutorialSwitchStateNames().count(0), 0u);
    EXPECT_EQ(TutorialSwitchStateNumbers().at("SwitchOn"), 1);
    EXPECT_EQ(TutorialSwitchStateNumbers().at("SwitchOff"), 2);
    // Two constants with one text: either reads the same attribute.
    EXPECT_EQ(TutoHideAttr, TutoBodyHideAttr);
}

TEST(MainBundle, NameIsTheExecutableFileName)
{
    // The expected text is the file name of this test program, so renaming the program means
    // changing it here.
    EXPECT_EQ(GetMainBundleName(), "basictools_tests");
}
