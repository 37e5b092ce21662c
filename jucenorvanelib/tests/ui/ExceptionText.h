#pragma once

#include "CException.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Testing {

// Where the source location an exception appends to its message begins: the "(" before it. A
// function name such as "operator()" carries a pair of its own.
inline std::size_t LocationStart(const std::string& text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return text.rfind('(');
    const std::size_t end = colon >= 2 && text.compare(colon - 2, 2, "()") == 0 ? colon - 2 : colon;
    return end == 0 ? std::string::npos : text.rfind('(', end - 1);
}

// An exception's message without the source location the exception appends to it.
inline std::string MessageOf(const CException& error)
{
    const std::string text = error.what();
    return text.substr(0, LocationStart(text));
}

// Where an exception says it was raised: the source file or function name it carries, without the line.
inline std::string LocationOf(const CException& error)
{
    const std::string text = error.what();
    const std::size_t open = LocationStart(text);
    const std::size_t colon = text.rfind(':');
    if (open == std::string::npos || colon == std::string::npos || colon < open)
        return {};
    return text.substr(open + 1, colon - open - 1);
}

} // namespace Norvane::JuceNorvaneLib::Testing
