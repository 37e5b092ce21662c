// The first sound of a new instance: which preset file is chosen, and an instance that starts
// from the user's own default preset.

#include "RealInstrumentTest.h"
#include "TempFolder.h"

#include "Preset/PresetData.h"
#include "Preset/PresetManager.h"
#include "Preset/PresetFileChecks.h"
#include "VST3/DefaultPresetPath.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/stat.h>

using Norvane::WrapperLib::FindDefaultPresetPath;

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path, const std::string& text = "x")
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string Featured(std::initializer_list<const char*> paths)
{
    std::string text = "<rootnode>";
    for (const char* path : paths)
        text += std::string("<item path=\"") + path + "\"/>";
    return text + "</rootnode>";
}

TEST(DefaultPresetPathTest, TheUsersDefaultThenTheProductsFeaturedThenItsFactoryBankFolder)
{
    struct Case
    {
        const char* name;
        bool userDefault;
        std::optional<std::string> featured; // none: no list
        std::vector<const char*> factoryFiles;
        std::string bank;
        std::string expected; // "USER" for the user's file
    };
    const std::vector<Case> cases = {
        {"the user's file wins over the list", true, Featured({"Tarsel3/Factory/Bass/One"}), {}, "", "USER"},
        {"another product's item is skipped", false, Featured({"Other/Factory/Bass/One", "Tarsel3/Factory/Pad/Two"}),
         {}, "", "Tarsel3/Factory/Pad/Two"},
        {"the named bank's item is chosen", false,
         Featured({"Tarsel3/Factory/Lead/One", "Tarsel3/Factory/Keys/Two"}), {}, "Keys", "Tarsel3/Factory/Keys/Two"},
        {"an item too short for a bank does not match it", false, Featured({"Tarsel3/Factory"}), {}, "Keys", ""},
        {"no list: no factory file either", false, std::nullopt, {"A preset"}, "", ""},
        {"no match: the first visible file of the factory bank", false, Featured({"Other/Factory/Bass/One"}),
         {".hidden", "B preset", "A preset"}, "", "Tarsel3/Factory/Factory/A preset"},
        {"a malformed list chooses nothing", false, std::string("<rootnode><item path="), {"A preset"}, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder folder;
        const fs::path root = folder.Path() / "presets";
        const fs::path user = folder.Path() / "user/defaultpreset.pref";
        if (c.userDefault)
            Touch(user);
        if (c.featured)
            Touch(root / "Tarsel3/presets.featured.xml", *c.featured);
        for (const char* file : c.factoryFiles)
            Touch(root / "Tarsel3/Factory" / (c.bank.empty() ? "Factory" : c.bank) / file);
        const std::string expected = c.expected == "USER" ? user.string() : c.expected;
        EXPECT_EQ(FindDefaultPresetPath("Tarsel3", c.bank, user.string(), root.string()), expected);
    }
}

class DefaultPresetTest : public TestSupport::RealInstrumentTest
{
};

TEST_F(DefaultPresetTest, ANewInstanceStartsFromTheUsersDefaultPresetAndADamagedOneIsPassedOver)
{
    Norvane::WrapperLib::BaseController& first = MakeInstance();
    const std::string path = Norvane::JuceNorvaneLib::GetDefaultPresetPath("");
    ASSERT_FALSE(path.empty());
    struct Remove
    {
        std::string path;
        ~Remove() { fs::remove(path); }
    } remove{path};
    const auto volume = [](Norvane::WrapperLib::BaseController& instance) {
        return instance.getParamNormalized(*instance.FindParamId(0, "VOLUME_VCA1"));
    };
    const double fresh = volume(first);

    auto* manager = first.GetPresetManagerObject();
    ASSERT_NE(manager, nullptr);
    Norvane::JuceNorvaneLib::PresetData preset = manager->GetCurrentPresetData();
    preset.mId.mName = "My start";
    preset.mId.mBank = "User";
    preset.mId.mInstrument = 2;
    preset.mParamValues["VOLUME_VCA1"] = 0.3125f;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(path, preset));
    EXPECT_DOUBLE_EQ(volume(MakeInstance()), 0.3125);

    // Not a preset archive: the instance starts from its description.
    std::ofstream(path, std::ios::trunc) << "not a preset";
    EXPECT_DOUBLE_EQ(volume(MakeInstance()), fresh);
}

} // namespace

namespace {

// Placed in the user's configuration folder before a start: a FIFO as the default preset, which a
// plain open waits on for ever, and preferences nested 70,000 levels deep, which overflow the
// stack of a recursive parser. The instance starts from its description and its defaults, the FIFO
// stays, and the preferences' bytes are kept aside.
TEST_F(DefaultPresetTest, AFifoDefaultPresetAndDeeplyNestedPreferencesNeitherHangNorCrashAStart)
{
    Norvane::WrapperLib::BaseController& first = MakeInstance();
    const double fresh = first.getParamNormalized(*first.FindParamId(0, "VOLUME_VCA1"));
    const fs::path fifo = Norvane::JuceNorvaneLib::GetDefaultPresetPath("");
    const fs::path preferences = fs::path(CSingleton<Norvane::Resources>::GetInstance().GetUserTmpFolder()) /
                                 "plugin.pref.xml";
    ASSERT_EQ(fifo.parent_path(), preferences.parent_path());
    fs::create_directories(fifo.parent_path());
    struct Remove
    {
        fs::path folder;
        ~Remove()
        {
            for (const char* name : {"defaultpreset.pref", "plugin.pref.xml"})
                fs::remove(folder / name);
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(folder, ignored))
                if (entry.path().filename().string().rfind("plugin.pref.xml.corrupt-", 0) == 0)
                    fs::remove(entry.path(), ignored);
        }
    } remove{fifo.parent_path()};
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string deep = "<rootnode>";
    for (int i = 0; i < 70000; ++i)
        deep += "<a>";
    for (int i = 0; i < 70000; ++i)
        deep += "</a>";
    deep += "</rootnode>";
    std::ofstream(preferences, std::ios::binary | std::ios::trunc) << deep;

    Norvane::WrapperLib::BaseController& instance = MakeInstance();
    EXPECT_DOUBLE_EQ(instance.getParamNormalized(*instance.FindParamId(0, "VOLUME_VCA1")), fresh);
    EXPECT_TRUE(fs::is_fifo(fifo));
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(preferences.parent_path()))
        if (entry.path().filename().string().rfind("plugin.pref.xml.corrupt-", 0) == 0)
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), deep);
}

} // namespace
