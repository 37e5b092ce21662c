#include "BandLimitedStepTable.h"

#include <cmath>
#include <vector>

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

struct TableStore
{
    BandLimitedStepTable mTable;
    std::vector<float> mValues;
};

// Running sum of a Kaiser-windowed sinc centred on the crossing; the window reaches back to the
// table start, so the step starts from 0, and everything after the window holds the final sum.
TableStore Build(std::int64_t substeps, std::int64_t length, std::int64_t crossing)
{
    TableStore store;
    store.mValues.resize(static_cast<std::size_t>(length));
    const double halfWidth = static_cast<double>(crossing);
    const double inverseI0 = 1.0 / BesselI0(kKaiserBeta);
    const double gain = 2.0 * kCutoff / static_cast<double>(substeps);
    double sum = 0.0;
    for (std::int64_t n = 0; n < length; ++n)
    {
        const double u = static_cast<double>(n - crossing) / halfWidth;
        const double window = std::fabs(u) < 1.0 ? BesselI0(kKaiserBeta * std::sqrt(1.0 - u * u)) * inverseI0 : 0.0;
        const double x = gain * static_cast<double>(n - crossing);
        const double sinc = n == crossing ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
        sum += window * gain * sinc;
        store.mValues[static_cast<std::size_t>(n)] = static_cast<float>(sum);
    }
    store.mTable.mSubsteps = substeps;
    store.mTable.mLength = length;
    store.mTable.mLengthInSamples = length / substeps;
    store.mTable.mConfirmationDelay = store.mTable.mLengthInSamples / 4;
    store.mTable.mCrossing = crossing;
    store.mTable.mValues = store.mValues.data();
    return store;
}

const TableStore* Tables()
{
    static const TableStore tables[3] = {
        Build(512, 16384, 8299),
        Build(1024, 34950, 16608),
        Build(2048, 40400, 17231),
    };
    return tables;
}

} // namespace

const BandLimitedStepTable& BandLimitedStepTableByIndex(int index)
{
    const int clamped = index < 0 ? 0 : (index > 2 ? 2 : index);
    return Tables()[clamped].mTable;
}

const BandLimitedStepTable& BandLimitedStepTableForRate(double sampleRate)
{
    if (!(sampleRate > 44100.0))
        return BandLimitedStepTableByIndex(0);
    if (sampleRate <= 48000.0)
        return BandLimitedStepTableByIndex(1);
    return BandLimitedStepTableByIndex(2);
}

} // namespace Norvane::Processor
