/*
 * Writes validation reports from hand-made findings and checks the file through Python's csv
 * module, so an independent reader judges the quoting. Errors and warnings are gathered in two
 * containers, which the report writes one after the other below a title and a header. A second
 * test covers targets that cannot be written.
 */
#include "Authoring/SoundDesign/ValidationReport.h"

#include "Preset/InstrumentTable.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

// The designer's name contains quotes and the comments may contain commas, the characters that
// need quoting in CSV. The characteristics span two groups, yet the report puts them all into its
// last column as "Ambient, Cinematic, Warm".
PresetData Preset(const std::string& name, const std::string& comment)
{
    PresetData preset;
    preset.mId.mInstrument = ThisInstrumentId;
    preset.mId.mIsFactory = true;
    preset.mId.mName = name;
    preset.mId.mBank = "Warm Pack";
    preset.mId.mSoundDesigner = "Ann \"AE\" Example";
    preset.mId.mType = "Pad";
    preset.mId.mComment = comment;
    preset.mId.mCharacteristics = {{"Genres", {"Ambient", "Cinematic"}}, {"Styles", {"Warm"}}};
    return preset;
}

// Reads in binary mode so that line ends arrive unchanged. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SoundDesignReport, CommasAndQuotesStayInsideTheirFieldsAsPythonsCsvReadsThem)
{
    TestSupport::TempFolder folder;
    PresetCheckResultContainer errors;
    PresetCheckResultContainer warnings;
    errors.baseFolder = warnings.baseFolder = "/p";
    // Findings 5 and 44 have a title of their own in the report, while 41 falls back to "Check
    // 41".
    errors.AddResult(5, "Tarsel3/Factory/Warm Pack/Pad, Soft", Preset("Pad, Soft", "Warm, bright."));
    errors.AddResult(41, "rule, broken", Preset("Lead", "Plain."));
    warnings.AddResult(44, "Pad: wram -> (warm, ram)", Preset("Pad", "A wram pad."));
    const std::string report = folder.Path() / "report.csv";
    ASSERT_TRUE(WriteValidationReport(report, "Warm Pack", errors, warnings));
    EXPECT_FALSE(std::filesystem::exists(report + ".tmp"));

    // Each record becomes one line of tab-joined fields, its field count first.
    const std::string parsed = folder.Path() / "parsed.txt";
    const std::string script = "import csv,sys\n"
                               "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
                               "open(sys.argv[2],'w').write(''.join(str(len(r))+'|'+'\\t'.join(r)+'\\n' for r in rows))\n";
    const std::string scriptPath = folder.Path() / "parse.py";
    std::ofstream(scriptPath) << script;
    // Needs python3 on the path. The test stops here if the script fails, since there would be no
    // parsed text to compare.
    ASSERT_EQ(std::system(("python3 '" + scriptPath + "' '" + report + "' '" + parsed + "'").c_str()), 0);
    const std::string lines = ReadAll(parsed);
    const std::string title = lines.substr(0, lines.find('\n'));
    // Only the start is compared, as the rest of the title is not fixed. The leading 1 shows that
    // the title is a single field.
    EXPECT_EQ(title.rfind("1|Validation of bank Warm Pack on ", 0), 0u) << title;
    // An empty record, printed as 0 fields, stands before the header, between errors and warnings,
    // and at the end. Each finding must have 9 fields: a comma that escaped its quotes would raise
    // the count.
    EXPECT_EQ(lines.substr(lines.find('\n') + 1),
              "0|\n"
              "9|Preset\tDesigner\tBank\tInstrument\tType\tComment\tError Type\tError Message\tStyles\n"
              "9|Pad, Soft\tAnn \"AE\" Example\tWarm Pack\tTarsel\tPad\tWarm, bright.\t"
              "[Preset] All word should start with a capital letter\tTarsel3/Factory/Warm Pack/Pad, Soft\t"
              "Ambient, Cinematic, Warm\n"
              "9|Lead\tAnn \"AE\" Example\tWarm Pack\tTarsel\tPad\tPlain.\tCheck 41\trule, broken\t"
              "Ambient, Cinematic, Warm\n"
              "0|\n"
              "9|Pad\tAnn \"AE\" Example\tWarm Pack\tTarsel\tPad\tA wram pad.\t"
              "Preset's comment may contain spell errors\tPad: wram -> (warm, ram)\tAmbient, Cinematic, Warm\n"
              "0|\n");
}

TEST(SoundDesignReport, AnUnwritableTargetIsReportedAndLeavesNothingBehind)
{
    TestSupport::TempFolder folder;
    // A folder already has the target's name, so the report cannot take its place. The temporary
    // file must be gone after the failure too.
    const std::string target = folder.MakeFolder("taken");
    EXPECT_FALSE(WriteValidationReport(target, "Warm Pack", {}, {}));
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    // Here the parent folder does not exist, and it is not created for the report.
    EXPECT_FALSE(WriteValidationReport((folder.Path() / "missing/report.csv").string(), "Warm Pack", {}, {}));
}

} // namespace
