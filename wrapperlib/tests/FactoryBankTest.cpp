// The factory bank the bundle ships, and how it gets into the presets folder.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "Preset/FactoryBankInstaller.h"
#include "Preset/PresetFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
namespace fs = std::filesystem;
namespace JNL = Norvane::JuceNorvaneLib;
using Outcome = FactoryBankInstall::Outcome;

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Relative path -> content of every regular file under a folder.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = Contents(entry.path());
    return files;
}

// No scratch folder of an install is ever left beside the target.
bool HasScratch(const fs::path& folder)
{
    if (!fs::is_directory(folder))
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find("-install-") != std::string::npos)
            return true;
    return false;
}

TEST(FactoryBankInstall, CopiesTheShippedBankOnlyWhereTheFactoryFolderIsMissing)
{
    struct Case
    {
        const char* what;
        // Makes the situation under the temporary folder; returns the factory folder to install into.
        std::function<fs::path(const fs::path&)> arrange;
        Outcome expected;
        bool filled;
    };
    const Case cases[] = {
        {"a first start", [](const fs::path& root) { return root / "Presets/Tarsel3/Factory"; }, Outcome::Installed, true},
        {"a factory folder the user emptied",
         [](const fs::path& root) {
             fs::create_directories(root / "Presets/Tarsel3/Factory");
             return root / "Presets/Tarsel3/Factory";
         },
         Outcome::AlreadyThere, false},
        {"a factory folder that is a link",
         [](const fs::path& root) {
             fs::create_directories(root / "Presets/Tarsel3");
             fs::create_directory_symlink(root / "elsewhere", root / "Presets/Tarsel3/Factory");
             return root / "Presets/Tarsel3/Factory";
         },
         Outcome::AlreadyThere, false},
        {"an instrument folder that cannot be made",
         [](const fs::path& root) {
             fs::create_directories(root / "Presets");
             std::ofstream(root / "Presets/Tarsel3") << "a file where the folder should be";
             return root / "Presets/Tarsel3/Factory";
         },
         Outcome::Failed, false},
    };
    const std::map<std::string, std::string> shipped = Files(TARSEL_FACTORY_PRESETS_FOLDER);
    ASSERT_GE(shipped.size(), 24u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::TempFolder temp;
        const fs::path factory = c.arrange(temp.Path());
        const FactoryBankInstall install = InstallFactoryBank(TARSEL_FACTORY_PRESETS_FOLDER, factory);
        EXPECT_EQ(install.mOutcome, c.expected) << install.mError;
        if (c.filled)
        {
            EXPECT_EQ(install.mPresetCount, static_cast<int>(shipped.size()));
            EXPECT_EQ(Files(factory), shipped);
        }
        else
            EXPECT_FALSE(fs::is_directory(factory) && !fs::is_symlink(factory) && !fs::is_empty(factory));
        EXPECT_FALSE(HasScratch(factory.parent_path()));
    }
}

TEST(FactoryBankInstall, TakesNoLinkOutOfTheShippedFolderAndReportsAMissingOne)
{
    TestSupport::TempFolder temp;
    const fs::path shipped = temp.Path() / "FactoryPresets/Bank";
    fs::create_directories(shipped);
    std::ofstream(shipped / "Sound") << "preset";
    std::ofstream(temp.Path() / "secret") << "not a preset";
    fs::create_symlink(temp.Path() / "secret", shipped / "Link");

    const FactoryBankInstall install = InstallFactoryBank(temp.Path() / "FactoryPresets", temp.Path() / "Factory");
    EXPECT_EQ(install.mOutcome, Outcome::Installed);
    EXPECT_EQ(Files(temp.Path() / "Factory"), (std::map<std::string, std::string>{{"Bank/Sound", "preset"}}));

    EXPECT_EQ(InstallFactoryBank(temp.Path() / "Nothing", temp.Path() / "Other").mOutcome, Outcome::NothingShipped);
    EXPECT_FALSE(fs::exists(temp.Path() / "Other"));
}

class FactoryBankOnInstrumentTest : public RunningInstrumentTest
{
};

TEST_F(FactoryBankOnInstrumentTest, TheFirstInstanceInstallsTheBankAndLaterOnesLeaveItAlone)
{
    const fs::path bundled = fs::path(sBundle->ResourcesFolder()) / "FactoryPresets";
    fs::copy(TARSEL_FACTORY_PRESETS_FOLDER, bundled, fs::copy_options::recursive);
    const fs::path factory = fs::path(JNL::GetPresetsRootFolder()) /
                             JNL::GetInstrumentName(JNL::ThisInstrumentId, true) / "Factory";
    fs::remove_all(factory);

    MakeInstance();
    const std::map<std::string, std::string> installed = Files(factory);
    EXPECT_EQ(installed, Files(TARSEL_FACTORY_PRESETS_FOLDER));

    // A sound the user deletes stays deleted when the next instance starts.
    ASSERT_FALSE(installed.empty());
    fs::remove(factory / installed.begin()->first);
    MakeInstance();
    EXPECT_EQ(Files(factory).size(), installed.size() - 1);

    fs::remove_all(bundled);
    fs::remove_all(factory);
}

} // namespace
