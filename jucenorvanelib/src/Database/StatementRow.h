#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3_stmt;
struct sqlite3_value;

namespace Norvane::JuceNorvaneLib {

// The engine's storage classes, with the engine's own codes.
enum class ColumnType : int
{
    Integer = 1,
    Real = 2,
    Text = 3,
    Blob = 4,
    Null = 5,
};

// The engine's value readers, bound at run time by Database. A column is fetched once as a
// value (the only call that takes the connection's lock), then read without locking.
struct ColumnFunctions
{
    sqlite3_value* (*value)(sqlite3_stmt*, int) = nullptr;
    int (*count)(sqlite3_stmt*) = nullptr;
    int (*type)(sqlite3_value*) = nullptr;
    long long (*int64)(sqlite3_value*) = nullptr;
    double (*real)(sqlite3_value*) = nullptr;
    const unsigned char* (*text)(sqlite3_value*) = nullptr;
    int (*bytes)(sqlite3_value*) = nullptr;
};

// The current row of a statement that Database::query steps through. Values are read as the
// engine holds them, so integers never pass through text; a text view lives until the handler
// returns. Valid only inside the row handler, on the handler's thread, which holds the
// connection's lock meanwhile (so the values are safe to read without it).
class StatementRow
{
public:
    StatementRow(const ColumnFunctions& functions, sqlite3_stmt* statement)
        : mFunctions(&functions), mStatement(statement)
    {
    }

    int Count() const { return mFunctions->count(mStatement); }
    ColumnType Type(int column) const { return static_cast<ColumnType>(mFunctions->type(Value(column))); }
    bool IsNull(int column) const { return Type(column) == ColumnType::Null; }
    std::int64_t Int64(int column) const { return mFunctions->int64(Value(column)); }
    double Real(int column) const { return mFunctions->real(Value(column)); }
    // The value as text (a number printed as the engine prints it); empty for NULL.
    std::string_view Text(int column) const;
    // The value by the rules of ColumnToInt on its text, without printing integers first.
    int Int(int column) const;
    // True where the value's text is exactly "1".
    bool IsOne(int column) const;

private:
    sqlite3_value* Value(int column) const { return mFunctions->value(mStatement, column); }
    static std::string_view Text(const ColumnFunctions& functions, sqlite3_value* value);

    const ColumnFunctions* mFunctions;
    sqlite3_stmt* mStatement;
};

} // namespace Norvane::JuceNorvaneLib
