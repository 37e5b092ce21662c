/*
 * Pins down the text form of a preset archive by comparing what is written with literal text and
 * by reading literal text back. Write and Read carry a PresetData through string streams, while T,
 * IdBody and ArchiveOfVersion assemble archives of the class versions 0 to 9 by hand, so the
 * reader meets layouts that the writer does not produce. Other cases damage or cut such a text and
 * look at the error and at what is left in the target or the stream. The global locale outlives a
 * case, so the cases that swap it put it back before their checks.
 */
#include "Preset/PresetCheckResults.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetTaxonomy.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string>

using namespace Norvane::JuceNorvaneLib;

namespace {

// An empty text is written as its length 0, a space and no characters, so the separator behind it
// makes two spaces in a row; collapsing them would break the comparison. In "0 7 0 7" the sevens
// are the class versions of PresetData and PresetDataId.
const std::string kDefaultArchive = "22 serialization::archive 10 0 7 0 7 0  0  0 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 "
                                    "0 0 -1 0 0 0  0 0 0 0 0 0 0 7 0 0 0 0 0 0 0 0 0 0\n";

// Each text has its length in bytes in front, as in "8 Warm Pad", so blanks inside it need no
// escaping. The three map entries Characteristics, Subtype and Type are derived by the writer from
// members that WarmPad sets.
const std::string kWarmPadArchive =
    "22 serialization::archive 10 0 7 0 7 8 Warm Pad 7 My Bank 7 6 Studio 7 Unknown 0 0 0 0 0 1 9 Soft pad. 0 5 "
    "3.1.0 0 0 0 0 -1 0 0 0  0 0 3 0 0 0 15 Characteristics 17 Timbre,Soft|Dark; 7 Subtype 4 Warm 4 Type 3 Pad 0 0 "
    "0 7 0 0 0 0 0 0 2 0 0 0 6 Cutoff 0.5 6 Volume 0.75 0 0\n";

PresetData WarmPad()
{
    PresetData preset;
    preset.mId.mName = "Warm Pad";
    preset.mId.mBank = "My Bank";
    preset.mId.mInstrument = 7;
    preset.mId.mSoundDesigner = "Studio";
    preset.mId.mComment = "Soft pad.";
    preset.mId.mInstrumentVersion = "3.1.0";
    preset.mId.mIsFavorite = true;
    preset.mId.mType = "Pad";
    preset.mId.mSubtype = "Warm";
    preset.mId.mCharacteristics["Timbre"] = {"Soft", "Dark"};
    preset.mParamValues = {{"Cutoff", 0.5f}, {"Volume", 0.75f}};
    return preset;
}

// Takes the preset by value because WritePresetDataArchive changes the object it is given, for
// instance by zeroing non-finite parameters. The caller's preset stays as it was, and a case that
// wants to see the change has to call the writer itself.
std::string Write(PresetData preset)
{
    std::ostringstream out;
    WritePresetDataArchive(out, preset);
    return out.str();
}

PresetData Read(const std::string& text, PresetData start = {})
{
    std::istringstream in(text);
    ReadPresetDataArchive(start, in);
    return start;
}

// A text token as the archive writes it.
std::string T(std::string_view text)
{
    // T("Name") gives "4 Name" and T("") gives "0 " with a blank that the next separator doubles.
    // The size counts bytes, so a text with a NUL or a line break inside goes through whole.
    return std::to_string(text.size()) + " " + std::string(text);
}

// An identity body of class version v (no preamble): later versions add fields.
std::string IdBody(unsigned v, const std::string& name, bool first = false)
{
    // first marks the first identity of an archive. A type's preamble appears once, at its first
    // use, so that identity alone carries the extra zeros at its list and its map; setting the
    // flag for a later one would shift the fields read behind it.
    std::string s = T(name);
    if (v == 0)
        return s + " " + T("Me") + " " + T("Bass") + " 1";
    s += " " + T("Bank") + " 2 " + T("Me") + " " + T("Bass") + (first ? " 0 0" : "") + " 1 0 " + T("Dark") + " 1 1 " + T("Nice") + " 99 " +
         T("1.2.3");
    if (v >= 2)
        s += " 4 5 6 1";
    if (v >= 4)
        s += " 3";
    if (v >= 5)
        s += " 2 0 11 12 " + T("extra");
    // Equality, not >=: the sample duration is a field of version 6 alone. From version 7 on the
    // metadata map stands in this place.
    if (v == 6)
        s += " 1200";
    // Artist and HardwareVersion are map entries with text values, so the number 2 is written as
    // "1 2". The first map has two preamble zeros in front of its count and two more for its entry
    // type.
    if (v >= 7)
        s += (first ? " 0 0 2 0 0 0 " : " 2 0 ") + T("Artist") + " " + T("Someone") + " " + T("HardwareVersion") + " " + T("2");
    if (v >= 8)
        s += " 1 0 " + T("dropped");
    if (v >= 9)
        s += " 5";
    return s;
}

// A whole archive whose PresetData and PresetDataId classes both have version v.
std::string ArchiveOfVersion(unsigned v)
{
    const std::string vs = std::to_string(v);
    // In version 0 the three bytes come before the identity in the order second, first, third: 7 8
    // 9 is read as mByte1 8, mByte2 7 and mByte3 9. The 1 behind them is the mode.
    std::string s = "22 serialization::archive 10 0 " + vs + (v == 0 ? " 7 8 9 1 0" : "") + " 0 " + vs + " " +
                    IdBody(v, "Name", true);
    s += " 0 0 1 " + vs + " " + IdBody(v, "Child");
    // From version 3 a list of identity lists follows the children: one list ("1 0") holding one
    // identity ("1" and its class version). The inner list has no preamble, since the children
    // have already introduced its type.
    if (v >= 3)
        s += " 0 0 1 0 1 " + vs + " " + IdBody(v, "Grandchild");
    s += " 0 0 1 0 0 0 " + T("Cutoff") + " 0.5";
    const std::string blob("x\0y\nz", 5);
    // From version 7 the metadata map, which has the same type as the data map, comes first and
    // has used up the preamble. Before that the data map is the first of its type and has to bring
    // it.
    s += v >= 7 ? " 1 0 " : " 0 0 1 0 0 0 ";
    s += T("Blob") + " " + T(blob);
    return s + "\n";
}

// Number format with a comma as decimal point and dots between groups of three digits: a stream
// using it writes 0.5 as 0,5 and the integer 1234567 as 1.234.567.
class CommaDecimal : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

TEST(PresetArchive, WritesTheExamplesByteForByte)
{
    EXPECT_EQ(Write(PresetData{}), kDefaultArchive);
    EXPECT_EQ(Write(WarmPad()), kWarmPadArchive);
}

TEST(PresetArchive, ReadsTheExamplesBack)
{
    const PresetData defaults = Read(kDefaultArchive);
    EXPECT_TRUE(defaults == PresetData{});
    EXPECT_TRUE(defaults.mId.mMetadata.empty());
    EXPECT_EQ(defaults.mId.mHardwareVersion, -1);

    const PresetData pad = Read(kWarmPadArchive);
    // pad has three metadata entries and WarmPad() has none, so equality must not depend on those
    // derived entries; they are counted separately below.
    EXPECT_TRUE(pad == WarmPad());
    EXPECT_EQ(pad.mId.mCharacteristics.at("Timbre"), (std::vector<std::string>{"Soft", "Dark"}));
    EXPECT_EQ(pad.mId.mMetadata.size(), 3u);
    EXPECT_EQ(Write(pad), kWarmPadArchive);
}

TEST(PresetArchive, AGlobalCommaLocaleChangesNothing)
{
    // String streams take the global locale when they are constructed, so the ones inside Write
    // and Read start with the comma format. The locale object owns the facet and deletes it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    PresetData preset = WarmPad();
    preset.mParamValues["Big"] = 1234567.f;
    preset.mId.mTimestamp = 1234567890123ull;
    const std::string text = Write(preset);
    const PresetData back = Read(text);
    std::locale::global(previous);
    EXPECT_NE(text.find(" 1234567 "), std::string::npos);
    EXPECT_NE(text.find(" 1234567890123 "), std::string::npos);
    EXPECT_TRUE(back == preset);
}

TEST(PresetArchive, FloatsUseEightSignificantDigits)
{
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0.5"},           {0.123456789f, "0.12345679"}, {9.9999997e-06f, "9.9999997e-06"}, {123456789.f, "1.2345679e+08"},
        {-2.f, "-2"},            {1.f / 3.f, "0.33333334"},    {0.f, "0"},
    };
    for (const auto& [value, text] : cases)
    {
        PresetData preset;
        preset.mParamValues["v"] = value;
        EXPECT_NE(Write(preset).find(std::string(" 1 v ") + text + " "), std::string::npos) << text;
        EXPECT_EQ(Read(Write(preset)).mParamValues.at("v"), value) << text;
    }
}

TEST(PresetArchive, NonFiniteValuesAreWrittenAsZeroAndZeroedInMemory)
{
    PresetData preset;
    preset.mParamValues = {{"a", std::numeric_limits<float>::quiet_NaN()},
                           {"b", std::numeric_limits<float>::infinity()},
                           {"c", -std::numeric_limits<float>::infinity()}};
    // Calls the writer directly, because Write works on a copy and would hide that the values in
    // preset itself become 0.
    std::ostringstream out;
    WritePresetDataArchive(out, preset);
    EXPECT_NE(out.str().find(" 1 a 0 1 b 0 1 c 0 "), std::string::npos);
    for (const auto& [name, value] : preset.mParamValues)
        EXPECT_EQ(value, 0.f) << name;
}

TEST(PresetArchive, EveryClassVersionFromZeroToNineReads)
{
    for (unsigned v = 0; v <= 9; ++v)
    {
        SCOPED_TRACE("version " + std::to_string(v));
        PresetData p;
        ASSERT_NO_THROW(p = Read(ArchiveOfVersion(v))) << ArchiveOfVersion(v);
        EXPECT_EQ(p.mId.mName, "Name");
        // Version 0 has no bank field. The name follows from the factory flag: Factory for 1, as
        // here, and User for 0.
        EXPECT_EQ(p.mId.mBank, v == 0 ? "Factory" : "Bank");
        EXPECT_EQ(p.mId.mSoundDesigner, "Me");
        EXPECT_EQ(p.mId.mLegacyType, "Bass");
        EXPECT_TRUE(p.mId.mIsFactory);
        EXPECT_EQ(p.mId.mInstrument, v >= 1 ? 2 : 0);
        EXPECT_EQ(p.mId.mIsFavorite, v >= 1);
        EXPECT_EQ(p.mId.mComment, v >= 1 ? "Nice" : "");
        EXPECT_EQ(p.mId.mTimestamp, v >= 1 ? 99u : 0u);
        EXPECT_EQ(p.mId.mLegacyCharacteristics, (v >= 1 ? std::vector<std::string>{"Dark"} : std::vector<std::string>{}));
        EXPECT_EQ(p.mId.mByte1, v == 0 ? 8 : v >= 2 ? 4 : 0);
        EXPECT_EQ(p.mId.mByte2, v == 0 ? 7 : v >= 2 ? 5 : 0);
        EXPECT_EQ(p.mId.mByte3, v == 0 ? 9 : v >= 2 ? 6 : 0);
        EXPECT_EQ(p.mId.mMode, v == 1 ? 0 : 1);
        EXPECT_EQ(p.mId.mVariationIdx, v >= 4 ? 3 : -1);
        EXPECT_EQ(p.mId.mStoreProductIds, (v >= 5 ? std::vector<std::int32_t>{11, 12} : std::vector<std::int32_t>{}));
        EXPECT_EQ(p.mId.mExtraText, v >= 5 ? "extra" : "");
        EXPECT_EQ(p.mId.mMetadata.count("SampleDuration"), v == 6 ? 1u : 0u);
        EXPECT_EQ(p.mId.mArtist, v >= 7 ? "Someone" : "");
        EXPECT_EQ(p.mId.mHardwareVersion, v >= 7 ? 2 : -1);
        EXPECT_EQ(p.mId.mPlaylistPreset, v >= 9 ? 5 : 0);
        ASSERT_EQ(p.mChildren.size(), 1u);
        EXPECT_EQ(p.mChildren[0].mName, "Child");
        EXPECT_EQ(p.mChildren[0].mArtist, v >= 7 ? "Someone" : "");
        ASSERT_EQ(p.mChildLists.size(), v >= 3 ? 1u : 0u);
        if (v >= 3)
        {
            EXPECT_EQ(p.mChildLists[0].at(0).mName, "Grandchild");
        }
        EXPECT_EQ(p.mParamValues.at("Cutoff"), 0.5f);
        EXPECT_EQ(p.mDataParamValues.at("Blob"), std::string("x\0y\nz", 5));
    }
}

// A version-6 identity's sample duration lives on in the metadata map, in decimal and only when
// there is one; the next save (at the current version) keeps the entry as it was read.
TEST(PresetArchive, AVersionSixSampleDurationIsKeptInTheMetadataThroughTheNextSave)
{
    const struct
    {
        std::string duration;
        std::optional<std::string> entry;
    } cases[] = {
        {"1200", "1200"},
        {"0", std::nullopt},
        {"18446744073709551615", "18446744073709551615"}, // the whole 64 bits
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.duration);
        std::string text = ArchiveOfVersion(6);
        const std::string written = "5 extra " + c.duration;
        // Version 6 holds the number three times, in the identity, the child and the grandchild.
        // The search goes on behind the replaced text, because for 1200 the replacement equals the
        // text searched for and the loop would otherwise find the same place for ever. The 12 is
        // the length of "5 extra 1200".
        for (std::size_t at = text.find("5 extra 1200"); at != std::string::npos;
             at = text.find("5 extra 1200", at + written.size()))
            text.replace(at, 12, written);
        const PresetData read = Read(text);
        const auto entry = [](const PresetDataId& id) -> std::optional<std::string> {
            const auto found = id.mMetadata.find("SampleDuration");
            return found == id.mMetadata.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(entry(read.mId), c.entry);
        ASSERT_EQ(read.mChildren.size(), 1u);
        EXPECT_EQ(entry(read.mChildren[0]), c.entry);

        const std::string saved = Write(read);
        EXPECT_EQ(saved.find("SampleDuration") != std::string::npos, c.entry.has_value()) << saved;
        const PresetData back = Read(saved);
        EXPECT_EQ(entry(back.mId), c.entry);
        EXPECT_EQ(entry(back.mChildren[0]), c.entry);
    }
}

TEST(PresetArchive, VersionZeroDataValuesThatReadAsNumbersBecomeParameters)
{
    // The factory flag 0 behind Lead leads to the bank User. Of the three data values 0.25 reads
    // as a number and abc does not, while 1e3x counts as 1000 because a number at its start is
    // enough.
    const std::string text = "22 serialization::archive 10 0 0 0 0 0 0 0 0 0 " + T("Old") + " " + T("") + " " +
                             T("Lead") + " 0 0 0 0 0 0 0 0 0 0 0 3 0 0 0 " + T("a") + " " + T("0.25") + " " +
                             T("b") + " " + T("abc") + " " + T("c") + " " + T("1e3x") + "\n";
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const PresetData p = Read(text);
    std::locale::global(previous);
    EXPECT_EQ(p.mParamValues, (std::map<std::string, float>{{"a", 0.25f}, {"c", 1000.f}}));
    EXPECT_EQ(p.mDataParamValues, (std::map<std::string, std::string>{{"b", "abc"}}));
    EXPECT_EQ(p.mId.mBank, "User");
}

TEST(PresetArchive, MetadataKeysFollowTheirMembers)
{
    PresetData preset;
    preset.mId.mInstrumentPart1 = 5;
    preset.mId.mMetadata = {{"Tags", "x"}, {"Custom", "kept"}, {"Artist", "stale"}};
    // Written in key order as key, comma, values joined by | and a closing semicolon: "Era,;" has
    // 5 bytes and "Timbre,Soft|Dark;" 17, which gives the 22 expected below.
    preset.mId.mCharacteristics = {{"Timbre", {"Soft", "Dark"}}, {"Era", {}}};
    preset.mId.mOriginalFactory = true;
    preset.mId.mPlaylistPreset = -3; // only positive values are stored
    const std::string text = Write(preset);
    EXPECT_NE(text.find(" 16 InstVersionPart1 0  15 InstrumentPart1 1 5 "), std::string::npos);
    EXPECT_NE(text.find(" 15 Characteristics 22 Era,;Timbre,Soft|Dark; "), std::string::npos);
    EXPECT_NE(text.find(" 6 Custom 4 kept "), std::string::npos);
    EXPECT_NE(text.find(" 15 OriginalFactory 1 1 "), std::string::npos);
    for (const char* absent : {"Tags", "Artist", "HardwareVersion", "InstrumentPart2", "PlaylistPreset"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    const PresetData back = Read(text);
    EXPECT_EQ(back.mId.mInstrumentPart1, 5);
    EXPECT_EQ(back.mId.mHardwareVersion, -1);
    EXPECT_EQ(back.mId.mPlaylistPreset, 0);
    EXPECT_TRUE(back.mId.mOriginalFactory);
    EXPECT_EQ(back.mId.mMetadata.at("Custom"), "kept");
}

TEST(PresetArchive, AMetadataNumberThatIsNoneIsReadAsAbsentAndThePresetStillLoads)
{
    PresetData preset;
    preset.mId.mName = "Damaged";
    preset.mId.mInstrumentPart1 = 5;
    preset.mId.mHardwareVersion = 2;
    preset.mId.mArtist = "Someone";
    const std::string text = Write(preset);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {" 15 InstrumentPart1 1 5 ", " 15 InstrumentPart1 3 abc "},
             {" 15 HardwareVersion 1 2 ", " 15 HardwareVersion 11 99999999999 "}})
    {
        // Each round starts from the undamaged text, so one number is bad and the other must still
        // arrive. The lengths change with the values, to 3 and 11, which keeps the fields behind
        // them in place. abc gives 0, and 99999999999 does not fit 32 bits and gives -1.
        std::string damaged = text;
        ASSERT_NE(damaged.find(from), std::string::npos) << from;
        damaged.replace(damaged.find(from), from.size(), to);
        const PresetData back = Read(damaged);
        EXPECT_EQ(back.mId.mName, "Damaged") << to;
        EXPECT_EQ(back.mId.mArtist, "Someone") << to;
        EXPECT_EQ(back.mId.mInstrumentPart1, to.find("abc") != std::string::npos ? 0 : 5) << to;
        EXPECT_EQ(back.mId.mHardwareVersion, to.find("999") != std::string::npos ? -1 : 2) << to;
    }
}

TEST(PresetArchive, CharacteristicsTextSkipsEmptyPieces)
{
    PresetData preset;
    // Cut at the semicolons this gives A with the values x and y, B without a comma and thus
    // without values, a piece with an empty key that is left out, and empty pieces that are
    // skipped.
    preset.mId.mMetadata["Characteristics"] = ";;A,x|y;;B;,;";
    std::string text = Write(preset); // mirrors the empty map: the key goes
    const std::string withKey = "0 0 1 0 0 0 15 Characteristics 13 ;;A,x|y;;B;,; 0 0";
    text.replace(text.find("0 0 0 0 0 0 0 7"), 7, withKey);
    const PresetData back = Read(text);
    EXPECT_EQ(back.mId.mCharacteristics,
              (CharacteristicsMap{{"A", {"x", "y"}}, {"B", {}}}));
}

TEST(PresetArchive, RefusesForeignHeadersAndNewerClasses)
{
    const auto kindOf = [](const std::string& text) {
        try
        {
            Read(text);
        }
        catch (const PresetArchiveError& e)
        {
            return e.GetKind();
        }
        ADD_FAILURE() << text;
        return PresetArchiveError::Kind::OutputStream;
    };
    EXPECT_EQ(kindOf("22 serialization::archive 11 0 7"), PresetArchiveError::Kind::UnsupportedVersion);
    EXPECT_EQ(kindOf("22 serialization::archivf 10 0 7"), PresetArchiveError::Kind::InvalidSignature);
    EXPECT_EQ(kindOf(""), PresetArchiveError::Kind::InputStream);

    std::string newer = kDefaultArchive;
    // The second pair of "0 7 0 7" belongs to PresetDataId, the first to PresetData, which is
    // replaced further down. The reader takes class versions up to 9 although the writer puts 7,
    // so 10 is the first one refused.
    newer.replace(newer.find("0 7 0 7"), 7, "0 7 0 10");
    try
    {
        Read(newer);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "PresetDataId version 10 is too high. Can't read preset.");
    }
    newer = kDefaultArchive;
    newer.replace(newer.find("0 7 0 7"), 3, "0 12");
    try
    {
        Read(newer);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "PresetData version 12 is too high. Can't read preset.");
    }
}

TEST(PresetArchive, ADamagedArchiveLeavesTheTargetUntouched)
{
    const std::string whole = kWarmPadArchive.substr(0, kWarmPadArchive.size() - 1);
    const PresetData sentinel = [] {
        PresetData p;
        p.mId.mName = "sentinel";
        p.mParamValues["keep"] = 1.f;
        return p;
    }();
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        PresetData target = sentinel;
        std::istringstream in(whole.substr(0, length));
        EXPECT_ANY_THROW(ReadPresetDataArchive(target, in)) << length;
        EXPECT_TRUE(target == sentinel) << length;
    }
    std::string badBool = kWarmPadArchive;
    badBool.replace(badBool.find("0 1 9 Soft"), 3, "0 2");
    PresetData target = sentinel;
    EXPECT_ANY_THROW(Read(badBool, target));
}

TEST(PresetArchive, LengthsAndCountsBeyondTheBytesPresentAllocateNothing)
{
    const std::string prefix = "22 serialization::archive 10 0 7 0 7 ";
    // The first tail claims a name of 99999999999999 bytes with one present, the second 2^64-1
    // entries for the list behind the legacy type. The exception type matters: an attempt to
    // allocate that much would surface as a standard library exception instead.
    for (const std::string& tail : {std::string("99999999999999 x"), std::string("0  0  0 0  7 Unknown 0 0 "
                                                                                   "18446744073709551615 0")})
        EXPECT_THROW(Read(prefix + tail), PresetArchiveError);

    // A stream that cannot tell its size: the text is read as it arrives and fails at its end.
    struct Unseekable : std::stringbuf
    {
        using std::stringbuf::stringbuf;
        pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(-1); }
        pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(-1); }
    };
    Unseekable buffer(prefix + "999999999999 short");
    std::istream in(&buffer);
    PresetData target;
    EXPECT_THROW(ReadPresetDataArchive(target, in), PresetArchiveError);
}

TEST(PresetArchive, ReadingLeavesTheCallersStreamStateAlone)
{
    // The archive ends with its line break, and reading has to stop there: going on would swallow
    // "after" or set the stream's end flag.
    std::istringstream in(kDefaultArchive + "after");
    PresetData target;
    ReadPresetDataArchive(target, in);
    EXPECT_TRUE(in.good());
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "after");
}

TEST(PresetArchive, ChildrenShareTheFirstIdentityPreamble)
{
    PresetData multi = WarmPad();
    multi.mId.mMode = 1;
    multi.mChildren.resize(2);
    multi.mChildren[0].mName = "One";
    multi.mChildren[1].mName = "Two";
    multi.mChildLists = {{PresetDataId{}}, {}};
    multi.mDataParamValues["bin"] = std::string("\0\n ", 3);
    const std::string text = Write(multi);
    // Count 2 and item version 7 stand once for both children. Behind Unknown the first child goes
    // straight to its empty list ("0 0") and its two flags, where the preset's own identity has
    // two more zeros of preamble.
    EXPECT_NE(text.find(" 0 0 2 7 3 One 0  0 0  7 Unknown 0 0 0 0 "), std::string::npos) << text;
    const PresetData back = Read(text);
    EXPECT_TRUE(back == multi);
    EXPECT_EQ(back.mChildren[1].mName, "Two");
    EXPECT_EQ(back.mChildLists.size(), 2u);
}

TEST(PresetArchive, IdentityOnlyReadStopsAfterTheIdentity)
{
    std::string text = kWarmPadArchive;
    text.resize(text.find(" 0 0 0 7 0 0"));
    std::istringstream in(text);
    const PresetDataId id = ReadPresetDataIdArchive(in);
    EXPECT_EQ(id.mName, "Warm Pad");
    EXPECT_EQ(id.mType, "Pad");
}

TEST(PresetArchive, FavouriteAndFileListArchives)
{
    std::ostringstream favourite;
    WritePresetDataFactoryModified(favourite, PresetDataFactoryModified{true});
    EXPECT_EQ(favourite.str(), "22 serialization::archive 10 0 7 1\n");
    std::istringstream favouriteIn(favourite.str());
    EXPECT_TRUE(ReadPresetDataFactoryModified(favouriteIn).mIsFavorite);

    const std::vector<FileToImport> files = {{"images/a.png", std::string("\x89PNG\0", 5)}, {"b.txt", ""}};
    std::ostringstream out;
    WriteFilesToImport(out, files);
    // Behind the archive version come the list preamble, count 2 and item version 1, then the
    // element preamble "0 1" in front of the first file only. The empty content leaves a blank
    // before the line break.
    EXPECT_EQ(out.str(), "22 serialization::archive 10 0 0 2 1 0 1 12 images/a.png 5 " + std::string("\x89PNG\0", 5) +
                             " 5 b.txt 0 \n");
    std::vector<FileToImport> back;
    std::istringstream in(out.str());
    ASSERT_TRUE(ReadFilesToImport(in, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].mArchivePath, "images/a.png");
    EXPECT_EQ(back[0].mContent, files[0].mContent);

    // The first 40 bytes end right before the first path. The failure is reported as false, not by
    // an exception.
    std::istringstream damaged(out.str().substr(0, 40));
    back = files;
    EXPECT_FALSE(ReadFilesToImport(damaged, back));
    EXPECT_EQ(back.size(), 2u);
}

TEST(PresetArchive, ArchiveVersionProbe)
{
    TestSupport::TempFolder folder;
    SoundDesignManager::PresetCheckResultContainer report;
    EXPECT_EQ(ReadPresetArchiveVersion(report, folder.Write("ok", kWarmPadArchive)), 7);
    EXPECT_TRUE(report.Empty());

    const std::string shortFile = folder.Write("short", "22 serialization::a");
    // The head of the file is reported under 38 together with its path, besides the exception. A
    // missing file adds its path under 34 as well and has an empty head under 38.
    EXPECT_THROW(ReadPresetArchiveVersion(report, shortFile), std::out_of_range);
    EXPECT_EQ(report.Details(38), std::vector<std::string>{shortFile + " : 22 serialization::a"});

    SoundDesignManager::PresetCheckResultContainer missing;
    const std::string none = (folder.Path() / "none").string();
    EXPECT_THROW(ReadPresetArchiveVersion(missing, none), std::out_of_range);
    EXPECT_EQ(missing.Details(34), std::vector<std::string>{none});
    EXPECT_EQ(missing.Details(38), std::vector<std::string>{none + " : "});

    SoundDesignManager::PresetCheckResultContainer exact;
    EXPECT_THROW(ReadPresetArchiveVersion(exact, folder.Write("exact", "22 serialization::archive 10 0 \n")),
                 std::invalid_argument);
}

TEST(PresetArchive, QuotedPathEscapesQuotesAndAmpersands)
{
    // A quote or an ampersand gets an ampersand in front, then the whole is put in quotes.
    EXPECT_EQ(QuotedPath("a\"b&c"), "\"a&\"b&&c\"");
}

// The first bytes of an archive refuse it only where a read of the whole stops inside them: a wrong
// signature or a version too new. Where they run out first (a cut inside the signature or the
// version, nothing but blanks), the rest might still make an archive.
TEST(PresetArchive, AHeadRefusesOnlyWhatAReadOfTheWholeRefusesWithinIt)
{
    const struct
    {
        const char* what;
        std::string head;
        bool refused;
    } cases[] = {
        {"a whole preset", kWarmPadArchive, false},
        {"the start of a preset", kWarmPadArchive.substr(0, 40), false},
        {"cut inside the signature", kWarmPadArchive.substr(0, 10), false},
        {"blanks, then a signature the head cuts", std::string(4080, ' ') + kWarmPadArchive.substr(0, 16), false},
        {"cut right after the version", "22 serialization::archive 10", false},
        {"blanks only", std::string(4096, ' '), false},
        {"no archive", std::string(4096, 'x'), true},
        {"another signature", "22 serialization::archivX 10 0 7 ", true},
        {"a version too new", "22 serialization::archive 99 0 7 ", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsRefusedArchiveHead(c.head), c.refused) << c.what;
        // Never refused where the whole reads.
        if (c.refused)
        {
            EXPECT_ANY_THROW(Read(c.head + kWarmPadArchive)) << c.what;
        }
    }
}
