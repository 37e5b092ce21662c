// The factory bank the bundle ships: how it gets into the presets folder, that each of its sounds,
// loaded into the running instrument, plays a sound of its own, and that a load gives the patch its
// file holds.

#include "RunningInstrumentSupport.h"
#include "FactorySounds.h"
#include "TempFolder.h"

#include "Authoring/SoundDesign/SoundDesignerModeController.h"
#include "Preset/FactoryBankInstaller.h"
#include "Preset/PresetFile.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

std::vector<fs::path> ShippedPresets()
{
    return TestSupport::FactorySounds();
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

// Anyone who may write the presets root could put a link at the instrument folder: the bank is
// written through the folder opened without following it, or not at all.
TEST(FactoryBankInstall, NeverWritesThroughALinkAtTheInstrumentFolder)
{
    TestSupport::TempFolder temp;
    const fs::path root = temp.MakeFolder("Presets");
    const fs::path elsewhere = temp.MakeFolder("someone/else");
    const std::string instrument = JNL::GetInstrumentName(JNL::ThisInstrumentId, true);
    fs::create_directory_symlink(elsewhere, root / instrument);

    const FactoryBankInstall refused = InstallFactoryBankIntoRoot(TARSEL_FACTORY_PRESETS_FOLDER, root.string());
    EXPECT_EQ(refused.mOutcome, Outcome::Failed);
    EXPECT_NE(refused.mError.find(instrument + " is a symbolic link"), std::string::npos) << refused.mError;
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing written where the link points";
    EXPECT_TRUE(fs::is_symlink(root / instrument)) << "the link is left as it is";

    // The instrument's own folder, made when missing, gets the whole bank.
    fs::remove(root / instrument);
    const FactoryBankInstall installed = InstallFactoryBankIntoRoot(TARSEL_FACTORY_PRESETS_FOLDER, root.string());
    EXPECT_EQ(installed.mOutcome, Outcome::Installed) << installed.mError;
    EXPECT_EQ(Files(root / instrument / "Factory"), Files(TARSEL_FACTORY_PRESETS_FOLDER));
    EXPECT_FALSE(HasScratch(root / instrument));
}

// What a sound is heard as, window by window: its loudness in dB and its brightness (how much of
// its energy is in its changes from sample to sample), over a chord and a phrase.
struct Hearing
{
    std::vector<double> levels;
    std::vector<double> brightness;
    float peak = 0.0f;

    double Distance(const Hearing& other) const
    {
        double sum = 0.0;
        for (std::size_t w = 0; w < levels.size(); ++w)
            sum += std::abs(levels[w] - other.levels[w]) + 20.0 * std::abs(brightness[w] - other.brightness[w]);
        return sum / static_cast<double>(levels.size());
    }
};

class FactoryBankOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static constexpr int kBlocks = 700; // 3.7 s
    static constexpr int kWindow = 19;  // blocks, about 100 ms

    struct Note
    {
        int block;
        int pitch;
        bool on;
    };

    // A chord held for 1.5 s, then a phrase of short notes over it, then silence for the tails.
    static std::vector<Note> ChordAndPhrase()
    {
        std::vector<Note> notes;
        for (int pitch : {48, 55, 60, 64})
        {
            notes.push_back({2, pitch, true});
            notes.push_back({280, pitch, false});
        }
        const int phrase[] = {72, 67, 64, 60, 67, 71};
        for (int i = 0; i < 6; ++i)
        {
            notes.push_back({300 + 45 * i, phrase[i], true});
            notes.push_back({300 + 45 * i + 35, phrase[i], false});
        }
        return notes;
    }

    Hearing Play(BaseController& instrument) { return Play(instrument, ChordAndPhrase(), 0.8f); }

    Hearing Play(BaseController& instrument, const std::vector<Note>& notes, float velocity)
    {
        EditingHost& host = HostOf(instrument);
        TestSupport::HostBlock block(kBlock);
        Hearing hearing;
        double energy = 0.0;
        double change = 0.0;
        float previous = 0.0f;
        for (int index = 0; index < kBlocks; ++index)
        {
            block.ClearEvents();
            host.MoveEditsInto(block.mChanges);
            for (const Note& note : notes)
                if (note.block == index)
                {
                    if (note.on)
                        block.mInputEvents.NoteOn(0, note.pitch, velocity);
                    else
                        block.mInputEvents.NoteOff(0, note.pitch);
                }
            for (auto& channel : block.mOutputStorage)
                std::fill(channel.begin(), channel.end(), 0.0f);
            EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
            for (int n = 0; n < kBlock; ++n)
            {
                const float mono = 0.5f * (block.mOutputStorage[0][n] + block.mOutputStorage[1][n]);
                hearing.peak = std::max({hearing.peak, std::abs(block.mOutputStorage[0][n]),
                                         std::abs(block.mOutputStorage[1][n])});
                energy += double(mono) * mono;
                change += double(mono - previous) * (mono - previous);
                previous = mono;
            }
            if ((index + 1) % kWindow == 0)
            {
                const double count = double(kWindow) * kBlock;
                hearing.levels.push_back(10.0 * std::log10(energy / count + 1e-12));
                hearing.brightness.push_back(std::log10((change + 1e-12) / (energy + 1e-12) + 1e-6));
                energy = change = 0.0;
            }
        }
        return hearing;
    }

    void Load(BaseController& instrument, const fs::path& file)
    {
        LoadFile(instrument, file);
        ASSERT_EQ(OnMessageThread([&] { return ManagerOf(instrument).mCurrentPreset.mId.mName; }),
                  file.filename().string());
    }
};

TEST_F(FactoryBankOnInstrumentTest, EverySoundIsHeardUnclippedAndNoTwoSoundAlike)
{
    // One instance stepping through the bank, as a musician does in the browser.
    BaseController& instrument = MakeInstance();
    std::vector<std::pair<std::string, Hearing>> heard;
    for (const fs::path& file : ShippedPresets())
    {
        SCOPED_TRACE(file.filename().string());
        Load(instrument, file);
        Play(instrument); // lets the previous sound's tails and effects die away
        Hearing hearing = Play(instrument);
        const double loudest = *std::max_element(hearing.levels.begin(), hearing.levels.end());
        EXPECT_GT(loudest, -40.0) << "too quiet to be heard";
        EXPECT_LT(hearing.peak, 1.0f) << "clips";
        heard.emplace_back(file.filename().string(), std::move(hearing));
    }
    ASSERT_GE(heard.size(), 24u);
    for (std::size_t a = 0; a < heard.size(); ++a)
        for (std::size_t b = a + 1; b < heard.size(); ++b)
            EXPECT_GT(heard[a].second.Distance(heard[b].second), 1.5)
                << heard[a].first << " and " << heard[b].first << " sound alike";
}

// A C major chord (C3 G3 C4 E4) held for 2.5 s at velocity 100, then released for the tails.
constexpr int kChordOffBlock = 470;

// How loud a sound plays the held chord: the level of its loudest 400 ms (four windows) while the
// chord is held, in dB. A pad that rises slowly and a pluck that dies fast are both judged at their
// fullest.
double HeldChordLoudness(const Hearing& hearing, int window)
{
    constexpr std::size_t kSpan = 4;
    const std::size_t held = static_cast<std::size_t>(kChordOffBlock / window);
    double loudest = -200.0;
    for (std::size_t w = 0; w + kSpan <= std::min(held, hearing.levels.size()); ++w)
    {
        double energy = 0.0;
        for (std::size_t i = w; i < w + kSpan; ++i)
            energy += std::pow(10.0, hearing.levels[i] / 10.0);
        loudest = std::max(loudest, 10.0 * std::log10(energy / kSpan));
    }
    return loudest;
}

// The bank plays at one loudness, so that a musician stepping through it keeps the level where it
// was: each sound's held chord at velocity 100 is within 3 dB of the bank's median.
TEST_F(FactoryBankOnInstrumentTest, TheBankPlaysAHeldChordWithinAFewDecibelsOfOneLoudness)
{
    BaseController& instrument = MakeInstance();
    std::vector<Note> chord;
    for (int pitch : {48, 55, 60, 64})
    {
        chord.push_back({2, pitch, true});
        chord.push_back({kChordOffBlock, pitch, false});
    }
    std::vector<std::pair<std::string, double>> loudness;
    for (const fs::path& file : ShippedPresets())
    {
        SCOPED_TRACE(file.filename().string());
        Load(instrument, file);
        Play(instrument); // lets the previous sound's tails and effects die away
        const Hearing hearing = Play(instrument, chord, 100.0f / 127.0f);
        EXPECT_LT(hearing.peak, 1.0f) << "clips";
        loudness.emplace_back(file.filename().string(), HeldChordLoudness(hearing, kWindow));
    }
    ASSERT_GE(loudness.size(), 24u);
    std::vector<double> sorted;
    for (const auto& [name, level] : loudness)
        sorted.push_back(level);
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (const auto& [name, level] : loudness)
    {
        std::printf("%-16s %6.1f dB (%+.1f)\n", name.c_str(), level, level - median);
        EXPECT_NEAR(level, median, 3.0) << name << " plays at " << level << " dB, the bank at " << median << " dB";
    }
}

// What a sound's comment says it is made of is what it plays: each waveform or noise the comment
// names feeds one of the sound's audio inputs, as the instrument names its sources.
TEST_F(FactoryBankOnInstrumentTest, EachCommentNamesOnlySourcesItsSoundRoutes)
{
    BaseController& instrument = MakeInstance();
    const std::pair<const char*, const char*> words[] = {
        {"noise", "Noise"}, {"sine", "Sine"}, {"triangle", "Triangle"}, {"ramp", "Ramp"}, {"pulse", "Pulse"},
        {"square", "Pulse"}};
    for (const fs::path& file : ShippedPresets())
    {
        SCOPED_TRACE(file.filename().string());
        JNL::PresetData preset;
        ASSERT_TRUE(JNL::PresetData::ReadPresetFile(file.string(), preset, 0));
        std::string routed;
        for (const auto& [name, value] : preset.mParamValues)
        {
            if (name.rfind("INPUT_", 0) != 0)
                continue;
            const std::optional<ParamId> id = instrument.Params().FindParamId(0, name);
            ASSERT_TRUE(id) << name;
            Steinberg::Vst::String128 text{};
            ASSERT_EQ(instrument.getParamStringByValue(*id, value, text), Steinberg::kResultOk);
            routed += juce::String(juce::CharPointer_UTF16(
                                       reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)))
                          .toStdString() +
                      "; ";
        }
        const std::string comment = juce::String(preset.mId.mComment).toLowerCase().toStdString();
        ASSERT_FALSE(comment.empty());
        for (const auto& [word, source] : words)
        {
            if (comment.find(word) != std::string::npos)
            {
                EXPECT_NE(routed.find(source), std::string::npos)
                    << "the comment names " << word << " but the inputs play " << routed;
            }
        }
    }
}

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

// The bank as the maker's sound designers check it before a release: the sound-design mode's
// validation of the installed pack, with the persons lists Tarsel3 ships, on the running instrument.
// Every preset passes: nothing is filed, neither a fault nor a guideline.
TEST_F(FactoryBankOnInstrumentTest, TheShippedBankPassesTheSoundDesignValidation)
{
    namespace SD = JNL::SoundDesignManager;
    const fs::path bundled = fs::path(sBundle->ResourcesFolder()) / "FactoryPresets";
    fs::copy(TARSEL_FACTORY_PRESETS_FOLDER, bundled, fs::copy_options::recursive);
    const fs::path factory = fs::path(JNL::GetPresetsRootFolder()) /
                             JNL::GetInstrumentName(JNL::ThisInstrumentId, true) / "Factory";
    fs::remove_all(factory);
    // A fresh index, as on a first start: an earlier instance of this program may have filled one
    // moments ago, and a start then trusts it rather than filling again.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(fs::path(JNL::GetPresetsRootFolder()) / (std::string(JNL::kPresetsDatabaseFileName) + suffix));
    BaseController& instrument = MakeInstance();
    auto* browser = dynamic_cast<StatePresetBrowserController*>(ManagerOf(instrument).mPresetBrowserController.get());
    ASSERT_NE(browser, nullptr);
    // The installed bank indexed, as the instance's own fill does in the background.
    browser->WaitForPopulationTask();
    OnMessageThread([&] { browser->CompletePopulationOnce(); });

    std::unique_ptr<SD::SoundDesignerModeController> validator;
    const std::vector<std::string> findings = OnMessageThread([&] {
        validator = std::make_unique<SD::SoundDesignerModeController>(&ManagerOf(instrument), JNL::ThisInstrumentId);
        validator->ChoosePack("Tarsel3 Essentials");
        const SD::PresetsToProcess presets = validator->TakePresetsToProcess();
        EXPECT_GE(presets.ids.size(), 24u);
        // The validation's own task body, run at once on this thread instead of the worker.
        validator->StartTask({"Validation", [&](SD::ITaskContext& context) { validator->ValidatePack(context, presets); }},
                             {false});
        std::vector<std::string> all;
        for (const auto* container : {&validator->mErrors, &validator->mWarnings})
            for (const auto& [kind, list] : container->results)
                for (const auto& result : list)
                    all.push_back(std::to_string(kind) + ": " + result.detail);
        return all;
    });
    EXPECT_EQ(findings, std::vector<std::string>{});
    EXPECT_EQ(validator->GetStatus().text, "Tarsel3 Essentials is valid !");
    EXPECT_EQ(validator->GetStatus().level, SD::StatusLevel::Ok);
    OnMessageThread([&] {
        validator.reset();
        return true;
    });
    fs::remove_all(bundled);
    fs::remove_all(factory);
}

// A load gives exactly the patch the file holds, after the upgrade rules for its version: the
// cable inputs the file leaves free stay free however often the sound is loaded, or a state saved
// with it is restored (as a host saves and reopens its session). A factory sound of a release
// before the third gets the filter route that release lacked, once, and keeps just that one.
TEST_F(FactoryBankOnInstrumentTest, LoadsAndRestoredStatesHoldTheCablesOfTheFile)
{
    const juce::File description(sBundle->ResourcesFolder() + "/Tarsel3.xml");
    const std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(description);
    ASSERT_NE(xml, nullptr);
    std::vector<std::string> cables;
    for (const juce::XmlElement* param : xml->getChildByName("vst")->getChildWithTagNameIterator("param"))
        if (const juce::XmlElement* list = param->getChildByName("item_list");
            list != nullptr && list->getStringAttribute("name") == "PatchSources")
            cables.push_back(param->getStringAttribute("name").toStdString());
    ASSERT_EQ(cables.size(), 207u);

    BaseController& instrument = MakeInstance();
    std::map<ParamId, double> defaults;
    for (Steinberg::int32 i = 0; i < instrument.getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(instrument.getParameterInfo(i, info), Steinberg::kResultOk);
        defaults[info.id] = info.defaultNormalizedValue;
    }
    // Every cable input against the file's value (a cable the file leaves out has its default).
    const auto expectCables = [&](const JNL::PresetData& file, const std::string& when) {
        for (const std::string& name : cables)
        {
            const ParamId id = instrument.Params().FindParamId(0, name).value_or(kNoParamId);
            ASSERT_NE(id, kNoParamId) << name;
            const auto held = file.mParamValues.find(name);
            const double expected = held == file.mParamValues.end() ? defaults.at(id) : held->second;
            EXPECT_NEAR(instrument.getParamNormalized(id), expected, 1e-6) << name << " " << when;
        }
    };
    const auto fiveLoadsAndFiveStates = [&](const fs::path& path, const JNL::PresetData& expected) {
        SCOPED_TRACE(path.filename().string());
        for (int round = 1; round <= 5; ++round)
        {
            Load(instrument, path);
            expectCables(expected, "after load " + std::to_string(round));
        }
        for (int round = 1; round <= 5; ++round)
        {
            Steinberg::MemoryStream state;
            ASSERT_EQ(instrument.getState(&state), Steinberg::kResultOk);
            state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
            ASSERT_EQ(instrument.setState(&state), Steinberg::kResultOk);
            Flush();
            expectCables(expected, "after restoring its state " + std::to_string(round));
        }
    };

    const std::vector<fs::path> shipped = ShippedPresets();
    ASSERT_GE(shipped.size(), 24u);
    for (const fs::path& file : shipped)
    {
        JNL::PresetData held;
        ASSERT_TRUE(JNL::PresetData::ReadPresetFile(file.string(), held, 0)) << file;
        fiveLoadsAndFiveStates(file, held);
    }

    // The first sound as a release before the third saved it, its filter 1 inputs all free.
    JNL::PresetData early;
    ASSERT_TRUE(JNL::PresetData::ReadPresetFile(shipped.front().string(), early, 0));
    for (const char* input : {"IN_FM1_FILTRE1", "IN_FM2_FILTRE1", "IN_FM3_FILTRE1", "IN_RM1_FILTRE1"})
        early.mParamValues.erase(input);
    early.mId.mInstrumentVersion = "2.6.1";
    TestSupport::TempFolder temp;
    const fs::path earlyFile = temp.Path() / early.mId.mName;
    ASSERT_TRUE(JNL::PresetData::WritePresetFile(earlyFile.string(), early));
    JNL::PresetData repaired = early;
    repaired.mParamValues["IN_FM2_FILTRE1"] = 95.0f / 159.0f;
    fiveLoadsAndFiveStates(earlyFile, repaired);
}

} // namespace
