/*
 * Moves loop variables and scoped constants into and out of the context's stores. A LoopVariable
 * carries its own position, so AdvanceLoopVariable is called until it returns false: the first
 * step adds the constants, later steps overwrite them and the end erases them. SetLoopConstants
 * and RemoveLoopConstants bracket a scope with the same LoopContext. Names already defined are
 * refused on entry, so no previous values are saved for the exit.
 */
#include "Description/LoopVariables.h"

#include "Description/BasicShared.h"
#include "Description/ConstantStores.h"

#include <cmath>

namespace XMLUtils {

using Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared;

namespace {

// The mirror argument must match the earlier calls for this variable, or its numeric variable
// outlives its string constant.
void Finish(LoopVariable& variable, BasicShared& context, bool mirror)
{
    context.mConstants.erase(variable.mName);
    if (variable.mNumeric && mirror)
        context.mVariables.erase(variable.mName);
}

bool IsFinished(const LoopVariable& variable)
{
    // Lists are tested by position because a value may repeat. In a range, an empty mCurrent means
    // not started, so an inclusive range from 5 to 5 still yields its one value.
    if (variable.mHasValueList)
        return variable.mIndex >= variable.mValues.size();
    return !variable.mCurrent.empty() && variable.mCurrent == variable.mEnd;
}

long long ValueOf(const LoopVariable& variable, const std::string& text)
{
    // Letters count by their byte code, which lets one piece of arithmetic serve both kinds of
    // range. The text must not be empty.
    return variable.mNumeric ? std::stoll(text) : static_cast<unsigned char>(text.front());
}

bool IsBeyond(const LoopVariable& variable, long long value)
{
    const long long end = ValueOf(variable, variable.mEnd);
    return variable.mDecreasing ? value < end : value > end;
}

// A step that jumped over the end value: the text comparison alone would never end the loop.
bool IsPastEnd(const LoopVariable& variable)
{
    if (variable.mHasValueList || variable.mCurrent.empty() || variable.mEnd.empty())
        return false;
    return IsBeyond(variable, ValueOf(variable, variable.mCurrent));
}

void Store(LoopVariable& variable, BasicShared& context, bool mirror, double number)
{
    // Assignment replaces the value of the previous step, where the Add functions would throw
    // because the name exists.
    context.mConstants[variable.mName] = variable.mCurrent;
    if (variable.mNumeric && mirror)
        context.mVariables[variable.mName] = number;
}

// Moves to the next value; false when it lies beyond the end (a letter never leaves the byte range).
bool StepFromTo(LoopVariable& variable)
{
    const long long step = variable.mDecreasing ? -static_cast<long long>(variable.mStep) : variable.mStep;
    const long long next = ValueOf(variable, variable.mCurrent) + step;
    // The test comes before mCurrent changes: from 1 to 10 by 4, the step after 9 gives 13, so the
    // loop ends with mCurrent still 9.
    if (IsBeyond(variable, next))
        return false;
    if (variable.mNumeric)
        variable.mCurrent = std::to_string(next);
    else
        variable.mCurrent.front() = static_cast<char>(next);
    return true;
}

} // namespace

bool AdvanceLoopVariable(LoopVariable& variable, BasicShared& context, bool mirror)
{
    if (IsFinished(variable) || (variable.mHasValueList && variable.mValues.empty()))
    {
        Finish(variable, context, mirror);
        return false;
    }

    if (variable.mCurrent.empty())
    {
        variable.mCurrent = variable.mHasValueList ? variable.mValues.front() : variable.mFirst;
        // Passing false turns a clash with an existing constant into an error; keeping that
        // constant would let the end of the loop erase it.
        AddStringConstant(context, variable.mName, variable.mCurrent, false);
        if (variable.mNumeric && mirror)
            AddDoubleConstant(context, variable.mName, false, std::stod(variable.mCurrent));
    }
    else if (!variable.mHasValueList)
    {
        if (!StepFromTo(variable))
        {
            Finish(variable, context, mirror);
            return false;
        }
        // The 0.0 is only a filler, as Store ignores the number unless mNumeric is set.
        Store(variable, context, mirror, variable.mNumeric ? std::stod(variable.mCurrent) : 0.0);
    }
    else
    {
        if (++variable.mIndex >= variable.mValues.size())
        {
            Finish(variable, context, mirror);
            return false;
        }
        variable.mCurrent = variable.mValues[variable.mIndex];
        Store(variable, context, mirror, variable.mNumeric ? static_cast<double>(std::stoi(variable.mCurrent)) : 0.0);
    }

    // Only exclusive variables go further. The value just reached is already stored, so hitting
    // the end has to erase it: an exclusive range from 1 to 3 yields 1 and 2, and the call that
    // reaches 3 returns false.
    if (variable.mInclusive)
        return true;
    if (variable.mCurrent == variable.mEnd || IsPastEnd(variable))
    {
        Finish(variable, context, mirror);
        return false;
    }
    return true;
}

void SetLoopConstants(const LoopContext& loopContext, BasicShared& context)
{
    for (const auto& [name, text] : loopContext.mStrings)
        AddStringConstant(context, name, text, false);
    for (const auto& [name, value] : loopContext.mDoubles)
    {
        AddDoubleConstant(context, name, false, value);
        // The text loses the fraction while the numeric variable keeps it: 2.9 is stored as "2"
        // and as 2.9. Since this fills the string store too, a name listed in both mStrings and
        // mDoubles throws.
        AddStringConstant(context, name, std::to_string(static_cast<long long>(std::trunc(value))), false);
    }
    for (const auto& [name, colour] : loopContext.mColours)
        AddColourConstant(context, name, colour, false);
}

void RemoveLoopConstants(const LoopContext& loopContext, BasicShared& context)
{
    // Names are erased without checking who defined them, so this belongs after a SetLoopConstants
    // that succeeded with the same LoopContext.
    for (const auto& entry : loopContext.mStrings)
        context.mConstants.erase(entry.first);
    for (const auto& entry : loopContext.mDoubles)
    {
        context.mConstants.erase(entry.first);
        context.mVariables.erase(entry.first);
    }
    for (const auto& entry : loopContext.mColours)
        context.mColourConstants.erase(entry.first);
}

} // namespace XMLUtils
