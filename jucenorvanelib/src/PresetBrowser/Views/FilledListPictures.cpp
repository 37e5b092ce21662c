/*
 * Serves pictures from a map keyed by path, where an entry counts only while the file's
 * modification time still matches the one stored with it.
 */
#include "PresetBrowser/Views/FilledListPictures.h"

#include "Widgets/BankImages.h"

#include <filesystem>
#include <system_error>

namespace Norvane::JuceNorvaneLib::Browser::Views {

juce::Image FilledListPictures::Get(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(path), error))
    {
        // Dropping the entry here means a file found missing is decoded afresh once it returns,
        // even with its old time.
        mImages.erase(path);
        return {};
    }
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    const juce::Time modified = file.getLastModificationTime();
    if (const auto cached = mImages.find(path); cached != mImages.end() && cached->second.mModified == modified)
        return cached->second.mImage;
    // A picture someone put there by hand may be of any size: its header is read first.
    juce::Image image;
    const auto size = Widgets::BankImages::ReadPictureSize(file);
    if (size && size->first > 0 && size->second > 0 && size->first <= Widgets::BankImages::kMaxPictureSide
        && size->second <= Widgets::BankImages::kMaxPictureSide)
        image = juce::ImageFileFormat::loadFrom(file);
    // A null image is stored too, so a refused or undecodable file is not tried again until its
    // time changes.
    mImages[path] = {modified, image};
    return image;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
