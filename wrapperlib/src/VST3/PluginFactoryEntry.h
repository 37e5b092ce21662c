#pragma once

#include "CPluginFactory.h"

namespace Norvane::WrapperLib {

// The factory of the process, behind the module's GetPluginFactory. The first call creates it
// with the product's factory information and its two classes (index 0 the instrument, created
// by createAudioModule; index 1 the compatibility class); every later call hands out one more
// reference to the same factory. When its last reference goes, the next call builds a new one.
Steinberg::IPluginFactory* AcquirePluginFactory(CPluginFactory::CreateFunction createAudioModule);

// The class records, built once per process on first use.
const Steinberg::PFactoryInfo& ProductFactoryInfo();
const Steinberg::PClassInfo2& AudioModuleClassInfo();
const Steinberg::PClassInfo2& CompatibilityClassInfo();

} // namespace Norvane::WrapperLib
