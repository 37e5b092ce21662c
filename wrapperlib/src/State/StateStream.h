#pragma once

#include "Preset/PresetData.h"

#include <pluginterfaces/base/ibstream.h>

#include <optional>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

// The plug-in state a host keeps in its project: exactly one preset archive, nothing before or
// after it. Host streams are untrusted input: every size is checked against the bytes the stream
// really holds, and a stream that cannot be read completely is refused rather than half applied.

inline constexpr std::string_view kStateArchiveSignature = "22 serialization::archive";

// Entries of the state's data-value map that describe the instance rather than the sound.
inline constexpr const char* kStateModified = "__STATE__RESERVED__MODIFIED";
inline constexpr const char* kStateLiked = "__STATE__RESERVED__LIKED";
inline constexpr const char* kStatePlaylist = "__STATE__RESERVED__PL";
inline constexpr const char* kStatePlaylistEntry = "__STATE__RESERVED__PL__UUID";
inline constexpr const char* kStateStageView = "__STATE__RESERVED__STAGE_VIEW";
inline constexpr const char* kStateMidiConfig = "__STATE__RESERVED__MIDICONFIG";

// Writes the record as one archive with one write. False (logged) when the stream took fewer
// bytes than the archive holds or refused the write.
bool WriteStateArchive(Steinberg::IBStream* stream, const JuceNorvaneLib::PresetData& record);

// Reads the bytes from the current position to the end and parses them as one archive into the
// record. Throws when the stream cannot be measured or read, or the archive does not parse; the
// record is then left as it was.
void ReadStateArchive(JuceNorvaneLib::PresetData& record, Steinberg::IBStream* stream);

// Moves the stream to the archive found in the bytes from the current position on: the only one,
// or the second of several. Without one it logs "No VST3 State found in IBstream" and stays at the
// current position.
void FindStateArchiveInStream(Steinberg::IBStream* stream);

// Whether the bytes at the current position begin with the archive signature; the position is
// left where it was.
bool StreamBeginsWithArchiveSignature(Steinberg::IBStream* stream);

// A state saved by the VST 2 form of the plug-in: an optional "VstW" header, then a "CcnK" block.
// None when the stream does not begin like one; otherwise the block's opaque chunk, empty when the
// block has none. Throws std::runtime_error for a block whose sizes exceed the bytes present.
std::optional<std::string> ReadVst2StateChunk(Steinberg::IBStream* stream);

// The bytes from the current position to the end (the position ends at the end). Throws when
// the stream cannot be measured or holds more than a 32-bit count can read; logs "error while
// reading in IBstream" and returns only what arrived when the stream delivers fewer bytes.
std::string ReadRemainingBytes(Steinberg::IBStream* stream);

// Results of ReadHostState.
enum StateReadResult : int
{
    kStateRead = 0,
    kStateReadFailed = 1,
    kStateNothingToRead = 2,
};

// Reads a host state into `target`, trying it as a VST 2 state, as an archive at the current
// position and as the archive found by searching the bytes. The record read is marked as coming
// from a host state, its origin text is taken from `originSource` (the record itself when null)
// and it is brought to the current preset version. Only a state read completely replaces
// `target`; failures are logged and leave it as it was. Throws nothing.
StateReadResult ReadHostState(Steinberg::IBStream* stream, JuceNorvaneLib::PresetData& target,
                              const JuceNorvaneLib::PresetDataId* originSource = nullptr);

// A preset or bank name taken from a host state that cannot serve as a file or folder name (path
// separators, control characters, "." or "..", more than 255 bytes); such names never reach the
// preset manager.
bool IsUnsafeStateName(const std::string& name);

} // namespace Norvane::WrapperLib
