/*
 * Builds the full text once, at construction, so what() only hands out a pointer into this object.
 */
#include "CException.h"

namespace Norvane {

CException::CException(const std::string& message, const char* location, int line)
    : mMessage(message), mText(message + "(" + (location ? location : "") + ":" + std::to_string(line) + ")")
{
}

const char* CException::what() const noexcept
{
    return mText.c_str();
}

} // namespace Norvane
