/*
 * Passes parameter values to the connected process-data manager as raw bytes with a size, and
 * reports a missing manager or a refused push only in the log, since the caller gets no result.
 */
#include "HostValues/EngineInlet.h"

#include "NorvaneProcessor/ProcessDataManager.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"

#include "CLog.h"

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

namespace {

CLog& EngineInletLog()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

void EngineInlet::PushParamToProcessor(ParamId id, const ParamValue& value)
{
    const void* bytes = value.IsFloat() ? static_cast<const void*>(value.GetData()) : value.GetData();
    // A float travels as sizeof(float) bytes, a data value as its own length; the pointer leads
    // into the caller's value, not a copy.
    const std::uint64_t size = value.IsFloat() ? sizeof(float) : value.GetLength();
    // The main set's name: the one the log has always shown for a part's value too.
    const BaseParameter* parameter = mParams.FindParamInterface(id, 0);
    // An unknown id only leaves the name empty; the value is still pushed.
    const std::string name = parameter ? parameter->GetName() : std::string();
    if (!mProcessData)
    {
        EngineInletLog().Log("parameters", CLog::Error, "Processor: could not process internal paramdata (id:", id,
                             ", name:", name, ") PluginManager or ProcessDataMgr not initialized");
        return;
    }
    // A refused value is not kept or tried again here.
    if (!mProcessData->PushParamDataToProcessorFromUIThread(id, bytes, size))
        EngineInletLog().Log("parameters", CLog::Error, "Processor: could not process internal paramdata (id:", id,
                             ", name:", name, ")");
}

void EngineInlet::HoldWholeUnitValue(ParamId id, float value)
{
    if (mProcessData)
        mProcessData->HoldWholeUnitValue(id, value);
}

} // namespace Norvane::WrapperLib
