/*
 * Turns a float into text with a fixed number of decimals, choosing that number from the value's
 * magnitude when the caller passes a negative precision.
 */
#include "Macros/ValueFormatting.h"

#include <cmath>
#include <cstdio>

namespace Norvane::WrapperLib {

namespace {

std::int32_t AutomaticPrecision(float value)
{
    const float magnitude = std::fabs(value);
    if (magnitude < 0.0005f)
        return 2;
    if (magnitude < 1.0f)
        return 3;
    if (magnitude < 10.0f)
        return 2;
    if (magnitude < 100.0f)
        return 1;
    return 0;
}

} // namespace

std::string FormatValueWithPrecision(std::int32_t precision, float value)
{
    if (precision < 0)
        precision = AutomaticPrecision(value);
    const double scale = std::pow(10.0, precision);
    double rounded = std::round(static_cast<double>(value) * scale) / scale;
    // A tiny negative value would print a minus sign: -0.001 at two decimals rounds to -0.0 and
    // must read 0.00.
    if (std::fabs(rounded) < std::ldexp(1.0, -23))
        rounded = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(precision), rounded);
    return text;
}

} // namespace Norvane::WrapperLib
