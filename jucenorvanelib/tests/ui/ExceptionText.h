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

} // namespace Norvane::JuceNorvaneLib::Testing
