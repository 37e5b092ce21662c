#include "BandLimitedStepTableBuilder.h"

#include <cmath>

namespace Norvane::Processor {

namespace {

// Cut-off as a fraction of the sample rate, just below Nyquist, and the Kaiser window's shape.
// With these the first table's extremes, its crossing and its early ringing fall where the
// oscillator was tuned for.
constexpr double kCutoff = 0.43;
constexpr double kKaiserBeta = 8.0;

double BesselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 64; ++k)
    {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

} // namespace

// Running sum of a Kaiser-windowed sinc centred on the crossing; the window reaches back to the
// table start, so the step starts from 0, and everything after the window holds the final sum.
BandLimitedStepRows BuildBandLimitedStepRows(const BandLimitedStepShape& shape)
{
    const std::int64_t substeps = shape.mSubsteps;
    const std::int64_t length = shape.mLength;
    const std::int64_t crossing = shape.mCrossing;
    BandLimitedStepRows rows;
    rows.mValues.resize(static_cast<std::size_t>(length));
    const double halfWidth = static_cast<double>(crossing);
    const double inverseI0 = 1.0 / BesselI0(kKaiserBeta);
    const double gain = 2.0 * kCutoff / static_cast<double>(substeps);
    // The window is even: the entries at equal distances before and after the crossing take the
    // same Bessel value (the same argument, bit for bit), so each is computed once.
    std::vector<double> windowAt(static_cast<std::size_t>(crossing) + 1, -1.0);
    double sum = 0.0;
    for (std::int64_t n = 0; n < length; ++n)
    {
        const double u = static_cast<double>(n - crossing) / halfWidth;
        double window = 0.0;
        if (std::fabs(u) < 1.0)
        {
            const auto distance = static_cast<std::size_t>(n > crossing ? n - crossing : crossing - n);
            double& known = windowAt[distance];
            if (known < 0.0)
                known = BesselI0(kKaiserBeta * std::sqrt(1.0 - u * u)) * inverseI0;
            window = known;
        }
        const double x = gain * static_cast<double>(n - crossing);
        const double sinc = n == crossing ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
        sum += window * gain * sinc;
        rows.mValues[static_cast<std::size_t>(n)] = static_cast<float>(sum);
    }

    rows.mPerPhase = (length + substeps - 1) / substeps;
    rows.mByPhase.assign(static_cast<std::size_t>(substeps * rows.mPerPhase), 0.0f);
    for (std::int64_t n = 0; n < length; ++n)
        rows.mByPhase[static_cast<std::size_t>(n % substeps * rows.mPerPhase + n / substeps)] =
            rows.mValues[static_cast<std::size_t>(n)];
    return rows;
}

} // namespace Norvane::Processor
