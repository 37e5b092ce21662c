#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

// The image files of preset banks, as the bank tiles of the preset browser use them: one square
// PNG per bank, "<folder>/<bank name>.png". Bank names come from preset files, so a name that would
// leave the folder ("..", a separator) names no image; a picture is imported only when its header
// says it is of a sensible size, before anything is decoded; and a new image replaces the old one
// only once it is completely written.
//
// Thread: the message thread (the bank menu's actions); no state of its own but the folder.
class BankImages
{
public:
    // Pictures with a side above this are refused unread.
    static constexpr int kMaxPictureSide = 4096;

    explicit BankImages(std::string folder) : mFolder(std::move(folder)) {}

    // The bank images folder of the installation (Resources::GetPacksImagesFolder).
    static BankImages OfInstallation();

    // The image file of a bank; none for a name that is empty, ".", "..", or holds a separator or
    // a zero byte (logged).
    std::optional<std::string> ImagePathOf(std::string_view bankName) const;

    // Banks whose tiles offer no menu: the factory banks of the product kind, and the preset
    // library host's own factory bank ("<host display name> Factory"). Names compare exactly.
    static bool IsProtectedBank(std::string_view bankName, bool effectProduct, std::string_view hostDisplayName);

    // The centred square of the picture (halves truncated); a null image for an empty one.
    static juce::Image CropToCentredSquare(const juce::Image& picture);

    // Width and height read from a PNG, JPEG or GIF header; none when the file is none of them or
    // its header is cut short.
    static std::optional<std::pair<int, int>> ReadPictureSize(const juce::File& file);

    // Imports a picture as the bank's image: refused (logged) when it is too large or unreadable,
    // silently skipped when it holds no image; otherwise cropped and written. True when written.
    bool ImportPicture(std::string_view bankName, const juce::File& picture) const;

    // Asks the user for a PNG picture, without a nested event loop, and imports it as the bank's
    // image; onWritten gets the image path once the file is written. A cancelled dialog does
    // nothing.
    void ChooseAndImportAsync(const std::string& bankName, std::function<void(const std::string&)> onWritten) const;

    // Writes image as the bank's PNG through a temporary file renamed over the old one; a null
    // image deletes the file. Neither follows a link, nor replaces or deletes anything but a
    // regular file (in a shared folder, only the user's own). False (logged) when nothing changed
    // on disk; a null image with no file to delete is no failure.
    static bool ReplaceBankImage(const std::string& imagePath, const juce::Image& image);

    // Moves the image of oldBank to newBank's name in the folder, never over anything already
    // there (the new name's own picture, a link). True when moved; a refusal other than nothing
    // to move or a taken name is logged.
    bool MoveImage(std::string_view oldBank, std::string_view newBank) const;

    const std::string& GetFolder() const { return mFolder; }

private:
    std::string mFolder;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
