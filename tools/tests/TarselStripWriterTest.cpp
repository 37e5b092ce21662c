// The strip-file writer as a user runs it: the file it writes reads back frame by frame, and a bad
// frame leaves no file behind.
#include "Images/ImageDimensions.h"
#include "Images/ImageStripFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::Images;

std::string WritePng(const std::string& path, int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    juce::FileOutputStream out(FileAt(path));
    juce::PNGImageFormat().writeImageToStream(image, out);
    return path;
}

int RunWriter(const std::vector<std::string>& arguments)
{
    std::string command = TARSEL_STRIP_WRITER;
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TarselStripWriterTest, WritesAStripThatReadsBackFrameByFrame)
{
    TestSupport::TempFolder folder;
    const std::vector<juce::Colour> colours{juce::Colours::red, juce::Colours::blue, juce::Colours::white};
    std::vector<std::string> arguments{folder.Slash() + "knob.nstr"};
    for (std::size_t i = 0; i < colours.size(); ++i)
        arguments.push_back(WritePng(folder.Slash() + "knob" + std::to_string(i + 1) + ".png", 12, 9, colours[i]));
    ASSERT_EQ(RunWriter(arguments), 0);

    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadImageDimensions(arguments.front(), width, height));
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 9);
    for (std::uint32_t k = 1; k <= colours.size(); ++k)
    {
        juce::FileInputStream in(FileAt(arguments.front()));
        const juce::Image frame = ReadImageStripFrame(in, k, arguments.front());
        ASSERT_TRUE(frame.isValid()) << k;
        EXPECT_EQ(frame.getPixelAt(3, 3), colours[k - 1]) << k;
    }
}

TEST(TarselStripWriterTest, RefusesBadCommandLinesAndFramesWithoutWriting)
{
    TestSupport::TempFolder folder;
    const std::string out = folder.Slash() + "bad.nstr";
    const std::string good = WritePng(folder.Slash() + "a.png", 4, 4, juce::Colours::red);
    const std::string text = folder.Write("notes.png", "not a picture");
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
    };
    const std::vector<Case> cases{
        {{out}, 2},
        {{out, good, text}, 1},
        {{out, good, folder.Slash() + "missing.png"}, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RunWriter(c.arguments), c.status) << c.arguments.size();
        EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments.size();
    }
}

} // namespace
