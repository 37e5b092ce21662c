#include "Database/StatementRow.h"

#include "Database/Database.h"

namespace Norvane::JuceNorvaneLib {

std::string_view StatementRow::Text(int column) const
{
    // The text first, then its length: the engine's conversion order.
    const auto* text = reinterpret_cast<const char*>(mFunctions->text(mStatement, column));
    if (text == nullptr)
        return {};
    return {text, static_cast<std::size_t>(mFunctions->bytes(mStatement, column))};
}

int StatementRow::Int(int column) const
{
    switch (Type(column))
    {
    case ColumnType::Integer:
        // atoi keeps the low 32 bits of the parsed number, as this cast does.
        return static_cast<int>(Int64(column));
    case ColumnType::Null:
        return 0;
    default:
        return ColumnToInt(reinterpret_cast<const char*>(mFunctions->text(mStatement, column)));
    }
}

bool StatementRow::IsOne(int column) const
{
    if (Type(column) == ColumnType::Integer)
        return Int64(column) == 1;
    return Text(column) == "1";
}

} // namespace Norvane::JuceNorvaneLib
