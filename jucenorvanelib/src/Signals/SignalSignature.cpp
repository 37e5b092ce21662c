/*
 * Gives a signature value its printable name by using the value as an index into a constant table.
 */
#include "Signals/SignalSignature.h"

#include <array>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

std::string_view SignalSignatureText(SignalSignature signature)
{
    // Position i must name the enumerator of value i, so a change to the enumeration has to be
    // repeated here in the same order.
    static constexpr std::array<std::string_view, 14> kTexts = {
        "e_void_void",        "e_void_int",          "e_void_int_int",       "e_void_int_int_int",
        "e_void_int_float",   "e_void_string",       "e_void_string_string", "e_void_string_int",
        "e_void_string_int_int", "e_void_double",    "e_void_double_double", "e_void_double_int",
        "e_void_string_double", "e_void_bytes",
    };
    if (signature < 0 || static_cast<std::size_t>(signature) >= kTexts.size())
        return "unknown signature";
    return kTexts[static_cast<std::size_t>(signature)];
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
