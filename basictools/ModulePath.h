#pragma once

#include <string>

namespace Norvane {

// Absolute path of the module file that holds this code, with every "/./" reduced to "/"; empty
// (and one line on standard error) when the loader cannot tell.
std::string GetDyLibFullPath();

// Path of the running executable as the system gives it; empty (and one line on standard
// error) when it does not fit the buffer.
std::string GetHostFullPath();

namespace Detail {
// The module path for a loader image name, resolved through links and against the working
// folder when it can be (a name that does not resolve is kept as given); then every "/./" becomes "/".
std::string ModulePathFromImageName(const char* imageName);
} // namespace Detail

} // namespace Norvane
