/*
 * Turns the attributes of a loop element into LoopVariable records that AdvanceLoopVariable can
 * walk. ReadForNode takes the numbered attribute groups in turn until a src is absent, passes each
 * to ReadValueList or ReadRange, and compares the value counts they return. The optional index
 * counter is appended last because its end is that count. Constants are only read here; the loop's
 * own names enter the stores at the first advance.
 */
#include "Description/ForNodeReader.h"

#include "Description/BasicShared.h"
#include "Description/XmlElements.h"

#include <CException.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

using XmlElements::AttributeOf;
using XmlElements::ValueOf;
using Element = rapidxml::xml_node<>;

namespace LoopReading {

long long ToBound(double value, const std::string& what)
{
    // The negated comparison also refuses NaN, which fails every ordering test. Fractions are
    // dropped toward zero, so 2.9 gives 2 and -2.9 gives -2.
    if (!(std::fabs(value) <= 2147483647.0))
        NORVANE_THROW(what + " out of range: " + std::to_string(value));
    return static_cast<long long>(std::trunc(value));
}

std::string Suffix(int index)
{
    return index == 1 ? std::string() : std::to_string(index);
}

std::string TitleOf(const Element& element)
{
    const rapidxml::xml_attribute<>* title = AttributeOf(&element, "title");
    return title ? std::string(ValueOf(*title)) : std::string();
}

bool IsSingleLetter(std::string_view text)
{
    // The cast is needed because isalpha is undefined for negative char values, which bytes above
    // 127 can be.
    return text.size() == 1 && std::isalpha(static_cast<unsigned char>(text.front()));
}

double EvaluateOverVariables(const BasicShared& context, std::string_view text)
{
    // Only numeric variables are consulted, so an enclosing loop's variable is visible in a bound
    // only if it was mirrored into mVariables; its string constant alone is not enough.
    return ArithmeticExpression(text).Evaluate(context.mVariables);
}

} // namespace LoopReading

namespace {

using LoopReading::EvaluateOverVariables;
using LoopReading::IsSingleLetter;
using LoopReading::kMaxExpansion;
using LoopReading::Suffix;
using LoopReading::TitleOf;
using LoopReading::ToBound;

struct ForGroupNames
{
    std::string src, from, to, inc, in;
};

ForGroupNames NamesOfGroup(int index)
{
    const std::string suffix = Suffix(index);
    return {"src" + suffix, "from" + suffix, "to" + suffix, "inc" + suffix, "in" + suffix};
}

std::string ForNodeName(const Element& element)
{
    const std::string title = TitleOf(element);
    return title.empty() ? std::string("<for>") : "<for> " + title;
}

// Returns the number of values.
std::size_t ReadValueList(LoopVariable& variable, const rapidxml::xml_attribute<>& in, BasicShared& context)
{
    // The qualified call runs the base resolution first, then the virtual call lets a derived
    // context resolve what is left. Splitting comes afterwards, so one constant may supply the
    // whole list, commas included.
    const std::string text = context.ResolveConstants(context.BasicShared::ResolveConstants(ValueOf(in)));
    for (std::size_t start = 0; start <= text.size();)
    {
        // Without a further comma, find gives npos and the minimum turns it into the end of the
        // text, so the last item needs no special case. Empty items are dropped but blanks are
        // kept: "A,,B" gives A and B, while "1, 2" gives "1" and " 2".
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            variable.mValues.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    variable.mHasValueList = true;
    // Being inclusive makes AdvanceLoopVariable return before its end test; otherwise a list such
    // as A,B,A would stop at its first value, which equals mEnd.
    variable.mInclusive = true;
    variable.mStep = 1;
    if (!variable.mValues.empty())
    {
        variable.mFirst = variable.mValues.front();
        variable.mEnd = variable.mValues.back();
    }
    // A single item with another character, even a leading blank, makes the whole list
    // non-numeric, and nothing from it is mirrored. The explicit test for emptiness is needed
    // because all_of is true for an empty list.
    variable.mNumeric = !variable.mValues.empty() &&
                        std::all_of(variable.mValues.begin(), variable.mValues.end(), [](const std::string& value) {
                            return std::all_of(value.begin(), value.end(), [](char c) {
                                return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
                            });
                        });
    return variable.mValues.size();
}

std::size_t ReadRange(LoopVariable& variable, const Element& element, const ForGroupNames& names, BasicShared& context)
{
    variable.mStep = XMLUtils::GetAttributeValue<int>(names.inc, &element, nullptr, context.mVariables, 1, INT_MAX);
    // The attribute name carries no suffix, so one "inclusive" applies to every range group of the
    // element; without it the default of true stands.
    if (const rapidxml::xml_attribute<>* inclusive = AttributeOf(&element, "inclusive"))
        variable.mInclusive = ParseXmlBoolWithConstants(ValueOf(*inclusive), "inclusive", "for", context.mVariables);

    // Dereferencing relies on ReadForNode having found both attributes before the call.
    std::string from(ValueOf(*AttributeOf(&element, names.from)));
    std::string to(ValueOf(*AttributeOf(&element, names.to)));
    // Text equality ends a loop: a step that cannot land on "to" would run for ever.
    if (variable.mStep < 1)
        NORVANE_THROW(ForNodeName(element) + ": " + names.inc + " of " + variable.mName + " must be at least 1 (" +
                      std::to_string(variable.mStep) + ")");

    long long first = 0;
    long long end = 0;
    // Two single letters always form a letter range, even if one of them is also the name of a
    // numeric variable. Any other pair is evaluated as arithmetic.
    if (IsSingleLetter(from) && IsSingleLetter(to))
    {
        // The start decides the case: A to e becomes A to E, bytes 65 to 69, five values.
        // Otherwise the range would also run through the non-letters that lie between the two
        // cases.
        const bool upper = std::isupper(static_cast<unsigned char>(from.front()));
        to.front() = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(to.front()))
                                             : std::tolower(static_cast<unsigned char>(to.front())));
        variable.mFirst = from;
        variable.mEnd = to;
        variable.mNumeric = false;
        first = static_cast<unsigned char>(from.front());
        end = static_cast<unsigned char>(to.front());
    }
    else
    {
        first = ToBound(EvaluateOverVariables(context, from), ForNodeName(element) + ": " + names.from);
        end = ToBound(EvaluateOverVariables(context, to), ForNodeName(element) + ": " + names.to);
        // Writing both bounds back as plain integers makes the end test by text work: an end of
        // "5.0" or "2+3" is stored as "5", the form that stepping produces.
        variable.mFirst = std::to_string(first);
        variable.mEnd = std::to_string(end);
        variable.mNumeric = true;
    }
    variable.mDecreasing = end < first;
    // From 1 to 10 by 4 this is 9 / 4 + 1 = 3, for the values 1, 5 and 9. The distance needs long
    // long because bounds at opposite ends of the 32-bit range lie almost 2^32 apart.
    const long long count = std::llabs(end - first) / variable.mStep + 1;
    if (count > kMaxExpansion)
        NORVANE_THROW(ForNodeName(element) + ": " + variable.mName + " would run " + std::to_string(count) +
                      " times (at most " + std::to_string(kMaxExpansion) + ")");
    return static_cast<std::size_t>(count);
}

} // namespace

std::vector<LoopVariable> ReadForNode(const Element& element, BasicShared& context)
{
    std::vector<LoopVariable> variables;
    std::size_t previousCount = 0;
    // Groups have to be numbered without gaps: if src2 is absent, reading stops there and a src3
    // is not looked at.
    for (int index = 1;; ++index)
    {
        const ForGroupNames names = NamesOfGroup(index);
        const rapidxml::xml_attribute<>* src = AttributeOf(&element, names.src);
        if (!src)
            break;
        LoopVariable variable;
        variable.mName = std::string(ValueOf(*src));
        const rapidxml::xml_attribute<>* in = AttributeOf(&element, names.in);
        const bool hasFrom = AttributeOf(&element, names.from) != nullptr;
        const bool hasTo = AttributeOf(&element, names.to) != nullptr;
        std::size_t count = 0;
        if (in && (hasFrom || hasTo))
            NORVANE_THROW("<for>: " + names.src + " can't have both '" + names.in + "' and '" + names.from + "'/'" +
                          names.to + "' for the same src.");
        if (in)
            count = ReadValueList(variable, *in, context);
        else if (hasFrom && hasTo)
            count = ReadRange(variable, element, names, context);
        else
            NORVANE_THROW("<for>: " + names.src + " needs '" + names.from + "' and '" + names.to + "', or '" +
                          names.in + "'.");
        // A range from 1 to 3 followed by the list A,B is refused, since 2 values conflict with 3.
        // A preceding count of zero is not compared.
        if (index > 1 && previousCount >= 1 && previousCount != count)
            NORVANE_THROW("<for>: All src must have the same number of values (" + std::to_string(count) +
                          " values for " + variable.mName + " conflicts with " + std::to_string(previousCount) +
                          " for previous srcs.");
        previousCount = count;
        variables.push_back(std::move(variable));
    }
    if (variables.empty())
        NORVANE_THROW("<for>: requires at least one src.");
    // The counter is an ordinary range with the default step of 1, so three values give 1, 2, 3.
    // Its name is resolved for constants, whereas src names are used as written.
    if (const rapidxml::xml_attribute<>* index = AttributeOf(&element, "index"))
    {
        LoopVariable counter;
        counter.mName = context.BasicShared::ResolveConstants(ValueOf(*index));
        counter.mFirst = "1";
        counter.mEnd = std::to_string(previousCount);
        counter.mNumeric = true;
        counter.mInclusive = true;
        variables.push_back(std::move(counter));
    }
    return variables;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
