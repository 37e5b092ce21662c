#include "Widgets/BankImages.h"

#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::BankImages;

class BankImagesTest : public UiTest::UiFixture
{
protected:
    BankImagesTest()
    {
        mFolder.createDirectory();
        mImages = std::make_unique<BankImages>(mFolder.getFullPathName().toStdString() + "/packs");
    }
    ~BankImagesTest() override { mFolder.deleteRecursively(); }

    // A picture whose left and right strips (of width strip) are red and whose middle is green.
    static juce::Image Striped(int width, int height, int strip)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        g.fillAll(juce::Colours::red);
        g.setColour(juce::Colours::lime);
        g.fillRect(strip, 0, width - 2 * strip, height);
        return image;
    }

    juce::File WritePicture(const juce::Image& image, const std::string& name, juce::ImageFileFormat&& format)
    {
        const juce::File file = mFolder.getChildFile(name);
        file.deleteFile();
        {
            juce::FileOutputStream out(file);
            EXPECT_TRUE(out.openedOk()) << name;
            EXPECT_TRUE(format.writeImageToStream(image, out));
        }
        return file;
    }

    juce::File mFolder = juce::File::createTempFile("bankimages");
    std::unique_ptr<BankImages> mImages;
};

TEST_F(BankImagesTest, BankNamesThatWouldLeaveTheFolderNameNoImage)
{
    EXPECT_EQ(mImages->ImagePathOf("My Bank"), mImages->GetFolder() + "/My Bank.png");
    EXPECT_EQ(mImages->ImagePathOf("v1..2"), mImages->GetFolder() + "/v1..2.png");
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "../../etc/x", "a/b", "a\\b", std::string("a\0b", 3)})
        EXPECT_EQ(mImages->ImagePathOf(name), std::nullopt) << name;
    EXPECT_FALSE(mImages->ImportPicture("..", WritePicture(Striped(4, 4, 1), "p.png", juce::PNGImageFormat())));
}

TEST_F(BankImagesTest, FactoryBanksOfTheProductKindAndOfTheLibraryHostAreProtected)
{
    struct Case
    {
        const char* bank;
        bool effect;
        bool protectedBank;
    };
    for (const Case& c : std::vector<Case>{{"Factory", false, true},
                                           {"Vintage Factory", false, true},
                                           {"Mono", false, false},
                                           {"Mono", true, true},
                                           {"MonoToStereo", true, true},
                                           {"Vintage Factory", true, false},
                                           {"Timbrehall Factory", false, true},
                                           {"factory", false, false},
                                           {"User", false, false}})
        EXPECT_EQ(BankImages::IsProtectedBank(c.bank, c.effect, "Timbrehall"), c.protectedBank)
            << c.bank << " effect " << c.effect;
}

TEST_F(BankImagesTest, ImportedPicturesAreCroppedToTheirCentredSquare)
{
    struct Case
    {
        int width, height;
        int side;
    };
    for (const Case& c : std::vector<Case>{{300, 200, 200}, {301, 200, 200}, {200, 301, 200}, {7, 7, 7}})
    {
        // Red except for the centred square, halves truncated: a crop placed a pixel off shows red.
        juce::Image picture(juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g(picture);
            g.fillAll(juce::Colours::red);
            g.setColour(juce::Colours::lime);
            g.fillRect((c.width - c.side) / 2, (c.height - c.side) / 2, c.side, c.side);
        }
        const juce::File file = WritePicture(picture, "picture.png", juce::PNGImageFormat());
        ASSERT_TRUE(mImages->ImportPicture("User", file)) << c.width << "x" << c.height;
        const juce::Image written = juce::ImageFileFormat::loadFrom(juce::File(*mImages->ImagePathOf("User")));
        ASSERT_TRUE(written.isValid());
        EXPECT_EQ(written.getWidth(), c.side);
        EXPECT_EQ(written.getHeight(), c.side);
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {c.side - 1, c.side - 1}})
            EXPECT_TRUE(UiTest::PixelIs(written, x, y, juce::Colours::lime)) << c.width << "x" << c.height;
    }
}

TEST_F(BankImagesTest, OversizedOrUnreadablePicturesLeaveTheOldImage)
{
    ASSERT_TRUE(mImages->ImportPicture("User", WritePicture(Striped(10, 10, 0), "small.png", juce::PNGImageFormat())));
    const juce::File image(*mImages->ImagePathOf("User"));
    const juce::int64 before = image.getSize();

    EXPECT_FALSE(mImages->ImportPicture("User", WritePicture(Striped(5000, 2, 0), "wide.png", juce::PNGImageFormat())));
    const juce::File text = mFolder.getChildFile("notes.png");
    text.replaceWithText("not a picture");
    EXPECT_FALSE(mImages->ImportPicture("User", text));
    EXPECT_FALSE(mImages->ImportPicture("User", mFolder.getChildFile("missing.png")));
    EXPECT_EQ(image.getSize(), before);
    EXPECT_FALSE(image.getSiblingFile("User.png.part").exists());
}

TEST_F(BankImagesTest, PictureSizesAreReadFromTheirHeaders)
{
    EXPECT_EQ(BankImages::ReadPictureSize(WritePicture(Striped(33, 17, 0), "a.png", juce::PNGImageFormat())),
              (std::pair{33, 17}));
    EXPECT_EQ(BankImages::ReadPictureSize(WritePicture(Striped(33, 17, 0), "a.jpg", juce::JPEGImageFormat())),
              (std::pair{33, 17}));
    const juce::File gif = mFolder.getChildFile("a.gif");
    const unsigned char header[] = {'G', 'I', 'F', '8', '9', 'a', 0x88, 0x13, 0x02, 0x00};
    gif.replaceWithData(header, sizeof header);
    EXPECT_EQ(BankImages::ReadPictureSize(gif), (std::pair{5000, 2}));
    const juce::File cut = mFolder.getChildFile("cut.jpg");
    const unsigned char jpegStart[] = {0xFF, 0xD8, 0xFF};
    cut.replaceWithData(jpegStart, sizeof jpegStart);
    EXPECT_EQ(BankImages::ReadPictureSize(cut), std::nullopt);
}

TEST_F(BankImagesTest, ANullImageDeletesAndAnUnwritablePlaceIsReported)
{
    ASSERT_TRUE(mImages->ImportPicture("User", WritePicture(Striped(10, 10, 0), "small.png", juce::PNGImageFormat())));
    const std::string path = *mImages->ImagePathOf("User");
    EXPECT_TRUE(BankImages::ReplaceBankImage(path, {}));
    EXPECT_FALSE(juce::File(path).exists());
    EXPECT_TRUE(BankImages::ReplaceBankImage(path, {})) << "nothing to delete is no failure";

    // A folder that holds something, in the way of the file: nothing can be written there.
    juce::File(path).getChildFile("inside").create();
    EXPECT_FALSE(BankImages::ReplaceBankImage(path, Striped(4, 4, 0)));
}

} // namespace
