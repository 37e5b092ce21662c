#include "OutputMidi/PortLockReport.h"

#include "Params/ParamValue.h"

#include <optional>

namespace Norvane::WrapperLib {

void ReportPortLockState(int state, IPortLockReportSite& site)
{
    site.ShowMidiPortLockState(state);
    // Only the three known states move the parameter.
    if (state < 0 || state > 2)
        return;
    if (const std::optional<ParamId> lock = site.GetMidiControllerLockParamId())
    {
        ParamValue locked(state == 2 ? 1.0f : 0.0f);
        site.ApplyInternalValue(*lock, locked);
    }
}

} // namespace Norvane::WrapperLib
