/*
 * Holds one shared atomic instrument id, which a scope object replaces and later restores; nested
 * scopes must end in reverse order, or a stale id stays behind.
 */
#include "Preset/ProductInstrument.h"

#include "Preset/InstrumentTable.h"

#include <atomic>

namespace Norvane::JuceNorvaneLib {

namespace {
std::atomic<std::int32_t> gProductInstrumentId{ThisInstrumentId};
} // namespace

std::int32_t GetProductInstrumentId()
{
    // Relaxed order keeps the read itself whole but makes no other thread's writes visible along
    // with the id.
    return gProductInstrumentId.load(std::memory_order_relaxed);
}

// One exchange both saves the old id and sets the new, so no store can slip in between.
ScopedProductInstrumentId::ScopedProductInstrumentId(std::int32_t id)
    : mPrevious(gProductInstrumentId.exchange(id, std::memory_order_relaxed))
{
}

ScopedProductInstrumentId::~ScopedProductInstrumentId()
{
    gProductInstrumentId.store(mPrevious, std::memory_order_relaxed);
}

} // namespace Norvane::JuceNorvaneLib
