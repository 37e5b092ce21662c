/*
 * Receives parameter change notifications and ignores them, changing no mapping state.
 */
#include "Macros/ParamMappingMgr.h"

namespace Norvane::WrapperLib {

void ParamMappingMgr::OnParamChanged(ParamId, const ParamValue&, std::int32_t)
{
}

} // namespace Norvane::WrapperLib
