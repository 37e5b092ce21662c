// The comment, artist and spelling files of the sound-design tools over real preset files, and the
// import of hand-edited comment files, whose keys must stay below the presets folder.

#include "Authoring/SoundDesign/ExportCommentFiles.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetCheckResults.h"
#include "TempFolder.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

namespace {

// Checks the exports and the import against preset files on disk in a temporary folder. Write
// stores a preset at the path derived from its id, the operation under test runs, and Comment
// reads the stored text back from the same file. Import keys are paths relative to Root(), so a
// preset has to be written before a line can name it. CommentsFile uses one fixed file name, so
// each call replaces the import file of the call before.
class SoundDesignCommentFiles : public ::testing::Test
{
protected:
    // A preset where the presets root keeps it: <instrument>/Factory|User/<bank>/<name>.
    ListedPreset Write(const std::string& name, const std::string& comment, const std::string& artist = "")
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = "Pack A";
        preset.mId.mInstrument = ThisInstrumentId;
        preset.mId.mIsFactory = true;
        preset.mId.mComment = comment;
        preset.mId.mArtist = artist;
        // RelativePresetPath also gives the tests their import keys, so a key joined to Root()
        // leads to exactly this file.
        const std::string path = Root() + "/" + RelativePresetPath(preset.mId);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return {preset.mId, path};
    }
    std::string Root() const { return mFolder.Slash() + "presets"; }
    std::string Comment(const ListedPreset& listed) const
    {
        // Read from disk because listed.mId still holds the comment given to Write and would not
        // show what an import changed.
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(listed.mPath, preset, PresetData::UpgradeOnRead));
        return preset.mId.mComment;
    }
    std::string CommentsFile(const std::string& text) const
    {
        const std::string path = mFolder.Slash() + "comments.csv";
        // Binary mode keeps \r and \n as the test gives them. The unnamed stream is destroyed at
        // the end of the statement, which closes the file before the import opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TestSupport::TempFolder mFolder;
};

} // namespace

TEST_F(SoundDesignCommentFiles, ExportedCommentsAndArtistsImportBack)
{
    // The semicolon is the field separator, so the export writes "Dark; warm" as "Dark. warm". The
    // comma in the other comment can stay.
    const ListedPreset dark = Write("Dark Pad", "Dark; warm", "Ann");
    const ListedPreset air = Write("Air", "Soft, airy", "Bob");
    const PresetListExportInput input{{dark, air}, "Full Result List", mFolder.Slash()};

    EXPECT_EQ(ExportComments(input, {}).mText, "Successfully exported comments to text");
    EXPECT_EQ(ExportArtists(input, {}).mLevel, UtilityLevel::Ok);

    // Comment lines are keyed by the relative path, which the import needs to find the file;
    // artist lines carry the bare preset name.
    const std::string key = GetInstrumentName(ThisInstrumentId, true) + "/Factory/Pack A/";
    const std::string comments = XmlTestSupport::ReadFile(mFolder.Slash() + "Full Result List_COMMENTS.csv");
    EXPECT_EQ(comments, key + "Dark Pad;Dark. warm\n" + key + "Air;Soft, airy\n");
    EXPECT_EQ(XmlTestSupport::ReadFile(mFolder.Slash() + "Full Result List_ARTISTS.csv"), "Dark Pad;Ann\nAir;Bob\n");

    // The round trip is not lossless: the first preset ends with the full stop the export put in
    // place of its semicolon.
    const UtilityStatus imported = ImportComments({CommentsFile(comments), Root()}, {});
    EXPECT_EQ(imported.mText, "Successfully import comments into presets");
    EXPECT_EQ(Comment(dark), "Dark. warm");
    EXPECT_EQ(Comment(air), "Soft, airy");
}

TEST_F(SoundDesignCommentFiles, ImportSplitsAtTheFirstSeparatorAndUnquotesOnce)
{
    const ListedPreset preset = Write("Air", "old");
    const std::string key = RelativePresetPath(preset.mId);
    // Either ; or , ends the key, whichever comes first, so later commas belong to the comment.
    // One enclosing pair of quotes is removed. A lone quote is no pair, and doubled quotes inside
    // unquoted text stay doubled. A carriage return is kept as part of the comment.
    const struct
    {
        std::string line;
        std::string comment;
    } cases[] = {
        {key + ";\"Soft, airy\"", "Soft, airy"},
        {key + ",\"Soft, airy\"", "Soft, airy"},
        {key + ";\"", "\""},
        {key + ";say \"\"x\"\"", "say \"\"x\"\""},
        {key + ";crlf\r", "crlf\r"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ImportComments({CommentsFile(c.line + "\n"), Root()}, {}).mLevel, UtilityLevel::Ok) << c.line;
        EXPECT_EQ(Comment(preset), c.comment) << c.line;
    }
}

TEST_F(SoundDesignCommentFiles, ImportStopsAtTheFirstBadLineAndKeepsEarlierComments)
{
    const ListedPreset first = Write("First", "old");
    const ListedPreset second = Write("Second", "old");
    const std::string key1 = RelativePresetPath(first.mId);
    const std::string key2 = RelativePresetPath(second.mId);
    // Each status quotes the whole line. The fifth key climbs four levels from a path of four
    // parts, back to the presets root itself, and is refused all the same. The full path of an
    // existing preset is refused too.
    const struct
    {
        std::string badLine;
        std::string status;
    } cases[] = {
        {"", "Bad formatted: "},
        {"no separator here", "Bad formatted: no separator here"},
        {"Tarsel/Factory/Pack A/Missing;x", "Cannot load preset Tarsel/Factory/Pack A/Missing;x"},
        {"../outside;x", "Not a preset below the presets folder: ../outside;x"},
        {key1 + "/../../../../x;x", "Not a preset below the presets folder: " + key1 + "/../../../../x;x"},
        {first.mPath + ";x", "Not a preset below the presets folder: " + first.mPath + ";x"},
    };
    for (const auto& c : cases)
    {
        // The bad line sits between two good ones: the first is already saved and is not rolled
        // back, the last is never reached.
        const UtilityStatus status =
            ImportComments({CommentsFile(key1 + ";new\n" + c.badLine + "\n" + key2 + ";new\n"), Root()}, {});
        EXPECT_EQ(status.mLevel, UtilityLevel::Error);
        EXPECT_EQ(status.mText, c.status);
        EXPECT_EQ(Comment(first), "new");
        EXPECT_EQ(Comment(second), "old");
    }
    EXPECT_EQ(ImportComments({mFolder.Slash() + "none.csv", Root()}, {}).mText, "Error when trying to open file");

    UtilityControl stop;
    // A stop that is requested from the start prevents even the first line from being applied.
    stop.mStopRequested = [] { return true; };
    ImportComments({CommentsFile(key2 + ";stopped\n"), Root()}, stop);
    EXPECT_EQ(Comment(second), "old");
}

TEST_F(SoundDesignCommentFiles, SpellIssuesOfTheLastValidation)
{
    // Only the findings of kind 44 reach the file, one per line and in the order they were added.
    PresetCheckResultContainer warnings;
    warnings.AddBareResult(44, "Air: wierd -> (weird, wired)");
    warnings.AddBareResult(12, "not a spelling finding");
    warnings.AddBareResult(44, "Air: Zorbal");

    std::vector<std::string> reported;
    UtilityControl control;
    // Only the start goes through mReport; the outcome is the return value, so the list holds a
    // single text.
    control.mReport = [&](const UtilityStatus& status) { reported.push_back(status.mText); };
    const UtilityStatus status = ExportSpellIssues(SpellIssueMessages(warnings), mFolder.Slash(), control);

    EXPECT_EQ(reported, std::vector<std::string>{"Exporting spell issues to text"});
    EXPECT_EQ(status.mText, "Successfully exported spell issues to text");
    EXPECT_EQ(XmlTestSupport::ReadFile(mFolder.Slash() + "preset_spell_issues.txt"), "Air: wierd -> (weird, wired)\nAir: Zorbal\n");
    // Before any validation: an empty file and a hint, never a failure.
    EXPECT_EQ(ExportSpellIssues(SpellIssueMessages({}), mFolder.Slash(), {}).mLevel, UtilityLevel::Info);
    // The export does not create folders, and a missing one is an error even when there are no
    // issues to write.
    EXPECT_EQ(ExportSpellIssues({}, mFolder.Slash() + "no/such", {}).mLevel, UtilityLevel::Error);
}
