/*
 * Turns sample records into archive bytes and back, and decides which folder an instrument's
 * samples are read from. WriteInteger and Reader are the two halves of one integer format, on
 * which SerializeAudioSample and DeserializeAudioSample build with the same field order. The
 * folder search prefers the machine-wide folder and falls back to one beside the plug-in bundle.
 * Archive faults and the folder chosen are reported through the log. The manager also tells its
 * listeners when it is destroyed.
 */
#include "Samples/ISamplesManager.h"

#include "CLog.h"
#include "MachineWideFolder.h"
#include "ModulePath.h"
#include "stlutils/PlatformFolders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib {

std::string SampleErrorText(std::uint32_t code)
{
    // A text's position is its code, so 6 gives "File not found on filesystem"; codes from 11 up
    // give an empty string.
    static constexpr std::array<std::string_view, 11> kTexts = {
        "Success",
        "Internal error",
        "Indexer not found",
        "Path not found in indexer",
        "Path doesn't exist on filesystem",
        "Invalid folder path format",
        "File not found on filesystem",
        "Invalid filename format",
        "Invalid node dependency",
        "Empty sample",
        "Path to sample file is too long",
    };
    return code < kTexts.size() ? std::string(kTexts[code]) : std::string();
}

namespace {

constexpr std::string_view kSignature = "serialization::archive";
constexpr std::uint8_t kLibraryVersion = 10;

// An archive fault, named the way the archive library names it, so that log lines read the same.
struct ArchiveError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Integers of the portable archive: a signed count byte, then the magnitude's bytes, least
// significant first; a negative count for a negative value.
void WriteInteger(std::string& out, std::int64_t value)
{
    if (value == 0)
    {
        out.push_back('\0');
        return;
    }
    const bool negative = value < 0;
    // Unsigned subtraction also works for the lowest int64 value, whose negation would overflow.
    // For -300 the magnitude is 0x012C, written as the count -2 and the bytes 2C 01.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string bytes;
    while (magnitude != 0)
    {
        bytes.push_back(static_cast<char>(magnitude & 0xFFu));
        magnitude >>= 8;
    }
    const auto count = static_cast<std::int8_t>(bytes.size());
    out.push_back(static_cast<char>(negative ? -count : count));
    out += bytes;
}

// Reads from a view it does not own, so the bytes must outlive it. mPosition never passes the end
// of the view, which keeps the subtraction in Raw from wrapping around.
class Reader
{
public:
    explicit Reader(std::string_view bytes) : mBytes(bytes) {}

    std::uint8_t Byte()
    {
        if (mPosition >= mBytes.size())
            throw ArchiveError("input stream error");
        return static_cast<std::uint8_t>(mBytes[mPosition++]);
    }

    void Raw(char* target, std::size_t count)
    {
        if (mBytes.size() - mPosition < count)
            throw ArchiveError("input stream error");
        std::memcpy(target, mBytes.data() + mPosition, count);
        mPosition += count;
    }

    // width is the largest number of magnitude bytes the caller accepts: with 4, a count of 5 or
    // -5 throws. The bytes FE 2C 01 give -300.
    std::int64_t Integer(std::size_t width)
    {
        const auto count = static_cast<std::int8_t>(Byte());
        if (count == 0)
            return 0;
        const bool negative = count < 0;
        const std::size_t size = negative ? static_cast<std::size_t>(-count) : static_cast<std::size_t>(count);
        if (size > width)
            throw ArchiveError("integer cannot be represented");
        std::uint64_t magnitude = 0;
        for (std::size_t i = 0; i < size; ++i)
            magnitude |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    }

private:
    std::string_view mBytes;
    std::size_t mPosition = 0;
};

void LogDeserializeError(std::string_view text)
{
    NORVANE_LOG("parameters", CLog::Error, text);
}

// Looks at the entry itself without following it, so a link whose target is gone still counts as
// existing.
bool ExistsAtAll(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool IsUnusable(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!ExistsAtAll(folder))
        return true;
    if (std::filesystem::status(folder, error).permissions() == std::filesystem::perms::none)
        return true;
    // is_empty is also true for a file of zero bytes, so the directory test limits this to
    // folders.
    return std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error);
}

// The folder that holds the plug-in bundle: above "<bundle>/Contents/<platform>/" when the module
// lives in one, else the module's own folder.
std::string BundleParentFolder()
{
    const std::filesystem::path module = GetDyLibFullPath();
    if (module.empty())
        return {};
    std::filesystem::path folder = module.parent_path();
    const std::filesystem::path platformFolder(stlutils::Platform::kBundleBinaryFolder);
    // Three steps up from the platform folder: a module in the platform folder of
    // /plugs/Synth/Contents gives /plugs. Without this layout the module's own folder stays.
    if (folder.filename() == platformFolder.filename() && folder.parent_path().filename() == "Contents")
        folder = folder.parent_path().parent_path().parent_path();
    return folder.string();
}

} // namespace

// A path longer than kMaxPathLength is cut. mPath is zeroed first so that the bytes behind the
// path are the same in equal samples, as operator== compares the whole buffer.
ISamplesManager::AudioSample::AudioSample(std::string_view path, std::int32_t tag, std::int32_t folderIndex)
    : mPath{}, mPathLength(std::min(path.size(), kMaxPathLength)), mTag(tag), mFolderIndex(folderIndex)
{
    std::memcpy(mPath, path.data(), static_cast<std::size_t>(mPathLength));
}

bool ISamplesManager::AudioSample::operator==(const AudioSample& other) const
{
    return std::memcmp(mPath, other.mPath, kPathBytes) == 0 && mPathLength == other.mPathLength &&
           mTag == other.mTag && mFolderIndex == other.mFolderIndex;
}

ISamplesManager::~ISamplesManager()
{
    // Copied first: a listener may unregister itself while it hears about the deletion.
    const std::set<IListener*> listeners = mListeners;
    // The loop walks the copy, so a listener that is unregistered meanwhile is still called. The
    // part of the manager that belongs to a derived class is already gone by then.
    for (IListener* listener : listeners)
        listener->OnSamplesManagerDeleted(this);
    mListeners.clear();
}

// DeserializeAudioSample reads the fields in this order, so the two change together. The path
// starts at byte 29: 24 for the signature and its length, 2 for the version, 1 for the flags and 2
// for the zeros.
std::string ISamplesManager::SerializeAudioSample(const AudioSample& sample)
{
    std::string out;
    out.reserve(300);
    WriteInteger(out, static_cast<std::int64_t>(kSignature.size()));
    out += kSignature;
    WriteInteger(out, kLibraryVersion);
    out.push_back('\0'); // archive flags
    WriteInteger(out, 0); // class not tracked
    WriteInteger(out, 0); // class version
    out.append(sample.mPath, AudioSample::kPathBytes);
    WriteInteger(out, static_cast<std::int64_t>(sample.mPathLength));
    WriteInteger(out, sample.mTag);
    WriteInteger(out, sample.mFolderIndex);
    return out;
}

ISamplesManager::AudioSample ISamplesManager::DeserializeAudioSample(const void* data, std::size_t size)
{
    return DeserializeAudioSample(std::string(static_cast<const char*>(data), size));
}

ISamplesManager::AudioSample ISamplesManager::DeserializeAudioSample(const std::string& bytes)
{
    AudioSample sample;
    // Gives a default sample without a log line. A written archive cannot be taken for this case,
    // since it starts with 1, the count byte of the signature's length.
    if (bytes.empty() || bytes.front() == '\0')
        return sample;
    try
    {
        Reader reader(bytes);
        const std::int64_t signatureLength = reader.Integer(8);
        if (signatureLength != static_cast<std::int64_t>(kSignature.size()))
            throw ArchiveError("invalid signature");
        char signature[kSignature.size()];
        reader.Raw(signature, sizeof signature);
        if (std::string_view(signature, sizeof signature) != kSignature)
            throw ArchiveError("invalid signature");
        if (reader.Integer(8) > kLibraryVersion)
            throw ArchiveError("unsupported version");
        // The next three values are not used, but must be read to reach the path.
        reader.Byte(); // archive flags
        reader.Integer(4); // tracking
        reader.Integer(4); // class version

        char path[AudioSample::kPathBytes];
        reader.Raw(path, sizeof path);
        std::memcpy(sample.mPath, path, sizeof path);
        // The last byte stays NUL whatever was stored, so the path always ends inside the record.
        sample.mPath[AudioSample::kMaxPathLength] = '\0';
        const std::int64_t length = reader.Integer(8);
        if (length < 0 || length > static_cast<std::int64_t>(AudioSample::kMaxPathLength))
            throw ArchiveError("invalid path length");
        sample.mPathLength = static_cast<std::uint64_t>(length);
        sample.mTag = static_cast<std::int32_t>(reader.Integer(4));
        sample.mFolderIndex = static_cast<std::int32_t>(reader.Integer(4));
    }
    catch (const ArchiveError& error)
    {
        // ArchiveError is a std::exception too, so its handler has to come first. After either
        // handler the caller gets the sample as far as it was filled, and learns of the fault only
        // from the log.
        LogDeserializeError(std::string("[AudioSample]: Unable to deserialize audio sample data, boost exception: ") +
                            error.what());
    }
    catch (const std::exception& error)
    {
        LogDeserializeError(std::string("[AudioSample]: Unable to deserialize audio sample data with error : ") +
                            error.what());
    }
    return sample;
}

std::string ISamplesManager::GetSamplesFolder(const std::string& instrumentName)
{
    std::string programData;
    stlutils::GetSpecialFolder(0, programData);
    return GetSamplesFolder(instrumentName, programData, BundleParentFolder());
}

std::string ISamplesManager::GetSamplesFolder(const std::string& instrumentName, const std::string& programDataFolder,
                                              const std::string& bundleParentFolder)
{
    const MachineWideFolder machine(programDataFolder);
    const std::string relative = "Samples/" + instrumentName;
    const std::filesystem::path candidate = machine.PathOf(relative);
    // Samples another user could have put in the machine-wide folder are never listed as the factory's.
    const FileRefusal refusal = machine.CheckFolder(relative);
    // A missing folder counts as well: if the bundle offers no replacement, the caller gets the
    // path where the folder would be. After another refusal the result stays empty.
    const bool counts = refusal == FileRefusal::None || refusal == FileRefusal::Missing;
    std::filesystem::path result = counts ? candidate : std::filesystem::path();
    // The bundle's samples are considered only when the machine-wide folder was refused or is
    // missing, unreadable or empty. With the parent /plugs and the instrument Synth that is
    // /plugs/data/sample/Synth, taken only if it exists.
    if (!bundleParentFolder.empty() && ExistsAtAll(bundleParentFolder) && (!counts || IsUnusable(candidate)))
    {
        const std::filesystem::path fallback =
            std::filesystem::path(bundleParentFolder) / "data" / "sample" / instrumentName;
        if (ExistsAtAll(fallback))
            result = fallback;
    }
    // This choice affects the log only: a path that does not exist is logged as no folder, yet
    // still returned.
    if (!result.empty() && ExistsAtAll(result))
        NORVANE_LOG("description", CLog::Info, "[CONF] Samples located on ", result.string());
    else
        NORVANE_LOG("description", CLog::Info, "[CONF] No samples folder defined.");
    return result.string();
}

} // namespace Norvane::JuceNorvaneLib
