#include "ZipFileReader.h"
#include "ZipFormat.h"

#include "UserFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace Norvane::WrapperLib {

using namespace ZipFormat;

namespace {

[[noreturn]] void ThrowCutShort(const std::string& why)
{
    throw ZipFileReader::CutShort("The archive file changed while it was read: " + why, __FILE__, __LINE__);
}

// The file's size as it is now, for the message of a file cut short.
std::optional<std::uint64_t> CurrentSize(int fd)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

// length bytes of the file at offset into out, a block at a time with a stop question between two
// (when checks can stop). False when stopped. A file that ends early or fails to read is CutShort: its
// size was taken when it was opened, so whatever is missing now was there then.
bool ReadFileBytes(int fd, std::uint64_t offset, char* out, std::size_t length, StopChecks& checks)
{
    std::size_t filled = 0;
    while (filled < length)
    {
        const std::size_t blockEnd = std::min(length, filled + ZipFileReader::kBlockSize);
        while (filled < blockEnd)
        {
            const ssize_t got = ::pread(fd, out + filled, blockEnd - filled, static_cast<off_t>(offset + filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                ThrowCutShort(std::string("it can no longer be read (") + std::strerror(errno) + ")");
            if (got == 0)
                ThrowCutShort("it ends at byte " + std::to_string(CurrentSize(fd).value_or(offset + filled)) +
                              ", short of the " + std::to_string(offset + length) + " its directory gives");
            filled += static_cast<std::size_t>(got);
        }
        if (filled < length && checks.Stopped())
            return false;
    }
    return true;
}

// An archive in a file: each part the parse looks at read when it is looked at, into one buffer
// reused (the directory the largest of them).
class FileBytes : public ArchiveBytes
{
public:
    FileBytes(int fd, std::uint64_t size) : mFd(fd), mSize(size) {}
    std::size_t Size() const override { return static_cast<std::size_t>(mSize); }
    std::optional<std::string_view> At(std::size_t at, std::size_t length, StopChecks& checks) override
    {
        mBuffer.resize(length);
        if (!ReadFileBytes(mFd, at, mBuffer.data(), length, checks))
            return std::nullopt;
        return std::string_view(mBuffer);
    }

private:
    int mFd;
    std::uint64_t mSize;
    std::string mBuffer;
};

} // namespace

ZipFileReader::~ZipFileReader()
{
    if (mFd >= 0)
        ::close(mFd);
}

ZipFileReader::Status ZipFileReader::Open(RegularFileHandle file, const std::function<bool()>& stopRequested)
{
    if (mFd >= 0)
        ::close(mFd);
    mEntries.clear();
    mSize = file.GetSize();
    mFd = file.Release();
    if (mFd < 0)
        NORVANE_THROW("No open file to read an archive from");

    StopChecks checks(stopRequested);
    std::vector<ParsedEntry> parsed;
    {
        FileBytes bytes(mFd, mSize);
        const Parsed result = ParseEntries(bytes, checks, parsed);
        if (result == Parsed::NoArchive)
            return Status::NoArchive;
        if (result == Parsed::Stopped)
            return Status::Stopped;
    }
    std::vector<Entry> entries;
    entries.reserve(parsed.size());
    for (ParsedEntry& entry : parsed)
        entries.push_back(Entry{std::move(entry.name), static_cast<std::uint32_t>(entry.size), entry.crc,
                                static_cast<std::uint64_t>(entry.dataOffset)});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.mName < b.mName; });
    mEntries = std::move(entries);
    return Status::Read;
}

ZipFileReader::Status ZipFileReader::ReadEntry(const Entry& entry, std::string& bytes,
                                               const std::function<bool()>& stopRequested) const
{
    const Status read = ReadBytes(entry, entry.mSize, bytes, stopRequested);
    if (read == Status::Read && Crc32(bytes) != entry.mCrc32)
    {
        bytes.clear();
        Malformed("the CRC of " + entry.mName + " does not match its bytes");
    }
    return read;
}

ZipFileReader::Status ZipFileReader::ReadHead(const Entry& entry, std::size_t length, std::string& bytes,
                                              const std::function<bool()>& stopRequested) const
{
    return ReadBytes(entry, std::min<std::size_t>(length, entry.mSize), bytes, stopRequested);
}

ZipFileReader::Status ZipFileReader::ReadBytes(const Entry& entry, std::size_t length, std::string& bytes,
                                               const std::function<bool()>& stopRequested) const
{
    bytes.clear();
    if (mFd < 0)
        NORVANE_THROW("No archive open to read " + entry.mName + " from");
    StopChecks checks(stopRequested);
    // Read into bytes itself: an entry after a larger one takes no more memory.
    bytes.resize(length);
    try
    {
        if (!ReadFileBytes(mFd, entry.mDataOffset, bytes.data(), bytes.size(), checks))
        {
            bytes.clear();
            return Status::Stopped;
        }
    }
    catch (...)
    {
        bytes.clear();
        throw;
    }
    return Status::Read;
}

} // namespace Norvane::WrapperLib
