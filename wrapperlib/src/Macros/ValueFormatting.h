#pragma once

// The formatting lives with the foundation tools, where the widgets reach it too.
#include "stlutils/ValueFormatting.h"

namespace Norvane::WrapperLib {

using ::stlutils::FormatValueWithPrecision;

} // namespace Norvane::WrapperLib
