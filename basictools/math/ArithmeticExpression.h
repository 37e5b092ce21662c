#pragma once

#include <tsl/robin_map.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Hash of constant names that also takes views, so that lookups need no string.
struct ConstantNameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

// The two kinds of constants tables expressions are evaluated against.
using ConstantsMap = std::map<std::string, double, std::less<>>;
using ConstantsHashMap = tsl::robin_map<std::string, double, ConstantNameHash, std::equal_to<>>;

// Evaluates a one-line expression to a double: numbers, named constants, + - * / % \ (floor of
// the quotient) ^ (power) m (smaller) M (larger), comparisons (< <= > >= == != lt le gt ge eq
// ne), logical || or && and !, parentheses and "count(a,b,...)". Only the space is a blank.
// Errors throw Norvane::CException with a caret line under the spot where parsing stopped.
//
// The text is not copied: it must outlive the evaluation. Evaluating allocates nothing unless it
// fails. One object is used by one thread at a time; a table may be shared by any number of
// evaluations as long as nobody modifies it meanwhile.
class ArithmeticExpression
{
public:
    explicit ArithmeticExpression(std::string_view expression) noexcept : mExpression(expression) {}

    // Table: any map from std::string to double; views are used for the lookup when it allows.
    template <class Table>
    double Evaluate(const Table& constants)
    {
        return Evaluate(&constants, &FindConstant<Table>);
    }

private:
    class Parser;
    using Lookup = bool (*)(const void* table, std::string_view name, double& value);

    template <class Table>
    static bool FindConstant(const void* table, std::string_view name, double& value)
    {
        const Table& constants = *static_cast<const Table*>(table);
        const auto found = [&] {
            if constexpr (requires { constants.find(name); })
                return constants.find(name);
            else
                return constants.find(typename Table::key_type(name));
        }();
        if (found == constants.end())
            return false;
        value = found->second;
        return true;
    }

    double Evaluate(const void* table, Lookup lookup);

    std::string_view mExpression;
    std::uint64_t mPosition = 0;
};

// Reads a boolean attribute that may name a constant, bare or as "${name}": the constant's value
// is rounded to a whole number and read like the text itself would be ("0"/"false", "1"/"true");
// anything else throws the error of ParseXmlBool.
bool ParseXmlBoolWithConstants(std::string_view text, std::string_view attributeName, std::string_view nodeName,
                               const ConstantsHashMap& constants);

// True when the first name is empty or occurs in the second, or the second is empty or occurs in
// the first. A null first counts as empty.
bool EitherContainsOther(const char* first, std::string_view second);
