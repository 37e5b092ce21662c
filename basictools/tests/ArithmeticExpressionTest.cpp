#include "math/ArithmeticExpression.h"

#include "CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

template <class Table>
Table MakeConstants()
{
    return Table{{"x", 2.0}, {"GAIN", 0.5}, {"a{b c}d", 7.0}, {"$x}", 4.0}, {"a$b", 5.0}, {"N_VOICES", 8.0},
                 {"ratio.5", 3.0}, {"x^3", 9.0}};
}

struct ValueCase
{
    const char* text;
    double expected;
};

const ValueCase kValueCases[] = {
    {"2 + 3 * 4", 14},     {"(2 + 3) * 4", 20},   {"7 \\ 2", 3},          {"-7 \\ 2", -4},       {"7 % 2", 1},
    {"2 m 5", 2},          {"5 m 2", 2},          {"2 M 5", 5},           {"5 M 2", 5},          {"1 - 2 - 3", -4},
    {"8 / 2 / 2", 2},      {"2 ^ 3 ^ 2", 64},     {"2 * 3 ^ 2", 36},      {"- 2 ^ 2", 4},        {"++-+3", -3},
    {"--3", 3},            {"1 < 2 == 1", 1},     {"1 || 0 && 0", 1},     {"(1 || 0) && 0", 0},  {"!0 + 1", 2},
    {"!3", 0},             {"!!3", 1},            {"x lt 3", 1},          {"x le 2", 1},         {"x gt 2", 0},
    {"x ge 2", 1},         {"x eq 2", 1},         {"x ne 2", 0},          {"x < = 2", 1},        {"3 >= 3", 1},
    {"3 > 3", 0},          {"3 <3", 0},           {"2 != 3", 1},          {"2 == 3", 0},         {"1 & & 1", 1},
    {"1 a n d 0", 0},      {"0 or 3", 1},         {"0 | | 0", 0},         {"2 and 3", 1},        {"${GAIN} * 2", 1},
    {"GAIN*2", 1},         {"1 2", 12},           {"1 000", 1000},        {"3 . 5", 3.5},        {".5", 0.5},
    {"0.125", 0.125},      {"count(a, b)", 2},    {"count()", 0},         {"count( )", 1},       {"count(a,b,c)", 3},
    {"count(a,b) * 2", 4}, {"a{b c}d + 1", 8},    {"$x} + 1", 5},         {"a$b*2", 10},         {"x", 2},
    {" x ", 2},            {"N_VOICES/x", 4},     {"ratio.5", 3},         {"x^3", 9},            {"x ^ 3", 8},
    {"(((x)))", 2},        {"x M GAIN m 1", 1},
};

template <class Table>
void ExpectValues()
{
    const Table constants = MakeConstants<Table>();
    for (const ValueCase& c : kValueCases)
    {
        try
        {
            EXPECT_DOUBLE_EQ(ArithmeticExpression(c.text).Evaluate(constants), c.expected) << c.text;
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << c.text << " threw " << e.what();
        }
    }
}

std::string ErrorOf(std::string_view text)
{
    const ConstantsHashMap constants = MakeConstants<ConstantsHashMap>();
    try
    {
        ArithmeticExpression(text).Evaluate(constants);
    }
    catch (const Norvane::CException& e)
    {
        return e.what();
    }
    return "no error";
}

// The message, the expression and the caret under the given position, as the user sees them.
std::string Expected(const std::string& message, std::string_view text, std::size_t caret, int line)
{
    return message + " in expression:\n" + std::string(text) + "\n" + std::string(caret, ' ') + "^\n(" +
           "ArithmeticExpression:" + std::to_string(line) + ")";
}

} // namespace

TEST(ArithmeticExpression, EvaluatesWithEachKindOfTable)
{
    ExpectValues<ConstantsHashMap>();
    ExpectValues<ConstantsMap>();
    ExpectValues<std::map<std::string, double>>(); // no view lookup: goes through a string
}

TEST(ArithmeticExpression, ErrorsShowMessageAndCaret)
{
    struct Case
    {
        std::string_view text;
        std::string message;
        std::size_t caret;
        int line;
    };
    const Case cases[] = {
        {"", "Unexpected end", 0, 225},
        {"   ", "Unexpected end", 3, 225},
        {"1 +", "Unexpected end", 3, 225},
        {"(1 + 2) * ", "Unexpected end", 10, 225},
        {"3 )", "Unknown character or missing operator", 2, 49},
        {"1.2.3", "Unknown character or missing operator", 3, 49},
        {"2 * )", "Missing operand", 4, 138},
        {"${}", "Missing operand", 0, 138},
        {"1 + y", "Unknown constant: y", 4, 144},
        {"x^2", "Unknown constant: x^2", 0, 144},
        {"${MISSING} + 1", "Unknown constant: MISSING", 0, 144},
        {"${x + 1", "Unknown constant: x + 1", 0, 144},
        {"1 || y", "Unknown constant: y", 5, 144},
        {"0 and y", "Unknown constant: y", 6, 144},
        {"(1 + 2", "Mismatched parentheses", 6, 204},
        {"(1 + 2 x", "Mismatched parentheses", 7, 204},
        {"(1 + 2 3", "Mismatched parentheses", 8, 204},
        {"count(", "Mismatched parentheses for count().", 6, 216},
        {"1 + count(a, b", "Mismatched parentheses for count().", 10, 216},
        {"x l 3", "Unknown operator 'l3', did you mean 'lt' or 'le' ?", 4, 336},
        {"x l= 3", "Unknown operator 'l=', did you mean 'lt' or 'le' ?", 3, 336},
        {"x g", "Unknown operator 'g', did you mean 'gt' or 'ge' ?", 3, 336},
        {"1 & 2", "Unknown operator '& ', did you mean '&&' ?", 4, 410},
        {"1 &", "Unknown operator '&', did you mean '&&' ?", 3, 410},
        {"1 a n x", "Unknown operator 'a n ', did you mean 'and' ?", 6, 410},
        {"1 o 1", "Unknown operator 'o ', did you mean 'or' ?", 4, 410},
        {"1 | 1", "Unknown operator '| ', did you mean '||' ?", 4, 410},
        {"1 = 1", "Unknown operator '= ', did you mean '==' ?", 4, 410},
        {"1 !1", "Unknown operator '!', did you mean '!=' ?", 3, 410},
        {"1 e", "Unknown operator 'e', did you mean 'eq' ?", 3, 410},
        {"1 nx", "Unknown operator 'n', did you mean 'ne' ?", 3, 410},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.text), Expected(c.message, c.text, c.caret, c.line)) << c.text;

    // A zero byte ends the expression like any unknown character (what() stops at the byte).
    EXPECT_EQ(ErrorOf(std::string_view("1\0+2", 4)), "Unknown character or missing operator in expression:\n1");
}

TEST(ArithmeticExpression, FloatingPointRulesApply)
{
    const ConstantsMap none;
    EXPECT_EQ(ArithmeticExpression("1 / 0").Evaluate(none), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(ArithmeticExpression("0 / 0").Evaluate(none)));
    EXPECT_TRUE(std::isnan(ArithmeticExpression("5 % 0").Evaluate(none)));
    EXPECT_EQ(ArithmeticExpression("1 / 0 > 1 000 000").Evaluate(none), 1.0);
}

TEST(ArithmeticExpression, ObjectCanBeEvaluatedAgainAfterAnError)
{
    ConstantsHashMap constants{{"x", 1.0}};
    ArithmeticExpression expression("x + 1");
    EXPECT_EQ(expression.Evaluate(constants), 2.0);
    EXPECT_EQ(expression.Evaluate(constants), 2.0);
    constants.erase("x");
    EXPECT_THROW(expression.Evaluate(constants), Norvane::CException);
    constants["x"] = 5.0;
    EXPECT_EQ(expression.Evaluate(constants), 6.0);
}

TEST(ArithmeticExpression, HostileTextsFailCleanly)
{
    const ConstantsMap none;
    const std::string deepParentheses = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(ErrorOf(deepParentheses).rfind("Expression nested too deeply in expression:", 0), 0u);
    const std::string deepNegation = std::string(100000, '-') + "1";
    EXPECT_EQ(ErrorOf(deepNegation).rfind("Expression nested too deeply in expression:", 0), 0u);

    // Nesting a written formula could need still works.
    const std::string nested = std::string(100, '(') + "-!0" + std::string(100, ')');
    EXPECT_EQ(ArithmeticExpression(nested).Evaluate(none), -1.0);

    // Braces without a closing one must not make the scan quadratic.
    const std::string braces = "a" + std::string(200000, '{');
    EXPECT_EQ(ErrorOf(braces).rfind("Unknown constant: a{{{", 0), 0u);
}

TEST(EitherContainsOther, ComparesBothWays)
{
    struct Case
    {
        const char* first;
        std::string_view second;
        bool expected;
    };
    for (const Case& c : {Case{"GAIN", "GAIN2", true}, Case{"GAIN2", "GAIN", true}, Case{"A", "B", false},
                          Case{"", "B", true}, Case{"A", "", true}, Case{nullptr, "B", true}, Case{"AIN", "GAIN", true},
                          Case{"GAIN", "gain", false}})
        EXPECT_EQ(EitherContainsOther(c.first, c.second), c.expected) << (c.first ? c.first : "null") << " " << c.second;
}

TEST(ParseXmlBoolWithConstants, ReadsConstantsAndPlainBooleans)
{
    const ConstantsHashMap constants{{"ON", 1.0}, {"OFF", 0.0}, {"HALF", 0.5}, {"NEG", -0.3}, {"true", 0.0}};
    struct Case
    {
        std::string_view text;
        bool expected;
    };
    for (const Case& c : {Case{"${ON}", true}, Case{"ON", true}, Case{"HALF", true}, Case{"${OFF}", false},
                          Case{"NEG", false}, Case{"1", true}, Case{"false", false}, Case{"true", false}})
        EXPECT_EQ(ParseXmlBoolWithConstants(c.text, "enabled", "knob", constants), c.expected) << c.text;
}

TEST(ParseXmlBoolWithConstants, OtherValuesRaiseTheBooleanError)
{
    const ConstantsHashMap constants{{"TWO", 2.0}, {"BIG", 1e20}};
    struct Case
    {
        std::string_view text;
        std::string shownValue;
    };
    for (const Case& c : {Case{"TWO", "2"}, Case{"${TWO}", "2"}, Case{"${ON}", "${ON}"}, Case{"yes", "yes"},
                          Case{"BIG", "100000000000000000000"}})
    {
        try
        {
            ParseXmlBoolWithConstants(c.text, "enabled", "knob", constants);
            ADD_FAILURE() << c.text << " did not throw";
        }
        catch (const Norvane::CException& e)
        {
            const std::string expected =
                "Invalid argument for attribute enabled in node knob: required one of 0, false, 1, true instead of : " +
                c.shownValue + "(";
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        }
    }
}
