#pragma once

#include "HostValues/IEngineFeed.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

namespace Norvane::WrapperLib {

class IParamReads;
class ProcessDataManager;

// The engine's input queue as the parts that hand it values see it: the road of changes and the
// slots' announcements push through here, without reaching the engine hosting that makes the
// queue's manager. The hosting connects the process-data manager it made and takes it back before
// the manager goes; a value pushed while none is connected is logged and dropped.
//
// Threads: Connect on the thread that initialises or terminates the instrument, while no value is
// pushed; the pushes and the held values on the message thread.
class EngineInlet final : public IEngineFeed
{
public:
    // The parameters name a value the queue would not take in the log; they outlive the inlet.
    explicit EngineInlet(const IParamReads& params) : mParams(params) {}
    EngineInlet(const EngineInlet&) = delete;
    EngineInlet& operator=(const EngineInlet&) = delete;

    // Null takes the manager back.
    void Connect(ProcessDataManager* processData) { mProcessData = processData; }
    bool IsConnected() const { return mProcessData != nullptr; }

    // ---- IEngineFeed
    void PushParamToProcessor(ParamId id, const ParamValue& value) override;
    // Nothing while no manager is connected.
    void HoldWholeUnitValue(ParamId id, float value) override;

private:
    const IParamReads& mParams;
    ProcessDataManager* mProcessData = nullptr;
};

} // namespace Norvane::WrapperLib
