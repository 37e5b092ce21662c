#include "State/StateStream.h"

#include "Preset/PresetArchive.h"

#include "CLog.h"

#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Norvane::WrapperLib {

using JuceNorvaneLib::PresetData;
using Steinberg::IBStream;
using Steinberg::int32;
using Steinberg::int64;

namespace {

int64 Tell(IBStream* stream)
{
    int64 position = 0;
    if (stream->tell(&position) != Steinberg::kResultOk || position < 0)
        throw std::runtime_error("cannot tell the position of the state stream");
    return position;
}

int64 SeekTo(IBStream* stream, int64 position, int32 mode)
{
    int64 result = 0;
    if (stream->seek(position, mode, &result) != Steinberg::kResultOk || result < 0)
        throw std::runtime_error("cannot seek in the state stream");
    return result;
}

// Bytes from the current position to the end; the position is left unchanged.
int64 RemainingSize(IBStream* stream)
{
    const int64 start = Tell(stream);
    const int64 end = SeekTo(stream, 0, IBStream::kIBSeekEnd);
    SeekTo(stream, start, IBStream::kIBSeekSet);
    if (end < start)
        throw std::runtime_error("the state stream ends before its current position");
    return end - start;
}

std::uint32_t ReadBigEndian32(const std::string& bytes, std::size_t offset)
{
    const auto byte = [&bytes, offset](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Layout of the VST 2 persistence blocks (big-endian 32-bit fields).
constexpr std::size_t kVstWHeaderFixedBytes = 8;   // "VstW" and the size of the rest of the header
constexpr std::size_t kCcnKMagicOffset = 8;        // after "CcnK" and the block size
constexpr std::size_t kBankChunkSizeOffset = 156;  // after the bank header and its reserved bytes
constexpr std::size_t kProgramChunkSizeOffset = 56; // after the program header and its 28-byte name

} // namespace

std::string ReadRemainingBytes(IBStream* stream)
{
    const int64 size = RemainingSize(stream);
    if (size > std::numeric_limits<int32>::max())
        throw std::runtime_error("the state stream is larger than one read can take");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    int32 received = 0;
    if (size > 0 && (stream->read(bytes.data(), static_cast<int32>(size), &received) != Steinberg::kResultOk ||
                     received < 0))
        received = 0;
    if (received < size)
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "error while reading in IBstream");
        // Only what arrived: a zero-filled tail would be parsed as if it were state.
        bytes.resize(static_cast<std::size_t>(received));
    }
    return bytes;
}

bool WriteStateArchive(IBStream* stream, const PresetData& record)
{
    std::ostringstream text;
    PresetData copy = record;
    JuceNorvaneLib::WritePresetDataArchive(text, copy);
    std::string bytes = std::move(text).str();
    int32 written = 0;
    const bool fits = bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int32>::max());
    if (!fits || stream->write(bytes.data(), static_cast<int32>(bytes.size()), &written) != Steinberg::kResultOk ||
        written != static_cast<int32>(bytes.size()))
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "error while writing in IBstream");
        return false;
    }
    return true;
}

void ReadStateArchive(PresetData& record, IBStream* stream)
{
    std::istringstream text(ReadRemainingBytes(stream));
    JuceNorvaneLib::ReadPresetDataArchive(record, text);
}

void FindStateArchiveInStream(IBStream* stream)
{
    const int64 start = Tell(stream);
    const std::string bytes = ReadRemainingBytes(stream);
    std::vector<std::size_t> hits;
    for (std::size_t at = bytes.find(kStateArchiveSignature); at != std::string::npos && hits.size() < 2;
         at = bytes.find(kStateArchiveSignature, at + 1))
        hits.push_back(at);

    if (hits.empty())
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "No VST3 State found in IBstream");
        SeekTo(stream, start, IBStream::kIBSeekSet);
        return;
    }
    // The hits count from where the search began, not from the start of the stream.
    const std::size_t chosen = hits.size() == 1 ? hits[0] : hits[1];
    SeekTo(stream, start + static_cast<int64>(chosen), IBStream::kIBSeekSet);
}

bool StreamBeginsWithArchiveSignature(IBStream* stream)
{
    const int64 start = Tell(stream);
    const int64 size = RemainingSize(stream);
    if (size <= static_cast<int64>(kStateArchiveSignature.size()))
        return false;
    std::string head(kStateArchiveSignature.size(), '\0');
    int32 received = 0;
    const Steinberg::tresult result = stream->read(head.data(), static_cast<int32>(head.size()), &received);
    SeekTo(stream, start, IBStream::kIBSeekSet);
    return result == Steinberg::kResultOk && received == static_cast<int32>(head.size()) &&
           head == kStateArchiveSignature;
}

std::optional<std::string> ReadVst2StateChunk(IBStream* stream)
{
    const int64 start = Tell(stream);
    const std::string bytes = ReadRemainingBytes(stream);
    SeekTo(stream, start, IBStream::kIBSeekSet);

    std::size_t block = 0;
    if (bytes.compare(0, 4, "VstW") == 0)
    {
        if (bytes.size() < kVstWHeaderFixedBytes)
            throw std::runtime_error("VST 2 state header cut short");
        const std::uint64_t headerBytes = kVstWHeaderFixedBytes + std::uint64_t{ReadBigEndian32(bytes, 4)};
        if (headerBytes > bytes.size())
            throw std::runtime_error("VST 2 state header larger than the state");
        block = static_cast<std::size_t>(headerBytes);
        if (bytes.compare(block, 4, "CcnK") != 0)
            throw std::runtime_error("VST 2 state without its CcnK block");
    }
    else if (bytes.compare(0, 4, "CcnK") != 0)
        return std::nullopt;

    const std::size_t available = bytes.size() - block;
    if (available < kCcnKMagicOffset + 4)
        throw std::runtime_error("VST 2 state block cut short");
    const std::string magic = bytes.substr(block + kCcnKMagicOffset, 4);
    std::size_t sizeOffset = 0;
    if (magic == "FBCh")
        sizeOffset = kBankChunkSizeOffset;
    else if (magic == "FPCh")
        sizeOffset = kProgramChunkSizeOffset;
    else
        return std::string(); // plain parameter lists: no chunk to restore from

    if (available < sizeOffset + 4)
        throw std::runtime_error("VST 2 state block cut short");
    const std::uint32_t chunkSize = ReadBigEndian32(bytes, block + sizeOffset);
    const std::size_t chunkStart = block + sizeOffset + 4;
    if (chunkSize > bytes.size() - chunkStart)
        throw std::runtime_error("VST 2 state chunk larger than the state");
    return bytes.substr(chunkStart, chunkSize);
}

namespace {

void LogConditionFailure(int line, const char* explanation)
{
    CSingleton<CLog>::GetInstance().Log("state", CLog::Error, "Condition failed  => false\nin file : ",
                                        Norvane::Detail::SourceFileName(__FILE__), ':', line, '\n', explanation);
}

void ParseArchiveText(const std::string& bytes, PresetData& record)
{
    std::istringstream text(bytes);
    JuceNorvaneLib::ReadPresetDataArchive(record, text);
}

} // namespace

StateReadResult ReadHostState(IBStream* stream, PresetData& target, const JuceNorvaneLib::PresetDataId* originSource)
{
    CSingleton<CLog>::GetInstance().Log("state", CLog::Debug, "readState");
    if (stream == nullptr)
    {
        NORVANE_LOG("state", CLog::Notice, "Empty component state");
        return kStateNothingToRead;
    }
    try
    {
        const int64 start = Tell(stream);
        char first = 0;
        int32 received = 0;
        if (stream->read(&first, 1, &received) != Steinberg::kResultOk || received != 1)
        {
            NORVANE_LOG("state", CLog::Notice, "Size null");
            return kStateNothingToRead;
        }
        SeekTo(stream, start, IBStream::kIBSeekSet);

        // A fresh record: members an older archive lacks must not come from an earlier state.
        PresetData record;
        if (const std::optional<std::string> chunk = ReadVst2StateChunk(stream))
        {
            if (chunk->empty())
            {
                CSingleton<CLog>::GetInstance().Log("state", CLog::Error, "VST 2 state without a chunk");
                return kStateReadFailed;
            }
            ParseArchiveText(*chunk, record);
        }
        else
        {
            SeekTo(stream, start, IBStream::kIBSeekSet);
            try
            {
                ReadStateArchive(record, stream);
            }
            catch (const std::exception&)
            {
                SeekTo(stream, start, IBStream::kIBSeekSet);
                // A state that begins as ours but does not parse is damaged: nothing of it may be
                // applied, and a search could only find an archive nested inside it.
                if (StreamBeginsWithArchiveSignature(stream))
                    throw;
                FindStateArchiveInStream(stream);
                ReadStateArchive(record, stream);
            }
        }

        if (IsUnsafeStateName(record.mId.mName) || IsUnsafeStateName(record.mId.mBank))
        {
            CSingleton<CLog>::GetInstance().Log("state", CLog::Warning,
                                                "Preset or bank name of the state refused; stored as STATE");
            record.mId.mName = "STATE";
            record.mId.mBank = "STATE";
        }
        record.mId.mTransientFlag = 1;
        record.mId.mTransientText = (originSource != nullptr ? *originSource : record.mId).mExtraText;
        record.mId.mTransientWord = 0;
        record.UpgradeToCurrentVersion();
        target = std::move(record);
        return kStateRead;
    }
    catch (const std::exception& e)
    {
        LogConditionFailure(__LINE__, e.what());
    }
    catch (...)
    {
        LogConditionFailure(__LINE__, "unknown exception");
    }
    return kStateReadFailed;
}

bool IsUnsafeStateName(const std::string& name)
{
    if (name == "." || name == ".." || name.size() > 255)
        return true;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace Norvane::WrapperLib
