#pragma once

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The rows a result list shows, implemented by the widget that owns the list; the list keeps a
// reference and never owns it. Thread: the message thread.
class ISRows
{
public:
    virtual ~ISRows() = default;

    virtual int GetNbRows() const = 0;
    // The empty string for a row outside 0..GetNbRows()-1 or a column the row lacks.
    virtual std::string GetText(int row, int column) const = 0;
    // Called by the owner after it changed the rows: the list re-lays out and repaints.
    virtual void RefreshRows() = 0;
};

// The rows model over a vector of row records; a record answers GetText(column).
template <class Row>
class SRows : public ISRows
{
public:
    int GetNbRows() const override { return static_cast<int>(mRows.size()); }
    std::string GetText(int row, int column) const override
    {
        if (row < 0 || row >= GetNbRows())
            return {};
        return mRows[static_cast<std::size_t>(row)].GetText(column);
    }

protected:
    std::vector<Row> mRows;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
