/*
 * Sorts result rows outside the database by keys read along with them. The constructor gives each
 * order term a column, KeyColumns names the extra ones for the query text, Keep stores one row's
 * keys and Sort permutes the rows by them. The extra columns must be selected in the order
 * KeyColumns lists them, and Keep must run once per row before Sort. Keys are never cleared, so
 * one sorter serves one result.
 */
#include "PresetBrowser/PresetResultSorter.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace Norvane::JuceNorvaneLib::Browser {

PresetResultSorter::PresetResultSorter(std::vector<PresetQuery::OrderTerm> terms, int firstKeyColumn)
    : mTerms(std::move(terms))
{
    // Terms already among the result columns reuse them; the others are numbered in term order,
    // which must match KeyColumns. With firstKeyColumn 26, resultColumn values 4, -1, -1 give
    // columns 4, 26, 27.
    int next = firstKeyColumn;
    for (const PresetQuery::OrderTerm& term : mTerms)
        mColumns.push_back(term.resultColumn >= 0 ? term.resultColumn : next++);
}

std::string PresetResultSorter::KeyColumns() const
{
    std::string columns;
    for (const PresetQuery::OrderTerm& term : mTerms)
        if (term.resultColumn < 0)
            columns += ", " + term.expression;
    return columns;
}

PresetResultSorter::Value PresetResultSorter::ReadValue(const StatementRow& row, int column,
                                                       const PresetQuery::OrderTerm& term)
{
    const bool castToText = term.castToText || term.asciiLower;
    Value value;
    value.type = row.Type(column);
    switch (value.type)
    {
    case ColumnType::Null:
        break;
    case ColumnType::Integer:
        value.integer = row.Int64(column);
        break;
    case ColumnType::Real:
        value.real = row.Real(column);
        break;
    default:
        value.text.assign(row.Text(column));
        break;
    }
    // A number or blob under a cast becomes text here and so ranks as text. NULL is left alone,
    // because as an empty text it would no longer sort first.
    if (castToText && value.type != ColumnType::Null && value.type != ColumnType::Text)
    {
        value.text.assign(row.Text(column));
        value.type = ColumnType::Text;
    }
    if (term.asciiLower)
        for (char& c : value.text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    return value;
}

void PresetResultSorter::Keep(const StatementRow& row)
{
    // Keys lie row after row in one flat vector, so with two terms the keys of row 3 are at 6 and
    // 7.
    for (std::size_t term = 0; term < mTerms.size(); ++term)
        mKeys.push_back(ReadValue(row, mColumns[term], mTerms[term]));
}

namespace {
// The engine's order of storage classes: NULL, numbers, texts, blobs.
int ClassRank(ColumnType type)
{
    switch (type)
    {
    case ColumnType::Null:
        return 0;
    case ColumnType::Integer:
    case ColumnType::Real:
        return 1;
    case ColumnType::Text:
        return 2;
    default:
        return 3;
    }
}

template <class T>
int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

int PresetResultSorter::Compare(const Value& a, const Value& b)
{
    const int rankA = ClassRank(a.type);
    const int rankB = ClassRank(b.type);
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    switch (rankA)
    {
    case 0:
        return 0;
    case 1:
        if (a.type == ColumnType::Integer && b.type == ColumnType::Integer)
            return Sign(a.integer, b.integer);
        // A mixed pair is compared as doubles, so integer 2 comes before real 2.5.
        return Sign(a.type == ColumnType::Integer ? static_cast<double>(a.integer) : a.real,
                    b.type == ColumnType::Integer ? static_cast<double>(b.integer) : b.real);
    default:
    {
        // Binary collation: bytes first, then the shorter text.
        const std::size_t common = std::min(a.text.size(), b.text.size());
        // memcmp compares unsigned bytes, so non-ASCII UTF-8 sorts after ASCII. "ab" and "abc"
        // agree over two bytes and the length then puts "ab" first.
        const int bytes = common == 0 ? 0 : std::memcmp(a.text.data(), b.text.data(), common);
        if (bytes != 0)
            return bytes < 0 ? -1 : 1;
        return Sign(a.text.size(), b.text.size());
    }
    }
}

void PresetResultSorter::Sort(std::vector<PresetResultRow>& rows) const
{
    const std::size_t width = mTerms.size();
    // Without exactly one key set per row the indexes below would be wrong, so the rows keep their
    // incoming order.
    if (width == 0 || rows.size() < 2 || mKeys.size() != rows.size() * width)
        return;
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
        for (std::size_t term = 0; term < width; ++term)
        {
            const int result = Compare(mKeys[left * width + term], mKeys[right * width + term]);
            if (result != 0)
                return mTerms[term].descending ? result > 0 : result < 0;
        }
        return false;
    });
    // The permutation is applied cycle by cycle: a row is moved once, not copied out and back.
    std::vector<bool> placed(rows.size(), false);
    // order[i] is the old index of the row that belongs at i. For order 2, 0, 1: row 0 is set
    // aside, row 2 moves to 0, row 1 to 2, and the saved row ends at 1.
    for (std::size_t start = 0; start < rows.size(); ++start)
    {
        if (placed[start] || order[start] == start)
            continue;
        PresetResultRow first = std::move(rows[start]);
        std::size_t at = start;
        while (order[at] != start)
        {
            rows[at] = std::move(rows[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        rows[at] = std::move(first);
        placed[at] = true;
    }
}

} // namespace Norvane::JuceNorvaneLib::Browser
