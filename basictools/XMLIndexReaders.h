#pragma once

// The index readers of XMLUtils.h's numeric attribute family, T = std::size_t: the expression's
// value truncated toward zero, a negative value wrapped modulo 2^64 (-1 is the "none" index),
// then checked against the maximum ("attribute <name> too big: <value> (max <maximum>)"). Values
// no 64-bit integer can hold are refused ("too big", or "too small" below -2^63) instead of
// converted.

#include "XMLUtils.h"

#include <cstddef>

namespace XMLUtils {

extern template std::size_t GetAttributeValue<std::size_t>(std::string_view, const rapidxml::xml_node<>*,
                                                           const rapidxml::xml_node<>*, const ConstantsHashMap&,
                                                           std::size_t, std::size_t);
extern template std::size_t GetRequiredAttributeValue<std::size_t>(std::string_view, const rapidxml::xml_node<>*,
                                                                   const rapidxml::xml_node<>*,
                                                                   const ConstantsHashMap&, std::size_t,
                                                                   std::string_view);

} // namespace XMLUtils
