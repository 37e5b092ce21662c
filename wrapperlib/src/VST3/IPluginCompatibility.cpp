/*
 * Defines the interface id that the header declares, once for the program.
 */
#include "IPluginCompatibility.h"

namespace Steinberg {
DEF_CLASS_IID(IPluginCompatibility)
} // namespace Steinberg
