#pragma once

#include "Preset/ImportedBankImage.h"
#include "Preset/ImportedFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The largest exchange archive an import reads: far above a bank of the instrument's presets (a
// few kilobytes each), low enough that a planted giant file costs no start its memory.
inline constexpr std::uint64_t kImportSizeCap = 256ull << 20;

// The largest preset file an import unpacks, as an entry of an exchange archive or a playlist's copy:
// refused before a byte of it is read or written. A preset of the instrument holds its 1,272 values,
// about 25 KB as it saves them and under 50 KB with every value at its longest text, and its names,
// comment and characteristics: 62 KB with every name at 255 bytes, a 16 KB comment and a hundred
// characteristics. 4 MB leaves a margin of more than 50 times over that (a test holds it), and is the
// cap of a playlist's own file.
inline constexpr std::uint64_t kMaxPresetFileBytes = 4ull << 20;

// What an import did: the presets it saved and what it refused, each with the reason. The console
// and the toolbar tell the user from it.
struct ImportReport
{
    // Why the archive as a whole was refused (not an archive, too large, holds no preset).
    std::string mError;
    // "<bank>/<name>" as saved.
    std::vector<std::string> mImported;
    // "<entry or bank/name>: <reason>".
    std::vector<std::string> mRefused;
    // The archive's bank picture while the import runs: installed with its presets' bank once
    // they are saved, removed with the report otherwise.
    ImportedBankImage mBankImage;
    // The additional files its presets brought, written while the archive is read: taken back
    // with the report's presets when the import is stopped, refused or saves none of them.
    ImportedFiles mFiles;
    // The archive was read whole and held no preset at all (mError says so too): nothing was
    // refused, so the editor's import counts it as done.
    bool mHeldNoPreset = false;

    bool ImportedAny() const { return mError.empty() && !mImported.empty(); }
    // "Imported 2 presets: A/x, A/y" and, on a second line, "Refused 1: ..."; at most
    // maxNames names each, then how many more.
    std::string Describe(std::size_t maxNames = 10) const;
    // Each refused entry followed by a line feed; past maxNames, "and N more" on a last line.
    std::string RefusedList(std::size_t maxNames = SIZE_MAX) const;
};

// The names, each followed by a line feed; past maxNames, "and N more" on a last line.
std::string NameLines(const std::vector<std::string>& names, std::size_t maxNames = SIZE_MAX);

// The name without a trailing "_" and digits: "Bass_12" gives "Bass", "_7" gives "".
std::string StripNumericSuffix(const std::string& name);

// Longest bank name an imported or renamed bank keeps.
inline constexpr std::size_t kMaxBankNameLength = 24;

// Whether an imported bank or preset name can become a folder or file name: one plain component of
// UTF-8 text (no separator, NUL or control character, not "." or "..") that passes the name check.
bool IsSafeImportedName(const std::string& name);

} // namespace Norvane::JuceNorvaneLib
