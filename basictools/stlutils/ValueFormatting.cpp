#include "stlutils/ValueFormatting.h"

#include <cmath>
#include <cstdio>

namespace stlutils {

namespace {

std::int32_t AutomaticPrecision(float value)
{
    const float magnitude = std::fabs(value);
    if (std::isnan(magnitude) || magnitude < 0.0005f)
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
    // Rounded in float, as the value is shown: the text then matches what the knob holds.
    const float scale = precision == 0 ? 1.0f : std::pow(10.0f, float(precision));
    // Beyond float's range of scales the value has no more digits to round away.
    const float scaled = value * scale;
    float rounded = std::isfinite(scaled) ? std::round(scaled) / scale : value;
    if (std::fabs(rounded) < 1.1920929e-7f)
        rounded = 0.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(precision), static_cast<double>(rounded));
    return text;
}

} // namespace stlutils
