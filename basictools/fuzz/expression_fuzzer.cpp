// Any text may come from a description file: evaluation must end, with a value or a CException.
#include "math/ArithmeticExpression.h"

#include "CException.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Names holding braces and a dollar sign reach the branches of the bare-name scan that jump to
    // the next "}". The tables are static, so they are built once and serve the later inputs too.
    static const ConstantsHashMap hashConstants{{"x", 2.0}, {"GAIN", 0.5}, {"a{b}", 3.0}, {"$y}", 4.0}, {"ON", 1.0}};
    static const ConstantsMap mapConstants(hashConstants.begin(), hashConstants.end());

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try
    {
        ArithmeticExpression(text).Evaluate(hashConstants);
    }
    catch (const Norvane::CException&)
    {
    }
    try
    {
        // The same names and values in the other table type, so its lookup sees this text too.
        ArithmeticExpression(text).Evaluate(mapConstants);
    }
    catch (const Norvane::CException&)
    {
    }
    try
    {
        ParseXmlBoolWithConstants(text, "attribute", "node", hashConstants);
    }
    catch (const Norvane::CException&)
    {
    }
    return 0;
}
