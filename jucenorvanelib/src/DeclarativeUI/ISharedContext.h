#pragma once

// Moved down to Description/ISharedContext.h, on the data floor; this name stays for the includes not yet changed.
#include "Description/ISharedContext.h"
