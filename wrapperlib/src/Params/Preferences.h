#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// Far above what the instrument writes (some kilobytes), low enough that a planted giant file
// costs a start neither its memory nor its seconds.
inline constexpr std::uint64_t kPreferencesSizeCap = 16ull << 20;

// The settings of one instrument slot that persist from one use to the next, kept in the file
// "plugin.pref.xml": parameter values stored outside presets, data-parameter bytes, numeric and
// text settings. Entries are plain name/value pairs; the owner decides what they mean.
class Preferences
{
public:
    using DataBytes = std::vector<std::uint8_t>;

    Preferences() = default;
    Preferences(const Preferences&) = default;
    Preferences(Preferences&&) noexcept = default;
    Preferences& operator=(const Preferences&) = default;
    Preferences& operator=(Preferences&&) noexcept = default;
    virtual ~Preferences() = default;

    // The file lies in the "tmp" folder beside the given folder: its parent + "/tmp/plugin.pref.xml".
    void SetPath(const std::string& folder);
    // The file lies in the given folder itself: folder + "/plugin.pref.xml".
    void SetFolder(const std::string& folder);
    const std::string& GetPath() const { return mFilePath; }

    // Empties the four containers, then reads the file. False, with a log line, when the file is
    // missing, empty or malformed; entries read before a faulty one stay. A link, a FIFO or
    // anything but a regular file is refused unread; a file that is not XML, nests deeper than
    // the XML reader's cap or is larger than kPreferencesSizeCap is kept aside
    // ("plugin.pref.xml.corrupt-<seconds>") so that the next save does not destroy it. Never throws.
    bool Load();
    // After Load: the user-facing reason why the file was refused unread (a link, which is never
    // followed there, or anything but a regular file); empty when it was read, missing or kept aside.
    const std::string& GetRefusalNotice() const { return mRefusalNotice; }
    // Replaces the file with the four containers, all or nothing; a file that already holds them
    // is left untouched. False, with a log line, when it cannot be written. Never throws.
    bool Save();

    bool GetValue(const std::string& key, std::string& value) const;
    bool GetGuiValue(const std::string& key, float& value) const;

    // The first entry of that name takes the value; without one, an entry is appended.
    void SetParam(const std::string& name, float value);
    // As SetParam, with a copy of the bytes; a null source gives zero bytes of that length.
    void SetDataParam(const std::string& name, const void* data, std::size_t length);

    std::vector<std::pair<std::string, float>> mParams;
    std::vector<std::pair<std::string, DataBytes>> mDataParams;
    std::map<std::string, float> mGuiValues;
    std::map<std::string, std::string> mGuiStrings;

private:
    void KeepFileAside() const;

    std::string mFilePath;
    std::string mRefusalNotice;
};

} // namespace Norvane::WrapperLib
