#include "ZipFile.h"
#include "ZipFileReader.h"

#include "CException.h"
#include "LogTestSupport.h"
#include "TempFolder.h"
#include "UserFolder.h"
#include "ViewInputStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using Norvane::CException;
using Norvane::WrapperLib::ZipFile;
using Norvane::WrapperLib::ZipFileReader;

namespace {

// An archive made by Info-ZIP ("zip -0") with its usual extra fields: "Tarsel3/User/Pads/Lead" holding
// "hello" and "empty" holding nothing.
constexpr std::array<unsigned char, 337> kInfoZipArchive = {
    0x50, 0x4b, 0x03, 0x04, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0xaf, 0x6d, 0xb1, 0x50, 0x86, 0xa6, 0x10, 0x36, 0x05,
    0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x16, 0x00, 0x1c, 0x00, 0x54, 0x61, 0x72, 0x73, 0x65, 0x6c, 0x33, 0x2f,
    0x55, 0x73, 0x65, 0x72, 0x2f, 0x50, 0x61, 0x64, 0x73, 0x2f, 0x4c, 0x65, 0x61, 0x64, 0x55, 0x54, 0x09, 0x00, 0x03,
    0xfa, 0x3f, 0xc1, 0x5e, 0xfa, 0x3f, 0xc1, 0x5e, 0x75, 0x78, 0x0b, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x04,
    0x00, 0x00, 0x00, 0x00, 0x68, 0x65, 0x6c, 0x6c, 0x6f, 0x50, 0x4b, 0x03, 0x04, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xaf, 0x6d, 0xb1, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x1c,
    0x00, 0x65, 0x6d, 0x70, 0x74, 0x79, 0x55, 0x54, 0x09, 0x00, 0x03, 0xfa, 0x3f, 0xc1, 0x5e, 0xfa, 0x3f, 0xc1, 0x5e,
    0x75, 0x78, 0x0b, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x50, 0x4b, 0x01, 0x02,
    0x1e, 0x03, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0xaf, 0x6d, 0xb1, 0x50, 0x86, 0xa6, 0x10, 0x36, 0x05, 0x00, 0x00,
    0x00, 0x05, 0x00, 0x00, 0x00, 0x16, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa4, 0x81,
    0x00, 0x00, 0x00, 0x00, 0x54, 0x61, 0x72, 0x73, 0x65, 0x6c, 0x33, 0x2f, 0x55, 0x73, 0x65, 0x72, 0x2f, 0x50, 0x61,
    0x64, 0x73, 0x2f, 0x4c, 0x65, 0x61, 0x64, 0x55, 0x54, 0x05, 0x00, 0x03, 0xfa, 0x3f, 0xc1, 0x5e, 0x75, 0x78, 0x0b,
    0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x50, 0x4b, 0x01, 0x02, 0x1e, 0x03, 0x0a,
    0x00, 0x00, 0x00, 0x00, 0x00, 0xaf, 0x6d, 0xb1, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x05, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa4, 0x81, 0x55, 0x00, 0x00,
    0x00, 0x65, 0x6d, 0x70, 0x74, 0x79, 0x55, 0x54, 0x05, 0x00, 0x03, 0xfa, 0x3f, 0xc1, 0x5e, 0x75, 0x78, 0x0b, 0x00,
    0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x50, 0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x02, 0x00, 0xa7, 0x00, 0x00, 0x00, 0x94, 0x00, 0x00, 0x00, 0x00, 0x00};

std::string InfoZipBytes()
{
    return std::string(reinterpret_cast<const char*>(kInfoZipArchive.data()), kInfoZipArchive.size());
}

bool Add(ZipFile& zip, const std::string& name, const std::string& content)
{
    std::stringstream stream(content);
    return zip.AddFile(name, stream);
}

std::string Written(const ZipFile& zip)
{
    std::ostringstream out;
    ZipFile::Write(out, zip);
    return out.str();
}

bool HasTool(const std::string& tool)
{
    return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// A path or word for the shell, whatever it holds.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int RunQuietly(const std::string& command)
{
    return std::system((command + " > /dev/null 2>&1").c_str());
}

// Every byte value, over more than one 64 KiB stretch.
std::string BinaryBytes(std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    return bytes;
}

// The regular files under a folder, by path relative to it with "/", with their bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().lexically_relative(root).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

bool ReadBytes(ZipFile& zip, const std::string& bytes)
{
    std::istringstream in(bytes);
    return ZipFile::Read(zip, in);
}

// The archive file at path opened for a ZipFileReader, as an import opens it.
ZipFileReader::Status OpenReader(ZipFileReader& reader, const std::string& path,
                                 const std::function<bool()>& stopRequested = {})
{
    Norvane::RegularFileHandle file = Norvane::RegularFileHandle::Open(path);
    if (!file.IsOpen())
        throw std::runtime_error(path + " could not be opened");
    return reader.Open(std::move(file), stopRequested);
}

// The bytes written to a file and every entry read from it with a ZipFileReader; false, with no
// entries, when the file holds no archive.
bool ReadFromFile(ZipFile::EntryMap& entries, const std::string& bytes)
{
    entries.clear();
    TestSupport::TempFolder folder;
    const std::string path = folder.Write("archive.zip", bytes);
    ZipFileReader reader;
    if (OpenReader(reader, path) != ZipFileReader::Status::Read)
        return false;
    for (const ZipFileReader::Entry& entry : reader.GetEntries())
    {
        std::string content;
        if (reader.ReadEntry(entry, content, {}) != ZipFileReader::Status::Read)
            return false;
        entries.emplace(entry.mName, std::move(content));
    }
    return true;
}

void Put16(std::string& bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

// Two stored entries, added as "b" = "xy" then "a" = "": the layout of our archive, byte for byte.
// Offsets: local "b" 0, local "a" 33, central "b" 64, central "a" 111, end record 158.
std::string ExpectedTwoEntryArchive(const ZipFile::DirectoryRecord& b, const ZipFile::DirectoryRecord& a)
{
    using namespace std::string_literals;
    std::string bytes =
        // local header of "b": version 1.0, no flags, stored, time, date, CRC, sizes, name length, no extra
        "PK\x03\x04\x0a\x00\x00\x00\x00\x00TTDD\x99\x28\xe6\x8f\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00"
        "bxy"
        "PK\x03\x04\x0a\x00\x00\x00\x00\x00TTDD\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00"
        "a"
        // central records: made by 2.0, needs 1.0, ..., local offsets 0 and 33
        "PK\x01\x02\x14\x00\x0a\x00\x00\x00\x00\x00TTDD\x99\x28\xe6\x8f\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "b"
        "PK\x01\x02\x14\x00\x0a\x00\x00\x00\x00\x00TTDD\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x21\x00\x00\x00"
        "a"
        // end record: 2 entries, directory of 94 bytes at 64, no comment
        "PK\x05\x06\x00\x00\x00\x00\x02\x00\x02\x00\x5e\x00\x00\x00\x40\x00\x00\x00\x00\x00"s;
    for (const auto& [at, record] : {std::pair{10, &b}, {43, &a}, {76, &b}, {123, &a}})
    {
        Put16(bytes, static_cast<std::size_t>(at), record->mDosTime);
        Put16(bytes, static_cast<std::size_t>(at) + 2, record->mDosDate);
    }
    return bytes;
}

// A fresh logger recording warnings of "common", for each test.
class ZipFileTest : public ::testing::Test
{
protected:
    TestSupport::LogRecorder mLines;
    TestSupport::ScopedLogging mLogging{{{"common", CLog::Debug}}, &mLines};

    bool Logged(const std::string& text)
    {
        for (const std::string& line : mLines.lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ZipFileTest, WritesStoredEntriesInAddOrderByteForByte)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "b", "xy"));
    ASSERT_TRUE(Add(zip, "a", ""));

    ASSERT_EQ(zip.GetDirectory().size(), 2u);
    EXPECT_EQ(zip.GetDirectory()[0].mName, "b");
    EXPECT_EQ(zip.GetDirectory()[0].mCrc32, 0x8fe62899u);
    EXPECT_EQ(zip.GetDirectory()[0].mSize, 2u);
    // The map walks names in byte order, whatever the order of adding.
    EXPECT_EQ(zip.GetEntries().begin()->first, "a");

    EXPECT_EQ(Written(zip), ExpectedTwoEntryArchive(zip.GetDirectory()[0], zip.GetDirectory()[1]));
}

TEST_F(ZipFileTest, StampsEntriesWithTheLocalDateAndTimeInDosForm)
{
    const std::time_t before = std::time(nullptr);
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "x", "1"));
    const std::time_t after = std::time(nullptr);

    const ZipFile::DirectoryRecord& record = zip.GetDirectory()[0];
    std::tm stamped{};
    stamped.tm_year = (record.mDosDate >> 9) + 80;
    stamped.tm_mon = ((record.mDosDate >> 5) & 0x0F) - 1;
    stamped.tm_mday = record.mDosDate & 0x1F;
    stamped.tm_hour = record.mDosTime >> 11;
    stamped.tm_min = (record.mDosTime >> 5) & 0x3F;
    stamped.tm_sec = (record.mDosTime & 0x1F) * 2;
    stamped.tm_isdst = -1;
    const std::time_t when = std::mktime(&stamped);
    // Two-second resolution.
    EXPECT_GE(when, before - 2);
    EXPECT_LE(when, after);
}

TEST_F(ZipFileTest, AddFileRefusesATakenNameAndKeepsTheFirstBytes)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "Tarsel3/User/Pads/Lead", "first"));
    EXPECT_FALSE(Add(zip, "Tarsel3/User/Pads/Lead", "second"));

    EXPECT_TRUE(Logged("This file Tarsel3/User/Pads/Lead is already in the ZipFile"));
    EXPECT_EQ(zip.GetEntries().at("Tarsel3/User/Pads/Lead"), "first");
    EXPECT_EQ(zip.GetDirectory().size(), 1u);
}

TEST_F(ZipFileTest, AddFileReadsTheStreamFromItsBeginning)
{
    std::stringstream stream("whole content");
    std::string consumed;
    stream >> consumed;
    ZipFile zip;
    ASSERT_TRUE(zip.AddFile("e", stream));
    EXPECT_EQ(zip.GetEntries().at("e"), "whole content");
}

TEST_F(ZipFileTest, ReadsAnArchiveOfAnotherToolWithExtraFields)
{
    ZipFile zip;
    ASSERT_TRUE(ReadBytes(zip, InfoZipBytes()));

    ASSERT_EQ(zip.GetEntries().size(), 2u);
    EXPECT_EQ(zip.GetEntries().at("Tarsel3/User/Pads/Lead"), "hello");
    EXPECT_EQ(zip.GetEntries().at("empty"), "");
    ASSERT_EQ(zip.GetDirectory().size(), 2u);
    EXPECT_EQ(zip.GetDirectory()[0].mName, "Tarsel3/User/Pads/Lead");
    EXPECT_EQ(zip.GetDirectory()[0].mCrc32, 0x3610a686u);
    EXPECT_EQ(zip.GetDirectory()[0].mDosDate, 0x50b1u);
    EXPECT_EQ(zip.GetDirectory()[0].mDosTime, 0x6dafu);
}

TEST_F(ZipFileTest, WhatItWritesReadsBackWithBinaryContent)
{
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary.push_back(static_cast<char>(i * 7));
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "User/Bank/bin", binary));
    ASSERT_TRUE(Add(zip, "Bank.png", std::string("\0PNG\0", 5)));

    ZipFile back;
    ASSERT_TRUE(ReadBytes(back, Written(zip)));
    EXPECT_EQ(back.GetEntries(), zip.GetEntries());
    ASSERT_EQ(back.GetDirectory().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(back.GetDirectory()[i].mName, zip.GetDirectory()[i].mName);
        EXPECT_EQ(back.GetDirectory()[i].mCrc32, zip.GetDirectory()[i].mCrc32);
        EXPECT_EQ(back.GetDirectory()[i].mDosTime, zip.GetDirectory()[i].mDosTime);
        EXPECT_EQ(back.GetDirectory()[i].mDosDate, zip.GetDirectory()[i].mDosDate);
    }
}

TEST_F(ZipFileTest, AnotherToolAcceptsWhatItWrites)
{
    if (!HasTool("unzip"))
        GTEST_SKIP() << "no unzip on this machine";
    TestSupport::TempFolder folder;
    const std::map<std::string, std::string> files = {
        {"Tarsel3/User/Pads/Lead", "preset bytes"},
        {"Tarsel3/User/Pads/Deep/Bass", BinaryBytes(70000)},
        {"Pads.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"empty", ""},
    };
    ZipFile zip;
    for (const auto& [name, content] : files)
        ASSERT_TRUE(Add(zip, name, content)) << name;
    const std::string path = (folder.Path() / "out.zip").string();
    {
        std::ofstream out(path, std::ios::binary);
        ZipFile::Write(out, zip);
    }
    EXPECT_EQ(RunQuietly("unzip -tq " + Quoted(path)), 0) << "the tool's own test of every entry and its CRC";
    const std::filesystem::path extracted = folder.Path() / "extracted";
    EXPECT_EQ(RunQuietly("unzip -q " + Quoted(path) + " -d " + Quoted(extracted.string())), 0);
    EXPECT_EQ(FilesUnder(extracted), files);
}

// Another tool shows a name as written only when the archive says it is UTF-8 (general-purpose bit 11, in the
// local header and in the directory); an ASCII name keeps no flag, and an archive written before the flag existed
// still reads with the same names.
TEST_F(ZipFileTest, ANonAsciiNameIsMarkedUtf8AndArchivesWithoutTheMarkStillRead)
{
    const std::string accented = "Tarsel3/User/B\xc3\xa4nk\xe2\x9c\x93/Lead";
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "plain", "a"));
    ASSERT_TRUE(Add(zip, accented, "b"));
    std::string bytes = Written(zip);

    const std::size_t plainLocal = 0;
    const std::size_t accentedLocal = 30 + 5 + 1;
    const std::size_t plainCentral = accentedLocal + 30 + accented.size() + 1;
    const std::size_t accentedCentral = plainCentral + 46 + 5;
    const auto get16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    ASSERT_EQ(bytes.substr(accentedLocal + 30, accented.size()), accented);
    ASSERT_EQ(bytes.substr(accentedCentral + 46, accented.size()), accented);
    EXPECT_EQ(get16(plainLocal + 6), 0u);
    EXPECT_EQ(get16(plainCentral + 8), 0u);
    EXPECT_EQ(get16(accentedLocal + 6), 0x0800u) << "local header of the non-ASCII name";
    EXPECT_EQ(get16(accentedCentral + 8), 0x0800u) << "directory record of the non-ASCII name";

    // Bytes that are no UTF-8 text (a file another program named) are never marked as UTF-8.
    ZipFile latin;
    ASSERT_TRUE(Add(latin, "Tarsel3/User/Bad/\xff\xfe\xc0\xaf", "c"));
    const std::string latinBytes = Written(latin);
    EXPECT_EQ(static_cast<unsigned char>(latinBytes[7]) & 0x08u, 0u) << "local header";
    EXPECT_EQ(static_cast<unsigned char>(latinBytes[30 + 21 + 1 + 9]) & 0x08u, 0u) << "directory record";

    ZipFile marked;
    ASSERT_TRUE(ReadBytes(marked, bytes));
    EXPECT_EQ(marked.GetEntries(), zip.GetEntries());

    Put16(bytes, accentedLocal + 6, 0);
    Put16(bytes, accentedCentral + 8, 0);
    ZipFile unmarked;
    ASSERT_TRUE(ReadBytes(unmarked, bytes)) << "an archive of an earlier version";
    EXPECT_EQ(unmarked.GetEntries(), zip.GetEntries());

    if (!HasTool("python3"))
        GTEST_SKIP() << "no python3 on this machine to read the names as another tool does";
    TestSupport::TempFolder folder;
    const std::string path = (folder.Path() / "names.zip").string();
    {
        std::ofstream out(path, std::ios::binary);
        ZipFile::Write(out, zip);
    }
    const std::string listed = (folder.Path() / "names.txt").string();
    ASSERT_EQ(RunQuietly("python3 -c 'import sys, zipfile; open(sys.argv[2], \"w\", encoding=\"utf-8\").write("
                         "\"\\n\".join(zipfile.ZipFile(sys.argv[1]).namelist()))' " +
                         Quoted(path) + " " + Quoted(listed)),
              0);
    std::ifstream in(listed, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "plain\n" + accented);
}

TEST_F(ZipFileTest, ReadsWhatAnotherToolStoresWithTheSameNamesAndBytes)
{
    if (!HasTool("zip"))
        GTEST_SKIP() << "no zip on this machine";
    TestSupport::TempFolder folder;
    const std::filesystem::path source = folder.Path() / "source";
    const std::map<std::string, std::string> files = {
        {"Pads/Lead", "preset bytes"},
        {"Pads/Deep/Bass", BinaryBytes(70000)},
        {"Bank.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"empty", ""},
        {"with space", "spaced"},
    };
    for (const auto& [name, content] : files)
    {
        std::filesystem::create_directories((source / name).parent_path());
        std::ofstream(source / name, std::ios::binary) << content;
    }

    struct Case
    {
        const char* label;
        const char* options;
        // Names of the folder entries the tool adds, with no bytes of their own.
        std::vector<std::string> folders;
    };
    const std::vector<Case> cases = {
        {"with folder entries", "-0 -r", {"Pads/", "Pads/Deep/"}},
        {"without folder entries", "-0 -r -D", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string archive = (folder.Path() / "in.zip").string();
        std::filesystem::remove(archive);
        ASSERT_EQ(RunQuietly("cd " + Quoted(source.string()) + " && zip -q " + c.options + " " + Quoted(archive) +
                      " Pads Bank.png empty 'with space'"),
                  0);
        ZipFile zip;
        std::ifstream in(archive, std::ios::binary);
        ASSERT_TRUE(ZipFile::Read(zip, in));

        std::map<std::string, std::string> expected = files;
        for (const std::string& name : c.folders)
            expected.emplace(name, "");
        EXPECT_EQ(zip.GetEntries(), ZipFile::EntryMap(expected.begin(), expected.end()));
        std::vector<std::string> directoryNames;
        for (const ZipFile::DirectoryRecord& record : zip.GetDirectory())
        {
            directoryNames.push_back(record.mName);
            EXPECT_EQ(record.mSize, expected.at(record.mName).size()) << record.mName;
        }
        std::sort(directoryNames.begin(), directoryNames.end());
        std::vector<std::string> expectedNames;
        for (const auto& entry : expected)
            expectedNames.push_back(entry.first);
        EXPECT_EQ(directoryNames, expectedNames);
    }
}

TEST_F(ZipFileTest, AStreamWithoutAnArchiveGivesFalseAndAnEmptyMap)
{
    for (const std::string& bytes : {std::string(), std::string("just some text, no archive here"),
                                     std::string(21, 'P')})
    {
        ZipFile zip;
        ASSERT_TRUE(Add(zip, "left over", "x"));
        EXPECT_FALSE(ReadBytes(zip, bytes));
        EXPECT_TRUE(zip.GetEntries().empty());
        EXPECT_TRUE(zip.GetDirectory().empty());
    }
    EXPECT_TRUE(Logged("No zip archive found"));
}

// Each mutation damages one field of the Info-ZIP archive; every one must be refused whole.
struct Damage
{
    const char* what;
    std::function<void(std::string&)> apply;
};

TEST_F(ZipFileTest, RefusesEveryDamagedFieldWholeAndLeavesTheArchiveAsItWas)
{
    // Offsets in kInfoZipArchive: local "Lead" 0 (data at 80), local "empty" 85, central "Lead" 148,
    // central "empty" 240, end record 315.
    const std::vector<Damage> damages = {
        {"a byte of the content, so the CRC fails", [](std::string& b) { b[80] ^= 1; }},
        {"the central CRC", [](std::string& b) { b[148 + 16] ^= 1; }},
        {"a size larger than the bytes present", [](std::string& b) {
             Put32(b, 148 + 20, 0x7FFFFFF0);
             Put32(b, 148 + 24, 0x7FFFFFF0);
         }},
        {"two different sizes", [](std::string& b) { Put32(b, 148 + 20, 4); }},
        {"a local offset past the directory", [](std::string& b) { Put32(b, 148 + 42, 0xFFFFFF00); }},
        {"a local offset that points at no header", [](std::string& b) { Put32(b, 148 + 42, 3); }},
        {"a name length past the directory", [](std::string& b) { Put16(b, 240 + 28, 0xFFFF); }},
        {"an entry count larger than the directory", [](std::string& b) {
             Put16(b, 315 + 8, 0xFFFF);
             Put16(b, 315 + 10, 0xFFFF);
         }},
        {"an entry count smaller than the directory", [](std::string& b) {
             Put16(b, 315 + 8, 1);
             Put16(b, 315 + 10, 1);
         }},
        {"the two counts disagree", [](std::string& b) { Put16(b, 315 + 8, 1); }},
        {"a directory offset past the end", [](std::string& b) { Put32(b, 315 + 16, 0xFFFFFFF0); }},
        {"a directory size that misses the end record", [](std::string& b) { Put32(b, 315 + 12, 10); }},
        {"a comment length past the end", [](std::string& b) { Put16(b, 315 + 20, 5); }},
        {"a deflated entry", [](std::string& b) {
             Put16(b, 148 + 10, 8);
             Put16(b, 8, 8);
         }},
        {"an encrypted entry", [](std::string& b) { Put16(b, 148 + 8, 1); }},
        {"a local name that differs from the central one", [](std::string& b) { b[30] = 'X'; }},
        {"the same name twice", [](std::string& b) {
             // Both entries named "empty": rename "Lead" in place is impossible (other length), so point
             // the first record at the second local header and name.
             Put32(b, 148 + 42, 85);
             Put16(b, 148 + 28, 5);
             Put32(b, 148 + 16, 0);
             Put32(b, 148 + 20, 0);
             Put32(b, 148 + 24, 0);
             Put16(b, 148 + 30, 0x18 + 17);
             b.replace(148 + 46, 5, "empty");
         }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        std::string bytes = InfoZipBytes();
        damage.apply(bytes);
        ZipFile zip;
        ASSERT_TRUE(Add(zip, "kept", "k"));
        EXPECT_THROW(ReadBytes(zip, bytes), CException);
        ZipFile::EntryMap fromFile;
        EXPECT_THROW(ReadFromFile(fromFile, bytes), CException) << "read from its file";
        EXPECT_EQ(zip.GetEntries().size(), 1u);
        EXPECT_EQ(zip.GetEntries().count("kept"), 1u);
        EXPECT_EQ(zip.GetDirectory().size(), 1u);
    }
}

// A whole archive in a form this reader does not take is told apart from a damaged one, so that the
// user hears what it is: the ZIP64 form of an archive too large for the plain one, a compressed or an
// encrypted entry, several disks. A damaged field stays damage.
TEST_F(ZipFileTest, AnArchiveInAFormItDoesNotReadIsUnsupportedNotDamaged)
{
    // Offsets in kInfoZipArchive as above: central "Lead" 148, end record 315.
    const std::vector<Damage> forms = {
        {"the ZIP64 form", [](std::string& b) {
             // Its end record and the locator pointing at it, before the plain end record.
             std::string zip64(76, '\0');
             Put32(zip64, 0, 0x06064b50);
             Put32(zip64, 4, 44);
             Put32(zip64, 24, 2);
             Put32(zip64, 32, 2);
             Put32(zip64, 40, 0xa7);
             Put32(zip64, 48, 0x94);
             Put32(zip64, 56, 0x07064b50);
             Put32(zip64, 64, 315);
             Put32(zip64, 72, 1);
             b.insert(315, zip64);
         }},
        {"a deflated entry", [](std::string& b) {
             Put16(b, 148 + 10, 8);
             Put16(b, 8, 8);
         }},
        {"an encrypted entry", [](std::string& b) { Put16(b, 148 + 8, 1); }},
        {"several disks", [](std::string& b) { Put16(b, 315 + 4, 1); }},
    };
    const auto unsupported = [](const std::function<void()>& read) {
        try
        {
            read();
        }
        catch (const ZipFileReader::Unsupported&)
        {
            return true;
        }
        catch (const CException&)
        {
        }
        return false;
    };
    for (const Damage& form : forms)
    {
        SCOPED_TRACE(form.what);
        std::string bytes = InfoZipBytes();
        form.apply(bytes);
        ZipFile zip;
        EXPECT_TRUE(unsupported([&] { ReadBytes(zip, bytes); }));
        ZipFile::EntryMap fromFile;
        EXPECT_TRUE(unsupported([&] { ReadFromFile(fromFile, bytes); })) << "read from its file";
    }
    std::string damaged = InfoZipBytes();
    Put32(damaged, 148 + 20, 4);
    ZipFile zip;
    EXPECT_THROW(ReadBytes(zip, damaged), CException);
    EXPECT_FALSE(unsupported([&] { ReadBytes(zip, damaged); })) << "two different sizes are damage";
}

TEST_F(ZipFileTest, RefusesEntriesThatShareBytes)
{
    // Entry "a" carries inside its bytes a complete local header of "b"; pointing the directory record
    // of "b" there would let each entry's bytes be counted twice.
    ZipFile inner;
    ASSERT_TRUE(Add(inner, "b", "xy"));
    const std::string innerBytes = Written(inner).substr(0, 33);
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a", innerBytes));
    ASSERT_TRUE(Add(zip, "b", "xy"));
    std::string bytes = Written(zip);
    ZipFile back;
    ASSERT_TRUE(ReadBytes(back, bytes));

    // Central record of "b": after the two local entries (30 + 1 + 33, then 30 + 1 + 2) and the 47-byte
    // record of "a". Its local header moves to offset 31, inside the bytes of "a".
    const std::size_t centralB = 64 + 33 + 47;
    Put32(bytes, centralB + 42, 31);
    EXPECT_THROW(ReadBytes(back, bytes), CException);
}

TEST_F(ZipFileTest, EveryTruncationIsRefusedWhole)
{
    const std::string bytes = InfoZipBytes();
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        ZipFile zip;
        try
        {
            EXPECT_FALSE(ReadBytes(zip, bytes.substr(0, length)));
        }
        catch (const CException&)
        {
        }
        EXPECT_TRUE(zip.GetEntries().empty());
        ZipFile::EntryMap fromFile;
        try
        {
            EXPECT_FALSE(ReadFromFile(fromFile, bytes.substr(0, length))) << "read from its file";
        }
        catch (const CException&)
        {
        }
        EXPECT_TRUE(fromFile.empty());
    }
}

TEST_F(ZipFileTest, ACommentAfterTheEndRecordIsAccepted)
{
    std::string bytes = InfoZipBytes();
    Put16(bytes, 315 + 20, 10);
    bytes += "PK\x05\x06 traps";
    ZipFile zip;
    ASSERT_TRUE(ReadBytes(zip, bytes));
    EXPECT_EQ(zip.GetEntries().at("Tarsel3/User/Pads/Lead"), "hello");
}

} // namespace

// A large archive is checked a few megabytes at a time, each step asking whether to stop: a stop
// ends the reading there and leaves the archive it would have filled as it was.
TEST_F(ZipFileTest, AStopRequestEndsTheCheckOfALargeEntryPartWayAndLeavesTheArchiveAsItWas)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "big", std::string(9u << 20, 'b')));
    ASSERT_TRUE(Add(zip, "small", "s"));
    const std::string bytes = Written(zip);

    int asked = 0;
    ZipFile whole;
    ASSERT_TRUE(ZipFile::Read(whole, bytes, [&] { return ++asked < 0; }));
    EXPECT_EQ(whole.GetEntries(), zip.GetEntries());
    // Asked after each 4 MB checked; nothing is asked of a small archive.
    EXPECT_EQ(asked, 2);
    ZipFile small;
    ASSERT_TRUE(ZipFile::Read(small, InfoZipBytes(), [&] { return ++asked < 0; }));
    EXPECT_EQ(asked, 2);

    ZipFile kept;
    ASSERT_TRUE(Add(kept, "kept", "k"));
    for (const int stopAt : {1, 2})
    {
        int question = 0;
        EXPECT_FALSE(ZipFile::Read(kept, bytes, [&] { return ++question >= stopAt; })) << stopAt;
        EXPECT_EQ(question, stopAt) << "no question after the stop";
        ASSERT_EQ(kept.GetEntries().size(), 1u);
        EXPECT_EQ(kept.GetEntries().begin()->first, "kept");
    }
}

// An archive of many small entries holds few bytes to check but many records (up to 65,535): the
// stop is asked every few thousand records as well, so that it ends the parse of the directory,
// the check of the local headers and the copy of the entries wherever it comes.
TEST_F(ZipFileTest, AStopRequestEndsTheReadOfAnArchiveOfManySmallEntries)
{
    ZipFile zip;
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE(Add(zip, "e" + std::to_string(i), ""));
    const std::string bytes = Written(zip);

    int asked = 0;
    ZipFile whole;
    ASSERT_TRUE(ZipFile::Read(whole, bytes, [&] { return ++asked < 0; }));
    EXPECT_EQ(whole.GetEntries().size(), 20000u);
    // 20,000 records in each of the three passes, a question every 4,096.
    EXPECT_EQ(asked, 14);

    const struct
    {
        const char* where;
        int stopAt;
    } cases[] = {{"the directory", 1}, {"the local headers", 7}, {"the copies", 12}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        ZipFile kept;
        ASSERT_TRUE(Add(kept, "kept", "k"));
        int question = 0;
        EXPECT_FALSE(ZipFile::Read(kept, bytes, [&] { return ++question >= c.stopAt; }));
        EXPECT_EQ(question, c.stopAt) << "no question after the stop";
        ASSERT_EQ(kept.GetEntries().size(), 1u);
        EXPECT_EQ(kept.GetEntries().begin()->first, "kept");
    }
}

// An archive read from its file gives the entries a read of its bytes gives, the fixture of another
// tool, names beyond ASCII and entries of every size alike, in name order. The directory is read when
// the file is opened, an entry's bytes only when that entry is read (a damaged entry never read
// troubles no other), a block of 64 KB at a time with a stop question between two; its first bytes
// alone when asked for them.
TEST_F(ZipFileTest, AnArchiveReadFromItsFileGivesTheEntriesOfAReadEachWhenItIsRead)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "big", BinaryBytes(9u << 20)));
    ASSERT_TRUE(Add(zip, "small", "s"));
    ASSERT_TRUE(Add(zip, "empty", ""));
    ASSERT_TRUE(Add(zip, "Tarsel3/User/B\xc3\xa4nk/Lead", "b"));
    for (const std::string& bytes : {InfoZipBytes(), Written(zip)})
    {
        ZipFile read;
        ASSERT_TRUE(ReadBytes(read, bytes));
        ZipFile::EntryMap fromFile;
        ASSERT_TRUE(ReadFromFile(fromFile, bytes));
        EXPECT_EQ(fromFile, read.GetEntries());
    }

    TestSupport::TempFolder folder;
    std::string bytes = Written(zip);
    // The last byte of "big" (its local header at 0, 30 + 3 bytes of header and name before its bytes).
    bytes[30 + 3 + (9u << 20) - 1] ^= 1;
    const std::string path = folder.Write("damaged-big.zip", bytes);
    ZipFileReader reader;
    ASSERT_EQ(OpenReader(reader, path), ZipFileReader::Status::Read);
    const std::vector<ZipFileReader::Entry>& entries = reader.GetEntries();
    std::vector<std::string> names;
    for (const ZipFileReader::Entry& entry : entries)
        names.push_back(entry.mName);
    EXPECT_EQ(names, (std::vector<std::string>{"Tarsel3/User/B\xc3\xa4nk/Lead", "big", "empty", "small"}));
    std::string content;
    ASSERT_EQ(reader.ReadEntry(entries[3], content, {}), ZipFileReader::Status::Read);
    EXPECT_EQ(content, "s");
    EXPECT_THROW(reader.ReadEntry(entries[1], content, {}), CException) << "its CRC, when it is read";
    EXPECT_TRUE(content.empty());
    // A head is read unchecked: the CRC covers the whole entry only.
    ASSERT_EQ(reader.ReadHead(entries[1], 10, content, {}), ZipFileReader::Status::Read);
    EXPECT_EQ(content, zip.GetEntries().at("big").substr(0, 10));
    ASSERT_EQ(reader.ReadHead(entries[3], 10, content, {}), ZipFileReader::Status::Read);
    EXPECT_EQ(content, "s");
    ASSERT_EQ(reader.ReadEntry(entries[2], content, {}), ZipFileReader::Status::Read);
    EXPECT_EQ(content, "");

    const std::string goodPath = folder.Write("good.zip", Written(zip));
    ASSERT_EQ(OpenReader(reader, goodPath), ZipFileReader::Status::Read);
    const ZipFileReader::Entry& big = reader.GetEntries()[1];
    ASSERT_EQ(big.mName, "big");
    int asked = 0;
    ASSERT_EQ(reader.ReadEntry(big, content, [&] { return ++asked < 0; }), ZipFileReader::Status::Read);
    EXPECT_EQ(content, zip.GetEntries().at("big"));
    EXPECT_EQ(asked, (9 << 20) / (64 << 10) - 1) << "between two blocks of 64 KB";
    for (const int stopAt : {1, 100})
    {
        int question = 0;
        EXPECT_EQ(reader.ReadEntry(big, content, [&] { return ++question >= stopAt; }), ZipFileReader::Status::Stopped);
        EXPECT_EQ(question, stopAt);
        EXPECT_TRUE(content.empty());
    }
    ASSERT_EQ(OpenReader(reader, folder.Write("none.zip", "no archive in here")), ZipFileReader::Status::NoArchive);
    EXPECT_TRUE(reader.GetEntries().empty());

    // An entry's bytes read through a stream that tells and seeks inside them.
    ASSERT_EQ(OpenReader(reader, goodPath), ZipFileReader::Status::Read);
    ASSERT_EQ(reader.ReadEntry(reader.GetEntries()[1], content, {}), ZipFileReader::Status::Read);
    Norvane::ViewInputStream in(content);
    std::string head(4, '\0');
    ASSERT_TRUE(in.read(head.data(), 4));
    EXPECT_EQ(head, content.substr(0, 4));
    EXPECT_EQ(in.tellg(), std::streampos(4));
    in.seekg(-1, std::ios::end);
    EXPECT_EQ(in.tellg(), std::streampos((9 << 20) - 1));
    EXPECT_EQ(in.get(), static_cast<unsigned char>(content.back()));
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    in.clear();
    in.seekg(1, std::ios::end);
    EXPECT_TRUE(in.fail()) << "a seek past the entry's end";
    in.clear();
    in.seekg(0);
    EXPECT_EQ(in.tellg(), std::streampos(0));
    ASSERT_EQ(reader.ReadEntry(reader.GetEntries()[2], content, {}), ZipFileReader::Status::Read);
    Norvane::ViewInputStream empty(content);
    EXPECT_EQ(empty.get(), std::char_traits<char>::eof());
}

// Another process may cut the file short or change it after its directory was read: an entry whose
// bytes are no longer there is CutShort, one whose bytes changed fails its CRC, and both leave nothing
// read. What was read with the directory stays good: a file cut short after its last entry still
// gives every entry, as does a file renamed over (the reader holds the file it opened).
TEST_F(ZipFileTest, AFileCutShortOrChangedAfterItsDirectoryWasReadFailsTheEntriesItTookAway)
{
    ZipFile zip;
    ASSERT_TRUE(Add(zip, "a", std::string(200000, 'a')));
    ASSERT_TRUE(Add(zip, "b", BinaryBytes(300000)));
    const std::string bytes = Written(zip);
    const std::size_t bStart = 30 + 1 + 200000;
    const std::size_t directoryStart = bStart + 30 + 1 + 300000;
    enum class Outcome
    {
        Read,
        CutShort,
        Damaged,
    };
    const struct
    {
        const char* what;
        std::function<void(const std::string& path)> change;
        Outcome a;
        Outcome b;
    } cases[] = {
        {"cut to nothing", [](const std::string& path) { std::filesystem::resize_file(path, 0); }, Outcome::CutShort,
         Outcome::CutShort},
        {"cut inside the bytes of b",
         [&](const std::string& path) { std::filesystem::resize_file(path, bStart + 30 + 1 + 1000); }, Outcome::Read,
         Outcome::CutShort},
        {"cut after the last entry",
         [&](const std::string& path) { std::filesystem::resize_file(path, directoryStart); }, Outcome::Read,
         Outcome::Read},
        {"a byte of b changed",
         [&](const std::string& path) {
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(static_cast<std::streamoff>(bStart + 30 + 1 + 150000));
             file.put('!');
         },
         Outcome::Read, Outcome::Damaged},
        {"another file renamed over it",
         [](const std::string& path) {
             std::ofstream(path + ".new") << "something else";
             std::filesystem::rename(path + ".new", path);
         },
         Outcome::Read, Outcome::Read},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::TempFolder folder;
        const std::string path = folder.Write("archive.zip", bytes);
        ZipFileReader reader;
        ASSERT_EQ(OpenReader(reader, path), ZipFileReader::Status::Read);
        c.change(path);
        ASSERT_EQ(reader.GetEntries().size(), 2u);
        const std::pair<ZipFileReader::Entry, Outcome> expected[] = {{reader.GetEntries()[0], c.a},
                                                                     {reader.GetEntries()[1], c.b}};
        for (const auto& [entry, outcome] : expected)
        {
            SCOPED_TRACE(entry.mName);
            std::string content = "left over";
            switch (outcome)
            {
            case Outcome::Read:
                ASSERT_EQ(reader.ReadEntry(entry, content, {}), ZipFileReader::Status::Read);
                EXPECT_EQ(content, zip.GetEntries().at(entry.mName));
                break;
            case Outcome::CutShort:
                EXPECT_THROW(reader.ReadEntry(entry, content, {}), ZipFileReader::CutShort);
                EXPECT_TRUE(content.empty());
                break;
            case Outcome::Damaged:
                try
                {
                    reader.ReadEntry(entry, content, {});
                    ADD_FAILURE() << "read";
                }
                catch (const ZipFileReader::CutShort&)
                {
                    ADD_FAILURE() << "taken for cut short";
                }
                catch (const CException& e)
                {
                    EXPECT_NE(std::string(e.what()).find("the CRC of b does not match its bytes"), std::string::npos)
                        << e.what();
                }
                EXPECT_TRUE(content.empty());
                break;
            }
        }
    }}
