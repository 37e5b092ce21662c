/*
 * Converts between slider positions, steps and shown values, and works out where a drag lands.
 * MappedValue and PositionOfValue run the same stages in opposite order, so a change to reversal
 * or scaling in one needs its counterpart in the other. Stepping and dragging share StepIndex,
 * which keeps their step boundaries the same. No state is kept between calls.
 */
#include "Widgets/SliderValues.h"

#include "DeclarativeUI/IParameterController.h"

#include <stlutils/ValueFormatting.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets::SliderValues {

int StepIndex(float position, int count)
{
    return DeclarativeUI::DiscreteIndexOf(position, count);
}

float QuantiseToSteps(float position, int stepCount, int valueCount)
{
    if (stepCount <= 0)
        return position;
    // Returning early for one step also keeps the divisor below from being 0.
    if (valueCount < 1 || stepCount == 1)
        return 0.0f;
    const int k = StepIndex(position, valueCount);
    return static_cast<float>(k) / static_cast<float>(stepCount - 1);
}

float MappedValue(const MappingTools::PotardMappingHolder& mapping, float position)
{
    float m = mapping.IsReversed() ? 1.0f - position : position;
    m = std::clamp(m, 0.0f, 1.0f);
    const float w = mapping.GetMapping()->Map(m);
    if (mapping.ProducesPlainValue())
        return w;
    return mapping.GetMin() + (mapping.GetMax() - mapping.GetMin()) * w;
}

float ShownValue(const MappingTools::PotardMappingHolder& mapping, float position)
{
    return mapping.ShowsWholeUnitsDown() ? mapping.ShownPlain(position) : MappedValue(mapping, position);
}

float PositionOfValue(const MappingTools::PotardMappingHolder& mapping, float value)
{
    float a = value;
    if (!mapping.ProducesPlainValue())
    {
        const float lo = std::min(mapping.GetMin(), mapping.GetMax());
        const float hi = std::max(mapping.GetMin(), mapping.GetMax());
        a = std::clamp(a, lo, hi);
        // The span keeps its sign, so an inverted range works: min 10, max 0 and value 2.5 give
        // -7.5 / -10 = 0.75. An empty range gives 0 instead of dividing by zero.
        const float span = mapping.GetMax() - mapping.GetMin();
        a = span == 0.0f ? 0.0f : (a - mapping.GetMin()) / span;
    }
    float u = mapping.GetMapping()->Unmap(a);
    if (mapping.IsReversed())
        u = 1.0f - u;
    // NaN (an unmapping outside its domain) becomes the start rather than reaching the host.
    return std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f);
}

float RoundToPrecision(int precision, float value)
{
    return std::strtof(stlutils::FormatValueWithPrecision(precision, value).c_str(), nullptr);
}

float PrecisionResidual(int precision, int finePrecision, float value)
{
    return RoundToPrecision(finePrecision, value) - RoundToPrecision(precision, value);
}

std::optional<float> DragTarget(float oldPosition, float delta, int discretizationSteps, bool circular)
{
    float target = oldPosition + delta;
    if (discretizationSteps != -1)
    {
        if (std::fabs(delta) < 0.1f)
            return std::nullopt;
        if (discretizationSteps <= 1)
            target = 0.0f;
        else
        {
            const int i = StepIndex(oldPosition, discretizationSteps);
            // With 5 steps, position 0.5 is step 2, and a positive delta of any accepted size
            // leads to 3/4 = 0.75.
            target = static_cast<float>(delta > 0.0f ? i + 1 : i - 1) / static_cast<float>(discretizationSteps - 1);
            target = std::clamp(target, 0.0f, 1.0f);
        }
    }
    if (circular)
    {
        // 1.25 wraps to 0.25 and -0.25 to 0.75, while exactly 1 stays at 1.
        if (target > 1.0f)
            target = std::fmod(target, 1.0f);
        else if (target < 0.0f)
            target = 1.0f - std::fmod(-target, 1.0f);
    }
    return target;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::SliderValues
