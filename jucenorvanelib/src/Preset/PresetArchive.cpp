/*
 * Writes and reads presets as a text archive: a signature and a library version, then numbers
 * separated by white space and texts that carry their length. ArchiveWriter and ArchiveReader
 * handle single values and remember which classes have had their version preamble. The Write and
 * Read functions on top of them fix the field order, so a change on one side needs its counterpart
 * on the other. Reading branches on the stored class versions to take older layouts. Damaged input
 * ends in an exception, which ReadFilesToImport turns into false.
 */
#include "Preset/PresetArchive.h"

#include "Preset/PresetCheckResults.h"

#include "Preset/PresetTaxonomy.h"

#include "CLog.h"
#include "PresetFolderNames.h"
#include "PresetMetadataKeys.h"
#include "ViewInputStream.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <limits>
#include <locale.h>
#include <ostream>
#include <streambuf>
#include <string_view>

namespace Norvane::JuceNorvaneLib {
namespace {

// The name has 22 characters, so an archive begins with "22 serialization::archive 10", the text
// ReadPresetArchiveVersion compares with.
constexpr std::string_view kSignature = "serialization::archive";
constexpr unsigned kArchiveLibraryVersion = 10;

// Every class that carries class information gets its preamble once per archive.
enum ClassKind : std::size_t
{
    kPresetDataClass,
    kPresetDataIdClass,
    kFactoryModifiedClass,
    kFileToImportClass,
    kIdVectorClass,
    kIdVectorVectorClass,
    kTextVectorClass,
    kFileVectorClass,
    kFloatMapClass,
    kFloatPairClass,
    kTextMapClass,
    kTextPairClass,
    // Sizes the flag arrays of the writer and the reader, so a new kind goes before it. The values
    // are only indexes in memory and never reach the archive.
    kClassCount
};

// Being noreturn, it can end a function such as ArchiveReader::Bool without a return value there.
[[noreturn]] void FailInput()
{
    throw PresetArchiveError(PresetArchiveError::Kind::InputStream, "input stream error");
}

[[noreturn]] void FailOutput()
{
    throw PresetArchiveError(PresetArchiveError::Kind::OutputStream, "output stream error");
}

class ArchiveWriter
{
public:
    explicit ArchiveWriter(std::ostream& out) : mOut(out)
    {
        Text(kSignature);
        Unsigned(kArchiveLibraryVersion);
    }

    // Has to be called last: Token checks the stream before it writes, so a failure of the final
    // write shows only here. The second check catches what the flush brings up.
    void Close()
    {
        Check();
        mOut.put('\n');
        mOut.flush();
        Check();
    }

    void Unsigned(std::uint64_t value) { Number(value); }
    void Signed(std::int64_t value) { Number(value); }
    void Bool(bool value) { Token(value ? "1" : "0"); }
    void Float(float value)
    {
        // "%.8g" in the "C" locale; to_chars never looks at a locale.
        char buffer[64];
        // At most eight significant digits: 0.1f is written as 0.1, although the float is slightly
        // above it.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 8);
        Token(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    }
    // The length counts bytes and one space ends it, so the text may hold spaces, line breaks or
    // NUL bytes without any escaping. An empty text is a 0 with the space still behind it, because
    // the reader takes one.
    void Text(std::string_view text)
    {
        Unsigned(text.size());
        mOut.put(' ');
        mOut.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // Puts 0 and the version in front of the first object of a kind; later ones go without.
    // ArchiveReader::Preamble has to be called at the same points, or the reader would take data
    // for a preamble.
    void Preamble(ClassKind kind, unsigned version)
    {
        if (mWritten[kind])
            return;
        mWritten[kind] = true;
        Unsigned(0);
        Unsigned(version);
    }
    // Count and item version of a collection.
    void CollectionHeader(std::size_t count, unsigned itemVersion)
    {
        Unsigned(count);
        Unsigned(itemVersion);
    }

private:
    template <class T>
    void Number(T value)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        Token(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    }
    void Token(std::string_view token)
    {
        Check();
        if (!mFirst)
            mOut.put(' ');
        mFirst = false;
        mOut.write(token.data(), static_cast<std::streamsize>(token.size()));
    }
    void Check()
    {
        if (!mOut)
            FailOutput();
    }

    std::ostream& mOut;
    bool mFirst = true;
    std::array<bool, kClassCount> mWritten{};
};

class ArchiveReader
{
public:
    explicit ArchiveReader(std::istream& in) : mBuffer(in.rdbuf())
    {
        if (!mBuffer)
            FailInput();
        // What the buffer still holds bounds every length and count; unknown for unseekable streams.
        const auto here = mBuffer->pubseekoff(0, std::ios::cur, std::ios::in);
        // The end is measured by seeking there and back. If the way back fails or lands elsewhere,
        // mRemaining keeps its maximum, which stands for no known bound.
        if (here != std::streampos(-1))
        {
            const auto end = mBuffer->pubseekoff(0, std::ios::end, std::ios::in);
            if (end != std::streampos(-1) && mBuffer->pubseekpos(here, std::ios::in) == here && end >= here)
                mRemaining = static_cast<std::uint64_t>(end - here);
        }
        // A stream that does not start with a length and that many bytes fails as a stream error;
        // only a complete text that differs counts as an invalid signature.
        const std::string signature = Text();
        if (signature != kSignature)
            throw PresetArchiveError(PresetArchiveError::Kind::InvalidSignature, "invalid signature");
        mLibraryVersion = Unsigned();
        // Lower library versions are accepted, and CollectionHeader uses the number to know
        // whether an item version follows.
        if (mLibraryVersion > kArchiveLibraryVersion)
            throw PresetArchiveError(PresetArchiveError::Kind::UnsupportedVersion, "unsupported version");
    }

    std::uint64_t Unsigned()
    {
        const std::string_view token = NumberToken();
        std::uint64_t value = 0;
        Parse(token, value);
        return value;
    }
    std::int64_t Signed()
    {
        const std::string_view token = NumberToken();
        std::int64_t value = 0;
        Parse(token, value);
        return value;
    }
    std::int32_t Int32()
    {
        const std::int64_t value = Signed();
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            FailInput();
        return static_cast<std::int32_t>(value);
    }
    std::uint8_t Byte()
    {
        const std::uint64_t value = Unsigned();
        // Anything up to 65535 is accepted and its low eight bits are kept: 258 gives 2.
        if (value > 0xFFFF)
            FailInput();
        return static_cast<std::uint8_t>(value & 0xFF);
    }
    bool Bool()
    {
        const std::string_view token = NumberToken();
        if (token == "0")
            return false;
        if (token == "1")
            return true;
        FailInput();
    }
    float Float()
    {
        const std::string_view token = NumberToken();
        float value = 0;
        Parse(token, value);
        return value;
    }
    std::string Text()
    {
        const std::uint64_t length = Unsigned();
        // NumberToken stops in front of the white space after the length, so exactly one character
        // is dropped here. Skipping more would eat leading spaces of the text.
        if (Get() == EOF)
            FailInput();
        // The separator is already counted off, so the length is compared with what is left for
        // the text itself.
        if (length > mRemaining)
            FailInput();
        std::string text;
        // Grows with what actually arrives, so an unseekable stream cannot make it allocate ahead.
        constexpr std::uint64_t kChunk = 1 << 16;
        while (text.size() < length)
        {
            // A length of 100000, for example, arrives as 65536 and then 34464 bytes.
            const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, length - text.size()));
            const std::size_t at = text.size();
            text.resize(at + chunk);
            const auto got = mBuffer->sgetn(text.data() + at, static_cast<std::streamsize>(chunk));
            if (got != static_cast<std::streamsize>(chunk))
                FailInput();
            // sgetn goes past Get, which otherwise keeps this count.
            mRemaining -= chunk;
        }
        return text;
    }
    unsigned Preamble(ClassKind kind)
    {
        if (!mRead[kind])
        {
            mRead[kind] = true;
            Unsigned(); // tracking flag: objects are never tracked
            const std::uint64_t version = Unsigned();
            if (version > std::numeric_limits<unsigned>::max())
                FailInput();
            // Later objects of the class find no preamble and use the version stored with the
            // first one.
            mVersion[kind] = static_cast<unsigned>(version);
        }
        return mVersion[kind];
    }
    // Element count and item version; a count the remaining bytes cannot hold is refused, since
    // every element takes at least one byte.
    std::uint64_t CollectionHeader()
    {
        const std::uint64_t count = Unsigned();
        if (count > mRemaining)
            FailInput();
        // Read only to get past it: the versions that matter come from the class preambles.
        if (mLibraryVersion > 3)
            Unsigned();
        return count;
    }

private:
    int Get()
    {
        // With nothing left the buffer is not asked, so the bound holds even where the buffer
        // could deliver more.
        if (mRemaining == 0)
            return EOF;
        const int c = mBuffer->sbumpc();
        if (c != EOF)
            --mRemaining;
        return c;
    }
    int Peek() { return mRemaining == 0 ? EOF : mBuffer->sgetc(); }
    static bool IsSpace(int c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

    std::string_view NumberToken()
    {
        // Skips leading white space, collects up to the next white space and leaves that one
        // unread, which Text relies on.
        int c = Peek();
        while (c != EOF && IsSpace(c))
        {
            Get();
            c = Peek();
        }
        std::size_t length = 0;
        while (c != EOF && !IsSpace(c))
        {
            // A token longer than the buffer's 128 characters is refused rather than cut, since a
            // cut number would still parse.
            if (length == mToken.size())
                FailInput();
            mToken[length++] = static_cast<char>(Get());
            c = Peek();
        }
        if (length == 0)
            FailInput();
        std::string_view token(mToken.data(), length);
        // from_chars takes no plus sign, so +5 is handed on as 5. A lone + stays and then fails in
        // the conversion.
        if (token.size() > 1 && token.front() == '+')
            token.remove_prefix(1);
        return token;
    }
    template <class T>
    static void Parse(std::string_view token, T& value)
    {
        // The whole token has to be used up: 12x fails although it starts with a number. A number
        // outside the type's range fails too, and so does a minus sign for an unsigned type.
        const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        if (result.ec != std::errc() || result.ptr != token.data() + token.size())
            FailInput();
    }

    std::streambuf* mBuffer;
    // The maximum means that the length of the stream is unknown; the checks against it then let
    // lengths and counts through, and the read fails where the bytes run out.
    std::uint64_t mRemaining = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t mLibraryVersion = 0;
    // Holds the characters behind the view NumberToken returns, so that view is valid only until
    // the next call.
    std::array<char, 128> mToken{};
    std::array<bool, kClassCount> mRead{};
    std::array<unsigned, kClassCount> mVersion{};
};

// ---- metadata of identity version 7 ----

std::string CharacteristicsText(const CharacteristicsMap& characteristics)
{
    // An entry is the name, the name separator, the values joined by the value separator, and the
    // terminator. A kind without values keeps its name and separator, which ParseCharacteristics
    // reads back as an empty list.
    std::string text;
    for (const auto& [kind, values] : characteristics)
    {
        text += kind + CharacteristicsNameSeparator;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            if (i > 0)
                text += CharacteristicsValueSeparator;
            text += values[i];
        }
        text += CharacteristicsEntryTerminator;
    }
    return text;
}

std::vector<std::string> SplitDroppingEmpty(std::string_view text, char separator)
{
    // With '/' as the separator, a//b gives a and b, and an empty text gives no segments.
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            segments.emplace_back(text.substr(start, end - start));
        // After the last segment end is text.size(), so start goes one past it and the loop ends.
        start = end + 1;
    }
    return segments;
}

void ParseCharacteristics(std::string_view text, CharacteristicsMap& characteristics)
{
    for (const auto& segment : SplitDroppingEmpty(text, CharacteristicsEntryTerminator))
    {
        const auto tokens = SplitDroppingEmpty(segment, CharacteristicsNameSeparator);
        if (tokens.empty())
            continue;
        // A name without values gets an empty list. A name that comes twice in the text takes its
        // later list.
        characteristics[tokens[0]] = tokens.size() > 1 ? SplitDroppingEmpty(tokens[1], CharacteristicsValueSeparator)
                                                       : std::vector<std::string>{};
    }
}

// Makes the map agree with the members before it is written: a member with a value sets its key,
// and one at its absent value removes it, so that a stale entry does not come back at the next
// read. The absent values (0, -1, empty or false) are the ones ReadFromMetadata gives for a
// missing key.
void MirrorIntoMetadata(PresetDataId& id)
{
    auto& meta = id.mMetadata;
    meta.erase(std::string(MetaKeyTags));
    const auto setIf = [&meta](std::string_view key, bool present, const std::string& text) {
        if (present)
            meta[std::string(key)] = text;
        else
            meta.erase(std::string(key));
    };
    setIf(MetaKeyPlaylistPreset, id.mPlaylistPreset > 0, std::to_string(id.mPlaylistPreset));
    // A part's version depends on its instrument: with instrument 0 both keys go, whatever version
    // text the member still holds.
    setIf(MetaKeyInstrumentPart1, id.mInstrumentPart1 != 0, std::to_string(id.mInstrumentPart1));
    setIf(MetaKeyInstVersionPart1, id.mInstrumentPart1 != 0, id.mInstVersionPart1);
    setIf(MetaKeyInstrumentPart2, id.mInstrumentPart2 != 0, std::to_string(id.mInstrumentPart2));
    setIf(MetaKeyInstVersionPart2, id.mInstrumentPart2 != 0, id.mInstVersionPart2);
    setIf(MetaKeyVariationPart1, id.mInstrumentPart1VariationIdx != -1,
          std::to_string(id.mInstrumentPart1VariationIdx));
    setIf(MetaKeyVariationPart2, id.mInstrumentPart2VariationIdx != -1,
          std::to_string(id.mInstrumentPart2VariationIdx));
    setIf(MetaKeyHostVersionFirst, !id.mTimbrehallVersionFirst.empty(), id.mTimbrehallVersionFirst);
    setIf(MetaKeyHostVersionLast, !id.mTimbrehallVersionLast.empty(), id.mTimbrehallVersionLast);
    setIf(MetaKeyOriginalPackName, !id.mOriginalPackName.empty(), id.mOriginalPackName);
    setIf(MetaKeyOriginalPresetName, !id.mOriginalPresetName.empty(), id.mOriginalPresetName);
    setIf(MetaKeyOriginalFactory, id.mOriginalFactory, "1");
    setIf(MetaKeyArtist, !id.mArtist.empty(), id.mArtist);
    setIf(MetaKeySubtype, !id.mSubtype.empty(), id.mSubtype);
    setIf(MetaKeyType, !id.mType.empty(), id.mType);
    setIf(MetaKeyCharacteristics, !id.mCharacteristics.empty(), CharacteristicsText(id.mCharacteristics));
    setIf(MetaKeyHardwareVersion, id.mHardwareVersion != -1, std::to_string(id.mHardwareVersion));
    setIf(MetaKeyIsInitPreset, id.mIsInitPreset != -1, std::to_string(id.mIsInitPreset));
}

// The way back from MirrorIntoMetadata: the members are taken from the map, so the map has to be
// read first. A new mirrored member needs a line in both functions, with the same absent value.
void ReadFromMetadata(PresetDataId& id)
{
    const auto& meta = id.mMetadata;
    const auto text = [&meta](std::string_view key) {
        const auto it = meta.find(std::string(key));
        return it == meta.end() ? std::string() : it->second;
    };
    // Absent keys give their member's "absent" value. A value that is no number, or none that fits,
    // is logged and read as absent too: one damaged optional field must not hide the whole preset.
    const auto number = [&meta, &id](std::string_view key, std::int32_t absent) {
        const auto it = meta.find(std::string(key));
        if (it == meta.end())
            return absent;
        try
        {
            // stoi throws invalid_argument or out_of_range, which are both logic errors. It takes
            // a leading number, so 12abc gives 12 and is not logged.
            return static_cast<std::int32_t>(std::stoi(it->second));
        }
        catch (const std::logic_error&)
        {
            NORVANE_LOG("preset", CLog::Warning, "Metadata ", key, " of preset ", id.mName, " is not a number: ",
                        it->second);
            return absent;
        }
    };
    id.mPlaylistPreset = number(MetaKeyPlaylistPreset, 0);
    id.mInstrumentPart1 = number(MetaKeyInstrumentPart1, 0);
    id.mInstVersionPart1 = text(MetaKeyInstVersionPart1);
    id.mInstrumentPart2 = number(MetaKeyInstrumentPart2, 0);
    id.mInstVersionPart2 = text(MetaKeyInstVersionPart2);
    id.mInstrumentPart1VariationIdx = number(MetaKeyVariationPart1, -1);
    id.mInstrumentPart2VariationIdx = number(MetaKeyVariationPart2, -1);
    id.mTimbrehallVersionFirst = text(MetaKeyHostVersionFirst);
    id.mTimbrehallVersionLast = text(MetaKeyHostVersionLast);
    id.mOriginalPackName = text(MetaKeyOriginalPackName);
    id.mOriginalPresetName = text(MetaKeyOriginalPresetName);
    // Written as 1 or not at all; when reading, a number above 0 counts as set.
    id.mOriginalFactory = number(MetaKeyOriginalFactory, 0) > 0;
    id.mArtist = text(MetaKeyArtist);
    id.mSubtype = text(MetaKeySubtype);
    id.mType = text(MetaKeyType);
    const auto characteristics = meta.find(std::string(MetaKeyCharacteristics));
    if (characteristics == meta.end())
        id.mCharacteristics.clear();
    else
        ParseCharacteristics(characteristics->second, id.mCharacteristics);
    id.mHardwareVersion = number(MetaKeyHardwareVersion, -1);
    id.mIsInitPreset = number(MetaKeyIsInitPreset, -1);
}

// ---- collections ----

void WriteTextVector(ArchiveWriter& out, const std::vector<std::string>& texts)
{
    out.Preamble(kTextVectorClass, 0);
    out.CollectionHeader(texts.size(), 0);
    for (const auto& text : texts)
        out.Text(text);
}

std::vector<std::string> ReadTextVector(ArchiveReader& in)
{
    in.Preamble(kTextVectorClass);
    std::vector<std::string> texts;
    for (std::uint64_t n = in.CollectionHeader(); n > 0; --n)
        texts.push_back(in.Text());
    return texts;
}

void WriteTextMap(ArchiveWriter& out, const std::map<std::string, std::string>& map)
{
    out.Preamble(kTextMapClass, 0);
    out.CollectionHeader(map.size(), 0);
    for (const auto& [key, value] : map)
    {
        out.Preamble(kTextPairClass, 0);
        out.Text(key);
        out.Text(value);
    }
}

// Keys that come out of order still land in their place, and of two equal keys the first keeps its
// value, since emplacing does not overwrite.
std::map<std::string, std::string> ReadTextMap(ArchiveReader& in)
{
    in.Preamble(kTextMapClass);
    std::map<std::string, std::string> map;
    for (std::uint64_t n = in.CollectionHeader(); n > 0; --n)
    {
        // Only the first pair of the archive carries a preamble, so an empty map leaves it to the
        // next map that has an entry.
        in.Preamble(kTextPairClass);
        // Key and value are read in two statements because the order in which function arguments
        // are evaluated is not fixed, and the key comes first in the archive.
        std::string key = in.Text();
        std::string value = in.Text();
        // Files are written in key order: the end hint makes each insert constant time.
        map.emplace_hint(map.end(), std::move(key), std::move(value));
    }
    return map;
}

// ---- identity ----

void WriteId(ArchiveWriter& out, PresetDataId& id)
{
    // The fields follow the order ReadId expects for version 7, where the metadata comes last.
    // Another field here needs a higher version and a branch there.
    out.Preamble(kPresetDataIdClass, kPresetDataIdClassVersion);
    out.Text(id.mName);
    out.Text(id.mBank);
    out.Signed(id.mInstrument);
    out.Text(id.mSoundDesigner);
    out.Text(id.mLegacyType);
    WriteTextVector(out, id.mLegacyCharacteristics);
    out.Bool(id.mIsFactory);
    out.Bool(id.mIsFavorite);
    out.Text(id.mComment);
    out.Unsigned(id.mTimestamp);
    out.Text(id.mInstrumentVersion);
    out.Unsigned(id.mByte1);
    out.Unsigned(id.mByte2);
    out.Unsigned(id.mByte3);
    out.Signed(id.mMode);
    out.Signed(id.mVariationIdx);
    // This collection has a header but no class preamble, and ReadId reads it the same way.
    out.CollectionHeader(id.mStoreProductIds.size(), 0);
    for (std::int32_t product : id.mStoreProductIds)
        out.Signed(product);
    out.Text(id.mExtraText);
    // This changes id, which is why the write functions take it as non-const.
    MirrorIntoMetadata(id);
    WriteTextMap(out, id.mMetadata);
}

// For a class version above the supported one, even where the archive itself is well formed; hence
// a runtime_error with the class name instead of one of the stream errors.
void ThrowTooHigh(const char* className, unsigned version)
{
    throw std::runtime_error(std::string(className) + " version " + std::to_string(version) +
                             " is too high. Can't read preset.");
}

void ReadId(ArchiveReader& in, PresetDataId& id)
{
    const unsigned version = in.Preamble(kPresetDataIdClass);
    if (version > kHighestReadableClassVersion)
        ThrowTooHigh("PresetDataId", version);
    id.mName = in.Text();
    // Version 0 holds only the name, the sound designer, the legacy type and the factory flag. The
    // bank follows from the flag, and the other members keep what id came with.
    if (version == 0)
    {
        id.mSoundDesigner = in.Text();
        id.mLegacyType = in.Text();
        id.mIsFactory = in.Bool();
        id.mBank = id.mIsFactory ? FactoryFolderName : UserFolderName;
        return;
    }
    id.mBank = in.Text();
    id.mInstrument = in.Int32();
    id.mSoundDesigner = in.Text();
    id.mLegacyType = in.Text();
    id.mLegacyCharacteristics = ReadTextVector(in);
    id.mIsFactory = in.Bool();
    id.mIsFavorite = in.Bool();
    id.mComment = in.Text();
    id.mTimestamp = in.Unsigned();
    id.mInstrumentVersion = in.Text();
    // From here on the version decides which fields are there. A version 4 identity, for example,
    // has the three bytes, the mode and the variation index, but no product ids, extra text or
    // metadata. Reading a field too many would take the next object's data.
    if (version >= 2)
    {
        id.mByte1 = in.Byte();
        id.mByte2 = in.Byte();
        id.mByte3 = in.Byte();
        id.mMode = in.Int32();
    }
    if (version >= 4)
        id.mVariationIdx = in.Int32();
    if (version >= 5)
    {
        id.mStoreProductIds.clear();
        for (std::uint64_t n = in.CollectionHeader(); n > 0; --n)
            id.mStoreProductIds.push_back(in.Int32());
        id.mExtraText = in.Text();
    }
    if (version == 6)
    {
        // Only version 6 stores this as a number of its own. It moves into the metadata as text,
        // and 0 counts as no duration.
        const std::uint64_t sampleDuration = in.Unsigned();
        if (sampleDuration != 0)
            id.mMetadata.emplace(MetaKeySampleDuration, std::to_string(sampleDuration));
    }
    if (version >= 7)
    {
        id.mMetadata = ReadTextMap(in);
        ReadFromMetadata(id);
    }
    // Read only to get past it; the texts are dropped.
    if (version >= 8)
        ReadTextVector(in);
    // Comes after ReadFromMetadata, so this number wins over the one in the metadata.
    if (version >= 9)
        id.mPlaylistPreset = in.Int32();
}

void WriteIdVector(ArchiveWriter& out, std::vector<PresetDataId>& ids)
{
    out.Preamble(kIdVectorClass, 0);
    out.CollectionHeader(ids.size(), kPresetDataIdClassVersion);
    for (auto& id : ids)
        WriteId(out, id);
}

std::vector<PresetDataId> ReadIdVector(ArchiveReader& in)
{
    in.Preamble(kIdVectorClass);
    std::vector<PresetDataId> ids;
    // Reads into the new element itself. In a preset archive the version was already given by the
    // preset's own identity, so it holds for the children as well.
    for (std::uint64_t n = in.CollectionHeader(); n > 0; --n)
        ReadId(in, ids.emplace_back());
    return ids;
}

// ---- whole preset ----

// A locale-free strtof: the longest numeric prefix after white space, whatever the global locale.
bool ConvertLegacyNumber(const std::string& text, float& value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtof_l sets errno on a range error but does not reset it on success, so an older ERANGE
    // would refuse a good number.
    errno = 0;
    const float converted = strtof_l(begin, &end, cLocale);
    // Without a numeric prefix, or with a number beyond what a float can hold, value is not
    // touched and the caller keeps the text. A text like 0.5x converts to 0.5.
    if (end == begin || errno == ERANGE)
        return false;
    value = converted;
    return true;
}

void ReadPresetBody(ArchiveReader& in, PresetData& preset, bool identityOnly)
{
    const unsigned version = in.Preamble(kPresetDataClass);
    if (version > kHighestReadableClassVersion)
        ThrowTooHigh("PresetData", version);
    // In version 0 three bytes, the mode and a flag stand in front of the identity. They wait here
    // until ReadId is done, except for the flag, which is dropped.
    std::uint8_t leading[3] = {};
    std::int32_t mode = 0;
    if (version == 0)
    {
        for (auto& byte : leading)
            byte = in.Byte();
        mode = in.Int32();
        in.Bool();
    }
    ReadId(in, preset.mId);
    if (version == 0)
    {
        // The bytes come in the order 2, 1, 3. A mode above 0 becomes 1, so 3 gives 1 while 0 and
        // -1 stay. Set after ReadId, these values stand whatever the identity held.
        preset.mId.mByte2 = leading[0];
        preset.mId.mByte1 = leading[1];
        preset.mId.mByte3 = leading[2];
        preset.mId.mMode = mode > 0 ? 1 : mode;
    }
    // The identity comes before the lists and maps, so reading can stop here with the rest of the
    // stream unread.
    if (identityOnly)
        return;
    preset.mChildren = ReadIdVector(in);
    if (version >= 3)
    {
        in.Preamble(kIdVectorVectorClass);
        preset.mChildLists.clear();
        for (std::uint64_t n = in.CollectionHeader(); n > 0; --n)
            preset.mChildLists.push_back(ReadIdVector(in));
    }
    in.Preamble(kFloatMapClass);
    preset.mParamValues.clear();
    for (std::uint64_t n = in.CollectionHeader(); n > 0; --n)
    {
        in.Preamble(kFloatPairClass);
        std::string name = in.Text();
        const float value = in.Float();
        preset.mParamValues.emplace_hint(preset.mParamValues.end(), std::move(name), value);
    }
    preset.mDataParamValues = ReadTextMap(in);
    if (version == 0)
    {
        // Early files kept numbers as texts: those that read as numbers become parameter values.
        for (auto it = preset.mDataParamValues.begin(); it != preset.mDataParamValues.end();)
        {
            float value = 0;
            if (ConvertLegacyNumber(it->second, value))
            {
                // Replaces a value of the same name from the float map. It has to come before the
                // erase, which invalidates the entry the name is taken from.
                preset.mParamValues[it->first] = value;
                it = preset.mDataParamValues.erase(it);
            }
            else
                ++it;
        }
    }
}

} // namespace

// Writes in the order ReadPresetBody reads. The preset itself changes on the way: the metadata of
// its identity and of its children is brought in line with their members, and parameter values
// that are not finite become 0.
void WritePresetDataArchive(std::ostream& out, PresetData& preset)
{
    ArchiveWriter writer(out);
    writer.Preamble(kPresetDataClass, kPresetDataClassVersion);
    WriteId(writer, preset.mId);
    WriteIdVector(writer, preset.mChildren);
    writer.Preamble(kIdVectorVectorClass, 0);
    writer.CollectionHeader(preset.mChildLists.size(), 0);
    for (auto& list : preset.mChildLists)
        WriteIdVector(writer, list);
    for (auto& [name, value] : preset.mParamValues)
        if (!std::isfinite(value))
            value = 0;
    writer.Preamble(kFloatMapClass, 0);
    writer.CollectionHeader(preset.mParamValues.size(), 0);
    for (const auto& [name, value] : preset.mParamValues)
    {
        writer.Preamble(kFloatPairClass, 0);
        writer.Text(name);
        writer.Float(value);
    }
    WriteTextMap(writer, preset.mDataParamValues);
    writer.Close();
}

PresetData& ReadPresetDataArchive(PresetData& preset, std::istream& in)
{
    // Reading goes into a copy, so an exception leaves preset as it was. Members that an older
    // archive does not carry keep the values preset had.
    PresetData result = preset;
    ArchiveReader reader(in);
    ReadPresetBody(reader, result, false);
    result.mUpgradedSinceRead = false;
    preset = std::move(result);
    return preset;
}

namespace {

// The bytes of a head as a stream that cannot tell where it ends: every bound of the read is then
// the one of the whole, never the head's shorter one.
class HeadStreamBuffer : public ViewStreamBuffer
{
public:
    using ViewStreamBuffer::ViewStreamBuffer;

protected:
    // ArchiveReader takes -1 as an unseekable stream and leaves its bound at the maximum, so a
    // length reaching past the head fails only where the head's bytes run out.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }
};

} // namespace

bool IsRefusedArchiveHead(std::string_view head)
{
    HeadStreamBuffer buffer(head);
    std::istream in(&buffer);
    try
    {
        // The constructor reads the signature and the library version, so only these are judged.
        // The head "22 serial" runs out inside the signature with nothing left over, which gives
        // false; "5 hello 10" fails with " 10" still unread, which gives true.
        ArchiveReader reader(in);
        return false;
    }
    catch (const PresetArchiveError&)
    {
        // Refused before the end of head: a read of the whole stops at the same byte, if not before.
        // At the end, the rest might have gone on.
        return buffer.in_avail() > 0;
    }
}

// Reads no further than the identity, so damage behind it does not show here. The helper only
// serves as the preset to read into, and its identity is moved out.
PresetDataId ReadPresetDataIdArchive(std::istream& in)
{
    PresetDataParseHelper helper;
    ArchiveReader reader(in);
    ReadPresetBody(reader, helper, true);
    return std::move(helper.mId);
}

void WritePresetDataFactoryModified(std::ostream& out, const PresetDataFactoryModified& record)
{
    ArchiveWriter writer(out);
    writer.Preamble(kFactoryModifiedClass, 7);
    writer.Bool(record.mIsFavorite);
    writer.Close();
}

PresetDataFactoryModified ReadPresetDataFactoryModified(std::istream& in)
{
    ArchiveReader reader(in);
    // The version is read to reach the flag but not looked at.
    reader.Preamble(kFactoryModifiedClass);
    PresetDataFactoryModified record;
    record.mIsFavorite = reader.Bool();
    return record;
}

void WriteFilesToImport(std::ostream& out, const std::vector<FileToImport>& files)
{
    ArchiveWriter writer(out);
    writer.Preamble(kFileVectorClass, 0);
    // The second number is the item version; the same 1 comes again as the class version in front
    // of the first file.
    writer.CollectionHeader(files.size(), 1);
    for (const auto& file : files)
    {
        writer.Preamble(kFileToImportClass, 1);
        writer.Text(file.mArchivePath.string());
        writer.Text(file.mContent);
    }
    writer.Close();
}

bool ReadFilesToImport(std::istream& in, std::vector<FileToImport>& files)
{
    try
    {
        ArchiveReader reader(in);
        reader.Preamble(kFileVectorClass);
        // Collected apart from files, which is replaced only once the whole archive has been read
        // and stays as it was on failure. An archive with no files is a success and gives an empty
        // list.
        std::vector<FileToImport> result;
        for (std::uint64_t n = reader.CollectionHeader(); n > 0; --n)
        {
            reader.Preamble(kFileToImportClass);
            FileToImport& file = result.emplace_back();
            file.mArchivePath = reader.Text();
            file.mContent = reader.Text();
        }
        files = std::move(result);
        return true;
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, ::Norvane::Detail::SourceFileName(__FILE__), ':',
                                            __LINE__, " [operator()] ",
                                            "Failed to read bank image in imported archive. With error : ", e.what());
        return false;
    }
}

int ReadPresetArchiveVersion(SoundDesignManager::PresetCheckResultContainer& report, const std::string& path)
{
    // These 31 characters are the head of an archive up to the version of its first class. At most
    // 32 are read below, which leaves room for one version digit: a line starting with this text
    // and then 5 gives 5.
    constexpr std::string_view kExpected = "22 serialization::archive 10 0 ";
    std::string line;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        report.AddBareResult(34, path);
    else
        for (int c = file.get(); c != EOF && c != '\n' && line.size() < 32; c = file.get())
            line.push_back(static_cast<char>(c));
    // A mismatch is reported but does not return: the conversion below still runs and ends in a
    // number or an exception.
    if (line.size() < kExpected.size() || std::string_view(line).substr(0, kExpected.size()) != kExpected)
        report.AddBareResult(38, path + " : " + line);
    // Short lines fail here as out of range, a missing digit as an invalid argument.
    return std::stoi(line.substr(kExpected.size(), 1));
}

// Puts the path in double quotes and an & in front of each double quote or & inside it: a&b
// becomes "a&&b".
std::string QuotedPath(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path)
    {
        if (c == '"' || c == '&')
            quoted += '&';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace Norvane::JuceNorvaneLib
