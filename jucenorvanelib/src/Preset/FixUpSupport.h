#pragma once

// Shared by the instrument rules' sources only.

#include "Preset/InstrumentFixUps.h"
#include "Preset/PresetCheckResults.h"
#include "Preset/PresetData.h"

#include <cmath>
#include <string>

namespace Norvane::JuceNorvaneLib::FixUps {

// Exact comparisons as the rules state them; a NaN counts as equal in "is" and as different in
// "is not", so that a damaged value never triggers a repair.
inline bool Is(float value, float constant)
{
    return !(value < constant || value > constant);
}
inline bool IsNot(float value, float constant)
{
    return value < constant || value > constant;
}
inline bool Near(float value, float constant)
{
    return std::fabs(value - constant) <= 0.00001f;
}

// Insert-or-get: a rule leaves every parameter it read present in the preset.
inline float& Param(PresetData& preset, const std::string& name)
{
    return preset.mParamValues[name];
}

bool IsTemplate(const PresetData& preset);
bool IsDefault(const PresetData& preset);
// "Mod Wheel activated <value>" when the wheel parameter is not 0.
void ReportModWheel(FixUpResults& guidelines, PresetData& preset);
// "[tag] <preset><suffix>" in the log, category "common".
void LogRule(const std::string& tag, const PresetData& preset, const std::string& suffix);
// The decimal text of value with six digits after the point.
std::string Fixed6(float value);

} // namespace Norvane::JuceNorvaneLib::FixUps
