#pragma once

// The archive format as the reader and the writer of this library share it: field offsets, the checks
// of a directory and its local headers, and the CRC. Not for use outside the library.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib::ZipFormat {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kMaxCommentSize = 0xFFFF;
inline constexpr std::uint16_t kMethodStored = 0;

std::uint16_t Get16(std::string_view bytes, std::size_t at);
std::uint32_t Get32(std::string_view bytes, std::size_t at);
[[noreturn]] void Malformed(const std::string& why);
// Throws ZipFileReader::Unsupported: the archive is whole, in a form this library does not read.
[[noreturn]] void Unsupported(const std::string& why);

// The CRC of bytes, and the CRC of more bytes following those crc was taken of.
std::uint32_t Crc32(std::string_view bytes);
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes);

// Asks whether to stop each time another kStopCheckBytes have been checked in memory, another
// kStopCheckRecords records looked at, or a reader asks between two blocks of a file; once it said yes
// it stays stopped. Without a question to ask it never stops.
class StopChecks
{
public:
    // Bytes checked in memory between two questions: a small archive is read without one.
    static constexpr std::size_t kStopCheckBytes = 4u << 20;
    // Records of the directory (at most 65,535) looked at between two questions.
    static constexpr std::size_t kStopCheckRecords = 4096;

    explicit StopChecks(const std::function<bool()>& stopRequested) : mStopRequested(stopRequested) {}

    bool CanStop() const { return static_cast<bool>(mStopRequested); }
    // Crc32 of bytes in chunks, appending each chunk to copy when there is one, counting them; none
    // when asked to stop.
    std::optional<std::uint32_t> Crc32AndCopy(std::string_view bytes, std::string* copy);
    // One more record looked at; true when asked to stop.
    bool CountRecord();
    // Asks now (when there is a question to ask); true when asked to stop.
    bool Stopped();

private:
    const std::function<bool()>& mStopRequested;
    std::size_t mSince = 0;
    std::size_t mRecords = 0;
    bool mStopped = false;
};

// Where the parse finds an archive's bytes: all of them in memory, or a file read as they are needed.
class ArchiveBytes
{
public:
    virtual ~ArchiveBytes() = default;
    virtual std::size_t Size() const = 0;
    // The length bytes from at (at + length <= Size()), valid until the next call; none when checks
    // said stop on the way. Throws CException when they cannot be had whole.
    virtual std::optional<std::string_view> At(std::size_t at, std::size_t length, StopChecks& checks) = 0;
};

struct ParsedEntry
{
    std::string name;
    std::size_t localOffset = 0;
    std::size_t dataOffset = 0;
    std::size_t size = 0;
    std::uint32_t crc = 0;
    // From the local header: the moment the entry was added, in DOS form.
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
};

enum class Parsed
{
    Entries,
    NoArchive,
    Stopped,
};

// The entries of the archive in directory order, every offset, size and name checked against the
// archive's size, its directory and its local headers; no two names alike, no two entries sharing
// bytes. The entries' own bytes are not looked at (their CRCs are the reader's). Throws CException for
// a damaged archive.
Parsed ParseEntries(ArchiveBytes& bytes, StopChecks& checks, std::vector<ParsedEntry>& entries);

} // namespace Norvane::WrapperLib::ZipFormat
