#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib {

// One additional file an exported preset takes along.
struct FileToExport
{
    std::string mSourcePath;
    // Path under which the file travels in the archive.
    std::string mArchivePath;
    // Kept for the export hook's own use; the archive writer does not read it.
    std::string mAuxiliaryPath;
};

struct ExportResult
{
    bool mOk = false;
    // Empty on success, otherwise why the export failed.
    std::string mMessage;
};

// The name without a trailing "_" and digits: "Bass_12" gives "Bass", "_7" gives "".
std::string StripNumericSuffix(const std::string& name);

// Longest bank name an imported or renamed bank keeps.
inline constexpr std::size_t kMaxBankNameLength = 24;

// Whether an imported bank or preset name can become a folder or file name: one plain component
// (no separator, NUL or control character, not "." or "..") that passes the name check.
bool IsSafeImportedName(const std::string& name);

} // namespace Norvane::JuceNorvaneLib
