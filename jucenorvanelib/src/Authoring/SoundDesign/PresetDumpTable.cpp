/*
 * Builds a side-by-side text table of presets, cuts it down to what differs and writes it as
 * comma-separated sections. Data enters through AddPresetToTable, which fills one column of the
 * row maps per call; ReduceToDifferences may then thin the rows, and WriteTableBlock prints what
 * is left. The calls share the PresetDumpTable and nothing else. Columns have to be added in
 * rising order from 0, because a row ends at the column last written to it and headings are
 * appended in call order. The row maps are sorted, so lines come out by key and not by the order
 * in which cells were set.
 */
#include "Authoring/SoundDesign/PresetDumpTable.h"

#include "Preset/InstrumentTable.h"
#include "Samples/ISamplesManager.h"
#include "stlutils/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <type_traits>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

// Shared body of the two SetCell overloads. A new row first written at column 2 gets absent cells
// at 0 and 1, which is how a field missing from the earlier presets is recorded. Setting the same
// column twice keeps the later text.
template <typename Key>
void SetRowCell(std::map<Key, DumpRow>& rows, const Key& key, std::size_t column, std::string text)
{
    DumpRow& row = rows[key];
    // Besides padding skipped columns, this cuts off cells beyond the column, so going back to a
    // lower column would lose the higher ones.
    row.resize(column + 1);
    row[column] = std::move(text);
}

// A text shorter than the prefix compares as unequal, so no length check is needed: "_Slot" does
// not start with "_Slot1_".
bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string YesNo(bool on)
{
    return on ? "Yes" : "No";
}

// An unknown instrument or an index outside its list gives an empty text, so the Variation cell is
// present but empty. The negative test must come before the cast, which would turn -1 into a huge
// index.
std::string VariationName(const PresetDataId& id)
{
    const VariationSet* variations = FindInstrumentVariations(id.mInstrument);
    if (!variations || id.mVariationIdx < 0 ||
        static_cast<std::size_t>(id.mVariationIdx) >= variations->variationNames.size())
        return {};
    return variations->variationNames[static_cast<std::size_t>(id.mVariationIdx)];
}

// Ids 12 and 40 give "12, 40"; an empty list gives an empty text. The commas do not split the
// column because present cells are written in quotes.
std::string JoinProductIds(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i)
        text += (i ? ", " : "") + std::to_string(ids[i]);
    return text;
}

// Each row is set for every preset, even when its text is empty, so Info rows have no absent cells
// as long as columns are added in order.
void AddInfoRows(std::map<std::string, DumpRow>& rows, std::size_t c, const PresetDataId& id)
{
    SetCell(rows, "Bank", c, id.mBank);
    SetCell(rows, "Instrument", c, GetInstrumentDisplayName(id.mInstrument));
    SetCell(rows, "Version", c, id.mInstrumentVersion);
    SetCell(rows, "Variation", c, VariationName(id));
    SetCell(rows, "Sound Designer", c, id.mSoundDesigner);
    SetCell(rows, "Factory", c, YesNo(id.mIsFactory));
    SetCell(rows, "Favorite", c, YesNo(id.mIsFavorite));
    SetCell(rows, "Mode", c, id.mMode != 0 ? "Multi" : "Single");
    SetCell(rows, "Comment", c, id.mComment);
    SetCell(rows, "Timestamp", c, std::to_string(id.mTimestamp));
    SetCell(rows, "Store Product Id", c, JoinProductIds(id.mStoreProductIds));
}

// "name,value;name,value": one row per characteristic.
void AddCharacteristicRows(std::map<std::string, DumpRow>& rows, std::size_t c, const std::string& value)
{
    std::vector<std::string> items;
    stlutils::SplitString(value, items, ";");
    for (const std::string& item : items)
    {
        // The first comma splits name from value, so "a,b,c" becomes row "a" with "b,c". An item
        // without a comma still gets a present, empty cell, which tells it apart from a preset
        // lacking the characteristic.
        const std::size_t comma = item.find(',');
        if (comma == std::string::npos)
            SetCell(rows, item, c, {});
        else
            SetCell(rows, item.substr(0, comma), c, item.substr(comma + 1));
    }
}

// The stored name a part's row is keyed by, or nothing when the name belongs to another part.
std::optional<std::string> NameInPart(const std::string& name, int part, bool multiPart)
{
    // In a multi-part preset "_Slot1_Cutoff" is skipped for part 0 and becomes "Cutoff" for part
    // 1. A preset that is not multi-part keeps such a name whole under part 0 and yields nothing
    // for the other parts.
    if (part == 0)
    {
        if (multiPart && (StartsWith(name, "_Slot1_") || StartsWith(name, "_Slot2_")))
            return std::nullopt;
        return name;
    }
    const std::string prefix = "_Slot" + std::to_string(part) + "_";
    if (!multiPart || !StartsWith(name, prefix))
        return std::nullopt;
    return name.substr(prefix.size());
}

// The search for "Mapped" starts at 5, just behind "Macro", so "Macro1Mapped" matches and "Macro1"
// does not.
bool IsMappedControlName(const std::string& name)
{
    if (StartsWith(name, "__Mapped") || StartsWith(name, "__HW_Mapped"))
        return true;
    return StartsWith(name, "Macro") && name.find("Mapped", 5) != std::string::npos;
}

std::string MappedControlText(IParameterDescriber& describer, const std::string& value)
{
    // Fewer than four bytes hold no control index: shown as no control.
    if (value.size() < 4)
        return "None";
    // Read as unsigned bytes, lowest first, so the result depends neither on the machine's byte
    // order nor on the sign of char: 03 00 00 00 gives 3, and four ff bytes give -1, shown as no
    // control. Bytes after the fourth are ignored.
    const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
    const std::uint32_t raw = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                              (static_cast<std::uint32_t>(bytes[2]) << 16) |
                              (static_cast<std::uint32_t>(bytes[3]) << 24);
    const auto index = static_cast<std::int32_t>(raw);
    if (index == -1)
        return "None";
    // An index the describer returns no name for is shown as its unsigned number, so -2 would read
    // 4294967294.
    std::string name = describer.GetMappedControlName(index);
    return name.empty() ? std::to_string(raw) : name;
}

std::string AudioSampleText(const std::string& value)
{
    const ISamplesManager::AudioSample sample = ISamplesManager::DeserializeAudioSample(value);
    if (sample.IsEmpty())
        return "AudioSample()";
    return "AudioSample(\"" + std::string(sample.Path()) + "\", " + std::to_string(sample.mTag) + ", " +
           std::to_string(sample.mFolderIndex) + ")";
}

// Bytes from 0x80 up count as neither printable nor white space, as in the C locale.
bool IsTextByte(unsigned char byte)
{
    return byte < 0x80 && (std::isprint(byte) || std::isspace(byte));
}

// One byte that is neither text nor NUL turns the whole value into hex: bytes 41 01 give
// "(hexdump) 4101". NUL bytes alone do not, since they may separate or end pieces of text.
std::string PlainOrHexText(const std::string& value)
{
    bool text = true;
    for (const char ch : value)
        if (ch != '\0' && !IsTextByte(static_cast<unsigned char>(ch)))
            text = false;
    if (!text)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex = "(hexdump) ";
        for (const char ch : value)
        {
            const auto byte = static_cast<unsigned char>(ch);
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 0xF];
        }
        return hex;
    }
    std::string plain;
    for (std::size_t i = 0; i < value.size();)
    {
        if (value[i] != '\0')
        {
            plain += value[i++];
            continue;
        }
        // A whole run of NULs is skipped at once and becomes a space if text follows, while a run
        // at the end vanishes: "ab", two NULs, "cd", one NUL gives "ab cd". A value of NULs alone
        // gives an empty text.
        while (i < value.size() && value[i] == '\0')
            ++i;
        if (i < value.size())
            plain += ' ';
    }
    return plain;
}

// Drops rows that tell the presets apart in nothing: those with no present cell, and those where
// all presets hold the same text.
template <typename Key>
void EraseUniformRows(std::map<Key, DumpRow>& rows, std::size_t presetCount)
{
    std::erase_if(rows, [presetCount](const auto& entry) {
        const DumpRow& row = entry.second;
        // With the first cell absent, a single present cell further on is already a difference, so
        // the row stays. This test also guards the dereference of the first cell below.
        if (row.empty() || !row.front())
            return std::all_of(row.begin(), row.end(), [](const DumpCell& cell) { return !cell; });
        const bool allSame = std::all_of(row.begin(), row.end(),
                                         [&](const DumpCell& cell) { return cell && *cell == *row.front(); });
        // The length matters because a short row means the last presets lack the field: with three
        // presets, "a", "a" stays and "a", "a", "a" goes.
        return allSame && row.size() == presetCount;
    });
}

// Moves each row that lacks a cell for some preset, either as an absent cell or by ending early,
// and leaves the full rows in place.
void MoveAddedRows(std::map<ParameterRowKey, DumpRow>& rows, std::map<ParameterRowKey, DumpRow>& added,
                   std::size_t presetCount)
{
    for (auto it = rows.begin(); it != rows.end();)
    {
        const DumpRow& row = it->second;
        const bool partial =
            row.size() < presetCount || std::any_of(row.begin(), row.end(), [](const DumpCell& c) { return !c; });
        if (!partial)
        {
            ++it;
            continue;
        }
        // The iterator steps on before its node is taken out, since extracting would leave it
        // pointing into the other map. The node moves without copying its texts; if the key is
        // already in the target, the row there stays and this one is dropped.
        added.insert(rows.extract(it++));
    }
}

// Gives the visible name of either kind of key. It returns a reference into the key, so the map
// entry must outlive its use.
template <typename Key>
const std::string& RowName(const Key& key)
{
    if constexpr (std::is_same_v<Key, ParameterRowKey>)
        return key.first;
    else
        return key;
}

template <typename Key>
void WriteSection(std::ostream& out, const std::string& title, const std::map<Key, DumpRow>& rows)
{
    out << '\n' << title << '\n';
    // Rows are not padded to the full number of presets: one that ended early is written with
    // fewer commas.
    for (const auto& [key, row] : rows)
        out << QuoteCsvRowName(RowName(key)) << ',' << JoinCells(row) << '\n';
}

} // namespace

// The two overloads fix the key type, so callers can pass a literal such as "Bank", from which the
// template could not deduce a matching key.
void SetCell(std::map<std::string, DumpRow>& rows, const std::string& key, std::size_t column, std::string text)
{
    SetRowCell(rows, key, column, std::move(text));
}

void SetCell(std::map<ParameterRowKey, DumpRow>& rows, const ParameterRowKey& key, std::size_t column,
             std::string text)
{
    SetRowCell(rows, key, column, std::move(text));
}

// The source's preset and describer are used unchecked and must both be set. The column has to
// equal the number of names already in the table, or headings and cells drift apart.
void AddPresetToTable(const DumpSource& source, PresetDumpTable& table, const PresetDataId& id, int part)
{
    const std::size_t c = source.mColumn;
    table.mColumnNames.push_back(id.mName);
    AddInfoRows(table.mInfo, c, id);
    for (const auto& [key, value] : id.mMetadata)
    {
        if (key == "Characteristics")
            AddCharacteristicRows(table.mMetadata, c, value);
        else
            SetCell(table.mMetadata, key, c, value);
    }
    const stlutils::Version version(id.mInstrumentVersion);
    IParameterDescriber& describer = *source.mDescriber;
    for (const auto& [stored, value] : source.mPreset->mParamValues)
    {
        const std::optional<std::string> name = NameInPart(stored, part, source.mIsMultiPart);
        if (!name)
            continue;
        auto [label, text] = describer.GetParameterDisplay(id.mInstrument, *name, value, version);
        // Rows are keyed by the name without its part prefix, so a part lines up with another
        // preset that stores the same parameter under its plain name. The stored name in the key
        // keeps two parameters with equal labels apart.
        SetCell(table.mParameters, {std::move(label), *name}, c, std::move(text));
    }
    for (const auto& [stored, value] : source.mPreset->mDataParamValues)
    {
        const std::optional<std::string> name = NameInPart(stored, part, source.mIsMultiPart);
        if (!name)
            continue;
        SetCell(table.mDataParameters, {describer.GetParameterLabel(id.mInstrument, *name), *name}, c,
                FormatDataParameterValue(describer, *name, value));
    }
}

std::string FormatDataParameterValue(IParameterDescriber& describer, const std::string& name,
                                     const std::string& value)
{
    // The name alone picks the format, and the mapped-control test goes first, so a name matching
    // both tests is read as a control index.
    if (IsMappedControlName(name))
        return MappedControlText(describer, value);
    if (name.find("SampleObject") != std::string::npos)
        return AudioSampleText(value);
    return PlainOrHexText(value);
}

// Uniform rows must go first: a row with no present cell would otherwise count as partial and land
// among the added ones. After the move, the parameter maps hold rows where both presets have a
// value and the values differ. Info and metadata rows are not split this way.
void ReduceToDifferences(std::size_t presetCount, bool exactlyTwo, PresetDumpTable& table)
{
    EraseUniformRows(table.mInfo, presetCount);
    EraseUniformRows(table.mMetadata, presetCount);
    EraseUniformRows(table.mParameters, presetCount);
    EraseUniformRows(table.mDataParameters, presetCount);
    if (!exactlyTwo)
        return;
    MoveAddedRows(table.mParameters, table.mAddedParameters, presetCount);
    MoveAddedRows(table.mDataParameters, table.mAddedDataParameters, presetCount);
}

void WriteTableBlock(std::ostream& out, const PresetDumpTable& table, const std::string& title, bool exactlyTwo)
{
    // Names become present cells, so even an empty preset name is written as a pair of quotes and
    // keeps its column.
    const DumpRow names(table.mColumnNames.begin(), table.mColumnNames.end());
    out << title << ',' << JoinCells(names) << '\n';
    WriteSection(out, "Info", table.mInfo);
    WriteSection(out, "Metadata", table.mMetadata);
    WriteSection(out, exactlyTwo ? "Modified Parameters" : "Parameters", table.mParameters);
    if (exactlyTwo)
        WriteSection(out, "Added Parameters", table.mAddedParameters);
    WriteSection(out, exactlyTwo ? "Modified Data Parameters" : "Data Parameters", table.mDataParameters);
    if (exactlyTwo)
        WriteSection(out, "Added Data Parameters", table.mAddedDataParameters);
}

// The text a"b is written as "a""b", and a present but empty text as two quotes. The flag that
// reports a replacement is required by the call and not used here.
std::string QuoteCsvCell(const DumpCell& cell)
{
    if (!cell)
        return {};
    bool replaced = false;
    return "\"" + stlutils::ReplaceAllCopy(*cell, "\"", "\"\"", replaced) + "\"";
}

// Absent cells still get their comma, so an absent cell followed by x gives ,"x" and x stays in
// the second column.
std::string JoinCells(const DumpRow& cells)
{
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i)
        text += (i ? "," : "") + QuoteCsvCell(cells[i]);
    return text;
}

std::string QuoteCsvRowName(const std::string& name)
{
    if (name.find_first_of(",\"\r\n") == std::string::npos)
        return name;
    return QuoteCsvCell(name);
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
