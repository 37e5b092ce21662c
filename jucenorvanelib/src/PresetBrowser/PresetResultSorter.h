#pragma once

#include "Database/StatementRow.h"
#include "PresetIndex/PresetQuery.h"
#include "PresetIndex/PresetResultRow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {

// Puts the rows of the result query, read without an ORDER BY, into the order the engine's
// ORDER BY of the same terms gives: the engine sorts wide rows slowly, while here only the keys
// move. The keys are compared as the engine compares them (NULL first, numbers before texts,
// texts byte by byte; DESC reverses all of it, NULL included) and ties keep the order in which
// the rows came, as the engine's sorter does.
//
// Threads: one thread at a time.
class PresetResultSorter
{
public:
    // firstKeyColumn: where the added columns start in the result query's rows.
    PresetResultSorter(std::vector<PresetQuery::OrderTerm> terms, int firstKeyColumn);

    // The columns to add to the result query, each with its leading comma.
    std::string KeyColumns() const;
    // Reads the keys of one row; call once per row, in the order the rows are kept.
    void Keep(const StatementRow& row);
    // Reorders rows, which are the kept rows in the order they were kept.
    void Sort(std::vector<PresetResultRow>& rows) const;

private:
    struct Value
    {
        ColumnType type = ColumnType::Null;
        std::int64_t integer = 0;
        double real = 0;
        std::string text;
    };
    static Value ReadValue(const StatementRow& row, int column, const PresetQuery::OrderTerm& term);
    static int Compare(const Value& a, const Value& b);

    std::vector<PresetQuery::OrderTerm> mTerms;
    std::vector<int> mColumns;
    std::vector<Value> mKeys;
};

} // namespace Norvane::JuceNorvaneLib::Browser
