#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

// A ZIP archive held in memory whole: the bytes of every entry by name, and the central directory
// in the order the entries were added. Entries are stored uncompressed; that is all the program
// writes, and all it reads back. An archive too large to hold whole is read from its file with
// ZipFileReader.
class ZipFile
{
public:
    // One central-directory record of a stored entry.
    struct DirectoryRecord
    {
        std::string mName;
        std::uint32_t mCrc32 = 0;
        std::uint32_t mSize = 0;
        // Local date and time of the moment the entry was added, in DOS form.
        std::uint16_t mDosTime = 0;
        std::uint16_t mDosDate = 0;
    };

    // Byte-wise name order, so that readers walk the entries in a fixed order.
    using EntryMap = std::map<std::string, std::string>;

    // Stores everything the stream holds from its beginning under name. False, with a warning
    // under "common", when the name is already taken, when the stream cannot be read or the entry
    // cannot be represented, and when the directory and the map disagree.
    bool AddFile(const std::string& name, std::istream& stream);

    // Local headers and bytes in directory order, then the central directory and its end record.
    // Throws CException when a directory record has no bytes, or when the archive outgrows the
    // 16/32-bit fields of the format.
    static void Write(std::ostream& out, const ZipFile& archive);

    // Fills archive from stream. A stream that holds no archive logs a warning and gives false
    // with an empty map; an archive that is damaged, truncated or uses anything but stored
    // entries throws CException and leaves archive as it was.
    static bool Read(ZipFile& archive, std::istream& stream);
    // The same for the bytes of a whole file, without copying them first. stopRequested, asked as
    // the entries' bytes are checked (between entries and every few megabytes of one), ends the
    // reading early: false, archive as it was; the caller tells a stop from its own request.
    static bool Read(ZipFile& archive, std::string_view bytes, const std::function<bool()>& stopRequested);

    const EntryMap& GetEntries() const { return mEntries; }
    const std::vector<DirectoryRecord>& GetDirectory() const { return mDirectory; }

private:
    EntryMap mEntries;
    std::vector<DirectoryRecord> mDirectory;
};

} // namespace Norvane::WrapperLib
