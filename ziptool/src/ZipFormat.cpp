/*
 * Turns the tail, the central directory and the local headers of a zip archive into a checked list
 * of stored entries, and supplies the little-endian reads, CRC and error helpers this work rests
 * on. ParseEntries drives it: the end record gives the directory's place and count, the directory
 * gives the entries, the local headers complete them, and a last pass compares the entries with
 * each other. Each step relies on the bounds the one before it proved, so their order matters.
 * Bytes come through ArchiveBytes, whose views last only until the next At. One StopChecks runs
 * through the directory and local header passes, its counts carrying over.
 */
#include "ZipFormat.h"

#include "CException.h"
#include "CLog.h"
#include "ZipFileReader.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace Norvane::WrapperLib::ZipFormat {

// Does no bounds check: the caller must have shown that at + 1 lies inside bytes. The casts to
// unsigned char keep a byte of 0x80 or more from being sign-extended over the other half. Bytes b1
// 50 give 0x50b1.
std::uint16_t Get16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::uint32_t Get32(std::string_view bytes, std::size_t at)
{
    // The high half is widened before the shift, since a 16-bit value would be promoted to a
    // signed int. "PK" 03 04 gives 0x04034b50.
    return static_cast<std::uint32_t>(Get16(bytes, at)) | (static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16);
}

void Malformed(const std::string& why)
{
    NORVANE_THROW("Malformed zip archive: " + why);
}

void Unsupported(const std::string& why)
{
    throw ZipFileReader::Unsupported(why, __FILE__, __LINE__);
}

// Empty bytes return crc unchanged without calling zlib, which takes a null buffer as a request
// for the initial value and would drop the sum so far.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes)
{
    uLong sum = crc;
    // zlib takes lengths as uInt: feed it in chunks that fit.
    while (!bytes.empty())
    {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max()));
        sum = crc32(sum, reinterpret_cast<const Bytef*>(bytes.data()), chunk);
        bytes.remove_prefix(chunk);
    }
    return static_cast<std::uint32_t>(sum);
}

std::uint32_t Crc32(std::string_view bytes)
{
    return Crc32(static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0)), bytes);
}

std::optional<std::uint32_t> StopChecks::Crc32AndCopy(std::string_view bytes, std::string* copy)
{
    if (copy != nullptr)
        copy->reserve(bytes.size());
    // With no question to ask there is nothing to count, so the whole range is done in one call;
    // both paths give the same CRC.
    if (!mStopRequested)
    {
        if (copy != nullptr)
            copy->assign(bytes);
        return Crc32(bytes);
    }
    std::uint32_t crc = Crc32({});
    while (!bytes.empty())
    {
        // mSince stays below kStopCheckBytes between rounds, so a chunk is never empty and the
        // loop advances. From mSince 0, 9 MB go as 4, 4 and 1 MB with two questions, and the last
        // 1 MB counts towards the next call's first question.
        const std::size_t chunk = std::min(bytes.size(), kStopCheckBytes - mSince);
        crc = Crc32(crc, bytes.substr(0, chunk));
        if (copy != nullptr)
            copy->append(bytes.substr(0, chunk));
        bytes.remove_prefix(chunk);
        mSince += chunk;
        if (mSince == kStopCheckBytes)
        {
            mSince = 0;
            if (Stopped())
                return std::nullopt;
        }
    }
    return crc;
}

bool StopChecks::CountRecord()
{
    // Without a question the counter is not even advanced. Otherwise the 4,096th record asks, and
    // the count restarts; what is left at the end of one pass carries into the next.
    if (!mStopRequested || ++mRecords < kStopCheckRecords)
        return false;
    mRecords = 0;
    return Stopped();
}

bool StopChecks::Stopped()
{
    // The answer is latched: after one yes the question is not called again.
    mStopped = mStopped || (mStopRequested && mStopRequested());
    return mStopped;
}

namespace {

// The end record nearest the end of the archive whose comment reaches exactly to the end; other
// tools may leave a signature-like pattern inside a comment, so the comment length must agree. tail
// holds the archive's last bytes (all those an end record and its comment can take); the offset is
// the archive's.
std::size_t FindEndRecord(std::string_view tail, std::size_t archiveSize, bool& found)
{
    found = false;
    if (tail.size() < kEndRecordSize)
        return 0;
    // Turns a position in tail into one in the archive.
    const std::size_t tailStart = archiveSize - tail.size();
    std::size_t candidate = std::string_view::npos;
    // Starts at the last position where a whole end record fits and walks down to 0 inclusive; the
    // decrement inside the condition keeps the unsigned index from wrapping in the body.
    for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;)
    {
        if (Get32(tail, at) != kEndRecordSignature)
            continue;
        if (candidate == std::string_view::npos)
            candidate = at;
        // A record at 315 with a 10-byte comment fits an archive of 347 bytes: 315 + 22 + 10.
        if (at + kEndRecordSize + Get16(tail, at + 20) == tail.size())
        {
            found = true;
            return tailStart + at;
        }
    }
    // A signature whose comment length disagrees still marks an archive, a damaged one.
    if (candidate != std::string_view::npos)
        Malformed("the comment length of the end record does not match the archive's size");
    return 0;
}

constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kZip64LocatorSize = 20;

// Offsets count from the archive's start. Once ParseEndRecord returns Entries, directoryOffset +
// directorySize equals at.
struct EndRecord
{
    std::size_t at = 0;
    std::size_t count = 0;
    std::size_t directorySize = 0;
    std::size_t directoryOffset = 0;
};

// Every number below comes from the file: each is checked against the archive's size before it is
// used as an offset, a length or a count.
Parsed ParseEndRecord(ArchiveBytes& bytes, EndRecord& end)
{
    const std::size_t size = bytes.Size();
    const std::size_t tailSize = std::min(size, kEndRecordSize + kMaxCommentSize);
    // Read at once, never stopped: it is hardly more than one block.
    const std::function<bool()> never;
    // StopChecks keeps a reference to the function, so it needs a named object that outlives it,
    // not a temporary.
    StopChecks once(never);
    const std::optional<std::string_view> tail = bytes.At(size - tailSize, tailSize, once);
    if (!tail)
        return Parsed::Stopped;
    bool found = false;
    end.at = FindEndRecord(*tail, size, found);
    if (!found)
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Warning, "No zip archive found in a stream of ", size,
                                            " bytes");
        return Parsed::NoArchive;
    }
    const std::string_view record = tail->substr(end.at - (size - tailSize), kEndRecordSize);
    // An archive past the end record's limits (more than 65,535 entries, 4 GB) keeps its numbers in a ZIP64 record
    // before it, which a locator right before the end record points at.
    const std::size_t inTail = end.at - (size - tailSize);
    // The length test comes first, as the subtraction would wrap when fewer than 20 bytes precede
    // the record.
    if (inTail >= kZip64LocatorSize && Get32(*tail, inTail - kZip64LocatorSize) == kZip64LocatorSignature)
        Unsupported("the ZIP64 form (an archive of more than 65,535 entries or 4 GB) is not supported");
    if (Get16(record, 4) != 0 || Get16(record, 6) != 0)
        Unsupported("archives that span several disks are not supported");
    end.count = Get16(record, 10);
    if (Get16(record, 8) != end.count)
        Malformed("the end record disagrees on the number of entries");
    end.directorySize = Get32(record, 12);
    end.directoryOffset = Get32(record, 16);
    // The first comparison guards the subtraction in the second. A directory of 167 bytes at 148
    // must meet an end record at 315. Bytes put before an archive without adjusting its offsets
    // break this sum and are refused.
    if (end.directoryOffset > end.at || end.directorySize != end.at - end.directoryOffset)
        Malformed("the central directory does not end where the end record begins");
    // A record takes at least 46 bytes, so 167 bytes can hold 3 at most. This also bounds the
    // memory reserved for the count in ParseDirectory.
    if (end.count > end.directorySize / kCentralHeaderSize)
        Malformed("the central directory is too small for " + std::to_string(end.count) + " entries");
    return Parsed::Entries;
}

constexpr std::uint16_t kUnsupportedFlags = 0x0001 | 0x0040; // encryption, and its strong variant

Parsed ParseDirectory(ArchiveBytes& bytes, StopChecks& checks, const EndRecord& end, std::vector<ParsedEntry>& entries)
{
    const std::optional<std::string_view> read = bytes.At(end.directoryOffset, end.directorySize, checks);
    if (!read)
        return Parsed::Stopped;
    const std::string_view directory = *read;
    entries.reserve(end.count);
    std::size_t at = 0;
    for (std::size_t index = 0; index < end.count; ++index)
    {
        if (checks.CountRecord())
            return Parsed::Stopped;
        // at never passes directory.size(), because each record is checked whole before at moves
        // on, so the subtraction cannot wrap.
        if (directory.size() - at < kCentralHeaderSize || Get32(directory, at) != kCentralHeaderSignature)
            Malformed("central directory record " + std::to_string(index) + " is missing");
        const std::uint16_t flags = Get16(directory, at + 8);
        const std::uint16_t method = Get16(directory, at + 10);
        const std::uint32_t crc = Get32(directory, at + 16);
        const std::uint32_t compressedSize = Get32(directory, at + 20);
        const std::uint32_t size = Get32(directory, at + 24);
        const std::size_t nameLength = Get16(directory, at + 28);
        const std::size_t extraLength = Get16(directory, at + 30);
        const std::size_t commentLength = Get16(directory, at + 32);
        const std::uint16_t disk = Get16(directory, at + 34);
        const std::size_t localOffset = Get32(directory, at + 42);
        const std::size_t recordSize = kCentralHeaderSize + nameLength + extraLength + commentLength;
        // Must precede the substr of the name and the advance of at; the three lengths come
        // straight from the file.
        if (directory.size() - at < recordSize)
            Malformed("central directory record " + std::to_string(index) + " runs past the directory");
        if (flags & kUnsupportedFlags)
            Unsupported("encrypted entries are not supported");
        // Tested before the sizes: a compressed entry normally has two different ones and would
        // otherwise be reported as damaged.
        if (method != kMethodStored)
            Unsupported("compression method " + std::to_string(method) + " is not supported");
        if (compressedSize != size)
            Malformed("a stored entry has two different sizes");
        if (disk != 0)
            Unsupported("archives that span several disks are not supported");

        ParsedEntry entry;
        // Copied, since the directory view ends with the next At, which ParseLocalHeaders makes.
        entry.name.assign(directory.substr(at + kCentralHeaderSize, nameLength));
        entry.localOffset = localOffset;
        entry.size = size;
        entry.crc = crc;
        entries.push_back(std::move(entry));
        at += recordSize;
    }
    // Catches a count that is too small: records left over show up as bytes not consumed.
    if (at != directory.size())
        Malformed("unexplained bytes after the central directory");
    return Parsed::Entries;
}

// Completes each entry with its DOS time, date and data offset, and holds the local header to what
// the directory said. The data must end at or before directoryOffset.
Parsed ParseLocalHeaders(ArchiveBytes& bytes, StopChecks& checks, std::size_t directoryOffset,
                         std::vector<ParsedEntry>& entries)
{
    for (ParsedEntry& entry : entries)
    {
        if (checks.CountRecord())
            return Parsed::Stopped;
        const std::size_t local = entry.localOffset;
        if (local > directoryOffset || directoryOffset - local < kLocalHeaderSize)
            Malformed("the local header of " + entry.name + " is missing");
        const std::optional<std::string_view> header = bytes.At(local, kLocalHeaderSize, checks);
        if (!header)
            return Parsed::Stopped;
        if (Get32(*header, 0) != kLocalHeaderSignature)
            Malformed("the local header of " + entry.name + " is missing");
        // Every field is taken out of the header here, because reading the name below invalidates
        // the view.
        const std::size_t nameLength = Get16(*header, 26);
        const std::size_t extraLength = Get16(*header, 28);
        const std::uint16_t method = Get16(*header, 8);
        entry.dosTime = Get16(*header, 10);
        entry.dosDate = Get16(*header, 12);
        const std::size_t headerSize = kLocalHeaderSize + nameLength + extraLength;
        // Subtracts step by step so that nothing wraps. With the directory at 148, a header at 0
        // with a 22-byte name and 28 extra bytes takes 80, leaving 68 for the data.
        if (directoryOffset - local < headerSize || directoryOffset - local - headerSize < entry.size)
            Malformed("the bytes of " + entry.name + " run into the central directory");
        const std::optional<std::string_view> name = bytes.At(local + kLocalHeaderSize, nameLength, checks);
        if (!name)
            return Parsed::Stopped;
        if (*name != entry.name)
            Malformed("the local header of " + entry.name + " names another entry");
        if (method != kMethodStored)
            Malformed("the local header of " + entry.name + " disagrees on the compression method");
        // Built from the local lengths, as the extra field may differ in size from the directory's
        // copy.
        entry.dataOffset = local + headerSize;
    }
    return Parsed::Entries;
}

// Entries that share bytes would let a small archive claim any amount of memory; one name for two
// entries leaves the reader to pick one.
void CheckEntriesApart(const std::vector<ParsedEntry>& entries)
{
    // Sorting pointers leaves entries in directory order.
    std::vector<const ParsedEntry*> byOffset;
    byOffset.reserve(entries.size());
    for (const ParsedEntry& entry : entries)
        byOffset.push_back(&entry);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const ParsedEntry* a, const ParsedEntry* b) { return a->localOffset < b->localOffset; });
    // Comparing neighbours is enough: in offset order, if each entry ends by the start of the
    // next, no two can meet. Data ending at 85 may touch a header at 85, and gaps pass. Two
    // records with one local offset always fail, as the header itself has a length. The sum cannot
    // overflow, since ParseLocalHeaders bounded it by the directory's offset.
    for (std::size_t index = 1; index < byOffset.size(); ++index)
        if (byOffset[index - 1]->dataOffset + byOffset[index - 1]->size > byOffset[index]->localOffset)
            Malformed("entries " + byOffset[index - 1]->name + " and " + byOffset[index]->name + " overlap");
    std::sort(byOffset.begin(), byOffset.end(),
              [](const ParsedEntry* a, const ParsedEntry* b) { return a->name < b->name; });
    // Sorting brings equal names side by side; the comparison is by bytes, so names differing in
    // case stay distinct.
    for (std::size_t index = 1; index < byOffset.size(); ++index)
        if (byOffset[index - 1]->name == byOffset[index]->name)
            Malformed("the entry " + byOffset[index]->name + " appears twice");
}

} // namespace

// Expects entries to be empty, as the directory's records are appended to it. A stop part way
// clears the partial list, but an exception skips that clearing, so a caller that catches one must
// not use entries.
Parsed ParseEntries(ArchiveBytes& bytes, StopChecks& checks, std::vector<ParsedEntry>& entries)
{
    EndRecord end;
    Parsed parsed = ParseEndRecord(bytes, end);
    if (parsed == Parsed::Entries)
        parsed = ParseDirectory(bytes, checks, end, entries);
    if (parsed == Parsed::Entries)
        parsed = ParseLocalHeaders(bytes, checks, end.directoryOffset, entries);
    if (parsed == Parsed::Entries)
        CheckEntriesApart(entries);
    if (parsed != Parsed::Entries)
        entries.clear();
    return parsed;
}

} // namespace Norvane::WrapperLib::ZipFormat
