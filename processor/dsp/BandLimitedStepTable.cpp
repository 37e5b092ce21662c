/*
 * Picks one of the three constant step tables, by sample rate or by an index clamped to 0..2.
 */
#include "BandLimitedStepTable.h"

#include "BandLimitedStepTableData.h"

namespace Norvane::Processor {

const BandLimitedStepTable& BandLimitedStepTableByIndex(int index)
{
    const int clamped = index < 0 ? 0 : (index > 2 ? 2 : index);
    return kBandLimitedStepTables[clamped];
}

const BandLimitedStepTable& BandLimitedStepTableForRate(double sampleRate)
{
    // Written as a negation so that a NaN rate also takes table 0.
    if (!(sampleRate > 44100.0))
        return BandLimitedStepTableByIndex(0);
    if (sampleRate <= 48000.0)
        return BandLimitedStepTableByIndex(1);
    return BandLimitedStepTableByIndex(2);
}

} // namespace Norvane::Processor
