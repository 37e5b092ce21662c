/*
 * Turns option text into checked numbers: the three readers share one parser, and each then
 * applies its own range. A reader answers with an empty string when it took the value and with the
 * refusal text otherwise. The output argument is written only after the checks pass, so a refused
 * value leaves the caller's earlier setting as it was.
 */
#include "OptionTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace Norvane::Tools {

namespace {

// A finite decimal number taking the whole text, nothing else ("0.2n", "nan" and "" are none).
std::optional<double> WholeNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a code left by an earlier call
    // would refuse a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::string ReadSeconds(const std::string& text, double& seconds)
{
    const std::optional<double> value = WholeNumber(text);
    if (!value || !(*value > 0.0 && *value <= kMaxSeconds))
        return "--seconds takes a length of more than 0 and at most " + std::to_string(int(kMaxSeconds)) +
               " seconds, not " + text;
    seconds = *value;
    return {};
}

std::string ReadBlock(const std::string& text, std::int32_t& block)
{
    const std::optional<double> value = WholeNumber(text);
    // The range is checked before the cast below, which is undefined for a double the integer
    // cannot hold. 256.5 differs from its floor, 256, and is refused.
    if (!value || *value != std::floor(*value) || *value < 1.0 || *value > kMaxBlock)
        return "--block takes a whole number of frames from 1 to " + std::to_string(kMaxBlock) + ", not " + text;
    block = static_cast<std::int32_t>(*value);
    return {};
}

std::string ReadHostSetting(const std::string& text, std::pair<std::string, float>& setting)
{
    // The first '=' splits the text, so "A=B=0.5" leaves "B=0.5" as the value, which is no number.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        return text + " is not NAME=VALUE (FREQ_FILTRE1=0.25)";
    const std::optional<double> value = WholeNumber(text.substr(equals + 1));
    if (!value || !(*value >= 0.0 && *value <= 1.0))
        return text + ": the value is the parameter's host value, a number from 0 to 1";
    setting = {text.substr(0, equals), static_cast<float>(*value)};
    return {};
}

} // namespace Norvane::Tools
