#pragma once

#include "CException.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Norvane {
class RegularFileHandle;
}

namespace Norvane::WrapperLib {

// A ZIP archive read from its open file as its entries are needed: the end record, the central
// directory and the local headers when it is opened (every check ZipFile::Read makes of them), an
// entry's bytes only when that entry is read, and its CRC checked then. Memory holds the directory
// and the entry being read, however large the archive; an entry never read is never loaded.
//
// The file is read with pread, never mapped: another process may cut it short or change it while it
// is read, and that is an error a reader reports (CutShort, or a CRC that does not match), never a
// crash. One thread at a time.
class ZipFileReader
{
public:
    // The file no longer holds bytes its directory gave, or cannot be read any more.
    class CutShort : public CException
    {
    public:
        using CException::CException;
    };
    // A well-formed archive in a form this reader does not take (ZIP64, compression, encryption, several
    // disks): not a damaged one.
    class Unsupported : public CException
    {
    public:
        using CException::CException;
    };

    struct Entry
    {
        std::string mName;
        std::uint32_t mSize = 0;
        std::uint32_t mCrc32 = 0;
        std::uint64_t mDataOffset = 0;
    };

    enum class Status
    {
        Read,
        NoArchive,
        Stopped,
    };

    // Bytes read from the file at once; a stop is asked between two such blocks.
    static constexpr std::size_t kBlockSize = 64u << 10;

    ZipFileReader() = default;
    ~ZipFileReader();
    ZipFileReader(const ZipFileReader&) = delete;
    ZipFileReader& operator=(const ZipFileReader&) = delete;

    // Takes file (opened as the caller's rules want it: a regular file, within its size cap) and reads
    // the archive's directory from it. stopRequested is asked between blocks of a large directory and
    // every few thousand records. NoArchive (logged) when the file holds no archive, Stopped when told
    // to stop, both with no entries; a damaged archive throws CException, and a file cut short since it
    // was opened CutShort.
    Status Open(RegularFileHandle file, const std::function<bool()>& stopRequested);

    // The entries in byte-wise name order (no two share a name).
    const std::vector<Entry>& GetEntries() const { return mEntries; }

    // The bytes of entry (one of GetEntries) into bytes, read in kBlockSize blocks, stopRequested asked
    // between two. Read when they are all there and match the directory's CRC; Stopped with bytes
    // empty. Throws CException when the CRC does not match, CutShort when the file no longer holds them.
    Status ReadEntry(const Entry& entry, std::string& bytes, const std::function<bool()>& stopRequested) const;

    // The first length bytes of entry (all of them when it is shorter) into bytes, read as ReadEntry
    // reads, unchecked: the CRC covers the whole entry only. For a look at what an entry is before it
    // is loaded whole.
    Status ReadHead(const Entry& entry, std::size_t length, std::string& bytes,
                    const std::function<bool()>& stopRequested) const;

private:
    Status ReadBytes(const Entry& entry, std::size_t length, std::string& bytes,
                     const std::function<bool()>& stopRequested) const;

    int mFd = -1;
    std::uint64_t mSize = 0;
    std::vector<Entry> mEntries;
};

} // namespace Norvane::WrapperLib
