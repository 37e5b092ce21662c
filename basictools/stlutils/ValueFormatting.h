#pragma once

#include <cstdint>
#include <string>

namespace stlutils {

// The value with that many decimals. A negative precision picks the decimals from the magnitude
// (2 below 0.0005, 3 below 1, 2 below 10, 1 below 100, 0 from 100 on); what rounds to less than
// 2^-23 prints as 0, so that no "-0" or noise digits reach the user.
std::string FormatValueWithPrecision(std::int32_t precision, float value);

} // namespace stlutils
