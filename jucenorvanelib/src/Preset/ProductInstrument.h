#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib {

// The instrument this product is, as the browser's product-wide choices read it (whether it is an
// effect, for one): ThisInstrumentId, unless a test stands in another product for a while.
//
// Thread: any; a stand-in is made and ended on the thread that runs the choices it is for.
std::int32_t GetProductInstrumentId();

// While it lives, GetProductInstrumentId answers id; the id before it comes back when it ends.
// Tests only: the product never changes at run time.
class ScopedProductInstrumentId
{
public:
    explicit ScopedProductInstrumentId(std::int32_t id);
    ~ScopedProductInstrumentId();
    ScopedProductInstrumentId(const ScopedProductInstrumentId&) = delete;
    ScopedProductInstrumentId& operator=(const ScopedProductInstrumentId&) = delete;

private:
    std::int32_t mPrevious;
};

} // namespace Norvane::JuceNorvaneLib
