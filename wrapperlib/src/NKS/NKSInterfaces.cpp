/*
 * Gives the three NKS interfaces' static iid members their definitions.
 */
#include "NKS/NKSInterfaces.h"

namespace Norvane::WrapperLib::nks {

DEF_CLASS_IID(INKS1Plugin)
DEF_CLASS_IID(INKSMetadataPlugin)
DEF_CLASS_IID(INKSHost)

} // namespace Norvane::WrapperLib::nks
