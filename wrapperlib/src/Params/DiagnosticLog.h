#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// The controller core's fixed log messages. Every one is a single message, formatted only when the
// logger admits its category and level. Reports list watched values as "\n[LOG] ## <expression> =
// <value>" inside the one message.
namespace Norvane::WrapperLib::DiagnosticLog {

// Entry and exit lines of the main plug-in calls: "In : " or "Out : " + file + separator + line +
// " [" + function + "] ".
void LogFunctionEntry(std::string_view category, int level, std::string_view file, std::string_view separator,
                      int line, std::string_view function);
void LogFunctionExit(std::string_view category, int level, std::string_view file, std::string_view separator,
                     int line, std::string_view function);

// A parameter id that resolves to no parameter of its slot ("internal", error). A slot without a
// host-parameter list passes no host count.
void LogParamNotFound(ParamId id, std::uint64_t internalCount, const std::int32_t* hostCount,
                      const std::string& instrumentUI, std::uint32_t slot);
// Reading the default preset threw ("init", error).
void LogReadPresetFailed(const std::exception& error, const std::string& initPresetPath, const std::string& path);

// The host set one of the MIDI controller parameters ("midi"); the frequent data-entry and
// parameter-number controllers log at debug, the others at info.
void LogMidiControllerParamSet(std::int32_t controller, std::int32_t channel, float value);
// Such a parameter has no assignment ("midi", info; nothing for the data-entry controllers).
void LogMidiParamNotAssigned(ParamId id, std::int32_t controller);
// The host's value for the parameter the user is editing was dropped ("parameters", info).
void LogParamUnderEdition(ParamId id, double value);
// A state or default preset was set or read ("state", info); caller names the call and ends in
// " Bank:" ("[setState] Bank:", "[getState] Bank:", "[InitDefaultPreset] Bank:", ...).
void LogStateCall(std::string_view caller, const std::string& bank, const std::string& preset);
// A macro-assignment value of the wrong size reached the editor's parameter controller ("gui", error).
// Nothing in Tarsel3's editor reads that value back (the macro panel only writes it, always 8 bytes),
// so no caller writes this report yet; a view that comes to read it reports a wrong size here.
void LogMacroAssignmentSizeWrong(ParamId id, std::uint64_t size, std::uint64_t expected);
// A changed MIDI assignment announced with a record of the wrong size, as a widget bound to id hears it.
void LogMidiAssignmentSizeWrong(ParamId id, std::uint64_t size, std::uint64_t expected);

} // namespace Norvane::WrapperLib::DiagnosticLog
