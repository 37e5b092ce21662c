#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

class IBrowserFilterRefresh;
class VstParam;

// What the services for views and tools reach of the instrument: the instrument each slot plays,
// the parameters the host sees, the browser's filters and where the parameter names go. The plug-in
// object answers it for the collaborator it holds.
//
// Threads: the message thread.
class IControllerServicesSite
{
public:
    // Slots are numbered 0 to this count less one.
    virtual std::uint32_t GetSlotCount() const = 0;
    // The instrument the slot plays now (not the one it is loading).
    virtual InstrumentId GetSlotInstrument(std::uint32_t slot) const = 0;
    // The instrument of slot 0 in the live parameter set.
    virtual InstrumentId GetLiveInstrument() const = 0;
    // Null when the host sees no parameter of that id.
    virtual const VstParam* FindHostParameter(ParamId id) const = 0;
    // The browser's filter refresh, kept by the preset manager: null until the manager is made.
    virtual IBrowserFilterRefresh* GetBrowserFilterRefresh() const = 0;
    // The musician's desktop folder, without a trailing separator.
    virtual std::string GetDesktopFolder() const = 0;
    // Writes the instrument's parameter names to the file; false when it has none or the file
    // cannot be written.
    virtual bool WriteParameterNames(const std::string& path, InstrumentId instrument) = 0;
    // Sets slot 0's reserved state parameter of that index as the engine sets a value; false, setting
    // nothing, when the slot has none.
    virtual bool SetReservedStateValue(std::int32_t index, float value) = 0;

protected:
    ~IControllerServicesSite() = default;
};

} // namespace Norvane::WrapperLib
