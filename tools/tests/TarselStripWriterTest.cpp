// The strip-file writer as a user runs it: the file it writes reads back frame by frame, a bad
// frame leaves no file behind, and no file of the user's is replaced by mistake.
#include "Images/ImageDimensions.h"
#include "Images/ImageStripFile.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::Images;

// Writes a picture of one single colour and returns its path, so that a call can stand straight in
// a list of arguments. JUCE's FileOutputStream appends to a file that already exists, so each path
// must be new.
std::string WritePng(const std::string& path, int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    // The stream closes on return, which flushes the file before a tool run reads it.
    juce::FileOutputStream out(FileAt(path));
    juce::PNGImageFormat().writeImageToStream(image, out);
    return path;
}

// The files that catch the tool's output go into this folder too, but RunToolIn removes them once
// the tool has ended, so they do not disturb a later count of the folder's entries.
TestSupport::ToolRun RunStripWriter(const TestSupport::TempFolder& folder, const std::vector<std::string>& arguments)
{
    return TestSupport::RunToolIn(folder.Path(), TARSEL_STRIP_WRITER, arguments);
}

// For a test that needs only the exit status: the captured output gets a folder of its own, apart
// from the pictures.
int RunWriter(const std::vector<std::string>& arguments)
{
    TestSupport::TempFolder scratch;
    return RunStripWriter(scratch, arguments).status;
}

TEST(TarselStripWriterTest, WritesAStripThatReadsBackFrameByFrame)
{
    TestSupport::TempFolder folder;
    const std::vector<juce::Colour> colours{juce::Colours::red, juce::Colours::blue, juce::Colours::white};
    // The output name comes first and the frames follow in order, so front() is the strip in the
    // checks below.
    std::vector<std::string> arguments{folder.Slash() + "knob.nstr"};
    for (std::size_t i = 0; i < colours.size(); ++i)
        arguments.push_back(WritePng(folder.Slash() + "knob" + std::to_string(i + 1) + ".png", 12, 9, colours[i]));
    // Everything below reads the strip, so a failed run ends the test here.
    ASSERT_EQ(RunWriter(arguments), 0);

    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadImageDimensions(arguments.front(), width, height));
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 9);
    // Frames count from 1 and colours from 0: frame 1 must be red, which is colours[0].
    for (std::uint32_t k = 1; k <= colours.size(); ++k)
    {
        // A new stream for each frame starts at the beginning of the file, so no read depends on
        // where the one before it stopped.
        juce::FileInputStream in(FileAt(arguments.front()));
        const juce::Image frame = ReadImageStripFrame(in, k, arguments.front());
        ASSERT_TRUE(frame.isValid()) << k;
        // PNG is lossless and the colours are opaque, so the pixel must match exactly; (3, 3) lies
        // inside the 12x9 frame.
        EXPECT_EQ(frame.getPixelAt(3, 3), colours[k - 1]) << k;
    }
}

TEST(TarselStripWriterTest, RefusesBadCommandLinesAndFramesWithoutWriting)
{
    TestSupport::TempFolder folder;
    const std::string out = folder.Slash() + "bad.nstr";
    const std::string good = WritePng(folder.Slash() + "a.png", 4, 4, juce::Colours::red);
    const std::string text = folder.Write("notes.png", "not a picture");
    // Kept for two uses: the cut picture is made from these bytes, and at the end they show that
    // the input was left alone.
    const std::string goodBytes = TestSupport::ReadWhole(good);
    // The picture's signature and header only: it names a size but holds no picture.
    const std::string cut = folder.Write("cut.png", goodBytes.substr(0, 40));
    // 8x2 and 4x4 both hold 16 pixels, so comparing pixel counts alone would not tell this frame
    // from the first.
    const std::string wide = WritePng(folder.Slash() + "wide.png", 8, 2, juce::Colours::red);
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    // Status 2 is expected for a command line that cannot be used, 1 for a frame or an output
    // folder that fails once the line is understood.
    const std::vector<Case> cases{
        {{out}, 2, "usage: tarsel_strip_writer [--force] OUT.nstr FRAME1"},
        {{"--frobnicate", out, good}, 2, "unknown option --frobnicate"},
        {{out, good, text}, 1, "frame 2 is not a PNG, JPEG or GIF picture"},
        {{out, good, folder.Slash() + "missing.png"}, 1, "missing.png: no such file"},
        {{out, good, cut}, 1, "frame 2 does not decode: the picture is damaged or cut short"},
        {{out, good, wide}, 1, "frame 2 is 8x2 and frame 1 4x4"},
        {{folder.Slash() + "none/bad.nstr", good}, 1, "the folder " + folder.Slash() + "none does not exist"},
    };
    for (const Case& c : cases)
    {
        const TestSupport::ToolRun run = RunStripWriter(folder, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.said;
    }
    EXPECT_EQ(TestSupport::ReadWhole(good), goodBytes);
    // The four are a.png, notes.png, cut.png and wide.png; missing.png is only a name. A fifth
    // entry would be something a refused run left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 4) << "a temporary strip stayed";
}

// A forgotten output name makes the first frame the output: the writer never replaces one of its
// frames, nor any existing file that is no strip unless told to with --force; an earlier strip it
// replaces.
TEST(TarselStripWriterTest, NeverReplacesAFrameNorAPictureUnlessForced)
{
    TestSupport::TempFolder folder;
    const std::string f1 = WritePng(folder.Slash() + "f1.png", 4, 4, juce::Colours::red);
    const std::string f2 = WritePng(folder.Slash() + "f2.png", 4, 4, juce::Colours::blue);
    const std::string picture = WritePng(folder.Slash() + "cover.png", 4, 4, juce::Colours::green);
    const std::string frameBytes = TestSupport::ReadWhole(f1);
    const std::string pictureBytes = TestSupport::ReadWhole(picture);
    const std::string strip = folder.Slash() + "knob.nstr";
    ASSERT_EQ(RunStripWriter(folder, {strip, f1}).status, 0);
    const std::string dangling = folder.Slash() + "dangling.nstr";
    // The target is never created. exists() follows links and answers false for this one, so a
    // test by exists() alone would take the name as free.
    std::filesystem::create_symlink(folder.Slash() + "elsewhere.nstr", dangling);

    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    // The order matters: only the last case succeeds, and it rewrites the strip. Where the output
    // is both a frame and no strip, the message about the frame is expected, and --force does not
    // lift that refusal. "./f1.png" and "f1.png" differ as text but name one file.
    const Case cases[] = {
        {"the output name forgotten", {f1, f2}, 2, f1 + " exists and is not a strip: nothing was written."},
        {"a frame named as the output", {f1, f2, f1}, 2, f1 + " is also read by this run (" + f1 + ")"},
        {"a frame named twice, with --force", {"--force", f2, f1, f2}, 2, "a writer never replaces its own input"},
        {"the frame through another path", {folder.Slash() + "./f1.png", folder.Slash() + "f1.png"}, 2, "is also read"},
        {"a picture that is no frame", {picture, f2}, 2,
         picture + " exists and is not a strip: nothing was written. Give another name, or --force to replace it."},
        {"a folder", {folder.Slash(), f2}, 2, "is a folder"},
        {"a link to nothing", {"--force", dangling, f1}, 2, dangling + " is a link to " + folder.Slash() +
                                                               "elsewhere.nstr, which does not exist: nothing was written."},
        {"an earlier strip", {strip, f1, f2}, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TestSupport::ToolRun run = RunStripWriter(folder, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // Compared after each case, the successful one included, so a change shows up under the
        // case that caused it.
        EXPECT_EQ(TestSupport::ReadWhole(f1), frameBytes);
        EXPECT_EQ(TestSupport::ReadWhole(picture), pictureBytes);
    }
    // Even with --force, nothing may be written through the link to its target.
    EXPECT_FALSE(std::filesystem::exists(folder.Slash() + "elsewhere.nstr"));
    EXPECT_EQ(TestSupport::ReadWhole(strip).substr(0, 4), "NSTR");
    // The first strip was made from f1 alone, so a count of 2 here can only come from the last
    // case.
    EXPECT_EQ(TestSupport::ReadWhole(strip)[8], 2) << "the earlier strip was replaced by one of two frames";

    // Told to, the writer replaces the picture with a strip.
    EXPECT_EQ(RunStripWriter(folder, {"--force", picture, f1, f2}).status, 0);
    // This run comes after the loop because it destroys the picture that the loop compares with
    // pictureBytes.
    EXPECT_EQ(TestSupport::ReadWhole(picture).substr(0, 4), "NSTR");
}

} // namespace
