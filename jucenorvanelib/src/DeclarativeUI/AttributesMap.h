#pragma once

// Moved down to Description/AttributesMap.h, on the data floor; this name stays for the includes not yet changed.
#include "Description/AttributesMap.h"
