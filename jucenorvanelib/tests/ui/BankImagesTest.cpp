/*
 * Exercises the pictures kept for banks as "<bank>.png" files in one folder: naming, import with
 * cropping, reading sizes, replacing, deleting and moving. The fixture gives each test a temporary
 * folder and a BankImages on its "packs" subfolder, and removes the folder afterwards. Tests write
 * a source picture or plant something at the target path, call BankImages, then look at the result
 * on disk. Refusals matter as much as successes: what stood at the target before must still be
 * there.
 */
#include "Widgets/BankImages.h"

#include "UiTestHarness.h"
#include "UserFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Norvane::JuceNorvaneLib::Widgets::BankImages;

class BankImagesTest : public UiTest::UiFixture
{
protected:
    BankImagesTest()
    {
        // Makes just the parent folder. Tests that plant files in "packs" directly have to create
        // it first.
        mFolder.createDirectory();
        mImages = std::make_unique<BankImages>(mFolder.getFullPathName().toStdString() + "/packs");
    }
    ~BankImagesTest() override { mFolder.deleteRecursively(); }

    // A picture whose left and right strips (of width strip) are red and whose middle is green.
    static juce::Image Striped(int width, int height, int strip)
    {
        // A software image keeps its pixels in plain memory, whatever the platform's native image
        // type. Width 4 with strip 1 gives columns 0 and 3 red and 1 to 2 green; strip 0 gives a
        // wholly green picture.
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
        // FileOutputStream appends to an existing file, so a leftover of the same name has to go
        // first. The inner block closes the stream, which writes out its buffer before the file is
        // returned.
        file.deleteFile();
        {
            juce::FileOutputStream out(file);
            EXPECT_TRUE(out.openedOk()) << name;
            EXPECT_TRUE(format.writeImageToStream(image, out));
        }
        return file;
    }

    std::string Path(const std::string& name) const { return mFolder.getFullPathName().toStdString() + "/" + name; }

    static std::string ReadBytes(const std::string& path)
    {
        // A file that can't be opened yields an empty text, so a comparison with planted text also
        // fails when the file is gone.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    juce::File mFolder = juce::File::createTempFile("bankimages");
    std::unique_ptr<BankImages> mImages;
};

TEST_F(BankImagesTest, BankNamesThatWouldLeaveTheFolderNameNoImage)
{
    EXPECT_EQ(mImages->ImagePathOf("My Bank"), mImages->GetFolder() + "/My Bank.png");
    // Two dots inside a longer name are allowed; a name is refused when it is empty, consists of
    // one or two dots, or holds a slash, a backslash or a null character.
    EXPECT_EQ(mImages->ImagePathOf("v1..2"), mImages->GetFolder() + "/v1..2.png");
    // The length 3 keeps the null character in the last name; without it the string would end
    // after "a".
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
    // The same name can switch sides with the effect argument: "Mono" is protected for effects,
    // "Vintage Factory" for the other kind. The third argument followed by " Factory" is protected
    // too, and "factory" shows that case matters.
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
            // For 301 by 200 the offset is 101 / 2 = 50, so columns 50 to 249 are green, with 50
            // red ones on the left and 51 on the right.
            g.fillRect((c.width - c.side) / 2, (c.height - c.side) / 2, c.side, c.side);
        }
        const juce::File file = WritePicture(picture, "picture.png", juce::PNGImageFormat());
        ASSERT_TRUE(mImages->ImportPicture("User", file)) << c.width << "x" << c.height;
        const juce::Image written = juce::ImageFileFormat::loadFrom(juce::File(*mImages->ImagePathOf("User")));
        ASSERT_TRUE(written.isValid());
        EXPECT_EQ(written.getWidth(), c.side);
        EXPECT_EQ(written.getHeight(), c.side);
        // Two opposite corners are enough: a crop shifted left or up brings red into the first,
        // one shifted right or down into the last.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {c.side - 1, c.side - 1}})
            EXPECT_TRUE(UiTest::PixelIs(written, x, y, juce::Colours::lime)) << c.width << "x" << c.height;
    }
}

TEST_F(BankImagesTest, OversizedOrUnreadablePicturesLeaveTheOldImage)
{
    ASSERT_TRUE(mImages->ImportPicture("User", WritePicture(Striped(10, 10, 0), "small.png", juce::PNGImageFormat())));
    const juce::File image(*mImages->ImagePathOf("User"));
    const juce::int64 before = image.getSize();

    // Cropped, this would be just 2 by 2, so it is the size of the source that is refused.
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
    // Signature, then width and height as 16-bit numbers with the low byte first: 0x88, 0x13 is
    // 0x1388 = 5000, and 0x02, 0x00 is 2. No picture data follows, so the size must come from the
    // header without decoding.
    const unsigned char header[] = {'G', 'I', 'F', '8', '9', 'a', 0x88, 0x13, 0x02, 0x00};
    gif.replaceWithData(header, sizeof header);
    EXPECT_EQ(BankImages::ReadPictureSize(gif), (std::pair{5000, 2}));
    const juce::File cut = mFolder.getChildFile("cut.jpg");
    // The start marks it as JPEG, but the file ends before a size is given, so the result is
    // empty.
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

TEST_F(BankImagesTest, OnlyTheUsersOwnRegularFileIsReplacedOrDeleted)
{
    // What stands at "<bank>.png" before the write; check tells whether it is still there, untouched.
    struct Case
    {
        const char* what;
        std::function<void(const std::string& image)> plant;
        std::function<void(const std::string& image)> check;
        // Expected result of both the write and the later deletion: what may not be overwritten
        // may not be deleted either.
        bool replaced;
        bool othersFile = false;
    };
    const std::string outside = Path("outside.png");
    const std::vector<Case> cases = {
        {"a link to a file outside",
         [&](const std::string& image) {
             // A plain write to the image path would follow the link and change this file, so both
             // the link and the bytes behind it are checked.
             WriteBytes(outside, "outside bytes");
             fs::create_symlink(outside, image);
         },
         [&](const std::string& image) {
             // With an error code, a missing link gives an empty path and a failed comparison
             // instead of an exception.
             std::error_code error;
             EXPECT_EQ(fs::read_symlink(image, error), outside) << error.message();
             EXPECT_EQ(ReadBytes(outside), "outside bytes");
         },
         false},
        {"an empty folder", [](const std::string& image) { fs::create_directory(image); },
         [](const std::string& image) { EXPECT_TRUE(fs::is_directory(fs::symlink_status(image))); }, false},
        {"another user's file in a shared folder",
         [](const std::string& image) {
             ASSERT_EQ(::chmod(fs::path(image).parent_path().c_str(), 0777), 0);
             WriteBytes(image, "their picture");
         },
         [](const std::string& image) { EXPECT_EQ(ReadBytes(image), "their picture"); }, false, true},
        {"the user's own file", [](const std::string& image) { WriteBytes(image, "old picture"); },
         [](const std::string& image) {
             // The old bytes are no picture and would load with width 0; width 4 proves the new
             // one is in place.
             const juce::Image written = juce::ImageFileFormat::loadFrom(juce::File(image));
             EXPECT_EQ(written.getWidth(), 4);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty folder. Removing "packs" deletes a link in it but not
        // its target, so the outside file is removed separately.
        fs::remove_all(Path("packs"));
        fs::remove(outside);
        fs::create_directory(Path("packs"));
        const std::string image = *mImages->ImagePathOf("User");
        c.plant(image);
        // From here on the files the test made count as another user's (who made them first).
        std::optional<Norvane::ScopedTrustedOwnersForTesting> stranger;
        // Trusting a different user id makes the planted file foreign without changing its owner,
        // which would need privileges. The optional ends with the iteration, so the setting does
        // not reach the next case.
        if (c.othersFile)
            stranger.emplace(std::initializer_list<uid_t>{::geteuid() + 1000});

        EXPECT_EQ(BankImages::ReplaceBankImage(image, Striped(4, 4, 1)), c.replaced);
        c.check(image);
        EXPECT_EQ(BankImages::ReplaceBankImage(image, {}), c.replaced) << "deleting";
        if (c.replaced)
            EXPECT_FALSE(fs::exists(fs::symlink_status(image)));
        else
            c.check(image);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(Path("packs")))
            left.push_back(entry.path().filename().string());
        // A refusal leaves the one planted entry; a successful write was deleted again above, so
        // nothing remains.
        EXPECT_EQ(left.size(), c.replaced ? 0u : 1u) << "no temporary file stays behind";
    }
}

TEST_F(BankImagesTest, ARenamedBanksImageMovesOnlyToAFreeName)
{
    fs::create_directory(Path("packs"));
    WriteBytes(*mImages->ImagePathOf("Old"), "old picture");
    WriteBytes(Path("outside.png"), "outside bytes");
    fs::create_symlink(Path("outside.png"), *mImages->ImagePathOf("Linked"));

    EXPECT_FALSE(mImages->MoveImage("Old", "Linked"));
    EXPECT_EQ(ReadBytes(*mImages->ImagePathOf("Old")), "old picture");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(*mImages->ImagePathOf("Linked"))));
    EXPECT_EQ(ReadBytes(Path("outside.png")), "outside bytes");

    // A link to nothing is in the way too: the picture is not renamed over it.
    fs::create_symlink(Path("nowhere.png"), *mImages->ImagePathOf("Dangling"));
    // A check that follows the link would find nothing and take the name for free, so the entry
    // itself has to be looked at.
    EXPECT_FALSE(mImages->MoveImage("Old", "Dangling"));
    EXPECT_EQ(ReadBytes(*mImages->ImagePathOf("Old")), "old picture");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(*mImages->ImagePathOf("Dangling"))));

    // The same source moves once the name is free, so the refusals above were due to the target.
    EXPECT_TRUE(mImages->MoveImage("Old", "New"));
    EXPECT_EQ(ReadBytes(*mImages->ImagePathOf("New")), "old picture");
    EXPECT_FALSE(fs::exists(*mImages->ImagePathOf("Old")));
    EXPECT_FALSE(mImages->MoveImage("Missing", "Other")) << "nothing to move";
    EXPECT_FALSE(mImages->MoveImage("New", "..")) << "a name that leaves the folder";
    EXPECT_EQ(ReadBytes(*mImages->ImagePathOf("New")), "old picture");
}

} // namespace
