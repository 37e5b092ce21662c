#include "actions/PolyLimiter.h"

namespace Norvane::WrapperLib {

void PolyLimiter::SetInstrument(InstrumentId instrument, std::uint32_t variantOrBothParts)
{
    mInstrument = instrument;
    mVariant = variantOrBothParts;
    // No instrument of this product declares voice limits: whatever was set before goes.
    mValues.clear();
}

} // namespace Norvane::WrapperLib
