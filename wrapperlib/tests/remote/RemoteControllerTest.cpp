// The remote console against the real instrument: requests go through a real local socket, run on
// the toolkit's message thread and act on an initialised plug-in object.

#include "../../../jucenorvanelib/tests/ChildProcessLine.h"
#include "Database/Database.h"
#include "DeclarativeUI/SmartComponent.h"
#include "EditorViews/MainEditor.h"
#include "EngineHosting/EngineHost.h"
#include "ForeignEntry.h"
#include "InstrumentBundle.h"
#include "ipc/IPCClient.h"
#include "ipc/IPCConstants.h"
#include "ipc/SocketFrame.h"
#include "LogTestSupport.h"
#include "Macros/MacroHosting.h"
#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptors.h"
#include "Params/ParamIdLookup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/ISysexConverter.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetBrowserStarter.h"
#include "Preset/PresetExchange.h"
#include "Preset/PresetManager.h"
#include "Preset/StatePresetBrowserController.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetHosting/PresetHosting.h"
#include "Remote/CommandTokenizer.h"
#include "Remote/ConsoleHosting.h"
#include "Remote/RemoteController.h"
#include "Resources.h"
#include "SmallDisk.h"
#include "Standalone/StandaloneHost.h"
#include "stlutils/StringUtils.h"
#include "TempFolder.h"
#include "UserFolder.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistImport.h"
#include "VST3/BaseController.h"
#include "VST3/IStandaloneHostLink.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "State/StateStream.h"
#include "ZipFile.h"

#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Norvane::WrapperLib;
using namespace std::chrono_literals;

namespace {

// How long a test waits for an event before it calls the wait hung: a guard, never a budget.
constexpr std::chrono::minutes kHangGuard{5};
}

namespace {

std::string UniqueConsoleName()
{
    static int counter = 0;
    return "tarsel-console-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

template <class Result>
Result OnMessageThread(const std::function<Result()>& work)
{
    auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> result = done->get_future();
    juce::MessageManager::callAsync([done, work] { done->set_value(work()); });
    EXPECT_EQ(result.wait_for(10s), std::future_status::ready);
    return result.get();
}

// The standalone application's receiver: the MIDI messages the console sends it.
class RecordingHost final : public Norvane::JuceNorvaneLib::IStandaloneHost
{
public:
    void ReceiveMessage(std::int32_t id, const void* payload) override
    {
        if (id != 3 || payload == nullptr)
            return;
        std::uint64_t pair[2];
        std::memcpy(pair, payload, sizeof(pair));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(pair[1]));
        mMessages.emplace_back(bytes, bytes + pair[0]);
    }
    std::vector<std::vector<std::uint8_t>> mMessages;
};

class RemoteControllerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sBundle = std::make_unique<TestSupport::InstrumentBundle>(TARSEL_RESOURCES_FOLDER, TARSEL_PROCESSOR_LIBRARY);
    }
    static void TearDownTestSuite() { sBundle.reset(); }

    void SetUp() override
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        mController = Steinberg::owned(new BaseController(sBundle->ModulePath()));
        ASSERT_EQ(mController->initialize(&mHost), Steinberg::kResultOk);
        mName = UniqueConsoleName();
        mConsole = mController->Console().Create(mName);
    }

    void TearDown() override
    {
        OnMessageThread<int>([this] {
            mConsole.reset();
            mController->Standalone().RemoveHostListener();
            return 0;
        });
        mController->terminate();
        OnMessageThread<int>([] { return 0; });
        mController = nullptr;
    }

    // The instrument closed and made anew, as a host's next instance is: what it reads once at its start is read again.
    void Restart()
    {
        TearDown();
        SetUp();
    }

    // One request through the socket, as a client in another process sends it.
    std::string Ask(const std::string& request)
    {
        Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket, {}, 10000, false, false);
        EXPECT_TRUE(client.SendRequest(request, true).IsSuccess());
        std::string reply;
        EXPECT_TRUE(client.WaitForReply(reply).IsSuccess()) << request;
        return reply;
    }

    // Each request through the socket, with the reply it must get.
    void ExpectReplies(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [request, reply] : cases)
            EXPECT_EQ(Ask(request), reply) << request;
    }

    // A request executed directly on the message thread; a handler's exception becomes its text.
    std::string Execute(const std::string& request)
    {
        return OnMessageThread<std::string>([this, request] {
            try
            {
                return mConsole->ExecuteCommand(request);
            }
            catch (const std::exception& error)
            {
                return std::string("thrown: ") + error.what();
            }
        });
    }

    void AttachHost(RecordingHost& host)
    {
        OnMessageThread<int>([&] {
            mController->Standalone().SetHostListener(&host);
            return 0;
        });
    }

    // A discrete host parameter of the main instrument with at least three items.
    std::optional<std::pair<std::string, std::size_t>> FindDiscreteParameter() const
    {
        const ParameterDescriptors* descriptors = FindParameterDescriptors(BaseController::kMainInstrument);
        for (std::size_t i = 0; descriptors && i < descriptors->GetNbVstParams(); ++i)
        {
            const ParameterDescriptor& d = descriptors->GetDescriptor(static_cast<ParamId>(i));
            if (d.mDiscrete && d.mItemList && d.mItemList->mTexts.size() >= 3 && d.mDefaultValue.IsFloat())
                return std::make_pair(d.name, d.mItemList->mTexts.size());
        }
        return std::nullopt;
    }

    // What the host would save of the instrument now.
    Norvane::JuceNorvaneLib::PresetData HostState()
    {
        return OnMessageThread<Norvane::JuceNorvaneLib::PresetData>([this] {
            Steinberg::MemoryStream stream;
            EXPECT_EQ(mController->getState(&stream), Steinberg::kResultOk);
            stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
            Norvane::JuceNorvaneLib::PresetData state;
            EXPECT_EQ(ReadHostState(&stream, state), kStateRead);
            return state;
        });
    }

    // A preset file of this instrument in the fixture tree below root: the instrument's present
    // state with its own volume, so that a load of it shows.
    void WritePreset(const std::string& root, const std::string& kind, const std::string& bank,
                     const std::string& name, float volume, const std::string& designer = "Designer")
    {
        Norvane::JuceNorvaneLib::PresetData preset = HostState();
        preset.mDataParamValues.clear();
        preset.mId = {};
        preset.mId.mName = name;
        preset.mId.mBank = bank;
        preset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
        preset.mId.mSoundDesigner = designer;
        preset.mId.mType = "Bass";
        preset.mId.mIsFactory = kind == "Factory";
        preset.mParamValues[kVolume] = volume;
        const std::string path = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/" + kind +
                                 "/" + bank + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(path, preset)) << path;
    }

    // An exchange archive at path of count presets "P0", "P1", ... of the bank "Big".
    bool WriteBigBank(const std::string& path, int count)
    {
        std::vector<Norvane::JuceNorvaneLib::PresetData> presets;
        for (int i = 0; i < count; ++i)
        {
            Norvane::JuceNorvaneLib::PresetData data = HostState();
            data.mDataParamValues.clear();
            data.mId = {};
            data.mId.mName = "P" + std::to_string(i);
            data.mId.mBank = "Big";
            data.mId.mInstrument = 2;
            data.mId.mType = "Bass";
            presets.push_back(std::move(data));
        }
        return Norvane::JuceNorvaneLib::PresetData::Export(path, presets, {}).mOk;
    }

    // A browser over the preset tree at root in place of the one made over the user's presets
    // folder, filled in the foreground.
    StatePresetBrowserController& UseBrowserOver(const std::string& root)
    {
        return *OnMessageThread<StatePresetBrowserController*>([this, root] {
            PresetManager& manager = *mController->PresetHost().Manager();
            std::unique_ptr<StatePresetBrowserController> browser = StatePresetBrowserController::Create(root, manager);
            EXPECT_NE(browser, nullptr);
            browser->Initialize(true, false, false);
            browser->filterPresetList(true, false);
            StatePresetBrowserController* raw = browser.get();
            manager.mPresetsRoot = root;
            manager.mPresetBrowserController = std::move(browser);
            return raw;
        });
    }

    std::string RowName(StatePresetBrowserController& browser, int row)
    {
        return OnMessageThread<std::string>(
            [&] { return browser.GetResultRows().at(static_cast<std::size_t>(row)).mId.mName; });
    }

    // Whether the file of the browser's row became the current preset (the loader's worker hands
    // its second step to the message thread, so the load ends there).
    bool WaitForLoadOfRow(StatePresetBrowserController& browser, int row)
    {
        const auto loaded = [&] {
            return OnMessageThread<bool>([&] {
                PresetManager& manager = *mController->PresetHost().Manager();
                std::error_code error;
                return !manager.IsLoadingPreset() && browser.GetCurrentRow() == row &&
                       std::filesystem::weakly_canonical(manager.mCurrentPath, error).string() ==
                           browser.GetResultRows().at(static_cast<std::size_t>(row)).mPath;
            });
        };
        for (const auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;)
            if (loaded())
                return true;
        return false;
    }

    // The volume a preset file stores; -1 when the file cannot be read or has none.
    static float FileVolume(const std::string& path)
    {
        Norvane::JuceNorvaneLib::PresetData preset;
        if (!Norvane::JuceNorvaneLib::PresetData::ReadPresetFile(path, preset, 0))
            return -1.0f;
        const auto found = preset.mParamValues.find(kVolume);
        return found == preset.mParamValues.end() ? -1.0f : found->second;
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();)
        {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    std::vector<std::string> ResultNames(StatePresetBrowserController& browser)
    {
        return OnMessageThread<std::vector<std::string>>([&] {
            std::vector<std::string> names;
            for (const auto& row : browser.GetResultRows())
                names.push_back(row.mId.mName);
            std::sort(names.begin(), names.end());
            return names;
        });
    }

    float StateVolume()
    {
        const auto state = HostState();
        const auto found = state.mParamValues.find(kVolume);
        return found == state.mParamValues.end() ? -1.0f : found->second;
    }

    static constexpr const char* kVolume = "VOLUME_VCA1";
    static std::unique_ptr<TestSupport::InstrumentBundle> sBundle;
    std::unique_ptr<TestSupport::ScopedLogging> mLogging;
    Steinberg::Vst::HostApplication mHost;
    Steinberg::IPtr<BaseController> mController;
    std::string mName;
    std::unique_ptr<RemoteController> mConsole;
};

std::unique_ptr<TestSupport::InstrumentBundle> RemoteControllerTest::sBundle;

} // namespace

TEST(CommandTokenizer, SplitsOnBlanksWithQuotesAndEscapes)
{
    using Tokens = std::vector<std::string>;
    EXPECT_EQ(SplitCommand(""), Tokens{});
    EXPECT_EQ(SplitCommand("set \"Master Volume\" -6"), (Tokens{"set", "Master Volume", "-6"}));
    EXPECT_EQ(SplitCommand("help  cc"), (Tokens{"help", "", "cc"}));
    EXPECT_EQ(SplitCommand("a "), (Tokens{"a", ""}));
    EXPECT_EQ(SplitCommand("a\"b c\"d"), (Tokens{"ab cd"}));
    EXPECT_EQ(SplitCommand("\"open quote"), (Tokens{"open quote"}));
    EXPECT_EQ(SplitCommand("a\\ b \\\"q\\\" \\\\ x\\ny"), (Tokens{"a b", "\"q\"", "\\", "x\ny"}));
    EXPECT_EQ(SplitCommand("help\n"), (Tokens{"help\n"}));
    EXPECT_THROW(SplitCommand("x\\"), std::runtime_error);
    EXPECT_THROW(SplitCommand("x\\t"), std::runtime_error);
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("   "), "   ");
    EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
    // An escaped blank at the end is the last argument's: the client escapes a name's trailing space.
    EXPECT_EQ(TrimBlanks("saveas K lead\\ "), "saveas K lead\\ ");
    EXPECT_EQ(SplitCommand(TrimBlanks("saveas K lead\\ ")), (Tokens{"saveas", "K", "lead "}));
    EXPECT_EQ(TrimBlanks("a\\\\  "), "a\\\\") << "an escaped backslash does not escape the blank after it";
}

TEST_F(RemoteControllerTest, DispatchAndCompletionAnswerAsTheConsoleDoes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "Error: empty command"},
        {"   ", "Error: command '' not found. Type 'help' for a list of commands."},
        {"HELP", "Error: command 'HELP' not found. Type 'help' for a list of commands."},
        {"help\n", "Error: command 'help\n' not found. Type 'help' for a list of commands."},
        {"x\\", "Error: can't parse command: cannot end with escape"},
        {"x\\x", "Error: can't parse command: unknown escape sequence"},
        {"HE --complete 0", "help"},
        {"he --complete 0", "help"},
        {"xyz --complete 0", ""},
        {"help --complete", "Error: internal autocompletion error."},
        {"help --complete x", "Error: internal autocompletion error."},
        {"help --complete 3", "Error: internal autocompletion error."},
        {"help --complete 2", ""},
        {"help he --complete 1", "help"},
        {"midi --complete 1", ""},
        {"nosuch --complete 1", ""},
        {"cc 1 --complete 1", "1\n10\n11\n12\n13\n14\n15"},
        {"note o --complete 1", "on\noff"},
        {"debug_repaint --complete 1", "0\n1"},
        {"help help", "help [command] :\n    this help. Type 'help <command>' for more info on a specific commmand.\n"},
        {"noteplayed", "[]"},
        {"noteplayed x", "Error: incorrect number of arguments in command 'note played'\n"},
        {"logs gui debug", "[LOG] Category gui updated to debug\n"},
        {"logs database nosuchlevel",
         "Error: unknown log level 'nosuchlevel'. Levels: debug, info, notice, warning, error, except, assert.\n"},
        {"logs database Debug",
         "Error: unknown log level 'Debug'. Levels: debug, info, notice, warning, error, except, assert.\n"},
        {"get_preset x", "Error: You don't need to provide arguments to this command.\n"},
        {"smooth_preset_transition On", "Error: invalid parameter, please use 'on' or 'off'"},
        {"list factory", "Error: list takes factory_only or nothing, not 'factory' (list_presets filters by factory, user "
                         "or all, by bank and by instrument)."},
        {"load", "Error: incorrect number of arguments in command 'load'.\nusage: load preset [bank] [instrument]"},
        {"deletebank ../Factory", "Error: bank names must be plain names."},
        {"saveas Bank", "Error: incorrect number of arguments in command 'saveas'.\nusage: saveas bank name [--replace]"},
        {"saveas ../x Lead", "Error: bank and preset names must be plain names."},
        // What the save dialog refuses, the console refuses with the dialog's words.
        {"saveas Bank \\ lead", "Error: This preset name cannot start or end with a space."},
        {"saveas Bank lead\\ ", "Error: This preset name cannot start or end with a space."},
        {"saveas ... Lead", "Error: This bank name cannot start or end with a dot."},
        {"saveas Bank CON", "Error: This preset name cannot be used because it's reserved by the system."},
        {"mouse up", "Error: incorrect number of arguments in command 'mouse'.\nusage:\nmouse up|down component :\n"
                     "mouse hover true|false component :"},
        {"mouse hover maybe Play", "Error: mouse hover takes true or false, not 'maybe'."},
        {"click Play", "Error: no editor is open: open the instrument's editor, then try again."},
        {"show_macro Nope", "Nope [param not found]\n"},
        {"show_macro __Macro1 x", "Error: bad 'depth' argument in command 'show_macro'. Integer expected."},
        {"show_macro _Slot5_Cutoff", ""},
    };
    for (const auto& [request, reply] : cases)
        EXPECT_EQ(Execute(request), reply) << "request: " << request;
    // The frame drops one final line break of a reply; the rest reaches a client as it is.
    EXPECT_EQ(Ask("help help"), "help [command] :\n    this help. Type 'help <command>' for more info on a specific commmand.");
    EXPECT_EQ(Ask("HE --complete 0"), "help");
}

TEST_F(RemoteControllerTest, TheLogsCommandKeepsNoCategoryTheProgramAndItsConfigurationDoNotKnow)
{
    // As log.conf would: a category of the user's own besides the program's.
    TestSupport::ScopedLogCapture capture({{"from_log_conf", CLog::Warning}}, nullptr);
    const std::string longName(2000, 'x');
    const auto refusedName = [&](int i) { return "c" + std::to_string(i) + longName; };
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(Execute("logs " + refusedName(i) + " debug").starts_with("Error: unknown log category"));
    EXPECT_EQ(Execute("logs from_log_conf info"), "[LOG] Category from_log_conf updated to info\n");
    EXPECT_EQ(Execute("logs database debug"), "[LOG] Category database updated to debug\n");

    CLog& log = CSingleton<CLog>::GetInstance();
    std::lock_guard lock(log.GetMutex());
    const auto& categories = log.GetSettings().mCategories;
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(categories.contains(refusedName(i)));
    EXPECT_EQ(categories.at("from_log_conf"), CLog::Info);
    EXPECT_EQ(categories.at("database"), CLog::Debug);
}

TEST_F(RemoteControllerTest, HelpListsTheThirtySixCommandsInOrder)
{
    const std::string names = Execute("--complete 0");
    std::vector<std::string> lines = SplitCommand(names);
    std::size_t count = 1;
    for (char c : names)
        count += c == '\n' ? 1 : 0;
    EXPECT_EQ(count, 36u);
    EXPECT_TRUE(names.starts_with("cc\nclick\ndebug_repaint\n"));
    EXPECT_TRUE(names.ends_with("\nsignal\nsmooth_preset_transition"));

    const std::string listing = Execute("help");
    EXPECT_TRUE(listing.starts_with(
        "Available commands: (type 'help <command>' for more info)\n    cc channel number value [number value ...] "
        ":\n        send one or more MIDI CCs on a channel.\n    click comp_name :\nclick playlist [0-9] :"));
    EXPECT_EQ(Execute("help  cc"), listing);
    // Each command's help begins with its own name, so that the listing names every command once,
    // under the name that runs it.
    std::istringstream namesText(names);
    for (std::string name; std::getline(namesText, name);)
    {
        SCOPED_TRACE(name);
        const std::string help = Execute("help " + name);
        EXPECT_TRUE(help.starts_with(name + " ") || help.starts_with(name + ":")) << help.substr(0, help.find('\n'));
    }
    EXPECT_TRUE(Execute("help get_preset2").starts_with("get_preset2:\n"));
    EXPECT_TRUE(Execute("help smooth_preset_transition").starts_with("smooth_preset_transition on|off:\n"));
    const std::string set1 = Execute("help set1");
    EXPECT_NE(set1.find("    Ex: set1 Cutoff 0.5n \"Master Volume\" -6\n"), std::string::npos);
    EXPECT_EQ(set1.find("Ex: set Cutoff"), std::string::npos);
    EXPECT_TRUE(Execute("help import").ends_with("// Import playlist"));
    EXPECT_TRUE(Execute("help cc").ends_with("same thing on channel 1\n"));
}

TEST_F(RemoteControllerTest, SetChangesTheParameterAndGetReadsItBack)
{
    const ParamId id = *GetParamIdFromName(BaseController::kMainInstrument, "VOLUME_VCA1");
    const std::string reply = Execute("set VOLUME_VCA1 0.25n");
    EXPECT_EQ(reply, "\"VOLUME_VCA1\" -> 0.250000n\n");
    EXPECT_FLOAT_EQ(OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(id); }), 0.25f);
    EXPECT_TRUE(Execute("get VOLUME_VCA1").ends_with("(0.250000)\n"));

    EXPECT_EQ(Execute("set VOLUME_VCA1 0.5n Nope 1"), "\"VOLUME_VCA1\" -> 0.500000n\nError: invalid parameter name: Nope\n");
    EXPECT_EQ(Execute("get Nope"), "Error: invalid parameter name: Nope\n");
    EXPECT_EQ(Execute("set VOLUME_VCA1 x"), "Error: incorrect value for param VOLUME_VCA1: x\n");
    EXPECT_EQ(Execute("set VOLUME_VCA1 2n"), "Error: bad normalized value for param VOLUME_VCA1: 2n\n");
    EXPECT_TRUE(Execute("set VOLUME_VCA1 nan").starts_with("Error: bad mapped value for param VOLUME_VCA1: nan.\n"));
    EXPECT_EQ(Execute("set VOLUME_VCA1 nann"), "Error: bad normalized value for param VOLUME_VCA1: nann\n");
    EXPECT_TRUE(Execute("set VOLUME_VCA1 1e30").starts_with("Error: bad mapped value for param VOLUME_VCA1: 1e30.\n"
                                                         "Should be between "));
    EXPECT_EQ(Execute("set VOLUME_VCA1"),
              "Error: incorrect number of arguments in command 'set'.\nusage: set param value [param value ...] :");
    EXPECT_FLOAT_EQ(OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(id); }), 0.5f);
}

// A semitone set from the console is the semitone the engine plays (it takes 24 times the value
// down to a whole step): named in semitones or by its normalised value k / 24, each of the 25,
// also the 7 whose nearest float falls just short of its step.
TEST_F(RemoteControllerTest, EverySemitoneSetIsTheSemitoneTheEngineTakes)
{
    const ParamId id = *GetParamIdFromName(BaseController::kMainInstrument, "ACCORD_OSC1");
    const auto taken = [&] {
        const float value = OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(id); });
        return static_cast<int>(std::floor(24.0 * static_cast<double>(value)));
    };
    for (int k = 0; k <= 24; ++k)
    {
        SCOPED_TRACE(k);
        char normalised[32];
        std::snprintf(normalised, sizeof normalised, "%.9gn", k / 24.0);
        for (const std::string& token : {std::to_string(k - 12), std::string(normalised)})
        {
            Execute(std::string("set ACCORD_OSC1 ") + (k < 12 ? "12" : "-12"));
            Execute("set ACCORD_OSC1 " + token);
            EXPECT_EQ(taken(), k) << token;
        }
    }
}

// The engine plays what the macros make of a parameter they drive: a set of it from the console
// would be read back by get and never heard. It is refused with the reason, through the socket,
// and the parameters beside it in the same request are still set.
TEST_F(RemoteControllerTest, SetRefusesAParameterAMacroDrivesAndSaysSo)
{
    const ParamId cutoff = *GetParamIdFromName(BaseController::kMainInstrument, "FREQ_FILTRE1");
    const ParamId volume = *GetParamIdFromName(BaseController::kMainInstrument, "VOLUME_VCA1");
    ASSERT_TRUE(OnMessageThread<bool>([&] {
        return mController->Macros().Manager().FindMappingRecord(cutoff).IsMacroDrivenDestination();
    })) << "the factory layout's Macro1 drives Filter 1 Cutoff";
    const float before = OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(cutoff); });
    const std::string shown = Ask("get FREQ_FILTRE1");
    // (A reply through the socket reads without its last newline.)
    const std::string refused = "Error: FREQ_FILTRE1 is driven by a macro: set the macro instead.";
    for (const char* request : {"set FREQ_FILTRE1 0.05n", "set FREQ_FILTRE1 400"})
    {
        SCOPED_TRACE(request);
        EXPECT_EQ(Ask(request), refused);
        EXPECT_EQ(OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(cutoff); }), before);
        EXPECT_EQ(Ask("get FREQ_FILTRE1"), shown);
    }
    EXPECT_EQ(Ask("set VOLUME_VCA1 0.25n FREQ_FILTRE1 0.05n"), "\"VOLUME_VCA1\" -> 0.250000n\n" + refused);
    EXPECT_FLOAT_EQ(OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(volume); }), 0.25f);
    EXPECT_EQ(OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(cutoff); }), before);
    // The macro itself is the console's to set.
    EXPECT_EQ(Ask("set Macro1 0.25n"), "\"Macro1\" -> 0.250000n");
}

TEST_F(RemoteControllerTest, DiscreteValuesAreCheckedBeforeTheyBecomeAnIndex)
{
    const auto discrete = FindDiscreteParameter();
    ASSERT_TRUE(discrete);
    const auto& [name, count] = *discrete;
    const std::string badTail = ".\nParam has " + std::to_string(count) + " values.\n";
    for (const std::string& value : std::vector<std::string>{std::to_string(count), "-1", "inf", "-inf", "1e30", "3e9"})
        EXPECT_EQ(Execute("set " + name + " " + value), "Error: bad discrete value for param " + name + ": " + value + badTail)
            << value;
    const ParamId id = *GetParamIdFromName(BaseController::kMainInstrument, name);
    EXPECT_EQ(Execute("set " + name + " " + std::to_string(count - 1)),
              "\"" + name + "\" -> " + std::to_string(float(count - 1)) + " (1.000000n)\n");
    EXPECT_FLOAT_EQ(OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(id); }), 1.0f);
    // Truncated toward zero.
    Execute("set " + name + " -0.5");
    EXPECT_FLOAT_EQ(OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(id); }), 0.0f);
    EXPECT_TRUE(Execute("set " + name + " 1 --complete 2").starts_with("Range:0..." + std::to_string(count - 1) +
                                                                     "\nCurrent:0"));
}

TEST_F(RemoteControllerTest, MidiCommandsPlayOnlyThroughTheStandaloneApplication)
{
    for (const char* request : {"cc 0 64 127", "note on 0 C3 100", "midi 90 3c 40", "midi zz"})
        EXPECT_EQ(Ask(request), "Error: midi commands only available in standalone.") << request;

    RecordingHost host;
    AttachHost(host);
    using Bytes = std::vector<std::uint8_t>;
    const std::pair<std::string, std::vector<Bytes>> sends[] = {
        {"note on 0 C3 100", {{0x90, 0x3C, 0x64}}},
        {"note on 0 60 100", {{0x90, 0x3C, 0x64}}},
        {"note off 0 C3 0 E3 0", {{0x80, 0x3C, 0x00}, {0x80, 0x40, 0x00}}},
        {"note off 3 all", {{0xB3, 0x7B, 0x00}}},
        {"cc 0 74 64 71 0", {{0xB0, 0x4A, 0x40}, {0xB0, 0x47, 0x00}}},
        {"midi 903C40", {{0x90, 0x3C, 0x40}}},
        {"midi F0 7E 7F F7 F8", {{0xF0, 0x7E, 0x7F, 0xF7}, {0xF8}}},
    };
    for (const auto& [request, expected] : sends)
    {
        OnMessageThread<int>([&] {
            host.mMessages.clear();
            return 0;
        });
        EXPECT_EQ(Ask(request), "") << request;
        EXPECT_EQ(OnMessageThread<std::vector<Bytes>>([&] { return host.mMessages; }), expected) << request;
    }
    const std::pair<std::string, std::string> refusals[] = {
        {"cc 16 1 1", "Error: bad channel: must be between 0 and 15."},
        {"cc -1 1 1", "Error: bad channel: must be between 0 and 15."},
        {"cc 0 1", "Error: incorrect number of arguments in command 'cc'.\nusage:\ncc channel number value [number "
                   "value ...] :"},
        {"note on 0 c3 100",
         "Error: bad note: 'c3' is neither a note number 0..127 nor a note name C-2..G8 (C3 is 60, sharps as C#3)."},
        {"note on 0 60x 100", "Error: bad note: '60x' is not a number; it must be between 0 and 127."},
        {"note on 0 C3 loud", "Error: bad velocity: 'loud' is not a number; it must be between 0 and 127."},
        {"cc x 1 1", "Error: bad channel: 'x' is not a number; it must be between 0 and 15."},
        {"cc 0 74 +5", "Error: bad cc/value: '+5' is not a number; it must be between 0 and 127."},
        {"note ON 0 60 1", "Error: expected 'on' or 'off' after 'note'"},
        {"note on 3 all", "Error: can't use 'all' for note on. Only note off."},
        {"midi", "Error: empty midi message."},
        {"midi 90 3c", "Error: bad midi message: length does not match status byte."},
        {"midi F0 00 01", "Error: Unfinished SysEx: missing F7."},
        {"midi 3c", "Error: bad midi message : should start with a status byte"},
        {"midi 9", "Error: bad midi message size (should be even): 9"},
        {"midi xy", "Error: bad midi message: xy"},
    };
    ExpectReplies({std::begin(refusals), std::end(refusals)});
}

TEST_F(RemoteControllerTest, ParameterNamesCompleteIgnoringCaseAndNotesPlayedAreListed)
{
    const std::string names = Ask("set volume_vca --complete 1");
    EXPECT_NE(names.find("VOLUME_VCA1"), std::string::npos);
    for (std::size_t start = 0; start < names.size();)
    {
        const std::size_t end = std::min(names.find('\n', start), names.size());
        EXPECT_TRUE(StartsWithIgnoringCase(names.substr(start, end - start), "volume_vca"));
        start = end + 1;
    }
    EXPECT_EQ(Ask("get VOLUME_VCA1 --complete 1"), Ask("set VOLUME_VCA1 --complete 1"));
    OnMessageThread<int>([this] {
        mConsole->SetNoteOn(64, true);
        mConsole->SetNoteOn(60, true);
        mConsole->SetNoteOn(127, true);
        mConsole->SetNoteOn(127, false);
        return 0;
    });
    EXPECT_EQ(Ask("noteplayed"), "[60,64]");
}

// An index the instrument refuses to open (here a link at its name) leaves it without a browser:
// the console's answer says why, and the link and what it points at are left as they are.
TEST_F(RemoteControllerTest, ABrowserOffForARefusedIndexSaysWhy)
{
    TestSupport::TempFolder folder;
    const std::string decoy = folder.Write("notes.txt", "the user's notes");
    const std::string root = OnMessageThread<std::string>([this] {
        mController->PresetHost().Manager()->mPresetBrowserController.reset();
        return mController->PresetHost().Manager()->GetPresetsFolder();
    });
    const std::filesystem::path index = std::filesystem::path(root) / "db.db3";
    const std::filesystem::path kept = std::filesystem::path(root) / "db.db3.kept-by-test";
    if (std::filesystem::exists(std::filesystem::symlink_status(index)))
        std::filesystem::rename(index, kept);
    std::filesystem::create_symlink(decoy, index);
    EXPECT_EQ(OnMessageThread<PresetBrowserStarter::Outcome>(
                  [this] { return mController->PresetHost().BrowserStarter()->Start(); }),
              PresetBrowserStarter::Outcome::Off);
    EXPECT_EQ(Ask("next"), "Error: the preset browser is not available: the index is not opened: " + index.string() +
                               " is a symbolic link, which is never followed there.");
    std::ifstream in(decoy);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's notes");
    EXPECT_TRUE(std::filesystem::is_symlink(index));

    std::filesystem::remove(index);
    if (std::filesystem::exists(std::filesystem::symlink_status(kept)))
        std::filesystem::rename(kept, index);
    EXPECT_EQ(OnMessageThread<PresetBrowserStarter::Outcome>(
                  [this] { return mController->PresetHost().BrowserStarter()->Start(); }),
              PresetBrowserStarter::Outcome::Started);
}

TEST_F(RemoteControllerTest, AHandlerExceptionReachesTheDirectCallerButTheClientGetsItsText)
{
    // The instrument made a browser over the user's presets folder; without one, the browser's
    // commands fail.
    OnMessageThread<int>([this] {
        mController->PresetHost().Manager()->mPresetBrowserController.reset();
        return 0;
    });
    EXPECT_EQ(Execute("next"), "thrown: the preset browser is not available.");
    EXPECT_EQ(Ask("next"), "Error: the preset browser is not available.");
    // A save nothing will list is no success either.
    const std::string unlisted = Ask("saveas Unlisted P1");
    const std::string written = "Error: the preset was written to ";
    const std::string tail = " but the preset browser is not available to list it.";
    ASSERT_TRUE(unlisted.starts_with(written) && unlisted.ends_with(tail)) << unlisted;
    const std::filesystem::path file = unlisted.substr(written.size(), unlisted.size() - written.size() - tail.size());
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove_all(file.parent_path());
    const std::string orphanName = UniqueConsoleName();
    {
        RemoteController orphan(nullptr, orphanName);
        EXPECT_EQ(orphan.ExecuteCommand("help"), "Error: no access to controller.");
        EXPECT_EQ(orphan.ExecuteCommand("he --complete 0"), "help");
        EXPECT_EQ(orphan.ExecuteCommand("help --complete 1"), "");
        // Without a controller nothing is answered at all. The request is followed by a
        // notification, which closes a client's session once the request before it was handled:
        // the stream then ends, and an answer would have come before its end.
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address =
            Norvane::IPC::MakeSocketAddress(Norvane::IPC::MakeSocketPath(orphanName), length);
        ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), length), 0);
        // Only so that a server that never closes fails the test rather than hanging it.
        timeval guard{60, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof(guard));
        const std::string frames = Norvane::IPC::BuildClientFrame("test", true, "help") +
                                   Norvane::IPC::BuildServerFrame("test", "notif", "help");
        ASSERT_EQ(::send(client, frames.data(), frames.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frames.size()));
        char byte = 0;
        EXPECT_EQ(::recv(client, &byte, 1, 0), 0) << "an answer came: " << byte;
        ::close(client);
    }
}

TEST_F(RemoteControllerTest, DestroyingTheConsoleWhileARequestWaitsForTheMessageThreadDoesNotHang)
{
    // The request is sent while the message thread is held; the console is then destroyed on that
    // thread. Whether the server has already read the request or not, nothing may wait for ever,
    // and the client gets no answer.
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un address = Norvane::IPC::MakeSocketAddress(Norvane::IPC::MakeSocketPath(mName), length);
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), length), 0);
    timeval timeout{10, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));

    std::promise<void> sent;
    std::future<void> sentFuture = sent.get_future();
    auto destroyed = std::make_shared<std::promise<void>>();
    std::future<void> destroyedFuture = destroyed->get_future();
    juce::MessageManager::callAsync([this, &sentFuture, destroyed] {
        sentFuture.wait();
        mConsole.reset();
        destroyed->set_value();
    });
    const std::string frame = Norvane::IPC::BuildClientFrame("cli", true, "help");
    ASSERT_EQ(::send(client, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    sent.set_value();
    ASSERT_EQ(destroyedFuture.wait_for(10s), std::future_status::ready);
    // Closed without an answer: end of stream, or a reset when the request was never read.
    char byte = 0;
    const ssize_t got = ::recv(client, &byte, 1, 0);
    EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << got << " " << errno;
    ::close(client);
}

TEST_F(RemoteControllerTest, TheStandaloneApplicationStartsTheConsoleThroughItsLink)
{
    void* object = nullptr;
    ASSERT_EQ(mController->queryInterface(kStandaloneHostLinkIid, &object), Steinberg::kResultOk);
    auto* link = static_cast<IStandaloneHostLink*>(object);
    RecordingHost host;
    // Called from this thread, as the application's own thread would: carried over to the message thread.
    EXPECT_EQ(link->attachStandaloneHost(&host), Steinberg::kResultOk);
    EXPECT_EQ(mController->Standalone().GetHost(), &host);
    EXPECT_EQ(mController->Console().Held(), nullptr);

    // A name that is no plain name does not reach the socket's path: the console keeps its own.
    // The answer says whether the console serves (another process may hold the default name).
    const Steinberg::tresult defaultStarted = link->sendStandaloneHostMessage(2, "../elsewhere");
    ASSERT_NE(mController->Console().Held(), nullptr);
    EXPECT_EQ(defaultStarted,
              mController->Console().Held()->IsServing() ? Steinberg::kResultOk : Steinberg::kResultFalse);
    EXPECT_EQ(mController->Console().Held()->GetServer().GetName(), "Tarsel3.control");
    const std::string name = UniqueConsoleName();
    EXPECT_EQ(link->sendStandaloneHostMessage(2, name.c_str()), Steinberg::kResultOk);
    const RemoteController* first = mController->Console().Held();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetServer().GetName(), name);
    EXPECT_TRUE(first->GetServer().IsRunning());
    EXPECT_EQ(link->sendStandaloneHostMessage(99, nullptr), Steinberg::kResultOk);
    EXPECT_EQ(mController->Console().Held(), first);

    // The instrument's keyboard-note parameters are what the engine reports sounding notes through.
    EXPECT_TRUE(mController->Params().GetReservedStateParamId(0, 0).has_value());

    EXPECT_EQ(link->attachStandaloneHost(nullptr), Steinberg::kResultOk);
    EXPECT_EQ(mController->Standalone().GetHost(), nullptr);
    link->release();
}

TEST_F(RemoteControllerTest, PresetCommandsThatNeedNoBrowserReportWhatHappened)
{
    EXPECT_EQ(Execute("is_loading_preset"), "false");
    EXPECT_EQ(Execute("smooth_preset_transition on"), "Successfully enabled smooth preset transition");
    EXPECT_NE(OnMessageThread<std::int32_t>([this] { return mController->Engine().Manager()->GetTransitionKind(); }),
              0);
    EXPECT_EQ(Execute("smooth_preset_transition off"), "Successfully disabled smooth preset transition");
    EXPECT_EQ(OnMessageThread<std::int32_t>([this] { return mController->Engine().Manager()->GetTransitionKind(); }),
              0);
    EXPECT_EQ(Execute("get_preset2"), "Error: this instrument has no parts.");

    TestSupport::TempFolder folder;
    const std::string file = (folder.Path() / "Extracted.tpreset").string();
    EXPECT_EQ(Execute("saveto " + file), "");
    EXPECT_TRUE(std::filesystem::exists(file));
    // Below a regular file no folder can be made.
    const std::string unwritable = file + "/x.tpreset";
    EXPECT_EQ(Execute("saveto " + unwritable), "Error: " + file + " is not a folder. Nothing was saved.");
    const std::string nowhere = (folder.Path() / "missing").string();
    EXPECT_EQ(Execute("saveto " + nowhere + "/x.tpreset"),
              "Error: the folder " + nowhere + " does not exist. Nothing was saved.");
    EXPECT_EQ(Execute("saveto"), "Error: missing argument for command 'saveto'.\nusage: saveto filepath");
}

// A script polls is_loading_preset until an asynchronous load is over. The load is the loader's from
// its request: still in the ring, its file being read on the worker, or its second step waiting for
// the message thread; it is over once the loader has told how it ended.
TEST_F(RemoteControllerTest, IsLoadingPresetIsTrueFromAnAsynchronousRequestUntilTheLoadIsOver)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "Mine", "Slow", 0.3f);
    const std::string path = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Mine/Slow";

    // The worker waits before it reads the file until the test lets it go. The hook owns what it
    // waits on: the worker may still be leaving it when the test ends.
    struct Gate
    {
        void Release()
        {
            {
                std::lock_guard lock(mutex);
                released = true;
            }
            changed.notify_all();
        }
        std::mutex mutex;
        std::condition_variable changed;
        bool reading = false;
        bool released = false;
    };
    const auto gate = std::make_shared<Gate>();
    // However the test ends: the plug-in's end joins the worker.
    struct ReleasedAtEnd
    {
        ~ReleasedAtEnd() { mGate.Release(); }
        Gate& mGate;
    } releasedAtEnd{*gate};
    const auto ended = std::make_shared<std::promise<int>>();
    std::future<int> status = ended->get_future();
    const std::string atRequest = OnMessageThread<std::string>([&] {
        AsyncPresetLoader& loader = mController->PresetHost().Manager()->GetLoader();
        loader.SetBeforeReadForTesting([gate] {
            std::unique_lock lock(gate->mutex);
            gate->reading = true;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->released; });
        });
        loader.SetStatusListener([ended, told = std::make_shared<std::once_flag>()](int code) {
            std::call_once(*told, [&] { ended->set_value(code); });
        });
        PresetLoadRequest request;
        request.mPath = path;
        request.mInstrumentId = Norvane::JuceNorvaneLib::ThisInstrumentId;
        request.mAsync = 1;
        EXPECT_TRUE(mController->PresetHost().Manager()->RequestLoad(request));
        // Queued, or just taken by the worker: either way the load has not begun to apply.
        return mConsole->ExecuteCommand("is_loading_preset");
    });
    EXPECT_EQ(atRequest, "true");
    {
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, kHangGuard, [&] { return gate->reading; }));
    }
    // A client asks while the worker holds the request.
    EXPECT_EQ(Ask("is_loading_preset"), "true");
    gate->Release();

    // The loader tells of the end on the message thread once its worker is done with the request.
    ASSERT_EQ(status.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(status.get(), AsyncPresetLoader::kPrepared);
    EXPECT_EQ(Ask("is_loading_preset"), "false");
    EXPECT_EQ(OnMessageThread<std::string>(
                  [this] { return mController->PresetHost().Manager()->mCurrentPreset.mId.mName; }),
              "Slow");
}

TEST_F(RemoteControllerTest, BrowserCommandsListLoadAndStepThroughTheFixturePresets)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "Factory", "Basses", "Deep", 0.2f);
    WritePreset(root, "Factory", "Leads", "Screamer", 0.4f);
    WritePreset(root, "User", "Mine", "Deep", 0.6f);
    WritePreset(root, "User", "Mine", "Mellow", 0.8f);
    StatePresetBrowserController& browser = UseBrowserOver(root);
    ASSERT_EQ(OnMessageThread<std::size_t>([&] { return browser.GetResultRows().size(); }), 4u);

    const std::string own = "\"" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "\"\n";
    const std::string all = Execute("list_presets");
    for (const std::string line : {"\"Deep\" \"Basses\" ", "\"Screamer\" \"Leads\" ", "\"Deep\" \"Mine\" ",
                                   "\"Mellow\" \"Mine\" "})
        EXPECT_NE(all.find(line + own), std::string::npos) << line << " in\n" << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 4);
    EXPECT_EQ(Execute("list"), all);
    const std::string user = Execute("list_presets user");
    EXPECT_EQ(std::count(user.begin(), user.end(), '\n'), 2);
    EXPECT_EQ(user.find("Basses"), std::string::npos);
    EXPECT_EQ(Execute("list_presets all Leads"), "\"Screamer\" \"Leads\" " + own);
    EXPECT_EQ(Execute("list_presets all Leads " + Norvane::JuceNorvaneLib::GetInstrumentName(2, false)),
              "\"Screamer\" \"Leads\" " + own);
    EXPECT_EQ(Execute("list_presets all Leads Nope"), "Error: Could not find instrument Nope");
    EXPECT_EQ(Execute("list factory_only").find("Mine"), std::string::npos);

    // A name two banks hold needs its bank; the load is done when the reply comes.
    const std::string ambiguous = Execute("load Deep");
    EXPECT_TRUE(ambiguous.starts_with("Error: ambiguous preset. Could be:\n")) << ambiguous;
    EXPECT_EQ(std::count(ambiguous.begin(), ambiguous.end(), '\n'), 2);
    EXPECT_EQ(Execute("load Deep Mine"), "");
    EXPECT_FLOAT_EQ(StateVolume(), 0.6f);
    EXPECT_EQ(Execute("get_preset"), "Deep\nMine");
    EXPECT_EQ(Ask("load Screamer"), "");
    EXPECT_FLOAT_EQ(StateVolume(), 0.4f);

    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"load Nobody", "Error: preset not found."},
        {"load Deep Nope", "Error: unknown bank Nope"},
        {"load Deep Mine Nope", "Error: unknown instrument Nope"},
        {"load ../Deep", "Error: bank and preset names must be plain names."},
        {"load Deep ../Mine", "Error: bank and preset names must be plain names."},
        {"load \"\"", "Error: preset not found."},
        {"load a b c d", "Error: incorrect number of arguments in command 'load'.\nusage: load preset [bank] [instrument]"},
        {"deletebank Basses", "Error: Basses is a factory bank, which cannot be deleted: only banks of yours can."},
        {"export Mine", "Error: incorrect number of arguments in command 'export'.\nusage:\nexport bank_name path_to_file :"},
    };
    for (const auto& [request, reply] : refusals)
        EXPECT_EQ(Execute(request), reply) << "request: " << request;
    EXPECT_EQ(Execute("load D --complete 1"), "Deep");
    EXPECT_EQ(Execute("load Deep m --complete 2"), "Mine");
    // Instruments complete as the database matches names: in any case, "_" standing for any letter.
    const std::string ownName = Norvane::JuceNorvaneLib::GetInstrumentName(2, false);
    const std::vector<std::pair<std::string, std::string>> instrumentCompletions = {
        {"load Deep Basses --complete 3", ownName},
        {"load Deep Basses _ --complete 3", ownName},
        {"load Nobody \"\" " + ownName.substr(0, 1) + " --complete 3", ownName},
        {"load Deep Basses Zz --complete 3", ""},
    };
    for (const auto& [request, reply] : instrumentCompletions)
        EXPECT_EQ(Execute(request), reply) << "request: " << request;

    // Stepping goes from the loaded row through the whole list and wraps at both ends.
    const std::size_t count = 4;
    const int screamer = OnMessageThread<int>([&] { return browser.GetCurrentRow(); });
    ASSERT_GE(screamer, 0);
    for (std::size_t step = 1; step <= count; ++step)
    {
        const int row = static_cast<int>((static_cast<std::size_t>(screamer) + step) % count);
        EXPECT_EQ(Execute(step == 1 ? "next now" : "next"), "Loaded preset: " + RowName(browser, row));
        EXPECT_TRUE(WaitForLoadOfRow(browser, row)) << "step " << step;
    }
    for (std::size_t step = 1; step <= count; ++step)
    {
        const int row = static_cast<int>((static_cast<std::size_t>(screamer) + count - step) % count);
        EXPECT_EQ(Execute("prev"), "Loaded preset: " + RowName(browser, row));
        EXPECT_TRUE(WaitForLoadOfRow(browser, row)) << "step back " << step;
    }
    EXPECT_EQ(RowName(browser, screamer), "Screamer");
    EXPECT_FLOAT_EQ(StateVolume(), 0.4f);

    // A user bank leaves with its presets; its export comes back through import.
    const std::string archive = (folder.Path() / "Mine.bank").string();
    EXPECT_EQ(Execute("export Mine " + archive), "Export ok !");
    EXPECT_EQ(Execute("deletebank Mine"), "Deleted bank Mine");
    EXPECT_EQ(Execute("list_presets user"), "");
    EXPECT_EQ(Execute("import " + archive), "Imported 2 presets: Mine/Deep, Mine/Mellow");
    EXPECT_EQ(Execute("list_presets user"), user);
    // The imported files go to the presets folder, not wherever the host runs.
    EXPECT_TRUE(std::filesystem::exists(root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) +
                                        "/User/Mine/Mellow"));
    const std::string missing = (folder.Path() / "missing.bank").string();
    EXPECT_EQ(Execute("import " + missing),
              "Error: An error occured while importing " + missing + ": " + missing + " does not exist");
    EXPECT_EQ(Execute("import " + (folder.Path() / "dump.SYX").string()), "Error: The Sysex file could not be converted.");
}

// A system-exclusive dump (in any letter case) goes to the product's converter with the dump's
// folder for the presets it writes; a product without one, a missing dump, a dump that converts to
// nothing and a converter that fails are all refused with the one text.
TEST_F(RemoteControllerTest, ImportHandsASysexDumpToTheProductsConverter)
{
    using Strings = std::vector<std::string>;
    class RecordingConverter final : public Norvane::JuceNorvaneLib::ISysexConverter
    {
    public:
        RecordingConverter(Strings& calls, Strings written, bool throws)
            : mCalls(calls), mWritten(std::move(written)), mThrows(throws)
        {
        }
        Strings Convert(const std::filesystem::path& dump, const std::filesystem::path& folder) override
        {
            mCalls.push_back(dump.string() + " -> " + folder.string());
            if (mThrows)
                throw std::runtime_error("unreadable dump");
            return mWritten;
        }

    private:
        Strings& mCalls;
        Strings mWritten;
        bool mThrows;
    };
    TestSupport::TempFolder folder;
    UseBrowserOver(folder.MakeFolder("presets"));
    const std::string dumps = folder.MakeFolder("dumps");
    const std::string dump = dumps + "/Bank.SYX";
    std::ofstream(dump, std::ios::binary) << "\xF0\x00\xF7";
    const std::string missing = dumps + "/Gone.syx";
    const std::string refused = "Error: The Sysex file could not be converted.";
    struct Case
    {
        const char* what;
        std::optional<Strings> written; // none: the product has no converter
        bool throws;
        std::string dump;
        Strings calls;
        std::string reply;
    };
    const Case cases[] = {
        {"no converter", std::nullopt, false, dump, {}, refused},
        {"two presets", Strings{dumps + "/Lead.tpx", dumps + "/Pad.tpx"}, false, dump, {dump + " -> " + dumps},
         "Converted 2 presets: Lead.tpx, Pad.tpx"},
        {"one preset", Strings{dumps + "/Lead.tpx"}, false, dump, {dump + " -> " + dumps}, "Converted 1 preset: Lead.tpx"},
        {"nothing converted", Strings{}, false, dump, {dump + " -> " + dumps}, refused},
        {"a failing converter", Strings{dumps + "/Lead.tpx"}, true, dump, {dump + " -> " + dumps}, refused},
        {"a missing dump", Strings{dumps + "/Lead.tpx"}, false, missing, {}, refused},
        {"a folder named as a dump", Strings{dumps + "/Lead.tpx"}, false, folder.MakeFolder("Folder.syx"), {}, refused},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Strings calls;
        OnMessageThread<int>([&] {
            std::unique_ptr<RecordingConverter> converter;
            if (c.written)
                converter = std::make_unique<RecordingConverter>(calls, *c.written, c.throws);
            mController->PresetHost().Manager()->SetSysexConverter(std::move(converter));
            return 0;
        });
        EXPECT_EQ(Ask("import " + c.dump), c.reply);
        EXPECT_EQ(calls, c.calls);
    }
    OnMessageThread<int>([&] {
        mController->PresetHost().Manager()->SetSysexConverter(nullptr);
        return 0;
    });
}

TEST_F(RemoteControllerTest, SteppingThroughAnEmptyPresetListIsRefused)
{
    // The instrument's own saves go where its own browser looks.
    EXPECT_TRUE(OnMessageThread<bool>([this] {
        PresetManager& manager = *mController->PresetHost().Manager();
        return std::filesystem::path(manager.mPresetsRoot).is_absolute() &&
               manager.mPresetsRoot == manager.GetPresetsFolder();
    }));
    TestSupport::TempFolder folder;
    StatePresetBrowserController& browser = UseBrowserOver(folder.MakeFolder("presets"));
    ASSERT_EQ(OnMessageThread<std::size_t>([&] { return browser.GetResultRows().size(); }), 0u);
    EXPECT_EQ(Execute("next"), "Error: the preset list is empty.");
    EXPECT_EQ(Ask("prev"), "Error: the preset list is empty.");
    EXPECT_EQ(Execute("list_presets"), "");
    EXPECT_EQ(Execute("load Anything"), "Error: preset not found.");
    EXPECT_EQ(Execute("load Anything --complete 3"), "") << "no instrument holds a preset to load";
}

TEST_F(RemoteControllerTest, PartCommandsAreRefusedAndSaveWritesOverTheLoadedFile)
{
    using Norvane::JuceNorvaneLib::GetInstrumentName;
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "MyBank", "P1", 0.6f);
    UseBrowserOver(root);
    const std::string file = root + "/" + GetInstrumentName(2, true) + "/User/MyBank/P1";
    const std::string hostFolder = root + "/" + GetInstrumentName(Norvane::JuceNorvaneLib::TimbrehallId, true);
    ASSERT_EQ(Execute("load P1 MyBank"), "");
    ASSERT_EQ(Execute("set VOLUME_VCA1 0.25n"), "\"VOLUME_VCA1\" -> 0.250000n\n");

    // This instrument has no parts: filling or emptying one would make the current preset a
    // multi-part preset of another instrument.
    ExpectReplies({
        {"load1 \"\"", "Error: this instrument has no parts."},
        {"load2 \"\"", "Error: this instrument has no parts."},
        {"load1 P1 MyBank", "Error: this instrument has no parts."},
        {"load2 P1", "Error: this instrument has no parts."},
        {"set1 VOLUME_VCA1 0.5n", "Error: this instrument has no parts."},
        {"get2 VOLUME_VCA1", "Error: this instrument has no parts."},
    });

    // The edit goes over the file the preset was loaded from, and nowhere else.
    EXPECT_EQ(Execute("get_preset"), "P1\nMyBank");
    EXPECT_EQ(Execute("save"), "");
    EXPECT_FLOAT_EQ(FileVolume(file), 0.25f);
    EXPECT_FALSE(std::filesystem::exists(hostFolder));

    // A current preset whose save would land beside its file (another instrument's folder) is not
    // saved at all.
    OnMessageThread<int>([this] {
        mController->PresetHost().Manager()->mCurrentPreset.mId.mInstrument = Norvane::JuceNorvaneLib::TimbrehallId;
        return 0;
    });
    ASSERT_EQ(Execute("set VOLUME_VCA1 0.75n"), "\"VOLUME_VCA1\" -> 0.750000n\n");
    const std::string refused = Ask("save");
    EXPECT_TRUE(refused.starts_with("Error: the current preset cannot be overwritten: a save would write " +
                                    hostFolder + "/"))
        << refused;
    EXPECT_TRUE(refused.ends_with(", not its file " + file + ". Use saveas to save it as a new preset.")) << refused;
    EXPECT_FLOAT_EQ(FileVolume(file), 0.25f);
    EXPECT_FALSE(std::filesystem::exists(hostFolder));
}

TEST_F(RemoteControllerTest, PresetsSavedWithoutASoundDesignerAreListedBeforeAndAfterARestart)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "MyBank", "P1", 0.6f, "");
    StatePresetBrowserController* browser = &UseBrowserOver(root);
    ASSERT_EQ(Execute("load P1 MyBank"), "");
    EXPECT_EQ(Execute("saveas MyBank P2"), "saved");
    EXPECT_EQ(Execute("load P2 MyBank"), "");

    const std::string own = " \"" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "\"";
    const std::vector<std::string> listed = {"\"P1\" \"MyBank\"" + own, "\"P2\" \"MyBank\"" + own};
    const std::vector<std::string> names = {"P1", "P2"};
    EXPECT_EQ(Lines(Execute("list_presets user")), listed);
    EXPECT_EQ(Lines(Ask("list")), listed);
    EXPECT_EQ(ResultNames(*browser), names);

    // A restart opens the same index and scans the folder again.
    browser = &UseBrowserOver(root);
    EXPECT_EQ(Lines(Execute("list_presets user")), listed);
    EXPECT_EQ(ResultNames(*browser), names);

    // Imported presets without a designer are listed too.
    const std::string archive = (folder.Path() / "MyBank.bank").string();
    ASSERT_EQ(Execute("export MyBank " + archive), "Export ok !");
    ASSERT_EQ(Execute("deletebank MyBank"), "Deleted bank MyBank");
    ASSERT_EQ(Execute("list_presets user"), "");
    EXPECT_TRUE(Execute("import " + archive).starts_with("Imported 2 presets: MyBank/"));
    EXPECT_EQ(Lines(Execute("list_presets user")), listed);

    // An index written by an earlier version holds such a row under designer key 0: the next start
    // mends it.
    OnMessageThread<int>([&] {
        browser->GetModel().GetDatabase().execute("UPDATE Preset_Id SET sound_designer = 0 WHERE name = 'P2'");
        return 0;
    });
    ASSERT_EQ(Lines(Execute("list_presets user")), std::vector<std::string>{listed.front()});
    browser = &UseBrowserOver(root);
    EXPECT_EQ(Lines(Execute("list_presets user")), listed);
    EXPECT_EQ(ResultNames(*browser), names);
}

// An empty sound-design marker that another user put in a machine-wide folder an installer left open to all
// switches nothing for this user: a saveas stays a user preset, and a factory preset is not written over. The user's
// own marker still switches the mode on (then the saveas of a factory preset is a factory preset).
TEST_F(RemoteControllerTest, AnotherUsersSoundDesignMarkerLeavesTheUsersSavesTheirs)
{
    namespace fs = std::filesystem;
    const std::string marker = Norvane::Resources::GetInstance().GetProgramDataFolder() + "/Norvane/sounddesignmode.txt";
    fs::create_directories(fs::path(marker).parent_path());
    struct RemovedAtTheEnd
    {
        std::string path;
        ~RemovedAtTheEnd()
        {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    } const removed{marker};
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string instrument = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "Factory", "Essentials", "Warm", 0.6f);
    for (const TestSupport::ForeignBy way : TestSupport::ForeignWays(true, "another user's sound-design marker"))
    {
        SCOPED_TRACE(TestSupport::Describe(way));
        std::ofstream(marker.c_str()).close();
        const TestSupport::ForeignEntry foreign(marker, way);
        Restart();
        UseBrowserOver(root);
        ASSERT_EQ(Execute("load Warm Essentials"), "");
        EXPECT_EQ(Execute("saveas Mine X"), "saved");
        EXPECT_TRUE(fs::exists(instrument + "/User/Mine/X"));
        EXPECT_FALSE(fs::exists(instrument + "/Factory/Mine"));
        ASSERT_EQ(Execute("load Warm Essentials"), "");
        ASSERT_EQ(Execute("set VOLUME_VCA1 0.25n"), "\"VOLUME_VCA1\" -> 0.250000n\n");
        const std::string refused = Execute("save");
        EXPECT_TRUE(refused.starts_with("Error: ") && refused.find("cannot be overwritten") != std::string::npos)
            << refused;
        EXPECT_FLOAT_EQ(FileVolume(instrument + "/Factory/Essentials/Warm"), 0.6f);
        fs::remove_all(instrument + "/User");
        fs::remove(marker);
    }

    std::ofstream(marker.c_str()).close();
    Restart();
    UseBrowserOver(root);
    ASSERT_EQ(Execute("load Warm Essentials"), "");
    EXPECT_EQ(Execute("saveas Mine Y"), "saved");
    EXPECT_TRUE(fs::exists(instrument + "/Factory/Mine/Y")) << "the user's own marker switches the mode on";
}

// On a full disk the index is whole but cannot be opened as usual: the browser the instrument starts lists and loads
// what the index holds, the editor is told why it changes nothing, and the commands that would change the index answer
// that the disk is full. Once there is room the starter's retry opens the index as usual and a save is listed. The full
// disk is a small file system of the test's own over the presets folder.
TEST_F(RemoteControllerTest, OnAFullDiskTheBrowserListsWhatItsIndexHoldsAndChangesNothingUntilThereIsRoom)
{
    PresetBrowserStarter& starter = *mController->PresetHost().BrowserStarter();
    const auto dropBrowser = [this] {
        return OnMessageThread<std::string>([this] {
            mController->PresetHost().Manager()->mPresetBrowserController.reset();
            return mController->PresetHost().Manager()->GetPresetsFolder();
        });
    };
    const std::string root = dropBrowser();
    const TestSupport::SmallDisk disk(root, "4m");
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Why();
    // A new file system's top folder is open to all, which no presets root may be.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    ASSERT_EQ(dropBrowser(), root);
    WritePreset(root, "User", "K", "P", 0.5f);
    const std::string preset = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/K/P";
    UseBrowserOver(root);
    const std::vector<std::string> listed = Lines(Execute("list_presets user"));
    ASSERT_EQ(listed.size(), 1u);
    dropBrowser();
    disk.Fill();

    // The browser is made as the instrument makes it at its start.
    ASSERT_EQ(OnMessageThread<PresetBrowserStarter::Outcome>([&] { return starter.Start(); }),
              PresetBrowserStarter::Outcome::Started);
    EXPECT_EQ(OnMessageThread<std::string>([&] { return starter.GetUserNotice(); }),
              "The preset browser lists the presets it knows but can change nothing: the disk holding " + root +
                  " is full. Saves, likes, tags and imports are refused until there is room again.");
    EXPECT_EQ(Lines(Execute("list_presets user")), listed);
    EXPECT_EQ(Execute("load P K"), "");
    const std::string refusal =
        "Error: the preset browser can only read its index now: the disk holding " + root + " is full. Nothing was changed.";
    for (const char* request : {"saveas K Q", "save", "deletebank K", "import /nowhere/bank.tmbx"})
        EXPECT_EQ(Ask(request), refusal) << request;
    EXPECT_TRUE(std::filesystem::exists(preset));

    disk.Free();
    // The ticks of the starter's timer: the fill it was to claim (none while the index is read-only), then the retry
    // it makes every few seconds, which fills the index in the background.
    StatePresetBrowserController* browser = OnMessageThread<StatePresetBrowserController*>([&] {
        if (starter.IsFillPending())
            starter.Tick();
        starter.Tick();
        return dynamic_cast<StatePresetBrowserController*>(mController->PresetHost().Manager()->mPresetBrowserController.get());
    });
    ASSERT_NE(browser, nullptr);
    browser->WaitForPopulationTask();
    EXPECT_EQ(OnMessageThread<std::string>([&] { return starter.GetUserNotice(); }), "");
    EXPECT_EQ(Ask("saveas K Q"), "saved");
    EXPECT_EQ(Lines(Execute("list_presets user")).size(), 2u);
}

// A first start on a full disk: no index yet, and no room to make one. The browser is off and every place the user
// looks says the disk is full; the starter tries again every few seconds, and once there is room the browser starts
// and lists the presets of the folder (root only, as above).
TEST_F(RemoteControllerTest, AFirstStartOnAFullDiskSaysTheDiskIsFullAndStartsTheBrowserOnceThereIsRoom)
{
    PresetBrowserStarter& starter = *mController->PresetHost().BrowserStarter();
    const std::string root = OnMessageThread<std::string>([this] {
        mController->PresetHost().Manager()->mPresetBrowserController.reset();
        return mController->PresetHost().Manager()->GetPresetsFolder();
    });
    const TestSupport::SmallDisk disk(root, "4m");
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Why();
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    WritePreset(root, "User", "K", "P", 0.5f);
    ASSERT_FALSE(std::filesystem::exists(root + "/db.db3"));
    disk.Fill();

    // What a try logs of the tables the engine could not make.
    const auto tableLines = [](const TestSupport::LogRecorder& recorder) {
        return std::count_if(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
            return line.find("CREATE TABLE") != std::string::npos || line.find("Creating table") != std::string::npos;
        });
    };
    TestSupport::LogRecorder firstTry;
    {
        const TestSupport::ScopedLogCapture capture({{"database", CLog::Debug}}, &firstTry);
        ASSERT_EQ(OnMessageThread<PresetBrowserStarter::Outcome>([&] { return starter.Start(); }),
                  PresetBrowserStarter::Outcome::Later);
    }
    EXPECT_GT(tableLines(firstTry), 0) << "the first try says what the engine could not make";
    EXPECT_TRUE(OnMessageThread<bool>([&] { return starter.IsTryingAgain(); }));
    const std::string full = "the disk holding " + root + " is full";
    EXPECT_EQ(OnMessageThread<std::string>([&] { return starter.GetUserNotice(); }),
              "The preset browser is off: " + full + ". It starts once there is room again.");
    const std::string refusal = "Error: the preset browser is not available: " + full + ".";
    for (const char* request : {"list_presets user", "list", "load P K"})
        EXPECT_EQ(Ask(request), refusal) << request;
    // A second try on a disk still full says the same, and logs the tables it could not make no more.
    TestSupport::LogRecorder secondTry;
    {
        const TestSupport::ScopedLogCapture capture({{"database", CLog::Debug}}, &secondTry);
        OnMessageThread<int>([&] {
            starter.Tick();
            return 0;
        });
    }
    EXPECT_EQ(tableLines(secondTry), 0) << "logged again at each try";
    EXPECT_EQ(Ask("load P K"), refusal);
    EXPECT_EQ(OnMessageThread<std::string>([&] { return starter.GetUserNotice(); }),
              "The preset browser is off: " + full + ". It starts once there is room again.");

    disk.Free();
    StatePresetBrowserController* browser = OnMessageThread<StatePresetBrowserController*>([&] {
        starter.Tick();
        if (starter.IsFillPending())
            starter.Tick();
        return dynamic_cast<StatePresetBrowserController*>(mController->PresetHost().Manager()->mPresetBrowserController.get());
    });
    ASSERT_NE(browser, nullptr);
    browser->WaitForPopulationTask();
    EXPECT_FALSE(OnMessageThread<bool>([&] { return starter.IsTryingAgain(); }));
    EXPECT_EQ(OnMessageThread<std::string>([&] { return starter.GetUserNotice(); }), "");
    EXPECT_EQ(Lines(Execute("list_presets user")).size(), 1u);
    EXPECT_EQ(Execute("load P K"), "");
}

// A start on a full disk that can neither make the index nor read it as it stands: a disk out of entries, where not
// even the index's empty file can be made (the engine answers "unable to open" there, as for a folder that refuses
// the file, which is off for good), and an index the engine cannot read as it stands on a full disk (one without its
// presets table: its copy cannot be read). Either way the browser is off saying the disk is full, the starter tries
// again, and once there is room it starts and lists the presets of the folder (root only, as above).
TEST_F(RemoteControllerTest, AStartOnAFullDiskThatCanNeitherMakeNorReadTheIndexSaysSoAndStartsOnceThereIsRoom)
{
    PresetBrowserStarter& starter = *mController->PresetHost().BrowserStarter();
    const auto dropBrowser = [this] {
        return OnMessageThread<std::string>([this] {
            mController->PresetHost().Manager()->mPresetBrowserController.reset();
            return mController->PresetHost().Manager()->GetPresetsFolder();
        });
    };
    const std::string root = dropBrowser();
    struct Case
    {
        const char* what;
        int mostEntries;
        bool index;
    };
    for (const Case& c : {Case{"no entry left for the index's file", 64, false},
                          Case{"an index without its presets table", 0, true}})
    {
        SCOPED_TRACE(c.what);
        const TestSupport::SmallDisk disk(root, "4m", c.mostEntries);
        if (!disk.IsMounted())
            GTEST_SKIP() << disk.Why();
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        ASSERT_EQ(dropBrowser(), root);
        WritePreset(root, "User", "K", "P", 0.5f);
        if (c.index)
        {
            StatePresetBrowserController& filled = UseBrowserOver(root);
            ASSERT_EQ(Lines(Execute("list_presets user")).size(), 1u);
            ASSERT_EQ(OnMessageThread<int>(
                          [&] { return filled.GetModel().GetDatabase().execute("DROP TABLE Preset_Id"); }),
                      0);
            dropBrowser();
            disk.Fill();
        }
        else
        {
            ASSERT_FALSE(std::filesystem::exists(root + "/db.db3"));
            disk.FillEntries();
        }

        ASSERT_EQ(OnMessageThread<PresetBrowserStarter::Outcome>([&] { return starter.Start(); }),
                  PresetBrowserStarter::Outcome::Later);
        EXPECT_TRUE(OnMessageThread<bool>([&] { return starter.IsTryingAgain(); }));
        const std::string full = "the disk holding " + root + " is full";
        EXPECT_EQ(OnMessageThread<std::string>([&] { return starter.GetUserNotice(); }),
                  "The preset browser is off: " + full + ". It starts once there is room again.");
        EXPECT_EQ(Ask("load P K"), "Error: the preset browser is not available: " + full + ".");

        disk.Free();
        StatePresetBrowserController* browser = OnMessageThread<StatePresetBrowserController*>([&] {
            starter.Tick();
            if (starter.IsFillPending())
                starter.Tick();
            return dynamic_cast<StatePresetBrowserController*>(
                mController->PresetHost().Manager()->mPresetBrowserController.get());
        });
        ASSERT_NE(browser, nullptr);
        browser->WaitForPopulationTask();
        EXPECT_FALSE(OnMessageThread<bool>([&] { return starter.IsTryingAgain(); }));
        EXPECT_EQ(OnMessageThread<std::string>([&] { return starter.GetUserNotice(); }), "");
        EXPECT_EQ(Lines(Execute("list_presets user")).size(), 1u);
        EXPECT_EQ(Execute("load P K"), "");
        dropBrowser();
    }
}

// A disk that fills during the session: a save or a save under a new name that finds no room says
// the disk is full, and saves go through again once there is room (root only, as above).
TEST_F(RemoteControllerTest, OnADiskThatFillsASaveSaysTheDiskIsFull)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const TestSupport::SmallDisk disk(root, "4m");
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Why();
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "K", "P", 0.5f);
    UseBrowserOver(root);
    ASSERT_EQ(Execute("load P K"), "");
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes(own + "/User/K/P");
    // No byte left, or a few kilobytes that no preset fits in: the write's own error says the disk is full.
    for (const std::size_t left : {std::size_t{0}, std::size_t{8} << 10})
    {
        SCOPED_TRACE(left);
        disk.FillLeaving(left);
        EXPECT_EQ(Execute("save"), "Error: The preset could not be saved: the disk holding " + own + "/User/K is full.");
        EXPECT_EQ(Execute("saveas Fresh P2"),
                  "Error: The preset could not be saved: the disk holding " + own + "/User/Fresh is full.");
        EXPECT_EQ(bytes(own + "/User/K/P"), before);
        EXPECT_FALSE(std::filesystem::exists(own + "/User/Fresh/P2"));
        disk.Free();
    }
    EXPECT_EQ(Execute("saveas Fresh P2"), "saved");
}

TEST_F(RemoteControllerTest, SaveAsOnAFreshInstanceSavesAPresetOfThisInstrument)
{
    using Norvane::JuceNorvaneLib::GetInstrumentName;
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    StatePresetBrowserController& browser = UseBrowserOver(root);
    ASSERT_EQ(OnMessageThread<std::int32_t>(
                  [this] { return mController->PresetHost().Manager()->mCurrentPreset.mId.mInstrument; }),
              0);

    EXPECT_EQ(Execute("saveas MyBank P1"), "saved");
    const std::string file = root + "/" + GetInstrumentName(2, true) + "/User/MyBank/P1";
    EXPECT_TRUE(std::filesystem::exists(file));
    // The factory bank's name, reserved in the save dialog and in an import, is refused here too, in any case.
    for (const std::string bank : {"Factory", "factory", "FACTORY"})
    {
        EXPECT_EQ(Execute("saveas " + bank + " P1"), "Error: " + bank + " is a reserved bank name");
        EXPECT_FALSE(std::filesystem::exists(root + "/" + GetInstrumentName(2, true) + "/User/" + bank)) << bank;
    }
    EXPECT_FALSE(std::filesystem::exists(root + "/User"));
    // A name no file can take gets that reason, as an import gives it, counted in bytes (an accented
    // letter takes two).
    const std::string tooLong = ": it is longer than 255 bytes.";
    for (const auto& [request, reply] : std::vector<std::pair<std::string, std::string>>{
             {"saveas MyBank " + std::string(256, 'n'), "This preset name cannot be used as a file name" + tooLong},
             {"saveas MyBank \"" + std::string(254, 'n') + "\u00e9\"", "This preset name cannot be used as a file name" + tooLong},
             {"saveas " + std::string(256, 'b') + " P2", "This bank name cannot be used as a file name" + tooLong}})
        EXPECT_EQ(Execute(request), "Error: " + reply) << request.substr(0, 20);
    const std::string listing = "\"P1\" \"MyBank\" \"" + GetInstrumentName(2, true) + "\"\n";
    EXPECT_EQ(Execute("list_presets user"), listing);
    // The listing's instrument name, and the plain one, filter the listing.
    EXPECT_EQ(Execute("list_presets all \"\" " + GetInstrumentName(2, true)), listing);
    EXPECT_EQ(Execute("list_presets all \"\" " + GetInstrumentName(2, false)), listing);
    EXPECT_EQ(Execute("load P1 MyBank"), "");
    EXPECT_EQ(Execute("saveas MyBank " + std::string(255, 'n')), "saved");
    EXPECT_EQ(Execute("deletebank MyBank"), "Deleted bank MyBank");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Execute("list_presets user"), "");

    // A bank that holds only a preset of no instrument, as earlier versions saved one, is not this
    // instrument's: nothing is deleted and the answer says so.
    Norvane::JuceNorvaneLib::PresetData stray;
    stray.mId.mName = "P1";
    stray.mId.mBank = "Old";
    const std::string strayFile = root + "/User/Old/P1";
    std::filesystem::create_directories(root + "/User/Old");
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(strayFile, stray));
    ASSERT_TRUE(OnMessageThread<bool>([&] { return browser.AddOrUpdatePreset(stray.mId, strayFile, 0, false); }));
    EXPECT_EQ(Execute("deletebank Old"), "Error: the bank Old holds no preset of this instrument. Nothing was deleted.");
    EXPECT_TRUE(std::filesystem::exists(strayFile));
}

// saveas keeps a preset already saved under its bank and name, as the save dialog asks first: it
// refuses and says what to do, unless told to write over it. A refused place is named in the answer.
// A name another instance takes between the look and the write is refused the same way (saveas saves
// with TakenName::Refuse); this test does not race, the race is forced where the save is written
// (IPresetManagerTest.ANameTakenSinceTheSaveWasPreparedIsWrittenOverOnlyWhenTheUserAskedForIt) and at
// the move that takes the name (UserFolderTest.ANewFileOrFolderNeverTakesANameAlreadyThere... and
// UserFolderTest.AMoveNeverReplacesWhatTookItsNameJustBeforeIt...).
TEST_F(RemoteControllerTest, SaveAsKeepsAnExistingPresetUnlessToldToReplaceItAndNamesARefusedPlace)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "Mine", "First", 0.3f);
    UseBrowserOver(root);
    ASSERT_EQ(Execute("load First Mine"), "");
    ASSERT_FALSE(Execute("set VOLUME_VCA1 0.9n").starts_with("Error"));
    const std::string refusal = "Error: the preset \"First\" of the bank \"Mine\" exists: use save, or saveas with "
                                "another name, or add --replace to write over it. Nothing was saved.";
    EXPECT_EQ(Execute("saveas Mine First"), refusal);
    EXPECT_FLOAT_EQ(FileVolume(own + "/User/Mine/First"), 0.3f);
    EXPECT_EQ(Execute("saveas Mine Second"), "saved");
    EXPECT_EQ(Execute("saveas Mine First --replace"), "saved");
    EXPECT_NE(FileVolume(own + "/User/Mine/First"), 0.3f);
    EXPECT_NE(Execute("help saveas").find("saveas bank name [--replace]"), std::string::npos);

    // Whatever stands at the name counts as taken: a link is neither followed nor replaced unasked.
    const std::string elsewhere = (folder.Path() / "elsewhere").string();
    std::filesystem::create_symlink(elsewhere, own + "/User/Mine/Linked");
    EXPECT_EQ(Execute("saveas Mine Linked").rfind("Error: the preset \"Linked\" of the bank \"Mine\" exists", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(elsewhere));

    // The instrument's folder a link: the answer names it, and nothing is written where it leads.
    const std::string target = folder.MakeFolder("target");
    std::filesystem::rename(own, root + "/moved");
    std::filesystem::create_directory_symlink(target, own);
    EXPECT_EQ(Execute("saveas K Z"),
              "Error: The preset could not be saved: " + own + " is a symbolic link, which is never followed there.");
    EXPECT_TRUE(std::filesystem::is_empty(target));
}

TEST_F(RemoteControllerTest, ParametersOfPartsTheInstrumentLacksAreRefused)
{
    const ParamId id = *GetParamIdFromName(BaseController::kMainInstrument, kVolume);
    const auto volume = [&] { return OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(id); }); };
    const float before = volume();
    for (const std::string prefix : {"_Slot1_", "_Slot2_", "_Slot3_", "_Slot5_", "_Slot2147_"})
    {
        const std::string name = prefix + kVolume;
        EXPECT_EQ(Ask("set " + name + " 0.5n"), "Error: invalid parameter name: " + name);
        EXPECT_EQ(Execute("get " + name), "Error: invalid parameter name: " + name + "\n");
        EXPECT_EQ(Execute("set " + name + " 1 --complete 2"), "") << name;
    }
    EXPECT_FLOAT_EQ(volume(), before);

    // Part 0 is the instrument itself; a value is a number with at most the normalised mark after it.
    ExpectReplies({
        {"set _Slot0_VOLUME_VCA1 0.5n", "\"_Slot0_VOLUME_VCA1\" -> 0.500000n"},
        {"set VOLUME_VCA1 0.25xyz", "Error: incorrect value for param VOLUME_VCA1: 0.25xyz"},
        {"set VOLUME_VCA1 0.25nn", "Error: incorrect value for param VOLUME_VCA1: 0.25nn"},
        {"set VOLUME_VCA1 0.25n1", "Error: incorrect value for param VOLUME_VCA1: 0.25n1"},
    });
    EXPECT_FLOAT_EQ(volume(), 0.5f);
    // A mapping without a source parameter offers no name to complete.
    EXPECT_EQ(Execute("show_macro _Slot --complete 1").find("_Slot2147_"), std::string::npos);
}

TEST_F(RemoteControllerTest, AMidiListIsCheckedWholeBeforeAnyOfItPlays)
{
    RecordingHost host;
    AttachHost(host);
    const auto sysex = [](std::size_t dataBytes) { return "midi F0" + std::string(2 * dataBytes, '1') + "F7"; };
    const std::string dataError = "Error: bad midi message: data bytes must be below 80.";
    const std::pair<std::string, std::string> refusals[] = {
        {"midi 90 ff ff", dataError},
        {"midi 90 3c 40 80 3c 80", dataError},
        {"midi B0 07 40 F0 7E 80 F7", dataError},
        {"midi 90 3c 40 90 3c", "Error: bad midi message: length does not match status byte."},
        {"midi 90 3c 40 3c", "Error: bad midi message : should start with a status byte"},
        {"midi 90 3c 40 F0 00", "Error: Unfinished SysEx: missing F7."},
        {sysex(65535), "Error: SysEx too long: at most 65536 bytes."},
        {"note on 0 C3 100 E3 128", "Error: bad velocity: must be between 0 and 127."},
    };
    for (const auto& [request, reply] : refusals)
    {
        EXPECT_EQ(Execute(request), reply) << request.substr(0, 40);
        EXPECT_TRUE(OnMessageThread<bool>([&] { return host.mMessages.empty(); })) << request.substr(0, 40);
    }
    // The longest message the application takes is sent whole.
    EXPECT_EQ(Execute(sysex(65534)), "");
    const auto sent = OnMessageThread<std::vector<std::size_t>>([&] {
        std::vector<std::size_t> sizes;
        for (const auto& message : host.mMessages)
            sizes.push_back(message.size());
        return sizes;
    });
    EXPECT_EQ(sent, std::vector<std::size_t>{65536});
}

namespace {

// The data points of a performance report by name, after checking the document's frame.
std::map<std::string, juce::var> ReportDataPoints(const std::string& path, const std::string& testName)
{
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    juce::var document;
    const juce::Result parsed = juce::JSON::parse(juce::String(text), document);
    EXPECT_TRUE(parsed.wasOk()) << parsed.getErrorMessage() << "\n" << text;
    const juce::var suite = document["testSuites"][0];
    EXPECT_EQ(suite["name"].toString(), "Tarsel3");
    EXPECT_EQ(suite["date"].toString().length(), 15) << text;
    const juce::var test = suite["tests"][0];
    EXPECT_EQ(test["name"].toString().toStdString(), testName);
    std::map<std::string, juce::var> points;
    if (const juce::Array<juce::var>* list = test["dataPoints"].getArray())
    {
        for (const juce::var& point : *list)
        {
            EXPECT_TRUE(point.hasProperty("unit"));
            EXPECT_TRUE(point["values"].isArray());
            points[point["name"].toString().toStdString()] = point;
        }
    }
    return points;
}

std::string DumpedPath(const std::string& reply)
{
    const std::string head = "Dumped performance statistics to file '";
    EXPECT_EQ(reply.rfind(head, 0), 0u) << reply;
    return reply.size() > head.size() + 2 ? reply.substr(head.size(), reply.size() - head.size() - 2) : std::string();
}

} // namespace

TEST_F(RemoteControllerTest, PerfRecordsAndDumpsAWellFormedReportInTheUserFolder)
{
    const std::pair<std::string, std::string> cases[] = {
        {"perf", "Error: incorrect number of arguements in command 'perf'"},
        {"perf pause", "Error: unknown perf command 'pause'"},
        {"perf get_named_dp_value nope", "null"},
        {"perf get_named_dp_value", "null"},
        {"perf start", "Started recording performance statistics."},
        {"perf stop", "Stopped recording performance statistics."},
    };
    for (const auto& [request, reply] : cases)
        EXPECT_EQ(Ask(request), reply) << request;

    // The instrument's own start-up measure is a named data point.
    const std::string creation = Ask("perf get_named_dp_value \"Audio Engine Creation\"");
    EXPECT_NE(creation, "null");

    const std::string userFolder = CSingleton<Norvane::Resources>::GetInstance().GetUserTmpFolder();
    ASSERT_FALSE(userFolder.empty());
    const std::string path = DumpedPath(Ask("perf dump"));
    EXPECT_EQ(path, userFolder + "/perflog.json");
    auto points = ReportDataPoints(path, "FromArc");
    ASSERT_TRUE(points.count("Audio Engine Creation"));
    EXPECT_EQ(points["Audio Engine Creation"]["unit"].toString(), "ms");
    const double reported = points["Audio Engine Creation"]["values"][0];
    EXPECT_NEAR(reported, std::stod(creation), 1e-5 * (1.0 + std::abs(reported)));
    EXPECT_TRUE(points.count("RenderFrame"));

    // The dump cleared the run's name; only the named data points were asked for.
    points = ReportDataPoints(DumpedPath(Ask("perf dump out.json only_named_dps")), "Unnamed");
    EXPECT_TRUE(points.count("Audio Engine Creation"));
    EXPECT_FALSE(points.count("RenderFrame"));

    // A lone option is the file's name too.
    points = ReportDataPoints(DumpedPath(Ask("perf dump no_named_dps")), "Unnamed");
    EXPECT_FALSE(points.count("Audio Engine Creation"));
    EXPECT_TRUE(points.count("RenderFrame"));

    EXPECT_EQ(Ask("perf clean_named_dps"), "");
    EXPECT_EQ(Ask("perf get_named_dp_value \"Audio Engine Creation\""), "null");

    // Below a regular file nothing can be written, and the console says so.
    const std::string unwritable = path + "/report.json";
    EXPECT_EQ(Ask("perf dump \"" + unwritable + "\""), "Error: " + path + " is not a folder. Nothing was written.");
}

TEST_F(RemoteControllerTest, SavesThatWouldBeLostOrLandElsewhereAreRefused)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "MyBank", "P1", 0.6f);
    StatePresetBrowserController& browser = UseBrowserOver(root);
    ASSERT_EQ(Execute("load P1 MyBank"), "");
    const std::string bank = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/MyBank/";

    // Hidden names: the scan passes over them, so they would never be listed.
    for (const char* hidden : {".hidden", "...", "...."})
    {
        EXPECT_TRUE(Execute(std::string("saveas MyBank ") + hidden).starts_with("Error:")) << hidden;
        EXPECT_FALSE(std::filesystem::exists(bank + hidden)) << hidden;
    }

    // Relative paths would land wherever the host runs.
    EXPECT_EQ(Execute("saveto relative.tpreset"), "Error: the path must be absolute: relative.tpreset");
    EXPECT_EQ(Execute("export MyBank relative.bank"), "Error: the path must be absolute: relative.bank");
    EXPECT_FALSE(std::filesystem::exists("relative.tpreset"));
    EXPECT_FALSE(std::filesystem::exists("relative.bank"));
    // The live index and its journals, by their names, through ".." or through a link, are never
    // replaced by an archive: the instance goes on writing its rows there.
    const std::string index = OnMessageThread<std::string>([&] { return browser.GetModel().GetDatabasePath(); });
    const std::string indexLink = (folder.Path() / "index-link").string();
    std::filesystem::create_symlink(index, indexLink);
    const std::filesystem::path indexPath(index);
    for (const std::string& target :
         {index, index + "-wal", index + "-shm", index + "-journal",
          (indexPath.parent_path() / "x" / ".." / indexPath.filename()).string(), indexLink})
    {
        EXPECT_EQ(Execute("export MyBank " + target),
                  "Error: " + target +
                      " is the preset browser's index; an export never writes over it. Nothing was exported.");
        EXPECT_EQ(Execute("saveto " + target),
                  "Error: " + target + " is the preset browser's index; a preset never replaces it. Nothing was saved.");
        std::ifstream in(index, std::ios::binary);
        std::string head(15, '\0');
        in.read(head.data(), 15);
        EXPECT_EQ(head, "SQLite format 3") << target;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(indexLink));
    EXPECT_EQ(Execute("load P1 MyBank"), "") << "the index still answers";
    // Something that is not a file is never replaced by a preset.
    const std::string fifo = (folder.Path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(Execute("saveto " + fifo).starts_with("Error:"));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    // A database that refuses writes (as a read-only db.db3 does) makes a save an error, not a
    // "saved" that the preset list never shows.
    const auto queryOnly = [&](bool on) {
        OnMessageThread<int>([&] {
            return browser.GetModel().GetDatabase().execute(std::string("PRAGMA query_only = ") + (on ? "1" : "0"));
        });
    };
    queryOnly(true);
    EXPECT_TRUE(Execute("saveas MyBank P2").starts_with("Error:"));
    EXPECT_TRUE(Execute("saveas MyBank P1 --replace").starts_with("Error:")) << "an existing row that cannot be updated";
    queryOnly(false);
    EXPECT_EQ(Execute("saveas MyBank P3"), "saved");
    EXPECT_EQ(Execute("load P3 MyBank"), "");
}

// The console writes where its user names, but never over the instrument's own files: nothing
// into the configuration folder the instrument reads back at its start (a report only beside the
// settings), no file of the presets folder but the loaded preset's own, and no report outside the
// folder it is named into.
TEST_F(RemoteControllerTest, ConsoleWritesNeverLandOnTheInstrumentsOwnFiles)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "MyBank", "P1", 0.6f);
    WritePreset(root, "User", "Other", "Q1", 0.3f);
    UseBrowserOver(root);
    ASSERT_EQ(Execute("load P1 MyBank"), "");
    const std::string user = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/";
    const std::string config = CSingleton<Norvane::Resources>::GetInstance().PrepareUserTmpFolder();
    ASSERT_FALSE(config.empty());
    const std::string configLink = (folder.Path() / "settings-link").string();
    std::filesystem::create_symlink(config, configLink);

    // What the configuration folder holds before, byte for byte (a file missing stays missing).
    const auto contents = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(config))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        return files;
    };
    const auto before = contents();

    const std::string inConfig = " is in the instrument's configuration folder " + config + ", which holds its settings; ";
    for (const std::string& target :
         {config + "/plugin.pref.xml", config + "/x/../controllers.prefmidi.xml", configLink + "/defaultpreset.pref",
          config + "/bank.zip"})
    {
        EXPECT_EQ(Execute("export MyBank " + target),
                  "Error: " + target + inConfig + "an export is never written there. Nothing was exported.");
        EXPECT_EQ(Execute("saveto " + target),
                  "Error: " + target + inConfig + "a preset is never saved there with saveto. Nothing was saved.");
    }
    // Another bank's preset, one of the same bank and a tag file keep their bytes; the loaded
    // preset's own file may be written over, as save does.
    WritePreset(root, "User", "MyBank", "P2", 0.2f);
    const std::string tag = folder.Write("presets/Shared/Tags/Red.json", "{}");
    const std::string inPresets = " is a file of the presets folder " + root + " (a preset, a tag, a playlist or the index); ";
    for (const std::string& target : {user + "Other/Q1", user + "MyBank/P2", tag})
    {
        EXPECT_EQ(Execute("saveto " + target),
                  "Error: " + target + inPresets + "saveto replaces no file there but the loaded preset's own. Nothing was saved.");
        EXPECT_EQ(Execute("export MyBank " + target),
                  "Error: " + target + inPresets + "an export never replaces it. Nothing was exported.");
    }
    EXPECT_FLOAT_EQ(FileVolume(user + "Other/Q1"), 0.3f);
    EXPECT_FLOAT_EQ(FileVolume(user + "MyBank/P2"), 0.2f);
    EXPECT_EQ(Execute("saveto " + user + "MyBank/P1"), "");
    EXPECT_FLOAT_EQ(FileVolume(user + "MyBank/P1"), 0.6f);
    // Anywhere else, and a new file beside the presets, is the user's choice.
    EXPECT_EQ(Execute("saveto " + (folder.Path() / "copy.tpreset").string()), "");
    EXPECT_EQ(Execute("export MyBank " + (folder.Path() / "MyBank.bank").string()), "Export ok !");

    // A report named without a folder lands in the configuration folder, never elsewhere, and never
    // over the settings.
    for (const std::string name : {"../../escaped.txt", "sub/report.json", ".."})
        EXPECT_EQ(Ask("perf dump \"" + name + "\""),
                  "Error: a report named without a folder is written in " + config + ", and '" + name +
                      "' names another folder: name the file alone, or give a whole path. Nothing was written.");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(config) / "../../escaped.txt"));
    for (const std::string& name : {std::string("plugin.pref.xml"), config + "/plugin.prefmidi.xml",
                                    configLink + "/controllers.prefmidi.xml"})
    {
        const std::string path = name.front() == '/' ? name : config + "/" + name;
        EXPECT_EQ(Ask("perf dump \"" + name + "\""), "Error: " + path + " is one of the instrument's own files in " +
                                                         config + "; a report never replaces it. Nothing was written.");
    }
    EXPECT_EQ(Ask("perf dump \"" + user + "Other/Q1\""),
              "Error: " + user + "Other/Q1" + inPresets + "a report never replaces it. Nothing was written.");
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(DumpedPath(Ask("perf dump mine.json")), config + "/mine.json");
    std::filesystem::remove(config + "/mine.json");
}

// A file another instance places in the presets folder between the console's check and its write
// keeps its bytes: the write takes the name only while it is free, and the reply is the refusal
// the check gives, with nothing of the write left behind.
TEST_F(RemoteControllerTest, ConsoleWritesNeverReplaceAFilePlacedInThePresetsFolderMeanwhile)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "MyBank", "P1", 0.6f);
    UseBrowserOver(root);
    ASSERT_EQ(Execute("load P1 MyBank"), "");
    const std::string bank = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/MyBank";
    const std::string inPresets = " is a file of the presets folder " + root + " (a preset, a tag, a playlist or the index); ";
    struct Case
    {
        std::string command;
        std::string name;
        std::string refusal;
    };
    for (const Case& c : {Case{"saveto ", "P2", "saveto replaces no file there but the loaded preset's own. Nothing was saved."},
                          Case{"export MyBank ", "MyBank.bank", "an export never replaces it. Nothing was exported."}})
    {
        SCOPED_TRACE(c.command);
        const std::string target = bank + "/" + c.name;
        const Norvane::ScopedBeforeNoReplaceMoveForTesting other([&](const std::string& name) {
            if (name == c.name)
                std::ofstream(target, std::ios::binary) << "another instance's";
        });
        EXPECT_EQ(Execute(c.command + target), "Error: " + target + inPresets + c.refusal);
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                  "another instance's");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(bank))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected{"P1", c.name};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        std::filesystem::remove(target);
    }
    // Free names are written as before.
    EXPECT_EQ(Execute("saveto " + bank + "/P2"), "");
    EXPECT_FLOAT_EQ(FileVolume(bank + "/P2"), 0.6f);
    EXPECT_EQ(Execute("export MyBank " + bank + "/MyBank.bank"), "Export ok !");
    EXPECT_TRUE(std::filesystem::is_regular_file(bank + "/MyBank.bank"));
}

namespace {

// The host's editor of the console's instrument, open until the test lets it go.
class EditorOpen
{
public:
    explicit EditorOpen(BaseController& controller)
    {
        // Asked its size as a host does first, which builds the interface.
        mView = OnMessageThread<Steinberg::IPlugView*>([&controller] {
            Steinberg::IPlugView* view = controller.createView(Steinberg::Vst::ViewType::kEditor);
            Steinberg::ViewRect size;
            if (view != nullptr)
                view->getSize(&size);
            return view;
        });
    }
    ~EditorOpen()
    {
        OnMessageThread<int>([this] {
            if (mView != nullptr)
                mView->release();
            return 0;
        });
    }
    EditorOpen(const EditorOpen&) = delete;
    EditorOpen& operator=(const EditorOpen&) = delete;
    bool IsOpen() const { return mView != nullptr; }

private:
    Steinberg::IPlugView* mView = nullptr;
};

} // namespace

// The editor commands act on the open editor's components by the names its description gives them,
// as the user's mouse would; without an open editor they say that nothing is there to act on.
TEST_F(RemoteControllerTest, EditorCommandsDriveTheOpenEditorsComponentsAndSayWhenNoneIsOpen)
{
    // Over a presets folder of its own, which holds no playlist: the playlists menu's rows are the
    // folder's, never those other runs left in the machine-wide folder.
    TestSupport::TempFolder folder;
    UseBrowserOver(folder.MakeFolder("presets"));
    const std::string sync = "Ctl_SYNC_ON_OSC1";
    const std::string noEditor = "Error: no editor is open: open the instrument's editor, then try again.";
    ExpectReplies({
        {"click " + sync, noEditor},
        {"mouse down x " + sync, noEditor},
        {"mouse down " + sync, noEditor},
        {"signal OpenComponentVoid MessagePopup", noEditor},
        {"debug_repaint 1", noEditor},
    });

    EditorOpen editor(*mController);
    ASSERT_TRUE(editor.IsOpen());
    const ParamId id = *GetParamIdFromName(BaseController::kMainInstrument, "SYNC_ON_OSC1");
    const auto value = [&] { return OnMessageThread<float>([&] { return mController->Params().GetParamFloatValue(id); }); };
    const float off = value();
    // A click toggles the switch, a press and a release toggle it back, its own slot once more.
    EXPECT_EQ(Ask("click " + sync), "MouseClick " + sync);
    EXPECT_NE(value(), off);
    ExpectReplies({{"mouse down x " + sync, "Simulated down"}, {"mouse up x " + sync, "Simulated up"}});
    EXPECT_EQ(value(), off);
    EXPECT_EQ(Ask("signal SimulateMouseClick " + sync), "SimulateMouseClick" + sync);
    EXPECT_NE(value(), off);
    // The form help shows, without the word the earlier form has before the component.
    ExpectReplies({{"mouse down " + sync, "Simulated down"}, {"mouse up " + sync, "Simulated up"}});
    EXPECT_EQ(value(), off);
    EXPECT_EQ(Ask("signal SimulateMouseClick " + sync), "SimulateMouseClick" + sync);
    EXPECT_NE(value(), off);

    // What a component of the editor shows now.
    using Component = Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
    using Look = std::function<bool(const Component&)>;
    const auto shown = [&](const std::string& name, const Look& what) {
        return OnMessageThread<bool>([&, name] { return what(*mController->Editor().GetBuilder()->FindComponent(name)); });
    };
    const Look hovered = [](const Component& c) { return c.IsHovered(); };
    const Look visible = [](const Component& c) { return c.isVisible(); };
    EXPECT_EQ(Ask("mouse hover true " + sync), "Simulated hover");
    EXPECT_TRUE(shown(sync, hovered));
    EXPECT_EQ(Ask("mouse hover false " + sync), "Simulated hover");
    EXPECT_FALSE(shown(sync, hovered));

    // A slot without arguments runs; one with arguments or a name nobody has is refused.
    EXPECT_EQ(Ask("signal OpenComponentVoid MessagePopup"), "OpenComponentVoidMessagePopup");
    EXPECT_TRUE(shown("MessagePopup", visible));
    EXPECT_EQ(Ask("signal CloseComponentVoid MessagePopup"), "CloseComponentVoidMessagePopup");
    EXPECT_FALSE(shown("MessagePopup", visible));

    const auto showsRepaints = [&] { return OnMessageThread<bool>([&] { return mController->Editor().GetRootView()->mShowRepaints; }); };
    EXPECT_EQ(Ask("debug_repaint 1"), "");
    EXPECT_TRUE(showsRepaints());
    EXPECT_EQ(Ask("debug_repaint"), "");
    EXPECT_FALSE(showsRepaints());

    const std::pair<std::string, std::string> refusals[] = {
        {"signal SetWidth MessagePopup", "Error"},
        {"signal OpenComponentVoid Nope", "Error while sending signal : Nope"},
        {"signal OpenComponentVoid", "Error: incorrect number of arguments in command 'signal'.\n"},
        {"mouse press x " + sync, "Error:  Action not found press"},
        {"mouse down x Nope", "Error: Component doesn't exist Nope"},
        {"click Nope", "Error: Component doesn't exists "},
        {"click a b", "Error: incorrect number of arguments in command 'click'.\n"},
        {"click textbox " + sync + " hello", "Error: Component " + sync + " doesn't exists"},
        {"click smartfilled Nope 1", "Error: Component Nope doesn't exists"},
        {"click smartfilledchild Nope", "Error: incorrect number of arguments in command 'smartfilledchild'.\n"},
        {"click playlist 12", "Error, should be a number between 0-9"},
        {"click playlist x", "Error: Wrong index"},
        {"click playlist 3", "Error: Wrong index"},
    };
    // Executed directly: the replies' final blanks and line breaks are part of what is checked.
    for (const auto& [request, reply] : refusals)
        EXPECT_EQ(Execute(request), reply) << request;
}

// The editor's browser page answers the console: a filter panel's item is clicked by its index, and
// the page's own slots run by name.
TEST_F(RemoteControllerTest, EditorCommandsClickTheBrowsersFilterItemsAndRunItsSlots)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "Factory", "Basses", "Deep", 0.2f);
    WritePreset(root, "Factory", "Leads", "Screamer", 0.4f);
    StatePresetBrowserController& browser = UseBrowserOver(root);
    EditorOpen editor(*mController);
    ASSERT_TRUE(editor.IsOpen());
    const std::string panel = "\"Banks Filter\"";
    const std::string first = OnMessageThread<std::string>([&] {
        // The page as the user opens it: the browser fills its filter lists at its first showing.
        if (auto* page = dynamic_cast<Norvane::JuceNorvaneLib::Browser::Views::PresetBrowser*>(
                mController->Editor().GetBuilder()->FindComponent("PresetBrowser")))
            page->OnShowingChanged(true);
        auto* banks = dynamic_cast<Norvane::JuceNorvaneLib::Browser::Views::SmartFilledComponent*>(
            mController->Editor().GetBuilder()->FindComponent("Banks Filter"));
        return banks == nullptr || banks->GetChips().empty() ? std::string() : banks->GetChips().front().mName;
    });
    ASSERT_FALSE(first.empty());
    const auto selected = [&] {
        return OnMessageThread<std::set<std::string>>([&] { return browser.GetBanksFilter().GetSelection(); });
    };
    EXPECT_EQ(Execute("click smartfilled " + panel + " 0"), "MouseClick " + first);
    EXPECT_EQ(selected(), (std::set<std::string>{first}));
    EXPECT_EQ(Execute("signal ClearAllFilters PresetBrowser"), "ClearAllFiltersPresetBrowser");
    EXPECT_TRUE(selected().empty());
    const std::pair<std::string, std::string> refusals[] = {
        {"click smartfilled " + panel + " 9", "Error: Component doesn't exists "},
        {"click smartfilled " + panel + " x", "Error: Wrong indexx"},
        {"click smartfilledchild " + panel + " x", "Error: Wrong index x"},
        {"click smartfilledchild " + panel + " 0", "Error: Component not found"},
        {"click smartfilled PresetBrowser 0", "Error: Component PresetBrowser doesn't exists"},
    };
    for (const auto& [request, reply] : refusals)
        EXPECT_EQ(Execute(request), reply) << request;
    EXPECT_TRUE(selected().empty());

    // The playlists menu's rows by index.
    const auto playlists = [&] {
        return dynamic_cast<Norvane::JuceNorvaneLib::Browser::Views::PlaylistsMenu*>(
            mController->Editor().GetBuilder()->FindComponent("Playlist Titles"));
    };
    OnMessageThread<int>([&] {
        EXPECT_NE(playlists(), nullptr);
        if (playlists() != nullptr)
            for (const char* name : {"Set One", "Set Two"})
                playlists()->CreatePlaylist(name, {browser.GetResultRows().front().mPath});
        return 0;
    });
    EXPECT_EQ(Execute("click playlist 2"), "Error: Wrong index");
    EXPECT_EQ(Execute("click playlist 0"), "Selected playlist 0");
    EXPECT_EQ(OnMessageThread<std::string>([&] { return playlists()->GetSelected(); }), "Set One");
}

// A long import runs beside the console's other clients: while one is held before it reads its
// archive, another client is served at once and a second import is refused; the importing client
// hears the import's progress, then its answer.
TEST_F(RemoteControllerTest, AnImportRunsBesideTheOtherClientsAndTellsItsProgress)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    const std::string archive = (folder.Path() / "big.bank").string();
    ASSERT_TRUE(WriteBigBank(archive, 250));

    std::promise<void> entered;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    mConsole->SetBeforeImportForTesting([&entered, released] {
        entered.set_value();
        released.wait();
    });
    std::vector<std::string> progress;
    std::string answer;
    std::thread importer([&] {
        Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket,
                                       [&progress](const std::string& text) { progress.push_back(text); }, 600000,
                                       false, false);
        if (client.SendRequest("import " + archive, true).IsSuccess())
            client.WaitForReply(answer);
    });
    entered.get_future().wait();
    EXPECT_TRUE(Ask("get VOLUME_VCA1").starts_with("VOLUME_VCA1: ")) << "the import held the other clients";
    EXPECT_EQ(Ask("import " + archive), "Error: another import is running; try again once it has answered.");
    release.set_value();
    importer.join();
    EXPECT_EQ(answer.rfind("Imported 250 presets: Big/", 0), 0u) << answer;
    EXPECT_EQ(progress, (std::vector<std::string>{"Saved 100 of 250 presets", "Saved 200 of 250 presets",
                                                  "Saved 250 of 250 presets"}));
    mConsole->SetBeforeImportForTesting({});
}

// Archives from outside: an import never writes over a preset it did not write, answers an error
// when nothing came in, says what it imported and refused, never reads a giant file or waits on a
// FIFO, and takes the playlist archives its help promises.
TEST_F(RemoteControllerTest, AnImportNeverReplacesAnotherPresetAndSaysWhatItImportedAndRefused)
{
    using Norvane::JuceNorvaneLib::PresetData;
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "K", "P", 0.3f);
    StatePresetBrowserController& browser = UseBrowserOver(root);
    const auto preset = [&](const std::string& bank, const std::string& name, std::int32_t instrument) {
        PresetData data = HostState();
        data.mDataParamValues.clear();
        data.mId = {};
        data.mId.mName = name;
        data.mId.mBank = bank;
        data.mId.mInstrument = instrument;
        data.mId.mType = "Bass";
        return data;
    };
    const auto archive = [&](const std::string& name, std::vector<PresetData> presets) {
        const std::string path = (folder.Path() / name).string();
        EXPECT_TRUE(PresetData::Export(path, presets, {}).mOk) << name;
        return path;
    };

    // A preset copied in by hand, not indexed yet: the import takes another bank, never its file.
    std::filesystem::copy_file(own + "/User/K/P", own + "/User/K/Mine");
    const auto mineBytes = [&] {
        std::ifstream in(own + "/User/K/Mine", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = mineBytes();
    EXPECT_EQ(Ask("import " + archive("other-K.bank", {preset("K", "Mine", 2)})), "Imported 1 preset: K_1/Mine");
    EXPECT_EQ(mineBytes(), before);
    EXPECT_TRUE(std::filesystem::exists(own + "/User/K_1/Mine"));

    // Another instrument's preset is refused, not written where nothing lists it.
    EXPECT_EQ(Ask("import " + archive("mixed.bank", {preset("B", "Good", 2), preset("B", "Other", 60)})),
              "Imported 1 preset: B/Good\nRefused 1: B/Other: a preset of another instrument");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find("Other"), std::string::npos) << entry.path();
    // P, K_1/Mine and B/Good (the copy made by hand waits for the next scan).
    EXPECT_EQ(OnMessageThread<std::size_t>([&] { return browser.GetResultRows().size(); }), 3u);

    // Nothing imported is an error, with the reason.
    const std::string error = "Error: An error occured while importing ";
    const std::string random = (folder.Path() / "x.zip").string();
    {
        std::ofstream out(random, std::ios::binary);
        for (int i = 0; i < 5000; ++i)
            out.put(static_cast<char>((i * 7919) % 251));
    }
    const std::string foreign = archive("foreign.bank", {preset("B", "Far", 999)});
    const std::string factory = archive("factory.bank", {preset("Factory", "Lead", 2), preset("factory", "Pad", 2)});
    const std::string fifo = (folder.Path() / "pipe.zip").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoList = (folder.Path() / "pipe.nplst").string();
    ASSERT_EQ(::mkfifo(fifoList.c_str(), 0600), 0);
    // Held open at both ends, so that an import opening it anyway reads nothing and answers
    // otherwise than expected instead of waiting for a writer for ever.
    const int fifoListEnds = ::open(fifoList.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifoListEnds, 0);
    const std::string giant = (folder.Path() / "big.zip").string();
    std::ofstream(giant).put('x');
    std::filesystem::resize_file(giant, 3ull << 30);
    const std::string giantList = (folder.Path() / "big.nplst").string();
    std::ofstream(giantList).put('x');
    std::filesystem::resize_file(giantList, 3ull << 30);
    // A name without an extension is read as an archive, and refused by what it holds.
    const std::string bare = (folder.Path() / "dump").string();
    std::filesystem::copy_file(random, bare);
    const std::string bareMissing = (folder.Path() / "gone").string();
    ExpectReplies({
        {"import " + random, error + random + ": " + random + " is not a preset or bank archive"},
        {"import " + bare, error + bare + ": " + bare + " is not a preset or bank archive"},
        {"import " + bareMissing, error + bareMissing + ": " + bareMissing + " does not exist"},
        {"import " + foreign, error + foreign + ": nothing was imported\nRefused 1: B/Far: a preset of another instrument"},
        {"import " + factory, error + factory +
                                  ": nothing was imported\nRefused 2: Factory/Lead: Factory is a reserved bank name; "
                                  "factory/Pad: factory is a reserved bank name"},
        {"import " + fifo, error + fifo + ": " + fifo + " is not a regular file"},
        {"import " + giant, error + giant + ": " + giant + " is larger than an exchange archive may be (256 MB)"},
        {"import " + fifoList, "Error: Couldn't import playlist: " + fifoList + " is not a regular file"},
        {"import " + giantList,
         "Error: Couldn't import playlist: " + giantList + " is larger than a playlist archive may be (2048 MB)"},
    });
    ::close(fifoListEnds);

    // A playlist archive goes to the playlists.
    const std::string set = (folder.Path() / "Set.nplst").string();
    ASSERT_TRUE(OnMessageThread<bool>([&] {
        Norvane::JuceNorvaneLib::PlaylistController playlists(browser);
        std::string name = "Set";
        std::string failure;
        return playlists.CreatePlaylist(name, {own + "/User/K/P"}, false, failure) && playlists.Export("Set", set, failure);
    }));
    EXPECT_EQ(Ask("import " + set), "Imported the playlist Set (1)");
    EXPECT_TRUE(std::filesystem::exists(own + "/Playlists/Set (1)/Set (1).json"));
    // Its extension in any case: a playlist archive named on another system is no preset archive.
    const std::string upper = (folder.Path() / "SET.NPLST").string();
    std::filesystem::copy_file(set, upper);
    EXPECT_EQ(Ask("import " + upper), "Imported the playlist Set (2)");
    EXPECT_TRUE(std::filesystem::exists(own + "/Playlists/Set (2)/Set (2).json"));
}

namespace {

// Another instance of the instrument in a process of its own (this test program again, as its
// instance test) importing into a presets root that a second such process shares: once its browser
// is open it says so, and at the word imports: it names the archive's presets, says so and waits
// for the word, writes and lists them, sends what its import answered, and at the next word what
// its browser lists.
constexpr const char* kSharedRoot = "TARSEL_TEST_SHARED_PRESETS_ROOT";
constexpr const char* kImportedArchive = "TARSEL_TEST_IMPORTED_ARCHIVE";
constexpr int kInstanceLine = 3;

// A message on a line: its length, a line feed, its bytes.
void SendMessage(int line, const std::string& text)
{
    const std::string framed = std::to_string(text.size()) + "\n" + text;
    ::send(line, framed.data(), framed.size(), MSG_NOSIGNAL);
}

// The next message on the line; none when the other end went first.
std::optional<std::string> ReceiveMessage(int line)
{
    const auto ready = [line] {
        pollfd in{line, POLLIN, 0};
        return ::poll(&in, 1, static_cast<int>(std::chrono::milliseconds(kHangGuard).count())) == 1;
    };
    std::string length;
    char c = 0;
    while (ready() && ::recv(line, &c, 1, 0) == 1 && c != '\n')
        length += c;
    if (c != '\n' || length.empty())
        return std::nullopt;
    std::string text(std::stoul(length), '\0');
    for (std::size_t got = 0; got < text.size();)
    {
        const ssize_t read = ready() ? ::recv(line, text.data() + got, text.size() - got, 0) : -1;
        if (read <= 0)
            return std::nullopt;
        got += static_cast<std::size_t>(read);
    }
    return text;
}

class InstanceProcess
{
public:
    InstanceProcess(const std::string& root, const std::string& archive)
    {
        const TestSupport::ChildProcessLine child = TestSupport::StartChildWithLine(
            "instance",
            {"--gtest_filter=RemoteControllerTest.DISABLED_ImportsIntoASharedRootAsAnotherInstance",
             "--gtest_also_run_disabled_tests"},
            {std::string(kSharedRoot) + "=" + root, std::string(kImportedArchive) + "=" + archive},
            {.mChildLine = kInstanceLine, .mQuietErrors = true});
        mChild = child.mChild;
        mLine = child.mLine;
    }
    ~InstanceProcess()
    {
        ::close(mLine);
        ::waitpid(mChild, nullptr, 0);
    }
    InstanceProcess(const InstanceProcess&) = delete;
    InstanceProcess& operator=(const InstanceProcess&) = delete;

    std::string Next() { return ReceiveMessage(mLine).value_or("(the instance ended)"); }
    void Go() { SendMessage(mLine, "go"); }

private:
    pid_t mChild = 0;
    int mLine = -1;
};

// "Imported 8 presets: Big/P0, Big/P1" as the set of what it names.
std::set<std::string> ImportedNames(const std::string& answer)
{
    std::set<std::string> names;
    const std::size_t colon = answer.find(": ");
    for (std::size_t start = colon == std::string::npos ? answer.size() : colon + 2; start < answer.size();)
    {
        const std::size_t end = std::min({answer.find(", ", start), answer.find('\n', start), answer.size()});
        names.insert(answer.substr(start, end - start));
        start = end + 2;
        if (end < answer.size() && answer[end] == '\n')
            break;
    }
    return names;
}

} // namespace

// The other instance's side of TwoInstancesImportingIntoOneRootAtOnceLoseNothingAndSayWhereEachPresetWent.
TEST_F(RemoteControllerTest, DISABLED_ImportsIntoASharedRootAsAnotherInstance)
{
    const char* root = std::getenv(kSharedRoot);
    const char* archive = std::getenv(kImportedArchive);
    if (root == nullptr || archive == nullptr)
        GTEST_SKIP() << "runs only as an instance of another test";
    UseBrowserOver(root);
    SendMessage(kInstanceLine, "ready");
    if (!ReceiveMessage(kInstanceLine))
        return;
    // A part's time never runs out: the first part names every preset of the archive.
    mConsole->SetImportClockForTesting([] { return std::chrono::steady_clock::time_point{}; });
    bool held = false;
    mConsole->SetBetweenImportPartsForTesting([&held] {
        if (std::exchange(held, true))
            return;
        SendMessage(kInstanceLine, "named");
        ReceiveMessage(kInstanceLine);
    });
    std::string answer;
    {
        Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket, {}, 600000, false, false);
        ASSERT_TRUE(client.SendRequest("import " + std::string(archive), true).IsSuccess());
        ASSERT_TRUE(client.WaitForReply(answer).IsSuccess());
    }
    SendMessage(kInstanceLine, answer);
    if (ReceiveMessage(kInstanceLine))
        SendMessage(kInstanceLine, Ask("list_presets user"));
}

// Two instances (two processes) importing archives of the same bank and names into one presets
// root at once, both having named their presets before either writes one: no preset of either is
// written over, each answer names exactly the files that hold its own presets, and the index and
// both instances' lists hold every file. A name the other took meanwhile moves to the next
// "<name>_<n>"; with no folder of the bank yet, the one that makes it first keeps the bank, and the
// other takes "<bank>_1" when it looked before that, else the next free names beside it.
TEST_F(RemoteControllerTest, TwoInstancesImportingIntoOneRootAtOnceLoseNothingAndSayWhereEachPresetWent)
{
    using Norvane::JuceNorvaneLib::PresetData;
    constexpr int kPresets = 8;
    TestSupport::TempFolder folder;
    const auto archive = [&](const std::string& file, const std::string& designer) {
        std::vector<PresetData> presets;
        for (int i = 0; i < kPresets; ++i)
        {
            PresetData data = HostState();
            data.mDataParamValues.clear();
            data.mId = {};
            data.mId.mName = "P" + std::to_string(i);
            data.mId.mBank = "Big";
            data.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
            data.mId.mType = "Bass";
            data.mId.mSoundDesigner = designer;
            presets.push_back(std::move(data));
        }
        const std::string path = (folder.Path() / file).string();
        EXPECT_TRUE(PresetData::Export(path, presets, {}).mOk);
        return path;
    };
    const std::string archiveA = archive("A.bank", "Team A");
    const std::string archiveB = archive("B.bank", "Team B");

    for (const bool bankThere : {true, false})
    {
        SCOPED_TRACE(bankThere ? "the bank's folder is there" : "no folder of the bank yet");
        const std::string root = folder.MakeFolder(bankThere ? "there" : "new");
        const std::string user = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User";
        if (bankThere)
            WritePreset(root, "User", "Big", "Other", 0.3f, "Designer");
        std::filesystem::create_directories(user);

        // The index made first and the instances started one after the other: the test is about their imports.
        UseBrowserOver(root);
        InstanceProcess a(root, archiveA);
        ASSERT_EQ(a.Next(), "ready");
        InstanceProcess b(root, archiveB);
        ASSERT_EQ(b.Next(), "ready");
        for (InstanceProcess* instance : {&a, &b})
            instance->Go();
        ASSERT_EQ(a.Next(), "named");
        ASSERT_EQ(b.Next(), "named");
        a.Go();
        b.Go();
        const std::string answerA = a.Next();
        const std::string answerB = b.Next();
        EXPECT_EQ(answerA.rfind("Imported 8 presets: ", 0), 0u) << answerA;
        EXPECT_EQ(answerB.rfind("Imported 8 presets: ", 0), 0u) << answerB;

        // Every file, by the designer its bytes name.
        std::map<std::string, std::set<std::string>> byDesigner;
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(user))
        {
            if (!entry.is_regular_file())
                continue;
            const std::string shown =
                entry.path().parent_path().filename().string() + "/" + entry.path().filename().string();
            PresetData read;
            ASSERT_TRUE(PresetData::ReadPresetFile(entry.path().string(), read, 0)) << entry.path();
            byDesigner[read.mId.mSoundDesigner].insert(shown);
            files.insert(shown);
        }
        EXPECT_EQ(files.size(), 2u * kPresets + (bankThere ? 1u : 0u));
        EXPECT_EQ(byDesigner["Team A"], ImportedNames(answerA)) << answerA;
        EXPECT_EQ(byDesigner["Team B"], ImportedNames(answerB)) << answerB;

        // The index holds a row for every file and for nothing else, and both instances list them all.
        std::set<std::string> rows;
        {
            Norvane::JuceNorvaneLib::Database index(root + "/db.db3", 1000);
            index.query("SELECT file_path FROM Preset_Id", [&](const Norvane::JuceNorvaneLib::StatementRow& row) {
                const std::filesystem::path path(std::string(row.Text(0)));
                rows.insert(path.parent_path().filename().string() + "/" + path.filename().string());
            });
        }
        EXPECT_EQ(rows, files);
        for (InstanceProcess* instance : {&a, &b})
        {
            instance->Go();
            std::set<std::string> listed;
            for (const std::string& line : Lines(instance->Next()))
            {
                // "name" "bank" "instrument"
                const std::vector<std::string> parts = SplitCommand(line);
                if (parts.size() == 3)
                    listed.insert(parts[1] + "/" + parts[0]);
            }
            EXPECT_EQ(listed, files);
        }
    }
}

namespace {
// An archive as another machine sends one: each entry's stored name and its bytes.
std::string MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), 9, juce::String(name),
                         juce::Time::getCurrentTime());
    std::filesystem::remove(path);
    juce::FileOutputStream out{juce::File(path)};
    builder.writeToStream(out, nullptr);
    return path;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One entry of a playlist file.
std::string PlaylistEntry(const std::string& name, const std::string& uuid, const std::string& path, int idx)
{
    return R"({"name":")" + name + R"(","uuid":")" + uuid + R"(","path":")" + path + R"(","idx":)" +
           std::to_string(idx) + "}";
}

std::string PlaylistJson(const std::string& name, const std::string& songs, const std::string& extra = {})
{
    return R"({"version":2,"name":")" + name + R"(","instrument":"Tarsel3","idx":0,"songs":[)" + songs + "]" + extra +
           "}";
}
} // namespace

// What a playlist import leaves out is said in its answer, and a playlist far larger than any
// real one is refused with the reason, nothing of it put in place (each song and entry is a row
// that the message thread writes).
TEST_F(RemoteControllerTest, APlaylistImportSaysWhatItLeftOutAndRefusesOneTooLargeWithItsReason)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    const std::string copy = ReadBytes(own + "/User/K/P");
    const std::string kept = "aaaa-bbbb-cccc-dddd";
    const std::string climbing = "1111-2222-3333-4444";
    const std::string outside = "/Tarsel3/Playlists/PL4/S/" + climbing + "/../../../../../../x";
    const std::string pl4 = MakeArchive(
        (folder.Path() / "PL4.nplst").string(),
        {{"PL4/PL4.json", PlaylistJson("PL4", R"({"name":"S","idx":0,"presets":[)" +
                                                  PlaylistEntry("N", kept, "/Tarsel3/Playlists/PL4/S/" + kept + "/N", 0) +
                                                  "," + PlaylistEntry("X", climbing, outside, 1) + "]}")},
         {"PL4/S/" + kept + "/N", copy},
         {"PL4/S/" + climbing + "/x", copy}});
    EXPECT_EQ(Ask("import " + pl4), "Imported the playlist PL4. 1 entry was left out, as it names no preset copy of "
                                    "the playlist's own: \"S: " + outside + "\".");
    const std::string written = ReadBytes(own + "/Playlists/PL4/PL4.json");
    EXPECT_NE(written.find("\"N\""), std::string::npos) << written;
    EXPECT_EQ(written.find(climbing), std::string::npos) << written;

    std::string songs;
    for (int i = 0; i < 2001; ++i)
        songs += (i == 0 ? "" : ",") + std::string(R"({"name":"S)") + std::to_string(i) + R"(","idx":)" +
                 std::to_string(i) + R"(,"presets":[]})";
    std::string entries;
    for (int i = 0; i < 5001; ++i)
        entries += (i == 0 ? "" : ",") + PlaylistEntry("N", kept, "/Tarsel3/Playlists/Many/S/" + kept + "/N", i);
    const struct
    {
        const char* name;
        std::string json;
        std::string reason;
    } refused[] = {
        {"Songs", PlaylistJson("Songs", songs), "The playlist holds 2001 songs; a playlist may hold at most 2000."},
        {"Many", PlaylistJson("Many", R"({"name":"S","idx":0,"presets":[)" + entries + "]}"),
         "The playlist holds 5001 presets; a playlist may hold at most 5000."},
        {"Huge", PlaylistJson("Huge", "", R"(,"pad":")" + std::string((4u << 20) + 1, 'x') + "\""),
         "The playlist file is larger than a playlist may be (4 MB)."},
    };
    for (const auto& c : refused)
    {
        const std::string archive = MakeArchive((folder.Path() / (std::string(c.name) + ".nplst")).string(),
                                                {{std::string(c.name) + "/" + c.name + ".json", c.json},
                                                 {std::string(c.name) + "/S/" + kept + "/N", copy}});
        EXPECT_EQ(Ask("import " + archive), "Error: Couldn't import playlist: " + c.reason) << c.name;
        EXPECT_FALSE(std::filesystem::exists(own + "/Playlists/" + c.name)) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(root + "/tmp")) << "no scratch folder stays";
}

// Archives from outside that no export of the instrument makes: an entry larger than any preset is
// refused unread, a name that is no UTF-8 text is refused, and a whole archive in a form the reader
// does not take (ZIP64, compressed) says so rather than calling it damaged. Nothing of what is refused
// is written.
TEST_F(RemoteControllerTest, AnArchiveEntryNoPresetComesNearANameThatIsNoTextOrAFormNotReadIsRefusedWithItsReason)
{
    using Norvane::JuceNorvaneLib::PresetData;
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    const auto preset = [&](const std::string& bank, const std::string& name) {
        PresetData data = HostState();
        data.mDataParamValues.clear();
        data.mId = {};
        data.mId.mName = name;
        data.mId.mBank = bank;
        data.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
        data.mId.mType = "Bass";
        return data;
    };
    const auto exported = [&](const std::string& file, std::vector<PresetData> presets) {
        const std::string path = (folder.Path() / file).string();
        EXPECT_TRUE(PresetData::Export(path, presets, {}).mOk) << file;
        return path;
    };
    const auto rewrite = [](const std::string& path, const std::function<void(std::string&)>& change) {
        std::string bytes = ReadBytes(path);
        change(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    };
    const std::string error = "Error: An error occured while importing ";

    // An entry whose bytes start as a preset's and run on far past any: 4 MB and one byte, stored.
    const std::string huge = (folder.Path() / "huge.bank").string();
    {
        std::stringstream entry;
        PresetData big = preset("Big", "Huge");
        Norvane::JuceNorvaneLib::WritePresetDataArchive(entry, big);
        std::string bytes = entry.str();
        bytes.resize((4u << 20) + 1, ' ');
        std::stringstream fine;
        PresetData small = preset("Big", "Fine");
        Norvane::JuceNorvaneLib::WritePresetDataArchive(fine, small);
        Norvane::WrapperLib::ZipFile zip;
        std::stringstream hugeEntry(bytes);
        ASSERT_TRUE(zip.AddFile("Tarsel3/User/Big/Huge", hugeEntry));
        ASSERT_TRUE(zip.AddFile("Tarsel3/User/Big/Fine", fine));
        std::ofstream out(huge, std::ios::binary);
        Norvane::WrapperLib::ZipFile::Write(out, zip);
    }
    const std::string notText = exported("names.bank", {preset("Bad8", "\xff\xfe\xc0\xaf"), preset("\xc3(bank", "N"),
                                                        preset("Good", "G")});
    const std::string zip64 = rewrite(exported("zip64.bank", {preset("Far", "P0")}), [](std::string& bytes) {
        // The ZIP64 end record and its locator before the plain end record, as a tool writes them past 65,535 entries.
        const std::size_t end = bytes.size() - 22;
        std::string records(76, '\0');
        const auto put32 = [&records](std::size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                records[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        put32(0, 0x06064b50);
        put32(4, 44);
        put32(56, 0x07064b50);
        put32(64, static_cast<std::uint32_t>(end));
        put32(72, 1);
        bytes.insert(end, records);
    });
    std::stringstream deflatedEntry;
    PresetData deflatedPreset = preset("Far", "P1");
    Norvane::JuceNorvaneLib::WritePresetDataArchive(deflatedEntry, deflatedPreset);
    const std::string deflated =
        MakeArchive((folder.Path() / "deflated.bank").string(), {{"Tarsel3/User/Far/P1", deflatedEntry.str()}});
    const std::string notRead = " is an archive in a form the instrument does not read: ";
    ExpectReplies({
        {"import " + huge, "Imported 1 preset: Big/Fine\nRefused 1: Tarsel3/User/Big/Huge: it is larger than a preset "
                           "may be (4 MB)"},
        {"import " + notText, "Imported 1 preset: Good/G\nRefused 2: " +
                                  stlutils::WithValidUtf8("Tarsel/User/Bad8/\xff\xfe\xc0\xaf") +
                                  ": the bank or preset name is not UTF-8 text; " +
                                  stlutils::WithValidUtf8("Tarsel/User/\xc3(bank/N") +
                                  ": the bank or preset name is not UTF-8 text"},
        {"import " + zip64, error + zip64 + ": " + zip64 + notRead +
                                "the ZIP64 form (an archive of more than 65,535 entries or 4 GB) is not supported"},
        {"import " + deflated, error + deflated + ": " + deflated + notRead + "compression method 8 is not supported"},
    });
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        EXPECT_TRUE(stlutils::IsValidUtf8(entry.path().string())) << "a name that is no text was written";
        EXPECT_EQ(entry.path().filename().string().find("Huge"), std::string::npos) << entry.path();
        EXPECT_NE(entry.path().filename().string(), "Far") << entry.path();
    }
}

namespace {
// A playlist archive of the playlist name, its one entry's copy bytes at song "S", for the refusals below.
std::string PlaylistArchiveWithCopy(const std::string& path, const std::string& name, const std::string& copy)
{
    const std::string uuid = "aaaa-bbbb-cccc-dddd";
    return MakeArchive(path, {{name + "/" + name + ".json",
                               PlaylistJson(name, R"({"name":"S","idx":0,"presets":[)" +
                                                      PlaylistEntry("N", uuid, "/Tarsel3/Playlists/" + name + "/S/" +
                                                                                   uuid + "/N",
                                                                    0) +
                                                      "]}")},
                              {name + "/S/" + uuid + "/N", copy}});
}
} // namespace

// A playlist archive that unpacks to a file far beyond any preset or playlist (a few kilobytes
// deflated from 64 MB of zeros, declared so or lying about its size), or whose copy is no preset that
// reads, is refused with that reason before anything is put in place: nothing of it stays in the
// presets root, and no file larger than the cap was written there.
TEST_F(RemoteControllerTest, APlaylistArchiveUnpackingToAGiantOrHoldingAnUnreadableCopyIsRefusedAndLeavesNothing)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    const std::string zeros(64u << 20, '\0');
    const std::string bomb = PlaylistArchiveWithCopy((folder.Path() / "PLB.nplst").string(), "PLB", zeros);
    // The same, its directory and local header claiming 100 bytes for the copy.
    const std::string lying = (folder.Path() / "PLL.nplst").string();
    {
        std::string bytes = ReadBytes(PlaylistArchiveWithCopy(lying, "PLL", zeros));
        const std::string copyName = "PLL/S/aaaa-bbbb-cccc-dddd/N";
        for (const std::string& signature : {std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4)})
            for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
            {
                const bool central = signature[2] == '\x01';
                const std::size_t name = at + (central ? 46 : 30);
                if (bytes.compare(name, copyName.size(), copyName) != 0)
                    continue;
                const std::size_t size = at + (central ? 24 : 22);
                bytes[size] = 100;
                bytes[size + 1] = bytes[size + 2] = bytes[size + 3] = 0;
            }
        std::ofstream(lying, std::ios::binary | std::ios::trunc) << bytes;
    }
    const std::string unreadable =
        PlaylistArchiveWithCopy((folder.Path() / "PLU.nplst").string(), "PLU", "not a preset, only a few words");
    const std::string copy = "aaaa-bbbb-cccc-dddd/N";
    ExpectReplies({
        {"import " + bomb, "Error: Couldn't import playlist: The playlist archive holds a file larger than a preset or a "
                           "playlist file may be (4 MB): PLB/S/" + copy},
        {"import " + lying, "Error: Couldn't import playlist: The playlist archive holds a file larger than a preset or "
                            "a playlist file may be (4 MB): PLL/S/" + copy},
        {"import " + unreadable,
         "Error: Couldn't import playlist: The playlist archive holds a preset copy that cannot be read: S/" + copy},
    });
    for (const char* name : {"PLB", "PLL", "PLU"})
        EXPECT_FALSE(std::filesystem::exists(own + "/Playlists/" + name)) << name;
    EXPECT_TRUE(std::filesystem::is_empty(root + "/tmp")) << "no scratch folder stays";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        EXPECT_LE(entry.file_size(), Norvane::JuceNorvaneLib::kMaxPresetFileBytes) << entry.path();
    }
}

// The largest preset the instrument writes, every value at its longest text, every data value at the
// size its parameter declares and every text at the longest the save takes (a 16 KB comment), stays
// far below what an archive entry may hold: the cap refuses only what no preset of the instrument is.
TEST_F(RemoteControllerTest, TheLargestPresetTheInstrumentWritesIsFarBelowTheCapOfAnArchiveEntry)
{
    using Norvane::JuceNorvaneLib::PresetData;
    PresetData largest = HostState();
    ASSERT_GE(largest.mParamValues.size(), 1000u);
    for (auto& [name, value] : largest.mParamValues)
        value = -1.17549435e-38f;
    // A data value is written as its bytes: each the instrument keeps in a preset at the most its
    // parameter takes, those of every slot the state holds and those of the main slot it left out.
    // A parameter that took a value of any size would leave no largest preset to measure. The
    // state's own entries, which no preset keeps, stay as the state holds them.
    const ParameterDescriptors* descriptors = FindParameterDescriptors(kMainInstrument);
    ASSERT_NE(descriptors, nullptr);
    const auto fill = [&](const std::string& name, const ParameterDescriptor& d) {
        ASSERT_TRUE(d.mDefaultValue.IsData()) << name;
        ASSERT_FALSE(d.HasFlag(ParamFlags::VariableSize)) << name << " takes a value of any size";
        largest.mDataParamValues[name] = std::string(d.mDefaultValue.GetLength(), '\xff');
    };
    for (const auto& kept : largest.mDataParamValues)
    {
        if (kept.first.starts_with("__STATE__RESERVED__"))
            continue;
        const std::optional<ParamId> id = GetParamIdFromSlotParamName(kMainInstrument, kept.first);
        ASSERT_TRUE(id) << kept.first;
        fill(kept.first, descriptors->GetDescriptor((*id & kInternalParamBit) | ParamIndexOf(*id)));
    }
    const auto fillKeptInPresets = [&](ParamId kind, std::size_t count) {
        const auto keptInPresets = ParamFlags::SavedInPreset | ParamFlags::SavedInPresetIfUserChangeMacro;
        for (std::size_t i = 0; i < count; ++i)
            if (const ParameterDescriptor& d = descriptors->GetDescriptor(kind | static_cast<ParamId>(i));
                d.mDefaultValue.IsData() && (d.mFlags & keptInPresets) != 0)
                fill(d.name, d);
    };
    fillKeptInPresets(0, descriptors->GetNbVstParams());
    fillKeptInPresets(kInternalParamBit, descriptors->GetNbInternalParams());
    ASSERT_FALSE(largest.mDataParamValues.empty());
    largest.mId.mName = std::string(255, 'N');
    largest.mId.mBank = std::string(24, 'B');
    largest.mId.mSoundDesigner = std::string(255, 'D');
    largest.mId.mArtist = std::string(255, 'A');
    largest.mId.mComment = std::string(16u << 10, 'C');
    largest.mId.mType = std::string(255, 'T');
    largest.mId.mSubtype = std::string(255, 'S');
    for (const char* set : {"Styles", "Genres", "Characteristics"})
        largest.mId.mCharacteristics[set] = std::vector<std::string>(32, std::string(64, 'x'));
    TestSupport::TempFolder folder;
    const std::string path = (folder.Path() / "largest").string();
    ASSERT_TRUE(PresetData::WritePresetFile(path, largest));
    const std::uintmax_t size = std::filesystem::file_size(path);
    EXPECT_LT(size * 50, Norvane::JuceNorvaneLib::kMaxPresetFileBytes) << size << " bytes";
}

// An imported playlist takes the name of its folder in the archive, whatever name its file gives
// (as a renamed archive file keeps it); a name that a file can take is imported however long, and
// one it cannot is refused with that reason.
TEST_F(RemoteControllerTest, APlaylistImportTakesItsFoldersNameAndSaysWhenANameIsTooLongForAFile)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string playlists = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/Playlists/";
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    const std::string copy = ReadBytes(root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/K/P");
    const std::string uuid = "aaaa-bbbb-cccc-dddd";
    const auto archive = [&](const std::string& file, const std::string& name, const std::string& named) {
        const std::string songs = R"({"name":"S","idx":0,"presets":[)" +
                                  PlaylistEntry("N", uuid, "/Tarsel3/Playlists/" + name + "/S/" + uuid + "/N", 0) + "]}";
        return MakeArchive((folder.Path() / file).string(),
                           {{name + "/" + name + ".json", PlaylistJson(named, songs)}, {name + "/S/" + uuid + "/N", copy}});
    };

    EXPECT_EQ(Ask("import " + archive("Other.nplst", "Other", "PL9")), "Imported the playlist Other");
    const std::string other = ReadBytes(playlists + "Other/Other.json");
    EXPECT_NE(other.find("\"name\":\"Other\""), std::string::npos) << other;
    EXPECT_EQ(other.find("PL9"), std::string::npos) << other;
    EXPECT_FALSE(std::filesystem::exists(playlists + "PL9"));

    const std::string longest(250, 'L');
    const std::string longArchive = archive("long.nplst", longest, longest);
    EXPECT_EQ(Ask("import " + longArchive), "Imported the playlist " + longest);
    EXPECT_NE(ReadBytes(playlists + longest + "/" + longest + ".json").find(uuid), std::string::npos);
    const std::string tooLong = ", which cannot be used as a file name: it is longer than 255 bytes.";
    // A second one is "<name> (1)", whose file would take 259 bytes.
    EXPECT_EQ(Ask("import " + longArchive),
              "Error: Couldn't import playlist: The playlist's file would be named " + std::string(40, 'L') +
                  "....json" + tooLong);
    EXPECT_FALSE(std::filesystem::exists(playlists + longest + " (1)"));
    const std::string longer(251, 'M');
    EXPECT_EQ(Ask("import " + archive("longer.nplst", longer, longer)),
              "Error: Couldn't import playlist: The playlist archive holds the name " + std::string(40, 'M') + "..." +
                  tooLong);
    EXPECT_FALSE(std::filesystem::exists(playlists + longer));
    EXPECT_TRUE(std::filesystem::is_empty(root + "/tmp")) << "no scratch folder stays";
}

// A playlist name another instance's import takes between this import's choice and its move into
// place moves this one on to the next free name, with its file and entries: the other playlist's
// folder stays as it is, and the answer names the playlist where it went.
TEST_F(RemoteControllerTest, APlaylistNameTakenWhileTheImportPlacesItMovesItToTheNextFreeName)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    const std::string uuid = "aaaa-bbbb-cccc-dddd";
    const std::string archive = MakeArchive(
        (folder.Path() / "Set.nplst").string(),
        {{"Set/Set.json", PlaylistJson("Set", R"({"name":"S","idx":0,"presets":[)" +
                                                  PlaylistEntry("N", uuid, "/Tarsel3/Playlists/Set/S/" + uuid + "/N", 0) +
                                                  "]}")},
         {"Set/S/" + uuid + "/N", ReadBytes(own + "/User/K/P")}});
    int placements = 0;
    Norvane::JuceNorvaneLib::PlaylistImport::SetBeforePlacementForTesting([&](const std::string& name) {
        if (placements++ > 0)
            return;
        std::filesystem::create_directories(own + "/Playlists/" + name);
        std::ofstream(own + "/Playlists/" + name + "/theirs.txt") << "theirs";
    });
    EXPECT_EQ(Ask("import " + archive), "Imported the playlist Set (1)");
    Norvane::JuceNorvaneLib::PlaylistImport::SetBeforePlacementForTesting({});
    EXPECT_EQ(placements, 2);
    EXPECT_EQ(ReadBytes(own + "/Playlists/Set/theirs.txt"), "theirs");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own + "/Playlists/Set"), {}), 1);
    const std::string placed = ReadBytes(own + "/Playlists/Set (1)/Set (1).json");
    EXPECT_NE(placed.find("\"name\":\"Set (1)\""), std::string::npos) << placed;
    EXPECT_NE(placed.find("/Tarsel3/Playlists/Set (1)/S/"), std::string::npos) << placed;
    EXPECT_FALSE(std::filesystem::exists(own + "/Playlists/Set (1)/Set.json"));
    EXPECT_TRUE(std::filesystem::is_empty(root + "/tmp")) << "no scratch folder stays";
}

// The same window for an older version's project archive: the project's playlist moves on to the
// next free name with its file and its copies, and the other playlist keeps its files as they were.
TEST_F(RemoteControllerTest, AnOlderProjectsPlaylistWhoseNameIsTakenWhileItIsPlacedMovesToTheNextFreeName)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    const std::string archive =
        MakeArchive((folder.Path() / "Concert.nplst").string(),
                    {{"Concert.nplst/Playlist/plugin.concert.xml",
                      R"(<rootnode><playlist name="A"><preset path="P"/></playlist></rootnode>)"},
                     {"Concert.nplst/Playlist/A/P", ReadBytes(own + "/User/K/P")}});
    const std::string theirs = "{\"name\":\"Concert\"}";
    int placements = 0;
    Norvane::JuceNorvaneLib::PlaylistImport::SetBeforePlacementForTesting([&](const std::string& name) {
        if (placements++ > 0)
            return;
        std::filesystem::create_directories(own + "/Playlists/" + name);
        std::ofstream(own + "/Playlists/" + name + "/" + name + ".json", std::ios::binary) << theirs;
    });
    EXPECT_EQ(Ask("import " + archive), "Imported the playlist Concert (1)");
    Norvane::JuceNorvaneLib::PlaylistImport::SetBeforePlacementForTesting({});
    EXPECT_EQ(placements, 2);
    EXPECT_EQ(ReadBytes(own + "/Playlists/Concert/Concert.json"), theirs);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own + "/Playlists/Concert"), {}), 1);
    const std::string placed = ReadBytes(own + "/Playlists/Concert (1)/Concert (1).json");
    EXPECT_NE(placed.find("\"name\":\"Concert (1)\""), std::string::npos) << placed;
    EXPECT_EQ(placed.find("/Tarsel3/Playlists/Concert/"), std::string::npos) << placed;
    const std::size_t at = placed.find("/Tarsel3/Playlists/Concert (1)/A/");
    ASSERT_NE(at, std::string::npos) << placed;
    const std::string copy = placed.substr(at, placed.find('"', at) - at);
    EXPECT_TRUE(std::filesystem::is_regular_file(root + copy)) << copy;
    EXPECT_FALSE(std::filesystem::exists(own + "/Playlists/Concert (1)/Concert.json"));
    EXPECT_TRUE(std::filesystem::is_empty(root + "/tmp")) << "no scratch folder stays";
}

// A playlist import whose rows the index does not take answers with an error that says why and
// where its files were placed, not with a success.
TEST_F(RemoteControllerTest, APlaylistImportTheIndexDoesNotTakeIsAnErrorSayingWhereItsFilesAre)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "K", "P", 0.3f);
    StatePresetBrowserController& browser = UseBrowserOver(root);
    const std::string kept = "aaaa-bbbb-cccc-dddd";
    const std::string archive = MakeArchive(
        (folder.Path() / "PL5.nplst").string(),
        {{"PL5/PL5.json", PlaylistJson("PL5", R"({"name":"S","idx":0,"presets":[)" +
                                                  PlaylistEntry("N", kept, "/Tarsel3/Playlists/PL5/S/" + kept + "/N", 0) +
                                                  "]}")},
         {"PL5/S/" + kept + "/N", ReadBytes(own + "/User/K/P")}});
    ASSERT_EQ(OnMessageThread<int>([&] {
                  return browser.GetModel().GetDatabase().execute(
                      "CREATE TRIGGER refuse_rows BEFORE INSERT ON Playlist_Presets BEGIN SELECT RAISE(ABORT, 'refused'); END");
              }),
              0);
    EXPECT_EQ(Ask("import " + archive),
              "Error: Couldn't import playlist: The playlist PL5 was placed in " + own +
                  "/Playlists/PL5, but the preset browser's index could not take it: the index refused the "
                  "playlist's rows (the log says why). Its files stay there, and the instrument indexes them at its "
                  "next start.");
    EXPECT_TRUE(std::filesystem::is_regular_file(own + "/Playlists/PL5/PL5.json"));
}

// The import's parts on the message thread end once their time is spent, a preset or a copy at
// least each, and the other clients are answered between every two of them: the clock here
// spends a part's time at each reading, so that each part does one step. Once every preset is in
// the index, the lists' refresh still runs in parts of its own (it was one part, unbounded), as a
// playlist's entries are checked once its copies are registered.
TEST_F(RemoteControllerTest, AnImportLeavesTheMessageThreadAfterEachShortPartAndOtherClientsAreAnsweredInEach)
{
    using namespace std::chrono_literals;
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "K", "P", 0.3f);
    StatePresetBrowserController& browser = UseBrowserOver(root);
    const std::string bank = (folder.Path() / "big.bank").string();
    ASSERT_TRUE(WriteBigBank(bank, 250));
    const std::string copy = ReadBytes(own + "/User/K/P");
    std::string entries;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 12; ++i)
    {
        char uuid[20];
        std::snprintf(uuid, sizeof uuid, "aaaa-bbbb-cccc-%04d", i);
        entries += (i == 0 ? "" : ",") +
                   PlaylistEntry("N" + std::to_string(i), uuid,
                                 "/Tarsel3/Playlists/Set/S/" + std::string(uuid) + "/N" + std::to_string(i), i);
        files.emplace_back("Set/S/" + std::string(uuid) + "/N" + std::to_string(i), copy);
    }
    files.emplace_back("Set/Set.json", PlaylistJson("Set", R"({"name":"S","idx":0,"presets":[)" + entries + "]}"));
    const std::string set = MakeArchive((folder.Path() / "Set.nplst").string(), files);

    std::atomic<long> readings{0};
    mConsole->SetImportClockForTesting(
        [&readings] { return std::chrono::steady_clock::time_point{} + readings.fetch_add(1) * 20ms; });
    std::atomic<int> parts{0};
    std::atomic<int> answered{0};
    // The parts after all of the bank's presets were in the index.
    std::atomic<bool> countListed{true};
    std::atomic<int> afterAllListed{0};
    mConsole->SetBetweenImportPartsForTesting([&] {
        ++parts;
        if (Ask("get VOLUME_VCA1").starts_with("VOLUME_VCA1: "))
            ++answered;
        if (countListed.load())
        {
            // One line for each preset: its name, bank and instrument, each quoted.
            const std::string listed = Ask("list_presets user Big");
            int rows = 0;
            for (std::size_t at = listed.find("\" \"Big\" \""); at != std::string::npos;
                 at = listed.find("\" \"Big\" \"", at + 1))
                ++rows;
            if (rows == 250)
                ++afterAllListed;
        }
    });
    const auto import = [&](const std::string& path) {
        Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket, {}, 600000, false, false);
        std::string answer;
        if (client.SendRequest("import " + path, true).IsSuccess())
            client.WaitForReply(answer);
        return answer;
    };

    const std::string imported = import(bank);
    EXPECT_EQ(imported.rfind("Imported 250 presets: Big/", 0), 0u) << imported;
    EXPECT_GE(parts.load(), 250) << "one preset at most per part";
    EXPECT_EQ(answered.load(), parts.load());
    EXPECT_EQ(OnMessageThread<int>([&] { return browser.GetResultRows().size(); }), 251) << "all listed at the end";
    EXPECT_GE(afterAllListed.load(), 3) << "the lists refreshed in one part";

    countListed = false;
    parts = 0;
    answered = 0;
    EXPECT_EQ(import(set), "Imported the playlist Set");
    // Each copy registered, then each entry checked, a part at a time; the rows in a last part.
    EXPECT_GE(parts.load(), 24) << "one copy or entry at most per part";
    EXPECT_EQ(answered.load(), parts.load());
    mConsole->SetBetweenImportPartsForTesting({});
    mConsole->SetImportClockForTesting({});
}

// An import the instrument's close cuts short answers its client that it was stopped, and what of it stays, rather
// than leaving it without an answer (as if no instrument had been there): a bank of presets cut while its presets are
// saved (those saved stay), a playlist cut while its copies are indexed (it stays in its folder). The close comes
// at the import's first part; one preset or copy a part keeps the rest of it for after the close.
TEST_F(RemoteControllerTest, AnImportCutByTheCloseAnswersThatItWasStopped)
{
    using namespace std::chrono_literals;
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string own = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true);
    WritePreset(root, "User", "K", "P", 0.3f);
    const std::string bank = (folder.Path() / "big.bank").string();
    ASSERT_TRUE(WriteBigBank(bank, 250));
    const std::string copy = ReadBytes(own + "/User/K/P");
    std::string entries;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 12; ++i)
    {
        char uuid[20];
        std::snprintf(uuid, sizeof uuid, "aaaa-bbbb-cccc-%04d", i);
        entries += (i == 0 ? "" : ",") +
                   PlaylistEntry("N" + std::to_string(i), uuid,
                                 "/Tarsel3/Playlists/Set/S/" + std::string(uuid) + "/N" + std::to_string(i), i);
        files.emplace_back("Set/S/" + std::string(uuid) + "/N" + std::to_string(i), copy);
    }
    files.emplace_back("Set/Set.json", PlaylistJson("Set", R"({"name":"S","idx":0,"presets":[)" + entries + "]}"));
    const std::string set = MakeArchive((folder.Path() / "Set.nplst").string(), files);

    // What the answer says stays, and what the folder it names holds then.
    struct Kept
    {
        const char* said;
        bool there;
    };
    struct Case
    {
        const char* what;
        std::string archive;
        std::string folder;
        std::vector<Kept> kept;
    };
    for (const Case& c : {Case{"a bank", bank, own + "/User/Big",
                               {{"The presets it saved stay", true}, {"Nothing of it was saved.", false}}},
                          Case{"a playlist", set, own + "/Playlists/Set", {{"The playlist Set stays in its folder", true}}}})
    {
        SCOPED_TRACE(c.what);
        UseBrowserOver(root);
        std::atomic<long> readings{0};
        mConsole->SetImportClockForTesting(
            [&readings] { return std::chrono::steady_clock::time_point{} + readings.fetch_add(1) * 20ms; });
        std::promise<void> firstPart;
        std::atomic<bool> told{false};
        mConsole->SetBetweenImportPartsForTesting([&] {
            if (!told.exchange(true))
                firstPart.set_value();
        });
        std::string answer;
        std::thread client([&] {
            Norvane::IPC::IPCClient importing("test", mName, Norvane::IPC::kKindSocket, {}, 600000, false, false);
            if (importing.SendRequest("import " + c.archive, true).IsSuccess())
                importing.WaitForReply(answer);
        });
        ASSERT_EQ(firstPart.get_future().wait_for(kHangGuard), std::future_status::ready);
        OnMessageThread<int>([this] {
            mConsole.reset();
            return 0;
        });
        client.join();
        EXPECT_TRUE(answer.starts_with("Error: the import was stopped: the instrument is closing.")) << answer;
        const auto said = std::find_if(c.kept.begin(), c.kept.end(),
                                       [&](const Kept& kept) { return answer.find(kept.said) != std::string::npos; });
        ASSERT_NE(said, c.kept.end()) << answer;
        std::error_code error;
        EXPECT_EQ(std::filesystem::exists(c.folder, error) && !std::filesystem::is_empty(c.folder, error), said->there)
            << answer;
        mConsole = mController->Console().Create(mName = UniqueConsoleName());
    }
}

// The rows an import's part lists reach the index together, in one transaction: with a clock that
// never ends a part, 100 presets are listed in one part, and the index's write-ahead log holds
// their pages once (each row, each of its statements, used to be committed and synced on its
// own: over a thousand pages written for 100 presets, the log checkpointed on the message thread).
TEST_F(RemoteControllerTest, ThePresetsOfAnImportsPartReachTheIndexTogether)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    const std::string bank = (folder.Path() / "big.bank").string();
    ASSERT_TRUE(WriteBigBank(bank, 100));
    const std::string wal = root + "/db.db3-wal";
    {
        Norvane::JuceNorvaneLib::Database other(root + "/db.db3", 0);
        ASSERT_EQ(other.execute("PRAGMA wal_checkpoint(TRUNCATE)"), 0);
    }
    ASSERT_EQ(std::filesystem::file_size(wal), 0u);
    mConsole->SetImportClockForTesting([] { return std::chrono::steady_clock::time_point{}; });
    Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket, {}, 600000, false, false);
    std::string answer;
    ASSERT_TRUE(client.SendRequest("import " + bank, true).IsSuccess());
    client.WaitForReply(answer);
    mConsole->SetImportClockForTesting({});
    EXPECT_EQ(answer.rfind("Imported 100 presets: Big/", 0), 0u) << answer;
    EXPECT_LT(std::filesystem::file_size(wal), 1u << 20) << "the rows were committed one by one";
}

// No part of an import runs SQLite's automatic checkpoint on the message thread: with the index set to checkpoint at
// every commit, while each of the import's parts commits its rows, the index's file (which, beside its write-ahead log,
// only a checkpoint writes) is never written during a part. It was during every part that listed presets, before.
TEST_F(RemoteControllerTest, NoPartOfAnImportRunsACheckpointOfTheIndex)
{
    using namespace std::chrono_literals;
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "K", "P", 0.3f);
    StatePresetBrowserController& browser = UseBrowserOver(root);
    const std::string bank = (folder.Path() / "big.bank").string();
    ASSERT_TRUE(WriteBigBank(bank, 60));
    ASSERT_EQ(OnMessageThread<int>([&] {
                  return browser.GetModel().GetDatabase().execute("PRAGMA wal_autocheckpoint = 1");
              }),
              0);
    const std::string index = root + "/db.db3";
    std::atomic<long> readings{0};
    mConsole->SetImportClockForTesting(
        [&readings] { return std::chrono::steady_clock::time_point{} + readings.fetch_add(1) * 20ms; });
    int parts = 0;
    std::vector<int> checkpointed;
    mConsole->SetAroundImportPartForTesting([&](const std::function<void()>& work) {
        const auto before = std::filesystem::last_write_time(index);
        work();
        if (std::filesystem::last_write_time(index) != before)
            checkpointed.push_back(parts);
        ++parts;
    });
    Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket, {}, 600000, false, false);
    std::string answer;
    ASSERT_TRUE(client.SendRequest("import " + bank, true).IsSuccess());
    client.WaitForReply(answer);
    mConsole->SetAroundImportPartForTesting({});
    mConsole->SetImportClockForTesting({});
    EXPECT_EQ(answer.rfind("Imported 60 presets: Big/", 0), 0u) << answer;
    EXPECT_GE(parts, 60);
    EXPECT_TRUE(checkpointed.empty()) << checkpointed.size() << " of " << parts << " parts wrote the index's file";
    EXPECT_EQ(OnMessageThread<std::string>(
                  [&] { return browser.GetModel().QuerySingle("PRAGMA wal_autocheckpoint"); }),
              "1")
        << "the setting was not set back";
}

// A part of a preset import that lists its presets while another instance writes the index (another connection holds
// it, BEGIN IMMEDIATE) waits for it only briefly, meeting the busy index once, lists nothing and is tried again a
// while later: let go after three such parts, every preset is listed; never let go, the import fails after a bounded
// number of parts, naming the reason, with none of its presets listed. Such a part used to wait for the host call's
// limit and put each of its rows off for later, one by one.
TEST_F(RemoteControllerTest, AnImportsListingPartThatMeetsAnotherInstancesWriteListsNothingAndIsTriedAgain)
{
    using Norvane::JuceNorvaneLib::Database;
    for (const bool letGo : {true, false})
    {
        SCOPED_TRACE(letGo ? "let go" : "kept busy");
        TestSupport::TempFolder folder;
        const std::string root = folder.MakeFolder("presets");
        WritePreset(root, "User", "K", "P", 0.3f);
        UseBrowserOver(root);
        const std::string bank = (folder.Path() / "big.bank").string();
        ASSERT_TRUE(WriteBigBank(bank, 30));
        Database other(root + "/db.db3", 1000);
        ASSERT_EQ(other.execute("BEGIN IMMEDIATE"), 0);
        bool held = true;
        int waiting = 0;
        std::uint64_t most = 0;
        mConsole->SetAroundImportPartForTesting([&](const std::function<void()>& work) {
            const std::uint64_t before = Database::BusyResultsOnThisThread();
            work();
            const std::uint64_t met = Database::BusyResultsOnThisThread() - before;
            most = std::max(most, met);
            if (met != 0 && ++waiting == 3 && letGo)
            {
                other.execute("ROLLBACK");
                held = false;
            }
        });
        Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket, {}, 600000, false, false);
        std::string answer;
        ASSERT_TRUE(client.SendRequest("import " + bank, true).IsSuccess());
        client.WaitForReply(answer);
        mConsole->SetAroundImportPartForTesting({});
        if (held)
            other.execute("ROLLBACK");
        EXPECT_LE(most, 1u) << "a part met the busy index again and again";
        const std::string listed =
            "SELECT count(*) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE p.name = 'Big'";
        std::string count;
        other.read(listed, Norvane::JuceNorvaneLib::ReadSingleText, count);
        if (letGo)
        {
            EXPECT_EQ(answer.rfind("Imported 30 presets: Big/", 0), 0u) << answer;
            EXPECT_EQ(waiting, 3);
            EXPECT_EQ(count, "30");
        }
        else
        {
            EXPECT_NE(answer.find("another instance of the instrument kept the index busy"), std::string::npos)
                << answer;
            EXPECT_GE(waiting, 10);
            EXPECT_EQ(count, "0");
        }
    }
}

// The checkpoint the import's parts skip runs after its last part beside the message thread: the index's file is
// written before the next ordinary commit on the message thread, which then writes nothing of it (it used to copy the
// import's whole log into the file there, or at the close).
TEST_F(RemoteControllerTest, TheCheckpointAnImportSkipsRunsBesideTheMessageThreadAfterItsLastPart)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "K", "P", 0.3f);
    StatePresetBrowserController& browser = UseBrowserOver(root);
    const std::string bank = (folder.Path() / "big.bank").string();
    ASSERT_TRUE(WriteBigBank(bank, 60));
    Norvane::JuceNorvaneLib::Database& db = browser.GetModel().GetDatabase();
    ASSERT_EQ(OnMessageThread<int>([&] { return db.execute("PRAGMA wal_autocheckpoint = 10"); }), 0);
    const std::string index = root + "/db.db3";
    const auto before = std::filesystem::last_write_time(index);
    mConsole->SetImportClockForTesting([] { return std::chrono::steady_clock::time_point{}; });
    Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket, {}, 600000, false, false);
    std::string answer;
    ASSERT_TRUE(client.SendRequest("import " + bank, true).IsSuccess());
    client.WaitForReply(answer);
    mConsole->SetImportClockForTesting({});
    ASSERT_EQ(answer.rfind("Imported 60 presets: Big/", 0), 0u) << answer;
    db.WaitForLogSyncs();
    const auto checkpointed = std::filesystem::last_write_time(index);
    EXPECT_NE(checkpointed, before) << "the import's log was not checkpointed after it";
    ASSERT_EQ(OnMessageThread<int>([&] { return db.execute("INSERT INTO Packs(name) VALUES('After')"); }), 0);
    EXPECT_EQ(std::filesystem::last_write_time(index), checkpointed)
        << "the next commit on the message thread checkpointed the import's log";
}

// The file hook of each imported preset (which places its additional files) runs where the archive is read, as the
// editor's import runs it: the message thread gets the import's parts only, not one more part per preset. With a
// clock that never ends a part, 250 presets take a few parts (each used to add 250).
TEST_F(RemoteControllerTest, AnImportHandsTheMessageThreadItsPartsNotOnePerPresetForItsFiles)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    const std::string bank = (folder.Path() / "big.bank").string();
    ASSERT_TRUE(WriteBigBank(bank, 250));
    mConsole->SetImportClockForTesting([] { return std::chrono::steady_clock::time_point{}; });
    std::atomic<int> parts{0};
    mConsole->SetAroundImportPartForTesting([&parts](const std::function<void()>& work) {
        ++parts;
        work();
    });
    Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket, {}, 600000, false, false);
    std::string answer;
    ASSERT_TRUE(client.SendRequest("import " + bank, true).IsSuccess());
    client.WaitForReply(answer);
    mConsole->SetAroundImportPartForTesting({});
    mConsole->SetImportClockForTesting({});
    EXPECT_EQ(answer.rfind("Imported 250 presets: Big/", 0), 0u) << answer;
    EXPECT_LT(parts.load(), 50) << "a part for each preset's files";
}

// A client that asks for something else on the connection of its running import gets its answers
// in the order it asked: the import's first, then the other one's (which waits until the import
// has answered); the import's answer used to be dropped, the other one's taken for it.
TEST_F(RemoteControllerTest, AnotherRequestOnTheImportingConnectionIsAnsweredAfterTheImport)
{
    using Norvane::JuceNorvaneLib::PresetData;
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "K", "P", 0.3f);
    UseBrowserOver(root);
    PresetData preset = HostState();
    preset.mDataParamValues.clear();
    preset.mId = {};
    preset.mId.mName = "One";
    preset.mId.mBank = "Ordered";
    preset.mId.mInstrument = 2;
    preset.mId.mType = "Bass";
    std::vector<PresetData> presets{preset};
    const std::string archive = (folder.Path() / "one.bank").string();
    ASSERT_TRUE(PresetData::Export(archive, presets, {}).mOk);

    // The import waits in its hook until released. The guard releases it however the test ends,
    // and takes the hook away once the worker has left it, so a failed assertion never leaves the
    // worker waiting for the fixture's end (which joins it).
    struct Held
    {
        std::promise<void> entered;
        std::promise<void> left;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
    };
    struct Release
    {
        Norvane::WrapperLib::RemoteController& console;
        std::shared_ptr<Held> held;
        std::future<void> entered = held->entered.get_future();
        std::future<void> left = held->left.get_future();
        bool released = false;
        void Now()
        {
            if (!std::exchange(released, true))
                held->release.set_value();
        }
        ~Release()
        {
            Now();
            // Never entered: the hook keeps its own state and returns at once, whenever it runs.
            if (entered.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                left.wait_for(kHangGuard) == std::future_status::ready)
                console.SetBeforeImportForTesting({});
        }
    };
    const auto held = std::make_shared<Held>();
    Release guard{*mConsole, held};
    mConsole->SetBeforeImportForTesting([held] {
        held->entered.set_value();
        held->released.wait();
        held->left.set_value();
    });
    struct Client
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ~Client()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } connection;
    const int client = connection.fd;
    ASSERT_GE(client, 0);
    socklen_t length = 0;
    const sockaddr_un address = Norvane::IPC::MakeSocketAddress(Norvane::IPC::MakeSocketPath(mName), length);
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), length), 0);
    const auto send = [client](const std::string& request) {
        const std::string frame = Norvane::IPC::BuildClientFrame("cli", true, request);
        return ::send(client, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
    };
    // Waits until the connection has bytes to read (or is closed); false only past the hang guard.
    const auto readable = [client] {
        pollfd ready{client, POLLIN, 0};
        const int timeoutMs = static_cast<int>(std::chrono::milliseconds(kHangGuard).count());
        int got = 0;
        while ((got = ::poll(&ready, 1, timeoutMs)) < 0 && errno == EINTR)
        {
        }
        return got > 0;
    };
    // The next answer on the connection (progress notifications passed over); empty when none came.
    const auto answer = [client, readable]() -> std::string {
        for (;;)
        {
            unsigned char lengthBytes[4];
            if (!readable() || ::recv(client, lengthBytes, 4, MSG_WAITALL) != 4)
                return {};
            std::string text(Norvane::IPC::ReadLength(lengthBytes), '\0');
            if (::recv(client, text.data(), text.size(), MSG_WAITALL) != static_cast<ssize_t>(text.size()))
                return {};
            const std::optional<Norvane::IPC::SocketFrame> frame = Norvane::IPC::ParseFrame(text);
            if (!frame)
                return {};
            if (!frame->mNotification)
                return frame->mBody;
        }
    };

    ASSERT_TRUE(send("import " + archive));
    ASSERT_EQ(guard.entered.wait_for(kHangGuard), std::future_status::ready);
    ASSERT_TRUE(send("get VOLUME_VCA1"));
    // Another client's answer: by then the server has passed over the importing connection.
    EXPECT_TRUE(Ask("get VOLUME_VCA1").starts_with("VOLUME_VCA1: "));
    guard.Now();
    EXPECT_EQ(answer(), "Imported 1 preset: Ordered/One");
    EXPECT_TRUE(answer().starts_with("VOLUME_VCA1: "));
}

// An import into a root whose index cannot take it: the index refuses writes (its own SQLite
// connection made read-only), the disk is full (a file size limit stands in for it), or db.db3 is
// a folder so that no index opens at all. Each answers an error with the reason, logs it, and leaves
// the user's preset and the index as they were.
TEST_F(RemoteControllerTest, AnImportIntoAnIndexThatCannotTakeItAnswersAnErrorAndLeavesTheUsersFiles)
{
    using Norvane::JuceNorvaneLib::PresetData;
    TestSupport::TempFolder folder;
    PresetData incoming = HostState();
    incoming.mDataParamValues.clear();
    incoming.mId = {};
    incoming.mId.mName = "New";
    incoming.mId.mBank = "K";
    incoming.mId.mInstrument = 2;
    incoming.mId.mType = "Bass";
    std::vector<PresetData> presets{incoming};
    const std::string archive = (folder.Path() / "K.bank").string();
    ASSERT_TRUE(PresetData::Export(archive, presets, {}).mOk);
    const std::string failed = "Error: An error occured while importing " + archive + ": nothing was imported\n"
                               "Refused 1: K/New: could not be saved";
    // An index that refuses the listing part's transaction refuses the presets left, saying so, rather than have each
    // row tried on its own.
    const std::string refused = "Error: An error occured while importing " + archive + ": nothing was imported\n"
                                "Refused 1: K/New: the index refused the presets' rows (the log says why)";
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto names = [](const std::string& bank) {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(bank))
            found.insert(entry.path().filename().string());
        return found;
    };
    const struct
    {
        const char* what;
        // Makes the index unable to take the import; the browser over the root is made already
        // unless noIndex.
        std::function<void(StatePresetBrowserController*)> cut;
        std::function<void(StatePresetBrowserController*)> mend;
        bool noIndex;
        std::string answer;
        const char* logged;
        // Whether the archive's preset file is there afterwards (a read-only index lists it at the
        // next scan, as it does a save's).
        bool fileWritten;
    } cases[] = {
        {"a read-only index",
         [&](StatePresetBrowserController* browser) {
             OnMessageThread<int>([&] { return browser->GetModel().GetDatabase().execute("PRAGMA query_only = 1"); });
         },
         [&](StatePresetBrowserController* browser) {
             OnMessageThread<int>([&] { return browser->GetModel().GetDatabase().execute("PRAGMA query_only = 0"); });
         },
         false, refused, "the presets left are refused: the index refused the presets' rows", true},
        {"a full disk", {}, {}, false, failed, "could not save to file", false},
        {"db.db3 a folder", {}, {}, true, "Error: the preset browser is not available.",
         "The preset browser is off: its database cannot be opened", false},
    };
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string root = folder.MakeFolder("presets" + std::to_string(round++));
        WritePreset(root, "User", "K", "P", 0.3f);
        const std::string bank = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/K";
        const std::string mine = bytes(bank + "/P");
        StatePresetBrowserController* browser = nullptr;
        if (c.noIndex)
            ASSERT_TRUE(std::filesystem::create_directory(root + "/db.db3"));
        else
            browser = &UseBrowserOver(root);
        const std::size_t listed =
            browser ? OnMessageThread<std::size_t>([&] { return browser->GetResultRows().size(); }) : 0;
        const std::string index = c.noIndex ? std::string() : bytes(root + "/db.db3");

        TestSupport::LogRecorder lines;
        std::string answer;
        {
            const TestSupport::ScopedLogCapture capture({{"preset", CLog::Debug}, {"database", CLog::Debug}}, &lines);
            if (c.noIndex)
            {
                // The index is opened as the instrument opens it at its start: the reason is logged there.
                EXPECT_TRUE(OnMessageThread<bool>([&] {
                    PresetManager& manager = *mController->PresetHost().Manager();
                    manager.mPresetsRoot = root;
                    manager.mPresetBrowserController = StatePresetBrowserController::Create(root, manager);
                    return manager.mPresetBrowserController == nullptr;
                }));
                answer = Ask("import " + archive);
                EXPECT_TRUE(Ask("saveas K Q").starts_with("Error:")) << "a save nothing lists is no success";
            }
            else if (c.cut)
            {
                c.cut(browser);
                answer = Ask("import " + archive);
                c.mend(browser);
            }
            else
            {
                struct ::rlimit saved{};
                ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
                const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
                struct ::rlimit small = saved;
                small.rlim_cur = 1024;
                ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
                answer = Ask("import " + archive);
                ::setrlimit(RLIMIT_FSIZE, &saved);
                std::signal(SIGXFSZ, previousHandler);
            }
            EXPECT_TRUE(lines.WaitForLine(c.logged)) << c.logged;
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(bytes(bank + "/P"), mine) << "the user's preset is left byte for byte";
        std::set<std::string> expected{"P"};
        if (c.fileWritten)
            expected.insert("New");
        // The save refused for want of an index still wrote its file, as its answer says.
        if (c.noIndex)
            expected.insert("Q");
        EXPECT_EQ(names(bank), expected) << "no temporary file is left";
        if (browser != nullptr)
        {
            EXPECT_EQ(OnMessageThread<std::size_t>([&] { return browser->GetResultRows().size(); }), listed);
            EXPECT_EQ(bytes(root + "/db.db3"), index) << "the index is as it was";
        }
    }
}

namespace {

// What a file holds, byte for byte.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One console input and its reply: the whole reply, or the parts it must hold in that order.
struct ConsoleRow
{
    std::string request;
    std::string reply;
    std::vector<std::string> parts = {};
};

} // namespace

// Each console input a newcomer's first day found answered unclearly or wrongly, with the reply it
// gets now: why it is refused and what to do, and no claim of what did not happen. Through the
// socket, on the instrument over presets of the test's own, some of them damaged as the newcomer's
// were.
TEST_F(RemoteControllerTest, EachInputANewcomerFoundUnclearOrWrongGetsItsReason)
{
    using Norvane::JuceNorvaneLib::GetInstrumentName;
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    const std::string essentials = "Tarsel3 Essentials";
    WritePreset(root, "Factory", essentials, "Acid Line", 0.3f);
    WritePreset(root, "Factory", essentials, "Init Ramp", 0.2f);
    WritePreset(root, "User", "Mine", "First", 0.5f);
    WritePreset(root, "User", "Broken", "BadValue", 0.6f);
    WritePreset(root, "User", "Broken", "Truncated", 0.7f);
    WritePreset(root, "User", "Broken", "Future", 0.7f);
    WritePreset(root, "User", "Lost", "Wreck", 0.4f);
    const std::string user = root + "/" + GetInstrumentName(2, true) + "/User/";
    const std::string broken = user + "Broken/";
    // One value overwritten by bytes that are no number; a file cut to half its length; a preset of
    // a version to come; bytes that are no preset at all, and an empty file (these two the start's
    // scan leaves out).
    std::string bytes = FileBytes(broken + "BadValue");
    const std::size_t value = bytes.find("VOLUME_VCA1 ");
    ASSERT_NE(value, std::string::npos);
    const std::size_t number = value + std::string("VOLUME_VCA1 ").size();
    bytes.replace(number, bytes.find(' ', number) - number, "#garbage#");
    WriteBytes(broken + "BadValue", bytes);
    const std::string whole = FileBytes(broken + "Truncated");
    WriteBytes(broken + "Truncated", whole.substr(0, whole.size() / 2));
    WriteBytes(user + "Lost/Wreck", whole.substr(0, whole.size() / 3));
    Norvane::JuceNorvaneLib::PresetData future;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::ReadPresetFile(broken + "Future", future, 0));
    future.mId.mInstrumentVersion = "99.0";
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(broken + "Future", future));
    WriteBytes(broken + "Garbage", "not a preset at all <<<");
    WriteBytes(broken + "Empty", "");
    StatePresetBrowserController& browser = UseBrowserOver(root);
    RecordingHost host;
    AttachHost(host);

    const std::string out = folder.MakeFolder("out");
    const std::string decoy = folder.Write("out/decoy.txt", "the user's notes");
    const std::string presetFile = out + "/first.preset";
    const std::string archive = out + "/Mine.bank";
    const std::string damagedArchive = out + "/Damaged.bank";
    const std::string brokenArchive = out + "/Broken.bank";
    const std::string report = out + "/report.json";
    const std::string link = out + "/link.json";
    std::filesystem::create_symlink(decoy, link);
    const std::string resources = sBundle->ResourcesFolder() + (sBundle->ResourcesFolder().ends_with('/') ? "" : "/");
    const std::string noEditor = "Error: no editor is open: open the instrument's editor, then try again.";
    const std::string kept = ". The previous preset stays loaded.";
    const std::string cutShort = "the file is cut short or holds data that cannot be read";

    // The rows that set a row up have their replies too.
    const std::vector<ConsoleRow> rows = {
        // Parameters and MIDI.
        {"set VOLUME_VCA1 nan", "", {"Error: bad mapped value for param VOLUME_VCA1: nan.\nShould be between "}},
        {"set1 VOLUME_VCA1 0.5", "Error: this instrument has no parts."},
        {"get1 VOLUME_VCA1", "Error: this instrument has no parts."},
        {"note on 0 H3 100",
         "Error: bad note: 'H3' is neither a note number 0..127 nor a note name C-2..G8 (C3 is 60, sharps as C#3)."},
        // Logs: which categories there are, and where a configuration goes.
        {"logs nope debug",
         "",
         {"Error: unknown log category 'nope'. The instrument's categories: GUI, ", ", arc, ", ", preset, ",
          ". A log configuration names more: the instrument reads " + resources + "log.conf when it starts (" +
              resources + "log.conf.example shows how one is written"}},
        {"logs", "Error: incorrect number of arguments in command 'logs'.\nusage: logs category level :"},
        // Listings.
        {"list_presets all Nope", "Error: unknown bank Nope"},
        {"list_presets bogus", "Error: unknown filter 'bogus': use factory, user or all."},
        // The editor commands without an editor; mouse in the form its help shows.
        {"click Foo", noEditor},
        {"signal a b", noEditor},
        {"mouse up Foo", noEditor},
        // Saves.
        {"load \"Init Ramp\"", ""},
        {"save", "Error: Init Ramp is a factory preset, which cannot be overwritten: use saveas to save it in a bank of "
                 "yours."},
        {"saveas Mine", "Error: incorrect number of arguments in command 'saveas'.\nusage: saveas bank name [--replace]"},
        {"saveas Mine First", "Error: the preset \"First\" of the bank \"Mine\" exists: use save, or saveas with "
                              "another name, or add --replace to write over it. Nothing was saved."},
        {"saveto " + out, "Error: " + out + " is a folder: give the path of the file to write. Nothing was saved."},
        // Exports and imports.
        {"export NoBank " + archive, "Error: there is no bank NoBank. Nothing was exported."},
        {"export Mine " + out, "Error: " + out + " is a folder: give the path of the file to write. Nothing was exported."},
        {"export Mine " + archive, "Export ok !"},
        {"export Mine " + damagedArchive, "Export ok !"},
        // A bank's presets that cannot be read are named, never passed off as exported; one that holds
        // nothing readable exports nothing.
        {"export Broken " + brokenArchive,
         "",
         {"Export ok !\nLeft out of the archive, as they cannot be read: ", broken + "BadValue is damaged: " + cutShort,
          broken + "Truncated is damaged: " + cutShort}},
        {"import " + brokenArchive, "Imported 1 preset: Broken_1/Future"},
        {"deletebank Broken_1", "Deleted bank Broken_1"},
        {"export Lost " + brokenArchive,
         "Error: no preset of the bank Lost can be read: " + user + "Lost/Wreck is damaged: " + cutShort +
             ". Nothing was exported."},
        {"load First Mine", ""},
        {"saveto " + presetFile, ""},
        {"import " + presetFile, "Imported 1 preset: Mine_1/First"},
        {"deletebank Mine_1", "Deleted bank Mine_1"},
        // Banks.
        {"deletebank NoBank", "Error: there is no bank NoBank."},
        {"deletebank \"" + essentials + "\"",
         "Error: " + essentials + " is a factory bank, which cannot be deleted: only banks of yours can."},
        // Damaged presets: listed ones that fail to load, and files the scan left out.
        {"load Truncated", "Error: " + broken + "Truncated is damaged: " + cutShort + kept},
        {"load BadValue", "Error: " + broken + "BadValue is damaged: " + cutShort + kept},
        {"load Future", "Error: " + broken + "Future could not be loaded: it was saved by version 99.0 of its "
                        "instrument, newer than this one" + kept},
        {"load Garbage Broken", "Error: " + broken + "Garbage is damaged: the file is not a preset file. The preset list "
                                "leaves it out."},
        {"load Empty", "Error: " + broken + "Empty is damaged: the file is empty. The preset list leaves it out."},
        // A report replaces an earlier report only.
        {"perf dump " + decoy, "Error: " + decoy + " exists and is not an earlier performance report; a report replaces "
                               "no other file: name another. Nothing was written."},
        {"perf dump " + report, "Dumped performance statistics to file '" + report + "'."},
        {"perf dump " + report, "Dumped performance statistics to file '" + report + "'."},
        {"perf dump " + link, "Error: " + link + " is a link; a report is never written through one. Nothing was written."},
    };
    for (const ConsoleRow& row : rows)
    {
        const std::string reply = Ask(row.request);
        if (row.parts.empty())
        {
            EXPECT_EQ(reply, row.reply) << row.request;
        }
        for (std::size_t at = 0; const std::string& part : row.parts)
        {
            at = reply.find(part, at);
            EXPECT_NE(at, std::string::npos) << row.request << "\nlacks: " << part << "\nreply: " << reply;
        }
        EXPECT_EQ(reply.find(".cpp:"), std::string::npos) << "a source file in the reply to " << row.request;
    }
    EXPECT_EQ(FileBytes(decoy), "the user's notes");
    EXPECT_FLOAT_EQ(FileVolume(user + "Mine/First"), 0.5f) << "the saveas refused wrote over the preset";
    EXPECT_FALSE(std::filesystem::exists(out + "/NoBank"));
    // An archive with a byte inside its entry's data flipped.
    std::string zip = FileBytes(damagedArchive);
    ASSERT_GT(zip.size(), 100u);
    zip[zip.size() / 3] = static_cast<char>(zip[zip.size() / 3] ^ 0x5A);
    WriteBytes(damagedArchive, zip);
    const std::string damaged = Ask("import " + damagedArchive);
    EXPECT_TRUE(damaged.starts_with("Error: An error occured while importing " + damagedArchive + ": " + damagedArchive +
                                    " is a damaged archive: "))
        << damaged;
    EXPECT_EQ(damaged.find(".cpp:"), std::string::npos) << damaged;

    // next onto a damaged preset says so and leaves the sound; the next step goes past it.
    ASSERT_EQ(Ask("load \"Acid Line\""), "");
    const auto rowOf = [&](const std::string& name) {
        return OnMessageThread<int>([&] {
            const auto& results = browser.GetResultRows();
            for (std::size_t i = 0; i < results.size(); ++i)
                if (results[i].mId.mName == name)
                    return static_cast<int>(i);
            return -1;
        });
    };
    ASSERT_EQ(rowOf("BadValue"), rowOf("Acid Line") + 1) << "the rows are in the order of their names";
    ASSERT_EQ(RowName(browser, rowOf("BadValue") + 1), "First");
    const float sound = StateVolume();
    EXPECT_EQ(Ask("next"), "Error: " + broken + "BadValue is damaged: " + cutShort + kept);
    EXPECT_EQ(Ask("get_preset"), "Acid Line\n" + essentials);
    EXPECT_FLOAT_EQ(StateVolume(), sound);
    EXPECT_EQ(Ask("next"), "Loaded preset: First");
    EXPECT_EQ(Ask("get_preset"), "First\nMine");
    EXPECT_EQ(Ask("prev"), "Error: " + broken + "BadValue is damaged: " + cutShort + kept);
    EXPECT_EQ(Ask("prev"), "Loaded preset: Acid Line");
    EXPECT_EQ(Ask("get_preset"), "Acid Line\n" + essentials);
}

// Every form help shows is one its command takes: each usage line, its alternatives and optional
// parts spelt out and its placeholders given sample values, is sent with an editor open and never
// refused for its form.
TEST_F(RemoteControllerTest, EveryFormHelpShowsIsOneItsCommandTakes)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("presets");
    WritePreset(root, "User", "Mine", "First", 0.5f);
    WritePreset(root, "User", "Spare", "Other", 0.4f);
    UseBrowserOver(root);
    RecordingHost host;
    AttachHost(host);
    EditorOpen editor(*mController);
    ASSERT_TRUE(editor.IsOpen());

    const std::string sync = "Ctl_SYNC_ON_OSC1";
    // A placeholder's sample, or "<command> <placeholder>" for one command's own.
    const std::map<std::string, std::string> samples = {
        {"channel", "0"},
        {"number", "74"},
        {"value", "1"},
        {"note", "C3"},
        {"velo", "100"},
        {"message", "90 3c 40"},
        {"param", "VOLUME_VCA1"},
        {"param_name", "Macro1"},
        {"depth", "1"},
        {"command", "cc"},
        {"comp_name", sync},
        {"component", sync},
        {"sc_name", "\"Banks Filter\""},
        {"index", "0"},
        {"[0-9]", "0"},
        {"textbox_name", "Search"},
        {"text", "hello"},
        {"slot_name", "SimulateMouseClick"},
        {"category", "gui"},
        {"level", "debug"},
        {"preset", "First"},
        {"bank", "Mine"},
        {"deletebank bank", "Spare"},
        {"bank_name", "Mine"},
        {"name", "Second"},
        {"instrument", Norvane::JuceNorvaneLib::GetInstrumentName(2, true)},
        {"path_to_file", (folder.Path() / "Mine.bank").string()},
        {"filepath", (folder.Path() / "walk.preset").string()},
        {"filename", "walk-report.json"},
        {"recording name", "\"walk run\""},
    };
    const std::set<std::string> words = {"on",    "off",  "up",       "down",        "hover",      "true",
                                         "false", "all",  "playlist", "smartfilled", "smartfilledchild",
                                         "textbox", "start", "stop",   "dump",        "clean_named_dps",
                                         "no_named_dps",    "only_named_dps", "factory_only", "factory", "user",
                                         "0",     "1",    "--replace"};
    // Replies that refuse a request for its form rather than for what it names.
    const std::vector<std::string> formRefusals = {
        "incorrect number of argu", "usage", "Action not found", "expected 'on' or 'off'", "unknown perf command",
        "please use 'on' or 'off'", "not found. Type 'help'", "can't parse", "bad ", "unknown filter",
        "Integer expected", "takes true or false", "list takes"};

    using Alternatives = std::vector<std::vector<std::string>>;
    const auto append = [](const Alternatives& heads, const Alternatives& tails) {
        Alternatives joined;
        for (const auto& head : heads)
            for (const auto& tail : tails)
            {
                joined.push_back(head);
                joined.back().insert(joined.back().end(), tail.begin(), tail.end());
            }
        return joined;
    };
    // What one word of a usage line stands for: its sample, each of its alternatives, or itself.
    std::function<Alternatives(const std::string&, const std::string&)> expand =
        [&](const std::string& command, const std::string& word) -> Alternatives {
        if (const auto own = samples.find(command + " " + word); own != samples.end())
            return {{own->second}};
        if (const auto sample = samples.find(word); sample != samples.end())
            return {{sample->second}};
        if (word.find('|') != std::string::npos)
        {
            Alternatives choices;
            std::istringstream text(word);
            for (std::string choice; std::getline(text, choice, '|');)
                for (const auto& one : expand(command, choice))
                    choices.push_back(one);
            return choices;
        }
        EXPECT_TRUE(words.contains(word)) << "help of " << command << " shows a word the walk does not know: " << word;
        return {{word}};
    };
    // An optional part "[...]" as it is given: its sample, or its words one after the other.
    const auto expandOptional = [&](const std::string& command, const std::string& part) {
        std::string inner = part.substr(1, part.size() - 2);
        if (inner.ends_with(" ..."))
            inner.resize(inner.size() - 4);
        if (samples.contains(inner))
            return expand(command, inner);
        Alternatives given = {{}};
        std::istringstream text(inner);
        for (std::string word; text >> word;)
            given = append(given, expand(command, word));
        return given;
    };

    const std::string names = Execute("--complete 0");
    std::istringstream namesText(names);
    std::size_t walked = 0;
    for (std::string name; std::getline(namesText, name);)
    {
        std::string lines = OnMessageThread<std::string>([&] { return mConsole->GetCommand(name).usage; });
        std::replace(lines.begin(), lines.end(), '\t', '\n');
        std::istringstream linesText(lines);
        for (std::string line; std::getline(linesText, line);)
        {
            // Its words, a bracketed part as one; the final colon belongs to no word.
            while (!line.empty() && (line.back() == ':' || line.back() == ' '))
                line.pop_back();
            if (line.empty())
                continue;
            std::vector<std::string> elements;
            for (std::size_t at = 0; at < line.size();)
            {
                if (line[at] == ' ')
                {
                    ++at;
                    continue;
                }
                const std::size_t end =
                    line[at] == '[' ? line.find(']', at) + 1 : std::min(line.find(' ', at), line.size());
                elements.push_back(line.substr(at, end - at));
                at = end;
            }
            ASSERT_FALSE(elements.empty()) << name;
            EXPECT_EQ(elements.front(), name) << "a usage line of " << name << " names another command: " << line;
            // Optional parts are positional: a later one is given only with the ones before it.
            const auto optional = [&](const std::string& element) {
                return element.starts_with("[") && !samples.contains(element);
            };
            const auto optionals = static_cast<std::size_t>(std::count_if(elements.begin(), elements.end(), optional));
            for (std::size_t given = 0; given <= optionals; ++given)
            {
                Alternatives requests = {{name}};
                std::size_t seen = 0;
                for (std::size_t i = 1; i < elements.size(); ++i)
                {
                    if (!optional(elements[i]))
                        requests = append(requests, expand(name, elements[i]));
                    else if (seen++ < given)
                        requests = append(requests, expandOptional(name, elements[i]));
                }
                for (const auto& tokens : requests)
                {
                    std::string request;
                    for (const std::string& token : tokens)
                        request += (request.empty() ? "" : " ") + token;
                    const std::string reply = Ask(request);
                    ++walked;
                    for (const std::string& refusal : formRefusals)
                        EXPECT_EQ(reply.find(refusal), std::string::npos)
                            << "help shows \"" << line << "\", yet \"" << request << "\" is refused: " << reply;
                }
            }
        }
    }
    EXPECT_GT(walked, 60u);
    // The walk's reports went to the configuration folder.
    const std::string config = CSingleton<Norvane::Resources>::GetInstance().PrepareUserTmpFolder();
    for (const char* report : {"walk-report.json", "perflog.json", "no_named_dps", "only_named_dps"})
        std::filesystem::remove(std::filesystem::path(config) / report);
}
