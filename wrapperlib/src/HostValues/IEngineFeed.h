#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

namespace Norvane::WrapperLib {

// Where applied values go to the engine. Threads: the message thread.
class IEngineFeed
{
public:
    // Queued for the engine's next block (logged when there is no engine to take it).
    virtual void PushParamToProcessor(ParamId id, const ParamValue& value) = 0;
    // A value the engine counts in whole units down from: kept as applied for the display texts.
    virtual void HoldWholeUnitValue(ParamId id, float value) = 0;

protected:
    ~IEngineFeed() = default;
};

} // namespace Norvane::WrapperLib
