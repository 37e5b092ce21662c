/*
 * Reads the presets of one instrument, or of a set of them, into memory and answers a menu's
 * questions from that list. ReadPresetCatalogue composes the SQL and ReadCatalogueRow turns each
 * row into an entry. Select, BankNames and TypeNames then filter the entries without the database.
 * Select returns pointers into the catalogue it was given, so that vector must outlive the result
 * and must not grow or be reordered meanwhile.
 */
#include "PresetBrowser/Views/Pickers/PresetCatalogue.h"

#include "Preset/InstrumentTable.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetQuery.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

namespace {

// The unit separator never appears in a characteristic name typed by a person.
constexpr char kNameSeparator = '\x1f';

// The inner query groups to one row per preset, so the join never multiplies presets, and being an
// outer join it keeps those without characteristics, whose names are NULL. The char(31) here is
// kNameSeparator (hex 1f); the two must change together.
const std::string kCharacteristicNames =
    " LEFT OUTER JOIN (SELECT pc.preset_key AS preset_key, GROUP_CONCAT(c.name, char(31)) AS names FROM "
    "Preset_Characteristics pc JOIN Characteristics c ON pc.characteristic_key = c.key_id GROUP BY pc.preset_key) "
    "chs ON chs.preset_key = pi.key_id ";

// NULL gives an empty list and empty pieces are dropped: with | for the separator, "Warm||Dark"
// gives "Warm" and "Dark".
std::vector<std::string> SplitNames(const char* text)
{
    std::vector<std::string> names;
    if (text == nullptr)
        return names;
    std::string piece;
    for (const char* at = text; *at != '\0'; ++at)
    {
        if (*at == kNameSeparator)
        {
            if (!piece.empty())
                names.push_back(piece);
            piece.clear();
        }
        else
            piece += *at;
    }
    if (!piece.empty())
        names.push_back(piece);
    return names;
}

// Returns 0 even for a row too short to read, because a non-zero result from an SQLite row
// callback aborts the query.
int ReadCatalogueRow(void* list, int count, char** values, char**)
{
    // 18 identity columns, then the characteristic names.
    if (count < 19)
        return 0;
    CatalogueEntry entry;
    PresetQuery::ReadPresetIdRow(entry.mId, values);
    entry.mCharacteristics = SplitNames(values[18]);
    static_cast<std::vector<CatalogueEntry>*>(list)->push_back(std::move(entry));
    return 0;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The set arrives in byte order and the stable sort keeps that order between names equal but for
// case: "Bass", "Pad", "arp", "pad" becomes "arp", "Bass", "Pad", "pad".
std::vector<std::string> SortedWithoutCase(const std::set<std::string>& names)
{
    std::vector<std::string> sorted(names.begin(), names.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return AsciiLower(a) < AsciiLower(b); });
    return sorted;
}

bool KindMatches(const CatalogueEntry& entry, int bankKind)
{
    return bankKind == 2 || entry.mId.mIsFactory == (bankKind == 0);
}

} // namespace

std::vector<CatalogueEntry> ReadPresetCatalogue(PresetBrowserController& browser, int mode, std::int32_t instrument)
{
    using namespace PresetQuery;
    PresetBrowserController::InstrumentsCondition instruments;
    PresetBrowserModel& model = browser.GetModel();
    // TimbrehallId asks for the browser's condition over the model's instrument keys,
    // kInstrumentCount sets no condition at all, and another value selects that single instrument.
    if (instrument == TimbrehallId)
        instruments = browser.BuildInstrumentsCondition(model.mInstrumentKeys, true);
    else if (instrument != kInstrumentCount)
        instruments.mCondition = " pi.instrument_key =" + std::to_string(instrument);
    std::ostringstream where;
    if (mode != 2)
        AppendWhereCondition(where, "  pi.mode =" + std::to_string(mode));
    AppendWhereCondition(where, " (pi.hide_in_browser = 0) ");
    AppendWhereCondition(where, instruments.mCondition);
    // The order of the browser's own preset look-ups, so that the menu lists as the browser does.
    OrderOptions order;
    order.favoritesFirst = model.mSettings.mFavoritesFirst;
    order.primaryKind = model.mSettings.mPrimarySort;
    order.secondaryKind = model.mSettings.mSecondarySort;
    std::vector<CatalogueEntry> entries;
    // The names must directly follow the identity columns, since ReadCatalogueRow reads them at
    // index 18, and mWithPrefix has to open the statement.
    model.GetDatabase().execute(instruments.mWithPrefix + IdentityColumns + ", chs.names " + FromPresets +
                                    IdentityJoins + PartVariationsJoin + kCharacteristicNames + where.str() +
                                    BuildOrderByClause(order),
                                ReadCatalogueRow, &entries);
    return entries;
}

// Playlist copies fail even an empty filter. An empty characteristics list passes, while "Warm"
// and "Dark" together need an entry carrying both.
bool Matches(const CatalogueEntry& entry, const CatalogueFilter& filter)
{
    const PresetDataId& id = entry.mId;
    if (id.mPlaylistPreset != 0 || !KindMatches(entry, filter.mBankKind))
        return false;
    if ((!filter.mBank.empty() && id.mBank != filter.mBank) || (!filter.mType.empty() && id.mType != filter.mType)
        || (!filter.mSubtype.empty() && id.mSubtype != filter.mSubtype))
        return false;
    return std::all_of(filter.mCharacteristics.begin(), filter.mCharacteristics.end(), [&](const std::string& name) {
        return std::find(entry.mCharacteristics.begin(), entry.mCharacteristics.end(), name)
               != entry.mCharacteristics.end();
    });
}

std::vector<const CatalogueEntry*> Select(const std::vector<CatalogueEntry>& catalogue, const CatalogueFilter& filter)
{
    std::vector<const CatalogueEntry*> selected;
    for (const CatalogueEntry& entry : catalogue)
        if (Matches(entry, filter))
            selected.push_back(&entry);
    return selected;
}

std::vector<std::string> BankNames(const std::vector<CatalogueEntry>& catalogue, int bankKind)
{
    std::set<std::string> names;
    for (const CatalogueEntry& entry : catalogue)
        if (KindMatches(entry, bankKind))
            names.insert(entry.mId.mBank);
    return SortedWithoutCase(names);
}

std::vector<std::string> TypeNames(const std::vector<CatalogueEntry>& catalogue, const std::string& bank, int bankKind)
{
    std::set<std::string> names;
    for (const CatalogueEntry& entry : catalogue)
        if (KindMatches(entry, bankKind) && (bank.empty() || entry.mId.mBank == bank))
            names.insert(entry.mId.mType);
    return SortedWithoutCase(names);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
