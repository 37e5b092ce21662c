// The start-up scan over user preset files that were copied, renamed or damaged outside the
// program, on a real database file in a temporary presets folder.
#include "DatabaseTestSupport.h"
#include "FixturePresetTree.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Norvane::JuceNorvaneLib;
using BrowserController = Norvane::JuceNorvaneLib::Browser::PresetBrowserController;
namespace fs = std::filesystem;

namespace {

class UserPresetScan : public ::testing::Test
{
protected:
    // Declared first because members are initialised in this order: mRoot is made from the folder
    // and mOwn from mRoot.
    TestSupport::TempFolder mFolder;
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::string mRoot = mFolder.MakeFolder("presets");
    std::string mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);

    // Each call builds a new controller on the same database file, so a second call acts as a
    // later start of the program.
    std::unique_ptr<BrowserController> Start()
    {
        auto browser = std::make_unique<BrowserController>(mRoot + "/db.db3", nullptr,
                                                           std::vector<std::string>{GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        return browser;
    }

    // The buffer is cut to what was really read: a shorter file gives its own length, one that
    // can't be opened an empty string.
    static std::string ReadBytes(const std::string& path, std::size_t limit)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(limit, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(limit));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    }

    // Size and write time cover the whole file but the bytes only its first 64 KiB, so the 2 GiB
    // case isn't read in full.
    struct Snapshot
    {
        std::uintmax_t size;
        fs::file_time_type written;
        std::string head;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot Take(const std::string& path)
    {
        return {fs::file_size(path), fs::last_write_time(path), ReadBytes(path, 1 << 16)};
    }
};

} // namespace

TEST_F(UserPresetScan, FilesWhoseStoredNameOrBankDiffersAreIndexedUnderTheirPathAndNeverRewritten)
{
    // The source of the copies below; each of them still carries the name P1 inside, whatever its
    // file is called.
    const std::string p1 = TestSupport::WriteFixturePreset(mOwn, {.kind = "User", .bank = "MyBank", .name = "P1"});
    const std::string original = ReadBytes(p1, 1 << 20);
    const std::string bank = mOwn + "/User/MyBank/";
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before its path is returned.
    const auto copyWith = [&](const std::string& name, const std::string& tail) {
        std::ofstream(bank + name, std::ios::binary) << original << tail;
        return bank + name;
    };
    struct Case
    {
        const char* what;
        std::string path;
    } cases[] = {
        {"a copy with a thousand bytes after its record", copyWith("P1 copy", std::string(1000, '\x5a'))},
        {"a preset renamed outside the program", copyWith("Renamed", "")},
        {"a name of 250 bytes", copyWith(std::string(250, 'n'), "")},
        {"a bank folder renamed outside the program",
         TestSupport::WriteFixturePreset(mOwn, {.kind = "User", .bank = "OldBank", .name = "Moved"})},
        {"a 2 GiB file", copyWith("Huge", "")},
    };
    // Renamed after writing, so the file still stores OldBank while its folder says NewBank; the
    // path kept in the case must follow.
    fs::rename(mOwn + "/User/OldBank", mOwn + "/User/NewBank");
    cases[3].path = mOwn + "/User/NewBank/Moved";
    // Extends the file with zeros behind its record to 2147483648 bytes, one more than a signed
    // 32-bit size can hold. The cast comes before the shift because 2 << 30 doesn't fit an int.
    fs::resize_file(cases[4].path, std::uintmax_t{2} << 30);
    // Taken after the rename and the resize but before the start, so a difference found later
    // comes from the scan.
    std::vector<Snapshot> before;
    for (const Case& c : cases)
        before.push_back(Take(c.path));

    auto browser = Start();
    Database& db = browser->GetModel().GetDatabase();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        EXPECT_TRUE(Take(c.path) == before[i]) << c.what << ": the file was rewritten";
        const fs::path path(c.path);
        // The pack must be the folder's name: NewBank for Moved, MyBank for the other four.
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT p.name FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                                               "WHERE pi.name = '" + path.filename().string() + "'"),
                  path.parent_path().filename().string())
            << c.what << ": indexed under its file and folder name";
    }
    EXPECT_EQ(ReadBytes(p1, 1 << 20), original);
    // A later start reads nothing again: the stamps stay those of untouched files.
    browser.reset();
    // The first controller is gone by now, so this one can know the six files only from the
    // database.
    EXPECT_EQ(Start()->GetHeaderReadCount(), 0u);
}

TEST_F(UserPresetScan, APresetNameTheScanWouldSkipIsRefusedAtSave)
{
    PresetData preset;
    preset.mId.mBank = "MyBank";
    preset.mId.mInstrument = ThisInstrumentId;
    // All three begin with a dot, which sets them apart from "Ends." below.
    for (const char* hidden : {".hidden", "...", "...."})
    {
        preset.mId.mName = hidden;
        EXPECT_FALSE(PresetData::SaveToFile(preset, mOwn)) << hidden;
        EXPECT_FALSE(fs::exists(mOwn + "/User/MyBank/" + hidden)) << hidden;
    }
    // Trailing dots and names near the file system's limit are listed, so they are saved.
    for (const std::string& name : {std::string("Ends."), std::string(255, 'x')})
    {
        preset.mId.mName = name;
        // 255 bytes is the usual limit for one file name, so the save can't rely on a longer name
        // in the same folder. The message prints the length, not 255 letters.
        EXPECT_TRUE(PresetData::SaveToFile(preset, mOwn)) << name.size();
    }
    auto browser = Start();
    // Counts just the two saved presets. A refused file left on disk would be skipped here too,
    // which is why the loop above looks for it directly.
    EXPECT_EQ(TestSupport::SingleValue(browser->GetModel().GetDatabase(), "SELECT count(*) FROM Preset_Id"), "2");
}

TEST_F(UserPresetScan, TheIndexMovesWithItsPresetsRootAndOldAbsoluteRowsStillRead)
{
    const std::string p1 = TestSupport::WriteFixturePreset(mOwn, {.kind = "User", .bank = "MyBank", .name = "P1"});
    std::string key;
    {
        // The block ends the controller before the folder is copied; only the key is kept for
        // later comparison.
        auto browser = Start();
        Database& db = browser->GetModel().GetDatabase();
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT file_path FROM Preset_Id"),
                  GetInstrumentName(ThisInstrumentId, true) + "/User/MyBank/P1");
        key = TestSupport::SingleValue(db, "SELECT key_id FROM Preset_Id");
    }

    // A copy of the whole root, database included, names its own files only.
    const std::string copy = mFolder.Slash() + "copied";
    fs::copy(mRoot, copy, fs::copy_options::recursive);
    {
        // Start() would open the database under mRoot, so the copy gets its own controller.
        auto browser = std::make_unique<BrowserController>(copy + "/db.db3", nullptr,
                                                           std::vector<std::string>{GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        const auto files = browser->FindPresetFiles("P1", "MyBank", 0);
        ASSERT_EQ(files.size(), 1u);
        // Both roots hold a P1, so the path tells which one the row was resolved against.
        EXPECT_EQ(files[0].first, copy + "/" + GetInstrumentName(ThisInstrumentId, true) + "/User/MyBank/P1");
        EXPECT_EQ(TestSupport::SingleValue(browser->GetModel().GetDatabase(), "SELECT key_id FROM Preset_Id"), key)
            << "the copy keeps its keys, and with them its tags and playlists";
    }

    // A database written before keeps absolute paths: those below the root become relative at the
    // next opening, any other one reads as it is.
    {
        Database db(mRoot + "/db.db3", 1000);
        // Puts the root back in front of the stored relative path, which makes it equal to p1.
        ASSERT_EQ(db.execute("UPDATE Preset_Id SET file_path = '" + mRoot + "/' || file_path"), 0);
        // Clones the P1 row under a path outside the root; key_id isn't among the columns, so P1's
        // key isn't copied.
        ASSERT_EQ(db.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                             "time_last_save) SELECT 'Far', instrument_key, sound_designer, pack, '/far/away/Far', "
                             "time_last_save FROM Preset_Id"),
                  0);
    }
    // Initialize isn't called this time: the rows must be converted by the constructor alone, and
    // Far has no file for a scan to find.
    auto browser = std::make_unique<BrowserController>(mRoot + "/db.db3", nullptr,
                                                       std::vector<std::string>{GetInstrumentName(2, true)});
    Database& db = browser->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT file_path FROM Preset_Id WHERE name = 'P1'"),
              GetInstrumentName(ThisInstrumentId, true) + "/User/MyBank/P1");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT key_id FROM Preset_Id WHERE name = 'P1'"), key);
    // Looked up by absolute path although the row is relative again.
    EXPECT_EQ(browser->GetModel().GetPresetKey(p1), key);
    const auto far = browser->FindPresetFiles("Far", "", 0);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].first, "/far/away/Far");
}
