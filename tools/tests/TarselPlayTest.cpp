// The play tool end to end: the real engine, loaded by path, renders a patched note sequence to WAV.

#include "ChordPeaks.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the play tool as a separate process, writing into a temporary folder, and judges it by its
// exit status, its error text and the files it leaves. Tests of sound go through RunTool, which
// yields little more than success or failure, then load the render with ReadWav and measure peaks,
// energy or note levels in the interleaved samples. Tests of refusals that check wording use
// TestSupport::RunToolIn, which also hands back the error text. The status is checked before the
// WAV is read, so a failed run is reported as such and not as an unreadable file.
struct Wav
{
    // Zeroed so that sf_open takes the format from the file's own header; a leftover raw format
    // would make it rely on these fields instead.
    SF_INFO info{};
    std::vector<float> samples;
};

// Returns false only when the file cannot be opened, and then leaves the samples as they were. On
// success the samples hold all channels interleaved: left and right of frame 0, then of frame 1,
// and so on.
bool ReadWav(const std::string& path, Wav& wav)
{
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
    if (!file)
        return false;
    // libsndfile counts frames, one value per channel each: 120000 stereo frames need 240000
    // floats.
    wav.samples.resize(static_cast<std::size_t>(wav.info.frames * wav.info.channels));
    // The readf call takes a count of frames, not of floats; passing the vector's size would ask
    // for twice the stereo buffer.
    sf_readf_float(file, wav.samples.data(), wav.info.frames);
    sf_close(file);
    return true;
}

// Goes through the shell, so callers must quote the paths in their arguments. Only standard output
// is dropped; error text still reaches the test log. The result is the raw status of std::system,
// not the exit code (on Linux an exit code of 2 comes back as 512), so compare it with 0 only.
int RunTool(const std::string& arguments)
{
    const std::string command = std::string("\"") + TARSEL_PLAY + "\" " + arguments + " > /dev/null";
    return std::system(command.c_str());
}

} // namespace

TEST(TarselPlay, RendersTheRealEngineToAWavOfTheAskedLengthWithSound)
{
    TestSupport::TempFolder folder;
    const std::string out = (folder.Path() / "demo.wav").string();
    ASSERT_EQ(RunTool(std::string("--engine \"") + TARSEL_PROCESSOR_LIBRARY + "\" --out \"" + out +
                  "\" --seconds 2.5 --block 100"),
              0);
    Wav wav;
    ASSERT_TRUE(ReadWav(out, wav));
    EXPECT_EQ(wav.info.samplerate, 48000);
    EXPECT_EQ(wav.info.channels, 2);
    // 2.5 s at 48000 frames a second.
    EXPECT_EQ(wav.info.frames, 120000);
    float peak = 0.0f;
    double energy = 0.0;
    // Both channels go into one peak and one sum of squares, added up in double so that 240000
    // small terms lose little precision.
    for (float x : wav.samples)
    {
        peak = std::max(peak, std::fabs(x));
        energy += double(x) * x;
    }
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
    // The root mean square tells lasting sound from a single spike: one full-scale frame among
    // 120000 gives sqrt(1/120000), about 0.003, which passes the peak check above but not this
    // one.
    EXPECT_GT(std::sqrt(energy / double(wav.samples.size())), 0.01) << "more than a click";
}

TEST(TarselPlay, PlaysAStandardMidiFile)
{
    // The MIDI bytes contain zeros, so the string below needs its explicit length: 14 for the file
    // header, 8 for the track header, 12 for the events. Without it the text would end at the
    // first zero.
    TestSupport::TempFolder folder;
    // Format 0, 96 ticks per quarter: middle C for one quarter note at 120 bpm.
    const std::string midi = folder.Write(
        "c.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60"
                             "MTrk\0\0\0\x0c"
                             "\x00\x90\x3c\x64"
                             "\x60\x80\x3c\x00"
                             "\x00\xff\x2f\x00",
                             14 + 8 + 12));
    const std::string out = (folder.Path() / "c.wav").string();
    ASSERT_EQ(RunTool(std::string("--out \"") + out + "\" --midi \"" + midi + "\" --seconds 1"), 0);
    Wav wav;
    ASSERT_TRUE(ReadWav(out, wav));
    EXPECT_EQ(wav.info.frames, 48000);
    // Takes a range in frames and doubles it into sample indexes, so it holds for stereo only. The
    // range must lie inside the render, as nothing here checks the end.
    const auto loudest = [&](std::size_t from, std::size_t to) {
        float peak = 0.0f;
        for (std::size_t i = from * 2; i < to * 2; ++i)
            peak = std::max(peak, std::fabs(wav.samples[i]));
        return peak;
    };
    // A quarter note at 120 bpm lasts 0.5 s, so the note-off falls at frame 24000 and the window
    // ends there. It opens at frame 1000 to leave the very start of the note out.
    EXPECT_GT(loudest(1000, 24000), 0.05f) << "the note sounds while held";
}

// A note in the first host block must not be released by the engine's starting values: sent as
// points of that block they reach the following engine block again (the re-buffering carries a
// block's final values over), where re-applying the voice mode releases every voice.
TEST(TarselPlay, ANoteFromTheFirstSampleHoldsForItsWholeLength)
{
    // Two quarters are 192 ticks, more than the 127 that one byte of MIDI delta time can hold, so
    // the delta takes two bytes and the track is 13 bytes long instead of 12.
    TestSupport::TempFolder folder;
    // Format 0, 96 ticks per quarter: middle C from tick 0 for two quarter notes (one second) at 120 bpm.
    const std::string midi = folder.Write(
        "held.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60"
                                "MTrk\0\0\0\x0d"
                                "\x00\x90\x3c\x64"
                                "\x81\x40\x80\x3c\x00"
                                "\x00\xff\x2f\x00",
                                14 + 8 + 13));
    for (const char* block : {"100", "333"})
    {
        SCOPED_TRACE(std::string("host block ") + block);
        // Both passes use the same name: the second render replaces the first, which the tool
        // allows for a WAV without --force.
        const std::string out = (folder.Path() / "held.wav").string();
        // 1.2 s leaves room for the whole note, which ends at 1.0 s.
        ASSERT_EQ(RunTool(std::string("--out \"") + out + "\" --midi \"" + midi + "\" --seconds 1.2 --block " + block), 0);
        Wav wav;
        ASSERT_TRUE(ReadWav(out, wav));
        // Root mean square over a window given in seconds. The time is cut to a whole frame before
        // doubling, so a window starts on a left sample: 0.02 s is frame 960, index 1920. The sum
        // is divided by the full window even if the file ends inside it, so a window past the end
        // would read too low.
        const auto level = [&](double from, double to) {
            double energy = 0.0;
            const auto first = static_cast<std::size_t>(from * 48000.0) * 2;
            const auto last = static_cast<std::size_t>(to * 48000.0) * 2;
            for (std::size_t i = first; i < last && i < wav.samples.size(); ++i)
                energy += double(wav.samples[i]) * wav.samples[i];
            return std::sqrt(energy / double(last - first));
        };
        // The note's own early level is the yardstick, so the test does not depend on how loud the
        // sound is. It must be clearly above silence first, or half of it would be a bar that
        // almost nothing could miss.
        const double start = level(0.02, 0.12);
        ASSERT_GT(start, 0.01);
        // The window closes 0.05 s before the note-off. Half the starting level leaves room for a
        // natural decay: a start of 0.2 asks for more than 0.1 here, which a released voice would
        // have to keep up for most of a second.
        EXPECT_GT(level(0.85, 0.95), 0.5 * start) << "the held note keeps sounding until its note-off";
    }
}

// The host's block size is the re-buffering's business only: the engine hears the same thing.
TEST(TarselPlay, TheHostBlockSizeDoesNotChangeTheFile)
{
    TestSupport::TempFolder folder;
    std::vector<Wav> renders;
    // The 120000 frames divide evenly by 100 but not by 333 or 1024, so two of the renders also
    // have to end inside a host block.
    for (const char* block : {"100", "333", "1024"})
    {
        const std::string out = (folder.Path() / (std::string(block) + ".wav")).string();
        ASSERT_EQ(RunTool(std::string("--out \"") + out + "\" --seconds 2.5 --block " + block), 0);
        // The reference from emplace_back is used only within this call; the next one may move the
        // vector's elements.
        ASSERT_TRUE(ReadWav(out, renders.emplace_back()));
    }
    // The render with blocks of 100 is the reference for the others.
    for (std::size_t r = 1; r < renders.size(); ++r)
    {
        // Must stop the test on a mismatch: std::mismatch below gets no end for its second range
        // and would read past a shorter render.
        ASSERT_EQ(renders[r].samples.size(), renders[0].samples.size());
        const auto firstDifference =
            std::mismatch(renders[0].samples.begin(), renders[0].samples.end(), renders[r].samples.begin());
        // Samples are compared exactly, with no tolerance. The index is halved to report a frame:
        // index 4801 lies in frame 2400.
        EXPECT_EQ(firstDifference.first, renders[0].samples.end())
            << "render " << r << " differs from sample " << (firstDifference.first - renders[0].samples.begin()) / 2;
    }
}

// The demo opens with a five-note chord: every one of its fundamentals must sound, not the last
// note alone as a mono voice would play it.
TEST(TarselPlay, TheDemoChordSoundsAsAChord)
{
    TestSupport::TempFolder folder;
    const std::string out = (folder.Path() / "chord.wav").string();
    ASSERT_EQ(RunTool("--out \"" + out + "\" --seconds 1.5"), 0);
    Wav wav;
    ASSERT_TRUE(ReadWav(out, wav));
    const std::vector<int> chord = {48, 55, 60, 64, 67};
    // The result is read by position: peaks[k] belongs to chord[k]. Keep the two in step when the
    // chord changes.
    const std::vector<double> peaks = TestSupport::RelativeNotePeaks(wav.samples, 48000.0, 0.2, 1.5, chord);
    for (std::size_t k = 0; k < chord.size(); ++k)
        EXPECT_GT(peaks[k], 0.1) << "note " << chord[k] << " is missing from the chord";
}

TEST(TarselPlay, RefusesUnknownOptionsAndMissingEngines)
{
    // Only failure is checked here, since RunTool gives no plain exit code; the exact codes are
    // checked in RefusalsSayWhatIsWrong.
    EXPECT_NE(RunTool("--bogus"), 0);
    TestSupport::TempFolder folder;
    EXPECT_NE(RunTool(std::string("--engine \"") + (folder.Path() / "none.so").string() + "\" --out \"" +
                  (folder.Path() / "x.wav").string() + "\""),
              0);
}

// Every refusal names what is wrong and what the option takes, not the bare usage line; nothing
// is written.
TEST(TarselPlay, RefusalsSayWhatIsWrong)
{
    TestSupport::TempFolder folder;
    const std::string out = folder.Slash() + "x.wav";
    const std::string text = folder.Write("notes.txt", "not an engine");
    Dl_info library{};
    // Finds the file that holds sf_open, a real library without an engine's entry point. It takes
    // the tool past loading to the check for GetProcessorFactory. Unlike many C calls, dladdr
    // returns 0 on failure.
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&sf_open), &library), 0);
    struct Case
    {
        std::vector<std::string> arguments;
        // In these cases 2 stands for a command line the tool will not accept, 1 for an engine it
        // cannot use.
        int status;
        // A part of the expected error text, looked up anywhere in it. The text-file case ends at
        // the colon, so any reason after it passes.
        std::string said;
    };
    const Case cases[] = {
        {{"--seconds", "700"}, 2, "--seconds takes a length of more than 0 and at most 600 seconds, not 700"},
        {{"--seconds", "0"}, 2, "--seconds takes a length of more than 0 and at most 600 seconds, not 0"},
        {{"--seconds", "2s"}, 2, "not 2s"},
        {{"--block", "5000"}, 2, "--block takes a whole number of frames from 1 to 4096, not 5000"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"--midi"}, 2, "--midi needs a value"},
        {{"--engine", folder.Slash() + "none.so"}, 1, "cannot load the engine " + folder.Slash() + "none.so: no such file"},
        {{"--engine", text}, 1, "cannot load the engine " + text + ": "},
        {{"--engine", library.dli_fname}, 1, "it has no GetProcessorFactory entry, so it is not an engine library"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments{"--out", out};
        // The case's arguments go last so that a bare --midi really ends the command line; with
        // --out behind it, it would have something to take as its value.
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const TestSupport::ToolRun run = TestSupport::RunToolIn(folder.Path(), TARSEL_PLAY, arguments);
        EXPECT_EQ(run.status, c.status) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // The message is meant for a user, so it must not carry the name of a source file.
        EXPECT_EQ(run.err.find(".cpp"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.said;
    }
}

// A file cut short leaves its notes hanging: it is refused with the reason, and nothing plays.
TEST(TarselPlay, RefusesAMidiFileCutShortOrWhoseTracksBreakTheFormat)
{
    TestSupport::TempFolder folder;
    // Built with an explicit length because of the zeros in it; the cases cut and join these
    // pieces byte by byte.
    const std::string header("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
    // A chord of three notes, released a quarter later.
    const std::string chord("\x00\x90\x3c\x64\x00\x90\x40\x64\x00\x90\x43\x64"
                            "\x60\x80\x3c\x00\x00\x80\x40\x00\x00\x80\x43\x00\x00\xff\x2f\x00",
                            28);
    // The announced length must match the 28 bytes of the chord. With both headers the whole file
    // has 14 + 8 + 28 = 50 bytes.
    const std::string track = std::string("MTrk\0\0\0\x1c", 8) + chord;
    const std::string whole = header + track;
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string said;
    };
    // Each case breaks one thing in otherwise valid bytes, apart from the plain text. Cut to 30
    // bytes, the file keeps 30 - 22 = 8 of the track's 28. A track of 14 bytes holds three events
    // of 4 bytes and half of the fourth.
    const Case cases[] = {
        {"cut to 30 bytes", whole.substr(0, 30), "track 1 announces 28 bytes and the file holds 8 more: it is cut short"},
        {"a second track announced and missing", std::string("MThd\0\0\0\x06\0\x01\0\x02\0\x60", 14) + track,
         "the header announces 2 tracks and the file ends before track 2: it is cut short"},
        {"a track whose length cuts a note in two", header + std::string("MTrk\0\0\0\x0e", 8) + chord.substr(0, 14),
         "an event of track 1 runs past the end of the track"},
        {"a meta event longer than its track", header + std::string("MTrk\0\0\0\x04\x00\xff\x01\x10", 12),
         "an event of track 1 runs past the end of the track"},
        {"a data byte before any status", header + std::string("MTrk\0\0\0\x04\x00\x3c\x64\x00", 12),
         "track 1 has an event without a status byte"},
        {"a header cut short", whole.substr(0, 10), "its header is cut short"},
        {"text", "just some text", "it is not a standard MIDI file (it does not start with MThd)"},
    };
    const std::string out = folder.Slash() + "x.wav";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string midi = folder.Write("song.mid", c.bytes);
        const TestSupport::ToolRun run =
            TestSupport::RunToolIn(folder.Path(), TARSEL_PLAY, {"--midi", midi, "--out", out, "--seconds", "1"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("cannot play the MIDI file " + midi + ": " + c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // The whole file plays.
    const std::string midi = folder.Write("song.mid", whole);
    // The counterpart to the cases: the undamaged bytes play with the same arguments, so the
    // refusals above come from the damage.
    EXPECT_EQ(TestSupport::RunToolIn(folder.Path(), TARSEL_PLAY, {"--midi", midi, "--out", out, "--seconds", "1"}).status,
              0);
}

// The render never replaces the MIDI file or the engine it plays, nor a file that is no WAV unless
// told to with --force; an earlier render it replaces.
TEST(TarselPlay, NeverReplacesItsInputsNorAFileThatIsNoWavUnlessForced)
{
    TestSupport::TempFolder folder;
    const std::string midi = folder.Write("c.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60"
                                                               "MTrk\0\0\0\x0c"
                                                               "\x00\x90\x3c\x64"
                                                               "\x60\x80\x3c\x00"
                                                               "\x00\xff\x2f\x00",
                                                               14 + 8 + 12));
    const std::string midiBytes = TestSupport::ReadWhole(midi);
    const std::string notes = folder.Write("notes.txt", "my notes");
    const std::string earlier = folder.Slash() + "earlier.wav";
    // Made with the tool itself, 0.1 s or 4800 frames long, so that a later render of 0.2 s can be
    // told from it by length.
    ASSERT_EQ(TestSupport::RunToolIn(folder.Path(), TARSEL_PLAY, {"--out", earlier, "--seconds", "0.1"}).status, 0);
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    // The first case passes --force on purpose: it lifts the guard on foreign files, not the one
    // on the tool's own input.
    const Case cases[] = {
        {"onto the MIDI file", {"--midi", midi, "--out", midi, "--force"}, 2, "a writer never replaces its own input"},
        {"onto a text file", {"--out", notes}, 2,
         notes + " exists and is not a WAV file: nothing was written. Give another name, or --force to replace it."},
        {"onto an earlier render", {"--out", earlier}, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments{"--seconds", "0.2"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const TestSupport::ToolRun run = TestSupport::RunToolIn(folder.Path(), TARSEL_PLAY, arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // Both files are compared after every case, so a run that harms a file other than its
        // target is caught too.
        EXPECT_EQ(TestSupport::ReadWhole(midi), midiBytes);
        EXPECT_EQ(TestSupport::ReadWhole(notes), "my notes");
    }
    Wav wav;
    ASSERT_TRUE(ReadWav(earlier, wav));
    // 0.2 s at 48000 frames a second; the old render would still show 4800.
    EXPECT_EQ(wav.info.frames, 9600) << "the earlier render was replaced";
    // Comes after the loop because it destroys the text file whose contents the loop keeps
    // checking.
    EXPECT_EQ(TestSupport::RunToolIn(folder.Path(), TARSEL_PLAY, {"--out", notes, "--force", "--seconds", "0.1"}).status, 0);
    EXPECT_TRUE(ReadWav(notes, wav));
}
