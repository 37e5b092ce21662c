#pragma once

// Moved down to Description/ConstantStores.h, on the data floor; this name stays for the includes not yet changed.
#include "Description/ConstantStores.h"
