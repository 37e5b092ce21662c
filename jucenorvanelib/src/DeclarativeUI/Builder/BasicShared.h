#pragma once

// Moved down to Description/BasicShared.h, on the data floor; this name stays for the includes not yet changed.
#include "Description/BasicShared.h"
