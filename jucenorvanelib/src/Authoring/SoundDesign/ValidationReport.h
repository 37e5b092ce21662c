#pragma once

#include "Preset/PresetCheckResults.h"

#include <string>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The validation report: a title line ("Validation of bank <pack> on <date>"), an empty line, the
// header, the errors' lines, an empty line, the warnings' lines and an empty line. One line per
// finding, kinds ascending. Every field is quoted as RFC 4180 says (a preset named "Pad, Soft"
// stays one field); the preset's characteristics, group by group, fill the last field.
std::string FormatValidationReport(const std::string& pack, const std::string& date,
                                   const PresetCheckResultContainer& errors,
                                   const PresetCheckResultContainer& warnings);
// The local date and time as the report's title gives it.
std::string ReportDateNow();
// Writes the report through a temporary file renamed over path: a failed write leaves an earlier
// report whole. False when the file could not be written.
bool WriteValidationReport(const std::string& path, const std::string& pack, const PresetCheckResultContainer& errors,
                           const PresetCheckResultContainer& warnings);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
