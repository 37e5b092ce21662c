#pragma once

#include "Preset/PresetData.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib {

namespace SoundDesignManager {
struct PresetCheckResultContainer;
}

// The one storage format of presets: a text archive with the header "22 serialization::archive 10",
// one space between tokens, numbers in the classic "C" form whatever the global locale, texts as
// their byte length, one space and the raw bytes, and a class preamble (tracking flag, class
// version) before the first object of each class. Writer and reader of every record live here.
class PresetArchiveError : public std::runtime_error
{
public:
    enum class Kind
    {
        InvalidSignature,
        UnsupportedVersion,
        InputStream,
        OutputStream,
    };
    PresetArchiveError(Kind kind, const std::string& text) : std::runtime_error(text), mKind(kind) {}
    Kind GetKind() const { return mKind; }

private:
    Kind mKind;
};

inline constexpr unsigned kPresetDataClassVersion = 7;
inline constexpr unsigned kPresetDataIdClassVersion = 7;
inline constexpr unsigned kHighestReadableClassVersion = 9;

// Writes one whole archive (version 7) and flushes. Brings the preset up to date on the way:
// non-finite parameter values become 0 and the mirrored identity members go into mMetadata.
// Throws PresetArchiveError (OutputStream) when the stream fails.
void WritePresetDataArchive(std::ostream& out, PresetData& preset);

// Reads one whole archive from the stream's buffer (the stream's own state flags are left alone).
// Members that the file's version lacks keep the values `preset` had. All or nothing: on any
// failure the exception leaves `preset` exactly as it was. Every length and count is checked
// against the bytes the stream still holds before anything is allocated for it.
PresetData& ReadPresetDataArchive(PresetData& preset, std::istream& in);

// Whether head, the first bytes of an archive, already shows that no reader here takes it: its
// signature or version refused before head ran out, where a read of the whole is refused too. What a
// large entry of an exchange archive is looked at by before it is loaded whole.
bool IsRefusedArchiveHead(std::string_view head);

// Reads the header and the identity only (the preset-file scan); the rest is not touched.
PresetDataId ReadPresetDataIdArchive(std::istream& in);

void WritePresetDataFactoryModified(std::ostream& out, const PresetDataFactoryModified& record);
PresetDataFactoryModified ReadPresetDataFactoryModified(std::istream& in);

void WriteFilesToImport(std::ostream& out, const std::vector<FileToImport>& files);
// False (and an error line) when the archive is damaged; `files` is then left as it was.
bool ReadFilesToImport(std::istream& in, std::vector<FileToImport>& files);

// The PresetData class version of a file, from its first line (versions 0 to 9). Reports code 34
// (cannot open) and 38 (not an archive) and then throws std::out_of_range or std::invalid_argument.
int ReadPresetArchiveVersion(SoundDesignManager::PresetCheckResultContainer& report, const std::string& path);

// "a"b&c" written as "\"a&\"b&&c\"": a path inside a log line.
std::string QuotedPath(const std::string& path);

} // namespace Norvane::JuceNorvaneLib
