#pragma once

// Four-wide single-precision helpers for the block forms of the mappings. log and exp are the
// classic Cephes polynomial approximations; they are accurate to a couple of ulps over the
// ranges the mappings feed them, which is what lets a block agree with the scalar Map.

#include <emmintrin.h>

namespace Norvane::MappingTools::FourWide {

inline __m128 Set(float v) { return _mm_set1_ps(v); }

// Buffers handed to MapBlock are usually 16-byte aligned, but nothing guarantees it; unaligned
// loads cost nothing on aligned data and cannot fault on the rest.
inline __m128 Load(const float* p) { return _mm_loadu_ps(p); }
inline void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }

inline __m128 Select(__m128 mask, __m128 ifTrue, __m128 ifFalse)
{
    return _mm_or_ps(_mm_and_ps(mask, ifTrue), _mm_andnot_ps(mask, ifFalse));
}

// Natural logarithm; NaN for negative input, a large negative value for 0.
inline __m128 Log(__m128 x)
{
    const __m128 one = Set(1.0f);
    const __m128 negative = _mm_cmplt_ps(x, _mm_setzero_ps());

    x = _mm_max_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x00800000))); // smallest normal
    __m128i exponent = _mm_srli_epi32(_mm_castps_si128(x), 23);
    x = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(~0x7f800000)));
    x = _mm_or_ps(x, Set(0.5f));
    exponent = _mm_sub_epi32(exponent, _mm_set1_epi32(0x7f));
    __m128 e = _mm_add_ps(_mm_cvtepi32_ps(exponent), one);

    // Keep the mantissa within [sqrt(1/2), sqrt(2)) so that the polynomial stays accurate.
    const __m128 small = _mm_cmplt_ps(x, Set(0.707106781186547524f));
    const __m128 extra = _mm_and_ps(x, small);
    x = _mm_sub_ps(x, one);
    e = _mm_sub_ps(e, _mm_and_ps(one, small));
    x = _mm_add_ps(x, extra);

    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = Set(7.0376836292E-2f);
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-1.1514610310E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.1676998740E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-1.2420140846E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.4249322787E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-1.6668057665E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(2.0000714765E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-2.4999993993E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(3.3333331174E-1f));
    y = _mm_mul_ps(_mm_mul_ps(y, x), z);

    y = _mm_add_ps(y, _mm_mul_ps(e, Set(-2.12194440e-4f)));
    y = _mm_sub_ps(y, _mm_mul_ps(z, Set(0.5f)));
    x = _mm_add_ps(x, y);
    x = _mm_add_ps(x, _mm_mul_ps(e, Set(0.693359375f)));

    const __m128 nan = _mm_castsi128_ps(_mm_set1_epi32(0x7fc00000));
    return Select(negative, nan, x);
}

// Natural exponential; the argument is clamped to the range whose result stays finite.
inline __m128 Exp(__m128 x)
{
    constexpr float limit = 88.3762626647949f;
    x = _mm_min_ps(x, Set(limit));
    x = _mm_max_ps(x, Set(-limit));

    // n = floor(x / ln 2 + 0.5), then x - n ln 2 in two parts to keep the reduction exact.
    __m128 fx = _mm_add_ps(_mm_mul_ps(x, Set(1.44269504088896341f)), Set(0.5f));
    __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(fx));
    const __m128 tooBig = _mm_cmpgt_ps(truncated, fx);
    fx = _mm_sub_ps(truncated, _mm_and_ps(tooBig, Set(1.0f)));

    x = _mm_sub_ps(x, _mm_mul_ps(fx, Set(0.693359375f)));
    x = _mm_sub_ps(x, _mm_mul_ps(fx, Set(-2.12194440e-4f)));

    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = Set(1.9875691500E-4f);
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.3981999507E-3f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(8.3334519073E-3f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(4.1665795894E-2f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.6666665459E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(5.0000001201E-1f));
    y = _mm_add_ps(_mm_mul_ps(y, z), x);
    y = _mm_add_ps(y, Set(1.0f));

    __m128i n = _mm_cvttps_epi32(fx);
    n = _mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(0x7f)), 23);
    return _mm_mul_ps(y, _mm_castsi128_ps(n));
}

// base^p for base >= 0; a base of exactly 0 gives exactly 0 so that the ends of a travel map
// exactly.
inline __m128 Pow(__m128 base, __m128 p)
{
    const __m128 zero = _mm_cmpeq_ps(base, _mm_setzero_ps());
    return _mm_andnot_ps(zero, Exp(_mm_mul_ps(p, Log(base))));
}

// 1/d from the hardware estimate refined by one Newton step (about 23 good bits).
inline __m128 Reciprocal(__m128 d)
{
    const __m128 r = _mm_rcp_ps(d);
    return _mm_mul_ps(r, _mm_sub_ps(Set(2.0f), _mm_mul_ps(d, r)));
}

// Runs kernel on every whole group of four; a tail shorter than four is left untouched.
template <typename Kernel>
inline void ForEachGroup(float* values, unsigned count, Kernel&& kernel)
{
    const unsigned whole = count & ~3u;
    for (unsigned i = 0; i < whole; i += 4)
        Store(values + i, kernel(Load(values + i)));
}

} // namespace Norvane::MappingTools::FourWide
