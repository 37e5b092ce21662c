#pragma once

#include <string>

// Name of the application the code runs in, as UTF-8; empty when it cannot be told.
std::string GetMainBundleName();
