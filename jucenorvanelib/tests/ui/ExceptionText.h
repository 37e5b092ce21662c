#pragma once

#include "CException.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Testing {

// An exception's message without the source location the exception appends to it.
inline std::string MessageOf(const CException& error)
{
    const std::string text = error.what();
    return text.substr(0, text.rfind('('));
}

// Where an exception says it was raised: the source file or function name it carries, without the line.
inline std::string LocationOf(const CException& error)
{
    const std::string text = error.what();
    const std::size_t open = text.rfind('(');
    const std::size_t colon = text.rfind(':');
    if (open == std::string::npos || colon == std::string::npos || colon < open)
        return {};
    return text.substr(open + 1, colon - open - 1);
}

} // namespace Norvane::JuceNorvaneLib::Testing
