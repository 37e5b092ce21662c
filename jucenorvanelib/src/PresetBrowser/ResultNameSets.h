#pragma once

#include "Database/StatementRow.h"
#include "PresetIndex/PresetQuery.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {

// The distinct names that the rows of one result query hold in the columns the filters list, and
// the keys of those presets. A filter whose matching query would read exactly the result query's
// rows (no other filter's choice is left out of it) finds its matching names here, instead of a
// second pass over every preset with all of the result query's joins.
//
// Threads: one thread at a time.
class ResultNameSets
{
public:
    enum Column : std::size_t
    {
        Types,
        Banks,
        Designers,
        Subtypes,
        Artists,
        ColumnCount
    };

    // Reads one row of the result query; NULL values are no names, as in the matching queries.
    void Collect(const StatementRow& row)
    {
        if (row.Type(PresetQuery::kResultKeyColumn) == ColumnType::Integer)
        {
            mKeys.push_back(row.Int64(PresetQuery::kResultKeyColumn));
            mKeysSorted = false;
        }
        for (std::size_t column = 0; column < ColumnCount; ++column)
        {
            const int index = kResultColumns[column];
            if (row.IsNull(index))
                continue;
            const std::string_view name = row.Text(index);
            std::set<std::string, std::less<>>& names = mNames[column];
            if (names.find(name) == names.end())
                names.emplace(name);
        }
    }

    std::set<std::string> Names(Column column) const
    {
        return std::set<std::string>(mNames[column].begin(), mNames[column].end());
    }

    // The names a keyed query (each preset's key and a name) gives for these rows' presets, when they were read with
    // the rows (beside the message thread); null when not.
    const std::set<std::string>* KeyedNames(const std::string& query) const
    {
        const auto found = mKeyedNames.find(query);
        return found == mKeyedNames.end() ? nullptr : &found->second;
    }
    void KeepKeyedNames(std::string query, std::set<std::string> names)
    {
        mKeyedNames[std::move(query)] = std::move(names);
    }

    bool HasKey(std::int64_t key)
    {
        if (!mKeysSorted)
        {
            std::sort(mKeys.begin(), mKeys.end());
            mKeysSorted = true;
        }
        return std::binary_search(mKeys.begin(), mKeys.end(), key);
    }

private:
    // Where the result query (PresetQuery::ResultColumns) holds each column's names.
    static constexpr std::array<int, ColumnCount> kResultColumns = {
        PresetQuery::kResultTypeColumn, PresetQuery::kResultBankColumn, PresetQuery::kResultSoundDesignerColumn,
        PresetQuery::kResultSubtypeColumn, PresetQuery::kResultArtistColumn};

    std::array<std::set<std::string, std::less<>>, ColumnCount> mNames;
    std::vector<std::int64_t> mKeys;
    bool mKeysSorted = true;
    std::map<std::string, std::set<std::string>> mKeyedNames;
};

} // namespace Norvane::JuceNorvaneLib::Browser
