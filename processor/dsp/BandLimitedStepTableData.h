#pragma once

#include "BandLimitedStepTable.h"

namespace Norvane::Processor {

// The three tables as the build wrote them (tools/EngineTableWriter), by index as
// BandLimitedStepTableByIndex gives them: read-only data of the library, shared by every engine of
// every process that maps it.
extern const BandLimitedStepTable kBandLimitedStepTables[3];

} // namespace Norvane::Processor
