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

    const char* what() const noexcept override;

private:
    std::string mText;
};

} // namespace Norvane

// Throws a CException located at the throwing source file and line.
#define NORVANE_THROW(message) throw ::Norvane::CException((message), __FILE__, __LINE__)
