#include "ZipFile.h"

#include "CException.h"
#include "CLog.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>

namespace Norvane::WrapperLib {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
// Version 1.0 is enough for stored entries without any extension.
constexpr std::uint16_t kVersionNeeded = 10;
constexpr std::uint16_t kVersionMadeBy = 20;
constexpr std::uint16_t kMethodStored = 0;
// Encryption, and the strong-encryption variant of it.
constexpr std::uint16_t kUnsupportedFlags = 0x0001 | 0x0040;
// The entry's name is UTF-8 (general-purpose bit 11). Without it readers take the name as code page 437.
constexpr std::uint16_t kUtf8NameFlag = 0x0800;

// Names are stored as given (the program's are UTF-8); an ASCII name reads alike either way and keeps no flag.
std::uint16_t NameFlags(std::string_view name)
{
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? 0 : kUtf8NameFlag;
}

std::uint32_t Crc32(std::string_view bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: feed it in pieces that fit.
    while (!bytes.empty())
    {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max()));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), piece);
        bytes.remove_prefix(piece);
    }
    return static_cast<std::uint32_t>(crc);
}

// Bytes checked between two questions whether to stop: a small archive is read without one.
constexpr std::size_t kStopCheckBytes = 4u << 20;
// Records of the directory (at most 65,535) looked at between two questions.
constexpr std::size_t kStopCheckRecords = 4096;

// Asks whether to stop each time another kStopCheckBytes have been checked and copied, or another
// kStopCheckRecords records looked at; once it said yes it stays stopped.
class StopChecks
{
public:
    explicit StopChecks(const std::function<bool()>& stopRequested) : mStopRequested(stopRequested) {}

    // Crc32 of bytes in pieces, appending each piece to copy when there is one, counting them; none
    // when asked to stop.
    std::optional<std::uint32_t> Crc32AndCopy(std::string_view bytes, std::string* copy)
    {
        if (copy != nullptr)
            copy->reserve(bytes.size());
        if (!mStopRequested)
        {
            if (copy != nullptr)
                copy->assign(bytes);
            return Crc32(bytes);
        }
        uLong crc = crc32(0L, Z_NULL, 0);
        while (!bytes.empty())
        {
            const std::size_t piece = std::min(bytes.size(), kStopCheckBytes - mSince);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece));
            if (copy != nullptr)
                copy->append(bytes.substr(0, piece));
            bytes.remove_prefix(piece);
            mSince += piece;
            if (mSince == kStopCheckBytes)
            {
                mSince = 0;
                if (Stopped())
                    return std::nullopt;
            }
        }
        return static_cast<std::uint32_t>(crc);
    }

    // One more record looked at; true when asked to stop.
    bool CountRecord()
    {
        if (!mStopRequested || ++mRecords < kStopCheckRecords)
            return false;
        mRecords = 0;
        return Stopped();
    }

private:
    bool Stopped()
    {
        mStopped = mStopped || mStopRequested();
        return mStopped;
    }

    const std::function<bool()>& mStopRequested;
    std::size_t mSince = 0;
    std::size_t mRecords = 0;
    bool mStopped = false;
};

void CurrentDosDateTime(std::uint16_t& dosTime, std::uint16_t& dosDate)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // DOS dates start in 1980; the clock of a badly set machine must not wrap into the future.
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    dosTime = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    dosDate = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

void Put16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint16_t Get16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::uint32_t Get32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(Get16(bytes, at)) | (static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16);
}

[[noreturn]] void Malformed(const std::string& why)
{
    NORVANE_THROW("Malformed zip archive: " + why);
}

// The end record nearest the end of the archive whose comment reaches exactly to the end; other
// tools may leave a signature-like pattern inside a comment, so the comment length must agree.
std::size_t FindEndRecord(std::string_view bytes, bool& found)
{
    found = false;
    if (bytes.size() < kEndRecordSize)
        return 0;
    const std::size_t last = bytes.size() - kEndRecordSize;
    const std::size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
    std::size_t candidate = std::string_view::npos;
    for (std::size_t at = last + 1; at-- > first;)
    {
        if (Get32(bytes, at) != kEndRecordSignature)
            continue;
        if (candidate == std::string_view::npos)
            candidate = at;
        if (at + kEndRecordSize + Get16(bytes, at + 20) == bytes.size())
        {
            found = true;
            return at;
        }
    }
    // A signature whose comment length disagrees still marks an archive, a damaged one.
    if (candidate != std::string_view::npos)
        Malformed("the comment length of the end record does not match the archive's size");
    return 0;
}

// Everything the stream holds from where it stands, read in blocks (a character iterator costs a
// virtual call per byte).
std::string ReadAll(std::istream& stream)
{
    std::string bytes;
    char block[65536];
    while (stream.read(block, sizeof block) || stream.gcount() > 0)
        bytes.append(block, static_cast<std::size_t>(stream.gcount()));
    return bytes;
}

struct ParsedEntry
{
    std::string name;
    std::size_t localOffset = 0;
    std::size_t dataOffset = 0;
    std::size_t size = 0;
    std::uint32_t crc = 0;
};

} // namespace

bool ZipFile::AddFile(const std::string& name, std::istream& stream)
{
    if (mEntries.count(name))
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Warning, "This file ", name, " is already in the ZipFile");
        return false;
    }
    if (mEntries.size() != mDirectory.size())
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Warning, "The ZipFile directory holds ",
                                            mDirectory.size(), " records for ", mEntries.size(), " entries");
        return false;
    }
    if (name.size() > std::numeric_limits<std::uint16_t>::max())
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Warning, "Entry name too long for the ZipFile: ",
                                            name.size(), " bytes");
        return false;
    }

    stream.clear();
    stream.seekg(0, std::ios::beg);
    std::string bytes = ReadAll(stream);
    if (stream.bad())
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Warning, "Could not read the content of ", name,
                                            " for the ZipFile");
        return false;
    }
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Warning, "Entry ", name,
                                            " is too large for the ZipFile: ", bytes.size(), " bytes");
        return false;
    }

    DirectoryRecord record;
    record.mName = name;
    record.mCrc32 = Crc32(bytes);
    record.mSize = static_cast<std::uint32_t>(bytes.size());
    CurrentDosDateTime(record.mDosTime, record.mDosDate);

    mEntries.emplace(name, std::move(bytes));
    mDirectory.push_back(std::move(record));
    return true;
}

void ZipFile::Write(std::ostream& out, const ZipFile& archive)
{
    if (archive.mDirectory.size() > std::numeric_limits<std::uint16_t>::max())
        NORVANE_THROW("Too many entries for a zip archive: " + std::to_string(archive.mDirectory.size()));

    // Built whole first, so that an archive that turns out not to fit leaves the stream untouched.
    std::string bytes;
    std::string directory;
    std::size_t total = 0;
    for (const auto& [name, content] : archive.mEntries)
        total += 2 * name.size() + content.size() + kLocalHeaderSize + kCentralHeaderSize;
    bytes.reserve(total + kEndRecordSize);
    const auto checkOffset = [](std::size_t offset) {
        if (offset > std::numeric_limits<std::uint32_t>::max())
            NORVANE_THROW("Zip archive larger than 4 GiB");
        return static_cast<std::uint32_t>(offset);
    };

    for (const DirectoryRecord& record : archive.mDirectory)
    {
        const auto entry = archive.mEntries.find(record.mName);
        if (entry == archive.mEntries.end())
            NORVANE_THROW("No bytes in the ZipFile for the directory record " + record.mName);
        const std::uint32_t localOffset = checkOffset(bytes.size());

        const std::uint16_t flags = NameFlags(record.mName);
        Put32(bytes, kLocalHeaderSignature);
        Put16(bytes, kVersionNeeded);
        Put16(bytes, flags);
        Put16(bytes, kMethodStored);
        Put16(bytes, record.mDosTime);
        Put16(bytes, record.mDosDate);
        Put32(bytes, record.mCrc32);
        Put32(bytes, record.mSize);
        Put32(bytes, record.mSize);
        Put16(bytes, static_cast<std::uint16_t>(record.mName.size()));
        Put16(bytes, 0);
        bytes += record.mName;
        bytes += entry->second;

        Put32(directory, kCentralHeaderSignature);
        Put16(directory, kVersionMadeBy);
        Put16(directory, kVersionNeeded);
        Put16(directory, flags);
        Put16(directory, kMethodStored);
        Put16(directory, record.mDosTime);
        Put16(directory, record.mDosDate);
        Put32(directory, record.mCrc32);
        Put32(directory, record.mSize);
        Put32(directory, record.mSize);
        Put16(directory, static_cast<std::uint16_t>(record.mName.size()));
        Put16(directory, 0); // extra field
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, localOffset);
        directory += record.mName;
    }

    const std::uint32_t directoryOffset = checkOffset(bytes.size());
    const std::uint32_t directorySize = checkOffset(directory.size());
    checkOffset(bytes.size() + directory.size());
    bytes += directory;

    const auto count = static_cast<std::uint16_t>(archive.mDirectory.size());
    Put32(bytes, kEndRecordSignature);
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, count);
    Put16(bytes, count);
    Put32(bytes, directorySize);
    Put32(bytes, directoryOffset);
    Put16(bytes, 0);

    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool ZipFile::Read(ZipFile& archive, std::istream& stream)
{
    const std::string bytes = ReadAll(stream);
    return Read(archive, bytes, {});
}

namespace {

enum class Parsed
{
    Entries,
    NoArchive,
    Stopped,
};

// The entries of the archive in all, every offset, size and name checked against the bytes that are
// there (the CRCs are left to the caller, which reads the bytes anyway). Throws CException for a
// damaged archive.
Parsed ParseEntries(std::string_view all, StopChecks& checks, std::vector<ParsedEntry>& entries)
{
    bool found = false;
    const std::size_t endAt = FindEndRecord(all, found);
    if (!found)
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Warning, "No zip archive found in a stream of ",
                                            all.size(), " bytes");
        return Parsed::NoArchive;
    }

    // Every number below comes from the file: each is checked against the bytes that are there
    // before it is used as an offset, a length or a count.
    if (Get16(all, endAt + 4) != 0 || Get16(all, endAt + 6) != 0)
        Malformed("archives that span several disks are not supported");
    const std::size_t count = Get16(all, endAt + 10);
    if (Get16(all, endAt + 8) != count)
        Malformed("the end record disagrees on the number of entries");
    const std::size_t directorySize = Get32(all, endAt + 12);
    const std::size_t directoryOffset = Get32(all, endAt + 16);
    if (directoryOffset > endAt || directorySize != endAt - directoryOffset)
        Malformed("the central directory does not end where the end record begins");
    if (count > directorySize / kCentralHeaderSize)
        Malformed("the central directory is too small for " + std::to_string(count) + " entries");

    entries.reserve(count);
    std::size_t at = directoryOffset;
    for (std::size_t index = 0; index < count; ++index)
    {
        if (checks.CountRecord())
            return Parsed::Stopped;
        if (endAt - at < kCentralHeaderSize || Get32(all, at) != kCentralHeaderSignature)
            Malformed("central directory record " + std::to_string(index) + " is missing");
        const std::uint16_t flags = Get16(all, at + 8);
        const std::uint16_t method = Get16(all, at + 10);
        const std::uint32_t crc = Get32(all, at + 16);
        const std::uint32_t compressedSize = Get32(all, at + 20);
        const std::uint32_t size = Get32(all, at + 24);
        const std::size_t nameLength = Get16(all, at + 28);
        const std::size_t extraLength = Get16(all, at + 30);
        const std::size_t commentLength = Get16(all, at + 32);
        const std::uint16_t disk = Get16(all, at + 34);
        const std::size_t localOffset = Get32(all, at + 42);
        const std::size_t recordSize = kCentralHeaderSize + nameLength + extraLength + commentLength;
        if (endAt - at < recordSize)
            Malformed("central directory record " + std::to_string(index) + " runs past the directory");
        if (flags & kUnsupportedFlags)
            Malformed("encrypted entries are not supported");
        if (method != kMethodStored)
            Malformed("compression method " + std::to_string(method) + " is not supported");
        if (compressedSize != size)
            Malformed("a stored entry has two different sizes");
        if (disk != 0)
            Malformed("archives that span several disks are not supported");

        ParsedEntry entry;
        entry.name.assign(all.substr(at + kCentralHeaderSize, nameLength));
        entry.localOffset = localOffset;
        entry.size = size;
        entry.crc = crc;
        entries.push_back(std::move(entry));
        at += recordSize;
    }
    if (at != endAt)
        Malformed("unexplained bytes after the central directory");

    for (ParsedEntry& entry : entries)
    {
        if (checks.CountRecord())
            return Parsed::Stopped;
        const std::size_t local = entry.localOffset;
        if (local > directoryOffset || directoryOffset - local < kLocalHeaderSize ||
            Get32(all, local) != kLocalHeaderSignature)
            Malformed("the local header of " + entry.name + " is missing");
        const std::size_t nameLength = Get16(all, local + 26);
        const std::size_t extraLength = Get16(all, local + 28);
        const std::size_t headerSize = kLocalHeaderSize + nameLength + extraLength;
        if (directoryOffset - local < headerSize || directoryOffset - local - headerSize < entry.size)
            Malformed("the bytes of " + entry.name + " run into the central directory");
        if (all.substr(local + kLocalHeaderSize, nameLength) != entry.name)
            Malformed("the local header of " + entry.name + " names another entry");
        if (Get16(all, local + 8) != kMethodStored)
            Malformed("the local header of " + entry.name + " disagrees on the compression method");
        entry.dataOffset = local + headerSize;
    }

    // Entries that share bytes would let a small archive claim any amount of memory.
    std::vector<const ParsedEntry*> byOffset;
    byOffset.reserve(entries.size());
    for (const ParsedEntry& entry : entries)
        byOffset.push_back(&entry);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const ParsedEntry* a, const ParsedEntry* b) { return a->localOffset < b->localOffset; });
    for (std::size_t index = 1; index < byOffset.size(); ++index)
        if (byOffset[index - 1]->dataOffset + byOffset[index - 1]->size > byOffset[index]->localOffset)
            Malformed("entries " + byOffset[index - 1]->name + " and " + byOffset[index]->name + " overlap");
    return Parsed::Entries;
}

} // namespace

bool ZipFile::Read(ZipFile& archive, std::string_view all, const std::function<bool()>& stopRequested)
{
    StopChecks checks(stopRequested);
    std::vector<ParsedEntry> entries;
    const Parsed parsed = ParseEntries(all, checks, entries);
    if (parsed == Parsed::NoArchive)
        archive = ZipFile();
    if (parsed != Parsed::Entries)
        return false;

    ZipFile result;
    for (const ParsedEntry& entry : entries)
    {
        if (checks.CountRecord())
            return false;
        // Checked and copied together, so that a stop ends the copy of a large entry too.
        std::string content;
        const std::optional<std::uint32_t> crc = checks.Crc32AndCopy(all.substr(entry.dataOffset, entry.size), &content);
        if (!crc)
            return false;
        if (*crc != entry.crc)
            Malformed("the CRC of " + entry.name + " does not match its bytes");
        if (!result.mEntries.emplace(entry.name, std::move(content)).second)
            Malformed("the entry " + entry.name + " appears twice");
        DirectoryRecord record;
        record.mName = entry.name;
        record.mCrc32 = entry.crc;
        record.mSize = static_cast<std::uint32_t>(entry.size);
        record.mDosTime = Get16(all, entry.localOffset + 10);
        record.mDosDate = Get16(all, entry.localOffset + 12);
        result.mDirectory.push_back(std::move(record));
    }
    archive = std::move(result);
    return true;
}

bool ZipFile::ReadInPlace(std::string_view all, EntryViews& entries, const std::function<bool()>& stopRequested)
{
    entries.clear();
    StopChecks checks(stopRequested);
    std::vector<ParsedEntry> parsed;
    if (ParseEntries(all, checks, parsed) != Parsed::Entries)
        return false;
    EntryViews views;
    for (const ParsedEntry& entry : parsed)
    {
        if (checks.CountRecord())
            return false;
        const std::string_view bytes = all.substr(entry.dataOffset, entry.size);
        const std::optional<std::uint32_t> crc = checks.Crc32AndCopy(bytes, nullptr);
        if (!crc)
            return false;
        if (*crc != entry.crc)
            Malformed("the CRC of " + entry.name + " does not match its bytes");
        if (!views.emplace(entry.name, bytes).second)
            Malformed("the entry " + entry.name + " appears twice");
    }
    entries = std::move(views);
    return true;
}

} // namespace Norvane::WrapperLib
