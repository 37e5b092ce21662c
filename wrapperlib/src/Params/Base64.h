#pragma once

// The codec lives with the foundation tools, where the widget library reaches it too.
#include "stlutils/Base64.h"

namespace Norvane::WrapperLib {

using ::stlutils::DecodeBase64;
using ::stlutils::EncodeBase64;

} // namespace Norvane::WrapperLib
