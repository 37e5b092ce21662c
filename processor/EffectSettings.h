#pragma once

// The chorus and the phaser each take their whole setting at once: every change of one of their
// parameters re-sends all of it, built from the stored values in the state block.

#include "EngineCommandRecord.h"

namespace Norvane::Processor {

// stateBlock holds kStateFieldCount floats.
void FillChorusSettings(EngineCommandRecord& record, const float* stateBlock);
// Leaves the fourth effect value as it was: the phaser has no use for it.
void FillPhaserSettings(EngineCommandRecord& record, const float* stateBlock);

// dispatch: any callable taking an EngineCommand; it runs on the audio thread, so it must not allocate.
template <class Dispatch>
void ApplyChorusSettings(EngineCommandRecord& record, const float* stateBlock, Dispatch&& dispatch)
{
    FillChorusSettings(record, stateBlock);
    dispatch(EngineCommand::Chorus1Params);
    dispatch(EngineCommand::Chorus2Params);
}

template <class Dispatch>
void ApplyPhaserSettings(EngineCommandRecord& record, const float* stateBlock, Dispatch&& dispatch)
{
    FillPhaserSettings(record, stateBlock);
    dispatch(EngineCommand::Phaser1Params);
    dispatch(EngineCommand::Phaser2Params);
}

} // namespace Norvane::Processor
