#pragma once

// The variables of <for> loops and the scoped constants of <with> elements, and how they enter
// and leave the constant stores of a build context.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class BasicShared;

// One variable of a <for> loop.
struct LoopVariable
{
    std::string mName;
    std::string mFirst;
    // Compared with the current value; a value past it (by number, or by letter) also ends the loop.
    std::string mEnd;
    // Empty before the first step.
    std::string mCurrent;
    bool mDecreasing = false;
    bool mInclusive = true;
    // At least 1: a loop whose step could not reach its end is refused when it is read.
    std::int32_t mStep = 1;
    // Integer values, mirrored into the numeric variables when the walker asks.
    bool mNumeric = false;
    // Explicit values ("in"); the loop runs over them when mHasValueList, even when there are none.
    std::vector<std::string> mValues;
    bool mHasValueList = false;
    std::size_t mIndex = 0;
};

// The constants one <with> element brings into scope.
struct LoopContext
{
    std::vector<std::pair<std::string, std::string>> mStrings;
    std::vector<std::pair<std::string, double>> mDoubles;
    std::vector<std::pair<std::string, juce::Colour>> mColours;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace XMLUtils {

using Norvane::JuceNorvaneLib::DeclarativeUI::LoopContext;
using Norvane::JuceNorvaneLib::DeclarativeUI::LoopVariable;

// Moves the variable to its next value and sets its string constant (and, when numeric and
// mirror, its numeric variable) to it. False when it has no further value: its constants are then
// erased. The first step adds the constants, so a name already defined throws the store's
// "already exists" error.
bool AdvanceLoopVariable(LoopVariable& variable, Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared& context,
                         bool mirror);

// Adds the context's strings, doubles (also as string constants holding their integer part) and
// colours; any name already defined throws the store's "already exists" error.
void SetLoopConstants(const LoopContext& loopContext, Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared& context);
// Erases the same names; absent names are ignored.
void RemoveLoopConstants(const LoopContext& loopContext,
                         Norvane::JuceNorvaneLib::DeclarativeUI::BasicShared& context);

} // namespace XMLUtils
