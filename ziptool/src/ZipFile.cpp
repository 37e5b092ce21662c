#include "ZipFile.h"
#include "ZipFormat.h"

#include "CException.h"
#include "CLog.h"
#include "stlutils/StringUtils.h"

#include <algorithm>
#include <ctime>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>

namespace Norvane::WrapperLib {

using namespace ZipFormat;

namespace {

// Version 1.0 is enough for stored entries without any extension.
constexpr std::uint16_t kVersionNeeded = 10;
constexpr std::uint16_t kVersionMadeBy = 20;
// The entry's name is UTF-8 (general-purpose bit 11). Without it readers take the name as code page 437.
constexpr std::uint16_t kUtf8NameFlag = 0x0800;

// Names are stored as given; an ASCII name reads alike either way and keeps no flag, and a name that is not UTF-8
// text (a file named so by another program) is never marked as UTF-8, which readers would refuse or garble.
std::uint16_t NameFlags(std::string_view name)
{
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || !stlutils::IsValidUtf8(name) ? 0 : kUtf8NameFlag;
}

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

// An archive all in memory: every part of it is there to look at.
class MemoryBytes : public ArchiveBytes
{
public:
    explicit MemoryBytes(std::string_view all) : mAll(all) {}
    std::size_t Size() const override { return mAll.size(); }
    std::optional<std::string_view> At(std::size_t at, std::size_t length, StopChecks&) override
    {
        return mAll.substr(at, length);
    }

private:
    std::string_view mAll;
};

} // namespace

bool ZipFile::Read(ZipFile& archive, std::string_view all, const std::function<bool()>& stopRequested)
{
    StopChecks checks(stopRequested);
    std::vector<ParsedEntry> entries;
    MemoryBytes bytes(all);
    const Parsed parsed = ParseEntries(bytes, checks, entries);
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
        result.mEntries.emplace(entry.name, std::move(content));
        DirectoryRecord record;
        record.mName = entry.name;
        record.mCrc32 = entry.crc;
        record.mSize = static_cast<std::uint32_t>(entry.size);
        record.mDosTime = entry.dosTime;
        record.mDosDate = entry.dosDate;
        result.mDirectory.push_back(std::move(record));
    }
    archive = std::move(result);
    return true;
}

} // namespace Norvane::WrapperLib
