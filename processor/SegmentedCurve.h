#pragma once

// A curve of straight segments, written as data: each segment names the bound x must be below to lie
// on it, then its slope and offset. The segments are tried in order and the first whose bound x is
// below is taken; so the lower bound of a segment belongs to it, values below the first bound extend
// the first segment, and the last segment (bound kRest) takes everything else: x at or above its lower
// bound, +infinity and NaN, which is below no bound.
//
// A segment computes (slope * x + offset) * scale in float, in that order, so that each curve keeps
// the exact bits of the arithmetic it was tuned with:
// - a segment without an offset writes kNoOffset (-0.0f): adding -0 leaves every float as it is,
//   where adding +0 would turn a result of -0 into +0;
// - a flat segment (slope 0) gives offset * scale for every x, the infinities and NaN included;
// - scale is 1 unless the curve was tuned as a multiple of the segment.
// Bounds are floats unless the curve compares x widened to double (Bound = double).
//
// Thread: any. Evaluating reads constant data only: no allocation, no lock, fit for the audio thread.

#include <array>
#include <cstddef>
#include <limits>

namespace Norvane::Processor {

inline constexpr float kNoOffset = -0.0f;
inline constexpr float kRest = std::numeric_limits<float>::infinity();

template <class Bound = float>
struct LinearSegment
{
    Bound below;
    float slope;
    float offset;
    float scale = 1.0f;
};

template <std::size_t N, class Bound = float>
class SegmentedCurve
{
public:
    // Checked while compiling: at least one segment, bounds strictly rising, the last one kRest (so a
    // table with a segment too few or too many fails to build).
    consteval SegmentedCurve(const LinearSegment<Bound> (&segments)[N])
    {
        static_assert(N > 0, "a curve has at least one segment");
        for (std::size_t i = 0; i < N; ++i)
        {
            mSegments[i] = segments[i];
            if (i > 0 && !(segments[i - 1].below < segments[i].below))
                throw "the bounds of a curve's segments must rise";
        }
        if (!(mSegments[N - 1].below == static_cast<Bound>(kRest)))
            throw "a curve's last segment takes the rest (bound kRest)";
    }

    constexpr float operator()(float x) const
    {
        return From<0>(x, static_cast<Bound>(x));
    }

private:
    // The chain of bounds written out segment by segment, as a hand-written chain of ifs would be, so
    // that each segment's constants fold into its branch (a flat segment or a scale of 1 costs nothing).
    template <std::size_t I>
    constexpr float From(float x, Bound widened) const
    {
        if constexpr (I + 1 < N)
        {
            if (widened < mSegments[I].below)
                return Apply(mSegments[I], x);
            return From<I + 1>(x, widened);
        }
        else
            return Apply(mSegments[I], x);
    }

    static constexpr float Apply(const LinearSegment<Bound>& segment, float x)
    {
        if (segment.slope == 0.0f)
            return segment.offset * segment.scale;
        return (segment.slope * x + segment.offset) * segment.scale;
    }

    std::array<LinearSegment<Bound>, N> mSegments{};
};

} // namespace Norvane::Processor
