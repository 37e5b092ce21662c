/*
 * Translates the stored chorus and phaser parameters into the effect fields of the shared command
 * record. Both fillers only write the record and send nothing. They overwrite the same type, level
 * and value fields, so the commands of one effect have to be dispatched before the other filler
 * runs, as the Apply templates in the header do.
 */
#include "EffectSettings.h"

#include "ParameterIds.h"
#include "ParameterTable.h"
#include "ValueCurves.h"

namespace Norvane::Processor {

void FillChorusSettings(EngineCommandRecord& record, const float* stateBlock)
{
    const double type = StoredValue(stateBlock, Param::CHORUS_TYPE);
    // The three types split the range into thirds, each boundary belonging to the upper type: 0.2
    // gives 0, 0.5 gives 1 and 0.9 gives 2.
    record.mEffectType = type < 1.0 / 3.0 ? 0 : (type < 2.0 / 3.0 ? 1 : 2);
    record.mEffectValues[0] = StoredValue(stateBlock, Param::CHORUS_PROF);
    record.mEffectValues[1] = ChorusDelayCurve(StoredValue(stateBlock, Param::CHORUS_DELAI));
    record.mEffectValues[2] = ModulationRateCurve(StoredValue(stateBlock, Param::CHORUS_RATE));
    // The factor applies after the curve, so the same stored setting gives a stereo rate one tenth
    // of the main rate.
    record.mEffectValues[3] = ModulationRateCurve(StoredValue(stateBlock, Param::CHORUS_STEREO_RATE)) * 0.1f;
    record.mEffectValues[4] = StoredValue(stateBlock, Param::CHORUS_STEREO_PROF);
    record.mWetDb = EffectLevelDbCurve(StoredValue(stateBlock, Param::CHORUS_WET));
    record.mDryDb = EffectLevelDbCurve(StoredValue(stateBlock, Param::CHORUS_DRY));
}

void FillPhaserSettings(EngineCommandRecord& record, const float* stateBlock)
{
    // Exactly 0.5 selects 12, because the comparison is strict.
    record.mEffectType = StoredValue(stateBlock, Param::PHASER_TYPE) < 0.5f ? 6 : 12;
    // Chorus and phaser share one effect slot and so one dry level.
    record.mDryDb = EffectLevelDbCurve(StoredValue(stateBlock, Param::CHORUS_DRY));
    record.mWetDb = EffectLevelDbCurve(StoredValue(stateBlock, Param::PHASER_WET));
    record.mEffectValues[1] = PhaserSweepCurve(StoredValue(stateBlock, Param::PHASER_SWEEP));
    record.mEffectValues[0] = StoredValue(stateBlock, Param::PHASER_AMOUNT);
    record.mEffectValues[2] = ModulationRateCurve(StoredValue(stateBlock, Param::PHASER_RATE));
    record.mEffectValues[4] = StoredValue(stateBlock, Param::PHASER_STEREO_PROF);
    record.mResonance = StoredValue(stateBlock, Param::PHASER_RES);
}

} // namespace Norvane::Processor
