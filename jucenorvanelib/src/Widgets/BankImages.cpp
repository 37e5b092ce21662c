/*
 * Stores one PNG per bank in a single folder and keeps those files in step when a picture is
 * imported, replaced, deleted or moved to another bank name. An import reads the picture's size
 * from its header, refuses large ones before decoding, crops the rest to a square and hands it to
 * ReplaceBankImage. File changes go through a UserFolder opened for the image's folder, whose
 * refusals are turned into log entries and a false result. Passing an invalid image to
 * ReplaceBankImage means deletion, so import code has to rule that out beforehand.
 */
#include "Widgets/BankImages.h"
#include "LookAndFeel/SharedImages.h"
#include "Preset/PresetTaxonomy.h"

#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Resources.h"
#include "UserFolder.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::optional<std::pair<int, int>> PngSize(const juce::MemoryBlock& head)
{
    // Signature, then the IHDR chunk: length, type, big-endian width and height.
    static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto* bytes = static_cast<const std::uint8_t*>(head.getData());
    // 24 bytes reach exactly to the end of the height: 8 of signature, 4 of length, 4 of type,
    // then width at 16 and height at 20.
    if (head.getSize() < 24 || !std::equal(kSignature.begin(), kSignature.end(), bytes))
        return std::nullopt;
    const auto be32 = [bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // A side of 0x80000000 would turn negative as an int and slip under the size limit; capped at
    // 0x7FFFFFFF it is still refused as too large.
    const auto clampToInt = [](std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(v, 0x7FFFFFFF)); };
    return std::pair{clampToInt(w), clampToInt(h)};
}

std::optional<std::pair<int, int>> GifSize(const juce::MemoryBlock& head)
{
    const auto* bytes = static_cast<const std::uint8_t*>(head.getData());
    if (head.getSize() < 10 || std::memcmp(bytes, "GIF8", 4) != 0)
        return std::nullopt;
    // The six-byte signature is followed by width and height as 16-bit little-endian numbers:
    // bytes 0x40 0x01 give 320.
    return std::pair{bytes[6] | bytes[7] << 8, bytes[8] | bytes[9] << 8};
}

// Walks the segments from the start of the stream until a frame header gives the size, without
// decoding picture data. The stream must stand at its first byte.
std::optional<std::pair<int, int>> JpegSize(juce::InputStream& in)
{
    if (in.readByte() != static_cast<char>(0xFF) || in.readByte() != static_cast<char>(0xD8))
        return std::nullopt;
    while (!in.isExhausted())
    {
        if (static_cast<std::uint8_t>(in.readByte()) != 0xFF)
            return std::nullopt;
        std::uint8_t marker = static_cast<std::uint8_t>(in.readByte());
        // Extra 0xFF bytes may pad the space before a marker, so they are skipped.
        while (marker == 0xFF && !in.isExhausted())
            marker = static_cast<std::uint8_t>(in.readByte());
        // These markers stand alone, with no length field; reading one would take the next marker
        // for a length.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        const int length = static_cast<std::uint16_t>(in.readShortBigEndian());
        // The length counts its own two bytes, so a smaller value is malformed, and the skip below
        // would get a negative count. A stream that ends here reads as 0 and stops too.
        if (length < 2)
            return std::nullopt;
        // Start-of-frame markers (not DHT, JPG or DAC) carry precision, height and width.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            in.readByte();
            // Height comes before width in the frame header; the returned pair is width first, as
            // for the other formats.
            const int h = static_cast<std::uint16_t>(in.readShortBigEndian());
            const int w = static_cast<std::uint16_t>(in.readShortBigEndian());
            // Reads past the end give zeros, so a header cut short must not pass as a size.
            if (in.isExhausted())
                return std::nullopt;
            return std::pair{w, h};
        }
        // At the end of the image or the start of the scan data, no frame header has been seen and
        // the segment walk cannot go on.
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        in.skipNextBytes(length - 2);
    }
    return std::nullopt;
}

// The folder of an image file. Below the installation's shared folder, that folder is the root and
// no link is followed beneath it; elsewhere (a folder the caller chose) the image's own folder is.
UserFolder OpenImagesFolder(const std::string& imagePath, const UserFolderOptions& options)
{
    namespace fs = std::filesystem;
    // Normalised by text alone, without touching the disk, so the folder need not exist yet.
    const fs::path parent = fs::path(imagePath).parent_path().lexically_normal();
    std::string shared;
    try
    {
        shared = CSingleton<Resources>::GetInstance().GetSharedFolder();
    }
    catch (const std::exception&)
    {
        // No shared folder on this machine: the image is not below it.
    }
    // Trailing slashes go before the comparison, but a root of "/" keeps its only character.
    while (shared.size() > 1 && shared.back() == '/')
        shared.pop_back();
    if (!shared.empty())
    {
        // With "/a/b" as the shared folder, "/a/b/Packs" gives "Packs" and counts as below it,
        // while "/a/bc" gives "../bc" and does not. An empty result means the two paths cannot be
        // related.
        const fs::path relative = parent.lexically_relative(fs::path(shared).lexically_normal());
        const bool below = !relative.empty() && *relative.begin() != "..";
        // An image directly in the shared folder gives ".", which is passed on as an empty
        // relative path.
        if (below)
            return UserFolder::Open(shared, relative == "." ? std::string() : relative.string(), options);
    }
    return UserFolder::Open(parent.string(), "", options);
}

} // namespace

BankImages BankImages::OfInstallation()
{
    return BankImages(CSingleton<Resources>::GetInstance().GetPacksImagesFolder());
}

std::optional<std::string> BankImages::ImagePathOf(std::string_view bankName) const
{
    // The name must be a single path component, since it is joined to the folder as text. The
    // explicit length of 3 keeps the NUL in the set of refused characters.
    const bool unsafe = bankName.empty() || bankName == "." || bankName == ".." ||
                        bankName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    if (unsafe)
    {
        Log().Log("preset", CLog::Error, "Bank name \"", std::string(bankName), "\" cannot name an image file");
        return std::nullopt;
    }
    return mFolder + "/" + std::string(bankName) + ".png";
}

// Comparison is exact and case-sensitive. The product kind selects the list of fixed names, while
// the name built from the host applies to both kinds: "Tarsel3" protects "Tarsel3 Factory".
bool BankImages::IsProtectedBank(std::string_view bankName, bool effectProduct, std::string_view hostDisplayName)
{
    static constexpr std::array<std::string_view, 4> kEffectBanks = {FactoryBankName, "Mono", "Stereo", "MonoToStereo"};
    static constexpr std::array<std::string_view, 2> kInstrumentBanks = {FactoryBankName, VintageFactoryBankName};
    const auto in = [bankName](const auto& names) {
        return std::find(names.begin(), names.end(), bankName) != names.end();
    };
    if (effectProduct ? in(kEffectBanks) : in(kInstrumentBanks))
        return true;
    return bankName == std::string(hostDisplayName) + " Factory";
}

juce::Image BankImages::CropToCentredSquare(const juce::Image& picture)
{
    const int side = std::min(picture.getWidth(), picture.getHeight());
    if (!picture.isValid() || side < 1)
        return {};
    // A picture of 300 by 200 keeps the 200 columns from x = 50. The clipped image shares the
    // source's pixels, so the copy lets the full picture be freed.
    return picture.getClippedImage({(picture.getWidth() - side) / 2, (picture.getHeight() - side) / 2, side, side})
        .createCopy();
}

// Gives width and height from the file's own bytes, whatever its extension, or nothing when it
// cannot be opened or is not a recognised PNG, GIF or JPEG.
std::optional<std::pair<int, int>> BankImages::ReadPictureSize(const juce::File& file)
{
    std::unique_ptr<juce::FileInputStream> in = file.createInputStream();
    if (in == nullptr)
        return std::nullopt;
    juce::MemoryBlock head;
    in->readIntoMemoryBlock(head, 24);
    if (auto png = PngSize(head))
        return png;
    if (auto gif = GifSize(head))
        return gif;
    // The PNG and GIF checks used up the first bytes, and the JPEG walk needs them again.
    in->setPosition(0);
    return JpegSize(*in);
}

bool BankImages::ImportPicture(std::string_view bankName, const juce::File& picture) const
{
    const std::optional<std::string> destination = ImagePathOf(bankName);
    if (!destination)
        return false;
    try
    {
        // The size is checked before loadFrom, because decoding allocates memory for the whole
        // picture and a small file can declare a huge one.
        const std::optional<std::pair<int, int>> size = ReadPictureSize(picture);
        if (!size)
            return false;
        if (size->first > kMaxPictureSide || size->second > kMaxPictureSide)
        {
            Log().Log("preset", CLog::Error, "could not find bank image for : ", *destination, ". error : picture of ",
                      size->first, "x", size->second, " is larger than ", kMaxPictureSide, " pixels a side");
            return false;
        }
        const juce::Image loaded = juce::ImageFileFormat::loadFrom(picture);
        const juce::Image square = CropToCentredSquare(loaded);
        // This check must stay before the call below: ReplaceBankImage takes an invalid image as
        // an order to delete, so an undecodable picture would cost the bank its present one.
        if (!square.isValid())
            return false;
        return ReplaceBankImage(*destination, square);
    }
    catch (const std::exception& e)
    {
        Log().Log("preset", CLog::Error, "could not find bank image for : ", *destination, ". error : ", e.what());
        return false;
    }
}

void BankImages::ChooseAndImportAsync(const std::string& bankName,
                                      std::function<void(const std::string&)> onWritten) const
{
    auto chooser = std::make_shared<juce::FileChooser>("Import png Image", juce::File(), "*.png", true, false, nullptr);
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    // The callback runs after this method has returned, so it holds copies of this object and the
    // bank name. Its shared pointer to the chooser keeps the dialog alive meanwhile.
    chooser->launchAsync(flags, [chooser, images = *this, bankName, onWritten](const juce::FileChooser& done) mutable {
        DeclarativeUI::GuiBorder::Run("Import png Image", [&] {
            const juce::File picture = done.getResult();
            // A cancelled dialog yields an empty file. The path can be dereferenced below because
            // the import succeeds only for a name that has one.
            if (picture != juce::File() && images.ImportPicture(bankName, picture) && onWritten)
                onWritten(*images.ImagePathOf(bankName));
        });
        // The chooser is still running this call: it is let go from the message queue.
        juce::MessageManager::callAsync([keep = std::move(chooser)] {});
    });
}

// Writes a valid image, or deletes the file when the image is invalid. True means the requested
// state is reached, so deleting a file that is not there succeeds.
bool BankImages::ReplaceBankImage(const std::string& imagePath, const juce::Image& image)
{
    const std::string name = std::filesystem::path(imagePath).filename().string();
    // The folder may be created only for a write; a deletion must not leave a new empty folder
    // behind.
    const UserFolder folder = OpenImagesFolder(imagePath, {.create = image.isValid()});
    if (!image.isValid())
    {
        // A folder that could not be opened counts through its own refusal, so a missing folder is
        // as good as a missing file.
        const FileRefusal removed = folder.IsOpen() ? folder.Remove(name) : folder.GetRefusal();
        if (removed == FileRefusal::None || removed == FileRefusal::Missing)
            return true;
        Log().Log("preset", CLog::Error, "Could not delete bank image ", imagePath, " ",
                  folder.IsOpen() ? std::string(DescribeFileRefusal(removed)) : folder.RefusalReason());
        return false;
    }
    if (!folder.IsOpen())
    {
        Log().Log("preset", CLog::Error, "Could not write bank image ", imagePath, " ", folder.RefusalReason());
        return false;
    }
    // What earlier versions and interrupted writes left beside the image: removed as the user's own
    // files only (a link stays, with its target).
    RemoveStaleTemporaryFilesOf(folder.PathOf(name));
    // The result is ignored: a leftover that cannot be removed does not stop the new image from
    // being written.
    folder.Remove(name + ".part");

    // Encoding goes to memory first, so a failure there leaves the present image untouched.
    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, encoded))
    {
        Log().Log("preset", CLog::Error, "Could not write bank image ", imagePath, " as PNG");
        return false;
    }
    // This is a view into the stream's buffer, which has to outlive the Replace call.
    const std::string_view bytes(static_cast<const char*>(encoded.getData()), encoded.getDataSize());
    // Written beside the image and renamed over it: a failed write leaves the old image whole.
    if (const FileRefusal written = folder.Replace(name, bytes); written != FileRefusal::None)
    {
        Log().Log("preset", CLog::Error, "Could not write bank image ", imagePath, " ", DescribeFileRefusal(written));
        return false;
    }
    LookAndFeel::SharedImages::ReleaseUnused();
    return true;
}

// True only when a file was really renamed. The other outcomes return false, including a bank
// without an image, which is not logged.
bool BankImages::MoveImage(std::string_view oldBank, std::string_view newBank) const
{
    const std::optional<std::string> from = ImagePathOf(oldBank);
    const std::optional<std::string> to = ImagePathOf(newBank);
    if (!from || !to)
        return false;
    const UserFolder folder = OpenImagesFolder(*from, {});
    if (!folder.IsOpen())
        return false;
    // Both paths share this object's folder, so the open folder needs just the two file names.
    const FileRefusal moved = folder.Rename(std::filesystem::path(*from).filename().string(),
                                            std::filesystem::path(*to).filename().string());
    if (moved == FileRefusal::None)
        return true;
    // Nothing to move, or the new name has a picture of its own: both are kept as they are.
    if (moved != FileRefusal::Missing && moved != FileRefusal::Exists)
        Log().Log("preset", CLog::Error, "Could not move bank image ", *from, " to ", *to, " ",
                  DescribeFileRefusal(moved));
    return false;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
