// What the sound-design mode finds on the machine it runs on: the spell check's dictionaries and
// the folder its exports write into.

#include "Preset/PresetSpellCheck.h"
#include "SoundDesignFixture.h"
#include "stlutils/PlatformFolders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace SoundDesignTests {
namespace {

class SoundDesignSetup : public ::testing::Test
{
protected:
    SoundDesignSetup() { Norvane::Resources::DestroyInstance(); }
    ~SoundDesignSetup() override { Norvane::Resources::DestroyInstance(); }

    static std::string Desktop()
    {
        std::string desktop;
        stlutils::GetSpecialFolder(3, desktop);
        return desktop;
    }

    TestSupport::TempFolder mFolder;
};

TEST_F(SoundDesignSetup, TheDictionariesComeFromTheResourcesElseFromTheSystemsHunspellFolder)
{
    using Files = std::vector<std::string>;
    struct Case
    {
        const char* what;
        Files resources;
        Files system;
        // Where the affix and word files are taken from: "resources", "system" or "" (none).
        std::string origin;
    };
    const std::vector<Case> cases = {
        {"an installed bundle", {"en_US_norvane.dic"}, {"en_US.aff", "en_US.dic"}, "system"},
        {"a bundle with its own", {"en_US.aff", "en_US.dic"}, {"en_US.aff", "en_US.dic"}, "resources"},
        {"half a pair in the resources", {"en_US.aff"}, {"en_US.aff", "en_US.dic"}, "system"},
        {"no word file anywhere", {"en_US.aff"}, {"en_US.aff"}, ""},
        {"hunspell-en-us not installed", {}, {}, ""},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string resources = mFolder.MakeFolder("res" + std::to_string(index) + "/dictionary");
        const std::string system = mFolder.MakeFolder("sys" + std::to_string(index));
        ++index;
        for (const std::string& name : c.resources)
            std::ofstream(resources + "/" + name) << "1\n";
        for (const std::string& name : c.system)
            std::ofstream(system + "/" + name) << "1\n";
        Norvane::Resources::DestroyInstance();
        Norvane::Resources::GetInstance().AddNewResourcesPath(fs::path(resources).parent_path().string());

        const SpellDictionaryPaths paths = FindSpellDictionaries(system);
        const std::string folder = c.origin == "resources" ? resources : c.origin == "system" ? system : "";
        EXPECT_EQ(paths.mAffix, folder.empty() ? "" : folder + "/en_US.aff");
        EXPECT_EQ(paths.mWords, folder.empty() ? "" : folder + "/en_US.dic");
        const bool extra = std::find(c.resources.begin(), c.resources.end(), "en_US_norvane.dic") != c.resources.end();
        EXPECT_EQ(paths.mExtraWords, extra ? resources + "/en_US_norvane.dic" : "");
    }
}

// The bundle's resources hold the product's word list; the American English dictionary is
// Debian's (hunspell-en-us, which scripts/install-deps.sh installs).
TEST_F(SoundDesignSetup, OnThisMachineTheValidationSpellsWithTheSystemsDictionaryAndTheProductsWords)
{
    Norvane::Resources::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
    const SoundDesignerModeController controller(nullptr, ThisInstrumentId);
    ASSERT_NE(controller.GetSpellChecker(), nullptr) << "install hunspell-en-us";
    const PresetSpeller& speller = *controller.GetSpellChecker();
    for (const char* word : {"Tarsel", "LFO", "ADSR", "VCA", "detuned", "arpeggiated", "warm"})
        EXPECT_TRUE(speller.Spell(word)) << word;
    EXPECT_FALSE(speller.Spell("wram"));

    // Every word of the factory bank's comments passes: the validation of the shipped pack
    // reports no spelling findings.
    std::ifstream bank(fs::path(TARSEL_RESOURCES_FOLDER).parent_path() / "presets" / "FactoryBank.txt");
    ASSERT_TRUE(bank);
    std::vector<std::string> rejected;
    int comments = 0;
    for (std::string line; std::getline(bank, line);)
    {
        if (line.rfind("comment:", 0) != 0)
            continue;
        ++comments;
        for (const std::string& word : SplitCommentWords(line.substr(8)))
            if (!word.empty() && !speller.Spell(word))
                rejected.push_back(word);
    }
    EXPECT_GT(comments, 10);
    EXPECT_TRUE(rejected.empty()) << ::testing::PrintToString(rejected);
}

TEST_F(SoundDesignSetup, TheExportFolderIsKeptInTheSlotSettingsAndTheDesktopStandsIn)
{
    SettingsPresetManager manager;
    SoundDesignerModeController controller(&manager, ThisInstrumentId);
    EXPECT_EQ(controller.GetExportFolder(), Desktop());

    const std::string chosen = mFolder.MakeFolder("exports");
    controller.SetExportFolder(chosen);
    EXPECT_EQ((manager.mSettings[{0, "SoundDesign_export_folder_path"}]), chosen);
    EXPECT_FALSE(manager.mSavedAtOnce) << "saved with the other settings";
    EXPECT_EQ(controller.mExportPath, chosen);
    EXPECT_EQ(controller.GetStatus().text, "New path : " + chosen);
    // The window opened again (a new controller) writes where the author chose before.
    SoundDesignerModeController reopened(&manager, ThisInstrumentId);
    EXPECT_EQ(reopened.GetExportFolder(), chosen);

    // A preset manager without settings keeps nothing: the desktop, and the status says so.
    IPresetManager plain(nullptr);
    SoundDesignerModeController withoutSettings(&plain, ThisInstrumentId);
    withoutSettings.SetExportFolder(chosen);
    EXPECT_EQ(withoutSettings.GetExportFolder(), Desktop());
    EXPECT_EQ(withoutSettings.GetStatus().text, "New path : " + Desktop());
}

} // namespace
} // namespace SoundDesignTests
