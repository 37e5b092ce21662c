#pragma once

// Flush-to-zero and denormals-are-zero for the duration of one render. Decaying feedback paths
// would otherwise crawl through denormal numbers at many times the normal cost; the caller's
// floating-point state is given back unchanged.
//
// Thread: the audio thread, around each block's render; it sets and restores the calling thread's own
// control register only, so it never allocates, locks or waits, and touches no other thread.

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace Norvane::Processor {

class DenormalGuard
{
public:
#if defined(__SSE__) || defined(__x86_64__)
    static constexpr unsigned kFlushToZero = 0x8000u;
    static constexpr unsigned kDenormalsAreZero = 0x0040u;

    DenormalGuard()
        : mSaved(_mm_getcsr())
    {
        _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero);
    }
    ~DenormalGuard() { _mm_setcsr(mSaved); }

private:
    unsigned mSaved;
#else
    DenormalGuard() = default;
#endif

public:
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;
};

} // namespace Norvane::Processor
