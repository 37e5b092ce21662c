#pragma once

#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParamListenerTables.h"
#include "ParamModel/ReservedIdTables.h"
#include "ParamModel/VstParam.h"
#include "Params/ParamIds.h"
#include "Params/Preferences.h"
#include "actions/SlotActions.h"

#include <array>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// The parameters, actions and settings of one processor slot. Slot 0 always plays the main
// instrument; slots 1 and 2 are in use only while their instrument id is not 0.
struct SlotState
{
    InstrumentId mInstrumentId = 0;
    std::string mDisplayName;
    std::vector<InternalParam> mInternalParams;
    // Host parameters of a part slot; slot 0's live in the set's host parameter container.
    std::vector<VstParam> mVstParams;
    // The actions, samples manager, voice limiter and value converter the slot's description built.
    SlotActions mActions;
    Preferences mPreferences;
    bool mLoading = false;
    // Set for a requested refresh of the slot's views.
    bool mRefresh = false;
    bool mEngineSwapPending = false;
    // Set by the last SetSlotInstrument: the slot's processor must be checked (an engine runs or
    // the instrument changed), and the part's instrument changed.
    bool mProcessorChanged = false;
    bool mInstrumentChanged = false;
};

// One of the two parameter sets of the plug-in: the live one the instrument plays and the loading
// one a preset is prepared in on the preset loader's thread.
struct ParamSet
{
    std::array<SlotState, 3> mSlots;
    std::array<ReservedIdTables, 3> mReserved;
    ParamListenerTables mListeners;
};

} // namespace Norvane::WrapperLib
