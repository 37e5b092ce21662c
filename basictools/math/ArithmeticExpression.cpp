/*
 * Evaluates arithmetic and logical text straight to a double, without building a tree. Evaluate
 * creates a Parser for one run; each binary routine reads its operands from the next tighter
 * level, then loops over the operators of its own level, so they group to the left. The position
 * belongs to the ArithmeticExpression and the Parser works on it by reference. Constants come from
 * a table reached through a lookup function. The boolean reader at the end looks up one whole
 * constant instead of evaluating an expression.
 */
#include "ArithmeticExpression.h"

#include "CException.h"
#include "xml_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Every error is reported at this location; the line numbers are part of the messages users see
// and search for, so they stay fixed whatever this file looks like.
constexpr const char* kErrorLocation = "ArithmeticExpression";
constexpr int kLineLeftOver = 49;
constexpr int kLineMissingOperand = 138;
constexpr int kLineUnknownConstant = 144;
constexpr int kLineMismatchedParentheses = 204;
constexpr int kLineMismatchedCount = 216;
constexpr int kLineUnexpectedEnd = 225;
constexpr int kLineTooDeep = 230;
constexpr int kLineUnknownComparison = 336;
constexpr int kLineBrokenOperator = 410;

// Nesting of parentheses and prefix operators recurses; far beyond any written formula, this
// keeps a hostile text from exhausting the stack.
constexpr int kMaxDepth = 256;

// The characters that end a bare constant name. '^', 'm' and 'M' are not among them, so "x^2" is
// looked up as one name while "x ^2" is a power.
bool IsNameDelimiter(char c)
{
    switch (c)
    {
    case ' ': case '!': case '$': case '%': case '&': case '(': case ')': case '*': case '+':
    case '-': case '/': case '<': case '=': case '>': case '\\': case '{': case '|':
        return true;
    default:
        return false;
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

double Truth(bool value)
{
    return value ? 1.0 : 0.0;
}

} // namespace

// Recursive descent, one routine per binding level, loosest first.
class ArithmeticExpression::Parser
{
public:
    Parser(ArithmeticExpression& expression, const void* table, Lookup lookup)
        : mText(expression.mExpression), mPosition(expression.mPosition), mTable(table), mLookup(lookup)
    {
    }

    double Run()
    {
        // The position outlives a run, so a second Evaluate would otherwise start where the first
        // one stopped.
        mPosition = 0;
        const double value = Or();
        // Or returns at the first character that starts no operator, and that must be the end of
        // the text: "2 x" gives 2, stops at the x and fails here.
        if (mPosition < mText.size())
            Fail("Unknown character or missing operator", kLineLeftOver);
        return value;
    }

private:
    class DepthGuard
    {
    public:
        explicit DepthGuard(Parser& parser) : mParser(parser)
        {
            // The 257th open level fails. The destructor does not run for a constructor that
            // throws, so the count stays raised, but it goes away with the Parser.
            if (++mParser.mDepth > kMaxDepth)
                mParser.Fail("Expression nested too deeply", kLineTooDeep);
        }
        ~DepthGuard() { --mParser.mDepth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        Parser& mParser;
    };

    bool AtEnd() const { return mPosition >= mText.size(); }
    char Current() const { return mText[mPosition]; }

    void SkipBlanks()
    {
        // Blank means the space character alone: a tab or line break after a number stops the
        // parse and is reported as left over.
        while (!AtEnd() && Current() == ' ')
            ++mPosition;
    }

    // The character that may start an operator, or 0 at the end (a zero byte ends the loops too).
    char NextOperatorCharacter()
    {
        SkipBlanks();
        return AtEnd() ? '\0' : Current();
    }

    [[noreturn]] void Fail(const std::string& message, int line) const
    {
        std::string text = message;
        text += " in expression:\n";
        text += mText;
        text += '\n';
        // The caret stands under the character at mPosition, so each caller has to leave the
        // position at the spot it complains about.
        text.append(mPosition, ' ');
        text += "^\n";
        throw Norvane::CException(text, kErrorLocation, line);
    }

    // Consumes a multi-character operator whose first character is current; blanks may stand
    // between its characters.
    void ExpectOperator(std::string_view op)
    {
        const std::size_t start = mPosition++;
        for (std::size_t i = 1; i < op.size(); ++i)
        {
            SkipBlanks();
            if (AtEnd() || Current() != op[i])
            {
                Fail("Unknown operator '" + std::string(mText.substr(start, mPosition - start)) + "', did you mean '" +
                         std::string(op) + "' ?",
                     kLineBrokenOperator);
            }
            ++mPosition;
        }
    }

    double Or()
    {
        double value = And();
        for (;;)
        {
            const char c = NextOperatorCharacter();
            if (c == '|')
                ExpectOperator("||");
            else if (c == 'o')
                ExpectOperator("or");
            else
                return value;
            // The right side is evaluated whatever the left one gave, so an unknown constant after
            // "1 ||" is still an error. A lone operand is returned as it is: "5" stays 5, "5 || 0"
            // gives 1.
            const double right = And();
            value = Truth(value != 0.0 || right != 0.0);
        }
    }

    double And()
    {
        double value = Equality();
        for (;;)
        {
            const char c = NextOperatorCharacter();
            if (c == '&')
                ExpectOperator("&&");
            else if (c == 'a')
                ExpectOperator("and");
            else
                return value;
            // Taking both sides from Equality makes && bind tighter than ||: "1 || 0 && 0" is 1.
            const double right = Equality();
            value = Truth(value != 0.0 && right != 0.0);
        }
    }

    double Equality()
    {
        double value = Relational();
        for (;;)
        {
            bool equal = true;
            switch (NextOperatorCharacter())
            {
            case '=': ExpectOperator("=="); break;
            case 'e': ExpectOperator("eq"); break;
            case '!': ExpectOperator("!="); equal = false; break;
            case 'n': ExpectOperator("ne"); equal = false; break;
            default: return value;
            }
            const double right = Relational();
            // For != the flag is false, so unequal operands give false == false, which is 1.
            value = Truth((value == right) == equal);
        }
    }

    // "lt"/"le" and "gt"/"ge" after their first letter; returns true for the "or equal" form.
    bool ReadLetterComparison(char letter)
    {
        ++mPosition;
        SkipBlanks();
        const char* suggestion = letter == 'l' ? "'lt' or 'le'" : "'gt' or 'ge'";
        std::string seen(1, letter);
        if (!AtEnd())
        {
            if (Current() == 't' || Current() == 'e')
                return mText[mPosition++] == 'e';
            seen += Current();
        }
        Fail("Unknown operator '" + seen + "', did you mean " + suggestion + " ?", kLineUnknownComparison);
    }

    bool ReadOptionalEqual()
    {
        ++mPosition;
        SkipBlanks();
        if (!AtEnd() && Current() == '=')
        {
            ++mPosition;
            return true;
        }
        return false;
    }

    double Relational()
    {
        double value = Additive();
        for (;;)
        {
            bool less = true;
            bool orEqual = false;
            switch (const char c = NextOperatorCharacter())
            {
            case '<': orEqual = ReadOptionalEqual(); break;
            case '>': orEqual = ReadOptionalEqual(); less = false; break;
            case 'l': orEqual = ReadLetterComparison(c); break;
            case 'g': orEqual = ReadLetterComparison(c); less = false; break;
            default: return value;
            }
            // Chains run on 1 or 0, not on the middle operand: "3 > 2 > 1" is 1 > 1, which gives
            // 0.
            const double right = Additive();
            if (less)
                value = Truth(orEqual ? value <= right : value < right);
            else
                value = Truth(orEqual ? value >= right : value > right);
        }
    }

    double Additive()
    {
        double value = Multiplicative();
        for (;;)
        {
            const char c = NextOperatorCharacter();
            if (c != '+' && c != '-')
                return value;
            ++mPosition;
            const double right = Multiplicative();
            value = c == '+' ? value + right : value - right;
        }
    }

    double Multiplicative()
    {
        double value = Unary();
        for (;;)
        {
            const char c = NextOperatorCharacter();
            // These operators, '^' included, share one level and group to the left: "2*3^2" is 36
            // and "2^3^2" is 64.
            switch (c)
            {
            case '*': case '/': case '%': case '\\': case '^': case 'm': case 'M': break;
            default: return value;
            }
            ++mPosition;
            const double right = Unary();
            switch (c)
            {
            case '*': value = value * right; break;
            case '/': value = value / right; break;
            case '%': value = std::fmod(value, right); break;
            case '\\': value = std::floor(value / right); break;
            case '^': value = std::pow(value, right); break;
            case 'm': value = right < value ? right : value; break;
            case 'M': value = right > value ? right : value; break;
            }
        }
    }

    double Unary()
    {
        // Leading plus signs are dropped in a loop, so a long run of them uses no stack and no
        // nesting depth.
        for (;;)
        {
            SkipBlanks();
            if (AtEnd())
                Fail("Unexpected end", kLineUnexpectedEnd);
            if (Current() != '+')
                break;
            ++mPosition;
        }

        const char c = Current();
        if (c == '!' || c == '-')
        {
            DepthGuard guard(*this);
            ++mPosition;
            // Reading just one Unary makes the prefix bind tighter than the binary operators:
            // "-2^2" is 4.
            const double operand = Unary();
            return c == '-' ? -operand : Truth(operand == 0.0);
        }
        if (c == '(')
        {
            DepthGuard guard(*this);
            ++mPosition;
            const double value = Or();
            SkipBlanks();
            if (AtEnd() || Current() != ')')
                Fail("Mismatched parentheses", kLineMismatchedParentheses);
            ++mPosition;
            return value;
        }
        // A digit or dot starts a number, so a constant whose name begins with one has to be
        // written as "${2x}".
        if (IsDigit(c) || c == '.')
            return Number();
        if (mText.substr(mPosition, 6) == "count(")
            return Count();
        return Constant();
    }

    double Number()
    {
        double value = 0.0;
        // Blanks may stand between digits: "1 000" is 1000 and "2 3" is 23. There is no exponent
        // form: in "1e3" the number ends at 1 and the e is taken for the start of "eq".
        for (SkipBlanks(); !AtEnd() && IsDigit(Current()); SkipBlanks())
            value = value * 10.0 + (mText[mPosition++] - '0');
        if (!AtEnd() && Current() == '.')
        {
            ++mPosition;
            double factor = 0.1;
            for (SkipBlanks(); !AtEnd() && IsDigit(Current()); SkipBlanks())
            {
                value += (mText[mPosition++] - '0') * factor;
                factor *= 0.1;
            }
        }
        return value;
    }

    double Count()
    {
        mPosition += 6;
        const std::size_t close = mText.find(')', mPosition);
        if (close == std::string_view::npos)
            Fail("Mismatched parentheses for count().", kLineMismatchedCount);
        const std::string_view items = mText.substr(mPosition, close - mPosition);
        mPosition = close + 1;
        // Items are counted by their commas and not evaluated: "count(a,b,c)" is 3, "count()" is
        // 0, and a single blank between the parentheses counts as 1. The first ")" ends the list.
        return items.empty() ? 0.0 : double(std::count(items.begin(), items.end(), ',') + 1);
    }

    double Constant()
    {
        const std::size_t start = mPosition;
        std::string_view name;
        std::size_t end = 0;
        if (mText.substr(start, 2) == "${")
        {
            const std::size_t close = mText.find('}', start + 2);
            if (close == std::string_view::npos)
            {
                name = mText.substr(start + 2);
                end = start + 2;
            }
            else
            {
                name = mText.substr(start + 2, close - start - 2);
                end = close + 1;
            }
        }
        else
        {
            // "{" and "$" carry the name through the next "}". Once a search found no "}", none
            // lies further on either: remembering that keeps the scan linear.
            bool closingBraceLeft = true;
            std::size_t i = start;
            while (i < mText.size())
            {
                const char c = mText[i];
                if (c == '{' || c == '$')
                {
                    const std::size_t close = closingBraceLeft ? mText.find('}', i + 1) : std::string_view::npos;
                    if (close != std::string_view::npos)
                    {
                        // Jumps behind the brace, passing over delimiters on the way: "a{b c}d" is
                        // one name.
                        i = close + 1;
                        continue;
                    }
                    closingBraceLeft = false;
                    ++i;
                    continue;
                }
                if (IsNameDelimiter(c))
                    break;
                ++i;
            }
            name = mText.substr(start, i - start);
            end = i;
        }

        // Reached when an operator or ")" stands where an operand belongs, as in "2 * )", and for
        // "${}".
        if (name.empty())
            Fail("Missing operand", kLineMissingOperand);
        double value = 0.0;
        if (!mLookup(mTable, name, value))
            Fail("Unknown constant: " + std::string(name), kLineUnknownConstant);
        // Moved only after a successful lookup, so both errors above point at the start of the
        // operand.
        mPosition = end;
        return value;
    }

    std::string_view mText;
    std::uint64_t& mPosition;
    const void* mTable;
    Lookup mLookup;
    int mDepth = 0;
};

double ArithmeticExpression::Evaluate(const void* table, Lookup lookup)
{
    return Parser(*this, table, lookup).Run();
}

bool EitherContainsOther(const char* first, std::string_view second)
{
    // A null first counts as empty, and an empty side matches everything. Otherwise one text must
    // hold the other whole: "ab" and "cabd" match, "abc" and "bcd" do not.
    const std::string_view firstView = first ? std::string_view(first) : std::string_view();
    if (firstView.empty() || second.empty())
        return true;
    return second.find(firstView) != std::string_view::npos || firstView.find(second) != std::string_view::npos;
}

bool ParseXmlBoolWithConstants(std::string_view text, std::string_view attributeName, std::string_view nodeName,
                               const ConstantsHashMap& constants)
{
    std::string_view key = text;
    if (text.size() >= 2 && text.starts_with("${") && text.ends_with("}"))
        key = text.substr(2, text.size() - 3);

    const auto found = constants.find(key);
    // An unknown name passes on the text as written, "${" and "}" included.
    if (found == constants.end())
        return ParseXmlBool(text, nodeName, attributeName);

    // Written as a whole number so that -0.3 reads as "0" and not "-0".
    const double rounded = std::round(found->second);
    std::string written;
    // Below 1e18 the value fits a long long. Larger ones, infinities and NaN fail this test and
    // are printed as doubles, at most 309 digits and a sign.
    if (std::fabs(rounded) < 1e18)
    {
        written = std::to_string(static_cast<long long>(rounded));
    }
    else
    {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
        written = buffer;
    }
    // ParseXmlBool takes the node name before the attribute name, the reverse of this function. A
    // constant of 0.4 arrives as "0" and one of 0.5 as "1".
    return ParseXmlBool(written, nodeName, attributeName);
}
