#pragma once

#include <string>
#include <unordered_set>

// Device names a file may not take on the desktop that refuses them. Looked up with the whole name
// in capitals: "con" is reserved, "CON1" and "COM10" are not.
const std::unordered_set<std::string>& ReservedFileNames();
