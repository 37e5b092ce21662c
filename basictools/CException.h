#pragma once

#include <exception>
#include <string>

namespace Norvane {

// The program's exception: its text says where the problem was found, so a log line
// that shows what() points straight at the throwing code.
class CException : public std::exception
{
public:
    // location: a source path, a file name or a function name, as the thrower chooses.
    CException(const std::string& message, const char* location, int line);
    ~CException() override = default;

    // The message followed by "(<location>:<line>)".
    const char* what() const noexcept override;
    // The message alone: what a user is told, who has no use for where in the code it was found.
    const std::string& Message() const noexcept { return mMessage; }

private:
    std::string mMessage;
    std::string mText;
};

// What a user is told of an exception: a CException's message without its location, any other's what().
inline std::string MessageOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const CException*>(&error))
        return own->Message();
    return error.what();
}

} // namespace Norvane

// Throws a CException located at the throwing source file and line.
#define NORVANE_THROW(message) throw ::Norvane::CException((message), __FILE__, __LINE__)
