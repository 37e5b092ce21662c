#pragma once

#include "Macros/IMappingController.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"

namespace Norvane::WrapperLib {

// One host edit gesture of a parameter for the length of a scope: a mapping edit reaches the host
// as an edit of its macro (or mirrored control), and the gesture closes however the edit returns.
// kNoParamId opens none.
//
// Thread: the message thread.
class MacroEditGesture
{
public:
    MacroEditGesture(IMappingController& controller, ParamId id) : mController(controller), mId(id)
    {
        if (mId != kNoParamId)
            mController.BeginEdit(kOriginMacroRecorded, mId);
    }
    ~MacroEditGesture()
    {
        if (mId != kNoParamId)
            mController.EndEdit(kOriginMacroRecorded, mId);
    }
    MacroEditGesture(const MacroEditGesture&) = delete;
    MacroEditGesture& operator=(const MacroEditGesture&) = delete;

private:
    IMappingController& mController;
    ParamId mId;
};

} // namespace Norvane::WrapperLib
