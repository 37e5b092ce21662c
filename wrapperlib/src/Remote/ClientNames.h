#pragma once

#include <string>

namespace Norvane::WrapperLib {

// A bank or preset name from a console client may become a folder or file name: only a plain name
// (not empty, not "." or "..", no path separator, no control character) is taken.
inline bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// A file path from a console client: the client runs in a folder of its own, so a relative path
// would land wherever the host happens to run; only absolute paths are taken.
inline bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

// Whether a client's path names the preset browser's index or one of its journals, also through a
// link or "..": no command may write such a file, which this and other instances have open.
bool IsIndexFile(const std::string& path, const std::string& index);

} // namespace Norvane::WrapperLib
