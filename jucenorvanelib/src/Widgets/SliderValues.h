#pragma once

#include "math/mapping/PotardMappingHolder.h"

#include <optional>

// The value arithmetic of the slider, apart from the widget: positions are floats in [0, 1],
// values are what the mapping shows (in the range unless the mapping yields plain values).
namespace Norvane::JuceNorvaneLib::Widgets::SliderValues {

// The index of position among count equal steps: trunc(position * count), kept in 0..count - 1
// (0 without steps, and for NaN).
int StepIndex(float position, int count);

// position rounded down to the slider's steps: with stepCount > 0, the step of position among the
// parameter's valueCount values, as a position among stepCount positions (0 for one step).
float QuantiseToSteps(float position, int stepCount, int valueCount);

// The shown value of a position: the mapping of position (reversed with the mapping, clamped to
// [0, 1]) scaled into the range unless the mapping yields plain values.
float MappedValue(const MappingTools::PotardMappingHolder& mapping, float position);
// The mapped value as its text shows it: the whole unit the engine plays, for a mapping that
// counts units down, otherwise MappedValue.
float ShownValue(const MappingTools::PotardMappingHolder& mapping, float position);

// The position of a shown value: clamped into the range and normalised unless plain, unmapped,
// reversed with the mapping and clamped to [0, 1].
float PositionOfValue(const MappingTools::PotardMappingHolder& mapping, float value);

// value formatted with precision digits and read back.
float RoundToPrecision(int precision, float value);

// The part of value that only the fine precision shows: value at the fine precision minus value at
// the precision.
float PrecisionResidual(int precision, int finePrecision, float value);

// Where a drag of delta (a fraction of the range) takes a slider from oldPosition. With
// discretization steps it moves one step at most, and nothing (no value) while |delta| < 0.1;
// circular wraps past either end. Not clamped.
std::optional<float> DragTarget(float oldPosition, float delta, int discretizationSteps, bool circular);

} // namespace Norvane::JuceNorvaneLib::Widgets::SliderValues
