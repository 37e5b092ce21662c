// The bundle player end to end: the built bundle, loaded as a host loads it, renders the demo to WAV.

#include "ChordPeaks.h"
#include "SocketTestSupport.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Wav
{
    SF_INFO info{};
    std::vector<float> samples;

    float Peak(std::size_t fromFrame, std::size_t toFrame) const
    {
        float peak = 0.0f;
        for (std::size_t i = fromFrame * 2; i < std::min(toFrame * 2, samples.size()); ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        return peak;
    }
    double Rms() const
    {
        double energy = 0.0;
        for (float x : samples)
            energy += double(x) * x;
        return samples.empty() ? 0.0 : std::sqrt(energy / double(samples.size()));
    }
};

bool ReadWav(const std::string& path, Wav& wav)
{
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
    if (!file)
        return false;
    wav.samples.resize(static_cast<std::size_t>(wav.info.frames * wav.info.channels));
    sf_readf_float(file, wav.samples.data(), wav.info.frames);
    sf_close(file);
    return true;
}

int RunTool(const std::string& arguments)
{
    const std::string command = std::string("\"") + TARSEL_BUNDLE_PLAY + "\" " + arguments + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

std::string Quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

// A program running beside the test, its standard output read line by line as it comes.
class ChildProcess
{
public:
    explicit ChildProcess(std::vector<std::string> arguments)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        mPid = ::fork();
        if (mPid == 0)
        {
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        mReader = std::thread([this, fd = ends[0]] {
            std::string line;
            char c = 0;
            while (::read(fd, &c, 1) == 1)
            {
                if (c != '\n')
                {
                    line += c;
                    continue;
                }
                std::lock_guard lock(mMutex);
                mLines.push_back(std::exchange(line, {}));
                mChanged.notify_all();
            }
            ::close(fd);
            std::lock_guard lock(mMutex);
            mEnded = true;
            mChanged.notify_all();
        });
    }
    ~ChildProcess()
    {
        Stop();
        if (mReader.joinable())
            mReader.join();
    }

    // The first line that contains text, waiting for it up to a minute.
    std::optional<std::string> WaitForLine(const std::string& text)
    {
        std::unique_lock lock(mMutex);
        std::optional<std::string> found;
        mChanged.wait_for(lock, std::chrono::minutes(1), [&] {
            for (const std::string& line : mLines)
                if (line.find(text) != std::string::npos)
                    found = line;
            return found.has_value() || mEnded;
        });
        return found;
    }

    // Asks the program to stop and waits for it; its exit status.
    int Stop()
    {
        if (mPid <= 0)
            return mStatus;
        ::kill(mPid, SIGTERM);
        ::waitpid(mPid, &mStatus, 0);
        mPid = -1;
        return mStatus;
    }

private:
    pid_t mPid = -1;
    int mStatus = -1;
    std::thread mReader;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mLines;
    bool mEnded = false;
};

struct ConsoleReply
{
    int status = -1;
    std::string text;
};

ConsoleReply RunConsole(const std::string& arguments, const std::string& name = {})
{
    const std::string command = std::string("\"") + TARSEL_CONSOLE + "\" " +
                                (name.empty() ? std::string() : "--name " + name + " ") + arguments + " 2>&1";
    ConsoleReply reply;
    FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr)
        return reply;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), output)) > 0;)
        reply.text.append(buffer, n);
    const int status = ::pclose(output);
    reply.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return reply;
}

} // namespace

TEST(TarselBundlePlay, RendersTheBundleToAWavOfTheAskedLengthWithSoundInAnyHostBlockSize)
{
    struct Case
    {
        int block;
        const char* seconds;
        long frames;
    };
    std::vector<std::vector<float>> halfSeconds;
    for (const Case& c : {Case{333, "2.5", 120000}, Case{17, "0.5", 24000}, Case{4096, "0.5", 24000}})
    {
        SCOPED_TRACE(c.block);
        TestSupport::TempFolder folder;
        const auto out = folder.Path() / "demo.wav";
        ASSERT_EQ(RunTool("--bundle \"" + std::string(TARSEL_BUNDLE) + "\" --out " + Quoted(out) + " --seconds " +
                          c.seconds + " --block " + std::to_string(c.block)),
                  0);
        Wav wav;
        ASSERT_TRUE(ReadWav(out.string(), wav));
        EXPECT_EQ(wav.info.samplerate, 48000);
        EXPECT_EQ(wav.info.channels, 2);
        EXPECT_EQ(wav.info.frames, c.frames);
        // The chord starts at 50 ms: silence before it, then the patched voice.
        EXPECT_LT(wav.Peak(0, 2000), 1e-3f) << "sound before the first note";
        EXPECT_GT(wav.Peak(4000, std::size_t(c.frames)), 0.05f);
        EXPECT_LE(wav.Peak(0, std::size_t(c.frames)), 1.0f);
        EXPECT_GT(wav.Rms(), 0.01) << "more than a click";
        if (c.frames == 24000)
            halfSeconds.push_back(wav.samples);
    }
    // The re-buffering hides the host's block size: the engine hears the same thing either way.
    ASSERT_EQ(halfSeconds.size(), 2u);
    EXPECT_TRUE(halfSeconds[0] == halfSeconds[1]) << "the file depends on the host block size";
}

// The demo opens with a five-note chord: every one of its fundamentals must sound, not the last
// note alone as a mono voice would play it.
TEST(TarselBundlePlay, TheDemoChordSoundsAsAChord)
{
    TestSupport::TempFolder folder;
    const auto out = folder.Path() / "chord.wav";
    ASSERT_EQ(RunTool("--bundle \"" + std::string(TARSEL_BUNDLE) + "\" --out " + Quoted(out) + " --seconds 1.5"), 0);
    Wav wav;
    ASSERT_TRUE(ReadWav(out.string(), wav));
    const std::vector<int> chord = {48, 55, 60, 64, 67};
    const std::vector<double> peaks = TestSupport::RelativeNotePeaks(wav.samples, 48000.0, 0.2, 1.5, chord);
    for (std::size_t k = 0; k < chord.size(); ++k)
        EXPECT_GT(peaks[k], 0.1) << "note " << chord[k] << " is missing from the chord";
}

TEST(TarselBundlePlay, RefusesUnknownOptionsAndMissingBundlesWithoutWritingAFile)
{
    TestSupport::TempFolder folder;
    const auto out = folder.Path() / "x.wav";
    EXPECT_EQ(RunTool("--bogus"), 2 << 8);
    EXPECT_EQ(RunTool("--block 0 --out " + Quoted(out)), 2 << 8);
    for (const char* setting : {"VOLUME_VCA1", "=0.5", "VOLUME_VCA1=", "VOLUME_VCA1=1.5", "VOLUME_VCA1=0.5x"})
        EXPECT_EQ(RunTool("--set " + std::string(setting) + " --out " + Quoted(out)), 2 << 8) << setting;
    EXPECT_NE(RunTool("--set NO_SUCH_PARAMETER=0.5 --out " + Quoted(out)), 0);
    EXPECT_NE(RunTool("--bundle " + Quoted(folder.Path() / "None.vst3") + " --out " + Quoted(out)), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A refusal names what the option takes; a render that clips or is silent says so, and the file
// holds the clipped samples at full scale; no file that is not a render is replaced.
TEST(TarselBundlePlay, SaysWhatIsWrongWithARefusedOptionOrARenderThatClipsOrIsSilent)
{
    TestSupport::TempFolder folder;
    const std::string out = folder.Slash() + "x.wav";
    const std::string notes = folder.Write("notes.txt", "my notes");
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {{"--seconds", "700"}, 2, "--seconds takes a length of more than 0 and at most 600 seconds, not 700"},
        {{"--block", "5000"}, 2, "--block takes a whole number of frames from 1 to 4096, not 5000"},
        {{"--set", "FREQ_FILTRE1=2"}, 2, "--set FREQ_FILTRE1=2: the value is the parameter's host value, a number from 0 to 1"},
        {{"--set", "FREQ_FILTRE1=0.2n"}, 2, "--set FREQ_FILTRE1=0.2n: the value is the parameter's host value"},
        {{"--set", "FREQ_FILTRE1"}, 2, "--set FREQ_FILTRE1 is not NAME=VALUE"},
        {{"--out", notes}, 2, notes + " exists and is not a WAV file"},
        {{"--bare"}, 0, "the render is silent: every sample is 0 (--bare plays the description's values"},
        {{"--set", "VOLUME_GENERAL=1", "--set", "VOLUME_VCA1=1"}, 0, "the render clips: "},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments{"--bundle", TARSEL_BUNDLE, "--out", out, "--seconds", "1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const TestSupport::ToolRun run = TestSupport::RunToolIn(folder.Path(), TARSEL_BUNDLE_PLAY, arguments);
        EXPECT_EQ(run.status, c.status) << c.said << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(std::filesystem::exists(out), c.status == 0) << c.said;
        std::filesystem::remove(out);
    }
    EXPECT_EQ(TestSupport::ReadWhole(notes), "my notes");
}

TEST(TarselBundlePlay, ServesTheConsoleToAnotherProcessWhilePlaying)
{
    TestSupport::TempFolder folder;
    // The user's runtime folder holds the console's own folder; the player and the client inherit it.
    TestSupport::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path().c_str());
    const auto out = folder.Path() / "console.wav";
    // A console name of its own, so that no other instrument of the machine answers in its place.
    const std::string name = "tarsel-bundle-play-test-" + std::to_string(::getpid());
    ChildProcess player({TARSEL_BUNDLE_PLAY, "--bundle", TARSEL_BUNDLE, "--out", out.string(), "--seconds", "300",
                         "--console", "--console-name", name});
    ASSERT_TRUE(player.WaitForLine("console: playing"));
    const auto socket = folder.Path() / "Norvane" / ("Norvane." + name);
    EXPECT_EQ(std::filesystem::status(socket).type(), std::filesystem::file_type::socket);
    EXPECT_EQ(std::filesystem::status(folder.Path() / "Norvane").permissions(), std::filesystem::perms::owner_all);

    const ConsoleReply help = RunConsole("help", name);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.text.starts_with("Available commands: (type 'help <command>' for more info)\n    cc "));
    EXPECT_NE(help.text.find("\n    smooth_preset_transition on|off:\n        Enables or disables smooth preset transitions."),
              std::string::npos);

    const ConsoleReply set = RunConsole("set VOLUME_VCA1 0.5", name);
    EXPECT_EQ(set.status, 0) << set.text;
    EXPECT_TRUE(set.text.starts_with("\"VOLUME_VCA1\" -> 0.500000 (")) << set.text;
    // The console names the parameter by its code name; the host sees it under its display name.
    EXPECT_TRUE(player.WaitForLine("host sees Amp 1 Level = "));
    // A preset load changes the values without announcing them one by one: the host reads them
    // again when the instrument asks, and sees what the preset holds.
    // (The factory bank is listed once the first start's scan has filled the index.)
    ConsoleReply load = RunConsole("load \"Acid Line\"", name);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
         load.text == "Error: preset not found.\n" && std::chrono::steady_clock::now() < until;)
        load = RunConsole("load \"Acid Line\"", name);
    EXPECT_EQ(load.status, 0) << load.text;
    EXPECT_TRUE(player.WaitForLine("host sees Voice Glide Time = 0.400000"));

    // Each MIDI line comes once its block is rendered: the note sounds at least from its own block
    // until the block of its end.
    const ConsoleReply note = RunConsole("note on 0 C3 100", name);
    EXPECT_EQ(note.status, 0) << note.text;
    EXPECT_TRUE(player.WaitForLine("console MIDI: 90 3C 64"));
    const ConsoleReply end = RunConsole("note off 0 C3 0", name);
    EXPECT_EQ(end.status, 0) << end.text;
    EXPECT_TRUE(player.WaitForLine("console MIDI: 80 3C"));

    const ConsoleReply unknown = RunConsole("nosuch", name);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.text, "Error: command 'nosuch' not found. Type 'help' for a list of commands.\n");
    // Blanks inside one argument reach the console as one argument.
    EXPECT_EQ(RunConsole("get \"No Such\"", name).text, "Error: invalid parameter name: No Such\n");

    // The note plays: the file written when the player is stopped holds sound.
    const std::optional<std::string> wrote = [&] {
        player.Stop();
        return player.WaitForLine("wrote ");
    }();
    ASSERT_TRUE(wrote);
    Wav wav;
    ASSERT_TRUE(ReadWav(out.string(), wav));
    EXPECT_GT(wav.Rms(), 1e-3);

    // Neither the socket nor its lock file outlives the instrument.
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(std::filesystem::exists(socket.string() + ".lock"));

    const std::string nobody = "tarsel-nobody-" + std::to_string(::getpid());
    const ConsoleReply unanswered = RunConsole("--name " + nobody + " help");
    EXPECT_EQ(unanswered.status, 3);
    EXPECT_EQ(unanswered.text, "no instrument answers at " + (folder.Path() / "Norvane").string() + "/Norvane." + nobody +
                                   " (code 2)\n");
    EXPECT_EQ(RunConsole("").status, 2);
}

// A console folder others may write is refused: the player says the console does not serve and
// suggests no client that could not reach it.
TEST(TarselBundlePlay, SaysSoWhenTheConsoleIsRefused)
{
    TestSupport::TempFolder folder;
    TestSupport::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path().c_str());
    const std::string consoleFolder = folder.MakeFolder("Norvane");
    ASSERT_EQ(::chmod(consoleFolder.c_str(), 0777), 0);
    const std::string name = "tarsel-bundle-play-refused-" + std::to_string(::getpid());
    ChildProcess player({TARSEL_BUNDLE_PLAY, "--bundle", TARSEL_BUNDLE, "--out", (folder.Path() / "x.wav").string(),
                         "--seconds", "300", "--console", "--console-name", name});
    const std::optional<std::string> line = player.WaitForLine("console: ");
    player.Stop();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->find("try tarsel_console"), std::string::npos) << *line;
    EXPECT_NE(line->find("console: not serving"), std::string::npos) << *line;
}

TEST(TarselConsole, NeverTalksToAConsoleServedByAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a server of another uid needs root";
    TestSupport::TempFolder folder;
    TestSupport::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path().c_str());
    const std::string consoleFolder = folder.MakeFolder("Norvane");
    ASSERT_EQ(::chmod(consoleFolder.c_str(), 0700), 0);
    const std::string name = "tarsel-stranger-test-" + std::to_string(::getpid());
    const std::string path = consoleFolder + "/Norvane." + name;
    Norvane::IPC::Testing::ForeignServer stranger(
        path, Norvane::IPC::Testing::kStrangerUid,
        Norvane::IPC::BuildServerFrame("x", "message", "VOLUME_VCA1: 0.123 (forged)"));
    ASSERT_TRUE(stranger.IsListening());
    const ConsoleReply reply = RunConsole("get VOLUME_VCA1", name);
    EXPECT_EQ(reply.status, 3);
    EXPECT_EQ(reply.text, "no instrument answers at " + path + " (code 2): refused: " + path + " is served by uid " +
                              std::to_string(Norvane::IPC::Testing::kStrangerUid) + ", not by uid 0\n");
    EXPECT_EQ(stranger.BytesReceived(), 0);
}

// The client's own help and a bad command line are answered by the client: nothing is sent, so no
// instrument needs to run (this folder serves none).
TEST(TarselConsole, AnswersItsOwnHelpAndRefusesAnEmptyCommandLineWithoutAnInstrument)
{
    TestSupport::TempFolder folder;
    TestSupport::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path().c_str());
    struct Case
    {
        const char* arguments;
        int status;
        const char* starts;
    };
    const Case cases[] = {{"--help", 0, "usage: tarsel_console"},
                          {"-h", 0, "usage: tarsel_console"},
                          {"", 2, "usage: tarsel_console"},
                          {"help", 3, "no instrument answers"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const ConsoleReply reply = RunConsole(c.arguments);
        EXPECT_EQ(reply.status, c.status) << reply.text;
        EXPECT_TRUE(reply.text.starts_with(c.starts)) << reply.text;
    }
    EXPECT_NE(RunConsole("--help").text.find("'tarsel_console help' lists the instrument's commands"), std::string::npos);
}

// --set gives a value over the demo patch; --bare leaves the patch out, so only what is set plays.
TEST(TarselBundlePlay, SetValuesPlayOverTheDemoPatchOrAloneWithBare)
{
    struct Case
    {
        const char* what;
        std::string options;
        bool heard;
    };
    // Oscillator 1's ramp straight into amp 1, its envelope on the keyboard gate.
    const std::string patch = "--set INPUT_VCA1=" + std::to_string(1.0 / 159.0) + " --set IN_TRIGG_ADSR_VCA1=" +
                              std::to_string(78.0 / 159.0) + " --set POLYPHONIE=1 --set VOLUME_VCA1=0.6";
    const Case cases[] = {
        {"the demo patch with amp 1 unplugged", "--set INPUT_VCA1=0", false},
        {"nothing patched in the description's values", "--bare", false},
        {"a patch of its own", "--bare " + patch, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::TempFolder folder;
        const auto out = folder.Path() / "set.wav";
        ASSERT_EQ(RunTool("--bundle \"" + std::string(TARSEL_BUNDLE) + "\" --out " + Quoted(out) + " --seconds 1 " +
                          c.options),
                  0);
        Wav wav;
        ASSERT_TRUE(ReadWav(out.string(), wav));
        if (c.heard)
            EXPECT_GT(wav.Peak(4000, 48000), 0.05f);
        else
            EXPECT_LT(wav.Peak(0, 48000), 1e-3f);
    }
}
