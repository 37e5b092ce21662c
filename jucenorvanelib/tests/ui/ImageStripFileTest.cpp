/*
 * Checks the strip reader, the strip writer and the size reader against strips, PNGs, JPEGs and
 * GIFs built in memory, intact or with chosen bytes altered. The reader tests go through
 * ReadFrame, which decodes one frame from a byte string while recording the log, so that a case
 * can judge both the picture and the message. The writer tests look at the returned error text,
 * where empty means success, and at the bytes written. The size tests need real paths, so they
 * write their files to a temporary folder first.
 */
#include "ImageTestSupport.h"
#include "Images/ImageDimensions.h"
#include "Images/ImageStripFile.h"
#include "UiTestHarness.h"

#include <LogTestSupport.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Norvane::JuceNorvaneLib::Images;
using namespace ImageTest;
using TestSupport::TempFolder;
using TestSupport::ScopedWorkingFolder;

namespace {

struct FrameRead
{
    juce::Image image;
    std::vector<std::string> lines;
};

// Frame numbers start at 1. The stream reads straight from bytes without a copy, so bytes has to
// live until the call returns. The recorder is declared before the logging scope that points to it
// and therefore outlives it; its lines are copied out before both go.
FrameRead ReadFrame(const std::string& bytes, std::uint32_t k)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"gui", CLog::Debug}}, &recorder);
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    FrameRead read;
    read.image = ReadImageStripFrame(stream, k, "knob.nstr");
    read.lines = recorder.lines;
    return read;
}

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class ImageStripFileTest : public UiTest::UiFixture
{
};

TEST_F(ImageStripFileTest, EachFrameDecodesTheImageAtItsOffset)
{
    const std::string strip = ThreeColourStrip();
    // The second colour is full green, as juce::Colours::green is the darker 0xff008000. PNG keeps
    // pixels exactly, so the colours can be compared for equality.
    const std::vector<juce::Colour> expected{juce::Colours::red, juce::Colour(0xff00ff00), juce::Colours::blue};
    for (std::uint32_t k = 1; k <= 3; ++k)
    {
        const FrameRead read = ReadFrame(strip, k);
        ASSERT_TRUE(read.image.isValid()) << "frame " << k;
        EXPECT_EQ(read.image.getWidth(), 8);
        EXPECT_EQ(read.image.getHeight(), 6);
        EXPECT_EQ(read.image.getPixelAt(4, 3), expected[k - 1]) << "frame " << k;
    }
}

// Every damaged or forged file gives a null frame; the message says why.
TEST_F(ImageStripFileTest, MalformedFilesAreRefused)
{
    const std::string good = ThreeColourStrip();
    struct Case
    {
        const char* what;
        std::function<std::string()> bytes;
        std::uint32_t k;
        const char* message; // empty: nothing is logged
    };
    // The byte positions follow the layout of a strip: 20 header bytes, then one little-endian
    // 32-bit offset per frame. With three frames the first offset lies at 20 and the first picture
    // at 32; with one frame the picture starts at 24. Frame 0 becomes index 0 - 1, which wraps to
    // 4294967295 in the unsigned type. The table cut at 24 still holds the first offset, so that
    // case asks for frame 3, whose offset would lie at 28.
    const std::vector<Case> cases{
        {"frame past the end", [&] { return good; }, 4,
         "Trying to read bad strip index 3 in file 'knob.nstr' containing 3 images."},
        {"frame 0", [&] { return good; }, 0, "Trying to read bad strip index 4294967295 in file 'knob.nstr' containing 3 images."},
        {"10-byte file", [] { return std::string("NSTR\1\0\0\0\3\0", 10); }, 1, "': truncated header"},
        {"3-byte file", [] { return std::string("NST"); }, 1, "': truncated header"},
        {"offset table cut short", [&] { return good.substr(0, 24); }, 3, "': truncated header"},
        {"wrong magic", [&] { return "PSTR" + good.substr(4); }, 1, ""},
        {"offset past the end", [&] { std::string b = good; PutLittleEndian32(b, 20, 0x7FFFFFF0); return b; }, 1, ""},
        {"offset to the header", [&] { std::string b = good; PutLittleEndian32(b, 20, 0); return b; }, 1, ""},
        {"offset into a frame's middle", [&] { std::string b = good; PutLittleEndian32(b, 20, 40); return b; }, 1, ""},
        {"frame with a forged size", [&] {
             std::string b = good;
             // A PNG has its width at byte 16 and its height at byte 20, after the 8-byte
             // signature and the length and type of the IHDR chunk.
             const std::size_t frame = 32; // 20 + 3 offsets
             PutBigEndian32(b, frame + 16, 100000);
             PutBigEndian32(b, frame + 20, 100000);
             return b;
         }, 1, ""},
        {"frame truncated", [&] { return good.substr(0, 32 + 30); }, 1, ""},
        {"frame with damaged pixel data", [&] {
             std::string b = good;
             // Bytes 45 to 59 of the frame lie past the IHDR chunk, which ends at 33, so the size
             // still reads and only later data is damaged. XOR with a non-zero value is certain to
             // change each byte.
             for (std::size_t i = 32 + 45; i < 32 + 60; ++i)
                 b[i] = static_cast<char>(b[i] ^ 0x5A);
             return b;
         }, 1, ""},
        {"JPEG frame truncated", [] { return Strip({Jpeg(40, 30)}).substr(0, 24 + 200); }, 1, ""},
        {"GIF frame larger than its screen", [] {
             // A 1 x 1 screen whose first picture claims 30000 x 30000 pixels.
             const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF,
                                          0xFF, ',', 0, 0, 0, 0, 0x30, 0x75, 0x30, 0x75, 0, 2, 2, 0x44, 1, 0, ';'};
             // The header and the single offset of a valid strip are kept, and the GIF goes where
             // its PNG was, at byte 24.
             return Strip({Png(2, 2)}).substr(0, 24) + std::string(reinterpret_cast<const char*>(gif), sizeof gif);
         }, 1, ""},
        {"GIF frame with an oversized code size", [] {
             // Here the sizes agree at 1 x 1, but the LZW minimum code size is 0x12 = 18, while
             // GIF codes have at most 12 bits.
             const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF,
                                          0xFF, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x12, 2, 0x44, 1, 0, ';'};
             return Strip({Png(2, 2)}).substr(0, 24) + std::string(reinterpret_cast<const char*>(gif), sizeof gif);
         }, 1, ""},
    };
    for (const Case& c : cases)
    {
        const FrameRead read = ReadFrame(c.bytes(), c.k);
        EXPECT_FALSE(read.image.isValid()) << c.what;
        if (*c.message)
        {
            EXPECT_TRUE(AnyLineHas(read.lines, c.message)) << c.what;
        }
        else
        {
            // Only this text is ruled out; other recorded lines do not fail the case.
            EXPECT_FALSE(AnyLineHas(read.lines, "Failed to read image strip file")) << c.what;
        }
    }
}

TEST_F(ImageStripFileTest, WriterRefusesWhatIsNoPicture)
{
    juce::MemoryOutputStream out;
    // Three refusals: no frames at all, a block that is no picture after a good first one, and a
    // side one pixel over the limit.
    EXPECT_FALSE(WriteImageStrip({}, out).empty());
    EXPECT_FALSE(WriteImageStrip({Block(Png(4, 4)), Block("not a picture at all, just text")}, out).empty());
    EXPECT_FALSE(WriteImageStrip({Block(Png(kMaxFrameSide + 1, 1))}, out).empty());
}

// A frame whose header reads but whose picture does not decode, or of another size than the
// first, would show wrong in the editor: the writer says which frame and why, and writes nothing.
TEST_F(ImageStripFileTest, WriterRefusesFramesThatDoNotDecodeOrDifferInSize)
{
    const std::string png = Png(16, 16);
    struct Case
    {
        const char* what;
        std::vector<std::string> frames;
        std::string error;
    };
    // A PNG's signature and IHDR take 33 bytes, so a cut at 40 leaves the size readable. The
    // closing IEND chunk takes 12 bytes, so removing 20 also reaches into the chunk before it. 32
    // x 8 and 16 x 16 both have 256 pixels, so comparing areas would miss the difference.
    const Case cases[] = {
        {"a PNG cut after its header", {png, png.substr(0, 40)}, "frame 2 does not decode"},
        {"a PNG cut inside its picture data", {png.substr(0, png.size() - 20)}, "frame 1 does not decode"},
        {"frames of two sizes", {png, Png(32, 8)}, "frame 2 is 32x8 and frame 1 16x16"},
    };
    for (const Case& c : cases)
    {
        std::vector<juce::MemoryBlock> blocks;
        for (const std::string& frame : c.frames)
            blocks.push_back(Block(frame));
        juce::MemoryOutputStream written;
        EXPECT_NE(WriteImageStrip(blocks, written).find(c.error), std::string::npos) << c.what;
        EXPECT_EQ(written.getDataSize(), 0u) << c.what;
    }
}

TEST_F(ImageStripFileTest, SizesComeFromTheHeadersWithoutDecoding)
{
    TempFolder folder;
    std::string gif = "GIF89a";
    // The explicit length is needed because the last byte is zero; without it the string would
    // stop there and lose that byte. 0x012c is 300 and 0x0020 is 32. The zeros that follow contain
    // no picture, so the size can come only from the header.
    gif += std::string("\x2c\x01\x20\x00", 4); // 300 x 32, little-endian
    gif.resize(30, '\0');
    std::string forgedPng = Png(3, 3);
    PutBigEndian32(forgedPng, 16, 0x80000000u); // beyond any int
    struct Case
    {
        const char* name;
        std::string bytes;
        bool ok;
        int width;
        int height;
    };
    // The strip reports the size of one frame. short.png stops at 23 bytes, one short of the end
    // of the height field, and cut.jpg ends before the start of frame that holds its sizes.
    const std::vector<Case> cases{
        {"a.png", Png(17, 9), true, 17, 9},
        {"a.jpg", Jpeg(40, 21), true, 40, 21}, // APP0 (JFIF) and tables before the start of frame
        {"a.gif", gif, true, 300, 32},
        {"knob.nstr", ThreeColourStrip(), true, 8, 6},
        {"short.png", Png(17, 9).substr(0, 23), false, 0, 0},
        {"image.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>", false, 0, 0},
        {"text.png", "this is plainly not a picture file", false, 0, 0},
        {"huge.png", forgedPng, false, 0, 0},
        {"cut.jpg", Jpeg(40, 21).substr(0, 40), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // -1 is no possible size, so the checks below also prove that a failed read leaves both
        // outputs as they were.
        int width = -1;
        int height = -1;
        const std::string path = folder.Write(c.name, c.bytes);
        EXPECT_EQ(ReadImageDimensions(path, width, height), c.ok) << c.name;
        EXPECT_EQ(width, c.ok ? c.width : -1) << c.name;
        EXPECT_EQ(height, c.ok ? c.height : -1) << c.name;
    }
    int width = 0;
    int height = 0;
    EXPECT_FALSE(ReadImageDimensions(folder.Slash() + "missing.png", width, height));
}

} // namespace
