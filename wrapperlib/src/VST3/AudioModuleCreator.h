#pragma once

#include <pluginterfaces/base/funknown.h>

namespace Norvane::WrapperLib {

// Creates one instance of the instrument for the factory: the new object's IEditController
// interface as its FUnknown, with one reference the caller owns, or null when construction
// failed. Exactly one definition is linked into each plug-in module: the plug-in object's own
// source provides it for the product, a test module provides its own.
Steinberg::FUnknown* CreateAudioModule(void* context);

} // namespace Norvane::WrapperLib
