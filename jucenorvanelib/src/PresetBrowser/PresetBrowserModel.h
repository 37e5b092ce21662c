#pragma once

// Moved down to PresetIndex/PresetBrowserModel.h, on the data floor; this name stays for the includes not yet changed.
#include "PresetIndex/PresetBrowserModel.h"
