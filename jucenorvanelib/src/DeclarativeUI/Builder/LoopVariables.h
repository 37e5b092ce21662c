#pragma once

// Moved down to Description/LoopVariables.h, on the data floor; this name stays for the includes not yet changed.
#include "Description/LoopVariables.h"
