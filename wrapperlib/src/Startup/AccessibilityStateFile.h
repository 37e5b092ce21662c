#pragma once

#include <string>
#include <utility>

namespace Norvane::WrapperLib {

// The machine-wide file that keeps the accessibility switch for every instrument of the maker: "1"
// or "0" on its first line. In a folder where another user may have put anything at the name, so
// it is never waited on, never read or written through a link, and only a state no other user
// could have put there counts.
//
// Threads: the message thread (any one thread at a time: it holds only the path).
class AccessibilityStateFile
{
public:
    explicit AccessibilityStateFile(std::string path) : mPath(std::move(path)) {}

    // The switch the instance opens with: the file's, when it holds one that counts; a missing file
    // is written with instanceValue, and anything else there is left as it is (logged) and
    // instanceValue is used.
    bool Settle(bool instanceValue) const;
    // Replaces the file in its folder (made when missing); a link, a FIFO or another user's file at
    // the name is refused (logged) and stays as it is.
    void Write(bool on) const;

private:
    std::string mPath;
};

} // namespace Norvane::WrapperLib
