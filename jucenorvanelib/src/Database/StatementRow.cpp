#include "Database/StatementRow.h"

#include "Database/Database.h"

namespace Norvane::JuceNorvaneLib {

std::string_view StatementRow::Text(const ColumnFunctions& functions, sqlite3_value* value)
{
    // The text first, then its length: the engine's conversion order.
    const auto* text = reinterpret_cast<const char*>(functions.text(value));
    if (text == nullptr)
        return {};
    return {text, static_cast<std::size_t>(functions.bytes(value))};
}

std::string_view StatementRow::Text(int column) const
{
    return Text(*mFunctions, Value(column));
}

int StatementRow::Int(int column) const
{
    sqlite3_value* value = Value(column);
    switch (static_cast<ColumnType>(mFunctions->type(value)))
    {
    case ColumnType::Integer:
        // atoi keeps the low 32 bits of the parsed number, as this cast does.
        return static_cast<int>(mFunctions->int64(value));
    case ColumnType::Null:
        return 0;
    default:
        return ColumnToInt(reinterpret_cast<const char*>(mFunctions->text(value)));
    }
}

bool StatementRow::IsOne(int column) const
{
    sqlite3_value* value = Value(column);
    if (static_cast<ColumnType>(mFunctions->type(value)) == ColumnType::Integer)
        return mFunctions->int64(value) == 1;
    return Text(*mFunctions, value) == "1";
}

} // namespace Norvane::JuceNorvaneLib
